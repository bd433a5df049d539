/*
 * Turns a robot's XML answer into a RobotResponseModel and wraps outgoing questions in a request
 * document. During parse the SAX callbacks gather element text in curValue_ and file it into
 * robotModel at the end tags; parse then returns to the raw body in parseStr_ for the parts whose
 * markup must survive. saveMsgProperties comes last, since it picks the message type from the
 * finished arguments and articles. The selected topic and the human-service names are shared by
 * the process, each behind its own mutex, while a parser's own state is unguarded.
 */
#include "broadcast/robot_answer.h"

#include <algorithm>

#include "foundation/log_util.h"
#include "foundation/msg_util.h"

namespace broadcast {

using foundation::LogUtil::debug;
using foundation::StringUtil::splitBy;

namespace {

constexpr std::string_view kContentOpen = "<content>";
constexpr std::string_view kContentClose = "</content>";
constexpr std::string_view kRelatedOpen = "<relatedQuestions>";
constexpr std::string_view kLink = "[link]";
constexpr std::string_view kSubmitLink = "[link submit=";
constexpr std::string_view kAgentOpen = "[AGENT]";
constexpr std::string_view kAgentClose = "[/AGENT]";
// Searched for in the raw body, where the articles are escaped text inside an argument: the angle
// bracket is an entity there, while the square brackets stand as they are.
constexpr std::string_view kCdataOpen = "&lt;![CDATA[";

bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The text before the first `end`, or the whole text when there is none.
std::string_view upTo(std::string_view text, std::string_view end) {
  const auto at = text.find(end);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

std::mutex& selectionMu() {
  static auto* mu = new std::mutex();
  return *mu;
}

// Hands out a bare reference, so hold selectionMu() for as long as it is used.
std::optional<RobotMenu>& selection() {
  static auto* menu = new std::optional<RobotMenu>();
  return *menu;
}

}  // namespace

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, the bytes of multi-byte UTF-8 characters are negative and would pass
    // the "below 0x20" test; unsigned, they are 0x80 or more and are kept.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#xD;"; break;
      default:
        if (c < 0x20 && ch != '\t' && ch != '\n') break;
        out += ch;
    }
  }
  return out;
}

// ---- human-service names ----

PersonServiceSingle& PersonServiceSingle::sharePersonServiceSingle() {
  static auto* single = new PersonServiceSingle();
  return *single;
}

// Returns a copy made under the lock, so the caller can walk it while other threads add names.
std::vector<std::string> PersonServiceSingle::personServiceArray() const {
  std::lock_guard<std::mutex> lock(mu_);
  return names_;
}

bool PersonServiceSingle::contains(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mu_);
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void PersonServiceSingle::add(std::string name) {
  std::lock_guard<std::mutex> lock(mu_);
  // Search and insert share one lock, so two threads cannot add the same name twice. Calling
  // contains() here instead would lock mu_ a second time and deadlock.
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(std::move(name));
}

// ---- the answer parser ----

bool RobotResponseXmlParser::mayHold(std::string_view body) {
  return body.find('<') != std::string_view::npos || holds(body, kAgentOpen);
}

