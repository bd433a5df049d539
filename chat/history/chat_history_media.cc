/*
 * Handles what happens to pictures, videos, files and voices in the chat history view: taps,
 * transfers, playback, galleries and forwarding. Taps enter through the recognizers that cellHooks
 * attaches, and each tap finds its record again in the view's record array. Downloads and re-sent
 * uploads run in the shared file transfer service, whose events come back through onTransfer and
 * are drawn on whichever cell shows the message at that moment. Voice playback shares the view's
 * curRecordPath, which tells a late decode or a queue end whether it still concerns the current
 * voice. installChatHistoryMedia must run first, since it connects the observer and the send hook.
 */
#include "chat/history/chat_history_media.h"

#include <cstdlib>

#include "broadcast/mass_dao.h"
#include "chat/chat_pictures.h"
#include "chat/chat_screen_state.h"
#include "chat/chat_seams.h"
#include "chat/chat_voice.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "files/file_assistant_conn.h"
#include "files/file_transfer_service.h"
#include "files/ui/file_preview.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "chat/pictures/display_video_view_controller.h"
#include "message/voice/amr_to_wav.h"
#include "message/voice/audio_play_for_ios6.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/media/audio_session.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/timer.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace chat {

namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using RecordPtr = std::shared_ptr<store::ConvRecord>;
using What = files::TransferEvent::What;
using foundation::StringUtil::getLocalizableString;

// A record's send_flag value. reUploadOrDownload offers a re-send for this state alone, so
// onTransfer must write it when an upload is given up.
constexpr std::int32_t kHmSendFailed = 3;
// Also a send_flag value, set while a re-send is under way. It shares the number 2 with
// kHmUserOffline, but that one is compared with the connection's userStatus, so the two are not
// interchangeable.
constexpr std::int32_t kHmSendUploading = 2;
constexpr std::int32_t kHmUserOffline = 2;
// The label's tag inside listenModeView, not inside a message cell.
constexpr int kHmListenLabelTag = 2;
constexpr int kHmMassReplyCountTag = 1002;
constexpr double kHmTapDimSeconds = 0.3;
constexpr double kHmReplyDelay = 0.05;
constexpr char kHmReplyScreen[] = "broadcastRecordMemberViewController";
constexpr char kHmReadStatScreen[] = "ReceiptMsgReadStatViewController";
constexpr char kHmForwardScreen[] = "ForwardingRecentViewController";

files::FileTransferService& hmService() { return files::FileTransferService::shared(); }

// False when the connection has no hooks installed, so downloads then start without the cellular
// question.
bool hmOnCellular() {
  auto hooks = connection::conn::getConn().hooks();
  return hooks && hooks->netType() == 1;
}

void hmShow(ui::View* view, bool shown) {
  if (view) view->setHidden(!shown);
}

// The tapped view dims and comes back after 0.3 s.
void hmDim(ui::View* tapped) {
  // The delayed block holds the view weakly, so a cell released within the 0.3 s is not kept alive
  // by it. The view returns to full opacity, not to the alpha it had before; two quick taps
  // therefore still end at 1.0.
  if (!tapped) return;
  tapped->setAlpha(0.5);
  std::weak_ptr<ui::View> weak = tapped->weak_from_this();
  platform::dispatchAfterMain(kHmTapDimSeconds, [weak] {
    if (auto v = weak.lock()) v->setAlpha(1.0);
  });
}

// The history view's pictures show a download on their bar and an upload
// on their overlay, whatever the server kind.
void hmProgress(const store::ConvRecord& rec, ui::TableViewCell* cell, double fraction, bool download) {
  showTransferProgress(rec, cell, fraction, download);
}

// Looked up in the user store at each call, so a changed setting counts from the next playback or
// sensor event. A user without a stored row counts as not having chosen the earpiece, which means
// the speaker.
bool hmEarpieceChosen() {
  const auto user =
      store::uVarloUser::getDatabase()->searchUserObjectByUserid(connection::conn::getConn().userId.get());
  return user && user->receiver_model_Flag == 1;
}

// "/a/b/voice.amr" gives "voice.amr"; a path without a slash comes back whole. stopAudioPlayImage
// compares the result with file_name, and the log lines use it to leave the folders out.
std::string hmLastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

using HmAction = std::function<void(ChatHistoryMedia&, const RecordPtr&, ui::View*)>;

}  // namespace

ChatHistoryMedia::ChatHistoryMedia() = default;

// The notification centre knows this object by the address of proximityObserved_, so the
// registration has to be gone before that member is. Both removals depend on their own
// registration having been made.
ChatHistoryMedia::~ChatHistoryMedia() {
  if (observer_) hmService().removeObserver(observer_);
  if (proximityObserved_) platform::NotificationCenter::defaultCenter().removeObserver(&proximityObserved_);
}

ChatHistoryView& ChatHistoryMedia::view() const { return *ChatHistoryView::getTalkSession(); }

// Finds the record from where the touch lies in the table, not from anything stored when the
// recognizer was added. A reused cell thus acts on the message it shows now. Null without a table,
// for a touch outside the rows, or for a row whose index falls outside the record array.
RecordPtr ChatHistoryMedia::recordUnder(ui::GestureRecognizer& gesture) const {
  auto& v = view();
  ui::TableView* table = v.chatTableView.get();
  if (!table) return nullptr;
  const auto path = table->indexPathForRowAtPoint(gesture.locationInView(table));
  if (!path) return nullptr;
  const std::int32_t index = v.getIndexByIndexPath(*path);
  if (index < 0 || static_cast<std::size_t>(index) >= v.convRecordArray.size()) return nullptr;
  return v.convRecordArray[static_cast<std::size_t>(index)];
}

