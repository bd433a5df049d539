// The four business screen families' bar dressing: a white title, an image
// back button on the left, a text (and for two families an "add") button on
// the right. One implementation; the families differ only in the table of
// their pictures, colours and sizes. Main thread.
#pragma once

#include <string>

#include "platform/ui/bar_item.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

enum class BarFamily { Store, Staff, Business, Special };

// What one family's bars look like.
struct BarFamilyStyle {
  const char* className;
  double titleFontSize;
  const char* backNormal;
  const char* backPress;
  double backSpacer;  // the fixed space before the back button
  platform::ui::Size textButtonSize;
  platform::ui::Color textButtonColor;
  double textButtonFontSize;  // 0: the button's own font
  const char* addNormal;      // null: the family has no add button
  const char* addPress;
};

const BarFamilyStyle& barFamilyStyle(BarFamily family);

// VeskStore_NavigationBarConfig, VeskStaff_NavigationBarConfig,
// VeskBusiness_NavigationBarConfig and VeskSpecial_NavigationBarConfig.
class NavigationBarConfig {
 public:
  explicit NavigationBarConfig(BarFamily family) : style_(barFamilyStyle(family)) {}

  // A white centred label of 100 × 20 as the title view.
  void title(const std::string& title, platform::ui::NavigationItem& item) const;
  // [fixed space, back button of 12 × 20.4], set as the list (unplaced).
  void leftNavigaitonBarButtons(platform::ui::NavigationItem& item, TapAction action) const;
  // The text button as the single right item (placed behind the spacer).
  void rightNavigaitonBarButtons(platform::ui::NavigationItem& item, const std::string& title, TapAction action) const;
  // The 18 × 18 add button as the single right item; false (nothing set)
  // for a family without one.
  bool rightNavigaitonBarButtons(platform::ui::NavigationItem& item, TapAction action) const;

 private:
  const BarFamilyStyle& style_;
};

}  // namespace business
