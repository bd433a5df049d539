/*
 * Holds a text string and the single label that draws it, with the setter writing both and each
 * layout pass refitting the label to the view's bounds.
 */
#include "chat/pictures/reusable_view.h"

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"

namespace message {

namespace ui = platform::ui;

ReusableView::ReusableView() {
  label_ = std::make_shared<ui::Label>(bounds());
  label_->setBackgroundColor(ui::Color::clearColor());
  label_->setFont(ui::Font::systemFont(16));
  label_->setTextColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
  addSubview(label_);
}

ReusableView::~ReusableView() = default;

void ReusableView::setText(std::string text) {
  text_ = std::move(text);
  // Reads the member, since the argument has been moved from by now.
  label_->setText(text_);
}

void ReusableView::layoutSubviews() {
  ui::CollectionReusableView::layoutSubviews();
  label_->setFrame(bounds());
}

}  // namespace message
