#include "files/file_assistant_conn.h"

namespace files {

std::string FileAssistantConn::tokenOfBody(std::string_view body) { return std::string(body.substr(0, body.find('_'))); }
platform::Result<std::string> FileAssistantConn::localNameOf(std::string_view name) { return std::string(name); }
platform::Result<std::string> FileAssistantConn::storedFileNameOf(std::string_view fileName, std::string_view body) {
  return store::receivedFileNameOf(fileName, body);
}
platform::Result<FilePlaces> FileAssistantConn::placesOf(const store::ConvRecord&) { return FilePlaces{}; }
platform::Result<FilePlaces> FileAssistantConn::uploadPlacesOf(const store::ConvRecord&) { return FilePlaces{}; }
bool FileAssistantConn::useOlderAddresses() { return false; }
std::string FileAssistantConn::tokenRequestUrl(const UploadFileModel&) { return {}; }
std::string FileAssistantConn::resumableUploadUrl(std::string_view, std::int32_t) { return {}; }
std::string FileAssistantConn::existenceCheckUrl(std::string_view) { return {}; }
std::string FileAssistantConn::olderUploadUrl(std::int32_t) { return {}; }
std::string FileAssistantConn::redacted(std::string_view url) { return std::string(url); }
double FileAssistantConn::requestTimeout() { return 30; }
std::optional<platform::Dictionary> FileAssistantConn::getUploadFileToken(const UploadFileModel&) { return std::nullopt; }
int FileAssistantConn::getStatusCodeOfValidatingFileWithURLString(const std::string&) { return 0; }
platform::Result<std::shared_ptr<platform::HttpTask>> FileAssistantConn::startResumableUpload(
    const std::string&, const std::string&, std::int32_t, std::int64_t, platform::Value, platform::HttpCallbacks) {
  return platform::Status::invalidArgument("not yet");
}
platform::Result<std::shared_ptr<platform::HttpTask>> FileAssistantConn::startOlderUpload(const std::string&, std::int32_t,
                                                                                         platform::Value,
                                                                                         platform::HttpCallbacks) {
  return platform::Status::invalidArgument("not yet");
}
std::shared_ptr<platform::HttpTask> FileAssistantConn::startDownload(const std::string&, const std::string&,
                                                                     const std::string&, bool, platform::Value,
                                                                     platform::HttpCallbacks) {
  return nullptr;
}
bool FileAssistantConn::answerSucceeded(std::string_view) { return false; }
std::optional<std::string> FileAssistantConn::tokenOfAnswer(const platform::Dictionary&) { return std::nullopt; }

}  // namespace files
