/*
 * Looks a screen up by name in the registry and gives unregistered names a placeholder that shows
 * the name and its arguments. makeScreen installs the placeholder's factory before each lookup,
 * and the factory hands the requested name to the new screen. Arguments may come before or after
 * the view loads: they are stored, and whichever of setOpenArguments and viewDidLoad runs second
 * puts them in the label.
 */
#include "platform/ui/screen_by_name.h"

#include "platform/application.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// "key=value key=value", in the order given.
std::string argumentsText(const Dictionary& arguments) {
  std::string out;
  for (const auto& [key, value] : arguments) {
    // Two spaces part the pairs, as in "id=7  tab=2"; no arguments give an empty text.
    if (!out.empty()) out += "  ";
    out += key + "=" + value.stringValue();
  }
  return out;
}

}  // namespace

NotBuiltViewController::NotBuiltViewController(std::string screenName) : screenName_(std::move(screenName)) {
  setTitle(screenName_);
}

std::string NotBuiltViewController::lineText() const { return screenName_ + " 尚未实现 (not built yet)"; }

Status NotBuiltViewController::setOpenArguments(const Dictionary& arguments) {
  // Replaces earlier arguments as a whole, so an empty set also clears a label already made.
  arguments_ = arguments;
  if (argumentsLine_) argumentsLine_->setText(argumentsText(arguments_));
  return Status::ok();
}

void NotBuiltViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(Color::whiteColor());
  // Frames are computed once from the screen: 320 points wide leaves 288 between the margins.
  const double width = Screen::bounds().size.width;
  line_ = std::make_shared<Label>(Rect(16, 120, width - 32, 44));
  line_->setFont(Font::systemFont(16));
  line_->setTextColor(Color::darkGrayColor());
  line_->setTextAlignment(TextAlignment::Center);
  line_->setNumberOfLines(0);
  line_->setText(lineText());
  root.addSubview(line_);
  argumentsLine_ = std::make_shared<Label>(Rect(16, 170, width - 32, 60));
  argumentsLine_->setFont(Font::systemFont(13));
  argumentsLine_->setTextColor(Color::grayColor());
  argumentsLine_->setTextAlignment(TextAlignment::Center);
  argumentsLine_->setNumberOfLines(0);
  if (!arguments_.empty()) argumentsLine_->setText(argumentsText(arguments_));
  root.addSubview(argumentsLine_);
}

void installNotBuiltStandIn() {
  ClassRegistry::shared().setStandIn<ViewController>(
      [](std::string_view name) { return std::make_shared<NotBuiltViewController>(std::string(name)); });
}

std::shared_ptr<ViewController> makeScreen(std::string_view name) {
  installNotBuiltStandIn();  // cheap, and a test may have removed it
  return ClassRegistry::shared().make<ViewController>(name);
}

}  // namespace platform::ui
