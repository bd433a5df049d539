// The small controls: switch, slider, segmented control, page control, and
// the two indicators (activity, progress). Values set from code never send
// value-changed; user touches do, as on the phone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/image.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class Switch : public Control {
 public:
  Switch();
  explicit Switch(const Rect& frame);
  const char* className() const override { return "UISwitch"; }
  bool isOn() const { return on_; }
  // No value-changed: only a user toggle sends it.
  void setOn(bool on, bool animated = false);
  const std::optional<Color>& onTintColor() const { return onTint_; }
  void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
  // 51 × 31, whatever is asked.
  Size sizeThatFits(Size size) const override;
  void drawRect(Context& context, const Rect& rect) const override;

 protected:
  void endTracking(const Touch* touch) override;

 private:
  bool on_ = false;
  std::optional<Color> onTint_;
};

class Slider : public Control {
 public:
  Slider();
  explicit Slider(const Rect& frame);
  const char* className() const override { return "UISlider"; }
  double value() const { return value_; }
  // Clamped to [minimum, maximum]; no event.
  void setValue(double value, bool animated = false);
  double minimumValue() const { return min_; }
  void setMinimumValue(double v);
  double maximumValue() const { return max_; }
  void setMaximumValue(double v);
  // On: value-changed while dragging; off: once at the end.
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool on) { continuous_ = on; }
  void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; }
  void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; }
  // The value at a horizontal position in the slider.
  double valueForX(double x) const;
  void drawRect(Context& context, const Rect& rect) const override;

 protected:
  bool beginTracking(const Touch& touch) override;
  bool continueTracking(const Touch& touch) override;
  void endTracking(const Touch* touch) override;

 private:
  void track(const Touch& touch);

  double value_ = 0;
  double min_ = 0;
  double max_ = 1;
  bool continuous_ = true;
  bool changedWhileTracking_ = false;
  std::optional<Color> minTint_;
  std::optional<Color> maxTint_;
};

class SegmentedControl : public Control {
 public:
  static constexpr int kNoSegment = -1;

  SegmentedControl();
  explicit SegmentedControl(std::vector<std::string> titles);
  const char* className() const override { return "UISegmentedControl"; }
  std::size_t numberOfSegments() const { return segments_.size(); }
  // `index` past the end appends.
  void insertSegment(std::string title, std::size_t index);
  void insertSegment(Image image, std::size_t index);
  void removeSegment(std::size_t index);
  void removeAllSegments();
  std::string titleForSegment(std::size_t index) const;
  void setTitle(std::string title, std::size_t index);
  void setEnabled(bool enabled, std::size_t index);
  bool isEnabledForSegment(std::size_t index) const;
  // kNoSegment when none.
  int selectedSegmentIndex() const { return selected_; }
  // No event; out of range selects none.
  void setSelectedSegmentIndex(int index);
  // The chosen segment's title colour (white when unset), for a control
  // tinted white on a coloured bar.
  const std::optional<Color>& selectedTitleColor() const { return selectedTitleColor_; }
  void setSelectedTitleColor(std::optional<Color> color);
  // Momentary controls clear the selection once the event has been sent.
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool on) { momentary_ = on; }
  // The segment under a point of the control, or kNoSegment.
  int segmentAt(Point p) const;
  Size sizeThatFits(Size size) const override;
  void drawRect(Context& context, const Rect& rect) const override;

 protected:
  void endTracking(const Touch* touch) override;

 private:
  struct Segment {
    std::string title;
    Image image;
    bool enabled = true;
  };
  std::vector<Segment> segments_;
  int selected_ = kNoSegment;
  std::optional<Color> selectedTitleColor_;
  bool momentary_ = false;
};

class PageControl : public Control {
 public:
  PageControl();
  explicit PageControl(const Rect& frame);
  const char* className() const override { return "UIPageControl"; }
  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int n);
  int currentPage() const { return current_; }
  // Clamped to [0, pages − 1].
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool on) { hidesForSinglePage_ = on; }
  void setPageIndicatorTintColor(std::optional<Color> c) { dotTint_ = c; }
  void setCurrentPageIndicatorTintColor(std::optional<Color> c) { currentTint_ = c; }
  // Dots of 7 points, 9 apart, 37 high.
  static Size sizeForNumberOfPages(int pages);
  Size sizeThatFits(Size size) const override;
  void drawRect(Context& context, const Rect& rect) const override;

 protected:
  void endTracking(const Touch* touch) override;

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
  std::optional<Color> dotTint_;
  std::optional<Color> currentTint_;
};

enum class ActivityIndicatorStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  const char* className() const override { return "UIActivityIndicatorView"; }
  ActivityIndicatorStyle style() const { return style_; }
  void setStyle(ActivityIndicatorStyle style);
  const std::optional<Color>& color() const { return color_; }
  void setColor(std::optional<Color> c) { color_ = c; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  // On by default: a stopped indicator is hidden.
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool on);
  Size sizeThatFits(Size size) const override;
  void drawRect(Context& context, const Rect& rect) const override;

 private:
  ActivityIndicatorStyle style_;
  std::optional<Color> color_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

enum class ProgressViewStyle { Default = 0, Bar = 1 };

class ProgressView : public View {
 public:
  explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
  const char* className() const override { return "UIProgressView"; }
  double progress() const { return progress_; }
  // Clamped to 0…1.
  void setProgress(double progress, bool animated = false);
  void setProgressTintColor(std::optional<Color> c) { progressTint_ = c; }
  void setTrackTintColor(std::optional<Color> c) { trackTint_ = c; }
  Size sizeThatFits(Size size) const override;
  void drawRect(Context& context, const Rect& rect) const override;

 private:
  ProgressViewStyle style_;
  double progress_ = 0;
  std::optional<Color> progressTint_;
  std::optional<Color> trackTint_;
};

}  // namespace platform::ui
