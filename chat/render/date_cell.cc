/*
 * Builds the tagged strip and label that show a time, and wraps one strip in a reusable cell. The
 * constructor makes the views once; configureCell then only fills them for a record.
 */
#include "chat/render/date_cell.h"

#include "chat/render/bg_image_util.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace chat {

// Neither view gets a frame here, so sizing is left to later code. The label is a child of the
// strip and moves with it.
std::shared_ptr<ui::ImageView> newDateStrip(int stripTag, int textTag, double fontSize) {
  auto strip = newTagged<ui::ImageView>(stripTag, BgImageUtil::getDateBgImage());
  auto text = newTagged<ui::Label>(textTag);
  text->setFont(ui::Font::systemFont(fontSize));
  text->setTextAlignment(ui::TextAlignment::Center);
  text->setTextColor(ui::Color::whiteColor());
  text->setBackgroundColor(ui::Color::clearColor());
  strip->addSubview(text);
  return strip;
}

DateCell::DateCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView().addSubview(newDateStrip(msgtag::kDateBadge, msgtag::kDateText, 12));
}

void DateCell::configureCell(const store::ConvRecord& record) { talkSessionUtil::configureTime(*this, record); }

}  // namespace chat
