// LocationMsgCell: the chat row of a location message. The base cell's
// common views, then in its body container (tag 203) the map snapshot
// (1100, a bubble-shaped image view, aspect fit) holding the address label
// (1101: system font 13, white on black at alpha 0.5) and the grey spinner
// that runs while the snapshot is being made (1102). Message rendering sizes
// and fills it (talkSessionUtil::configureLocationMsg). Never reused: the
// chat makes a new one for every location row. Main thread.
#pragma once

#include <string>

#include "chat/render/parent_msg_cell.h"

namespace message {

class LocationMsgCell : public chat::ParentMsgCell {
 public:
  explicit LocationMsgCell(platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = "");
  const char* className() const override { return "LocationMsgCell"; }
};

}  // namespace message
