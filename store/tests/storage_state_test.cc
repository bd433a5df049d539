// The storage state of received messages: a record write that fails because
// the device's storage is full marks it failing once, however many writes
// fail; the first record write that commits afterwards clears it once. Other
// failures (a closed store) tell nothing about the storage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/conn_events.h"
#include "store/storage_state.h"
#include "store/tests/conv_test_support.h"
#include "store/tests/full_storage.h"

namespace store {
namespace {

using platform::Array;
using testing::ConvStoreTest;
using testing::FullStorage;

class StorageStateTest : public ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kConvSingle);
    foundation::StatusMonitor::getStatusMonitor().storageFullProperty().observe(
        this, [this](const bool&, const bool& now) { told.push_back(now); });
  }
  void TearDown() override {
    foundation::StatusMonitor::getStatusMonitor().storageFullProperty().removeObserver(this);
    ConvStoreTest::TearDown();
  }

  // Texts of bob together larger than a page: they need a page more.
  Array pageOfTexts(const std::string& firstOrigin) {
    const int pageSize = std::stoi(q("PRAGMA page_size"));
    Array batch;
    for (int i = 0; i * 2000 <= pageSize; ++i) {
      batch.push_back(msg("2002", 2002, firstOrigin + std::to_string(i), "100", std::string(2000, 'x')));
    }
    return batch;
  }

  std::vector<bool> told;
};

struct Road {
  const char* name;
  std::function<bool(uVarloDAO&, const Array&)> save;  // true when stored
};

const Road kRoads[] = {
    {"Received", [](uVarloDAO& dao, const Array& batch) { return dao.saveReceivedMsgs(batch).ok; }},
    {"Offline", [](uVarloDAO& dao, const Array& batch) { return dao.saveOfflineMsgs(batch).ok; }},
};

TEST_F(StorageStateTest, AFullDiskIsToldOnceAndItsEndOnce) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    told.clear();
    const std::string stored = q("SELECT count(*) FROM conv_records");
    {
      FullStorage full(dao().getDbHandle());
      ASSERT_TRUE(full.isFull());
      EXPECT_FALSE(road.save(dao(), pageOfTexts(std::string(road.name) + "a")));
      EXPECT_TRUE(StorageState::failing());
      EXPECT_FALSE(road.save(dao(), pageOfTexts(std::string(road.name) + "b")));
      EXPECT_EQ(q("SELECT count(*) FROM conv_records"), stored) << "nothing is half stored";
      EXPECT_EQ(told, std::vector<bool>{true});
    }
    EXPECT_TRUE(road.save(dao(), pageOfTexts(std::string(road.name) + "c")));
    EXPECT_FALSE(StorageState::failing());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
  }
}

TEST_F(StorageStateTest, AClosedStoreTellsNothingOfTheStorage) {
  dao().getDbHandle()->close();
  EXPECT_FALSE(dao().saveReceivedMsgs(pageOfTexts("a")).ok);
  EXPECT_FALSE(StorageState::failing());
  EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace store
