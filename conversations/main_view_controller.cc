/*
 * Builds the tabbed main screen and keeps a hand-drawn tab bar in step with it. mainViewController
 * registers itself as the current main screen, then makes the tab controller and fills its slots
 * with one navigation stack per configured tab. GXViewController draws one button per tab, and a
 * touch on a button selects the slot with the same number. Configured positions tie everything
 * together: buttons, badges, titles and stacks are found by position, so the button table and the
 * slots must agree on it. Watermark labels lie in the application window, outside the screen's own
 * view, and therefore need removing by hand.
 */
#include "conversations/main_view_controller.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "apps/new_app_tag_util.h"
#include "conversations/contact_view_controller.h"
#include "conversations/session_port.h"
#include "conversations/tabbar_util.h"
#include "foundation/build_switches.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace {

using foundation::LogUtil::debug;
namespace Adapter = foundation::UIAdapterUtil;

constexpr char kLanguageChanged[] = "REFREASH_CONACTS_LANGUAGE";
constexpr ui::Color kBarColour = ui::Color::rgb255(242, 245, 241);
constexpr ui::Color kTitleColour = ui::Color::rgb255(120, 127, 142);
constexpr ui::Color kBarLineColour = ui::Color::rgb255(217, 217, 217);


// Two string tables hold the titles, and the same key is looked up in one of them only, so a wrong
// flag asks the wrong table.
std::string tabTitle(const std::string& key, bool appStrings) {
  return appStrings ? foundation::StringUtil::getAppLocalizableString(key)
                    : foundation::StringUtil::getLocalizableString(key);
}

// A deployment may give this build the generic settings screen as its tab:
// the user configuration layer's "GenericSettingTab".
bool genericSettingTabChosen() {
  platform::Dictionary user;
  foundation::uVarloConfig::getConfig().loadUserConfig(user);
  return user["GenericSettingTab"].boolValue();
}

// The main screen alive now (there is at most one).
std::mutex gCurrentMu;
// Weak, so this registration does not keep a closed main screen alive. Reads and writes go through
// gCurrentMu.
std::weak_ptr<mainViewController> gCurrent;

}  // namespace

// ---- Tables -----------------------------------------------------------------

std::size_t tabCountOfBuild() { return Adapter::isPLAHUApp() ? 5 : 4; }

// Configured indexes below zero become 0, so -1 means the first position. There is no upper limit
// here: callers that use the result as a slot must compare it with the tab count, as viewDidLoad
// and buildTabs do. Works has no setting and sits at 3.
std::size_t configuredPosition(TabKind kind) {
  auto& config = foundation::uVarloConfig::getConfig();
  switch (kind) {
    case TabKind::Chats: return static_cast<std::size_t>(std::max(0, config.conversationIndex()));
    case TabKind::Contacts: return static_cast<std::size_t>(std::max(0, config.orgIndex()));
    case TabKind::Me: return static_cast<std::size_t>(std::max(0, config.myIndex()));
    case TabKind::Works: return 3;
    case TabKind::Fourth: return static_cast<std::size_t>(std::max(0, config.settingIndex()));
  }
  return 0;
}

