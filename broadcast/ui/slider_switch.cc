#include "broadcast/ui/slider_switch.h"

#include <cmath>

#include "platform/ui/animation.h"
#include "platform/ui/drawing.h"
#include "platform/ui/gesture.h"
#include "platform/ui/touch.h"

namespace broadcast {

namespace ui = platform::ui;

namespace {

enum SliderCorner : unsigned { kSliderTopLeft = 1, kSliderTopRight = 2, kSliderBottomLeft = 4, kSliderBottomRight = 8 };

// A rectangle in `size` whose chosen corners are rounded by `r`.
std::shared_ptr<const ui::Path> sliderCornerMask(ui::Size size, unsigned corners, double r) {
  auto path = std::make_shared<ui::Path>();
  const double w = size.width;
  const double h = size.height;
  const auto radius = [&](SliderCorner c) { return (corners & c) != 0 ? r : 0.0; };
  const double tl = radius(kSliderTopLeft);
  const double tr = radius(kSliderTopRight);
  const double br = radius(kSliderBottomRight);
  const double bl = radius(kSliderBottomLeft);
  path->moveTo({tl, 0});
  path->lineTo({w - tr, 0});
  if (tr > 0) path->addArc({w - tr, tr}, tr, -M_PI / 2, 0, true);
  path->lineTo({w, h - br});
  if (br > 0) path->addArc({w - br, h - br}, br, 0, M_PI / 2, true);
  path->lineTo({bl, h});
  if (bl > 0) path->addArc({bl, h - bl}, bl, M_PI / 2, M_PI, true);
  path->lineTo({0, tl});
  if (tl > 0) path->addArc({tl, tl}, tl, M_PI, 3 * M_PI / 2, true);
  path->close();
  return path;
}

}  // namespace

// The marker: a plain button that keeps how far the finger moved along the
// last drag event, so the drag action can move it by as much.
class SliderSwitch::Marker : public ui::Button {
 public:
  Marker() : ui::Button(ui::ButtonType::Custom) {}
  const char* className() const override { return "UIButton"; }
  bool horizontal = true;
  double pendingDelta = 0;

  void touchesMoved(const ui::TouchList& touches) override {
    pendingDelta = 0;
    for (const ui::Touch* touch : touches) {
      const ui::Point now = touch->locationInView(this);
      const ui::Point before = touch->previousLocationInView(this);
      pendingDelta += horizontal ? now.x - before.x : now.y - before.y;
    }
    ui::Button::touchesMoved(touches);
  }
};

SliderSwitch::SliderSwitch(const ui::Rect& frame) : ui::View(frame) {}

ui::Button* SliderSwitch::toggleButton() const { return toggleButton_.get(); }

SliderSwitch::~SliderSwitch() = default;

void SliderSwitch::setFrameHorizontal(const ui::Rect& frame, int n, double cornerRadius) {
  build(frame, n, cornerRadius, true);
}

void SliderSwitch::setFrameVertical(const ui::Rect& frame, int n, double cornerRadius) {
  build(frame, n, cornerRadius, false);
}

void SliderSwitch::build(const ui::Rect& frame, int n, double cornerRadius, bool horizontal) {
  for (auto& label : labels_) {
    if (label) label->removeFromSuperview();
    label.reset();
  }
  if (toggleButton_) toggleButton_->removeFromSuperview();
  horizontal_ = horizontal;
  numberOflabels_ = n;
  selectedIndex_ = 0;
  const bool fits = n >= 2 && n <= kMaxFields;
  if (fits) {
    // Single precision as the layout always was: the fields' edges then add
    // up the same way the marker's origin is compared against them.
    const float step = horizontal ? static_cast<float>(frame.width()) / static_cast<float>(n)
                                  : static_cast<float>(frame.height()) / static_cast<float>(n);
    float pos = horizontal ? static_cast<float>(frame.x()) : static_cast<float>(frame.y());
    for (int k = 1; k <= n; ++k) {
      const ui::Rect r = horizontal ? ui::Rect(pos, frame.y(), step, frame.height())
                                    : ui::Rect(frame.x(), pos, frame.width(), step);
      pos += step;
      auto label = std::make_shared<ui::Label>(r);
      label->setTextAlignment(ui::TextAlignment::Center);
      label->setUserInteractionEnabled(true);
      std::weak_ptr<SliderSwitch> weak = std::static_pointer_cast<SliderSwitch>(shared_from_this());
      label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, k](ui::GestureRecognizer&) {
        if (auto me = weak.lock()) me->tapField(k);
      }));
      if (k == 1) {
        label->setMaskPath(sliderCornerMask(r.size, horizontal ? (kSliderTopLeft | kSliderBottomLeft)
                                                             : (kSliderTopLeft | kSliderTopRight),
                                            cornerRadius));
      } else if (k == n) {
        label->setMaskPath(sliderCornerMask(r.size, horizontal ? (kSliderTopRight | kSliderBottomRight)
                                                             : (kSliderBottomLeft | kSliderBottomRight),
                                            cornerRadius));
      }
      addSubview(label);
      labels_[static_cast<std::size_t>(k - 1)] = std::move(label);
    }
  }
  auto marker = std::make_shared<Marker>();
  marker->horizontal = horizontal;
  marker->setTitle(std::string());
  marker->setFrame(fits ? labels_[0]->frame() : ui::Rect());
  marker->setBorderWidth(kMarkerBorderWidth);
  marker->setBorderColor(ui::Color::lightGrayColor());
  marker->setCornerRadius(cornerRadius);
  if (horizontal) {
    marker->setBackgroundColor(ui::Color::rgba(0.1, 0.1, 0, 0.1));
    marker->setTitleColor(ui::Color::rgba(0.3, 0.1, 0.4, 1));
  } else {
    marker->setBackgroundColor(ui::Color::clearColor());
  }
  std::weak_ptr<SliderSwitch> weak = std::static_pointer_cast<SliderSwitch>(shared_from_this());
  marker->addAction(ui::kControlEventTouchDragInside, [weak](ui::Control& c, ui::ControlEvent) {
    if (auto me = weak.lock()) me->dragMarker(static_cast<Marker&>(c).pendingDelta);
  });
  marker->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto me = weak.lock()) me->snapMarker();
  });
  addSubview(marker);
  toggleButton_ = std::move(marker);
}