// Looks a message up by id among the records the view has loaded. The index is written even when
// null is returned, so callers can pass it on to cellOf, which turns a negative one into a null
// cell.
RecordPtr ChatHistoryMedia::shownRecord(std::int32_t msgId, std::int32_t* index) const {
  auto& v = view();
  const std::int32_t i = v.getArrayIndexByMsgId(msgId);
  if (index) *index = i;
  if (i < 0 || static_cast<std::size_t>(i) >= v.convRecordArray.size()) return nullptr;
  return v.convRecordArray[static_cast<std::size_t>(i)];
}

// May be null even for a valid record, so callers check the cell before they draw on it. The
// record itself is updated either way, and the row can be drawn from it later.
ui::TableViewCell* ChatHistoryMedia::cellOf(std::int32_t index) const {
  auto& v = view();
  if (index < 0 || !v.chatTableView) return nullptr;
  return v.chatTableView->cellForRow(v.getIndexPathByIndex(index));
}

// ---------------- cells ----------------

ChatCellHooks ChatHistoryMedia::cellHooks() {
  // Hooks and recognizers outlive this call, so they hold the object weakly and a tap after its
  // end does nothing.
  std::weak_ptr<ChatHistoryMedia> weak = weak_from_this();
  // A tap on the cell's view of `tag` runs `action` with the record under
  // it; `first` makes the view take touches before the cell's others.
  auto tapOn = [weak](int tag, HmAction action, bool first) {
    // The tag is looked up when the hook is run on a cell; a cell without such a view is left
    // alone. Each run adds one more recognizer, so running a hook twice on the same cell would
    // make one tap act twice.
    return [weak, tag, action, first](ui::TableViewCell& cell) {
      ui::View* target = cell.viewWithTag(tag);
      if (!target) return;
      // Image views and labels ignore touches by default, and a recognizer on them would never
      // fire without this.
      target->setUserInteractionEnabled(true);
      if (first) target->setExclusiveTouch(true);
      // The view owns the recognizer, which owns the closure. A strong reference to the view in
      // there would form a cycle and neither would be released.
      std::weak_ptr<ui::View> weakTarget = target->weak_from_this();
      target->addGestureRecognizer(
          std::make_shared<ui::TapGestureRecognizer>([weak, weakTarget, action](ui::GestureRecognizer& g) {
            if (g.state() != ui::kGestureRecognized) return;
            auto self = weak.lock();
            if (!self) return;
            auto record = self->recordUnder(g);
            auto tapped = weakTarget.lock();
            if (record) action(*self, record, tapped.get());
          }));
    };
  };
  ChatCellHooks hooks;
  hooks.addSingleTapToPicViewOfCell =
      tapOn(msgtag::kPic, [](ChatHistoryMedia& m, const RecordPtr& r, ui::View* v) { m.onClickImage(r, v); }, true);
  hooks.addPlayAudioToCell =
      tapOn(msgtag::kVoice, [](ChatHistoryMedia& m, const RecordPtr& r, ui::View* v) { m.startPlayAudio(r, v); }, false);
  hooks.addSingleTapToVideoOfCell =
      tapOn(msgtag::kVideo, [](ChatHistoryMedia& m, const RecordPtr& r, ui::View*) { m.onClickVideoImage(r); }, true);
  hooks.addGestureToFile =
      tapOn(msgtag::kFile, [](ChatHistoryMedia& m, const RecordPtr& r, ui::View*) { m.onClickFile(r); }, false);
  auto receipt =
      tapOn(msgtag::kReceiptTip, [](ChatHistoryMedia& m, const RecordPtr& r, ui::View*) { m.viewReadStat(r); }, false);
  auto failure = tapOn(
      msgtag::kFailMark, [](ChatHistoryMedia& m, const RecordPtr& r, ui::View*) { m.reUploadOrDownload(r); }, true);
  auto replies = tapOn(
      kHmMassReplyCountTag, [](ChatHistoryMedia& m, const RecordPtr& r, ui::View*) { m.viewReplyDetail(r); }, false);
  // Three taps that do not depend on the kind of message. Most cells need not have all three
  // views, because each step skips a tag it does not find.
  hooks.addCommonGesture = [receipt, failure, replies](ui::TableViewCell& cell) {
    receipt(cell);
    failure(cell);
    replies(cell);
  };
  return hooks;
}

// ---------------- taps ----------------

void ChatHistoryMedia::onClickImage(const RecordPtr& record, ui::View* tapped) {
  // Three cases by what is on disk. With the big picture, the read notice goes out and the gallery
  // opens. With the small one alone, a running download only gets its progress bar shown, and
  // otherwise the gallery opens on the network addresses. With neither, the tap does nothing but
  // dim.
  if (!record) return;
  hmDim(tapped);
  store::ConvRecord& r = *record;
  if (r.isBigPicExist) {
    talkSessionUtil::sendReadNotice(r);
    enterLargePhotoesViewWithCurrentConvRecord(record);
    return;
  }
  // Without either picture file there is nothing to show yet.
  if (!r.isSmallPicExist) return;
  if (r.isDownLoading) {
    // The cell is found again by message id, since the tapped view is only the picture and the bar
    // is a separate view of the same cell.
    std::int32_t index = -1;
    shownRecord(r.msgId, &index);
    if (auto* cell = cellOf(index)) {
      if (ui::View* bar = cell->viewWithTag(msgtag::kPicProgress)) talkSessionUtil::displayProgressView(*bar);
    }
    return;
  }
  enterLargePhotoesViewWithCurrentConvRecord(record);
}

void ChatHistoryMedia::onClickVideoImage(const RecordPtr& record) {
  if (!record) return;
  auto* nav = view().navigationController();
  if (!nav) return;
  auto player = std::make_shared<message::DisplayVideoViewController>();
  // The path is put together from the receive folder and the record's file_name, so file_name has
  // to be a bare name and not a full path.
  player->setMessage(foundation::StringUtil::newRcvFilePath() + "/" + record->file_name);
  nav->pushViewController(player, true);
}

