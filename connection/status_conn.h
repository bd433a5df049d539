// StatusConn: the presence requests (command 182) for what the shown screen
// lists, and the poll that repeats them while the session is ready.
//
// Kinds of request: 1 the user's common contacts (their presence then comes
// with every change, so they are never asked for again one by one), 2 one
// department's people, 3 a list of people. The poll asks, every
// getStatusTimeInterval seconds, for the people the current screen shows
// whose presence is due (store::StatusDAO), at most getMaxGetStatusEmpNumber
// of them (getMaxGetStatusEmpNumberInContactList for the conversation list)
// and never more than one request holds.
//
// Screens describe themselves through StatusScreen; StatusConn holds the
// current one weakly. Requests, the timer and the poll run on the main
// thread; the kind-1 request may come from any thread (the timer is then
// started on the main thread without waiting for it).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Timer;
}

namespace connection {

// Ids one status request holds.
inline constexpr std::size_t kStatusRequestIdsMax = 400;
// How long a department's request counts as waiting for its answer.
inline constexpr double kDeptAnswerWaitSeconds = 5;
// Request kinds of 182.
enum StatusRequestKind : std::uint8_t { kStatusOfCommonEmps = 1, kStatusOfOneDept = 2, kStatusOfEmps = 3 };

enum class StatusScreenKind {
  None,
  ConversationList,
  Chat,
  ChatDetails,
  OrgTree,
  ChatHistory,  // shows people but asks for nothing
};

// What a screen that shows people tells the poll.
class StatusScreen {
 public:
  virtual ~StatusScreen() = default;
  virtual StatusScreenKind statusScreenKind() const = 0;

  // Conversation list: (conversation id, conversation type) in list order.
  virtual std::vector<std::pair<std::string, int>> listedConversations() const { return {}; }
  // Chat and chat details: talk type (0 single, 1 group) and the id.
  virtual int talkType() const { return 0; }
  virtual std::string convId() const { return {}; }
  // Organisation tree: the open departments from the root down.
  struct OpenDept {
    std::int32_t deptId = 0;
    int deptType = 0;  // 0 an ordinary department
    bool hasEmployees = false;
  };
  virtual std::vector<OpenDept> openDepts() const { return {}; }
};

class StatusConn {
 public:
  static StatusConn& getConn();
  StatusConn(const StatusConn&) = delete;
  StatusConn& operator=(const StatusConn&) = delete;

  // Kind 1; on success (re)starts the poll timer. False without an agent
  // handle or when the agent refuses.
  bool getCommonEmpStatus();
  // Kind 2 for one department; no timer.
  bool getDeptStatus(std::int32_t deptId);
  // Kind 3 for the ids (decimal texts; at most kStatusRequestIdsMax are sent).
  bool getEmpStatus(const std::vector<std::string>& empIds);

  // The poll step: nothing unless online, active and ready; else asks for
  // what the current screen shows and is due.
  void getStatus();
  // (Re)starts the repeating poll: forgets every recorded fetch and polls
  // at once. Main thread.
  void startGetStatusTimer();
  // Stops the poll (tear-down). Main thread.
  void stopGetStatusTimer();
  bool isPolling() const;

  // The ids getStatus would ask for now (recording their fetch), without
  // sending; kind 2 sends its department request itself and answers none.
  std::vector<std::string> collectStatusIds();

  // True from a department's request (kind 2) until the next presence comes
  // in, for at most kDeptAnswerWaitSeconds: the rows of that department are
  // still to be redrawn with its answer (a scripted run waits for that before
  // it touches them).
  bool awaitsDeptAnswer() const;
  // Presence came in (an answer or a notice). Any thread.
  void presenceArrived();

  void setCommonEmpArray(std::vector<std::string> ids);
  std::vector<std::string> commonEmpArray() const;
  void setCurViewController(std::weak_ptr<StatusScreen> screen);
  // Clears the current screen when it is `screen` (a screen disappearing).
  void clearCurViewController(const StatusScreen* screen);
  std::shared_ptr<StatusScreen> curViewController() const;

 private:
  StatusConn();
  ~StatusConn();
  bool send(std::uint8_t kind, const std::vector<std::uint32_t>& ids);

  mutable std::mutex mu_;
  std::vector<std::string> commonEmps_;
  std::weak_ptr<StatusScreen> screen_;
  std::shared_ptr<platform::Timer> timer_;  // main thread only
  std::atomic<double> deptAskedAt_{-1};      // platform clock; -1 none waiting
};

}  // namespace connection
