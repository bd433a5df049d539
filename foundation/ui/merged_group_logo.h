// The merged logo of a group conversation: up to four members' logos laid
// out on the group-logo background ("big_group_logo_bg" of the build's
// bundle), written as the group's logo file.
//
// Layout on a background of W x H points, cells of (W - 4.5) / 2 by
// (H - 4.5) / 2 (single precision): 1 or 2 logos make one row, centred
// vertically; 3 make a row of the first over a row of the other two; 4 two
// rows of two. Two rows sit 1.5 from the top and the bottom, two logos in a
// row 1.5 from the left and the right edge, a lone logo is centred. No
// logo, or more than four, leaves the background alone. A member without a
// picture (null) leaves its cell showing the background.
//
// Pure drawing plus one file write; any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace platform::ui {
class View;
}

namespace foundation {

// Rows of member indexes for `count` logos (empty for 0 or more than 4).
std::vector<std::vector<std::size_t>> mergedLogoRows(std::size_t count);
// The rectangles the logos are drawn into, in member order.
std::vector<platform::ui::Rect> mergedLogoCells(platform::ui::Size background, std::size_t count);

// The background at its own size (scale 1) with the logos drawn scaled into
// their cells; the null picture when the background is null.
platform::ui::Image drawMergedGroupLogo(const platform::ui::Image& background,
                                        const std::vector<std::shared_ptr<platform::ui::Image>>& logos);

// Conversation::mergedImageOfConv: draws on the build's background and
// writes the picture as JPEG (quality 1.0) atomically to the group's file
// "<convId>.png" in the user's logo folder. NotFound when the bundle has no
// background, InvalidArgument for an id that names no file; nothing is
// written then.
platform::Status mergedImageOfConv(const std::string& convId,
                                   const std::vector<std::shared_ptr<platform::ui::Image>>& logos);

// The four-tile group logo shown inside a logo view (conversation rows,
// the pickers' group rows): a hidden background ("group_logo_bg", tag 107)
// over the logo view's bounds holding four hidden tiles (tags 11, 12, 21,
// 22). Main thread.
namespace GroupLogoGrid {
inline constexpr int kGridTag = 107;
// Adds the hidden grid to `logoView`.
void addTo(platform::ui::View& logoView);
// Hides the grid; for a group, clears the logo view's picture (and its
// tag-999 portrait), shows the grid and puts each member's logo (null: the
// background shows) into its tile, laid out as mergedLogoCells.
void fill(platform::ui::View& logoView, bool isGroup,
          const std::vector<std::shared_ptr<platform::ui::Image>>& memberLogos);
}  // namespace GroupLogoGrid

}  // namespace foundation
