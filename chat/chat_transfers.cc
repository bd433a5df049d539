#include "chat/chat_transfers.h"

#include <atomic>
#include <map>

#include "chat/audio_to_text_view.h"
#include "chat/chat_message_table.h"
#include "chat/chat_seams.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "files/cloud_file_util.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_assistant_doa.h"
#include "files/file_transfer_service.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "chat/talk_session_util2.h"
#include "message/voice/audio_txt_dao.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/file_list_store.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace {

namespace ui = platform::ui;
using foundation::LogUtil::debug;
using foundation::StringUtil::getLocalizableString;
using platform::Dictionary;
using platform::Value;
using RecordPtr = std::shared_ptr<store::ConvRecord>;
using What = files::TransferEvent::What;

// Send and download states these transfers move (the service stores them).
constexpr std::int32_t kXferSendSending = 0;
constexpr std::int32_t kXferSendUploading = 2;
constexpr std::int32_t kXferSendFailed = 3;
constexpr std::int32_t kXferSendStopped = 4;
constexpr std::int32_t kXferSendExpired = 5;
constexpr std::int32_t kXferSendForwardWaiting = 6;
constexpr std::int32_t kXferSendRobotText = 7;
constexpr std::int32_t kXferDownRunning = 3;
constexpr std::int32_t kXferDownFailed = 4;
constexpr std::int32_t kXferDownStopped = 5;
constexpr std::int32_t kXferDownNotOnServer = 6;
constexpr double kXferBatchInterval = 1.0;
// Chars of a forwarded long text that name it.
constexpr std::size_t kXferLongNameChars = 16;

std::shared_ptr<talkSessionViewController> xferScreen() { return talkSessionViewController::getTalkSession(); }

bool xferNetworkUsable() {
  auto hooks = connection::conn::getConn().hooks();
  return !hooks || hooks->isNetworkUsable();
}

bool xferOnCellular() {
  auto hooks = connection::conn::getConn().hooks();
  return hooks && hooks->netType() == 1;
}

files::FileTransferService& xferService() { return files::FileTransferService::shared(); }
message::talkSessionUtil2& xferLists() { return message::talkSessionUtil2::getTalkSessionUtil(); }

void xferSpin(ui::View* view, bool on) { spinRowIndicator(view, on); }

void xferShow(ui::View* view, bool shown) {
  if (view) view->setHidden(!shown);
}

// The shown cell of the record at `index` (none when its row is not built).
ui::TableViewCell* xferCellAt(talkSessionViewController& screen, std::int32_t index) {
  if (index < 0 || !screen.chatTableView) return nullptr;
  return screen.chatTableView->cellForRow(screen.getIndexPathByIndex(index));
}

RecordPtr xferShown(talkSessionViewController& screen, std::int32_t msgId, std::int32_t* index = nullptr) {
  const std::int32_t i = screen.getArrayIndexByMsgId(msgId);
  if (index) *index = i;
  return i < 0 ? nullptr : screen.convRecordArray[static_cast<std::size_t>(i)];
}

// The record under a tap in the chat table.
RecordPtr xferRecordAtGesture(ui::GestureRecognizer& gesture) {
  auto screen = xferScreen();
  ui::TableView* table = screen->chatTableView.get();
  if (!table) return nullptr;
  const auto path = table->indexPathForRowAtPoint(gesture.locationInView(table));
  if (!path) return nullptr;
  const std::int32_t index = screen->getIndexByIndexPath(*path);
  if (index < 0 || static_cast<std::size_t>(index) >= screen->convRecordArray.size()) return nullptr;
  return screen->convRecordArray[static_cast<std::size_t>(index)];
}

using XferRecordAction = void (ChatTransfers::*)(const RecordPtr&);

// The cells are shared with the robot display, whose taps on the same views
// take robot answers (and, on a file body, a file already on the device):
// the chat's own tap does not begin over those.
class XferTapFilter : public ui::GestureRecognizerDelegate {
 public:
  explicit XferTapFilter(int tag) : tag_(tag) {}
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& tap) override {
    auto record = xferRecordAtGesture(tap);
    if (!record) return false;
    if (tag_ == msgtag::kFailMark) return true;
    if (record->isRobotFileMsg()) return false;
    return !(tag_ == msgtag::kFile && record->isFileMsg() && record->isFileExists && !record->isEdit &&
             !xferScreen()->isEditingConvRecord);
  }

 private:
  int tag_;
};

