/*
 * Turns a stored message record into one a chat row can measure and draw, and does the file,
 * read-notice and text-measuring work around it. setPropertyOfConvRecord is the main entry: it
 * chooses by message type, parses the body into a model where it holds one, and sets the flags for
 * files on the device. The sizing code and sendReadNotice read those models and flags, so
 * preparation has to come first. Work that belongs to other layers is reached through installed
 * hooks, each tested before it is called. Measuring ahead runs on one serial queue, whose results
 * the later sizing can reuse.
 */
#include "chat/render/talk_session_util.h"

#include "apps/public_service_dao.h"

#include "broadcast/robot_answer.h"
#include "broadcast/robot_dao.h"
#include "chat/render/message_view.h"
#include "chat/render/msg_cell_factory.h"
#include "chat/render/msg_cells.h"
#include "chat/render/read_notice.h"
#include "chat/render/record_model.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_doa.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/notification_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/uvarlo_config.h"
#include "message/voice/cl_audio_recorder.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/link_detector.h"
#include "platform/media/movie_file.h"
#include "platform/queue.h"
#include "platform/text_encoding.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "platform/utf8.h"
#include "store/msg_search.h"
#include "store/private_chat_store.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace {

// A function-local static is built on first use, so hooks can be installed during start-up
// whatever the order in which other statics are built.
platform::Installed<RenderHooks>& renderHooksSlot() {
  static platform::Installed<RenderHooks> slot;
  return slot;
}

}  // namespace

// Replaces the whole set: a hook left empty in the argument is empty afterwards. Use
// updateRenderHooks to change one and keep the others.
void setRenderHooks(RenderHooks hooks) { renderHooksSlot().set(std::move(hooks)); }

// Returns a copy, so a caller goes on with the hooks it fetched even if another set is installed
// meanwhile.
RenderHooks renderHooks() { return renderHooksSlot().get(); }

void updateRenderHooks(const std::function<void(RenderHooks&)>& change) { renderHooksSlot().update(change); }

namespace {

using foundation::LogUtil::debug;

constexpr char kSmallPrefix[] = "small";
constexpr char kRobotPictureMark[] = "imgmsg";
constexpr std::int32_t kSendFlagExpired = 5;
// The chat's command to re-read a private record after it was opened.
constexpr int kRaZevuOpenedCmd = 50;

// `name` inside `folder` in the one form outside names take; "" for a name
// the sanitiser refuses (bodies and file names come from other users and
// the server).
std::string childPath(const std::string& folder, std::string_view name) {
  // An empty name must not pass, since joined to the folder it would name no file. Callers get ""
  // for every refusal and need no error path of their own.
  if (name.empty() || folder.empty()) return "";
  auto path = platform::safeOutsideChild(folder, name);
  return path.ok() ? *path : std::string();
}

std::string receivedFilePath(std::string_view name) {
  return childPath(foundation::StringUtil::newRcvFilePath(), name);
}

// The empty path means absent, which lets the path functions report a missing or refused name
// simply as "".
bool fileExists(const std::string& path) { return !path.empty() && platform::pathExists(path); }

// Robot pictures and bodies naming a robot picture keep the record's file
// name instead of the body.
bool picturePathByFileName(const store::ConvRecord& record) {
  return record.isRobotPicMsg() || record.msg_body.find(kRobotPictureMark) != std::string::npos;
}

// The label shown for files and videos: "a.txt" and "2K" give "a.txt(2K)".
std::string nameAndSize(const std::string& name, const std::string& size) {
  return name + "(" + size + ")";
}

std::string fileNameAndSize(const store::ConvRecord& record) {
  return nameAndSize(record.file_name,
                     foundation::StringUtil::getDisplayFileSize(platform::intValueOf(record.file_size)));
}

// "[/" followed later by "]": the text may hold a face code.
bool mayHoldFace(std::string_view text) {
  // A cheap filter that does not check whether the code is a known face. Only a "]" behind the
  // first "[/" counts: "a[/b]" passes, "a]b[/c" does not.
  const std::size_t open = text.find("[/");
  return open != std::string_view::npos && text.find(']', open + 2) != std::string_view::npos;
}

// prepareText and premeasurePlainText must agree on what counts as a link, so both ask here.
bool holdsLinkOrPhone(std::string_view text) {
  return !platform::detectLinks(text, platform::kLinkAndPhoneKinds).empty();
}

std::shared_ptr<const broadcast::RobotResponseModel> robotModelOf(const store::ConvRecord& record) {
  // Null both for a record without a robot model and for a model of another class, so callers need
  // a single test.
  return std::dynamic_pointer_cast<const broadcast::RobotResponseModel>(record.robotModel);
}

// The text body's JSON object; none for any other body. Ill-formed UTF-8
// inside strings reads as U+FFFD.
std::optional<platform::Value> bodyJson(const std::string& body) {
  auto parsed = platform::parseJson(body);
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed).value();
}

