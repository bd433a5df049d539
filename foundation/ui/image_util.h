// ImageUtil (its image-processing half), ImageSet and the picture
// categories: resizing before pictures are sent or stored, one-pixel colour
// pictures for bars, the toned offline copy of a photo, a centred crop and
// the mosaic. Pure functions of their inputs; any thread.
#pragma once

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace foundation::ImageUtil {

namespace ui = platform::ui;

// A 1 × 1 picture (scale 1) of the colour.
ui::Image imageWithColor(ui::Color color);
// The picture drawn into a transparent bitmap of width × height points at
// the main screen's scale.
ui::Image resizeImage(const ui::Image& image, double width, double height);
// resizeImage to `size`; the given picture when drawing yields nothing. The
// quality is accepted and not used, so every quality gives the same size.
ui::Image scaledImage(const ui::Image& image, ui::Size size, double quality);
// The picture drawn into `size` at scale 1.
ui::Image OriginImage(const ui::Image& image, ui::Size size);
// A new bitmap of `size` pixels, the source turned about its centre by the
// orientation (1 half a turn, 2 a quarter counter-clockwise, 3 a quarter
// clockwise, anything else not at all), drawn with the given interpolation.
ui::Image newScaledImage(const ui::Image& image, int orientation, ui::Size size,
                         ui::InterpolationQuality quality);
// The mosaic: blocks of width/4 pixels, each the colour of its top-left
// pixel; the last row and column stay as they were. A picture narrower
// than 4 pixels takes the top-left colour everywhere but there.
ui::Image imageProcess(const ui::Image& image);

}  // namespace foundation::ImageUtil

namespace foundation::ImageSet {

namespace ui = platform::ui;

// The monochrome filter at intensity 0.8 with its default colour: the
// offline copy of a person's photo.
ui::Image setGrayWhiteToImage(const ui::Image& image);
// The picture's shape filled with the colour, the picture multiplied over it.
ui::Image colorizeImage(const ui::Image& image, ui::Color color);
// The picture seen through the mask picture.
ui::Image maskImage(const ui::Image& image, const ui::Image& mask);

}  // namespace foundation::ImageSet

namespace foundation {

// UIImageOfCrop: the centred crop to the target's aspect ratio at the
// picture's own resolution (no scaling), at scale 1; the picture itself when
// the ratios are equal (compared in single precision) or the target is empty.
platform::ui::Image imageByScalingAndCroppingForSize(const platform::ui::Image& image, platform::ui::Size target);
// UIRoundedRectImage: answers the picture unchanged.
platform::ui::Image createRoundedRectImage(const platform::ui::Image& image, platform::ui::Size size);

}  // namespace foundation
