/*
 * Keeps a process-wide list of weak pointers to started captures and hands injected batches to
 * those still running. startRunning adds a capture to the list and stopRunning takes it out.
 * injectBatch locks the list just long enough to collect strong references, then calls deliver,
 * which filters by type and posts to the delegate's queue. Each capture's state is guarded by its
 * own mu_ and the list by a separate mutex; no method holds both at once.
 */
#include "platform/media/barcode_capture.h"

#include <algorithm>
#include <utility>

#include "platform/media/capture_devices.h"
#include "platform/queue.h"

namespace platform::media {

namespace {

struct RunningCaptures {
  std::mutex mu;
  std::vector<std::weak_ptr<BarcodeCapture>> list;
};

RunningCaptures& runningCaptures() {
  // Never destroyed, so the list stays usable while other statics are torn down at exit.
  static auto* captures = new RunningCaptures();
  return *captures;
}

bool captureHasDevice() {
  const auto& devices = MediaDevices::shared();
  return devices.isCameraDeviceAvailable(CameraDevice::Rear) || devices.isCameraDeviceAvailable(CameraDevice::Front);
}

}  // namespace

std::shared_ptr<BarcodeCapture> BarcodeCapture::makeWithDefaultDevice() {
  if (!captureHasDevice()) return nullptr;
  // Shared ownership is required: startRunning lists weak_from_this(), which is empty for a
  // capture that no shared_ptr owns.
  return std::make_shared<BarcodeCapture>();
}

std::vector<std::string> BarcodeCapture::availableMetadataObjectTypes() {
  return {kMetadataTypeFace,  kBarcodeTypeUPCE,  kBarcodeTypeCode39, kBarcodeTypeCode39Mod43,
          kBarcodeTypeEAN13,  kBarcodeTypeEAN8,  kBarcodeTypeCode93, kBarcodeTypeCode128,
          kBarcodeTypePDF417, kBarcodeTypeQR,    kBarcodeTypeAztec};
}

BarcodeCapture::BarcodeCapture() = default;

// Leaves the list alone; an expired entry stays until a later start or stop sweeps it out. Code
// that locks the list must not be added here, because stopRunning can drop another capture's last
// reference while holding that mutex.
BarcodeCapture::~BarcodeCapture() = default;

void BarcodeCapture::setMetadataObjectsDelegate(Delegate delegate, std::shared_ptr<DispatchQueue> queue) {
  // Both change under one lock, so deliver never pairs a new delegate with the old queue. Batches
  // already queued keep the delegate they were posted with.
  std::lock_guard lock(mu_);
  delegate_ = std::move(delegate);
  queue_ = std::move(queue);
}

void BarcodeCapture::setMetadataObjectTypes(std::vector<std::string> types) {
  std::lock_guard lock(mu_);
  types_ = std::move(types);
}

void BarcodeCapture::setRectOfInterest(RectOfInterest rect) {
  std::lock_guard lock(mu_);
  rectOfInterest_ = rect;
}

RectOfInterest BarcodeCapture::rectOfInterest() const {
  std::lock_guard lock(mu_);
  return rectOfInterest_;
}

void BarcodeCapture::setVideoOrientation(VideoOrientation orientation) {
  std::lock_guard lock(mu_);
  orientation_ = orientation;
}

VideoOrientation BarcodeCapture::videoOrientation() const {
  std::lock_guard lock(mu_);
  return orientation_;
}

void BarcodeCapture::startRunning() {
  RunningObserver observer;
  {
    std::lock_guard lock(mu_);
    // A repeated start ends here, which keeps the capture from being listed twice and the observer
    // from hearing true again.
    if (running_) return;
    running_ = true;
    // Copied so that it can be called after mu_ is released; the observer may then use isRunning
    // or removeRunningObserver, which lock mu_ themselves.
    observer = runningObserver_;
  }
  {
    auto& captures = runningCaptures();
    std::lock_guard lock(captures.mu);
    std::erase_if(captures.list, [](const auto& weak) { return weak.expired(); });
    captures.list.push_back(weak_from_this());
  }
  // As on the phone, the first capture asks the user for the camera.
  auto& devices = MediaDevices::shared();
  if (devices.cameraAuthorization() == AuthorizationStatus::NotDetermined) devices.requestCameraAccess([](bool) {});
  if (observer) observer(true);
}

void BarcodeCapture::stopRunning() {
  RunningObserver observer;
  {
    std::lock_guard lock(mu_);
    if (!running_) return;
    running_ = false;
    observer = runningObserver_;
  }
  {
    auto& captures = runningCaptures();
    std::lock_guard lock(captures.mu);
    std::erase_if(captures.list, [this](const auto& weak) {
      auto shared = weak.lock();
      return !shared || shared.get() == this;
    });
  }
  if (observer) observer(false);
}

bool BarcodeCapture::isRunning() const {
  std::lock_guard lock(mu_);
  return running_;
}

void BarcodeCapture::observeRunning(RunningObserver observer) {
  std::lock_guard lock(mu_);
  runningObserver_ = std::move(observer);
}

void BarcodeCapture::removeRunningObserver() {
  std::lock_guard lock(mu_);
  runningObserver_ = nullptr;
}

void BarcodeCapture::deliver(const MetadataBatch& batch) {
  Delegate delegate;
  std::shared_ptr<DispatchQueue> queue;
  MetadataBatch wanted;
  {
    std::lock_guard lock(mu_);
    if (!running_ || !delegate_ || !queue_) return;
    delegate = delegate_;
    queue = queue_;
    for (const auto& object : batch) {
      // types_ starts empty, so nothing passes until setMetadataObjectTypes is called. With only
      // the QR type set, a batch of a face and a QR code shrinks to the QR code.
      if (std::find(types_.begin(), types_.end(), object.type) != types_.end()) wanted.push_back(object);
    }
  }
  if (wanted.empty()) return;
  queue->async([delegate = std::move(delegate), wanted = std::move(wanted)] { delegate(wanted); });
}

int BarcodeCapture::injectBatch(const MetadataBatch& batch) {
  // Without camera access the phone's capture sees nothing.
  if (MediaDevices::shared().cameraAuthorization() != AuthorizationStatus::Authorized) return 0;
  std::vector<std::shared_ptr<BarcodeCapture>> running;
  {
    auto& captures = runningCaptures();
    std::lock_guard lock(captures.mu);
    for (const auto& weak : captures.list) {
      if (auto capture = weak.lock()) running.push_back(std::move(capture));
    }
  }
  int delivered = 0;
  for (const auto& capture : running) {
    if (!capture->isRunning()) continue;
    capture->deliver(batch);
    // Counts captures found running, including one whose type filter leaves nothing to post.
    ++delivered;
  }
  return delivered;
}

}  // namespace platform::media
