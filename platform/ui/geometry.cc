/*
 * Does the arithmetic for rectangles, affine transforms and colours, and writes them as text.
 * Rectangle arithmetic deals with null first, because its infinite origin would turn differences
 * into NaN, and then works mostly on min and max edges, which already allow for negative sizes.
 * Null therefore passes unchanged through chained calls. The functions keep no state.
 */
#include "platform/ui/geometry.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace platform::ui {

namespace {

std::string number(double v) {
  // Negative zero compares equal to zero, so it is replaced by the positive one here.
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// isNull looks at the origin alone, so a rectangle with either coordinate infinite counts as null
// whatever its size.
Rect Rect::null() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return Rect(inf, inf, 0, 0);
}

Rect standardized(const Rect& r) {
  if (r.isNull()) return r;
  return Rect(r.minX(), r.minY(), std::fabs(r.width()), std::fabs(r.height()));
}

// Standardising first makes a positive dx move inwards even for a negative width. A width of 10
// with dx 5 gives an empty but valid rectangle; dx 6 gives -2 and so null.
Rect insetBy(const Rect& r, double dx, double dy) {
  if (r.isNull()) return r;
  Rect s = standardized(r);
  double w = s.width() - 2 * dx;
  double h = s.height() - 2 * dy;
  if (w < 0 || h < 0) return Rect::null();
  return Rect(s.x() + dx, s.y() + dy, w, h);
}

Rect inset(const Rect& r, const EdgeInsets& in) {
  if (r.isNull()) return r;
  Rect s = standardized(r);
  double w = s.width() - in.left - in.right;
  double h = s.height() - in.top - in.bottom;
  if (w < 0 || h < 0) return Rect::null();
  return Rect(s.x() + in.left, s.y() + in.top, w, h);
}

Rect offsetBy(const Rect& r, double dx, double dy) {
  if (r.isNull()) return r;
  return Rect(r.x() + dx, r.y() + dy, r.width(), r.height());
}

Rect intersection(const Rect& a, const Rect& b) {
  if (a.isNull() || b.isNull()) return Rect::null();
  double x0 = std::max(a.minX(), b.minX());
  double y0 = std::max(a.minY(), b.minY());
  double x1 = std::min(a.maxX(), b.maxX());
  double y1 = std::min(a.maxY(), b.maxY());
  if (x1 < x0 || y1 < y0) return Rect::null();
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// A zero-size operand still counts as a point to be held, which AffineTransform::apply relies on.
Rect unionOf(const Rect& a, const Rect& b) {
  if (a.isNull()) return standardized(b);
  if (b.isNull()) return standardized(a);
  double x0 = std::min(a.minX(), b.minX());
  double y0 = std::min(a.minY(), b.minY());
  double x1 = std::max(a.maxX(), b.maxX());
  double y1 = std::max(a.maxY(), b.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Strict, unlike intersection: spans 0 to 10 and 10 to 20 do not intersect, yet intersection gives
// them a zero-width, non-null rectangle.
bool intersects(const Rect& a, const Rect& b) {
  if (a.isNull() || b.isNull()) return false;
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool contains(const Rect& r, Point p) {
  if (r.isNull()) return false;
  return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

// Edges may coincide, so a rectangle contains itself, though not its own bottom-right corner as a
// point.
bool contains(const Rect& outer, const Rect& inner) {
  if (outer.isNull() || inner.isNull()) return false;
  return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
         inner.maxY() <= outer.maxY();
}

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool isFinite(const Rect& r) {
  return isFinite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// Rounds edges, not sizes: origin 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to 2, width 2.
Rect integral(const Rect& r) {
  if (r.isNull()) return r;
  double x0 = std::floor(r.minX());
  double y0 = std::floor(r.minY());
  double x1 = std::ceil(r.maxX());
  double y1 = std::ceil(r.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

namespace {

// Appends rather than chaining operator+ (GCC 12 at -O3 reports a false
// -Wrestrict on "{" + std::string).
std::string pair(double a, double b) {
  std::string out(1, '{');
  out.append(number(a)).append(", ").append(number(b)).push_back('}');
  return out;
}

}  // namespace

std::string toString(Point p) { return pair(p.x, p.y); }
std::string toString(Size s) { return pair(s.width, s.height); }
std::string toString(const Rect& r) {
  if (r.isNull()) return "{{inf, inf}, {0, 0}}";
  std::string out(1, '{');
  out.append(toString(r.origin)).append(", ").append(toString(r.size)).push_back('}');
  return out;
}

AffineTransform AffineTransform::rotation(double radians) {
  double c = std::cos(radians);
  double s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

// The matrix product this × t for row vectors, so the translation of this is also transformed by
// t. Moving by 10 and then scaling by 2 gives tx 20; the reverse order gives 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
          c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
  double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return {};
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
  if (r.isNull()) return r;
  Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  // Starts from the first corner, since a default Rect would pull the point (0, 0) into the box.
  Rect out(p[0], Size{0, 0});
  for (const Point& q : p) out = unionOf(out, Rect(q, Size{0, 0}));
  return out;
}

std::optional<Color> Color::fromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') {
    hex.remove_prefix(1);
  } else if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) {
    hex.remove_prefix(2);
  }
  int digits[8];
  // Must precede the loop, as it bounds the writes into digits.
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = hexDigit(hex[i]);
    if (digits[i] < 0) return std::nullopt;
  }
  // Alpha starts at 255, so the forms with three or six digits are opaque.
  double c[4] = {0, 0, 0, 255};
  if (hex.size() <= 4) {
    // Multiplying by 17 doubles the digit: 8 becomes 136, the value of "88".
    for (size_t i = 0; i < hex.size(); ++i) c[i] = digits[i] * 17;
  } else {
    for (size_t i = 0; i < hex.size() / 2; ++i) c[i] = digits[2 * i] * 16 + digits[2 * i + 1];
  }
  return Color{c[0] / 255, c[1] / 255, c[2] / 255, c[3] / 255};
}

std::string Color::toHex() const {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out = "#";
  for (double v : {red, green, blue, alpha}) {
    // Clamping keeps both digit indexes within 0 to 15. A component of 0.5 gives 127.5, which
    // rounds up to 128, "80".
    int b = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace platform::ui
