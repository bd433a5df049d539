/*
 * Plays the robot side of the peer: it pages out the robot list, answers questions sent to the
 * robot account and serves the robot menu over HTTP. A question runs from RobotService::answer,
 * which unpacks it if it is a robotRequest document, to robotAnswerFor, which picks a canned XML
 * answer by its exact wording. Breaches are mostly recorded in the caller's fault list while the
 * reply still goes out, so a test can see both. The menu service shares one mutex-guarded state
 * between its own methods and the HTTP handler.
 */
#include "testpeer/peer_robot.h"

#include <algorithm>

#include "platform/crypto.h"
#include "platform/xml_sax.h"
#include "testpeer/peer_bytes.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

// The size of one record as the `record` lambda in serveSync writes it: two 32-bit words, a type
// byte and the fixed-width greeting. The two must change together, because ShortPage uses this
// size to cut into a record.
constexpr std::size_t kRecordBytes = 4 + 4 + 1 + robot_sync::kGreetingSize;

// Values go in unescaped and in the given order, so callers pass text that is already fit for XML,
// such as "Ten days &amp; more".
std::string args(std::initializer_list<std::string> values) {
  std::string out;
  for (const std::string& v : values) out += "<args>" + v + "</args>";
  return out;
}

// A robot answer as the robot service writes it: a SOAP body fragment
// around the robotResponse, attribute quotes escaped.
std::string envelope(const std::string& commands, const std::string& rest) {
  return "<soap:Body><ns1:askResponse><robotResponse><commands>" + commands + "</commands>" + rest +
         "<similarity>0.92</similarity><moduleId>m1</moduleId></robotResponse></ns1:askResponse></soap:Body>";
}

std::string article(const std::string& title, const std::string& text, const std::string& pic, const std::string& url,
                    const std::string& auth) {
  // The article's markup is escaped because it travels as character data inside an args element.
  // Once the answer has been parsed, the title "Pay" reads <Title><![CDATA[Pay]]></Title>.
  auto cdata = [](const std::string& v) { return "&lt;![CDATA[" + v + "]]&gt;"; };
  return "&lt;item&gt;&lt;Title&gt;" + cdata(title) + "&lt;/Title&gt;&lt;Description&gt;" + cdata(text) +
         "&lt;/Description&gt;&lt;PicUrl&gt;" + cdata(pic) + "&lt;/PicUrl&gt;&lt;Url auth=&quot;" + auth +
         "&quot;&gt;" + cdata(url) + "&lt;/Url&gt;&lt;/item&gt;";
}

// The question of a robotRequest document.
class RequestReader final : public platform::XmlSaxHandler {
 public:
  bool startElement(std::string_view name, const platform::Dictionary&) override {
    // An empty path means this is the outermost element, whose name `answer` later compares with
    // robotRequest.
    if (path.empty()) root = std::string(name);
    path.push_back(std::string(name));
    // Text is dropped at each opening and closing tag, so at an end tag it holds just what
    // followed the last tag: the full content of a leaf element.
    text.clear();
    return true;
  }
  bool characters(std::string_view chunk) override {
    // Appended rather than assigned, since a SAX parser may deliver one text in several chunks.
    text.append(chunk);
    return true;
  }
  bool endElement(std::string_view name) override {
    // The path is joined before the pop, while it still includes the element being closed. Full
    // paths are compared, so a "value" elsewhere in the document is ignored; a repeated element
    // overwrites the earlier one.
    const std::string where = joined();
    if (where == "robotRequest/key/theme") theme = text;
    if (where == "robotRequest/key/value") value = text;
    if (where == "robotRequest/question") question = text;
    (void)name;
    path.pop_back();
    text.clear();
    return true;
  }
  std::string joined() const {
    std::string out;
    for (const std::string& p : path) out += (out.empty() ? "" : "/") + p;
    return out;
  }
  std::vector<std::string> path;
  std::string root, text;
  // Optional, so that an element that is absent can be told from one that is empty.
  std::optional<std::string> theme, value, question;
};

}  // namespace

