/*
 * Records a voice clip through the platform recorder and reports levels, the finish and encode
 * errors through optional callbacks. A start checks the shared audio session, makes the folder and
 * a platform recorder, and only once recording runs takes a RecordStatus for the path. The
 * platform's finish or error callback drops that status, and this is what releases an encoder
 * following it. Stops run later on the main queue. Timers, delayed stops and platform callbacks
 * hold the recorder weakly, so it has to be owned by a shared_ptr and they do nothing to one
 * already gone.
 */
#include "message/voice/cl_audio_recorder.h"

#include <cmath>
#include <mutex>
#include <set>

#include "foundation/display_formats.h"
#include "message/voice/voice_converter.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/runloop.h"
#include "platform/timer.h"

namespace message {
namespace {

using platform::media::AudioSession;
using platform::media::AudioSessionCategory;

// A meter reading in dB as a linear amplitude.
float linearLevel(float decibels) { return static_cast<float>(std::pow(10.0, decibels * 0.05)); }

// Names given out in this process. A name is taken before its file exists, so looking at the disk
// alone would let two callers get the same one. Names are not removed again.
struct HandedOutRecordingNames {
  std::mutex mu;
  std::set<std::string> names;
};

HandedOutRecordingNames& handedOutRecordingNames() {
  // Allocated once and not destroyed, so it stays usable while other statics are torn down at
  // exit.
  static HandedOutRecordingNames* names = new HandedOutRecordingNames();
  return *names;
}

}  // namespace

std::shared_ptr<CL_AudioRecorder> CL_AudioRecorder::make() {
  // The constructor is private, which rules out make_shared here.
  return std::shared_ptr<CL_AudioRecorder>(new CL_AudioRecorder());
}

// Each callback may be empty: it is tested before it is called.
std::shared_ptr<CL_AudioRecorder> CL_AudioRecorder::make(FinishRecordingBlock finish,
                                                         EncodeErrorRecordingBlock encodeError,
                                                         ReceivedRecordingBlock received) {
  std::shared_ptr<CL_AudioRecorder> recorder = make();
  recorder->finishRecordingBlock_ = std::move(finish);
  recorder->encodeErrorRecordingBlock_ = std::move(encodeError);
  recorder->receivedRecordingBlock_ = std::move(received);
  return recorder;
}

CL_AudioRecorder::~CL_AudioRecorder() {
  invalidateLevelTimer();
  // Stopping finishes the file at once; its finish then finds no recorder.
  if (audioRecorder_ && audioRecorder_->isRecording()) audioRecorder_->stop();
  releaseStatus();
}

std::string CL_AudioRecorder::recordingFolder() { return platform::AppHome::caches() + "/" + kRecordersFolderName; }

// Two calls in the same millisecond 1700 give "1700.wav" and "1700_1.wav", even if neither file
// has been written yet. The lock spans both the search and the insert, so two threads cannot
// settle on the same name.
std::string CL_AudioRecorder::newRecordingFileName(const std::string& folder) {
  const std::string stamp = std::to_string(foundation::StringUtil::currentMillionSecond());
  HandedOutRecordingNames& handed = handedOutRecordingNames();
  std::lock_guard<std::mutex> lock(handed.mu);
  std::string name = stamp + ".wav";
  for (int n = 1; handed.names.count(name) != 0 || platform::pathExists(folder + "/" + name); ++n) {
    name = stamp + "_" + std::to_string(n) + ".wav";
  }
  handed.names.insert(name);
  return name;
}

bool CL_AudioRecorder::startRecord() { return startRecordForDuration(0); }

bool CL_AudioRecorder::startRecordForDuration(double seconds) {
  // Still true during the 0.1 s a requested stop waits, so a start in that time is refused.
  if (audioRecorder_ && audioRecorder_->isRecording()) return false;
  const AudioSession& session = AudioSession::shared();
  const AudioSessionCategory category = session.category();
  if (category != AudioSessionCategory::PlayAndRecord && category != AudioSessionCategory::Record) return false;
  if (!session.isInputAvailable()) return false;
  const std::string folder = recordingFolder();
  if (platform::Status made = platform::createFolder(folder); !made.isOk()) {
    platform::debugLog("recorder: cannot make " + folder + ": " + made.toString());
    return false;
  }
  const std::string path = recorderingPath_.empty() ? folder + "/" + kDefaultRecordingName : recorderingPath_;

  platform::media::RecorderSettings settings;
  settings.sampleRate = kSampleRate;
  settings.format = platform::media::AudioFormatId::LinearPCM;
  settings.bitDepth = 16;
  settings.channels = 1;
  platform::Result<std::shared_ptr<platform::media::AudioRecorder>> made =
      platform::media::AudioRecorder::create(path, settings);
  if (!made.ok()) {
    platform::debugLog("recorder: " + made.status().toString());
    return false;
  }
  std::shared_ptr<platform::media::AudioRecorder> recorder = *made;
  recorder->setMeteringEnabled(true);
  // Up to here no member has changed: a start that fails this early leaves the previous
  // recording's recorder, path and status in place.
  if (!recorder->prepareToRecord()) return false;
  // An earlier recorder has stopped (checked above): its file is whole, and
  // its own finish, if still on its way, releases only its own status.
  releaseStatus();
  audioRecorder_ = recorder;
  recordedPath_ = path;
  deletedRecording_ = false;
  // Started before recording; a tick that finds nothing recording returns without a report.
  startLevelTimer();
  // startRecord passes 0 and so takes the unlimited branch; 0.5 would end by itself after half a
  // second.
  const bool started = seconds < 0.001 ? recorder->record() : recorder->recordForDuration(seconds);
  // The previous recorder has been replaced by now, so a refusal here leaves neither recorder nor
  // status, and the file that preparing may have made is removed.
  if (!started) {
    invalidateLevelTimer();
    audioRecorder_.reset();
    status_.reset();
    platform::removeItem(path);
    return false;
  }
  status_ = VoiceConverter::recordingStarted(path);
  // Callbacks arrive in a later turn, so setting them now misses none.
  std::weak_ptr<CL_AudioRecorder> weak = weak_from_this();
  // The status is captured by itself and dropped before the weak pointer is tried, so the encoder
  // is released even when this object no longer exists.
  recorder->onFinished = [weak, status = status_](platform::media::AudioRecorder& r, bool success) {
    // The file is whole now: its encoder may end.
    status->setRecording(false);
    if (auto self = weak.lock()) self->recorderFinished(r, success);
  };
  // An encode error also ends the recording for the encoder, which would otherwise go on waiting
  // for samples.
  recorder->onEncodeError = [weak, status = status_](platform::media::AudioRecorder& r, const platform::Status& error) {
    status->setRecording(false);
    if (auto self = weak.lock()) self->recorderFailed(r, error);
  };
  return true;
}

void CL_AudioRecorder::stopRecord() { delayedStop(false); }

void CL_AudioRecorder::stopAndDeleteRecord() { delayedStop(true); }

// Acts on the recorder found when the delay ends, not the one present at the call. The weak
// pointer lets the owner release this object in the meantime.
void CL_AudioRecorder::delayedStop(bool deleteFile) {
  std::weak_ptr<CL_AudioRecorder> weak = weak_from_this();
  platform::dispatchAfterMain(kStopDelay, [weak, deleteFile] {
    std::shared_ptr<CL_AudioRecorder> self = weak.lock();
    if (!self) return;
    self->invalidateLevelTimer();
    std::shared_ptr<platform::media::AudioRecorder> recorder = self->audioRecorder_;
    if (recorder && recorder->isRecording()) {
      // The finish the recorder reports releases the encoder.
      recorder->stop();
      // After a deleting stop the shared session is left active.
      if (!deleteFile) AudioSession::shared().setActive(false);
    } else {
      // Reached when the recording has already ended, for instance because its duration ran out.
      self->releaseStatus();
    }
    if (deleteFile && recorder && !self->deletedRecording_) {
      // The result is kept, so a failed deletion leaves the flag false and a later
      // stopAndDeleteRecord tries again.
      self->deletedRecording_ = recorder->deleteRecording();
    }
  });
}

// The recording itself goes on; level ticks then return early.
void CL_AudioRecorder::cleanAllBlocks() {
  finishRecordingBlock_ = nullptr;
  encodeErrorRecordingBlock_ = nullptr;
  receivedRecordingBlock_ = nullptr;
}

bool CL_AudioRecorder::isRecording() const { return audioRecorder_ && audioRecorder_->isRecording(); }

std::shared_ptr<const RecordStatus> CL_AudioRecorder::recordStatus() const { return status_; }

void CL_AudioRecorder::startLevelTimer() {
  // Keeps at most one level timer alive.
  invalidateLevelTimer();
  std::weak_ptr<CL_AudioRecorder> weak = weak_from_this();
  recordTimer_ = platform::Timer::schedule(kLevelInterval, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->levelTick();
  });
}

