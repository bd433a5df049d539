/*
 * Shows a row of full-screen guide pictures in a paging scroll view and closes itself when the
 * user is done with them. The factory builds the view and then calls setImages, which makes the
 * pages and hooks the view up as scroll delegate. From then on scrollViewDidScroll drives
 * everything: it tracks the page, starts or stops the close timer and detects the swipe past the
 * end. Timer and tap close through removeSelfFromSuperView, the swipe through its own animation,
 * and both paths end in finish. The shared closing_ flag lets only the first of them run.
 */
#include "session/guide_overlay.h"

#include <cmath>
#include <iterator>
#include <string>

#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"

namespace session {

namespace ui = platform::ui;

namespace {
constexpr double kSwipeOutDistance = 90;
constexpr double kFadeDistance = 260;
constexpr int kPictureTag = 100;
// What each page says; shown in place of a picture the bundle lacks, so the
// overlay never leaves a blank page with no way forward.
constexpr const char* kPageTexts[] = {"guide_page_1", "guide_page_2", "guide_page_3", "guide_page_4"};

std::shared_ptr<ui::Label> pageText(std::size_t index, const ui::Rect& page) {
  // The text takes the middle third of the page with a margin of 24 on each side: a 320 x 480 page
  // gives a label at (24, 160), 272 wide and 160 high.
  auto label = std::make_shared<ui::Label>(ui::Rect(24, page.height() / 3, page.width() - 48, page.height() / 3));
  // Pages past the fourth have no text of their own and show their number counted from 1, so index
  // 4 reads "5".
  label->setText(index < std::size(kPageTexts) ? foundation::StringUtil::getLocalizableString(kPageTexts[index])
                                               : std::to_string(index + 1));
  label->setNumberOfLines(0);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(22));
  label->setTextColor(ui::Color::whiteColor());
  // Leaves a tap on the text to the picture below, whose recognizer handles it.
  label->setUserInteractionEnabled(false);
  return label;
}
}  // namespace

std::shared_ptr<GuideImageView> GuideImageView::initWithImages(std::vector<std::string> images) {
  auto view = std::make_shared<GuideImageView>();
  // Must follow make_shared: setImages calls shared_from_this, which needs a shared_ptr that
  // already owns the view, so the constructor cannot do this work.
  view->setImages(std::move(images));
  return view;
}

bool GuideImageView::shouldShow() {
  return platform::UserDefaults::standard()->objectForKey(kFirstTimeLoginKey).isAbsent();
}

GuideImageView::GuideImageView() : ui::View(ui::Screen::bounds()) {
  const ui::Rect screen = ui::Screen::bounds();
  setBackgroundColor(ui::Color::grey(0.15));
  setOpaque(true);
  scrollView_ = std::make_shared<ui::ScrollView>(screen);
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  addSubview(scrollView_);
  pageControl_ = std::make_shared<ui::PageControl>(ui::Rect(screen.width() / 2 - 30, screen.height() - 50, 60, 20));
  addSubview(pageControl_);
}

GuideImageView::~GuideImageView() { stopTimer(); }

void GuideImageView::setImages(std::vector<std::string> images) {
  images_ = std::move(images);
  scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
  const ui::Rect screen = ui::Screen::bounds();
  pageControl_->setNumberOfPages(static_cast<int>(images_.size()));
  scrollView_->setContentSize({screen.width() * static_cast<double>(images_.size()), screen.height()});
  for (std::size_t i = 0; i < images_.size(); ++i) {
    auto picture = std::make_shared<ui::ImageView>(
        ui::Rect(static_cast<double>(i) * screen.width(), 0, screen.width(), screen.height()));
    picture->setImage(foundation::StringUtil::getImageByResName(images_[i]));
    if (picture->image().isNull()) picture->addSubview(pageText(i, picture->bounds()));
    // Tags run from 100 in page order, so the fourth picture carries 103, the value tapImageView
    // looks for.
    const int tag = kPictureTag + static_cast<int>(i);
    picture->setTag(tag);
    picture->setUserInteractionEnabled(true);
    picture->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this, tag](ui::GestureRecognizer&) { tapImageView(tag); }));
    scrollView_->addSubview(picture);
  }
}