std::string robotAnswerFor(const std::string& question, const std::string& fileBase) {
  // The base is put directly before relative paths such as "pic/cat.jpg", so it has to end with a
  // slash. Questions are matched whole and case-sensitively; whatever matches none gets the text
  // answer at the end.
  const std::string& b = fileBase;
  // Picture answers: a file, or one of the file knobs (query with "&", no
  // extension, missing, stalled midway).
  auto picture = [](const std::string& url) {
    return envelope(args({url, "320", "cat.jpg", "240", "jpg"}) + "<name>imgmsg</name>", "<type>1</type>");
  };
  if (question == "imgmsg") return picture(b + "pic/cat.jpg");
  // The ampersand is escaped by hand because args() does not do it; a parser hands the client
  // "?w=320&h=240".
  if (question == "imgmsg&") return picture(b + "pic/cat.jpg?w=320&amp;h=240");
  if (question == "imgmsgnoext") return picture(b + "pic/cat");
  if (question == "imgmsg404") return picture(b + "pic/missing.jpg");
  if (question == "imgmsgslow") return picture(b + "slow/pic/cat.jpg");
  // Music answers: the file's name, then its URL.
  auto music = [](const std::string& name, const std::string& url, const std::string& kind, const std::string& size) {
    return envelope(args({name, "Song", "Singer", url, kind, size}) + "<name>musicmsg</name>", "<type>1</type>");
  };
  if (question == "musicmsg") return music("song.mp3", b + "music/song.mp3", "mp3", "4.2M");
  if (question == "musicwav") return music("song.wav", b + "music/song.wav", "wav", "0.96M");
  // Differs from "musicwav" in the name alone: ".." is a directory reference and no usable file
  // name, while the URL still names song.wav.
  if (question == "musicdots") return music("..", b + "music/song.wav", "wav", "0.96M");
  if (question == "musicslow") return music("slow.wav", b + "slow/music/song.wav", "wav", "0.96M");
  if (question == "musicdrop") return music("drop.wav", b + "drop/music/song.wav", "wav", "0.96M");
  if (question == "music404") return music("gone.wav", b + "music/gone.wav", "wav", "0.96M");
  if (question == "videomsg") {
    return envelope(args({b + "video/clip.mp4", "Clip", "60", "clip.mp4", "mp4", "12M"}) + "<name>videomsg</name>",
                    "<type>1</type>");
  }
  if (question == "imgtxtmsg") {
    // The article list is one args value, so its own tags and quotes are escaped like those of the
    // articles in it. The "2" passed before it is the number of articles and must follow when one
    // is added.
    const std::string articles = "&lt;![CDATA[&lt;Articles time=&quot;1700000000&quot;&gt;" +
                                 article("Leave", "How to ask for leave", b + "a.png", b + "leave", "AUTH1") +
                                 article("Pay", "Pay days", b + "b.png", b + "pay", "AUTH2") +
                                 "&lt;/Articles&gt;]]&gt;";
    return envelope(args({b + "articles", "2", "utf-8", articles}) + "<name>imgtxtmsg</name>", "<type>1</type>");
  }
  if (question == "wiki") {
    return envelope(args({"Annual leave", b + "wiki/leave", "src=" + b + "w.png", "Ten days &amp; more"}) +
                        "<name>wiki</name>",
                    "<type>1</type>");
  }
  return envelope("<name>text</name>",
                  "<content>You asked: " + question +
                      ". Ask [link]leave[/link] or [AGENT]Robin Help[/AGENT].</content>"
                      "<relatedQuestions>How many days of leave?</relatedQuestions>"
                      "<relatedQuestions>Who approves leave?</relatedQuestions><type>0</type>");
}

