/*
 * Connects the member chooser to a chat details screen and to the shared chat screen. What the
 * chooser asks of its owner goes to the held details controller, while the object from predelegete
 * passes its calls to whatever getTalkSession returns at that moment. A confirmed choice is only
 * logged and stored here; it changes neither the details screen nor the chat.
 */
#include "broadcast/ui/broadcast_chooser_owner.h"

#include <utility>

#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/log_util.h"
#include "store/dept.h"
#include "store/emp.h"

namespace broadcast {

namespace {

class SharedChatForChooser final : public BroadcastChooserChat {
 public:
  void setConvId(const std::string& convId) override { chat()->setConvId(convId); }
  void setTitleStr(const std::string& title) override { chat()->titleStr = title; }
  void setTalkType(std::int32_t talkType) override { chat()->talkType = talkType; }
  void setConvEmps(const std::vector<std::shared_ptr<store::Emp>>& emps) override { chat()->convEmps = emps; }
  // The tag reaches the chat as a yes or no: 0 becomes false, 1 and 2 both become true.
  void setNeedUpdateTag(int tag) override { chat()->needUpdateTag = tag != 0; }
  void refresh() override {
    // A chat never shown draws itself from these fields when it shows.
    auto c = chat();
    if (c->isViewLoaded()) c->initTitle();
  }

 private:
  // Looked up again on each call, so the adapter keeps no chat pointer or state of its own.
  static std::shared_ptr<chat::talkSessionViewController> chat() { return chat::talkSessionViewController::getTalkSession(); }
};

}  // namespace

std::shared_ptr<BroadcastChooserChat> sharedChatScreenForChooser() { return std::make_shared<SharedChatForChooser>(); }

DetailsChooserOwner::DetailsChooserOwner(std::shared_ptr<chat::chatMessageViewController> details)
    : details_(std::move(details)) {}

DetailsChooserOwner::~DetailsChooserOwner() = default;

// Without a details screen the answer is an empty string, which callers cannot tell from a details
// screen whose convId is empty.
std::string DetailsChooserOwner::convId() const { return details_ ? details_->convId : std::string(); }

std::vector<std::shared_ptr<store::Emp>> DetailsChooserOwner::dataArray() const {
  return details_ ? details_->dataArray : std::vector<std::shared_ptr<store::Emp>>{};
}

std::shared_ptr<BroadcastChooserChat> DetailsChooserOwner::predelegete() { return sharedChatScreenForChooser(); }

void DetailsChooserOwner::setConvId(const std::string& convId) {
  if (details_) details_->setConvId(convId);
}

void DetailsChooserOwner::setDataArray(const std::vector<std::shared_ptr<store::Emp>>& members) {
  if (details_) details_->dataArray = members;
}

void DetailsChooserOwner::showMemberScrollow() {
  // The grid exists only once the screen was shown.
  if (details_ && details_->isViewLoaded()) details_->showMemberScrollow();
}

void DetailsChooserOwner::membersChosen(const BroadcastChoice& choice) {
  std::string ids;
  // The comma depends on whether anything was written before: departments 5 and 8 with person 12
  // give "d5,d8,12". The "d" keeps a department id apart from an equal person id.
  for (const auto& d : choice.depts) ids += (ids.empty() ? "d" : ",d") + std::to_string(d->dept_id);
  for (const auto& e : choice.people) ids += (ids.empty() ? "" : ",") + std::to_string(e->emp_id);
  foundation::LogUtil::debug("DetailsChooserOwner::membersChosen conv " + convId() + ": " +
                             std::to_string(choice.depts.size()) + " departments, " +
                             std::to_string(choice.people.size()) + " people [" + ids + "]");
  // Replaces the previous choice. The lists are copied but the records are shared, so a later
  // change to a department's isChecked shows through lastChoice as well.
  lastChoice_ = choice;
}

}  // namespace broadcast
