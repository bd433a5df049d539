// The store-task model's customer-count side: it answers
//
//   scanCode/uploadScanInfo   a slot's upload (post key "saletarget")
//
// checked as every store-API call is (codes, device id, stamp, fields,
// token), and records each accepted upload's parameters. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "testpeer/peer_store_api.h"

namespace testpeer {

class PeerStoreNew {
 public:
  PeerStoreNew();
  void load(const platform::Value& fixture);
  // The token the calls must carry, read at each call.
  void install(PeerStoreApi& api, std::function<std::string()> token);

  // The accepted uploads' parameters, in order.
  std::vector<platform::Dictionary> uploads() const;
  std::vector<std::string> violations() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
