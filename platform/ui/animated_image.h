// Animated pictures: every frame of a GIF composited on its logical screen,
// with its delay, and a view that steps them on the platform's timers.
//
// A still PNG or JPEG reads as a one-frame animated picture, so callers treat
// every face alike. Copies share the frames. A long GIF keeps only its first
// frames decoded (the cap below); later frames are decoded again from the
// bytes as they are asked for, so memory stays bounded whatever the length.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

// A frame delay below this (many GIFs say 0 or 0.01 s) is shown for
// kGifDefaultFrameDelay instead, as browsers do.
inline constexpr double kGifMinimumFrameDelay = 0.02;
inline constexpr double kGifDefaultFrameDelay = 0.1;
// Frames kept decoded: at most this many, and no more than fit in
// kAnimatedImageByteBudget (at least one). Later frames are decoded on demand.
inline constexpr int kAnimatedImageFrameCap = 32;
inline constexpr std::size_t kAnimatedImageByteBudget = 16u * 1024 * 1024;

class AnimatedImage {
 public:
  // A GIF gives all its frames; a PNG or JPEG one frame with delay 0 and
  // loop count 1. Data under 4 bytes, unknown or damaged data gives none.
  // `frameCap` overrides kAnimatedImageFrameCap (tests use small caps).
  static std::optional<AnimatedImage> fromData(std::span<const std::uint8_t> bytes, double scale = 1,
                                               int frameCap = kAnimatedImageFrameCap);
  static std::optional<AnimatedImage> fromData(std::string_view bytes, double scale = 1,
                                               int frameCap = kAnimatedImageFrameCap);
  // Reads the file; "@2x"/"@3x" in its stem sets the scale. None when the
  // file is missing or its content is not a picture.
  static std::optional<AnimatedImage> fromFile(const std::string& path, int frameCap = kAnimatedImageFrameCap);

  int frameCount() const;
  // The composited frame (the whole logical screen), 0 ≤ index < frameCount.
  // Frames beyond the cap are decoded here; a frame whose data turns out
  // damaged gives the last frame that decoded.
  Image frameAt(int index) const;
  // Seconds the frame is shown, after the minimum-delay rule.
  double delayAt(int index) const;
  // Sum of the delays.
  double duration() const;
  // Times the animation plays: 0 = forever (the GIF's loop extension with 0);
  // a GIF without the extension plays once (1).
  int loopCount() const;
  // Size of a frame in points.
  Size size() const;
  double scale() const;
  // Frames held decoded now (the cap or fewer); tests check the bound.
  int decodedFrameCount() const;

  struct State;

 private:
  explicit AnimatedImage(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// An image view that plays an animated picture frame by frame, each frame for
// its own delay, on the platform timers (the test clock in tests). The
// current frame index is the image view's (currentFrameIndex and its
// observable); animationRepeatCount is the number of plays (0 = forever),
// set to the picture's loop count by setAnimatedImage. When the plays are
// over the view stops on the last frame.
class AnimatedImageView : public ImageView {
 public:
  AnimatedImageView();
  explicit AnimatedImageView(const Rect& frame);
  ~AnimatedImageView() override;
  const char* className() const override { return "AnimatedImageView"; }

  // Stops any animation and shows the first frame; the view's size is left
  // alone. Passing none clears the picture.
  void setAnimatedImage(std::optional<AnimatedImage> image);
  const std::optional<AnimatedImage>& animatedImage() const { return animated_; }

  // A one-frame picture does not animate.
  void startAnimating() override;
  // Stays on the frame shown.
  void stopAnimating() override;
  bool isAnimating() const override { return timer_ != nullptr; }

 private:
  void schedule();
  void step();
  void show(int index);

  std::optional<AnimatedImage> animated_;
  int playsDone_ = 0;
  std::shared_ptr<Timer> timer_;
};

}  // namespace platform::ui
