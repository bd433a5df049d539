// The private-chat (read-and-delete) text form as the connection layer needs
// it to send and to recognise such messages: conversation ids "m_<emp id>"
// and the JSON wrapper {"type": kPrivateChatMarker, "contentType", "data" |
// "fileurl", "filename", "filesize"}. The private-chat feature builds on
// these; the marker word is shared with every client that writes the form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/private_chat_store.h"

namespace connection::private_chat {

// The store's prefix: one rule for what a private chat is.
inline constexpr std::string_view kConvPrefix = store::kPrivateConvPrefix;
inline constexpr const char* kMarker = "razevu";

inline bool isRaZevuConv(std::string_view convId) { return store::isPrivateConvId(convId); }
// The part after the last "_" (the whole id when there is none).
std::string getEmpIdWithRaZevuConvId(std::string_view convId);
std::string getRaZevuConvIdWithEmpId(std::int32_t empId);
// A text as a private-chat body (content type 0).
std::string formatRaZevuMsg(std::string_view text);
// A file message as a private-chat body (content type = the message type).
std::string formatRaZevuMsg(int msgType, std::string_view fileUrl, std::string_view fileName, std::int32_t fileSize);

}  // namespace connection::private_chat
