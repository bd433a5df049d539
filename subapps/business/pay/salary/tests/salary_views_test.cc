// The slip's views: the ring's arithmetic and drawing on the test clock,
// the legend's colours, the cards' and rows' amount texts and the group
// rows' items.
#include "subapps/business/pay/salary/salary_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/ui/layer.h"
#include "subapps/business/pay/salary/tests/salary_test_support.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business::testing {
namespace {

constexpr double kPi = std::numbers::pi;

KTWEmolumentDetailModel slip(const char* total, const char* actual, const char* tax, const char* sbgjj = "1000",
                             const char* other = "20") {
  KTWEmolumentDetailModel m;
  auto set = [](KTWEmolumentDetailModel::Amount& field, const char* value) {
    if (value) field = value;
  };
  set(m.Xzze, total);
  set(m.sfgz, actual);
  set(m.nse, tax);
  set(m.sbgjj, sbgjj);
  set(m.after_taxdeduction, other);
  return m;
}

TEST(SalaryRing, SharesOfTheTotalFrom288Degrees) {
  const struct {
    const char* name;
    KTWEmolumentDetailModel slip;
    bool drawn;
    double actualShare, taxShare;
  } cases[] = {
      {"75 % paid, 5 % tax", slip("100", "75", "5"), true, 0.75, 0.05},
      {"negative shares by their size", slip("100", "-75", "-5"), true, 0.75, 0.05},
      {"leading numbers of texts", slip("100.00元", "50.5x", "abc"), true, 0.505, 0},
      {"a negative total keeps its sign", slip("-100", "50", "10"), true, -0.5, -0.1},
      {"no sbgjj", slip("100", "75", "5", ""), false, 0, 0},
      {"sbgjj absent", slip("100", "75", "5", nullptr), false, 0, 0},
      {"no other deductions", slip("100", "75", "5", "1000", nullptr), false, 0, 0},
      {"a total of 0", slip("0", "75", "5"), false, 0, 0},
      {"a total that is no number", slip("--", "75", "5"), false, 0, 0},
      {"no actual pay", slip("100", nullptr, "5"), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ring = salaryRingFor(c.slip);
    ASSERT_EQ(ring.has_value(), c.drawn);
    if (!ring) continue;
    EXPECT_DOUBLE_EQ(ring->start, 1.6 * kPi);
    EXPECT_NEAR(ring->actualEnd - ring->start, c.actualShare * 2 * kPi, 1e-12);
    EXPECT_NEAR(ring->taxEnd - ring->actualEnd, c.taxShare * 2 * kPi, 1e-12);
  }
}

TEST(SalaryTexts, AmountsAndLeadingNumbers) {
  EXPECT_EQ(cardAmountText(std::string("8000")), "¥ 8000元");
  EXPECT_EQ(cardAmountText(std::nullopt), "¥ --元");
  EXPECT_EQ(rowAmountText(std::string("8000.00")), "8000.00元");
  EXPECT_EQ(rowAmountText(std::nullopt), "--元");
  EXPECT_EQ(leadingNumber(" -12.5元"), -12.5);
  EXPECT_EQ(leadingNumber(".5"), 0.5);
  EXPECT_FALSE(leadingNumber("元12").has_value());
  EXPECT_FALSE(leadingNumber("-").has_value());
  EXPECT_FALSE(leadingNumber("inf").has_value());
}

class SalaryViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");
  }
  void TearDown() override { platform::AppHome::setBundleRoot(previous_); }
  std::string previous_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
};

std::vector<ui::ShapeLayer*> shapes(ui::View& view) {
  std::vector<ui::ShapeLayer*> out;
  for (const auto& layer : view.sublayers()) out.push_back(dynamic_cast<ui::ShapeLayer*>(layer.get()));
  return out;
}

