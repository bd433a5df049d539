/*
 * Covers the helpers that turn a raw message or group name into what the user is shown:
 * notification tips, mentions, splitting at picture marks, cutting and repairing group names, and
 * stripping the markup from robot answers. Most tests run a table of input and expected output
 * through one function. Expected tips are fetched through the same localized lookup as the code
 * uses, so the fixture's language and bundle matter, and mentions of the current user also need
 * its fake session.
 */
#include "foundation/msg_util.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"

namespace foundation::StringUtil {
namespace {

class MsgUtil : public testing::FoundationTest {};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(MsgUtil, TipsPerMessageType) {
  auto text = [](const char* key) { return getLocalizableString(key); };
  const std::string longTip = text("local_notification_someone_send_a_long_message");
  const std::string fileTip = text("local_notification_someone_send_a_file");
  const std::string plain30 = repeat("a", 30);
  // Other types are judged by number and ignore the body; type 0 is judged by its content. A
  // picture mark gives the long-message tip even when unclosed, but a ] ahead of it makes the body
  // plain text. Text is cut to 30 UTF-16 units after a colon: 29 letters and an emoji make 31, so
  // the emoji goes. A body that is not valid JSON is shown as it stands.
  const std::vector<std::tuple<int, std::string, std::optional<std::string>>> cases = {
      {1, "k", text("local_notification_someone_send_a_pic")},
      {2, "k", text("local_notification_someone_send_an_audio")},
      {3, "k", text("local_notification_someone_send_a_video")},
      {4, "k", fileTip},
      {7, "k", longTip},
      {52, "k", text("local_notification_someone_send_an_image_text_msg")},
      {53, "k", text("local_notification_someone_send_an_image_text_msg")},
      {8, "k", std::nullopt},
      {50, "k", std::nullopt},
      {0, "[/微笑]hi", longTip},
      {0, "see [#abc]", longTip},
      {0, "[/no close", longTip},
      {0, "a]b[/x]", ":a]b[/x]"},
      {0, plain30 + "b", ":" + plain30},
      {0, plain30, ":" + plain30},
      // An emoji across the 30th unit is dropped whole, never split.
      {0, repeat("a", 29) + "\xF0\x9F\x98\x80", ":" + repeat("a", 29)},
      {0, R"({"type":"location","location":{"latitude":1,"longitude":2,"address":"x"}})", longTip},
      {0, R"({"type":"cloudFile","FileName":"a.pdf","FileUrl":"u","FileSize":"1"})", fileTip},
      {0, R"({"type":"replyTo","content":"ok then","userId":5,"msgId":"9"})", ":ok then"},
      {0, "{not json", ":{not json"},
  };
  for (const auto& [type, body, tip] : cases) EXPECT_EQ(getUserTipsWithMsgType(type, body), tip) << type << " " << body;
}

TEST_F(MsgUtil, Mentions) {
  EXPECT_TRUE(isAtAllMsg("meeting at 3 @all please"));
  EXPECT_TRUE(isAtAllMsg("@ALL"));
  EXPECT_TRUE(isAtAllMsg("大家@全体成员"));
  EXPECT_FALSE(isAtAllMsg("@al l"));
  EXPECT_FALSE(isAtAllMsg("all"));
  EXPECT_TRUE(isAtLoginUser("hi @Ada!", "Ada"));
  EXPECT_FALSE(isAtLoginUser("hi Ada", "Ada"));
  // An empty name must not match, or a lone @ would count as a mention.
  EXPECT_FALSE(isAtLoginUser("hi @", ""));
  EXPECT_FALSE(isAtLoginUser("hi @张三"));  // nobody logged in
  // The form without a name takes it from the session; the match is on the third value here, not
  // on zs.
  loginAs("1001")->current = CurrentUser{1001, "zs", "张三"};
  EXPECT_TRUE(isAtLoginUser("hi @张三"));
}

TEST_F(MsgUtil, SplittingAtPictureMarks) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a[#k1]b[#k2]", {"a", "[#k1]", "b", "[#k2]"}},
      {"[#k1]", {"[#k1]"}},
      {"x[#k", {"x[#k"}},
      {"x]y[#k]z", {"x]y", "[#k]", "z"}},
      {"", {}},
  };
  for (const auto& [text, pieces] : cases) {
    // The first entry shows that pieces are appended and that what the caller already had in the
    // vector stays.
    std::vector<std::string> out = {"kept"};
    seperateMsg(text, out);
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), pieces.begin(), pieces.end());
    EXPECT_EQ(out, expected) << text;
  }
}

