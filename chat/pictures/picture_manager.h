// The album scanner: photosLibraryManager lists the photos of the camera roll
// and PictureManager, the one the screens use, asks for them by source.
//
// A scan runs on a detached thread of its own, while the asset groups are
// enumerated on the main queue (where the platform's library answers); the
// thread waits on a semaphore made for that scan. The result and any error
// reach the delegate on the main thread. Every request scans afresh; `items`
// is the last result, read and written on main.
#pragma once

#include <memory>
#include <mutex>

#include "chat/pictures/wo_al_asset.h"
#include "platform/media/ui/photo_library.h"
#include "platform/thread.h"

namespace message {

class photosLibraryManager;

// Both optional; called on the main thread.
class photosLibraryManagerDelegate {
 public:
  virtual ~photosLibraryManagerDelegate() = default;
  virtual void photosLibraryManagerPictureInfo(photosLibraryManager& /*manager*/, const WoALAssetList& /*items*/) {}
  virtual void photosLibraryManagerError(photosLibraryManager& /*manager*/,
                                         const platform::media::MediaError& /*error*/) {}
};

// The error of a photo library that is not available.
inline constexpr char kPhotoSourceUnavailableDomain[] = "输入源不可用";
inline constexpr int kPhotoSourceUnavailableCode = 12;

class photosLibraryManager : public std::enable_shared_from_this<photosLibraryManager> {
 public:
  virtual ~photosLibraryManager() = default;

  std::weak_ptr<photosLibraryManagerDelegate> delegate;  // not owned
  WoALAssetList items;                                   // result of the last scan (main thread)
  platform::media::AssetsLibrary library;
  // Made afresh for each scan (on its thread; the newest scan's).
  std::shared_ptr<platform::Semaphore> currentSemaphore() const;

  // Scanning thread only (never main): enumerates the camera roll on the
  // main queue and waits for it; complete() gets the assets passing the
  // filter, each wrapped once; a failed enumeration is reported as an error.
  void obtainItemFromPhotoLibraryWithFilter(platform::media::AssetsFilter filter);
  // Main thread, at the end of the enumeration: keeps the list.
  virtual void complete(WoALAssetList list);

 protected:
  photosLibraryManager() = default;
  // Hands the error to the delegate on the main thread.
  void reportError(const platform::media::MediaError& error);

 private:
  mutable std::mutex semaphoreMu_;
  std::shared_ptr<platform::Semaphore> assetSemaphore_;
};

class PictureManager : public photosLibraryManager {
 public:
  static std::shared_ptr<PictureManager> make() { return std::shared_ptr<PictureManager>(new PictureManager()); }

  // 1: the album, the only source anything asks for.
  int sourceType = 0;

  // Stores the delegate and the source and runs obtain() on a new detached
  // thread (which keeps the manager alive until it ends). Main thread.
  void obtainPicturesFrom(int source, std::weak_ptr<photosLibraryManagerDelegate> receiver);
  // The scanning thread's body for the source asked (read before the
  // thread started, so a later request cannot change it): photos only; the
  // unavailable source reports kPhotoSourceUnavailableDomain /
  // kPhotoSourceUnavailableCode.
  void obtain(int source);
  // Keeps the list, numbers the items and tells the delegate on main.
  void complete(WoALAssetList list) override;

 private:
  PictureManager() = default;
};

}  // namespace message
