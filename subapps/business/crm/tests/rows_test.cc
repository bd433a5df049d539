// The customer book's rows on the fake text measurer (a Han character as
// wide as the font size, ASCII half): the shortening rule, the group icons,
// the goods chips, the basic rows' numbers, house and address, the goods
// rows' texts and their dates in two zones.
#include <gtest/gtest.h>

#include "platform/device_profile.h"
#include "platform/json.h"
#include "platform/runloop.h"
#include "platform/ui/text_measurer.h"
#include "subapps/business/crm/crm_rows.h"

namespace business::crm {
namespace {

namespace ui = platform::ui;

// Turns literal JSON into the model the rows take. A literal that does not parse fails the test
// but does not stop it: the record is then built from a default Value, and the JSON is printed
// with the failure.
ContentDataModel record(const char* json) {
  auto parsed = platform::parseJson(json);
  EXPECT_TRUE(parsed.ok()) << json;
  return customerFromJson(parsed.ok() ? *parsed : platform::Value());
}

std::string repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

class CrmRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::RunLoop::setMainThread(); }
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
};

// Being wide is not enough and being long is not enough: ten Han characters at 170 points stay
// whole, and so do fourteen letters at 119. Only a text past both limits is cut, and then to ten
// characters plus three dots. A letter is 8.5 points wide here, so by these cases the width limit
// lies between 119 and 127.5.
TEST_F(CrmRowsTest, LongTextsAreCutToTenCharacters) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {repeat("客", 10), repeat("客", 10)},           // 170 points but 10 characters
      {repeat("客", 11), repeat("客", 10) + "..."},
      {repeat("客", 12), repeat("客", 10) + "..."},
      {repeat("a", 11), repeat("a", 11)},            // 93.5 points
      {repeat("a", 14), repeat("a", 14)},            // 119 points
      {repeat("a", 15), repeat("a", 10) + "..."},    // 127.5 points
  };
  for (const auto& c : cases) EXPECT_EQ(shortenedText(c.text), c.shown) << c.text;
}

// The five known groups each have a picture of their own, 其它 included. An unknown name, an empty
// text and a missing value share the 不完整 one.
TEST_F(CrmRowsTest, GroupIcons) {
  const struct {
    Text group;
    const char* icon;
  } cases[] = {{"上班族", "icon_客户属性_上班族"}, {"学生", "icon_客户属性_学生"},
               {"家庭主妇", "icon_客户属性_家庭主妇"}, {"退休", "icon_客户属性_退休"},
               {"其它", "icon_客户属性_其它"},      {"自由职业", "icon_客户属性_不完整"},
               {"", "icon_客户属性_不完整"},        {std::nullopt, "icon_客户属性_不完整"}};
  for (const auto& c : cases) EXPECT_EQ(groupIconName(c.group), c.icon);
}

