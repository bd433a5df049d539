/*
 * Drives a ring-shaped carousel with synthetic touches on a manual clock and checks which page it
 * settles on, how side pages are scaled and faded, and how page views are reused. A single object
 * acts as data source and delegate: it supplies labels showing their page index and records every
 * stop and every recycled page. The fixture loads 200 pages and lays out the window before each
 * test. Gesture helpers then run virtual time until the animations end, so the tests read settled
 * state.
 */
#include "platform/ui/carousel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// Months as cards: a label per page, reused as the carousel hands them back.
class Months : public CarouselDataSource, public CarouselDelegate {
 public:
  // Tests change this and then call reloadData(), which is when the carousel is expected to pick
  // up the new number.
  std::size_t count = 200;
  // Counts only labels built from scratch, so it stays low as long as pages are reused.
  int made = 0;
  std::vector<std::size_t> rests;
  std::vector<std::size_t> recycledShows;

  std::size_t numberOfPages(Carousel&) override { return count; }
  Size pageSize(Carousel&) override { return {304, 192}; }
  std::shared_ptr<View> pageView(Carousel& carousel, std::size_t index) override {
    // A reused label is returned with its old text; willShowRecycledPage() is where it gets the
    // text for the new index.
    if (auto reused = carousel.dequeueReusablePage()) return reused;
    ++made;
    auto card = std::make_shared<Label>();
    card->setText(std::to_string(index));
    return card;
  }
  void willShowRecycledPage(Carousel&, View& page, std::size_t index) override {
    recycledShows.push_back(index);
    // The cast holds because pageView() creates nothing but labels.
    static_cast<Label&>(page).setText(std::to_string(index));
  }
  void didComeToRest(Carousel&, std::size_t index) override { rests.push_back(index); }
};

class CarouselTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    carousel_->setMinimumPageScale(0.87);
    carousel_->setMinimumPageAlpha(0.3);
    carousel_->setDataSource(months_);
    carousel_->setDelegate(months_);
    window_->addSubview(carousel_);
    carousel_->reloadData();
    window_->layoutIfNeeded();
  }

  // A flick across the carousel; the finger moving left brings the next page.
  void swipe(unsigned direction) {
    TouchSynthesizer::swipe({187.5, 100}, direction);
    // The page turn goes on after the finger lifts, so the current page and the recorded stops are
    // read only once no animation is in flight.
    VirtualTime::runUntil([] { return animationsInFlight() == 0; }, 5);
  }
  // A slow drag that turns no page.
  void nudge() {
    // Moves 20 points, a small part of the 304-point page, so the carousel falls back to the page
    // it was on.
    TouchSynthesizer::drag({187.5, 100}, {207.5, 100}, 1, 10);
    VirtualTime::runUntil([] { return animationsInFlight() == 0; }, 5);
  }
  std::string centreText() const {
    auto* page = dynamic_cast<Label*>(carousel_->pageForIndex(carousel_->currentPage()));
    // Gives an empty string when the current page has no view, since the cast passes a null
    // pointer through.
    return page ? page->text() : "";
  }

  // Declared first so that the manual clock is in place before the window and carousel are built
  // and goes away after them.
  ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 375, 667));
  std::shared_ptr<Carousel> carousel_ = std::make_shared<Carousel>(Rect(0, 0, 375, 230));
  std::shared_ptr<Months> months_ = std::make_shared<Months>();
};

TEST_F(CarouselTest, OneSwipeEachWayFromTheFirstPageGoesRoundTheRing) {
  EXPECT_EQ(carousel_->currentPage(), 0u);
  swipe(kSwipeRight);
  EXPECT_EQ(carousel_->currentPage(), 199u);
  EXPECT_EQ(centreText(), "199");
  swipe(kSwipeLeft);
  swipe(kSwipeLeft);
  EXPECT_EQ(carousel_->currentPage(), 1u);
  EXPECT_EQ(centreText(), "1");
  // The first swipe goes back from 0 to 199, the next two go forward through 0 to 1, and each adds
  // one entry.
  EXPECT_EQ(months_->rests, (std::vector<std::size_t>{199, 0, 1}));
}

