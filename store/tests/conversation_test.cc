/*
 * Checks how conversations are ordered in the list, how their titles and members are found, and
 * what a copy carries over. The ordering tests build pairs of conversations from short value lists
 * and compare them directly, then sort a mixed list to show that the rules work together. The
 * title and member tests plug a name lookup and a member source into static hooks of Emp and
 * Conversation. Those hooks outlive a test, so each test that sets one clears it at its end.
 */
#include "store/conversation.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "foundation/lan_util.h"
#include "store/tests/store_test_env.h"

namespace store {
namespace {

// The cases fill this by position, as in {type, unread, pinned, pinTime, lastTime}, so reordering
// the fields would silently change what they mean.
struct Side {
  std::int32_t type = 0;
  std::int32_t unread = 0;
  bool pinned = false;
  std::int32_t pinTime = 0;
  const char* lastTime = nullptr;  // none: no last message
};

std::shared_ptr<Conversation> make(const Side& s) {
  auto c = std::make_shared<Conversation>();
  c->conv_type = s.type;
  c->unread = s.unread;
  c->isSetTop = s.pinned;
  c->setTopTime = s.pinTime;
  // Without a time the record itself stays null, which is the state of a conversation that has no
  // last message.
  if (s.lastTime) {
    c->last_record = std::make_shared<ConvRecord>();
    c->last_record->msg_time = s.lastTime;
  }
  return c;
}

TEST(ConversationOrder, ListOrdering) {
  struct Case {
    const char* name;
    Side self;
    Side other;
    ConvOrdering expected;
  };
  // A pinned entry counts with the later of its two times: in the first case max(100, 300) = 300
  // beats max(200, 0) = 200, in the second max(100, 150) = 150 loses to 200. Unpinned times are
  // compared as strings, so "9" sorts as later than "10" because '9' is greater than '1'. Times of
  // equal length, such as ten-digit seconds, come out in numeric order.
  const std::vector<Case> cases = {
      {"pinned: the larger of message time and pin time", {0, 0, true, 300, "100"}, {0, 0, true, 0, "200"},
       ConvOrdering::SelfFirst},
      {"pinned: a newer message beats an older pin", {0, 0, true, 150, "100"}, {0, 0, true, 0, "200"},
       ConvOrdering::OtherFirst},
      {"pinned: equal times", {0, 0, true, 200, "100"}, {0, 0, true, 0, "200"}, ConvOrdering::Same},
      {"pinned before a newer unpinned", {0, 0, true, 0, "100"}, {0, 0, false, 0, "900"}, ConvOrdering::SelfFirst},
      {"unpinned after pinned", {0, 0, false, 0, "900"}, {0, 0, true, 0, "100"}, ConvOrdering::OtherFirst},
      {"app messages with unread before pinned", {11, 1, false, 0, "1"}, {0, 0, true, 999, "999"},
       ConvOrdering::SelfFirst},
      {"pinned after app messages with unread", {0, 0, true, 999, "999"}, {11, 3, false, 0, "1"},
       ConvOrdering::OtherFirst},
      {"app messages without unread like any other", {11, 0, false, 0, "1"}, {0, 0, true, 0, "5"},
       ConvOrdering::OtherFirst},
      {"both app entries with unread: the next rules", {11, 1, false, 0, "300"}, {11, 2, false, 0, "400"},
       ConvOrdering::OtherFirst},
      {"unpinned: the later message first", {0, 0, false, 0, "1700000002"}, {0, 0, false, 0, "1700000001"},
       ConvOrdering::SelfFirst},
      {"unpinned: equal times", {1, 0, false, 0, "1700000000"}, {0, 0, false, 0, "1700000000"}, ConvOrdering::Same},
      {"unpinned: times compare as text", {0, 0, false, 0, "9"}, {0, 0, false, 0, "10"}, ConvOrdering::SelfFirst},
      {"unpinned: no last message comes last", {0, 0, false, 0, nullptr}, {0, 0, false, 0, "1"},
       ConvOrdering::OtherFirst},
      {"unpinned: pin times are ignored", {0, 0, false, 500, "1"}, {0, 0, false, 0, "2"}, ConvOrdering::OtherFirst},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make(c.self)->compareByLastMsgTime(*make(c.other)), c.expected) << c.name;
  }
}

// The first side has everything that would put it on top of the list, namely type 11 with unread
// messages, a pin and a late pin time. It still comes second, since "1" is earlier than "2".
TEST(ConversationOrder, TimeOnlyIgnoresPinsAndAppEntries) {
  EXPECT_EQ(make({11, 5, true, 999, "1"})->compareByLastMsgTimeOnly(*make({0, 0, false, 0, "2"})),
            ConvOrdering::OtherFirst);
  EXPECT_EQ(make({0, 0, false, 0, "2"})->compareByLastMsgTimeOnly(*make({0, 0, false, 0, "2"})), ConvOrdering::Same);
}

// Three groups come out in turn. The type 11 entries with unread messages lead, "6" before "5";
// the pinned ones follow, where pin time 400 beats 50 and so "20" precedes "10"; the rest go by
// message time, "300" before "100".
TEST(ConversationOrder, SortsAList) {
  std::vector<std::shared_ptr<Conversation>> list = {
      make({0, 0, false, 0, "100"}), make({0, 0, true, 50, "10"}), make({11, 2, false, 0, "5"}),
      make({0, 0, false, 0, "300"}), make({0, 0, true, 400, "20"}), make({11, 1, false, 0, "6"}),
  };
  std::stable_sort(list.begin(), list.end(), Conversation::listOrder);
  std::vector<std::string> times;
  for (const auto& c : list) times.push_back(c->last_record->msg_time);
  EXPECT_EQ(times, (std::vector<std::string>{"6", "5", "20", "10", "300", "100"}));
}

// Answers two members but one logo member, so the size of a result shows which of the two calls
// was made, and asked shows for which conversation.
class FakeMembers : public Conversation::MemberSource {
 public:
  std::vector<std::shared_ptr<Emp>> getAllConvEmpBy(const std::string& convId) override {
    asked = convId;
    return {std::make_shared<Emp>(), std::make_shared<Emp>()};
  }
  std::vector<std::shared_ptr<Emp>> getGroupLogoEmpArrayBy(const std::string& convId) override {
    asked = convId;
    return {std::make_shared<Emp>()};
  }
  std::string asked;
};

class ConversationTest : public testing::StoreTest {};

TEST_F(ConversationTest, TitlesByType) {
  Conversation single;
  single.conv_type = kConvTypeSingle;
  single.conv_title = "stored title";
  // The stored title is not used for a single conversation, even when there is no partner to take
  // a name from.
  EXPECT_EQ(single.getConvTitle(), "");  // no partner
  single.emp = std::make_shared<Emp>();
  single.emp->emp_id = 1002;
  single.emp->empCode = "bob";
  EXPECT_EQ(single.getConvTitle(), "bob");  // the partner's name fallback
  single.emp->setEmp_name("Bob");
  EXPECT_EQ(single.getConvTitle(), "Bob");

  Conversation group;
  group.conv_type = kConvTypeGroup;
  group.conv_title = "Team";
  EXPECT_EQ(group.getConvTitle(), "Team");
  Conversation other;
  // A type that is neither single nor group gets an empty title, although one is stored.
  other.conv_type = 2;
  other.conv_title = "ignored";
  EXPECT_EQ(other.getConvTitle(), "");
}

TEST_F(ConversationTest, APartnerWithoutANameIsLookedUp) {
  // The lookup is keyed by the employee id as decimal text, so emp_id 1002 arrives as "1002". An
  // id it does not know gives an empty title and no error.
  Emp::setNameLookup([](const std::string& id) -> std::optional<std::string> {
    return id == "1002" ? std::optional<std::string>("Bob from the store") : std::nullopt;
  });
  Conversation single;
  single.emp = std::make_shared<Emp>();
  single.emp->emp_id = 1002;
  EXPECT_EQ(single.getConvTitle(), "Bob from the store");
  single.emp->emp_id = 1003;
  EXPECT_EQ(single.getConvTitle(), "");
  // Clears the process-wide lookup, which would otherwise go on answering in later tests.
  Emp::setNameLookup(nullptr);
}

TEST_F(ConversationTest, MembersComeFromTheStore) {
  auto members = std::make_shared<FakeMembers>();
  Conversation::setMemberSource(members);
  Conversation group;
  group.conv_type = kConvTypeGroup;
  group.conv_id = "g1";
  EXPECT_EQ(group.getConvEmps()->size(), 2u);
  EXPECT_EQ(members->asked, "g1");
  // The logo members are stored in the conversation's own field, whereas getConvEmps returns its
  // list.
  group.getGroupLogoEmpArray();
  EXPECT_EQ(group.groupLogoEmpArray.size(), 1u);
  Conversation single;
  single.emp = std::make_shared<Emp>();
  // The list holds the very same partner object, not a copy, and not the two members the source
  // would have given.
  EXPECT_EQ(*single.getConvEmps(), std::vector<std::shared_ptr<Emp>>{single.emp});
  Conversation other;
  other.conv_type = 11;
  // For other types there is no list at all, which a caller has to tell apart from an empty one.
  EXPECT_FALSE(other.getConvEmps());
  Conversation::setMemberSource(nullptr);
}

TEST_F(ConversationTest, ACopyKeepsOnlyItsIdentity) {
  Conversation original;
  original.conv_id = "g1";
  original.conv_title = "Team";
  original.conv_type = 1;
  original.emp = std::make_shared<Emp>();
  original.displayMergeLogo = true;
  original.groupLogoEmpArray = {std::make_shared<Emp>()};
  original.unread = 4;
  original.isSetTop = true;
  original.last_record = std::make_shared<ConvRecord>();
  auto copy = Conversation::initWithConversation(original);
  EXPECT_EQ(copy->conv_id, "g1");
  EXPECT_EQ(copy->conv_title, "Team");
  EXPECT_EQ(copy->conv_type, 1);
  // Compares pointers: the copy shares the partner with the original, so a change to that Emp
  // shows in both.
  EXPECT_EQ(copy->emp, original.emp);
  EXPECT_TRUE(copy->displayMergeLogo);
  EXPECT_EQ(copy->groupLogoEmpArray, original.groupLogoEmpArray);
  // Unread count, pin and last message are state of the original and start at their defaults in
  // the copy.
  EXPECT_EQ(copy->unread, 0);
  EXPECT_FALSE(copy->isSetTop);
  EXPECT_EQ(copy->last_record, nullptr);
}

}  // namespace
}  // namespace store
