// The codes in a picture, read with zbar: the batch the camera's capture
// would deliver with the picture in front of it (BarcodeCapture), types
// named as the phone names them. Any thread.
#pragma once

#include <string>

#include "platform/media/barcode_capture.h"
#include "platform/status.h"

namespace platform::ui {
class Image;
}

namespace platform::media {

// The codes found, in zbar's order (empty when none).
Result<MetadataBatch> decodeBarcodeImage(const platform::ui::Image& image);
// NotFound or Corrupt when the file cannot be read as a picture.
Result<MetadataBatch> decodeBarcodeImageFile(const std::string& path);

}  // namespace platform::media