bool RobotResponseXmlParser::parse(const std::string& body, bool isParseAgent) {
  // Must be set before parsing starts: endElement reads the raw content from it while the parser
  // is still running.
  parseStr_ = body;
  robotModel.reset();
  curValue_.clear();
  linkCount_ = 0;
  relatedQuestionsArr_.clear();
  error_.clear();
  articlesComplete_ = true;
  const platform::Status status = platform::parseXml(body, *this);
  // A body that breaks off halfway can leave a partly filled robotModel, and the steps below still
  // work on it; callers have to check the result as well as the model.
  const bool ok = status.isOk();
  if (!ok) debug("RobotResponseXmlParser::parse," + (error_.empty() ? status.message() : error_));

  if (robotModel) {
    if (robotModel->nameString == "imgtxtmsg") {
      const auto& args = robotModel->argsArray;
      // The second argument states how many articles follow; with fewer than two arguments the
      // count is 0 and no article is read.
      parserImgtxtInfo(args.size() >= 2 ? platform::intValueOf(args[1]) : 0);
    } else if (robotModel->nameString == "wiki") {
      parserWikiInfo();
    }
    if ((holds(parseStr_, kRelatedOpen) || holds(parseStr_, kLink) || holds(parseStr_, kSubmitLink)) &&
        holds(parseStr_, kContentOpen)) {
      // Done after the parse because the related questions may come after the content element;
      // their numbered lines are appended to the raw content.
      if (auto raw = rawContent()) {
        if (holds(parseStr_, kRelatedOpen)) {
          for (const std::string& line : relatedQuestionsArr_) *raw += line;
        }
        robotModel->content = std::move(*raw);
      }
    }
  }
  // Works on the raw string and does not depend on the parse result, so names are collected from a
  // plain text or malformed body too.
  if (isParseAgent && holds(parseStr_, kAgentOpen)) {
    const auto pieces = splitBy(parseStr_, kAgentOpen);
    // Piece 0 is the text before the first mark. "Hi [AGENT]Sales[/AGENT] now" splits into "Hi "
    // and "Sales[/AGENT] now", which yields the name "Sales".
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      // A name without its closing mark is not one.
      const auto close = pieces[i].find(kAgentClose);
      if (close != std::string_view::npos) {
        PersonServiceSingle::sharePersonServiceSingle().add(std::string(pieces[i].substr(0, close)));
      }
    }
  }
  // Has to follow the article parsing, which decides articlesComplete_ and fills the array that a
  // text answer clears again.
  if (ok && robotModel) saveMsgProperties();
  return ok;
}

bool RobotResponseXmlParser::startElement(std::string_view name, const platform::Dictionary&) {
  if (name == "robotResponse") robotModel = std::make_shared<RobotResponseModel>();
  // Text that a parent element had before this child is dropped, so a value holds only what came
  // after the latest tag.
  curValue_.clear();
  return true;
}

bool RobotResponseXmlParser::characters(std::string_view chunk) {
  // An element's text is every run inside it: an entity or character
  // reference splits the text into several runs.
  curValue_.append(chunk);
  return true;
}

bool RobotResponseXmlParser::cdata(std::string_view block) {
  curValue_.append(block);
  return true;
}

bool RobotResponseXmlParser::endElement(std::string_view name) {
  const std::string text = std::move(curValue_);
  // A moved-from string has an unspecified value, so it is cleared explicitly before the next
  // element's text is appended.
  curValue_.clear();
  if (name == "relatedQuestions") {
    // Numbering starts at 1 with the first question: two questions A and B become
    // "1.[link]A[/link]" and "2.[link]B[/link]", each closed by a carriage-return reference and a
    // line feed.
    if (relatedQuestionsArr_.empty()) linkCount_ = 1;
    relatedQuestionsArr_.push_back(std::to_string(linkCount_) + ".[link]" + text + "[/link]&#xD;\n");
    ++linkCount_;
    return true;
  }
  // Elements met before robotResponse have no model to go into and are skipped; related questions
  // were handled above and need none.
  if (!robotModel) return true;
  if (name == "args") {
    // Document order matters, since the answer kinds address their arguments by fixed index.
    robotModel->argsArray.push_back(text);
  } else if (name == "name") {
    robotModel->nameString = text;
  } else if (name == "type") {
    robotModel->type = text;
  } else if (name == "content") {
    // The raw text keeps the markup and entities the chat renders.
    robotModel->content = rawContent().value_or(text);
  }
  return true;
}

void RobotResponseXmlParser::error(int, int, const std::string& message) { error_ = message; }

