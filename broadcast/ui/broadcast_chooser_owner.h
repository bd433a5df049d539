// What the broadcast member chooser expects of the screen that pushes it
// (the chat details screen): the conversation whose members change, its
// members, its chat screen, and the operation that takes the chooser's
// confirmed list. The chooser itself sends nothing; whoever owns it decides
// what the list becomes.
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {
class Emp;
struct Dept;
}  // namespace store

namespace chat {
class chatMessageViewController;
}  // namespace chat

namespace broadcast {

// The chooser's confirm: the checked departments, then the chosen people.
struct BroadcastChoice {
  std::vector<std::shared_ptr<store::Dept>> depts;
  std::vector<std::shared_ptr<store::Emp>> people;
};

// The owner's chat screen, as a confirmed member change updates it.
class BroadcastChooserChat {
 public:
  virtual ~BroadcastChooserChat() = default;
  virtual void setConvId(const std::string& convId) = 0;
  virtual void setTitleStr(const std::string& title) = 0;
  virtual void setTalkType(std::int32_t talkType) = 0;
  virtual void setConvEmps(const std::vector<std::shared_ptr<store::Emp>>& emps) = 0;
  virtual void setNeedUpdateTag(int tag) = 0;
  // Redraws the chat for its new members.
  virtual void refresh() = 0;
};

class BroadcastChooserOwner {
 public:
  virtual ~BroadcastChooserOwner() = default;
  // The conversation whose members the chooser changes.
  virtual std::string convId() const = 0;
  // The members, read on each full appearance of the chooser.
  virtual std::vector<std::shared_ptr<store::Emp>> dataArray() const = 0;
  virtual std::shared_ptr<BroadcastChooserChat> predelegete() = 0;
  // After a confirmed member change.
  virtual void setConvId(const std::string& convId) = 0;
  virtual void setDataArray(const std::vector<std::shared_ptr<store::Emp>>& members) = 0;
  virtual void showMemberScrollow() = 0;
  // The chooser's confirmed list.
  virtual void membersChosen(const BroadcastChoice& choice) = 0;
};

// The chat details screen as the owner; its chat screen is the one shared
// chat screen. The details screen is held: an owner made for the shell's
// "open" is on no stack. The last confirmed list is kept (and logged).
class DetailsChooserOwner : public BroadcastChooserOwner {
 public:
  explicit DetailsChooserOwner(std::shared_ptr<chat::chatMessageViewController> details);
  ~DetailsChooserOwner() override;

  std::string convId() const override;
  std::vector<std::shared_ptr<store::Emp>> dataArray() const override;
  std::shared_ptr<BroadcastChooserChat> predelegete() override;
  void setConvId(const std::string& convId) override;
  void setDataArray(const std::vector<std::shared_ptr<store::Emp>>& members) override;
  void showMemberScrollow() override;
  void membersChosen(const BroadcastChoice& choice) override;

  const std::shared_ptr<chat::chatMessageViewController>& details() const { return details_; }
  const std::optional<BroadcastChoice>& lastChoice() const { return lastChoice_; }

 private:
  std::shared_ptr<chat::chatMessageViewController> details_;
  std::optional<BroadcastChoice> lastChoice_;
};

// The shared chat screen as the chooser's chat.
std::shared_ptr<BroadcastChooserChat> sharedChatScreenForChooser();

}  // namespace broadcast
