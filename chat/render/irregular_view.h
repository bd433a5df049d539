// IrregularView: an image view cut to a polygon (the bubble outline of
// pictures, videos and map snapshots). setMask builds the outline from the
// track points, optionally rounding every corner with a quadratic curve,
// masks the view with it and strokes it with the border colour when one is
// set. With no track points the mask is empty and nothing is drawn.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/drawing.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image_view.h"

namespace chat {

// The outline of `points` (in drawing order, the last joining the first).
// Radius 0 (or less): the plain polygon. A positive radius cuts every corner
// `radius` points back along both of its edges (computed in 32-bit floats)
// and joins the cut ends with a quadratic curve whose control point is the
// corner. No points: an empty path.
platform::ui::Path irregularOutline(const std::vector<platform::ui::Point>& points, float radius);

class IrregularView : public platform::ui::ImageView {
 public:
  IrregularView();
  explicit IrregularView(const platform::ui::Rect& frame);
  const char* className() const override { return "IrregularView"; }

  const std::vector<platform::ui::Point>& trackPoints() const { return trackPoints_; }
  void setTrackPoints(std::vector<platform::ui::Point> points) { trackPoints_ = std::move(points); }
  float cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(float radius) { cornerRadius_ = radius; }
  float borderWidth() const { return borderWidth_; }
  void setBorderWidth(float width) { borderWidth_ = width; }
  // None by default: no border is drawn.
  const std::optional<platform::ui::Color>& borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<platform::ui::Color> color) { borderColor_ = color; }
  // The outline built by the last setMask; null before the first.
  const std::shared_ptr<const platform::ui::Path>& tempPath() const { return tempPath_; }

  // Rebuilds the outline from the current points and radius, makes it the
  // view's mask and the border's path (one border per view, replaced at
  // every call).
  void setMask();

  void drawRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;

 private:
  std::vector<platform::ui::Point> trackPoints_;
  float cornerRadius_ = 0;
  float borderWidth_ = 0;
  std::optional<platform::ui::Color> borderColor_;
  std::shared_ptr<const platform::ui::Path> tempPath_;
};

}  // namespace chat