void CL_AudioRecorder::levelTick() {
  if (!receivedRecordingBlock_ || !isRecording()) return;
  // Refreshes the meter values read below.
  audioRecorder_->updateMeters();
  // Held: the block may clear the blocks or release this recorder.
  ReceivedRecordingBlock block = receivedRecordingBlock_;
  std::shared_ptr<CL_AudioRecorder> self = shared_from_this();
  // The recording is mono, so channel 0 is the whole signal. A peak of 0 dB is passed as 1.0, one
  // of -20 dB as 0.1.
  block(*this, linearLevel(audioRecorder_->peakPower(0)), linearLevel(audioRecorder_->averagePower(0)),
        static_cast<float>(audioRecorder_->currentTime()));
}

void CL_AudioRecorder::invalidateLevelTimer() {
  if (recordTimer_) recordTimer_->invalidate();
  recordTimer_.reset();
}

void CL_AudioRecorder::recorderFinished(platform::media::AudioRecorder& recorder, bool success) {
  // A late finish from a replaced recorder must not end the level timer of the new recording. The
  // finish block is told in either case.
  if (&recorder == audioRecorder_.get()) invalidateLevelTimer();
  // The local copy keeps the block alive if it clears or replaces the callbacks while running.
  if (FinishRecordingBlock block = finishRecordingBlock_) block(*this, success);
}

void CL_AudioRecorder::recorderFailed(platform::media::AudioRecorder& recorder, const platform::Status& error) {
  if (&recorder == audioRecorder_.get()) invalidateLevelTimer();
  if (EncodeErrorRecordingBlock block = encodeErrorRecordingBlock_) block(*this, error);
}

// Lowers the status but keeps the pointer, so recordStatus() still returns the last recording's
// status.
void CL_AudioRecorder::releaseStatus() {
  if (status_) status_->setRecording(false);
}

}  // namespace message
