// FunctionButtonModel: one button of a list of actions, its title, its
// pictures and what tapping it calls. The record test screen lists its
// actions with it; the chat's function panel shows its keys with it.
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
  const std::string& imageName() const { return imageName_; }
  void setImageName(std::string name) { imageName_ = std::move(name); }
  const std::string& hlImageName() const { return hlImageName_; }
  void setHlImageName(std::string name) { hlImageName_ = std::move(name); }

 private:
  std::string functionName_;
  std::string imageName_;
  std::string hlImageName_;
  std::function<void()> clickSelector_;
};

}  // namespace message
