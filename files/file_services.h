// What the files layer plugs into the layers below at launch: the encrypted
// file store behind foundation::setEncryptedFileStore, the deletion of a
// message's transfer rows with the message, and the one transfer service
// (its mass-record hooks come from the broadcast layer's installMassServices).
// Idempotent; the session's launch calls it once.
#pragma once

namespace files {

void installFileServices();

// The owner name of the transfer rows' record-deletion hook.
inline constexpr const char* kTransferRowsOwner = "file_transfer_rows";

}  // namespace files
