// LogoServices: what the member lists ask of the logo helpers of the
// foundation (ImageUtil, StringUtil): a person's logo already on the device,
// the default picture, and starting a logo download. Installed at start;
// until then a blank one finds no logo, has no picture and downloads
// nothing. Implementations must be thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/emp.h"

namespace store {

class LogoServices {
 public:
  virtual ~LogoServices() = default;
  // The person's small (else full) logo when it is on the device; never
  // downloads.
  virtual std::shared_ptr<platform::ui::Image> getEmpLogoWithoutDownload(const Emp& emp) = 0;
  // The default picture for the person (by sex and hidden state).
  virtual std::shared_ptr<platform::ui::Image> getDefaultLogo(const Emp& emp) = 0;
  // Starts a background download of the person's logo; returns at once.
  virtual void downloadUserLogo(const std::string& empId, const std::string& logo, bool needSaveUrl) = 0;
};

void setLogoServices(std::shared_ptr<LogoServices> services);
std::shared_ptr<LogoServices> logoServices();

}  // namespace store
