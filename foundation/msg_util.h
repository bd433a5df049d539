// StringUtil: rules on message texts shared by notifications, the chat
// screens and the group code: the one-line tip of a new message, mention
// tests, the byte and unit lengths of group names, the repair of group names
// cut inside a character, the splitting of texts at inline picture marks and
// the cleaning of the chat robot's answers.
//
// Markup inside message text: an emoji is "[/" name "]", an inline picture
// "[#" file key "]". Texts are UTF-8; "characters" below are UTF-16 units,
// as the phone counts them, and no rule ever cuts a surrogate pair apart.
// Stateless and thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::StringUtil {

// What the chat's text preprocessing recognises in a text body: a JSON
// object whose "type" is "location", "cloudFile" or "replyTo" (whose
// "content" is the reply's own text); anything else is plain text.
struct TextBody {
  enum class Kind { Plain, Location, CloudFile, ReplyTo };
  Kind kind = Kind::Plain;
  std::string text;  // the reply's content for ReplyTo, else the body
};
TextBody structuredTextBody(std::string_view body);

// The tip shown for a new message of `msgType` (localised texts):
//   0  text: the long-message tip when its first "[/" or first "[#" comes
//      before its first "]"; a location: the long-message tip; a cloud
//      file: the file tip; a quoted reply: ":" and the reply's text; other
//      text: ":" and the body, cut to its first 30 characters;
//   1 picture, 2 voice, 3 video, 4 file, 7 long message, 52 and 53
//      (image-text, wiki): their tips;
//   any other type: none.
std::optional<std::string> getUserTipsWithMsgType(std::int32_t msgType, std::string_view body);

// The text contains "@" and the logged-in user's name (the session's
// current user); false before a login or for an empty name.
bool isAtLoginUser(std::string_view text);
bool isAtLoginUser(std::string_view text, std::string_view userName);
// The text contains "@全体成员", or "@ALL" in any letter case.
bool isAtAllMsg(std::string_view text);

// Appends to `pieces` the text split around inline picture marks: the text
// before a mark (when not empty), the mark from "[#" to "]", and so on; the
// rest after the last complete mark as it is.
void seperateMsg(std::string_view text, std::vector<std::string>& pieces);

// Bytes of the UTF-8 form.
std::size_t getMsgLen(std::string_view text);
std::int32_t lenghtWithString(std::string_view text);

// Group names: 3 units per Chinese character (isHanzi), 1 per other
// character, at most 48.
inline constexpr std::size_t kGroupNameMaxUnits = 48;
// None for an empty name; the name when its UTF-8 form has at most 48
// bytes; otherwise its longest beginning within 48 units.
std::optional<std::string> getNewGrpName(std::string_view name);
// A group name from a fixed byte field of a packet (up to the first NUL).
// Bytes that decode as UTF-8 are the name. A field cut inside a multi-byte
// character is repaired by dropping 1, 2 or 3 bytes from its end (for
// lengths 4 to 50); "" when nothing decodes. Each step is logged.
std::string getGrpNameFromCGroupName(std::string_view field);

// The text begins with "<soap:Body>" and ends with "</soap:Body>" (a robot
// answer envelope).
bool isPuriTemMsg(std::string_view text);
// The displayable text of a robot answer: agent marks removed when both are
// present, escaped anchors replaced by their link text, link marks and
// escaped carriage returns removed. Logged with its input.
std::string formatPuriTemMsg(std::string_view body);

// Replaces every occurrence of `from` (not empty) by `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// Pieces of the text between occurrences of `separator` (not empty), as
// componentsSeparatedByString: n occurrences give n + 1 pieces.
std::vector<std::string_view> splitBy(std::string_view text, std::string_view separator);
// The first `units` UTF-16 units of the text, one less when the cut would
// fall inside a surrogate pair.
std::string utf16Prefix(std::string_view text, std::size_t units);

}  // namespace foundation::StringUtil
