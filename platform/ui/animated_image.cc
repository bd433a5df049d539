/*
 * Decodes a picture once into a state block that its copies share, then plays it in a view driven
 * by one-shot timers. Loading walks all the frames, recording each delay but keeping pixels just
 * for the first ones. Requests beyond those go through a single forward-moving decoder, which
 * copies of the picture also share. The view shows a frame, arms a timer for that frame's delay,
 * and on the tick moves to the next frame or ends the run.
 */
#include "platform/ui/animated_image.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/timer.h"
#include "platform/ui/internal_gif.h"

namespace platform::ui {

using internal::GifDecoder;

struct AnimatedImage::State {
  int width = 0;
  int height = 0;
  double scale = 1;
  int loopCount = 1;
  std::vector<double> delays;  // one per frame
  std::vector<Image> kept;     // the first frames, up to the cap

  // Frames past the cap: decoded again from the bytes, from where the last
  // kept frame left the decoder. Only the latest such frame is held.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::shared_ptr<const GifDecoder::Position> afterKept;
  // Guards the cursor, its index and its frame. The other fields are written just while loading,
  // so they are read without it.
  std::mutex mutex;
  std::unique_ptr<GifDecoder> cursor;
  int cursorIndex = -1;  // the frame the cursor last read
  Image cursorFrame;

  Image lateFrame(int index);
};

Image AnimatedImage::State::lateFrame(int index) {
  std::lock_guard lock(mutex);
  if (cursor && cursorIndex == index) return cursorFrame;
  // The cursor only moves forward, so an earlier frame means starting over from the saved
  // position. With 32 frames kept and the cursor at 40, asking for 35 sets the index to 31 and
  // then reads four frames.
  if (!cursor || cursorIndex > index) {
    cursor = GifDecoder::open(*bytes);
    if (!cursor) return kept.back();
    cursor->restore(*afterKept);
    cursorIndex = static_cast<int>(kept.size()) - 1;
    cursorFrame = Image();
  }
  while (cursorIndex < index) {
    double delay = 0;
    if (cursor->next(true, &delay) != GifDecoder::Step::Frame) {
      // Damaged past the cap: the frames stop where the data does.
      cursor.reset();
      return cursorFrame.isNull() ? kept.back() : cursorFrame;
    }
    ++cursorIndex;
  }
  cursorFrame = cursor->canvas(scale);
  return cursorFrame;
}

std::optional<AnimatedImage> AnimatedImage::fromData(std::span<const std::uint8_t> bytes, double scale, int frameCap) {
  if (bytes.size() < 4) return std::nullopt;
  // Written as a negation so that NaN falls back to 1 along with zero and negative scales.
  if (!(scale > 0)) scale = 1;
  auto state = std::make_shared<State>();
  state->scale = scale;
  if (Image::sniffFormat(bytes) != ImageFormat::Gif) {
    auto still = Image::decode(bytes, scale);
    if (!still.ok()) return std::nullopt;
    state->width = still->pixelWidth();
    state->height = still->pixelHeight();
    state->delays.push_back(0);
    state->kept.push_back(*still);
    return AnimatedImage(std::move(state));
  }
  // The copy the late frames are decoded from; dropped when every frame fits.
  auto owned = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  auto decoder = GifDecoder::open(*owned);
  if (!decoder) return std::nullopt;
  state->width = decoder->width();
  state->height = decoder->height();
  const std::size_t frameBytes = static_cast<std::size_t>(state->width) * state->height * 4;
  // At 1024 by 1024 pixels a frame takes 4 MiB, so the 16 MiB budget allows 4 frames even when
  // frameCap is 32. A frame larger than the budget still gives a cap of 1, which lateFrame relies
  // on when it falls back to the last kept frame.
  const std::size_t cap = std::max<std::size_t>(
      1, std::min<std::size_t>(static_cast<std::size_t>(std::max(frameCap, 1)), kAnimatedImageByteBudget / frameBytes));
  for (;;) {
    // Past the cap the loop still steps through the data, because the frame count is the number of
    // delays collected.
    const bool keep = state->kept.size() < cap;
    double delay = 0;
    const GifDecoder::Step step = decoder->next(keep, &delay);
    if (step == GifDecoder::Step::End) break;
    // Damage met here rejects the whole picture, even if earlier frames decoded.
    if (step == GifDecoder::Step::Damaged) return std::nullopt;
    state->delays.push_back(delay);
    if (!keep) continue;
    state->kept.push_back(decoder->canvas(scale));
    // Taken right after the last kept frame, before the decoder moves on, so that lateFrame
    // resumes exactly there.
    if (state->kept.size() == cap) state->afterKept = decoder->position();
  }
  if (state->delays.empty()) return std::nullopt;
  state->loopCount = decoder->loopCount();
  if (state->delays.size() > state->kept.size()) state->bytes = std::move(owned);
  state->afterKept = state->bytes ? state->afterKept : nullptr;
  return AnimatedImage(std::move(state));
}

std::optional<AnimatedImage> AnimatedImage::fromData(std::string_view bytes, double scale, int frameCap) {
  return fromData(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  scale, frameCap);
}

std::optional<AnimatedImage> AnimatedImage::fromFile(const std::string& path, int frameCap) {
  auto bytes = readWholeFile(path);
  if (!bytes.ok()) return std::nullopt;
  return fromData(std::span<const std::uint8_t>(*bytes), Image::scaleFromFileName(path), frameCap);
}

int AnimatedImage::frameCount() const { return static_cast<int>(state_->delays.size()); }

Image AnimatedImage::frameAt(int index) const {
  // An out-of-range index gives the nearest end frame. Loading never yields a picture without
  // frames, so the upper bound is at least 0.
  index = std::clamp(index, 0, frameCount() - 1);
  if (static_cast<std::size_t>(index) < state_->kept.size()) return state_->kept[static_cast<std::size_t>(index)];
  return state_->lateFrame(index);
}

double AnimatedImage::delayAt(int index) const {
  return state_->delays[static_cast<std::size_t>(std::clamp(index, 0, frameCount() - 1))];
}

double AnimatedImage::duration() const {
  double total = 0;
  for (double d : state_->delays) total += d;
  return total;
}

int AnimatedImage::loopCount() const { return state_->loopCount; }
Size AnimatedImage::size() const { return {state_->width / state_->scale, state_->height / state_->scale}; }
double AnimatedImage::scale() const { return state_->scale; }

int AnimatedImage::decodedFrameCount() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->kept.size()) + (state_->cursorFrame.isNull() ? 0 : 1);
}

