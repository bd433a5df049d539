// The settings row model's defaults and the own-user header cells, per build.
#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_measurer.h"
#include "settings/my_cell.h"
#include "settings/new_my_view_controller.h"
#include "settings/setting_item.h"
#include "settings/tests/profile_test_support.h"

namespace settings {
namespace {

namespace ui = platform::ui;

// These tests need neither login nor peer, only the golden device and a main bundle whose name
// selects the build. Calling useBuild again switches the build within a test, so items and cells
// are constructed after the call they are meant to reflect.
class ProfileCellsTest : public foundation::testing::FoundationTest {
 protected:
  ProfileCellsTest() : device_(platform::DeviceProfile::golden()) {}
  // A build whose default logo is 36 × 48.
  void useBuild(const std::string& name) {
    const std::string bundle = useOwnMainBundle(name);
    ASSERT_TRUE(testing::flatPicture(ui::Size(36, 48), ui::Color::grayColor()).writePng(bundle + "/male.png").isOk());
  }
  platform::ScopedDeviceProfile device_;
};

TEST_F(ProfileCellsTest, RowModelDefaultsPerBuild) {
  useBuild("VESKBundle");
  SettingItem vesk;
  EXPECT_EQ(vesk.detailColor().red, 102.0 / 255);
  EXPECT_EQ(vesk.selectionStyle, ui::TableViewCellSelectionStyle::None);
  EXPECT_EQ(vesk.accessoryType, ui::TableViewCellAccessoryType::None);
  EXPECT_FALSE(vesk.clickSelector);
  EXPECT_FALSE(vesk.hasDetailSize());
  vesk.detailValueSize = ui::Size(100, 0);  // a height of 0 keeps the default frame
  EXPECT_FALSE(vesk.hasDetailSize());
  useBuild("PlaHuBundle");
  // The default colour follows the build in force: red is 102 / 255 = 0.4 under VESK and 0 under
  // PLAHU.
  EXPECT_EQ(SettingItem().detailColor().red, 0);
}

TEST_F(ProfileCellsTest, HeaderCellsPerBuild) {
  struct Case {
    const char* build;
    ui::Rect icon;
    double radius;
    bool newButton;
  };
  // The 54 × 72 icon is the 36 × 48 default logo enlarged 1.5 times. The PLAHU icon is a 54-point
  // square whose radius of 27 is half its side, which makes it a circle.
  const Case cases[] = {
      {"VESKBundle", ui::Rect(10, 7, 54, 72), 0, false},
      {"PlaHuBundle", ui::Rect(10, 15, 54, 54), 27, false},
      {"DasKelBundle", ui::Rect(10, 7, 54, 72), 0, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.build);
    useBuild(k.build);
    myCell cell;
    EXPECT_EQ(cell.iconView().frame(), k.icon);
    EXPECT_EQ(cell.iconView().cornerRadius(), k.radius);
    // The border comes only with the rounding: 1 at radius 27, 0 on the square-cornered icons.
    EXPECT_EQ(cell.iconView().borderWidth(), k.radius > 0 ? 1 : 0);
    EXPECT_EQ(cell.nameLable().tag(), myCell::kNameTag);
    EXPECT_EQ(cell.accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    myCutomCell custom(ui::TableViewCellStyle::Default, "custom");
    EXPECT_EQ(custom.iconView().frame(), ui::Rect(10, 7, 54, 72));  // never round
    // Only the DasKel build has the button. The assertion stops the test before the checks below
    // could go through a null pointer.
    ASSERT_EQ(custom.newButton() != nullptr, k.newButton);
    custom.hideNewButton();  // a no-op without the tag
    if (k.newButton) {
      EXPECT_EQ(custom.newButton()->titleForState(ui::kControlStateNormal).value_or(""), "NEW VERSION");
      // hideNewButton has already run, so the title above was read from a hidden button.
      EXPECT_TRUE(custom.newButton()->isHidden());
    }
  }
}

TEST_F(ProfileCellsTest, WidthOfStringIsTheMeasurersBoxWidth) {
  const ui::Font font = ui::Font::boldSystemFont(18);
  // Covers the empty string, Chinese text and a text that is long for a single line.
  for (const std::string text : {"", "王小明", "A rather long name that does not wrap"}) {
    ui::TextLayoutOptions options;
    // The same 20 that widthOfString takes as its last argument: it bounds the height of the box,
    // not its width.
    options.maxHeight = 20;
    options.lineBreakMode = ui::LineBreakMode::TruncateTail;
    EXPECT_DOUBLE_EQ(NewMyViewControllerOfCustomTableview::widthOfString(text, font, 20),
                     ui::textMeasurer()->measure(text, font, options).width)
        << text;
  }
  // The loop only shows that both sides agree, which a constant width would also satisfy. Doubling
  // the name must make it wider.
  EXPECT_GT(NewMyViewControllerOfCustomTableview::widthOfString("王小明王小明", font, 20),
            NewMyViewControllerOfCustomTableview::widthOfString("王小明", font, 20));
}

}  // namespace
}  // namespace settings
