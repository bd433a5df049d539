/*
 * Connects the avatar code in the store and foundation layers to the live connection and the image
 * helpers. installLogoHooks hands over two adapter objects and two callbacks, which read the
 * connection's state each time they are called. It also adds a login listener that clears the list
 * of failed logo downloads and then runs syncCurUserLogo. The connection is held by reference
 * throughout, so it must outlive the hooks.
 */
#include "session/logo_wiring.h"

#include <memory>
#include <mutex>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "conversations/query_result_cell.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "foundation/ui/person_logo.h"
#include "store/avatar_sync.h"
#include "store/emp.h"
#include "store/logo_services.h"
#include "store/org_memory.h"
#include "store/uvarlo_user.h"

namespace session {
namespace {

class ConnAvatarHost final : public store::AvatarHost {
 public:
  explicit ConnAvatarHost(connection::conn& c) : c_(c) {}
  int userStatus() const override { return c_.userStatus.load(); }
  std::shared_ptr<store::Emp> getEmpByEmpCode(const std::string& code) override {
    auto employees = store::OrgMemory::shared().employees();
    if (!employees) return nullptr;
    // The map is searched with the lower-cased code, so "AB12" finds the entry keyed "ab12" and
    // keys must be stored in lower case. Null means either that no employees are loaded or that
    // the code is unknown.
    auto it = employees->byCode.find(foundation::asciiLower(code));
    return it == employees->byCode.end() ? nullptr : it->second;
  }
  void setNewCurUserLogoUpdateTime(std::int32_t stamp) override {
    // The store's stamp is signed and the connection's unsigned; the cast keeps the bits, and the
    // recorder in installLogoHooks casts back the same way.
    c_.stamps.newCurUserLogo = static_cast<std::uint32_t>(stamp);
  }
  bool modifyUserInfo(int fieldType, const std::string& value) override {
    return c_.modifyUserInfo(fieldType, value);
  }

 private:
  connection::conn& c_;
};

// Turns an image without content into a null pointer, so callers have one test for "no logo".
std::shared_ptr<platform::ui::Image> shared(platform::ui::Image image) {
  if (image.isNull()) return nullptr;
  return std::make_shared<platform::ui::Image>(std::move(image));
}

class UiLogoServices final : public store::LogoServices {
 public:
  std::shared_ptr<platform::ui::Image> getEmpLogoWithoutDownload(const store::Emp& emp) override {
    return shared(foundation::ImageUtil::getEmpLogoWithoutDownload(conversations::logoPersonOf(emp)));
  }
  std::shared_ptr<platform::ui::Image> getDefaultLogo(const store::Emp& emp) override {
    return shared(foundation::ImageUtil::getDefaultLogo(conversations::logoPersonOf(emp)));
  }
  void downloadUserLogo(const std::string& empId, const std::string& logo, bool needSaveUrl) override {
    foundation::StringUtil::downloadUserLogo(empId, logo, needSaveUrl);
  }
};

}  // namespace

void syncCurUserLogo(connection::conn& c) {
  const std::uint32_t fresh = c.stamps.newCurUserLogo.load();
  const std::uint32_t held = c.stamps.oldCurUserLogo.load();
  foundation::LogUtil::debug("syncCurUserLogo old is " + std::to_string(held) + " new is " + std::to_string(fresh));
  // With a held stamp of 100, a fresh 100 or 90 ends here, while 101 or 0 goes on. Zero always
  // fetches, whatever is held.
  if (fresh != 0 && fresh <= held) return;
  // Deletes before fetching, so a failed download cannot leave the outdated picture in place. The
  // held stamp is not changed in this function.
  foundation::StringUtil::deleteUserLogoIfExist(c.userId.get());
  foundation::StringUtil::downloadCurUserLogo();
}

void installLogoHooks(connection::conn& c) {
  store::setAvatarHost(std::make_shared<ConnAvatarHost>(c));
  store::setLogoServices(std::make_shared<UiLogoServices>());
  // Evaluated at each call, so downloads follow the connection as it goes up and down after
  // installation.
  foundation::setLogoDownloadGate([&c] {
    return c.connStatus() == foundation::kConnStatusReady && c.userStatus.load() == 0;
  });
  // Saves the stamp as it is when a change is recorded, not as it was at installation.
  foundation::setCurUserLogoChangeRecorder([&c] {
    store::uVarloUser::getDatabase()->saveCurUserLogoUpdateTime(
        static_cast<std::int32_t>(c.stamps.newCurUserLogo.load()));
  });
  // Listeners cannot be taken back: added once.
  static std::once_flag listener;
  // The flag lasts for the whole process: installing again after removeLogoHooks renews the other
  // hooks but adds no second listener. The listener keeps the connection of the first call, even
  // if a later call passes another.
  std::call_once(listener, [&c] {
    c.loginConn().addLoginListener([&c] {
      // Employees whose logo failed to download before get another chance after each login.
      foundation::EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
      syncCurUserLogo(c);
    });
  });
}

void removeLogoHooks() {
  // Null takes each hook out. The login listener still runs after this, so a later login goes on
  // syncing the own logo.
  store::setAvatarHost(nullptr);
  store::setLogoServices(nullptr);
  foundation::setLogoDownloadGate(nullptr);
  foundation::setCurUserLogoChangeRecorder(nullptr);
}

}  // namespace session
