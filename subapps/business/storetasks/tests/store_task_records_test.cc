// The store side's helpers (colours, stamps by zone, the one device
// identifier across a restart and a refusing keychain), a report's ten
// rows, and every call of the table against the peer's store-task model
// over loopback: its checks pass for what the screens send and catch what
// they must not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/device_profile.h"
#include "platform/keychain.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/storetasks/store_task_records.h"
#include "subapps/business/storetasks/tests/store_tasks_peer.h"

namespace business {
namespace {

using platform::Dictionary;
using platform::Value;

// Prefix, letter case and surrounding blanks must not matter, and text too short to hold six
// digits falls back to white.
TEST(VeskStoreUtilitiesTest, ColoursReadOneWayAndShortTextIsWhite) {
  const platform::ui::Color blue = VeskStore_Utilities::colorWithHexString("#028be6");
  for (const char* text : {"0X028BE6", "028BE6", " 028be6\n", "0x028be6"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(VeskStore_Utilities::colorWithHexString(text), blue);
  }
  // Without this check a parser that answered white for everything would pass the loop above.
  EXPECT_NE(blue, platform::ui::Color::whiteColor());
  EXPECT_EQ(VeskStore_Utilities::colorWithHexString("#02"), platform::ui::Color::whiteColor());
}

TEST(VeskStoreUtilitiesTest, StampsTurnTheDayAtTheDevicesMidnight) {
  // 2030-03-05 00:00 in each zone, in milliseconds.
  const struct {
    const char* zone;
    // Shanghai runs eight hours ahead of UTC, so its midnight falls 28,800,000 ms earlier, at
    // 1898870400000.
    long long midnight;
  } zones[] = {{"Asia/Shanghai", 1898899200000LL - 8 * 3600000LL}, {"UTC", 1898899200000LL}};
  for (const auto& z : zones) {
    SCOPED_TRACE(z.zone);
    platform::DeviceProfile profile = platform::DeviceProfile::golden();
    profile.timeZoneIdentifier = z.zone;
    // The profile has to be in force before TimeInterval runs, because the day it prints depends
    // on the device's zone. It lasts for one turn of the loop.
    platform::ScopedDeviceProfile scoped(profile);
    // One millisecond short of midnight must still print the 4th; rounding the stamp up to a whole
    // second would already give the 5th.
    EXPECT_EQ(VeskStore_Utilities::TimeInterval(std::to_string(z.midnight - 1), "yyyy-MM-dd"), "2030-03-04");
    EXPECT_EQ(VeskStore_Utilities::TimeInterval(std::to_string(z.midnight), "yyyy-MM-dd"), "2030-03-05");
  }
  // Text without a number is formatted like stamp 0 instead of coming back empty.
  EXPECT_EQ(VeskStore_Utilities::TimeInterval("no digits", "yyyy"), "1970");
}

// Saves nothing while refusing.
class RefusingStorage : public platform::KeychainStorage {
 public:
  // The flag stays with the test, which can flip it after the storage has moved into a Keychain;
  // it must outlive this object.
  explicit RefusingStorage(bool* refuse) : refuse_(refuse) {}
  // Loading succeeds even while saving is refused, and gives empty data until a first save is
  // accepted.
  platform::Result<platform::Data> load() override { return saved_; }
  platform::Status save(const platform::Data& plain) override {
    // The refusal returns before saved_ is touched, so a later load still gives the last accepted
    // data.
    if (*refuse_) return platform::Status::error(platform::Status::Code::IoError, "refused");
    saved_ = plain;
    return platform::Status();
  }

 private:
  bool* refuse_;
  platform::Data saved_;
};

TEST(VeskStoreUtilitiesTest, TheDeviceIdIsTheShellsAndSurvivesARestart) {
  platform::ScopedTestHome home;
  testing::ScopedBundleRoot bundle;
  const std::string folder = home.base() + "/keychain";
  std::string id;
  {
    // The inner block destroys this keychain before a second one opens the same folder, which
    // stands for the restart.
    platform::Keychain keychain(platform::makeFileKeychainStorage(folder));
    id = VeskStore_Utilities::deviceUUID(keychain);
    // 36 characters are a UUID's 32 hex digits and four hyphens. The test stops here on an empty
    // id, since two missing ids would compare equal below.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(deviceUUID(keychain).value_or(""), id);
  }
  platform::Keychain reopened(platform::makeFileKeychainStorage(folder));
  EXPECT_EQ(VeskStore_Utilities::deviceUUID(reopened), id);
}

TEST(VeskStoreUtilitiesTest, ARefusingKeychainGivesNoIdUntilItAccepts) {
  platform::ScopedTestHome home;
  testing::ScopedBundleRoot bundle;
  bool refuse = true;
  platform::Keychain keychain(std::make_unique<RefusingStorage>(&refuse));
  // An id that could not be saved is not handed out, or the caller would hold one that the next
  // call does not repeat.
  EXPECT_EQ(VeskStore_Utilities::deviceUUID(keychain), "");
  // The same Keychain is asked again, so the earlier refusal must not be remembered as a final
  // answer.
  refuse = false;
  const std::string id = VeskStore_Utilities::deviceUUID(keychain);
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(VeskStore_Utilities::deviceUUID(keychain), id);
}

TEST(ReportRowsTest, OnlyTheTwoDateFieldsReadAsStamps) {
  platform::ScopedDeviceProfile profile(platform::DeviceProfile::golden());
  // The goods code is above 10^12 and so looks like a millisecond stamp, and saleOutDate has a
  // date's name but holds a count of days. Neither size nor name alone may turn a field into a
  // date.
  const Dictionary report{{"sponsorEmployeeName", Value("李明")},
                          {"goodsCode", Value("1000000000001")},
                          {"quantity", Value(3)},
                          {"createTime", Value("1898899200000")},
                          {"anticipatedDatesSoldOut", Value("1000000000000")},
                          {"saleOutDate", Value("3")}};
  const auto rows = reportRows(report);
  // Stops the test on a wrong count, because the loop below reads titles by the rows' index.
  ASSERT_EQ(rows.size(), 10u);
  const char* titles[] = {"反馈人", "品类", "品牌", "商品代码", "商品", "数量", "缺货类型", "反馈时间", "预计售完日期", "离售完天数"};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].title, titles[i]);
  EXPECT_EQ(rows[0].description, "李明");
  EXPECT_EQ(rows[1].description, "");               // missing
  EXPECT_EQ(rows[3].description, "1000000000001");  // a code, not a date
  EXPECT_EQ(rows[5].description, "3");
  // The stamp is midnight UTC, 08:00 in Shanghai, so it prints the 5th in both zones.
  EXPECT_EQ(rows[7].description, "2030年03月05日");
  EXPECT_EQ(rows[8].description, "1000000000000");  // exactly 10^12 stays a number
}

class StoreTaskCallsTest : public ::testing::Test {
 protected:
  // Sends the call as the screens do and runs until its one callback.
  Value send(const StoreTaskCall& call, const std::string& postKey = kStorePostKey) {
    auto r = VeskStoreRequest::create();
    r->setDelegate(delegate_);
    r->requestWithStrURL(storeApiUrl(call.operation), call.values, call.keys, std::nullopt, "", postKey, call.tag);
    // Waits up to 30 seconds of test time. A timeout is recorded as a failure but does not stop
    // the helper, which still returns whatever result the request holds.
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return delegate_->done; }, 30));
    // The delegate is shared by all sends of a test; left set, the flag would end the next wait
    // before its answer came.
    delegate_->done = false;
    return r->result();
  }
  // Success, failure and timeout set the same flag, so a caller tells them apart by the returned
  // value.
  struct Delegate : VeskStoreRequestDelegate {
    bool done = false;
    void VeskStoreRequestFinished(VeskStoreRequest&) override { done = true; }
    void VeskStoreRequestFailed(VeskStoreRequest&) override { done = true; }
    void VeskStoreRequestTimeOut(VeskStoreRequest&) override { done = true; }
  };

  // Members are built in this order and destroyed in reverse, so the home folder and the clock
  // exist before the peer starts and outlast it.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  testing::StoreTasksPeer peer_;
  std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
};

