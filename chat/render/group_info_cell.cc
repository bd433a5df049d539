/*
 * Builds the two kinds of group notice row from tagged strips that are added once, when a cell is
 * made. Filling and measuring are left to talkSessionUtil, so the cells hold no notice text or
 * size of their own. The mass-message row passes its record straight on for both.
 */
#include "chat/render/group_info_cell.h"

#include "chat/render/date_cell.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace chat {

namespace {

// The notice strip 900 holding 901: any number of lines, wrapped by
// character, font 14.
std::shared_ptr<ui::ImageView> newNoticeStrip() {
  auto strip = newDateStrip(msgtag::kGroupInfo, msgtag::kGroupInfoText, 14);
  // The label is reached by its tag; if the strip has no label there, it is returned as
  // newDateStrip made it.
  if (auto* text = dynamic_cast<ui::Label*>(strip->viewWithTag(msgtag::kGroupInfoText))) {
    text->setNumberOfLines(0);
    text->setLineBreakMode(ui::LineBreakMode::CharWrap);
  }
  return strip;
}

}  // namespace

GroupInfoMsgCell::GroupInfoMsgCell(std::string reuseIdentifier)
    : broadcast::MassParentCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setOpaque(true);
  contentView().addSubview(newDateStrip(msgtag::kDateBadge, msgtag::kDateText, 12));
  contentView().addSubview(newNoticeStrip());
}

GroupInfoCell::GroupInfoCell(std::string reuseIdentifier)
    : broadcast::MassParentCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView().addSubview(newNoticeStrip());
}

void GroupInfoCell::configureCell(store::ConvRecord& record) { talkSessionUtil::configureGroupInfo(*this, record); }

float GroupInfoCell::cellHeight(store::ConvRecord& record) {
  // Must run before msgSize is read, since it puts the notice's size into the record. A height of
  // 34 gives a row of 54.
  talkSessionUtil::getGroupInfoSize(record);
  return static_cast<float>(record.msgSize().height + 20);
}

}  // namespace chat