// The order of the entries does not place the buttons; each entry's position does. A title key and
// its string table are repeated in setTabBarItemTitle, which runs on every appearance, so a change
// made only here is overwritten there.
std::vector<TabButtonSpec> tabButtonSpecs() {
  const bool plahuOrTorvelin = Adapter::isPLAHUApp() || Adapter::isTORVELINApp();
  std::vector<TabButtonSpec> specs = {
      {TabKind::Chats, "icon_conversation.png", "icon_conversation_click.png", "main_chats", true,
       configuredPosition(TabKind::Chats)},
      {TabKind::Contacts, "icon_contacts.png", "icon_contacts_click.png", "main_contacts", false,
       configuredPosition(TabKind::Contacts)},
      plahuOrTorvelin ? TabButtonSpec{TabKind::Me, "icon_main.png", "icon_main_click.png", "main_my", true,
                                      configuredPosition(TabKind::Me)}
                      : TabButtonSpec{TabKind::Me, "icon_mine.png", "icon_mine_click.png", "main_my", true,
                                      configuredPosition(TabKind::Me)},
  };
  // These builds get a Works button, but tabRootName has no screen for it, so its slot in
  // buildTabs is left to the placeholder unless another kind is configured at 3.
  if (plahuOrTorvelin) {
    specs.push_back({TabKind::Works, "icon_work.png", "icon_work_click.png", "main_works", true, 3});
  }
  const std::size_t fourth = configuredPosition(TabKind::Fourth);
  if (Adapter::isBelSarApp()) {
    specs.push_back({TabKind::Fourth, "icon_found.png", "icon_found_click.png", "main_found", false, fourth});
  } else if (plahuOrTorvelin) {
    specs.push_back({TabKind::Fourth, "icon_mine.png", "icon_mine_click.png", "main_settings", true, fourth});
  } else {
    specs.push_back({TabKind::Fourth, "icon_setting.png", "icon_setting_click.png", "main_settings", true, fourth});
  }
  return specs;
}

// An unknown mode gives no name. buildTabs then creates no screen for the tab, and an empty
// placeholder takes the slot.
std::optional<std::string> meScreenName(std::int64_t myViewModeType) {
  switch (myViewModeType) {
    case 0: return "NewMyViewControllerOfGrid";
    case 1: return "NewMyViewControllerOfTableview";
    case 2: return "NewMyViewControllerOfCustomGrid";
    case 3: return "NewMyViewControllerOfCustomTableview";
    case 4: return "VESKAppViewController";
    default: return std::nullopt;
  }
}

// Names the screen that buildTabs creates through makeScreen. No name means the kind brings no
// screen of its own.
std::optional<std::string> tabRootName(TabKind kind) {
  switch (kind) {
    case TabKind::Chats: return std::string(contactViewController::kClassName);
    case TabKind::Contacts: return "NewOrgViewController";
    case TabKind::Me: {
      const platform::Value mode = foundation::uVarloConfig::getConfig().myViewModeType();
      // A missing setting counts as mode 0, the grid screen. A present but unlisted number, such
      // as 9, gives no screen at all.
      return meScreenName(mode.isNull() ? 0 : mode.longLongValue());
    }
    case TabKind::Works: return std::nullopt;
    case TabKind::Fourth:
      if (Adapter::isBelSarApp()) return "AgentListViewController";
      // The user configuration is loaded only in this build, because the build test comes first
      // and stops the condition elsewhere.
      if (Adapter::isVESKApp() && !genericSettingTabChosen()) return "VESKSettingViewController";
      return "settingViewController";
  }
  return std::nullopt;
}

// ---- GXCustomButton ---------------------------------------------------------

GXCustomButton::GXCustomButton() : ui::Button(ui::ButtonType::Custom) {}

// The base class lays out first and the frames set here then replace its result; in the other
// order the icon and title would go back to the stock arrangement. With a height of 50 the icon
// frame is 30 high starting at 5.5, and the title runs from 31 to 51. The two frames overlap
// slightly, which the centred icon allows for as long as it is small.
void GXCustomButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Rect content = bounds();
  const double w = content.width();
  const double h = content.height();
  imageView().setFrame(ui::Rect(0, 5.5, w, h * 0.6));
  imageView().setContentMode(ui::ContentMode::Center);
  titleLabel().setFrame(ui::Rect(0, h * 0.6 + 1, w, h - h * 0.6));
  titleLabel().setTextAlignment(ui::TextAlignment::Center);
}

// ---- CBNavigationController -------------------------------------------------

CBNavigationController::CBNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}

// Taking over the gesture's delegate replaces the platform's own rule for when the back swipe may
// start, so gestureRecognizerShouldBegin below has to supply one.
void CBNavigationController::viewDidLoad() {
  interactivePopGestureRecognizer().setDelegate(sharedAs<ui::GestureRecognizerDelegate>());
  setDelegate(sharedAs<ui::NavigationControllerDelegate>());
}