// Five goods give three chips. The two usable entries with status 2 come first, then the one with
// status 1; status 3 gets no chip, nor does the entry without a product. A chip shows the child's
// name where there is one, else the product's own, as 家电 does.
TEST_F(CrmRowsTest, ChipsWantedFirstThenBoughtInRecordOrder) {
  UserInfoTableViewCell cell;
  cell.setFrame(ui::Rect(0, 0, 375, 88));
  cell.layoutIfNeeded();
  cell.setItemData(record(R"({"name":"甲","phones":[{"phoneNo":"138"}],"socialGroup":{"group":"退休"},"infos":[
      {"purchaseStatus":"1","product":{"productName":"数码","children":[{"productName":"手机"}]}},
      {"purchaseStatus":"2","product":{"productName":"鞋服","children":[{"productName":"鞋子"}]}},
      {"purchaseStatus":"3","product":{"productName":"家电"}},
      {"purchaseStatus":"2","product":{"productName":"家电"}},
      {"purchaseStatus":"2"}]})"));
  EXPECT_EQ(cell.icon_jobText().text(), "退休");
  const auto& chips = cell.markLabelView().subviews();
  // An ASSERT, because the loop below indexes the three expected entries by chip.
  ASSERT_EQ(chips.size(), 3u);
  const struct {
    const char* text;
    ui::Color colour;
  } expected[] = {{"鞋子", ui::Color::rgb255(230, 120, 87)},
                  {"家电", ui::Color::rgb255(230, 120, 87)},
                  {"手机", ui::Color::rgb255(56, 139, 223)}};
  double x = 0;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    auto* label = dynamic_cast<MarkLabel*>(chips[i]->subviews().at(0).get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), expected[i].text);
    EXPECT_EQ(label->textColor(), expected[i].colour);
    EXPECT_EQ(chips[i]->backgroundColor(), label->labelBackGroundColor());
    EXPECT_EQ(chips[i]->frame().x(), x);
    // The chip is 8 points wider than its label and the next one starts 8 points further on, so a
    // label of 34 gives a chip of 42 and puts the next chip at 50.
    EXPECT_EQ(chips[i]->frame().width(), label->frame().width() + 8);
    x += chips[i]->frame().width() + 8;
  }

  // Reused for a customer without goods, name, group or number.
  cell.setItemData(record(R"({"phones":[{"customerPhoneId":"P1"}]})"));
  // The three old chips must be gone: chips that were added without removing the earlier ones
  // would make this four.
  ASSERT_EQ(cell.markLabelView().subviews().size(), 1u);
  auto* none = dynamic_cast<ui::Label*>(cell.markLabelView().subviews()[0].get());
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->text(), UserInfoTableViewCell::kNoGoodsText);
  // Missing texts become three spaces, not an empty string. The phone entry here exists but
  // carries no phoneNo, and it counts as missing too.
  EXPECT_EQ(cell.userNameLabel().text(), "   ");
  EXPECT_EQ(cell.userPhonelabel().text(), "   ");
  EXPECT_EQ(cell.icon_jobText().text(), "");
}

// The basic row of `type` for the record, at the height the page gives it.
std::unique_ptr<DetailBasicInfoCell> basicRow(const ContentDataModel& r, int type) {
  // The height comes from the same record and type as the data, and the frame is set before the
  // data, so the label positions checked below belong to the row's real height.
  auto cell = std::make_unique<DetailBasicInfoCell>();
  cell->setFrame(ui::Rect(0, 0, 375, DetailBasicInfoCell::heightForRow(r, type, 375)));
  cell->setCellDataWithType(r, type);
  return cell;
}

// Numbers are 25 points high with equal gaps above, between and below them. For two in a row of 60
// the gap is (60 - 50) / 3 = 3.33, and the second starts at 2 * 3.33 + 25 = 31.67.
TEST_F(CrmRowsTest, NumbersStackInTheirRow) {
  const auto two = record(R"({"phones":[{"phoneNo":"1"},{"phoneNo":"2"}]})");
  auto row = basicRow(two, 1);
  EXPECT_EQ(row->frame().height(), 60);
  EXPECT_NEAR(row->label(1).frame().y(), 3.33, 0.01);
  EXPECT_NEAR(row->label(2).frame().y(), 31.67, 0.01);
  EXPECT_NEAR(row->titleLabel().frame().y(), 3.33, 0.01);
  EXPECT_TRUE(row->label(3).isHidden());

  const auto five =
      record(R"({"phones":[{"phoneNo":"1"},{"phoneNo":"2"},{"phoneNo":"3"},{"phoneNo":"4"},{"phoneNo":"5"}]})");
  row = basicRow(five, 1);
  EXPECT_EQ(row->frame().height(), 80);
  // Only three of the five numbers are shown, so three labels of 25 share the 80 points and leave
  // four gaps of 1.25. The third starts at 53.75.
  const double g = (80 - 75) / 4.0;
  EXPECT_EQ(row->label(3).text(), "3");
  EXPECT_DOUBLE_EQ(row->label(3).frame().y(), 3 * g + 50);
  EXPECT_TRUE(row->label(4).isHidden());

  row = basicRow(record("{}"), 1);
  EXPECT_EQ(row->frame().height(), 44);
  EXPECT_TRUE(row->label(1).isHidden());
  EXPECT_EQ(row->titleLabel().text(), "客户电话");
}

