/*
 * Turns a prepared record into a fresh outgoing row plus, for pictures, voice and long messages, a
 * newly named file, then sends it by type. A batch is spread over timed main-loop steps, and each
 * step stores first and sends only what the store gave back. The file copy always comes before the
 * row is stored, so a failed copy leaves no row behind. The one talk session is shared state:
 * saving may point it at the target, and sending compares its conversation with the stored one.
 */
#include "message/forward_msg_util.h"

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/runloop.h"
#include "platform/ui/text_utf16.h"
#include "platform/value.h"
#include "store/conv_record.h"

namespace message {

namespace {

using store::ConvRecord;

void forwardLog(const std::string& line) { foundation::LogUtil::debug("ForwardMsgUtil " + line); }

// Send states of a new outgoing row: texts are sending, files and videos wait
// for the forwarded-file sender, the rest for their upload.
std::string sendFlagOf(std::int32_t type) {
  switch (type) {
    case store::kMsgTypeText:
    case store::kMsgTypeImgtxt:
      return "0";
    case store::kMsgTypeFile:
    case store::kMsgTypeVideo:
      return "6";
    default:
      return "2";
  }
}

// The extension with its dot, taken from the last dot: "a.b.amr" gives ".amr". A name without a
// dot, or with its only dot in front such as ".amr", gets the fallback. Expects a bare file name,
// since a dot in a folder name would be found too.
std::string extensionOf(const std::string& name, const char* fallback) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? fallback : name.substr(dot);
}

// Reads `from` and writes it to `to` through the encrypted file store;
// the plain byte count, or none when there was nothing to copy or the write
// failed.
std::optional<std::size_t> copyThroughStore(const std::string& from, const std::string& to) {
  // An empty path, an unreadable file and a file of zero bytes all end as none, so callers have
  // one failure to test for.
  if (from.empty()) return std::nullopt;
  auto bytes = files::EncryptFileManege::getDataWithPath(from);
  if (!bytes || bytes->empty()) {
    forwardLog("no file to copy");
    return std::nullopt;
  }
  if (!files::EncryptFileManege::saveFileWithPath(to, bytes)) {
    forwardLog("the copy could not be written");
    return std::nullopt;
  }
  return bytes->size();
}

}  // namespace

ForwardMsgUtil& ForwardMsgUtil::getUtil() {
  static auto* util = new ForwardMsgUtil();
  return *util;
}

std::string ForwardMsgUtil::copyName(std::int64_t time) {
  // The counter is raised before use and shared by all file kinds: two copies made at time 1700
  // become "1700_1" and "1700_2". Uniqueness within the process therefore rests on the counter,
  // not on how fine the time is.
  return std::to_string(time) + "_" + std::to_string(++copies_);
}

void ForwardMsgUtil::saveAndSendForwardMsgArray(const std::vector<std::shared_ptr<ConvRecord>>& records) {
  // One record per step: each goes out kForwardDelay after the one before,
  // so a batch never floods the connection in one run-loop turn.
  double due = 0;
  for (const auto& record : records) {
    // The delay adds up before posting, so three records go out at 0.05, 0.10 and 0.15 s. The
    // closure holds its own reference to the record, so the caller may drop the list at once; the
    // raw this is fine because the instance is never deleted.
    due += kForwardDelay;
    platform::RunLoop::main().postAfter(due, [this, record] { saveAndSendSingleForwardMsg(record); });
  }
}

void ForwardMsgUtil::saveAndSendSingleForwardMsg(const std::shared_ptr<ConvRecord>& record) {
  if (!record) return;
  if (auto stored = saveFromSingleForwardRecord(*record)) sendSingleForwardMsg(stored);
}