// Switches the back swipe on again after each shown screen, so a screen that turned it off does so
// for itself and not for the rest of the stack.
void CBNavigationController::didShowViewController(ui::NavigationController&, ui::ViewController&, bool) {
  interactivePopGestureRecognizer().setEnabled(true);
}

// Lets the back swipe start only with something to pop and no transition running. A swipe on the
// root screen or in the middle of a push can leave a navigation stack stuck. Example: a stack of
// one screen refuses, a stack of two with the second on top accepts. Other recognizers are not
// restricted.
bool CBNavigationController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  if (&recognizer != &interactivePopGestureRecognizer()) return true;
  const auto& stack = viewControllers();
  return !isInTransition() && stack.size() > 1 && topViewController() != stack.front().get();
}

// ---- GXViewController -------------------------------------------------------

GXViewController::GXViewController() : tabCount_(tabCountOfBuild()) {}

// The observers registered in viewDidLoad capture a bare this, so they must be gone before the
// object is.
GXViewController::~GXViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The order matters: the bar must exist before the buttons, which take their size from it, and the
// buttons before the first selection.
void GXViewController::viewDidLoad() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kLanguageChanged, platform::Value(), [this](const platform::Notification&) {
    setTabBarItemTitle();
  });
  center.addObserver(this, platform::UIApplicationDidChangeStatusBarFrameNotification, platform::Value(),
                     [this](const platform::Notification&) { reCalculateFrame(); });
  view()->setBackgroundColor(ui::Color::clearColor());

  // The platform bar stays in place, invisible, so the tab stacks keep their
  // content above the drawn bar; only hideTabar takes it away.
  tabBar().setAlpha(0);

  tabBarView_ = std::make_shared<ui::ImageView>(tabBar().frame());
  tabBarView_->setUserInteractionEnabled(true);
  tabBarView_->setBackgroundColor(kBarColour);
  view()->addSubview(tabBarView_);

  for (const auto& spec : tabButtonSpecs()) {
    // With four tabs the valid positions are 0 to 3. A button configured at 4 is logged and left
    // out, and buildTabs drops the matching screen by the same test.
    if (spec.position >= tabCount_) {
      debug("GXViewController::viewDidLoad,tab position " + std::to_string(spec.position) + " out of range");
      continue;
    }
    tabBarView_->addSubview(creatButton(spec));
  }
  // Added after the buttons so that it is drawn over their top edge. The flexible width makes it
  // follow the bar when placeBar changes its frame.
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, tabBarView_->frame().width(), 0.5));
  line->setBackgroundColor(kBarLineColour);
  line->setAutoresizingMask(ui::kFlexibleWidth);
  tabBarView_->addSubview(line);

  // Goes through the button rather than setting the index alone, so that the highlighted button
  // and the shown tab agree from the start. Position 0 is opened whichever kind is configured
  // there.
  if (auto* first = buttonAt(0)) changeViewController(*first);
}

