// Questions to the chat robot and its answers. Both travel as ordinary text
// messages with the robot's employee. A question is the typed text, wrapped
// in a robotRequest document while a knowledge topic is selected; an answer
// is an XML body (normally a SOAP body fragment) holding a robotResponse
// element, parsed here into a RobotResponseModel.
//
// Answer kinds (the name element) and what they need of the args elements:
//   imgmsg    >= 5 args  picture  (url args[0], name args[2])
//   musicmsg  >= 6 args  music    (name args[0], url args[3], size args[5])
//   videomsg  >= 6 args  video    (url args[0], name args[3], size args[5])
//   imgtxtmsg >= 2 args  articles (args[1] their count, args[3] the escaped
//                        articles; one auth attribute per article)
//   wiki      >= 4 args  one article (Title, Url, PicUrl, Description)
// An answer that falls short of its kind's shape is a text answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "broadcast/robot_menu.h"
#include "platform/value.h"
#include "platform/xml_sax.h"
#include "store/conv_record.h"

namespace broadcast {

// Robot answer message types.
inline constexpr std::int32_t kRobotText = 0;
inline constexpr std::int32_t kRobotPicture = 1;
inline constexpr std::int32_t kRobotMusic = 2;
inline constexpr std::int32_t kRobotVideo = 3;
inline constexpr std::int32_t kRobotImgTxt = 52;
inline constexpr std::int32_t kRobotWiki = 53;

struct RobotArticle {
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> picUrl;
  std::optional<std::string> url;
  friend bool operator==(const RobotArticle&, const RobotArticle&) = default;
};

class RobotResponseModel final : public store::RobotAnswer {
 public:
  std::int32_t msgType() const override { return msgType_; }
  std::size_t imgtxtCount() const override { return imgtxtArray.size(); }

  std::string nameString;               // the answer kind
  std::string type;                     // the type element's text
  std::optional<std::string> content;   // answer text with its markup
  std::vector<std::string> argsArray;
  std::int32_t msgType_ = kRobotText;
  std::string msgFileDownloadUrl;
  std::string msgFileName;
  std::string msgFileSize;
  std::vector<RobotArticle> imgtxtArray;
};

// The human-service names seen in answers (process-wide; it only grows).
class PersonServiceSingle {
 public:
  static PersonServiceSingle& sharePersonServiceSingle();
  std::vector<std::string> personServiceArray() const;
  bool contains(std::string_view name) const;
  void add(std::string name);

 private:
  mutable std::mutex mu_;
  std::vector<std::string> names_;
};

// Text as XML element text or attribute value: the five escapes, carriage
// returns as references (a parser would turn a raw one into a line feed),
// and the control characters XML 1.0 cannot carry dropped.
std::string escapeXml(std::string_view text);

// One parser per body.
class RobotResponseXmlParser final : public platform::XmlSaxHandler {
 public:
  // True when the body is well-formed XML; robotModel is then the answer, or
  // null when the body holds no robotResponse. With `isParseAgent` the
  // "[AGENT]" names of the body join PersonServiceSingle.
  bool parse(const std::string& body, bool isParseAgent);
  // False when parse can find neither an answer nor an agent in the body
  // (no markup, no "[AGENT]"): a plain text needs no parsing at all.
  static bool mayHold(std::string_view body);

  std::shared_ptr<RobotResponseModel> robotModel;

  bool startElement(std::string_view name, const platform::Dictionary& attributes) override;
  bool endElement(std::string_view name) override;
  bool characters(std::string_view chunk) override;
  bool cdata(std::string_view block) override;
  void error(int code, int line, const std::string& message) override;

 private:
  void parserImgtxtInfo(std::int32_t count);
  void parserWikiInfo();
  void saveMsgProperties();
  std::optional<std::string> rawContent() const;

  std::string curValue_;
  std::string parseStr_;
  std::int32_t linkCount_ = 0;
  std::vector<std::string> relatedQuestionsArr_;
  std::string error_;
  bool articlesComplete_ = true;
};

// The model of an answer body for the connection layer: the parsed model as
// an object value (RobotResponseModel), absent when the body does not parse
// or holds no robotResponse.
platform::Value parseRobotAnswerValue(const std::string& body);

// The knowledge topic questions go out under (the chat's choice; none: the
// bare text is sent). Thread-safe.
void setSelectRobotMenu(std::optional<RobotMenu> menu);
std::optional<RobotMenu> selectRobotMenu();

// The text sent to the robot for `text`: a robotRequest document with the
// topic's name and key while a topic with a name is selected, else `text`.
std::string formatMsg(const std::string& text);
std::string formatMsg(const std::string& text, const std::optional<RobotMenu>& topic);

// The message type under which searches and quoting treat a record:
// the robot answer's kind mapped to a message type (a text answer's body
// flattened to plain text, a file answer's body emptied), else msg_type.
std::int32_t getIMMsgTypeOfRobotRecord(store::ConvRecord& record);

}  // namespace broadcast
