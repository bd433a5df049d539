/*
 * Builds the views that chat message rows have in common and insets the row's content from the
 * cell's edges. addCommonView works on the cell it is handed and hangs everything under that
 * cell's content view, giving the parts msgtag tags so that code filling the row can find them by
 * tag. It sets only fixed looks and starting states and reads no message. layoutSubviews then
 * narrows the content view on each layout pass, which moves all these parts together.
 */
#include "chat/render/parent_msg_cell.h"

#include <memory>

#include "chat/render/bg_image_util.h"
#include "chat/render/date_cell.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace chat {

ParentMsgCell::ParentMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

// Adds a fresh set on every call without looking for an earlier one, so call it once per cell; a
// second call would stack duplicates carrying the same tags.
void ParentMsgCell::addCommonView(ui::TableViewCell& cell) {
  using foundation::StringUtil::getImageByResName;
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell.setOpaque(true);
  ui::View& content = cell.contentView();

  content.addSubview(newDateStrip(msgtag::kDateBadge, msgtag::kDateText, 12));

  std::shared_ptr<ui::ImageView> head = foundation::UserDisplayUtil::getUserChatLogoView();
  head->setTag(msgtag::kHead);
  head->setUserInteractionEnabled(true);
  const ui::Size headSize = head->frame().size;
  auto name = newTagged<ui::Label>(msgtag::kName);
  // Relative to the head picture, not the row: a head 40 wide puts the name at x = 56, outside the
  // head's bounds, so clipping the head would hide it.
  name->setFrame(ui::Rect(headSize.width + 11 + 5, -3, 200, 20));
  name->setHidden(true);
  name->setBackgroundColor(ui::Color::clearColor());
  name->setFont(ui::Font::systemFont(12.5));
  name->setTextAlignment(ui::TextAlignment::Left);
  head->addSubview(name);
  auto check = newTagged<ui::Button>(msgtag::kCheckMark);
  // Centred vertically on the head: a height of 40 gives y = 5.
  check->setFrame(ui::Rect(0, (headSize.height - 30) / 2, 30, 30));
  check->setUserInteractionEnabled(false);
  head->addSubview(check);
  content.addSubview(head);

  auto sndBubble = newTagged<ui::ImageView>(msgtag::kSndBubble);
  sndBubble->setUserInteractionEnabled(true);
  sndBubble->setImage(BgImageUtil::getSndBubbleImage());
  sndBubble->setHighlightedImage(BgImageUtil::getSndHighlightBubbleImage());
  content.addSubview(sndBubble);
  auto rcvBubble = newTagged<ui::ImageView>(msgtag::kRcvBubble);
  rcvBubble->setUserInteractionEnabled(true);
  rcvBubble->setImage(BgImageUtil::getRcvBubbleImage());
  rcvBubble->setHighlightedImage(BgImageUtil::getRcvHighlightBubbleImage());
  content.addSubview(rcvBubble);

  // Added after both bubbles so that the body is drawn over their pictures.
  auto body = newTagged<ui::View>(msgtag::kBody);
  body->setUserInteractionEnabled(true);
  content.addSubview(body);

  auto tip = newTagged<ui::ImageView>(msgtag::kReceiptTip);
  auto tipText = newTagged<ui::Label>(msgtag::kReceiptTipText);
  tipText->setTextAlignment(ui::TextAlignment::Center);
  tipText->setBackgroundColor(ui::Color::clearColor());
  tipText->setFont(ui::Font::systemFont(14));
  tipText->setTextColor(ui::Color::whiteColor());
  tip->addSubview(tipText);
  content.addSubview(tip);

  auto status = newTagged<ui::View>(msgtag::kStatus);
  auto fail = newTagged<ui::ImageView>(msgtag::kFailMark, getImageByResName("send_fail.png"));
  // The failure and new-message marks start hidden, while the spinner is neither hidden nor
  // started here.
  fail->setHidden(true);
  status->addSubview(fail);
  auto spinner = newTagged<ui::ActivityIndicatorView>(msgtag::kSpinner, ui::ActivityIndicatorStyle::Gray);
  spinner->sizeToFit();
  status->addSubview(spinner);
  auto newMark = newTagged<ui::ImageView>(msgtag::kNewMark, getImageByResName("new_msg_icon.png"));
  newMark->setFrame(ui::Rect(10, 16, 8, 8));
  newMark->setHidden(true);
  status->addSubview(newMark);
  auto countdown = newTagged<ui::Label>(msgtag::kCountdown);
  countdown->setFrame(ui::Rect(0, 0, 30, 20));
  countdown->setFont(ui::Font::systemFont(11));
  countdown->setTextColor(ui::Color::blueColor());
  countdown->setBackgroundColor(ui::Color::clearColor());
  status->addSubview(countdown);
  content.addSubview(status);
}

void ParentMsgCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  ui::View& content = contentView();
  const ui::Rect f = content.frame();
  // Runs after the base layout so that its frame is the one that stays. The width comes from the
  // cell, not from the content view, so repeated passes don't shrink it: a cell 320 wide gives 300
  // each time.
  content.setFrame(ui::Rect(10, f.origin.y, frame().size.width - 20, f.size.height));
}

void ParentMsgCell::configureOwnBody(store::ConvRecord&) {}
void ParentMsgCell::configureRobotPicCell(store::ConvRecord&) {}

}  // namespace chat
