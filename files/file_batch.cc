/*
 * Runs a list of file transfers for a page and reports once, when the last file has ended. Each
 * upload passes through a worker of the transfer request queue (read, digest, token request),
 * returns to the main queue and then starts its HTTP request; downloads start their requests
 * directly. Every path of a file ends in showUploadResult or showDownloadResult, and the batch is
 * over when the finish array is as long as the file array. That count needs exactly one report per
 * file. Callbacks hold the batch weakly, so one released by its owner ends silently.
 */
#include "files/file_batch.h"

#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_transfer_service.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/session_facts.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/crypto.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/queue.h"

namespace files {
namespace {

using foundation::LogUtil::debug;

void say(const std::function<void(std::string_view)>& f, std::string_view text) {
  if (f) {
    f(text);
  } else {
    debug(std::string("batch tip: ") + std::string(text));
  }
}

void hide(const BatchTips& tips) {
  if (tips.hideLoading) tips.hideLoading();
}

// The user's own folder: the parent of the received-files folder.
std::string userFolder() {
  // Drops the last path segment, so "/d/u1/rcv" gives "/d/u1".
  const std::string rcv = foundation::StringUtil::newRcvFilePath();
  return rcv.substr(0, rcv.rfind('/'));
}

}  // namespace

BatchTips webAppBatchTips() {
  BatchTips tips;
  tips.showLoading = [](std::string_view text) { foundation::UserTipsUtil::showLoadingView(text); };
  tips.hideLoading = [] { foundation::UserTipsUtil::hideLoadingView(); };
  tips.showAlert = [](std::string_view text) { foundation::UserTipsUtil::showAlert(text); };
  return tips;
}

// The response is whatever text the server sent, so each step checks the JSON type before reading,
// and text that does not parse gives no token.
std::optional<std::string> UploadFileObject::getFileToken() const {
  if (!uploadResponse) return std::nullopt;
  auto parsed = platform::parseJson(*uploadResponse);
  if (!parsed.ok() || !parsed->isDictionary()) return std::nullopt;
  const platform::Dictionary& d = parsed->dictionary();
  if (!d["result"].isString() || d["result"].string() != "success") return std::nullopt;
  return FileAssistantConn::tokenOfAnswer(d);
}

void UploadFileUtil::upload(std::vector<std::shared_ptr<UploadFileObject>> objects) {
  auto facts = foundation::sessionFacts();
  if (!facts || facts->userId().value_or("").empty()) {
    debug("upload 用户未登录");
    return;
  }
  // Both arrays are set before the first file starts, because showUploadResult compares their
  // sizes to find the end of the batch.
  uploadFileArray = std::move(objects);
  uploadFinishArray.clear();
  say(tips.showLoading, "上传中...");
  for (const auto& object : uploadFileArray) uploadOneFile(object);
}

void UploadFileUtil::uploadOneFile(const std::shared_ptr<UploadFileObject>& object) {
  std::weak_ptr<UploadFileUtil> weak = weak_from_this();
  // Read on the calling thread and copied into the job; upload has just checked that the session
  // facts exist and the user id is not empty.
  const std::string userId = foundation::sessionFacts()->userId().value_or("");
  // On the transfers' one bounded queue: a stalled file server holds its few
  // workers, never a thread per file. A batch whose owner went asks nothing.
  transferRequestQueue().add([weak, object, userId] {
    if (weak.expired()) return;
    UploadFileModel model;
    // -1 marks a file that could not be read, as distinct from 0 for an empty one. With -1 no
    // token is requested, so the file reports through the token failure path below.
    std::int64_t size = -1;
    // Read once, here, for the digest and the body.
    auto plain = std::make_shared<platform::Data>();
    if (auto bytes = EncryptFileManege::getDataWithPath(object->uploadFilePath)) {
      *plain = std::move(*bytes);
      size = static_cast<std::int64_t>(plain->size());
      model.filemd5 = platform::hexString(platform::md5(platform::ByteView(*plain)));
      model.filesize = static_cast<std::int32_t>(size);
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    model.filename = object->uploadFilePath.substr(object->uploadFilePath.rfind('/') + 1);
    model.type = object->uploadFileType;
    model.userid = userId;
    std::optional<platform::Dictionary> answer;
    if (size >= 0) answer = FileAssistantConn::getUploadFileToken(model);
    // The finish array and the delegate belong to the main thread, so the worker hands over its
    // answer instead of reporting itself.
    platform::mainQueue().async([weak, object, answer, size, plain] {
      auto self = weak.lock();
      if (!self) return;
      const bool ok = answer && (*answer)["result"].isString() && (*answer)["result"].string() == "success";
      const auto token = answer ? FileAssistantConn::tokenOfAnswer(*answer) : std::nullopt;
      if (!ok || !token) {
        debug("uploadOneFile 获取token失败");
        self->showUploadResult(object);
        return;
      }
      const std::int64_t start = (*answer)["uploadsize"].isNumber() ? (*answer)["uploadsize"].longLongValue() : 0;
      // The server already holds the whole file, for example uploadsize 5000 for 5000 bytes.
      // Nothing is sent, and the token answer itself is kept as the response so that getFileToken
      // finds the token in it.
      if (start == size) {
        if (auto text = platform::writeJson(platform::Value(*answer)); text.ok()) object->uploadResponse = *text;
        self->showUploadResult(object);
        return;
      }
      platform::HttpCallbacks callbacks;
      callbacks.onFinish = [weak, object](const platform::HttpResponse& resp) {
        debug("uploadOneFile status code is " + std::to_string(resp.status));
        // The body is kept whatever the status was; getFileToken later judges by its "result".
        object->uploadResponse = resp.bodyText();
        if (auto s = weak.lock()) s->showUploadResult(object);
      };
      callbacks.onFailure = [weak, object](const platform::HttpResponse& resp) {
        debug("uploadOneFile status code is " + std::to_string(resp.status) + " response is (none)");
        if (auto s = weak.lock()) s->showUploadResult(object);
      };
      // An offset past the file's end is refused here: the file reports
      // without a token.
      auto task = start > size ? platform::Result<std::shared_ptr<platform::HttpTask>>(
                                     platform::Status::invalidArgument("offset past the end"))
                               : FileAssistantConn::startResumableUpload(
                                     std::move(*plain), *token, object->uploadFileType, start,
                                     platform::Value(platform::Dictionary{{"upload_file_object", object->uploadFilePath}}),
                                     std::move(callbacks));
      // Without a started task this is the file's report; leaving it out would keep the batch
      // waiting for its count.
      if (!task.ok()) self->showUploadResult(object);
    });
  });
}

// With three files the first two calls only add to the array; the third hides the loading view and
// tells the delegate.
void UploadFileUtil::showUploadResult(const std::shared_ptr<UploadFileObject>& object) {
  uploadFinishArray.push_back(object);
  if (uploadFinishArray.size() < uploadFileArray.size()) return;
  hide(tips);
  if (auto d = delegate.lock()) d->uploadFinish(*this, uploadFinishArray);
}

void DownloadFileUtil::downloadFile(std::vector<std::shared_ptr<DownloadFileObject>> objects) {
  say(tips.showLoading, "下载中...");
  downloadFinishArray.clear();
  downloadFileArray = std::move(objects);
  for (const auto& object : downloadFileArray) downloadOneFile(object);
}

void DownloadFileUtil::downloadOneFile(const std::shared_ptr<DownloadFileObject>& object) {
  // Counts as failed until a response proves otherwise, so the refusal below needs to set nothing.
  object->downloadResult = 1;
  const std::string& path = object->downloadFilePath;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string user = userFolder();
  auto name = FileAssistantConn::localNameOf(slash == std::string::npos ? path : path.substr(slash + 1));
  // The character after the prefix must be a slash: for the user folder "/d/u1", "/d/u1/pics"
  // passes, while "/d/u12/x" matches the prefix but has "2" at index 5 and is refused. The search
  // for "/.." stops a path that starts inside the folder and climbs out again.
  const bool inside = folder.compare(0, user.size(), user) == 0 && (folder.size() == user.size() || folder[user.size()] == '/') &&
                      folder.find("/..") == std::string::npos;
  if (!name.ok() || !inside) {
    debug("downloadOneFile refused a destination outside the user's folder");
    std::weak_ptr<DownloadFileUtil> weak = weak_from_this();
    // Queued rather than called directly, so that the summary cannot appear while downloadFile is
    // still starting files.
    platform::mainQueue().async([weak, object] {
      if (auto s = weak.lock()) s->showDownloadResult(object);
    });
    return;
  }
  std::weak_ptr<DownloadFileUtil> weak = weak_from_this();
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [weak, object](const platform::HttpResponse& resp) {
    debug("downloadOneFile status code is " + std::to_string(resp.status));
    // 206 is the answer to a request that continued a partial file, so it counts as success like
    // 200.
    object->downloadResult = resp.status == 200 || resp.status == 206 ? 0 : 1;
    // Done before the report, so the file has been through the encryption step when the alert
    // names its path.
    if (object->downloadResult == 0) EncryptFileManege::encryptExistFile(object->downloadFilePath);
    if (auto s = weak.lock()) s->showDownloadResult(object);
  };
  callbacks.onFailure = [weak, object](const platform::HttpResponse& resp) {
    debug("downloadOneFile," + resp.errorMessage);
    object->downloadResult = 1;
    if (auto s = weak.lock()) s->showDownloadResult(object);
  };
  // The partial file goes to the temporary folder under the destination's name plus ".zip", so
  // "a.pdf" is collected as "a.pdf.zip".
  FileAssistantConn::startDownload(object->downloadUrl, path,
                                   foundation::StringUtil::newRcvFileTemPath() + "/" + *name + ".zip", true,
                                   platform::Value(platform::Dictionary{{"download_file_object", path}}),
                                   std::move(callbacks));
}

void DownloadFileUtil::showDownloadResult(const std::shared_ptr<DownloadFileObject>& object) {
  downloadFinishArray.push_back(object);
  if (downloadFinishArray.size() < downloadFileArray.size()) return;
  hide(tips);
  int succeeded = 0;
  std::string paths;
  // Goes through the requested list, not the finish list, so the paths keep the order of the
  // request. With a, b and c where b failed, the alert gets 3, 2 and "a,c".
  for (const auto& o : downloadFileArray) {
    if (o->downloadResult != 0) continue;
    ++succeeded;
    if (!paths.empty()) paths += ",";
    paths += o->downloadFilePath;
  }
  say(tips.showAlert, platform::format("下载%d个,成功%d个,保存路径为%@",
                                       {static_cast<int>(downloadFileArray.size()), succeeded, paths}));
}

}  // namespace files
