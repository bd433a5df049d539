// What the service-account store plugs in at launch: the conversation
// store's service-account hooks (unread of entries 2, 3 and 9, all-read, the
// crew-group entry after an insert) and the storing of received
// service-account messages and menus. Idempotent.
#pragma once

#include <memory>
#include <string>

namespace connection {
struct NewMsgNotice;
}

namespace apps {

void installServiceAccountServices();

// Parses and stores one message text (101, or 98 after a menu click): the
// new-message notice (type 1) when stored, else none (logged).
std::shared_ptr<const connection::NewMsgNotice> savePSMsg(const std::string& text);

}  // namespace apps
