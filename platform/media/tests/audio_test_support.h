// Shared set-up of the audio stand-ins' tests: a manual clock, a private
// home, the checked-in fixtures, and every audio singleton back to its
// defaults afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_queue.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/media/now_playing.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"

namespace platform::media {

inline std::string sourceRoot() {
  const char* root = std::getenv("UVARLO_SOURCE_DIR");
  return root && *root ? root : ".";
}
// The bundle's speech fixture: 8 kHz mono 16-bit.
inline std::string voiceWavFixture() { return sourceRoot() + "/resources/VESKBundle.bundle/demo_voice.wav"; }
// The same speech encoded as AMR-NB mode 4 (tools/make_amr_fixture.cc).
inline std::string voiceAmrFixture() { return sourceRoot() + "/platform/media/tests/fixtures/voice.amr"; }

// `frames` mode-4 frames (20 ms each, any payload) behind the AMR magic.
inline std::string modeFourAmr(int frames) {
  std::string clip = "#!AMR\n";
  for (int i = 0; i < frames; ++i) clip += '\x24' + std::string(19, static_cast<char>(i));
  return clip;
}
// A hostile clip: `frames` one-byte NO_DATA frames, each 320 bytes decoded.
inline std::string noDataAmr(std::size_t frames) {
  return "#!AMR\n" + std::string(frames, static_cast<char>((15 << 3) | 0x04));
}

inline std::string bytesOf(const std::string& path) {
  Result<std::string> text = readWholeText(path);
  return text.ok() ? *text : std::string();
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : bundleRoot_(AppHome::bundleRoot()) {}
  ~AudioTest() override {
    VirtualTime::settle();
    AudioSession::shared().resetForTesting();
    ProximitySensor::shared().resetForTesting();
    AudioInput::resetForTesting();
    AudioRecorder::resetForTesting();
    AudioOutputQueue::resetForTesting();
    AudioPlayer::resetForTesting();
    NowPlaying::shared().resetForTesting();
    AppHome::setBundleRoot(bundleRoot_);
  }
  std::string path(const std::string& name) const { return home_.base() + "/" + name; }

  ScopedManualClock clock_;
  ScopedTestHome home_;
  std::string bundleRoot_;
};

}  // namespace platform::media
