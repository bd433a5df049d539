// The web-mail screens and what they share:
// - EmailViewController (email_view_controller.h), the client builds' mail
//   page; EmailForFileViewController (email_for_file_view_controller.h), one
//   attachment as text, picture or page; VESKWebViewControllerArc
//   (vesk_web_view_controller_arc.h), this build's web mail that signs in
//   with the stored mail account.
// - The web-mail address: the "VESKWebMailServer" setting (https, or http
//   to this machine; the user's configuration layer wins over Info.plist)
//   followed by "/owa".
// - The load start and finish steps of the two pages (the loading tip and
//   the title check are the web screens' own, apps/web/open_web_view_controller.h).
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "apps/web/open_web_view_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace settings {

inline constexpr char kWebMailServerKey[] = "VESKWebMailServer";
inline constexpr char kWebMailPath[] = "/owa";

// The web-mail server ("scheme://host[:port]", no trailing "/"), or "" when
// the setting is missing or neither https nor http to this machine.
std::string webMailServer();
// webMailServer() + "/owa", or "" without a server.
std::string webMailAddress();
// The origin of the web-mail server ("null" without one): the only origin
// whose login page gets the stored account.
std::string webMailOrigin();

// Load start of the mail pages: the first load and a followed link hide the
// page behind the tip ("loading" / "linking"); any other later load keeps the
// page and hides the tip. `hideTipOnOtherLoads` false keeps the tip over
// every later load (the attachment screen).
void showMailLoadStartTip(platform::ui::WebView& web, platform::ui::Label& tip, bool firstLoad,
                          platform::ui::WebNavigationType lastNavigation, bool hideTipOnOtherLoads);
// Restarts the page-title check: the first title shows the page, hides the
// tip and becomes `screen`'s title.
void startMailTitleCheck(apps::TitleCheck& check, platform::ui::ViewController& screen,
                         const std::shared_ptr<platform::ui::WebView>& web,
                         const std::shared_ptr<platform::ui::Label>& tip);
// Load finish: the activity indicator off, the page shown, the tip hidden.
void showMailLoadedPage(platform::ui::WebView& web, platform::ui::Label& tip);

// The top screen of the conversation tab (or null): the launch hands in the
// main tabs' lookup, which lives above this library.
using ConversationTabTop = std::function<platform::ui::ViewController*()>;
ConversationTabTop conversationTabTop();

// Registers the three screens by class name and keeps the conversation tab's
// lookup. Idempotent; called at launch.
void installWebMailScreens(ConversationTabTop conversationTabTop);

}  // namespace settings
