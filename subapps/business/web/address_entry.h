// The two address-entry screens: one in front of the voucher page (a
// filled field opens a new voucher page with the text), one in front of the
// issue tracker (a filled field asks to confirm the address; both answers
// just close the question). Blanks count as text. They track nothing.
#pragma once

#include <memory>

#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace business {

class KTWVocherURLViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "KTWVocherURLViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void cancelBtnAction();
  platform::ui::TextField* textField() const { return textField_.get(); }

 private:
  std::shared_ptr<platform::ui::TextField> textField_;
};

class KTWJiraUrlViewController : public platform::ui::ViewController, public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWJiraUrlViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void buttonClick();
  platform::ui::TextField* urlText() const { return urlText_.get(); }

 private:
  std::shared_ptr<platform::ui::TextField> urlText_;
};

}  // namespace business
