/*
 * Holds the text helpers to fixed results, from trimming and file names to colours, URLs and
 * status codes. Several tests run a table of inputs through one helper and stream the input into
 * the failure message, so the failing row can be told from its neighbours. They use no fixture and
 * share no data, so a case can be added or moved without touching another test.
 */
#include "foundation/text_util.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace foundation::StringUtil {
namespace {

TEST(TextUtil, TrimAndSmallForms) {
  EXPECT_EQ(trimString(" \t\n a b \r\n"), "a b");
  // The last byte of 张 (E5 BC A0) is also the last byte of the no-break space C2 A0, so trimming
  // byte by byte would cut into the character.
  EXPECT_EQ(trimString("\xE3\x80\x80张\xC2\xA0"), "张");  // ideographic and no-break spaces
  EXPECT_EQ(trimString(" \n "), "");
  EXPECT_EQ(getStringValue(-42), "-42");
  EXPECT_EQ(getStringByCString(nullptr), "");
  // C3 opens a two-byte UTF-8 sequence and the bracket cannot continue it; malformed text gives
  // the empty string, just as null does.
  EXPECT_EQ(getStringByCString("\xC3("), "");
  EXPECT_EQ(getStringByCString("群"), "群");
}

TEST(TextUtil, ProperFileName) {
  const std::map<std::string, std::string> cases = {
      {"report_3.pdf", "report.pdf"},
      {"a_b_c.tar.gz", "a_b.gz"},  // last "_" to last "."
      {"name.v_2", "name.v_2"},    // "_" after the last "."
      {"no_dot", "no_dot"},
      {"plain.txt", "plain.txt"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(getProperFileName(in), out) << in;
}

TEST(TextUtil, ColorsFromHexText) {
  const RgbColor grey{0x3A / 255.0, 0x3A / 255.0, 0x3A / 255.0, 1};
  EXPECT_EQ(colorWithHexString("#3A3A3A"), grey);
  EXPECT_EQ(colorWithHexString("3a3a3a "), grey);
  const RgbColor white{};
  // The digits are counted without the #, so #12345 fails with six characters but five digits, and
  // the short form #FFF is not widened.
  for (const char* text : {"#FFF", "12345", "#1234567", "", "#12345"}) EXPECT_EQ(colorWithHexString(text), white) << text;
  // Each pair as far as its digits go.
  EXPECT_EQ(colorWithHexString("G01AZ0"), (RgbColor{0, 0x1A / 255.0, 0, 1}));
  // Reading a pair stops at its first non-hex character, so 1G gives 1 rather than 16, and Z0
  // above gives 0.
  EXPECT_EQ(colorWithHexString("#1G2H3I"), (RgbColor{1 / 255.0, 2 / 255.0, 3 / 255.0, 1}));
}

TEST(TextUtil, BinaryText) {
  EXPECT_EQ(toBinaryStr(0), "0");
  EXPECT_EQ(toBinaryStr(5), "101");
  EXPECT_EQ(toBinaryStr(5, 1), "00000101");
  EXPECT_EQ(toBinaryStr(5, 2), "0000000000000101");
  EXPECT_EQ(toBinaryStr(5, 3), "101");
  EXPECT_EQ(toBinaryStr(300, 1), "100101100");  // wider than the padding
}

TEST(TextUtil, EmailRule) {
  const std::map<std::string, bool> cases = {
      {"li.ming@vesk.com", true},      {"a_b-c@mail.vesk.cn", true}, {"x@ab.info", true},
      {"x@a.com", false},              // a label needs two characters
      {"x@-b.com", false},             {"x@ab.c", false},            {"x@ab.museum", false},
      {"x@ab.c0m", false},             {"@ab.com", false},           {"a b@ab.com", false},
      {"x@ab..com", false},            {"x@ab.com.", false},         {"x@@ab.com", false},
      {"张@ab.com", false},            {"x@ab.com\n", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(isEmail(text), expected) << text;
}

TEST(TextUtil, IsUrlAsksThePlatformsDetectorForLinks) {
  const std::map<std::string, bool> cases = {
      {"vesk.com", true},  {"(ftp://files.x)", true}, {"hello", false}, {"3.14", false},
      {"file.txt", false}, {"http://", false},        {"a.b", false},   {"看看baidu.com吧", true},
      {"li@vesk.com", false},  // an address is no link
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(isURL(text), expected) << text;
}

TEST(TextUtil, UrlForms) {
  EXPECT_EQ(formatUrlStr("vesk.com"), "http://vesk.com");
  EXPECT_EQ(formatUrlStr("HTTP://vesk.com"), "HTTP://vesk.com");
  EXPECT_EQ(formatUrlStr("HTTPS://vesk.com"), "HTTPS://vesk.com");
  EXPECT_EQ(formatUrlStr("https://vesk.com"), "https://vesk.com");
  EXPECT_EQ(encodeURL("a-b.c_d~ :/?#[]@!$&'()*+,;=\"<>%{}|\\^`"),
            "a-b.c_d%7E%20%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%60");
  EXPECT_EQ(encodeURL("张"), "%E5%BC%A0");
  EXPECT_EQ(encodeURL("\xFF"), "\xFF");  // not UTF-8: the text itself
}

TEST(TextUtil, FileTypesAndDigits) {
  EXPECT_TRUE(isExcelFile("Plan.XLSX"));
  EXPECT_TRUE(isExcelFile("a.b.xlsm"));
  EXPECT_FALSE(isExcelFile("xls"));
  EXPECT_FALSE(isExcelFile("a.xlsb"));
  for (const char* ext : {"wav", "WMA", "aac", "amr", "alac", "ilbc", "ima4", "mp3"}) EXPECT_TRUE(isAudioFile(ext)) << ext;
  EXPECT_FALSE(isAudioFile("mp4"));
  EXPECT_TRUE(isPureNumberCharacters("0123"));
  // Empty text has no character that fails the check, so a caller that needs a number must test
  // for it separately.
  EXPECT_TRUE(isPureNumberCharacters(""));
  EXPECT_FALSE(isPureNumberCharacters("12a3"));
}

TEST(TextUtil, StatusMaps) {
  const std::vector<std::pair<int, std::string>> toClient = {{1, "0"}, {2, "1"}, {0, "2"}, {3, "2"}, {-1, "2"}};
  for (const auto& [server, client] : toClient) EXPECT_EQ(getClientStatusByServerStatus(server), client) << server;
  // Client 0, 1 and 2 survive the round trip through both maps, but an unknown client status
  // becomes 3, which comes back as 2.
  const std::vector<std::pair<int, int>> toServer = {{0, 1}, {1, 2}, {2, 0}, {3, 3}, {-7, 3}};
  for (const auto& [client, server] : toServer) EXPECT_EQ(getServerStatusByClientStatus(client), server) << client;
}

TEST(TextUtil, ContainsEmp) {
  struct P {
    int emp_id;
  };
  std::vector<std::shared_ptr<P>> list = {std::make_shared<P>(P{3}), nullptr, std::make_shared<P>(P{7}),
                                          std::make_shared<P>(P{7})};
  // The answer is the index of the first match, with the null entry passed over: 2 here, though
  // the same id is at 3 too. Index 0 is a valid hit, so callers must compare with kNotFound.
  EXPECT_EQ(isContainsEmp(P{7}, list), 2u);
  EXPECT_EQ(isContainsEmp(P{9}, list), kNotFound);
  EXPECT_EQ(isContainsEmp(P{3}, std::vector<std::shared_ptr<P>>{}), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace foundation::StringUtil
