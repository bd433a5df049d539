/*
 * Builds the news centre's home screen, the side menu and the container that slides between them.
 * The container keeps the menu beneath the main screen and moves both between two fixed states,
 * open and closed, on a pan, a tap or a menu choice. It registers itself as the current one, which
 * is how the home screen switches the pan on and off and how the menu closes it and finds a
 * navigation controller to push on. The container's views and recognizers exist only after its
 * viewDidLoad, so the calls that need them check for that first.
 */
#include "subapps/news/centre/root_screens.h"

#include "platform/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/activity_screens.h"
#include "subapps/news/centre/news_images.h"

namespace news {

namespace ui = platform::ui;

namespace {

// True for a height up to 480 or a width of exactly 320: 320 x 568 is small by its width, 375 x
// 667 is not.
bool isSmallScreen(double width, double height) {
  return height <= 480 || static_cast<float>(width / 320) == 1.0f;
}

const ui::Color kNewsRed = ui::Color::rgb255(158, 2, 11);

}  // namespace

// ---- VeskBasicViewController ----

VeskBasicViewController::~VeskBasicViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void VeskBasicViewController::viewDidLoad() { view()->setBackgroundColor(ui::Color::whiteColor()); }

void VeskBasicViewController::viewWillAppear(bool) {
  // The bar belongs to the navigation controller and is shared by the screens on its stack, so its
  // style is set again at each appearance. Outside a navigation controller there is nothing to
  // style.
  if (auto* nav = navigationController()) {
    nav->navigationBar().setTitleFont(ui::Font::boldSystemFont(20));
    nav->navigationBar().setTitleColor(ui::Color::whiteColor());
  }
}

void VeskBasicViewController::back() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskBasicViewController::pushNextController(std::shared_ptr<ui::ViewController> controller,
                                                 const std::string& title) {
  // The title is set before the push, so the bar has it from the start of the transition. The
  // controller must not be null.
  controller->setTitle(title);
  if (auto* nav = navigationController()) nav->pushViewController(std::move(controller), true);
}

// ---- Channel screens ----

std::shared_ptr<ui::ViewController> makeActivityCentre() { return std::make_shared<VeskActivityController>(); }
// This screen and the video one are created by class name, so this code does not depend on their
// types as it does for the activity screen.
std::shared_ptr<ui::ViewController> makeNewsCentre() { return ui::makeScreen(kNewsCenterClassName); }
std::shared_ptr<ui::ViewController> makeVideoCentre() { return ui::makeScreen(kVideoCenterClassName); }

// ---- VeskMainViewController ----

MainLayout mainLayoutFor(double width, double height) {
  // Starts from MainLayout's own defaults, which a 375-wide screen keeps: 375 / 320 is 1.171875,
  // exact in a float, so the comparison below is reliable. A 414-wide screen gives 1.29375 and
  // takes the larger sizes, whose three 138 tiles fill the width exactly.
  MainLayout l;
  if (isSmallScreen(width, height)) {
    l.headViewHight = 35;
    l.firstViewHight = 106.6;
    l.firstWidth = 106.6;
    l.activityTop = l.activityLeft = l.activityRight = l.activityBottom = 20;
  } else if (static_cast<float>(width / 320) != 1.171875f) {
    l.headViewHight = 46;
    l.firstViewHight = 138;
    l.firstWidth = 138;
  }
  return l;
}

void VeskMainViewController::viewDidLoad() {
  // The base call comes first because it paints the view white; creatUI then replaces that with
  // grey.
  VeskBasicViewController::viewDidLoad();
  creatUI();
}

std::shared_ptr<ui::Button> VeskMainViewController::entryButton(const std::string& title, int tag, const ui::Rect& frame,
                                                                ui::Color colour, bool action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel().setFont(ui::Font::boldSystemFont(16));
  button->setBackgroundColor(colour);
  button->setTag(tag);
  if (action) {
    // The view holds the button and the button holds its handler, so a strong pointer to the
    // screen would form a cycle and neither would be freed. The raw button pointer is fine because
    // the handler is stored in that same button.
    std::weak_ptr<VeskMainViewController> weak = sharedAs<VeskMainViewController>();
    auto* raw = button.get();
    button->addTarget(this, ui::kControlEventTouchUpInside, [weak, raw](ui::Control&, ui::ControlEvent) {
      if (auto self = weak.lock()) self->NewController(*raw);
    });
  }
  view()->addSubview(button);
  return button;
}

void VeskMainViewController::creatUI() {
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width();
  // Has to be filled before any frame is computed, since all the sizes below come from it.
  layout_ = mainLayoutFor(w, screen.height());
  const double top = ui::Screen::statusBarHeight();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));

  headView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, top + layout_.headViewHight));
  headView_->setBackgroundColor(kNewsRed);
  view()->addSubview(headView_);
  // The title leaves 60 free on both sides, so it stays centred and clears the back button, which
  // ends at 8 + 52 = 60.
  auto title = std::make_shared<ui::Label>(ui::Rect(60, top, w - 120, layout_.headViewHight));
  title->setText("VESK资讯");
  title->setFont(ui::Font::boldSystemFont(18));
  title->setTextColor(ui::Color::whiteColor());
  title->setTextAlignment(ui::TextAlignment::Center);
  headView_->addSubview(title);
  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(8, top, 52, layout_.headViewHight));
  back->setImage(newsImage("icon_back"));
  back->setTitle("返回");
  back->setTitleColor(ui::Color::whiteColor());
  back->titleLabel().setFont(ui::Font::systemFont(14));
  std::weak_ptr<VeskMainViewController> weak = sharedAs<VeskMainViewController>();
  back->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->back();
  });
  headView_->addSubview(back);

  // The activity tile across the top, then two rows of three square tiles.
  const double activityY = headView_->frame().maxY() + layout_.activityTop;
  // With a 20-high status bar on a small screen the header ends at 55, so the tile starts at 75,
  // is 106.6 * 1.2 = 127.92 high, and the grid begins at 222.92.
  const double activityH = layout_.firstViewHight * 1.2;
  activityBtn_ = entryButton("活动中心", kActivityTag,
                             ui::Rect(layout_.activityLeft, activityY,
                                      w - layout_.activityLeft - layout_.activityRight, activityH),
                             kNewsRed, true);
  const double gridY = activityY + activityH + layout_.activityBottom;
  // Half of the width the three columns leave over, so the grid is centred: (320 - 319.8) / 2 =
  // 0.1 on a 320-wide screen, 0 on a 414-wide one.
  const double side = (w - 3 * layout_.firstWidth) / 2;
  auto tile = [&](int column, int row) {
    return ui::Rect(side + column * layout_.firstWidth, gridY + row * layout_.firstViewHight, layout_.firstWidth,
                    layout_.firstViewHight);
  };
  newsBtn_ = entryButton("新闻中心", kNewsTag, tile(0, 0), ui::Color::rgb255(2, 139, 230), true);
  videosBtn_ = entryButton("视频中心", kVideosTag, tile(1, 0), ui::Color::rgb255(245, 124, 0), true);
  // This tile and the two after it have no handler, and their tag 0 stands for no destination.
  appsBtn_ = entryButton("应用", 0, tile(2, 0), ui::Color::rgb255(67, 160, 71), false);
  playsBtn_ = entryButton("娱乐", 0, tile(0, 1), ui::Color::rgb255(142, 36, 170), false);
  officesBtn_ = entryButton("办公", 0, tile(1, 1), ui::Color::rgb255(84, 110, 122), false);
}

