// UIAdapterUtil: the application-wide look of bar buttons, buttons, tables
// and controllers, beside the build switches (foundation/build_switches.h).
// Stateless; every call works on the views it is given, on the main thread.
// FontUtil: the three fonts of the conversation list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <string_view>

#include "foundation/build_switches.h"
#include "platform/ui/drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/index_path.h"
#include "platform/ui/view.h"

namespace platform::ui {
class BarButtonItem;
class Button;
class Label;
class NavigationBar;
class NavigationController;
class NavigationItem;
class SearchBar;
class TabBar;
class TextField;
class Toolbar;
class Switch;
class TableView;
class TableViewCell;
class ViewController;
}  // namespace platform::ui

namespace foundation::UIAdapterUtil {

namespace ui = platform::ui;

// ---- Colours ----
ui::Color getDarkNavigationBarColor();        // 34, 37, 47
ui::Color getSearchBarColor();                // 249, 249, 249
ui::Color getSearchBarButtonTitleColor();     // 35, 135, 252
ui::Color getLightNavigationBarTintColor();   // 192, 192, 192, alpha 0
ui::Color getCustomGrayFontColor();           // 97, 96, 96
// 249, 249, 249 in the VESK build, else 244, 246, 249.
ui::Color getControllerBackgroundColor();
inline constexpr ui::Color kVeskTableSeparatorColor = ui::Color::rgb255(233, 233, 233);
inline constexpr ui::Color kVeskSelectedCellColor = ui::Color::rgb255(221, 221, 221);

// ---- Bars (applied per bar) ----
// The colour of the resource "rootDeptBtn1.png" (its top-left pixel, as a
// one-pixel pattern draws it); white without the picture.
ui::Color getDominantColor();
// Background: a one-pixel picture of the dominant colour; tint white; title
// white, bold 20 points.
void customNavigationBar(ui::NavigationBar& bar);
// Tint the dark bar colour; item titles white in both states.
void customTabBar(ui::TabBar& bar);
// Tint 192 grey, fully transparent; items white.
void customLightNavigationBar(ui::NavigationBar& bar);
// A black 320 × 20 view at (0, -20) on the controller's bar.
void setStatusBarColor(ui::NavigationController& controller);
// Tint the dark bar colour.
void customToolBar(ui::Toolbar& bar);
// The light-content status bar (the platform's black-opaque style first,
// without animation).
void setStatusBar();
// At launch: every navigation, tab and search bar made from now on gets
// customNavigationBar, customTabBar and customSearchBar as it is made.
void applyBarAppearance();

// ---- Search bars ----
// Tint the search bar colour; the cancel button's title in 35, 135, 252.
void customSearchBar(ui::SearchBar& bar);
// The same with `color` for both.
void setSearchBarBackgroundColor(ui::SearchBar& bar, ui::Color color);
// A view of `color`, screen width × 40, rendered into the bar's background
// picture.
void setSearchBar(ui::SearchBar& bar, ui::Color color);
// A clear border 0.45 wide.
void removeBorderOfSearchBar(ui::SearchBar& bar);
// Shows the cancel button and titles it with the "cancel" text; the button
// is found by its class name among the bar's container's subviews.
void customCancelButton(ui::SearchBar& bar);
// The bar's "UITextField" found the same way, or null.
ui::TextField* getSearchBarTextField(ui::SearchBar& bar);

// ---- Bar button items ----
// The action runs on touch-up inside.
using ButtonAction = std::function<void()>;

// The title's width in the 17-point system font plus 20, at least 50.
double getRightButtonWidth(std::string_view title);
// A custom button getRightButtonWidth × 44 on "right_button_bg.png" (caps
// 0, 25, 0, 6), title right-aligned in the 17-point system font and grey
// when highlighted or disabled; set as the right item after a -16 spacer.
std::shared_ptr<ui::Button> setRightButtonItemWithTitle(ui::NavigationItem& item, std::string_view title,
                                                        ButtonAction action);
// A fixed space of the phone's `spacing` (negative: towards the bar's
// edge), converted from the phone's 16-point item margin to this bar's, so
// the next item lands where the phone puts it.
std::shared_ptr<ui::BarButtonItem> phoneBarSpacer(double spacing);
// A custom 46 × 44 button with the named picture, after a -12 spacer.
std::shared_ptr<ui::Button> setRightButtonItemWithImageName(ui::NavigationItem& item, std::string_view imageName,
                                                            ButtonAction action);
// The back button of PSBackButtonUtil::initBackButton with the title as the
// left item, after a -10 spacer with its picture; without it (the picture
// removed) after a -20 spacer.
std::shared_ptr<ui::Button> setLeftButtonItemWithTitle(ui::NavigationItem& item, std::string_view title,
                                                       ButtonAction action, bool displayLeftButtonImage);
inline std::shared_ptr<ui::Button> setLeftButtonItemWithTitle(ui::NavigationItem& item, std::string_view title,
                                                              ButtonAction action) {
  return setLeftButtonItemWithTitle(item, title, std::move(action), true);
}
// A custom 46 × 44 button with the named picture, after a -10 spacer.
std::shared_ptr<ui::Button> setLeftButtonItemWithImageName(ui::NavigationItem& item, std::string_view imageName,
                                                           ButtonAction action);

// ---- Buttons and views ----
// A custom button with a bold 18-point centred title (white when
// highlighted) on the picture stretched from its middle.
std::shared_ptr<ui::Button> setNewButton(std::string_view title, const ui::Image& background);
// A custom button with a bold 14-point title on the bundle's picture
// `normal`, and `pressed` while highlighted or selected.
std::shared_ptr<ui::Button> pictureKey(const ui::Rect& frame, std::string_view title, std::string_view normal,
                                       std::string_view pressed);
// Centres image and title side by side with 10 points between them; the
// margin never drops below 10.
void customButtonStyle(ui::Button& button);
// Corner radius 3, clipped.
void setCornerPropertyOfView(ui::View& view);

// ---- Tables and cells ----
enum class GroupedRowPosition { Only, First, Middle, Last };
GroupedRowPosition groupedRowPosition(std::size_t row, std::size_t rowsInSection);

// The rounded background of a row in a grouped section: the cell's bounds
// less 10 points left and right, corners of radius 6 where the position
// rounds them, filled white (alpha 0.8) and outlined light grey; first and
// middle rows carry a one-pixel separator from 20 to width - 10.
class GroupedCellBackgroundView : public ui::View {
 public:
  explicit GroupedCellBackgroundView(GroupedRowPosition position);
  GroupedRowPosition position() const { return position_; }
  // The separator, or null for the only and the last row.
  ui::View* separator() const { return separator_.get(); }
  // The shape in the view's bounds.
  ui::Path shape() const;

