/*
 * Checks picture comparison and the golden-file flow built on it. The first test compares pictures
 * that differ by a known number of pixels and levels; the golden tests take checkGolden through a
 * missing golden, an update, a match and a mismatch. That flow is steered by environment
 * variables, which belong to the whole process, so the fixture points them at a private directory
 * before each test and restores them after it. The last test covers writing a context to a PNG
 * file.
 */
#include "platform/ui/snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform::ui {
namespace {

Image filled(int w, int h, std::uint32_t pixel) {
  // The cast comes before the multiplication, so the product is formed in size_t and not in int.
  return Image::fromPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, pixel));
}

// One pixel changed to `pixel` in a 40 × 50 grey picture (2000 pixels).
Image withOnePixel(std::uint32_t pixel, int count = 1) {
  std::vector<std::uint32_t> p(2000, 0xFF808080);
  // Indexes 0, 7, 14 and so on: distinct pixels, the first at (0, 0), where the diff is read
  // below. A count up to 286 stays inside the 2000.
  for (int i = 0; i < count; ++i) p[static_cast<std::size_t>(i) * 7] = pixel;
  return Image::fromPixels(40, 50, p);
}

TEST(CompareImagesTest, ToleranceTable) {
  Image base = filled(40, 50, 0xFF808080);
  struct Case {
    Image actual;
    bool passed;
    std::size_t differing;
    int maxDifference;
  } cases[] = {
      {base, true, 0, 0},
      {withOnePixel(0xFF888888), true, 0, 8},   // within 8/255
      {withOnePixel(0xFF898989), true, 1, 9},   // 1 of 2000 = 0.05 % ≤ 0.1 %
      {withOnePixel(0xFF898989, 2), true, 2, 9},
      {withOnePixel(0xFF898989, 3), false, 3, 9},
      {withOnePixel(0x00000000), true, 1, 255},  // alpha counts too
  };
  // A gap of 8 levels (0x88 − 0x80) is not counted, one of 9 is. Two counted pixels are exactly
  // 0.1 % and pass, three are 0.15 % and fail. maxChannelDifference reports gaps within the
  // tolerance as well.
  for (const Case& c : cases) {
    ImageComparison r = compareImages(c.actual, base);
    EXPECT_TRUE(r.sizesMatch);
    EXPECT_EQ(r.passed, c.passed) << r.summary;
    EXPECT_EQ(r.differingPixels, c.differing) << r.summary;
    EXPECT_EQ(r.maxChannelDifference, c.maxDifference) << r.summary;
    ASSERT_FALSE(r.diff.isNull());
  }
  ImageComparison strict = compareImages(withOnePixel(0xFF898989), base, {0, 0});
  EXPECT_FALSE(strict.passed);
  EXPECT_EQ(strict.diff.pixelAt(0, 0), Color::redColor());
  EXPECT_EQ(compareImages(withOnePixel(0xFF818181), base).diff.pixelAt(0, 0).red, 1);  // orange: within tolerance

  // With different sizes there is no diff picture, so check sizesMatch before reading one. Two
  // null images do not count as a match either.
  ImageComparison sizes = compareImages(filled(2, 2, 0), filled(2, 3, 0));
  EXPECT_FALSE(sizes.sizesMatch);
  EXPECT_FALSE(sizes.passed);
  EXPECT_TRUE(sizes.diff.isNull());
  EXPECT_FALSE(compareImages(Image(), Image()).passed);
}