std::vector<Reply> RobotService::serveSync(std::span<const std::uint8_t> body, std::uint32_t userId,
                                           const PeerFixture& fixture, std::vector<std::string>& faults) {
  std::string error;
  const auto r = readRobotSync(body, error);
  // An unreadable request gets no reply at all, whereas the faults further down are recorded and
  // the pages are sent nevertheless.
  if (!r) {
    faults.push_back(error);
    return {};
  }
  syncStamps_.push_back(r->stamp);
  if (r->userId != userId || r->companyId != fixture.companyId || r->terminal != 2) {
    faults.push_back("robot sync of user " + std::to_string(r->userId) + ", company " +
                     std::to_string(r->companyId) + ", terminal " + std::to_string(r->terminal));
  }
  const std::uint32_t stamp = fixture.session.robotStamp;
  // Stamps are compared as signed numbers and an equal one is a fault too. With fixture stamp 5, a
  // request with 5 is reported and one with 4 is not; 0xFFFFFFFF counts as -1 and so as older.
  if (static_cast<std::int32_t>(r->stamp) >= static_cast<std::int32_t>(stamp)) {
    faults.push_back("robot sync with stamp " + std::to_string(r->stamp) + ", not older than " + std::to_string(stamp));
  }
  // Starts each answer page. The counts are passed in and not derived from the records, which lets
  // the scripted modes state a count that does not match.
  auto head = [&](std::size_t total, std::size_t page, std::size_t count) {
    Out o;
    o.u32(fixture.companyId).u32(userId).u8(2).u8(0).u32(stamp).u16(total).u16(page).u16(count);
    return o;
  };
  auto record = [](Out& o, const PeerRobot& robot) {
    o.u32(robot.id).u32(robot.attribute).u8(robot.type).field(robot.greeting, robot_sync::kGreetingSize);
  };
  const std::vector<PeerRobot>& robots = fixture.robots;
  if (pages_ == RobotPages::NoPages) return {{cmd::kRobotSyncRsp, head(0, 0, 0).take()}};
  if (pages_ == RobotPages::CountAbove6) {
    Out o = head(1, 1, 7);
    // Cycles through the fixture to reach seven records: two robots give indexes 0,1,0,1,0,1,0.
    // The empty case is taken first because the remainder by zero is undefined.
    for (std::size_t i = 0; i < 7; ++i) record(o, robots.empty() ? PeerRobot{} : robots[i % robots.size()]);
    return {{cmd::kRobotSyncRsp, o.take()}};
  }
  // Rounds up, so kMax + 1 robots make two pages, the second with one record. At least one page is
  // sent, so an empty fixture still answers with a page of count 0.
  const std::size_t total = std::max<std::size_t>(1, (robots.size() + robot_sync::kMax - 1) / robot_sync::kMax);
  std::vector<Reply> out;
  for (std::size_t page = 0; page < total; ++page) {
    const std::size_t from = page * robot_sync::kMax;
    // The inner minimum keeps the unsigned subtraction from wrapping if `from` lies beyond the
    // list.
    const std::size_t n = std::min(robot_sync::kMax, robots.size() - std::min(robots.size(), from));
    Out o = head(total, page + 1, n);
    for (std::size_t i = from; i < from + n; ++i) record(o, robots[i]);
    Bytes bytes = o.take();
    // Cuts a third of a record off the last page, leaving its final record incomplete while the
    // head still counts it. Without a record there is nothing to cut, and the head stays whole.
    if (pages_ == RobotPages::ShortPage && page + 1 == total && n > 0) bytes.resize(bytes.size() - kRecordBytes / 3);
    out.push_back({cmd::kRobotSyncRsp, std::move(bytes)});
  }
  return out;
}

