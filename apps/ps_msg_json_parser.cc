/*
 * Turns service-account JSON into message and menu records, replacing a field of the wrong type by
 * 0 or an empty text instead of failing. Both entry points first decode the text into a
 * dictionary; one then branches on the message kind, the other converts each list entry through a
 * shared helper. Nothing is stored or kept between calls.
 */
#include "apps/ps_msg_json_parser.h"

#include "platform/json.h"

namespace apps {

namespace {

// A number, or a text holding one; 0 for anything else.
std::int32_t intOf(const platform::Value& v) { return v.isNumber() || v.isString() ? v.intValue() : 0; }
std::string textOf(const platform::Value& v) { return v.isString() ? v.string() : std::string(); }

// Broken JSON and JSON that is no object both give a default Value, which callers detect with
// isDictionary.
platform::Value decodeObject(std::string_view text) {
  auto parsed = platform::parseJson(text);
  if (!parsed.ok() || !parsed->isDictionary()) return platform::Value();
  return *parsed;
}

}  // namespace

ServiceMessage PSMsgJsonParser::parsePsMsg(std::string_view text) const {
  ServiceMessage m;
  m.msgFlag = 1;
  m.readFlag = 1;
  // Stays unknown until a known "MsgType" matches, so the early return below already reports an
  // unreadable message.
  m.msgType = kPSMsgUnknown;
  const platform::Value json = decodeObject(text);
  if (!json.isDictionary()) return m;
  m.msgTime = intOf(json["CreateTime"]);
  m.serviceId = intOf(json["FromUserName"]);
  const std::string type = textOf(json["MsgType"]);
  if (type == "text") {
    m.msgType = kPSMsgText;
    m.msgBody = textOf(json["content"]);
  } else if (type == "image") {
    m.msgType = kPSMsgPicture;
    const platform::Value& image = json["image"];
    if (image.isDictionary()) m.msgBody = textOf(image["media_id"]);
  } else if (type == "news") {
    m.msgType = kPSMsgNews;
    // Only a lone article's description becomes the message body; with an "ArticleCount" of 2 the
    // body stays empty.
    const bool single = intOf(json["ArticleCount"]) == 1;
    const platform::Value& articles = json["Articles"];
    if (articles.isArray()) {
      for (const platform::Value& a : articles.array()) {
        // Entries that are no objects are skipped, so `detail` can be shorter than "ArticleCount"
        // says.
        if (!a.isDictionary()) continue;
        ServiceMessageDetail d;
        d.msgBody = textOf(a["title"]);
        d.msgUrl = textOf(a["picurl"]);
        d.msgLink = textOf(a["url"]);
        if (single) m.msgBody = textOf(a["description"]);
        m.detail.push_back(std::move(d));
      }
    }
  }
  return m;
}

ServiceMenuModel PSMsgJsonParser::getPSmenuListModelFromDictionary(const platform::Value& menu) const {
  ServiceMenuModel m;
  if (!menu.isDictionary()) return m;
  m.platformid = intOf(menu["appid"]);
  const platform::Value& created = menu["createtime"];
  // Sent back as text in the next sync; a number becomes its decimal text.
  m.createtime = created.isString() ? created.string() : created.isNumber() ? std::to_string(created.longLongValue()) : "";
  if (menu["button"].isArray()) m.button = menu["button"].array();
  return m;
}

std::optional<std::vector<ServiceMenuModel>> PSMsgJsonParser::parsePSMenuList(std::string_view text) const {
  const platform::Value json = decodeObject(text);
  // An empty "Menus" gives none, just as undecodable text does.
  if (!json.isDictionary() || !json["Menus"].isArray() || json["Menus"].array().empty()) return std::nullopt;
  std::vector<ServiceMenuModel> out;
  for (const platform::Value& menu : json["Menus"].array()) out.push_back(getPSmenuListModelFromDictionary(menu));
  return out;
}

}  // namespace apps
