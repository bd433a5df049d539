// Shared by the file screens' tests: a network type for the connection's
// session hooks, closing a preview with its own back button, and the peer's
// file server (PeerFiles).
#pragma once

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "files/tests/peer_files_test_support.h"
#include "files/ui/file_preview.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"

namespace files::testing {

// netType 1 is a mobile network; restore with setSessionHooks(nullptr).
class NetTypeHooks : public connection::SessionHooks {
 public:
  explicit NetTypeHooks(int type) : type_(type) {}
  int netType() override { return type_; }

 private:
  int type_;
};

inline void useNetType(int type) { connection::conn::getConn().setSessionHooks(std::make_shared<NetTypeHooks>(type)); }

// Taps the back button of the preview on top of `nav` and lets the pop end.
inline void closePreview(platform::ui::NavigationController& nav, platform::ui::UIDriver& driver) {
  auto* preview = nav.topViewController();
  ASSERT_NE(dynamic_cast<CustomQLPreviewController*>(preview), nullptr);
  for (const auto& item : preview->navigationItem().leftBarButtonItems()) {
    if (item->customView()) {
      ASSERT_TRUE(driver.tap(*item->customView()));
    }
  }
  driver.wait(1);
}

}  // namespace files::testing
