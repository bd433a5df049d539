#include "connection/storage_retry.h"

#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "store/storage_state.h"

namespace connection {

StorageRetry::StorageRetry(conn& c) : conn_(c) {
  foundation::StatusMonitor::getStatusMonitor().storageFullProperty().observe(
      this, [this](const bool& was, const bool& now) {
        // A record write committed again: the waiting messages can come now.
        if (was && !now) platform::dispatchAsyncMain([this] { reconnect(); });
      });
}

StorageRetry::~StorageRetry() { foundation::StatusMonitor::getStatusMonitor().storageFullProperty().removeObserver(this); }

void StorageRetry::messagesNotStored() {
  if (!store::StorageState::failing()) return;
  waiting_ = true;
  platform::dispatchAsyncMain([this] { arm(); });
}

void StorageRetry::arm() {
  if (timer_ || !waiting_.load()) return;
  timer_ = platform::Timer::schedule(kStorageRetryDelay, false, [this](platform::Timer&) { reconnect(); });
}

void StorageRetry::reconnect() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (!waiting_.exchange(false)) return;
  foundation::LogUtil::debug("StorageRetry::reconnect,未保存的消息需要服务器重新下发，重新登录");
  conn_.hooks()->connCheckTimeout();
}

void StorageRetry::cancel() {
  waiting_ = false;
  platform::runOnMainAndWait([this] {
    if (timer_) timer_->invalidate();
    timer_.reset();
  });
}

}  // namespace connection