// A tap on the cell's view with `tag` runs `action` for the record under it,
// after the hook installed before.
ChatCellHooks::Attach xferTapAfter(ChatCellHooks::Attach before, int tag, XferRecordAction action) {
  auto filter = std::make_shared<XferTapFilter>(tag);
  return [before = std::move(before), tag, action, filter](ui::TableViewCell& cell) {
    ChatCellHooks::attach(before, cell);
    ui::View* target = cell.viewWithTag(tag);
    if (!target) return;
    target->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([action](ui::GestureRecognizer& g) {
      if (g.state() != ui::kGestureRecognized) return;
      if (auto record = xferRecordAtGesture(g)) (ChatTransfers::shared().*action)(record);
    });
    tap->setDelegate(filter);
    target->addGestureRecognizer(tap);
  };
}

// A hidden label carrying a message id inside an alert.
void xferIdLabel(ui::AlertView& alert, int tag, std::int32_t msgId) { setAlertMessageId(alert, tag, msgId); }

std::string xferStringOf(const Value& v) {
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return {};
}

}  // namespace

std::string uniqueMediaStamp() {
  static std::atomic<std::int64_t> last{0};
  const std::int64_t now = foundation::StringUtil::currentMillionSecond();
  std::int64_t prev = last.load();
  std::int64_t next = 0;
  do {
    next = now > prev ? now : prev + 1;
  } while (!last.compare_exchange_weak(prev, next));
  return std::to_string(next);
}

struct ChatTransfers::Impl {
  files::FileTransferService::ObserverId observer = 0;
  std::shared_ptr<ui::AlertView> resendAlert;
  // The timed batches (the file assistant's and the file list's) share the
  // clock and the position, as one batch runs at a time.
  std::shared_ptr<platform::Timer> manyFileTimer;
  std::vector<RecordPtr> manyFilesArray;
  std::size_t fileIndex = 0;
  std::function<void(ui::View&)> expiredNotice;

  // ---- the shown rows follow the service ----
  void onEvent(const files::TransferEvent& e) {
    auto screen = xferScreen();
    std::int32_t index = -1;
    RecordPtr r = xferShown(*screen, e.msgId, &index);
    const bool ended = e.what != What::Started && e.what != What::Progress;
    if (ended) {
      if (e.kind == files::TransferKind::Download) {
        xferLists().removeRecordFromDownloadList(e.msgId);
      } else {
        xferLists().removeRecordFromUploadList(e.msgId);
      }
    }
    if (!r) return;
    ui::TableViewCell* cell = xferCellAt(*screen, index);
    if (e.kind == files::TransferKind::Download) {
      downloadEvent(*screen, r, index, cell, e);
    } else {
      uploadEvent(*screen, r, index, cell, e);
    }
  }

  void downloadEvent(talkSessionViewController& screen, const RecordPtr& r, std::int32_t index,
                     ui::TableViewCell* cell, const files::TransferEvent& e) {
    store::ConvRecord& rec = *r;
    rec.download_flag = e.downloadState;
    if (e.what == What::Progress || e.what == What::Started) {
      showProgress(rec, cell, e.progress.fraction(), true);
      return;
    }
    rec.isDownLoading = false;
    rec.downloadRequest = Value();
    rec.send_flag = e.sendState;
    if (cell) xferSpin(cell->viewWithTag(msgtag::kSpinner), false);
    switch (e.what) {
      case What::Finished:
        if (rec.msg_type == store::kMsgTypeFile) {
          rec.isFileExists = true;
          hideBars(cell);
          ChatTransfers::shared().updateConvFileRecordWithUrl(rec.msg_body);
        }
        screen.messageTable().reloadRow(index + 1);
        // A picture or long text downloaded to be forwarded goes on now.
        if (screen.forwardRecord && screen.forwardRecord->msgId == rec.msgId &&
            rec.msg_type != store::kMsgTypeFile) {
          ChatTransfers::shared().openRecentContacts();
        }
        break;
      case What::Failed:
        hideBars(cell);
        showFailure(rec, cell);
        break;
      case What::Expired:
        hideBars(cell);
        if (rec.msg_type == store::kMsgTypeFile) {
          ChatTransfers::shared().setConvRecordsHasExpiredWithUrl(rec.msg_body);
          if (cell) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
          showExpiredNotice(screen);
        }
        break;
      case What::Stopped:
        // Nothing moves any more: the bar would lie over the size and state.
        hideBars(cell);
        if (cell) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
        break;
      default:
        break;
    }
  }

