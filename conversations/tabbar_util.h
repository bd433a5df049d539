// TabbarUtil: how any part of the program reaches the main tab bar
// (GXViewController) without holding the main screen: badges, switching to
// the chats or the me tab, resetting a tab's stack, the chats tab's top
// screen. It holds the registered controller weakly; with none registered
// every operation does nothing and answers none or false.
//
// Badge texts: "new" a word, "Push" a dot, a positive number a count ("99+"
// from 100), "0" or "" hides it; other texts (a negative number) leave the
// badge as it was. Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/value.h"

namespace platform::ui {
class ViewController;
}  // namespace platform::ui

namespace store {
class Conversation;
class Emp;
}  // namespace store

namespace conversations {

class GXViewController;

// What a tab root of a later screen may offer; roots that are not one are
// left alone.
class MyPageHooks {  // the me page
 public:
  virtual ~MyPageHooks() = default;
  // The payload of the to-do push the application was entered from.
  virtual void setAppInfo(const platform::Dictionary& /*payload*/) {}
  // Opens the to-do list.
  virtual void autoOpenAgentList() {}
};
class WorkPageHooks {  // the BelSar build's work page
 public:
  virtual ~WorkPageHooks() = default;
  virtual void setUrlstr(const std::string& address) = 0;
};

// The chats tab's root: the conversation list.
class ChatsTabRoot {
 public:
  virtual ~ChatsTabRoot() = default;
  // The double tap on the chats button.
  virtual void scrollToNextUnreadConv() = 0;
  // Opens the entry as a tap on its row would.
  virtual void openConversation(const std::shared_ptr<store::Conversation>& conv) = 0;
};

class StatusBarFrameHooks {  // roots that follow status-bar frame changes
 public:
  virtual ~StatusBarFrameHooks() = default;
  virtual void reCalculateFrame() = 0;
};

namespace TabbarUtil {

std::shared_ptr<GXViewController> getTabbarController();
// Registers it (held weakly); null clears.
void setTabbarController(std::weak_ptr<GXViewController> controller);

// The badge of the tab at `position` (see the texts above).
void setTabbarBage(const std::string& text, std::size_t position);
// The chats badge: the position from "ConversationIndex".
void setChatsBadge(const std::string& text);

// Selects the chats / me tab as a tap would, unless already selected.
void showChatPage();
void showMyPage();
// Pops the me stack to its root and hands it the push payload.
void saveStartAppInfo(const platform::Dictionary& payload);
// Pops the me stack to its root and has it open its to-do list.
void autoOpenAgentList();
// True only when the chats tab is selected, its top screen is not the
// conversation list and the shared chat screen shows `convId`.
bool needAlertWhenRemoveFromGroup(const std::string& convId);
// With the chats tab selected, pops its stack to the root.
void backToRootContact();
// The BelSar work page gets its address again with the current token.
void refreshFoundInterface();
// The top screen of the chats stack, or null.
platform::ui::ViewController* getConvTabTopVC();

}  // namespace TabbarUtil

// The BelSar work page's address: `page` with the token and the account
// appended as "?token=…&usercode=…" ("&token=…" when the page has a "?"),
// both percent-encoded. Never log it: it carries the login token.
std::string workPageAddress(const std::string& page, const std::string& token, const std::string& account);
// The running session's work page: the production page when the primary
// server's address contains the production host, else the test page (main
// bundle Info values "BelSarWorkPage", "BelSarWorkPageTest",
// "BelSarProductionHost"); "" when the page is not configured.
std::string belSarWorkPageAddress();

// A one-to-one chat with `emp` opened from `caller`: the shared chat screen
// set up for it; popped back to when it is on the caller's stack, else the
// conversation list opens the chat and the chats tab is selected.
void openConversationWithEmp(platform::ui::ViewController& caller, const std::shared_ptr<store::Emp>& emp);

}  // namespace conversations
