/*
 * Shows a ring of pages by mapping a fractional centre, position_, onto an unrolled line of
 * numbered slots. Drags, scrolls and reloads change position_ and then run tile(), which recycles
 * the views that left, asks the data source for new ones, and places, scales and fades them. A
 * release or an animated scroll goes through settle(), which tiles inside an animation. These
 * moves share the counter moves_, so a newer one silences the report of an earlier settle. Until
 * reloadData() has read a page count, drags and scrolls do nothing.
 */
#include "platform/ui/carousel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"

namespace platform::ui {
namespace {

// How long the pages take to settle after a swipe or an animated scroll.
constexpr double kSettleSeconds = 0.3;
// A release faster than this (points per second) turns the page.
constexpr double kFlickSpeed = 300;

// Takes sideways drags only, so a vertical scroller around the carousel
// keeps its own.
class HorizontalPan final : public PanGestureRecognizer {
 public:
  using PanGestureRecognizer::PanGestureRecognizer;

 protected:
  bool canBeginWithTranslation(Point t) override { return std::fabs(t.x) > std::fabs(t.y); }
};

// NaN is caught first because std::clamp would hand it straight back; it becomes 1, which leaves
// side pages unchanged.
double clampUnit(double v) { return std::isnan(v) ? 1 : std::clamp(v, 0.0, 1.0); }

}  // namespace

Carousel::Carousel() : Carousel(Rect()) {}

Carousel::Carousel(const Rect& frame) : View(frame) { setUp(); }

void Carousel::setUp() {
  setClipsToBounds(true);
  pan_ = std::make_shared<HorizontalPan>([this](GestureRecognizer& g) { onPan(static_cast<PanGestureRecognizer&>(g)); });
  addGestureRecognizer(pan_);
}

// The pan's action holds a raw `this` and the recognizer is shared, so it could outlive the
// carousel and call into a destroyed object.
Carousel::~Carousel() { pan_->removeAllActions(); }

void Carousel::setMinimumPageScale(double scale) {
  minimumScale_ = clampUnit(scale);
  setNeedsLayout();
}

void Carousel::setMinimumPageAlpha(double alpha) {
  minimumAlpha_ = clampUnit(alpha);
  setNeedsLayout();
}

double Carousel::scaleAtDistance(double distance) const {
  // Falls in a straight line from 1 at the centre: with a minimum of 0.8, half a page away gives 1
  // - 0.5 * 0.2 = 0.9, and three pages away is capped to one and gives 0.8.
  const double d = std::min(1.0, std::fabs(distance));
  return 1 - d * (1 - minimumScale_);
}

double Carousel::alphaAtDistance(double distance) const {
  const double d = std::min(1.0, std::fabs(distance));
  return 1 - d * (1 - minimumAlpha_);
}

std::size_t Carousel::indexOf(long slot) const {
  if (count_ == 0) return 0;
  const long n = static_cast<long>(count_);
  // C++ remainders keep the sign of the dividend, hence the extra n: with 5 pages, slot -1 gives
  // -1, then 4, the last page.
  return static_cast<std::size_t>(((slot % n) + n) % n);
}

std::size_t Carousel::currentPage() const { return indexOf(restingSlot_); }

void Carousel::dropAllPages() {
  for (auto& s : slots_) {
    if (!s.view) continue;
    s.view->removeFromSuperview();
    reusable_.push_back(std::move(s.view));
  }
  slots_.clear();
}

void Carousel::reloadData() {
  // Set before the data source is called, so a layout pass it causes tiles instead of starting a
  // second load.
  loaded_ = true;
  // Read while count_ still holds the former value, since indexOf() wraps by it.
  const std::size_t keep = currentPage();
  dropAllPages();
  auto ds = dataSource_.lock();
  count_ = ds ? ds->numberOfPages(*this) : 0;
  pageSize_ = ds && count_ > 0 ? ds->pageSize(*this) : Size();
  restingSlot_ = keep < count_ ? static_cast<long>(keep) : 0;
  position_ = static_cast<double>(restingSlot_);
  ++moves_;
  tile();
}

std::shared_ptr<View> Carousel::dequeueReusablePage() {
  if (reusable_.empty()) return nullptr;
  std::shared_ptr<View> v = std::move(reusable_.back());
  reusable_.pop_back();
  // Remembered so tile() can tell whether the page it gets back is this one, and can requeue it if
  // it went unused.
  dequeued_ = v;
  return v;
}

void Carousel::layoutSubviews() {
  // The first pass with a data source loads, as a table does.
  if (!loaded_) {
    if (!dataSource_.expired()) reloadData();
    return;
  }
  tile();
}

void Carousel::tile() {
  const double pw = pageSize_.width;
  if (count_ == 0 || !(pw > 0)) {
    dropAllPages();
    return;
  }
  const Rect b = bounds();
  // Pages whose frames reach into the bounds, and one more on each side so
  // a drag never shows a gap; a single page never repeats.
  long first = static_cast<long>(std::lround(position_)), last = first;
  if (count_ > 1) {
    // With bounds 300 wide and pages of 200, reach is 250 / 200 + 1 = 2.25, so position 0 needs
    // slots -2 to 2. The 1e-9 leaves out a slot lying exactly at the reach: at 200 wide, reach is
    // 2 and the slots are -1 to 1.
    const double reach = (b.width() / 2 + pw / 2) / pw + 1;
    first = static_cast<long>(std::ceil(position_ - reach + 1e-9));
    last = static_cast<long>(std::floor(position_ + reach - 1e-9));
  }
  // Pages leaving go to the reuse queue first, so the ones coming reuse them.
  std::vector<Slot> kept;
  for (auto& s : slots_) {
    if (s.slot >= first && s.slot <= last) {
      kept.push_back(std::move(s));
    } else if (s.view) {
      s.view->removeFromSuperview();
      reusable_.push_back(std::move(s.view));
    }
  }
  slots_ = std::move(kept);
  auto ds = dataSource_.lock();
  for (long slot = first; slot <= last; ++slot) {
    // A slot with a null view counts as present too, so the data source is not asked about it
    // again while it stays in range.
    if (std::any_of(slots_.begin(), slots_.end(), [slot](const Slot& s) { return s.slot == slot; })) continue;
    std::shared_ptr<View> v;
    if (ds) {
      dequeued_.reset();
      v = ds->pageView(*this, indexOf(slot));
      const bool recycled = v && v == dequeued_;
      // A page the data source took but did not use stays reusable.
      if (dequeued_ && !recycled) reusable_.push_back(std::move(dequeued_));
      dequeued_.reset();
      if (recycled)
        if (auto d = delegate_.lock()) d->willShowRecycledPage(*this, *v, indexOf(slot));
    }
    slots_.push_back(Slot{slot, v});
  }
  std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.slot < b.slot; });
  for (auto& s : slots_) {
    if (!s.view) continue;
    const double d = static_cast<double>(s.slot) - position_;
    const double cx = b.x() + b.width() / 2 + d * pw, cy = b.y() + b.height() / 2;
    s.view->setFrame(Rect(cx - pw / 2, cy - pageSize_.height / 2, pw, pageSize_.height));
    const double scale = scaleAtDistance(d);
    s.view->setTransform(AffineTransform::scale(scale, scale));
    s.view->setAlpha(alphaAtDistance(d));
    if (s.view->superview() != this) addSubview(s.view);
  }
  // The centre page on top, then outwards.
  std::vector<Slot*> byDistance;
  for (auto& s : slots_)
    if (s.view) byDistance.push_back(&s);
  // Farthest first, because each bringSubviewToFront() below covers the ones before it.
  std::stable_sort(byDistance.begin(), byDistance.end(), [this](const Slot* a, const Slot* b) {
    return std::fabs(static_cast<double>(a->slot) - position_) > std::fabs(static_cast<double>(b->slot) - position_);
  });
  for (Slot* s : byDistance) bringSubviewToFront(s->view.get());
}

