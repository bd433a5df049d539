/*
 * Fetches and plays the media of the record detail page. configureRow starts fetching missing
 * small pictures, voice clips and long texts when their rows are shown; a full picture waits for a
 * tap. downloadFile enters a message in running_; the finish or failure callback takes it out,
 * then keeps the file, marks it gone for good or notes it in failed_ for a retry. Rows are looked
 * up again by message id after a wait, since the page may have changed. For voice, curRecordPath_
 * names the current clip from the tap until stopPlayAudio or playbackQueueStopped clears it.
 */
#include "conversations/records/talk_record_detail_media.h"

#include <cstring>

#include "chat/chat_pictures.h"
#include "chat/chat_seams.h"
#include "chat/chat_voice.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "files/encrypt_file_manege.h"
#include "foundation/file_query.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/image_util.h"
#include "message/voice/amr_to_wav.h"
#include "message/voice/audio_play_for_ios6.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/media/audio_session.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/url.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace {

namespace ui = platform::ui;
namespace media = platform::media;
namespace msgtag = chat::msgtag;
using RecordPtr = std::shared_ptr<store::ConvRecord>;
using chat::talkSessionUtil;

// The send_flag of a message whose file cannot be had; configureRow then no longer fetches its
// voice clip or long text.
constexpr std::int32_t kTrdmGoneForGood = -1;
// Carries the message id, as text, through the request's userInfo back to the finish and failure
// handlers.
constexpr char kTrdmMsgIdKey[] = "MSG_ID";
// The six bytes a voice body must begin with; the terminating zero is not compared.
constexpr char kTrdmAmrMagic[] = "#!AMR\n";
constexpr double kTrdmVoiceAnimationSeconds = 1.0;

void trdmLog(const std::string& line) { foundation::LogUtil::debug(line); }

// The tapped view dims and comes back after 0.3 s.
void trdmDim(ui::View& tapped) {
  tapped.setAlpha(0.5);
  // Held weakly, so a view freed before the delay ends is simply left alone.
  std::weak_ptr<ui::View> weak = tapped.weak_from_this();
  platform::dispatchAfterMain(kRecordDetailTapDimSeconds, [weak] {
    if (auto v = weak.lock()) v->setAlpha(1.0);
  });
}

void trdmShow(ui::View* view, bool shown) {
  // Accepts null, as viewWithTag finds nothing in a cell that lacks the tagged view.
  if (view) view->setHidden(!shown);
}

bool trdmExists(const std::string& path) { return !path.empty() && platform::pathExists(path); }

// Where a message's file goes; "" when its name is refused or it has none.
std::string trdmDestination(const store::ConvRecord& r) {
  switch (r.msg_type) {
    case store::kMsgTypePic: return talkSessionUtil::getBigPicPath(r);
    case store::kMsgTypeRecord: return talkSessionUtil::getAudioPath(r);
    case store::kMsgTypeLongMsg: return talkSessionUtil::getLongMsgPath(r);
    default: return {};
  }
}

// The older service's address of a message's file, signed by its key.
std::string trdmAddress(const store::ConvRecord& r) {
  if (r.msg_type == store::kMsgTypePic) return chat::chatPictureUrl(r.msg_body, true, false);
  const auto& servers = foundation::ServerConfig::shareServerConfig();
  // Types other than voice take the long-text address here; downloadFile has already turned away
  // those without a destination.
  const std::string base =
      r.msg_type == store::kMsgTypeRecord ? servers.getAudioFileDownloadUrl() : servers.getLongMsgDownloadUrl();
  // The name is escaped in the path, but the appended suffix is computed from the unescaped name.
  return base + platform::percentEscape(r.msg_body, platform::PercentSet::Component) +
         foundation::StringUtil::getDownloadAddStr(r.msg_body);
}

