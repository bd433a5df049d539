// Internal to platform_ui (never included by a public header): Cairo helpers
// shared by pictures, drawing contexts and snapshots.
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace platform::ui::cairo_support {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

struct CairoDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;

// A surface over the picture's own pixels, to read from (never draw into it).
// Null for the null picture.
SurfacePtr borrowSurface(const Image& image);
// A copy of an ARGB32 surface's pixels.
Image imageFromSurface(cairo_surface_t* surface, double scale);
// A new transparent ARGB32 surface; null when the size is not drawable.
SurfacePtr newSurface(int width, int height);

cairo_filter_t filterFor(InterpolationQuality quality);

// Draws the picture into `dest` (user space, points) with `alpha`; a
// resizable picture is drawn as nine slices.
void drawImage(cairo_t* cr, const Image& image, const Rect& dest, InterpolationQuality quality, double alpha);

}  // namespace platform::ui::cairo_support
