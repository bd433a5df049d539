/*
 * Resizes, recolours, crops and pixelates pictures, answering a picture each time. Drawing is left
 * to the platform's Image; only the mosaic works on pixels itself, and the crop works out its own
 * rectangle. Where drawing or cropping yields nothing, scaledImage and the crop hand back the
 * picture they were given.
 */
#include "foundation/ui/image_util.h"

#include <vector>

#include "platform/ui/drawing.h"
#include "platform/ui/window.h"

namespace foundation::ImageUtil {

ui::Image imageWithColor(ui::Color color) { return ui::Image::imageWithColor(color); }

ui::Image resizeImage(const ui::Image& image, double width, double height) {
  return image.resized({width, height}, ui::Screen::scale());
}

ui::Image scaledImage(const ui::Image& image, ui::Size size, double /*quality*/) {
  ui::Image scaled = resizeImage(image, size.width, size.height);
  return scaled.isNull() ? image : scaled;
}

ui::Image OriginImage(const ui::Image& image, ui::Size size) { return image.resized(size, 1); }

ui::Image newScaledImage(const ui::Image& image, int orientation, ui::Size size,
                         ui::InterpolationQuality quality) {
  ui::Image source = image.withScale(1);
  // Only 1 to 3 may reach the cast; other values skip the turn.
  if (orientation >= 1 && orientation <= 3) source = source.rotated(static_cast<ui::ImageOrientation>(orientation));
  return source.resized(size, 1, quality);
}

ui::Image imageProcess(const ui::Image& image) {
  if (image.isNull()) return image;
  const int w = image.pixelWidth();
  const int h = image.pixelHeight();
  // Works on a copy. The cast to size_t comes before the multiplication, so the pixel count is not
  // limited to the range of int.
  std::vector<std::uint32_t> px(image.pixels(), image.pixels() + static_cast<std::size_t>(w) * h);
  const int block = w / 4;
  // With no whole block only the first row and column count as block starts;
  // nothing is divided by a zero block.
  auto startsBlock = [block](int v) { return block == 0 ? v == 0 : v % block == 0; };
  std::uint32_t sample = 0;
  for (int y = 0; y + 1 < h; ++y) {
    for (int x = 0; x + 1 < w; ++x) {
      std::uint32_t& p = px[static_cast<std::size_t>(y) * w + x];
      // Row 0 always starts a block, so y - 1 is never negative. Rows inside a block copy the row
      // above, already finished.
      if (!startsBlock(y)) {
        p = px[static_cast<std::size_t>(y - 1) * w + x];
      } else if (startsBlock(x)) {
        // Column 0 also starts a block, so sample is set before it is used. At width 8 the block
        // is 2: x 0 is sampled and x 1 takes its colour, then x 2 is sampled anew.
        sample = p;
      } else {
        p = sample;
      }
    }
  }
  return ui::Image::fromPixels(w, h, std::move(px), image.scale());
}

}  // namespace foundation::ImageUtil

namespace foundation::ImageSet {

ui::Image setGrayWhiteToImage(const ui::Image& image) { return image.monochrome(0.8); }
ui::Image colorizeImage(const ui::Image& image, ui::Color color) { return image.colorized(color); }
ui::Image maskImage(const ui::Image& image, const ui::Image& mask) { return image.masked(mask); }

}  // namespace foundation::ImageSet

namespace foundation {

namespace ui = platform::ui;

ui::Image imageByScalingAndCroppingForSize(const ui::Image& image, ui::Size target) {
  if (image.isNull() || target.width <= 0 || target.height <= 0) return image;
  // Pixels throughout, so a double-resolution picture is cropped like its
  // single-resolution twin.
  const float width = static_cast<float>(image.pixelWidth());
  const float height = static_cast<float>(image.pixelHeight());
  const float t = static_cast<float>(target.width) / static_cast<float>(target.height);
  const float r = width / height;
  ui::Rect crop;
  // A wider target keeps the full width and trims top and bottom; a narrower one trims the sides.
  // A 400 × 300 picture with a square target has t 1 and r about 1.33, so w is 300 and x is 50.
  if (t > r) {
    const float h = width / t;
    crop = ui::Rect(0, (height - h) / 2, width, h);
  } else if (t < r) {
    const float w = t * height;
    crop = ui::Rect((width - w) / 2, 0, w, height);
  } else {
    return image;
  }
  auto cropped = image.withScale(1).cropped(crop);
  return cropped.ok() ? *cropped : image;
}

ui::Image createRoundedRectImage(const ui::Image& image, ui::Size /*size*/) { return image; }

}  // namespace foundation
