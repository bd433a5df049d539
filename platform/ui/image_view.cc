/*
 * Places a picture in a rectangle by content mode and steps frame animations with a repeating
 * timer. The drawing path picks the current picture through displayedImage(), works out its target
 * rectangle and hands both to the context. While a timer exists the animation frames win over the
 * highlighted and plain pictures, so timer_ doubles as the "is animating" flag. Starting, stepping
 * and stopping all go through setFrameIndex(), which keeps the index and its observers in step.
 */
#include "platform/ui/image_view.h"

#include <algorithm>
#include <utility>

#include "platform/observable.h"
#include "platform/timer.h"
#include "platform/ui/drawing.h"

namespace platform::ui {

Rect rectForContentMode(ContentMode mode, Size s, const Rect& b) {
  if (s.width <= 0 || s.height <= 0) return b;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // A 100 × 50 picture in 200 × 200 bounds gives sx = 2 and sy = 4. Fit takes 2 and lands at
      // 200 × 100, 50 down; fill takes 4 and lands at 400 × 200, starting 100 left of the bounds.
      const double sx = b.width() / s.width;
      const double sy = b.height() / s.height;
      const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const Size d{s.width * k, s.height * k};
      return Rect(b.x() + (b.width() - d.width) / 2, b.y() + (b.height() - d.height) / 2, d.width, d.height);
    }
    default:
      break;
  }
  // The remaining modes keep the picture's size. Both axes start centred and the switch overrides
  // just the ones the mode pins, so Top stays centred across.
  double x = b.x() + (b.width() - s.width) / 2;
  double y = b.y() + (b.height() - s.height) / 2;
  switch (mode) {
    case ContentMode::Top:
      y = b.y();
      break;
    case ContentMode::Bottom:
      y = b.maxY() - s.height;
      break;
    case ContentMode::Left:
      x = b.x();
      break;
    case ContentMode::Right:
      x = b.maxX() - s.width;
      break;
    case ContentMode::TopLeft:
      x = b.x();
      y = b.y();
      break;
    case ContentMode::TopRight:
      x = b.maxX() - s.width;
      y = b.y();
      break;
    case ContentMode::BottomLeft:
      x = b.x();
      y = b.maxY() - s.height;
      break;
    case ContentMode::BottomRight:
      x = b.maxX() - s.width;
      y = b.maxY() - s.height;
      break;
    default:
      break;
  }
  return Rect(x, y, s.width, s.height);
}

ImageView::ImageView() : ImageView(Rect()) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

ImageView::ImageView(Image image) : ImageView(Rect(Point{}, image.size())) { image_ = std::move(image); }

ImageView::~ImageView() {
  if (timer_) timer_->invalidate();
}

void ImageView::setImage(Image image) {
  image_ = std::move(image);
  // The darker copy was made from the old picture; kept, it would go on being drawn in place of
  // the new one.
  darkenedCache_ = Image();
  invalidateIntrinsicContentSize();
}

const Image& ImageView::displayedImage() const {
  if (timer_ && !frames_.empty()) return frames_[static_cast<std::size_t>(frameIndex_) % frames_.size()];
  if (highlighted_ && !highlightedImage_.isNull()) return highlightedImage_;
  return image_;
}

void ImageView::setAnimationImages(std::vector<Image> frames) {
  // Must come before the swap: step() takes a remainder by the frame count, which an empty list
  // would make zero.
  stopAnimating();
  frames_ = std::move(frames);
}

double ImageView::animationDuration() const {
  return duration_ > 0 ? duration_ : static_cast<double>(frames_.size()) / 30.0;
}

void ImageView::startAnimating() {
  if (frames_.empty() || timer_) return;
  framesShown_ = 0;
  setFrameIndex(0);
  const double interval = animationDuration() / static_cast<double>(frames_.size());
  // The timer's callback holds the view weakly, so a running animation does not keep it alive. A
  // view not owned by a shared_ptr gives an empty pointer here and never steps.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = Timer::schedule(interval > 0 ? interval : 1.0 / 30, true, [weak](Timer&) {
    if (auto self = std::static_pointer_cast<ImageView>(weak.lock())) self->step();
  });
}

void ImageView::stopAnimating() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
  setFrameIndex(0);
}

void ImageView::step() {
  ++framesShown_;
  const int count = static_cast<int>(frames_.size());
  // With 3 frames and 2 repeats, steps 1 to 5 show frames 1, 2, 0, 1, 2 and the sixth stops, going
  // back to frame 0.
  if (repeatCount_ > 0 && framesShown_ >= count * repeatCount_) {
    stopAnimating();
    return;
  }
  setFrameIndex(framesShown_ % count);
}

void ImageView::setFrameIndex(int index) {
  frameIndex_ = index;
  if (frameObservable_) frameObservable_->set(index);
}

Observable<int>& ImageView::frameIndexObservable() {
  if (!frameObservable_) frameObservable_ = std::make_unique<Observable<int>>(frameIndex_);
  return *frameObservable_;
}

void ImageView::setDarkened(bool on) {
  darkened_ = on;
  if (!on) darkenedCache_ = Image();
}

Size ImageView::sizeThatFits(Size /*size*/) const { return displayedImage().size(); }

Size ImageView::intrinsicContentSize(double /*width*/) const {
  if (displayedImage().isNull()) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
  return displayedImage().size();
}

void ImageView::drawRect(Context& c, const Rect& rect) const {
  const Image& img = displayedImage();
  if (img.isNull()) return;
  const Rect dest = img.isResizable() ? rect : rectForContentMode(contentMode(), img.size(), rect);
  // The addresses match only when displayedImage() fell through to the plain picture; animation
  // frames and the highlighted picture are drawn undarkened.
  if (darkened_ && &img == &image_) {
    // The darker copy is made once per picture.
    if (darkenedCache_.isNull()) darkenedCache_ = image_.colorized(Color::grey(0.6));
    c.drawImage(darkenedCache_, dest);
    return;
  }
  c.drawImage(img, dest);
}

}  // namespace platform::ui
