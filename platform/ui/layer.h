// Drawing layers: shapes and gradients a view draws among its subviews
// (View::addSublayer). A layer's frame is in its view's bounds space; it
// does not clip what it draws to the frame (a shape layer with an empty
// frame draws its path in the view's coordinates). Model values show at
// once; property animations (animation.h) move what is drawn, and drawing
// reads their values at the platform clock's now. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/animation.h"
#include "platform/ui/drawing.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

class ShapeLayer;

class Layer {
 public:
  Layer() = default;
  virtual ~Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  Rect frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  // The frame's size at the origin: the space the content is drawn in.
  Rect bounds() const { return Rect(0, 0, frame_.width(), frame_.height()); }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  // 0…1.
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  // About the frame's centre.
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& t) { transform_ = t; }
  // Filled over the bounds under the content; unset fills nothing.
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
  // Only what lies inside the mask's path (its fill area, placed by the
  // mask's frame in this layer's bounds space) is drawn.
  const std::shared_ptr<ShapeLayer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<ShapeLayer> mask) { mask_ = std::move(mask); }

  // ---- Animations ----------------------------------------------------------
  void addAnimation(PropertyAnimation animation, const std::string& key) {
    animations_.add(std::move(animation), key);
  }
  void removeAnimation(std::string_view key) { animations_.remove(key); }
  void removeAllAnimations() { animations_.removeAll(); }
  const PropertyAnimation* animationForKey(std::string_view key) const { return animations_.find(key); }
  std::vector<std::string> animationKeys() const { return animations_.keys(); }

  // The values drawn now.
  double presentationOpacity() const;
  AffineTransform presentationTransform() const;

  // Draws the layer with its frame's origin at the context's origin moved
  // by the frame, at `parentAlpha` × its opacity.
  void render(Context& context, double parentAlpha = 1) const;

 protected:
  // The layer's own content in its bounds space, with the alpha set.
  virtual void drawContent(Context& /*context*/) const {}
  const AnimationSet& animations() const { return animations_; }

 private:
  Rect frame_;
  bool hidden_ = false;
  double opacity_ = 1;
  AffineTransform transform_;
  std::optional<Color> backgroundColor_;
  std::shared_ptr<ShapeLayer> mask_;
  AnimationSet animations_;
};

// A path filled, then stroked. The stroke can cover part of the path's
// length: from strokeStart to strokeEnd (fractions 0…1, clamped, also while
// animated); the fill always covers the whole path.
class ShapeLayer : public Layer {
 public:
  const Path& path() const { return path_; }
  void setPath(Path path) { path_ = std::move(path); }
  // Opaque black by default, as on the phone; unset: no fill.
  const std::optional<Color>& fillColor() const { return fillColor_; }
  void setFillColor(std::optional<Color> c) { fillColor_ = c; }
  FillRule fillRule() const { return fillRule_; }
  void setFillRule(FillRule rule) { fillRule_ = rule; }
  // Unset by default: no stroke.
  const std::optional<Color>& strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<Color> c) { strokeColor_ = c; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double w) { lineWidth_ = w >= 0 ? w : 0; }
  LineJoin lineJoin() const { return lineJoin_; }
  void setLineJoin(LineJoin join) { lineJoin_ = join; }
  LineCap lineCap() const { return lineCap_; }
  void setLineCap(LineCap cap) { lineCap_ = cap; }
  double strokeStart() const { return strokeStart_; }
  void setStrokeStart(double f);
  double strokeEnd() const { return strokeEnd_; }
  void setStrokeEnd(double f);

  double presentationStrokeStart() const;
  double presentationStrokeEnd() const;

 protected:
  void drawContent(Context& context) const override;

 private:
  Path path_;
  std::optional<Color> fillColor_ = Color::blackColor();
  FillRule fillRule_ = FillRule::NonZero;
  std::optional<Color> strokeColor_;
  double lineWidth_ = 1;
  LineJoin lineJoin_ = LineJoin::Miter;
  LineCap lineCap_ = LineCap::Butt;
  double strokeStart_ = 0;
  double strokeEnd_ = 1;
};

// A linear gradient over the bounds. Start and end points are in the unit
// square of the bounds ((0, 0) top-left, (1, 1) bottom-right); locations
// (0…1) pair with the colours, spread evenly when empty.
class GradientLayer : public Layer {
 public:
  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> colors) { colors_ = std::move(colors); }
  const std::vector<double>& locations() const { return locations_; }
  void setLocations(std::vector<double> locations) { locations_ = std::move(locations); }
  Point startPoint() const { return startPoint_; }
  void setStartPoint(Point p) { startPoint_ = p; }
  Point endPoint() const { return endPoint_; }
  void setEndPoint(Point p) { endPoint_ = p; }

 protected:
  void drawContent(Context& context) const override;

 private:
  std::vector<Color> colors_;
  std::vector<double> locations_;
  Point startPoint_{0.5, 0};
  Point endPoint_{0.5, 1};
};

// The part of `path` from `start` to `end` (fractions of its length, 0…1),
// curves flattened, as lines; empty when end ≤ start.
Path trimmedPath(const Path& path, double start, double end);

}  // namespace platform::ui
