/*
 * Gives the app's bars, buttons, cells and screens their common look and offers helpers to find,
 * present and retitle controllers. Bar buttons are built first and then handed to the navigation
 * item behind a spacer that fixes their distance from the bar's edge. Grouped cells get a
 * background view that draws its outline from the row's place in the section. Calls about the tab
 * bar, chat page and watermark go through one weakly held main-tabs object, which has to be
 * registered first; without it they fall back to the controller's own tab bar or do nothing. The
 * back button functions share one width calculation, so a changed title and its frame stay in
 * step.
 */
#include "foundation/ui/ui_adapter_util.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/device_profile.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "foundation/localized_strings.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace foundation::UIAdapterUtil {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGroupedInset = 10;
constexpr double kGroupedRadius = 6;

std::shared_ptr<ui::Button> customButton(const ui::Rect& frame, ButtonAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  // An empty action gets no handler, so a touch can't call an empty function.
  if (action) {
    button->addAction(ui::kControlEventTouchUpInside, [action](ui::Control&, ui::ControlEvent) { action(); });
  }
  return button;
}

// The fixed 46 by 44 frame does not follow the picture's size.
std::shared_ptr<ui::Button> imageButton(std::string_view imageName, ButtonAction action) {
  auto button = customButton({0, 0, 46, 44}, std::move(action));
  button->setImage(StringUtil::getImageByResName(imageName));
  return button;
}

// The phone keeps custom bar items 16 points from the bar's edges; the
// spacings of the bar buttons below are the phone's (-16 puts an item flush
// with the edge). Our bar keeps its items NavigationBar::kItemMargin from the
// edges, so the spacer makes up the difference: the items land where the
// phone puts them instead of up to 8 points past the screen's edge.
constexpr double kPhoneBarItemMargin = 16;

}  // namespace

// Turns a spacing meant for the phone's 16-point margin into one for our bar. A spacing of -16
// gives -kItemMargin, which cancels the bar's own margin and puts the item at the edge; -10 leaves
// it 6 points inside, and -20 puts it 4 points past the edge.
std::shared_ptr<ui::BarButtonItem> phoneBarSpacer(double spacing) {
  return ui::BarButtonItem::fixedSpace(spacing + kPhoneBarItemMargin - ui::NavigationBar::kItemMargin);
}

namespace {

// The spacer shifts the item towards the bar's edge by -spacing points.
std::vector<std::shared_ptr<ui::BarButtonItem>> withSpacer(double spacing, std::shared_ptr<ui::View> view) {
  // The spacer has to come first, since bar items are laid out from the edge inwards on both
  // sides.
  return {phoneBarSpacer(spacing), ui::BarButtonItem::withCustomView(std::move(view))};
}

}  // namespace

ui::Color getDarkNavigationBarColor() { return ui::Color::rgb255(34, 37, 47); }
ui::Color getSearchBarColor() { return ui::Color::rgb255(249, 249, 249); }
ui::Color getSearchBarButtonTitleColor() { return ui::Color::rgb255(35, 135, 252); }
ui::Color getLightNavigationBarTintColor() { return ui::Color::rgb255(192, 192, 192, 0); }
ui::Color getCustomGrayFontColor() { return ui::Color::rgb255(97, 96, 96); }
ui::Color getControllerBackgroundColor() {
  return isVESKApp() ? ui::Color::rgb255(249, 249, 249) : ui::Color::rgb255(244, 246, 249);
}

// Takes the colour from the top left pixel of a picture, so changing that picture recolours the
// navigation bars. White stands in when the picture can't be loaded.
ui::Color getDominantColor() {
  const ui::Image pattern = StringUtil::getImageByResName("rootDeptBtn1.png");
  return pattern.isNull() ? ui::Color::whiteColor() : pattern.pixelAt(0, 0);
}

