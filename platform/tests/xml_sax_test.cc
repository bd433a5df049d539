/*
 * Drives the SAX parser with small documents and compares what its handler receives, as plain
 * strings, with an expected list. A Recorder turns callbacks into entries of events and errors;
 * tests hand it to parseXml for a whole document, or to an XmlSaxParser whose feed() calls are
 * closed by finish(). The later cases cover aborting, error lines, unfinished input, entities and
 * UCS-4 input.
 */
#include "platform/xml_sax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace platform {
namespace {

// Records events; adjacent text chunks are joined so tests see text nodes,
// while chunkCount keeps how many pieces libxml2 delivered.
class Recorder : public XmlSaxHandler {
 public:
  bool startElement(std::string_view name, const Dictionary& attributes) override {
    std::string e = "<" + std::string(name);
    // Attributes come out in Dictionary's iteration order; the first test writes z before b, so a
    // sorted order would fail there.
    for (const auto& [k, v] : attributes) e += " " + k + "=" + v.string();
    events.push_back(e + ">");
    // False asks the parser to stop. The whole entry is compared, so an element with attributes
    // needs them in stopAt too.
    return stopAt != events.back();
  }
  bool endElement(std::string_view name) override {
    events.push_back("</" + std::string(name) + ">");
    return true;
  }
  bool characters(std::string_view chunk) override {
    ++chunkCount;
    // An entry that is not text, such as a tag or a CDATA block, ends the joining, and the next
    // chunk opens a new entry.
    if (events.empty() || events.back().rfind("text:", 0) != 0) events.push_back("text:");
    events.back().append(chunk);
    return true;
  }
  bool cdata(std::string_view block) override {
    events.push_back("cdata:" + std::string(block));
    return true;
  }
  void error(int code, int line, const std::string& message) override {
    errors.push_back({code, line});
    (void)message;
  }

  std::vector<std::string> events;
  std::vector<std::pair<int, int>> errors;
  std::string stopAt;
  int chunkCount = 0;
};

TEST(XmlSaxTest, EventsInDocumentOrder) {
  Recorder r;
  Status s = parseXml(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<soap:Env xmlns:soap=\"urn:x\"><item z=\"1\" b=\"&amp;&#65;&lt;\">a &gt; b<![CDATA[<raw>&]]></item>"
      "<empty/></soap:Env>",
      r);
  ASSERT_TRUE(s.isOk()) << s.toString();
  // The attribute's "&amp;&#65;&lt;" arrives decoded as "&A<", while the CDATA block keeps
  // "<raw>&" as written.
  EXPECT_EQ(r.events, (std::vector<std::string>{"<soap:Env xmlns:soap=urn:x>", "<item z=1 b=&A<>", "text:a > b",
                                                "cdata:<raw>&", "</item>", "<empty>", "</empty>", "</soap:Env>"}));
  EXPECT_TRUE(r.errors.empty());
}

TEST(XmlSaxTest, TextArrivesInChunksThatJoinToTheNode) {
  std::string text;
  // The literal is split because \xAD followed by "abc" would be read as one long hex escape. Each
  // round adds 7 bytes, 2800 in all.
  for (int i = 0; i < 400; ++i) text += "\xE4\xB8\xAD" "abc ";
  std::string doc = "<a>" + text + "</a>";
  // Fed whole, and fed one byte at a time (splitting every UTF-8 sequence).
  for (bool bytewise : {false, true}) {
    Recorder r;
    XmlSaxParser parser(r);
    if (bytewise) {
      for (char c : doc) ASSERT_TRUE(parser.feed(std::string_view(&c, 1)).isOk());
    } else {
      ASSERT_TRUE(parser.feed(doc).isOk());
    }
    ASSERT_TRUE(parser.finish().isOk());
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[1], "text:" + text);
    EXPECT_GT(r.chunkCount, 1) << "a long text node should come in several chunks";
  }
}

TEST(XmlSaxTest, HandlerCanAbort) {
  Recorder r;
  r.stopAt = "<b>";
  XmlSaxParser parser(r);
  Status s = parser.feed("<a><b>text</b><c/></a>");
  EXPECT_EQ(s.code(), Status::Code::Aborted);
  EXPECT_EQ(r.events, (std::vector<std::string>{"<a>", "<b>"}));
  // The abort sticks: later calls repeat it and add no events.
  EXPECT_EQ(parser.feed("<more/>").code(), Status::Code::Aborted);
  EXPECT_EQ(parser.finish().code(), Status::Code::Aborted);
  EXPECT_EQ(r.events.size(), 2u);
}