  void uploadEvent(talkSessionViewController& screen, const RecordPtr& r, std::int32_t index, ui::TableViewCell* cell,
                   const files::TransferEvent& e) {
    store::ConvRecord& rec = *r;
    rec.send_flag = e.sendState;
    if (e.what == What::Started || e.what == What::Progress) {
      if (cell) xferSpin(cell->viewWithTag(msgtag::kSpinner), true);
      showProgress(rec, cell, e.progress.fraction(), false);
      return;
    }
    rec.uploadRequest = Value();
    if (cell) xferSpin(cell->viewWithTag(msgtag::kSpinner), false);
    switch (e.what) {
      case What::Finished:
        // The file now carries its token: body and name as stored.
        if (auto stored = screen.messageTable().getConvRecordByMsgId(std::to_string(rec.msgId))) {
          rec.msg_body = stored->msg_body;
          rec.file_name = stored->file_name;
        }
        rec.send_flag = kXferSendSending;
        if (cell) {
          if (auto* bar = dynamic_cast<ui::ProgressView*>(cell->viewWithTag(msgtag::kFileProgress))) {
            bar->setProgress(1.0, true);
          }
        }
        screen.messageTable().reloadRow(index + 1);
        break;
      case What::Failed:
        showFailure(rec, cell);
        break;
      case What::Expired:
        if (rec.msg_type == store::kMsgTypeFile) ChatTransfers::shared().setConvRecordsHasExpiredWithUrl(rec.msg_body);
        if (cell) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
        showExpiredNotice(screen);
        break;
      case What::Stopped:
        // Nothing moves any more: the bar would lie over the size and state.
        hideBars(cell);
        if (cell) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
        break;
      default:
        break;
    }
  }

  // A file's row says so in its state label; other rows show the mark.
  static void showFailure(store::ConvRecord& rec, ui::TableViewCell* cell) {
    rec.tryCount = 0;
    if (!cell) return;
    if (rec.msg_type == store::kMsgTypeFile) {
      talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
    } else {
      xferShow(cell->viewWithTag(msgtag::kFailMark), true);
    }
  }

  // The row's bar (files, videos), or a picture's bar (plain download) or
  // percentage overlay.
  static void showProgress(const store::ConvRecord& rec, ui::TableViewCell* cell, double fraction, bool download) {
    showTransferProgress(rec, cell, fraction, download && xferScreen()->usesPlainTransfers());
  }

  static void hideBars(ui::TableViewCell* cell) { hideTransferBars(cell); }

  void showExpiredNotice(talkSessionViewController& screen) {
    if (!expiredNotice || !screen.isViewLoaded() || !screen.view()->window()) return;
    expiredNotice(*screen.view());
  }

  // ---- starting ----
  void startDownload(std::int32_t msgId, ui::TableViewCell* given) {
    if (!xferNetworkUsable()) return;
    auto screen = xferScreen();
    std::int32_t index = -1;
    RecordPtr r = xferShown(*screen, msgId, &index);
    if (!r) return;
    ui::TableViewCell* cell = xferCellAt(*screen, index);
    if (!cell) cell = given;
    auto& service = xferService();
    if (service.isDownloading(msgId)) {
      // Running since an earlier showing: this record follows it.
      r->isDownLoading = true;
      r->download_flag = kXferDownRunning;
      r->downloadRequest = cancelOf(msgId, files::TransferKind::Download);
      if (auto p = service.downloadProgress(msgId)) showProgress(*r, cell, p->fraction(), true);
      return;
    }
    if (cell) xferShow(cell->viewWithTag(msgtag::kFailMark), false);
    // Resumable requests carry the chat's header; the older service gets none.
    const bool resumable = !files::FileAssistantConn::useOlderAddresses() || r->msg_type == store::kMsgTypeVideo;
    if (!service.startDownload(r, resumable)) {
      r->isDownLoading = false;
      return;
    }
    r->downloadRequest = cancelOf(msgId, files::TransferKind::Download);
    xferLists().addRecordToDownloadList(r);
    showProgress(*r, cell, service.downloadProgress(msgId).value_or(files::TransferProgress{}).fraction(), true);
    if (cell) xferSpin(cell->viewWithTag(msgtag::kSpinner), true);
  }

  static Value cancelOf(std::int32_t msgId, files::TransferKind kind) {
    return Value::object(std::make_shared<message::TransferCancel>([msgId, kind] {
      if (kind == files::TransferKind::Download) {
        xferService().stopDownload(msgId);
      } else {
        xferService().stopUpload(msgId);
      }
    }));
  }

  void startUpload(const RecordPtr& r) {
    if (!r) return;
    auto& service = xferService();
    service.sendFileRecord(r);
    if (!service.isUploading(r->msgId)) return;
    r->uploadRequest = cancelOf(r->msgId, files::TransferKind::Upload);
    if (r->msg_type == store::kMsgTypeFile || r->msg_type == store::kMsgTypeVideo) xferLists().addRecordToUploadList(r);
  }

