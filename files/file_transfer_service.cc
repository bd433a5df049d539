/*
 * Carries out the file transfers of chat messages and keeps message state, database rows and files
 * on disk in step with them. A download goes from startDownload through progress callbacks to
 * downloadEnded; an upload asks for a token on a worker, continues in tokenAnswered on the main
 * queue, sends the remaining bytes and ends in uploadSucceeded or uploadFailed. Running transfers
 * sit in maps keyed by msgId, and a callback that finds no entry there is ignored, which is how a
 * stopped transfer falls silent. State is stored before observers are told, since an event carries
 * copies of the record's flags. A finished upload renames the file, stores the token as the
 * message body and only then sends the message.
 */
#include "files/file_transfer_service.h"

#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_assistant_doa.h"
#include "foundation/conn_events.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/session_facts.h"
#include "foundation/uvarlo_config.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "platform/url.h"
#include "store/file_list_store.h"
#include "store/uvarlo_dao.h"

namespace files {
namespace {

using foundation::LogUtil::debug;
using platform::Dictionary;
using platform::Value;
using What = TransferEvent::What;

// The send_flag values below are written both to the record in memory and to its stored row, so
// changing a number changes the meaning of rows already saved.
inline constexpr std::int32_t kConvTypeMass = 7;
inline constexpr std::int32_t kSendSending = 0;
inline constexpr std::int32_t kSendUploading = 2;
inline constexpr std::int32_t kSendFailed = 3;
inline constexpr std::int32_t kSendStopped = 4;
inline constexpr std::int32_t kSendExpired = 5;
inline constexpr std::int32_t kSendNoFile = -1;

std::string idOf(std::int32_t msgId) { return std::to_string(msgId); }

// The voice-to-text query of the bytes that are sent (the plain voice, also
// when the file is kept encrypted): "?userid=..&filemd5=..&filename=..
// &filesize=..&type=3&t=..&guid=..&mdkey=..", signed as the resumable query.
std::string voiceTextQuery(const std::string& name, const platform::Data& plain) {
  // The signed text is cut at "&t=" so that the file's fields can go between the user and the
  // signature. "&userid=7&t=1&mdkey=k" becomes "?userid=7&filemd5=..&type=3&t=1&mdkey=k". Without
  // "&t=" the whole text counts as the user part and nothing follows the type.
  const std::string signedPart = foundation::StringUtil::getResumeUploadAddStr();  // "&userid=U&t=..&mdkey=.."
  const std::size_t t = signedPart.find("&t=");
  const std::string user = signedPart.substr(0, t);                               // "&userid=U"
  const std::string rest = t == std::string::npos ? std::string() : signedPart.substr(t);
  return "?" + user.substr(user.empty() ? 0 : 1) + "&filemd5=" + platform::hexString(platform::md5(platform::ByteView(plain))) +
         "&filename=" + platform::percentEscape(name, platform::PercentSet::Component) +
         "&filesize=" + std::to_string(plain.size()) + "&type=3" + rest;
}

// -1 stands for a missing path or one that is not a regular file, and 0 for an empty file. Callers
// rely on the difference: a download needs more than 0, while forwarding accepts 0 as an existing
// file.
std::int64_t fileSizeOf(const std::string& path) {
  auto attrs = platform::itemAttributes(path);
  return attrs.ok() && attrs->type == platform::FileAttributes::Type::File ? static_cast<std::int64_t>(attrs->size)
                                                                           : -1;
}

// The text after the last "." of a name ("" without one).
std::string extensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

// Held by a shared_ptr so that callbacks can take weak references and find out whether the service
// is still there. The maps have no lock: queue workers touch only copied values and return through
// the main queue before they use any member.
struct FileTransferService::Impl : std::enable_shared_from_this<Impl> {
  // One transfer under way. The entry is created before its request, so task stays null while an
  // upload waits for its token, and stopping has to cope with either stage.
  struct Running {
    RecordPtr record;
    std::shared_ptr<platform::HttpTask> task;
    TransferProgress progress;
    bool tokenPending = false;  // the token request is still out
    std::shared_ptr<platform::Operation> tokenRequest;
  };

  // An entry means "running": it blocks a second start for the same message and answers the
  // isDownloading and isUploading questions. It is erased before the final event goes out, so an
  // observer may start the transfer again from inside that event.
  std::map<std::int32_t, Running> downloads;
  std::map<std::int32_t, Running> uploads;
  std::map<ObserverId, Observer> observers;
  ObserverId nextObserver = 1;
  SendHook sendHook;
  MassRecordHooks mass;
  std::function<bool()> networkUsable;
  std::function<void(const store::ConvRecord&)> downloadedFileHook;

  // ---- helpers ----
  bool networkIsUsable() const {
    // A test set through setNetworkTest takes precedence over the connection's hooks. With neither
    // in place the network counts as usable.
    if (networkUsable) return networkUsable();
    auto hooks = connection::conn::getConn().hooks();
    return !hooks || hooks->isNetworkUsable();
  }

