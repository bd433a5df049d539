// SliderSwitch: two to five equal text fields side by side (or stacked) with
// a translucent bordered marker over the selected one. A tap on a field
// moves the marker there; the marker can also be dragged along the axis
// and, when let go, snaps onto the nearest field (half-way goes to the
// lower-numbered one). The delegate hears the selected index (from 0).
// Fields are numbered from 1 in setText. Main thread.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace broadcast {

class SliderSwitch;

class SliderSwitchDelegate {
 public:
  virtual ~SliderSwitchDelegate() = default;
  // slideView:switchChangedAtIndex:
  virtual void slideView(SliderSwitch& slider, unsigned index) = 0;
};

class SliderSwitch : public platform::ui::View {
 public:
  static constexpr int kMaxFields = 5;
  static constexpr double kMarkerBorderWidth = 4;

  // An empty control; one of the two layouts must follow.
  explicit SliderSwitch(const platform::ui::Rect& frame);
  ~SliderSwitch() override;
  const char* className() const override { return "SliderSwitch"; }

  // n fields (2 to 5; any other n builds only the marker) within `frame`,
  // whose origin offsets the fields, and the marker over field 1.
  void setFrameHorizontal(const platform::ui::Rect& frame, int n, double cornerRadius);
  void setFrameVertical(const platform::ui::Rect& frame, int n, double cornerRadius);

  // Index 1 to n; never tells the delegate.
  void setText(const std::string& text, int textIndex);
  void setTextColor(platform::ui::Color color);
  void setFrameBackgroundColor(platform::ui::Color color);
  void setSwitchFrameColor(platform::ui::Color color);
  void setSwitchBorderWidth(double width);

  // Subviews first, topmost down, even outside the control's bounds.
  platform::ui::View* hitTest(platform::ui::Point point) override;

  // Field k (1 to 5), or null when it does not exist.
  platform::ui::Label* label(int k) const;
  platform::ui::Button* toggleButton() const;
  int numberOflabels() const { return numberOflabels_; }
  int selectedIndex() const { return selectedIndex_; }
  void setDelegate(std::weak_ptr<SliderSwitchDelegate> delegate) { delegate_ = std::move(delegate); }

  // What the marker's touch events run (public for the shell and tests that
  // drive the control without a finger).
  void dragMarker(double delta);
  void snapMarker();
  void tapField(int k);

 private:
  class Marker;
  void build(const platform::ui::Rect& frame, int n, double cornerRadius, bool horizontal);
  // Origin of a frame along the axis.
  float axisOrigin(const platform::ui::Rect& r) const;
  void moveMarkerTo(const platform::ui::Rect& frame);
  // Reports the first field whose origin the marker's equals.
  void selectFieldUnderMarker();
  void select(int index);

  std::array<std::shared_ptr<platform::ui::Label>, kMaxFields> labels_{};
  std::shared_ptr<Marker> toggleButton_;
  int numberOflabels_ = 0;
  int selectedIndex_ = 0;
  bool horizontal_ = true;
  std::weak_ptr<SliderSwitchDelegate> delegate_;
};

}  // namespace broadcast
