/*
 * Shows a one-field editor under a bar of its own and stores the typed reply for the logged-in
 * user. viewDidLoad builds the views and makes the controller the field's delegate, so edits pass
 * through shouldChangeCharactersInRange before they take effect. Confirm closes the screen only
 * after the store accepted the text, while cancel goes straight to close(). The navigation bar is
 * hidden while the screen shows and gets its earlier state back afterwards. The last function
 * makes this screen and the picture preview creatable by name.
 */
#include "chat/define_reply_view_controller.h"

#include <cstdlib>

#include "chat/talk_pre_image_view_controller.h"
#include "connection/conn.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_utf16.h"
#include "store/uvarlo_user.h"

namespace chat {

namespace ui = platform::ui;

namespace {

// The frames are drawn for a 320-point screen; the bar, the hint and the
// field follow the view's width.
constexpr double kReplyDesignWidth = 320;

}  // namespace

void defineReplyViewController::viewDidLoad() {
  // A view that has no size yet falls back to the design width. The positions are worked out once
  // from this value: at 375 the title starts at (375 - 100) / 2 = 137.5 and the confirm key at
  // 315.
  const double width = view()->bounds().size.width > 0 ? view()->bounds().size.width : kReplyDesignWidth;
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));

  bar_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 45));
  bar_->setBackgroundColor(ui::Color::rgb255(32, 132, 209));
  view()->addSubview(bar_);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect((width - 100) / 2, 15, 100, 20));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setText("自定义回复");
  bar_->addSubview(titleLabel_);

  // The controller owns both buttons and they own these actions, so the actions hold it weakly; a
  // strong pointer would keep the screen alive for good.
  std::weak_ptr<defineReplyViewController> weak = self();
  cancelButton_ =
      foundation::UIAdapterUtil::pictureKey(ui::Rect(5, 10, 50, 30), "取消", "Return_botton.png", "Return_Click_botton.png");
  cancelButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  bar_->addSubview(cancelButton_);
  confirmButton_ = foundation::UIAdapterUtil::pictureKey(ui::Rect(width - 60, 10, 50, 30), "确定", "Button_exit_ico.png",
                                                         "Button_exit_click_ico.png");
  confirmButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->addButtonPressed();
  });
  bar_->addSubview(confirmButton_);

  hintLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 65, width - 40, 30));
  hintLabel_->setBackgroundColor(ui::Color::clearColor());
  hintLabel_->setText("最多输入20个字");
  view()->addSubview(hintLabel_);

  inputField_ = std::make_shared<ui::TextField>(ui::Rect(20, 105, width - 40, 40));
  inputField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  inputField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  inputField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  inputField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self()));
  view()->addSubview(inputField_);
}

// Gives null instead of throwing when no shared_ptr owns the controller. The cast is needed
// because the weak pointer is typed for the base class.
std::shared_ptr<defineReplyViewController> defineReplyViewController::self() {
  return std::dynamic_pointer_cast<defineReplyViewController>(weak_from_this().lock());
}

void defineReplyViewController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) {
    // Must be read before the bar is hidden; read afterwards it would be true each time, and
    // viewWillDisappear would leave the bar hidden for the next screen.
    barWasHidden_ = nav->isNavigationBarHidden();
    nav->setNavigationBarHidden(true, animated);
  }
}

void defineReplyViewController::viewWillDisappear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(barWasHidden_, animated);
}

void defineReplyViewController::viewDidAppear(bool /*animated*/) {
  // The field takes the keyboard at once.
  if (inputField_) inputField_->becomeFirstResponder();
}

unsigned defineReplyViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

// Judges the length the text would have after the edit and refuses the whole change rather than
// cutting it. With 18 units in the field and 3 selected, pasting 5 gives 18 - 3 + 5 = 20 and is
// accepted; pasting 6 gives 21 and is refused. An emoji outside the basic plane counts as two.
bool defineReplyViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                              const std::string& replacement) {
  const std::size_t current = ui::utf16Length(field.text());
  // The lengths are unsigned, so the replaced part is capped at what the field really holds;
  // otherwise the subtraction below could wrap to a huge number.
  const std::size_t replaced = range.location > current ? 0 : std::min(range.length, current - range.location);
  return current - replaced + ui::utf16Length(replacement) <= kMaxReplyChars;
}

// Works for both ways of showing the screen: a presented one is dismissed, a pushed one is popped.
// The keyboard is given up first.
void defineReplyViewController::close() {
  if (inputField_) inputField_->resignFirstResponder();
  if (presentingViewController()) {
    dismissViewController(true);
  } else if (auto* nav = navigationController()) {
    nav->popViewController(true);
  }
}

void defineReplyViewController::backButtonPressed() { close(); }

bool defineReplyViewController::addButtonPressed() {
  const std::string text = inputField_ ? inputField_->text() : std::string();
  // Only a text of length zero is refused, and a field not yet built counts as one; blanks are
  // accepted as text.
  if (text.empty()) {
    lastAlert_ = std::make_shared<ui::AlertView>("不能为空", "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                 std::vector<std::string>{});
    lastAlert_->show();
    return false;
  }
  // The connection holds the user id as text while updateAutoMsg takes a number.
  const std::int32_t userId = std::atoi(connection::conn::getConn().userId.get().c_str());
  auto store = store::uVarloUser::getDatabase();
  // A store that cannot be opened is handled like a failed write.
  if (!store || !store->updateAutoMsg(text, userId)) {
    // Nothing kept: the screen stays so the text is not lost.
    foundation::LogUtil::debug("addButtonPressed: the reply could not be stored");
    lastAlert_ = std::make_shared<ui::AlertView>("保存失败", "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                 std::vector<std::string>{});
    lastAlert_->show();
    return false;
  }
  close();
  return true;
}

// The factories return shared pointers, which self() relies on, and build a new screen for each
// request.
void installChatPreviewScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(defineReplyViewController::kClassName,
                                             [] { return std::make_shared<defineReplyViewController>(); });
  registry.registerClass<ui::ViewController>(talkPreImageViewController::kClassName,
                                             [] { return std::make_shared<talkPreImageViewController>(); });
}

}  // namespace chat
