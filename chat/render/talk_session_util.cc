#include "chat/render/talk_session_util.h"

#include <mutex>

#include "connection/long_msg_summary.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/json.h"

namespace chat {

namespace {

std::mutex& renderHooksMu() {
  static std::mutex mu;
  return mu;
}

RenderHooks& renderHooksSlot() {
  static RenderHooks* hooks = new RenderHooks();
  return *hooks;
}

}  // namespace

void setRenderHooks(RenderHooks hooks) {
  std::lock_guard lock(renderHooksMu());
  renderHooksSlot() = std::move(hooks);
}

RenderHooks renderHooks() {
  std::lock_guard lock(renderHooksMu());
  return renderHooksSlot();
}

void updateRenderHooks(const std::function<void(RenderHooks&)>& change) {
  std::lock_guard lock(renderHooksMu());
  change(renderHooksSlot());
}

namespace {

// `name` inside the received-files folder; "" for a name that is not a plain
// file name (bodies and file names come from the network).
std::string receivedFilePath(std::string_view name) {
  if (name.empty()) return "";
  auto path = platform::safeChild(foundation::StringUtil::newRcvFilePath(), name);
  return path.ok() ? *path : std::string();
}

bool receivedFileExists(std::string_view name) {
  const std::string path = receivedFilePath(name);
  return !path.empty() && platform::pathExists(path);
}

}  // namespace

std::string talkSessionUtil::getBigPicPath(const store::ConvRecord& record) {
  if (record.isRobotPicMsg() || record.msg_body.find("imgmsg") != std::string::npos) {
    return receivedFilePath(record.file_name);
  }
  if (record.msg_body.empty()) return "";
  return receivedFilePath(foundation::StringUtil::getPicNameByPicUrl(record.msg_body));
}

std::string talkSessionUtil::getLongMsgPath(const store::ConvRecord& record) {
  if (record.msg_body.empty()) return "";
  return receivedFilePath(connection::longMsgFileName(record.msg_body));
}

std::string talkSessionUtil::getFileName(const store::ConvRecord& record) {
  // The store removes the file under the same name.
  return store::receivedFileNameOf(record.file_name, record.msg_body);
}

void talkSessionUtil::setPropertyOfConvRecord(store::ConvRecord& record) {
  if (record.isRaZevuMsg()) {
    if (auto copy = renderHooks().setRaZevuProperty) copy(record);
  }
  preProcessTextMsg(record);
  switch (record.msg_type) {
    case store::kMsgTypePic: {
      const std::string big = getBigPicPath(record);
      record.isBigPicExist = !big.empty() && platform::pathExists(big);
      record.isSmallPicExist =
          !record.msg_body.empty() && receivedFileExists("small" + foundation::StringUtil::getPicNameByPicUrl(record.msg_body));
      break;
    }
    case store::kMsgTypeLongMsg: {
      const std::string path = getLongMsgPath(record);
      record.isLongMsgExist = !path.empty() && platform::pathExists(path);
      break;
    }
    case store::kMsgTypeRecord:
      record.isAudioExist = receivedFileExists(record.file_name);
      break;
    case store::kMsgTypeFile:
      record.isFileExists = receivedFileExists(getFileName(record));
      break;
    default:
      break;
  }
}

void talkSessionUtil::preProcessTextMsg(store::ConvRecord& record) {
  if (!record.isTextMsg() || !record.replyOneMsgModel.isAbsent()) return;
  const std::string& body = record.msg_body;
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || body[first] != '{') return;
  auto parsed = platform::parseJson(body);
  if (!parsed.ok() || !parsed->isDictionary()) return;
  const platform::Dictionary& json = parsed->dictionary();
  if (json["type"].stringValue() == "replyTo") {
    if (auto parse = renderHooks().parseReply) parse(record, json);
  }
}

std::string talkSessionUtil::getSmallPicPath(const store::ConvRecord&) { return ""; }
std::string talkSessionUtil::getAudioPath(const store::ConvRecord& record) { return receivedFilePath(record.file_name); }
std::string talkSessionUtil::getVideoPath(const store::ConvRecord& record) { return receivedFilePath(record.file_name); }
std::string talkSessionUtil::getRecorderPath(const store::ConvRecord&) { return ""; }
std::string talkSessionUtil::getFilePath(const store::ConvRecord& record) { return receivedFilePath(getFileName(record)); }
std::string talkSessionUtil::getTempFilePath(const store::ConvRecord&) { return ""; }
std::optional<std::string> talkSessionUtil::getFileExt(const store::ConvRecord&) { return std::nullopt; }
platform::ui::Image talkSessionUtil::getEmpLogo(const store::ConvRecord&, platform::ui::View&) { return {}; }
void talkSessionUtil::preProcessRobotMsg(store::ConvRecord&) {}
std::optional<platform::Value> talkSessionUtil::preProcessTextAppMsg(const store::ConvRecord&) { return std::nullopt; }
std::optional<platform::Value> talkSessionUtil::preProcessMettingAppMsg(const store::ConvRecord&) { return std::nullopt; }
std::optional<platform::Value> talkSessionUtil::preProcessredPacketMsg(const store::ConvRecord&) { return std::nullopt; }
void talkSessionUtil::sendReadNotice(store::ConvRecord&) {}
void talkSessionUtil::sendReadNoticeByHand(store::ConvRecord&) {}
void talkSessionUtil::transferFile(const store::ConvRecord&) {}
void talkSessionUtil::delFileFromPath(const std::string&) {}
platform::ui::Size talkSessionUtil::getImageSizeAfterCropForUpload(platform::ui::Size) { return {}; }
platform::ui::Size talkSessionUtil::getImageSizeAfterCrop(platform::ui::Size p) { return getImageSizeAfterCropForUpload(p); }
platform::ui::Size talkSessionUtil::getImageSizeAfterCropForSorbe(platform::ui::Size p) { return getImageSizeAfterCropForUpload(p); }
platform::ui::Image talkSessionUtil::getVideoPreViewImage(const std::string&) { return {}; }
double talkSessionUtil::getVideoDuration(const std::string&) { return 0; }
std::string talkSessionUtil::lessSecondToDay(std::int64_t) { return ""; }
void installRecordPreparation() {}

}  // namespace chat
