/*
 * Turns message bodies into notification tips, tests them for mentions, cuts names and texts to
 * length and strips markup from robot answers. Two helpers carry most of it: a character walk that
 * yields byte ranges with UTF-16 widths, used by the length rules, and a separator split with a
 * matching replace, used by the markup cleaning. A plain text tip first passes the mark test, then
 * the JSON test, and is cut only when neither applies. Pieces from the split are views, so the
 * source text must outlive them.
 */
#include "foundation/msg_util.h"

#include "foundation/char_class.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/session_facts.h"
#include "foundation/text_case.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/utf8.h"

namespace foundation::StringUtil {
namespace {

constexpr std::string_view kLongMsgTip = "local_notification_someone_send_a_long_message";
constexpr std::string_view kFileTip = "local_notification_someone_send_a_file";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Walks the text one character at a time: cp, its byte range, and its
// UTF-16 width.
template <class Fn>
void forEachChar(std::string_view text, Fn fn) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    // decodeUtf8 moves i past the character, so afterwards start to i is its byte range and the
    // loop advances. Returning false from fn ends the walk early.
    const char32_t cp = platform::decodeUtf8(text, i);
    if (!fn(cp, start, i, cp > 0xFFFF ? 2u : 1u)) return;
  }
}

std::string removeAll(std::string text, std::string_view part) { return replaceAll(text, part, ""); }

// Removes "[link submit=<quote>i<quote>]" for i = 1 .. pieces - 1 of the
// text split at "[link submit=".
std::string removeNumberedSubmits(std::string text, std::string_view quote) {
  // The count is taken before anything is removed, since the text shrinks in the loop. Two marks
  // give three pieces, so numbers 1 and 2 are tried.
  const std::size_t n = splitBy(text, "[link submit=").size();
  for (std::size_t i = 1; n >= 2 && i < n; ++i) {
    text = removeAll(std::move(text), "[link submit=" + std::string(quote) + std::to_string(i) + std::string(quote) + "]");
  }
  return text;
}

}  // namespace

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position without moving start, so the loop below would never
  // end.
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, start)) {
    out.append(text.substr(start, hit - start)).append(to);
    // The search resumes behind the match in the source, so inserted text is never matched again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    start = hit + from.size();
  }
  out.append(text.substr(start));
  return out;
}

std::vector<std::string_view> splitBy(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> out;
  // As in replaceAll, an empty separator would loop forever; the whole text comes back as one
  // piece.
  if (separator.empty()) return {text};
  std::size_t start = 0;
  for (std::size_t hit = text.find(separator); hit != std::string_view::npos; hit = text.find(separator, start)) {
    out.push_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  out.push_back(text.substr(start));
  return out;
}

std::string utf16Prefix(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t end = 0;
  forEachChar(text, [&](char32_t, std::size_t, std::size_t next, unsigned width) {
    // The walk stops before the character that would pass the limit. With 29 of 30 units used, an
    // emoji of width 2 is left out whole and the result has 29 units.
    if (used + width > units) return false;
    used += width;
    end = next;
    return true;
  });
  return std::string(text.substr(0, end));
}

TextBody structuredTextBody(std::string_view body) {
  TextBody out{TextBody::Kind::Plain, std::string(body)};
  // A JSON object needs a brace, so ordinary texts skip the parser.
  if (body.find('{') == std::string_view::npos) return out;
  auto parsed = platform::parseJson(body);
  if (!parsed || !parsed->isDictionary()) return out;
  const std::string type = (*parsed)["type"].stringValue();
  if (type == "location") {
    out.kind = TextBody::Kind::Location;
  } else if (type == "cloudFile") {
    out.kind = TextBody::Kind::CloudFile;
  } else if (type == "replyTo") {
    out.kind = TextBody::Kind::ReplyTo;
    out.text = (*parsed)["content"].stringValue();
  }
  return out;
}

std::optional<std::string> getUserTipsWithMsgType(std::int32_t msgType, std::string_view body) {
  switch (msgType) {
    case 0:
      // Only type 0 leaves the switch; the body is not looked at for the other types.
      break;
    case 1:
      return getLocalizableString("local_notification_someone_send_a_pic");
    case 2:
      return getLocalizableString("local_notification_someone_send_an_audio");
    case 3:
      return getLocalizableString("local_notification_someone_send_a_video");
    case 4:
      return getLocalizableString(kFileTip);
    case 7:
      return getLocalizableString(kLongMsgTip);
    case 52:
    case 53:
      return getLocalizableString("local_notification_someone_send_an_image_text_msg");
    default:
      return std::nullopt;
  }
  // A missing "]" lies after every mark, as the phone's not-found location.
  const std::size_t close = body.find(']');
  const std::size_t emoji = body.find("[/");
  const std::size_t picture = body.find("[#");
  // Only the first "]" counts. In "hi [/smile]" the mark is at 3 and the bracket at 10, so the
  // long-message tip is chosen; in "ok] [/smile]" the bracket at 2 comes first and the checks go
  // on.
  if ((emoji != std::string_view::npos && emoji < close) || (picture != std::string_view::npos && picture < close)) {
    return getLocalizableString(kLongMsgTip);
  }
  const TextBody parsed = structuredTextBody(body);
  switch (parsed.kind) {
    case TextBody::Kind::Location:
      return getLocalizableString(kLongMsgTip);
    case TextBody::Kind::CloudFile:
      return getLocalizableString(kFileTip);
    case TextBody::Kind::ReplyTo:
      return ":" + parsed.text;
    case TextBody::Kind::Plain:
      break;
  }
  return ":" + utf16Prefix(body, 30);
}

bool isAtLoginUser(std::string_view text, std::string_view userName) {
  // With an empty name the search would be for "@" alone and match nearly any mention or address.
  if (userName.empty()) return false;
  return contains(text, "@" + std::string(userName));
}

bool isAtLoginUser(std::string_view text) {
  const auto user = sessionFacts()->currentUser();
  return user && isAtLoginUser(text, user->empName);
}

bool isAtAllMsg(std::string_view text) { return contains(text, "@全体成员") || containsIgnoringCase(text, "@ALL"); }

void seperateMsg(std::string_view text, std::vector<std::string>& pieces) {
  while (!text.empty()) {
    const std::size_t open = text.find("[#");
    const std::size_t close = open == std::string_view::npos ? open : text.find(']', open);
    // An unclosed mark is not split off: "a[#k" is appended as one piece, while "a[#k]b" gives
    // "a", "[#k]" and "b".
    if (close == std::string_view::npos) {
      pieces.emplace_back(text);
      return;
    }
    if (open > 0) pieces.emplace_back(text.substr(0, open));
    pieces.emplace_back(text.substr(open, close + 1 - open));
    text.remove_prefix(close + 1);
  }
}

std::size_t getMsgLen(std::string_view text) { return text.size(); }

std::int32_t lenghtWithString(std::string_view text) { return static_cast<std::int32_t>(text.size()); }

std::optional<std::string> getNewGrpName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // This shortcut counts bytes, the walk below counts units, so a longer name may still come back
  // whole: 30 two-byte accented letters are 60 bytes but only 30 units.
  if (name.size() <= kGroupNameMaxUnits) return std::string(name);
  std::size_t units = 0;
  std::size_t end = 0;
  forEachChar(name, [&](char32_t cp, std::size_t, std::size_t next, unsigned width) {
    // Sixteen Chinese characters fill the 48 units and a seventeenth is dropped. The range test
    // comes first because the cast to char16_t would cut off higher code points, which cost their
    // width of 2.
    const std::size_t cost = cp <= 0xFFFF && isHanzi(static_cast<char16_t>(cp)) ? 3 : width;
    if (units + cost > kGroupNameMaxUnits) return false;
    units += cost;
    end = next;
    return true;
  });
  return std::string(name.substr(0, end));
}

