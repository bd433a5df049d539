#include "settings/mail/web_mail_screens.h"

#include <algorithm>

#include "foundation/localized_strings.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/ui/web_page.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "settings/mail/email_for_file_view_controller.h"
#include "settings/mail/email_view_controller.h"
#include "settings/mail/vesk_web_view_controller_arc.h"

namespace settings {

namespace ui = platform::ui;

namespace {

// The user's configuration layer (a deployment's or a scripted run's keys)
// before the build's Info.plist.
std::string configuredWebMailServer() {
  const std::string userLayer = foundation::uVarloConfig::userConfigPath();
  if (platform::pathExists(userLayer)) {
    platform::Dictionary flat;
    if (foundation::uVarloConfig::loadConfigWithPath(userLayer, flat).isOk() && flat.contains(kWebMailServerKey)) {
      return flat.stringForKey(kWebMailServerKey);
    }
  }
  auto bundle = platform::Bundle::main();
  return bundle ? bundle->infoValue(kWebMailServerKey).stringValue() : std::string();
}

}  // namespace

std::string webMailServer() {
  std::string server = configuredWebMailServer();
  while (!server.empty() && server.back() == '/') server.pop_back();
  auto url = platform::parseUrl(server);
  if (!url.ok() || url.value().host.empty()) return "";
  // The stored mail password is typed into this server's pages: plain http
  // only on this machine (a local test server).
  const std::string& host = url.value().host;
  const bool local = host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
  if (url.value().scheme != "https" && !(url.value().scheme == "http" && local)) return "";
  return server;
}

std::string webMailAddress() {
  const std::string server = webMailServer();
  return server.empty() ? "" : server + kWebMailPath;
}

std::string webMailOrigin() { return ui::webOrigin(webMailServer()); }

void showMailLoadStartTip(ui::WebView& web, ui::Label& tip, bool firstLoad, ui::WebNavigationType lastNavigation,
                          bool hideTipOnOtherLoads) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  if (firstLoad || lastNavigation == ui::WebNavigationType::LinkClicked || !hideTipOnOtherLoads) {
    web.setHidden(true);
    tip.setHidden(false);
    tip.setText(foundation::StringUtil::getLocalizableString(firstLoad ? "loading" : "linking"));
  } else {
    tip.setHidden(true);
    web.setHidden(false);
  }
}

void startMailTitleCheck(apps::TitleCheck& check, ui::ViewController& screen, const std::shared_ptr<ui::WebView>& web,
                         const std::shared_ptr<ui::Label>& tip) {
  std::weak_ptr<ui::ViewController> weakScreen = screen.shared_from_this();
  std::weak_ptr<ui::WebView> weakWeb = web;
  std::weak_ptr<ui::Label> weakTip = tip;
  check.start(web, [weakScreen, weakWeb, weakTip](const std::string& title) {
    auto shown = weakScreen.lock();
    auto page = weakWeb.lock();
    auto label = weakTip.lock();
    if (!shown || !page || !label) return;
    page->setHidden(false);
    label->setHidden(true);
    shown->setTitle(title);
  });
}

void showMailLoadedPage(ui::WebView& web, ui::Label& tip) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  web.setHidden(false);
  tip.setHidden(true);
}

namespace {
ConversationTabTop& conversationTabTopSlot() {
  static ConversationTabTop lookup;
  return lookup;
}
}  // namespace

ConversationTabTop conversationTabTop() { return conversationTabTopSlot(); }

void installWebMailScreens(ConversationTabTop lookup) {
  conversationTabTopSlot() = std::move(lookup);
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(EmailViewController::kClassName,
                                             [] { return std::make_shared<EmailViewController>(); });
  registry.registerClass<ui::ViewController>(EmailForFileViewController::kClassName,
                                             [] { return std::make_shared<EmailForFileViewController>(); });
  registry.registerClass<ui::ViewController>(VESKWebViewControllerArc::kClassName,
                                             [] { return std::make_shared<VESKWebViewControllerArc>(); });
}

}  // namespace settings
