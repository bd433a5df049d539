#include "settings/new_my_view_controller.h"

#include <algorithm>
#include <mutex>

#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_measurer.h"
#include "platform/url.h"
#include "platform/value.h"

namespace settings {

namespace {

namespace ui = platform::ui;

// Paths that stay on the plain screen whatever their host.
constexpr const char* kPlainPaths[] = {"/interviewPlatform/", "/juxian/"};

struct WebTokenPolicy {
  std::mutex mu;
  std::vector<std::string> hosts;
  std::vector<std::string> exceptParts;
};

WebTokenPolicy& webTokenPolicy() {
  static auto* policy = new WebTokenPolicy();  // lives for the process
  return *policy;
}

std::string lowerText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void NewMyViewControllerOfCustomTableview::setTokenHosts(std::vector<std::string> hosts,
                                                          std::vector<std::string> exceptParts) {
  for (auto& h : hosts) h = lowerText(std::move(h));
  std::erase(hosts, std::string());
  std::erase(exceptParts, std::string());
  auto& policy = webTokenPolicy();
  std::lock_guard lock(policy.mu);
  policy.hosts = std::move(hosts);
  policy.exceptParts = std::move(exceptParts);
}

bool NewMyViewControllerOfCustomTableview::isTokenHost(const std::string& address) {
  auto url = platform::parseUrl(address);
  // Only over https: a plain-http address (a scanned code's, say) would show
  // the token to anyone on the way.
  if (!url || url->scheme != "https" || url->host.empty()) return false;
  // Userinfo could make a listed name look like the host to a reader.
  if (!url->user.empty() || url->password) return false;
  const std::string host = lowerText(url->host);
  auto& policy = webTokenPolicy();
  std::lock_guard lock(policy.mu);
  // The host itself or a subdomain of it, bounded by a dot: "apps.x.test"
  // trusts "m.apps.x.test", never "apps.x.test.evil.test" or "evilapps.x.test".
  return std::any_of(policy.hosts.begin(), policy.hosts.end(), [&host](const std::string& trusted) {
    return host == trusted ||
           (host.size() > trusted.size() + 1 && host.ends_with(trusted) && host[host.size() - trusted.size() - 1] == '.');
  });
}

std::string NewMyViewControllerOfCustomTableview::tokenAddressFor(const std::string& address) {
  if (!isTokenHost(address)) return "";
  {
    auto& policy = webTokenPolicy();
    std::lock_guard lock(policy.mu);
    for (const auto& part : policy.exceptParts) {
      if (address.find(part) != std::string::npos) return "";
    }
  }
  for (const char* path : kPlainPaths) {
    if (address.find(path) != std::string::npos) return "";
  }
  return address + (address.find('?') != std::string::npos ? "&" : "?") + "token=" + escapedLoginToken();
}

std::string NewMyViewControllerOfCustomTableview::escapedLoginToken() {
  return platform::percentEscape(foundation::UserDefaults::getLoginToken(), platform::PercentSet::Component);
}

bool NewMyViewControllerOfCustomTableview::openDasKelHtml5(const std::string& address, ui::ViewController& controller) {
  auto url = platform::parseUrl(address);
  if (!url || (url->scheme != "http" && url->scheme != "https") || url->host.empty()) {
    foundation::LogUtil::debug("openDasKelHtml5: not an http or https address, not opened");
    return false;
  }
  auto* nav = controller.navigationController();
  if (!nav) {
    foundation::LogUtil::debug("openDasKelHtml5: the screen has no navigation stack");
    return false;
  }
  const std::string withToken = tokenAddressFor(address);
  const bool agent = !withToken.empty();
  auto screen = ui::makeScreen(agent ? "AgentListViewController" : "openWebViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", agent ? withToken : address}}).isOk()) {
      foundation::LogUtil::debug("openDasKelHtml5: the web screen refused the address");
      return false;
    }
  }
  // The address may carry the token: it is not logged.
  foundation::LogUtil::debug(std::string("openDasKelHtml5: opening a page on ") +
                             (agent ? "the agent screen" : "the web screen"));
  nav->pushViewController(screen, true);
  return true;
}

double NewMyViewControllerOfCustomTableview::widthOfString(const std::string& text, const platform::ui::Font& font,
                                                            double height) {
  platform::ui::TextLayoutOptions options;
  options.maxHeight = height;
  options.lineBreakMode = platform::ui::LineBreakMode::TruncateTail;
  return platform::ui::textMeasurer()->measure(text, font, options).width;
}

}  // namespace settings