void customNavigationBar(ui::NavigationBar& bar) {
  bar.setBackgroundImage(ui::Image::imageWithColor(getDominantColor()));
  bar.setTintColor(ui::Color::whiteColor());
  bar.setTitleColor(ui::Color::whiteColor());
  bar.setTitleFont(ui::Font::boldSystemFont(20));
}

void customTabBar(ui::TabBar& bar) {
  bar.setBarTintColor(getDarkNavigationBarColor());
  bar.setTintColor(ui::Color::whiteColor());
  bar.setUnselectedItemTintColor(ui::Color::whiteColor());
}

void customToolBar(ui::Toolbar& bar) { bar.setBarTintColor(getDarkNavigationBarColor()); }

void setStatusBar() {
  ui::Screen::setStatusBarStyle(ui::StatusBarStyle::Default);  // black opaque
  ui::Screen::setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

// The hooks call the custom functions when they run, so colours are worked out then and not at
// registration. A bar styled by hand afterwards departs from these defaults.
void applyBarAppearance() {
  ui::NavigationBar::setAppearance([](ui::NavigationBar& bar) { customNavigationBar(bar); });
  ui::TabBar::setAppearance([](ui::TabBar& bar) { customTabBar(bar); });
  ui::SearchBar::setAppearance([](ui::SearchBar& bar) { customSearchBar(bar); });
}

void customLightNavigationBar(ui::NavigationBar& bar) {
  bar.setBarTintColor(getLightNavigationBarTintColor());
  bar.setTintColor(ui::Color::whiteColor());
}

void setStatusBarColor(ui::NavigationController& controller) {
  // The strip lies above the bar's top edge, from -20 to 0, where the status bar is. Each call
  // adds another strip, so call this once for a navigation controller.
  auto strip = std::make_shared<ui::View>(ui::Rect(0, -20, 320, 20));
  strip->setBackgroundColor(ui::Color::blackColor());
  controller.navigationBar().addSubview(std::move(strip));
}

namespace {

// The last view of the platform class among the search bar's container's
// subviews (where the bar keeps its field and cancel button).
ui::View* lastOfClass(ui::SearchBar& bar, std::string_view className) {
  // Only the direct children of the first subview are searched, and the names are compared
  // exactly. The result is null when none matches, and the bar keeps ownership of the view.
  if (bar.subviews().empty()) return nullptr;
  ui::View* found = nullptr;
  for (const auto& v : bar.subviews().front()->subviews()) {
    if (className == v->className()) found = v.get();
  }
  return found;
}

}  // namespace

void setSearchBarBackgroundColor(ui::SearchBar& bar, ui::Color color) {
  bar.setBarTintColor(color);
  if (auto* cancel = bar.cancelButton()) cancel->setTitleColor(color);
}

void customSearchBar(ui::SearchBar& bar) {
  bar.setBarTintColor(getSearchBarColor());
  // A bar without a cancel button gives null here, so the title colour is set only if the button
  // already exists.
  if (auto* cancel = bar.cancelButton()) cancel->setTitleColor(getSearchBarButtonTitleColor());
}

void setSearchBar(ui::SearchBar& bar, ui::Color color) {
  // This view never joins a window; it is only drawn into a picture as wide as the screen, so the
  // colour can serve as the bar's background image.
  auto view = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), 40));
  view->setBackgroundColor(color);
  bar.setBackgroundImage(view->snapshot());
}

void removeBorderOfSearchBar(ui::SearchBar& bar) {
  bar.setBorderWidth(0.45);
  bar.setBorderColor(ui::Color::clearColor());
}

void customCancelButton(ui::SearchBar& bar) {
  // The button must be switched on before it is looked up, because the search below only finds
  // views the bar already holds. If none is found, the title stays as it is.
  bar.setShowsCancelButton(true);
  if (auto* button = dynamic_cast<ui::Button*>(lastOfClass(bar, "UINavigationButton"))) {
    button->setTitle(StringUtil::getLocalizableString("cancel"));
  }
}

