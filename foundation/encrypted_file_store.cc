#include "foundation/encrypted_file_store.h"

#include <mutex>

#include "platform/files.h"

namespace foundation {
namespace {

class PlainFileStore final : public EncryptedFileStore {
 public:
  std::optional<platform::Data> getDataWithPath(const std::string& path) const override {
    auto bytes = platform::readWholeFile(path);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
  }
  bool saveFileWithPath(const std::string& path, const platform::Data& bytes) const override {
    return platform::atomicWrite(path, bytes, 0600).isOk();
  }
};

std::mutex& storeMutex() {
  static std::mutex* mu = new std::mutex();
  return *mu;
}

std::shared_ptr<const EncryptedFileStore>& installed() {
  static auto* store = new std::shared_ptr<const EncryptedFileStore>(std::make_shared<PlainFileStore>());
  return *store;
}

}  // namespace

void setEncryptedFileStore(std::shared_ptr<const EncryptedFileStore> store) {
  if (!store) store = std::make_shared<PlainFileStore>();
  std::lock_guard<std::mutex> lock(storeMutex());
  installed() = std::move(store);
}

std::shared_ptr<const EncryptedFileStore> encryptedFileStore() {
  std::lock_guard<std::mutex> lock(storeMutex());
  return installed();
}

}  // namespace foundation
