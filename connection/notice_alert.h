// The local notification of a received message while the application is
// not active (the road's local notifier, called by the store after it
// stored a received record, and by the mass-message saver).
//
// Nothing is raised for a recall, while new-message alerts are off, for an
// offline message, a reply to a mass message, a message the desktop client
// announces (delivery mode 1) or the user's own. In a group that does not
// announce new messages only a mention of the user (or of everybody) is
// raised. The text names the sender: "someone_at_you" for a mention in a
// group, else the sender's name followed by the tip of the message type.
#pragma once

#include <optional>
#include <string>

#include "platform/value.h"

namespace connection {

class conn;
struct MsgNotice;

// The alert text of a stored record, or none when no notification is due
// (any rule above except the application state).
std::optional<std::string> localAlertText(conn& c, const platform::Dictionary& record);
// Raises it when due and the application is not active.
void createLocalNotification(conn& c, const platform::Dictionary& record);

}  // namespace connection