ui::Label* SliderSwitch::label(int k) const {
  if (k < 1 || k > kMaxFields) return nullptr;
  return labels_[static_cast<std::size_t>(k - 1)].get();
}

void SliderSwitch::setText(const std::string& text, int textIndex) {
  if (auto* field = label(textIndex)) field->setText(text);
}

void SliderSwitch::setTextColor(ui::Color color) {
  for (auto& field : labels_) {
    if (field) field->setTextColor(color);
  }
}

void SliderSwitch::setFrameBackgroundColor(ui::Color color) {
  for (auto& field : labels_) {
    if (field) field->setBackgroundColor(color);
  }
}

void SliderSwitch::setSwitchFrameColor(ui::Color color) {
  if (toggleButton_) toggleButton_->setBorderColor(color);
}

void SliderSwitch::setSwitchBorderWidth(double width) {
  if (toggleButton_) toggleButton_->setBorderWidth(width);
}

float SliderSwitch::axisOrigin(const ui::Rect& r) const {
  return static_cast<float>(horizontal_ ? r.x() : r.y());
}

void SliderSwitch::moveMarkerTo(const ui::Rect& frame) {
  ui::animate(0, [&] { toggleButton_->setFrame(frame); });
}

void SliderSwitch::select(int index) {
  selectedIndex_ = index;
  if (auto delegate = delegate_.lock()) delegate->slideView(*this, static_cast<unsigned>(index));
}

void SliderSwitch::selectFieldUnderMarker() {
  const float origin = axisOrigin(toggleButton_->frame());
  for (int k = 1; k <= numberOflabels_ && k <= kMaxFields; ++k) {
    const ui::Label* field = label(k);
    if (field && axisOrigin(field->frame()) == origin) {
      select(k - 1);
      return;
    }
  }
}

void SliderSwitch::tapField(int k) {
  const ui::Label* field = label(k);
  if (!field || !toggleButton_) return;
  moveMarkerTo(field->frame());
  select(k - 1);
}

void SliderSwitch::dragMarker(double delta) {
  if (!toggleButton_ || !label(1)) return;
  const int n = numberOflabels_;
  ui::animate(0, [&] {
    ui::Point centre = toggleButton_->center();
    (horizontal_ ? centre.x : centre.y) += delta;
    toggleButton_->setCenter(centre);
  });
  const float origin = axisOrigin(toggleButton_->frame());
  if (origin > axisOrigin(label(n)->frame())) {
    moveMarkerTo(label(n)->frame());
  } else if (origin < axisOrigin(label(1)->frame())) {
    moveMarkerTo(label(1)->frame());
  }
  selectFieldUnderMarker();
}

void SliderSwitch::snapMarker() {
  if (!toggleButton_ || !label(1)) return;
  const int n = numberOflabels_;
  const float origin = axisOrigin(toggleButton_->frame());
  std::array<float, kMaxFields> d{};
  for (int k = 1; k <= n; ++k) d[static_cast<std::size_t>(k - 1)] = std::fabs(origin - axisOrigin(label(k)->frame()));
  int chosen = 0;
  // The ties first, then the strict minimum; a later match overrides.
  for (int k = 1; k < n; ++k) {
    if (d[static_cast<std::size_t>(k - 1)] == d[static_cast<std::size_t>(k)]) chosen = k;
  }
  for (int k = 1; k <= n; ++k) {
    bool smallest = true;
    for (int j = 1; j <= n; ++j) {
      if (j != k && !(d[static_cast<std::size_t>(k - 1)] < d[static_cast<std::size_t>(j - 1)])) smallest = false;
    }
    if (smallest) chosen = k;
  }
  if (chosen > 0) moveMarkerTo(label(chosen)->frame());
  selectFieldUnderMarker();
}

ui::View* SliderSwitch::hitTest(ui::Point point) {
  const auto& subs = subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    const ui::Point local = convertPointToView(point, it->get());
    if (ui::View* hit = (*it)->hitTest(local)) return hit;
  }
  return ui::View::hitTest(point);
}

}  // namespace broadcast