// Builds a holder of pictures and timing, which playAudioAtIndexPath copies to the wave view of
// the tapped row. The frames are pictures 1 to 3 and then the still one, four in one second, so
// 0.25 s each.
std::shared_ptr<ui::ImageView> trdmVoiceTemplate(const char* still, const char* prefix) {
  auto view = std::make_shared<ui::ImageView>(ui::Rect(20, 8, 12.5, 18.5));
  view->setImage(foundation::StringUtil::getImageByResName(still));
  std::vector<ui::Image> frames;
  for (int i = 1; i <= 3; ++i) {
    frames.push_back(foundation::StringUtil::getImageByResName(std::string(prefix) + std::to_string(i) + ".png"));
  }
  frames.push_back(foundation::StringUtil::getImageByResName(still));
  view->setAnimationImages(std::move(frames));
  view->setAnimationDuration(kTrdmVoiceAnimationSeconds);
  view->setAnimationRepeatCount(0);
  return view;
}

// A received picture as the chat keeps it: scaled to the chat's crop size
// when that size is set, JPEG 1.0 through the encrypted file store.
bool trdmRewritePicture(const ui::Image& picture, const std::string& path) {
  ui::Image image = picture;
  const ui::Size crop = talkSessionUtil::getImageSizeAfterCrop(image.size());
  if (crop.width > 0 && crop.height > 0) image = foundation::ImageUtil::scaledImage(image, crop, 1.0);
  auto jpeg = image.encodeJpeg(1.0);
  // A failed encoding ends here before the store is called, so a file already at the path is not
  // touched.
  return jpeg.ok() && files::EncryptFileManege::saveFileWithPath(path, platform::Data(jpeg->begin(), jpeg->end()));
}

}  // namespace

TalkRecordDetailMedia::TalkRecordDetailMedia(std::shared_ptr<TalkRecordDetailMediaHost> host)
    : host_(std::move(host)) {}

TalkRecordDetailMedia::~TalkRecordDetailMedia() {
  // The callbacks hold this object only weakly and would find it gone; cancelling ends transfers
  // whose result nobody would take.
  for (auto& [id, running] : running_) {
    if (running.task) running.task->cancel();
  }
  if (pendingPlay_) pendingPlay_->invalidate();
}

RecordPtr TalkRecordDetailMedia::shownRecord(std::int32_t msgId, std::int32_t* row) const {
  const std::int32_t i = host_->getArrayIndexByMsgId(msgId);
  // Written before the range check, so the caller may use the row only when a record is returned.
  if (row) *row = i;
  const auto& records = host_->pageRecords();
  if (i < 0 || static_cast<std::size_t>(i) >= records.size()) return nullptr;
  return records[static_cast<std::size_t>(i)];
}

ui::TableViewCell* TalkRecordDetailMedia::cellOf(std::int32_t msgId) const {
  const std::int32_t row = host_->getArrayIndexByMsgId(msgId);
  return row < 0 ? nullptr : host_->cellAtRow(row);
}

// ---------------- rows ----------------

void TalkRecordDetailMedia::configureRow(ui::TableViewCell& cell, const RecordPtr& record) {
  if (!record) return;
  store::ConvRecord& r = *record;
  const std::int32_t id = r.msgId;
  // A new record object of a message whose download runs takes its state.
  r.isDownLoading = isDownloading(id) || isFetchingSmallPic(id);
  // Tested before the type switch: a failed message shows its retry mark and is not fetched again
  // each time it scrolls into view.
  if (hasFailed(id)) {
    showRetryIn(cell, id);
    return;
  }
  if (isDownloading(id)) {
    // downloadProgress advances the fraction for pictures only, so a voice clip or long text keeps
    // its starting value here.
    chat::showTransferProgress(r, &cell, running_[id].fraction, true);
    return;
  }
  switch (r.msg_type) {
    case store::kMsgTypePic:
      // Either size is enough for the row. Only when both are missing is the small one fetched.
      if (trdmExists(talkSessionUtil::getBigPicPath(r)) || trdmExists(talkSessionUtil::getSmallPicPath(r))) return;
      if (isFetchingSmallPic(id)) {
        chat::spinRowIndicator(cell.viewWithTag(msgtag::kSpinner), true);
      } else {
        autoDownloadSmallPic(cell, record);
      }
      return;
    case store::kMsgTypeRecord:
    case store::kMsgTypeLongMsg:
      if (trdmExists(trdmDestination(r))) {
        if (r.msg_type == store::kMsgTypeRecord) {
          // The mark shows only on a received clip that is unread and already on disk; in other
          // cases it is hidden, which also clears a reused cell.
          trdmShow(cell.viewWithTag(msgtag::kNewMark), r.msg_flag == 1 && r.is_set_redstate == 1);
        }
        return;
      }
      // Passes on the cell being configured, because the table may not yet return it for this row.
      if (r.send_flag != kTrdmGoneForGood) downloadFile(id, &cell);
      return;
    default:
      return;
  }
}