void ChatHistoryMedia::onClickFile(const RecordPtr& record) {
  if (!record) return;
  store::ConvRecord& r = *record;
  if (r.isFileExists) {
    talkSessionUtil::sendReadNotice(r);
    // Must be set before the preview opens: previewItemAtIndex takes the record from this index
    // when the preview asks for its item. The preview gets this object weakly and does not keep it
    // alive.
    previewFileIndex = view().getArrayIndexByMsgId(r.msgId);
    files::openFilePreview(view(), std::weak_ptr<media::PreviewControllerDataSource>(shared_from_this()));
    return;
  }
  // A tap during a running download is ignored, so it neither restarts the transfer nor asks about
  // cellular data again.
  if (hmService().isDownloading(r.msgId)) return;
  downloadByHand(r);
}

void ChatHistoryMedia::viewReadStat(const RecordPtr& record) {
  // Only the user's own receipt messages open their read state.
  if (!record || !record->isReceiptMsg() || record->msg_flag != 0) return;
  auto* nav = view().navigationController();
  if (!nav) return;
  auto details = ui::makeScreen(kHmReadStatScreen);
  // A screen that takes arguments but refuses the message id is not pushed. One that does not take
  // arguments at all is pushed without them.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(details.get())) {
    if (!receiver->setOpenArguments(platform::Dictionary{{"msgId", std::to_string(record->msgId)}}).isOk()) return;
  }
  nav->pushViewController(details, true);
}

void ChatHistoryMedia::viewReplyDetail(const RecordPtr& record) {
  if (!record) return;
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  indicator->setCenterMessage(getLocalizableString("loading"));
  indicator->showSpinner();
  indicator->show();
  std::weak_ptr<ChatHistoryMedia> weak = weak_from_this();
  // The short delay gives the main loop a turn to draw the indicator before the replies screen is
  // built. Since the indicator is already up, each way out of the block that pushes no screen has
  // to hide it. The record is captured by shared pointer and stays valid even if the view drops it
  // meanwhile.
  platform::dispatchAfterMain(kHmReplyDelay, [weak, record] {
    auto self = weak.lock();
    auto hide = [] { foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true); };
    if (!self) return hide();
    auto* nav = self->view().navigationController();
    if (!nav) return hide();
    auto replies = ui::makeScreen(kHmReplyScreen);
    if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(replies.get())) {
      (void)receiver->setOpenArguments(
          platform::Dictionary{{"conv_id", record->conv_id}, {"msg_id", std::to_string(record->msgId)}});
    }
    nav->pushViewController(replies, true);
    // The replies screen hides the indicator as it loads; another must not
    // leave it blocking the view.
    if (std::string_view(replies->className()) != kHmReplyScreen) hide();
  });
}

// The fail mark means two things. On the user's own message (msg_flag 0) it asks whether to send
// again, and only if send_flag is 3; in other states the tap does nothing. On a received message
// it starts the download again without asking.
void ChatHistoryMedia::reUploadOrDownload(const RecordPtr& record) {
  if (!record) return;
  if (record->msg_flag == 0) {
    if (record->send_flag == kHmSendFailed) showResendAlert(*record);
    return;
  }
  downloadFile(record->msgId, nullptr);
}

// ---------------- files ----------------

void ChatHistoryMedia::askOrDownloadFile(const store::ConvRecord& record, std::int64_t askAboveBytes) {
  // Text that is not a number counts as 0 bytes. The limit is inclusive: on cellular, with a limit
  // of 1000, a file of 1000 bytes downloads at once and one of 1001 asks first. Off cellular the
  // size plays no part.
  const std::int64_t size = std::atoll(record.file_size.c_str());
  if (!hmOnCellular() || size <= askAboveBytes) {
    downloadFile(record.msgId, nullptr);
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      foundation::StringUtil::getAlertTitle(),
      platform::format("%@【%@】?", {getLocalizableString("confirm_to_download_file"), record.fileNameAndSize}),
      std::weak_ptr<ui::AlertViewDelegate>(ChatHistoryView::getTalkSession()), getLocalizableString("cancel"),
      std::vector<std::string>{getLocalizableString("confirm")});
  // The answer arrives in alertViewClickedButtonAtIndex, which tells this alert from the re-send
  // one by its tag. The message id travels in the alert itself, so the right file is fetched even
  // if the rows change while the question is open.
  alert->setTag(kAlertTagCellularDownload);
  setAlertMessageId(*alert, kAlertLabelTagDownloadMsgId, record.msgId);
  alert->show();
}

void ChatHistoryMedia::downloadByHand(const store::ConvRecord& record) {
  if (hmOnCellular()) {
    // A limit of -1 makes every file ask, because even an empty or unreadable size counts as 0,
    // and 0 is above -1.
    askOrDownloadFile(record, -1);
    return;
  }
  downloadResumeFile(record.msgId, nullptr);
}

void ChatHistoryMedia::downloadFile(std::int32_t msgId, ui::TableViewCell* cell) { startDownload(msgId, cell); }

void ChatHistoryMedia::downloadResumeFile(std::int32_t msgId, ui::TableViewCell* cell) { startDownload(msgId, cell); }

// Both go through the chat's transfer service, which picks the signed
// addresses by the server's send limit as the chat does; the history view's
// requests carry no "vovidezo" header.
void ChatHistoryMedia::startDownload(std::int32_t msgId, ui::TableViewCell* given) {
  // Only messages loaded in the view can be downloaded from here; for others nothing happens. The
  // cell found by index goes before the caller's, which is used only when the lookup gives none.
  std::int32_t index = -1;
  RecordPtr r = shownRecord(msgId, &index);
  if (!r) return;
  ui::TableViewCell* cell = cellOf(index);
  if (!cell) cell = given;
  auto& service = hmService();
  // A transfer already running is not started twice. The record is marked and the bar is brought
  // up to the present fraction, which is what a row needs when it is shown again midway.
  if (service.isDownloading(msgId)) {
    r->isDownLoading = true;
    if (auto p = service.downloadProgress(msgId)) hmProgress(*r, cell, p->fraction(), true);
    return;
  }
  // Hidden before the new attempt, since the mark belongs to the one that failed; onTransfer shows
  // it again if this attempt fails too.
  if (cell) hmShow(cell->viewWithTag(msgtag::kFailMark), false);
  if (!service.startDownload(r, false)) {
    r->isDownLoading = false;
    return;
  }
  // The service may have no progress to report yet; a default TransferProgress then draws the
  // starting state.
  hmProgress(*r, cell, service.downloadProgress(msgId).value_or(files::TransferProgress{}).fraction(), true);
  if (cell) spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), true);
}