  // The flags are copied from the record here, so callers store the new state first; emitting
  // earlier would report the old one.
  void emit(std::int32_t msgId, TransferKind kind, What what, const store::ConvRecord& r,
            TransferProgress progress = {}) {
    TransferEvent e{msgId, kind, what, progress, r.download_flag, r.send_flag};
    // Observers may remove themselves (or others) while told.
    const auto snapshot = observers;
    // Walking a copy keeps the loop valid when an observer changes the map, and the count check
    // honours removals made meanwhile. If observer 1 removes observer 2, observer 2 is no longer
    // told of this event; one added meanwhile hears the next event first.
    for (const auto& [id, observer] : snapshot) {
      if (observers.count(id)) observer(e);
    }
  }

  void storeSendFlag(store::ConvRecord& r, std::int32_t flag) {
    r.send_flag = flag;
    // The record in memory takes the flag in both cases. The row of a mass record is reached only
    // through the mass hooks, and without them nothing is stored for it.
    if (r.conv_type == kConvTypeMass) {
      if (mass.updateSendFlag) mass.updateSendFlag(r.msgId, flag);
      return;
    }
    store::uVarloDAO::getDatabase().updateSendFlagByMsgId(idOf(r.msgId), flag);
  }

  // The in-memory flag and the file_download row change together; the row is added when the
  // message has none yet.
  void storeDownloadState(store::ConvRecord& r, std::int32_t state) {
    r.download_flag = state;
    FileAssistantDOA::getDatabase().setDownloadState(idOf(r.msgId), state);
  }

  // ---- downloads ----
  bool startDownload(const RecordPtr& record, bool chatHeader) {
    // A running transfer or an unusable network gives false with no event and no change to the
    // record. A refused file name also gives false, but it stores the failed state and emits
    // Failed.
    if (!record || downloads.count(record->msgId)) return false;
    if (!networkIsUsable()) return false;
    store::ConvRecord& r = *record;
    auto places = FileAssistantConn::placesOf(r);
    if (!places.ok()) {
      debug("startDownload refused the record's file name: " + places.status().message());
      storeDownloadState(r, kDownloadFailed);
      emit(r.msgId, TransferKind::Download, What::Failed, r);
      return false;
    }
    r.isDownLoading = true;
    storeDownloadState(r, kDownloadRunning);
    const std::int32_t msgId = r.msgId;
    std::weak_ptr<Impl> weak = weak_from_this();
    platform::HttpCallbacks callbacks;
    callbacks.onBytesReceived = [weak, msgId](std::int64_t received, std::int64_t expected) {
      if (auto self = weak.lock()) self->downloadProgress(msgId, received, expected);
    };
    const FilePlaces p = *places;
    callbacks.onFinish = [weak, msgId, p](const platform::HttpResponse& resp) {
      if (auto self = weak.lock()) self->downloadEnded(msgId, p, resp);
    };
    // Success and failure share one end, because downloadEnded decides by the status and the file
    // on disk.
    callbacks.onFailure = callbacks.onFinish;
    Running running;
    running.record = record;
    // Bytes kept from an earlier attempt count as done: a temporary file of 4096 bytes starts the
    // display at 4096. A missing file gives -1, which is raised to 0.
    running.progress.done = std::max<std::int64_t>(0, fileSizeOf(p.temporaryPath));
    // The entry goes in before the request starts, so a callback finds it; the task is filled in
    // afterwards.
    downloads[msgId] = running;
    downloads[msgId].task = FileAssistantConn::startDownload(p.downloadUrl, p.finalPath, p.temporaryPath, chatHeader,
                                                             Value(Dictionary{{"MSG_ID", idOf(msgId)}}),
                                                             std::move(callbacks));
    emit(msgId, TransferKind::Download, What::Started, r, downloads[msgId].progress);
    return true;
  }

  void downloadProgress(std::int32_t msgId, std::int64_t received, std::int64_t expected) {
    // A callback may still arrive after a stop has erased the entry, and it must not bring the
    // transfer back.
    auto it = downloads.find(msgId);
    if (it == downloads.end()) return;
    it->second.progress = {received, expected};
    emit(msgId, TransferKind::Download, What::Progress, *it->second.record, it->second.progress);
  }

