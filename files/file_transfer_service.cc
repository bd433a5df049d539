#include "files/file_transfer_service.h"

namespace files {

struct FileTransferService::Impl {};

FileTransferService& FileTransferService::shared() {
  static auto* service = new FileTransferService();
  return *service;
}

FileTransferService::FileTransferService() : impl_(std::make_shared<Impl>()) {}
FileTransferService::~FileTransferService() = default;

bool FileTransferService::startDownload(const RecordPtr&, bool) { return false; }
void FileTransferService::stopDownload(std::int32_t) {}
bool FileTransferService::isDownloading(std::int32_t) const { return false; }
std::optional<TransferProgress> FileTransferService::downloadProgress(std::int32_t) const { return std::nullopt; }
FileTransferService::RecordPtr FileTransferService::downloadingRecord(std::int32_t) const { return nullptr; }
void FileTransferService::sendFileRecord(const RecordPtr&) {}
void FileTransferService::stopUpload(std::int32_t) {}
bool FileTransferService::isUploading(std::int32_t) const { return false; }
std::optional<TransferProgress> FileTransferService::uploadProgress(std::int32_t) const { return std::nullopt; }
void FileTransferService::forwardFileRecord(const RecordPtr&) {}
FileTransferService::ObserverId FileTransferService::addObserver(Observer) { return 0; }
void FileTransferService::removeObserver(ObserverId) {}
void FileTransferService::setSendHook(SendHook) {}
void FileTransferService::setMassRecordHooks(MassRecordHooks) {}
void FileTransferService::setNetworkTest(std::function<bool()>) {}

}  // namespace files
