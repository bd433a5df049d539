#include "files/cloud_file_doa.h"

namespace files {

CloudFileDOA& CloudFileDOA::getDatabase() {
  static auto* instance = new CloudFileDOA();
  return *instance;
}

CloudFileDOA::CloudFileDOA() = default;
CloudFileDOA::~CloudFileDOA() = default;

bool CloudFileDOA::addCloudFile(const platform::Dictionary& row) {
  const std::string token = row.stringForKey("file_token");
  if (token.empty()) return false;
  return exec("INSERT OR REPLACE INTO cloud_file(file_token,file_id) VALUES(?,?)", {token, row["file_id"]},
              "addCloudFile");
}

std::string CloudFileDOA::isCloudFile(const std::string& fileToken) {
  const store::Rows rows = querySql("SELECT file_id FROM cloud_file WHERE file_token=?", {fileToken});
  if (rows.empty()) return kNotOnCloudDisk;
  return store::textOf(rows[0]["file_id"]);
}

}  // namespace files