// Buttons share the bar's width equally by tab count, not by the number of buttons made. On a bar
// 400 wide with four tabs each is 100 wide, and position 2 starts at 200.
std::shared_ptr<ui::Button> GXViewController::creatButton(const TabButtonSpec& spec) {
  const double width = tabBarView_->frame().width() / static_cast<double>(tabCount_);
  auto button = std::make_shared<GXCustomButton>();
  // The tag is the link between button and tab: buttonAt adds the same base to find a button, and
  // changeViewController subtracts it to get the index.
  button->setTag(static_cast<int>(spec.position) + kTabButtonTagBase);
  button->setFrame(ui::Rect(static_cast<double>(spec.position) * width, 0, width, tabBarView_->frame().height()));
  button->setImage(foundation::StringUtil::getImageByResName(spec.normalImage));
  button->setTitle(tabTitle(spec.titleKey, spec.appStrings));
  button->setTitleColor(kTitleColour);
  // The selected tab's look.
  button->setImage(foundation::StringUtil::getImageByResName(spec.selectedImage), ui::kControlStateSelected);
  button->setTitleColor(Adapter::getDominantColor(), ui::kControlStateSelected);
  button->titleLabel().setFont(ui::Font::systemFont(10));
  button->setAdjustsImageWhenHighlighted(false);
  // A bare pointer, because a shared one held by the button's own action would keep the button
  // alive forever. The action belongs to the button, so the pointer does not outlive it.
  ui::Button* raw = button.get();
  button->addAction(ui::kControlEventTouchDown, [this, raw](ui::Control&, ui::ControlEvent) {
    changeViewController(*raw);
  });
  if (spec.kind == TabKind::Chats) {
    // The second touch of a double tap arrives here. The first has already selected the tab
    // through the plain touch-down action, so the list is showing when it scrolls.
    button->addAction(ui::kControlEventTouchDownRepeat,
                      [this](ui::Control&, ui::ControlEvent) { doubleTapConversationBtn(); });
  }
  // Gives the button the view that badgeCarrierAt later looks up. Without it setTabbarbadgeValue
  // would have no carrier to write on.
  apps::NewAPPTagUtil::addAppTagView(*button);
  return button;
}

// Null before the bar is built and for a position without a button, so callers test the result
// instead of checking the range first.
ui::Button* GXViewController::buttonAt(std::size_t position) const {
  if (!tabBarView_) return nullptr;
  return dynamic_cast<ui::Button*>(tabBarView_->viewWithTag(static_cast<int>(position) + kTabButtonTagBase));
}

ui::View* GXViewController::badgeCarrierAt(std::size_t position) const {
  ui::Button* button = buttonAt(position);
  if (!button) return nullptr;
  return apps::NewAPPTagUtil::badgeCarrier(*button);
}

void GXViewController::viewWillAppear(bool) { setTabBarItemTitle(); }

// placeBar comes first because layoutButtons divides the frame it has just set.
void GXViewController::viewDidLayoutSubviews() {
  placeBar();
  layoutButtons();
}

// Places the drawn bar from the invisible platform bar's frame. If the view has been pushed down,
// the offset is taken off: with the view at y 20 and the platform bar at 618, the drawn bar goes
// to 598, which is 618 on the screen. Otherwise a bar reaching past the bottom is lifted: on a
// screen 667 high, a 49-high bar at 638 moves to 618.
void GXViewController::placeBar() {
  if (!tabBarView_) return;
  ui::Rect frame = tabBar().frame();
  const double originY = view()->frame().y();
  if (originY > 0) {
    frame.origin.y -= originY;
  } else {
    const double screenHeight = ui::Screen::bounds().height();
    if (frame.maxY() > screenHeight) frame.origin.y = screenHeight - frame.height();
  }
  tabBarView_->setFrame(frame);
}

// Positions without a button keep their width as a gap, so the others stay above the tab they
// select.
void GXViewController::layoutButtons() {
  const ui::Rect bar = tabBarView_->frame();
  const double width = bar.width() / static_cast<double>(tabCount_);
  for (std::size_t i = 0; i < tabCount_; ++i) {
    if (auto* button = buttonAt(i)) button->setFrame(ui::Rect(static_cast<double>(i) * width, 0, width, bar.height()));
  }
}