// Draws the present state once and registers nothing; later changes reach the row through
// onTransfer. The passed view is not used, the cell being looked up by message id.
void ChatHistoryMedia::attachDownloadProgress(const RecordPtr& record, ui::View*) {
  if (!record) return;
  if (auto p = hmService().downloadProgress(record->msgId)) {
    hmProgress(*record, cellOf(view().getArrayIndexByMsgId(record->msgId)), p->fraction(), true);
  }
}

void ChatHistoryMedia::attachUploadProgress(const RecordPtr& record, ui::View*) {
  if (!record) return;
  if (auto p = hmService().uploadProgress(record->msgId)) {
    hmProgress(*record, cellOf(view().getArrayIndexByMsgId(record->msgId)), p->fraction(), false);
  }
}

// Rows look their cell up at each event: nothing is bound to a cell.
void ChatHistoryMedia::detachDownloadProgress(const RecordPtr&) {}

int ChatHistoryMedia::numberOfPreviewItems(media::PreviewController&) { return 1; }

media::PreviewItem ChatHistoryMedia::previewItemAtIndex(media::PreviewController& controller, int) {
  auto& v = view();
  // The index was taken when the file was tapped, and the array may have become shorter since. An
  // index outside it gives an empty item instead of reading past the end.
  if (previewFileIndex < 0 || static_cast<std::size_t>(previewFileIndex) >= v.convRecordArray.size()) return {};
  return files::FileRecord(v.convRecordArray[static_cast<std::size_t>(previewFileIndex)]).previewItem(controller);
}

// ---------------- the service's events for the shown rows ----------------

void ChatHistoryMedia::onTransfer(const files::TransferEvent& e) {
  // Uploads count as ours only if a re-send from this view put them into attempts_. Events of
  // other uploads end further down without touching the row. Downloads are handled for any message
  // the view has loaded, whoever started them.
  const bool ours = e.kind == files::TransferKind::Upload && attempts_.count(e.msgId);
  std::int32_t index = -1;
  RecordPtr r = shownRecord(e.msgId, &index);
  ui::TableViewCell* cell = r ? cellOf(index) : nullptr;
  if (e.kind == files::TransferKind::Download) {
    if (!r) return;
    store::ConvRecord& rec = *r;
    // Copied at each download event, while send_flag and isDownLoading change only once the
    // transfer has ended.
    rec.download_flag = e.downloadState;
    if (e.what == What::Started || e.what == What::Progress) {
      hmProgress(rec, cell, e.progress.fraction(), true);
      return;
    }
    // Reached by every ending, be it finished, failed or another stop, so the spinner and bars are
    // cleared in one place before the cases part.
    rec.isDownLoading = false;
    rec.send_flag = e.sendState;
    if (cell) spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), false);
    hideTransferBars(cell);
    if (e.what == What::Finished) {
      // The record's file properties are refreshed before the reload, so that the row is drawn
      // from the new ones.
      if (rec.msg_type == store::kMsgTypeFile) talkSessionUtil::setPropertyOfConvRecord(rec);
      // Table rows lie one above the array index: the record at index 4 is reloaded as row 5. The
      // same shift applies to the other reloadRow calls here.
      view().reloadRow(index + 1);
      // A picture or long text fetched to be forwarded goes on now.
      auto& forward = view().forwardRecord;
      // Only the message waiting in forwardRecord continues, so other downloads that finish in the
      // meantime do not open the picker. Files are left out of this.
      if (forward && forward->msgId == rec.msgId && rec.msg_type != store::kMsgTypeFile) openRecentContacts();
    } else if (e.what == What::Failed) {
      if (cell && rec.msg_type == store::kMsgTypeFile) {
        talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
      } else if (cell) {
        hmShow(cell->viewWithTag(msgtag::kFailMark), true);
      }
    } else if (cell && rec.msg_type == store::kMsgTypeFile) {
      talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
    }
    return;
  }
  if (!ours) return;
  if (e.what == What::Started || e.what == What::Progress) {
    if (r) {
      r->send_flag = e.sendState;
      if (cell) spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), true);
      hmProgress(*r, cell, e.progress.fraction(), false);
    }
    return;
  }
  // uploadFile has already counted the attempt that failed, so the count is compared as it stands
  // and the limit includes the first try. A message no longer loaded gets no further attempt, as
  // there is no record to upload; its count is dropped below.
  if (e.what == What::Failed && attempts_[e.msgId] < kHistoryUploadAttempts && r) {
    // One more attempt before the message is given up.
    uploadFile(r);
    return;
  }
  // A finished upload's send step (sendUploaded) still needs to know it.
  if (e.what != What::Finished) attempts_.erase(e.msgId);
  if (!r) return;
  store::ConvRecord& rec = *r;
  rec.send_flag = e.sendState;
  rec.uploadRequest = platform::Value();
  if (cell) {
    spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), false);
    hideTransferBars(cell);
  }
  if (e.what == What::Finished) {
    // The row shows a file's answer with "_" after it; the store and the
    // message sent carry the answer alone.
    if (rec.msg_type == store::kMsgTypeFile) rec.msg_body += "_";
    view().reloadRow(index + 1);
    return;
  }
  if (e.what == What::Failed) {
    rec.tryCount = 0;
    // Written over the state the event carried, because a tap on the fail mark offers another
    // re-send only when it finds this value.
    rec.send_flag = kHmSendFailed;
    if (cell) {
      if (rec.msg_type == store::kMsgTypeFile) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
      hmShow(cell->viewWithTag(msgtag::kFailMark), true);
    }
    return;
  }
  if (cell && rec.msg_type == store::kMsgTypeFile) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
}

