#include "platform/ui/cairo_support.h"

#include <algorithm>
#include <cmath>

namespace platform::ui::cairo_support {

SurfacePtr borrowSurface(const Image& image) {
  if (image.isNull()) return nullptr;
  // Cairo wants a mutable pointer; the surface is only ever read from.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels()));
  SurfacePtr s(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
                                                   image.pixelWidth() * 4));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return s;
}

Image imageFromSurface(cairo_surface_t* surface, double scale) {
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface);
  int h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || w <= 0 || h <= 0) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::copy(row, row + w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  return Image::fromPixels(w, h, std::move(pixels), scale);
}

SurfacePtr newSurface(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) return nullptr;
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return s;
}

cairo_filter_t filterFor(InterpolationQuality quality) {
  switch (quality) {
    case InterpolationQuality::None: return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::Low: return CAIRO_FILTER_BILINEAR;
    case InterpolationQuality::High: return CAIRO_FILTER_GOOD;
  }
  return CAIRO_FILTER_GOOD;
}

namespace {

// Paints `patch` (pixels) into `dest` (points): scaled by (sx, sy) from
// pattern pixels to points, repeating when `repeat`, else edges padded.
void paintPatch(cairo_t* cr, const Image& patch, const Rect& dest, double sx, double sy, bool repeat,
                cairo_filter_t filter, double alpha) {
  if (patch.isNull() || dest.isEmpty() || !(sx > 0) || !(sy > 0)) return;
  SurfacePtr surface = borrowSurface(patch);
  if (!surface) return;
  cairo_save(cr);
  cairo_rectangle(cr, dest.x(), dest.y(), dest.width(), dest.height());
  cairo_clip(cr);
  cairo_translate(cr, dest.x(), dest.y());
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, filter);
  cairo_pattern_set_extend(pattern, repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// Splits one axis into cap, middle and cap: source edges in pixels and
// destination edges in points. A middle with no source pixels borrows the
// one pixel at the first cap's inner edge.
struct Axis {
  double src[4];
  double mid[2];
  double dst[4];
};

Axis splitAxis(double capStart, double capEnd, double imagePoints, int imagePixels, double scale, double destStart,
               double destLength) {
  Axis a{};
  double c0 = std::clamp(capStart, 0.0, imagePoints);
  double c1 = std::clamp(capEnd, 0.0, imagePoints - c0);
  a.src[0] = 0;
  a.src[1] = std::round(c0 * scale);
  a.src[2] = std::round((imagePoints - c1) * scale);
  a.src[3] = imagePixels;
  a.src[2] = std::max(a.src[2], a.src[1]);
  a.mid[0] = a.src[1];
  a.mid[1] = a.src[2];
  if (a.mid[1] - a.mid[0] < 1) {
    a.mid[0] = std::min<double>(std::max(0.0, a.src[1] - (a.src[1] > 0 ? 1 : 0)), imagePixels - 1);
    a.mid[1] = a.mid[0] + 1;
  }
  // Caps keep their size in points unless the target is too small for both.
  double d0 = (a.src[1] - a.src[0]) / scale;
  double d1 = (a.src[3] - a.src[2]) / scale;
  if (d0 + d1 > destLength && d0 + d1 > 0) {
    double f = destLength / (d0 + d1);
    d0 *= f;
    d1 *= f;
  }
  a.dst[0] = destStart;
  a.dst[1] = destStart + d0;
  a.dst[2] = destStart + destLength - d1;
  a.dst[3] = destStart + destLength;
  return a;
}

// Moves the edges between patches onto whole device pixels. Each patch is
// clipped to its own rectangle: an edge inside a device pixel (a picture
// drawn at a fractional offset, e.g. in a scrolled list) is covered twice at
// part strength and shows as a seam across the picture. Only axis-aligned
// drawing is snapped; the outer edges stay where the caller put them.
void snapInnerEdges(cairo_t* cr, Axis& h, Axis& v) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0) return;
  auto snap = [](double& edge, double scale, double offset) {
    edge = (std::round(edge * scale + offset) - offset) / scale;
  };
  for (int i = 1; i <= 2; ++i) {
    snap(h.dst[i], m.xx, m.x0);
    snap(v.dst[i], m.yy, m.y0);
    h.dst[i] = std::clamp(h.dst[i], h.dst[0], h.dst[3]);
    v.dst[i] = std::clamp(v.dst[i], v.dst[0], v.dst[3]);
  }
}

}  // namespace

void drawImage(cairo_t* cr, const Image& image, const Rect& dest, InterpolationQuality quality, double alpha) {
  if (image.isNull() || dest.isEmpty() || dest.isNull()) return;
  Rect d = standardized(dest);
  cairo_filter_t filter = filterFor(quality);
  if (!image.isResizable()) {
    paintPatch(cr, image, d, d.width() / image.pixelWidth(), d.height() / image.pixelHeight(), false, filter, alpha);
    return;
  }
  const EdgeInsets& caps = image.capInsets();
  Size points = image.size();
  double s = image.scale();
  Axis h = splitAxis(caps.left, caps.right, points.width, image.pixelWidth(), s, d.x(), d.width());
  Axis v = splitAxis(caps.top, caps.bottom, points.height, image.pixelHeight(), s, d.y(), d.height());
  snapInnerEdges(cr, h, v);
  bool tile = image.resizingMode() == ResizingMode::Tile;
  for (int row = 0; row < 3; ++row) {
    double y0 = row == 1 ? v.mid[0] : v.src[row];
    double y1 = row == 1 ? v.mid[1] : v.src[row + 1];
    double dy0 = v.dst[row];
    double dy1 = v.dst[row + 1];
    if (y1 <= y0 || dy1 <= dy0) continue;
    for (int col = 0; col < 3; ++col) {
      double x0 = col == 1 ? h.mid[0] : h.src[col];
      double x1 = col == 1 ? h.mid[1] : h.src[col + 1];
      double dx0 = h.dst[col];
      double dx1 = h.dst[col + 1];
      if (x1 <= x0 || dx1 <= dx0) continue;
      auto patch = image.cropped(Rect(x0, y0, x1 - x0, y1 - y0));
      if (!patch.ok()) continue;
      // Middles tile at the picture's own scale or stretch; caps fit their
      // destination (1 ÷ scale unless shrunk).
      bool tileX = tile && col == 1 && (h.src[2] - h.src[1]) >= 1;
      bool tileY = tile && row == 1 && (v.src[2] - v.src[1]) >= 1;
      double sx = tileX ? 1 / s : (dx1 - dx0) / (x1 - x0);
      double sy = tileY ? 1 / s : (dy1 - dy0) / (y1 - y0);
      paintPatch(cr, *patch, Rect(dx0, dy0, dx1 - dx0, dy1 - dy0), sx, sy, tileX || tileY, filter, alpha);
    }
  }
}

}  // namespace platform::ui::cairo_support