// A timer that is held but no longer valid counts as none.
bool GuideImageView::hasCloseTimer() const { return timer_ && timer_->isValid(); }

void GuideImageView::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// Called for every movement of the scroll view. Once closing_ is set it returns at once, so a
// bounce during the closing animation can neither start a second one nor restart the timer.
void GuideImageView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double w = ui::Screen::bounds().width();
  const int count = static_cast<int>(images_.size());
  if (w <= 0 || count == 0 || closing_) return;
  const double x = scrollView.contentOffset().x;
  // Rounds down, so a page counts as reached only when it fills the screen: at a width of 320,
  // offset 639 is still page 1 and 640 is page 2.
  const int page = static_cast<int>(std::floor(x / w));
  pageControl_->setCurrentPage(page);
  if (page >= count - 1) {
    // The distance pulled past the last page. With four pages of 320 the last one rests at 960, so
    // an offset of 1025 gives 65 and a background alpha of 1 - 65 / 260 = 0.75. Closing needs more
    // than 90, so 1050 stays open and 1051 closes.
    const double d = x - w * (count - 1);
    setBackgroundColor(ui::Color::grey(0.15, 1 - d / kFadeDistance));
    if (d > kSwipeOutDistance) {
      closing_ = true;
      std::weak_ptr<View> weak = weak_from_this();
      ui::animate(
          0.7,
          [this, w] {
            ui::Rect f = scrollView_->frame();
            f.origin.x = -w;
            scrollView_->setFrame(f);
            setAlpha(0);
          },
          [weak](bool) {
            if (auto self = std::static_pointer_cast<GuideImageView>(weak.lock())) self->finish();
          });
      return;
    }
  }
  // Acts only on a change of page, so small movements on the last page do not restart the
  // countdown. Going back to an earlier page cancels it, and arriving again starts a full one.
  if (page != currentIndex_) {
    currentIndex_ = page;
    if (page == count - 1) {
      stopTimer();
      std::weak_ptr<View> weak = weak_from_this();
      timer_ = platform::Timer::schedule(kCloseAfterSeconds, false, [weak](platform::Timer&) {
        if (auto self = std::static_pointer_cast<GuideImageView>(weak.lock())) self->removeSelfFromSuperView();
      });
    } else {
      stopTimer();
    }
  }
}

void GuideImageView::tapImageView(int tag) {
  // Taps on earlier pages do nothing. With four pictures the last index is 3 and its tag 103
  // passes the check below.
  if (currentIndex_ != static_cast<int>(images_.size()) - 1) return;
  setUserInteractionEnabled(false);
  if (tag == kPictureTag + 3) removeSelfFromSuperView();
}

void GuideImageView::removeSelfFromSuperView() {
  // The timer may fire while the swipe's animation is still running; this keeps finish from being
  // reached twice.
  if (closing_) return;
  closing_ = true;
  std::weak_ptr<View> weak = weak_from_this();
  ui::animate(
      1.2,
      [this] {
        setTransform(ui::AffineTransform::scale(1.5, 1.5));
        setAlpha(0);
      },
      [weak](bool) {
        // The completion holds the view only weakly, so nothing happens if the overlay is gone by
        // the time the animation ends.
        if (auto self = std::static_pointer_cast<GuideImageView>(weak.lock())) self->finish();
      });
}

// Runs after the closing animation. The key is written here and not when closing begins, so a run
// that ends in between shows the overlay again at the next launch.
void GuideImageView::finish() {
  stopTimer();
  platform::UserDefaults::standard()->set(kFirstTimeLoginKey, platform::Value(1));
  removeFromSuperview();
}

}  // namespace session