// ---------------- small pictures ----------------

void TalkRecordDetailMedia::autoDownloadSmallPic(ui::TableViewCell& cell, const RecordPtr& record) {
  if (!record) return;
  const std::int32_t id = record->msgId;
  if (isFetchingSmallPic(id)) return;
  trdmLog(platform::format("%s,%d", {platform::Value("autoDownloadSmallPic"), platform::Value(id)}));
  // Noted before the fetch begins, so a redisplay in the meantime shows the spinner instead of
  // asking for the picture a second time.
  smallFetching_.insert(id);
  record->isDownLoading = true;
  chat::spinRowIndicator(cell.viewWithTag(msgtag::kSpinner), true);
  std::weak_ptr<TalkRecordDetailMedia> weak = weak_from_this();
  // Only a 200 that decodes as a picture is kept (encrypted at rest); any
  // other answer leaves the row as it was for its next display.
  chat::fetchSmallPicture(record, chat::chatPictureUrl(record->msg_body, true, true), [weak, id](bool kept) {
    auto self = weak.lock();
    if (!self) return;
    // Erased before the page is consulted; otherwise a message paged away meanwhile would count as
    // being fetched for good and never be asked for again.
    self->smallFetching_.erase(id);
    std::int32_t row = -1;
    RecordPtr shown = self->shownRecord(id, &row);
    if (!shown) return;
    // Not simply false: a download of the full picture may be running for the same message.
    shown->isDownLoading = self->isDownloading(id);
    if (auto* cellNow = self->host_->cellAtRow(row)) {
      chat::spinRowIndicator(cellNow->viewWithTag(msgtag::kSpinner), false);
    }
    // Reloading after a failed fetch would lead back through configureRow, which would start the
    // same fetch at once.
    if (kept) self->host_->reloadRow(row);
  });
}

// ---------------- downloads ----------------

