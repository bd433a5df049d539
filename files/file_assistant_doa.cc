/*
 * Keeps the state of file transfers in two tables, file_upload and file_download, with one shared
 * instance for the process. Rows are found by id and copied into model structs, and a model whose
 * id is empty means no single row was found. setDownloadState relies on that to choose between
 * insert and update, and expireDownloadsWithBody goes through it for each matching message.
 * Transfer ids are message record ids written as text, which is how deleteTransferRowsOf finds the
 * rows of deleted records.
 */
#include "files/file_assistant_doa.h"

#include <unordered_set>

#include "foundation/log_util.h"

namespace files {

using platform::Dictionary;
using platform::Value;

namespace {

const std::vector<std::string>& uploadColumns() {
  static const std::vector<std::string> columns = {"upload_id", "userid",   "filemd5",
                                                   "filename",  "filesize", "type",
                                                   "token",     "upload_start_index", "upload_state"};
  return columns;
}

}  // namespace

FileAssistantDOA& FileAssistantDOA::getDatabase() {
  // Created on first use, which C++ makes safe against concurrent first calls, and never deleted,
  // so it stays usable while other static objects are destroyed at exit.
  static auto* instance = new FileAssistantDOA();
  return *instance;
}

FileAssistantDOA::FileAssistantDOA() = default;
FileAssistantDOA::~FileAssistantDOA() = default;

bool FileAssistantDOA::addOneFileUploadRecord(const Dictionary& record) {
  auto statement = insertTable("file_upload", record, uploadColumns());
  // When insertTable yields no statement, the && stops before the dereference and the call returns
  // false.
  return statement && exec(statement->sql, statement->values, "addOneFileUploadRecord");
}

UploadFileModel FileAssistantDOA::getUploadFileWithUploadid(const std::string& uploadId) {
  UploadFileModel model;
  const store::Rows rows = querySql("SELECT * FROM file_upload WHERE upload_id=?", {uploadId});
  // Only an exact single match fills the model. No row, or several with the same id, leaves it at
  // its defaults, so callers test upload_id for empty.
  if (rows.size() == 1) saveResult(rows[0], model);
  return model;
}

// Columns are picked by name, so the column order that SELECT * returns does not matter. A column
// added to the model needs its own line here.
void FileAssistantDOA::saveResult(const Dictionary& row, UploadFileModel& model) {
  model.upload_id = store::textOf(row["upload_id"]);
  model.userid = store::textOf(row["userid"]);
  model.filemd5 = store::textOf(row["filemd5"]);
  model.filename = store::textOf(row["filename"]);
  model.token = store::textOf(row["token"]);
  model.filesize = row["filesize"].intValue();
  model.type = row["type"].intValue();
  model.upload_start_index = row["upload_start_index"].intValue();
  model.upload_state = row["upload_state"].intValue();
}

// Token and offset change in one statement, so a row never pairs a new token with the offset of an
// old one.
bool FileAssistantDOA::updateUploadFileModelWithUploadid(const std::string& uploadId, const std::string& token,
                                                         std::int32_t startIndex) {
  return exec("UPDATE file_upload SET token=?,upload_start_index=? WHERE upload_id=?", {token, startIndex, uploadId},
              "updateUploadFileModelWithUploadid");
}

bool FileAssistantDOA::updateUploadStateWithUploadid(const std::string& uploadId, std::int32_t state) {
  return exec("UPDATE file_upload SET upload_state=? WHERE upload_id=?", {state, uploadId},
              "updateUploadStateWithUploadid");
}

bool FileAssistantDOA::deleteOneUpload(const std::string& uploadId) {
  return exec("DELETE FROM file_upload WHERE upload_id=?", {uploadId}, "deleteOneUpload");
}

bool FileAssistantDOA::addOneFileDownloadRecord(const Dictionary& record) {
  auto statement = insertTable("file_download", record, {"download_id", "download_state"});
  return statement && exec(statement->sql, statement->values, "addOneFileDownloadRecord");
}

// Takes a download id despite the name, and searches file_download.
DownloadFileModel FileAssistantDOA::getDownloadFileWithUploadid(const std::string& downloadId) {
  DownloadFileModel model;
  const store::Rows rows = querySql("SELECT * FROM file_download WHERE download_id=?", {downloadId});
  if (rows.size() == 1) saveResult(rows[0], model);
  return model;
}

void FileAssistantDOA::saveResult(const Dictionary& row, DownloadFileModel& model) {
  model.download_id = store::textOf(row["download_id"]);
  model.download_state = row["download_state"].intValue();
}

bool FileAssistantDOA::updateDownloadStateWithDownloadid(const std::string& downloadId, std::int32_t state) {
  return exec("UPDATE file_download SET download_state=? WHERE download_id=?", {state, downloadId},
              "updateDownloadStateWithDownloadid");
}

bool FileAssistantDOA::deleteOneDownloadRecord(const std::string& downloadId) {
  return exec("DELETE FROM file_download WHERE download_id=?", {downloadId}, "deleteOneDownloadRecord");
}

bool FileAssistantDOA::setDownloadState(const std::string& downloadId, std::int32_t state) {
  // An UPDATE on a missing id would change nothing, so the row is looked up first and inserted
  // when absent. For an unknown "12" this adds a row holding the given state; a later call updates
  // that row.
  if (getDownloadFileWithUploadid(downloadId).download_id.empty()) {
    return addOneFileDownloadRecord(Dictionary{{"download_id", downloadId}, {"download_state", state}});
  }
  return updateDownloadStateWithDownloadid(downloadId, state);
}

std::vector<std::string> FileAssistantDOA::expireDownloadsWithBody(const std::string& body) {
  std::vector<std::string> ids;
  for (const Dictionary& row : querySql("SELECT id FROM conv_records WHERE msg_type=4 AND msg_body=?", {body})) {
    ids.push_back(store::textOf(row["id"]));
    // The record's id serves as the download id, so a message never downloaded gets a row as well.
    // The id is returned whether or not the state could be written.
    setDownloadState(ids.back(), kDownloadExpired);
  }
  return ids;
}

bool FileAssistantDOA::deleteTransferRowsOf(const std::vector<std::int64_t>& recordIds) {
  // Transfer rows are few and deletions may cover a whole store of records:
  // walk the rows, not the ids.
  std::unordered_set<std::string> gone;
  // Ids become text because the tables' ids are read as text: record 12 matches upload_id "12".
  for (std::int64_t id : recordIds) gone.insert(std::to_string(id));
  bool ok = true;
  for (const Dictionary& row : querySql("SELECT upload_id FROM file_upload")) {
    const std::string id = store::textOf(row["upload_id"]);
    // The delete stands left of && so that it runs even after an earlier failure; ok then stays
    // false while the remaining rows are still removed.
    if (gone.contains(id)) ok = deleteOneUpload(id) && ok;
  }
  // A record can have a row in either table, so both are walked. With no ids given, nothing is
  // deleted and the result is true.
  for (const Dictionary& row : querySql("SELECT download_id FROM file_download")) {
    const std::string id = store::textOf(row["download_id"]);
    if (gone.contains(id)) ok = deleteOneDownloadRecord(id) && ok;
  }
  return ok;
}

}  // namespace files
