// Frame arithmetic, label measuring and dressing, inset shadows and solid
// images for the business modules' hand-made layouts. Every module's
// accessor of a name (x, left, right, current_x …) gives the same result,
// so one set serves them all. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform::ui {
class ViewController;
}

namespace business {

// ---- Frame accessors (each setter keeps the other quantities) ----

double x(const platform::ui::View& v);
double y(const platform::ui::View& v);
double width(const platform::ui::View& v);
double height(const platform::ui::View& v);
double right(const platform::ui::View& v);   // x + width
double bottom(const platform::ui::View& v);  // y + height
double centerX(const platform::ui::View& v);
double centerY(const platform::ui::View& v);
platform::ui::Point bottomRight(const platform::ui::View& v);
platform::ui::Point bottomLeft(const platform::ui::View& v);
platform::ui::Point topRight(const platform::ui::View& v);
platform::ui::Point innerCenter(const platform::ui::View& v);  // (width / 2, height / 2)
void setX(platform::ui::View& v, double value);
void setY(platform::ui::View& v, double value);
void setWidth(platform::ui::View& v, double value);
void setHeight(platform::ui::View& v, double value);
void setSize(platform::ui::View& v, platform::ui::Size size);
void setOrigin(platform::ui::View& v, platform::ui::Point origin);
// Moves the view so its right (bottom) edge lies at the value.
void setRight(platform::ui::View& v, double value);
void setBottom(platform::ui::View& v, double value);
void setCenterX(platform::ui::View& v, double value);
void setCenterY(platform::ui::View& v, double value);
// Adds the offset to the centre.
void moveBy(platform::ui::View& v, platform::ui::Point offset);
// Width and height times the factor, origin kept.
void scaleBy(platform::ui::View& v, double factor);
// Shrinks the view, proportions kept, to fit the size; never enlarges it.
void fitInSize(platform::ui::View& v, platform::ui::Size size);

// ---- Other view operations ----

std::shared_ptr<platform::ui::View> lineWithColor(platform::ui::Color color, const platform::ui::Rect& frame);
void removeAllSubviews(platform::ui::View& v);
// The first controller up the responder chain, or null.
platform::ui::ViewController* viewController(const platform::ui::View& v);

// The inset shadow's tag.
inline constexpr int kInsetShadowTag = 2132;
// A clear view over the bounds with a gradient per named side ("top",
// "bottom", "left", "right"; repeats and other names ignored) from the
// colour at the edge to clear over the radius.
std::shared_ptr<platform::ui::View> createShadowViewWithRadius(const platform::ui::View& v, double radius,
                                                               platform::ui::Color color,
                                                               const std::vector<std::string>& directions);
void makeInsetShadowWithRadius(platform::ui::View& v, double radius, platform::ui::Color color,
                               const std::vector<std::string>& directions);
void makeInsetShadowWithRadius(platform::ui::View& v, float radius, float alpha);
void makeInsetShadow(platform::ui::View& v);

// ---- Labels ----

// 0: a "#028be6" border of 2 × W / 375; 1: a clear border of width 0; other
// values change nothing.
void setBorder(platform::ui::Label& label, int kind);
// Unlimited lines, word wrapping, sized to fit.
void setMultiline(platform::ui::Label& label);
// Spreads a text of two or more characters over the label's width by
// kerning every character but the last.
void setAlignmentRightandLeft(platform::ui::Label& label);
// The text's width in the label's font on one line (of the given text and
// font when named).
float labelLength(const platform::ui::Label& label);
float labelLength(const platform::ui::Label& label, const std::string& text);
float labelLength(const platform::ui::Label& label, const std::string& text, const platform::ui::Font& font);
// The text's height wrapped to the label's width, plus 2 points; the named
// text and font's without the 2 points.
float labelHeight(const platform::ui::Label& label);
float labelheight(const platform::ui::Label& label, const std::string& text, const platform::ui::Font& font);

// ---- Images ----

// A picture of the size at scale 1 filled with the colour.
platform::ui::Image imageWithSize(platform::ui::Size size, platform::ui::Color color);

}  // namespace business