std::optional<platform::Dictionary> bodyObject(const std::string& body) {
  // Looks at the first non-blank character before parsing, so ordinary chat text costs no JSON
  // parse. A body such as "12" or "[1]" is valid JSON but no object and stays text.
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || body[first] != '{') return std::nullopt;
  auto json = bodyJson(body);
  if (!json || !json->isDictionary()) return std::nullopt;
  return json->dictionary();
}

// Decides how a text body is shown, and the order is the rule: a JSON model first, then a robot
// answer, then links, then faces, and plain text if nothing matched. A body with both a link and a
// face code is therefore link text only.
void prepareText(store::ConvRecord& record) {
  talkSessionUtil::preProcessTextMsg(record);
  if (hasRecordModel(record.locationModel) || hasRecordModel(record.replyOneMsgModel) || hasRecordModel(record.cloudFileModel)) return;
  talkSessionUtil::preProcessRobotMsg(record);
  // Cleared before deciding, so a record prepared a second time does not keep the outcome of the
  // first.
  record.isTextPic = false;
  record.isLinkText = false;
  record.textMsgArray = platform::Array();
  if (auto robot = robotModelOf(record)) {
    if (robot->msgType() == broadcast::kRobotText) {
      // The markup in the body is replaced by the answer's own text. robotModel stays on the
      // record, so a second preparation skips the parser and sets the same text again.
      if (robot->content) record.msg_body = *robot->content;
      record.isLinkText = true;
    } else if (record.isRobotFileMsg()) {
      record.file_name = robot->msgFileName;
      record.fileNameAndSize = nameAndSize(robot->msgFileName, robot->msgFileSize);
      // ---- robot: the answer's file in the robot files' folder ----
      const std::string robotFile = chat::robotDownloadFilePath(record);
      record.isFileExists = !robotFile.empty() && fileExists(robotFile);
      if (!record.isFileExists) {
        if (auto mark = robotFileDownloads().setDownloadPropertyOfRecord) mark(record);
      }
      // ---- end robot ----
    }
    // Robot answers of every kind stop here; their bodies are not searched for links or faces.
    return;
  }
  if (holdsLinkOrPhone(record.msg_body)) {
    record.isLinkText = true;
    return;
  }
  const std::vector<std::string> runs = MessageView::getImageRange(record.msg_body);
  // One run alone is ordinary text unless it may itself be a face code; two or more mean the body
  // was split around faces.
  if (runs.size() >= 2 || (runs.size() == 1 && mayHoldFace(runs.front()))) {
    record.isTextPic = true;
    platform::Array pieces;
    for (const std::string& run : runs) pieces.push_back(platform::Value(run));
    record.textMsgArray = std::move(pieces);
  }
}