TEST_F(StoreTaskCallsTest, EveryCallPassesThePeersChecks) {
  const Value goods = send(goodsInfoCall("100235"));
  // The insert below takes its goods fields from this lookup, so the test cannot go on without a
  // dictionary.
  ASSERT_TRUE(goods["result"].isDictionary());
  EXPECT_EQ(send(insertFeedbackCall(goods["result"].dictionary(), "2030-03-08", "3", "5"))["result"], Value("success"));
  const Value mine = send(findFeedBacksCall(0, "0"));
  ASSERT_GE(mine["result"].size(), 1u);
  const std::string id = mine["result"].at(0)["id"].stringValue();
  EXPECT_EQ(send(findListByRecieverCall(0, "0"))["result"].at(0)["id"], Value(id));
  // The receipt must come before the remaining calls: they look for its text, or search with
  // hasReturn "1".
  EXPECT_EQ(send(insertFeedBackRecordCall("已补货", id))["result"], Value("success"));
  EXPECT_EQ(send(findFeedBackRecordsCall(id))["result"].size(), 1u);
  EXPECT_EQ(send(findListByPKCall(0, id))["result"].at(0)["feedbackContent"], Value("已补货"));
  const Dictionary conditions{{"storeCode", Value("")}, {"storeName", Value("")}, {"goodsCode", Value("100235")},
                              {"goodsName", Value("")}, {"startTime", Value("")}, {"endTime", Value("")},
                              {"hasReturn", Value("1")}};
  EXPECT_EQ(send(searchListByRecieverCall(0, conditions))["result"].at(0)["id"], Value(id));
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(peer_.tasks().violations().empty()) << peer_.tasks().violations().front();

  ASSERT_EQ(peer_.tasks().inserts().size(), 1u);
  const Dictionary inserted = peer_.tasks().inserts()[0];
  // The report carries codes for its categories and brand, not the names a user reads.
  EXPECT_EQ(inserted.stringForKey("lackCategory"), "C01");
  EXPECT_EQ(inserted.stringForKey("firstCategory"), "D01");
  EXPECT_EQ(inserted.stringForKey("brandCode"), "B01");
  EXPECT_EQ(inserted.stringForKey("secondCategory"), "");
}