TEST(XmlSaxTest, ErrorsReportCodeAndLineOnce) {
  struct Case {
    const char* doc;
    int line;
  } cases[] = {
      {"<a>\n<b>\n</a>", 3},
      {"<a x=\"1\" x=\"2\"/>", 1},
      {"<a>\n\n&bogus;</a>", 3},
      {"no markup", 1},
  };
  for (const Case& c : cases) {
    Recorder r;
    Status s = parseXml(c.doc, r);
    EXPECT_EQ(s.code(), Status::Code::InvalidArgument) << c.doc;
    ASSERT_EQ(r.errors.size(), 1u) << c.doc;
    EXPECT_NE(r.errors[0].first, 0);
    EXPECT_EQ(r.errors[0].second, c.line) << c.doc;
    EXPECT_NE(s.message().find("line " + std::to_string(c.line)), std::string::npos) << s.message();
  }
}

TEST(XmlSaxTest, UnfinishedDocumentFailsAtFinish) {
  Recorder r;
  XmlSaxParser parser(r);
  // An open element is no error yet, since more input could close it; only finish() knows that
  // nothing follows.
  EXPECT_TRUE(parser.feed("<a><b>partial").isOk());
  EXPECT_EQ(parser.finish().code(), Status::Code::InvalidArgument);
}

TEST(XmlSaxTest, ExternalEntitiesAndDtdsAreNeverLoaded) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / ("xml_sax_test." + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  std::ofstream(dir + "/secret.txt") << "TOP-SECRET";
  std::ofstream(dir + "/evil.dtd") << "<!ENTITY leak SYSTEM \"file://" + dir + "/secret.txt\">";

  const std::string docs[] = {
      "<!DOCTYPE a [<!ENTITY xxe SYSTEM \"file://" + dir + "/secret.txt\">]><a>&xxe;</a>",
      "<!DOCTYPE a SYSTEM \"file://" + dir + "/evil.dtd\"><a>&leak;</a>",
      "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file://" + dir + "/evil.dtd\"> %p;]><a>&leak;</a>",
      "<!DOCTYPE a [<!ENTITY in \"inner\">]><a>&in;</a>",
  };
  for (const std::string& doc : docs) {
    Recorder r;
    Status s = parseXml(doc, r);
    // The status itself is not asserted: a refusal and a skipped entity both pass, as long as no
    // entity text reaches the events.
    for (const std::string& e : r.events) {
      EXPECT_EQ(e.find("SECRET"), std::string::npos) << doc;
      EXPECT_EQ(e.find("inner"), std::string::npos) << doc;
    }
    EXPECT_EQ(s.message().find("SECRET"), std::string::npos);
  }
  fs::remove_all(dir);
}

// Found by fuzzing: libxml2 crashed switching to UCS-4 on a malformed start.
TEST(XmlSaxTest, Ucs4DocumentsAreRefusedAndShortOnesStillParse) {
  // Explicit lengths keep the zero bytes, which would otherwise end the text at the first one.
  const std::string_view cases[] = {
      std::string_view("<\0\0\0\0\0\0\0\0\0" "0\"?><root a=\"0ot>", 27),
      std::string_view("\0\0\0<\0\0\0a", 8),
      std::string_view("\xFF\xFE\0\0<\0\0\0", 8),
  };
  for (std::string_view doc : cases) {
    Recorder r;
    EXPECT_FALSE(parseXml(doc, r).isOk());
  }
  Recorder r;
  XmlSaxParser parser(r);
  // These four bytes are just the width of one UCS-4 character, so a check for that encoding must
  // not cost a short valid document.
  for (char c : std::string("<a/>")) ASSERT_TRUE(parser.feed(std::string_view(&c, 1)).isOk());
  EXPECT_TRUE(parser.finish().isOk());
  Recorder tiny;
  EXPECT_FALSE(parseXml("<a", tiny).isOk());
}

}  // namespace
}  // namespace platform
