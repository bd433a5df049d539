// The batch transfers web apps ask for (pictures and voice clips handed to or
// fetched for a page): UploadFileUtil sends a list of files with the token
// request and the resumable upload, and tells its delegate once every file
// has reported; DownloadFileUtil fetches a list of files and ends with a
// summary alert. Every file reports, whether it went through or not.
//
// The engine shows nothing itself: the loading view and the alert go through
// the BatchTips the caller (a screen) sets; without them they are only
// logged.
//
// Main thread: start a batch and read its arrays there; the token requests
// wait on the transfers' one bounded queue (transferRequestQueue) and report
// back to the main queue; those of a batch gone before a worker takes them
// are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// What a batch shows while it runs and when it ends.
struct BatchTips {
  std::function<void(std::string_view text)> showLoading;
  std::function<void()> hideLoading;
  std::function<void(std::string_view text)> showAlert;
};

// The tips the web apps' helpers set on their batches: the shared loading
// view while a batch runs and the standard alert at its end.
BatchTips webAppBatchTips();

class UploadFileObject {
 public:
  std::string uploadFilePath;
  std::int32_t uploadFileType = 0;  // upload kind: 1 picture, 2 other
  std::optional<std::string> uploadResponse;  // the last answer for this file

  // "token" of the response when its "result" is "success"; none otherwise
  // (also without a response).
  std::optional<std::string> getFileToken() const;
};

class DownloadFileObject {
 public:
  std::string downloadUrl;
  std::string downloadFilePath;
  std::int32_t downloadResult = 1;  // 0 success, 1 failure
};

class UploadFileUtil;

class UploadFileDelegate {
 public:
  virtual ~UploadFileDelegate() = default;
  // Every file has reported; `finished` in the order they did.
  virtual void uploadFinish(UploadFileUtil& util, const std::vector<std::shared_ptr<UploadFileObject>>& finished) = 0;
};

class UploadFileUtil : public std::enable_shared_from_this<UploadFileUtil> {
 public:
  static std::shared_ptr<UploadFileUtil> make() { return std::shared_ptr<UploadFileUtil>(new UploadFileUtil()); }

  std::weak_ptr<UploadFileDelegate> delegate;  // not owned
  BatchTips tips;
  std::vector<std::shared_ptr<UploadFileObject>> uploadFileArray;
  std::vector<std::shared_ptr<UploadFileObject>> uploadFinishArray;

  // Starts the batch (nothing but a log line without a logged-in user).
  void upload(std::vector<std::shared_ptr<UploadFileObject>> objects);

 private:
  UploadFileUtil() = default;
  void uploadOneFile(const std::shared_ptr<UploadFileObject>& object);
  void showUploadResult(const std::shared_ptr<UploadFileObject>& object);
};

class DownloadFileUtil : public std::enable_shared_from_this<DownloadFileUtil> {
 public:
  static std::shared_ptr<DownloadFileUtil> make() {
    return std::shared_ptr<DownloadFileUtil>(new DownloadFileUtil());
  }

  BatchTips tips;
  std::vector<std::shared_ptr<DownloadFileObject>> downloadFileArray;
  std::vector<std::shared_ptr<DownloadFileObject>> downloadFinishArray;

  // Fetches every file (a destination that is not a plain name inside the
  // user's folder fails at once) and ends with
  // "下载%d个,成功%d个,保存路径为%@" (count, successes, their paths joined
  // by ",").
  void downloadFile(std::vector<std::shared_ptr<DownloadFileObject>> objects);

 private:
  DownloadFileUtil() = default;
  void downloadOneFile(const std::shared_ptr<DownloadFileObject>& object);
  void showDownloadResult(const std::shared_ptr<DownloadFileObject>& object);
};

}  // namespace files
