// The service-account JSON: messages of each kind, the cases that give an
// unknown type, and the menu list.
#include <gtest/gtest.h>

#include "apps/ps_msg_json_parser.h"

namespace apps {
namespace {

// The kind is matched by exact letter case, so "Text" counts as unknown and its content is not
// taken over, though the sender id is. Ids, times and article counts are accepted both as numbers
// and as digits in a string. Input that is no JSON object gives an unknown message with zero
// fields instead of an error.
TEST(PSMsgJsonParser, MessagesByKind) {
  struct Case {
    const char* name;
    const char* json;
    std::int32_t type;
    std::int32_t service;
    std::int32_t time;
    const char* body;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"text from a text id", R"({"MsgType":"text","FromUserName":"12","CreateTime":1400000000,"content":"hi"})",
       kPSMsgText, 12, 1400000000, "hi", {}},
      {"other letter case", R"({"MsgType":"Text","FromUserName":12,"content":"hi"})", kPSMsgUnknown, 12, 0, "", {}},
      {"unknown kind", R"({"MsgType":"voice","FromUserName":12})", kPSMsgUnknown, 12, 0, "", {}},
      {"no kind", R"({"FromUserName":12,"content":"hi"})", kPSMsgUnknown, 12, 0, "", {}},
      {"not JSON", "MsgType text", kPSMsgUnknown, 0, 0, "", {}},
      {"not an object", R"(["MsgType"])", kPSMsgUnknown, 0, 0, "", {}},
      {"picture", R"({"MsgType":"image","FromUserName":5,"image":{"media_id":"http://h/p.jpg"}})", kPSMsgPicture, 5,
       0, "http://h/p.jpg", {}},
      {"picture without media_id", R"({"MsgType":"image","FromUserName":5,"image":{}})", kPSMsgPicture, 5, 0, "", {}},
      {"one article", R"({"MsgType":"news","FromUserName":7,"CreateTime":"1400000001","ArticleCount":1,
         "Articles":[{"title":"T1","picurl":"p1","url":"u1","description":"D1"}]})",
       kPSMsgNews, 7, 1400000001, "D1", {"T1"}},
      {"three articles", R"({"MsgType":"news","FromUserName":7,"ArticleCount":"3","Articles":[
         {"title":"T1","description":"D1"},{"title":"T2","description":"D2"},{"title":"T3","description":"D3"}]})",
       kPSMsgNews, 7, 0, "", {"T1", "T2", "T3"}},
      {"news without articles", R"({"MsgType":"news","FromUserName":7,"ArticleCount":0})", kPSMsgNews, 7, 0, "", {}},
  };
  for (const Case& c : cases) {
    const ServiceMessage m = PSMsgJsonParser().parsePsMsg(c.json);
    EXPECT_EQ(m.msgType, c.type) << c.name;
    EXPECT_EQ(m.serviceId, c.service) << c.name;
    EXPECT_EQ(m.msgTime, c.time) << c.name;
    EXPECT_EQ(m.msgBody, c.body) << c.name;
    // These three flags are the same for each case, even for input that cannot be parsed, so they
    // tell nothing about success. Callers have to look at msgType.
    EXPECT_EQ(m.msgFlag, 1) << c.name;
    EXPECT_EQ(m.readFlag, 1) << c.name;
    EXPECT_EQ(m.sendFlag, 0) << c.name;
    std::vector<std::string> titles;
    // The titles sit in the articles. A description reaches msgBody only when there is a single
    // article: "D1" for one, an empty body for three.
    for (const auto& d : m.detail) titles.push_back(d.msgBody);
    EXPECT_EQ(titles, c.titles) << c.name;
  }
  // Index 8 is the "one article" case, so a case inserted before it shifts this lookup.
  const ServiceMessage one = PSMsgJsonParser().parsePsMsg(cases[8].json);
  EXPECT_EQ(one.detail[0].msgUrl, "p1");
  EXPECT_EQ(one.detail[0].msgLink, "u1");
}

TEST(PSMsgJsonParser, MenuLists) {
  PSMsgJsonParser p;
  // An empty list, a key in the wrong letter case and broken JSON all give no value, so a caller
  // cannot tell them apart.
  EXPECT_FALSE(p.parsePSMenuList(R"({"Menus":[]})"));
  EXPECT_FALSE(p.parsePSMenuList(R"({"menus":[{"appid":1}]})"));
  EXPECT_FALSE(p.parsePSMenuList("{"));
  const auto menus = p.parsePSMenuList(
      R"({"Menus":[{"appid":"9","createtime":"2014-01-01 10:00","button":[{"name":"A","type":"click","key":"k"},
        {"name":"B","sub_button":[{"name":"B1","type":"view","url":" http://x "}]}]},{"appid":4}]})");
  ASSERT_TRUE(menus);
  ASSERT_EQ(menus->size(), 2u);
  // The appid of the JSON ends up in platformid, whether it was sent as "9" or as 4.
  EXPECT_EQ((*menus)[0].platformid, 9);
  EXPECT_EQ((*menus)[0].createtime, "2014-01-01 10:00");
  ASSERT_EQ((*menus)[0].button.size(), 2u);
  // Buttons are kept as raw nested values, with the blanks around the address still in place.
  EXPECT_EQ((*menus)[0].button[1]["sub_button"].at(0)["url"].stringValue(), " http://x ");
  EXPECT_EQ((*menus)[1].platformid, 4);
  EXPECT_TRUE((*menus)[1].button.empty()) << "a menu without buttons is kept";
}

}  // namespace
}  // namespace apps
