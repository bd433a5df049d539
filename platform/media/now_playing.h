// The lock screen's now-playing information and the remote-control events
// of headsets and the lock screen. The information is stored as given; tests
// raise remote-control events, which reach the registered handlers on the
// main loop while the application receives them.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/media/call_log.h"
#include "platform/value.h"

namespace platform::media {

// The phone's keys of the now-playing dictionary.
inline constexpr char MPMediaItemPropertyTitle[] = "title";
inline constexpr char MPMediaItemPropertyArtist[] = "artist";
inline constexpr char MPMediaItemPropertyPlaybackDuration[] = "playbackDuration";
inline constexpr char MPNowPlayingInfoPropertyElapsedPlaybackTime[] = "MPNowPlayingInfoPropertyElapsedPlaybackTime";

// Remote-control event subtypes.
enum RemoteControlEvent : int {
  kRemoteControlPlay = 100,
  kRemoteControlPause = 101,
  kRemoteControlStop = 102,
  kRemoteControlTogglePlayPause = 103,
  kRemoteControlNextTrack = 104,
  kRemoteControlPreviousTrack = 105,
};

class NowPlaying {
 public:
  using Handler = std::function<void(int subtype)>;
  using HandlerId = std::uint64_t;

  static NowPlaying& shared();
  NowPlaying(const NowPlaying&) = delete;
  NowPlaying& operator=(const NowPlaying&) = delete;

  void setNowPlayingInfo(Dictionary info);
  Dictionary nowPlayingInfo() const;

  void beginReceivingRemoteControlEvents();
  void endReceivingRemoteControlEvents();
  bool isReceivingRemoteControlEvents() const;
  // Main thread. Handlers run on main in registration order.
  HandlerId addRemoteControlHandler(Handler handler);
  void removeRemoteControlHandler(HandlerId id);

  std::vector<MediaCall> calls() const { return log_.calls(); }
  std::vector<std::string> callSummary() const { return log_.summary(); }

  // ---- Test script ----------------------------------------------------------------------
  // Delivered on main in a later turn, when events are being received then.
  void raiseRemoteControlEvent(int subtype);
  void resetForTesting();

 private:
  NowPlaying() = default;

  mutable std::mutex mu_;
  mutable CallLog log_;
  Dictionary info_;
  bool receiving_ = false;
  std::vector<std::pair<HandlerId, Handler>> handlers_;
  HandlerId nextId_ = 1;
};

}  // namespace platform::media