  void downloadEnded(std::int32_t msgId, const FilePlaces& p, const platform::HttpResponse& resp) {
    auto it = downloads.find(msgId);
    if (it == downloads.end()) return;
    // Record and progress are copied out because erasing the entry ends the iterator's use, and
    // the steps below still need both.
    RecordPtr record = it->second.record;
    const TransferProgress progress = it->second.progress;
    downloads.erase(it);
    store::ConvRecord& r = *record;
    r.isDownLoading = false;
    debug("downloadEnded," + std::to_string(resp.status));
    // Tested before the general failure, since a 404 also drops the temporary file: there is
    // nothing left on the server to continue from.
    if (resp.status == 404) {
      expireDownload(r, p);
      return;
    }
    if (!resp.ok()) {
      // The destination is only ever written by a whole download; the
      // temporary file stays for the next start.
      platform::removeItem(p.finalPath);
      storeDownloadState(r, kDownloadFailed);
      emit(msgId, TransferKind::Download, What::Failed, r, progress);
      return;
    }
    // A successful answer without content is still a failure. Both an empty file (0) and a missing
    // one (-1) end here, and the send state records that there is no file.
    if (fileSizeOf(p.finalPath) <= 0) {
      platform::removeItem(p.finalPath);
      storeSendFlag(r, kSendNoFile);
      storeDownloadState(r, kDownloadFailed);
      emit(msgId, TransferKind::Download, What::Failed, r, progress);
      return;
    }
    if (downloadedFileHook) downloadedFileHook(r);  // on the plain file: no decryption
    EncryptFileManege::encryptExistFile(p.finalPath);
    // Comes after the encryption step, so whoever reads "on device" or gets Finished meets the
    // file in its at-rest form.
    storeDownloadState(r, kDownloadOnDevice);
    r.isFileExists = true;
    emit(msgId, TransferKind::Download, What::Finished, r, progress);
  }

  void expireDownload(store::ConvRecord& r, const FilePlaces& p) {
    platform::removeItem(p.finalPath);
    platform::removeItem(p.temporaryPath);
    storeSendFlag(r, kSendNoFile);
    // For a file message expireBody takes over: it marks all messages sharing the body and
    // replaces the in-memory send state -1 by 5. Other types except pictures get only their own
    // download state set to 6.
    if (r.msg_type == store::kMsgTypeFile) {
      expireBody(r);
    } else if (r.msg_type != store::kMsgTypePic) {
      storeDownloadState(r, kDownloadExpired);
    }
    emit(r.msgId, TransferKind::Download, What::Expired, r);
  }

  // Every file message with the record's body is gone from the server.
  void expireBody(store::ConvRecord& r) {
    // The two stores update every row with this body, but only this record is changed in memory.
    // Holders of other records with the same body learn of it from the notification, which carries
    // the body and this message's id.
    store::FileListDAO::getFileListDatabase().setConvRecordsHasExpiredWithUrl(r.msg_body);
    FileAssistantDOA::getDatabase().expireDownloadsWithBody(r.msg_body);
    r.send_flag = kSendExpired;
    r.download_flag = kDownloadExpired;
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        kFileTransferNotification,
        foundation::uVarloNotification::make(kFileNonexistCmd,
                                             Dictionary{{"msg_body", r.msg_body}, {"MSG_ID", idOf(r.msgId)}}));
  }

  void stopDownload(std::int32_t msgId) {
    auto it = downloads.find(msgId);
    if (it == downloads.end()) return;
    // A transfer that has already ended delivers its end; stopping it now
    // would drop that and leave its file unencrypted under a stopped state.
    if (it->second.task && it->second.task->isFinished()) return;
    RecordPtr record = it->second.record;
    const TransferProgress progress = it->second.progress;
    // After the cancel and the erase, any late callback finds no entry and does nothing.
    if (it->second.task) it->second.task->cancel();
    downloads.erase(it);
    record->isDownLoading = false;
    // It may still have ended between the look and the cancel: its file
    // then lies at the destination, the temporary file gone.
    if (auto places = FileAssistantConn::placesOf(*record);
        places.ok() && fileSizeOf(places->finalPath) > 0 && !platform::pathExists(places->temporaryPath)) {
      EncryptFileManege::encryptExistFile(places->finalPath);
      storeDownloadState(*record, kDownloadOnDevice);
      record->isFileExists = true;
      emit(msgId, TransferKind::Download, What::Finished, *record, progress);
      return;
    }
    // The temporary file is left in place, and the next startDownload counts its size as bytes
    // already done.
    storeDownloadState(*record, kDownloadStopped);
    emit(msgId, TransferKind::Download, What::Stopped, *record, progress);
  }

