// The camera's machine-readable-code scanning (stand-in for the phone's
// capture session with a metadata output).
//
// A capture exists only when the phone has a video device (MediaDevices).
// While it runs and the camera is authorised, batches of detected codes are
// handed to its delegate on the delegate's own queue, in order; without
// access it runs and delivers nothing, as the phone does; the first start
// while nothing is decided asks for access (the stand-in's scripted
// answer). Where the phone's
// camera would see codes, the stand-in takes injected batches: tests and
// the shell hand them to every running capture (injectBatch), and a picture
// decoded by zbar (platform/media/ui/barcode_image.h) gives the same batch.
//
// The "running" value is observable; its observers are called on the thread
// that starts or stops the capture. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class DispatchQueue;
}

namespace platform::media {

// Type identifiers as the phone names them.
inline constexpr char kBarcodeTypeQR[] = "org.iso.QRCode";
inline constexpr char kBarcodeTypePDF417[] = "org.iso.PDF417";
inline constexpr char kBarcodeTypeUPCE[] = "org.gs1.UPC-E";
inline constexpr char kBarcodeTypeAztec[] = "org.iso.Aztec";
inline constexpr char kBarcodeTypeCode39[] = "org.iso.Code39";
inline constexpr char kBarcodeTypeCode39Mod43[] = "org.iso.Code39Mod43";
inline constexpr char kBarcodeTypeEAN13[] = "org.gs1.EAN-13";
inline constexpr char kBarcodeTypeEAN8[] = "org.gs1.EAN-8";
inline constexpr char kBarcodeTypeCode93[] = "com.intermec.Code93";
inline constexpr char kBarcodeTypeCode128[] = "org.iso.Code128";
// A face, which the metadata output also reports (not a code).
inline constexpr char kMetadataTypeFace[] = "face";

// One detected object.
struct MetadataObject {
  std::string type;
  std::string stringValue;
  // False for objects that are not codes (faces).
  bool machineReadable = true;
};
using MetadataBatch = std::vector<MetadataObject>;

// The part of the picture the output reads, in the camera's own unit
// coordinates (0 to 1, turned against a portrait screen).
struct RectOfInterest {
  double x = 0;
  double y = 0;
  double width = 1;
  double height = 1;
  bool operator==(const RectOfInterest&) const = default;
};

// The video connection's orientation, numbered as the phone numbers it.
enum class VideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

class BarcodeCapture : public std::enable_shared_from_this<BarcodeCapture> {
 public:
  using Delegate = std::function<void(const MetadataBatch& batch)>;
  using RunningObserver = std::function<void(bool running)>;

  // A capture on the default video device; null when the phone has none.
  static std::shared_ptr<BarcodeCapture> makeWithDefaultDevice();
  // Every type the output can deliver.
  static std::vector<std::string> availableMetadataObjectTypes();

  BarcodeCapture();
  ~BarcodeCapture();
  BarcodeCapture(const BarcodeCapture&) = delete;
  BarcodeCapture& operator=(const BarcodeCapture&) = delete;

  // The output's delegate and the queue it is called on (held).
  void setMetadataObjectsDelegate(Delegate delegate, std::shared_ptr<DispatchQueue> queue);
  // The types delivered (others are dropped from a batch).
  void setMetadataObjectTypes(std::vector<std::string> types);

  // The output's rectangle of interest (the whole picture until set) and the
  // video connection's orientation (portrait until set). The stand-in
  // keeps them for callers to read; injected codes are taken whole.
  void setRectOfInterest(RectOfInterest rect);
  RectOfInterest rectOfInterest() const;
  void setVideoOrientation(VideoOrientation orientation);
  VideoOrientation videoOrientation() const;

  void startRunning();
  void stopRunning();
  bool isRunning() const;
  // Observes "running" (new values only); one observer.
  void observeRunning(RunningObserver observer);
  void removeRunningObserver();

  // Hands `batch` to every running capture whose camera is authorised, on
  // its delegate's queue. The number of captures it went to.
  static int injectBatch(const MetadataBatch& batch);

 private:
  void deliver(const MetadataBatch& batch);
  mutable std::mutex mu_;
  bool running_ = false;
  Delegate delegate_;
  std::shared_ptr<DispatchQueue> queue_;
  std::vector<std::string> types_;
  RunningObserver runningObserver_;
  RectOfInterest rectOfInterest_;
  VideoOrientation orientation_ = VideoOrientation::Portrait;
};

}  // namespace platform::media