  // ---- batches ----
  void startBatch(std::vector<RecordPtr> batch, bool announce) {
    if (manyFileTimer) manyFileTimer->invalidate();
    manyFilesArray = std::move(batch);
    fileIndex = 0;
    manyFileTimer = platform::Timer::schedule(kXferBatchInterval, true, [this, announce](platform::Timer& timer) {
      if (fileIndex < manyFilesArray.size()) {
        ChatTransfers::shared().sendForwardFileMsg(manyFilesArray[fileIndex++]);
        return;
      }
      timer.invalidate();
      manyFileTimer = nullptr;
      manyFilesArray.clear();
      if (!announce) return;
      platform::NotificationCenter::defaultCenter().post(kUploadFilesFinishedNotification);
      xferScreen()->needUpdateTag = true;
    });
  }

  // ---- voice to text ----
  void voiceAnswered(const RecordPtr& r, const std::string& convId, int status, const std::string& answer) {
    // A failed answer ends the converting view too, or it would wait for ever.
    if (status != 200) {
      AudioToTextView::conversionFailed(r->msgId);
      return;
    }
    auto parsed = platform::parseJson(answer);
    if (!parsed.ok() || !parsed->isDictionary()) {
      AudioToTextView::conversionFailed(r->msgId);
      return;
    }
    const std::string text = xferStringOf(parsed->dictionary()["result"]);
    auto& texts = message::AudioTxtDAO::getDatabase();
    auto& c = connection::conn::getConn();
    texts.saveAudioTxtInfo(Dictionary{{"conv_id", convId},
                                      {"msg_id", std::to_string(r->msgId)},
                                      {"user_id", c.userId.get()},
                                      {"msg_time", std::to_string(c.getCurrentTime())},
                                      {"message", text}});
    auto screen = xferScreen();
    if (screen->convId != convId) return;
    if (screen->isTalkWithiRobot()) {
      store::uVarloDAO::getDatabase().updateSendFlagByMsgId(std::to_string(r->msgId), kXferSendRobotText);
      std::int32_t index = -1;
      RecordPtr shown = xferShown(*screen, r->msgId, &index);
      if (!shown) return;
      if (shown->msg_flag == 0) {
        shown->send_flag = kXferSendRobotText;
        if (ui::TableViewCell* cell = xferCellAt(*screen, index)) xferSpin(cell->viewWithTag(msgtag::kSpinner), false);
      }
      const std::string stored = texts.getMessage(convId, r->msgId).value_or(text);
      screen->audioMessage = "您的问题：\"" + stored + "\"";
      screen->sendMessage_Click();
      return;
    }
    // The conversion view shows the stored text when it is up.
    AudioToTextView::answerArrived(r->msgId, texts.getMessage(convId, r->msgId).value_or(text));
  }

  // ---- storing copies ----
  // Writes the payload of a forwarded picture or long text under a fresh
  // name through the encrypted file store; the stem, none when unwritable.
  static std::optional<std::string> copyPayload(const std::string& from, const std::string& extension) {
    auto data = files::EncryptFileManege::getDataWithPath(from);
    if (!data || data->empty()) return std::nullopt;
    const std::string stem = uniqueMediaStamp();
    const std::string to = foundation::StringUtil::newRcvFilePath() + "/" + stem + extension;
    if (!files::EncryptFileManege::saveFileWithPath(to, *data)) return std::nullopt;
    return stem;
  }

  static RecordPtr storeRow(Dictionary row) {
    auto answer = store::uVarloDAO::getDatabase().addConvRecord(platform::Array{Value(std::move(row))});
    if (!answer) return nullptr;
    return store::uVarloDAO::getDatabase().getConvRecordByMsgId(answer->stringForKey("msg_id"));
  }
};

ChatTransfers::ChatTransfers() : impl_(std::make_shared<Impl>()) {}

ChatTransfers& ChatTransfers::shared() {
  static auto* transfers = new ChatTransfers();
  return *transfers;
}

void ChatTransfers::setExpiredNotice(std::function<void(platform::ui::View&)> notice) {
  shared().impl_->expiredNotice = std::move(notice);
}

