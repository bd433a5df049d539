#include "broadcast/ui/robot_file_util.h"

#include <algorithm>

#include "apps/app_util.h"
#include "broadcast/robot_answer.h"
#include "chat/render/chat_cell_hooks.h"
#include "chat/render/msg_cells.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/device_util.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/url.h"

namespace broadcast {

namespace {

using foundation::LogUtil::debug;
namespace ui = platform::ui;

const RobotResponseModel* robotAnswerOf(const store::ConvRecord& record) {
  return dynamic_cast<const RobotResponseModel*>(record.robotModel.get());
}

bool isMediaAnswer(std::int32_t type) { return type == kRobotMusic || type == kRobotVideo; }
bool isArticleAnswer(std::int32_t type) { return type == kRobotImgTxt || type == kRobotWiki; }

// A name the answer gives must already be one plain component: a name that
// the sanitiser would cut or refuse is refused, never reduced.
std::string robotPlainFileName(const std::string& name) {
  auto clean = platform::sanitizeOutsideName(name);
  if (!clean.ok() || clean.value() != name) return "";
  return name;
}

// The extension of the URL's last path segment ("" when it has none).
std::string robotUrlPathExtension(const platform::Url& url) {
  const std::string& path = url.path;
  const std::size_t slash = path.rfind('/');
  const std::string segment = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = segment.rfind('.');
  if (dot == std::string::npos || dot + 1 >= segment.size()) return "";
  return segment.substr(dot + 1);
}

bool robotUrlFetchable(const std::string& url) {
  auto parsed = platform::parseUrl(url);
  if (!parsed.ok()) return false;
  return parsed.value().scheme == "http" || parsed.value().scheme == "https";
}

bool onMobileNetwork() {
  auto hooks = connection::conn::getConn().hooks();
  return hooks && hooks->netType() == 1;
}

// A record of the download list: what the chat and the announcement need.
std::shared_ptr<store::ConvRecord> listedCopyOf(const store::ConvRecord& record) {
  auto copy = std::make_shared<store::ConvRecord>();
  copy->msgId = record.msgId;
  copy->conv_id = record.conv_id;
  copy->conv_type = record.conv_type;
  copy->emp_id = record.emp_id;
  copy->msg_type = record.msg_type;
  copy->msg_body = record.msg_body;
  copy->msg_time = record.msg_time;
  copy->msg_flag = record.msg_flag;
  copy->file_name = record.file_name;
  copy->file_size = record.file_size;
  copy->origin_msg_id = record.origin_msg_id;
  copy->robotModel = record.robotModel;
  copy->fileNameAndSize = record.fileNameAndSize;
  return copy;
}

// The chat's shown cell of the record with that id, or null.
ui::TableViewCell* shownRobotCell(std::int32_t msgId) {
  auto chat = chat::talkSessionViewController::getTalkSession();
  const std::int32_t index = chat->getArrayIndexByMsgId(msgId);
  if (index < 0 || !chat->chatTableView) return nullptr;
  return chat->chatTableView->cellForRow(chat->getIndexPathByIndex(index));
}

}  // namespace

// ---- RobotUtil ----

std::string RobotUtil::getDownloadFileNameByFileUrl(const std::string& url) {
  if (url.empty()) return "";
  auto parsed = platform::parseUrl(url);
  if (!parsed.ok()) return "";
  std::string name = apps::APPUtil::keyForURL(url);
  const std::string extension = robotUrlPathExtension(parsed.value());
  if (!extension.empty()) name += "." + extension;
  debug("getDownloadFileNameByFileUrl fileName is " + name);
  return robotPlainFileName(name);
}

std::string RobotUtil::getDownloadUrlWithConvRecord(const store::ConvRecord& record) {
  const RobotResponseModel* answer = robotAnswerOf(record);
  if (!answer) return "";
  const std::int32_t type = answer->msgType();
  if (isArticleAnswer(type)) {
    if (answer->imgtxtArray.empty()) return "";
    return answer->imgtxtArray.front().picUrl.value_or("");
  }
  if (type == kRobotPicture || isMediaAnswer(type)) return answer->msgFileDownloadUrl;
  return "";
}

std::string RobotUtil::getDownloadFilePathWithConvRecord(const store::ConvRecord& record) {
  const RobotResponseModel* answer = robotAnswerOf(record);
  if (!answer) return "";
  const std::int32_t type = answer->msgType();
  std::string name;
  if (isMediaAnswer(type)) {
    name = robotPlainFileName(answer->msgFileName);
  } else if (isArticleAnswer(type) || type == kRobotPicture) {
    name = getDownloadFileNameByFileUrl(getDownloadUrlWithConvRecord(record));
  }
  if (name.empty()) return "";
  const std::string folder = foundation::StringUtil::getRobotFilePath();
  if (folder.empty()) return "";
  auto path = platform::safeChild(folder, name);
  return path.ok() ? path.value() : "";
}

std::int32_t RobotUtil::getIMMsgTypeOfRobotRecord(store::ConvRecord& record) {
  return broadcast::getIMMsgTypeOfRobotRecord(record);
}

// ---- RobotFileUtil ----

struct RobotFileUtil::Transfer {
  std::string path;
  std::shared_ptr<platform::HttpTask> task;
};

std::shared_ptr<RobotFileUtil> RobotFileUtil::getUtil() {
  static const auto util = std::make_shared<RobotFileUtil>();
  return util;
}

void RobotFileUtil::downloadRobotFile1(store::ConvRecord& record) {
  const RobotResponseModel* answer = robotAnswerOf(record);
  if (onMobileNetwork() || !answer || !isMediaAnswer(answer->msgType())) {
    downloadRobotFile2(record);
    return;
  }
  showPrompt(record);
}

void RobotFileUtil::showPrompt(const store::ConvRecord& record) {
  using foundation::StringUtil::getLocalizableString;
  const std::string message =
      platform::format("%@【%@】?", {getLocalizableString("confirm_to_download_file"), record.fileNameAndSize});
  auto alert = std::make_shared<ui::AlertView>(foundation::StringUtil::getAlertTitle(), message, weak_from_this(),
                                               getLocalizableString("cancel"),
                                               std::vector<std::string>{getLocalizableString("confirm")});
  alert->setTag(kRobotDownloadAlertTag);
  auto id = std::make_shared<ui::Label>();
  id->setTag(kRobotDownloadAlertMsgIdTag);
  id->setText(std::to_string(record.msgId));
  id->setHidden(true);
  alert->addSubview(id);
  alert->show();
}

void RobotFileUtil::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  if (alert.tag() != kRobotDownloadAlertTag || index != 1) return;
  auto* label = dynamic_cast<ui::Label*>(alert.viewWithTag(kRobotDownloadAlertMsgIdTag));
  if (!label) return;
  const std::int32_t msgId = platform::Value(label->text()).intValue();
  auto chat = chat::talkSessionViewController::getTalkSession();
  const std::int32_t shown = chat->getArrayIndexByMsgId(msgId);
  if (shown < 0) return;
  downloadRobotFile2(*chat->convRecordArray[static_cast<std::size_t>(shown)]);
}

