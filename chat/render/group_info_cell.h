// The group notice rows: GroupInfoMsgCell in the chat screens
// ("groupInfoMsgCellID": the time strip 100/101 and the notice strip
// 900/901, no bubble, no head) and GroupInfoCell in mass-message chats
// ("group_info_cell_id": the notice strip only). Both are filled by the
// group notice configuration of talkSessionUtil. Main thread only.
#pragma once

#include <string>

#include "broadcast/mass_parent_cell.h"
#include "platform/ui/table_view.h"
#include "store/conv_record.h"

namespace chat {

// A 10-point margin left and right, as every message row (the mass base
// cell's layout).
class GroupInfoMsgCell : public broadcast::MassParentCell {
 public:
  explicit GroupInfoMsgCell(std::string reuseIdentifier = "groupInfoMsgCellID");
  const char* className() const override { return "GroupInfoMsgCell"; }
};

class GroupInfoCell : public broadcast::MassParentCell {
 public:
  explicit GroupInfoCell(std::string reuseIdentifier = "group_info_cell_id");
  const char* className() const override { return "GroupInfoCell"; }

  void configureCell(store::ConvRecord& record);
  // Computes the record's message size as a group notice and answers its
  // height plus 20.
  static float cellHeight(store::ConvRecord& record);
};

}  // namespace chat