// Answers a status-bar height change. The bar moves first, then the root screen of each tab stack
// is told if it implements StatusBarFrameHooks. Placeholders and empty stacks are passed over, and
// screens pushed above a root are not told from here.
void GXViewController::reCalculateFrame() {
  char line[512];
  const ui::Rect frame = view()->frame();
  const ui::Rect screen = ui::Screen::bounds();
  std::snprintf(line, sizeof line, "%s 状态栏有变化 现在高度是%.0f tabbar父viewframe is {{%g, %g}, {%g, %g}} screen 尺寸 is {{%g, %g}, {%g, %g}}",
                "GXViewController::reCalculateFrame", ui::Screen::statusBarHeight(), frame.x(), frame.y(),
                frame.width(), frame.height(), screen.x(), screen.y(), screen.width(), screen.height());
  debug(line);
  placeBar();
  for (const auto& tab : viewControllers()) {
    auto* nav = dynamic_cast<ui::NavigationController*>(tab.get());
    ui::ViewController* root = nav && !nav->viewControllers().empty() ? nav->viewControllers().front().get() : nullptr;
    if (auto* hooks = dynamic_cast<StatusBarFrameHooks*>(root)) hooks->reCalculateFrame();
  }
}

// The one place where the tab index and the highlight change together; selecting a tab any other
// way would leave the wrong button lit.
void GXViewController::changeViewController(ui::Button& button) {
  // Repeated touches on the current tab end here. Both conditions are needed: a remembered button
  // that has lost its highlight still goes through and gets it back.
  if (&button == previousBtn_ && button.isSelected()) return;
  setSelectedIndex(static_cast<std::size_t>(button.tag() - kTabButtonTagBase));
  button.setSelected(true);
  if (previousBtn_ && previousBtn_ != &button) previousBtn_->setSelected(false);
  previousBtn_ = &button;
}

void GXViewController::showChatPage() {
  if (auto* button = buttonAt(configuredPosition(TabKind::Chats))) changeViewController(*button);
}

void GXViewController::showMyPage() {
  if (auto* button = buttonAt(configuredPosition(TabKind::Me))) changeViewController(*button);
}

// Hides the platform bar as well as the drawn one, since the transparent platform bar would
// otherwise go on reserving its space. The layout request lets the content adjust. barHidden_
// makes repeated calls do nothing, so calls do not nest: one showTabar undoes any number of them.
void GXViewController::hideTabar() {
  if (barHidden_) return;
  debug("GXViewController::hideTabar");
  barHidden_ = true;
  if (tabBarView_) tabBarView_->setHidden(true);
  tabBar().setHidden(true);
  view()->setNeedsLayout();
}

void GXViewController::showTabar() {
  if (!barHidden_) return;
  debug("GXViewController::showTabar");
  barHidden_ = false;
  if (tabBarView_) tabBarView_->setHidden(false);
  tabBar().setHidden(false);
  view()->setNeedsLayout();
}

// A position without a button is ignored, so callers may pass a configured position unchecked. An
// empty text clears the badge.
void GXViewController::setTabarbadgeValue(const std::string& text, std::size_t position) {
  ui::View* carrier = badgeCarrierAt(position);
  if (!carrier) return;
  apps::NewAPPTagUtil::displayaddTagViewOnTabar(*carrier, text);
}

// The cast keeps this harmless when the chats position holds a placeholder or a root that cannot
// scroll to unread conversations.
void GXViewController::doubleTapConversationBtn() {
  ui::ViewController* root = rootAt(configuredPosition(TabKind::Chats));
  if (auto* list = dynamic_cast<ChatsTabRoot*>(root)) list->scrollToNextUnreadConv();
}

// Looks the titles up again, on every appearance and after a language change, since a button keeps
// the text it was given. Keys and string tables must match tabButtonSpecs.
void GXViewController::setTabBarItemTitle() {
  auto set = [this](std::size_t position, const std::string& title) {
    if (auto* button = buttonAt(position)) {
      button->setTitle(title);
      // Replaces the size 10 that creatButton gave the label, so in this build the larger font
      // arrives with the first call of this method.
      if (Adapter::isVESKApp()) button->titleLabel().setFont(ui::Font::systemFont(12));
    }
  };
  set(configuredPosition(TabKind::Chats), foundation::StringUtil::getAppLocalizableString("main_chats"));
  set(configuredPosition(TabKind::Contacts), foundation::StringUtil::getLocalizableString("main_contacts"));
  set(configuredPosition(TabKind::Me), foundation::StringUtil::getAppLocalizableString("main_my"));
  set(configuredPosition(TabKind::Fourth), Adapter::isBelSarApp()
                                                ? foundation::StringUtil::getLocalizableString("main_found")
                                                : foundation::StringUtil::getAppLocalizableString("main_settings"));
  if (Adapter::isPLAHUApp()) set(3, foundation::StringUtil::getAppLocalizableString("main_works"));
}