void VeskMainViewController::NewController(const ui::Button& button) {
  switch (button.tag()) {
    case kActivityTag:
      if (auto* nav = navigationController()) nav->pushViewController(makeActivityCentre(), true);
      break;
    case kNewsTag:
      pushNextController(makeNewsCentre(), "新闻中心");
      break;
    case kVideosTag:
      pushNextController(makeVideoCentre(), "视频中心");
      break;
    default:
      break;
  }
}

void VeskMainViewController::viewWillAppear(bool animated) {
  VeskBasicViewController::viewWillAppear(animated);
  // This screen draws its own header, so the navigation bar is hidden while it shows. The pan is
  // allowed here too, as the container creates it disabled.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
  if (auto* slide = LeftSlideViewController::current()) slide->setPanEnabled(true);
}

void VeskMainViewController::viewWillDisappear(bool animated) {
  // Undoes both settings, so a pushed screen gets its navigation bar back and a sideways swipe on
  // it does not open the menu.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
  if (auto* slide = LeftSlideViewController::current()) slide->setPanEnabled(false);
}

// ---- LeftSlideViewController ----

namespace {

// A non-owning pointer to the container created last; it is null before the first one and after
// that one is destroyed.
LeftSlideViewController*& currentSlide() {
  static LeftSlideViewController* current = nullptr;
  return current;
}

}  // namespace