// Settles the download state from what is on disk, in order: the finished file, then a partial
// download, then the expired mark, then not downloaded. Disk goes before the stored state, so a
// file that was removed or completed meanwhile corrects both the record and the transfer table.
void prepareFile(store::ConvRecord& record) {
  const std::string id = std::to_string(record.msgId);
  auto& transfers = files::FileAssistantDOA::getDatabase();
  if (fileExists(talkSessionUtil::getFilePath(record))) {
    record.isFileExists = true;
    record.download_flag = files::kDownloadOnDevice;
    transfers.updateDownloadStateWithDownloadid(id, files::kDownloadOnDevice);
    // A finished file has no place in the download list any more; without the hook the list is
    // left alone.
    if (auto remove = renderHooks().removeRecordFromDownloadList) remove(record.msgId);
  } else {
    record.isFileExists = false;
    if (fileExists(talkSessionUtil::getTempFilePath(record))) {
      // A partial file keeps the state the table holds for it. An empty download_id means there is
      // no such row, and the record's own flag stays.
      const files::DownloadFileModel stored = transfers.getDownloadFileWithUploadid(id);
      if (!stored.download_id.empty()) record.download_flag = stored.download_state;
    } else if (record.send_flag == kSendFlagExpired) {
      record.download_flag = files::kDownloadExpired;
    } else {
      record.download_flag = files::kDownloadNotOnDevice;
      transfers.updateDownloadStateWithDownloadid(id, files::kDownloadNotOnDevice);
    }
  }
  record.fileNameAndSize = fileNameAndSize(record);
}

void preparePicture(store::ConvRecord& record) {
  constexpr std::int32_t kServiceAccountRecord = 1;
  // Any picture of other records, and sent ones of service accounts, are looked up among the
  // received files in both sizes.
  if (record.recordType != kServiceAccountRecord || record.msg_flag == 0) {
    record.isBigPicExist = fileExists(talkSessionUtil::getBigPicPath(record));
    record.isSmallPicExist = fileExists(talkSessionUtil::getSmallPicPath(record));
  } else {
    // ---- service accounts: a received picture lives in the account's folder ----
    const auto path = apps::PSMsgUtil::getPSPicMsgImagePath(record);
    // One path is checked here, so isSmallPicExist keeps the value it had. No path at all counts
    // as no picture.
    record.isBigPicExist = path && fileExists(*path);
  }
}

}  // namespace

// ---- paths ----

std::string talkSessionUtil::getBigPicPath(const store::ConvRecord& record) {
  // Robot pictures are stored under file_name; for other pictures the local name is derived from
  // the address in the body.
  if (picturePathByFileName(record)) return receivedFilePath(record.file_name);
  if (record.msg_body.empty()) return "";
  return receivedFilePath(foundation::StringUtil::getPicNameByPicUrl(record.msg_body));
}

std::string talkSessionUtil::getSmallPicPath(const store::ConvRecord& record) {
  if (picturePathByFileName(record)) {
    // The empty name has to be caught here: with the prefix added it would become "small", a name
    // childPath accepts. "a.png" gives "smalla.png".
    return record.file_name.empty() ? "" : receivedFilePath(kSmallPrefix + record.file_name);
  }
  if (record.msg_body.empty()) return "";
  return receivedFilePath(foundation::StringUtil::getSmallPicNameByPicUrl(record.msg_body));
}

std::string talkSessionUtil::getAudioPath(const store::ConvRecord& record) {
  return receivedFilePath(record.file_name);
}

// Videos and received voice share one folder and one naming rule.
std::string talkSessionUtil::getVideoPath(const store::ConvRecord& record) { return getAudioPath(record); }

// Voice recorded on this device lies in the recorder's folder; setPropertyOfConvRecord accepts a
// file in either place.
std::string talkSessionUtil::getRecorderPath(const store::ConvRecord& record) {
  return childPath(message::CL_AudioRecorder::recordingFolder(), record.file_name);
}

std::string talkSessionUtil::getLongMsgPath(const store::ConvRecord& record) {
  if (record.msg_body.empty()) return "";
  return receivedFilePath(foundation::StringUtil::getLongMsgNameByKey(record.msg_body));
}

