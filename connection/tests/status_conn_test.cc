// What the presence poll asks for on each kind of screen, with its caps and
// the due times of the store (no server: requests find no agent handle).
#include "connection/status_conn.h"

#include <gtest/gtest.h>

#include "connection/tests/presence_test_support.h"
#include "foundation/user_defaults.h"
#include "store/presence_times.h"

namespace connection::testing {
namespace {

namespace UD = foundation::UserDefaults;

// Holds what a screen would report in plain public fields. A test registers the screen first and
// fills the fields afterwards, which works because the getters read them at the moment of the
// call.
class FakeScreen final : public StatusScreen {
 public:
  explicit FakeScreen(StatusScreenKind kind) : kind_(kind) {}
  StatusScreenKind statusScreenKind() const override { return kind_; }
  std::vector<std::pair<std::string, int>> listedConversations() const override { return conversations; }
  int talkType() const override { return talk; }
  std::string convId() const override { return conv; }
  std::vector<OpenDept> openDepts() const override { return depts; }

  std::vector<std::pair<std::string, int>> conversations;
  int talk = 0;
  std::string conv;
  std::vector<OpenDept> depts;

 private:
  StatusScreenKind kind_;
};

class StatusConnTest : public PresenceTest {
 protected:
  // Puts the limits back before each test, since some tests change them and they live in the user
  // defaults rather than in the fixture.
  void SetUp() override {
    PresenceTest::SetUp();
    // Three minutes: in the chat test, moving the clock on by 180 makes a conversation due again.
    UD::setGetStatusTimeInterval(3);
    UD::setMaxGetStatusEmpNumber(400);
    UD::setMaxGetStatusEmpNumberInContactList(100);
  }
  std::shared_ptr<FakeScreen> show(StatusScreenKind kind) {
    auto screen = std::make_shared<FakeScreen>(kind);
    StatusConn::getConn().setCurViewController(screen);
    return screen;
  }
  static std::vector<std::string> collect() { return StatusConn::getConn().collectStatusIds(); }
  // Ids as decimal text, from the first one upwards: range(2001, 98) runs from 2001 to 2098.
  static std::vector<std::string> range(int from, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(std::to_string(from + i));
    return out;
  }
};

TEST_F(StatusConnTest, TheConversationListAsksForItsFirstSingleChatsLessCommonContacts) {
  auto screen = show(StatusScreenKind::ConversationList);
  // 250 single chats, a group after every tenth.
  for (int i = 0; i < 250; ++i) {
    screen->conversations.emplace_back(std::to_string(2000 + i), store::kConvSingle);
    // Groups sit between the single chats so that counting them would show. The first 100 entries
    // hold only 91 single chats, yet 100 ids are expected.
    if (i % 10 == 9) screen->conversations.emplace_back("g" + std::to_string(i), store::kConvGroup);
  }
  // The smaller of the two caps wins (300 and 50 give 50 ids), and a cap of 0 asks for nobody
  // rather than for everybody. The cap is applied before common contacts are taken out: the first
  // 100 are 2000 to 2099, and dropping 2000 and 2099 leaves 98, with no later chat moving up to
  // fill the gap.
  struct Case {
    std::vector<std::string> common;
    int contactListMax, max;
    std::vector<std::string> expected;
  } cases[] = {
      {{}, 100, 400, range(2000, 100)},
      {{"2000", "2099", "2100"}, 100, 400, range(2001, 98)},  // 2100 was not asked for anyway
      {{}, 300, 50, range(2000, 50)},
      {{}, 0, 400, {}},
  };
  for (const Case& c : cases) {
    StatusConn::getConn().setCommonEmpArray(c.common);
    UD::setMaxGetStatusEmpNumberInContactList(c.contactListMax);
    UD::setMaxGetStatusEmpNumber(c.max);
    // The cases reuse the same ids and the clock stands still, so the times left by the previous
    // case must go first, or nobody would be due.
    ASSERT_TRUE(store::StatusDAO::getDatabase().deleteInvalidStatusTime());
    EXPECT_EQ(collect(), c.expected) << c.contactListMax << "/" << c.max;
    // Within the interval the list is not due again.
    EXPECT_EQ(collect(), std::vector<std::string>{});
  }
}

TEST_F(StatusConnTest, ARequestHoldsAtMost400Ids) {
  auto screen = show(StatusScreenKind::ConversationList);
  for (int i = 0; i < 500; ++i) screen->conversations.emplace_back(std::to_string(3000 + i), store::kConvSingle);
  // Both settings are lifted above 400 and there are 500 chats, so what cuts the list at 3399 is
  // the fixed limit of a request.
  UD::setMaxGetStatusEmpNumberInContactList(500);
  UD::setMaxGetStatusEmpNumber(1000);
  EXPECT_EQ(collect(), range(3000, 400));
}

TEST_F(StatusConnTest, ChatsAskForThePartnerOrTheOtherMembersWhenDue) {
  auto chat = show(StatusScreenKind::Chat);
  chat->conv = "1002";
  EXPECT_EQ(collect(), std::vector<std::string>{"1002"});
  EXPECT_EQ(collect(), std::vector<std::string>{});

  // Members with is_valid 0 are the ones asked for: 1005, stored with 1, stays out, and so does
  // 1001, the user.
  exec("INSERT INTO conv_emp(conv_id,emp_id,is_valid) VALUES('g1',1001,0),('g1',1002,0),('g1',1003,0),('g1',1005,1)");
  auto details = show(StatusScreenKind::ChatDetails);
  details->talk = store::kConvGroup;
  details->conv = "g1";
  auto ids = collect();
  // The order of group members is not part of what is tested, so they are sorted before the
  // comparison.
  std::sort(ids.begin(), ids.end());
  // 1002 is asked for again although the single chat asked a moment ago and no time has passed: a
  // group's due time is kept apart from that of the person.
  EXPECT_EQ(ids, (std::vector<std::string>{"1002", "1003"}));
  EXPECT_EQ(collect(), std::vector<std::string>{});
  // Common contacts are never asked for one by one.
  platform::VirtualTime::advance(180);
  StatusConn::getConn().setCommonEmpArray({"1003"});
  EXPECT_EQ(collect(), std::vector<std::string>{"1002"});

  auto history = show(StatusScreenKind::ChatHistory);
  EXPECT_EQ(collect(), std::vector<std::string>{});
}

TEST_F(StatusConnTest, APrivateChatAsksForItsPartner) {
  auto list = show(StatusScreenKind::ConversationList);
  // The m_ prefix is removed before ids are compared, so m_2005 and 2005 are one person. The id is
  // asked for once, at the place of its first appearance.
  list->conversations = {{"m_2005", store::kConvSingle}, {"2006", store::kConvSingle}, {"2005", store::kConvSingle}};
  EXPECT_EQ(collect(), (std::vector<std::string>{"2005", "2006"}));
  auto chat = show(StatusScreenKind::Chat);
  chat->conv = "m_2007";
  EXPECT_EQ(collect(), std::vector<std::string>{"2007"});
}

TEST_F(StatusConnTest, TheOrganisationTreeAsksForItsOpenDepartmentBelowTheRoot) {
  using D = StatusScreen::OpenDept;
  auto& times = store::StatusDAO::getDatabase();
  struct Case {
    std::vector<D> open;
    bool asked;
  } cases[] = {
      {{{10, 0, true}}, false},                 // the root alone
      {{{1, 0, true}, {10, 1, true}}, false},   // a list of common contacts, not a department
      {{{1, 0, true}, {10, 0, false}}, false},  // nobody in it
      {{{1, 0, true}, {10, 0, true}}, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(times.deleteInvalidStatusTime());
    auto tree = show(StatusScreenKind::OrgTree);
    tree->depts = c.open;
    EXPECT_EQ(collect(), std::vector<std::string>{});  // a department request goes out by itself
    // Since the department's request never shows in the returned ids, the time stored for
    // department 10 is the evidence that it was asked for. In the last case it is the open
    // department below root 1.
    EXPECT_EQ(times.statusTime("10", store::kStatusOfDept).has_value(), c.asked) << c.open.size();
  }
}

TEST_F(StatusConnTest, ThePollAsksNothingUnlessTheSessionIsReady) {
  auto chat = show(StatusScreenKind::Chat);
  chat->conv = "1002";
  // Status 2 is a session that is not ready; the two-client test waits for the same value after
  // cutting a line.
  c().userStatus = 2;
  StatusConn::getConn().getStatus();
  // Asking for a partner records a due time, so its absence shows that the poll stopped before it
  // collected anything.
  EXPECT_FALSE(store::StatusDAO::getDatabase().statusTime("1002", store::kStatusOfPerson).has_value());
  // A screen that went away asks nothing either.
  StatusConn::getConn().clearCurViewController(chat.get());
  EXPECT_EQ(StatusConn::getConn().curViewController(), nullptr);
}

}  // namespace
}  // namespace connection::testing