  // ---- uploads ----
  void sendFileRecord(const RecordPtr& record) {
    // A message whose upload is already running is left alone, so sending twice does not upload
    // twice.
    if (!record || uploads.count(record->msgId)) return;
    store::ConvRecord& r = *record;
    auto places = FileAssistantConn::uploadPlacesOf(r);
    if (!places.ok()) {
      debug("sendFileRecord refused the record's file name: " + places.status().message());
      // No upload row has been touched yet, hence false: only the send state and the event report
      // the failure.
      uploadFailed(record, false);
      return;
    }
    Running running;
    // The entry exists from before the token request on. That makes a second send a no-op and
    // gives stopUpload something to cancel.
    running.record = record;
    running.tokenPending = true;
    uploads[r.msgId] = running;
    storeSendFlag(r, kSendUploading);
    emit(r.msgId, TransferKind::Upload, What::Started, r);
    // The older addresses take the whole file in one post, without a token request or an upload
    // row.
    if (FileAssistantConn::useOlderAddresses()) {
      startOlderUpload(record, *places);
      return;
    }
    const std::string id = idOf(r.msgId);
    UploadFileModel stored = FileAssistantDOA::getDatabase().getUploadFileWithUploadid(id);
    // A stored digest means an earlier attempt got as far as a token. Its digest, name and size
    // are used again, so the server is asked about the same upload and can say how much of it it
    // holds.
    const bool again = !stored.filemd5.empty();
    std::weak_ptr<Impl> weak = weak_from_this();
    const FilePlaces p = *places;
    // Everything the worker needs is copied here; the record itself stays with the main thread.
    const std::string userId = std::to_string(r.emp_id);
    const std::int32_t msgId = r.msgId;
    uploads[r.msgId].tokenRequest = transferRequestQueue().add([weak, p, stored, again, userId, msgId]() mutable {
      UploadFileModel model = stored;
      // The plain content (a file kept encrypted at rest goes out as it
      // reads), read once for the digest and the upload.
      auto plain = std::make_shared<platform::Data>();
      if (auto bytes = EncryptFileManege::getDataWithPath(p.finalPath)) *plain = std::move(*bytes);
      // The first attempt works out the file's identity from its plain bytes. If the file is
      // missing the digest stays empty, no token is requested, and the empty answer makes
      // tokenAnswered fail the upload.
      if (!again) {
        if (platform::pathExists(p.finalPath)) {
          model.filemd5 = platform::hexString(platform::md5(platform::ByteView(*plain)));
          model.filesize = static_cast<std::int32_t>(plain->size());
        }
        model.filename = p.finalName;
        model.type = p.uploadKind;
        model.userid = userId;
      }
      std::optional<Dictionary> answer;
      if (!model.filemd5.empty()) answer = FileAssistantConn::getUploadFileToken(model);
      platform::mainQueue().async([weak, p, model, again, answer, msgId, plain] {
        // The bytes are moved on rather than copied; the shared pointer carried them from the
        // worker to here.
        if (auto self = weak.lock()) self->tokenAnswered(msgId, p, model, again, answer, std::move(*plain));
      });
    });
  }

  void tokenAnswered(std::int32_t msgId, const FilePlaces& p, const UploadFileModel& model, bool again,
                     const std::optional<Dictionary>& answer, platform::Data plain) {
    auto it = uploads.find(msgId);
    if (it == uploads.end() || !it->second.tokenPending) return;  // stopped meanwhile
    it->second.tokenPending = false;
    RecordPtr record = it->second.record;
    const std::string id = idOf(msgId);
    auto& doa = FileAssistantDOA::getDatabase();
    const bool succeeded = answer && (*answer)["result"].isString() && (*answer)["result"].string() == "success";
    const auto token = answer ? FileAssistantConn::tokenOfAnswer(*answer) : std::nullopt;
    // The token later becomes part of the local file name, so one that localNameOf refuses fails
    // the upload like a missing token.
    if (!succeeded || !token || !FileAssistantConn::localNameOf(*token).ok()) {
      uploadFailed(record, true);
      return;
    }
    const std::int64_t start = (*answer)["uploadsize"].isNumber() ? (*answer)["uploadsize"].longLongValue() : 0;
    // A resumed upload only needs the new token and offset in its row; the file identity stays as
    // first stored.
    if (again) {
      doa.updateUploadFileModelWithUploadid(id, *token, static_cast<std::int32_t>(start));
      doa.updateUploadStateWithUploadid(id, kUploadTokenObtained);
    } else {
      const Dictionary row{{"upload_id", id},         {"userid", model.userid},
                           {"filemd5", model.filemd5}, {"filename", model.filename},
                           {"filesize", model.filesize}, {"type", model.type},
                           {"token", *token},          {"upload_start_index", static_cast<long long>(start)},
                           {"upload_state", static_cast<int>(kUploadTokenObtained)}};
      debug("tokenAnswered 保存上传记录到数据库:" + id);
      // An insert refused because the id already has a row falls back to updating that row's token
      // and offset.
      if (!doa.addOneFileUploadRecord(row)) doa.updateUploadFileModelWithUploadid(id, *token, static_cast<int>(start));
    }
    // The whole length is the upload row's, never the record's file_size
    // (seconds for a voice clip).
    const UploadFileModel row = doa.getUploadFileWithUploadid(id);
    const std::int64_t size = row.filesize;
    // For a row of 10000 bytes, a start of 10000 means the server has everything and the upload
    // succeeds without sending, 12000 fails below, and 4000 sends from byte 4000 on.
    if (start == size) {
      uploadSucceeded(msgId, *token);
      return;
    }
    if (start > size) {
      debug("tokenAnswered: the server says it holds more than the file");
      uploadFailed(record, true);
      return;
    }
    // A negative offset from the server is taken as a start from the beginning.
    const std::int64_t from = start < 1 ? 0 : start;
    std::weak_ptr<Impl> weak = weak_from_this();
    platform::HttpCallbacks callbacks;
    // The request counts only its own bytes, so the offset is added. Starting at 4000 of 10000,
    // 1000 bytes sent show as 5000 of 10000.
    callbacks.onBytesSent = [weak, msgId, from, size](std::int64_t sent, std::int64_t) {
      if (auto self = weak.lock()) self->uploadProgress(msgId, from + sent, size);
    };
    const std::string t = *token;
    callbacks.onFinish = [weak, msgId, t](const platform::HttpResponse& resp) {
      debug("uploadEnded status code is " + std::to_string(resp.status));
      // A completed request is not yet a stored file: the answer's body has to say success,
      // otherwise the upload fails.
      if (auto self = weak.lock()) self->uploadAnswered(msgId, t, FileAssistantConn::answerSucceeded(resp.bodyText()));
    };
    callbacks.onFailure = [weak, msgId, t](const platform::HttpResponse&) {
      if (auto self = weak.lock()) self->uploadAnswered(msgId, t, false);
    };
    // The offset belongs to the bytes the row describes. If the file has another length now, or
    // can no longer be read, continuing would join parts of two different contents.
    if (static_cast<std::int64_t>(plain.size()) != size) {
      debug("tokenAnswered: the file is not the one the upload row names");
      uploadFailed(record, true);
      return;
    }
    auto task = FileAssistantConn::startResumableUpload(
        std::move(plain), *token, p.uploadKind, from,
        Value(Dictionary{{"MSG_ID", id},
                         {"Start_Index", std::to_string(from)},
                         {"Total_length", std::to_string(size)},
                         {"Token", *token}}),
        std::move(callbacks));
    // Without a started task the failure is reported here, so the entry does not stay behind as
    // running.
    if (!task.ok()) {
      uploadFailed(record, true);
      return;
    }
    // The iterator is still usable, because each branch above that erases the entry also returns.
    it->second.task = *task;
    it->second.progress = {from, size};
    // Only file and video messages have their row moved on to the running state; for other types
    // it stays at token obtained until the upload fails.
    if (record->msg_type == store::kMsgTypeFile || record->msg_type == store::kMsgTypeVideo) {
      doa.updateUploadStateWithUploadid(id, kUploadRunning);
    }
    emit(msgId, TransferKind::Upload, What::Progress, *record, it->second.progress);
  }

