/*
 * Turns rendered pixels and dumped text into pass or fail verdicts. The pixel comparison walks two
 * equal-sized pictures once and yields counts, a diff picture and a one-line summary; the golden
 * checks put path handling, loading and writing round it, or round a plain string comparison.
 * Environment variables choose the source tree, the output directory and whether goldens are
 * rewritten, and they are read again on each check. In update mode a check writes the golden and
 * returns without comparing; otherwise it leaves files behind only when it fails.
 */
#include "platform/ui/snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::ui {

namespace {

// Returns a signed int so that two channels can be subtracted without wrapping. For 0xFFFF9900 a
// shift of 8 gives 0x99, which is 153.
int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// A variable that is set but empty counts as unset and falls through to the built-in root.
std::string sourceRoot() {
  if (const char* env = std::getenv("UVARLO_SOURCE_DIR"); env && *env) return env;
  return UVARLO_UI_SOURCE_ROOT;
}

// Only the exact value 1 switches to writing; values such as "true" or "01" leave the checks
// comparing.
bool updatingGoldens() {
  const char* env = std::getenv("UVARLO_UPDATE_GOLDENS");
  return env && std::string(env) == "1";
}

std::string outputDir() {
  if (const char* env = std::getenv("UVARLO_GOLDEN_OUTPUT_DIR"); env && *env) return env;
  return "golden-failures";
}

// A bare file name has an empty parent, so there is nothing to create and the result is ok.
// Directories that already exist are no error either.
Status ensureParent(const std::string& path) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return ec ? Status::ioError("cannot create " + parent.string() + ": " + ec.message()) : Status::ok();
}

}  // namespace

Status writePng(const Context& context, const std::string& path) {
  Image image = context.makeImage();
  if (image.isNull()) return Status::invalidArgument("the context has no pixels");
  return image.writePng(path);
}

ImageComparison compareImages(const Image& actual, const Image& expected, const ComparisonTolerance& tolerance) {
  ImageComparison out;
  char line[256];
  // Null pictures take this branch too, so their summary also speaks of sizes. The result keeps
  // its defaults: not passed, sizes not matching, no diff.
  if (actual.isNull() || expected.isNull() || actual.pixelWidth() != expected.pixelWidth() ||
      actual.pixelHeight() != expected.pixelHeight()) {
    std::snprintf(line, sizeof line, "sizes differ: actual %dx%d, expected %dx%d", actual.pixelWidth(),
                  actual.pixelHeight(), expected.pixelWidth(), expected.pixelHeight());
    out.summary = line;
    return out;
  }
  out.sizesMatch = true;
  int w = actual.pixelWidth();
  int h = actual.pixelHeight();
  // The cast comes before the product, so large pictures are not multiplied in int.
  std::size_t count = static_cast<std::size_t>(w) * h;
  std::vector<std::uint32_t> diff(count);
  const std::uint32_t* a = actual.pixels();
  const std::uint32_t* e = expected.pixels();
  for (std::size_t i = 0; i < count; ++i) {
    int worst = 0;
    // The worst of the four channels stands for the pixel, so a pixel counts once however many
    // channels differ. 0xFF102030 against 0xFF10202A gives 6, within the default tolerance of 8,
    // and is drawn orange.
    for (int shift : {24, 16, 8, 0}) worst = std::max(worst, std::abs(channel(a[i], shift) - channel(e[i], shift)));
    out.maxChannelDifference = std::max(out.maxChannelDifference, worst);
    if (worst > tolerance.maxChannelDifference) {
      ++out.differingPixels;
      diff[i] = 0xFFFF0000;  // red
    } else if (worst > 0) {
      diff[i] = 0xFFFF9900;  // orange
    } else {
      // A faint copy: the expected pixel's grey level at a quarter strength.
      int grey = (channel(e[i], 16) + channel(e[i], 8) + channel(e[i], 0)) / 3;
      // Keeps the copy pale: black becomes 191 and white 191 + 63 = 254.
      auto v = static_cast<std::uint32_t>(191 + grey / 4);
      diff[i] = 0xFF000000 | (v << 16) | (v << 8) | v;
    }
  }
  out.differingFraction = static_cast<double>(out.differingPixels) / static_cast<double>(count);
  // The limit itself passes. With the default 0.001, a 100 by 100 picture may have 10 differing
  // pixels, and an 11th fails it.
  out.passed = out.differingFraction <= tolerance.maxDifferingFraction;
  out.diff = Image::fromPixels(w, h, std::move(diff), actual.scale());
  std::snprintf(line, sizeof line, "%zu of %zu pixels differ by more than %d (%.4f%%, allowed %.4f%%); largest difference %d",
                out.differingPixels, count, tolerance.maxChannelDifference, out.differingFraction * 100,
                tolerance.maxDifferingFraction * 100, out.maxChannelDifference);
  out.summary = line;
  return out;
}