// ---------------- re-upload and re-send ----------------

void ChatHistoryMedia::showResendAlert(const store::ConvRecord& record) {
  // One alert is made and used again for each failed message. Its message id must therefore be
  // written before every show, or the answer would go to the message asked about earlier.
  if (!reSendAlert_) {
    reSendAlert_ = std::make_shared<ui::AlertView>(
        getLocalizableString("chats_talksession_message_retransmit"), "",
        std::weak_ptr<ui::AlertViewDelegate>(ChatHistoryView::getTalkSession()), getLocalizableString("cancel"),
        std::vector<std::string>{getLocalizableString("confirm")});
  }
  setAlertMessageId(*reSendAlert_, kAlertLabelTagResendMsgId, record.msgId);
  reSendAlert_->show();
}

void ChatHistoryMedia::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Button 0 is cancel and 1 is confirm, the only other button of both alerts.
  if (index != 1) return;
  if (alert.tag() == kAlertTagCellularDownload) {
    downloadFile(alertMessageId(alert, kAlertLabelTagDownloadMsgId), nullptr);
    return;
  }
  // While the user is offline a confirmed re-send changes nothing: the message keeps its failed
  // state and its mark, and can be tapped again later.
  if (connection::conn::getConn().userStatus.load() == kHmUserOffline) return;
  const std::int32_t msgId = alertMessageId(alert, kAlertLabelTagResendMsgId);
  std::int32_t row = -1;
  RecordPtr record = shownRecord(msgId, &row);
  if (!record) return;
  // The stored flag and the one in the loaded record are changed together, so a reload from either
  // shows the message as uploading.
  view().updateSendFlagByMsgId(std::to_string(msgId), kHmSendUploading);
  record->send_flag = kHmSendUploading;
  if (auto* cell = cellOf(row)) {
    hmShow(cell->viewWithTag(msgtag::kFailMark), false);
    spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), true);
  }
  // Confirming by hand starts a fresh count: uploadFile then makes it 1, whatever the earlier
  // tries had used up. Without this the automatic retry could be spent before it begins.
  attempts_.erase(msgId);
  uploadFile(record);
}

void ChatHistoryMedia::uploadFile(const RecordPtr& record) {
  if (!record) return;
  // The entry does two jobs: it counts the tries, and it marks the message as re-sent from here,
  // which onTransfer needs to accept the upload's events. So it has to exist before the service is
  // called, in case that reports at once.
  ++attempts_[record->msgId];
  // The chat's upload: token and resumable transfer, or the older service's
  // multipart post, by the server's send limit, on signed addresses. The
  // send after it comes back through sendUploaded.
  hmService().sendFileRecord(record);
}

void ChatHistoryMedia::sendUploaded(const store::ConvRecord& record) {
  // The service's send step, set as its hook for all uploads and not only this view's. Being
  // static, it asks the view for its present media object each time. A message that is not being
  // re-sent from here goes to the ordinary sender.
  auto view = ChatHistoryView::getTalkSession();
  auto* media = dynamic_cast<ChatHistoryMedia*>(view->media());
  if (!media || !media->isResending(record.msgId)) {
    connection::conn::getConn().sender().reSendMsg(record);
    return;
  }
  // The mark has served its purpose once the send begins. Leaving it would make a later upload of
  // the same message look like a re-send from this view.
  media->attempts_.erase(record.msgId);
  const std::string answer = files::FileAssistantConn::tokenOfBody(record.msg_body);
  const std::int32_t size = std::atoi(record.file_size.c_str());
  // When set, this callable takes the message in place of the view's sendMessage, with the same
  // arguments.
  if (media->resend) {
    media->resend(record.msg_type, answer, size, record.file_name, std::to_string(record.msgId));
    return;
  }
  view->sendMessage(record.msg_type, answer, size, record.file_name, std::to_string(record.msgId));
}

// ---------------- voice ----------------

void ChatHistoryMedia::startPlayAudio(const RecordPtr& record, ui::View* tapped) {
  if (!record) return;
  hmDim(tapped);
  auto& v = view();
  // The received name in the one form the file roads give it.
  const std::string path = talkSessionUtil::getAudioPath(*record);
  // A voice whose file is not on disk is not played, and whatever is playing goes on undisturbed.
  if (path.empty() || !platform::pathExists(path)) return;
  v.isAudioPause = false;
  if (path == v.curRecordPath) {
    // A second tap on the playing voice stops it.
    v.isAudioPause = true;
    // True means something was playing or decoding, so the tap was a stop. If the path merely
    // remained from a voice that is already silent, this returns false and the same voice starts
    // again below.
    if (stopPlayAudio()) return;
  }
  stopPlayAudio();
  playAudioAtIndex(v.getArrayIndexByMsgId(record->msgId));
}

