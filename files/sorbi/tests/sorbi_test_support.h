// Shared by the photo-upload screens' tests: the per-user store, the peer's
// photo service over TLS as the configured service, a window with a
// navigation stack, and helpers that store events with photo files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "files/sorbi/sorbi_dao.h"
#include "files/sorbi/sorbi_service.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/files.h"
#include "platform/media/ui/photo_library.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_sorbi.h"

namespace files::testing {

// Extends the store fixture with the peer, a window and a navigation stack. Several things it
// touches are shared by the whole process (user code, service settings, loading view, photo
// library script, watchdog), so whatever SetUp changes there is put back in TearDown.
class SorbiScreenTest : public store::testing::ConvStoreTest {
 protected:
  static constexpr const char* kEmpCode = "E1";

  void SetUp() override {
    // TLS round trips under the sanitizers on a loaded machine.
    platform::VirtualTime::setWatchdog(60);
    // The store belongs to a user, so the code must be set before the base class sets the store
    // up.
    connection::conn::getConn().user_code.set(kEmpCode);
    ConvStoreTest::SetUp();
    ASSERT_TRUE(peer_.start().isOk());
    SorbiService::overrideSettings(SorbiSettings{peer_.host(), testpeer::PeerSorbi::caFile(), "CA"});
    // A plain controller lies at the bottom of the stack, so a pushed screen has something to
    // return to.
    nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // Pending work is finished first, while the peer, the settings and the store it may use are
    // still there.
    platform::VirtualTime::settle();
    // The loading view is one shared object; left showing, it would be seen by the next test.
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    while (driver_.pressDialogButton(0)) driver_.wait(1);
    window_->setRootViewController(nullptr);
    // Drops the fixture's hold on the screens before the store is closed, and the settle that
    // follows runs whatever their removal set off.
    nav_.reset();
    driver_.settle();
    SorbiService::overrideSettings(std::nullopt);
    platform::media::PhotoLibraryScript::shared().resetForTesting();
    // Undone in the reverse order of SetUp where it counts: the base class closes down last, and
    // the watchdog is lowered only after that.
    connection::conn::getConn().user_code.set("");
    ConvStoreTest::TearDown();
    platform::VirtualTime::setWatchdog(10);
  }

  static SorbiDAO& sorbi() { return SorbiDAO::getDatabase(); }
  static std::string folder() { return foundation::StringUtil::newSorbiPath(); }

  // JPEG-looking bytes of `size` (the service checks the first bytes).
  static std::string jpegBytes(std::size_t size, char fill = 'x') {
    // The four marker bytes count towards `size`: 100 gives 4 of them and 96 fill bytes. A size
    // below 4 would cut the marker itself.
    std::string bytes = "\xFF\xD8\xFF\xE0";
    bytes.resize(size, fill);
    return bytes;
  }

  // An event of `photos` photo files (and thumbnails), photo rows without
  // token, at create time `id` (a flight of its own: boarding "BN" and the
  // id's last three digits).
  void event(const std::string& id, int state, int photos, std::size_t photoBytes = 6000) {
    // The boarding number uses the end of the id: "100" gives "BN100" and "1766000000" gives
    // "BN000". Ids of up to three characters are used whole.
    sorbi().addUploadRecord(platform::Dictionary{{"upload_id", id},
                                                 {"selected_date", "2026/12/18"},
                                                 {"create_time", id},
                                                 {"flight_num", "CA0088"},
                                                 {"start_airport", "PEK"},
                                                 {"boarding_num", "BN" + id.substr(id.size() > 3 ? id.size() - 3 : 0)},
                                                 {"emp_code", kEmpCode},
                                                 {"upload_state", std::to_string(state)}});
    for (int i = 0; i < photos; ++i) {
      const std::string name = sorbiImageName(id, i);
      // The fill letter changes with the index ('a', 'b', ...), so the photos of an event differ
      // in content and digest. A failed ASSERT here leaves this helper only; the calling test runs
      // on.
      ASSERT_TRUE(platform::atomicWrite(folder() + "/" + name, jpegBytes(photoBytes, static_cast<char>('a' + i))).isOk());
      ASSERT_TRUE(platform::atomicWrite(folder() + "/" + sorbiThumbnailName(id, i), jpegBytes(100)).isOk());
      // The row is added after its files are written, so the stored event refers to photos that
      // exist.
      sorbi().addUploadImage(platform::Dictionary{{"upload_id", id},
                                                  {"image_name", name},
                                                  {"image_code", name},
                                                  {"upload_state", "1"},
                                                  {"upload_start_index", "0"}});
    }
  }
  // Returns -1 for an event that is not stored, so a missing event fails a comparison with a real
  // state instead of crashing the test.
  std::int32_t stateOf(const std::string& id) {
    auto e = sorbi().getSorbiUploadEventById(id);
    return e ? e->upload_state : -1;
  }
  // Lists the names in the order the tokens were asked for, counted from the start of the test, so
  // a second upload adds to the names of the first.
  std::vector<std::string> tokenNames() const {
    std::vector<std::string> names;
    for (const auto& t : peer_.tokens()) names.push_back(t.fileName);
    return names;
  }
  // Reads the last of the visible dialogs, or gives an empty text when there is none, which tests
  // use to check that no alert appeared.
  std::string dialogText() {
    auto dialogs = driver_.visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogMessage();
  }
  // Pushes without animation and settles, so the screen is ready for input when this returns.
  void push(std::shared_ptr<platform::ui::ViewController> screen) {
    nav_->pushViewController(std::move(screen), false);
    driver_.settle();
  }

  testpeer::PeerSorbi peer_;
  std::shared_ptr<platform::ui::Window> window_ = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> nav_;
  platform::ui::UIDriver driver_;
};

}  // namespace files::testing
