// FunctionButtonModel: one button of a list of actions, its title and what
// tapping it calls. The record test screen lists its actions with it.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace message {

class FunctionButtonModel {
 public:
  const std::string& functionName() const { return functionName_; }
  void setFunctionName(std::string name) { functionName_ = std::move(name); }
  const std::function<void()>& clickSelector() const { return clickSelector_; }
  void setClickSelector(std::function<void()> action) { clickSelector_ = std::move(action); }

 private:
  std::string functionName_;
  std::function<void()> clickSelector_;
};

}  // namespace message
