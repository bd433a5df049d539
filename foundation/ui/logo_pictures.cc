/*
 * Backs the logo files' picture interface with the platform's image codec. Both conversions decode
 * the bytes, hand a decoding error on unchanged and encode the result as JPEG; the scaled one
 * resizes in between. Nothing is kept between calls, and installLogoPictures registers one
 * instance for the logo files to call.
 */
#include "foundation/ui/logo_pictures.h"

#include "foundation/ui/image_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/image.h"

namespace foundation {

platform::Result<platform::Data> UiLogoPictures::jpeg(const platform::Data& bytes, double quality) {
  auto image = platform::ui::Image::decode(std::span<const std::uint8_t>(bytes));
  if (!image.ok()) return image.status();
  return image->encodeJpeg(quality);
}

platform::Result<platform::Data> UiLogoPictures::scaledJpeg(const platform::Data& bytes, double width,
                                                            double height, double quality) {
  auto image = platform::ui::Image::decode(std::span<const std::uint8_t>(bytes));
  if (!image.ok()) return image.status();
  // The quality of the scaling itself is not used by the resize.
  platform::ui::Image scaled = ImageUtil::resizeImage(*image, width, height);
  // The resize reports failure as a null picture, not a status, so it becomes an error here before
  // encoding.
  if (scaled.isNull()) return platform::Status::invalidArgument("the picture does not scale");
  return scaled.encodeJpeg(quality);
}

bool UiLogoPictures::loads(const std::string& path) { return platform::ui::Image::load(path).ok(); }

std::pair<double, double> UiLogoPictures::defaultLogoSize() {
  const platform::ui::Size size = UserDisplayUtil::getDefaultUserLogoSize();
  return {size.width, size.height};
}

void installLogoPictures() { setLogoPictures(std::make_shared<UiLogoPictures>()); }

}  // namespace foundation