void ChatTransfers::install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto& self = shared();
  std::weak_ptr<Impl> weak = self.impl_;
  self.impl_->observer = xferService().addObserver([weak](const files::TransferEvent& e) {
    if (auto impl = weak.lock()) impl->onEvent(e);
  });
  xferService().setDownloadedFileHook(finishReceivedFile);
  updateChatRowWork([](ChatRowWork& work) {
    work.downloadFile = [](std::int32_t msgId, ui::TableViewCell* cell) { shared().downloadFile(msgId, cell); };
    work.downloadResumeFile = [](std::int32_t msgId, ui::TableViewCell* cell) {
      shared().downloadResumeFile(msgId, cell);
    };
    work.attachDownloadProgress = [](const RecordPtr& record, ui::View*) {
      if (auto p = xferService().downloadProgress(record->msgId)) {
        Impl::showProgress(*record, xferCellAt(*xferScreen(), xferScreen()->getArrayIndexByMsgId(record->msgId)),
                           p->fraction(), true);
      }
    };
    work.attachUploadProgress = [](const RecordPtr& record, ui::View*) {
      if (auto p = xferService().uploadProgress(record->msgId)) {
        Impl::showProgress(*record, xferCellAt(*xferScreen(), xferScreen()->getArrayIndexByMsgId(record->msgId)),
                           p->fraction(), false);
      }
    };
  });
  updateChatAlertRouter([](ChatAlertRouter& router) {
    router.resendFile = [](const RecordPtr& record) { shared().sendForwardFileMsg(record); };
    router.uploadFile = [](const RecordPtr& record) { shared().uploadFile(record); };
  });
  updateChatScreenCellHooks([](ChatCellHooks& hooks) {
    hooks.addGestureToFile = xferTapAfter(std::move(hooks.addGestureToFile), msgtag::kFile, &ChatTransfers::onClickFile);
    hooks.addGestureToStopFileDownload = xferTapAfter(std::move(hooks.addGestureToStopFileDownload),
                                                      msgtag::kFileAction, &ChatTransfers::onClickFileToStop);
    hooks.addCommonGesture =
        xferTapAfter(std::move(hooks.addCommonGesture), msgtag::kFailMark, &ChatTransfers::reUploadOrDownload);
  });
}

void ChatTransfers::finishReceivedFile(const store::ConvRecord& record) {
  talkSessionUtil::transferFile(record);
  if (record.msg_type != store::kMsgTypePic) return;
  // The picture as the chat shows it: scaled to the chat's size, JPEG 1.0.
  const std::string path = talkSessionUtil::getBigPicPath(record);
  auto bytes = platform::readWholeText(path);
  if (!bytes.ok()) return;
  auto picture = ui::Image::decode(*bytes);
  if (!picture.ok()) return;
  ui::Image image = *picture;
  const ui::Size size = talkSessionUtil::getImageSizeAfterCrop(image.size());
  if (size.width > 0 && size.height > 0) image = image.resized(size, 1);
  auto jpeg = image.encodeJpeg(1.0);
  if (!jpeg.ok()) return;
  if (!platform::atomicWrite(path, platform::Data(jpeg->begin(), jpeg->end())).isOk()) {
    debug("finishReceivedFile: the picture could not be written back");
  }
}

// ---- downloads ----

void ChatTransfers::downloadFile(std::int32_t msgId, ui::TableViewCell* cell) { impl_->startDownload(msgId, cell); }

void ChatTransfers::downloadResumeFile(std::int32_t msgId, ui::TableViewCell* cell) {
  impl_->startDownload(msgId, cell);
}

void ChatTransfers::downloadByServerKind(std::int32_t msgId) {
  if (xferScreen()->usesPlainTransfers()) {
    downloadFile(msgId, nullptr);
  } else {
    downloadResumeFile(msgId, nullptr);
  }
}

void ChatTransfers::askOrDownload(const store::ConvRecord& record) {
  if (!xferOnCellular()) {
    downloadByServerKind(record.msgId);
    return;
  }
  auto screen = xferScreen();
  auto alert = std::make_shared<ui::AlertView>(
      foundation::StringUtil::getAlertTitle(),
      platform::format("%@【%@】?", {getLocalizableString("confirm_to_download_file"), record.fileNameAndSize}),
      std::weak_ptr<ui::AlertViewDelegate>(screen->messageTable().shared_from_this()), getLocalizableString("cancel"),
      std::vector<std::string>{getLocalizableString("confirm")});
  alert->setTag(kAlertTagCellularDownload);
  xferIdLabel(*alert, kAlertLabelTagDownloadMsgId, record.msgId);
  alert->show();
}

