// FileListDAO: the file messages (type 4) of every conversation or of one,
// for the file assistant and the file list screens: pages newest first,
// counts, a search by file and conversation name, the expired mark and the
// body change after a re-upload.
//
// Every value is a bound parameter. Thread-safe (the shared connection's
// lock).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/conv_record.h"
#include "store/uvarlo.h"

namespace store {

class FileListDAO : public virtual uVarlo {
 public:
  static FileListDAO& getFileListDatabase();

  // File records with the sender's and the conversation's columns, newest
  // first; failed downloads (send_flag -1) included.
  std::vector<std::shared_ptr<ConvRecord>> getFileConvRecordsWithLimit(std::int32_t limit, std::int32_t offset);
  std::vector<std::shared_ptr<ConvRecord>> getFileConvRecordsWithConvId(const std::string& convId, std::int32_t limit,
                                                                        std::int32_t offset);
  // The number of records the pages hold (failed downloads included).
  std::int32_t getFileConvRecordsCount();
  std::int32_t getFileConvRecordsCountWithConvId(const std::string& convId);
  // File records whose file name and conversation title (each trimmed of
  // spaces, joined) contain `text` ("%", "_" and "\\" match themselves,
  // ASCII letters match in either case), newest first.
  // None when the statement cannot run.
  std::optional<std::vector<std::shared_ptr<ConvRecord>>> searchConvRecordsWithStr(const std::string& text);
  // Every file record whose body is the address becomes expired (5).
  void setConvRecordsHasExpiredWithUrl(const std::string& url);
  // The record's body becomes `newBody` only while it still is `oldBody`.
  void updateConvFileRecordWithOLdMSG(const std::string& oldBody, const std::string& newBody, const ConvRecord& record);
};

}  // namespace store
