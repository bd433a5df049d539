// VeskAFLRView: the card that tells why someone is away from a meeting and
// who attends instead ("请假原因:…", "代参人:…", "暂无" for an empty text),
// with "确定" to close it. It sits in its host's content near the top
// (a table's content, so it scrolls with the list), neither dims nor blocks
// what is beneath, and stacks over earlier cards. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace meetings {

class VeskAFLRView : public platform::ui::View {
 public:
  static constexpr char kReasonFormat[] = "请假原因:";
  static constexpr char kPersonFormat[] = "代参人:";
  static constexpr char kNone[] = "暂无";

  VeskAFLRView(std::string reason, std::string person);
  const char* className() const override { return "VeskAFLRView"; }

  // Builds the card and centres it at (W / 2, H / 2 - 150) of the host.
  void showInView(platform::ui::View& host);
  void uiConfig();
  void anwswerButtonClick();
  static platform::ui::Size getSizeForLabel(const platform::ui::Label& label);

  const std::string& reason() const { return reason_; }
  const std::string& person() const { return person_; }
  platform::ui::Label* reasonLabel() const { return reasonLabel_.get(); }
  platform::ui::Label* personLabel() const { return personLabel_.get(); }
  platform::ui::Button* answerButton() const { return answerButton_.get(); }

 private:
  std::string reason_;
  std::string person_;
  std::shared_ptr<platform::ui::Label> reasonLabel_;
  std::shared_ptr<platform::ui::Label> personLabel_;
  std::shared_ptr<platform::ui::Button> answerButton_;
};

}  // namespace meetings