TEST_F(SalaryViewsTest, TheRingRedrawsOnceOverTheGuideCirclesAndIsWholeAfter239Seconds) {
  KTWEmolumentDetailPieCell cell;
  cell.drawCircleWithData(slip("100", "75", "5"));
  cell.drawCircleWithData(slip("100", "75", "5"));
  auto layers = shapes(cell.pieBgView());
  ASSERT_EQ(layers.size(), 5u) << "two guide circles and three arcs, once";
  for (auto* layer : layers) ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layers[0]->fillColor().has_value());
  EXPECT_EQ(layers[0]->lineWidth(), 1);
  EXPECT_EQ(layers[2]->lineWidth(), 24);
  EXPECT_EQ(layers[0]->lineJoin(), ui::LineJoin::Round);
  // The arcs' colours: actual pay, income tax, the rest; the legend's the same.
  const char* arcs[] = {"5ab2ef", "e5d00d", "db6aaa"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(layers[2 + i]->strokeColor(), colorWithHexString(arcs[i])) << i;
    EXPECT_EQ(cell.legendBars()[i]->backgroundColor(), colorWithHexString(arcs[i])) << i;
  }
  const double whole = 15 / (2 * kPi);
  platform::VirtualTime::advance(whole / 2);
  EXPECT_NEAR(layers[2]->presentationStrokeEnd(), 0.5, 1e-6);
  platform::VirtualTime::advance(whole / 2 - 0.01);
  EXPECT_LT(layers[2]->presentationStrokeEnd(), 1);
  platform::VirtualTime::advance(0.02);
  for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(layers[i]->presentationStrokeEnd(), 1);
  EXPECT_EQ(ui::animationsInFlight(), 0u);
  // Without the ring's amounts: the guide circles alone.
  cell.drawCircleWithData(slip("100", "75", "5", ""));
  EXPECT_EQ(shapes(cell.pieBgView()).size(), 2u);
}

TEST_F(SalaryViewsTest, ACardShowsItsHeadingAndTheAmountsItIsGiven) {
  KTWEmolumentScollItemView card(ui::Rect(0, 0, 304, 192), "2018年04月工资单");
  EXPECT_EQ(card.titleLabel().text(), "2018年04月工资单");
  EXPECT_EQ(card.totalTitleLabel().text(), "");
  EXPECT_EQ(card.actualAmountTitleTextLabel().text(), "实发金额");
  EXPECT_EQ(card.totalTitleTextLabel().text(), "薪资总额");
  auto s = slip("8000", "6500", "45");
  card.fillAmounts(&s);
  EXPECT_EQ(card.totalTitleLabel().text(), "¥ 8000元");
  EXPECT_EQ(card.actualAmountTitleLabel().text(), "¥ 6500元");
  card.fillAmounts(nullptr);
  EXPECT_EQ(card.actualAmountTitleLabel().text(), "");
}

TEST_F(SalaryViewsTest, AGroupRowFillsItsOwnItemsAndAReusedRowTheNewOnes) {
  KTWEmolumentDetailModel s;
  for (const auto& field : KTWEmolumentDetailModel::kFields) s.*field.member = std::string(field.key);
  s.kq.reset();
  const auto shownItems = [](KTWEmolumentDetailCell& cell) {
    std::vector<std::string> items;
    for (int i = 0; i < KTWEmolumentDetailCell::kItemLines; ++i) {
      // Among the item lines (the area itself has tag 0 too).
      const auto line = [&](int tag) {
        for (const auto& v : cell.detailView().subviews()) {
          if (v->tag() == tag) return dynamic_cast<ui::Label*>(v.get());
        }
        return static_cast<ui::Label*>(nullptr);
      };
      auto* name = line(i);
      auto* value = line(i + 10);
      if (!name || !value) {
        ADD_FAILURE() << "no item line " << i;
        break;
      }
      if (!name->isHidden()) items.push_back(name->text() + "=" + value->text());
    }
    return items;
  };
  KTWEmolumentDetailCell cell;
  // Before any status: the other deductions.
  cell.setModel(s);
  EXPECT_EQ(cell.detailContentLabel().text(), "after_taxdeduction元");
  EXPECT_EQ(shownItems(cell), (std::vector<std::string>{"爱心基金=axjj元", "工会经费=ghjf元", "税后扣款=dksx元"}));
  cell.setStatus(false, ui::IndexPath::forRow(2, 0));
  cell.setModel(s);
  EXPECT_EQ(cell.detailContentLabel().text(), "nse元");
  EXPECT_EQ(shownItems(cell), (std::vector<std::string>{"社保缴存=sb元", "住房公积金缴存=zfgjjkk元"}));
  cell.setStatus(true, ui::IndexPath::forRow(1, 0));
  cell.setModel(s);
  EXPECT_EQ(cell.detailContentLabel().text(), "Xzze元");
  EXPECT_EQ(shownItems(cell), (std::vector<std::string>{"月固定=ygd元", "月绩效=yjx元", "补贴=bt元", "提成=grtc元",
                                                        "奖罚=Jiangfa元", "考勤=--元", "其他调整=qt元"}));
  // Collapsed whatever the flag: the items have no room.
  cell.contentView().setFrame(ui::Rect(0, 0, 375, 80));
  cell.contentView().layoutIfNeeded();
  EXPECT_EQ(cell.detailView().frame().size, ui::Size{});
}

}  // namespace
}  // namespace business::testing