void TalkRecordDetailMedia::downloadFile(std::int32_t msgId, ui::TableViewCell* given) {
  trdmLog(platform::format("%s,%d", {platform::Value("downloadFile"), platform::Value(msgId)}));
  std::int32_t row = -1;
  RecordPtr record = shownRecord(msgId, &row);
  // A message that is off the page or already downloading is left alone, so repeated taps and
  // redisplays start one request.
  if (!record || isDownloading(msgId)) return;
  store::ConvRecord& r = *record;
  const std::string path = trdmDestination(r);
  if (path.empty()) {
    // A name the sanitiser refuses (or none) fetches nothing, now or later.
    trdmLog("downloadFile: no usable file name for " + std::to_string(msgId));
    r.isDownLoading = false;
    r.send_flag = kTrdmGoneForGood;
    return;
  }
  // The cell being configured, else the row's visible one (while a row is
  // configured the table may still answer its previous cell).
  ui::TableViewCell* cell = given ? given : host_->cellAtRow(row);
  // A new attempt clears the old failure; otherwise configureRow would go on showing the retry
  // mark while the download runs.
  failed_.erase(msgId);
  r.isDownLoading = true;
  if (cell) {
    trdmShow(cell->viewWithTag(msgtag::kFailMark), false);
    chat::showTransferProgress(r, cell, 0, true);
  }

  platform::HttpRequest request;
  request.url = trdmAddress(r);
  request.timeoutSeconds = kRecordDetailDownloadTimeout;
  request.retriesOnTimeout = 0;
  request.maxBodyBytes = kRecordDetailMaxFileBytes;
  request.userInfo = platform::Value(platform::Dictionary{{kTrdmMsgIdKey, std::to_string(msgId)}});
  std::weak_ptr<TalkRecordDetailMedia> weak = weak_from_this();
  platform::HttpCallbacks callbacks;
  callbacks.onBytesReceived = [weak, msgId](std::int64_t received, std::int64_t expected) {
    if (auto self = weak.lock()) self->downloadProgress(msgId, received, expected);
  };
  callbacks.onFinish = [weak](const platform::HttpResponse& answer) {
    if (auto self = weak.lock()) self->downloadFileComplete(answer);
  };
  callbacks.onFailure = [weak](const platform::HttpResponse& answer) {
    if (auto self = weak.lock()) self->downloadFileFail(answer);
  };
  Running running;
  // Type and path are kept with the request, so the answer can be stored even when the record has
  // left the page by then.
  running.msgType = r.msg_type;
  running.path = path;
  // Entered before the request starts, so that its callbacks find the entry; the task is added
  // once start returns it.
  running_[msgId] = running;
  running_[msgId].task = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void TalkRecordDetailMedia::downloadProgress(std::int32_t msgId, std::int64_t received, std::int64_t expected) {
  auto it = running_.find(msgId);
  // An expected size of 0 or less means the length is unknown, and would spoil the division. With
  // 50,000 of 200,000 bytes the fraction becomes 0.25.
  if (it == running_.end() || it->second.msgType != store::kMsgTypePic || expected <= 0) return;
  it->second.fraction = static_cast<double>(received) / static_cast<double>(expected);
  RecordPtr record = shownRecord(msgId);
  if (record) chat::showTransferProgress(*record, cellOf(msgId), it->second.fraction, true);
}

// Checks a body by message type and writes it only if it passes. A picture must decode and is
// encoded anew, a voice clip must begin with its header, and a long text is stored as received.
// False makes the caller record a failure.
bool TalkRecordDetailMedia::keepDownloadedFile(std::int32_t msgType, const std::string& path,
                                               const platform::HttpResponse& answer) {
  const platform::Data& bytes = answer.body;
  switch (msgType) {
    case store::kMsgTypePic: {
      auto picture = ui::Image::decode(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
      return picture.ok() && trdmRewritePicture(*picture, path);
    }
    case store::kMsgTypeRecord: {
      const std::size_t magic = std::strlen(kTrdmAmrMagic);
      // The length is compared first, so memcmp does not read beyond a body shorter than the
      // header.
      if (bytes.size() < magic || std::memcmp(bytes.data(), kTrdmAmrMagic, magic) != 0) return false;
      return files::EncryptFileManege::saveFileWithPath(path, bytes);
    }
    case store::kMsgTypeLongMsg:
      return files::EncryptFileManege::saveFileWithPath(path, bytes);
    default:
      return false;
  }
}

void TalkRecordDetailMedia::downloadFileComplete(const platform::HttpResponse& answer) {
  trdmLog(platform::format("%s,%d", {platform::Value("downloadFileComplete"), platform::Value(answer.status)}));
  // Turns the text that downloadFile put in userInfo back into the id: "4711" becomes 4711.
  const std::int32_t msgId = std::atoi(answer.userInfo[kTrdmMsgIdKey].stringValue().c_str());
  auto it = running_.find(msgId);
  if (it == running_.end()) return;
  // Copied, not referenced, because the erase on the next line destroys the entry while its type
  // and path are still needed.
  const Running running = it->second;
  // Taken out before the row is redrawn; a reload that still found the entry would show progress
  // for a finished download.
  running_.erase(it);
  if (!store::uVarloDAO::getDatabase().getConvRecordByMsgId(std::to_string(msgId))) {
    // Deleted while its file was on the way: its files went with it, and
    // nothing may bring one back.
    trdmLog("downloadFileComplete: " + std::to_string(msgId) + " no longer stored; nothing kept");
    endRunning(msgId);
    return;
  }
  // An empty 200 counts like a 404. Other statuses, such as 500, go on to failDownload, where the
  // row offers a retry.
  if (answer.status == 404 || (answer.status == 200 && answer.body.empty())) {
    // Gone for good: the store announces the state, and no later display of
    // the row fetches again.
    store::uVarloDAO::getDatabase().updateSendFlagByMsgId(std::to_string(msgId), kTrdmGoneForGood);
    if (answer.status == 404 && running.msgType == store::kMsgTypeLongMsg) platform::removeItem(running.path);
    if (RecordPtr record = shownRecord(msgId)) record->send_flag = kTrdmGoneForGood;
    endRunning(msgId);
    return;
  }
  if (answer.status != 200) {
    failDownload(msgId, false, "status " + std::to_string(answer.status));
    return;
  }
  if (!keepDownloadedFile(running.msgType, running.path, answer)) {
    // A body that is not what the row expects replaces nothing.
    failDownload(msgId, false, "the answer is not a usable file");
    return;
  }
  std::int32_t row = -1;
  if (!shownRecord(msgId, &row)) return;  // paged away: the file is kept, nothing else
  endRunning(msgId);
  // The gallery opens only while the page is on top, so a late picture does not cover a screen the
  // user has moved on to.
  if (running.msgType == store::kMsgTypePic && host_->isOnTop()) host_->openGallery(running.path);
  // Asked again after the gallery call, so the reload goes to the row the message has now.
  const std::int32_t now = host_->getArrayIndexByMsgId(msgId);
  if (now >= 0) host_->reloadRow(now);
}

void TalkRecordDetailMedia::downloadFileFail(const platform::HttpResponse& answer) {
  const std::int32_t msgId = std::atoi(answer.userInfo[kTrdmMsgIdKey].stringValue().c_str());
  // Must precede failDownload, which redraws the row as no longer downloading.
  running_.erase(msgId);
  failDownload(msgId, answer.error == platform::HttpError::Timeout,
               answer.errorMessage.empty() ? platform::httpErrorName(answer.error) : answer.errorMessage);
}

void TalkRecordDetailMedia::failDownload(std::int32_t msgId, bool timedOut, const std::string& why) {
  trdmLog(platform::format("%s,%@", {platform::Value("downloadFileFail"), platform::Value(why)}));
  // Nothing retries by itself, a time-out included: the row offers it.
  failed_.insert(msgId);
  // The failure is already noted, so a message that has left the page shows its retry mark when
  // its row is next configured.
  RecordPtr record = shownRecord(msgId);
  if (!record) return;
  if (timedOut) trdmLog("downloadFileFail: " + std::to_string(msgId) + " timed out");
  record->tryCount = 0;
  endRunning(msgId);
  // Comes after endRunning, which clears the progress display; the retry mark then takes its
  // place.
  if (ui::TableViewCell* cell = cellOf(msgId)) showRetryIn(*cell, msgId);
}

// Resets only the shown record and its cell. The callers have removed the message from running_
// beforehand, and a message off the page needs nothing.
void TalkRecordDetailMedia::endRunning(std::int32_t msgId) {
  std::int32_t row = -1;
  RecordPtr record = shownRecord(msgId, &row);
  if (!record) return;
  record->isDownLoading = false;
  if (ui::TableViewCell* cell = host_->cellAtRow(row)) {
    chat::spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), false);
    chat::hideTransferBars(cell);
  }
}