LeftSlideViewController* LeftSlideViewController::current() { return currentSlide(); }

std::shared_ptr<LeftSlideViewController> LeftSlideViewController::initWithLeftView(
    std::shared_ptr<ui::ViewController> left, std::shared_ptr<ui::ViewController> main) {
  std::shared_ptr<LeftSlideViewController> c(new LeftSlideViewController());
  c->leftVC_ = std::move(left);
  c->mainVC_ = std::move(main);
  currentSlide() = c.get();
  return c;
}

LeftSlideViewController::~LeftSlideViewController() {
  // Clears the pointer only if it is still this container. When a second was created before the
  // first is destroyed, the second stays current.
  if (currentSlide() == this) currentSlide() = nullptr;
}

void LeftSlideViewController::viewDidLoad() {
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width(), h = screen.height();
  view()->setFrame(ui::Rect(0, 0, w, h));
  addChildViewController(leftVC_);
  addChildViewController(mainVC_);
  auto& menu = leftVC_->view();
  menu->setFrame(ui::Rect(0, 0, w, h));
  // Hidden until viewWillAppear, so the menu is not seen while the screens are being put together.
  menu->setHidden(true);
  view()->addSubview(menu);
  contentView_ = std::make_shared<ui::View>(menu->bounds());
  contentView_->setBackgroundColor(ui::Color::blackColor());
  contentView_->setAlpha(0.5);
  // The dimming layer lies on top of the menu's table, so it must let touches through or no row
  // could be chosen.
  contentView_->setUserInteractionEnabled(false);
  // Searches from the topmost subview down and takes the first table. A menu without one still
  // works: leftTableview_ stays unset and is skipped wherever it is moved.
  for (auto it = menu->subviews().rbegin(); it != menu->subviews().rend(); ++it) {
    if (auto* table = dynamic_cast<ui::TableView*>(it->get())) {
      leftTableview_ = table;
      break;
    }
  }
  menu->addSubview(contentView_);
  if (leftTableview_) {
    leftTableview_->setFrame(ui::Rect(0, 0, w - kMenuInset, h));
    // Puts the table in the closed state that closeLeftView returns to: scaled to 0.7 and centred
    // at x = 30.
    leftTableview_->setTransform(ui::AffineTransform::scale(0.7, 0.7));
    leftTableview_->setCenter(ui::Point(30, h / 2));
    leftTableview_->setBackgroundColor(ui::Color::clearColor());
  }
  mainVC_->view()->setFrame(ui::Rect(0, 0, w, h));
  // Added after the menu so that the main screen covers it while closed.
  view()->addSubview(mainVC_->view());
  leftVC_->didMoveToParentViewController(this);
  mainVC_->didMoveToParentViewController(this);
  std::weak_ptr<LeftSlideViewController> weak = sharedAs<LeftSlideViewController>();
  // The recognizer ends up owned by a view inside this container, so its handler holds the
  // container weakly to avoid a cycle.
  pan_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
    if (auto self = weak.lock()) self->handlePan(r);
  });
  pan_->setDelegate(weak);
  pan_->setEnabled(false);
  mainVC_->view()->addGestureRecognizer(pan_);
  closed_ = true;
}

