// NewMyViewControllerOfCustomTableview: the class methods of the client
// build's table "me" tab (the screen itself is settings/ui's
// CustomTableMeTab, which extends this class). The link opener, through which
// the chat screen and other screens open a web address: the deployment's own web apps (hosts on its allow-list) get
// the login token and the agent screen; every other http or https address
// opens unchanged in the plain web screen; any other scheme is refused.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/font.h"

namespace platform::ui {
class ViewController;
}

namespace settings {

class NewMyViewControllerOfCustomTableview {
 public:
  // Pushes the web screen for `address` on `controller`'s navigation
  // stack, animated. False (logged, nothing pushed) for an address that is
  // not http or https, has no host, or a controller without a stack.
  static bool openDasKelHtml5(const std::string& address, platform::ui::ViewController& controller);

  // Host names (any letter case; their dot-bounded subdomains too) whose
  // pages may receive the login token; none by default. Addresses holding one of `exceptParts` (other
  // host names, paths) get the plain screen even on those hosts.
  static void setTokenHosts(std::vector<std::string> hosts, std::vector<std::string> exceptParts = {});
  // The address with the login token, when the allow-list lets it have it;
  // else the empty text.
  static std::string tokenAddressFor(const std::string& address);
  // An https address without userinfo whose host is a token host or a
  // dot-bounded subdomain of one (a plain-http address never is).
  static bool isTokenHost(const std::string& address);
  // The login token, percent-escaped for a query.
  static std::string escapedLoginToken();

  // The width of the text's box in `font` for an unlimited width and the
  // given height, by the platform's text measurer (the header cells place
  // the new-version tag with it).
  static double widthOfString(const std::string& text, const platform::ui::Font& font, double height);
};

}  // namespace settings