std::shared_ptr<ConvRecord> ForwardMsgUtil::saveFromSingleForwardRecord(const ConvRecord& record) {
  auto talk = chat::talkSessionViewController::getTalkSession();
  // A talk session without a conversation takes on the target's. The comparison in
  // sendSingleForwardMsg then matches, and the stored copy is added to it as well.
  if (talk->convId.empty()) {
    talk->setConvId(record.conv_id);
    talk->talkType = record.conv_type;
    talk->titleStr = record.conv_title;
  }
  platform::Dictionary row{
      {"conv_id", record.conv_id},
      {"msg_type", std::to_string(record.msg_type)},
      {"send_flag", sendFlagOf(record.msg_type)},
      {"receipt_msg_flag", "0"},
  };
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  switch (record.msg_type) {
    case store::kMsgTypeText:
    case store::kMsgTypeImgtxt:
      row.set("msg_body", record.msg_body);
      break;
    case store::kMsgTypeFile:
    case store::kMsgTypeVideo:
      // Files and videos keep the original body, name and size, and no bytes are copied here.
      row.set("msg_body", record.msg_body);
      row.set("file_name", record.file_name);
      row.set("file_size", record.file_size);
      break;
    case store::kMsgTypePic: {
      const std::string name = copyName(foundation::StringUtil::currentMillionSecond());
      const auto size = copyThroughStore(chat::talkSessionUtil::getBigPicPath(record), folder + "/" + name + ".png");
      // Leaving here keeps a message without its picture out of the store.
      if (!size) return nullptr;
      // The body is the bare name and file_name adds the extension: "1700_1" and "1700_1.png". The
      // size is that of the bytes just read, not the one the source record states.
      row.set("msg_body", name);
      row.set("file_name", name + ".png");
      row.set("file_size", std::to_string(*size));
      break;
    }
    case store::kMsgTypeRecord: {
      // The voice file keeps its kind; file_size carries its seconds. Its
      // name came from outside: the path the chat reads it from.
      const std::string from = chat::talkSessionUtil::getAudioPath(record);
      if (from.empty()) return nullptr;
      const std::string name = copyName(foundation::StringUtil::currentMillionSecond());
      // Only the last path component goes to extensionOf. Without a slash rfind gives npos, and
      // npos + 1 wraps to 0, so the whole string is used.
      const std::string fileName = name + extensionOf(from.substr(from.rfind('/') + 1), ".amr");
      if (!copyThroughStore(from, folder + "/" + fileName)) return nullptr;
      row.set("msg_body", name);
      row.set("file_name", fileName);
      row.set("file_size", record.file_size);
      break;
    }
    case store::kMsgTypeLongMsg: {
      const std::string from = chat::talkSessionUtil::getLongMsgPath(record);
      auto text = from.empty() ? std::nullopt : files::EncryptFileManege::getDataWithPath(from);
      if (!text || text->empty()) return nullptr;
      const std::string name = copyName(platform::longLongValueOf(foundation::StringUtil::currentTime()));
      if (!files::EncryptFileManege::saveFileWithPath(folder + "/" + name + ".txt", text)) return nullptr;
      const std::string plain(text->begin(), text->end());
      row.set("msg_body", name);
      // For a long message file_name holds the opening of the text, not the name on disk, which is
      // the body plus ".txt". The cut counts 16 UTF-16 units, not bytes, so it is made on the
      // converted text.
      row.set("file_name",
              platform::ui::utf16ToUtf8(platform::ui::prefixCut(platform::ui::utf8ToUtf16Lenient(plain), 16)));
      row.set("file_size", std::to_string(text->size()));
      break;
    }
    default:
      break;
  }
  auto stored = chat::talkSessionViewController::storeOwnRecord(std::move(row), record.conv_type, "ForwardMsgUtil");
  if (!stored) return nullptr;
  // The row carries no title, so the returned record gets it from the source.
  stored->conv_title = record.conv_title;
  return stored;
}

void ForwardMsgUtil::sendSingleForwardMsg(const std::shared_ptr<ConvRecord>& stored) {
  if (!stored) return;
  auto talk = chat::talkSessionViewController::getTalkSession();
  if (talk->convId == stored->conv_id) talk->addOneRecord(stored, true);
  switch (stored->msg_type) {
    case store::kMsgTypeText:
    case store::kMsgTypeImgtxt:
      // As a text, receipt flag 0 (the stored row's).
      talk->sendTextMsg(stored);
      break;
    case store::kMsgTypeFile:
    case store::kMsgTypeVideo:
      talk->sendForwardFileMsg(stored);
      break;
    case store::kMsgTypePic:
    case store::kMsgTypeRecord:
    case store::kMsgTypeLongMsg:
      talk->prepareUploadFileWithFileRecord(stored);
      break;
    default:
      break;
  }
}

}  // namespace message
