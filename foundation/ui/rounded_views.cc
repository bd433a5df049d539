#include "foundation/ui/rounded_views.h"

#include "platform/ui/drawing.h"

namespace foundation {
namespace ui = platform::ui;
namespace {

void fillRounded(ui::Context& context, const ui::Rect& bounds, double radius, ui::Color color) {
  ui::Path path;
  path.addRoundedRect(bounds, radius);
  context.setFillColor(color);
  context.fillPath(path);
}

}  // namespace

double RoundCornersLabel::roundedCornerRadius() const { return (bounds().height() + 30) * 0.05; }

void RoundCornersLabel::drawRect(ui::Context& context, const ui::Rect& rect) const {
  fillRounded(context, bounds(), roundedCornerRadius(), ui::Color::whiteColor());
  Label::drawRect(context, rect);
}

double RoundCornersButton::roundedCornerRadius() const { return (bounds().height() + 30) * 0.05; }

void RoundCornersButton::drawRect(ui::Context& context, const ui::Rect&) const {
  fillRounded(context, bounds(), roundedCornerRadius(), ui::Color::whiteColor());
}

double RoundCornersView::roundedCornerRadius() const { return bounds().height() * 0.05; }

void RoundCornersView::drawRect(ui::Context& context, const ui::Rect&) const {
  fillRounded(context, bounds(), roundedCornerRadius(), ui::Color::grey(0.71));
}

void ScrollView::layoutSubviews() {
  ui::ScrollView::layoutSubviews();
  auto delegate = scrollDelegate();
  ui::View* zoomed = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
  if (!zoomed) return;
  const ui::Size outer = bounds().size;
  ui::Rect frame = zoomed->frame();
  frame.origin.x = frame.width() < outer.width ? (outer.width - frame.width()) / 2 : 0;
  frame.origin.y = frame.height() < outer.height ? (outer.height - frame.height()) / 2 : 0;
  zoomed->setFrame(frame);
}

}  // namespace foundation
