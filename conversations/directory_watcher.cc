#include "conversations/directory_watcher.h"

#include <mutex>

#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/folder_size_and_list.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/view_controller.h"

namespace conversations {

DirectoryWatcher::DirectoryWatcher() = default;

DirectoryWatcher::~DirectoryWatcher() { invalidate(); }

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::watchFolderWithPath(const std::string& path,
                                                                        ChangeHandler directoryDidChange) {
  if (path.empty() || !directoryDidChange) return nullptr;
  auto watcher = std::make_unique<DirectoryWatcher>();
  watcher->setDelegate(std::move(directoryDidChange));
  if (!watcher->startMonitoringDirectory(path)) return nullptr;
  return watcher;
}

bool DirectoryWatcher::startMonitoringDirectory(const std::string& path) {
  return watcher_.watch(path, [this] { kqueueFired(); });
}

void DirectoryWatcher::invalidate() { watcher_.invalidate(); }

void DirectoryWatcher::kqueueFired() {
  // A copy: the handler may replace the delegate or drop this watcher.
  if (auto handler = delegate_) handler(*this);
}

void applyReceivedFilesTotal(platform::ui::ViewController& list, std::int64_t total) {
  // Made before the list joins the tabs, the first measurement only stores
  // the totals.
  if (!dynamic_cast<GXViewController*>(list.tabBarController())) return;
  if (connection::conn::getConn().hasNewVersion.load()) return;
  TabbarUtil::setTabbarBage(total > kReceivedFilesBadgeLimit ? "Push" : "", configuredPosition(TabKind::Fourth));
}

platform::DispatchQueue& receivedFilesQueue() {
  static const auto queue = platform::makeSerialQueue("received files");
  return *queue;
}

void measureReceivedFilesLater(std::function<void(std::int64_t total)> apply) {
  static std::mutex mu;
  static std::function<void(std::int64_t)> pending;
  {
    // A burst of changes measures once, for the latest caller: the walk
    // reads the folder as it is when it runs, so a change before that is in
    // it.
    std::lock_guard lock(mu);
    const bool queued = static_cast<bool>(pending);
    pending = std::move(apply);
    if (queued) return;
  }
  receivedFilesQueue().async([] {
    std::function<void(std::int64_t)> taken;
    {
      std::lock_guard lock(mu);
      taken = std::move(pending);
      pending = nullptr;
    }
    const std::int64_t total = foundation::folderSizeAndList().getALLFileSizeLong();
    platform::dispatchAsyncMain([taken = std::move(taken), total] { taken(total); });
  });
}

}  // namespace conversations