TEST_F(StoreTaskCallsTest, ThePeerRefusesWrongKeysCodesIdsAndTokens) {
  StoreTaskCall wrongCodes = goodsInfoCall("100235");
  // Values are matched to keys by position: index 0 is the call's code and index 2 the device id.
  wrongCodes.values[0] = Value("storefeedback999");
  StoreTaskCall noId = goodsInfoCall("100235");
  noId.values[2] = Value("");
  const struct {
    const char* what;
    StoreTaskCall call;
    std::string postKey;
    std::int64_t code;
  } cases[] = {{"post key", goodsInfoCall("100235"), "saletarget", 10001},
               {"codes", wrongCodes, kStorePostKey, 10001},
               {"device id", noId, kStorePostKey, 10001},
               {"unknown goods", goodsInfoCall("999999"), kStorePostKey, 11011},
               {"no code", goodsInfoCall(""), kStorePostKey, 11012}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(send(c.call, c.postKey)["error_code"].longLongValue(), c.code);
  }
  // The first three cases break the call itself and count as violations. The last two are
  // well-formed calls about goods that cannot be found, so five refusals leave three violations.
  EXPECT_EQ(peer_.tasks().violations().size(), 3u);
  // The token changes on the peer's side alone, so a call that passed before now gets the
  // expired-login code.
  peer_.tasks().setToken("other");
  EXPECT_EQ(send(goodsInfoCall("100235"))["error_code"].longLongValue(), kLoginExpiredCode);
}

}  // namespace
}  // namespace business