ui::ViewController* GXViewController::conversationListRoot() const {
  return rootAt(configuredPosition(TabKind::Chats));
}

// The labels belong to the main screen, so the call is passed on to the current one and does
// nothing when there is none.
void GXViewController::hideWaterMark() {
  if (auto main = mainViewController::current()) main->hideWaterMark();
}

void GXViewController::showWaterMark() {
  if (auto main = mainViewController::current()) main->showWaterMark();
}

// Null for a position past the last tab and also for a placeholder, which is a plain view
// controller and not a stack.
ui::NavigationController* GXViewController::stackAt(std::size_t position) const {
  const auto& tabs = viewControllers();
  if (position >= tabs.size()) return nullptr;
  return dynamic_cast<ui::NavigationController*>(tabs[position].get());
}

ui::ViewController* GXViewController::rootAt(std::size_t position) const {
  ui::NavigationController* nav = stackAt(position);
  if (!nav || nav->viewControllers().empty()) return nullptr;
  return nav->viewControllers().front().get();
}

// ---- mainViewController -----------------------------------------------------

mainViewController::mainViewController() = default;

// The bar's registration is compared before removeSomeview, which resets tabBarController_ and
// would leave nothing to compare with.
mainViewController::~mainViewController() {
  removeWaterMark();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // Another main screen may already have registered its own bar.
  if (auto registered = TabbarUtil::getTabbarController(); !registered || registered == tabBarController_) {
    TabbarUtil::setTabbarController({});
  }
  removeSomeview();
}

std::shared_ptr<ui::NavigationController> mainViewController::getNavigationVCwithRootVC(
    std::shared_ptr<ui::ViewController> root) {
  return std::make_shared<CBNavigationController>(std::move(root));
}

// Returns a strong pointer, so the screen cannot go away while the caller uses it; null once the
// last owner has let go.
std::shared_ptr<mainViewController> mainViewController::current() {
  std::lock_guard<std::mutex> lock(gCurrentMu);
  return gCurrent.lock();
}

// Debugging aid that logs the class names of a view tree, parents before children. The starting
// level sets how much is logged: from 0 it prints five levels, 0 to 4.
void mainViewController::displaySubViewOfView(const ui::View& view, int level) {
  if (level <= 4) {
    debug("level is " + std::to_string(level) + " ;" + view.className());
  }
  for (const auto& sub : view.subviews()) displaySubViewOfView(*sub, level + 1);
}

// Registers the screen before building the tabs, so that code run during the build already finds
// it through current(). The screen must be owned by a shared_ptr, or shared_from_this fails.
void mainViewController::viewDidLoad() {
  {
    std::lock_guard<std::mutex> lock(gCurrentMu);
    gCurrent = std::static_pointer_cast<mainViewController>(shared_from_this());
  }
  Adapter::setBackGroundColorOfController(*this);
  buildTabs();
}

