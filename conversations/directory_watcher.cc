#include "conversations/directory_watcher.h"

#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/folder_size_and_list.h"
#include "foundation/uvarlo_config.h"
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

std::int64_t receivedFilesChanged(platform::ui::ViewController& list) {
  const std::int64_t total = foundation::folderSizeAndList().getALLFileSizeLong();
  // Made before the list joins the tabs, the first measurement only stores
  // the totals.
  if (!dynamic_cast<GXViewController*>(list.tabBarController())) return total;
  if (connection::conn::getConn().hasNewVersion.load()) return total;
  const auto position = static_cast<std::size_t>(foundation::uVarloConfig::getConfig().settingIndex());
  TabbarUtil::setTabbarBage(total > kReceivedFilesBadgeLimit ? "Push" : "", position);
  return total;
}

}  // namespace conversations