// Returns a pointer the search bar owns, or null if the bar holds no such field; check it before
// use.
ui::TextField* getSearchBarTextField(ui::SearchBar& bar) {
  return dynamic_cast<ui::TextField*>(lastOfClass(bar, "UITextField"));
}

double getRightButtonWidth(std::string_view title) {
  // The font must match the one setRightButtonItemWithTitle sets, or the text won't fit its
  // button. A title 60 points wide gives 80, one of 25 gives 45 and is raised to 50.
  const double width = ui::textMeasurer()->singleLineSize(title, ui::Font::systemFont(17)).width + 20;
  return std::max(width, 50.0);
}

std::shared_ptr<ui::Button> setRightButtonItemWithTitle(ui::NavigationItem& item, std::string_view title,
                                                        ButtonAction action) {
  auto button = customButton({0, 0, getRightButtonWidth(title), 44}, std::move(action));
  ui::Image background = StringUtil::getImageByResName("right_button_bg.png");
  // The left 25 and right 6 points keep their shape while the middle stretches. The minimum button
  // width of 50 leaves room for both ends.
  if (!background.isNull()) background = background.resizable({0, 25, 0, 6});
  button->setBackgroundImage(background);
  button->setTitle(std::string(title));
  button->titleLabel().setFont(ui::Font::systemFont(17));
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  // The picture reaches the screen's edge; the text keeps the bar's margin.
  button->setContentEdgeInsets({0, 0, 0, kPhoneBarItemMargin});
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(ui::Color::grayColor(), ui::kControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::kControlStateDisabled);
  // A spacing of -16 puts the button flush with the edge. Of the 20 points added to the title's
  // width, 16 go to the inset above and 4 remain spare.
  item.setRightBarButtonItems(withSpacer(-16, button));
  return button;
}

std::shared_ptr<ui::Button> setRightButtonItemWithImageName(ui::NavigationItem& item, std::string_view imageName,
                                                            ButtonAction action) {
  auto button = imageButton(imageName, std::move(action));
  // With -12 the picture button stands 4 points from the edge. The returned button is the one in
  // the bar, so later changes to it show there.
  item.setRightBarButtonItems(withSpacer(-12, button));
  return button;
}

std::shared_ptr<ui::Button> setLeftButtonItemWithTitle(ui::NavigationItem& item, std::string_view title,
                                                       ButtonAction action, bool displayLeftButtonImage) {
  // An empty title shows the localized "back" text, and the width is already fitted to the text.
  auto button = PSBackButtonUtil::initBackButton(title);
  if (action) {
    button->addAction(ui::kControlEventTouchUpInside, [action](ui::Control&, ui::ControlEvent) { action(); });
  }
  // The picture is taken off after the button is built, and the spacing goes from -10 to -20 with
  // it: from 6 points inside the edge to 4 points past it, so the text moves outwards by 10.
  if (!displayLeftButtonImage) button->setBackgroundImage(ui::Image());
  item.setLeftBarButtonItems(withSpacer(displayLeftButtonImage ? -10 : -20, button));
  return button;
}

std::shared_ptr<ui::Button> setLeftButtonItemWithImageName(ui::NavigationItem& item, std::string_view imageName,
                                                           ButtonAction action) {
  auto button = imageButton(imageName, std::move(action));
  item.setLeftBarButtonItems(withSpacer(-10, button));
  return button;
}

std::shared_ptr<ui::Button> setNewButton(std::string_view title, const ui::Image& background) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setTitle(std::string(title));
  button->titleLabel().setFont(ui::Font::boldSystemFont(18));
  button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
  button->setTitleColor(ui::Color::whiteColor(), ui::kControlStateHighlighted);
  if (!background.isNull()) {
    const ui::Size size = background.size();
    // Halving and rounding down keeps the caps whole and inside the picture: a width of 41 gives a
    // left cap of 20, so the stretching happens at the middle.
    button->setBackgroundImage(background.stretchable(std::floor(size.width / 2), std::floor(size.height / 2)));
  }
  return button;
}