TEST_F(MsgUtil, GroupNameCuts) {
  EXPECT_EQ(getMsgLen("张a"), 4u);
  EXPECT_EQ(lenghtWithString("张a"), 4);
  const std::string han16 = repeat("群", 16);
  // The limit is 48, where a Han character counts 3: 16 of them fit exactly and a 17th is dropped.
  // After 15 of them, at 45, three letters still fit. The emoji after 47 letters would pass the
  // limit, so it is dropped whole and the b behind it is not taken either.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"", std::nullopt},
      {han16, han16},
      {han16 + "群", han16},
      {repeat("a", 40), repeat("a", 40)},
      {repeat("a", 49) + "群", repeat("a", 48)},
      {repeat("群", 15) + "abcd", repeat("群", 15) + "abc"},
      // Other characters count 1 even when longer in bytes.
      {repeat("，", 20), repeat("，", 20)},
      {repeat("a", 47) + "\xF0\x9F\x98\x80" + "b", repeat("a", 47)},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(getNewGrpName(name), expected) << name;
}

TEST_F(MsgUtil, RepairOfCutGroupNames) {
  testing::LogCapture log;
  const std::string name = "群组名";  // 9 bytes
  // Seven bytes are two whole characters and one stray byte, so removing one byte is enough. With
  // eight bytes the first removal still leaves half a character, and a second is needed.
  EXPECT_EQ(getGrpNameFromCGroupName(std::string_view(name.data(), 7)), "群组");
  EXPECT_TRUE(log.contains("获取到的群组名称为空 群组名称的长度是 7"));
  EXPECT_TRUE(log.contains("减去 1 个字节后取到了群组名称是：群组"));
  EXPECT_EQ(getGrpNameFromCGroupName(std::string_view(name.data(), 8)), "群组");
  EXPECT_TRUE(log.contains("减去 1 个字节后转成的字符串还是空"));
  // Padding after the NUL is not part of the name.
  EXPECT_EQ(getGrpNameFromCGroupName(std::string("ok\0\xFF\xFF", 5)), "ok");
  // A bad byte inside the name is not a cut: nothing decodes.
  EXPECT_EQ(getGrpNameFromCGroupName("a\xFF" "bcdef"), "");
  EXPECT_EQ(getGrpNameFromCGroupName("\xE7\xBE"), "");  // shorter than 4 bytes
  EXPECT_EQ(getGrpNameFromCGroupName(""), "");
}

TEST_F(MsgUtil, RobotAnswers) {
  EXPECT_TRUE(isPuriTemMsg("<soap:Body>x</soap:Body>"));
  EXPECT_FALSE(isPuriTemMsg(" <soap:Body>x</soap:Body>"));
  // Links lose their tags and keep their text, whether brackets and quotes are escaped or plain. A
  // &gt; inside a quoted attribute must not end the tag, and two links must be matched separately
  // or the text between them is lost. The AGENT marks go only as a pair.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[AGENT]hi[/AGENT]", "hi"},
      {"[AGENT]hi", "[AGENT]hi"},
      {"Click &lt;a href=\"http://x/help\"&gt;Help&lt;/a&gt; now", "Click Help now"},
      {"&lt;a href=\"u1\"&gt;A&lt;/a&gt;-&lt;a href=\"u2\" t=\"&gt;\"&gt;B&lt;/a&gt;", "A-B"},
      {"[link submit=&quot;1&quot;]A[/link][link submit=&quot;2&quot;]B[/link]", "AB"},
      {"[link]Go[/link]&#xD;", "Go"},
      {"[link submit=\"1\"]A[/link] [link submit=\"2\"]B[/link]", "A B"},
      {"plain", "plain"},
  };
  testing::LogCapture log;
  for (const auto& [body, shown] : cases) EXPECT_EQ(formatPuriTemMsg(body), shown) << body;
  EXPECT_TRUE(log.contains("formatPuriTemMsg msgbody is plain \n\r result is plain"));
}

}  // namespace
}  // namespace foundation::StringUtil