void Carousel::onPan(PanGestureRecognizer& pan) {
  const double pw = pageSize_.width;
  if (count_ == 0 || !(pw > 0)) return;
  switch (pan.state()) {
    case GestureState::Began:
      ++moves_;
      dragStart_ = position_;
      [[fallthrough]];
    case GestureState::Changed:
      // Dragging left moves on to later slots, hence the minus: -50 points on a 200-point page
      // adds 0.25. A single page stays put.
      if (count_ > 1) position_ = dragStart_ - pan.translationInView(this).x / pw;
      tile();
      break;
    case GestureState::Ended:
    case GestureState::Cancelled: {
      // At most one page from where the drag started: the nearest, or the
      // next one the flick points to.
      const long from = static_cast<long>(std::lround(dragStart_));
      long target = static_cast<long>(std::lround(position_));
      const double v = pan.state() == GestureState::Ended ? pan.velocityInView(this).x : 0;
      if (target == from && std::fabs(v) > kFlickSpeed) target = v < 0 ? from + 1 : from - 1;
      target = std::clamp(target, from - 1, from + 1);
      if (count_ == 1) target = from;
      settle(target, true);
      break;
    }
    default:
      break;
  }
}

void Carousel::settle(long target, bool report) {
  const unsigned move = ++moves_;
  // Keep the slot numbers small: move the ring back by whole turns.
  const long n = static_cast<long>(count_);
  // With 5 pages and a target of 5, turns is 5: the slot numbers, position_ and the target all
  // drop by 5. Their differences stay the same, so nothing jumps on screen.
  const long turns = n > 0 ? (target - indexOf(target)) : 0;
  if (turns != 0) {
    for (auto& s : slots_) s.slot -= turns;
    position_ -= static_cast<double>(turns);
    target -= turns;
  }
  restingSlot_ = target;
  // position_ takes its final value at once; the movement seen comes from tile() changing the
  // views inside the animation.
  position_ = static_cast<double>(target);
  std::weak_ptr<View> weak = weak_from_this();
  animate(
      kSettleSeconds, [this] { tile(); },
      [weak, move, report](bool) {
        auto self = std::static_pointer_cast<Carousel>(weak.lock());
        if (!self || !report || self->moves_ != move) return;
        if (auto d = self->delegate_.lock()) d->didComeToRest(*self, self->currentPage());
      });
}