std::shared_ptr<ui::Button> pictureKey(const ui::Rect& frame, std::string_view title, std::string_view normal,
                                       std::string_view pressed) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(std::string(title));
  button->titleLabel().setFont(ui::Font::boldSystemFont(14));
  button->setBackgroundImage(StringUtil::getImageByResName(normal));
  button->setBackgroundImage(StringUtil::getImageByResName(pressed), ui::kControlStateHighlighted);
  // The selected state uses the pressed picture too, so a key that stays chosen looks held down.
  button->setBackgroundImage(StringUtil::getImageByResName(pressed), ui::kControlStateSelected);
  return button;
}

// Sets the insets from the button's present title, font, picture and width, so call it after all
// of these and again when one changes.
void customButtonStyle(ui::Button& button) {
  const double titleWidth =
      ui::textMeasurer()->singleLineSize(button.currentTitle(), button.titleLabel().font()).width;
  const double imageWidth = button.currentImage().isNull() ? 0 : button.currentImage().size().width;
  // Shares the free space between both sides, counting a 10-point gap between picture and title. A
  // 100-point button with a 40-point title and a 20-point picture gives (100 - 70) / 2 = 15.
  // Content too wide for the button would make this small or negative, so it never goes below 10.
  const double inset = std::max((button.frame().width() - (titleWidth + 10 + imageWidth)) / 2, 10.0);
  button.setImageEdgeInsets({0, inset, 0, inset + 10});
  button.setTitleEdgeInsets({0, inset + 10, 0, inset});
}

void setCornerPropertyOfView(ui::View& view) {
  view.setCornerRadius(3);
  // Without clipping, subviews would still draw square corners over the rounded ones.
  view.setClipsToBounds(true);
}

GroupedRowPosition groupedRowPosition(std::size_t row, std::size_t rowsInSection) {
  // A single row needs all four corners rounded, so it is told apart before First is chosen.
  if (row == 0) return rowsInSection == 1 ? GroupedRowPosition::Only : GroupedRowPosition::First;
  // Adding 1 to the row avoids subtracting from an unsigned count, which would wrap around for an
  // empty section.
  if (row + 1 == rowsInSection) return GroupedRowPosition::Last;
  return GroupedRowPosition::Middle;
}

// Clear and not opaque, so the table shows through outside the rounded shape, and without
// interaction, so touches go to the cell. Only rows with another row below them get a separator;
// for Last and Only separator_ stays null.
GroupedCellBackgroundView::GroupedCellBackgroundView(GroupedRowPosition position) : position_(position) {
  setBackgroundColor(ui::Color::clearColor());
  setOpaque(false);
  setUserInteractionEnabled(false);
  if (position == GroupedRowPosition::First || position == GroupedRowPosition::Middle) {
    separator_ = std::make_shared<ui::View>();
    separator_->setBackgroundColor(ui::Color::lightGrayColor());
    addSubview(separator_);
  }
}

// Builds the outline from the current bounds, 10 points in from the left and right. A 320 by 44
// cell gives a shape 300 points wide starting at x = 10.
ui::Path GroupedCellBackgroundView::shape() const {
  const ui::Rect b = bounds();
  const ui::Rect r(b.minX() + kGroupedInset, b.minY(), b.width() - 2 * kGroupedInset, b.height());
  const double a = kGroupedRadius;
  ui::Path path;
  switch (position_) {
    case GroupedRowPosition::Only:
      path.addRoundedRect(r, a);
      break;
    case GroupedRowPosition::First:
      // Runs from the bottom left up, over both rounded top corners and down to the bottom right.
      // The path is left open, so no line is stroked along the bottom where the next row joins.
      // With y growing downwards, the first arc goes from (10, 6) to (16, 0) in a 320-point cell.
      path.moveTo({r.minX(), r.maxY()});
      path.addArc({r.minX() + a, r.minY() + a}, a, kPi, 1.5 * kPi, true);
      path.addArc({r.maxX() - a, r.minY() + a}, a, 1.5 * kPi, 2 * kPi, true);
      path.lineTo({r.maxX(), r.maxY()});
      break;
    case GroupedRowPosition::Last:
      // Mirrors the first row: down the left side, round the bottom corners against the clock and
      // up the right, leaving the top edge without a line.
      path.moveTo({r.minX(), r.minY()});
      path.addArc({r.minX() + a, r.maxY() - a}, a, kPi, 0.5 * kPi, false);
      path.addArc({r.maxX() - a, r.maxY() - a}, a, 0.5 * kPi, 0, false);
      path.lineTo({r.maxX(), r.minY()});
      break;
    case GroupedRowPosition::Middle:
      path.addRect(r);
      break;
  }
  return path;
}