std::string talkSessionUtil::getFileName(const store::ConvRecord& record) {
  // The store removes the file under the same name.
  return store::receivedFileNameOf(record.file_name, record.msg_body);
}

std::string talkSessionUtil::getFilePath(const store::ConvRecord& record) {
  if (record.file_name.empty()) return "";
  return receivedFilePath(getFileName(record));
}

std::string talkSessionUtil::getTempFilePath(const store::ConvRecord& record) {
  // Without this test an empty name could still lead to something like "42_.zip". The message id
  // in front keeps two messages with files of the same name apart: id 42 and "a.txt" give
  // "42_a.txt.zip".
  if (record.file_name.empty()) return "";
  return childPath(foundation::StringUtil::newRcvFileTemPath(),
                   std::to_string(record.msgId) + "_" + getFileName(record) + ".zip");
}

std::optional<std::string> talkSessionUtil::getFileExt(const store::ConvRecord& record) {
  // The last dot counts and the case is kept: "a.tar.gz" gives "gz", "a." gives an empty
  // extension, and a name without a dot gives none.
  const std::size_t dot = record.file_name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  return record.file_name.substr(dot + 1);
}

// ---- display ----

void talkSessionUtil::premeasurePlainText(const std::string& convId, const std::string& body,
                                          const PlainTextStyle& style) {
  // What prepareText and getTextMsgSize would turn into anything but the
  // plain text's measure; a body longer than the kept sizes gains nothing.
  if (body.empty() || body.size() > platform::ui::TextMeasurer::kKeptSizeMaxLength || store::isPrivateConvId(convId)) return;
  // Mirrors the special cases of prepareText and getTextMsgSize. A new kind of body added there
  // belongs here as well; forgetting it costs a wasted measure but no wrong height, since the row
  // is still sized by getTextMsgSize.
  if (bodyObject(body) || broadcast::RobotResponseXmlParser::mayHold(body) || holdsLinkOrPhone(body) ||
      mayHoldFace(body) || isHyperlinkBody(body)) {
    return;
  }
  (void)getSizeOfTextMsg(body, style.font, style.maxWidth);
}

namespace {

// Serial on purpose: tasks run one by one in the order queued, and waitForPremeasures and
// afterPremeasures build on exactly that.
platform::DispatchQueue& premeasureQueue() {
  // Never released: a measure may still be queued while the process exits.
  static auto* queue = new std::shared_ptr<platform::DispatchQueue>(platform::makeSerialQueue("chat.premeasure"));
  return **queue;
}

}  // namespace

void talkSessionUtil::premeasurePlainTextSoon(std::string convId, std::string body, PlainTextStyle style) {
  // The strings and the style move into the task, so nothing the caller holds has to outlive the
  // call.
  premeasureQueue().async([convId = std::move(convId), body = std::move(body), style = std::move(style)] {
    premeasurePlainText(convId, body, style);
  });
}

void talkSessionUtil::premeasureTimeLineSoon(std::string time) {
  // Uses the font and the unbounded width of getTimeHeight, so that the later call asks for the
  // same measure. The font is fetched before queueing, on the caller's thread.
  premeasureQueue().async([time = std::move(time), font = timeLineFont()] {
    (void)getSizeOfTextMsg(time, font, platform::ui::kUnbounded);
  });
}

// An empty task on a serial queue returns only when everything queued before it is done. It blocks
// the caller; afterPremeasures is the form that does not.
void talkSessionUtil::waitForPremeasures() { premeasureQueue().sync([] {}); }

void talkSessionUtil::afterPremeasures(std::function<void()> then) {
  // Runs `then` on the main queue once the measures queued so far are finished; those queued later
  // are not waited for.
  premeasureQueue().async([then = std::move(then)]() mutable { platform::mainQueue().async(std::move(then)); });
}