TEST_F(CrmRowsTest, HouseIncomeAndAddressRows) {
  // With 自有 the second label shows the structure; with 其它, further down, it shows the situation
  // instead. The blanks in the first and third labels are part of the expected text.
  auto owned = basicRow(record(R"({"houseCondition":{"own":"自有","structure":"三室","houseSpace":"90"}})"), 7);
  EXPECT_EQ(owned->label(1).text(), "自有 ");
  EXPECT_EQ(owned->label(2).text(), "三室");
  EXPECT_EQ(owned->label(3).text(), " ");
  EXPECT_EQ(owned->label(4).text(), "90平米");
  EXPECT_EQ(owned->label(2).frame().x(), owned->label(1).frame().maxX() + 5);
  auto rented = basicRow(record(R"({"houseCondition":{"own":"其它","situation":"租住"}})"), 7);
  EXPECT_EQ(rented->label(2).text(), "租住");
  // An empty salary hides its label, so that no bare 元 is shown.
  EXPECT_TRUE(basicRow(record(R"({"salary":""})"), 8)->label(1).isHidden());
  EXPECT_EQ(basicRow(record(R"({"salary":"8000"})"), 8)->label(1).text(), "8000元");
  EXPECT_EQ(basicRow(record("{}"), 5)->titleLabel().text(), "            车");

  // 40 Han characters wrap to three lines of 16 at 275 points.
  const std::string address = repeat("址", 36);
  const auto far = record(("{\"preAddress\":\"上海市浦\",\"address\":\"" + address + "\"}").c_str());
  auto row = basicRow(far, 9);
  // Lines are 20.4 points high, so the label takes 61.2 and the row 81.2, with 10 points left
  // above and below the text.
  const double line = 17 * 1.2;
  EXPECT_NEAR(row->frame().height(), 3 * line + 20, 0.01);
  EXPECT_EQ(row->label(1).text(), "上海市浦" + address);
  EXPECT_NEAR(row->label(1).frame().height(), 3 * line, 0.01);
  EXPECT_NEAR(row->label(1).frame().y(), 10, 0.01);
  // Without an address the row does not shrink to its margins but keeps 44 points.
  EXPECT_EQ(DetailBasicInfoCell::heightForRow(record("{}"), 9, 375), 44);
}

TEST_F(CrmRowsTest, GoodsRowsAndTheirDatesInTwoZones) {
  // Held by value, because the record it is taken from is a temporary that ends with this
  // statement.
  const InfosModel bought = record(R"({"infos":[{"purchaseStatus":"1","purchaseDate":"1483200000000","remark":"已送货",
      "product":{"productName":"数码","children":[{"productName":"手机"}]}}]})").infos->front();
  ShoppingShowTableViewCell cell;
  cell.setInfoData(bought);
  EXPECT_EQ(cell.lable1().text(), "手机");
  EXPECT_EQ(cell.label2().text(), "2017-01-01");  // 2016-12-31 16:00 UTC
  EXPECT_EQ(cell.label3().text(), "");
  EXPECT_EQ(cell.remarkLabel().text(), "已送货");

  const InfosModel wanted = record(R"({"infos":[{"purchaseStatus":"2","brand":"耐克",
      "product":{"productName":"鞋服","children":[{"productName":"鞋子"}]}}]})").infos->front();
  cell.setInfoData(wanted);
  EXPECT_EQ(cell.lable1().text(), "鞋子");
  EXPECT_EQ(cell.label2().text(), "鞋服");
  EXPECT_EQ(cell.label3().text(), "耐克");
  // The copy differs in status and brand, so a third label still showing 耐克 proves that status 3
  // leaves the text of the reused cell alone.
  InfosModel other = wanted;
  other.purchaseStatus = "3";
  other.brand = "别的";
  cell.setInfoData(other);
  EXPECT_EQ(cell.label3().text(), "耐克");  // unchanged

  platform::DeviceProfile utc = platform::DeviceProfile::golden();
  utc.timeZoneIdentifier = "UTC";
  // Overrides the fixture's profile until the test ends. The same instant falls on the day before
  // in UTC, so the date has to follow the profile's zone.
  platform::ScopedDeviceProfile inUtc(utc);
  EXPECT_EQ(ShoppingShowTableViewCell::timeWithTimeIntervalString("1483200000000"), "2016-12-31");
}

}  // namespace
}  // namespace business::crm
