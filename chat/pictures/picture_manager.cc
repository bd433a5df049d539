/*
 * Scans the saved photos and hands a weakly held delegate either the numbered list or an error. A
 * request passes from obtainPicturesFrom to obtain on a detached thread, then to the filter
 * method, which queues the enumeration on main and blocks until a null group or a failure signals.
 * The null group leads to the virtual complete, so the numbering is done before the scanning
 * thread wakes.
 */
#include "chat/pictures/picture_manager.h"

#include <utility>

#include "foundation/log_util.h"
#include "platform/media/capture_devices.h"
#include "platform/queue.h"

namespace message {

namespace media = platform::media;

void photosLibraryManager::obtainItemFromPhotoLibraryWithFilter(media::AssetsFilter filter) {
  // Waiting here on main would stop the very enumeration it waits for.
  if (platform::mainQueue().isCurrent()) {
    foundation::LogUtil::debug("photosLibraryManager: album scan asked on the main thread; not scanned");
    return;
  }
  auto semaphore = std::make_shared<platform::Semaphore>(0);
  {
    std::lock_guard<std::mutex> lock(semaphoreMu_);
    assetSemaphore_ = semaphore;
  }
  // Shared rather than local, because the group callback runs once per group and all of them add
  // to the same list.
  auto list = std::make_shared<WoALAssetList>();
  auto self = shared_from_this();
  platform::mainQueue().async([self, semaphore, list, filter] {
    self->library.enumerateGroups(
        media::kAssetsGroupSavedPhotos,
        [self, semaphore, list, filter](const std::shared_ptr<media::AssetsGroup>& group, bool&) {
          // A null group marks the end of the enumeration, so the list is complete only here.
          if (!group) {
            self->complete(std::move(*list));
            semaphore->signal();
            return;
          }
          group->setAssetsFilter(filter);
          group->enumerateAssets([&](const std::shared_ptr<media::Asset>& asset, int, bool&) {
            if (asset) list->push_back(std::make_shared<WoALAsset>(asset));
          });
        },
        [self, semaphore](const media::MediaError& failure) {
          semaphore->signal();
          self->reportError(failure);
        });
  });
  semaphore->wait();
}

std::shared_ptr<platform::Semaphore> photosLibraryManager::currentSemaphore() const {
  // Copied under the lock, since a scanning thread may be replacing the pointer.
  std::lock_guard<std::mutex> lock(semaphoreMu_);
  return assetSemaphore_;
}

void photosLibraryManager::complete(WoALAssetList list) { items = std::move(list); }

void photosLibraryManager::reportError(const media::MediaError& failure) {
  auto self = shared_from_this();
  platform::mainQueue().async([self, failure] {
    if (auto receiver = self->delegate.lock()) receiver->photosLibraryManagerError(*self, failure);
  });
}

void PictureManager::obtainPicturesFrom(int source, std::weak_ptr<photosLibraryManagerDelegate> receiver) {
  delegate = std::move(receiver);
  sourceType = source;
  auto self = std::static_pointer_cast<PictureManager>(shared_from_this());
  platform::Thread::detach("album scan", [self, source] { self->obtain(source); });
}

void PictureManager::obtain(int source) {
  // Any other source ends the thread without a word to the delegate.
  if (source != 1) return;
  if (media::MediaDevices::shared().isSourceTypeAvailable(media::PickerSourceType::PhotoLibrary)) {
    obtainItemFromPhotoLibraryWithFilter(media::AssetsFilter::AllPhotos);
  } else {
    reportError({kPhotoSourceUnavailableDomain, kPhotoSourceUnavailableCode, kPhotoSourceUnavailableDomain});
  }
}

void PictureManager::complete(WoALAssetList list) {
  photosLibraryManager::complete(std::move(list));
  // Three photos get the indexes 0, 1 and 2, in enumeration order.
  for (std::size_t i = 0; i < items.size(); ++i) items[i]->index = static_cast<int>(i);
  auto self = shared_from_this();
  // A copy, so a later scan replacing `items` cannot change what this queued report delivers.
  const WoALAssetList found = items;
  platform::mainQueue().async([self, found] {
    if (auto receiver = self->delegate.lock()) receiver->photosLibraryManagerPictureInfo(*self, found);
  });
}

}  // namespace message
