#include "subapps/business/shell/ui/view_categories.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "platform/text_encoding.h"
#include "platform/ui/drawing.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

double x(const ui::View& v) { return v.frame().x(); }
double y(const ui::View& v) { return v.frame().y(); }
double width(const ui::View& v) { return v.frame().width(); }
double height(const ui::View& v) { return v.frame().height(); }
double right(const ui::View& v) { return x(v) + width(v); }
double bottom(const ui::View& v) { return y(v) + height(v); }
double centerX(const ui::View& v) { return v.center().x; }
double centerY(const ui::View& v) { return v.center().y; }
ui::Point bottomRight(const ui::View& v) { return {right(v), bottom(v)}; }
ui::Point bottomLeft(const ui::View& v) { return {x(v), bottom(v)}; }
ui::Point topRight(const ui::View& v) { return {right(v), y(v)}; }
ui::Point innerCenter(const ui::View& v) { return {width(v) / 2, height(v) / 2}; }

void setOrigin(ui::View& v, ui::Point origin) { v.setFrame(ui::Rect(origin, v.frame().size)); }
void setSize(ui::View& v, ui::Size size) { v.setFrame(ui::Rect(v.frame().origin, size)); }
void setX(ui::View& v, double value) { setOrigin(v, {value, y(v)}); }
void setY(ui::View& v, double value) { setOrigin(v, {x(v), value}); }
void setWidth(ui::View& v, double value) { setSize(v, {value, height(v)}); }
void setHeight(ui::View& v, double value) { setSize(v, {width(v), value}); }
void setRight(ui::View& v, double value) { setX(v, value - width(v)); }
void setBottom(ui::View& v, double value) { setY(v, value - height(v)); }
void setCenterX(ui::View& v, double value) { v.setCenter({value, centerY(v)}); }
void setCenterY(ui::View& v, double value) { v.setCenter({centerX(v), value}); }
void moveBy(ui::View& v, ui::Point offset) { v.setCenter({centerX(v) + offset.x, centerY(v) + offset.y}); }
void scaleBy(ui::View& v, double factor) { setSize(v, {width(v) * factor, height(v) * factor}); }

void fitInSize(ui::View& v, ui::Size size) {
  double w = width(v);
  double h = height(v);
  if (h != 0 && h > size.height) {
    w *= size.height / h;
    h = size.height;
  }
  if (w != 0 && w >= size.width) {
    h *= size.width / w;
    w = size.width;
  }
  setSize(v, {w, h});
}

std::shared_ptr<ui::View> lineWithColor(ui::Color color, const ui::Rect& frame) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(color);
  return line;
}

void removeAllSubviews(ui::View& v) {
  while (!v.subviews().empty()) v.subviews().back()->removeFromSuperview();
}

ui::ViewController* viewController(const ui::View& v) {
  for (ui::Responder* r = v.nextResponder(); r; r = r->nextResponder()) {
    if (auto* controller = dynamic_cast<ui::ViewController*>(r)) return controller;
  }
  return nullptr;
}

namespace {

// One side's gradient, from the colour at the edge to clear inwards.
struct ShadowSide {
  ui::Rect frame;
  ui::Point from;  // unit coordinates of the side's box
  ui::Point to;
};

class InsetShadowView : public ui::View {
 public:
  InsetShadowView(const ui::Rect& frame, ui::Color color, std::vector<ShadowSide> sides)
      : View(frame), color_(color), sides_(std::move(sides)) {
    setBackgroundColor(ui::Color::clearColor());
    setUserInteractionEnabled(false);
  }
  const char* className() const override { return "UIView"; }
  std::size_t sideCount() const { return sides_.size(); }

  void drawRect(ui::Context& c, const ui::Rect&) const override {
    for (const auto& side : sides_) {
      const ui::Rect& f = side.frame;
      c.save();
      c.clipToRect(f);
      c.drawLinearGradient({color_, color_.withAlpha(0)}, {},
                           {f.x() + side.from.x * f.width(), f.y() + side.from.y * f.height()},
                           {f.x() + side.to.x * f.width(), f.y() + side.to.y * f.height()});
      c.restore();
    }
  }

 private:
  ui::Color color_;
  std::vector<ShadowSide> sides_;
};

}  // namespace

