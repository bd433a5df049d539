// TalkRecordDetailMedia: what the chat-record detail pager does with the
// files of its rows: small pictures, full pictures, voice clips and long
// texts fetched from the file server's older download addresses, voice
// playback, and the taps on pictures and voice. It is the pager's
// TalkRecordDetailMediaPort, installed at launch.
//
// Downloads keep a state per message id, whatever page shows it and
// whichever record object stands for it: running (the row spins or shows
// its bar; a second start is refused), failed (the row's failure mark
// offers the retry; nothing retries by itself, a time-out included) and
// gone for good (send state -1 in the store: a 404 or an empty 200; no
// retry). The answer is taken in memory and written only once it is what
// the row expects: a picture that decodes (rewritten as JPEG 1.0, scaled
// to the chat's crop size), a voice clip that starts with the AMR magic, a
// non-empty text; anything else fails the row like a broken answer. Files
// go through the encrypted file store under names the one sanitiser for
// outside names allows; a refused name fetches nothing. A download that
// ends after the user paged away still keeps its file; the gallery opens
// only for the page's own picture while the pager is on top.
//
// Voice: a tap plays, a second tap stops, another row switches; the first
// playing of a received clip clears its unread mark in the store. An AMR
// clip is decoded (an encrypted one in memory) into the process's
// temporary voice file and played 1.0 s later; the file goes when the
// playback stops or ends.
//
// Main thread, except the small-picture fetch (its own serial queue).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "conversations/records/talk_record_detail_view_controller.h"

namespace platform {
class HttpTask;
struct HttpResponse;
class Timer;
}  // namespace platform

namespace platform::ui {
class ImageView;
}  // namespace platform::ui

namespace message {
class AudioPlayForIOS6;
class amrToWavMothod;
}  // namespace message

namespace conversations {

// Seconds a download may stand without bytes before it fails.
inline constexpr double kRecordDetailDownloadTimeout = 30;
// Seconds between the decoding of an AMR clip and its playing.
inline constexpr double kRecordDetailAmrPlayDelay = 1.0;
// Seconds a tapped picture or voice view stays dimmed.
inline constexpr double kRecordDetailTapDimSeconds = 0.3;
// The largest answer taken for one message's file.
inline constexpr std::int64_t kRecordDetailMaxFileBytes = 32 << 20;

// The pager as the media sees it: the one screen at launch, a stand-in in
// tests. Rows are indexes into the page's records.
class TalkRecordDetailMediaHost {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  virtual ~TalkRecordDetailMediaHost() = default;
  virtual const std::vector<RecordPtr>& pageRecords() const = 0;
  // The row of the message, searched from the last; -1 when not shown.
  virtual std::int32_t getArrayIndexByMsgId(std::int32_t msgId) const = 0;
  // The row's visible cell, else null.
  virtual platform::ui::TableViewCell* cellAtRow(std::int32_t row) const = 0;
  virtual void reloadRow(std::int32_t row) = 0;
  virtual bool isOnTop() const = 0;
  // The gallery on one local picture file.
  virtual void openGallery(const std::string& path) = 0;
};

class TalkRecordDetailMedia : public TalkRecordDetailMediaPort,
                              public std::enable_shared_from_this<TalkRecordDetailMedia> {
 public:
  explicit TalkRecordDetailMedia(std::shared_ptr<TalkRecordDetailMediaHost> host);
  ~TalkRecordDetailMedia() override;

  // ---- TalkRecordDetailMediaPort ----
  void configureRow(platform::ui::TableViewCell& cell, const RecordPtr& record) override;
  void onClickImage(const RecordPtr& record, platform::ui::View& tapped) override;
  void startPlayAudio(const RecordPtr& record, platform::ui::View& tapped) override;
  void downloadFile(std::int32_t msgId, platform::ui::TableViewCell* cell) override;
  bool stopPlayAudio() override;
  void playbackQueueStopped(const platform::Notification& n) override;

  // ---- pictures ----
  // The row's small picture fetched on the serial queue "download small
  // pic"; the row reloads when it is in place.
  void autoDownloadSmallPic(platform::ui::TableViewCell& cell, const RecordPtr& record);

  // ---- voice ----
  void playAudioAtIndexPath(std::int32_t row);
  void playAudio(const std::string& path);
  // The playing row's animation stopped (found by the file's name).
  void stopAudioPlayImage();
  const std::string& curRecordPath() const { return curRecordPath_; }
  // A tapped clip waits for its 1.0 s.
  bool isPlayPending() const { return pendingPlay_ != nullptr; }
  // A tapped voice is being decoded (off the main thread).
  bool isDecoding() const;

  // ---- per-message states ----
  bool isDownloading(std::int32_t msgId) const { return running_.count(msgId) != 0; }
  bool hasFailed(std::int32_t msgId) const { return failed_.count(msgId) != 0; }
  bool isFetchingSmallPic(std::int32_t msgId) const { return smallFetching_.count(msgId) != 0; }

  // The player (tests read its state); null before the first play.
  message::AudioPlayForIOS6* player() const { return audioplayios6_.get(); }
  // Back to a fresh state (tests): downloads cancelled, playback stopped.
  void resetForTesting();

 private:
  struct Running {
    std::shared_ptr<platform::HttpTask> task;
    std::int32_t msgType = 0;
    std::string path;
    double fraction = 0;
  };

  RecordPtr shownRecord(std::int32_t msgId, std::int32_t* row = nullptr) const;
  platform::ui::TableViewCell* cellOf(std::int32_t msgId) const;
  void downloadProgress(std::int32_t msgId, std::int64_t received, std::int64_t expected);
  void downloadFileComplete(const platform::HttpResponse& response);
  void downloadFileFail(const platform::HttpResponse& response);
  // What the answer leaves on the device; false when it is not usable.
  static bool keepDownloadedFile(std::int32_t msgType, const std::string& path, const platform::HttpResponse& answer);
  void failDownload(std::int32_t msgId, bool timedOut, const std::string& why);
  // The row no longer spins or shows its bar.
  void endRunning(std::int32_t msgId);
  // The failure mark offers the retry (its tap comes back as downloadFile).
  static void showRetryIn(platform::ui::TableViewCell& cell, std::int32_t msgId);
  void removeScratchWav();

  std::shared_ptr<TalkRecordDetailMediaHost> host_;
  std::map<std::int32_t, Running> running_;
  std::set<std::int32_t> failed_;
  std::set<std::int32_t> smallFetching_;

  std::unique_ptr<message::amrToWavMothod> amrtowav_;
  std::unique_ptr<message::AudioPlayForIOS6> audioplayios6_;
  std::shared_ptr<platform::ui::ImageView> sendVoicePlayView_;
  std::shared_ptr<platform::ui::ImageView> rcvVoicePlayView_;
  std::string curRecordPath_;
  std::shared_ptr<platform::Timer> pendingPlay_;
};

// Installs the media on the one pager (its rows, taps and voice). Idempotent;
// the launch calls it through installChatRecordScreens.
void installTalkRecordDetailMedia();

}  // namespace conversations
