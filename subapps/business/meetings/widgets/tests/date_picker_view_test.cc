// The date sheet: 确定 tells the block, then a delegate still alive, with the
// same date, and closes; 取消 tells neither; the picker takes the mode and
// reads in Chinese; the entry animation runs on the test clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/widgets/date_picker_view.h"

namespace meetings {
namespace {

namespace ui = platform::ui;

// Writes into a vector it does not own: order must be set before a date is confirmed and must
// outlive the recorder, since the callback does not test it for null.
struct Recorder : DatePickerViewDelegate {
  std::vector<std::string>* order = nullptr;
  double date = 0;
  void DatePickerViewDidSelectDate(DatePickerView&, double d) override {
    order->push_back("delegate");
    date = d;
  }
};

class DatePickerViewTest : public ::testing::Test {
 protected:
  // The sheet is shown without naming a parent, and the tests expect it in this window, so the
  // window has to be key before shown() runs.
  void SetUp() override { window_->makeKeyAndVisible(); }
  std::shared_ptr<DatePickerView> shown(std::int64_t mode) {
    auto sheet = std::make_shared<DatePickerView>();
    sheet->datePickerMode = mode;
    sheet->show();
    return sheet;
  }
  // As a user taps, once the box has settled.
  void tapWhenSettled(ui::Button& button) {
    // The clock moves only when a test advances it, so without this step the entry animation would
    // still be under way when the tap is made.
    platform::VirtualTime::advance(0.41);
    driver_.settle();
    driver_.tap(button);
  }
  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  ui::UIDriver driver_;
};

TEST_F(DatePickerViewTest, ConfirmingTellsTheBlockThenTheDelegate) {
  std::vector<std::string> order;
  auto recorder = std::make_shared<Recorder>();
  recorder->order = &order;
  auto sheet = shown(2);
  double blockDate = 0;
  sheet->completeSelectDateBlock = [&](double d) {
    order.push_back("block");
    blockDate = d;
  };
  sheet->delegate = recorder;
  ASSERT_EQ(sheet->superview(), window_.get());
  EXPECT_EQ(sheet->datePicker()->mode(), ui::DatePickerMode::DateAndTime);
  EXPECT_EQ(sheet->datePicker()->localeIdentifier(), "zh_CN");
  // Any value other than 0 serves: both receivers start at 0, so equal dates at the end show that
  // each was really told.
  sheet->datePicker()->pickDate(1525572000);
  tapWhenSettled(*sheet->okButton());
  // Comparing the whole vector checks the order and also that each was told exactly once.
  EXPECT_EQ(order, (std::vector<std::string>{"block", "delegate"}));
  EXPECT_DOUBLE_EQ(blockDate, 1525572000);
  EXPECT_DOUBLE_EQ(recorder->date, blockDate);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_EQ(sheet->datePicker(), nullptr);
}

TEST_F(DatePickerViewTest, CancellingOrAGoneDelegateTellsNobody) {
  int told = 0;
  auto cancelled = shown(1);
  EXPECT_EQ(cancelled->datePicker()->mode(), ui::DatePickerMode::Date);
  cancelled->completeSelectDateBlock = [&](double) { ++told; };
  tapWhenSettled(*cancelled->cancelButton());
  EXPECT_EQ(told, 0);
  EXPECT_EQ(cancelled->superview(), nullptr);
  auto gone = shown(2);
  {
    auto recorder = std::make_shared<Recorder>();
    // The recorder dies at the end of this scope, so the sheet must hold it weakly. Its order
    // pointer is still null, so a sheet that kept it alive and called it would crash the test
    // instead of passing unnoticed.
    gone->delegate = recorder;
  }
  tapWhenSettled(*gone->okButton());  // neither a block nor a live delegate: it just closes
  EXPECT_EQ(gone->superview(), nullptr);
}

TEST_F(DatePickerViewTest, TheBoxGrowsThenSettlesOverTwoSteps) {
  auto sheet = shown(2);
  // Read before the clock moves: the transform and alpha already hold the first step's targets,
  // 1.2 and 0.95.
  EXPECT_DOUBLE_EQ(sheet->contentView()->transform().a, 1.2);
  EXPECT_NEAR(sheet->contentView()->alpha(), 0.95, 1e-9);
  EXPECT_EQ(sheet->contentView()->center(), ui::Point(ui::Screen::bounds().width() / 2, ui::Screen::bounds().height() / 2));
  platform::VirtualTime::advance(0.21);
  driver_.settle();
  EXPECT_DOUBLE_EQ(sheet->contentView()->transform().a, 1.0);
  EXPECT_NEAR(sheet->contentView()->alpha(), 0.95, 1e-9) << "the box stays at 0.95";
}

}  // namespace
}  // namespace meetings