void ChatTransfers::onClickFile(const RecordPtr& record) {
  auto screen = xferScreen();
  if (screen->isEditingConvRecord) {
    record->isSelect = !record->isSelect;
    const std::int32_t index = screen->getArrayIndexByMsgId(record->msgId);
    if (index >= 0 && screen->chatTableView) {
      screen->chatTableView->reloadRows({screen->getIndexPathByIndex(index)}, ui::TableViewRowAnimation::None);
    }
    return;
  }
  // Robot answers and files on the device open through the robot display's
  // tap on the same view.
  if (record->isRobotFileMsg()) return;
  if (auto cloud = record->cloudFileModel.object<CloudFileModel>()) {
    auto page = ui::makeScreen("openWebViewController");
    if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get())) {
      const std::string address = files::CloudFileUtil::cloudFileAddress(cloud->fileUrl);
      if (!receiver->setOpenArguments(Dictionary{{"urlstr", address}}).isOk()) return;
    }
    if (auto* nav = screen->navigationController()) nav->pushViewController(page, true);
    return;
  }
  if (record->isFileExists) return;
  if (xferService().isDownloading(record->msgId) || record->download_flag == kXferDownNotOnServer ||
      record->send_flag == kXferSendExpired) {
    return;
  }
  askOrDownload(*record);
}

void ChatTransfers::onClickFileToStop(const RecordPtr& record) {
  auto screen = xferScreen();
  const std::int32_t index = screen->getArrayIndexByMsgId(record->msgId);
  ui::TableViewCell* cell = xferCellAt(*screen, index);
  store::ConvRecord& r = *record;
  if (r.isRobotFileMsg()) return;  // the robot display's own tap
  if (r.msg_flag == 0 && r.send_flag != 1) {
    if (r.send_flag == kXferSendUploading) {
      xferLists().removeRecordFromUploadList(r.msgId);
      xferService().stopUpload(r.msgId);
      if (r.send_flag == kXferSendUploading) {
        // Nothing ran (the application started again): stopped all the same.
        r.send_flag = kXferSendStopped;
        store::uVarloDAO::getDatabase().updateSendFlagByMsgId(std::to_string(r.msgId), kXferSendStopped);
      }
      if (cell) xferSpin(cell->viewWithTag(msgtag::kSpinner), false);
    } else if (r.send_flag == kXferSendStopped) {
      if (cell) xferSpin(cell->viewWithTag(msgtag::kSpinner), true);
      uploadByServerKind(record);
    } else if (r.send_flag == kXferSendFailed) {
      showResendAlert(r);
    }
  } else if (r.download_flag == kXferDownRunning) {
    xferLists().removeRecordFromDownloadList(r.msgId);
    xferService().stopDownload(r.msgId);
    if (r.download_flag == kXferDownRunning) {
      r.download_flag = kXferDownStopped;
      files::FileAssistantDOA::getDatabase().setDownloadState(std::to_string(r.msgId), kXferDownStopped);
    }
    if (cell) xferSpin(cell->viewWithTag(msgtag::kSpinner), false);
  } else if (r.download_flag == kXferDownFailed || r.download_flag == kXferDownStopped) {
    askOrDownload(r);
  }
  if (cell) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, r);
}

void ChatTransfers::updateConvFileRecordWithUrl(const std::string& body) {
  auto screen = xferScreen();
  for (const auto& r : screen->convRecordArray) {
    if (r && r->msg_type == store::kMsgTypeFile && r->msg_body == body) talkSessionUtil::setPropertyOfConvRecord(*r);
  }
  screen->messageTable().reloadTableViewData();
}

void ChatTransfers::setConvRecordsHasExpiredWithUrl(const std::string& body) {
  store::FileListDAO::getFileListDatabase().setConvRecordsHasExpiredWithUrl(body);
  auto screen = xferScreen();
  for (const auto& r : screen->convRecordArray) {
    if (r && r->msg_type == store::kMsgTypeFile && r->msg_body == body) r->send_flag = kXferSendExpired;
  }
  screen->messageTable().reloadTableViewData();
}

void ChatTransfers::updateConvFileRecordWithOLdMSG(const std::string& oldBody, const std::string& newBody,
                                                   const RecordPtr& record) {
  if (!record) return;
  store::FileListDAO::getFileListDatabase().updateConvFileRecordWithOLdMSG(oldBody, newBody, *record);
  record->msg_body = newBody;
  xferScreen()->messageTable().reloadTableViewData();
}

// ---- uploads ----

void ChatTransfers::uploadFile(const RecordPtr& record) { impl_->startUpload(record); }
void ChatTransfers::prepareUploadFileWithFileRecord(const RecordPtr& record) { impl_->startUpload(record); }
void ChatTransfers::uploadByServerKind(const RecordPtr& record) { impl_->startUpload(record); }

