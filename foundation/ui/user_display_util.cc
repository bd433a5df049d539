/*
 * Builds the logo view that cells embed, and later sets its picture and presence overlay for a
 * person or a conversation. The outer view holds the picture and, when presence display is
 * configured, the overlays as subviews; later calls find these parts again by tag, so nothing else
 * has to be kept about a view. Showing an overlay does not hide the others, so hideOverlays has to
 * run before showStatusOverlay. Conversations go through chooseConvLogo, which both the view
 * setter and getImageWithConv use, so the two agree on the picture.
 */
#include "foundation/ui/user_display_util.h"

#include <array>
#include <charconv>

#include "foundation/build_switches.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/session_facts.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/label.h"

namespace foundation::UserDisplayUtil {
namespace {

// One row ties an overlay's tag to its picture. makeLogoView creates from this table and
// hideOverlays hides from it, so a row added here takes part in both.
struct Overlay {
  int tag;
  const char* resource;
};
constexpr std::array<Overlay, 4> kOverlays = {{{kCellPhoneOverlayTag, "cell_phone"},
                                               {kLeaveOverlayTag, "status_leave"},
                                               {kPcOverlayTag, "pc_login"},
                                               {kOfflineOverlayTag, "offline_icon"}}};

// Scales the default logo size to the given height. With the fallback size 36 × 48, a height of 40
// gives 36 * 40 / 48 = 30 points of width, and 48 gives 36. A default size without height gives a
// square instead of a division by zero.
std::shared_ptr<ui::ImageView> makeLogoView(double height) {
  const ui::Size d = getDefaultUserLogoSize();
  const double width = d.height > 0 ? d.width * height / d.height : height;
  auto outer = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, height));
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, height));
  logo->setTag(kLogoImageTag);
  // The corners are clipped on the inner picture and not on the outer view, because an overlay
  // centred 5 points from the edges reaches past them once it is wider or higher than 10 points.
  UIAdapterUtil::setCornerPropertyOfView(*logo);
  outer->addSubview(logo);
  if (uVarloConfig::getConfig().needDisplayUserStatus()) {
    const ui::Point centre{width - 5, height - 5};
    for (const Overlay& o : kOverlays) {
      ui::Image picture = ImageUtil::bundleImage(o.resource);
      auto overlay = std::make_shared<ui::ImageView>(picture);
      const ui::Size s = picture.size();
      // Turns the shared centre into an origin: in a 36 × 48 view the centre is (31, 43), so a 12
      // × 12 picture starts at (25, 37). The overlays lie on the same spot, which is why one at a
      // time should be visible.
      overlay->setFrame({centre.x - s.width / 2, centre.y - s.height / 2, s.width, s.height});
      overlay->setTag(o.tag);
      outer->addSubview(overlay);
    }
  }
  return outer;
}

// A view built while presence display was off has no such tag; the call then does nothing, so
// callers need not ask how the view was built.
void setOverlayHidden(ui::View& logoView, int tag, bool hidden) {
  if (ui::View* v = logoView.viewWithTag(tag)) v->setHidden(hidden);
}

void hideOverlays(ui::View& logoView) {
  for (const Overlay& o : kOverlays) setOverlayHidden(logoView, o.tag, true);
}

// Steps 3 and 4 of the overlay rule, after every overlay was hidden.
void showStatusOverlay(ui::View& logoView, const LogoPerson& emp) {
  if (emp.hidden || emp.isRobot) return;
  // Offline is the fallback for every status other than 0 and 1. The login type counts for status
  // 0 alone: status 0 with type 3 shows the computer, status 1 with type 3 still shows away.
  int tag = kOfflineOverlayTag;
  if (emp.empStatus == 0) {
    tag = emp.loginType == 3 ? kPcOverlayTag : kCellPhoneOverlayTag;
  } else if (emp.empStatus == 1) {
    tag = kLeaveOverlayTag;
  }
  setOverlayHidden(logoView, tag, false);
}

// The logged-in user's id read as a number, so "007" is the user 7.
bool isLoggedInUser(const LogoPerson& emp) {
  const auto user = sessionFacts()->userId();
  if (!user) return false;
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(user->data(), user->data() + user->size(), id);
  // The whole text has to be a number: "7a" parses as 7 but stops before the end, and an empty or
  // too large id sets ec. In these cases the person counts as somebody else.
  return ec == std::errc() && end == user->data() + user->size() && id == emp.empId;
}

void setLogoImage(ui::View& logoView, ui::Image image) {
  if (ui::ImageView* logo = getSubLogoFromLogoView(logoView)) logo->setImage(std::move(image));
}

// A one-to-one conversation without its person reads as this blank one: a
// woman online on a phone, without a photo.
LogoPerson personOf(const LogoConversation& conv) {
  if (conv.emp) return *conv.emp;
  LogoPerson blank;
  blank.empSex = 0;
  blank.empStatus = 0;
  return blank;
}

// What the conversation logo rule chose: clear the picture, or show `image`
// (kept as it was when null).
struct ConvLogo {
  bool clear = false;
  ui::Image image;
  bool personal = false;  // a one-to-one chat: its person's overlay applies
};

