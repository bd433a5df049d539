// ImageUtil (its person-logo half): the logo picture of a person or a
// conversation: the stored photo, a default picture by sex or hidden state,
// the private-chat default, and a background download when a photo is
// missing (foundation/emp_logo_files.h).
//
// The foundation sits under the store, so it reads people and conversations
// through the plain values below; the store's records convert to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/image.h"

namespace foundation {

// What a logo needs of a person (`Emp`).
struct LogoPerson {
  std::int32_t empId = 0;
  std::string empLogo;        // "" = no photo
  int empSex = 1;             // 0 female, anything else male
  int empStatus = 2;          // 0 online, 1 away, other values offline
  int loginType = 0;          // 3 = on a computer
  bool isRobot = false;
  bool hidden = false;        // the permission's hideState
};

// What a logo needs of a conversation (`Conversation`).
struct LogoConversation {
  std::optional<std::string> convId;
  int convType = 0;
  int recordType = 0;
  bool displayMergeLogo = false;
  std::optional<LogoPerson> emp;
  // The service account's and the app's logos (their utilities' choice).
  platform::ui::Image serviceLogo;
  platform::ui::Image appLogo;
};

// A private (read-and-delete) chat: its id begins with "m_".
bool isRaZevuConv(const LogoConversation& conv);

namespace ImageUtil {

namespace ui = platform::ui;

// The photo file's picture; when it does not load, a download is requested
// (it runs in the background) and the null picture is answered.
ui::Image getLogo(const LogoPerson& emp);
// The photo when the person has one and it loads, else getDefaultLogo.
ui::Image getEmpLogo(const LogoPerson& emp);
// "offline.png" for a hidden person, else "male.png" or "female.png".
ui::Image getDefaultLogo(const LogoPerson& emp);
// "male_encrypt.png" or "female_encrypt.png".
ui::Image getDefaultRaZevuLogo(const LogoPerson& emp);
// The photo file's picture without a download.
ui::Image getOnlineLogo(const LogoPerson& emp);
// The photo when the person has one and it loads, else
// getDefaultOnlineLogo; never downloads.
ui::Image getOnlineEmpLogo(const LogoPerson& emp);
// "male.png" or "female.png", whatever the hidden state.
ui::Image getDefaultOnlineLogo(const LogoPerson& emp);
// The micro file, else the ordinary file, else null; never downloads.
ui::Image getEmpLogoWithoutDownload(const LogoPerson& emp);
// 1: "no_alarm_white", 0: "no_alarm_gray", else null.
ui::Image getNoAlarmImage(int kind);
// The build bundle's "<name>.png"; null when missing.
ui::Image bundleImage(const std::string& name);

}  // namespace ImageUtil
}  // namespace foundation