void LeftSlideViewController::viewWillAppear(bool) { leftVC_->view()->setHidden(false); }

void LeftSlideViewController::applyState(double mainScale, ui::Point mainCentre, double menuScale, ui::Point menuCentre,
                                         double overlayAlpha) {
  // The block captures the parameters by reference, so it relies on being run before ui::animate
  // returns.
  ui::animate(kAnimationDuration, [&] {
    mainVC_->view()->setTransform(ui::AffineTransform::scale(mainScale, mainScale));
    mainVC_->view()->setCenter(mainCentre);
    if (leftTableview_) {
      leftTableview_->setTransform(ui::AffineTransform::scale(menuScale, menuScale));
      leftTableview_->setCenter(menuCentre);
    }
    contentView_->setAlpha(overlayAlpha);
  });
}

void LeftSlideViewController::openLeftView() {
  // contentView_, which applyState uses, does not exist until the view has loaded.
  if (!isViewLoaded()) return;
  const ui::Rect s = ui::Screen::bounds();
  // The main screen shrinks to 0.8 and its left edge lands where the menu ends. For a width of 320
  // the centre is 320 + 128 - kMenuInset and half the scaled width is 128, so the edge is at 320 -
  // kMenuInset, the right side of the full-size table.
  applyState(0.8, ui::Point(s.width() + s.width() * 0.8 * 0.5 - kMenuInset, s.height() / 2), 1,
             ui::Point((s.width() - kMenuInset) / 2, s.height() / 2), 0);
  closed_ = false;
  disableTapButton();
}

void LeftSlideViewController::closeLeftView() {
  if (!isViewLoaded()) return;
  const ui::Rect s = ui::Screen::bounds();
  // Closing when already closed is harmless: the same state is applied again and removeSingleTap
  // copes with having no recognizer.
  applyState(1, ui::Point(s.width() / 2, s.height() / 2), 0.7, ui::Point(30, s.height() / 2), 0.9);
  closed_ = true;
  removeSingleTap();
}

void LeftSlideViewController::handeTap(ui::GestureRecognizer& recognizer) {
  if (!closed_ && recognizer.state() == ui::GestureState::Ended) closeLeftView();
}

void LeftSlideViewController::handlePan(ui::GestureRecognizer& recognizer) {
  // The menu does not follow the finger: nothing moves until the pan ends, and then the whole
  // distance decides. The cast below is valid because this is the handler of pan_.
  if (recognizer.state() != ui::GestureState::Ended) return;
  const double dx = static_cast<ui::PanGestureRecognizer&>(recognizer).translationInView(nullptr).x;
  if (closed_ && dx > kPanDistance) openLeftView();
  if (!closed_ && dx < -kPanDistance) closeLeftView();
}

void LeftSlideViewController::disableTapButton() {
  // Turns off the main screen's subviews but not its own view, so the shrunken screen's buttons
  // are dead while the tap and pan recognizers on that view still work.
  for (const auto& sub : mainVC_->view()->subviews()) sub->setUserInteractionEnabled(false);
  // Opening again while open must not add a second tap recognizer.
  if (sideslipTapGes_) return;
  std::weak_ptr<LeftSlideViewController> weak = sharedAs<LeftSlideViewController>();
  sideslipTapGes_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
    if (auto self = weak.lock()) self->handeTap(r);
  });
  sideslipTapGes_->setNumberOfTapsRequired(1);
  sideslipTapGes_->setCancelsTouchesInView(true);
  mainVC_->view()->addGestureRecognizer(sideslipTapGes_);
}

void LeftSlideViewController::removeSingleTap() {
  for (const auto& sub : mainVC_->view()->subviews()) sub->setUserInteractionEnabled(true);
  if (sideslipTapGes_) mainVC_->view()->removeGestureRecognizer(sideslipTapGes_.get());
  // Dropping the recognizer lets the next opening create a new one; if it stayed set,
  // disableTapButton would return early and a tap would no longer close the menu.
  sideslipTapGes_.reset();
}