  void layoutSubviews() override;
  void drawRect(ui::Context& context, const ui::Rect& rect) const override;

 private:
  GroupedRowPosition position_;
  std::shared_ptr<ui::View> separator_;
};

// Installs the grouped background for the row's position in its section.
void customCellBackground(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath);
void customCellBackground(ui::TableViewCell& cell, ui::IndexPath indexPath, std::size_t rowsInSection);
// No background views, clear background colour.
void removeBackground(ui::TableViewCell& cell);
// Right-aligned 15 points from the screen's edge, centred vertically.
void positionSwitch(ui::Switch& control, const ui::TableViewCell& cell);
// A clear empty footer, so that empty rows show no separators.
void setExtraCellLineHidden(ui::TableView& table);
void removeLeftSpaceOfTableViewCellSeperateLine(ui::TableViewCell& cell);
void alignHeadIconAndCellSeperateLine(ui::TableViewCell& cell);
// The VESK build's separator colour.
void setPropertyOfTableView(ui::TableView& table);
// VESK: a 221-grey selected background; else the grey selection style.
void customSelectBackgroundOfCell(ui::TableViewCell& cell);
// Only the bottom margin follows the superview.
void autoSizeTable(ui::View& view);
// The main screen's width.
double getTableCellContentWidth();
double getDeviceMainScreenWidth();

// ---- Controllers ----
void setBackGroundColorOfController(ui::ViewController& controller);
// Extended layout on the left, bottom and right edges, not under opaque
// bars, scroll-view insets not adjusted.
void processController(ui::ViewController& controller);
// The controller on screen: of the key window, or (when that is no
// normal-level window, an alert's) of the first normal-level window; the
// controller owning the window's first subview, else its root controller.
// Null without windows.
ui::ViewController* getCurrentVC();
// What the key window's root controller presents, or null.
ui::ViewController* getPresentedViewController();
// The main (first normal-level) window's root controller presents it,
// animated.
void presentVC(std::shared_ptr<ui::ViewController> controller);
// When the controller sits in a navigation controller, its drag back (the
// left-edge pan that pops) is turned off / on; otherwise nothing.
void disableDragBackOfNavigationController(ui::ViewController& controller);
void enableDragBackOfNavigationController(ui::ViewController& controller);
// The interface orientation of the device.
bool isLandscap();
bool isPortrait();

// ---- The main tabs ----
// What the main tab bar offers the layers below it; the main tabs register
// theirs (held weakly) while they exist.
class MainTabsAccess {
 public:
  virtual ~MainTabsAccess() = default;
  virtual void showTabar() = 0;
  virtual void hideTabar() = 0;
  virtual void showChatPage() = 0;
  // The root of the chats stack (the conversation list), or null.
  virtual ui::ViewController* conversationListRoot() const = 0;
  // The main screen's watermark, hidden while a file preview shows.
  virtual void hideWaterMark() {}
  virtual void showWaterMark() {}
};
void setMainTabsAccess(std::weak_ptr<MainTabsAccess> access);
// Show / hide the main tab bar; without main tabs, the bar of the
// controller's own tab bar controller, if any.
void showTabar(ui::ViewController& controller);
void hideTabBar(ui::ViewController& controller);
// Selects the chats tab; nothing without main tabs.
void showChatPage(ui::ViewController& controller);
// Hides the shared edit menu when it shows.
void dismissMenu();
// The conversation list (the chats tab's root), or null.
ui::ViewController* getContactViewController(ui::ViewController& controller);
// Hide / show the main screen's watermark; nothing without main tabs.
void hideWaterMark();
void showWaterMark();

// The title over a screen's empty search results (a centred grey label,
// tag kSearchResultsTitleTag, on the controller's view); "" removes it.
inline constexpr int kSearchResultsTitleTag = 8130;
void setSearchResultsTitle(std::string_view title, ui::ViewController& controller);

// One watermark label: 200 × 100 at `origin`, the text centred on any number
// of lines in the 18-point system font, grey 0.78 at alpha 0.3, turned by
// -45 degrees, not touchable.
std::shared_ptr<ui::Label> makeWaterMarkLabel(ui::Point origin, const std::string& text);

}  // namespace foundation::UIAdapterUtil

namespace foundation::PSBackButtonUtil {
// The standard back button: 40 points high, 70 wide, widened by how much the
// title is wider than the "back" text in the 17-point system font (an empty
// title shows "back"); "left_button_bg.png" with caps 0, 25, 0, 6; the title
// right-aligned in the 17-point system font, grey when highlighted.
std::shared_ptr<platform::ui::Button> initBackButton(std::string_view title);
// The title ("back" when empty) followed by "(unread)" when unread is not 0,
// the button widened as initBackButton widens it.
void showNoReadNum(platform::ui::Button& button, std::string_view title, std::int32_t unread);
}  // namespace foundation::PSBackButtonUtil

namespace foundation::FontUtil {
platform::ui::Font getTitleFontOfConvList();        // system 17
platform::ui::Font getLastMsgTimeFontOfConvList();  // system 11
platform::ui::Font getLastMsgFontOfConvList();      // system 14
}  // namespace foundation::FontUtil
