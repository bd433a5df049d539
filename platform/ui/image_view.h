// Image views: a picture placed by the content mode, a highlighted
// alternative, and frame animation stepped on the platform clock.
// User interaction is off by default, as on the phone.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

// Where a picture of `imageSize` lands in `bounds` under `mode`.
Rect rectForContentMode(ContentMode mode, Size imageSize, const Rect& bounds);

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  explicit ImageView(Image image);
  ~ImageView() override;
  const char* className() const override { return "UIImageView"; }

  const Image& image() const { return image_; }
  void setImage(Image image);
  const Image& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(Image image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on) { highlighted_ = on; }
  // What is drawn now: the animation frame, the highlighted picture, or the
  // picture.
  const Image& displayedImage() const;

  // ---- Frame animation ---------------------------------------------------
  const std::vector<Image>& animationImages() const { return frames_; }
  void setAnimationImages(std::vector<Image> frames);
  // 0: frame count × 1/30 s.
  double animationDuration() const;
  void setAnimationDuration(double seconds) { duration_ = seconds; }
  // 0: forever.
  int animationRepeatCount() const { return repeatCount_; }
  void setAnimationRepeatCount(int n) { repeatCount_ = n; }
  // Virtual so a view that plays another kind of frames (AnimatedImageView)
  // answers through an ImageView too.
  virtual void startAnimating();
  virtual void stopAnimating();
  virtual bool isAnimating() const { return timer_ != nullptr; }
  // The frame shown (0 when not animating); observers hear every step.
  int currentFrameIndex() const { return frameIndex_; }
  Observable<int>& frameIndexObservable();

  // Drawn darker (a highlighted button's picture).
  void setDarkened(bool on);

  Size sizeThatFits(Size size) const override;
  // The picture's size; none without a picture.
  Size intrinsicContentSize(double width = 0) const override;
  void drawRect(Context& context, const Rect& rect) const override;

 protected:
  // Sets the frame index and tells its observers.
  void setFrameIndex(int index);

 private:
  void step();

  Image image_;
  Image highlightedImage_;
  bool highlighted_ = false;
  bool darkened_ = false;
  mutable Image darkenedCache_;  // made on first draw
  std::vector<Image> frames_;
  double duration_ = 0;
  int repeatCount_ = 0;
  int frameIndex_ = 0;
  int framesShown_ = 0;
  std::shared_ptr<Timer> timer_;
  std::unique_ptr<Observable<int>> frameObservable_;
};

}  // namespace platform::ui