// Takes the characters between the first opening and the first closing tag, entities untouched. If
// "ab" follows an opening tag at position 0, from is 9, close is 11 and two characters are
// returned. A missing tag, or a closing one that comes first, gives nullopt.
std::optional<std::string> RobotResponseXmlParser::rawContent() const {
  const auto open = parseStr_.find(kContentOpen);
  if (open == std::string::npos) return std::nullopt;
  const auto from = open + kContentOpen.size();
  const auto close = parseStr_.find(kContentClose);
  if (close == std::string::npos || close < from) return std::nullopt;
  return parseStr_.substr(from, close - from);
}

void RobotResponseXmlParser::parserImgtxtInfo(std::int32_t count) {
  if (count < 1) return;
  // A "]]>" inside a value is written as two sections ("]]" ends one, ">"
  // starts the next); joined again, the split adds no piece that would move
  // the later values into the wrong fields.
  const std::string joined = foundation::StringUtil::replaceAll(parseStr_, "]]]]&gt;&lt;![CDATA[&gt;", "]]&gt;");
  const auto pieces = splitBy(joined, kCdataOpen);
  if (pieces.size() <= 2) return;
  // Auth values in double quotes, or in &quot; marks in a body the
  // connection layer did not rewrite.
  auto auths = splitBy(parseStr_, "auth=\"");
  std::string_view authEnd = "\"&gt;&lt;![CDATA";
  // Fewer than two pieces means the quoted form does not occur at all, so the escaped form and its
  // matching end mark are tried.
  if (auths.size() < 2) {
    auths = splitBy(parseStr_, "auth=&quot;");
    authEnd = "&quot;&gt;&lt;![CDATA";
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::size_t>(i);
    // Every article is opened by its Url's auth; one without it means the
    // answer is not the articles it claims to be.
    if (n + 1 >= auths.size()) {
      articlesComplete_ = false;
      return;
    }
    RobotArticle article;
    // The first two pieces precede the articles. Article 0 takes pieces 2 to 5 and article 1 takes
    // 6 to 9; for piece 6, (6 - 2) % 4 is 0, the title again. If the pieces run out, the remaining
    // fields stay unset.
    for (std::size_t j = 4 * n + 2; j <= 4 * n + 5 && j < pieces.size(); ++j) {
      // Title, Description, PicUrl and Url in turn.
      std::string value(upTo(pieces[j], "]]"));
      switch ((j - 2) % 4) {
        case 0: article.title = std::move(value); break;
        case 1: article.description = std::move(value); break;
        case 2: article.picUrl = std::move(value); break;
        default: article.url = std::move(value); break;
      }
    }
    // The auth value replaces the description read in the loop, so this must come after it.
    // auths[0] is the text before the first attribute, hence n + 1.
    article.description = std::string(upTo(auths[n + 1], authEnd));
    robotModel->imgtxtArray.push_back(std::move(article));
  }
}

void RobotResponseXmlParser::parserWikiInfo() {
  auto& args = robotModel->argsArray;
  if (args.size() < 4) return;
  // The fourth argument keeps its markup and entities: it is taken from the
  // raw body when the arguments lie there one after the other.
  const auto pieces = splitBy(upTo(parseStr_, "</args><name>"), "</args><args>");
  // Equal counts show that the raw split lines up with the parsed arguments. If, say, whitespace
  // stands between the tags, the counts differ and the decoded argument is kept.
  if (pieces.size() == args.size()) args[3] = std::string(pieces[3]);
  RobotArticle article;
  article.title = args[0];
  article.description = args[3];
  // The picture argument carries a prefix: "src=a.png" becomes "a.png".
  article.picUrl = foundation::StringUtil::replaceAll(args[2], "src=", "");
  article.url = args[1];
  robotModel->imgtxtArray.push_back(std::move(article));
}

