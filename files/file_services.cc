#include "files/file_services.h"

#include "files/encrypt_file_manege.h"
#include "files/file_assistant_doa.h"
#include "files/file_transfer_service.h"
#include "foundation/encrypted_file_store.h"
#include "store/record_deletion.h"

namespace files {

void installFileServices() {
  foundation::setEncryptedFileStore(makeEncryptedFileStore());
  store::setRecordDeletionHook(kTransferRowsOwner, [](const std::vector<std::int64_t>& ids) {
    return FileAssistantDOA::getDatabase().deleteTransferRowsOf(ids);
  });
  // The one owner of running transfers exists from launch, so a transfer
  // started by any screen ends in it.
  FileTransferService::shared();
}

}  // namespace files
