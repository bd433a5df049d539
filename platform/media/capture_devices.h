// Camera and photo-library availability and authorisation.
//
// The default is the phone without a camera, nothing determined: a request
// for access answers (on the main loop, in a later turn) with the scripted
// answer, granted unless a test says otherwise, or never.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "platform/media/scripted.h"

namespace platform::media {

// The phone's numbers. Photos also know 4, "limited", which counts as
// authorised where callers say so.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Limited = 4 };

enum class PickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class CameraDevice { Rear = 0, Front = 1 };

class MediaDevices {
 public:
  static MediaDevices& shared();

  // ---- Availability ------------------------------------------------------
  bool isSourceTypeAvailable(PickerSourceType type) const;
  bool isCameraDeviceAvailable(CameraDevice device) const;
  void setCameraDevices(bool rear, bool front);        // none by default
  void setPhotoLibraryAvailable(bool available);       // available by default

  // ---- Authorisation -----------------------------------------------------
  AuthorizationStatus cameraAuthorization() const;
  AuthorizationStatus photosAuthorization() const;
  void setCameraAuthorization(AuthorizationStatus s);
  void setPhotosAuthorization(AuthorizationStatus s);
  // What a request turns "not determined" into; nullopt: the user never
  // answers. Default: Authorized.
  void setCameraRequestAnswer(std::optional<AuthorizationStatus> answer);
  void setPhotosRequestAnswer(std::optional<AuthorizationStatus> answer);
  // Answer on main in a later turn: granted (status 3) for the camera; the
  // resulting status for photos. An already decided status answers as it is.
  void requestCameraAccess(std::function<void(bool granted)> completion);
  void requestPhotosAuthorization(std::function<void(AuthorizationStatus)> completion);

  CallLog log;

  // Back to no camera, library available, nothing determined.
  void resetForTesting();

 private:
  MediaDevices() = default;
  void request(AuthorizationStatus MediaDevices::*status, std::optional<AuthorizationStatus> MediaDevices::*answer,
               std::function<void(AuthorizationStatus)> completion);

  mutable std::mutex mu_;
  bool rear_ = false;
  bool front_ = false;
  bool library_ = true;
  AuthorizationStatus camera_ = AuthorizationStatus::NotDetermined;
  AuthorizationStatus photos_ = AuthorizationStatus::NotDetermined;
  std::optional<AuthorizationStatus> cameraAnswer_ = AuthorizationStatus::Authorized;
  std::optional<AuthorizationStatus> photosAnswer_ = AuthorizationStatus::Authorized;
};

}  // namespace platform::media