TEST_F(CarouselTest, ComesToRestOncePerSwipeAlsoOnTheSamePage) {
  nudge();
  EXPECT_EQ(months_->rests, (std::vector<std::size_t>{0}));
  swipe(kSwipeLeft);
  EXPECT_EQ(months_->rests, (std::vector<std::size_t>{0, 1}));
  carousel_->scrollToPage(5, true);
  VirtualTime::advance(1);
  EXPECT_EQ(carousel_->currentPage(), 5u);
  EXPECT_EQ(months_->rests.size(), 2u) << "a programmatic scroll is no swipe";
}

TEST_F(CarouselTest, SidePagesShrinkAndFadeByDistance) {
  View* centre = carousel_->pageForIndex(0);
  View* side = carousel_->pageForIndex(1);
  ASSERT_TRUE(centre && side);
  EXPECT_EQ(centre->alpha(), 1);
  EXPECT_EQ(centre->transform().a, 1);
  EXPECT_NEAR(side->transform().a, 0.87, 1e-12);
  EXPECT_NEAR(side->transform().d, 0.87, 1e-12);
  EXPECT_NEAR(side->alpha(), 0.3, 1e-12);
  // The frame keeps the full 304 by 192 although the transform shrinks the page. The centre page
  // reaches 152 points right of the middle, where this one starts, and (230 - 192) / 2 = 19
  // centres it vertically.
  EXPECT_EQ(side->frame(), (Rect(187.5 + 304 / 2.0, 19, 304, 192)));
  const struct {
    double distance, scale, alpha;
  } table[] = {{0, 1, 1}, {0.5, 0.935, 0.65}, {-1, 0.87, 0.3}, {2.5, 0.87, 0.3}};
  for (const auto& row : table) {
    EXPECT_NEAR(carousel_->scaleAtDistance(row.distance), row.scale, 1e-12) << row.distance;
    EXPECT_NEAR(carousel_->alphaAtDistance(row.distance), row.alpha, 1e-12) << row.distance;
  }
}

TEST_F(CarouselTest, TwoHundredPagesKeepAFewViewsAndRecycleThem) {
  for (int i = 0; i < 30; ++i) {
    swipe(kSwipeLeft);
    EXPECT_LE(carousel_->visiblePages().size(), 7u);
  }
  EXPECT_EQ(carousel_->currentPage(), 30u);
  EXPECT_EQ(centreText(), "30");
  EXPECT_LE(months_->made, 7);
  // Every page that came back from the queue was announced once, for the
  // index it then showed.
  EXPECT_EQ(months_->recycledShows.size(), 30u);
  for (View* page : carousel_->visiblePages()) {
    auto* label = dynamic_cast<Label*>(page);
    ASSERT_NE(label, nullptr);
    // Looks up the view by the number it shows, so a recycled label still carrying an old number
    // would lead to another view or none.
    EXPECT_EQ(page, carousel_->pageForIndex(std::stoul(label->text()))) << "stale content on a recycled page";
  }
}

TEST_F(CarouselTest, ASinglePageStaysAloneAndEmptyShowsNothing) {
  months_->count = 1;
  carousel_->reloadData();
  EXPECT_EQ(carousel_->visiblePages().size(), 1u);
  swipe(kSwipeLeft);
  EXPECT_EQ(carousel_->currentPage(), 0u);
  // The swipe has nowhere to go, but the delegate still hears that the carousel came to rest on
  // page 0.
  EXPECT_EQ(months_->rests, (std::vector<std::size_t>{0}));
  months_->count = 0;
  carousel_->reloadData();
  EXPECT_TRUE(carousel_->visiblePages().empty());
  EXPECT_TRUE(carousel_->subviews().empty());
}

TEST_F(CarouselTest, TheFirstLayoutPassLoadsWithoutAnExplicitReload) {
  auto fresh = std::make_shared<Carousel>(Rect(0, 300, 375, 230));
  fresh->setDataSource(months_);
  window_->addSubview(fresh);
  EXPECT_TRUE(fresh->visiblePages().empty());
  window_->layoutIfNeeded();
  EXPECT_EQ(fresh->numberOfPages(), 200u);
  ASSERT_NE(fresh->pageForIndex(199), nullptr);
  // The centre page spans 152 points either side of 187.5, so page 199 ends where page 0 begins,
  // with no gap.
  EXPECT_EQ(fresh->pageForIndex(199)->frame().maxX(), 187.5 - 152) << "the ring's last page on the left";
}

}  // namespace
}  // namespace platform::ui
