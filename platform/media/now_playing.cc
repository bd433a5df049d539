/*
 * Keeps the now-playing dictionary, the receiving flag and the handler list under one mutex, and
 * logs calls outside it. A raised event is logged at once, then handed to the main loop, where the
 * flag is checked and the handlers run one by one. Handlers are called without the lock, so they
 * may call back into this object.
 */
#include "platform/media/now_playing.h"

#include <algorithm>
#include <string>

#include "platform/runloop.h"

namespace platform::media {

NowPlaying& NowPlaying::shared() {
  static NowPlaying* s = new NowPlaying();
  return *s;
}

void NowPlaying::setNowPlayingInfo(Dictionary info) {
  log_.record("setNowPlayingInfo", Value(info).description());
  std::lock_guard<std::mutex> lock(mu_);
  info_ = std::move(info);
}

Dictionary NowPlaying::nowPlayingInfo() const {
  std::lock_guard<std::mutex> lock(mu_);
  return info_;
}

void NowPlaying::beginReceivingRemoteControlEvents() {
  log_.record("beginReceivingRemoteControlEvents");
  std::lock_guard<std::mutex> lock(mu_);
  receiving_ = true;
}

void NowPlaying::endReceivingRemoteControlEvents() {
  log_.record("endReceivingRemoteControlEvents");
  std::lock_guard<std::mutex> lock(mu_);
  receiving_ = false;
}

bool NowPlaying::isReceivingRemoteControlEvents() const {
  std::lock_guard<std::mutex> lock(mu_);
  return receiving_;
}

NowPlaying::HandlerId NowPlaying::addRemoteControlHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(mu_);
  handlers_.emplace_back(nextId_, std::move(handler));
  // Ids keep growing, even across resetForTesting, so a stale id cannot remove a newer handler.
  return nextId_++;
}

void NowPlaying::removeRemoteControlHandler(HandlerId id) {
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void NowPlaying::raiseRemoteControlEvent(int subtype) {
  log_.record("remoteControlEvent", std::to_string(subtype));
  dispatchAsyncMain([this, subtype] {
    std::vector<HandlerId> ids;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The flag counts at delivery: an event raised before receiving begins still arrives if it
      // has begun by this turn.
      if (!receiving_) return;
      // Taking the ids first means a handler added during this event waits for the next one.
      for (const auto& h : handlers_) ids.push_back(h.first);
    }
    // A handler removed by an earlier one in this event is not called.
    for (HandlerId id : ids) {
      Handler handler;
      {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; });
        if (it == handlers_.end()) continue;
        // Calling a copy lets a handler remove itself without destroying the function being run.
        handler = it->second;
      }
      handler(subtype);
    }
  });
}

void NowPlaying::resetForTesting() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    info_.clear();
    receiving_ = false;
    handlers_.clear();
  }
  log_.clear();
}

}  // namespace platform::media