void TalkRecordDetailMedia::showRetryIn(ui::TableViewCell& cell, std::int32_t msgId) {
  chat::spinRowIndicator(cell.viewWithTag(msgtag::kSpinner), false);
  chat::hideTransferBars(&cell);
  ui::View* mark = cell.viewWithTag(msgtag::kFailMark);
  // A button carries the id it fetches again as its title, not shown.
  if (auto* button = dynamic_cast<ui::Button*>(mark)) {
    button->setTitle(std::to_string(msgId));
    button->setTitleColor(ui::Color::clearColor());
  }
  trdmShow(mark, true);
}

// ---------------- picture taps ----------------

void TalkRecordDetailMedia::onClickImage(const RecordPtr& record, ui::View& tapped) {
  // Dims first, so the tap gets an answer even when there is nothing to open.
  trdmDim(tapped);
  if (!record) return;
  const std::string full = talkSessionUtil::getBigPicPath(*record);
  if (trdmExists(full)) {
    host_->openGallery(full);
    return;
  }
  // With neither size on disk the tap ends here; fetching the small picture is left to
  // configureRow.
  if (!trdmExists(talkSessionUtil::getSmallPicPath(*record))) return;
  if (isDownloading(record->msgId)) {
    chat::showTransferProgress(*record, cellOf(record->msgId), running_[record->msgId].fraction, true);
    return;
  }
  // No cell is passed, so downloadFile looks up the visible one. When the picture arrives,
  // downloadFileComplete opens it in the gallery.
  downloadFile(record->msgId, nullptr);
}

