/*
 * Stacks the bills area over the to-do list, so choosing a segment just hides or uncovers the
 * upper view. Building the views also starts the four lists loading; their answers come back later
 * through the delegate methods, which write the badge and the status button titles. The pager, the
 * slide line and the button colours are kept in step by setSlideLinePosition, reached both from a
 * tap on a status button and from the end of a swipe. The lists hold this screen as a delegate,
 * and it does the pushing with its own navigation controller.
 */
#include "subapps/business/share/share_home.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/animation.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/share/bill_search.h"
#include "subapps/business/share/progress_view.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace business::share {

namespace ui = platform::ui;
using Attr = ui::LayoutAttribute;

namespace {

// The buttons fill 0 to 30, the one-point slide line lies at 30 to 31 and the pager starts at 35,
// which leaves a strip of four points between line and lists.
constexpr double kHomeStatusHeight = 30;
constexpr double kHomePagerTop = 35;
const ui::Color kChosenTitle = colorWithHexString("FBA792");
const ui::Color kOtherTitle = ui::Color::grey(0.5);

}  // namespace

KTWShareMainViewController::~KTWShareMainViewController() {
  // entered_ is set at the end of viewDidLoad, so a screen that was created but never loaded its
  // view does not report a leave without an enter.
  if (entered_) trackPageLeave(kModuleId);
}

void KTWShareMainViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::grey(0.95));
  navigationItem().setBackBarButtonItem(ui::BarButtonItem::withTitle("返回", ui::BarButtonItemStyle::Plain, nullptr));
  createViews();
  // Makes the badge that updateMyTaskRowCount writes to. createViews has already started the to-do
  // list's load by now, so a count must not be delivered before this call has run.
  createTitleView();
  trackPageEnter(kModuleId);
  entered_ = true;
}

void KTWShareMainViewController::createTitleView() {
  const double w = ui::Screen::bounds().width();
  auto titleView = std::make_shared<ui::View>(ui::Rect(0, 0, w - 100, 40));
  segment_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"我的单据", "待办任务"});
  segment_->setSelectedSegmentIndex(0);
  // White on the sub-app's blue bar, the chosen title in the bar's colour.
  segment_->setTintColor(ui::Color::whiteColor());
  std::optional<ui::Color> bar;
  if (auto* nav = navigationController()) bar = nav->navigationBar().barTintColor();
  // The fixed blue stands in when there is no navigation controller or its bar has no tint set.
  segment_->setSelectedTitleColor(bar.value_or(colorWithHexString("#028be6")));
  const ui::Size size = segment_->sizeThatFits({w - 100, 40});
  // Centres the control at the size it asks for: on a 375-point screen the title view is 275 wide,
  // so a 175-point control starts at (275 - 175) / 2 = 50.
  segment_->setFrame(ui::Rect((w - 100 - size.width) / 2, (40 - size.height) / 2, size.width, size.height));
  // The screen owns the controls and they own their actions. A strong pointer in these closures
  // would close a cycle, and the destructor that reports the page leave would not run.
  std::weak_ptr<KTWShareMainViewController> weak = sharedAs<KTWShareMainViewController>();
  segment_->addAction(ui::kControlEventValueChanged, [weak](ui::Control& c, ui::ControlEvent) {
    if (auto home = weak.lock()) home->onSegmentSelected(static_cast<ui::SegmentedControl&>(c).selectedSegmentIndex());
  });
  titleView->addSubview(segment_);

  // The badge sits on the control's top-right corner and grows with the
  // number: 3 points either side of it, never narrower than 20.
  numberBackView_ = std::make_shared<ui::View>();
  numberBackView_->setBackgroundColor(ui::Color::redColor());
  // Half the fixed height of 20, so the ends are round and a badge at its minimum width is a
  // circle.
  numberBackView_->setCornerRadius(10);
  numberBackView_->setClipsToBounds(true);
  // Shown by the first count that arrives.
  numberBackView_->setHidden(true);
  titleView->addSubview(numberBackView_);
  myTaskNumberLabel_ = std::make_shared<ui::Label>();
  myTaskNumberLabel_->setFont(ui::Font::systemFont(12));
  myTaskNumberLabel_->setTextColor(ui::Color::whiteColor());
  myTaskNumberLabel_->setTextAlignment(ui::TextAlignment::Center);
  myTaskNumberLabel_->setBackgroundColor(ui::Color::clearColor());
  myTaskNumberLabel_->setText("1");
  numberBackView_->addSubview(myTaskNumberLabel_);
  ui::constrain(*numberBackView_).make([&](ui::ConstraintMaker& m) {
    m.centerX().equalTo(*segment_, Attr::Trailing);
    m.centerY().equalTo(*segment_, Attr::Top);
    m.height().equalTo(20);
    m.width().greaterThanOrEqualTo(20).priority(ui::kLayoutPriorityDefaultHigh);
  });
  ui::constrain(*myTaskNumberLabel_).make([&](ui::ConstraintMaker& m) {
    m.center().equalTo(*numberBackView_);
    m.height().equalTo(20);
    // The insets rank below the minimum width, so a single digit cannot pull the badge under 20
    // points; the centre constraint keeps the number in the middle either way.
    m.leading().equalTo(*numberBackView_).offset(3).priority(ui::kLayoutPriorityDefaultLow);
    m.trailing().equalTo(*numberBackView_).offset(-3).priority(ui::kLayoutPriorityDefaultLow);
  });
  navigationItem().setTitleView(titleView);

  searchButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 30, 30));
  searchButton_->setImage(subAppImage("form_search"));
  searchButton_->setImage(subAppImage("form_search1"), ui::kControlStateHighlighted);
  searchButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto home = weak.lock()) home->onSearchButtonClick();
  });
  // The app-wide bar margins place it.
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(searchButton_));
}

