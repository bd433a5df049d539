/*
 * Builds two one-field entry screens from shared file-local helpers and handles the tap on their
 * confirm button. Each viewDidLoad lays out the field and the button, and the button's closure
 * calls back into its screen through a weak pointer. The handler reads the field at the moment of
 * the tap, answers an empty one with a notice, and otherwise pushes a page or shows a question.
 * The field is the only state a screen keeps.
 */
#include "subapps/business/web/address_entry.h"

#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "subapps/business/web/web_pages.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kOrange = ui::Color::rgba(1, 0.5, 0);

std::shared_ptr<ui::TextField> addressField(const ui::Rect& frame) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field->setFont(ui::Font::systemFont(12));
  field->setTextColor(ui::Color::blackColor());
  return field;
}

// Both screens pass their own weak handle as `owner`; `tap` gets neither the control nor the
// event.
std::shared_ptr<ui::Button> confirmButton(const ui::Rect& frame, std::function<void()> tap,
                                          std::weak_ptr<const void> owner) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle("确定");
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel().setFont(ui::Font::systemFont(14));
  button->setBackgroundColor(kOrange);
  button->addTarget(std::move(owner), ui::kControlEventTouchUpInside,
                    [tap = std::move(tap)](ui::Control&, ui::ControlEvent) { tap(); });
  return button;
}

// The delegate is an empty weak pointer, so no screen hears how the notice was closed.
void showNotice(const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
}

}  // namespace

void KTWVocherURLViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Leaves 40 points on each side: a view 320 wide gives a field from x 40 to x 280.
  const double width = view()->bounds().width() - 80;
  textField_ = addressField(ui::Rect(40, 100, width, 44));
  textField_->setPlaceholder("输入URL");
  view()->addSubview(textField_);
  // A strong pointer in the closure would form a cycle (screen, view, button, closure, screen) and
  // keep the screen alive.
  std::weak_ptr<KTWVocherURLViewController> weak = sharedAs<KTWVocherURLViewController>();
  view()->addSubview(confirmButton(
      ui::Rect(40, 170, width, 40),
      [weak] {
        if (auto self = weak.lock()) self->cancelBtnAction();
      },
      weak));
}

void KTWVocherURLViewController::cancelBtnAction() {
  // The field is null until viewDidLoad has run; a call before that counts as empty input and ends
  // in the notice.
  const std::string text = textField_ ? textField_->text() : "";
  if (text.empty()) {
    showNotice("未输入内容");
    return;
  }
  auto page = std::make_shared<KTWVocherMainViewController>();
  // Set before the push, so the page already has its text when the navigation controller takes it.
  // Without a navigation controller the new page is dropped on return.
  page->urlString = text;
  if (auto* nav = navigationController()) nav->pushViewController(page, true);
}

void KTWJiraUrlViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const double width = view()->bounds().width() - 80;
  urlText_ = addressField(ui::Rect(40, 100, width, 44));
  urlText_->setPlaceholder("输入地址");
  view()->addSubview(urlText_);
  std::weak_ptr<KTWJiraUrlViewController> weak = sharedAs<KTWJiraUrlViewController>();
  view()->addSubview(confirmButton(
      ui::Rect(40, 170, width, 40),
      [weak] {
        if (auto self = weak.lock()) self->buttonClick();
      },
      weak));
}

void KTWJiraUrlViewController::buttonClick() {
  const std::string text = urlText_ ? urlText_->text() : "";
  if (text.empty()) {
    showNotice("未输入地址");
    return;
  }
  // The entered text is shown unchanged as the message, and this screen, not an empty pointer, is
  // the delegate.
  auto alert = std::make_shared<ui::AlertView>("将要链接以下地址", text, sharedAs<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"确定"});
  alert->show();
}

}  // namespace business