// Call this before getMsgBodyHeight, which chooses the layout by the models and flags set here. It
// may be repeated, for instance after a download, since file flags are read from disk again each
// time.
void talkSessionUtil::setPropertyOfConvRecord(store::ConvRecord& record) {
  if (record.isRaZevuMsg()) {
    // Runs ahead of the work by type, so whatever the hook sets on a private record is in place
    // for it.
    if (auto copy = renderHooks().setRaZevuProperty) copy(record);
  }
  record.tryCount = 0;
  record.msgTimeDisplay = foundation::StringUtil::getDisplayTime_day(record.msg_time);
  switch (record.msg_type) {
    case store::kMsgTypeText:
      prepareText(record);
      break;
    case store::kMsgTypeVideo:
      record.isVideoExist = fileExists(getVideoPath(record));
      record.fileNameAndSize = fileNameAndSize(record);
      break;
    case store::kMsgTypeRecord:
      record.isAudioExist = fileExists(getAudioPath(record)) || fileExists(getRecorderPath(record));
      break;
    case store::kMsgTypeFile:
      prepareFile(record);
      break;
    case store::kMsgTypePic:
      preparePicture(record);
      break;
    case store::kMsgTypeLongMsg:
      record.isLongMsgExist = fileExists(getLongMsgPath(record));
      break;
    case store::kMsgTypeImgtxt:
    case store::kMsgTypeWiki:
      // A link wins over a face code, as in prepareText, but no runs are cut here and textMsgArray
      // stays as it was.
      record.isLinkText = holdsLinkOrPhone(record.msg_body);
      record.isTextPic = !record.isLinkText && mayHoldFace(record.msg_body);
      break;
    default:
      break;
  }
}

platform::ui::Image talkSessionUtil::getEmpLogo(const store::ConvRecord& record, platform::ui::View& headView) {
  foundation::LogoPerson emp;
  emp.empId = record.emp_id;
  emp.empLogo = record.emp_logo;
  emp.empSex = record.emp_sex;
  emp.empStatus = record.empStatus;
  emp.loginType = record.empLoginType;
  // The head view is updated for every sender, whichever picture is returned afterwards.
  foundation::UserDisplayUtil::displayLittleView(headView, emp);
  const bool raZevu = record.isRaZevuMsg();
  // A private message never shows the sender's own logo. For the others a logo that is unset or
  // cannot be loaded falls through to the default one.
  if (!emp.empLogo.empty() && !raZevu) {
    platform::ui::Image logo = foundation::ImageUtil::getLogo(emp);
    if (!logo.isNull()) return logo;
  }
  return raZevu ? foundation::ImageUtil::getDefaultRaZevuLogo(emp) : foundation::ImageUtil::getDefaultLogo(emp);
}

// ---- pre-processing ----

void talkSessionUtil::preProcessTextMsg(store::ConvRecord& record) {
  // Turns a JSON body into the model its "type" names; any other body or type is left to be shown
  // as text. It is called by prepareText and by the store's search steps, so each branch first
  // checks for an existing model and keeps it.
  if (!record.isTextMsg()) return;
  const auto json = bodyObject(record.msg_body);
  if (!json) return;
  const std::string type = (*json)["type"].stringValue();
  if (type == "location") {
    if (hasRecordModel(record.locationModel)) return;
    const platform::Value& where = (*json)["location"];
    auto model = std::make_shared<LocationModel>();
    // Coordinates written as JSON strings read as numbers.
    model->lantitude = where["latitude"].doubleValue();
    model->longtitude = where["longitude"].doubleValue();
    model->address = where["address"].stringValue();
    record.locationModel = platform::Value::object(std::move(model));
  } else if (type == "replyTo") {
    if (hasRecordModel(record.replyOneMsgModel)) return;
    // The hook receives the parsed object and need not parse the body again.
    if (auto parse = renderHooks().parseReply) {
      parse(record, *json);
    } else {
      // Without the message layer the reply shows its own text.
      record.msg_body = (*json)["content"].stringValue();
    }
  } else if (type == "cloudFile") {
    if (hasRecordModel(record.cloudFileModel)) return;
    auto model = std::make_shared<CloudFileModel>();
    model->fileName = (*json)["FileName"].stringValue();
    model->fileUrl = (*json)["FileUrl"].stringValue();
    model->fileSize = (*json)["FileSize"].longLongValue();
    // Name and size are copied to the record's own fields, where the code for ordinary files
    // looks. The size becomes decimal text there: 2048 is stored as "2048".
    record.file_name = model->fileName;
    record.file_size = std::to_string(model->fileSize);
    record.cloudFileModel = platform::Value::object(std::move(model));
  }
}