void KTWShareMainViewController::createViews() {
  const ui::Rect bounds = view()->bounds();
  const double w = bounds.width();
  std::weak_ptr<KTWShareMainViewController> weak = sharedAs<KTWShareMainViewController>();

  taskViewController_ = std::make_shared<MyTaskViewController>();
  // Must come before view(): that call loads the list and starts the request whose count is
  // reported to the delegate.
  taskViewController_->delegate = weak;
  const auto& taskView = taskViewController_->view();  // its first load starts here
  taskView->setFrame(bounds);
  taskView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(taskView);

  formContentView_ = std::make_shared<ui::View>(bounds);
  formContentView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  formContentView_->setBackgroundColor(ui::Color::grey(0.9));
  // Added after the to-do list's view and therefore above it. Swapping the two would leave the
  // to-do list covering the bills whatever segment is chosen.
  view()->addSubview(formContentView_);

  const double a = w / 3;
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(a * i, 0, a, kHomeStatusHeight));
    // onButtonClick gets the page back by subtracting the same base: the second button has tag 101
    // and opens page 1.
    button->setTag(kFirstButtonTag + i);
    button->setBackgroundImage(imageWithSize({a, kHomeStatusHeight}, ui::Color::whiteColor()));
    button->setBackgroundImage(imageWithSize({a, kHomeStatusHeight}, ui::Color::grey(0.9)), ui::kControlStateHighlighted);
    button->setTitle(kCaptions[static_cast<std::size_t>(i)]);
    button->titleLabel().setFont(ui::Font::systemFont(14));
    button->setTitleColor(i == 0 ? kChosenTitle : kOtherTitle);
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto home = weak.lock()) home->onButtonClick(c.tag());
    });
    formContentView_->addSubview(button);
    buttons_.push_back(button);
    // Separators close the first two buttons at their right edge; at a width of 375 they stand at
    // x = 124 and x = 249.
    if (i < 2) formContentView_->addSubview(lineWithColor(ui::Color::grey(0.9), ui::Rect(a * (i + 1) - 1, 0, 1, 30)));
  }
  formContentView_->addSubview(lineWithColor(ui::Color::grey(0.9), ui::Rect(0, kHomeStatusHeight, w, 1)));
  slideLine_ = std::make_shared<ui::View>();
  slideLine_->setBackgroundColor(colorWithHexString("F56236"));
  formContentView_->addSubview(slideLine_);
  ui::constrain(*slideLine_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*formContentView_).offset(kHomeStatusHeight);
    m.height().equalTo(1);
    m.width().equalTo(*buttons_[0]).multipliedBy(2.0 / 3);
  });
  // Kept apart from the constraints above because this is the one that setSlideLinePosition
  // replaces when the page changes.
  slideCentre_ = ui::constrain(*slideLine_).make([&](ui::ConstraintMaker& m) { m.centerX().equalTo(*buttons_[0]); })[0];

  scrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, kHomePagerTop, w, bounds.height() - kHomePagerTop));
  scrollview_->setPagingEnabled(true);
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setDelegate(weak);
  const double pageHeight = scrollview_->frame().height();
  scrollview_->setContentSize({w * 3, pageHeight});
  formContentView_->addSubview(scrollview_);
  // Types count from 1 and pages from 0, so type 2 sits on page 1 under the second button.
  // viewControlls_ keeps the lists alive, since adding a page's view does not make its controller
  // a child of this screen.
  for (int type = 1; type <= 3; ++type) {
    auto list = std::make_shared<MyFormsViewController>(type);
    list->delegate = weak;
    const auto& page = list->view();  // its first load starts here
    page->setFrame(ui::Rect(w * (type - 1), 0, w, pageHeight));
    scrollview_->addSubview(page);
    viewControlls_.push_back(std::move(list));
  }
}

void KTWShareMainViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  // The bar takes its height after the view was built: the pager and its
  // pages follow the bills area, on the same page.
  const ui::Rect area = formContentView_->bounds();
  const double w = area.width();
  const double h = std::max(0.0, area.height() - kHomePagerTop);
  const ui::Rect old = scrollview_->frame();
  // Layout passes that leave the size alone stop here, so they do not throw the pager back to a
  // page boundary in the middle of a swipe.
  if (old.width() == w && old.height() == h) return;
  // Read the page from the old width before the frame changes. With 320 points and an offset of
  // 640 it is page 2, which at 375 points becomes an offset of 750.
  const double page = old.width() > 0 ? std::round(scrollview_->contentOffset().x / old.width()) : 0;
  scrollview_->setFrame(ui::Rect(0, kHomePagerTop, w, h));
  scrollview_->setContentSize({w * static_cast<double>(viewControlls_.size()), h});
  for (std::size_t i = 0; i < viewControlls_.size(); ++i) {
    viewControlls_[i]->view()->setFrame(ui::Rect(w * static_cast<double>(i), 0, w, h));
  }
  scrollview_->setContentOffset({page * w, 0});
}

void KTWShareMainViewController::onSegmentSelected(int index) { formContentView_->setHidden(index != 0); }

void KTWShareMainViewController::onSearchButtonClick() {
  if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<SearchViewController>(), true);
}

void KTWShareMainViewController::onButtonClick(int tag) {
  const int page = tag - kFirstButtonTag;
  scrollview_->setContentOffset({page * scrollview_->frame().width(), 0}, true);
  setSlideLinePosition(page);
}

void KTWShareMainViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double width = scrollView.frame().width();
  // A pager without width has no pages, and the division below would fail.
  if (width <= 0) return;
  setSlideLinePosition(static_cast<int>(std::floor(scrollView.contentOffset().x / width)));
}

void KTWShareMainViewController::setSlideLinePosition(int page) {
  // Also catches the page of -1 that an offset left of the first page gives in
  // scrollViewDidEndDecelerating.
  if (page < 0 || page >= static_cast<int>(buttons_.size())) return;
  // The old centre must go first, or the line would be tied to two buttons at once.
  ui::LayoutConstraint::deactivate({slideCentre_});
  slideCentre_ =
      ui::constrain(*slideLine_).make([&](ui::ConstraintMaker& m) { m.centerX().equalTo(*buttons_[page]); })[0];
  auto content = formContentView_;
  // The new constraint moves nothing until layout runs; running it inside the animation is what
  // makes the line slide.
  ui::animate(kSlideSeconds, [content] { content->layoutIfNeeded(); });
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    buttons_[i]->setTitleColor(i == page ? kChosenTitle : kOtherTitle);
  }
}

void KTWShareMainViewController::updateMyTaskRowCount(std::size_t count) {
  // A count of zero shows the badge too, with "0" in it.
  numberBackView_->setHidden(false);
  myTaskNumberLabel_->setText(std::to_string(count));
}

void KTWShareMainViewController::updateMyFormRowCount(const std::array<std::string, 3>& counts) {
  for (std::size_t i = 0; i < buttons_.size() && i < counts.size(); ++i) {
    // Builds the title from the bare caption each time, so repeated refreshes give "未完成(3)" and
    // then "未完成(4)" instead of piling up brackets. All three bill lists report here, and the last
    // answer stands.
    buttons_[i]->setTitle(std::string(kCaptions[i]) + "(" + counts[i] + ")");
  }
}

void KTWShareMainViewController::toProgressViewWithFormId(const std::string& billNumber) {
  if (auto* nav = navigationController()) {
    nav->pushViewController(std::make_shared<ProgressViewController>(billNumber), true);
  }
}

}  // namespace business::share
