// CreateGroupUtil: the one engine that turns a choice of people into a
// conversation. The member picker's confirm (new chat, adding members,
// forwarding to a new chat) and the screens that receive people through
// didFinishSelectContacts both hand their choice here.
//
// - A single chat when exactly one other person remains after the choice is
//   normalised (the decision is made on the normalised list: entries that
//   are not people are dropped first; nobody, or the user alone, is refused
//   with a log line).
// - The stored group with exactly these members: one the server knows opens
//   with no request; one known only on this device is created on the server
//   under its stored id and title (no second row).
// - Otherwise a new group (47) under a new id with the default title; on
//   its answer the group and its members are stored, marked as created, the
//   rename flag set and the chat shown.
// - Adding people to a group the server knows sends 57 (add) and, on its
//   answer, writes the member rows under the requested id with the
//   invitation tip; a single chat becomes a new group of the old and new
//   members, and a group known only here is created on the server under its
//   own id with old and chosen members.
// - Forwarding: the send alert (size-aware on mobile data), then the
//   records, stamped with the target, go to ForwardMsgUtil. An empty
//   forward is refused before the alert.
//
// Each job's request waits through one connection::PendingRequest: only
// its own answer acts, it ends at its own 30 s, and idle the engine
// observes nothing. One job at a time: a new job drops the wait of the
// previous one. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection/pending_request.h"
#include "platform/ui/alert.h"
#include "platform/value.h"

namespace platform::ui {
class ViewController;
}  // namespace platform::ui
namespace store {
class ConvRecord;
class Emp;
}  // namespace store
namespace message {
class ForwardingDelegate;
}  // namespace message
namespace chat {
class chatMessageViewController;
class talkSessionViewController;
}  // namespace chat

namespace members {

// The job (typeTag) of the engine.
enum CreateGroupJob : std::int32_t {
  kJobIdle = -1,
  kJobNewChat = 0,
  kJobAddMembers = 1,
  kJobForward = 7,
  kJobForwardSingle = 13,  // the forward-target picker's one-person kind; forwards like 7
};

// Posted (no object) after a forward from the file assistant: its list reloads.
inline constexpr const char* kFileAssistantRefresh = "FILE_ASSISTANT_REFRESH";

class CreateGroupUtil : public platform::ui::AlertViewDelegate,
                        public std::enable_shared_from_this<CreateGroupUtil> {
 public:
  using EmpPtr = std::shared_ptr<store::Emp>;
  using RecordPtr = std::shared_ptr<store::ConvRecord>;

  // The one instance, made on first use; lives for the process.
  static CreateGroupUtil& getUtil();
  // Own instances (tests); the shared one is never torn down.
  static std::shared_ptr<CreateGroupUtil> make();
  ~CreateGroupUtil() override;
  CreateGroupUtil(const CreateGroupUtil&) = delete;
  CreateGroupUtil& operator=(const CreateGroupUtil&) = delete;

  // ---- The job, set by the caller before calling an entry ----
  std::int32_t typeTag = kJobIdle;
  // The calling screen: for kJobAddMembers the chat details screen whose
  // conversation gets the people (without one, the shared chat screen's).
  std::weak_ptr<platform::ui::ViewController> currentVC;
  std::weak_ptr<message::ForwardingDelegate> forwardingDelegate;
  std::vector<RecordPtr> forwardRecordsArray;
  bool isComeFromFileAssistant = false;
  // "receiveMapViewController": a sent forward posts "dismiss".
  std::string fromWhere;
  // Closes the calling screen once the job is done (the chat shown, the
  // members added, the forward handed over); the picker sets it. Called
  // with whether to animate.
  std::function<void(bool animated)> closeCaller;
  // Resets the job (typeTag idle, caller, records, close) and drops a wait.
  void resetJob();

  // ---- Entries ----
  // People as Emp objects or person dictionaries ("EMP_ID", "EMP_NAME", ...);
  // anything else is dropped.
  void createGroup(const platform::Array& people);
  void createGroup(const std::vector<EmpPtr>& people);
  void forwardRecordsToUsers(const platform::Array& people);
  void forwardRecordsToUsers(const std::vector<EmpPtr>& people);
  void addConvEmp(const platform::Array& people);
  void addConvEmp(const std::vector<EmpPtr>& people);

  // The steps, public for the picker and the tests.
  // `people`: the other person alone, or the user and the other person.
  void createSingleConversation(const std::vector<EmpPtr>& people);
  // The user is added when missing; then createConv.
  void createGroupConversation(const std::vector<EmpPtr>& people);
  // `members` is the whole member list: the stored group with exactly them,
  // or a new one. `targetConvId`/`targetTitle`: create the group under this
  // id (a group known only on this device that gets members).
  void createConv(const std::vector<EmpPtr>& members, const std::string& targetConvId = {},
                  const std::string& targetTitle = {});

  // People added to the conversation of the chat details screen `details`
  // without a request: a single chat grows into a group that the chat
  // screen creates with its first message; a group known only on this
  // device stores the new member rows (its creation on the server then
  // includes them). The details and, when it shows that conversation, the
  // shared chat screen take the chosen people followed by the old ones.
  // Answers the chat screen it updated, or null.
  static std::shared_ptr<chat::talkSessionViewController> addMembersOnDevice(chat::chatMessageViewController& details,
                                                                             const std::vector<EmpPtr>& chosen,
                                                                             const std::vector<EmpPtr>& old);

  static std::vector<EmpPtr> convertUserArray(const platform::Array& people);
  static bool isIncludeCurUser(const std::vector<EmpPtr>& emps);
  // Posts BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE with the chat screen.
  static void hideAndNotifyOpenTalkSession(const std::shared_ptr<chat::talkSessionViewController>& talk);

  // ---- Forward ----
  // The send alert for the fresh conversation (refused, with an alert, when
  // there is nothing to forward).
  std::shared_ptr<platform::ui::AlertView> showTransferAlert();
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  // Stamps the records with the fresh conversation and hands them to
  // ForwardMsgUtil; false (nothing sent) without records.
  bool saveAndSendForwardMsg();

  // ---- State of the job in progress ----
  const std::string& freshConvId() const { return freshConvId_; }
  const std::string& freshConvTitle() const { return freshConvTitle_; }
  std::int32_t freshConvType() const { return freshConvType_; }
  const std::vector<EmpPtr>& nowSelectedEmpArray() const { return nowSelectedEmpArray_; }
  const connection::PendingRequest& pending() const { return pending_; }

 private:
  CreateGroupUtil();
  void handleCreated(const connection::PendingAnswer& answer);
  void handleMembersAdded(const connection::PendingAnswer& answer);
  void openGroupChat(const std::string& convId, const std::string& title, std::int32_t lastMsgId);
  void applyToDetails(const std::vector<EmpPtr>& members, bool newConversation);
  void closeCallerIfAny(bool animated);

  std::string freshConvId_;
  std::string freshConvTitle_;
  std::int32_t freshConvType_ = 0;
  std::vector<EmpPtr> nowSelectedEmpArray_;
  // The group asked for carries the default title of its members.
  bool defaultTitle_ = true;
  // The conversation the people are added to (kJobAddMembers).
  std::string addTargetConvId_;
  std::vector<EmpPtr> addOldMembers_;
  connection::PendingRequest pending_;
};

}  // namespace members
