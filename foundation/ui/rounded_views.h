// Views that draw a rounded background (four straight edges and four
// quarter-circle corners), and the zooming scroll view that keeps a small
// zoomed view centred.
#pragma once

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace foundation {

// A white rounded background of radius (height + 30) × 0.05 under the text.
class RoundCornersLabel : public platform::ui::Label {
 public:
  using Label::Label;
  double roundedCornerRadius() const;
  void drawRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;
};

// A white rounded background of radius (height + 30) × 0.05 and nothing
// else of its own (the title and image views draw themselves).
class RoundCornersButton : public platform::ui::Button {
 public:
  using Button::Button;
  double roundedCornerRadius() const;
  void drawRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;
};

// An opaque grey (0.71) rounded background of radius height × 0.05.
class RoundCornersView : public platform::ui::View {
 public:
  using View::View;
  double roundedCornerRadius() const;
  void drawRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;
};

// After the standard layout, the view the delegate names for zooming sits
// centred while it is smaller than the scroll view (x, y of 0 once it is
// as large); its size does not change.
class ScrollView : public platform::ui::ScrollView {
 public:
  using platform::ui::ScrollView::ScrollView;
  void layoutSubviews() override;
};

}  // namespace foundation