void ChatHistoryMedia::playAudioAtIndex(std::int32_t index) {
  auto& v = view();
  if (index < 0 || static_cast<std::size_t>(index) >= v.convRecordArray.size()) return;
  const auto record = v.convRecordArray[static_cast<std::size_t>(index)];
  if (!record) return;
  // Names the voice now current. Decode results and queue endings are checked against it, so it
  // has to be set before either can arrive. A record without a path leaves it empty, which means
  // nothing is playing.
  v.curRecordPath = talkSessionUtil::getAudioPath(*record);
  if (v.curRecordPath.empty()) return;
  ui::TableViewCell* cell = cellOf(index);
  auto* wave = cell ? dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave)) : nullptr;
  if (wave) {
    // The wave's pictures and timing are copied from one of two template views. In a mass chat the
    // received one is used even for the user's own messages.
    const bool received = record->msg_flag == 1 || v.talkType == kTalkTypeMassChat;
    if (const auto& from = received ? v.rcvVoicePlayView : v.sendVoicePlayView) {
      wave->setImage(from->image());
      wave->setAnimationImages(from->animationImages());
      wave->setAnimationDuration(from->animationDuration());
      wave->setAnimationRepeatCount(from->animationRepeatCount());
    }
  }
  // Only the first playing of a received voice sends its read notice.
  if (record->msg_flag == 1 && record->is_set_redstate == 1) {
    talkSessionUtil::sendReadNotice(*record);
    if (cell) hmShow(cell->viewWithTag(msgtag::kNewMark), false);
    store::uVarloDAO::getDatabase().updateMessageToReadState(std::to_string(record->msgId));
    // Cleared in the loaded record as well as in the store. Otherwise a second playing would send
    // the notice again, and playNextAudio would still take this voice for an unheard one.
    record->is_set_redstate = 0;
  }
  // The wave moves already while an AMR file is being decoded, so a decode that fails has to pass
  // through endPlayback to stop it.
  if (wave) wave->startAnimating();
  const std::string path = v.curRecordPath;
  // Anything without ".amr" in its path goes straight to the player; AMR is first turned into the
  // scratch WAV file.
  if (path.find(".amr") == std::string::npos) {
    playAudio(path);
    return;
  }
  // Off the main thread, as in the chat: a long file must not hold the
  // screen; a refused one ends as a failed playback.
  if (!amrtowav_) amrtowav_ = std::make_unique<message::amrToWavMothod>();
  std::weak_ptr<ChatHistoryMedia> weak = weak_from_this();
  amrtowav_->startAMRtoWAV(path, ChatVoice::scratchWavPath(),
                           message::voiceDecodeFrameCap(platform::intValueOf(record->file_size)),
                           [weak, path](int frames) {
                             auto self = weak.lock();
                             // The user may have gone on to another voice during the decode. Its
                             // path then differs from the captured one, and the late result is
                             // dropped instead of playing over the new choice.
                             if (!self || self->view().curRecordPath != path) return;
                             if (frames > 0) {
                               self->playAudio(ChatVoice::scratchWavPath());
                               return;
                             }
                             foundation::LogUtil::debug("ChatHistoryMedia::playAudioAtIndex not played: no voice decoded from " +
                                                        hmLastComponent(path));
                             self->endPlayback();
                           });
}

// The listen-mode bar: shown at once, hidden 2.0 s later, without a fade.
void ChatHistoryMedia::showListenBar(const std::string& key) {
  auto& v = view();
  if (v.listenModeView) {
    if (auto* label = dynamic_cast<ui::Label*>(v.listenModeView->viewWithTag(kHmListenLabelTag))) {
      label->setText(getLocalizableString(key));
    }
    v.listenModeView->setHidden(false);
  }
  // A bar shown again within its time starts a new full period. With the old timer left running,
  // the bar would vanish too early.
  if (listenModeTimer_) listenModeTimer_->invalidate();
  std::weak_ptr<ChatHistoryMedia> weak = weak_from_this();
  listenModeTimer_ = platform::Timer::schedule(kHistoryListenBarSeconds, false, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->dismissListenModeLater();
  });
}

// Stops the timer as well as hiding the bar, so it can be called before the time is up without a
// second hide following later.
void ChatHistoryMedia::dismissListenModeLater() {
  if (listenModeTimer_) listenModeTimer_->invalidate();
  listenModeTimer_ = nullptr;
  if (auto& bar = view().listenModeView) bar->setHidden(true);
}

void ChatHistoryMedia::playAudio(const std::string& path) {
  foundation::LogUtil::debug("ChatHistoryMedia::playAudio " + hmLastComponent(view().curRecordPath));
  auto& session = media::AudioSession::shared();
  auto& sensor = media::ProximitySensor::shared();
  sensor.setMonitoringEnabled(true);
  // Monitoring is read back after being switched on, because a device without the sensor leaves it
  // off; no observer is added then. The flag keeps repeated playbacks from registering twice, and
  // its address is the key for removal.
  if (sensor.isMonitoringEnabled() && !proximityObserved_) {
    proximityObserved_ = true;
    std::weak_ptr<ChatHistoryMedia> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        &proximityObserved_, platform::UIDeviceProximityStateDidChangeNotification, {},
        [weak](const platform::Notification&) {
          if (auto self = weak.lock()) self->sensorStateChange();
        });
  }
  // PlayAndRecord sends sound to the earpiece by default and Playback sends it to the speaker. The
  // category is set before the player starts, so the voice begins on the right one.
  if (hmEarpieceChosen()) {
    showListenBar("handset_model");
    session.setCategory(media::AudioSessionCategory::PlayAndRecord);
  } else {
    session.setCategory(media::AudioSessionCategory::Playback);
  }
  if (!audioplayios6_) audioplayios6_ = std::make_unique<message::AudioPlayForIOS6>();
  audioplayios6_->playAudio(path);
}

void ChatHistoryMedia::sensorStateChange() {
  // With the earpiece chosen in the settings the route stays as playAudio set it. Otherwise
  // holding the phone to the ear moves the voice to the earpiece, and taking it away brings it
  // back to the speaker with a notice.
  if (hmEarpieceChosen()) return;
  auto& session = media::AudioSession::shared();
  if (media::ProximitySensor::shared().proximityState()) {
    session.setCategory(media::AudioSessionCategory::PlayAndRecord);
    return;
  }
  showListenBar("handset_to_speakers");
  session.setCategory(media::AudioSessionCategory::Playback);
}