void GroupedCellBackgroundView::layoutSubviews() {
  if (!separator_) return;
  const double pixel = 1 / ui::Screen::scale();
  const ui::Rect b = bounds();
  const double left = b.minX() + kGroupedInset;
  const double width = b.width() - 2 * kGroupedInset;
  // Starts 10 points inside the shape's left edge and ends at its right edge, one device pixel
  // high. A 320 by 44 cell at scale 2 gives x = 20, y = 43.5, width 290 and height 0.5.
  separator_->setFrame({left + 10, b.height() - pixel, width - 10, pixel});
}

void GroupedCellBackgroundView::drawRect(ui::Context& context, const ui::Rect&) const {
  const ui::Path path = shape();
  context.setFillColor(ui::Color::whiteColor().withAlpha(0.8));
  context.fillPath(path);
  context.setStrokeColor(ui::Color::lightGrayColor());
  // Dividing by the screen scale makes the outline one device pixel thick on each kind of screen.
  context.setLineWidth(1 / ui::Screen::scale());
  context.strokePath(path);
}

// Asks the table for its row count; a caller that already knows the count can use the other
// overload.
void customCellBackground(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath indexPath) {
  customCellBackground(cell, indexPath, table.numberOfRowsInSection(indexPath.section));
}

void customCellBackground(ui::TableViewCell& cell, ui::IndexPath indexPath, std::size_t rowsInSection) {
  cell.setBackgroundColor(ui::Color::clearColor());
  // A new background is made on each call, because a reused cell may have moved to another place
  // in its section. Call this again when rows are added or removed, since the old shape doesn't
  // update itself.
  auto background = std::make_shared<GroupedCellBackgroundView>(groupedRowPosition(indexPath.row, rowsInSection));
  background->setFrame(cell.bounds());
  cell.setBackgroundView(std::move(background));
}

void removeBackground(ui::TableViewCell& cell) {
  cell.setBackgroundView(nullptr);
  cell.setSelectedBackgroundView(nullptr);
  cell.setBackgroundColor(ui::Color::clearColor());
}

void positionSwitch(ui::Switch& control, const ui::TableViewCell& cell) {
  const ui::Rect f = control.frame();
  // Measured from the screen's right edge, not the cell's, and centred in the cell's height. A 51
  // by 31 switch on a 320-point screen in a 44-point cell lands at x = 254, y = 6.5. Both frames
  // must have their final size by now.
  control.setFrame({ui::Screen::bounds().width() - f.width() - 15, (cell.frame().height() - f.height()) / 2,
                    f.width(), f.height()});
}

void setExtraCellLineHidden(ui::TableView& table) {
  // An empty footer ends the table after its last row, so no separators are drawn in the space
  // below.
  auto footer = std::make_shared<ui::View>();
  footer->setBackgroundColor(ui::Color::clearColor());
  table.setTableFooterView(std::move(footer));
}

void removeLeftSpaceOfTableViewCellSeperateLine(ui::TableViewCell& cell) { cell.setSeparatorInset({}); }

void alignHeadIconAndCellSeperateLine(ui::TableViewCell& cell) {
  // The separator and the layout margins get the same 10 points, which keeps the line and the
  // content on one left edge.
  cell.setSeparatorInset({0, 10, 0, 0});
  cell.setLayoutMargins({0, 10, 0, 0});
}

