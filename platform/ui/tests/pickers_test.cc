#include "platform/ui/pickers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"

namespace platform::ui {
namespace {

class Hours : public PickerViewDataSource, public PickerViewDelegate {
 public:
  std::size_t rows = 24;
  std::vector<std::string> picks;
  std::size_t numberOfComponents(PickerView&) override { return 2; }
  std::size_t numberOfRows(PickerView&, std::size_t c) override { return c == 0 ? rows : 60; }
  std::string titleForRow(PickerView&, std::size_t r, std::size_t) override { return std::to_string(r); }
  void didSelectRow(PickerView&, std::size_t r, std::size_t c) override {
    picks.push_back(std::to_string(c) + ":" + std::to_string(r));
  }
};

class PickersTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
};

TEST_F(PickersTest, PickerViewsClampSelectionsAndReportOnlyUserPicks) {
  auto picker = std::make_shared<PickerView>();
  auto hours = std::make_shared<Hours>();
  picker->setDelegate(hours);
  picker->setDataSource(hours);
  EXPECT_EQ(picker->numberOfComponents(), 2u);
  picker->selectRow(30, 0);
  EXPECT_EQ(picker->selectedRowInComponent(0), 23u);
  EXPECT_FALSE(picker->selectedRowInComponent(5));
  EXPECT_TRUE(hours->picks.empty());
  picker->pickRow(15, 1);
  EXPECT_EQ(hours->picks, (std::vector<std::string>{"1:15"}));
  hours->rows = 12;
  picker->reloadAllComponents();
  EXPECT_EQ(picker->selectedRowInComponent(0), 11u);
  EXPECT_EQ(picker->titleForRow(3, 0), "3");
}

TEST_F(PickersTest, DatePickersClampToTheirRangeAndReportUserChanges) {
  auto picker = std::make_shared<DatePicker>();
  DatePicker& dp = *picker;
  int changes = 0;
  dp.addAction(kControlEventValueChanged, [&](Control&, ControlEvent) { ++changes; });
  const double day = 86400;
  const double base = 1767225600;  // 2026-01-01 00:00 UTC
  dp.setMaximumDate(base + 10 * day);
  dp.setDate(base + 20 * day);
  EXPECT_EQ(dp.date(), base + 10 * day);
  EXPECT_EQ(changes, 0);
  dp.pickDate(base + 2 * day);
  dp.pickDate(base + 2 * day);  // no movement: no event
  EXPECT_EQ(changes, 1);
  dp.setMinimumDate(base + 5 * day);
  EXPECT_EQ(dp.date(), base + 5 * day);
  dp.setMode(DatePickerMode::Date);
  dp.setLocaleIdentifier("zh_CN");
  EXPECT_EQ(dp.displayedText(), "2026-01-06");  // the profile's zone: Asia/Shanghai
}

}  // namespace
}  // namespace platform::ui
