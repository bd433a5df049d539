// ReusableView: the section header of a conversation's picture grid (reuse id
// "headerID"): one line of grey 16-point text over the view's bounds.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/collection_view.h"

namespace platform::ui {
class Label;
}  // namespace platform::ui

namespace message {

class ReusableView : public platform::ui::CollectionReusableView {
 public:
  ReusableView();
  ~ReusableView() override;
  const char* className() const override { return "ReusableView"; }

  const std::string& text() const { return text_; }
  void setText(std::string text);
  platform::ui::Label& label() { return *label_; }

  void layoutSubviews() override;

 private:
  std::string text_;
  std::shared_ptr<platform::ui::Label> label_;
};

}  // namespace message
