// Received messages the store could not write for the device's storage (the
// disk full, an I/O error) stay unacknowledged, so the server keeps them;
// they come again only in the offline phase of a new login. While some
// wait, the session is made again (the application manager's reconnect) as
// soon as a record write commits, and every kStorageRetryDelay seconds
// meanwhile, so the store tries them again with the server's own copies and
// no restart is needed.
#pragma once

#include <atomic>
#include <memory>

namespace platform {
class Timer;
}

namespace connection {

class conn;

inline constexpr double kStorageRetryDelay = 60;

class StorageRetry {
 public:
  explicit StorageRetry(conn& c);
  ~StorageRetry();
  StorageRetry(const StorageRetry&) = delete;
  StorageRetry& operator=(const StorageRetry&) = delete;

  // Received messages went unstored and unacknowledged. Nothing when the
  // storage is not the cause. Any thread.
  void messagesNotStored();
  bool waiting() const { return waiting_.load(); }
  // Forgets the waiting messages and stops the timer (tear-down). Waits for
  // the main thread.
  void cancel();

 private:
  void arm();        // main thread
  void reconnect();  // main thread

  conn& conn_;
  std::atomic<bool> waiting_{false};
  std::shared_ptr<platform::Timer> timer_;  // main thread only
};

}  // namespace connection