void mainViewController::buildTabs() {
  tabBarController_ = std::make_shared<GXViewController>();
  // Registered before displayUnreadMsgNumber is called below, because the unread count reaches the
  // bar through TabbarUtil.
  TabbarUtil::setTabbarController(tabBarController_);
  tabBarController_->setDelegate(sharedAs<ui::TabBarControllerDelegate>());

  const std::size_t count = tabBarController_->tabCount();
  std::vector<std::shared_ptr<ui::ViewController>> tabs(count);
  // Fills the slot a kind is configured for. When two kinds share a position the later call wins:
  // with Me and Contacts both at 1, Contacts replaces Me, since it is put after it.
  auto put = [&](TabKind kind) {
    const std::size_t position = configuredPosition(kind);
    if (position >= count) {
      debug("mainViewController::buildTabs,tab position " + std::to_string(position) + " out of range");
      return;
    }
    const auto name = tabRootName(kind);
    if (!name) return;
    auto root = ui::makeScreen(*name);
    if (kind == TabKind::Fourth && Adapter::isBelSarApp()) {
      if (auto* page = dynamic_cast<WorkPageHooks*>(root.get())) {
        // The address is handed over before the screen goes into its stack. An empty one is not
        // passed on, so the page keeps whatever it has.
        if (const std::string address = belSarWorkPageAddress(); !address.empty()) page->setUrlstr(address);
      }
    }
    tabs[position] = getNavigationVCwithRootVC(std::move(root));
  };
  put(TabKind::Chats);
  put(TabKind::Me);
  put(TabKind::Contacts);
  put(TabKind::Fourth);
  for (auto& tab : tabs) {
    // Keeps slot numbers equal to button positions; leaving the slot out would shift each later
    // tab by one.
    if (!tab) tab = std::make_shared<ui::ViewController>();  // the placeholder of an unset position
  }
  tabBarController_->setViewControllers(std::move(tabs));

  // Over the whole screen, the outer stack's bar included (hidden while the
  // main screen shows).
  addChildViewController(tabBarController_);
  tabBarController_->view()->setFrame(view()->bounds());
  tabBarController_->view()->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(tabBarController_->view());
  // Containment order: the child is added, then its view, and only then is it told that the move
  // is complete. removeSomeview undoes the steps in reverse.
  tabBarController_->didMoveToParentViewController(this);

  displayUnreadMsgNumber();
  if (Adapter::isVESKApp()) addWaterMark();
}

ui::ViewController* mainViewController::contactController() const {
  return tabBarController_ ? tabBarController_->conversationListRoot() : nullptr;
}

// The tabs bring their own navigation bars, so the outer one is hidden without animation. If both
// selection flags are set, the Me tab ends up showing, because it is selected last.
void mainViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
  auto port = sessionPort();
  port->openUrlFromOtherApp();
  if (port->needSelectContactTab()) {
    debug("如果是点击消息通知进入系统的，那么默认显示会话界面");
    if (tabBarController_) tabBarController_->showChatPage();
    port->setNeedSelectContactTab(false);
  }
  if (port->needSelectMyTab()) {
    debug("如果是点击代办通知进入系统的，那么默认显示我的界面");
    if (tabBarController_) tabBarController_->showMyPage();
  }
}

void mainViewController::viewDidAppear(bool) {
  // While the main screen shows, a back swipe on the outer stack would pop the whole screen.
  // viewWillDisappear restores the swipe and the bar for the screens that follow.
  if (auto* nav = navigationController()) nav->interactivePopGestureRecognizer().setEnabled(false);
}

void mainViewController::viewWillDisappear(bool) {
  if (auto* nav = navigationController()) {
    nav->interactivePopGestureRecognizer().setEnabled(true);
    nav->setNavigationBarHidden(false, false);
  }
}

// Reached from the delayed blocks of backRoot and back and again from the destructor; after the
// first run the pointer is empty and later calls return at once. The isViewLoaded test avoids
// loading a view merely to remove it.
void mainViewController::removeSomeview() {
  if (!tabBarController_) return;
  tabBarController_->willMoveToParentViewController(nullptr);
  if (tabBarController_->isViewLoaded()) tabBarController_->view()->removeFromSuperview();
  tabBarController_->removeFromParentViewController();
  tabBarController_.reset();
}

void mainViewController::backRoot() {
  // The next account must never see this one's name on the screen.
  removeWaterMark();
  sessionPort()->showLogin();
  auto self = std::static_pointer_cast<mainViewController>(shared_from_this());
  // The tabs stay in place for the delay while the login screen comes up. The block holds the
  // screen strongly, so it lives at least until the removal has run.
  platform::dispatchAfterMain(kRemoveTabsDelay, [self] { self->removeSomeview(); });
}