// ---------------- voice ----------------

void TalkRecordDetailMedia::startPlayAudio(const RecordPtr& record, ui::View& tapped) {
  trdmDim(tapped);
  if (!record || record->file_name.empty()) return;
  const std::string path = talkSessionUtil::getAudioPath(*record);
  // A clip not yet on disk only dims; its download belongs to configureRow.
  if (!trdmExists(path)) return;
  // A second tap on the clip that plays (or waits for its second) stops it.
  if (path == curRecordPath_) {
    stopPlayAudio();
    return;
  }
  stopPlayAudio();
  playAudioAtIndexPath(host_->getArrayIndexByMsgId(record->msgId));
}

void TalkRecordDetailMedia::playAudioAtIndexPath(std::int32_t row) {
  const auto& records = host_->pageRecords();
  // Also catches the negative row that the lookup gives for a message not on the page.
  if (row < 0 || static_cast<std::size_t>(row) >= records.size() || !records[static_cast<std::size_t>(row)]) return;
  const RecordPtr record = records[static_cast<std::size_t>(row)];
  // Set before decoding and playback, because a second tap is recognised by this path and
  // stopAudioPlayImage finds the row through it.
  curRecordPath_ = talkSessionUtil::getAudioPath(*record);
  if (!sendVoicePlayView_) sendVoicePlayView_ = trdmVoiceTemplate("voice_send_default.png", "voice_send_play_");
  if (!rcvVoicePlayView_) rcvVoicePlayView_ = trdmVoiceTemplate("voice_rcv_default.png", "voice_rcv_play_");
  ui::TableViewCell* cell = host_->cellAtRow(row);
  // Without a visible cell there is no wave to move, but the clip still plays.
  auto* wave = cell ? dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave)) : nullptr;
  if (wave) {
    const auto& from = record->msg_flag == 1 ? rcvVoicePlayView_ : sendVoicePlayView_;
    wave->setImage(from->image());
    wave->setAnimationImages(from->animationImages());
    wave->setAnimationDuration(from->animationDuration());
    wave->setAnimationRepeatCount(from->animationRepeatCount());
  }
  // The first play of an unread received clip marks it read in three places: the cell, the store
  // and the record in hand. Without the last, the next configureRow would show the mark again.
  if (record->msg_flag == 1 && record->is_set_redstate == 1) {
    if (cell) trdmShow(cell->viewWithTag(msgtag::kNewMark), false);
    store::uVarloDAO::getDatabase().updateMessageToReadState(std::to_string(record->msgId));
    record->is_set_redstate = 0;
  }
  if (wave) wave->startAnimating();
  // A path without ".amr" in it needs no decoding and plays at once, without the delay.
  if (curRecordPath_.find(".amr") == std::string::npos) {
    playAudio(curRecordPath_);
    return;
  }
  // Decoded off the main thread, as in the chat; it plays a second after the
  // tap, or when the decoding ends if that is later. A refused file ends as
  // a failed playback.
  if (!amrtowav_) amrtowav_ = std::make_unique<message::amrToWavMothod>();
  const std::string wav = chat::ChatVoice::scratchWavPath();
  std::weak_ptr<TalkRecordDetailMedia> weak = weak_from_this();
  amrtowav_->startAMRtoWAV(curRecordPath_, wav, message::voiceDecodeFrameCap(platform::intValueOf(record->file_size)),
                           [weak, wav](int frames) {
                             auto self = weak.lock();
                             if (!self) return;
                             if (frames <= 0) {
                               trdmLog("not played: no voice decoded from " +
                                       self->curRecordPath_.substr(self->curRecordPath_.rfind('/') + 1));
                               self->stopPlayAudio();
                               return;
                             }
                             // Whichever of decoding and timer ends last starts the clip. Decoded
                             // after 0.4 s, pendingPlay_ is still set and the timer plays it at 1
                             // s; decoded after 1.6 s, the timer finds decoding under way and
                             // leaves the start to this line.
                             if (!self->pendingPlay_) self->playAudio(wav);
                           });
  pendingPlay_ = platform::Timer::schedule(kRecordDetailAmrPlayDelay, false, [weak, wav](platform::Timer&) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared first, so a decoding that ends later sees that the delay is over and starts the clip
    // itself.
    self->pendingPlay_ = nullptr;
    if (!self->amrtowav_->isDecoding()) self->playAudio(wav);
  });
}