// The record type decides before the conversation type: 1 gives the group logo and anything else
// but 0 clears the picture, whatever convType says.
ConvLogo chooseConvLogo(const LogoConversation& conv) {
  if (conv.recordType == 1) return {false, ImageUtil::bundleImage("flt_group_logo")};
  if (conv.recordType != 0) return {true, {}};
  switch (conv.convType) {
    case 0:
    case 8: {
      const LogoPerson emp = personOf(conv);
      return {false, isRaZevuConv(conv) ? ImageUtil::getDefaultRaZevuLogo(emp) : ImageUtil::getEmpLogo(emp), true};
    }
    case 1:
      if (conv.displayMergeLogo) {
        const std::string name = StringUtil::getDetailMergedGroupLogoName(conv.convId);
        // An empty name skips the load. That case and a failed load both end as a null picture,
        // which setUserLogoView takes as "keep what is there" and getImageWithConv hands on as
        // null.
        auto merged = name.empty() ? platform::Result<ui::Image>(platform::Status::notFound(""))
                                   : ui::Image::load(StringUtil::getMergedGroupLogoPathWithName(name));
        return {false, merged.ok() ? *merged : ui::Image()};
      }
      return {false, ImageUtil::bundleImage("Group_ios")};
    case 2:
      return {false, conv.serviceLogo};
    case 3:
      return {false, ImageUtil::bundleImage("ps_logo")};
    case 4:
      // Never the picture a reused row showed before.
      return {false, conv.appLogo.isNull() ? ImageUtil::bundleImage("app_default_icon") : conv.appLogo};
    case 5:
      return {false, ImageUtil::bundleImage("broadcast")};
    case 6:
      return {false, ImageUtil::bundleImage("imNotice")};
    case 9:
      return {false, ImageUtil::bundleImage("flt_group_logo")};
    case 11:
      return {false, ImageUtil::bundleImage(UIAdapterUtil::isVESKApp() ? "vesk_app_msg" : "app_remind")};
    // Unknown types get the same picture as a group without a merged logo.
    default:
      return {false, ImageUtil::bundleImage("Group_ios")};
  }
}

}  // namespace

ui::Size getDefaultUserLogoSize() {
  ui::Image male = StringUtil::getImageByResName("male.png");
  return male.isNull() ? ui::Size{36, 48} : male.size();
}

std::shared_ptr<ui::ImageView> getUserLogoView() { return makeLogoView(48); }
std::shared_ptr<ui::ImageView> getUserChatLogoView() { return makeLogoView(40); }

ui::ImageView* getSubLogoFromLogoView(ui::View& logoView) {
  // The cast also gives null when the tag belongs to a view that is no image view.
  return dynamic_cast<ui::ImageView*>(logoView.viewWithTag(kLogoImageTag));
}

void setUserLogoView(ui::View& logoView, const LogoPerson& emp, bool displayCurUserStatus) {
  // The picture is replaced for the logged-in user too; displayCurUserStatus affects just the
  // overlays.
  setLogoImage(logoView, ImageUtil::getEmpLogo(emp));
  displayLittleView(logoView, emp, displayCurUserStatus);
}

void setOnlineUserLogoView(ui::View& logoView, const LogoPerson& emp) {
  setLogoImage(logoView, ImageUtil::getOnlineEmpLogo(emp));
  hideOverlays(logoView);
}

void displayLittleView(ui::View& logoView, const LogoPerson& emp, bool displayCurUserStatus) {
  // Returns before hideOverlays, so the overlays of the user's own view keep the state they had.
  if (!displayCurUserStatus && isLoggedInUser(emp)) return;
  hideOverlays(logoView);
  showStatusOverlay(logoView, emp);
}

// Status 1 counts here but not in isLoginWithPC, so a person with status 1 and login type 3 is
// neither.
bool isLoginWithCellPhone(const LogoPerson& emp) {
  return !emp.hidden && !emp.isRobot && (emp.empStatus == 0 || emp.empStatus == 1) && emp.loginType != 3;
}

bool isLoginWithPC(const LogoPerson& emp) {
  return !emp.hidden && !emp.isRobot && emp.empStatus == 0 && emp.loginType == 3;
}

void setNameColor(ui::Label& label, int /*empStatus*/) { label.setTextColor(ui::Color::rgb255(51, 51, 51)); }

void setNameColor(ui::Label& label, const LogoPerson& emp) {
  if (emp.hidden || emp.isRobot) return;
  const bool present = emp.empStatus == 0 || emp.empStatus == 1;
  label.setTextColor(present ? ui::Color::blueColor() : ui::Color::blackColor());
}

void setUserLogoView(ui::View& logoView, const LogoConversation& conv) {
  // Hidden before the choice, so that a view reused from a person's row shows no presence for a
  // group or a cleared logo.
  hideOverlays(logoView);
  const ConvLogo choice = chooseConvLogo(conv);
  // The clear flag is tested apart from the image, since a null image without it means that the
  // old picture stays.
  if (choice.clear) {
    setLogoImage(logoView, ui::Image());
    return;
  }
  if (!choice.image.isNull()) setLogoImage(logoView, choice.image);
  // The overlay is set directly and not through displayLittleView, so the logged-in user gets no
  // exception here.
  if (choice.personal) showStatusOverlay(logoView, personOf(conv));
}

ui::Image getImageWithConv(const LogoConversation& conv) { return chooseConvLogo(conv).image; }

void setUserLogoViewWithEmpPermission(ui::View& logoView, int /*permission*/) {
  // Picture and overlay follow from the default values of LogoConversation; changing those changes
  // what shows here.
  setUserLogoView(logoView, LogoConversation{});
}

}  // namespace foundation::UserDisplayUtil
