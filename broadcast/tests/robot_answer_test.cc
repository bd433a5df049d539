// Robot answers as the robot service writes them, parsed into their model;
// questions wrapped for a topic.
#include <gtest/gtest.h>

#include "broadcast/robot_answer.h"
#include "foundation/tests/foundation_test_env.h"

namespace broadcast {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of RobotArticle and not in the unnamed one below. An absent field prints as "-", the same as a
// field that holds a single dash.
void PrintTo(const RobotArticle& a, std::ostream* os) {
  *os << "{" << a.title.value_or("-") << "|" << a.description.value_or("-") << "|" << a.picUrl.value_or("-") << "|"
      << a.url.value_or("-") << "}";
}

namespace {

std::string soap(const std::string& inner) { return "<soap:Body><robotResponse>" + inner + "</robotResponse></soap:Body>"; }
// The order of the values is the order of the arguments, and the parsed model picks its fields by
// position. Values go in unescaped, so a case writes its own entities or CDATA.
std::string args(std::initializer_list<std::string> values) {
  std::string out;
  for (const auto& v : values) out += "<args>" + v + "</args>";
  return out;
}
std::string kind(const std::string& name) { return "<name>" + name + "</name>"; }

// An article of an image-text answer's articles text, its Url's auth in
// double quotes (as stored after the connection layer's rewrite).
std::string item(const std::string& n, const std::string& auth) {
  // Brackets are written as entities because the articles travel as character data inside one
  // <args> element. Written plainly they would be child elements of it.
  auto cdata = [](const std::string& v) { return "&lt;![CDATA[" + v + "]]&gt;"; };
  return "&lt;item&gt;&lt;Title&gt;" + cdata("T" + n) + "&lt;/Title&gt;&lt;Description&gt;" + cdata("D" + n) +
         "&lt;/Description&gt;&lt;PicUrl&gt;" + cdata("P" + n) + "&lt;/PicUrl&gt;&lt;Url auth=\"" + auth + "\"&gt;" +
         cdata("U" + n) + "&lt;/Url&gt;&lt;/item&gt;";
}
std::string articles(const std::string& items) {
  return "&lt;![CDATA[&lt;Articles time=\"1\"&gt;" + items + "&lt;/Articles&gt;]]&gt;";
}

// The articles as a body the connection layer has not rewritten holds them.
std::string quoteEntities(const std::string& text) {
  std::string out;
  // Only the double quotes change. Escaping the ampersands too would turn the &lt; already in the
  // text into &amp;lt; and add a second level of escaping.
  for (char c : text) out += c == '"' ? std::string("&quot;") : std::string(1, c);
  return out;
}

class RobotAnswerTest : public foundation::testing::FoundationTest {};

// One answer body and the model it must give. The strings a kind does not fill are expected to be
// empty, not left unchecked.
struct Golden {
  std::string name;
  std::string body;
  std::int32_t msgType;
  std::string url, fileName, size;
  std::vector<RobotArticle> articles;
};

TEST_F(RobotAnswerTest, GoldenParsesOfEveryKind) {
  // The second value is the description. For image-text articles the cases expect the Url's auth
  // there ("A1") and not the Description element's text ("D1").
  auto art = [](std::string t, std::string d, std::string p, std::string u) {
    return RobotArticle{std::move(t), std::move(d), std::move(p), std::move(u)};
  };
  // Each kind reads its fields from fixed positions: a picture takes its url from args[0] and its
  // name from args[2], music its url from args[3], its name from args[0] and its size from
  // args[5]. With one argument too few (four for a picture, five for music, three for a wiki) the
  // answer falls back to kRobotText with all of these fields empty, and so does an article list
  // with an item that lacks its auth.
  const std::vector<Golden> cases = {
      {"picture", soap("<commands>" + args({"http://h/a.jpg", "1", "a.jpg", "2", "3"}) + kind("imgmsg") + "</commands>"),
       kRobotPicture, "http://h/a.jpg", "a.jpg", "", {}},
      {"picture with four args", soap(args({"u", "1", "a.jpg", "2"}) + kind("imgmsg")), kRobotText, "", "", "", {}},
      {"music", soap(args({"s.mp3", "t", "a", "http://h/s.mp3", "mp3", "4M"}) + kind("musicmsg")), kRobotMusic,
       "http://h/s.mp3", "s.mp3", "4M", {}},
      {"music with five args", soap(args({"s.mp3", "t", "a", "http://h/s.mp3", "mp3"}) + kind("musicmsg")), kRobotText,
       "", "", "", {}},
      {"video", soap(args({"http://h/v.mp4", "t", "60", "v.mp4", "mp4", "9M"}) + kind("videomsg")), kRobotVideo,
       "http://h/v.mp4", "v.mp4", "9M", {}},
      {"two articles with auth", soap(args({"u", "2", "utf-8", articles(item("1", "A1") + item("2", "A2"))}) +
                                      kind("imgtxtmsg")),
       kRobotImgTxt, "", "", "", {art("T1", "A1", "P1", "U1"), art("T2", "A2", "P2", "U2")}},
      {"auth in quote entities", soap(args({"u", "1", "utf-8", quoteEntities(articles(item("1", "A1")))}) +
                                      kind("imgtxtmsg")),
       kRobotImgTxt, "", "", "", {art("T1", "A1", "P1", "U1")}},
      {"two articles, one auth", soap(args({"u", "2", "utf-8", articles(item("1", "A1") +
                                                                        "&lt;item&gt;&lt;Title&gt;&lt;![CDATA[T2]]&gt;")}) +
                                      kind("imgtxtmsg")),
       kRobotText, "", "", "", {}},
      {"image-text with one arg", soap(args({"u"}) + kind("imgtxtmsg")), kRobotText, "", "", "", {}},
      {"wiki keeps args[3] raw", soap(args({"Leave", "http://h/w", "src=http://h/p.png", "Ten &amp; more"}) + kind("wiki")),
       kRobotWiki, "", "", "", {art("Leave", "Ten &amp; more", "http://h/p.png", "http://h/w")}},
      {"wiki with three args", soap(args({"Leave", "http://h/w", "p"}) + kind("wiki")), kRobotText, "", "", "", {}},
      {"unknown kind", soap(args({"a", "b", "c", "d", "e", "f"}) + kind("mapmsg")), kRobotText, "", "", "", {}},
  };
  for (const Golden& c : cases) {
    // A new parser for each case, so a model left by the case before cannot satisfy the checks.
    RobotResponseXmlParser parser;
    ASSERT_TRUE(parser.parse(c.body, false)) << c.name;
    // The model is dereferenced next, and a parse can succeed without giving one.
    ASSERT_TRUE(parser.robotModel) << c.name;
    const RobotResponseModel& m = *parser.robotModel;
    EXPECT_EQ(m.msgType(), c.msgType) << c.name;
    EXPECT_EQ(m.msgFileDownloadUrl, c.url) << c.name;
    EXPECT_EQ(m.msgFileName, c.fileName) << c.name;
    EXPECT_EQ(m.msgFileSize, c.size) << c.name;
    EXPECT_EQ(m.imgtxtArray, c.articles) << c.name;
  }
}

// An entity or a CDATA section splits an element's text into several runs, which have to be
// appended: "a&amp;b&#x41;c" must come out as "a&bAc", not as its last run. The fourth argument of
// a wiki is the exception and keeps "&amp;" as written, although the <name> that makes it a wiki
// comes after it.
TEST_F(RobotAnswerTest, ElementTextsJoinEveryRunAndTheWikiArgumentStaysRaw) {
  RobotResponseXmlParser parser;
  ASSERT_TRUE(parser.parse(soap(args({"a&amp;b&#x41;c", "<![CDATA[x<y]]>", "p", "Ten &amp; more"}) + kind("wiki") +
                                "<type>1&amp;2</type>"),
                           false));
  const RobotResponseModel& m = *parser.robotModel;
  EXPECT_EQ(m.argsArray, (std::vector<std::string>{"a&bAc", "x<y", "p", "Ten &amp; more"}));
  EXPECT_EQ(m.type, "1&2");
  EXPECT_EQ(m.nameString, "wiki");
}

TEST_F(RobotAnswerTest, RelatedQuestionsAreNumberedAfterTheRawContent) {
  const std::string body = soap("<commands>" + kind("text") + "</commands><content>Hi &amp; [link]more[/link]</content>"
                                "<relatedQuestions>Q1</relatedQuestions><relatedQuestions>Q2</relatedQuestions>");
  RobotResponseXmlParser parser;
  ASSERT_TRUE(parser.parse(body, false));
  // The content keeps its entities, and each question is appended with its number, counted from 1,
  // inside link tags and followed by a literal "&#xD;" and a newline.
  EXPECT_EQ(parser.robotModel->content, "Hi &amp; [link]more[/link]1.[link]Q1[/link]&#xD;\n2.[link]Q2[/link]&#xD;\n");
  EXPECT_EQ(parser.robotModel->msgType(), kRobotText);

  RobotResponseXmlParser noContent;
  // Without a <content> element there is nothing to append to, so the content stays absent and
  // does not become a list of questions.
  ASSERT_TRUE(noContent.parse(soap("<relatedQuestions>Q1</relatedQuestions>"), false));
  EXPECT_EQ(noContent.robotModel->content, std::nullopt);
}

TEST_F(RobotAnswerTest, AgentNamesAreGatheredOnceAndOnlyWhenAsked) {
  // The collection of names is one object for the whole process and may hold names from other
  // tests. The fixture's address makes this name differ from fixed ones such as "Robin Help".
  const std::string name = "Agent-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
  const std::string body = soap("<content>[AGENT]" + name + "[/AGENT] or [AGENT]" + name + "[/AGENT] [AGENT]open</content>");
  RobotResponseXmlParser parser;
  ASSERT_TRUE(parser.parse(body, false));
  EXPECT_FALSE(PersonServiceSingle::sharePersonServiceSingle().contains(name));
  // The same body is parsed again with only the flag changed, so the flag alone decides whether
  // names are gathered.
  ASSERT_TRUE(parser.parse(body, true));
  auto names = PersonServiceSingle::sharePersonServiceSingle().personServiceArray();
  // The body names the agent twice, but the collection holds the name once.
  EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
  // The last [AGENT] has no closing tag. The rest of the text must not be taken as a name.
  EXPECT_FALSE(PersonServiceSingle::sharePersonServiceSingle().contains("open</content>"));
}

TEST_F(RobotAnswerTest, BodiesWithoutAnAnswer) {
  RobotResponseXmlParser parser;
  // Two outcomes are kept apart here: a well-formed body without a robotResponse parses with a
  // null model, while a body that breaks off fails to parse. parseRobotAnswerValue gives an absent
  // value for both.
  EXPECT_TRUE(parser.parse("<soap:Body><other/></soap:Body>", false));
  EXPECT_EQ(parser.robotModel, nullptr);
  EXPECT_TRUE(parseRobotAnswerValue("<soap:Body><other/></soap:Body>").isAbsent());
  EXPECT_FALSE(parser.parse("<soap:Body><robotResponse>", false));
  EXPECT_TRUE(parseRobotAnswerValue("<soap:Body><robotResponse>").isAbsent());
  EXPECT_TRUE(parseRobotAnswerValue("plain words").isAbsent());
  // What a parse may take something from; a plain text needs none.
  EXPECT_FALSE(RobotResponseXmlParser::mayHold("plain words [AGENT"));
  EXPECT_FALSE(RobotResponseXmlParser::mayHold(""));
  // A yes promises nothing: this text passes although it holds no answer. The check may let too
  // much through, but a no means that the parse can be skipped.
  EXPECT_TRUE(RobotResponseXmlParser::mayHold("<other/>"));
  EXPECT_TRUE(RobotResponseXmlParser::mayHold("ask [AGENT]Li[/AGENT]"));
  auto model = parseRobotAnswerValue(soap(args({"u", "1", "a.jpg", "2", "3"}) + kind("imgmsg")));
  ASSERT_TRUE(model.object<RobotResponseModel>());
  EXPECT_EQ(model.object<RobotResponseModel>()->msgType(), kRobotPicture);
}

TEST_F(RobotAnswerTest, QuestionsGoOutWrappedOnlyUnderANamedTopic) {
  RobotMenu pay;
  pay.menuName = "Pay";
  pay.menuKey = "3";
  EXPECT_EQ(formatMsg("leave", pay),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><robotRequest><key><theme>Pay</theme><value>3</value></key>"
            "<question>leave</question></robotRequest>");
  EXPECT_EQ(formatMsg("leave", std::nullopt), "leave");
  // A topic with a key but no name counts as no topic, so the question goes out as typed.
  RobotMenu unnamed;
  unnamed.menuKey = "4";
  EXPECT_EQ(formatMsg("leave", unnamed), "leave");
  pay.menuName = "R&D <1>";
  // The carriage return is written as a character reference because an XML reader would turn a
  // bare one into a newline. The \x01 is dropped, since XML 1.0 has no way to write it.
  EXPECT_EQ(formatMsg("a\"b'\r\x01", pay),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><robotRequest><key><theme>R&amp;D &lt;1&gt;</theme>"
            "<value>3</value></key><question>a&quot;b&apos;&#xD;</question></robotRequest>");
  // The form with one argument takes its topic from this shared selection, which is cleared again
  // below so that it does not reach later tests.
  setSelectRobotMenu(pay);
  EXPECT_NE(formatMsg("x").find("<theme>R&amp;D &lt;1&gt;</theme>"), std::string::npos);
  setSelectRobotMenu(std::nullopt);
  EXPECT_EQ(formatMsg("x"), "x");
}

// The function returns the message type and may also rewrite the record's body, so both are
// checked. A text answer replaces the body with its content, without link tags and "&#xD;"; music
// empties it; picture and wiki leave "body" as it was.
TEST_F(RobotAnswerTest, RecordsOfAnswersTakeTheirKindsMessageType) {
  struct Case {
    std::string body;
    std::int32_t type;
    std::string recordBody;
  };
  const std::vector<Case> cases = {
      {soap("<content>Hi [link]x[/link]&#xD;</content>"), 0, "Hi x"},
      {soap(args({"u", "1", "a.jpg", "2", "3"}) + kind("imgmsg")), 1, "body"},
      {soap(args({"s.mp3", "t", "a", "u", "mp3", "4M"}) + kind("musicmsg")), 4, ""},
      {soap(args({"T", "U", "P", "D"}) + kind("wiki")), 53, "body"},
  };
  for (const Case& c : cases) {
    store::ConvRecord record;
    record.msg_type = 0;
    record.msg_body = "body";
    record.robotModel = parseRobotAnswerValue(c.body).object<RobotResponseModel>();
    EXPECT_EQ(getIMMsgTypeOfRobotRecord(record), c.type) << c.body;
    EXPECT_EQ(record.msg_body, c.recordBody) << c.body;
  }
}

}  // namespace
}  // namespace broadcast