bool TalkRecordDetailMedia::isDecoding() const { return amrtowav_ && amrtowav_->isDecoding(); }

void TalkRecordDetailMedia::playAudio(const std::string& path) {
  // Logs the file name alone. Without a slash rfind gives npos, which plus 1 wraps to 0, so the
  // whole text is logged.
  trdmLog("playAudio " + path.substr(path.rfind('/') + 1));
  // The loudspeaker unless a headset is plugged in.
  if (!chat::ChatVoice::shared().hasHeadset()) {
    media::AudioSession::shared().setCategory(media::AudioSessionCategory::Playback);
  }
  if (!audioplayios6_) audioplayios6_ = std::make_unique<message::AudioPlayForIOS6>();
  audioplayios6_->playAudio(path);
}

bool TalkRecordDetailMedia::stopPlayAudio() {
  // A clip still waiting for its second never starts after a stop.
  if (pendingPlay_) pendingPlay_->invalidate();
  pendingPlay_ = nullptr;
  // Stops a decoding still under way, so that it does not go on to start the clip that was just
  // stopped.
  if (amrtowav_) amrtowav_->cancel();
  if (!curRecordPath_.empty()) trdmLog("stopPlayAudio " + curRecordPath_.substr(curRecordPath_.rfind('/') + 1));
  // Must run before curRecordPath_ is cleared, as it finds the row by that path.
  stopAudioPlayImage();
  if (audioplayios6_) audioplayios6_->stopPlayAudio();
  // Cleared here too: a clip stopped before it played posts no end, and
  // the next tap on it must play it again.
  curRecordPath_.clear();
  // Removed only after the player and the decoder have been told to stop using it.
  removeScratchWav();
  media::AudioSession::shared().setActive(false);
  return true;
}

