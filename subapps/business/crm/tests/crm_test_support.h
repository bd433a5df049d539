// The peer's customer router on a free port, the client's router settings
// pointed at it and the clerk "demo01" signed in (empNo "demo"), on the
// manual clock in a fresh home.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "connection/conn.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/crm/crm_router.h"
#include "testpeer/peer_crm.h"

namespace business::crm::testing {

// SetUp() gives these values to both the peer and the client's settings. The two sides must agree,
// so change them here and not at one end.
inline constexpr char kKey[] = "0123456789ABCDEF";
inline constexpr char kIv[] = "1234567890123456";
inline constexpr char kSignString[] = "Vk3rRm8sQ2wLx7pT9nB4cY6dZ";
inline constexpr char kAppKey[] = "10023";
inline constexpr char kParamsKey[] = "1-20001";
// SetUp() appends "01" to this to form the signed-in user code.
inline constexpr char kEmpNo[] = "demo";

// A customer of the peer's: `goods` as (status, first level, second level
// or "") triples.
inline platform::Dictionary customer(const std::string& id, const std::string& name,
                                     std::vector<std::array<std::string, 3>> goods = {}) {
  platform::Array infos;
  for (const auto& [status, first, second] : goods) {
    // The first-level name doubles as the product id, so tests can recognise a product by either.
    platform::Dictionary product{{"productId", first}, {"productName", first}};
    // An empty second level leaves "children" out altogether instead of sending an empty array.
    if (!second.empty()) product.set("children", platform::Array{platform::Dictionary{{"productName", second}}});
    infos.push_back(platform::Dictionary{{"purchaseStatus", status}, {"product", product}});
  }
  return platform::Dictionary{{"customerId", id},
                              {"name", name},
                              {"phones", platform::Array{platform::Dictionary{{"phoneNo", "13800138000"}}}},
                              {"infos", infos}};
}

inline platform::Array customers(int count, const std::string& prefix = "C") {
  platform::Array out;
  // Counts from 1: customers(2, "D") gives ids D1 and D2, and a count of 0 gives an empty array.
  // Different prefixes keep the ids of two pages apart.
  for (int i = 1; i <= count; ++i) out.push_back(customer(prefix + std::to_string(i), "客户" + std::to_string(i)));
  return out;
}

// Runs the real client code against an in-process peer. The signed-in user and the settings
// override are global, so TearDown() has to reset both.
class CrmRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::setMainThread();
    peer_.setKeys({kKey, kIv, kSignString, kAppKey, kParamsKey});
    peer_.setProducts(platform::Array{platform::Dictionary{
        {"productId", "P1"},
        {"productName", "鞋服"},
        {"children", platform::Array{platform::Dictionary{{"productId", "P11"}, {"productName", "鞋子"}}}}}});
    // The order matters: the peer's handlers go in before the server starts taking requests, and
    // the URL below can be formed only once the server has its port.
    peer_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
    setCrmSettingsOverride(
        CrmSettings{server_.url(testpeer::PeerCrmRouter::kPath), kKey, kIv, kSignString, kAppKey, kParamsKey});
    connection::conn::getConn().user_code.set(std::string(kEmpNo) + "01");
  }
  void TearDown() override {
    // Cancel first, then settle, so that callbacks already queued run while the settings and the
    // server still exist.
    CRMHTTPPyPirServer::shareServer().cancalAllRequest();
    platform::VirtualTime::settle();
    setCrmSettingsOverride(std::nullopt);
    connection::conn::getConn().user_code.set("");
    server_.stop();
  }
  bool runUntil(const std::function<bool()>& done, double limit = 40) {
    return platform::VirtualTime::runUntil(done, limit);
  }

  // The peer is declared after the server and so is destroyed before it. TearDown() stops the
  // server earlier, while the peer behind its handlers is still alive.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::HttpTestServer server_;
  testpeer::PeerCrmRouter peer_;
};

}  // namespace business::crm::testing