  void startOlderUpload(const RecordPtr& record, const FilePlaces& p) {
    const std::int32_t msgId = record->msgId;
    std::weak_ptr<Impl> weak = weak_from_this();
    platform::HttpCallbacks callbacks;
    callbacks.onBytesSent = [weak, msgId](std::int64_t sent, std::int64_t total) {
      if (auto self = weak.lock()) self->uploadProgress(msgId, sent, total);
    };
    callbacks.onFinish = [weak, msgId](const platform::HttpResponse& resp) {
      auto self = weak.lock();
      if (!self) return;
      // The body is the bare key, not JSON. Trailing line ends and spaces are cut, so "abc"
      // followed by a line break gives "abc"; left in, they would end up in the file name and the
      // message body.
      std::string key = resp.bodyText();
      while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
      const bool ok = resp.status == 200 && FileAssistantConn::localNameOf(key).ok();
      self->uploadAnswered(msgId, key, ok);
    };
    callbacks.onFailure = [weak, msgId](const platform::HttpResponse&) {
      if (auto self = weak.lock()) self->uploadAnswered(msgId, "", false);
    };
    auto task = FileAssistantConn::startOlderUpload(p.finalPath, record->msg_type,
                                                    Value(Dictionary{{"MSG_ID", idOf(msgId)}}), std::move(callbacks));
    if (!task.ok()) {
      uploadFailed(record, false);
      return;
    }
    // Filled in only after the request has started. There is no token request on this path, so the
    // pending mark that sendFileRecord set is cleared here.
    uploads[msgId].tokenPending = false;
    uploads[msgId].task = *task;
  }

  // Both upload ways report through here with totals for the whole transfer: the resumable one has
  // added its offset already, the older one passes the request's own numbers.
  void uploadProgress(std::int32_t msgId, std::int64_t done, std::int64_t total) {
    auto it = uploads.find(msgId);
    if (it == uploads.end()) return;
    it->second.progress = {done, total};
    emit(msgId, TransferKind::Upload, What::Progress, *it->second.record, it->second.progress);
  }

  void uploadAnswered(std::int32_t msgId, const std::string& token, bool succeeded) {
    auto it = uploads.find(msgId);
    // An answer that arrives after stopUpload finds no entry and leaves the stopped state alone.
    if (it == uploads.end()) return;
    if (succeeded) {
      uploadSucceeded(msgId, token);
    } else {
      uploadFailed(it->second.record, true);
    }
  }