// Leaves by popping instead of showing the login screen. The block is queued first and owns the
// screen, so the pop cannot destroy it before the tabs are taken down.
void mainViewController::back() {
  auto self = std::static_pointer_cast<mainViewController>(shared_from_this());
  platform::dispatchAfterMain(kRemoveTabsDelay, [self] { self->removeSomeview(); });
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Does nothing when the chats tab is configured at 0 or below, or when no last user is known. The
// count arrives later; the weak pointer lets the screen close meanwhile, and the answer is then
// dropped instead of changing the badge.
void mainViewController::displayUnreadMsgNumber() {
  if (foundation::uVarloConfig::getConfig().conversationIndex() < 1) return;
  auto& dao = store::uVarloDAO::getDatabase();
  if (!dao.lastUserId()) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  dao.getAllNumNotReadedMessgeAsync([weak](std::int32_t unread) {
    if (!weak.lock()) return;
    TabbarUtil::setChatsBadge(std::to_string(unread));
  });
}

// Three lines: firm, holder and time. The time is read once, so labels keep the moment they were
// made. Screens up to 568 high leave out the seconds.
std::string mainViewController::waterMarkText(const std::string& firm, const std::string& account) {
  const bool small = ui::Screen::bounds().height() <= 568;
  const platform::DateFormatter formatter(small ? "yyyy/MM/dd/ HH:mm" : "yyyy/MM/dd/ HH:mm:ss");
  return firm + "\n持有人:" + account + "\n" + formatter.format(platform::wallNow());
}

// Labels already present end the call, so they are not stacked twice. After a missing firm name or
// window the list is still empty, and a later call can try again.
void mainViewController::addWaterMark() {
  if (!waterMark_.empty()) return;
  const std::string firm = foundation::StringUtil::infoString(kWaterMarkFirmKey);
  if (firm.empty()) {
    debug("mainViewController::addWaterMark,no company name, no watermark");
    return;
  }
  auto window = sessionPort()->window();
  if (!window) {
    debug("mainViewController::addWaterMark,no application window");
    return;
  }
  const ui::Rect screen = ui::Screen::bounds();
  const std::string text = waterMarkText(firm, sessionPort()->account());
  // One label near each corner. On a 375 by 667 screen the right column starts at x 180 and the
  // lower row at y 467; the left column begins 15 points outside the edge.
  const ui::Point origins[] = {{-15, 120},
                               {screen.width() - 195, 120},
                               {-15, screen.height() - 200},
                               {screen.width() - 195, screen.height() - 200}};
  for (const auto& origin : origins) {
    auto label = Adapter::makeWaterMarkLabel(origin, text);
    label->setTag(kMainWatermarkTag);
    // Placed in the window, the labels stay over screens pushed later and do not vanish with this
    // view. waterMark_ keeps them so that removeWaterMark can take them out.
    window->addSubview(label);
    waterMark_.push_back(std::move(label));
  }
}

void mainViewController::showWaterMark() {
  for (const auto& label : waterMark_) label->setHidden(false);
}

// The labels stay in the window and in the list, so showWaterMark brings the same ones back with
// their old time.
void mainViewController::hideWaterMark() {
  for (const auto& label : waterMark_) label->setHidden(true);
}

void mainViewController::removeWaterMark() {
  for (const auto& label : waterMark_) label->removeFromSuperview();
  // Emptying the list also lets addWaterMark build new labels, since it stops while any are held.
  waterMark_.clear();
}

// ---- Going back to the login screen ---------------------------------------------

void backRoot() {
  // The strong pointer keeps the main screen alive through the call. Without a main screen there
  // are no tabs or labels to remove, and the login screen is shown directly.
  if (auto main = mainViewController::current()) {
    main->backRoot();
  } else {
    sessionPort()->showLogin();
  }
}

}  // namespace conversations
