// The factories every business screen builds its controls with, so all of
// them share fonts, greys, blues, radii and bar items:
// - KTWUtilities: colours as six hex digits without "#", sizes given for a
//   375-point screen and scaled to the current one;
// - VeskBusiness_Utilities: frame-based factories, alerts, bar items and two
//   user-default accessors;
// - VeskStaff_ControlsCenter: frame-based factories that also set a tag.
// Each call builds a fresh object for the caller to add. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/value.h"

namespace platform::ui {
class ViewController;
}

namespace business {

// n points of a 375-point-wide screen on the current one.
double scaled(double n);

// What a tapped control runs (touch up inside).
using TapAction = std::function<void()>;

class KTWUtilities {
 public:
  static std::shared_ptr<platform::ui::Label> labelGrayThreeWithFont(double size);
  static std::shared_ptr<platform::ui::Label> labelGraySixWithFont(double size);
  static std::shared_ptr<platform::ui::Label> labelGrayNineWithFont(double size);
  static std::shared_ptr<platform::ui::Label> labelWithFont(double size, const std::string& hex);
  // Zero frame, the text, system font size × W / 375, colour "#" + hex.
  static std::shared_ptr<platform::ui::Label> labelWithText(const std::string& text, double size,
                                                            const std::string& hex);
  static std::shared_ptr<platform::ui::View> viewWithBgColor(const std::string& hex, double corner = 0,
                                                             const std::string& borderHex = "");
  static std::shared_ptr<platform::ui::Button> buttonWithTitle(const std::string& title, double size,
                                                               const std::string& hex, const std::string& selectHex,
                                                               unsigned tag, TapAction action);
  static std::shared_ptr<platform::ui::Button> buttonWithImage(const platform::ui::Image& image,
                                                               const platform::ui::Image& selected, TapAction action);
  static std::shared_ptr<platform::ui::Button> buttonWithImage(const platform::ui::Image& image, TapAction action) {
    return buttonWithImage(image, image, std::move(action));
  }
  static std::shared_ptr<platform::ui::Button> buttonWithBlueBorderWithText(const std::string& title,
                                                                            TapAction action);
  // 60 × 21 scaled: "返回" beside "navigationBack", left-aligned, the title
  // 10 scaled points in.
  static std::shared_ptr<platform::ui::Button> backButtonTarget(TapAction action);
  static std::shared_ptr<platform::ui::TableView> tableViewWithAgent(
      const std::shared_ptr<platform::ui::TableViewDataSource>& dataSource,
      const std::shared_ptr<platform::ui::TableViewDelegate>& delegate);
  static std::shared_ptr<platform::ui::ScrollView> scrollwViewWithAgent(
      const std::shared_ptr<platform::ui::ScrollViewDelegate>& agent);
};

class VeskBusiness_Utilities {
 public:
  static void setUserDefaultWithValue(platform::Value value, const std::string& key);
  static platform::Value valueForKey(const std::string& key);
  // Trimmed, upper-cased, one "0X" then one "#" dropped, the first six
  // characters read as pairs; fewer than six give white.
  static platform::ui::Color colorWithHexString(std::string_view text);
  static std::shared_ptr<platform::ui::Label> labelWithFrame(const platform::ui::Rect& frame,
                                                             platform::ui::TextAlignment alignment,
                                                             const platform::ui::Font& font, const std::string& text,
                                                             platform::ui::Color color);
  static std::shared_ptr<platform::ui::ImageView> imageViewWithFrame(const platform::ui::Rect& frame,
                                                                     const platform::ui::Image& image);
  static std::shared_ptr<platform::ui::Button> buttonWithFrame(
      const platform::ui::Rect& frame, const platform::ui::Image& normal, const platform::ui::Image& press,
      const std::string& title, platform::ui::Color normalColor, platform::ui::Color pressColor,
      const platform::ui::Font& font, double cornerRadius, TapAction action);
  static std::shared_ptr<platform::ui::TextView> textViewWithFrame(const platform::ui::Rect& frame,
                                                                   const std::string& text,
                                                                   const platform::ui::Font& font,
                                                                   platform::ui::Color color,
                                                                   platform::ui::TextAlignment alignment);
  // One button per title; tapping button i calls block(i, i + 10). No titles:
  // no buttons, the block never runs.
  static void alertViewWithPresentingController(platform::ui::ViewController& presenter, const std::string& title,
                                                const std::string& message, const std::vector<std::string>& titles,
                                                std::function<void(int, int)> block);
  static void title(const std::string& title, platform::ui::NavigationItem& item);
  static void leftNavigaitonBarButtons(platform::ui::NavigationItem& item, TapAction action);
  static void leftNavigaitonBarButtons(platform::ui::NavigationItem& item, const std::string& title,
                                       TapAction action);
  static void rightNavigaitonBarButtons(platform::ui::NavigationItem& item, const std::string& title,
                                        TapAction action);
  static void rightNavigaitonBarButtonsWithImage(platform::ui::NavigationItem& item, const std::string& imageName,
                                                 TapAction action);
};

class VeskStaff_ControlsCenter {
 public:
  static std::shared_ptr<platform::ui::Label> labelWithFrame(const platform::ui::Rect& frame,
                                                             platform::ui::Color background,
                                                             platform::ui::TextAlignment alignment,
                                                             const platform::ui::Font& font, const std::string& text,
                                                             platform::ui::Color color, int tag);
  static std::shared_ptr<platform::ui::ImageView> imageViewWithFrame(const platform::ui::Rect& frame,
                                                                     const platform::ui::Image& image, int tag);
  static std::shared_ptr<platform::ui::Button> buttonWithFrame(
      const platform::ui::Rect& frame, platform::ui::ButtonType type, const platform::ui::Image& normal,
      const platform::ui::Image& press, const std::string& title, platform::ui::Color normalColor,
      platform::ui::Color pressColor, platform::ui::ContentHorizontalAlignment alignment,
      const platform::ui::Font& font, double cornerRadius, int tag, TapAction action);
};

// Sends touch-up-inside taps of `control` to `action` (nothing for none).
void onTap(platform::ui::Control& control, TapAction action);
// The same, in place of every earlier touch-up-inside action: a reused
// row's controls act for the row they show now.
void retap(platform::ui::Control& control, TapAction action);
// A fixed space of the phone's width (the widths this sub-app is drawn
// with), converted to this platform's bar margin so items land where the
// phone puts them.
std::shared_ptr<platform::ui::BarButtonItem> barSpacer(double phoneSpacing);
// A plain-style bar item showing `view`.
std::shared_ptr<platform::ui::BarButtonItem> barItemWithView(std::shared_ptr<platform::ui::View> view);

}  // namespace business