  // hasRow tells whether an upload row may exist that should be marked failed; the send state and
  // the event follow in either case. The record need not be in the map, as when its file name was
  // refused before the upload began, and the progress is then zero.
  void uploadFailed(const RecordPtr& record, bool hasRow) {
    store::ConvRecord& r = *record;
    const TransferProgress progress = uploads.count(r.msgId) ? uploads[r.msgId].progress : TransferProgress{};
    uploads.erase(r.msgId);
    if (hasRow) FileAssistantDOA::getDatabase().updateUploadStateWithUploadid(idOf(r.msgId), kUploadFailed);
    storeSendFlag(r, kSendFailed);
    emit(r.msgId, TransferKind::Upload, What::Failed, r, progress);
  }

  // The file is on the server under `token`: it takes its token name, the
  // stored record the token as body, and the send hook sends it.
  void uploadSucceeded(std::int32_t msgId, const std::string& token) {
    auto it = uploads.find(msgId);
    if (it == uploads.end()) return;
    // This copy keeps the record alive once its entry is erased.
    RecordPtr record = it->second.record;
    const TransferProgress progress = it->second.progress;
    uploads.erase(it);
    store::ConvRecord& r = *record;
    const std::string folder = foundation::StringUtil::newRcvFilePath();
    std::string oldName;
    std::string newName;
    std::optional<std::string> storedFileName;
    // The old name is derived from the current body, so this has to run before storeOnServer
    // overwrites it. A file message keeps the name the user sees, and only its name on disk
    // changes with the token.
    if (r.msg_type == store::kMsgTypeFile) {
      if (auto n = FileAssistantConn::storedFileNameOf(r.file_name, r.msg_body); n.ok()) oldName = *n;
      if (auto n = FileAssistantConn::storedFileNameOf(r.file_name, token); n.ok()) newName = *n;
      storedFileName = r.file_name;
    } else if (r.msg_type == store::kMsgTypeLongMsg) {
      // A long message's file is named by its key alone, and file_name is left as it is because
      // storedFileName stays empty.
      oldName = foundation::StringUtil::getLongMsgNameByKey(r.msg_body);
      newName = foundation::StringUtil::getLongMsgNameByKey(token);
    } else {
      oldName = r.file_name;
      // Other types are renamed to the token with the old extension: "a1.jpg" with token T9
      // becomes "T9.jpg", and a name without an extension becomes just "T9". The new name is
      // stored as well, so that the record still leads to its file.
      const std::string ext = extensionOf(oldName);
      newName = ext.empty() ? token : token + "." + ext;
      storedFileName = newName;
    }
    // The order matters: the file gets its new name, then the record points to it, then observers
    // look, and the message goes out last with the token as its body.
    moveFile(folder, oldName, newName);
    storeOnServer(r, token, storedFileName);
    emit(msgId, TransferKind::Upload, What::Finished, r, progress);
    send(r);
  }

  // The record's file is on the server under `token`: the stored record (a
  // mass record through the mass hooks) gets it as body, and send state 0.
  void storeOnServer(store::ConvRecord& r, const std::string& token, const std::optional<std::string>& fileName) {
    r.msg_body = token;
    // An absent name leaves the record's file_name alone, and the stores receive the same absent
    // value.
    if (fileName) r.file_name = *fileName;
    r.send_flag = kSendSending;
    if (r.conv_type == kConvTypeMass) {
      if (mass.updateConvRecord) mass.updateConvRecord(r.msgId, token, fileName, r.msg_type);
    } else {
      store::uVarloDAO::getDatabase().updateConvRecord(idOf(r.msgId), token, fileName, "", "", r.msg_type);
    }
  }

  void send(const store::ConvRecord& r) {
    // A set hook replaces the connection's own sender entirely.
    if (sendHook) {
      sendHook(r);
    } else {
      connection::conn::getConn().sender().reSendMsg(r);
    }
  }

  // Renames a message's file through the encrypted store; the source goes
  // only once the copy is written.
  static void moveFile(const std::string& folder, const std::string& oldName, const std::string& newName) {
    // An empty name means that no valid file name could be formed; the file then stays where it
    // is.
    if (oldName.empty() || newName.empty() || oldName == newName) return;
    const std::string from = folder + "/" + oldName;
    const std::string to = folder + "/" + newName;
    // A file already lying under the token name is taken to be the same content, so the source is
    // dropped and not written over it.
    if (platform::pathExists(to)) {
      debug("moveFile 文件token对应的文件已经存在");
      platform::removeItem(from);
      return;
    }
    // A file already in its at-rest form (an envelope, or any file while
    // the store does not encrypt) only changes its name.
    const bool atRest =
        !foundation::uVarloConfig::getConfig().needFixSecurityGap() || EncryptFileManege::fileHasEnvelopeHeader(from);
    if (atRest && platform::moveItem(from, to).isOk()) {
      return;
    }
    // Reached by a plain file while the store encrypts, and by a rename that failed. Reading and
    // saving through the store gives the new file its at-rest form.
    if (EncryptFileManege::saveFileWithPath(to, EncryptFileManege::getDataWithPath(from))) {
      platform::removeItem(from);
    } else {
      debug("moveFile could not write the file under its token name; the source is kept");
    }
  }

