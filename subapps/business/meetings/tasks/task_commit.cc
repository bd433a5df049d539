/*
 * Shows a small form and sends its contents as a progress report. onBtmClick is the gate: it
 * refuses bad input or the wrong user with a toast, and only then calls refreshDatas, which does
 * the sending. submitting_ and the disabled bar button together keep a second report from starting
 * while one runs. The opener fills the public fields before the user submits and learns of success
 * through completeSubmitBlock.
 */
#include "subapps/business/meetings/tasks/task_commit.h"

#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/meetings/tasks/task_rows.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/meetings/widgets/task_factories.h"
#include "subapps/business/shell/net/current_user.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;

void CommitViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width();
  const double h = screen.height();
  const ui::Font font = ui::Font::systemFont(13);
  // The width of the longer caption sets the column for both. Fields start at 20 + c, a margin of
  // 10 on each side of the caption; with c = 78 on a screen 375 wide, the text view runs from 98
  // to 355.
  const double c = ui::textMeasurer()->measure("进度百分比：", font).width;
  setTitle("提报");
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The form lays out below the bar.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  // The screen owns the bar button and the button owns this handler, so a strong capture would
  // form a cycle and the screen would never be freed.
  std::weak_ptr<CommitViewController> weak = sharedAs<CommitViewController>();
  submitItem_ = ui::BarButtonItem::withTitle("提交", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
    if (auto self = weak.lock()) self->onBtmClick();
  });
  navigationItem().setRightBarButtonItem(submitItem_);
  view()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {
    if (auto* window = ui::Window::keyWindow()) window->endEditing(true);
  }));

  auto caption = UITool::lableWithTitle("进度描述:", ui::Rect(10, 10, c, 30), font, ui::Color::lightGrayColor());
  caption->setTextAlignment(ui::TextAlignment::Right);
  view()->addSubview(caption);
  discripeText_ = std::make_shared<ui::TextView>(ui::Rect(20 + c, 5, w - 40 - c, h / 4));
  discripeText_->setBorderWidth(1);
  discripeText_->setBorderColor(ui::Color::grayColor());
  discripeText_->setFont(font);
  discripeText_->setEditable(true);
  view()->addSubview(discripeText_);
  const double y = discripeText_->frame().maxY() + 10;
  auto percentCaption = UITool::lableWithTitle("进度百分比:", ui::Rect(10, y, c, 30), font, ui::Color::lightGrayColor());
  percentCaption->setTextAlignment(ui::TextAlignment::Right);
  view()->addSubview(percentCaption);
  percentageField_ = std::make_shared<ui::TextField>(ui::Rect(20 + c, y, 60, 25));
  percentageField_->setBorderStyle(ui::TextBorderStyle::Line);
  // This only chooses the keys on offer; the text itself is still checked by percentageRefusal on
  // submit.
  percentageField_->setKeyboardType(ui::KeyboardType::NumberPad);
  percentageField_->setFont(font);
  view()->addSubview(percentageField_);
  view()->addSubview(UITool::lableWithTitle("%", ui::Rect(percentageField_->frame().maxX(), y, 30, 30), font,
                                            ui::Color::blackColor()));
}

void CommitViewController::toast(const std::string& text) {
  DSKAlertView::showAlertViewWithMsg(text, *view(), -64);
}

void CommitViewController::onBtmClick() {
  // Before the view is loaded the fields are null, so the second test protects the reads below.
  if (submitting_ || !isViewLoaded()) return;
  if (auto* window = ui::Window::keyWindow()) window->endEditing(true);
  // A value here is the message to show; no value means the percentage is accepted.
  if (auto refused = percentageRefusal(percentageField_->text())) return toast(*refused);
  if (!mayReport(business::UserinfoUtil::getEmpName(), taskRecipientName, taskRecipients)) {
    return toast(kNotRecipientText);
  }
  refreshDatas();
}

void CommitViewController::refreshDatas() {
  submitting_ = true;
  submitItem_->setEnabled(false);
  auto overlay = DSKAlertView::showProgressViewWithMsg(kSubmittingText, *view());
  // Read once, so that completeSubmitBlock later gets the percentage that was sent even if the
  // field is edited while the request runs.
  const std::string percent = percentageField_->text();
  // The callbacks hold the screen strongly, so a reply still finds it, and the opener is still
  // told, after the user has gone back.
  auto me = sharedAs<CommitViewController>();
  // Without the opener's ids the report names nothing (the service refuses it).
  sendMeetingCall(
      submitTask(confId.value_or(""), taskId.value_or(""), taskGiverNo.value_or(""),
                 business::UserinfoUtil::getUserCodeWithoutA5(), discripeText_->text(), percent),
      [me, overlay, percent](const Dictionary&) {
        DSKAlertView::dismissProgress(overlay);
        me->toast(kDoneText);
        // Runs before the pop, so the opener has already been told when it reappears. Success
        // leaves submitting_ set, which keeps this form from sending again.
        if (me->completeSubmitBlock) me->completeSubmitBlock(percent);
        if (auto* nav = me->navigationController()) nav->popViewController(true);
      },
      [me, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        // The flag and the button are reset together; with only one of them restored, a retry
        // would stay blocked.
        me->submitting_ = false;
        me->submitItem_->setEnabled(true);
        me->toast(message);
      });
}

}  // namespace meetings
