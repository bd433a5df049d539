// OpenCtxUtil: opens the conversation a web app asks for by employee codes.
// Codes are looked up in the organisation store (case ignored; unknown ones
// skipped and logged), the user is added when not named, then: fewer than
// two members → -4; two → the single chat with the colleague; more → the
// stored group of exactly these members when it exists on the server, else
// a new group created through the connection (47), settled by its answer
// (48 → 0, refused → -1, the connection's 30 s time-out → -2). Only an answer
// or time-out naming this request's group (CONV_ID equal to freshConvId)
// counts; another group's is ignored.
//
// The completion gets the code and, with 0, the shared chat screen
// configured for the conversation. One request at a time: a new one
// replaces the completion of an open one, which is then never called.
//
// sendLinkMessage stores a text in the chat's conversation and sends it, as
// the web-app commands do after a 0.
//
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chat {
class talkSessionViewController;
}
namespace store {
class Emp;
}
namespace platform {
struct Notification;
}

namespace apps {

enum OpenCtxResult : int {
  kOpenCtxOk = 0,
  kOpenCtxCreateFailed = -1,
  kOpenCtxTimedOut = -2,
  kOpenCtxNotLoggedIn = -3,
  kOpenCtxNoColleague = -4,
};

class OpenCtxUtil {
 public:
  using Completion = std::function<void(int result, std::shared_ptr<chat::talkSessionViewController> chat)>;

  static OpenCtxUtil& getUtil();

  void createAndOpenConvWithEmpCodes(const std::vector<std::string>& empCodes, const std::string& convTitle,
                                     Completion completion);
  // Ends the open request (if any) with `result`.
  void callCreateAndOpenConvResultBlock(int result, std::shared_ptr<chat::talkSessionViewController> chat);
  bool hasPendingRequest() const { return static_cast<bool>(completion_); }

  // After a 0: removes the chat's group-name flag; with a message, stores it
  // as the user's text in the chat's conversation (making a single chat's
  // row first) and sends it. False when nothing could be stored.
  static bool finishOpenedConv(chat::talkSessionViewController& chat, const std::string* message);

  // The group being created by the last request.
  std::string freshConvId;
  std::string freshConvTitle;
  std::vector<std::shared_ptr<store::Emp>> freshConvEmps;

 private:
  OpenCtxUtil() = default;
  void processCreateGroup(const platform::Notification& notification);
  void observe(bool on);

  Completion completion_;
  bool observing_ = false;
  std::shared_ptr<void> observer_;
};

// A page's chat opened at once (the light-app calls): one colleague → the
// single chat with him; several → a new group titled "多人会话" with the user
// added (when not among them), created by the chat screen at its first
// message, unless the people then exceed maxGroupNum: the group-size alert,
// and false. Sets up `talk` (fromType only when given); the caller pushes it.
bool prepareWebPageChat(chat::talkSessionViewController& talk, std::vector<std::shared_ptr<store::Emp>> emps,
                        int maxGroupNum, const int* fromType = nullptr);
// The standard alert title, "群组的成员个数最多为<n>个", one button "确定".
void showWebGroupLimitAlert(int maxGroupNum);

}  // namespace apps
