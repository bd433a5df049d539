#include "subapps/business/meetings/leave_form.h"

#include "apps/web_app_pickers.h"
#include "members/choose_member_forward.h"
#include "platform/queue.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

QingJiaViewController::~QingJiaViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void QingJiaViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const double w = ui::Screen::bounds().width();
  setTitle("请假");
  view()->setBackgroundColor(ui::Color::whiteColor());
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  std::weak_ptr<QingJiaViewController> weak = sharedAs<QingJiaViewController>();
  platform::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weak), members::SEND_USER_TO_VESK_APP_NOTIFICATION, Value(),
      [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->receiveSubstitute(n);
      });

  const ui::Font hintFont = ui::Font::systemFont(15);
  ui::TextLayoutOptions options;
  options.maxWidth = w - 40;
  const double hintHeight = ui::textMeasurer()->measure(kHint, hintFont, options).height;
  auto hint = std::make_shared<ui::Label>(ui::Rect(20, 20, w - 40, hintHeight));
  hint->setFont(hintFont);
  hint->setTextColor(ui::Color::grey(0.5));
  hint->setText(kHint);
  hint->setNumberOfLines(0);
  hint->setLineBreakMode(ui::LineBreakMode::WordWrap);
  view()->addSubview(hint);

  reasonTextView_ = std::make_shared<ui::TextView>(ui::Rect(20, hint->frame().maxY() + 5, w - 40, 80));
  reasonTextView_->setBorderWidth(0.5);
  reasonTextView_->setBorderColor(ui::Color::grey(0.8));
  reasonTextView_->setFont(ui::Font::systemFont(14));
  reasonTextView_->setEditable(true);
  view()->addSubview(reasonTextView_);

  auto label = std::make_shared<ui::Label>(ui::Rect(20, reasonTextView_->frame().maxY() + 20, 200, 20));
  label->setFont(hintFont);
  label->setTextColor(ui::Color::grey(0.5));
  label->setText("代参人");
  view()->addSubview(label);

  const ui::Rect field(20, label->frame().maxY() + 5, w - 40, 40);
  replacePersonTextView_ = std::make_shared<ui::TextField>(field);
  replacePersonTextView_->setBorderWidth(0.5);
  replacePersonTextView_->setBorderColor(ui::Color::grey(0.8));
  replacePersonTextView_->setPlaceholder(kSubstitutePlaceholder);
  replacePersonTextView_->setFont(ui::Font::systemFont(14));
  replacePersonTextView_->setLeftView(std::make_shared<ui::View>(ui::Rect(0, 0, 5, 40)));
  replacePersonTextView_->setLeftViewMode(ui::TextFieldViewMode::Always);
  replacePersonTextView_->setEnabled(false);
  view()->addSubview(replacePersonTextView_);

  tapArea_ = std::make_shared<ui::View>(field);
  tapArea_->setBackgroundColor(ui::Color::clearColor());
  tapArea_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->openPicker();
  }));
  clearButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(field.width() - 30, 10, 20, 20));
  clearButton_->setBackgroundImage(business::subAppImage("clear"));
  clearButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->clearSubstitute();
  });
  tapArea_->addSubview(clearButton_);
  view()->addSubview(tapArea_);

  submitItem_ = ui::BarButtonItem::withTitle("提交", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
    if (auto self = weak.lock()) self->submit();
  });
  navigationItem().setRightBarButtonItem(submitItem_);

  view()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->view()->endEditing(true);
  }));
}

void QingJiaViewController::openPicker() {
  auto* nav = navigationController();
  if (!nav) return;
  auto picker = ui::makeScreen(kPickerScreen);
  if (auto* host = dynamic_cast<apps::ChooseMemberHost*>(picker.get())) {
    host->setTypeTag(kPickerMode);
    host->setIsSingleSelect(true);
  }
  nav->pushViewController(picker, true);
}

void QingJiaViewController::receiveSubstitute(const platform::Notification& n) {
  if (!datas_) datas_ = Dictionary{};
  datas_->set("reParticipatorNo", Value(n.userInfo.stringForKey("empId")));
  datas_->set("reParticipatorName", Value(n.userInfo.stringForKey("empName")));
  datas_->set("reParticipatorDept", Value(n.userInfo.stringForKey("deptName")));
  datas_->set("reParticipatorPosition", Value(n.userInfo.stringForKey("position")));
  if (replacePersonTextView_) {
    replacePersonTextView_->setText(n.userInfo.stringForKey("empName") + "（" + n.userInfo.stringForKey("deptName") + "）");
  }
}

void QingJiaViewController::clearSubstitute() {
  if (replacePersonTextView_) replacePersonTextView_->setText("");
}

void QingJiaViewController::showDatas() {
  if (!isViewLoaded()) return;
  const Dictionary d = datas_.value_or(Dictionary{});
  const Value& reason = d["leaveReason"];
  reasonTextView_->setText(reason.isString() ? reason.string() : "");
  const Value& name = d["reParticipatorName"];
  replacePersonTextView_->setText(name.isString() ? name.string() + "（" + d["reParticipatorDept"].stringValue() + "）"
                                                  : "");
}

void QingJiaViewController::submit() {
  if (submitting_ || !isViewLoaded()) return;
  view()->endEditing(true);
  const bool withSubstitute = !replacePersonTextView_->text().empty();
  std::optional<std::string> substitute;
  if (withSubstitute && datas_) substitute = (*datas_)["reParticipatorNo"].stringValue();
  submitting_ = true;
  submitItem_->setEnabled(false);
  auto overlay = DSKAlertView::showProgressViewWithMsg(kSubmittingText, *view());
  auto me = sharedAs<QingJiaViewController>();
  sendMeetingCall(
      leaveSubmit(business::UserinfoUtil::getUserCodeWithoutA5(), confId, reasonTextView_->text(), substitute),
      [me, overlay, withSubstitute](const Dictionary&) {
        DSKAlertView::dismissProgress(overlay);
        me->submitting_ = false;
        DSKAlertView::showAlertViewWithMsg(kSubmittedText, *me->view(), kToastOffset);
        if (auto d = me->delegate.lock()) d->onQingJiaStateChange(withSubstitute ? 2 : 1);
        std::weak_ptr<QingJiaViewController> weak = me;
        platform::mainQueue().after(kCloseDelay, [weak] {
          auto self = weak.lock();
          if (!self) return;
          auto* nav = self->navigationController();
          if (nav && nav->topViewController() == self.get()) nav->popViewController(true);
        });
      },
      [me, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        me->submitting_ = false;
        me->submitItem_->setEnabled(true);
        DSKAlertView::showAlertViewWithMsg(message, *me->view(), kToastOffset);
      });
}

}  // namespace meetings
