// DirectoryWatcher: watches the received-files folder for the conversation
// list, which measures it again on each change and puts the settings tab's
// dot badge up while it holds more than 200 MiB, inviting the user to clear
// data there (measureReceivedFilesLater and applyReceivedFilesTotal below).
//
// The watcher reports on the loop of the thread that started it (the main
// thread: the list makes it there); changes between two reports make one
// report. The list owns its watcher, so the change handler is not owned by
// the watcher (a handler holding the list would keep it alive forever).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/folder_watcher.h"

namespace platform {
class DispatchQueue;
}  // namespace platform

namespace platform::ui {
class ViewController;
}  // namespace platform::ui

namespace conversations {

class DirectoryWatcher {
 public:
  // The delegate's directoryDidChange.
  using ChangeHandler = std::function<void(DirectoryWatcher&)>;

  DirectoryWatcher();
  // Stops watching.
  ~DirectoryWatcher();
  DirectoryWatcher(const DirectoryWatcher&) = delete;
  DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

  // A watcher of `path` reporting to `directoryDidChange`, or null when
  // either is missing or watching cannot start (the folder is missing).
  static std::unique_ptr<DirectoryWatcher> watchFolderWithPath(const std::string& path,
                                                               ChangeHandler directoryDidChange);
  // Starts watching; false (nothing held) when already watching or the
  // folder cannot be watched.
  bool startMonitoringDirectory(const std::string& path);
  // Stops watching; a later start may watch again.
  void invalidate();
  bool isWatching() const { return watcher_.isWatching(); }

  const ChangeHandler& delegate() const { return delegate_; }
  void setDelegate(ChangeHandler directoryDidChange) { delegate_ = std::move(directoryDidChange); }

 private:
  void kqueueFired();

  platform::FolderWatcher watcher_;
  ChangeHandler delegate_;
};

// The settings tab gets its dot above this many counted bytes (200 MiB).
inline constexpr std::int64_t kReceivedFilesBadgeLimit = 209715200;

// The list's reaction to a change of the received-files folder, also run
// once when the list is made, in two halves.
//
// Measuring, off the main thread (the walk stats every file of the folder,
// too slow for main at start-up with a large folder): folderSizeAndList,
// which leaves out thumbnails and voice files and stores the picture and
// file totals, runs on the "received files" queue and hands the counted
// total to `apply` on main; changes while a measurement is still queued
// share it. Main thread.
void measureReceivedFilesLater(std::function<void(std::int64_t total)> apply);
// The serial queue the measurements run on.
platform::DispatchQueue& receivedFilesQueue();
// The badge: only while `list` sits in the main tab screen and no new
// application version is announced (that badge then shows the version
// notice), sets the "Push" dot on the settings tab ("SettingIndex") above
// kReceivedFilesBadgeLimit and clears it otherwise. Main thread.
void applyReceivedFilesTotal(platform::ui::ViewController& list, std::int64_t total);

}  // namespace conversations
