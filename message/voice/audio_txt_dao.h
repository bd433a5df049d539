// AudioTxtDAO: the texts the speech recogniser gave for voice messages, one
// row per request in "audio_txt" of the per-user database, so asking again
// shows the stored text at once instead of uploading the clip again (the
// chat with the robot also sends it on as the question).
//
// Rows are found by (conv_id, msg_id); saving twice for one message keeps
// both rows and lookups answer the first. SQLite numbers the rows: the
// older "count + 1" numbering collided after any deletion and every later
// save failed.
//
// Without an open database (nobody logged in) lookups answer nothing and
// saves store nothing. Thread-safe (the shared connection's lock); callers
// use it on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"
#include "store/uvarlo.h"

namespace message {

class AudioTxtDAO : public virtual store::uVarlo {
 public:
  // The table's statement, as it is stored in the file.
  static constexpr std::string_view kCreateTableSql =
      "create table if not exists audio_txt(audio_txt_id integer primary key,conv_id text,msg_id integer,user_id  "
      "integer,msg_time text,message text)";

  static AudioTxtDAO& getDatabase();

  // Creates the table when missing (the login's schema steps make it too,
  // with the same columns).
  void createTable();
  // Keys "conv_id", "msg_id", "user_id", "msg_time", "message" (texts; the
  // two ids stored as integers). A failure is logged, nothing stored.
  void saveAudioTxtInfo(const platform::Dictionary& info);
  bool isExistAudioTxt(std::string_view convId, std::int32_t msgId);
  // "message" of the first row stored for the pair; none without one.
  std::optional<std::string> getMessage(std::string_view convId, std::int32_t msgId);
  // 0 also when the count cannot be read.
  std::int32_t getAllAudioTxtCount();
};

}  // namespace message
