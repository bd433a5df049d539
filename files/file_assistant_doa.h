// FileAssistantDOA: the one reader and writer of the transfer records of the
// per-user file: file_upload (how far a message's upload came, with the file
// identity the server knows it by) and file_download (the last download state
// of a message's file). Both are keyed by the message's local record id as
// decimal text. The tables are created with the per-user file; the object
// works on the shared connection like every store object.
//
// A message's transfer rows go with the message: installFileServices hooks
// deleteTransferRowsOf into every deletion of message records, inside the
// deleting transaction.
//
// Every value is a bound parameter. Thread-safe (callers: the main thread and
// the per-file transfer queues).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/uvarlo.h"

namespace files {

// upload_state values.
enum UploadState : std::int32_t { kUploadTokenObtained = 1, kUploadRunning = 2, kUploadFailed = 3 };
// download_state values (also the in-memory download state of a record).
enum DownloadState : std::int32_t {
  kDownloadNotOnDevice = 0,
  kDownloadOnDevice = 1,
  kDownloadRunning = 3,
  kDownloadFailed = 4,
  kDownloadStopped = 5,  // partial file kept
  kDownloadExpired = 6,  // the server answered 404
};

// A file_upload row; all empty and zero when there is none.
struct UploadFileModel {
  std::string upload_id;
  std::string userid;
  std::string filemd5;
  std::string filename;
  std::string token;
  std::int32_t filesize = 0;
  std::int32_t type = 0;  // 1 picture, 2 other file, 0 none
  std::int32_t upload_start_index = 0;
  std::int32_t upload_state = 0;
};

// A file_download row; empty when there is none.
struct DownloadFileModel {
  std::string download_id;
  std::int32_t download_state = 0;
};

class FileAssistantDOA : public virtual store::uVarlo {
 public:
  // The singleton, created on first use.
  static FileAssistantDOA& getDatabase();

  FileAssistantDOA();
  ~FileAssistantDOA() override;

  // ---- file_upload ----
  // Inserts the row from "upload_id", "userid", "filemd5", "filename",
  // "filesize", "type", "token", "upload_start_index", "upload_state" (a
  // missing key stores NULL). An existing id refuses the insert (false) and
  // keeps its row.
  bool addOneFileUploadRecord(const platform::Dictionary& record);
  // The row of the id when exactly one row has it; else an empty model.
  // Never creates a row.
  UploadFileModel getUploadFileWithUploadid(const std::string& uploadId);
  static void saveResult(const platform::Dictionary& row, UploadFileModel& model);
  bool updateUploadFileModelWithUploadid(const std::string& uploadId, const std::string& token,
                                         std::int32_t startIndex);
  bool updateUploadStateWithUploadid(const std::string& uploadId, std::int32_t state);
  bool deleteOneUpload(const std::string& uploadId);

  // ---- file_download ----
  // Inserts {"download_id", "download_state"}; an existing id refuses the
  // insert (false) and keeps its row.
  bool addOneFileDownloadRecord(const platform::Dictionary& record);
  DownloadFileModel getDownloadFileWithUploadid(const std::string& downloadId);
  static void saveResult(const platform::Dictionary& row, DownloadFileModel& model);
  bool updateDownloadStateWithDownloadid(const std::string& downloadId, std::int32_t state);
  bool deleteOneDownloadRecord(const std::string& downloadId);

  // Download state 6 (expired) for every file message (type 4) whose body
  // is `body`, the row added where missing; their local ids.
  std::vector<std::string> expireDownloadsWithBody(const std::string& body);
  // Sets the download state, adding the row when there is none.
  bool setDownloadState(const std::string& downloadId, std::int32_t state);

  // Deletes the upload and download rows of these message records; false
  // when a statement failed. Runs inside the store's deleting transaction.
  bool deleteTransferRowsOf(const std::vector<std::int64_t>& recordIds);
};

}  // namespace files
