// The peer's message store: every notice routed to a user waits here until
// that user acknowledges it (command 64). A notice handed to a connection
// that ends unacknowledged is handed out again on the user's next request
// for offline messages, so a client that loses its connection midway loses
// nothing. Acknowledgements are kept in arrival order with their time on
// the platform clock, for tests to check.
//
// Not thread-safe: the IM server calls it under its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testpeer/peer_bodies.h"

namespace testpeer {

struct AckRecord {
  std::size_t connection = 0;
  std::uint32_t userId = 0;
  std::uint64_t msgId = 0;
  std::uint32_t netId = 0;
  double at = 0;           // monotonic seconds on the platform clock
  bool duplicate = false;  // this net id was acknowledged before
};

struct DeliveryRecord {
  std::size_t connection = 0;
  std::uint32_t userId = 0;
  MessageSpec notice;  // as sent, with its net id and offline fields
  double at = 0;
};

class PostOffice {
 public:
  // Stores `notice` for `userId` under a new net id (written into it) and
  // returns that id.
  std::uint32_t post(std::uint32_t userId, MessageSpec notice);
  // Hands out the stored notice `netId` on `connection` now.
  MessageSpec deliver(std::uint32_t netId, std::size_t connection, double at);
  // Hands out, in posting order, every notice of `userId` not yet handed to
  // `connection`, marked offline with their total and 1-based sequence; with
  // `limit`, only the first `limit` of them (numbered against the whole
  // count), the rest staying unhanded.
  std::vector<MessageSpec> deliverOffline(std::uint32_t userId, std::size_t connection, double at,
                                          std::size_t limit = SIZE_MAX);
  // How many notices deliverOffline would number for `userId` on `connection`.
  std::size_t offlineDue(std::uint32_t userId, std::size_t connection) const;
  // Notes a notice a test built and sent by hand (outside the post office),
  // so that its receipt is no fault.
  void noteHandMade(std::uint64_t msgId, std::uint32_t netId) { handMade_.insert({netId, msgId}); }
  // Records a receipt. Returns "" when it names a notice handed to this
  // user with that message id (or one noted as hand-made), else what is
  // wrong with it.
  std::string acknowledge(std::uint32_t userId, std::size_t connection, std::uint64_t msgId, std::uint32_t netId,
                          double at);

  // Notices of `userId` still unacknowledged, in posting order.
  std::vector<MessageSpec> waiting(std::uint32_t userId) const;
  const std::vector<AckRecord>& acks() const { return acks_; }
  const std::vector<DeliveryRecord>& deliveries() const { return deliveries_; }

 private:
  struct Entry {
    std::uint32_t userId = 0;
    MessageSpec notice;
    std::size_t deliveredOn = 0;  // 0: never handed out
  };
  std::uint32_t nextNetId_ = 1;
  std::map<std::uint32_t, Entry> waiting_;  // by net id, which rises with posting order
  std::map<std::uint32_t, std::pair<std::uint32_t, std::uint64_t>> acked_;  // net id -> user, message id
  std::set<std::pair<std::uint32_t, std::uint64_t>> handMade_;               // net id, message id
  std::set<std::pair<std::uint32_t, std::uint64_t>> handMadeAcked_;
  std::vector<AckRecord> acks_;
  std::vector<DeliveryRecord> deliveries_;
};

// What a test expects of one user's receipts.
struct AckExpectation {
  std::uint32_t userId = 0;
  std::vector<std::uint64_t> msgIds;  // each acknowledged, in this order
  double minGap = 0;                  // seconds between consecutive receipts
  bool eachOnce = true;               // no message id acknowledged twice
};

// The ways `acks` (all users' receipts, in arrival order) fall short of
// `expected`, one line each; empty when they meet it. Receipts of other
// users are ignored.
std::vector<std::string> checkAcks(const std::vector<AckRecord>& acks, const AckExpectation& expected);

}  // namespace testpeer
