// The records the share extension reads from the shared app-group store
// (ServerConfig::getShareName): the recent conversations, the service kind,
// the user's id and account, and the push device token.
//
// The password is never written there: the extension's store is a plain
// file outside the keychain. A password an earlier version left under
// "password" is removed at each write.
#pragma once

#include <memory>

#include "platform/value.h"

namespace store {
class Conversation;
}

namespace session {

inline constexpr char kShareConvsKey[] = "convs";
inline constexpr char kShareServiceKey[] = "service";
inline constexpr char kShareUserIdKey[] = "userID";
inline constexpr char kShareUserEmailKey[] = "userEmail";
inline constexpr char kShareAccountKey[] = "account";
inline constexpr char kSharePasswordKey[] = "password";
inline constexpr char kShareDeviceTokenKey[] = "deviceToken";

// One conversation as the extension reads it: "conv_type", "conv_id",
// "conv_title", "emp_id" ("0" without a partner) and "emp_logo" (one PNG of
// the partner's logo for a single chat, empty for a group).
platform::Dictionary shareRecordOfConv(const store::Conversation& conv);

// Rewrites the whole set (the recent conversations come from the open
// per-user database; none when no database is open). Main thread.
void writeShareExtensionRecords();

}  // namespace session
