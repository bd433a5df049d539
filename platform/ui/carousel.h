// A horizontal paging view whose pages form a ring: the page in the centre
// at full size, its neighbours beside it shrunk and faded by their distance
// (in pages) down to a minimum scale and opacity at one page away. A swipe
// moves at most one page either way and, after a short settle on the
// platform clock, reports where it came to rest. Only the pages near the
// centre are alive; pages leaving are kept for reuse and handed to the
// delegate before they show another index. Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

class Carousel;
class PanGestureRecognizer;

class CarouselDataSource {
 public:
  virtual ~CarouselDataSource() = default;
  virtual std::size_t numberOfPages(Carousel& carousel) = 0;
  virtual Size pageSize(Carousel& carousel) = 0;
  // The view for `index`: carousel.dequeueReusablePage() when it has one,
  // else a new one. A null answer leaves the slot empty.
  virtual std::shared_ptr<View> pageView(Carousel& carousel, std::size_t index) = 0;
};

class CarouselDelegate {
 public:
  virtual ~CarouselDelegate() = default;
  // A page the data source took from the reuse queue is about to show
  // `index` (so stale content can be replaced first).
  virtual void willShowRecycledPage(Carousel& /*carousel*/, View& /*page*/, std::size_t /*index*/) {}
  // A swipe has settled with `index` in the centre; once per swipe, also
  // when it ends on the page it started from.
  virtual void didComeToRest(Carousel& /*carousel*/, std::size_t /*index*/) {}
};

class Carousel : public View {
 public:
  Carousel();
  explicit Carousel(const Rect& frame);
  ~Carousel() override;
  const char* className() const override { return "Carousel"; }

  void setDataSource(std::weak_ptr<CarouselDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  void setDelegate(std::weak_ptr<CarouselDelegate> delegate) { delegate_ = std::move(delegate); }

  // What a page one page away from the centre (or further) shows at; 1 (the
  // default) leaves side pages as they are.
  double minimumPageScale() const { return minimumScale_; }
  void setMinimumPageScale(double scale);
  double minimumPageAlpha() const { return minimumAlpha_; }
  void setMinimumPageAlpha(double alpha);

  // Reads the count and page size again and rebuilds the pages (the current
  // index is kept when it still exists, else page 0). The first layout pass
  // with a data source set does it when nothing has yet.
  void reloadData();
  std::size_t numberOfPages() const { return count_; }
  // The index in the centre (0 without pages).
  std::size_t currentPage() const;
  // Brings `index` to the centre the short way round the ring; animated,
  // the pages settle on the platform clock. No rest is reported.
  void scrollToPage(std::size_t index, bool animated);

  // For the data source: a page that left, or null.
  std::shared_ptr<View> dequeueReusablePage();
  // The page views alive now, left to right.
  std::vector<View*> visiblePages() const;
  // The alive page showing `index` nearest the centre, or null.
  View* pageForIndex(std::size_t index) const;
  // How a page `distance` pages from the centre is drawn.
  double scaleAtDistance(double distance) const;
  double alphaAtDistance(double distance) const;

  void layoutSubviews() override;

 private:
  struct Slot {
    long slot;  // position on the unrolled ring; index = slot mod count
    std::shared_ptr<View> view;
  };
  void setUp();
  void onPan(PanGestureRecognizer& pan);
  void settle(long target, bool report);
  void tile();
  std::size_t indexOf(long slot) const;
  void dropAllPages();

  std::weak_ptr<CarouselDataSource> dataSource_;
  std::weak_ptr<CarouselDelegate> delegate_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  double minimumScale_ = 1;
  double minimumAlpha_ = 1;
  std::size_t count_ = 0;
  Size pageSize_;
  double position_ = 0;  // the slot in the centre, fractional while dragging
  double dragStart_ = 0;
  long restingSlot_ = 0;
  unsigned moves_ = 0;  // bumped by each drag and scroll: a settle only reports its own
  std::vector<Slot> slots_;
  std::vector<std::shared_ptr<View>> reusable_;
  std::shared_ptr<View> dequeued_;  // handed to the data source in this call
  bool loaded_ = false;
};

}  // namespace platform::ui