void TalkRecordDetailMedia::stopAudioPlayImage() {
  if (curRecordPath_.empty()) return;
  // Rows are matched by file name, so the part after the last slash is taken: ".../a.amr" gives
  // "a.amr".
  const std::string name = curRecordPath_.substr(curRecordPath_.rfind('/') + 1);
  const auto& records = host_->pageRecords();
  // The index is signed so that the countdown can end at -1; an empty page starts at -1 and runs
  // no turn.
  for (auto i = static_cast<std::int32_t>(records.size()) - 1; i >= 0; --i) {
    const auto& r = records[static_cast<std::size_t>(i)];
    if (!r || r->msg_type != store::kMsgTypeRecord || r->file_name != name) continue;
    if (auto* cell = host_->cellAtRow(i)) {
      if (auto* wave = dynamic_cast<ui::ImageView*>(cell->viewWithTag(msgtag::kVoiceWave))) wave->stopAnimating();
    }
    return;
  }
}

void TalkRecordDetailMedia::playbackQueueStopped(const platform::Notification&) {
  // The stop of a clip the player already left for the next one (posted a
  // turn later) ends nothing: the next waits for its second or plays.
  if (pendingPlay_ || isDecoding()) return;
  // A player that is running has moved on to another clip, so this notice concerns an earlier one
  // and must not clear the current path.
  if (audioplayios6_ && audioplayios6_->player() && audioplayios6_->player()->isRunning()) return;
  // The same clearing as in stopPlayAudio, and in the same order, but without stopping a player
  // that has already ended.
  stopAudioPlayImage();
  curRecordPath_.clear();
  removeScratchWav();
  media::AudioSession::shared().setActive(false);
}

void TalkRecordDetailMedia::removeScratchWav() {
  // The scratch path comes from ChatVoice and is the one playAudioAtIndexPath decodes into, so
  // removal has to wait until playback is over.
  const std::string wav = chat::ChatVoice::scratchWavPath();
  if (platform::pathExists(wav)) platform::removeItem(wav);
}

// ---------------- tests and installation ----------------

namespace {

// The one pager, read afresh at each call (it is never freed).
class TrdmScreenHost : public TalkRecordDetailMediaHost {
 public:
  // Returns a reference to the screen's own list, so callers see later changes and must not rely
  // on an index after the page changes.
  const std::vector<RecordPtr>& pageRecords() const override { return screen().itemArray; }
  std::int32_t getArrayIndexByMsgId(std::int32_t msgId) const override { return screen().getArrayIndexByMsgId(msgId); }
  ui::TableViewCell* cellAtRow(std::int32_t row) const override { return screen().cellAtRow(row); }
  void reloadRow(std::int32_t row) override { screen().reloadRow(row); }
  bool isOnTop() const override { return screen().isOnTop(); }
  void openGallery(const std::string& path) override { screen().openGallery(path); }

 private:
  static talkRecordDetailViewController& screen() { return *talkRecordDetailViewController::shared(); }
};

}  // namespace

void installTalkRecordDetailMedia() {
  auto screen = talkRecordDetailViewController::shared();
  // A repeated call keeps the installed object, and with it the running downloads and noted
  // failures.
  if (dynamic_cast<TalkRecordDetailMedia*>(screen->media())) return;
  screen->setMedia(std::make_shared<TalkRecordDetailMedia>(std::make_shared<TrdmScreenHost>()));
}

void TalkRecordDetailMedia::resetForTesting() {
  // Cancelled before the map is cleared, since the tasks are reachable only through its entries.
  for (auto& [id, running] : running_) {
    if (running.task) running.task->cancel();
  }
  running_.clear();
  failed_.clear();
  smallFetching_.clear();
  if (pendingPlay_) pendingPlay_->invalidate();
  pendingPlay_ = nullptr;
  if (audioplayios6_) audioplayios6_->stopPlayAudio();
  // Dropped as well as stopped, so the next playAudio creates a new player.
  audioplayios6_ = nullptr;
  curRecordPath_.clear();
  removeScratchWav();
}

}  // namespace conversations