class GoldenTest : public testing::Test {
 protected:
  void SetUp() override {
    // One directory per test name, emptied first in case an earlier run stopped before its
    // TearDown.
    root_ = testing::TempDir() + "golden_root_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
    for (const char* name : kSaved) {
      const char* value = std::getenv(name);
      // Copied into a string because a later setenv may invalidate getenv's pointer; nullopt marks
      // a variable that was not set at all.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("UVARLO_SOURCE_DIR", root_.c_str(), 1);
    setenv("UVARLO_GOLDEN_OUTPUT_DIR", (root_ + "/out").c_str(), 1);
    // A value inherited from the shell would turn the checks into updates.
    unsetenv("UVARLO_UPDATE_GOLDENS");
  }
  // Later tests of the same program read their goldens from the real tree.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    std::filesystem::remove_all(root_);
  }
  // TearDown restores just these names, so a test that sets another variable must add it here.
  static constexpr const char* kSaved[] = {"UVARLO_SOURCE_DIR", "UVARLO_GOLDEN_OUTPUT_DIR", "UVARLO_UPDATE_GOLDENS"};
  std::string root_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(GoldenTest, MissingGoldenFailsUntilUpdatedThenMatches) {
  Context c(Size{4, 4}, 2);
  c.setFillColor(Color::blueColor());
  c.fillRect(Rect(1, 1, 2, 2));
  Image actual = c.makeImage();

  GoldenResult missing = checkGolden(actual, "goldens/square.png");
  EXPECT_FALSE(missing.passed);
  EXPECT_NE(missing.message.find("UVARLO_UPDATE_GOLDENS"), std::string::npos) << missing.message;
  EXPECT_TRUE(std::filesystem::exists(missing.actualPath));

  setenv("UVARLO_UPDATE_GOLDENS", "1", 1);
  // No test code makes the goldens directory; checkGolden creates it under UVARLO_SOURCE_DIR.
  GoldenResult written = checkGolden(actual, "goldens/square.png");
  EXPECT_TRUE(written.passed) << written.message;
  EXPECT_EQ(written.goldenPath, root_ + "/goldens/square.png");
  // Left set, the next check would write the golden again instead of comparing with it.
  unsetenv("UVARLO_UPDATE_GOLDENS");

  EXPECT_TRUE(checkGolden(actual, "goldens/square.png").passed);
  auto files = comparePngFiles(written.goldenPath, written.goldenPath);
  ASSERT_TRUE(files.ok());
  EXPECT_TRUE(files->passed);
  EXPECT_EQ(comparePngFiles(root_ + "/none.png", written.goldenPath).status().code(), Status::Code::NotFound);
}

TEST_F(GoldenTest, MismatchWritesActualAndDiff) {
  setenv("UVARLO_UPDATE_GOLDENS", "1", 1);
  ASSERT_TRUE(checkGolden(filled(10, 10, 0xFF000000), "g/box.png").passed);
  unsetenv("UVARLO_UPDATE_GOLDENS");

  GoldenResult r = checkGolden(filled(10, 10, 0xFFFFFFFF), "g/box.png");
  EXPECT_FALSE(r.passed);
  // Output names keep only the stem: g/box.png gives box.actual.png directly under out, without
  // the g.
  EXPECT_EQ(r.actualPath, root_ + "/out/box.actual.png");
  EXPECT_EQ(r.diffPath, root_ + "/out/box.diff.png");
  auto diff = Image::load(r.diffPath);
  ASSERT_TRUE(diff.ok());
  EXPECT_EQ(diff->pixelAt(5, 5), Color::redColor());
  EXPECT_TRUE(Image::load(r.actualPath).ok());
  EXPECT_NE(r.message.find("100 of 100 pixels"), std::string::npos) << r.message;

  GoldenResult wrongSize = checkGolden(filled(10, 11, 0xFF000000), "g/box.png");
  EXPECT_FALSE(wrongSize.passed);
  EXPECT_NE(wrongSize.message.find("sizes differ"), std::string::npos) << wrongSize.message;
}

TEST(WritePngTest, WritesTheContextAndRefusesAnEmptyOne) {
  Context c(Size{3, 2});
  c.setFillColor(Color::redColor());
  c.fillRect(Rect(0, 0, 3, 2));
  std::string path = testing::TempDir() + "snapshot_write.png";
  ASSERT_TRUE(writePng(c, path).isOk());
  auto back = Image::load(path);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->pixelAt(2, 1), Color::redColor());
  EXPECT_FALSE(writePng(Context(Size{0, 0}), path).isOk());
  // writePng does not create a missing parent directory; it reports an IoError.
  EXPECT_EQ(writePng(c, "/nonexistent-dir/x.png").code(), Status::Code::IoError);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform::ui
