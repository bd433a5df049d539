/*
 * Picks a person's logo through a chain of fallbacks, from the stored photo to a bundled default
 * chosen by sex or hidden state. Failed lookups travel as null pictures, which callers test to
 * move on to the next choice. A download is requested only in getLogo, and so also through
 * getEmpLogo; the other lookups just read files.
 */
#include "foundation/ui/person_logo.h"

#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"

namespace foundation {

// A conversation without an id counts as not private.
bool isRaZevuConv(const LogoConversation& conv) { return conv.convId && conv.convId->starts_with("m_"); }

namespace ImageUtil {
namespace {

std::string idText(const LogoPerson& emp) { return std::to_string(emp.empId); }

ui::Image loadFile(const std::string& path) {
  if (path.empty()) return ui::Image();
  auto image = ui::Image::load(path);
  return image.ok() ? *image : ui::Image();
}

ui::Image bySex(const LogoPerson& emp, const char* female, const char* male) {
  return StringUtil::getImageByResName(emp.empSex == 0 ? female : male);
}

}  // namespace

ui::Image getLogo(const LogoPerson& emp) {
  ui::Image image = getOnlineLogo(emp);
  // The null picture is still returned after the request; a later call can find the photo once its
  // file is stored.
  if (image.isNull()) StringUtil::downloadUserLogo(idText(emp), emp.empLogo, false);
  return image;
}

ui::Image getEmpLogo(const LogoPerson& emp) {
  // Without a photo name getLogo is skipped, so no download is requested for a person who has
  // none.
  if (!emp.empLogo.empty()) {
    ui::Image image = getLogo(emp);
    if (!image.isNull()) return image;
  }
  return getDefaultLogo(emp);
}

ui::Image getDefaultLogo(const LogoPerson& emp) {
  if (emp.hidden) return StringUtil::getImageByResName("offline.png");
  return getDefaultOnlineLogo(emp);
}

ui::Image getDefaultRaZevuLogo(const LogoPerson& emp) { return bySex(emp, "female_encrypt.png", "male_encrypt.png"); }

ui::Image getOnlineLogo(const LogoPerson& emp) {
  return loadFile(StringUtil::getLogoFilePathBy(idText(emp), emp.empLogo));
}

ui::Image getOnlineEmpLogo(const LogoPerson& emp) {
  if (!emp.empLogo.empty()) {
    ui::Image image = getOnlineLogo(emp);
    if (!image.isNull()) return image;
  }
  return getDefaultOnlineLogo(emp);
}

ui::Image getDefaultOnlineLogo(const LogoPerson& emp) { return bySex(emp, "female.png", "male.png"); }

ui::Image getEmpLogoWithoutDownload(const LogoPerson& emp) {
  // Unlike getEmpLogo, no default picture stands in when neither file loads, so the caller has to
  // handle null.
  ui::Image micro = loadFile(StringUtil::getMicroLogoFilePathBy(idText(emp), emp.empLogo));
  return micro.isNull() ? loadFile(StringUtil::getLogoFilePathBy(idText(emp), emp.empLogo)) : micro;
}

ui::Image getNoAlarmImage(int kind) {
  if (kind == 1) return bundleImage("no_alarm_white");
  if (kind == 0) return bundleImage("no_alarm_gray");
  return ui::Image();
}

ui::Image bundleImage(const std::string& name) {
  auto path = StringUtil::getResPath(name, "png");
  return path ? loadFile(*path) : ui::Image();
}

}  // namespace ImageUtil
}  // namespace foundation
