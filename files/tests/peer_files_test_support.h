// Shared by tests that talk to the peer's file server: the server on
// loopback, at a fixed server time, as the configured file server.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/secrets.h"
#include "foundation/uvarlo_config.h"
#include "platform/value.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace files::testing {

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
