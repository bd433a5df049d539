#include "message/voice/audio_txt_dao.h"

#include "foundation/log_util.h"

namespace message {
namespace {

// A text field of the saved dictionary; NULL when the caller left it out.
platform::Value audioTxtTextOrNull(const platform::Dictionary& info, std::string_view key) {
  const platform::Value& v = info[key];
  if (v.isAbsent() || v.isNull()) return platform::Value::null();
  return platform::Value(v.stringValue());
}

platform::Value audioTxtIntOrNull(const platform::Dictionary& info, std::string_view key) {
  const platform::Value& v = info[key];
  if (v.isAbsent() || v.isNull()) return platform::Value::null();
  return platform::Value(v.intValue());
}

}  // namespace

AudioTxtDAO& AudioTxtDAO::getDatabase() {
  static AudioTxtDAO* dao = new AudioTxtDAO();  // lives for the process, like every DAO
  return *dao;
}

void AudioTxtDAO::createTable() { exec(kCreateTableSql, {}, "createTable"); }

void AudioTxtDAO::saveAudioTxtInfo(const platform::Dictionary& info) {
  // The row id is left to SQLite: numbering by count + 1 reused a taken id
  // once any row had been deleted, and every save after that failed.
  exec("insert into audio_txt(audio_txt_id,conv_id,msg_id,user_id,msg_time,message) values(NULL,?,?,?,?,?)",
       {audioTxtTextOrNull(info, "conv_id"), audioTxtIntOrNull(info, "msg_id"), audioTxtIntOrNull(info, "user_id"),
        audioTxtTextOrNull(info, "msg_time"), audioTxtTextOrNull(info, "message")},
       "saveAudioTxtInfo");
}

bool AudioTxtDAO::isExistAudioTxt(std::string_view convId, std::int32_t msgId) {
  return !querySql("select audio_txt_id from audio_txt where conv_id = ? and msg_id = ? limit 1",
                   {std::string(convId), msgId})
              .empty();
}

std::optional<std::string> AudioTxtDAO::getMessage(std::string_view convId, std::int32_t msgId) {
  // The first row stored for the pair.
  const store::Rows rows = querySql(
      "select message from audio_txt where conv_id = ? and msg_id = ? order by audio_txt_id limit 1",
      {std::string(convId), msgId});
  if (rows.empty() || !rows.front()["message"].isString()) return std::nullopt;
  return rows.front().stringForKey("message");
}

std::int32_t AudioTxtDAO::getAllAudioTxtCount() { return countOf("select count(*) as _count from audio_txt", {}); }

}  // namespace message
