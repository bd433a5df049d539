// Points, sizes, rectangles, edge insets, affine transforms and colours, in
// view coordinates (points, origin top-left, y grows downwards).
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Insets in the phone's order: top, left, bottom, right.
struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A rectangle may have a negative width or height; the min/max accessors and
// every operation below read it standardised, as the phone does. The null
// rectangle (what intersecting two disjoint rectangles gives) has an infinite
// origin and acts as the empty set in union and intersection.
struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  static Rect null();

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return std::fmin(origin.x, origin.x + size.width); }
  double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
  double minY() const { return std::fmin(origin.y, origin.y + size.height); }
  double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }

  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  // Null, or zero width or height.
  bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Same rectangle with a non-negative width and height.
Rect standardized(const Rect& r);
// Moves each edge inwards by dx (left and right) and dy (top and bottom);
// negative values grow the rectangle. A result narrower than zero is null.
Rect insetBy(const Rect& r, double dx, double dy);
// Moves the edges inwards by the insets.
Rect inset(const Rect& r, const EdgeInsets& insets);
Rect offsetBy(const Rect& r, double dx, double dy);
// The common part, or Rect::null() when they do not overlap (touching edges
// give a zero-size rectangle, as on the phone).
Rect intersection(const Rect& a, const Rect& b);
// The smallest rectangle holding both; a null operand is ignored.
Rect unionOf(const Rect& a, const Rect& b);
bool intersects(const Rect& a, const Rect& b);
// Half-open: the min edges are inside, the max edges are not.
bool contains(const Rect& r, Point p);
bool contains(const Rect& outer, const Rect& inner);
// Every coordinate finite: no NaN and no infinity (so not null either).
bool isFinite(Point p);
bool isFinite(const Rect& r);
// The smallest rectangle with whole-number edges that holds r.
Rect integral(const Rect& r);
// "{{x, y}, {w, h}}" with shortest number forms, for logs and test output.
std::string toString(const Rect& r);
std::string toString(Point p);
std::string toString(Size s);

// [a b 0; c d 0; tx ty 1], applied to row vectors as on the phone:
// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive angles turn clockwise on screen (y grows downwards).
  static AffineTransform rotation(double radians);

  bool isIdentity() const { return *this == AffineTransform{}; }
  // `this` first, then `then`.
  AffineTransform concat(const AffineTransform& then) const;
  // Identity when the transform is not invertible.
  AffineTransform inverted() const;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // The bounding box of the transformed corners.
  Rect apply(const Rect& r) const;

  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// RGBA with components in 0…1, not premultiplied.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;

  static constexpr Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  // Components in 0…255, alpha in 0…1.
  static constexpr Color rgb255(double r, double g, double b, double a = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
  }
  static constexpr Color grey(double white, double a = 1) { return {white, white, white, a}; }
  // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA", with or without "#" or "0x",
  // any case. Anything else gives nullopt.
  static std::optional<Color> fromHex(std::string_view hex);

  static constexpr Color clearColor() { return {0, 0, 0, 0}; }
  static constexpr Color blackColor() { return {0, 0, 0, 1}; }
  static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
  static constexpr Color darkGrayColor() { return grey(1.0 / 3); }
  static constexpr Color grayColor() { return grey(0.5); }
  static constexpr Color lightGrayColor() { return grey(2.0 / 3); }
  static constexpr Color redColor() { return {1, 0, 0, 1}; }
  static constexpr Color greenColor() { return {0, 1, 0, 1}; }
  static constexpr Color blueColor() { return {0, 0, 1, 1}; }
  static constexpr Color yellowColor() { return {1, 1, 0, 1}; }
  static constexpr Color orangeColor() { return {1, 0.5, 0, 1}; }
  static constexpr Color cyanColor() { return {0, 1, 1, 1}; }
  static constexpr Color magentaColor() { return {1, 0, 1, 1}; }
  static constexpr Color purpleColor() { return {0.5, 0, 0.5, 1}; }
  static constexpr Color brownColor() { return {0.6, 0.4, 0.2, 1}; }

  constexpr Color withAlpha(double a) const { return {red, green, blue, a}; }
  // "#RRGGBBAA", components rounded to 0…255.
  std::string toHex() const;

  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform::ui
