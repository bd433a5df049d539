// Snapshots and golden pictures: write what a context drew to PNG, compare
// two pictures within a tolerance and draw their difference, and check a
// rendering against a golden PNG kept in the source tree.
#pragma once

#include <cstddef>
#include <string>

#include "platform/status.h"
#include "platform/ui/drawing.h"
#include "platform/ui/image.h"

namespace platform::ui {

Status writePng(const Context& context, const std::string& path);

struct ComparisonTolerance {
  int maxChannelDifference = 8;         // of 255, per premultiplied channel
  double maxDifferingFraction = 0.001;  // share of pixels allowed beyond it
};

struct ImageComparison {
  bool sizesMatch = false;
  int maxChannelDifference = 0;   // largest difference seen
  std::size_t differingPixels = 0;  // pixels with a channel beyond the tolerance
  double differingFraction = 0;
  bool passed = false;
  // Same size as the inputs: differing pixels red, pixels that differ within
  // the tolerance orange, equal pixels a faint grey copy of the expected
  // picture. Null when the sizes differ.
  Image diff;
  std::string summary;  // one line for test output
};

// Compares pixel by pixel; pictures of different pixel sizes never pass.
ImageComparison compareImages(const Image& actual, const Image& expected, const ComparisonTolerance& tolerance = {});
// Loads both files first; a file that does not load gives its error.
Result<ImageComparison> comparePngFiles(const std::string& actualPath, const std::string& expectedPath,
                                        const ComparisonTolerance& tolerance = {});

struct GoldenResult {
  bool passed = false;
  std::string message;     // what happened, with the paths to look at
  std::string goldenPath;
  std::string actualPath;  // written on failure
  std::string diffPath;    // written on failure when the sizes match
};

// Checks `actual` against the golden PNG at `goldenPath`, relative to the
// source tree ($UVARLO_SOURCE_DIR, else the tree this library was built
// from). With UVARLO_UPDATE_GOLDENS=1 the golden is (re)written instead and
// the check passes. On failure the actual picture and the diff are written
// to $UVARLO_GOLDEN_OUTPUT_DIR (default "golden-failures" in the working
// directory) and named in the message. A missing golden fails.
GoldenResult checkGolden(const Image& actual, const std::string& goldenPath,
                         const ComparisonTolerance& tolerance = {});

// The same for text (a view-tree dump): passes on equal text; on failure the
// actual text is written beside where the actual pictures go.
GoldenResult checkTextGolden(const std::string& actual, const std::string& goldenPath);

}  // namespace platform::ui
