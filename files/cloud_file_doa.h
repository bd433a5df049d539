// CloudFileDOA: which files of the file server are already on the user's
// cloud disk. cloud_file maps a file's token on the file server to its id
// on the disk; a row is written when the gateway has taken a save. The
// table is made with the per-user file (the store's schema); the object
// works on the shared connection like every store object.
//
// Every value is a bound parameter. Thread-safe.
#pragma once

#include <string>

#include "platform/value.h"
#include "store/uvarlo.h"

namespace files {

class CloudFileDOA : public virtual store::uVarlo {
 public:
  // What isCloudFile answers for a token without a row.
  static constexpr const char* kNotOnCloudDisk = "NO";

  // The singleton, created on first use.
  static CloudFileDOA& getDatabase();

  CloudFileDOA();
  ~CloudFileDOA() override;

  // Stores {"file_token", "file_id"}; a token saved again keeps the newest
  // id. False for a missing or empty token, or a failed write.
  bool addCloudFile(const platform::Dictionary& row);
  // The disk id saved for the token, or "NO".
  std::string isCloudFile(const std::string& fileToken);
};

}  // namespace files