void talkSessionUtil::preProcessRobotMsg(store::ConvRecord& record) {
  // A plain text gives the parser nothing, whoever sent it: no robot look-up.
  if (record.robotModel || !broadcast::RobotResponseXmlParser::mayHold(record.msg_body)) return;
  // Bodies passing this test are parsed whoever sent them. All others must come from the robot
  // itself; an id of 0 means no robot is known, so even a record with emp_id 0 is refused.
  if (!foundation::StringUtil::isPuriTemMsg(record.msg_body)) {
    const std::int32_t robotId = broadcast::RobotDAO::getDatabase().getRobotId();
    if (robotId == 0 || record.emp_id != robotId) return;
  }
  broadcast::RobotResponseXmlParser parser;
  // The model is attached only after a successful parse; otherwise the record stays without one
  // and its body is treated as ordinary text.
  if (parser.parse(record.msg_body, true) && parser.robotModel) record.robotModel = parser.robotModel;
}

std::optional<platform::Value> talkSessionUtil::preProcessTextAppMsg(const store::ConvRecord& record) {
  // Unlike bodyObject this accepts any JSON value, arrays and plain numbers included; a body that
  // does not parse gives no value. The two functions below work alike.
  return bodyJson(record.msg_body);
}

std::optional<platform::Value> talkSessionUtil::preProcessMettingAppMsg(const store::ConvRecord& record) {
  return bodyJson(record.msg_body);
}

std::optional<platform::Value> talkSessionUtil::preProcessredPacketMsg(const store::ConvRecord& record) {
  return bodyJson(record.msg_body);
}

// ---- read notices ----

namespace {

// The first gate for both ways of sending: no notice for one's own messages or for one already
// marked as answered.
bool receivedAndUnanswered(const store::ConvRecord& record) {
  return record.msg_flag == 1 && record.readNoticeFlag == 0;
}

// A private message's content is on the device: its video, voice or small
// picture; other kinds never count.
bool privateContentPresent(const store::ConvRecord& record) {
  switch (record.msg_type) {
    case store::kMsgTypeVideo:
      return record.isVideoExist;
    case store::kMsgTypeRecord:
      return record.isAudioExist;
    case store::kMsgTypePic:
      return record.isSmallPicExist;
    default:
      return false;
  }
}

bool sendThroughConnection(const store::ConvRecord& record) {
  return connection::conn::getConn().sender().sendMsgReadNotice(record);
}

}  // namespace

// The automatic path. A receipt message is due as it is, an isDavediMsg one only when the setting
// allows it, a private one only once opened. sendOnce then gets the sending function rather than a
// result, so it controls whether anything is sent.
void talkSessionUtil::sendReadNotice(store::ConvRecord& record) {
  if (!receivedAndUnanswered(record)) return;
  const bool raZevu = record.isRaZevuMsg();
  const bool kindDue = record.isReceiptMsg() ||
                       (record.isDavediMsg() && foundation::uVarloConfig::getConfig().autoSendMsgReadOfDavediMsg()) ||
                       (raZevu && record.isRaZevuMsgOpen);
  if (!kindDue) return;
  // Opening is not enough for a private message: the notice waits until its content is on the
  // device. A private text has no such content and sends nothing by this path.
  if (raZevu && !privateContentPresent(record)) return;
  ReadNoticeMarks::shared().sendOnce(record, sendThroughConnection);
}

