/*
 * Builds the title, back, text and add buttons of the four families from one table row each. A
 * NavigationBarConfig holds a reference to its family's row and no other state, so its methods can
 * be called in any order and for any number of navigation items; each replaces what the item had
 * in that place.
 */
#include "subapps/business/shell/ui/navigation_bar_configs.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kPureBlue = ui::Color::rgba(0, 0, 1);

// The build runs on system versions of 7 and later only: the back spacer
// is −5 in every family.
constexpr BarFamilyStyle kFamilies[] = {
    {"VeskStore_NavigationBarConfig", 18, "veskstore_goback_normal.png", "veskstore_goback_press.png", -5, {44, 44},
     kPureBlue, 0, "veskstore_add_normal.png", "veskstore_add_press.png"},
    {"VeskStaff_NavigationBarConfig", 18, "goBack_normal.png", "goBack_press.png", -5, {44, 44}, kPureBlue, 0, nullptr,
     nullptr},
    {"VeskBusiness_NavigationBarConfig", 18, "veskbusiness_goback_normal.png", "veskbusiness_goback_press.png", -5,
     {44, 44}, ui::Color::clearColor(), 0, "veskbusiness_add_normal.png", "veskbusiness_add_press.png"},
    {"VeskSpecial_NavigationBarConfig", 17, "goBack_normal.png", "goBack_press.png", -5, {72, 44},
     ui::Color::whiteColor(), 15, nullptr, nullptr},
};

// Shared by the back and the add button: the normal picture, a second one while pressed, and the
// tap action.
std::shared_ptr<ui::Button> imageButton(const ui::Rect& frame, const char* normal, const char* press, TapAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  // A missing picture leaves the button bare; it still takes taps.
  button->setBackgroundImage(subAppImage(normal));
  button->setBackgroundImage(subAppImage(press), ui::kControlStateHighlighted);
  onTap(*button, std::move(action));
  return button;
}

}  // namespace

// The enum value is the row number, so the table must keep the order of BarFamily: Business is 2
// and reads the third row. A new family needs its row at the matching position.
const BarFamilyStyle& barFamilyStyle(BarFamily family) { return kFamilies[static_cast<int>(family)]; }

void NavigationBarConfig::title(const std::string& title, ui::NavigationItem& item) const {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 100, 20));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFont(style_.titleFontSize));
  label->setText(title);
  item.setTitleView(label);
}

void NavigationBarConfig::leftNavigaitonBarButtons(ui::NavigationItem& item, TapAction action) const {
  auto back = imageButton(ui::Rect(0, 0, 12, 20.4), style_.backNormal, style_.backPress, std::move(action));
  // Set as a list with its own spacer, since a list does not go through the single-item placement
  // that installNavigationItemMargins sets up.
  item.setLeftBarButtonItems({barSpacer(style_.backSpacer), barItemWithView(back)});
}

void NavigationBarConfig::rightNavigaitonBarButtons(ui::NavigationItem& item, const std::string& title,
                                                    TapAction action) const {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(ui::Point(), style_.textButtonSize));
  button->setTitle(title);
  button->setTitleColor(style_.textButtonColor);
  // A size of 0 leaves the button's own font alone; only the Special row, with 15, sets one.
  if (style_.textButtonFontSize > 0) button->titleLabel().setFont(ui::Font::systemFont(style_.textButtonFontSize));
  onTap(*button, std::move(action));
  // A single item, so the installed placement puts the spacer before it; adding one here would
  // move the button twice.
  item.setRightBarButtonItem(barItemWithView(button));
}

bool NavigationBarConfig::rightNavigaitonBarButtons(ui::NavigationItem& item, TapAction action) const {
  // A null addNormal marks a family without an add button (Staff and Special): the action is
  // dropped and the item keeps what it had on the right.
  if (!style_.addNormal) return false;
  item.setRightBarButtonItem(
      barItemWithView(imageButton(ui::Rect(0, 0, 18, 18), style_.addNormal, style_.addPress, std::move(action))));
  return true;
}

}  // namespace business