void LeftSlideViewController::setPanEnabled(bool enabled) {
  // A call made before the view has loaded is ignored, and the pan then starts disabled.
  if (pan_) pan_->setEnabled(enabled);
}

bool LeftSlideViewController::shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
  // Refuses touches that begin on a view tagged kUntouchableTag, so such a view keeps its own
  // sideways gestures. A touch without a view is accepted.
  const ui::View* v = touch.view.get();
  return !(v && v->tag() == kUntouchableTag);
}

// Returns the controller this container itself sits in, not one inside the main screen, so a
// pushed screen covers menu and main together.
ui::NavigationController* LeftSlideViewController::mainNavigationController() const { return navigationController(); }

// ---- LeftSortsViewController ----

namespace {

// The order is tied to the row numbers in didSelectRow; moving or adding a title means changing
// the tests there.
constexpr const char* kMenuRows[] = {"活动中心", "新闻中心", "视频中心", " 主页 "};

}  // namespace

void LeftSortsViewController::viewDidLoad() {
  const ui::Rect bounds = view()->bounds();
  auto background = std::make_shared<ui::ImageView>(newsImage("leftbackiamge"));
  background->setFrame(bounds);
  view()->addSubview(background);
  tableview_ = std::make_shared<ui::TableView>(bounds, ui::TableViewStyle::Plain);
  tableview_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableview_->setDelegate(sharedAs<ui::TableViewDelegate>());
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(tableview_);
}

std::size_t LeftSortsViewController::numberOfRows(ui::TableView&, std::size_t) { return std::size(kMenuRows); }

std::shared_ptr<ui::TableViewCell> LeftSortsViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell("Identifier");
  // Cells are reused, so everything below is set on each call, whether the cell is new or
  // recycled.
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Identifier");
  const ui::Rect s = ui::Screen::bounds();
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->textLabel().setFont(ui::Font::systemFont(isSmallScreen(s.width(), s.height()) ? 16 : 18));
  cell->textLabel().setTextColor(ui::Color::whiteColor());
  cell->textLabel().setText(indexPath.row < std::size(kMenuRows) ? kMenuRows[indexPath.row] : "");
  return cell;
}

std::optional<double> LeftSortsViewController::heightForHeader(ui::TableView&, std::size_t) {
  const ui::Rect s = ui::Screen::bounds();
  return isSmallScreen(s.width(), s.height()) ? 110 : 180;
}

std::shared_ptr<ui::View> LeftSortsViewController::viewForHeader(ui::TableView& table, std::size_t) {
  // A transparent spacer that moves the rows down; heightForHeader gives the height the table
  // reserves for it, 110 or 180.
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, table.bounds().width(), 180));
  header->setBackgroundColor(ui::Color::clearColor());
  return header;
}

void LeftSortsViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  LeftSlideViewController* slide = LeftSlideViewController::current();
  // Close first, whichever row was chosen, so the main screen is back in place when the user
  // returns. The pushes below are not animated, as the closing already is.
  if (slide) slide->closeLeftView();
  // Going home needs no navigation controller here, so the notification is posted before that
  // check and goes out even without a container.
  if (indexPath.row == 3) {
    platform::NotificationCenter::defaultCenter().post(kBackHome);
    return;
  }
  ui::NavigationController* nav = slide ? slide->mainNavigationController() : nullptr;
  if (!nav) return;
  if (indexPath.row == 0) nav->pushViewController(makeActivityCentre(), false);
  if (indexPath.row == 1) nav->pushViewController(makeNewsCentre(), false);
  if (indexPath.row == 2) nav->pushViewController(makeVideoCentre(), false);
}

void LeftSortsViewController::backHomePage() {
  auto* nav = navigationController();
  if (!nav) return;
  // A copy, because popping changes the controller's own stack during the loop; if it holds no
  // home screen, nothing happens.
  const auto stack = nav->viewControllers();
  for (const auto& vc : stack) {
    if (dynamic_cast<VeskMainViewController*>(vc.get())) nav->popToViewController(vc.get(), true);
  }
}

}  // namespace news
