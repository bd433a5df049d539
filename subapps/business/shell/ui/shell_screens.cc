/*
 * Holds the sub-app's screen bases, the staff home and the container they run in. The home lays
 * out a grid of tiles from a table; a tap calls the tile's member function, which makes a module's
 * screen by class name and pushes it. The container gives each pushed screen after the root a back
 * button and adds the sub-app's colours to the application's bar styling. Going back from the home
 * or a BaseViewController runs through backFrom, which chooses between popping and dismissing. Tap
 * actions hold their screen weakly, since the screen owns the buttons that hold the actions.
 */
#include "subapps/business/shell/ui/shell_screens.h"

#include "platform/log.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

namespace ui = platform::ui;

void installNavigationItemMargins() {
  // The build runs on system versions of 7 and later only, where the items
  // move outwards behind the spacer.
  ui::NavigationItem::setSingleItemPlacement([](ui::NavigationItem::Side side, std::shared_ptr<ui::BarButtonItem> item) {
    std::vector<std::shared_ptr<ui::BarButtonItem>> items{
        barSpacer(side == ui::NavigationItem::Side::Left ? kLeftItemSpacer : kRightItemSpacer)};
    // With a null item the list is the spacer alone, so no null entry reaches the bar.
    if (item) items.push_back(std::move(item));
    return items;
  });
}

// A root screen has nothing below it to pop to, so the whole container is dismissed. From the home
// (one screen) this closes the sub-app's container; with a module on top (two screens) it pops
// back to the home.
void backFrom(ui::ViewController& screen) {
  ui::NavigationController* nav = screen.navigationController();
  if (!nav || nav->viewControllers().size() < 2) {
    screen.dismissViewController(true);
  } else {
    nav->popViewController(true);
  }
}

namespace {

// The size is used as given: setNaviTitle passes a scaled 18, BaseViewController::navTitle a plain
// 18.
std::shared_ptr<ui::Label> titleLabel(const std::string& title, double size) {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 100, 20));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFont(size));
  label->setText(title);
  return label;
}

}  // namespace

// ---- KTWRootViewController ----

void KTWRootViewController::viewDidLoad() {
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(colorWithHexString("#f9f9f9"));
}

void setNaviTitle(ui::ViewController& screen, const std::string& title) {
  auto label = titleLabel(title, scaled(18));
  // A firm's name of a few letters plus "企业应用" is wider than the label:
  // it shrinks rather than loses its end.
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.5);
  screen.navigationItem().setTitleView(label);
}

// The qualified name is needed: inside the class the member hides the free function of the same
// name.
void KTWRootViewController::setNaviTitle(const std::string& title) { business::setNaviTitle(*this, title); }

// The text is a picture's name for type 1 and the title for type 0. Any other type gives a bare
// button that still takes taps.
std::shared_ptr<ui::Button> KTWRootViewController::setRightBarItemWithType(int type, const std::string& text,
                                                                           TapAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 100, 21));
  if (type == 1) {
    button->setImage(subAppImage(text));
  } else if (type == 0) {
    button->setTitle(text);
    button->setTitleColor(colorWithHexString("#ffffff"));
    button->titleLabel().setFont(ui::Font::systemFont(scaled(18)));
  }
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  onTap(*button, std::move(action));
  // Given as a list with its own scaled spacer, so the single-item placement does not add a second
  // one.
  navigationItem().setRightBarButtonItems({barSpacer(scaled(-6)), barItemWithView(button)});
  return button;
}

// ---- KTWMainViewController ----

namespace {

// A tile's title and the member function its tap calls. The entry's index also decides the tile's
// place in the grid, so reordering the table moves the tiles.
struct StaffModule {
  const char* title;
  void (KTWMainViewController::*action)();
};

// The staff home's buttons, two to a row.
constexpr StaffModule kStaffModules[] = {
    {"360评估", &KTWMainViewController::eva},      {"奖惩", &KTWMainViewController::btnClick},
    {"提成收入", &KTWMainViewController::award},   {"专项任务", &KTWMainViewController::special},
    {"绩效考核", &KTWMainViewController::exa},     {"工资", &KTWMainViewController::emu},
};

}  // namespace

void KTWMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle(settings::buildSetting(kFirmNameSetting) + "企业应用");
  // The back button and the tiles belong to this screen; a strong pointer in their actions would
  // form a cycle and keep the screen alive for good.
  std::weak_ptr<ViewController> weak = weak_from_this();
  navigationItem().setLeftBarButtonItem(barItemWithView(KTWUtilities::backButtonTarget([weak] {
    if (auto self = std::static_pointer_cast<KTWMainViewController>(weak.lock())) self->backAction();
  })));
  const double width = ui::Screen::bounds().width();
  const double gap = scaled(12);
  // Three gaps: left, middle and right. With a width of 375 and a gap of 12 a tile is 169.5 wide,
  // and the second column starts at 193.5.
  const double tileWidth = (width - 3 * gap) / 2;
  const double tileHeight = scaled(80);
  for (std::size_t i = 0; i < std::size(kStaffModules); ++i) {
    const StaffModule& module = kStaffModules[i];
    // The pointer to member is copied into the action, and the call goes through the locked
    // screen, so a tap after the screen has gone does nothing.
    auto tile = KTWUtilities::buttonWithTitle(module.title, 17, "333333", "199bf1", static_cast<unsigned>(i + 1),
                                              [weak, action = module.action] {
                                                if (auto self = std::static_pointer_cast<KTWMainViewController>(
                                                        weak.lock())) {
                                                  ((*self).*action)();
                                                }
                                              });
    const double x = gap + static_cast<double>(i % 2) * (tileWidth + gap);
    // Integer division gives the row: the sixth tile (i = 5) is in row 2, at 196 with a gap of 12
    // and a height of 80.
    const double y = gap + static_cast<double>(i / 2) * (tileHeight + gap);
    tile->setFrame(ui::Rect(x, y, tileWidth, tileHeight));
    tile->setBackgroundColor(ui::Color::whiteColor());
    tile->setCornerRadius(scaled(5));
    tile->setBorderWidth(scaled(1));
    tile->setBorderColor(colorWithHexString("#e9e9e9"));
    view()->addSubview(tile);
  }
}