void RobotResponseXmlParser::saveMsgProperties() {
  RobotResponseModel& m = *robotModel;
  const auto& args = m.argsArray;
  const std::string& kind = m.nameString;
  // Text is the default, and a kind replaces it only when its argument count is met; those counts
  // also keep the fixed indexes below within bounds.
  m.msgType_ = kRobotText;
  if (kind == "imgmsg" && args.size() >= 5) {
    m.msgType_ = kRobotPicture;
    m.msgFileDownloadUrl = args[0];
    m.msgFileName = args[2];
  } else if (kind == "musicmsg" && args.size() >= 6) {
    m.msgType_ = kRobotMusic;
    m.msgFileName = args[0];
    m.msgFileDownloadUrl = args[3];
    m.msgFileSize = args[5];
  } else if (kind == "videomsg" && args.size() >= 6) {
    m.msgType_ = kRobotVideo;
    m.msgFileDownloadUrl = args[0];
    m.msgFileName = args[3];
    m.msgFileSize = args[5];
  } else if (kind == "imgtxtmsg" && args.size() >= 2 && articlesComplete_) {
    m.msgType_ = kRobotImgTxt;
  } else if (kind == "wiki" && args.size() >= 4) {
    m.msgType_ = kRobotWiki;
  } else {
    // A kind short of its shape is shown as text.
    m.imgtxtArray.clear();
  }
}

platform::Value parseRobotAnswerValue(const std::string& body) {
  RobotResponseXmlParser parser;
  // Passing false means that no agent names are recorded on this path.
  if (!parser.parse(body, false) || !parser.robotModel) return {};
  debug("RobotResponseXmlParser PuriTem的应答是 " + body);
  // The model moves into a pointer to const, so whoever receives the value shares one answer and
  // cannot alter it through that pointer.
  return platform::Value::object(std::shared_ptr<const RobotResponseModel>(std::move(parser.robotModel)));
}

// ---- questions ----

void setSelectRobotMenu(std::optional<RobotMenu> menu) {
  std::lock_guard<std::mutex> lock(selectionMu());
  selection() = std::move(menu);
}

std::optional<RobotMenu> selectRobotMenu() {
  std::lock_guard<std::mutex> lock(selectionMu());
  return selection();
}

// selectRobotMenu returns a copy, so the document is built without the lock and from one
// consistent topic.
std::string formatMsg(const std::string& text) { return formatMsg(text, selectRobotMenu()); }

std::string formatMsg(const std::string& text, const std::optional<RobotMenu>& topic) {
  if (!topic || !topic->menuName || topic->menuName->empty()) return text;
  // All three texts are escaped, so markup typed by the user stays text. Name "A&B", key "7" and
  // text "Why?" give a theme with the ampersand as an entity, the value 7 and the question
  // unchanged. A topic without a key sends an empty value.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><robotRequest><key><theme>" + escapeXml(*topic->menuName) +
         "</theme><value>" + escapeXml(topic->menuKey.value_or("")) + "</value></key><question>" + escapeXml(text) +
         "</question></robotRequest>";
}

std::int32_t getIMMsgTypeOfRobotRecord(store::ConvRecord& record) {
  // The cast gives null both for a record without an answer and for an answer of another class;
  // either keeps its own msg_type.
  auto model = std::dynamic_pointer_cast<const RobotResponseModel>(record.robotModel);
  if (!model) return record.msg_type;
  switch (model->msgType()) {
    case kRobotText:
      // The body is rebuilt from the model's content, not from msg_body, so a repeated call starts
      // from the same source text.
      record.msg_body = foundation::StringUtil::formatPuriTemMsg(model->content.value_or(""));
      return record.msg_type;
    case kRobotPicture:
      return store::kMsgTypePic;
    case kRobotMusic:
    case kRobotVideo:
      record.msg_body.clear();
      return store::kMsgTypeFile;
    case kRobotImgTxt:
    case kRobotWiki:
      // The article kinds' own numbers, 52 and 53, serve directly as message types, and the body
      // is left as it is.
      return model->msgType();
    default:
      return record.msg_type;
  }
}

}  // namespace broadcast
