#include "platform/folder_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runloop.h"
#include "platform/unique_fd.h"

namespace platform {

struct FolderWatcher::State {
  UniqueFd fd;
  RunLoop* loop = nullptr;
  RunLoop::SourceId source = 0;
  std::function<void()> onChange;
  bool valid = true;
};

namespace {

// Entries of the folder itself only: no IN_MODIFY (writes into files) and no
// recursion into subfolders.
constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

// Reads every queued event; they only say "something changed".
void drainEvents(int fd) {
  alignas(inotify_event) char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

FolderWatcher::FolderWatcher() = default;

FolderWatcher::~FolderWatcher() { invalidate(); }

bool FolderWatcher::watch(const std::string& folder, std::function<void()> onChange) {
  if (state_ || folder.empty()) return false;
  auto state = std::make_shared<State>();
  state->fd = UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!state->fd.valid()) return false;
  if (::inotify_add_watch(state->fd.get(), folder.c_str(), kEntryEvents) < 0) return false;
  state->onChange = std::move(onChange);
  state->loop = &RunLoop::current();
  // One-shot: it is armed again only after the callback has drained the
  // queue, so a burst of changes makes one call.
  state->source = state->loop->addFdSource(
      state->fd.get(), RunLoop::FdEvent::Readable, /*oneShot=*/true, [weak = std::weak_ptr<State>(state)](int fd) {
        auto s = weak.lock();  // kept alive while the callback runs, even if the watcher goes
        if (!s || !s->valid) return;
        drainEvents(fd);
        if (auto callback = s->onChange) callback();
        if (s->valid) s->loop->enableSource(s->source);
      });
  state_ = std::move(state);
  return true;
}

void FolderWatcher::invalidate() {
  if (!state_) return;
  state_->valid = false;
  state_->loop->removeSource(state_->source);
  state_->fd.reset();
  state_->onChange = nullptr;
  state_.reset();
}

}  // namespace platform