const RobotFileUtil::Entry* RobotFileUtil::findEntry(std::int32_t msgId) const {
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    if (it->record->msgId == msgId) return &*it;
  }
  return nullptr;
}

void RobotFileUtil::downloadRobotFile2(store::ConvRecord& record) {
  const std::string url = RobotUtil::getDownloadUrlWithConvRecord(record);
  const std::string path = RobotUtil::getDownloadFilePathWithConvRecord(record);
  if (url.empty() || path.empty()) return;
  if (!robotUrlFetchable(url)) {
    debug("downloadRobotFile2: not fetched, neither http nor https: " + url);
    return;
  }
  const Entry* running = findEntry(record.msgId);
  std::shared_ptr<Transfer> transfer;
  if (running) {
    transfer = running->transfer;
  } else {
    // Another record naming the same file shares its transfer.
    for (const Entry& e : list_) {
      if (e.transfer->path == path) transfer = e.transfer;
    }
  }
  if (!transfer) {
    transfer = std::make_shared<Transfer>();
    transfer->path = path;
    platform::HttpRequest request;
    request.url = platform::percentEscape(url, platform::PercentSet::LegacyUrl);
    request.download = platform::HttpDownload{path, path + ".download", true};
    request.timeoutSeconds = foundation::StringUtil::getRequestTimeout(onMobileNetwork() ? 1 : 0);
    request.retriesOnTimeout = 3;
    request.maxBodyBytes = platform::kMaxMediaBodyBytes;
    request.userInfo = platform::Value(platform::Dictionary{{"MSG_ID", std::to_string(record.msgId)}});
    debug("downloadRobotFile2 url is " + request.url + " downloadPath is " + path);
    std::weak_ptr<RobotFileUtil> weak = weak_from_this();
    std::weak_ptr<Transfer> weakTransfer = transfer;
    auto done = [weak, weakTransfer](const platform::HttpResponse& response) {
      auto self = weak.lock();
      auto t = weakTransfer.lock();
      if (self && t) self->finished(t, response);
    };
    platform::HttpClient& client = http_ ? *http_ : platform::HttpClient::shared();
    platform::HttpCallbacks callbacks;
    callbacks.onFinish = done;
    callbacks.onFailure = done;
    transfer->task = client.start(std::move(request), std::move(callbacks));
  }
  if (!running) list_.push_back({listedCopyOf(record), transfer});
  const Entry& entry = *findEntry(record.msgId);
  const platform::Value request = platform::Value::object(transfer->task);
  for (store::ConvRecord* r : {entry.record.get(), &record}) {
    r->isDownLoading = true;
    r->download_flag = kRobotFileRunning;
    r->downloadRequest = request;
  }
  const RobotResponseModel* answer = robotAnswerOf(record);
  if (!answer || isArticleAnswer(answer->msgType())) return;
  if (ui::TableViewCell* cell = shownRobotCell(record.msgId)) {
    if (isMediaAnswer(answer->msgType())) chat::talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, record);
    if (ui::View* status = cell->viewWithTag(chat::msgtag::kFailMark)) status->setHidden(true);
    if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(chat::msgtag::kSpinner))) {
      spinner->startAnimating();
    }
  }
}

