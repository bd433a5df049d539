/*
 * Lays out the absence card from top to bottom and sizes it to its text. showInView() runs
 * uiConfig() first, because the card's height is known after both labels are measured, then adds
 * the card to the host and centres it. The host's view tree keeps the card alive until the button
 * removes it.
 */
#include "subapps/business/meetings/widgets/leave_card.h"

#include <limits>

#include "platform/ui/font.h"
#include "platform/ui/window.h"

namespace meetings {

namespace ui = platform::ui;

VeskAFLRView::VeskAFLRView(std::string reason, std::string person)
    : reason_(std::move(reason)), person_(std::move(person)) {}

// Keeps the label's width and leaves the height open, so the result is the height of the fully
// wrapped text.
ui::Size VeskAFLRView::getSizeForLabel(const ui::Label& label) {
  return label.sizeThatFits({label.frame().width(), std::numeric_limits<float>::max()});
}

void VeskAFLRView::uiConfig() {
  const double w = ui::Screen::bounds().width();
  // The height of 10 is provisional; the real one is set below, once the labels and the button
  // have their frames.
  setFrame(ui::Rect(5, 5, w - 10, 10));
  const double inner = w - 10 - 10;
  // One line "…暂无", or the whole text wrapped by words at its own height.
  auto line = [&](const std::string& prefix, const std::string& value, double y) {
    auto label = std::make_shared<ui::Label>(ui::Rect(5, y, inner, 30));
    label->setFont(ui::Font::systemFont(14));
    if (value.empty()) {
      label->setText(prefix + kNone);
    } else {
      label->setText(prefix + value);
      label->setNumberOfLines(0);
      label->setLineBreakMode(ui::LineBreakMode::WordWrap);
      // Measured after the font, text and wrapping are set, since the height depends on all of
      // them.
      label->setFrame(ui::Rect(5, y, inner, getSizeForLabel(*label).height));
    }
    addSubview(label);
    return label;
  };
  reasonLabel_ = line(kReasonFormat, reason_, 5);
  // Starts 5 below the reason label, so a longer reason pushes the person and the button down.
  personLabel_ = line(kPersonFormat, person_, reasonLabel_->frame().maxY() + 5);
  answerButton_ = std::make_shared<ui::Button>(ui::ButtonType::System,
                                               ui::Rect(0, personLabel_->frame().maxY() + 5, w - 10, 50));
  answerButton_->setTitle("确定");
  answerButton_->setTitleColor(ui::Color::blackColor());
  std::weak_ptr<ui::View> weak = weak_from_this();
  answerButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::static_pointer_cast<VeskAFLRView>(weak.lock())) self->anwswerButtonClick();
  });
  addSubview(answerButton_);
  // The 15 is three gaps of 5: above the reason, between the labels and above the button. Two
  // one-line labels of 30 give 30 + 30 + 50 + 15 = 125.
  setFrame(ui::Rect(5, 5, w - 10,
                    reasonLabel_->frame().height() + personLabel_->frame().height() + answerButton_->frame().height() +
                        15));
  setBackgroundColor(ui::Color::whiteColor());
  setCornerRadius(10);
  setShadowColor(ui::Color::lightGrayColor());
  setShadowOffset({3, 3});
  setShadowOpacity(0.5);
  setShadowRadius(5);
}

void VeskAFLRView::showInView(ui::View& host) {
  uiConfig();
  host.addSubview(shared_from_this());
  const ui::Rect screen = ui::Screen::bounds();
  // Comes after uiConfig(), since setting the frame there would move the card back to (5, 5). On a
  // 320 by 568 screen the centre is (160, 134).
  setCenter({screen.width() / 2, screen.height() / 2 - 150});
}

void VeskAFLRView::anwswerButtonClick() {
  // Removal may release the host's reference, perhaps the last one, so the card is held until this
  // method returns.
  auto keep = shared_from_this();
  removeFromSuperview();
}

}  // namespace meetings
