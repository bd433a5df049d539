// Conversation store tests that fill a conversation with records: one
// record a given time, or a run of them a minute apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/tests/conv_test_support.h"

namespace store::testing {

class ConvRecordsTest : public ConvStoreTest {
 protected:
  // One record of `conv` per time, sent by `sender`, of message type `type`,
  // with `body` (else "m" and its origin id); their record ids.
  std::vector<std::int32_t> storeRecords(const std::string& conv, const std::vector<int>& times, int sender = 2002,
                                         int type = 0, const std::string& body = "") {
    std::vector<std::int32_t> ids;
    for (int t : times) {
      const std::string origin = std::to_string(++origin_);
      auto stored = dao().addConvRecord_temp(
          msg(conv, sender, origin, std::to_string(t), body.empty() ? "m" + origin : body, type));
      EXPECT_TRUE(stored);
      if (stored) ids.push_back((*stored)["msg_id"].intValue());
    }
    return ids;
  }
  // `n` records a minute apart from `start`.
  std::vector<std::int32_t> storeRun(const std::string& conv, int n, int start = 500000) {
    std::vector<int> times;
    for (int i = 0; i < n; ++i) times.push_back(start + i * 60);
    return storeRecords(conv, times);
  }

  // The last origin id given; each stored record takes the next.
  int origin_ = 7000;
};

}  // namespace store::testing