void RobotFileUtil::finished(const std::shared_ptr<Transfer>& transfer, const platform::HttpResponse& response) {
  // Only a usable answer moves the temporary file into place; the file must
  // then be there.
  const bool usable = response.ok() && (response.status == 200 || response.status == 206 || response.status == 416);
  const bool done = usable && platform::pathExists(transfer->path);
  debug(platform::format("downloadFileComplete status code is %d", {response.status}));
  if (!done) debug("downloadFileFail," + response.errorMessage);
  announce(transfer, done ? kRobotFileDownloaded : kRobotFileDownloadFailed);
}

void RobotFileUtil::announce(const std::shared_ptr<Transfer>& transfer, int cmdId) {
  std::vector<std::shared_ptr<store::ConvRecord>> records;
  for (auto it = list_.begin(); it != list_.end();) {
    if (it->transfer == transfer) {
      it->record->isDownLoading = false;
      it->record->downloadRequest = platform::Value();
      records.push_back(it->record);
      it = list_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& record : records) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        kDownloadRobotFileResultNotification,
        foundation::uVarloNotification::make(cmdId, platform::Dictionary{{kRobotFileRecordKey, platform::Value::object(record)}}));
  }
}

bool RobotFileUtil::isRecordInDownloadList(const store::ConvRecord& record) const {
  return findEntry(record.msgId) != nullptr;
}

void RobotFileUtil::removeRecordFromDownloadList(const store::ConvRecord& record) {
  auto it = std::find_if(list_.rbegin(), list_.rend(), [&](const Entry& e) { return e.record->msgId == record.msgId; });
  if (it == list_.rend()) return;
  Entry entry = *it;
  list_.erase(std::next(it).base());
  const bool shared = std::any_of(list_.begin(), list_.end(), [&](const Entry& e) { return e.transfer == entry.transfer; });
  if (!shared && entry.transfer->task) {
    entry.transfer->task->setOnBytesReceived(nullptr);
    entry.transfer->task->cancel();
  }
  entry.record->isDownLoading = false;
  entry.record->downloadRequest = platform::Value();
}

void RobotFileUtil::setDownloadPropertyOfRecord(store::ConvRecord& record) const {
  const Entry* entry = findEntry(record.msgId);
  if (!entry) return;
  record.isDownLoading = entry->record->isDownLoading;
  record.download_flag = entry->record->download_flag;
  record.downloadRequest = entry->record->downloadRequest;
}

std::vector<std::shared_ptr<store::ConvRecord>> RobotFileUtil::downloadRecordList() const {
  std::vector<std::shared_ptr<store::ConvRecord>> records;
  for (const Entry& e : list_) records.push_back(e.record);
  return records;
}

void RobotFileUtil::resetForTesting() {
  for (const Entry& e : list_) {
    if (e.transfer->task) e.transfer->task->cancel();
  }
  list_.clear();
  http_ = nullptr;
}

void installRobotFileDownloads() {
  chat::setRobotFileDownloads(
      {[](store::ConvRecord& record) { RobotFileUtil::getUtil()->setDownloadPropertyOfRecord(record); },
       [](store::ConvRecord& record) { RobotFileUtil::getUtil()->downloadRobotFile1(record); }});
  chat::updateChatCellSlots([](chat::ChatCellSlots& slots) {
    slots.robotDownloadFilePath = [](const store::ConvRecord& record) {
      return RobotUtil::getDownloadFilePathWithConvRecord(record);
    };
  });
}

}  // namespace broadcast