void Carousel::scrollToPage(std::size_t index, bool animated) {
  if (count_ == 0 || index >= count_) return;
  const long n = static_cast<long>(count_);
  const long here = static_cast<long>(currentPage());
  // With 10 pages, going from 9 to 0 gives -9, which becomes one step forward. A distance of
  // exactly half the ring stays as it is.
  long step = static_cast<long>(index) - here;
  if (step > n / 2) step -= n;
  if (step < -n / 2) step += n;
  if (animated) {
    settle(restingSlot_ + step, false);
    return;
  }
  ++moves_;
  restingSlot_ += step;
  position_ = static_cast<double>(restingSlot_);
  tile();
}

std::vector<View*> Carousel::visiblePages() const {
  std::vector<View*> out;
  for (const auto& s : slots_)
    if (s.view) out.push_back(s.view.get());
  return out;
}

View* Carousel::pageForIndex(std::size_t index) const {
  View* best = nullptr;
  double nearest = 0;
  for (const auto& s : slots_) {
    if (!s.view || indexOf(s.slot) != index) continue;
    const double d = std::fabs(static_cast<double>(s.slot) - position_);
    if (!best || d < nearest) {
      best = s.view.get();
      nearest = d;
    }
  }
  return best;
}

}  // namespace platform::ui