  void stopUpload(std::int32_t msgId) {
    auto it = uploads.find(msgId);
    if (it == uploads.end()) return;
    RecordPtr record = it->second.record;
    const TransferProgress progress = it->second.progress;
    // Depending on the stage there is a task, a token request or both. A token request already
    // being worked on may still answer, and tokenAnswered then finds no entry.
    if (it->second.task) it->second.task->cancel();
    if (it->second.tokenRequest) it->second.tokenRequest->cancel();
    // The upload row is not touched, so a later send finds its digest and can continue where the
    // server stopped.
    uploads.erase(it);
    storeSendFlag(*record, kSendStopped);
    emit(msgId, TransferKind::Upload, What::Stopped, *record, progress);
  }

  // ---- forwarding ----
  void forwardFileRecord(const RecordPtr& record) {
    if (!record) return;
    std::weak_ptr<Impl> weak = weak_from_this();
    const std::string url = FileAssistantConn::existenceCheckUrl(record->msg_body);
    transferRequestQueue().add([weak, url, record] {
      int status = FileAssistantConn::getStatusCodeOfValidatingFileWithURLString(url);
      debug("forwardFileRecord 检查文件是否有效的url:" + FileAssistantConn::redacted(url) +
            " 检查结果:" + std::to_string(status));
      platform::mainQueue().async([weak, record, status] {
        // A 400 from the check is treated like 404, so it also leads to a new upload or to the
        // expired state.
        if (auto self = weak.lock()) self->checked(record, status == 400 ? 404 : status);
      });
    });
  }

  void checked(const RecordPtr& record, int status) {
    store::ConvRecord& r = *record;
    if (status == 200) {
      std::string token;
      // The body is stored without its underscores, so "ab_12" is sent as "ab12". The file name
      // stays the same and nothing is renamed on disk.
      for (char c : r.msg_body) {
        if (c != '_') token += c;
      }
      storeOnServer(r, token, r.file_name);
      // No bytes were moved, so 1 of 1 stands for a complete transfer.
      emit(r.msgId, TransferKind::Upload, What::Finished, r, TransferProgress{1, 1});
      send(r);
      return;
    }
    if (status == 404) {
      auto places = FileAssistantConn::uploadPlacesOf(r);
      // The server lost the file but a local copy exists, even an empty one: it goes through a
      // normal upload, which gets a new token and sends the message at its end.
      if (places.ok() && fileSizeOf(places->finalPath) >= 0) {
        sendFileRecord(record);
        return;
      }
      storeSendFlag(r, kSendExpired);
      // For a file message the other messages with the same body expire too; other types mark only
      // this record.
      if (r.msg_type == store::kMsgTypeFile) expireBody(r);
      emit(r.msgId, TransferKind::Upload, What::Expired, r);
      return;
    }
    // Any other status says nothing about the file, so the message fails and can be tried again
    // without being marked expired.
    storeSendFlag(r, kSendFailed);
    emit(r.msgId, TransferKind::Upload, What::Failed, r);
  }

  // ---- voice to text ----
  std::map<std::int32_t, std::shared_ptr<platform::HttpTask>> voicePosts;

  // False means that nothing was started and done will not be called: no record, a post for this
  // message already out, a refused name or an unreadable file.
  bool postVoiceForText(const RecordPtr& record, TextAnswer done) {
    if (!record || voicePosts.count(record->msgId)) return false;
    auto name = FileAssistantConn::localNameOf(record->file_name);
    if (!name.ok()) return false;
    auto bytes = EncryptFileManege::getDataWithPath(foundation::StringUtil::newRcvFilePath() + "/" + *name);
    if (!bytes) return false;
    platform::HttpRequest req;
    req.method = "POST";
    // The query is built before the bytes move into the body, because its digest and size are
    // computed from them.
    req.url = foundation::ServerConfig::shareServerConfig().getAudioToTxtURL() + voiceTextQuery(*name, *bytes);
    req.body = platform::HttpBody::bytes(std::move(*bytes), "application/octet-stream");
    req.timeoutSeconds = FileAssistantConn::requestTimeout();
    req.retriesOnTimeout = 3;
    req.userInfo = Value(Dictionary{{"MSG_ID", idOf(record->msgId)}});
    req.maxBodyBytes = platform::kMaxJsonBodyBytes;
    const std::int32_t msgId = record->msgId;
    std::weak_ptr<Impl> weak = weak_from_this();
    auto finish = [weak, msgId, done](const platform::HttpResponse& resp) {
      auto self = weak.lock();
      if (!self) return;
      // Erased before done runs, so the callback may post the same message again.
      self->voicePosts.erase(msgId);
      // The answer is the user's words: only its size goes to the log.
      debug("postVoiceForText status code is " + std::to_string(resp.status) + " response length is " +
            std::to_string(resp.body.size()));
      if (done) done(resp.status, resp.bodyText());
    };
    platform::HttpCallbacks callbacks;
    callbacks.onFinish = finish;
    callbacks.onFailure = finish;
    // The entry blocks a second post for the message until finish erases it.
    voicePosts[msgId] = platform::HttpClient::shared().start(std::move(req), std::move(callbacks));
    return true;
  }

