// Merged group logos: the layout for 1 to 4 members against a golden, the
// background alone for none or five, and the written file.
#include "foundation/ui/merged_group_logo.h"

#include "foundation/folder_layout.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "platform/files.h"

namespace foundation::testing {
namespace {

// Holds one background and five member pictures, one more than the layout accepts, so a test can
// ask for one to four or go past the limit. The tile colours differ, so a member drawn in the
// wrong cell changes the golden.
class MergedGroupLogoTest : public WidgetTest {
 protected:
  void SetUp() override {
    background_ = drawTile({100, 100}, ui::Color::rgb255(225, 228, 232), "");
    // mergedImageOfConv takes no background argument, so the picture has to be in the bundle under
    // this name. The drawing tests pass background_ directly.
    put("big_group_logo_bg", background_);
    const ui::Color tiles[] = {ui::Color::rgb255(70, 130, 180), ui::Color::rgb255(219, 112, 147),
                               ui::Color::rgb255(76, 175, 80), ui::Color::rgb255(255, 160, 0),
                               ui::Color::rgb255(121, 85, 72)};
    for (const auto& t : tiles) logos_.push_back(std::make_shared<ui::Image>(drawPerson({36, 48}, t, ui::Color::whiteColor())));
  }
  // n must not exceed the five pictures in logos_, or the end iterator runs past the vector. The
  // result is a new vector, so a test can clear an entry without changing logos_.
  std::vector<std::shared_ptr<ui::Image>> first(std::size_t n) const {
    return {logos_.begin(), logos_.begin() + static_cast<std::ptrdiff_t>(n)};
  }
  static bool samePixels(const ui::Image& a, const ui::Image& b) {
    // Sizes are compared first, so the loops over a's size stay inside b as well.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y) {
      for (int x = 0; x < a.pixelWidth(); ++x) {
        if (a.pixelAt(x, y) != b.pixelAt(x, y)) return false;
      }
    }
    return true;
  }

  ui::Image background_;
  std::vector<std::shared_ptr<ui::Image>> logos_;
};

TEST_F(MergedGroupLogoTest, OneToFourMembersMatchTheGolden) {
  // The four pictures side by side, 4 points apart.
  ui::Context sheet({4 * 100 + 3 * 4, 100}, 1);
  for (std::size_t n = 1; n <= 4; ++n) {
    const ui::Image logo = drawMergedGroupLogo(background_, first(n));
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.pixelWidth(), 100);
    // The offsets are 0, 104, 208 and 312, and the last picture ends at 412, the sheet's full
    // width.
    sheet.drawImage(logo, ui::Point{static_cast<double>((n - 1) * 104), 0});
  }
  expectGolden(sheet.makeImage(), "merged_group_logos");
}

TEST_F(MergedGroupLogoTest, CellsFollowTheRowSplit) {
  const auto three = mergedLogoCells({100, 100}, 3);
  ASSERT_EQ(three.size(), 3u);
  // 4.5 is three times 1.5: left margin, gap and right margin. A cell is 47.75 wide, so the top
  // one starts at 26.125 and the lower two at 1.5 and 50.75.
  const double cell = (100 - 4.5) / 2;
  EXPECT_DOUBLE_EQ(three[0].size.width, cell);
  EXPECT_DOUBLE_EQ(three[0].origin.x, (100 - cell) / 2);  // alone on top, centred
  EXPECT_DOUBLE_EQ(three[0].origin.y, 1.5);
  EXPECT_DOUBLE_EQ(three[1].origin.x, 1.5);
  EXPECT_DOUBLE_EQ(three[2].origin.x, 100 - 1.5 - cell);
  EXPECT_DOUBLE_EQ(three[2].origin.y, 100 - 1.5 - cell);
  const auto one = mergedLogoCells({100, 100}, 1);
  EXPECT_DOUBLE_EQ(one[0].origin.y, (100 - cell) / 2);
}

TEST_F(MergedGroupLogoTest, NoneOrFiveMembersLeaveTheBackground) {
  EXPECT_TRUE(samePixels(drawMergedGroupLogo(background_, {}), background_));
  EXPECT_TRUE(samePixels(drawMergedGroupLogo(background_, first(5)), background_));
  // A member without a picture leaves its cell as the background.
  auto withGap = first(2);
  withGap[1] = nullptr;
  const ui::Image half = drawMergedGroupLogo(background_, withGap);
  // x 75 falls in the emptied right cell and x 25 in the drawn left one.
  EXPECT_EQ(half.pixelAt(75, 50), background_.pixelAt(75, 50));
  EXPECT_NE(half.pixelAt(25, 50), background_.pixelAt(25, 50));
}

TEST_F(MergedGroupLogoTest, WritesTheGroupFileAsJpeg) {
  loginAs("1001");
  ASSERT_TRUE(mergedImageOfConv("grp1", first(4)).isOk());
  const std::string path = StringUtil::getMergedGroupLogoPathWithName("grp1.png");
  auto bytes = platform::readWholeFile(path);
  ASSERT_TRUE(bytes.ok());
  // The format is read from the bytes, since the name ends in .png while the content is JPEG.
  EXPECT_EQ(ui::Image::sniffFormat(*bytes), ui::ImageFormat::Jpeg);
  auto written = ui::Image::load(path);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written->pixelWidth(), 100);

  EXPECT_EQ(mergedImageOfConv("", first(1)).code(), platform::Status::Code::InvalidArgument);
  EXPECT_EQ(mergedImageOfConv("../escape", first(1)).code(), platform::Status::Code::InvalidArgument);
  // Comes last, because the successful merge above needs this background.
  ASSERT_TRUE(platform::removeItem(bundle_ + "/big_group_logo_bg.png").isOk());
  EXPECT_EQ(mergedImageOfConv("grp2", first(1)).code(), platform::Status::Code::NotFound);
}

}  // namespace
}  // namespace foundation::testing
