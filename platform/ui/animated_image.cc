#include "platform/ui/animated_image.h"

#include "platform/timer.h"

namespace platform::ui {

struct AnimatedImage::State {
  Image still;
};

std::optional<AnimatedImage> AnimatedImage::fromData(std::span<const std::uint8_t> bytes, double scale, int) {
  if (bytes.size() < 4) return std::nullopt;
  auto image = Image::decode(bytes, scale);
  if (!image.ok()) return std::nullopt;
  auto state = std::make_shared<State>();
  state->still = *image;
  return AnimatedImage(std::move(state));
}

std::optional<AnimatedImage> AnimatedImage::fromData(std::string_view bytes, double scale, int frameCap) {
  return fromData(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  scale, frameCap);
}

std::optional<AnimatedImage> AnimatedImage::fromFile(const std::string&, int) { return std::nullopt; }

int AnimatedImage::frameCount() const { return 1; }
Image AnimatedImage::frameAt(int) const { return state_->still; }
double AnimatedImage::delayAt(int) const { return 0; }
double AnimatedImage::duration() const { return 0; }
int AnimatedImage::loopCount() const { return 1; }
Size AnimatedImage::size() const { return state_->still.size(); }
double AnimatedImage::scale() const { return state_->still.scale(); }
int AnimatedImage::decodedFrameCount() const { return 1; }

AnimatedImageView::AnimatedImageView() : AnimatedImageView(Rect()) {}
AnimatedImageView::AnimatedImageView(const Rect& frame) : ImageView(frame) {}
AnimatedImageView::~AnimatedImageView() {
  if (timer_) timer_->invalidate();
}
void AnimatedImageView::setAnimatedImage(std::optional<AnimatedImage> image) {
  animated_ = std::move(image);
  setImage(animated_ ? animated_->frameAt(0) : Image());
}
void AnimatedImageView::startAnimating() {}
void AnimatedImageView::stopAnimating() {}
void AnimatedImageView::schedule() {}
void AnimatedImageView::step() {}
void AnimatedImageView::show(int) {}

}  // namespace platform::ui