bool ChatTransfers::uploadFileForAudioToTxt(const RecordPtr& record) {
  if (!record) return false;
  const std::string convId = xferScreen()->convId;
  std::weak_ptr<Impl> weak = impl_;
  return xferService().postVoiceForText(record, [weak, record, convId](int status, const std::string& answer) {
    if (auto impl = weak.lock()) impl->voiceAnswered(record, convId, status, answer);
  });
}

bool ChatTransfers::displayAndUploadLocalFile(const platform::Data& data, const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string stamp = uniqueMediaStamp();
  auto local = files::FileAssistantConn::localNameOf(fileName.substr(0, dot) + "_" + stamp + fileName.substr(dot));
  if (!local.ok()) return false;
  if (!files::EncryptFileManege::saveFileWithPath(foundation::StringUtil::newRcvFilePath() + "/" + *local, data)) {
    return false;
  }
  auto screen = xferScreen();
  auto msgId = screen->addMediaRecord(store::kMsgTypeFile, stamp, static_cast<std::int32_t>(data.size()), fileName);
  if (!msgId) return false;
  auto record = screen->messageTable().getConvRecordByMsgId(*msgId);
  if (!record) return false;
  screen->addOneRecord(record, true);
  uploadByServerKind(record);
  return true;
}

void ChatTransfers::fileListViewControllerClickOnBackBtn(const std::vector<RecordPtr>& chosen) {
  auto screen = xferScreen();
  if (screen->talkType == kTalkTypeSingle) screen->createSingleConversation();
  std::vector<RecordPtr> batch;
  for (const auto& c : chosen) {
    if (!c) continue;
    c->conv_id = screen->convId;
    c->conv_type = screen->talkType;
    c->receiptMsgFlag = screen->receiptMsgFlag;
    saveMsgWithConvRecord(*c, batch);
  }
  impl_->startBatch(std::move(batch), true);
}

void ChatTransfers::showResendAlert(const store::ConvRecord& record) {
  auto screen = xferScreen();
  if (!impl_->resendAlert) {
    impl_->resendAlert = std::make_shared<ui::AlertView>(
        getLocalizableString("chats_talksession_message_retransmit"), "",
        std::weak_ptr<ui::AlertViewDelegate>(screen->messageTable().shared_from_this()), getLocalizableString("cancel"),
        std::vector<std::string>{getLocalizableString("confirm")});
  }
  xferIdLabel(*impl_->resendAlert, kAlertLabelTagResendMsgId, record.msgId);
  impl_->resendAlert->show();
}

// ---- forwarding ----

void ChatTransfers::openRecentContacts() {
  auto screen = xferScreen();
  platform::Array records;
  if (screen->isEditingConvRecord) {
    for (const auto& r : screen->convRecordArray) {
      if (r && r->isSelect) records.push_back(Value::object(r));
    }
  } else if (screen->forwardRecord) {
    records.push_back(Value::object(screen->forwardRecord));
  }
  auto picker = ui::makeScreen("ForwardingRecentViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get())) {
    Dictionary arguments{{"forwardRecordsArray", Value(records)}, {"fromType", 100}};
    if (screen->forwardRecord && !screen->isEditingConvRecord) {
      arguments.set("convRecord", Value::object(screen->forwardRecord));
    }
    if (!receiver->setOpenArguments(arguments).isOk()) debug("openRecentContacts: the chooser refused the records");
  }
  auto nav = std::make_shared<ui::NavigationController>(picker);
  nav->navigationBar().setBarTintColor(ui::Color::blackColor());
  screen->presentViewController(nav, true);
  if (screen->isEditingConvRecord) {
    screen->isEditingConvRecord = false;
    for (const auto& r : screen->convRecordArray) {
      if (r) r->isSelect = false;
    }
    screen->messageTable().reloadTableViewData();
  }
}

