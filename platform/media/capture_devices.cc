/*
 * Holds the process-wide camera and photo-library state and answers access requests from it. Both
 * public request methods log the call and go through one private request(), which picks the answer
 * at once but applies and reports it later through answerLater. All state except the log sits
 * behind mu_, which is released before a completion runs.
 */
#include "platform/media/capture_devices.h"

namespace platform::media {

MediaDevices& MediaDevices::shared() {
  static MediaDevices* d = new MediaDevices();  // leaked: answers in flight refer to it
  return *d;
}

bool MediaDevices::isSourceTypeAvailable(PickerSourceType type) const {
  std::lock_guard<std::mutex> lock(mu_);
  // Either camera is enough here; the photo library and the saved photos album share the one
  // library_ flag.
  if (type == PickerSourceType::Camera) return rear_ || front_;
  return library_;
}

bool MediaDevices::isCameraDeviceAvailable(CameraDevice device) const {
  std::lock_guard<std::mutex> lock(mu_);
  return device == CameraDevice::Rear ? rear_ : front_;
}

void MediaDevices::setCameraDevices(bool rear, bool front) {
  std::lock_guard<std::mutex> lock(mu_);
  rear_ = rear;
  front_ = front;
}

void MediaDevices::setPhotoLibraryAvailable(bool available) {
  std::lock_guard<std::mutex> lock(mu_);
  library_ = available;
}

AuthorizationStatus MediaDevices::cameraAuthorization() const {
  std::lock_guard<std::mutex> lock(mu_);
  return camera_;
}
AuthorizationStatus MediaDevices::photosAuthorization() const {
  std::lock_guard<std::mutex> lock(mu_);
  return photos_;
}
void MediaDevices::setCameraAuthorization(AuthorizationStatus s) {
  std::lock_guard<std::mutex> lock(mu_);
  // The camera has no "limited".
  camera_ = s == AuthorizationStatus::Limited ? AuthorizationStatus::Authorized : s;
}
void MediaDevices::setPhotosAuthorization(AuthorizationStatus s) {
  std::lock_guard<std::mutex> lock(mu_);
  photos_ = s;
}
void MediaDevices::setCameraRequestAnswer(std::optional<AuthorizationStatus> answer) {
  std::lock_guard<std::mutex> lock(mu_);
  cameraAnswer_ = answer;
}
void MediaDevices::setPhotosRequestAnswer(std::optional<AuthorizationStatus> answer) {
  std::lock_guard<std::mutex> lock(mu_);
  photosAnswer_ = answer;
}

// Member pointers select the camera or the photos pair of fields, so both kinds of request follow
// the same rules.
void MediaDevices::request(AuthorizationStatus MediaDevices::*status,
                           std::optional<AuthorizationStatus> MediaDevices::*answer,
                           std::function<void(AuthorizationStatus)> completion) {
  std::optional<AuthorizationStatus> result;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The scripted answer counts only while nothing is decided: with a status of Denied and an
    // answer of Authorized, the result is Denied.
    result = this->*status == AuthorizationStatus::NotDetermined ? this->*answer : this->*status;
  }
  // The completion is dropped uncalled and the status stays NotDetermined, so a later request can
  // still be answered.
  if (!result) return;  // the user never answers
  answerLater([this, status, result, completion = std::move(completion)] {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Checked again because the status may have been set since the request; a decision made in
      // between is kept.
      if (this->*status == AuthorizationStatus::NotDetermined) this->*status = *result;
    }
    // Called without mu_, which is not recursive, so the completion may read or change the
    // devices' state.
    if (completion) completion(*result);
  });
}

void MediaDevices::requestCameraAccess(std::function<void(bool granted)> completion) {
  log.record("requestCameraAccess");
  request(&MediaDevices::camera_, &MediaDevices::cameraAnswer_, [completion = std::move(completion)](auto s) {
    if (completion) completion(s == AuthorizationStatus::Authorized);
  });
}

void MediaDevices::requestPhotosAuthorization(std::function<void(AuthorizationStatus)> completion) {
  log.record("requestPhotosAuthorization");
  request(&MediaDevices::photos_, &MediaDevices::photosAnswer_, std::move(completion));
}

void MediaDevices::resetForTesting() {
  // The log has its own mutex and is cleared before mu_ is taken.
  log.clear();
  std::lock_guard<std::mutex> lock(mu_);
  rear_ = front_ = false;
  library_ = true;
  camera_ = photos_ = AuthorizationStatus::NotDetermined;
  cameraAnswer_ = photosAnswer_ = AuthorizationStatus::Authorized;
}

}  // namespace platform::media
