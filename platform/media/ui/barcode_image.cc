/*
 * Converts a picture to an 8-bit grey buffer, runs a zbar scanner over it and copies each symbol
 * of a known kind into a batch as a type string plus its text. The file variant loads the picture
 * and hands it to the same decoder, passing a load error on unchanged. Finding nothing gives an
 * empty batch with an ok result, not an error. Scanner, zbar image and buffer are made afresh for
 * each call.
 */
#include "platform/media/ui/barcode_image.h"

#include <zbar.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ui/image.h"

namespace platform::media {

namespace {

// The phone's identifier for a zbar symbol type; empty for kinds the phone
// does not report.
std::string phoneBarcodeType(zbar::zbar_symbol_type_t type) {
  switch (type) {
    case zbar::ZBAR_QRCODE: return kBarcodeTypeQR;
    case zbar::ZBAR_EAN13: return kBarcodeTypeEAN13;
    // The phone reports UPC-A as EAN-13 with a leading zero.
    case zbar::ZBAR_UPCA: return kBarcodeTypeEAN13;
    case zbar::ZBAR_EAN8: return kBarcodeTypeEAN8;
    case zbar::ZBAR_UPCE: return kBarcodeTypeUPCE;
    case zbar::ZBAR_CODE39: return kBarcodeTypeCode39;
    case zbar::ZBAR_CODE93: return kBarcodeTypeCode93;
    case zbar::ZBAR_CODE128: return kBarcodeTypeCode128;
    case zbar::ZBAR_PDF417: return kBarcodeTypePDF417;
    default: return {};
  }
}

}  // namespace

Result<MetadataBatch> decodeBarcodeImage(const platform::ui::Image& image) {
  const int width = image.pixelWidth();
  const int height = image.pixelHeight();
  const std::uint32_t* pixels = image.pixels();
  if (width <= 0 || height <= 0 || !pixels) return Status::invalidArgument("no picture to read codes from");
  // zbar reads 8-bit grey ("Y800"); transparent pixels count as white paper.
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Allocated with malloc, not new, because zbar releases the buffer with free().
  auto* grey = static_cast<unsigned char*>(std::malloc(count));
  if (!grey) return Status::aborted("out of memory");
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t argb = pixels[i];
    // Worked pixels: opaque red 0xFFFF0000 gives 255 * 299 / 1000 = 76; fully transparent
    // 0x00000000 gives 0 + 255 = 255, white.
    const unsigned a = argb >> 24;
    const unsigned r = (argb >> 16) & 0xFF;
    const unsigned g = (argb >> 8) & 0xFF;
    const unsigned b = argb & 0xFF;
    // Premultiplied: composite over white.
    const unsigned luma = (r * 299 + g * 587 + b * 114) / 1000 + (255 - a);
    // With valid premultiplied colour the sum stays within 255. The clamp covers pixels whose
    // colour exceeds their alpha, since a bare cast would wrap 256 to 0, black.
    grey[i] = static_cast<unsigned char>(luma > 255 ? 255 : luma);
  }
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  // ZBAR_NONE applies the setting to every symbology; unwanted kinds are dropped later by their
  // empty type name.
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t* picture = zbar::zbar_image_create();
  zbar::zbar_image_set_format(picture, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(picture, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // From here the zbar image owns the grey buffer, so there is no separate free() below.
  zbar::zbar_image_set_data(picture, grey, count, zbar::zbar_image_free_data);
  MetadataBatch batch;
  // Zero means no symbols and a negative value a failed scan; both leave the batch empty.
  if (zbar::zbar_scan_image(scanner, picture) > 0) {
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(picture); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
      std::string type = phoneBarcodeType(zbar::zbar_symbol_get_type(symbol));
      if (type.empty()) continue;
      const char* data = zbar::zbar_symbol_get_data(symbol);
      // The explicit length keeps any zero bytes inside the code's data.
      batch.push_back(MetadataObject{std::move(type),
                                     std::string(data, zbar::zbar_symbol_get_data_length(symbol)), true});
    }
  }
  // The symbols and their text belong to the image, so it may go only after the loop has copied
  // them.
  zbar::zbar_image_destroy(picture);
  zbar::zbar_image_scanner_destroy(scanner);
  return batch;
}

Result<MetadataBatch> decodeBarcodeImageFile(const std::string& path) {
  auto image = platform::ui::Image::load(path);
  if (!image.ok()) return image.status();
  return decodeBarcodeImage(image.value());
}

}  // namespace platform::media
