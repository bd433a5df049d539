// FolderWatcher: tells when the entries of one folder change (an entry
// created, deleted or renamed in or out, or the folder itself deleted). It
// does not report subfolders' contents or writes into existing files.
//
// The change callback runs on the loop of the thread that called watch(), as
// an fd source of that loop. Changes that happen before the loop gets to the
// source coalesce into one callback. Not thread-safe: use it on the thread
// that watches.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class FolderWatcher {
 public:
  FolderWatcher();
  // Stops watching.
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Starts watching `folder`; `onChange` runs once per loop turn in which
  // changes were pending. Refused (false, nothing held) when the folder is
  // missing or not a folder, when the kernel refuses, or when this watcher
  // already watches (that watching goes on unchanged).
  bool watch(const std::string& folder, std::function<void()> onChange);
  // Stops watching and closes everything; a callback already running ends
  // normally but is not armed again. Watching may start afresh afterwards.
  void invalidate();
  bool isWatching() const { return state_ != nullptr; }

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
