// The shared value, view and device helpers: the colour parsers' rules,
// sorting and month grouping, the input checks, frame arithmetic, fitting,
// justifying, shadows and solid images, and the device identifier and
// first-use flag in the keychain.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/home.h"
#include "platform/runloop.h"
#include "platform/keychain.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/text_measurer.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {
namespace {

namespace ui = platform::ui;

constexpr ui::Color kBlue = ui::Color::rgb255(0x02, 0x8b, 0xe6);
constexpr ui::Color kWhite = ui::Color::whiteColor();

// Runs the same texts through all the parsers side by side. Their rules differ in prefixes,
// trimming, length and the colour given for a rejected text, so one can't replace another without
// changing what some screens show.
TEST(ColourParsersTest, EachRuleAcceptsAndRejectsAsStated) {
  const struct {
    const char* text;
    ui::Color hex, toColor, extend, prefixed;
  } cases[] = {
      {"028be6", kBlue, kBlue, kBlue, kBlue},
      {"#028BE6", kBlue, kBlue, kBlue, kBlue},
      {" \n#028be6\t", kBlue, kBlue, kWhite, kBlue},  // the extend parser drops "#" before trimming
      {"0x028be6", kWhite, kBlue, kWhite, kBlue},
      {"0X#028be6", kWhite, kBlue, kWhite, kBlue},
      {"028be", kWhite, ui::Color::blackColor(), kWhite, kWhite},  // short: white, not a read past the end
      {"#028be", kWhite, ui::Color::blackColor(), kWhite, kWhite},
      {"028be6f", kWhite, ui::Color::blackColor(), kWhite, kBlue},  // the prefixed rule reads six, ignores the rest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Trims white space, takes one leading "#" and then wants exactly six digits; a "0x" prefix is
    // rejected.
    EXPECT_EQ(colorWithHexString(c.text), c.hex);
    // The most lenient about prefixes, taking "0x", "0X" and even "0X#", but strict on length, and
    // the only one here to answer black for a rejected text.
    EXPECT_EQ(hexStringToColor(c.text), c.toColor);
    EXPECT_EQ(hexColorWithString(c.text), c.extend);
    EXPECT_EQ(colorWithPrefixedHex(c.text), c.prefixed);
    // The utility class's parser follows the prefixed rule in every case of the table.
    EXPECT_EQ(VeskBusiness_Utilities::colorWithHexString(c.text), c.prefixed);
  }
  EXPECT_EQ(colorWithHexString("nope", 0.5), kWhite) << "a rejected text is opaque white";
  // The alpha applies only to a text that was accepted; the rejected one above stays opaque
  // although 0.5 was asked for.
  EXPECT_EQ(colorWithHexString("028be6", 0.5), kBlue.withAlpha(0.5));
  EXPECT_EQ(colorWithHexNumber(0x028BE6), kBlue);
}

TEST(ValueHelpersTest, SortingGroupingAndChecks) {
  // Type 0 sorts upwards and sortByArray downwards; a type without a rule, such as 2, hands the
  // values back in their given order.
  EXPECT_EQ(sortWithType(std::vector<int>{3, 1, 2}, 0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sortByArray(std::vector<int>{3, 1, 2}), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(sortWithType(std::vector<int>{3, 1, 2}, 2), (std::vector<int>{3, 1, 2}));

  // Fills in just the two fields the grouping test looks at.
  auto record = [](const char* month, const char* reason) {
    KTWPunishmentModel m;
    m.fmonth = month;
    m.freason = reason;
    return m;
  };
  const auto months =
      recombination({record("2017.03", "a"), record("2017-03", "b"), record("2017.03", "c"), record("", "d")});
  // Read as a pattern, the dot of "2017.03" would also match "2017-03" and put record b with a and
  // c.
  ASSERT_EQ(months.size(), 2u) << "months are equal texts, not patterns";
  ASSERT_EQ(months.at("2017.03").size(), 2u);
  // Within a month the records keep their incoming order: a, then c.
  EXPECT_EQ(months.at("2017.03")[1].freason, "c");
  EXPECT_EQ(months.at("2017-03").size(), 1u);
  EXPECT_TRUE(recombination({}).empty());

  EXPECT_FALSE(StringCheck::isPhoneNum("138a0000"));
  // Digits alone are not enough: 21 of them are too many, while the usual 11 pass.
  EXPECT_FALSE(StringCheck::isPhoneNum(std::string(21, '1')));
  EXPECT_TRUE(StringCheck::isPhoneNum("13800000000"));
  // One letter before the digits passes, two letters before a digit do not.
  EXPECT_TRUE(StringCheck::isPaidOrSpaceOK("a12"));
  EXPECT_FALSE(StringCheck::isPaidOrSpaceOK("ab1"));
  EXPECT_TRUE(StringCheck::isNameOK("王芳"));
  EXPECT_FALSE(StringCheck::isAddressOk(""));

  // 64 is the status bar's 20 points plus the navigation bar's 44.
  EXPECT_EQ(DeviceHeightFrame("10.3"), 64);
  EXPECT_EQ(currentNavigationBarHeight("10.3"), 44);
  EXPECT_EQ(statusBarHeight("6.1"), 20);
}

TEST(ViewCategoriesTest, FramesFittingJustifyingShadowsAndImages) {
  platform::RunLoop::setMainThread();  // views belong to the main thread
  ui::View view(ui::Rect(10, 20, 30, 40));
  // The edge setters move the view and keep its size: x becomes 100 − 30 = 70, and below, y
  // becomes 100 − 40 = 60.
  setRight(view, 100);
  EXPECT_EQ(view.frame(), ui::Rect(70, 20, 30, 40));
  setBottom(view, 100);
  EXPECT_EQ(view.frame(), ui::Rect(70, 60, 30, 40));
  EXPECT_EQ(bottomRight(view), ui::Point(100, 100));
  // In the view's own coordinates, so half of 30 × 40 wherever the frame lies.
  EXPECT_EQ(innerCenter(view), ui::Point(15, 20));

  ui::View wide(ui::Rect(0, 0, 200, 100));
  // The tighter side decides: 200 into 100 gives a factor of 0.5, which also halves the height to
  // 50. A view that already fits is not enlarged.
  fitInSize(wide, {100, 100});
  EXPECT_EQ(wide.frame().size, ui::Size(100, 50));
  ui::View small(ui::Rect(0, 0, 50, 50));
  fitInSize(small, {100, 100});
  EXPECT_EQ(small.frame().size, ui::Size(50, 50));

  ui::View panel(ui::Rect(0, 0, 100, 60));
  // A repeated side and an unknown one do no harm: the panel still gains one subview, found by its
  // tag.
  makeInsetShadowWithRadius(panel, 3, ui::Color::blackColor(), {"top", "top", "sideways"});
  ASSERT_EQ(panel.subviews().size(), 1u);
  EXPECT_EQ(panel.subviews()[0]->tag(), kInsetShadowTag);
  EXPECT_EQ(viewController(panel), nullptr);

  const ui::Image solid = imageWithSize({100, 30}, ui::Color::redColor());
  EXPECT_EQ(solid.size(), ui::Size(100, 30));
  // The last pixel counted from zero, so the colour reaches the far corner.
  EXPECT_EQ(solid.pixelAt(99, 29), ui::Color::redColor());

  // Four Han characters of 16 points (64) on a label of 100: 12 between each.
  ui::ScopedTextMeasurer measurer(std::make_shared<ui::FakeTextMeasurer>());
  ui::Label label(ui::Rect(0, 0, 100, 20));
  label.setFont(ui::Font::systemFont(16));
  label.setText("一二三四");
  // The free space is shared among the gaps, one fewer than the letters: (100 − 64) / 3 = 12.
  setAlignmentRightandLeft(label);
  ASSERT_TRUE(label.attributedText().has_value());
  EXPECT_DOUBLE_EQ(label.attributedText()->attributesAt(0).kern, 12);
  EXPECT_DOUBLE_EQ(label.attributedText()->attributesAt(2).kern, 12);
  // Spacing after the last letter would lie beyond the right edge and make the line too wide for
  // the label.
  EXPECT_DOUBLE_EQ(label.attributedText()->attributesAt(3).kern, 0);
}

// The real renderer wraps a spread that fits the label exactly only by its
// own rounding: the last letter must stay on the line at every phone width.
TEST(ViewCategoriesTest, ASpreadTitleKeepsEveryLetterOnItsLine) {
  ui::ScopedTextMeasurer measurer(std::make_shared<ui::PangoTextMeasurer>());
  for (const double scale : {320.0 / 375, 1.0, 414.0 / 375}) {
    for (const char* title : {"薪资总额", "个人所得税"}) {
      // Label and font scale together, as on the phones, so each width brings its own fractions
      // and its own chance of a rounding error. The two titles give three and four gaps.
      ui::Label label(ui::Rect(0, 0, 126 * scale, 20 * scale));
      label.setFont(ui::Font::systemFont(17 * scale));
      label.setText(title);
      setAlignmentRightandLeft(label);
      ASSERT_TRUE(label.attributedText().has_value());
      ui::TextLayoutOptions line;
      line.maxWidth = label.frame().width();
      line.numberOfLines = 1;
      line.lineBreakMode = ui::LineBreakMode::Clip;
      // If the last letter did not fit, the line held to the label's width would come out narrower
      // than the free one; equal widths mean that nothing was cut.
      const double clipped = ui::textMeasurer()->measure(*label.attributedText(), label.font(), line).width;
      const double whole = ui::textMeasurer()->measure(*label.attributedText(), label.font()).width;
      EXPECT_DOUBLE_EQ(clipped, whole) << title << " at " << scale;
      // Guards against passing for the wrong reason: a title that was never spread would fit as
      // well.
      EXPECT_GT(label.attributedText()->attributesAt(0).kern, 0);
    }
  }
}

TEST(DeviceHelpersTest, OneIdentifierForEveryHolderAcrossAReopenAndNoneFromARefusingKeychain) {
  platform::ScopedTestHome home;
  // The items are named by the bundle identifier of Info.plist.
  const std::string previousBundle = platform::AppHome::bundleRoot();
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  platform::AppHome::setBundleRoot(std::string(source ? source : UVARLO_TEST_SOURCE_ROOT) + "/resources");
  // Both keychains below use this folder, so the second sees only what the first has written to
  // file.
  const std::string folder = home.base() + "/keychain";
  std::string first;
  {
    platform::Keychain keychain(platform::makeFileKeychainStorage(folder));
    auto id = deviceUUID(keychain);
    ASSERT_TRUE(id.has_value());
    // The usual text form of a UUID: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(id->size(), 36u);
    EXPECT_EQ(deviceUUID(keychain), id);
    first = *id;
    // Asking is what records the first use, so the answer is true once and false from then on. A
    // caller that needs it twice has to keep it.
    EXPECT_TRUE(isAPPFirstUsed(keychain));
    EXPECT_FALSE(isAPPFirstUsed(keychain));
  }
  // A new keychain object stands for the next launch: nothing held in memory by the first can
  // supply the identifier.
  platform::Keychain reopened(platform::makeFileKeychainStorage(folder));
  EXPECT_EQ(deviceUUID(reopened), first);
  EXPECT_FALSE(isAPPFirstUsed(reopened));

  // Loads as an empty keychain but fails each save, so the helpers find no identifier and can't
  // store a new one either.
  class Refusing : public platform::KeychainStorage {
   public:
    platform::Result<platform::Data> load() override { return platform::Data{}; }
    platform::Status save(const platform::Data&) override { return platform::Status::error(platform::Status::Code::IoError, "refused"); }
  };
  platform::Keychain refusing(std::make_unique<Refusing>());
  EXPECT_EQ(deviceUUID(refusing), std::nullopt) << "no failure text goes out as the device's id";
  // A flag that can't be stored does not count as a first use; otherwise every launch would be
  // taken for the first.
  EXPECT_FALSE(isAPPFirstUsed(refusing));
  // The bundle root belongs to the process, so the earlier one is put back for the tests that
  // follow.
  platform::AppHome::setBundleRoot(previousBundle);
}

}  // namespace
}  // namespace business
