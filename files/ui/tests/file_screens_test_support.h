// Shared by the file screens' tests: a network type for the connection's
// session hooks, and closing a preview with its own back button.
#pragma once

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "files/ui/file_preview.h"
#include "foundation/secrets.h"
#include "foundation/uvarlo_config.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"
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

// The peer's file server on loopback, at a fixed server time, as the
// configured file server.
struct PeerFiles {
  static constexpr std::int64_t kTime = 1700000000;
  testpeer::PeerHttp http;
  testpeer::PeerFileServer files;

  void start() {
    files.install(http, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    files.setClock([] { return kTime; });
    ASSERT_TRUE(http.start().isOk());
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(http.port()));
    c.setFileServerPath("/");
  }
};

}  // namespace files::testing
