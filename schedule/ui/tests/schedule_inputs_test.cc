// The text input screen's 100-unit limit and counter, saving and cancelling
// back into the caller, and the date wheels' notices: three at load (the
// last with the whole date), one with the whole date on every turn.
#include "schedule/ui/text_input_view_controller.h"

#include <gtest/gtest.h>

#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/testsupport/notification_recorder.h"
#include "schedule/ui/tests/schedule_ui_test_support.h"

namespace schedule {
namespace {

class ScheduleInputsTest : public testing::ScheduleScreenTest {};

// A caller with its own detail field.
class FieldOwner : public ui::ViewController, public DetailFieldOwner {
 public:
  ui::TextView* detailField() override { return &field; }
  ui::TextView field;
};

TEST_F(ScheduleInputsTest, EditsLeaveAtMostAHundredUnits) {
  auto input = push(std::make_shared<textInputViewController>());
  ui::TextView& view = *input->detailField();
  EXPECT_EQ(input->tiplabel()->text(), "100字");
  const std::string hundred(100, 'a');
  struct Case {
    std::string preset;
    ui::TextRange range;
    std::string replacement;
    bool accepted;
  };
  const std::string preset150 = std::string(150, 'b');
  for (const Case& c : {Case{std::string(99, 'a'), {99, 0}, "x", true},
                        Case{hundred, {100, 0}, "x", false},
                        Case{hundred, {10, 5}, "vwxyz", true},
                        Case{hundred, {10, 5}, "vwxyz!", false},
                        // A paste that would pass the limit is refused whole.
                        Case{std::string(90, 'a'), {90, 0}, std::string(11, 'p'), false},
                        // Counted in UTF-16 units: an astral face is two.
                        Case{std::string(99, 'a'), {99, 0}, "😀", false},
                        Case{preset150, {149, 1}, "", false},
                        Case{preset150, {90, 60}, "", true}}) {
    view.setText(c.preset);
    EXPECT_EQ(input->shouldChangeTextInRange(view, c.range, c.replacement), c.accepted)
        << c.preset.size() << " at " << c.range.location << "+" << c.range.length;
  }
  // Set by a caller, the counter keeps its text until an edit.
  view.setText(preset150);
  EXPECT_EQ(input->tiplabel()->text(), "100字");
  view.setSelectedRange({90, 60});
  view.deleteBackward();
  EXPECT_EQ(view.text16().size(), 90u);
  EXPECT_EQ(input->tiplabel()->text(), "10字");
  view.paste(std::string(20, 'c'));
  EXPECT_EQ(view.text16().size(), 90u) << "the whole paste is refused";
  view.insertText(std::string(20, 'c'));
  EXPECT_EQ(view.text16().size(), 100u) << "typed to the limit";
  EXPECT_EQ(input->tiplabel()->text(), "0字");
}

TEST_F(ScheduleInputsTest, SavingWritesBackAndPopsAnEmptyTextOrCancelNever) {
  auto owner = push(std::make_shared<FieldOwner>());
  owner->field.setText("old");
  auto input = std::make_shared<textInputViewController>();
  input->predelegete = owner;
  push(input);
  input->saveAction();
  afterAnimations();
  EXPECT_EQ(top(), input.get()) << "an empty text keeps the screen";
  EXPECT_EQ(owner->field.text(), "old");
  input->detailField()->insertText("new text");
  input->backButtonPressed();
  afterAnimations();
  EXPECT_EQ(owner->field.text(), "old");
  push(input);
  EXPECT_EQ(input->detailField()->text(), "new text") << "the reused screen keeps its text";
  input->saveAction();
  afterAnimations();
  EXPECT_EQ(top(), owner.get());
  EXPECT_EQ(owner->field.text(), "new text");
}

TEST_F(ScheduleInputsTest, WheelsPostThreeNoticesAtLoadAndTheWholeDateOnATurn) {
  platform::NotificationRecorder recorder;
  auto notices = [&recorder] { return recorder.named(kChooseDateNotice); };
  // 3 February 2026, 09:25 in Shanghai.
  const double chosen = 1770081900;
  auto panel = std::make_shared<MWViewController>();
  panel->setSelectedDate(chosen);
  panel->view();
  const auto records = notices();
  ASSERT_EQ(records.size(), 3u);
  ASSERT_TRUE(records.back().object.date());
  EXPECT_EQ(records.back().object.date()->seconds, chosen);
  EXPECT_EQ(panel->view()->frame(), ui::Rect(0, 0, 320, 120));

  ui::PickerView& wheels = panel->datePicker()->wheels();
  wheels.pickRow(14, MWDatePicker::kHourWheel);
  ASSERT_EQ(notices().size(), 4u);
  EXPECT_EQ(notices().back().object.date()->seconds, chosen + 5 * 3600);
  const std::size_t day = *wheels.selectedRowInComponent(MWDatePicker::kDayWheel);
  wheels.pickRow(day + 2, MWDatePicker::kDayWheel);
  EXPECT_EQ(notices().back().object.date()->seconds, chosen + 5 * 3600 + 2 * testing::kDay);
  wheels.pickRow(0, MWDatePicker::kMinuteWheel);
  EXPECT_EQ(notices().back().object.date()->seconds, chosen + 5 * 3600 + 2 * testing::kDay - 25 * 60);
  EXPECT_EQ(wheels.titleForRow(day, MWDatePicker::kDayWheel), "2月3日");
  // A tap a row below the hour wheel's band turns it one hour on.
  const double turned = notices().back().object.date()->seconds;
  panel->datePicker()->tapAt(ui::Point(160, 60 + ui::PickerView::kRowHeight));
  EXPECT_EQ(notices().back().object.date()->seconds, turned + 3600);
  panel->datePicker()->tapAt(ui::Point(160, 60));
  EXPECT_EQ(notices().back().object.date()->seconds, turned + 3600) << "a tap on the band turns nothing";
}

// A screen let go while still showing (its caller gone first) is not called
// by a later keyboard notice.
TEST_F(ScheduleInputsTest, AScreenLetGoWhileShowingHearsNoKeyboard) {
  auto& center = platform::NotificationCenter::defaultCenter();
  const std::size_t before = center.observerCount();
  auto input = std::make_shared<textInputViewController>();
  input->view();
  input->viewWillAppear(false);
  EXPECT_GT(center.observerCount(), before);
  input.reset();
  EXPECT_EQ(center.observerCount(), before);
  center.post(
      platform::UIKeyboardWillShowNotification, platform::Value(),
      platform::Dictionary{{platform::UIKeyboardFrameEndUserInfoKey, platform::Dictionary{{"height", 216.0}}}});
}

}  // namespace
}  // namespace schedule
