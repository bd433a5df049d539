// When the store builds a group's merged logo, and with which members.
#include "store/merged_logo_store.h"

#include <map>

#include "foundation/folder_layout.h"
#include "platform/test_clock.h"
#include "store/tests/conv_test_support.h"

namespace store::testing {
namespace {

class MergedLogoStoreTest : public ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    // Replaces the real drawing with a note of the form "g1:2", the conversation id and its member
    // count. Builds can run off the test's thread, so the list is guarded by mu_.
    setMergedLogoDrawer([this](const Conversation& c) {
      std::lock_guard<std::mutex> lock(mu_);
      built_.push_back(c.conv_id + ":" + std::to_string(c.groupLogoEmpArray.size()));
    });
    // The member set counts people with a department.
    for (int id : {1001, 2002, 3003}) {
      ASSERT_EQ(raw->exec("INSERT INTO emp_dept(emp_id,dept_id) VALUES(" + std::to_string(id) + ",1)"), "");
    }
    addConv("g1", kConvGroup);
    addConv("g2", kConvGroup);
    addConv("2002", kConvSingle);
    // g1 gets two members and g2 one, which is where the expected "g1:2" and "g2:1" come from.
    dao().addConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 1001}},
                      platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}},
                      platform::Dictionary{{"conv_id", "g2"}, {"emp_id", 3003}}});
  }
  // The drawer captures this fixture, so running builds have to finish before it is removed and
  // before the base class takes the store down.
  void TearDown() override {
    settle();
    setMergedLogoDrawer(nullptr);
    ConvStoreTest::TearDown();
  }
  // The ASSERT leaves only this function when the wait runs out; the calling test goes on with the
  // failure recorded.
  static void settle() {
    ASSERT_TRUE(platform::VirtualTime::runUntil([] { return MergedLogoDAO::buildsInFlight() == 0; }, 10));
  }
  // Waits for running builds, then hands over the list and empties it, so each call reports only
  // what was built since the previous one. Sorting removes the arbitrary order in which builds
  // finish.
  std::vector<std::string> built() {
    settle();
    std::lock_guard<std::mutex> lock(mu_);
    auto out = built_;
    built_.clear();
    std::sort(out.begin(), out.end());
    return out;
  }
  static void writeLogoFile(const std::string& convId) {
    ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::getMergedGroupLogoPathWithName(convId + ".png"), "x").isOk());
  }
  static MergedLogoDAO& logos() { return MergedLogoDAO::getMergedLogoDatabase(); }

  std::mutex mu_;
  std::vector<std::string> built_;
};

TEST_F(MergedLogoStoreTest, ReadingAGroupUsesTheFileOrBuildsIt) {
  writeLogoFile("g2");
  Conversation shown;
  shown.conv_id = "g2";
  shown.conv_type = kConvGroup;
  logos().processAboutGroupMergedLogoWithConversation(shown, platform::Dictionary{{"display_merge_logo", "Y"}});
  EXPECT_TRUE(shown.displayMergeLogo);
  EXPECT_TRUE(shown.groupLogoEmpArray.empty());

  // "N": the member grid even though the file exists; nothing to build.
  Conversation grid = shown;
  logos().processAboutGroupMergedLogoWithConversation(grid, platform::Dictionary{{"display_merge_logo", "N"}});
  // grid was copied from shown with the flag already true, so this also proves that the flag is
  // actively cleared, not just left at its default.
  EXPECT_FALSE(grid.displayMergeLogo);
  EXPECT_EQ(grid.groupLogoEmpArray.size(), 1u);
  EXPECT_TRUE(built().empty());

  // A missing file is built in the background with the members.
  Conversation missing;
  missing.conv_id = "g1";
  missing.conv_type = kConvGroup;
  logos().processAboutGroupMergedLogoWithConversation(missing, platform::Dictionary{{"display_merge_logo", "Y"}});
  EXPECT_FALSE(missing.displayMergeLogo);
  EXPECT_EQ(missing.groupLogoEmpArray.size(), 2u);
  EXPECT_EQ(built(), std::vector<std::string>{"g1:2"});

  // Other kinds are left alone.
  Conversation single;
  single.conv_id = "2002";
  logos().processAboutGroupMergedLogoWithConversation(single, platform::Dictionary{{"display_merge_logo", "Y"}});
  EXPECT_TRUE(single.groupLogoEmpArray.empty());
  EXPECT_TRUE(built().empty());
}

TEST_F(MergedLogoStoreTest, RecordPagesAndTheTitleSearchShowTheMergedLogoOnlyOnceDrawn) {
  writeLogoFile("g2");
  using Logos = std::map<std::string, std::pair<bool, std::size_t>>;  // id → merged shown, grid members
  auto logosOf = [](const std::vector<std::shared_ptr<Conversation>>& convs) {
    Logos out;
    for (const auto& c : convs) out[c->conv_id] = {c->displayMergeLogo, c->groupLogoEmpArray.size()};
    return out;
  };
  // g1 has no picture file and falls back to its two members, g2 has one and needs no grid, and
  // the single conversation gets neither.
  const Logos expected = {{"g1", {false, 2}}, {"g2", {true, 0}}, {"2002", {false, 0}}};
  EXPECT_EQ(logosOf(dao().getConvsOfPage(1, 1)), expected);
  EXPECT_EQ(built(), std::vector<std::string>{"g1:2"}) << "the missing picture is drawn";
  EXPECT_EQ(logosOf(dao().searchChatRecordByConvName("t")), expected);
  // The title search requested g1's missing picture again. Its build is taken out here, or it
  // would be counted against the conversation list below.
  built();
  // The conversation list asks for no merged picture: nothing is read or built.
  const Logos list = logosOf(dao().getRecentConversation());
  EXPECT_FALSE(list.at("g2").first);
  EXPECT_TRUE(built().empty());
}

TEST_F(MergedLogoStoreTest, RebuildsFollowMembersAndLogoChanges) {
  logos().asynCreateMergedLogoWithConvId("g1", "xxx");
  EXPECT_EQ(built(), std::vector<std::string>{"g1:2"});
  // 2002 is a current member of g1 only; after leaving it nothing is rebuilt.
  logos().processWhenLogoChangeWithEmpId(2002);
  EXPECT_EQ(built(), std::vector<std::string>{"g1:2"});
  // Membership is looked up at the time of the change: once 2002 has left g1, no group is affected
  // by that person's new logo, while 3003 still causes a rebuild of g2.
  dao().deleteConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 2002}}});
  logos().processWhenLogoChangeWithEmpId(2002);
  EXPECT_TRUE(built().empty());
  logos().processWhenLogoChangeWithEmpId(3003);
  EXPECT_EQ(built(), std::vector<std::string>{"g2:1"});
}

}  // namespace
}  // namespace store::testing
