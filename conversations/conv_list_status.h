// ConvListStatus: the conversation list's connection-status line and tips.
// The list (contactViewController) makes one and forwards its life cycle to
// it; the object owns
//   - the navigation title while not ready (conn's status texts) with the
//     activity indicator beside it, and the chats title once ready; while
//     received messages cannot be stored for the device's storage, the
//     storage-full text instead;
//   - the reconnect header (shown after a kick, a disabled account or a
//     refused password) and its button, which reconnects through the
//     session's one connecting gate, so it never races an automatic login;
//   - the answers to "LOGIN" (the wrong-password alert, at most one at a
//     time; OK returns to the login screen), "OFFLINE_NOTIFICATION" and the
//     status cmdIds of "CONVERSATION_NOTIFICATION" (handleCmd). cmdIds 35
//     and 42 of that name go to the host.
//
// Threads: main thread, except that conn's state may change on any thread;
// such a change only queues a redisplay on the main loop (no waiting), and
// the redisplay reads the state when it runs. The reconnect attempt runs on
// a detached thread of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/value.h"

namespace platform {
struct Notification;
}

namespace platform::ui {
class ActivityIndicatorView;
class AlertView;
class Button;
class NavigationBar;
class View;
}  // namespace platform::ui

namespace foundation {
class uVarloNotification;
}

namespace conversations {

// Not posted by the connection layer today; handled as "LOGIN" is.
inline constexpr const char* OFFLINE_NOTIFICATION = "OFFLINE_NOTIFICATION";

// What the status line needs of the list that hosts it. Main thread.
class ConvListStatusHost {
 public:
  virtual ~ConvListStatusHost() = default;
  // The list's navigation title.
  virtual void setStatusTitle(const std::string& title) = 0;
  // The list's table header; null removes it.
  virtual void setStatusTableHeader(std::shared_ptr<platform::ui::View> header) = 0;
  // Content offset (0, 0).
  virtual void scrollStatusTableToTop() = 0;
  // The navigation bar the indicator goes on; null while the list has none.
  virtual platform::ui::NavigationBar* statusNavigationBar() = 0;
  // The title was set and measured (bold 17): the earpiece mark follows it.
  virtual void statusTitleWidthChanged(double /*titleWidth*/) {}
  // "CONVERSATION_NOTIFICATION" 35 (a group's members changed; the id is in
  // the notification's user info under "conv_id") and 42 (read elsewhere).
  virtual void groupMembersChanged(const platform::Notification& /*n*/) {}
  virtual void readElsewhere(const foundation::uVarloNotification& /*n*/) {}
};

class ConvListStatus : public std::enable_shared_from_this<ConvListStatus> {
 public:
  // The reconnect button's view tag, for the shell and tests.
  static constexpr int kReLinkButtonTag = 8104;

  // Made with create: observes "LOGIN" and conn's "connStatus" and
  // "downloadOrgTips" from then on.
  static std::shared_ptr<ConvListStatus> create(ConvListStatusHost& host);
  ~ConvListStatus();
  ConvListStatus(const ConvListStatus&) = delete;
  ConvListStatus& operator=(const ConvListStatus&) = delete;

  // ---- Forwarded by the list ----
  // The view was built: makes the reconnect view (screen-wide) and observes
  // "CONVERSATION_NOTIFICATION" and "OFFLINE_NOTIFICATION".
  void viewDidLoad();
  // A fresh indicator on the navigation bar, then displayStatus.
  void viewWillAppear();
  // The indicator leaves the bar and is forgotten.
  void viewWillDisappear();
  // Stops every observation (also done by the destructor).
  void tearDown();

  // ---- Status ----
  // By conn's state: 0 stopLinking, 1 setTipStart, 2 setTipDownloadOrg,
  // 3 setTipRcving, 4 setTipOK. From another thread it is queued on main.
  void displayStatus();
  void displayStatusOnMainThread();
  void setTipStart();
  void setTipDownloadOrg();
  void setTipRcving();
  void setTipOK();
  void stopLinking();
  // The storage-full text ("contact_storageFull") over the state's text
  // while the store cannot write received messages.
  void showStorageTip();
  void beKick();
  void setTitleViewFrameWithTitleStr(const std::string& title);

  // ---- Events ----
  void handleCmd(const platform::Notification& n);

  // ---- Reconnect ----
  // With a network: "CONNECTING_NOTIFICATION", then reLink on a detached
  // thread. Without: the "contact_noConnection" alert, nothing else.
  void reLinkButtonAction();
  // The session's manual reconnect (SessionPort::reconnect): the timer
  // stopped, the connecting gate entered (nothing when a connect is under
  // way), then its connect and login; a failure posts
  // "NO_CONNECT_NOTIFICATION". Blocking; any thread but main.
  static void reLink();
  // Detached reconnect threads started and not yet finished.
  int reLinkThreadsRunning() const;

  // ---- For the list and tests ----
  const std::string& title() const { return title_; }
  std::shared_ptr<platform::ui::View> reLinkView() const { return reLinkView_; }
  std::shared_ptr<platform::ui::ActivityIndicatorView> topIndicator() const { return topIndicator_; }
  std::shared_ptr<platform::ui::AlertView> loginErrorAlert() const { return loginErrorAlert_; }
  // Button 0 of the wrong-password alert: the user left (stops automatic
  // reconnects), then back to the login screen.
  void loginErrorAlertClicked(int index);

 private:
  explicit ConvListStatus(ConvListStatusHost& host);
  void observe();
  void setIndicatorRunning(bool running);
  void showHeader(bool reLink);
  // A working state: the title, the running indicator, no reconnect header.
  void showBusy(const std::string& title);
  void loginRefused(const platform::Notification& n);

  ConvListStatusHost& host_;
  std::string title_;
  std::shared_ptr<platform::ui::View> reLinkView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> topIndicator_;
  std::shared_ptr<platform::ui::AlertView> loginErrorAlert_;
  std::shared_ptr<class ConvListAlertDelegate> alertDelegate_;
  bool observing_ = false;
  bool viewObserving_ = false;
  struct Shared;
  std::shared_ptr<Shared> shared_;  // what detached threads and queued work keep
};

}  // namespace conversations
