/*
 * Routes requests from anywhere in the program to the registered tab controller and its tab roots.
 * Each operation locks the weak registration first, which keeps the controller alive for the call,
 * then finds its tab by configured position and reaches a root through a hook interface found by
 * dynamic_cast. The same path serves the work page's address and the opening of a one-to-one chat,
 * which also configures the shared chat screen.
 */
#include "conversations/tabbar_util.h"

#include <cstdio>

#include "chat/talk_session_view_controller.h"
#include "conversations/contact_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/session_port.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/url.h"
#include "store/conversation.h"
#include "store/emp.h"

namespace conversations {

namespace ui = platform::ui;
using foundation::LogUtil::debug;

namespace {

// The main thread's registration (not owned).
std::weak_ptr<GXViewController>& registered() {
  static std::weak_ptr<GXViewController> controller;
  return controller;
}

std::size_t chatsPosition() { return configuredPosition(TabKind::Chats); }
std::size_t myPosition() { return configuredPosition(TabKind::Me); }
std::size_t settingPosition() { return configuredPosition(TabKind::Fourth); }

// The me stack popped to its root; the root, or null.
ui::ViewController* myRootPopped(GXViewController& tabs) {
  // Null means the tab has no stack or no root. The pop happens before callers examine the root,
  // so the stack is reset even when they then reject that root.
  ui::NavigationController* nav = tabs.stackAt(myPosition());
  if (!nav) return nullptr;
  nav->popToRootViewController(true);
  return tabs.rootAt(myPosition());
}

}  // namespace

namespace TabbarUtil {

std::shared_ptr<GXViewController> getTabbarController() { return registered().lock(); }

void setTabbarController(std::weak_ptr<GXViewController> controller) {
  // Must come before the next line, which moves from the pointer and leaves it empty.
  foundation::UIAdapterUtil::setMainTabsAccess(controller);
  registered() = std::move(controller);
}

void setTabbarBage(const std::string& text, std::size_t position) {
  if (auto tabs = getTabbarController()) tabs->setTabarbadgeValue(text, position);
}

void setChatsBadge(const std::string& text) { setTabbarBage(text, chatsPosition()); }

void showChatPage() {
  auto tabs = getTabbarController();
  if (!tabs || tabs->selectedIndex() == chatsPosition()) return;
  debug("TabbarUtil::showChatPage 点击消息通知 切换到会话列表界面");
  tabs->showChatPage();
}

void showMyPage() {
  auto tabs = getTabbarController();
  if (!tabs || tabs->selectedIndex() == myPosition()) return;
  debug("TabbarUtil::showMyPage 点击代办通知 切换到办公界面");
  tabs->showMyPage();
}

void saveStartAppInfo(const platform::Dictionary& payload) {
  auto tabs = getTabbarController();
  if (!tabs) return;
  ui::ViewController* root = myRootPopped(*tabs);
  // The string_view makes this a comparison of text, not of pointers. The payload needs both this
  // class name and the hook interface, whereas autoOpenAgentList asks for the interface alone.
  if (!root || std::string_view(root->className()) != "NewMyViewControllerOfCustomTableview") return;
  if (auto* page = dynamic_cast<MyPageHooks*>(root)) page->setAppInfo(payload);
}

void autoOpenAgentList() {
  auto tabs = getTabbarController();
  if (!tabs) return;
  if (auto* page = dynamic_cast<MyPageHooks*>(myRootPopped(*tabs))) {
    debug("TabbarUtil::autoOpenAgentList 自动打开代办列表");
    page->autoOpenAgentList();
  }
}

bool needAlertWhenRemoveFromGroup(const std::string& convId) {
  auto tabs = getTabbarController();
  if (!tabs || tabs->selectedIndex() != chatsPosition()) return false;
  ui::ViewController* top = getConvTabTopVC();
  // Any other top screen passes, not just the chat itself: with a details page above the chat for
  // "g1", the answer for "g1" is still true. The convId comparison then decides.
  if (!top || std::string_view(top->className()) == contactViewController::kClassName) return false;
  return chat::talkSessionViewController::getTalkSession()->convId == convId;
}

void backToRootContact() {
  auto tabs = getTabbarController();
  if (!tabs || tabs->selectedIndex() != chatsPosition()) return;
  if (auto* nav = tabs->stackAt(chatsPosition())) nav->popToRootViewController(true);
}

void refreshFoundInterface() {
  auto tabs = getTabbarController();
  if (!tabs) return;
  auto* page = dynamic_cast<WorkPageHooks*>(tabs->rootAt(settingPosition()));
  if (!page) return;
  // An empty address means no page is configured, and the page then keeps the one it has. The log
  // line below leaves the address out because it contains the token.
  const std::string address = belSarWorkPageAddress();
  if (address.empty()) return;
  page->setUrlstr(address);
  debug("TabbarUtil::refreshFoundInterface 刷新工作圈");
}

ui::ViewController* getConvTabTopVC() {
  auto tabs = getTabbarController();
  if (!tabs) return nullptr;
  ui::NavigationController* nav = tabs->stackAt(chatsPosition());
  return nav ? nav->topViewController() : nullptr;
}

}  // namespace TabbarUtil

std::string workPageAddress(const std::string& page, const std::string& token, const std::string& account) {
  // Both come from the session; escaped so neither can add parameters.
  const std::string escapedToken = platform::percentEscape(token, platform::PercentSet::Component);
  const std::string escapedAccount = platform::percentEscape(account, platform::PercentSet::Component);
  // For page "home?x=1", token "a&b" and account "u1" the joint is "&" and the result
  // "home?x=1&token=a%26b&usercode=u1"; for page "home" the joint is "?".
  const char* joint = page.find('?') == std::string::npos ? "?" : "&";
  return page + joint + "token=" + escapedToken + "&usercode=" + escapedAccount;
}

std::string belSarWorkPageAddress() {
  const std::string production = foundation::StringUtil::infoString("BelSarWorkPage");
  const std::string test = foundation::StringUtil::infoString("BelSarWorkPageTest");
  const std::string host = foundation::StringUtil::infoString("BelSarProductionHost");
  const std::string primary = foundation::ServerConfig::shareServerConfig().primaryServer().value_or("");
  // The empty check matters because find("") succeeds at position 0 in any string, so an
  // unconfigured host would otherwise select production. A missing primary server becomes "" and
  // selects the test page.
  const bool isProduction = !host.empty() && primary.find(host) != std::string::npos;
  const std::string& page = isProduction ? production : test;
  if (page.empty()) return "";
  auto port = sessionPort();
  return workPageAddress(page, port->loginToken(), port->account());
}

void openConversationWithEmp(ui::ViewController& caller, const std::shared_ptr<store::Emp>& emp) {
  if (!emp) return;
  auto talk = chat::talkSessionViewController::getTalkSession();
  // The shared screen is set up before the stack is searched, so a pop back to it already finds
  // the new person, and the conversation built further down copies its id and title from here.
  talk->talkType = chat::kTalkTypeSingle;
  talk->titleStr = emp->emp_name().value_or("");
  talk->setConvId(std::to_string(emp->emp_id));
  talk->convEmps = {emp};
  talk->needUpdateTag = true;
  if (auto* nav = caller.navigationController()) {
    for (const auto& vc : nav->viewControllers()) {
      // Compares identity: there is one chat screen, so finding it on the caller's stack means
      // going back to it rather than opening it a second time through the list.
      if (vc == talk) {
        nav->popToViewController(talk.get(), true);
        return;
      }
    }
  }
  auto conv = std::make_shared<store::Conversation>();
  conv->conv_id = talk->convId;
  conv->conv_type = store::kConvTypeSingle;
  conv->conv_title = talk->titleStr;
  conv->emp = emp;
  auto tabs = TabbarUtil::getTabbarController();
  auto* list = tabs ? dynamic_cast<ChatsTabRoot*>(tabs->rootAt(chatsPosition())) : nullptr;
  // Without a registered controller or a list root no chat is opened and the selected tab stays.
  // Otherwise the list opens the entry first and the chats tab is brought forward afterwards.
  if (!list) return;
  list->openConversation(conv);
  foundation::UIAdapterUtil::showChatPage(caller);
}

}  // namespace conversations