// Returns whether there was anything to stop, decoding included; startPlayAudio uses this to tell
// a stop from a start. With nothing playing it still turns the sensor off, removes the scratch
// file and releases the audio session.
bool ChatHistoryMedia::stopPlayAudio() {
  auto& sensor = media::ProximitySensor::shared();
  if (proximityObserved_) {
    proximityObserved_ = false;
    platform::NotificationCenter::defaultCenter().removeObserver(&proximityObserved_);
  }
  sensor.setMonitoringEnabled(false);
  // Must come before curRecordPath is cleared below, since the row with the moving wave is found
  // by that path.
  stopAudioPlayImage();
  auto& v = view();
  // A voice still decoding is stopped too: its result plays no more.
  const bool wasDecoding = amrtowav_ && amrtowav_->isDecoding();
  if (wasDecoding) {
    amrtowav_->cancel();
    // No player queue was started for this voice, so the path is cleared here and not left to the
    // end of a queue.
    v.curRecordPath.clear();
  }
  // The player stands on the left of the "or" so that it is stopped even when a decode was
  // cancelled; the other way round, the short circuit would skip it.
  const bool wasPlaying = (audioplayios6_ && audioplayios6_->stopPlayAudio()) || wasDecoding;
  v.isAudioPause = wasPlaying;
  // Removed only after the decoder and the player have been stopped, as one writes this file and
  // the other reads it.
  if (platform::pathExists(ChatVoice::scratchWavPath())) platform::removeItem(ChatVoice::scratchWavPath());
  media::AudioSession::shared().setActive(false);
  return wasPlaying;
}

// Searches from the newest record back for a voice with the current path's file name, and returns
// its index. Without a current path or a match it returns the last index, from which playNextAudio
// finds nothing further; for an empty array that is -1.
std::int32_t ChatHistoryMedia::stopAudioPlayImage() {
  auto& v = view();
  const auto count = static_cast<std::int32_t>(v.convRecordArray.size());
  if (v.curRecordPath.empty()) return count - 1;
  const std::string name = hmLastComponent(v.curRecordPath);
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const auto& r = v.convRecordArray[static_cast<std::size_t>(i)];
    if (!r || r->msg_type != store::kMsgTypeRecord || r->file_name != name) continue;
    if (auto* cell = cellOf(i)) {
      // The search result holds even when the row has no cell at the moment; there is just no wave
      // to stop then.
      if (auto* wave = dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave))) wave->stopAnimating();
    }
    return i;
  }
  return count - 1;
}

// Goes on to the next unheard voice after the index. With index 3, a text at 4, a voice already
// heard at 5 and an unheard one at 6 whose file is on disk, it plays 6. Unheard voices without a
// file are passed over, and if none is left nothing starts.
void ChatHistoryMedia::playNextAudio(std::int32_t index) {
  auto& v = view();
  for (std::size_t i = static_cast<std::size_t>(index + 1); i < v.convRecordArray.size(); ++i) {
    const auto& r = v.convRecordArray[i];
    if (!r || r->msg_type != store::kMsgTypeRecord || r->is_set_redstate != 1) continue;
    const std::string path = talkSessionUtil::getAudioPath(*r);
    if (path.empty() || !platform::pathExists(path)) continue;
    playAudioAtIndex(static_cast<std::int32_t>(i));
    return;
  }
}

void ChatHistoryMedia::playbackQueueStopped(const platform::Notification&) {
  auto& v = view();
  // An empty path means the playback was already closed, so a late notification does no second
  // cleanup.
  if (v.curRecordPath.empty()) return;
  // The end of a file the player already left for the next one (which may
  // still be decoding).
  if (amrtowav_ && amrtowav_->isDecoding()) return;
  if (audioplayios6_ && audioplayios6_->player() && audioplayios6_->player()->isRunning()) return;
  endPlayback();
}

void ChatHistoryMedia::endPlayback() {
  // The wave is stopped first because the row is looked up by curRecordPath, which the next line
  // clears.
  stopAudioPlayImage();
  view().curRecordPath.clear();
  if (platform::pathExists(ChatVoice::scratchWavPath())) platform::removeItem(ChatVoice::scratchWavPath());
  media::AudioSession::shared().setActive(false);
}

// ---------------- pictures ----------------

void ChatHistoryMedia::autoDownloadSmallPic(ui::TableViewCell& cell, const RecordPtr& record) {
  if (!record) return;
  spinRowIndicator(cell.viewWithTag(msgtag::kSpinner), true);
  // The cell and this object may both be gone when the fetch returns, so both are held weakly. The
  // record is held strongly, as the read notice needs it even then.
  std::weak_ptr<ui::View> weakCell = cell.weak_from_this();
  std::weak_ptr<ChatHistoryMedia> weak = weak_from_this();
  // The resumable service's thumbnail address, whatever the server kind.
  fetchSmallPicture(record, chatPictureUrl(record->msg_body, false, true), [weak, weakCell, record](bool kept) {
    if (auto cellNow = weakCell.lock()) spinRowIndicator(cellNow->viewWithTag(msgtag::kSpinner), false);
    if (!kept) return;
    talkSessionUtil::sendReadNotice(*record);
    auto self = weak.lock();
    if (!self) return;
    // The index is looked up again on arrival, since the array may have changed during the fetch.
    // A message no longer loaded gives a negative index and no row is reloaded.
    const std::int32_t index = self->view().getArrayIndexByMsgId(record->msgId);
    if (index >= 0) self->view().reloadRow(index + 1);
  });
}

// Fills the two address lists in step, so that one index means the same picture in both, and
// returns the place of the given record. Without a record, or when it is not among the stored
// pictures, the gallery starts at 0.
int ChatHistoryMedia::prepareGalleryData(const store::ConvRecord* record) {
  networkImagesArr_.clear();
  networkThumbnailImagesArr_.clear();
  auto& v = view();
  const auto pictures = v.talkType == kTalkTypeMassChat ? broadcast::MassDAO::getDatabase().getPicConvRecordBy(v.convId)
                                                        : store::uVarloDAO::getDatabase().getPicConvRecordBy(v.convId);
  int position = 0;
  for (const auto& picture : pictures) {
    if (!picture || picture->msg_type != store::kMsgTypePic) continue;
    // The resumable service's addresses, whatever the server kind.
    networkImagesArr_.push_back(chatPictureUrl(picture->msg_body, false, false));
    networkThumbnailImagesArr_.push_back(chatPictureUrl(picture->msg_body, false, true));
    // Counted from the pictures kept, not from the loop: if the store gives a picture, a skipped
    // entry and then the wanted picture, its place is 1 and not 2.
    if (record && picture->msgId == record->msgId) position = static_cast<int>(networkImagesArr_.size()) - 1;
  }
  return position;
}

