#include "testpeer/peer_post_office.h"

#include <set>

namespace testpeer {

std::uint32_t PostOffice::post(std::uint32_t userId, MessageSpec notice) {
  const std::uint32_t netId = nextNetId_++;
  notice.netId = netId;
  waiting_[netId] = Entry{userId, std::move(notice), 0};
  return netId;
}

MessageSpec PostOffice::deliver(std::uint32_t netId, std::size_t connection, double at) {
  Entry& e = waiting_.at(netId);
  e.deliveredOn = connection;
  deliveries_.push_back({connection, e.userId, e.notice, at});
  return e.notice;
}

std::vector<MessageSpec> PostOffice::deliverOffline(std::uint32_t userId, std::size_t connection, double at,
                                                    std::size_t limit) {
  std::vector<Entry*> due;
  for (auto& [netId, e] : waiting_) {
    if (e.userId == userId && e.deliveredOn != connection) due.push_back(&e);
  }
  std::vector<MessageSpec> out;
  for (std::size_t i = 0; i < due.size() && i < limit; ++i) {
    MessageSpec m = due[i]->notice;
    m.offline = 1;
    m.offlineTotal = static_cast<std::uint16_t>(due.size());
    m.offlineSequence = static_cast<std::uint16_t>(i + 1);
    due[i]->deliveredOn = connection;
    deliveries_.push_back({connection, userId, m, at});
    out.push_back(std::move(m));
  }
  return out;
}

std::size_t PostOffice::offlineDue(std::uint32_t userId, std::size_t connection) const {
  std::size_t n = 0;
  for (const auto& [netId, e] : waiting_) {
    if (e.userId == userId && e.deliveredOn != connection) ++n;
  }
  return n;
}

std::string PostOffice::acknowledge(std::uint32_t userId, std::size_t connection, std::uint64_t msgId,
                                    std::uint32_t netId, double at) {
  AckRecord record{connection, userId, msgId, netId, at, false};
  std::string fault;
  const auto w = waiting_.find(netId);
  const auto a = acked_.find(netId);
  if (w != waiting_.end() && w->second.userId == userId && w->second.deliveredOn != 0) {
    if (w->second.notice.msgId != msgId) {
      fault = "receipt of net id " + std::to_string(netId) + " names message " + std::to_string(msgId) +
              ", not " + std::to_string(w->second.notice.msgId);
    } else {
      acked_[netId] = {userId, msgId};
      waiting_.erase(w);
    }
  } else if (a != acked_.end() && a->second.first == userId && a->second.second == msgId) {
    record.duplicate = true;
  } else if (handMade_.count({netId, msgId})) {
    record.duplicate = !handMadeAcked_.insert({netId, msgId}).second;
  } else {
    fault = "receipt of message " + std::to_string(msgId) + " net id " + std::to_string(netId) +
            " that was never delivered to user " + std::to_string(userId);
  }
  acks_.push_back(record);
  return fault;
}

std::vector<MessageSpec> PostOffice::waiting(std::uint32_t userId) const {
  std::vector<MessageSpec> out;
  for (const auto& [netId, e] : waiting_) {
    if (e.userId == userId) out.push_back(e.notice);
  }
  return out;
}

std::vector<std::string> checkAcks(const std::vector<AckRecord>& acks, const AckExpectation& expected) {
  std::vector<std::string> problems;
  std::vector<const AckRecord*> mine;
  for (const AckRecord& a : acks) {
    if (a.userId == expected.userId) mine.push_back(&a);
  }
  std::set<std::uint64_t> wanted(expected.msgIds.begin(), expected.msgIds.end());
  std::map<std::uint64_t, int> seen;
  std::vector<std::uint64_t> order;  // first receipt of each expected id
  for (const AckRecord* a : mine) {
    if (!wanted.count(a->msgId)) {
      problems.push_back("unexpected receipt of message " + std::to_string(a->msgId));
      continue;
    }
    if (seen[a->msgId]++ == 0) {
      order.push_back(a->msgId);
    } else if (expected.eachOnce) {
      problems.push_back("message " + std::to_string(a->msgId) + " acknowledged again");
    }
  }
  for (std::uint64_t id : expected.msgIds) {
    if (!seen.count(id)) problems.push_back("message " + std::to_string(id) + " never acknowledged");
  }
  std::vector<std::uint64_t> expectedOrder;
  for (std::uint64_t id : expected.msgIds) {
    if (seen.count(id)) expectedOrder.push_back(id);
  }
  if (order != expectedOrder) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (order[i] != expectedOrder[i]) {
        problems.push_back("receipt " + std::to_string(i + 1) + " is of message " + std::to_string(order[i]) +
                           ", expected " + std::to_string(expectedOrder[i]));
        break;
      }
    }
  }
  // A tolerance far below a millisecond absorbs the clock's float sums.
  constexpr double kSlack = 1e-6;
  for (std::size_t i = 1; i < mine.size(); ++i) {
    const double gap = mine[i]->at - mine[i - 1]->at;
    if (gap + kSlack < expected.minGap) {
      problems.push_back("receipts " + std::to_string(i) + " and " + std::to_string(i + 1) + " only " +
                         std::to_string(gap * 1000) + " ms apart");
    }
  }
  return problems;
}

}  // namespace testpeer
