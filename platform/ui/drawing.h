// Paths and drawing contexts. A Context draws into its own bitmap of
// size × scale pixels through a transform that maps points to pixels, so
// drawing code works in view coordinates (points, origin top-left, y down)
// whatever the screen scale. Cairo does the work; it is not visible here.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/text_measurer.h"

namespace platform::ui {

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
// Normal draws over; Multiply and SourceIn follow the PDF/Porter-Duff
// definitions; Copy replaces what is under the shape; Clear erases it.
enum class BlendMode { Normal, Multiply, SourceIn, Copy, Clear };

// A path as a list of elements, in points. Quadratic curves are kept as the
// equivalent cubic (C1 = P0 + ⅔(C − P0), C2 = P2 + ⅔(C − P2)).
class Path {
 public:
  enum class Kind { Move, Line, Curve, Close };
  struct Element {
    Kind kind;
    Point points[3];  // Move/Line: [0]; Curve: control 1, control 2, end
  };

  void moveTo(Point p);
  // Without a current point a line starts like a move.
  void lineTo(Point p);
  void curveTo(Point control1, Point control2, Point end);
  void quadCurveTo(Point control, Point end);
  // An arc of the circle around `center` from `startAngle` to `endAngle`
  // (radians, 0 along +x). `clockwise` is as seen on screen (y down); a line
  // joins the current point to the arc's start. The phone's two drawing APIs
  // gave this flag opposite meanings; callers translating from the one that
  // works in flipped coordinates pass the negation.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void addRect(const Rect& r);
  // Four straight edges and four quarter-circle corners of `radius` (clamped
  // to half the shorter side).
  void addRoundedRect(const Rect& r, double radius);
  void addEllipse(const Rect& r);
  void close();

  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  // Bounds of all points, control points included; null for an empty path.
  Rect bounds() const;

 private:
  std::vector<Element> elements_;
  bool hasCurrent_ = false;
  Point current_;
  Point subpathStart_;
};

class Context {
 public:
  // A bitmap of size × scale pixels (rounded), transparent unless `opaque`
  // (then white). A size with no pixels gives an invalid context whose
  // operations do nothing.
  explicit Context(Size size, double scale = 1, bool opaque = false);
  ~Context();
  Context(Context&&) noexcept;
  Context& operator=(Context&&) noexcept;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  bool isValid() const;
  Size size() const;
  double scale() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // Graphics state: transform, clip, colours, line style, alpha, blend mode.
  void save();
  void restore();  // unmatched restores are ignored

  void translate(double dx, double dy);
  void scaleBy(double sx, double sy);
  void rotate(double radians);  // clockwise on screen
  void concat(const AffineTransform& t);
  // The user-space transform in points (the point→pixel scale excluded).
  AffineTransform currentTransform() const;

  void setAlpha(double alpha);  // multiplies everything drawn after it
  void setBlendMode(BlendMode mode);
  void setFillColor(Color c);
  void setStrokeColor(Color c);
  void setLineWidth(double width);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setLineDash(const std::vector<double>& lengths, double phase = 0);  // empty: solid

  void fillRect(const Rect& r);
  void strokeRect(const Rect& r);
  void clearRect(const Rect& r);  // to transparent
  void fillEllipse(const Rect& r);
  void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
  void strokePath(const Path& path);
  // Intersects the clip with the shape.
  void clipToPath(const Path& path, FillRule rule = FillRule::NonZero);
  void clipToRect(const Rect& r);
  // Colours at `locations` (0…1, evenly spread when empty) along start→end,
  // filling the clip.
  void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                          Point end);

  // Text with its logical box's top-left at `topLeft`, on one line per
  // paragraph; runs without a colour use `color`. Laid out by the installed
  // measurer, so the text lands where layout and hit testing put it; real
  // glyphs always (under another measurer than Pango's, each grapheme at
  // its caret). Returns the layout, whose picture boxes tell where to draw
  // inline pictures (relative to `topLeft`).
  TextLayout drawText(std::string_view utf8, Point topLeft, const Font& font, Color color);
  TextLayout drawText(const AttributedString& text, Point topLeft, const Font& font, Color color,
                      const TextLayoutOptions& options = {});
  // Text inside `rect`, from its top: the width wraps, the height (or
  // options.maxHeight when smaller) limits the lines, with the options'
  // alignment and truncation.
  TextLayout drawText(const AttributedString& text, const Rect& rect, const Font& font, Color color,
                      TextLayoutOptions options);

  // The picture scaled into `dest`; a resizable picture draws as nine slices.
  void drawImage(const Image& image, const Rect& dest, InterpolationQuality quality = InterpolationQuality::High);
  // At its size in points.
  void drawImage(const Image& image, Point topLeft);

  // Drawing between beginShadowLayer and endShadowLayer is collected, then
  // painted over a copy of itself in `shadow` (its alpha kept per pixel)
  // moved by `offset`: a shadow without blur. The calls pair like
  // save/restore and keep the graphics state.
  void beginShadowLayer();
  void endShadowLayer(Color shadow, Size offset);

  // A copy of the pixels so far, at the context's scale.
  Image makeImage() const;

 private:
  // Draws `layout` (the installed measurer's layout of `text`) glyph by glyph.
  TextLayout drawPlacedText(const AttributedString& text, TextLayout layout, Point topLeft, const Font& font,
                            Color color);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