std::optional<MessageSpec> RobotService::answer(const SentMessage& m, const PeerFixture& fixture,
                                                std::uint32_t serverTime, std::vector<std::string>& faults) {
  const PeerEmployee* robot = nullptr;
  for (const PeerEmployee& e : fixture.employees) {
    std::string code = e.code;
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, which bytes of a plain char may be. The loop has no break, so the last employee with a
    // matching code is used.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    if (code == "irobot") robot = &e;
  }
  // Returning nothing means the send is not a question to the robot; neither a question nor a
  // fault is recorded for it.
  if (robot == nullptr || m.isGroup() || m.receiver != robot->id || m.type != 0) return std::nullopt;
  RobotQuestionSeen seen;
  seen.sender = m.sender;
  const std::string& text = m.text;
  // A prefix test at position 0: a document with a blank before it is taken as a plain question.
  if (text.rfind("<?xml", 0) == 0 || text.rfind("<robotRequest", 0) == 0) {
    seen.document = true;
    RequestReader reader;
    const platform::Status parsed = platform::parseXml(text, reader);
    // The theme must have content, while value and question need only be present. A bad document
    // is still recorded and answered: a missing question becomes "" and so draws the default text
    // answer.
    if (!parsed.isOk() || reader.root != "robotRequest" || !reader.theme || reader.theme->empty() || !reader.value ||
        !reader.question) {
      faults.push_back("robot question is no robotRequest with theme, value and question: " + text);
    }
    seen.theme = reader.theme.value_or("");
    seen.value = reader.value.value_or("");
    seen.question = reader.question.value_or("");
  } else {
    seen.question = text;
  }
  questions_.push_back(seen);
  MessageSpec reply;
  reply.sender = robot->id;
  reply.receiver = m.sender;
  reply.msgId = nextMsgId_++;
  reply.type = 0;
  reply.parts = 0;
  reply.time = serverTime;
  reply.body = std::string(send_msg::kTextPrefix, '\0') + robotAnswerFor(seen.question, fileBase_);
  return reply;
}

void RobotMenuService::install(PeerHttp& http, std::string signingKey) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->key = std::move(signingKey);
  }
  // The handler holds its own reference to the state, so the route can still run after the service
  // object is gone.
  std::shared_ptr<State> s = state_;
  auto handler = [s](const platform::TestHttpRequest& req) {
    std::lock_guard<std::mutex> lock(s->mu);
    ++s->requests;
    auto f = queryOf(req.query);
    const bool complete = f.contains("userid") && f.contains("t") && f.contains("guid") && f.contains("mdkey");
    std::string want;
    if (complete && !s->key.empty()) {
      // The parts are joined without separators and the key comes last: userid 7, t 100 and guid
      // ab are hashed as "7100ab" followed by the key. An empty key turns off the comparison, yet
      // mdkey must still be present.
      const std::string signedText = f["userid"] + f["t"] + f["guid"] + s->key;
      want = platform::hexString(platform::md5(platform::ByteView(signedText)));
    }
    // A refused request has already been counted above, so requests() includes it.
    if (!complete || f["type"] != "2" || (!s->key.empty() && want != f["mdkey"])) {
      s->violations.push_back("robot menu request with query " + req.query);
      return platform::TestHttpResponse::text(403, "bad signature");
    }
    switch (s->how) {
      case Serve::Document:
        return platform::TestHttpResponse::text(200, s->document, "text/xml; charset=utf-8");
      case Serve::NotFound:
        return platform::TestHttpResponse::text(404, "not found");
      case Serve::Silent:
        break;
    }
    return platform::TestHttpResponse::stalled();
  };
  http.server().route("GET", "/USCService/robotmenu/", handler);
}

void RobotMenuService::setMenu(std::string document, Serve how) {
  // Document and mode change under one lock, so no request sees the new document with the old
  // mode.
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->document = std::move(document);
  state_->how = how;
}

std::size_t RobotMenuService::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

std::vector<std::string> RobotMenuService::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

std::string robotMenuDocument(const std::string& updateTime,
                              const std::vector<std::pair<std::string, std::string>>& topics) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><robotMenu update_time=\"" + updateTime + "\">";
  for (const auto& [name, key] : topics) {
    // Each topic gets one entry derived from it: name "Leave" with key "L" yields "Leave FAQ" with
    // key "L01". Names and keys are inserted unescaped, so they must be fit for XML attributes.
    out += "<topMenu name=\"" + name + "\" key=\"" + key + "\"><menu name=\"" + name + " FAQ\" key=\"" + key +
           "01\"/></topMenu>";
  }
  return out + "</robotMenu>";
}

}  // namespace testpeer