void setPropertyOfTableView(ui::TableView& table) {
  if (isVESKApp()) table.setSeparatorColor(kVeskTableSeparatorColor);
}

void customSelectBackgroundOfCell(ui::TableViewCell& cell) {
  if (isVESKApp()) {
    // The view takes the cell's frame as it is at this moment, so the cell should already have its
    // size.
    auto selected = std::make_shared<ui::View>(cell.frame());
    selected->setBackgroundColor(kVeskSelectedCellColor);
    cell.setSelectedBackgroundView(std::move(selected));
  } else {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
}

// Only the space below may stretch, so the view keeps its size and its distance from the top when
// its parent is resized.
void autoSizeTable(ui::View& view) { view.setAutoresizingMask(ui::kFlexibleBottomMargin); }

double getTableCellContentWidth() { return ui::Screen::bounds().width(); }
double getDeviceMainScreenWidth() { return ui::Screen::bounds().width(); }

void setBackGroundColorOfController(ui::ViewController& controller) {
  controller.view()->setBackgroundColor(getControllerBackgroundColor());
}

void processController(ui::ViewController& controller) {
  controller.setExtendedLayoutIncludesOpaqueBars(false);
  controller.setAutomaticallyAdjustsScrollViewInsets(false);
  // The top edge is left out on purpose: content starts below the navigation bar, which is also
  // why the automatic scroll insets are switched off above.
  controller.setEdgesForExtendedLayout(ui::kRectEdgeLeft | ui::kRectEdgeBottom | ui::kRectEdgeRight);
}

namespace {

ui::Window* mainWindow() {
  // Prefers a visible window at the normal level, so that an alert or keyboard window in front is
  // not taken for the app's own. The key window is the last resort and may be null or at another
  // level.
  for (ui::Window* w : ui::Window::visibleWindows()) {
    if (w->windowLevel() == ui::kWindowLevelNormal) return w;
  }
  return ui::Window::keyWindow();
}

}  // namespace

// Finds the controller on screen by taking the owner of the window's first subview, or else the
// window's root controller. The result may be null and isn't owned by the caller, so don't keep it
// beyond the present call.
ui::ViewController* getCurrentVC() {
  ui::Window* window = ui::Window::keyWindow();
  if (!window || window->windowLevel() != ui::kWindowLevelNormal) window = mainWindow();
  if (!window) return nullptr;
  if (!window->subviews().empty()) {
    if (auto* owner = window->subviews().front()->viewController()) return owner;
  }
  return window->rootViewController().get();
}

// Looks at the key window whatever its level, whereas presentVC uses the normal-level one. Null
// means that there is no key window, that it has no root, or that nothing is presented.
ui::ViewController* getPresentedViewController() {
  ui::Window* key = ui::Window::keyWindow();
  if (!key || !key->rootViewController()) return nullptr;
  return key->rootViewController()->presentedViewController();
}

void presentVC(std::shared_ptr<ui::ViewController> controller) {
  ui::Window* window = mainWindow();
  // Without a window or a root controller the request is dropped without notice, and the passed
  // controller is released if nobody else holds it.
  if (window && window->rootViewController()) {
    window->rootViewController()->presentViewController(std::move(controller), true);
  }
}

bool isLandscap() {
  // Any orientation other than these two counts as portrait, as isPortrait simply negates this
  // result.
  const auto o = platform::deviceProfile().orientation;
  return o == platform::InterfaceOrientation::LandscapeLeft || o == platform::InterfaceOrientation::LandscapeRight;
}

bool isPortrait() { return !isLandscap(); }

void disableDragBackOfNavigationController(ui::ViewController& controller) {
  // The gesture belongs to the navigation controller, so this affects every screen on its stack
  // until enableDragBackOfNavigationController is called. Without a navigation controller nothing
  // happens.
  if (auto* nav = controller.navigationController()) nav->interactivePopGestureRecognizer().setEnabled(false);
}

void enableDragBackOfNavigationController(ui::ViewController& controller) {
  if (auto* nav = controller.navigationController()) nav->interactivePopGestureRecognizer().setEnabled(true);
}

namespace {
std::weak_ptr<MainTabsAccess>& mainTabs() {
  // Held weakly, so this never keeps the main tabs alive. Each use locks it anew and gets null
  // once the owner is gone.
  static std::weak_ptr<MainTabsAccess> access;  // main thread
  return access;
}
}  // namespace

void setMainTabsAccess(std::weak_ptr<MainTabsAccess> access) { mainTabs() = std::move(access); }

void showTabar(ui::ViewController& controller) {
  // The registered main tabs take precedence over the controller's own tab bar, which is touched
  // only when none are registered. hideTabBar chooses in the same way, so the two undo each other
  // as long as the registration doesn't change in between.
  if (auto tabs = mainTabs().lock()) {
    tabs->showTabar();
  } else if (auto* own = controller.tabBarController()) {
    own->tabBar().setHidden(false);
  }
}

void hideTabBar(ui::ViewController& controller) {
  if (auto tabs = mainTabs().lock()) {
    tabs->hideTabar();
  } else if (auto* own = controller.tabBarController()) {
    own->tabBar().setHidden(true);
  }
}

void showChatPage(ui::ViewController&) {
  if (auto tabs = mainTabs().lock()) tabs->showChatPage();
}

void dismissMenu() {
  auto& menu = ui::EditMenu::sharedMenuController();
  if (!menu.isMenuVisible()) return;
  LogUtil::debug("长按显示菜单时，发现菜单是显示的状态，这时关闭显示");
  menu.setMenuVisible(false, true);
}

ui::ViewController* getContactViewController(ui::ViewController&) {
  auto tabs = mainTabs().lock();
  // Null when no main tabs are registered; the controller passed in plays no part.
  return tabs ? tabs->conversationListRoot() : nullptr;
}

void hideWaterMark() {
  if (auto tabs = mainTabs().lock()) tabs->hideWaterMark();
}

void showWaterMark() {
  if (auto tabs = mainTabs().lock()) tabs->showWaterMark();
}

void setSearchResultsTitle(std::string_view title, ui::ViewController& controller) {
  // A screen with a search display controller retitles its empty-results label.
  if (auto* search = ui::SearchDisplayController::forContentsController(&controller)) {
    search->setNoResultsTitle(std::string(title));
    return;
  }
  auto& root = *controller.view();
  ui::View* existing = root.viewWithTag(kSearchResultsTitleTag);
  if (title.empty()) {
    // An empty title takes the label away, and calling this again with no label present does
    // nothing.
    if (existing) existing->removeFromSuperview();
    return;
  }
  auto* label = dynamic_cast<ui::Label*>(existing);
  if (!label) {
    // Made once and found again by its tag on later calls, so repeated titles change one label and
    // don't pile up. A 320-point view gives it a width of 280, and the flexible width keeps the
    // 20-point margins when the view is resized.
    auto made = std::make_shared<ui::Label>(ui::Rect(20, 100, root.bounds().width() - 40, 30));
    made->setTag(kSearchResultsTitleTag);
    made->setTextAlignment(ui::TextAlignment::Center);
    made->setFont(ui::Font::systemFont(16));
    made->setTextColor(getCustomGrayFontColor());
    made->setUserInteractionEnabled(false);
    made->setAutoresizingMask(ui::kFlexibleWidth);
    label = made.get();
    // The view now shares ownership, which keeps the plain pointer in label valid after made goes
    // out of scope.
    root.addSubview(made);
  }
  label->setText(std::string(title));
  // Repeated on each call, since views added after the label would otherwise cover it.
  root.bringSubviewToFront(label);
}

std::shared_ptr<ui::Label> makeWaterMarkLabel(ui::Point origin, const std::string& text) {
  auto label = std::make_shared<ui::Label>(ui::Rect(origin.x, origin.y, 200, 100));
  label->setUserInteractionEnabled(false);
  label->setNumberOfLines(0);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(18));
  label->setTextColor(ui::Color::rgba(0.78, 0.78, 0.78, 0.3));
  label->setText(text);
  // The rotation turns the label about its centre, so origin describes the box before turning: an
  // origin of (0, 0) keeps the centre at (100, 50). It comes after the frame is set, because a
  // frame is not reliable on a rotated view.
  label->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 4));
  return label;
}

}  // namespace foundation::UIAdapterUtil

