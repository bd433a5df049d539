// What the service-account store plugs in at launch: the conversation
// store's service-account hooks (unread of entries 2, 3 and 9, all-read, the
// crew-group entry after an insert) and PSConn's part of the session (the
// sync step, pages, menus and messages; ps_conn.h). Idempotent.
#pragma once

#include <memory>
#include <string>

namespace connection {
struct NewMsgNotice;
}

namespace apps {

void installServiceAccountServices();

// PSConn::savePSMsg.
std::shared_ptr<const connection::NewMsgNotice> savePSMsg(const std::string& text);

}  // namespace apps