void ChatHistoryMedia::enterLargePhotoesViewWithCurrentConvRecord(const RecordPtr& record) {
  const int index = prepareGalleryData(record.get());
  auto* nav = view().navigationController();
  if (!nav) return;
  // The pointer shares ownership of this object while pointing at its delegate base. The address
  // lists have to be filled before this, because the gallery reads them through the delegate calls
  // below.
  networkGallery_ = std::make_shared<message::FGalleryViewController>(
      std::shared_ptr<message::FGalleryViewControllerDelegate>(shared_from_this(), this), index);
  nav->pushViewController(networkGallery_, true);
}

int ChatHistoryMedia::numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) {
  // A gallery other than the current one is told it has no photos, since the lists belong to the
  // newest gallery only.
  return &gallery == networkGallery_.get() ? static_cast<int>(networkImagesArr_.size()) : 0;
}

int ChatHistoryMedia::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&, std::size_t) {
  return message::FGalleryPhotoSourceTypeNetwork;
}

std::string ChatHistoryMedia::photoGalleryUrlForPhotoSize(message::FGalleryViewController&, int size,
                                                         std::size_t index) {
  const auto& list = size == message::FGalleryPhotoSizeThumbnail ? networkThumbnailImagesArr_ : networkImagesArr_;
  // An index past the end gives an empty address.
  return index < list.size() ? list[index] : std::string();
}

void ChatHistoryMedia::photoGalleryClickOnBackBtn(message::FGalleryViewController&) { view().reloadTableData(); }

// ---------------- forwarding ----------------

void ChatHistoryMedia::openRecentContacts() {
  auto& v = view();
  // The record to forward is taken from the view and has to be set before this call, either for an
  // immediate forward or while its download is awaited in onTransfer.
  if (!v.forwardRecord) return;
  auto picker = ui::makeScreen(kHmForwardScreen);
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get())) {
    auto ref = std::make_shared<message::ForwardingDelegateRef>();
    // The delegate is wrapped in a weak reference, so an open picker does not keep this object
    // alive; showTransferTips is the call that comes back through it.
    ref->delegate = std::weak_ptr<message::ForwardingDelegate>(shared_from_this());
    platform::Dictionary arguments{{message::kForwardArgConvRecord, platform::Value::object(v.forwardRecord)},
                                   {"isComeFromChatHistory", true},
                                   {message::kForwardArgDelegate, platform::Value::object(ref)}};
    // On refusal nothing has been presented yet, so the history view simply stays as it was.
    if (!receiver->setOpenArguments(arguments).isOk()) {
      foundation::LogUtil::debug("openRecentContacts: the picker refused the record");
      return;
    }
  }
  auto nav = std::make_shared<ui::NavigationController>(picker);
  nav->navigationBar().setBarTintColor(ui::Color::blackColor());
  v.presentViewController(nav, true);
}

// The picker stored and sent the message itself: its tip, hidden 1.0 s later.
void ChatHistoryMedia::showTransferTips() { message::showForwardSentTips(); }

// ---------------- presence ----------------

void ChatHistoryMedia::empStatusChange(const platform::Notification& n) {
  auto& v = view();
  // Presence is followed in single and group chats only.
  if (v.talkType != kTalkTypeSingle && v.talkType != kTalkTypeGroup) return;
  bool changed = false;
  const platform::Value list = n.userInfo.get("status_change_array");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const platform::Value& entry = list.at(i);
    const std::int32_t id = entry["emp_id"].intValue();
    // The whole array is gone through for each entry, because one person may have written many of
    // the loaded messages and each record carries its own copy of the status.
    for (const auto& r : v.convRecordArray) {
      if (!r || r->emp_id != id) continue;
      r->empStatus = entry["emp_status"].intValue();
      r->empLoginType = entry["emp_login_type"].intValue();
      changed = true;
    }
  }
  // One reload after all entries, and none when the people concerned have no message loaded here.
  if (changed) v.reloadTableData();
}

// ---------------- tests and installation ----------------

bool ChatHistoryMedia::isDecoding() const { return amrtowav_ && amrtowav_->isDecoding(); }

// Drops playback, timers, counts and gallery state but keeps the transfer observer, so the object
// goes on receiving events without being installed again. The player is stopped before it is
// released, and the timer is invalidated so that it cannot fire into the next test.
void ChatHistoryMedia::resetForTesting() {
  amrtowav_ = nullptr;
  if (audioplayios6_) audioplayios6_->stopPlayAudio();
  audioplayios6_ = nullptr;
  if (listenModeTimer_) listenModeTimer_->invalidate();
  listenModeTimer_ = nullptr;
  if (proximityObserved_) platform::NotificationCenter::defaultCenter().removeObserver(&proximityObserved_);
  proximityObserved_ = false;
  attempts_.clear();
  reSendAlert_ = nullptr;
  networkImagesArr_.clear();
  networkThumbnailImagesArr_.clear();
  networkGallery_ = nullptr;
  previewFileIndex = -1;
}

void installChatHistoryMedia() {
  auto view = ChatHistoryView::getTalkSession();
  // A second call does nothing. Otherwise a further observer would be added with each one.
  if (dynamic_cast<ChatHistoryMedia*>(view->media())) return;
  auto media = std::make_shared<ChatHistoryMedia>();
  std::weak_ptr<ChatHistoryMedia> weak = media;
  // The service gets a weak reference, so its observer list does not keep the object alive; the
  // destructor takes the entry out through observer_.
  media->observer_ = hmService().addObserver([weak](const files::TransferEvent& e) {
    if (auto self = weak.lock()) self->onTransfer(e);
  });
  view->setMedia(media);
  // The re-sends started here go out through the view; every other upload
  // is sent as before.
  hmService().setSendHook(ChatHistoryMedia::sendUploaded);
}

}  // namespace chat