namespace foundation::FontUtil {
platform::ui::Font getTitleFontOfConvList() { return platform::ui::Font::systemFont(17); }
platform::ui::Font getLastMsgTimeFontOfConvList() { return platform::ui::Font::systemFont(11); }
platform::ui::Font getLastMsgFontOfConvList() { return platform::ui::Font::systemFont(14); }
}  // namespace foundation::FontUtil

namespace foundation::PSBackButtonUtil {

namespace {
// 70 points, widened by how much `shown` is wider than the "back" text.
double backButtonWidth(const std::string& shown, const std::string& back) {
  namespace ui = platform::ui;
  // An open chat sets its back title on every arrival, mostly the same
  // text: the last width is kept while the measurer measures as it did.
  struct Measured {
    std::weak_ptr<ui::TextMeasurer> measurer;
    std::uint64_t revision = 0;
    std::string shown;
    std::string back;
    double width = 0;
  };
  // One entry for each thread, so no lock is needed.
  thread_local Measured last;
  const std::shared_ptr<ui::TextMeasurer> measurer = ui::textMeasurer();
  // The width is reused only if the measurer, its revision and both texts are unchanged. The weak
  // pointer gives null for a measurer that is gone, so a new one at the same address can't be
  // mistaken for it.
  if (last.measurer.lock() == measurer && last.revision == measurer->revision() && last.shown == shown &&
      last.back == back) {
    return last.width;
  }
  const ui::Font font = ui::Font::systemFont(17);
  // This font must match the one initBackButton sets on the title. If "back" measures 34 points, a
  // text of 60 gives 70 + 26 = 96, and a shorter text still gives 70.
  const double wider = measurer->singleLineSize(shown, font).width - measurer->singleLineSize(back, font).width;
  last = Measured{measurer, measurer->revision(), shown, back, 70 + std::max(0.0, wider)};
  return last.width;
}
}  // namespace

std::shared_ptr<platform::ui::Button> initBackButton(std::string_view title) {
  namespace ui = platform::ui;
  const std::string back = StringUtil::getLocalizableString("back");
  // An empty title means the plain "back" text, for which the added width is 0 and the button is
  // 70 points wide.
  const std::string shown = title.empty() ? back : std::string(title);
  const ui::Font font = ui::Font::systemFont(17);
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, backButtonWidth(shown, back), 40));
  ui::Image background = StringUtil::getImageByResName("left_button_bg.png");
  if (!background.isNull()) background = background.resizable({0, 25, 0, 6});
  button->setBackgroundImage(background);
  button->setTitle(shown);
  button->titleLabel().setFont(font);
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(ui::Color::grayColor(), ui::kControlStateHighlighted);
  return button;
}

void showNoReadNum(platform::ui::Button& button, std::string_view title, std::int32_t unread) {
  namespace ui = platform::ui;
  const std::string back = StringUtil::getLocalizableString("back");
  std::string shown = title.empty() ? back : std::string(title);
  // Zero adds nothing, while 3 turns the text into the title followed by "(3)".
  if (unread != 0) shown += "(" + std::to_string(unread) + ")";
  button.setTitle(shown);
  ui::Rect frame = button.frame();
  // The width is worked out from the text with its count, so the button grows and shrinks with the
  // number while its origin and height stay.
  frame.size.width = backButtonWidth(shown, back);
  button.setFrame(frame);
}

}  // namespace foundation::PSBackButtonUtil