std::string getGrpNameFromCGroupName(std::string_view field) {
  field = field.substr(0, field.find('\0'));
  if (!field.empty() && platform::isValidUtf8(field)) return std::string(field);
  const std::size_t length = field.size();
  LogUtil::debug(platform::format("获取到的群组名称为空 群组名称的长度是 %d", {length}));
  if (length < 4 || length > 50) return {};
  // A UTF-8 character has at most four bytes, so a cut leaves at most three stray ones. If two
  // bytes of a three-byte character remain, dropping one fails and dropping two succeeds. The
  // minimum length of 4 keeps the shortened name from being empty.
  for (std::size_t dropped = 1; dropped <= 3; ++dropped) {
    std::string_view shorter = field.substr(0, length - dropped);
    if (platform::isValidUtf8(shorter)) {
      LogUtil::debug(platform::format("减去 %d 个字节后取到了群组名称是：%@", {dropped, std::string(shorter)}));
      return std::string(shorter);
    }
    LogUtil::debug(platform::format("减去 %d 个字节后转成的字符串还是空", {dropped}));
  }
  return {};
}

bool isPuriTemMsg(std::string_view text) { return text.starts_with("<soap:Body>") && text.ends_with("</soap:Body>"); }

std::string formatPuriTemMsg(std::string_view body) {
  std::string text(body);
  if (contains(body, "[AGENT]") && contains(body, "[/AGENT]")) {
    text = removeAll(removeAll(std::move(text), "[AGENT]"), "[/AGENT]");
  }
  if (contains(text, "&lt;a href=")) {
    constexpr std::string_view kOpening = "&lt;a href=\"";
    constexpr std::string_view kClosing = "&lt;/a&gt;";
    // The pieces are views into this copy, because text is reassigned inside the loop.
    const std::string before = text;
    const auto pieces = splitBy(before, kOpening);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      const std::string_view inside = splitBy(pieces[i], kClosing).front();
      // For an anchor whose inside is u"&gt;Go the last piece is Go, which replaces the whole
      // anchor. Without a closing tag the pattern built below is not found at that place, and the
      // anchor stays.
      const std::string_view linkText = splitBy(inside, "&gt;").back();
      text = replaceAll(text, std::string(kOpening) + std::string(inside) + std::string(kClosing), linkText);
    }
  }
  text = removeNumberedSubmits(std::move(text), "&quot;");
  text = removeAll(removeAll(std::move(text), "&#xD;"), "[/link]");
  // The branch is chosen from the original body, so the removals above cannot change it.
  if (contains(body, "[link]")) {
    text = removeAll(std::move(text), "[link]");
  } else if (contains(body, "[link submit=")) {
    text = removeNumberedSubmits(std::move(text), "\"");
  }
  LogUtil::debug(platform::format("%s msgbody is %@ \n\r result is %@", {"formatPuriTemMsg", std::string(body), text}));
  return text;
}

}  // namespace foundation::StringUtil