// ---------------------------------------------------------------------------

AnimatedImageView::AnimatedImageView() : AnimatedImageView(Rect()) {}

AnimatedImageView::AnimatedImageView(const Rect& frame) : ImageView(frame) {}

AnimatedImageView::~AnimatedImageView() {
  if (timer_) timer_->invalidate();
}

// The old timer must stop before the picture is replaced, since a pending tick would step through
// the new one. Playback does not resume by itself.
void AnimatedImageView::setAnimatedImage(std::optional<AnimatedImage> image) {
  stopAnimating();
  animated_ = std::move(image);
  setAnimationRepeatCount(animated_ ? animated_->loopCount() : 0);
  if (animated_) {
    show(0);
  } else {
    setImage(Image());
    setFrameIndex(0);
  }
}

void AnimatedImageView::startAnimating() {
  // A call while already playing is ignored and does not rewind.
  if (!animated_ || animated_->frameCount() < 2 || timer_) return;
  playsDone_ = 0;
  show(0);
  schedule();
}

void AnimatedImageView::stopAnimating() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
}

void AnimatedImageView::schedule() {
  // The timer holds the view weakly, so a running animation does not keep it alive.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = Timer::schedule(animated_->delayAt(currentFrameIndex()), false, [weak](Timer&) {
    if (auto self = std::static_pointer_cast<AnimatedImageView>(weak.lock())) self->step();
  });
}

void AnimatedImageView::step() {
  int next = currentFrameIndex() + 1;
  if (next >= animated_->frameCount()) {
    ++playsDone_;
    // With 3 frames and a repeat count of 2, the sixth tick brings playsDone_ to 2 and ends the
    // run, after the last frame has had its full delay. A count of 0 never ends it.
    if (animationRepeatCount() > 0 && playsDone_ >= animationRepeatCount()) {
      // Clearing the timer makes isAnimating false and lets startAnimating run again.
      timer_.reset();
      return;
    }
    next = 0;
  }
  show(next);
  schedule();
}

// Needs a picture to be set. The index must be updated before schedule, which reads it to pick the
// delay.
void AnimatedImageView::show(int index) {
  setImage(animated_->frameAt(index));
  setFrameIndex(index);
  setNeedsDisplay();
}

}  // namespace platform::ui