// The path for a user's own action, so neither the automatic-sending setting nor the presence of
// private content is asked for.
void talkSessionUtil::sendReadNoticeByHand(store::ConvRecord& record) {
  if (!receivedAndUnanswered(record)) return;
  const bool raZevu = record.isRaZevuMsg();
  if (!record.isReceiptMsg() && !record.isDavediMsg() && !raZevu) return;
  if (!raZevu || record.isRaZevuMsgOpen) {
    ReadNoticeMarks::shared().sendOnce(record, sendThroughConnection);
    return;
  }
  // An unopened private message is opened, not acknowledged: its mark goes
  // and the chat reads the record again.
  const std::string id = std::to_string(record.msgId);
  // The mark must be gone before the notification goes out, because the chat reads the record
  // again on receiving it and would otherwise still find it unopened.
  store::uVarloDAO::getDatabase().deleteRaZevuMsg(id);
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::CONVERSATION_NOTIFICATION,
      foundation::uVarloNotification::make(kRaZevuOpenedCmd, platform::Dictionary{{foundation::kMsgIdKey, id}}));
}

// ---- files ----

namespace {

bool startsWith(const platform::Data& bytes, std::initializer_list<unsigned char> prefix) {
  // The length test keeps the loop within the data, so an empty or very short file simply has no
  // such prefix.
  if (bytes.size() < prefix.size()) return false;
  std::size_t i = 0;
  for (unsigned char b : prefix) {
    // Both sides are compared as unsigned: held in a signed char, the byte 0xEF would be -17 and
    // never match.
    if (static_cast<unsigned char>(bytes[i++]) != b) return false;
  }
  return true;
}

// A byte-order mark says the text names its own encoding.
bool hasByteOrderMark(const platform::Data& bytes) {
  // The marks of UTF-8 and of UTF-16 in little-endian and big-endian order. transferFile leaves
  // such files as they are.
  return startsWith(bytes, {0xEF, 0xBB, 0xBF}) || startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF});
}

}  // namespace

