// Screens by class name (platform::ClassRegistry under ViewController), with
// a stand-in for the names no one has registered yet: a screen of one line
// saying which screen is not built yet, so tab roots and pushed screens can
// be named before their work lands.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform::ui {

class Label;

// A screen opened by name with arguments (the shell's "open NAME key=value")
// takes them through this interface before it is shown. The values are the
// texts as given; the screen reads them with the typed getters. An error
// answer refuses the opening and says which argument was wrong.
class OpenArgumentsReceiver {
 public:
  virtual ~OpenArgumentsReceiver() = default;
  virtual Status setOpenArguments(const Dictionary& arguments) = 0;
};

// The stand-in screen for an unregistered name.
class NotBuiltViewController : public ViewController, public OpenArgumentsReceiver {
 public:
  explicit NotBuiltViewController(std::string screenName);
  const char* className() const override { return "NotBuiltViewController"; }

  const std::string& screenName() const { return screenName_; }
  // "<name> 尚未实现 (not built yet)".
  std::string lineText() const;
  Label* line() const { return line_.get(); }
  // Accepted and shown under the line, so a run shows what it was given.
  Status setOpenArguments(const Dictionary& arguments) override;
  const Dictionary& openArguments() const { return arguments_; }

  void viewDidLoad() override;

 private:
  std::string screenName_;
  Dictionary arguments_;
  std::shared_ptr<Label> line_;
  std::shared_ptr<Label> argumentsLine_;
};

// Makes NotBuiltViewController the registry's stand-in for ViewController.
// Idempotent; the launch calls it.
void installNotBuiltStandIn();

// The screen registered under `name`, else the stand-in for it (installed
// again on the way). Main thread.
std::shared_ptr<ViewController> makeScreen(std::string_view name);

}  // namespace platform::ui