// Opens a module by its class name, which must be registered by then. Does nothing when the home
// is not in a navigation container.
void KTWMainViewController::pushModule(const char* className, const platform::Dictionary& arguments) {
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  auto screen = ui::makeScreen(className);
  if (!arguments.empty()) {
    // Arguments are handed over before the push, so the screen has them when the container takes
    // it. A screen that is no receiver opens without them, and one that refuses them is logged and
    // opens all the same.
    if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
      if (auto taken = receiver->setOpenArguments(arguments); !taken.isOk()) {
        platform::debugLog(std::string(className) + " refused its arguments: " + taken.message());
      }
    }
  }
  nav->pushViewController(std::move(screen), true);
}

void KTWMainViewController::eva() { pushModule("KTWEvaluationMainViewController"); }
void KTWMainViewController::btnClick() { pushModule("KTWPunishmentMainViewController"); }
void KTWMainViewController::award() { pushModule("KTWAwardMainViewController"); }
void KTWMainViewController::special() { pushModule("KTWSpecialMainViewController"); }
void KTWMainViewController::exa() { pushModule("KTWExamineMainViewController"); }
// The one module opened with arguments; the value is the text "0", not a number.
void KTWMainViewController::emu() { pushModule("KTWEmolumentMainViewController", {{"type", "0"}}); }
void KTWMainViewController::backAction() { backFrom(*this); }

// ---- KTWRootNavigationController ----

namespace {

// The sub-app's bar look, added to the application's own styling as the
// phone's appearance proxy adds one setting to the others.
struct SubAppBars {
  // The styling found when this one was set. It runs first, so the sub-app's tint and opacity win
  // while its other settings stay.
  std::function<void(ui::NavigationBar&)> earlier;
  void operator()(ui::NavigationBar& bar) const {
    if (earlier) earlier(bar);
    bar.setBarTintColor(colorWithHexString("#028be6"));
    bar.setTranslucent(false);
  }
};

}  // namespace

// Once per styling: a launch that sets the application's styling afresh
// gets the sub-app's look again at the container's next use.
void KTWRootNavigationController::classSetUp() {
  auto current = ui::NavigationBar::appearance();
  // SubAppBars is a named type so that target can recognise it here. Without this check each new
  // container would wrap the styling in one more layer.
  if (current && current.target<SubAppBars>()) return;
  ui::NavigationBar::setAppearance(SubAppBars{std::move(current)});
}

std::shared_ptr<KTWRootNavigationController> KTWRootNavigationController::create(std::shared_ptr<ui::ViewController> root) {
  // Here the look is in place before the base class is constructed, which the call in the
  // constructor's body cannot achieve. That one serves containers made without create and
  // otherwise finds the work done.
  classSetUp();
  return std::make_shared<KTWRootNavigationController>(std::move(root));
}

KTWRootNavigationController::KTWRootNavigationController(std::shared_ptr<ui::ViewController> root)
    : NavigationController(std::move(root)) {
  classSetUp();
}

void KTWRootNavigationController::pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) {
  // The root gets no back button, as there is nothing under it to pop; a null controller goes
  // straight to the base class.
  if (controller && !viewControllers().empty()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, scaled(100), scaled(21)));
    button->setTitle("返回");
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::systemFont(scaled(16)));
    button->setImage(subAppImage("navigationBack"));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets(ui::EdgeInsets{0, scaled(10), 0, 0});
    // The container holds the screen, which holds this button: a strong pointer back to the
    // container would close the circle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    onTap(*button, [weak] {
      if (auto self = std::static_pointer_cast<KTWRootNavigationController>(weak.lock())) self->back();
    });
    controller->navigationItem().setLeftBarButtonItems(
        {barSpacer(scaled(-6)), barItemWithView(button)});
  }
  NavigationController::pushViewController(std::move(controller), animated);
}

// Always pops and never dismisses, which is enough because the button is put only on screens
// pushed above another.
void KTWRootNavigationController::back() { popViewController(true); }

// ---- BaseViewController ----

void BaseViewController::viewDidLoad() {
  std::weak_ptr<ViewController> weak = weak_from_this();
  // One action for both buttons below; each gets its own copy.
  auto onBack = [weak] {
    if (auto self = std::static_pointer_cast<BaseViewController>(weak.lock())) self->backAction();
  };
  const ui::Image image = subAppImage("fanhui1.png");
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 20, 30));
  button->setImage(image);
  onTap(*button, onBack);
  navigationItem().setLeftBarButtonItem(barItemWithView(button));
  // noBack_ governs just this second button, drawn on the screen's own bar view when there is one;
  // the navigation item gets its back button in either case.
  if (!noBack_ && navgitionView_) {
    auto second = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 80, 52));
    second->setImage(image);
    // The negative left inset moves the picture towards the left edge of the wide tap area.
    second->setImageEdgeInsets(ui::EdgeInsets{0, -40, 0, 0});
    onTap(*second, onBack);
    navgitionView_->addSubview(second);
  }
}

void BaseViewController::navTitle(const std::string& title) { navigationItem().setTitleView(titleLabel(title, 18)); }

void BaseViewController::backAction() { backFrom(*this); }

}  // namespace business