bool ChatTransfers::saveForwardMsg() {
  auto screen = xferScreen();
  RecordPtr source = screen->forwardRecord;
  if (!source) return false;
  if (screen->convId.empty()) {
    screen->convId = source->conv_id;
    screen->talkType = source->conv_type;
  }
  auto& c = connection::conn::getConn();
  Dictionary row{{"conv_id", source->conv_id},  {"emp_id", c.userId.get()},    {"msg_type", source->msg_type},
                 {"msg_time", c.getSCurrentTime()}, {"read_flag", "0"}, {"msg_flag", "0"},
                 {"receipt_msg_flag", "0"}};
  switch (source->msg_type) {
    case store::kMsgTypeText:
    case store::kMsgTypeImgtxt:
      row.set("send_flag", kXferSendSending);
      row.set("msg_body", source->msg_body);
      break;
    case store::kMsgTypePic:
    case store::kMsgTypeLongMsg: {
      const bool pic = source->msg_type == store::kMsgTypePic;
      const std::string from = pic ? talkSessionUtil::getBigPicPath(*source) : talkSessionUtil::getLongMsgPath(*source);
      auto stem = Impl::copyPayload(from, pic ? ".png" : ".txt");
      if (!stem) return false;
      auto size = files::EncryptFileManege::getDataWithPath(from).value_or(platform::Data{}).size();
      row.set("send_flag", kXferSendUploading);
      row.set("msg_body", *stem);
      if (pic) {
        row.set("file_name", *stem + ".png");
      } else {
        const std::string text = talkSessionUtil::getLongMsgText(*source);
        row.set("file_name", ui::utf16ToUtf8(ui::prefixCut(ui::utf8ToUtf16Lenient(text), kXferLongNameChars)));
      }
      row.set("file_size", std::to_string(size));
      break;
    }
    case store::kMsgTypeFile:
    case store::kMsgTypeVideo:
      row.set("send_flag", kXferSendForwardWaiting);
      row.set("msg_body", ChatScreenState::getTokenFromString(source->msg_body));
      row.set("file_name", source->file_name);
      row.set("file_size", source->file_size);
      break;
    default:
      row.set("send_flag", kXferSendUploading);
      break;
  }
  RecordPtr copy = Impl::storeRow(std::move(row));
  if (!copy) return false;
  screen->forwardRecord = copy;
  return true;
}

void ChatTransfers::sendForwardMsg() {
  auto screen = xferScreen();
  RecordPtr r = screen->forwardRecord;
  if (!r) return;
  switch (r->msg_type) {
    case store::kMsgTypeText:
    case store::kMsgTypeImgtxt:
      connection::conn::getConn().sender().sendMsg(r->conv_id, r->conv_type, store::kMsgTypeText, r->msg_body,
                                                   r->origin_msg_id, platform::Value(r->msg_time).intValue(), 0);
      break;
    case store::kMsgTypeFile:
      sendForwardFileMsg(r);
      break;
    default:
      uploadByServerKind(r);
      break;
  }
}

void ChatTransfers::sendForwardFileMsg(const RecordPtr& record) {
  if (!record) return;
  xferService().forwardFileRecord(record);
}

RecordPtr ChatTransfers::saveMsgWithConvRecord(const store::ConvRecord& record, std::vector<RecordPtr>& into) {
  auto& c = connection::conn::getConn();
  Dictionary row{{"conv_id", record.conv_id},
                 {"emp_id", c.userId.get()},
                 {"msg_type", record.msg_type},
                 {"msg_time", c.getSCurrentTime()},
                 {"read_flag", "0"},
                 {"msg_flag", "0"},
                 {"send_flag", kXferSendForwardWaiting},
                 {"receipt_msg_flag", record.receiptMsgFlag},
                 {"msg_body", ChatScreenState::getTokenFromString(record.msg_body)},
                 {"file_name", record.file_name},
                 {"file_size", record.file_size}};
  RecordPtr copy = Impl::storeRow(std::move(row));
  if (copy) into.push_back(copy);
  return copy;
}

bool ChatTransfers::saveFileAssistantForwardMsgsArray(const std::vector<RecordPtr>& records) {
  auto screen = xferScreen();
  screen->forwardRecordsArray.clear();
  for (const auto& r : records) {
    if (r) saveMsgWithConvRecord(*r, screen->forwardRecordsArray);
  }
  return true;
}

void ChatTransfers::sendFileAssistantForwardMsgs() { impl_->startBatch(xferScreen()->forwardRecordsArray, false); }

void ChatTransfers::prepareForwards() {
  auto screen = xferScreen();
  if (screen->sendFileAssistantForwardMsgFlag) {
    screen->sendFileAssistantForwardMsgFlag = false;
    sendFileAssistantForwardMsgs();
  }
  if (screen->sendForwardMsgFlag) {
    screen->sendForwardMsgFlag = false;
    sendForwardMsg();
  }
}

// ---- cell taps ----

void ChatTransfers::reUploadOrDownload(const RecordPtr& record) {
  if (!record) return;
  if (record->msg_flag == 0) {
    if (record->send_flag == kXferSendFailed) showResendAlert(*record);
    return;
  }
  if (record->msg_flag == 1) downloadByServerKind(record->msgId);
}

void ChatTransfers::resetForTesting() {
  if (impl_->manyFileTimer) impl_->manyFileTimer->invalidate();
  impl_->manyFileTimer = nullptr;
  impl_->manyFilesArray.clear();
  impl_->fileIndex = 0;
  impl_->resendAlert = nullptr;
}

}  // namespace chat