// Rewrites a GB18030 text file as UTF-8 in place and keeps an encrypted file encrypted. Nothing is
// written unless every step before succeeded, and a second run finds valid UTF-8 and stops. The
// extension must be exactly "txt"; "TXT" is not converted.
void talkSessionUtil::transferFile(const store::ConvRecord& record) {
  if (!record.isFileMsg() || getFileExt(record) != std::optional<std::string>("txt")) return;
  const std::string path = getFilePath(record);
  if (!fileExists(path)) return;
  auto raw = platform::readWholeFile(path);
  if (!raw.ok()) return;
  const bool encrypted = files::EncryptFileManege::hasEnvelopeHeader(*raw);
  // The plain text: an encrypted file is converted, never its ciphertext.
  const std::optional<platform::Data> plain = encrypted ? files::EncryptFileManege::getDataWithPath(path) : *raw;
  // An envelope that does not open here (or is handed back as it is while
  // encryption is off) is left alone: converting it would destroy it.
  if (!plain || (encrypted && *plain == *raw)) {
    debug("保存转码文件失败");
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
  // This test has to precede the conversion: many UTF-8 sequences also decode as GB18030, into
  // other characters, so converting blindly would garble text that was fine. Pure ASCII is valid
  // UTF-8 and stops here too.
  if (hasByteOrderMark(*plain) || platform::isValidUtf8(text)) return;
  auto converted = platform::gb18030ToUtf8(text);
  if (!converted.ok()) {
    debug("保存转码文件失败");
    return;
  }
  const platform::Data out(converted->begin(), converted->end());
  // Both writes replace the file through a renamed temporary file.
  const bool saved = encrypted ? files::EncryptFileManege::saveFileWithPath(path, out)
                               : platform::atomicWrite(path, out).isOk();
  debug(saved ? "文件转码成功" : "保存转码文件失败");
}

void talkSessionUtil::delFileFromPath(const std::string& path) {
  // A missing file is no error, and a removal that fails is not reported to the caller.
  if (!path.empty() && platform::pathExists(path)) (void)platform::removeItem(path);
}

// ---- pictures and video ----

platform::ui::Size talkSessionUtil::getImageSizeAfterCropForUpload(platform::ui::Size picture) {
  // Guards the division below. The zero size returned here is also the answer for a picture that
  // needs no scaling, so callers must read it as "keep the original".
  if (picture.width <= 0 || picture.height <= 0) return {};
  const platform::ui::Rect screen = platform::ui::Screen::bounds();
  const auto maxWidth = static_cast<int>(screen.size.width);
  const auto maxHeight = static_cast<int>(screen.size.height);
  debug(std::string(__func__) + " maxWidth is " + std::to_string(maxWidth) + " maxHeight is " +
        std::to_string(maxHeight));
  const double ratio = picture.width / picture.height;
  // A wide picture is fitted to the screen width with its ratio kept: on a 375 by 667 screen, 1500
  // by 1000 gives 375 by 250.
  if (ratio > 1 && picture.width > maxWidth) return {static_cast<double>(maxWidth), maxWidth / ratio};
  // Otherwise the height decides: 1000 by 2000 on the same screen gives 333.5 by 667.
  if (picture.height > maxHeight) return {ratio * maxHeight, static_cast<double>(maxHeight)};
  return {};
}

platform::ui::Size talkSessionUtil::getImageSizeAfterCrop(platform::ui::Size picture) {
  return getImageSizeAfterCropForUpload(picture);
}

platform::ui::Size talkSessionUtil::getImageSizeAfterCropForSorbe(platform::ui::Size picture) {
  return getImageSizeAfterCropForUpload(picture);
}

platform::ui::Image talkSessionUtil::getVideoPreViewImage(const std::string&) {
  // No video decoder on this platform: there is no first frame to show.
  return {};
}

double talkSessionUtil::getVideoDuration(const std::string& path) {
  // Cut to whole seconds, not rounded: 12.9 gives 12.
  return static_cast<double>(static_cast<std::int64_t>(platform::media::movieDuration(path)));
}

// Formats a duration as a clock. Hours are left out when zero, so 75 gives "01:15" and 3600 gives
// "01:00:00", yet zero itself gives "00:00:00". Negative input counts as zero and whole days are
// dropped: 90000 gives "01:00:00".
std::string talkSessionUtil::lessSecondToDay(std::int64_t seconds) {
  const std::int64_t s = seconds < 0 ? 0 : seconds;
  const auto hours = static_cast<int>((s % 86400) / 3600);
  const auto minutes = static_cast<int>((s % 3600) / 60);
  const auto secs = static_cast<int>(s % 60);
  char text[16];
  if (hours == 0 && (minutes != 0 || secs != 0)) {
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
  }
  return text;
}

// ---- launch ----

namespace {

// Lets the store prepare search hits with the same parsing as the chat rows while knowing only the
// interface. The overrides forward to the static functions and hold no state, so one shared
// instance is enough.
class RecordPreparationSteps final : public store::SearchDisplaySteps {
 public:
  void preProcessRobotMsg(store::ConvRecord& record) override { talkSessionUtil::preProcessRobotMsg(record); }
  void preProcessTextMsg(store::ConvRecord& record) override { talkSessionUtil::preProcessTextMsg(record); }
  // The red-packet parse changes nothing in the record and its result is
  // not read: parsing every search hit's and last record's body again for it
  // would be work without effect.
  void preProcessredPacketMsg(store::ConvRecord&) override {}
};

}  // namespace

// Connects this code to the store and sets up the read-notice marks. Run it before the store
// prepares search hits, as these steps are not in place until then.
void installRecordPreparation() {
  store::setSearchDisplaySteps(std::make_shared<RecordPreparationSteps>());
  ReadNoticeMarks::shared().install();
}

}  // namespace chat