Result<ImageComparison> comparePngFiles(const std::string& actualPath, const std::string& expectedPath,
                                        const ComparisonTolerance& tolerance) {
  // When neither file loads, the error returned is the one for the actual picture.
  auto actual = Image::load(actualPath);
  if (!actual.ok()) return actual.status();
  auto expected = Image::load(expectedPath);
  if (!expected.ok()) return expected.status();
  return compareImages(*actual, *expected, tolerance);
}

GoldenResult checkGolden(const Image& actual, const std::string& goldenPath, const ComparisonTolerance& tolerance) {
  GoldenResult out;
  // Joining paths this way means an absolute goldenPath replaces the source root instead of being
  // appended to it.
  out.goldenPath = (std::filesystem::path(sourceRoot()) / goldenPath).string();
  // Tested before update mode, so an empty rendering cannot overwrite a golden.
  if (actual.isNull()) {
    out.message = "nothing was rendered for " + out.goldenPath;
    return out;
  }
  if (updatingGoldens()) {
    Status s = ensureParent(out.goldenPath);
    // Written only once the directory is there; s carries whichever step failed first into the
    // message.
    if (s.isOk()) s = actual.writePng(out.goldenPath);
    out.passed = s.isOk();
    out.message = s.isOk() ? "golden written: " + out.goldenPath : s.toString();
    return out;
  }
  // The stem drops directory and extension, so views/button.png gives button.actual.png and
  // button.diff.png.
  std::string stem = std::filesystem::path(goldenPath).stem().string();
  out.actualPath = (std::filesystem::path(outputDir()) / (stem + ".actual.png")).string();
  auto writeActual = [&out, &actual] {
    if (ensureParent(out.actualPath).isOk()) actual.writePng(out.actualPath);
  };
  auto golden = Image::load(out.goldenPath);
  if (!golden.ok()) {
    writeActual();
    out.message = "golden unreadable (" + golden.status().toString() +
                  "); run with UVARLO_UPDATE_GOLDENS=1 to create it. Actual: " + out.actualPath;
    return out;
  }
  ImageComparison c = compareImages(actual, *golden, tolerance);
  out.passed = c.passed;
  if (c.passed) {
    out.message = c.summary;
    // Nothing was written on this path, so the result must not name a file.
    out.actualPath.clear();
    return out;
  }
  writeActual();
  out.message = c.summary + ". Actual: " + out.actualPath;
  // The diff is null when the sizes differ, and then only the actual picture is written. The
  // directory for the diff was already made by writeActual, which must run first.
  if (!c.diff.isNull()) {
    out.diffPath = (std::filesystem::path(outputDir()) / (stem + ".diff.png")).string();
    c.diff.writePng(out.diffPath);
    out.message += ", diff: " + out.diffPath;
  }
  out.message += ", golden: " + out.goldenPath;
  return out;
}

GoldenResult checkTextGolden(const std::string& actual, const std::string& goldenPath) {
  GoldenResult out;
  out.goldenPath = (std::filesystem::path(sourceRoot()) / goldenPath).string();
  if (updatingGoldens()) {
    Status s = ensureParent(out.goldenPath);
    // Binary mode here and in the read below keeps line endings untouched, since the texts are
    // compared byte for byte.
    std::ofstream file(out.goldenPath, std::ios::binary);
    file << actual;
    out.passed = s.isOk() && file.good();
    out.message = out.passed ? "golden written: " + out.goldenPath : "cannot write " + out.goldenPath;
    return out;
  }
  std::ifstream file(out.goldenPath, std::ios::binary);
  std::stringstream golden;
  golden << file.rdbuf();
  // The stream is tested as well as the text: a golden that did not open reads as empty and would
  // otherwise match an empty actual.
  if (file && golden.str() == actual) {
    out.passed = true;
    out.message = "text matches " + out.goldenPath;
    return out;
  }
  out.actualPath = (std::filesystem::path(outputDir()) / std::filesystem::path(goldenPath).filename()).string();
  if (ensureParent(out.actualPath).isOk()) std::ofstream(out.actualPath, std::ios::binary) << actual;
  out.message = std::string(file ? "text differs from " : "golden unreadable (run with UVARLO_UPDATE_GOLDENS=1): ") +
                out.goldenPath + ". Actual: " + out.actualPath;
  return out;
}

}  // namespace platform::ui
