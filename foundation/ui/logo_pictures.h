// The picture codec of the logo files (foundation/emp_logo_files.h) on the
// platform's pictures: decoding by content, JPEG encoding, scaling at the
// main screen's scale, and the default logo size of UserDisplayUtil.
#pragma once

#include "foundation/emp_logo_files.h"

namespace foundation {

class UiLogoPictures final : public LogoPictures {
 public:
  platform::Result<platform::Data> jpeg(const platform::Data& bytes, double quality) override;
  platform::Result<platform::Data> scaledJpeg(const platform::Data& bytes, double width, double height,
                                              double quality) override;
  bool loads(const std::string& path) override;
  std::pair<double, double> defaultLogoSize() override;
};

// Installs a UiLogoPictures for the logo files (the application does this
// at launch).
void installLogoPictures();

}  // namespace foundation