std::shared_ptr<ui::View> createShadowViewWithRadius(const ui::View& v, double radius, ui::Color color,
                                                     const std::vector<std::string>& directions) {
  const double w = v.bounds().width();
  const double h = v.bounds().height();
  std::vector<ShadowSide> sides;
  std::set<std::string> seen;
  for (const auto& name : directions) {
    if (!seen.insert(name).second) continue;
    if (name == "top") {
      sides.push_back({ui::Rect(0, 0, w, radius), {0.5, 0}, {0.5, 1}});
    } else if (name == "bottom") {
      sides.push_back({ui::Rect(0, h - radius, w, radius), {0.5, 1}, {0.5, 0}});
    } else if (name == "left") {
      sides.push_back({ui::Rect(0, 0, radius, h), {0, 0.5}, {1, 0.5}});
    } else if (name == "right") {
      sides.push_back({ui::Rect(w - radius, 0, radius, h), {1, 0.5}, {0, 0.5}});
    }
  }
  return std::make_shared<InsetShadowView>(ui::Rect(0, 0, w, h), color, std::move(sides));
}

void makeInsetShadowWithRadius(ui::View& v, double radius, ui::Color color, const std::vector<std::string>& directions) {
  auto shadow = createShadowViewWithRadius(v, radius, color, directions);
  shadow->setTag(kInsetShadowTag);
  v.addSubview(shadow);
}

void makeInsetShadowWithRadius(ui::View& v, float radius, float alpha) {
  makeInsetShadowWithRadius(v, radius, ui::Color::blackColor().withAlpha(alpha), {"top", "bottom", "left", "right"});
}

void makeInsetShadow(ui::View& v) { makeInsetShadowWithRadius(v, 3.0f, 0.5f); }

void setBorder(ui::Label& label, int kind) {
  if (kind == 0) {
    label.setBorderColor(colorWithHexString("#028be6"));
    label.setBorderWidth(scaled(2));
  } else if (kind == 1) {
    label.setBorderColor(ui::Color::clearColor());
    label.setBorderWidth(0);
  }
}

void setMultiline(ui::Label& label) {
  label.setNumberOfLines(0);
  label.setLineBreakMode(ui::LineBreakMode::WordWrap);
  label.sizeToFit();
}

void setAlignmentRightandLeft(ui::Label& label) {
  const std::string text = label.text();
  const std::u16string units = platform::utf8ToUtf16(text);
  if (units.size() < 2) return;
  ui::TextLayoutOptions options;
  options.maxWidth = width(label);
  options.lineBreakMode = ui::LineBreakMode::TruncateTail;
  const double textWidth = ui::textMeasurer()->measure(text, label.font(), options).width;
  // Rounded down to a 64th of a point: the renderer's own rounding of an
  // exact fit would otherwise wrap the last letter out of the line.
  const double kern = std::floor((width(label) - textWidth) / static_cast<double>(units.size() - 1) * 64) / 64;
  ui::AttributedString spread(text);
  (void)spread.addAttributes({0, units.size() - 1}, [kern](ui::TextAttributes& a) { a.kern = kern; });
  label.setAttributedText(std::move(spread));
}

float labelLength(const ui::Label& label, const std::string& text, const ui::Font& font) {
  return static_cast<float>(ui::textMeasurer()->measure(text, font).width);
}
float labelLength(const ui::Label& label, const std::string& text) { return labelLength(label, text, label.font()); }
float labelLength(const ui::Label& label) { return labelLength(label, label.text()); }

float labelheight(const ui::Label& label, const std::string& text, const ui::Font& font) {
  ui::TextLayoutOptions options;
  options.maxWidth = width(label);
  return static_cast<float>(ui::textMeasurer()->measure(text, font, options).height);
}
float labelHeight(const ui::Label& label) { return labelheight(label, label.text(), label.font()) + 2; }

ui::Image imageWithSize(ui::Size size, ui::Color color) {
  const int w = static_cast<int>(std::lround(size.width));
  const int h = static_cast<int>(std::lround(size.height));
  auto channel = [&](double c) { return static_cast<std::uint32_t>(std::lround(c * color.alpha * 255)); };
  const std::uint32_t word = (static_cast<std::uint32_t>(std::lround(color.alpha * 255)) << 24) |
                             (channel(color.red) << 16) | (channel(color.green) << 8) | channel(color.blue);
  return ui::Image::fromPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(std::max(0, w * h)), word), 1);
}

}  // namespace business
