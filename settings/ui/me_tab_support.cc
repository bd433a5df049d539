#include "settings/ui/me_tab_support.h"

#include <algorithm>

#include "apps/app_list_screens.h"
#include "apps/app_platform_dao.h"
#include "apps/public_service_dao.h"
#include "broadcast/mass_dao.h"
#include "connection/conn.h"
#include "conversations/tabbar_util.h"
#include "foundation/emp_logo_files.h"
#include "foundation/hash_util.h"
#include "foundation/localized_strings.h"
#include "foundation/secrets.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/ascii.h"
#include "platform/home.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/user_defaults.h"
#include "settings/build_settings.h"
#include "settings/emp_logo_person.h"
#include "settings/ui/app_unread_counters.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace settings::MeTab {

namespace ui = platform::ui;

namespace {
constexpr char kCalendarCacheFolder[] = "JBCalendarData";
constexpr char kMailClientIdSecret[] = "DasKelMailClientId";
constexpr char kMailAppSigningKeySecret[] = "DasKelMailAppSigningKey";
}  // namespace

std::size_t meTabIndex() {
  return static_cast<std::size_t>(std::max(0, foundation::uVarloConfig::getConfig().myIndex()));
}

void setMeTabDot(bool shown) { conversations::TabbarUtil::setTabbarBage(shown ? "Push" : "", meTabIndex()); }

std::string hotNewsName() { return buildSetting("HotNewsServiceName"); }

std::int32_t hotNewsServiceId() {
  const std::string name = hotNewsName();
  // An empty name would match every account.
  if (name.empty()) return -1;
  auto store = apps::PublicServiceDAO::getDatabase();
  return store ? store->getServiceIdByName(name) : -1;
}

std::string sorbiName() { return buildSetting("SorbiServiceName"); }

Counts counts(bool canMass) {
  Counts c;
  c.helper = store::uVarloDAO::getDatabase().getUnreadHelperNum();
  const std::int32_t hotNews = hotNewsServiceId();
  if (hotNews >= 0) {
    if (auto store = apps::PublicServiceDAO::getDatabase()) c.hotNews = store->getUnreadMsgCountOfPS(hotNews);
  }
  c.mass = canMass ? broadcast::MassDAO::getDatabase().getAllUnReadNum() : 0;
  c.appPush = apps::APPPlatformDOA::getDatabase().getAllNewPushNotiCount();
  return c;
}

bool newAppsPending() {
  auto defaults = platform::UserDefaults::standard();
  if (!defaults->boolForKey(apps::kAppNewDefault)) return false;
  // The flag outlives the new apps it announced: it counts only while the
  // store still has one.
  if (apps::APPPlatformDOA::getDatabase().getAllNewAppsCount() > 0) return true;
  clearNewAppsFlag();
  return false;
}

void clearNewAppsFlag() { apps::clearAppNewDefault(); }

bool dotAtAppearance(const Counts& c) { return c.sum() >= 1; }

bool dotOnEvent(const Counts& c) { return c.sum() > 0 || newAppsPending(); }

bool headerLogoGrey(const store::Emp& emp) {
  const int status = emp.emp_status();
  return connection::conn::getConn().userStatus.load() != 0 || (status != 0 && status != 1);
}

ui::Image headerLogo(const store::Emp& emp, bool* downloadStarted) {
  if (downloadStarted) *downloadStarted = false;
  const foundation::LogoPerson person = logoPersonOf(emp);
  if (person.empLogo.empty()) return foundation::ImageUtil::getDefaultLogo(person);
  ui::Image photo = foundation::ImageUtil::getOnlineLogo(person);
  if (photo.isNull()) {
    const bool started = foundation::StringUtil::downloadCurUserLogo();
    if (downloadStarted) *downloadStarted = started;
    return foundation::ImageUtil::getDefaultLogo(person);
  }
  return headerLogoGrey(emp) ? foundation::ImageSet::setGrayWhiteToImage(photo) : photo;
}

std::size_t gridRows(std::size_t entries) { return (entries + 2) / 3; }

double gridContentHeight(std::size_t rows) { return static_cast<double>(rows) * kRowHeight + kContentExtra; }

ui::Rect gridCellFrame(std::size_t index, double screenW) {
  const double column = static_cast<double>(index % 3);
  const double row = static_cast<double>(index / 3);
  return ui::Rect(column * screenW / 3, kHeaderHeight + row * (screenW - 20) / 3, screenW / 3, (screenW - 20) / 3);
}

std::shared_ptr<ui::Button> makeHeaderButton(double width) {
  auto header = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, width, kHeaderHeight));
  header->setBackgroundImage(foundation::StringUtil::getImageByResName("bj1.png"), ui::kControlStateNormal);
  const ui::Image pressed = foundation::StringUtil::getImageByResName("bj2.png");
  header->setBackgroundImage(pressed, ui::kControlStateHighlighted);
  header->setBackgroundImage(pressed, ui::kControlStateSelected);
  return header;
}

WebMailSigning WebMailSigning::current() {
  WebMailSigning s;
  s.clientId = foundation::Secrets::get(kMailClientIdSecret);
  s.signingKey = foundation::Secrets::get(kMailAppSigningKeySecret);
  s.domain = ClientFirmSoapSettings::current().mailDomain;
  return s;
}

std::string signedWebMailAddress(const std::string& homePage, const WebMailSigning& signing, const std::string& uid) {
  const std::string signedText =
      "cid=" + signing.clientId + "&domain=" + signing.domain + "&uid=" + uid + "&key=" + signing.signingKey;
  const std::string sign = platform::toLowerAscii(foundation::StringUtil::getMD5Str(signedText));
  return homePage + "cid=" + signing.clientId + "&domain=" + signing.domain + "&uid=" + uid + "&sign=" + sign;
}

std::string dateFilePath() { return platform::AppHome::documents() + "/" + kCalendarCacheFolder; }

void removeCalendarCache() { (void)platform::removeItem(dateFilePath()); }

void pushHidingTabBar(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen) {
  auto* nav = from.navigationController();
  if (!nav || !screen) return;
  foundation::UIAdapterUtil::hideTabBar(from);
  nav->pushViewController(std::move(screen), true);
}

void openScheduleHelper(ui::ViewController& from) {
  auto screen = ui::makeScreen("MonthHelperViewController");
  if (screen) screen->setTitle(kScheduleHelperTitle);
  pushHidingTabBar(from, std::move(screen));
}

}  // namespace settings::MeTab
