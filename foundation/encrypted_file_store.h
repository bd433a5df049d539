// The encrypted file store the account files are kept through. The files
// layer installs the real store (password-based envelopes while the switch
// "NeedFixSecurityGap" is on); until then a plain store writes the bytes as
// they are, atomically and readable by the user only (0600).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/value.h"

namespace foundation {

class EncryptedFileStore {
 public:
  virtual ~EncryptedFileStore() = default;
  // The plain bytes of the file; none when it is missing or unreadable.
  virtual std::optional<platform::Data> getDataWithPath(const std::string& path) const = 0;
  // Replaces the file; true when the write succeeded.
  virtual bool saveFileWithPath(const std::string& path, const platform::Data& bytes) const = 0;
};

// nullptr restores the plain store. Thread-safe.
void setEncryptedFileStore(std::shared_ptr<const EncryptedFileStore> store);
// Never null. Thread-safe.
std::shared_ptr<const EncryptedFileStore> encryptedFileStore();

}  // namespace foundation
