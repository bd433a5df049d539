// UserDisplayUtil: the logo view that cells embed (a plain image view
// holding the logo picture and the four presence overlays, found by tag),
// the presence overlay rule, the conversation logo rule and the colour of
// names. Main thread.
#pragma once

#include <memory>

#include "foundation/ui/person_logo.h"
#include "platform/ui/image_view.h"

namespace platform::ui {
class Label;
}

namespace foundation::UserDisplayUtil {

namespace ui = platform::ui;

inline constexpr int kLogoImageTag = 999;
inline constexpr int kCellPhoneOverlayTag = 1000;  // "cell_phone": online on a phone
inline constexpr int kLeaveOverlayTag = 1001;      // "status_leave": away
inline constexpr int kPcOverlayTag = 1002;         // "pc_login": online on a computer
inline constexpr int kOfflineOverlayTag = 1003;    // "offline_icon": offline

// The size of the resource "male.png", or 36 × 48 when the build has none.
ui::Size getDefaultUserLogoSize();
// A logo view 48 high (lists) or 40 high (chat rows), as wide as the default
// size's aspect gives; overlays centred 5 points left of the right edge and
// 5 above the bottom, present (and shown) only when the configuration's
// "NeedDisplayUserStatus" is on at creation.
std::shared_ptr<ui::ImageView> getUserLogoView();
std::shared_ptr<ui::ImageView> getUserChatLogoView();
// The tag-999 picture view; null when the view is no logo view.
ui::ImageView* getSubLogoFromLogoView(ui::View& logoView);

// getEmpLogo into the picture, then the overlay rule.
void setUserLogoView(ui::View& logoView, const LogoPerson& emp, bool displayCurUserStatus = false);
// getOnlineEmpLogo into the picture, every overlay hidden.
void setOnlineUserLogoView(ui::View& logoView, const LogoPerson& emp);
// The overlay rule: the logged-in user's own view is left as it is unless
// `displayCurUserStatus`; otherwise every overlay is hidden and, for a person
// neither hidden nor a robot, the one for the status shown.
void displayLittleView(ui::View& logoView, const LogoPerson& emp, bool displayCurUserStatus = false);
bool isLoginWithCellPhone(const LogoPerson& emp);
bool isLoginWithPC(const LogoPerson& emp);
// 51, 51, 51 whatever the status.
void setNameColor(ui::Label& label, int empStatus);
// Unchanged for a hidden person or a robot; blue for status 0 or 1, else
// black.
void setNameColor(ui::Label& label, const LogoPerson& emp);

// The conversation logo rule, overlays included (a one-to-one chat shows its
// person's presence).
void setUserLogoView(ui::View& logoView, const LogoConversation& conv);
// The same choice as a picture; null when the rule clears the logo or the
// picture is missing.
ui::Image getImageWithConv(const LogoConversation& conv);
// A one-to-one conversation without a person: "female.png" with the phone
// overlay. The permission is not used.
void setUserLogoViewWithEmpPermission(ui::View& logoView, int permission);

}  // namespace foundation::UserDisplayUtil
