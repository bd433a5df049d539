// What the "me" tab layouts share: the tab's position and dot, the counts
// behind the dot, the hot-news account of the build, the header's own logo,
// the three-column grid of the grid layouts, and the web mail's signed
// address of the client builds. Main thread unless said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace platform::ui {
class Button;
class ImageView;
class ScrollView;
class View;
class ViewController;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace settings::MeTab {

// "MyIndex", a negative value read as 0.
std::size_t meTabIndex();
// "Push" (the dot) or "" (cleared) on the me tab.
void setMeTabDot(bool shown);

// The hot-news account's display name (build setting "HotNewsServiceName"),
// and its id looked up by that name: -1 when absent or the name is not set.
std::string hotNewsName();
std::int32_t hotNewsServiceId();
// The child-travel service's display name (build setting "SorbiServiceName").
std::string sorbiName();

// The counts the dot sums.
struct Counts {
  std::int32_t helper = 0;   // unread schedule-helper reminders
  std::int32_t hotNews = 0;  // 0 without the hot-news account
  std::int32_t mass = 0;     // 0 without the mass right
  std::int32_t appPush = 0;  // unread app pushes
  std::int32_t sum() const { return helper + hotNews + mass + appPush; }
};
Counts counts(bool canMass);
// New apps wait to be seen: "APP_NEW_DEFAULT" while the store still has
// apps marked new (an unseen flag with none left is cleared here).
bool newAppsPending();
// Clears "APP_NEW_DEFAULT" (the app grid and the app list were seen).
void clearNewAppsFlag();
// The dot's rules: at appearance the counts alone; on events the counts or
// new apps.
bool dotAtAppearance(const Counts& c);
bool dotOnEvent(const Counts& c);

// The own logo for the header: the stored photo (grey while the user is
// offline or neither online nor away), else the default logo; a missing
// photo starts the own-logo download (`downloadStarted` says so).
platform::ui::Image headerLogo(const store::Emp& emp, bool* downloadStarted = nullptr);
// True when the header shows the grey form: the user is offline, or the
// employee's status is neither 0 nor 1.
bool headerLogoGrey(const store::Emp& emp);

// ---- the three-column grid of the grid layouts ----
inline constexpr double kHeaderHeight = 66;
inline constexpr double kRowHeight = 103;
inline constexpr double kContentExtra = 154;
inline constexpr double kIconSize = 50;
std::size_t gridRows(std::size_t entries);
// rows × 103 + 154.
double gridContentHeight(std::size_t rows);
// Cell i: column i mod 3 at screenW / 3 each, row i div 3 at
// 66 + row × (screenW − 20) / 3.
platform::ui::Rect gridCellFrame(std::size_t index, double screenW);

// The header button of the grid layouts: full width, 66 high, "bj1.png"
// normal, "bj2.png" highlighted and selected.
std::shared_ptr<platform::ui::Button> makeHeaderButton(double width);

// ---- the web mail of the client builds ----
// Settings agreed with the mail web application: the client id and signing
// key (Secrets "DasKelMailClientId", "DasKelMailAppSigningKey") and the mail
// domain (the client-firm setting "DasKelMailDomain").
struct WebMailSigning {
  std::string clientId;
  std::string domain;
  std::string signingKey;
  static WebMailSigning current();
};
// The home page followed by "cid=…&domain=…&uid=…&sign=…", the sign the
// lower-case MD5 of "cid=…&domain=…&uid=…&key=…". Values are written as
// they are; the home page is expected to end in "?" or "&".
std::string signedWebMailAddress(const std::string& homePage, const WebMailSigning& signing, const std::string& uid);

// Deletes "JBCalendarData" in the documents folder, ignoring failure.
void removeCalendarCache();
std::string dateFilePath();

// Hide the tab bar and push, animated.
void pushHidingTabBar(platform::ui::ViewController& from, std::shared_ptr<platform::ui::ViewController> screen);

// The schedule entry of the grid and table layouts: the schedule assistant's
// month screen (made by class name), titled "日程助手", pushed.
inline constexpr char kScheduleHelperTitle[] = "日程助手";
void openScheduleHelper(platform::ui::ViewController& from);

}  // namespace settings::MeTab