  // Drops every transfer without storing a state or telling observers; used when the service goes
  // away. Clearing the maps makes late callbacks find nothing to act on.
  void cancelAll() {
    for (auto& [id, task] : voicePosts) {
      if (task) task->cancel();
    }
    voicePosts.clear();
    for (auto& [id, running] : downloads) {
      if (running.task) running.task->cancel();
    }
    for (auto& [id, running] : uploads) {
      if (running.task) running.task->cancel();
      if (running.tokenRequest) running.tokenRequest->cancel();
    }
    downloads.clear();
    uploads.clear();
  }
};

// One queue with a fixed number of workers serves the token requests of chat messages and of
// batches as well as the forwarding checks, so these blocking requests wait for each other instead
// of each taking a thread.
platform::OperationQueue& transferRequestQueue() {
  // Leaked on purpose: a request may still answer while statics go.
  static auto* queue = new platform::OperationQueue("transfer requests", kTransferRequestWorkers);
  return *queue;
}

FileTransferService& FileTransferService::shared() {
  // Created once and not deleted, so the destructor's cancelAll does not run for this instance.
  static auto* service = new FileTransferService();
  return *service;
}

// Impl has to be made as a shared_ptr, since weak_from_this gives an empty pointer otherwise and
// every callback would do nothing.
FileTransferService::FileTransferService() : impl_(std::make_shared<Impl>()) {}
FileTransferService::~FileTransferService() { impl_->cancelAll(); }

bool FileTransferService::startDownload(const RecordPtr& record, bool chatHeader) {
  return impl_->startDownload(record, chatHeader);
}
void FileTransferService::stopDownload(std::int32_t msgId) { impl_->stopDownload(msgId); }
bool FileTransferService::isDownloading(std::int32_t msgId) const { return impl_->downloads.count(msgId) > 0; }
// A copy of the numbers at this moment; none when the message has no running download, which
// differs from a running one that is still at zero.
std::optional<TransferProgress> FileTransferService::downloadProgress(std::int32_t msgId) const {
  auto it = impl_->downloads.find(msgId);
  if (it == impl_->downloads.end()) return std::nullopt;
  return it->second.progress;
}
FileTransferService::RecordPtr FileTransferService::downloadingRecord(std::int32_t msgId) const {
  auto it = impl_->downloads.find(msgId);
  return it == impl_->downloads.end() ? nullptr : it->second.record;
}

void FileTransferService::sendFileRecord(const RecordPtr& record) { impl_->sendFileRecord(record); }
void FileTransferService::stopUpload(std::int32_t msgId) { impl_->stopUpload(msgId); }
bool FileTransferService::isUploading(std::int32_t msgId) const { return impl_->uploads.count(msgId) > 0; }
std::optional<TransferProgress> FileTransferService::uploadProgress(std::int32_t msgId) const {
  auto it = impl_->uploads.find(msgId);
  if (it == impl_->uploads.end()) return std::nullopt;
  return it->second.progress;
}
void FileTransferService::forwardFileRecord(const RecordPtr& record) { impl_->forwardFileRecord(record); }
bool FileTransferService::postVoiceForText(const RecordPtr& record, TextAnswer done) {
  return impl_->postVoiceForText(record, std::move(done));
}
bool FileTransferService::isPostingVoice(std::int32_t msgId) const { return impl_->voicePosts.count(msgId) > 0; }

FileTransferService::ObserverId FileTransferService::addObserver(Observer observer) {
  // Ids start at 1 and count up, so the id of a removed observer does not later name another one.
  const ObserverId id = impl_->nextObserver++;
  impl_->observers[id] = std::move(observer);
  return id;
}
void FileTransferService::removeObserver(ObserverId id) { impl_->observers.erase(id); }

// Each setter replaces the earlier hook. An empty send hook brings back the connection's sender,
// and an empty network test the connection's own answer.
void FileTransferService::setSendHook(SendHook hook) { impl_->sendHook = std::move(hook); }
void FileTransferService::setMassRecordHooks(MassRecordHooks hooks) { impl_->mass = std::move(hooks); }
void FileTransferService::setNetworkTest(std::function<bool()> usable) { impl_->networkUsable = std::move(usable); }
void FileTransferService::setDownloadedFileHook(std::function<void(const store::ConvRecord&)> hook) {
  impl_->downloadedFileHook = std::move(hook);
}

}  // namespace files
