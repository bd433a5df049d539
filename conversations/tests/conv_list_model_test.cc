// The list's rule table (one case per cmdId), its cap of 100, and the display
// order (a case table and a strict-weak-ordering property test), on a store
// stand-in that records what the list asked of it.
#include "conversations/conv_list_model.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "apps/public_service_dao.h"
#include "store/conv_dao.h"

namespace conversations {
namespace {

using store::Conversation;
using Ptr = std::shared_ptr<Conversation>;

// Builds a conversation that has a last_record even when time is empty, so the tests can reach
// through last_record without a null check. The time is seconds written as text, as in
// "1700000300", and an empty string stands for a conversation with no last message.
Ptr conv(std::string id, std::string time, std::int32_t type = store::kConvSingle) {
  auto c = std::make_shared<Conversation>();
  c->conv_id = std::move(id);
  c->conv_type = type;
  c->last_record = std::make_shared<store::ConvRecord>();
  c->last_record->msg_time = std::move(time);
  return c;
}

// Stands in for the store behind the list. The rows map is what a lookup by id sees, so a test
// edits rows and then sends an event to find out whether the list reads the conversation again.
// The vectors keep the ids of write calls in call order.
class RecordingListStore final : public ConvListStore {
 public:
  std::vector<Ptr> getRecentConversation() override { return recent; }
  // Gives nullptr for an id that has no row, which is how the table's "gone" cases play a
  // conversation deleted before its event arrives.
  Ptr getConversationByConvId(const std::string& id) override {
    ++lookups;
    auto it = rows.find(id);
    if (it == rows.end()) return nullptr;
    // A fresh record each time, as the store builds one.
    auto copy = std::make_shared<Conversation>(*it->second);
    // Copying the Conversation copies its shared pointer, so without a new record the listed item
    // and the row would share one last_record. A test that sets the row's msg_time would then
    // change the list before any event was applied. Just the time and the send flag are carried
    // over to the new record.
    copy->last_record = std::make_shared<store::ConvRecord>();
    copy->last_record->msg_time = it->second->last_record->msg_time;
    copy->last_record->send_flag = it->second->last_record->send_flag;
    return copy;
  }
  void setAllMsgToReadOfConv(const Conversation& c) override { madeRead.push_back(c.conv_id); }
  std::int32_t getUnreadMsgCountOfPS() override { return psUnread; }
  std::int32_t getAllNumNotReadedMessge() override { return 0; }
  void hideConversation(const std::string& id) override { hidden.push_back(id); }
  std::int32_t setTop(std::int32_t, const std::string&) override { return 0; }
  std::vector<std::shared_ptr<store::Emp>> getGroupLogoEmpArray(const std::string&) override { return logoMembers; }

  std::vector<Ptr> recent;
  std::map<std::string, Ptr> rows;
  std::vector<std::string> madeRead;
  std::vector<std::string> hidden;
  std::int32_t psUnread = 0;
  int lookups = 0;
  std::vector<std::shared_ptr<store::Emp>> logoMembers;
};

// Reduces the list to its ids in display order, so one comparison checks both the membership and
// the order, and a failure prints readable names.
std::vector<std::string> ids(const ConvListModel& m) {
  std::vector<std::string> out;
  for (const auto& c : m.items()) out.push_back(c->conv_id);
  return out;
}

class ConvListModelTest : public ::testing::Test {
 protected:
  // Three listed conversations a (newest), b, c.
  void SetUp() override {
    // Rows are assigned by key, so calling SetUp a second time replaces a, b and c with fresh
    // objects and undoes whatever a case did to them.
    for (auto [id, t] : {std::pair{"a", "1700000300"}, {"b", "1700000200"}, {"c", "1700000100"}}) {
      store_.rows[id] = conv(id, t);
    }
    // Gives b something to count down: event 12 takes it from 2 to 1 and event 13 from 2 to 0. Row
    // a stays at 0 for the cases where the same events change nothing.
    store_.rows["b"]->unread = 2;
    store_.rows["b"]->is_tip_me = true;
    // Passed in the order c, a, b on purpose, so that the expected a, b, c can come from nothing
    // but the model's own sort. The store's copies are used, which keeps the listed items apart
    // from the rows a test edits later.
    model_.replaceAll({store_.getConversationByConvId("c"), store_.getConversationByConvId("a"),
                       store_.getConversationByConvId("b")});
    store_.lookups = 0;
  }
  // Must stay above model_: members are built in declaration order and model_ takes a reference to
  // store_. Destruction runs in reverse, so the model goes first.
  RecordingListStore store_;
  ConvListModel model_{store_};
};

TEST_F(ConvListModelTest, FullLoadSortsAndIndexes) {
  EXPECT_EQ(ids(model_), (std::vector<std::string>{"a", "b", "c"}));
  // Positions follow the sorted list, not the order of loading: c was handed in first and is found
  // at 2. An unknown id gives -1.
  EXPECT_EQ(model_.indexOf("c"), 2);
  EXPECT_EQ(model_.indexOf("zz"), -1);
  EXPECT_EQ(model_.find("b")->unread, 2);
}

// One row per cmdId: what the event carries, what the list then holds and
// what it asks the screen to redisplay.
TEST_F(ConvListModelTest, CmdIdTable) {
  using T = ListChange::Table;
  // One event and its expected outcome. A null before or check means the case needs no extra
  // set-up or no look inside an item, and order is the complete list afterwards, not just the rows
  // that moved.
  struct Case {
    int cmd;
    platform::Dictionary info;
    std::function<void(RecordingListStore&, ConvListModel&)> before;  // optional set-up
    T table;
    // Filled for two kinds of change. For Rows it holds the positions to redisplay; for Move it
    // holds the old position and then the new one, so {2, 0} means the third row went to the top.
    // For None, Whole and SortedWhole it is empty.
    std::vector<std::size_t> rows;
    bool badge;
    std::vector<std::string> order;
    std::function<bool(const ConvListModel&)> check;
  };
  const std::vector<std::string> abc{"a", "b", "c"};
  const Case cases[] = {
      {0, {{"conv_id", "b"}, {"rcv_msg_flag", "1"}}, nullptr, T::Rows, {1}, false, abc,
       [](const ConvListModel& m) { return m.find("b")->recv_flag == 1; }},
      {0, {{"conv_id", "x"}, {"rcv_msg_flag", "1"}}, nullptr, T::None, {}, false, abc, nullptr},
      // A new message in c moves its row from 2 to the top.
      {2, {{"conv_id", "c"}},
       [](RecordingListStore& s, ConvListModel&) { s.rows["c"]->last_record->msg_time = "1700000400"; }, T::Move,
       {2, 0}, true, {"c", "a", "b"}, nullptr},
      // A new message that keeps the conversation in place: its row only.
      {2, {{"conv_id", "a"}}, [](RecordingListStore& s, ConvListModel&) { s.rows["a"]->unread = 1; }, T::Rows, {0}, true,
       abc, [](const ConvListModel& m) { return m.find("a")->unread == 1; }},
      // Not listed: enters at its sorted place.
      {2, {{"conv_id", "n"}},
       [](RecordingListStore& s, ConvListModel&) { s.rows["n"] = conv("n", "1700000250"); }, T::Whole, {}, true,
       {"a", "n", "b", "c"}, nullptr},
      // Gone from the store: nothing but the badge.
      {2, {{"conv_id", "gone"}}, nullptr, T::None, {}, true, abc, nullptr},
      {1, {{"conv_id", "gone"}}, nullptr, T::None, {}, false, abc, nullptr},
      {7, {{"conv_id", "b"}}, nullptr, T::Rows, {1}, false, abc, nullptr},
      // A broadcast or notice entry's new or changed last message counts the
      // badge again, as 11 does.
      {1, {{"conv_id", "n"}},
       [](RecordingListStore& s, ConvListModel&) { s.rows["n"] = conv("n", "1700000999", store::kConvNoticeList); },
       T::Whole, {}, true, {"n", "a", "b", "c"}, nullptr},
      {7, {{"conv_id", "b"}},
       [](RecordingListStore& s, ConvListModel&) { s.rows["b"] = conv("b", "1700000200", store::kConvBroadcastList); },
       T::Rows, {1}, true, abc, nullptr},
      {3, {{"conv_id", "b"}, {"conv_title", "T"}, {"create_emp_id", "7"}, {"create_time", "9"}}, nullptr, T::Rows,
       {1}, false, abc,
       [](const ConvListModel& m) {
         // The event carries its values as text. The employee id must arrive as the number 7,
         // while create_time stays the string "9".
         auto b = m.find("b");
         return b->conv_title == "T" && b->create_emp_id == 7 && b->create_time == "9";
       }},
      {4, {}, nullptr, T::SortedWhole, {}, true, {}, nullptr},
      {5, {{"conv_id", "c"}, {"conv_title", "New"}}, nullptr, T::Rows, {2}, false, abc,
       [](const ConvListModel& m) { return m.find("c")->conv_title == "New"; }},
      {6, {{"conv_id", "b"}}, nullptr, T::SortedWhole, {}, true, {"a", "c"},
       [](const ConvListModel& m) { return m.find("b") == nullptr; }},
      {6, {{"conv_id", "x"}}, nullptr, T::None, {}, false, abc, nullptr},
      {8, {{"conv_id", "b"}, {"conv_draft", "hi"}}, nullptr, T::SortedWhole, {}, false, abc,
       [](const ConvListModel& m) { return m.find("b")->lastInput_msg == "hi"; }},
      {8, {{"conv_id", "b"}, {"conv_draft", ""}}, nullptr, T::None, {}, false, abc, nullptr},
      // A draft of an unlisted conversation enters at the top, then sorts.
      {8, {{"conv_id", "d"}, {"conv_draft", "x"}},
       [](RecordingListStore& s, ConvListModel&) { s.rows["d"] = conv("d", "1600000000"); }, T::SortedWhole, {}, false,
       {"a", "b", "c", "d"}, nullptr},
      {9, {{"conv_id", "c"}, {"last_msg_time", "1700000900"}}, nullptr, T::SortedWhole, {}, false, {"c", "a", "b"},
       [](const ConvListModel& m) { return m.find("c")->last_record->msg_time == "1700000900"; }},
      {10, {{"conv_id", "a"}}, nullptr, T::None, {}, false, abc, nullptr},
      {11, {{"conv_id", "n"}},
       [](RecordingListStore& s, ConvListModel&) { s.rows["n"] = conv("n", "1700000999", store::kConvBroadcastList); },
       T::Whole, {}, true, {"n", "a", "b", "c"}, nullptr},
      {12, {{"conv_id", "b"}}, nullptr, T::Rows, {1}, true, abc,
       [](const ConvListModel& m) { return m.find("b")->unread == 1 && !m.find("b")->is_tip_me; }},
      // 12 on a conversation without unread messages changes nothing.
      {12, {{"conv_id", "a"}}, nullptr, T::None, {}, false, abc,
       [](const ConvListModel& m) { return m.find("a")->unread == 0; }},
      {13, {{"conv_id", "b"}}, nullptr, T::Rows, {1}, true, abc,
       [](const ConvListModel& m) { return m.find("b")->unread == 0 && !m.find("b")->is_tip_me; }},
      {13, {{"conv_id", "a"}}, nullptr, T::None, {}, false, abc, nullptr},
      // The service-account list entry keeps the accounts' remaining count.
      {13, {{"conv_id", "b"}},
       [](RecordingListStore& s, ConvListModel& m) {
         // Here reading the entry must not give 0. The count comes from getUnreadMsgCountOfPS, so
         // the row goes from 2 to 4. The type is set on the listed item itself, because the row in
         // the store still has the single type.
         s.psUnread = 4;
         m.find("b")->conv_type = store::kConvServiceList;
       },
       T::Rows, {1}, true, abc, [](const ConvListModel& m) { return m.find("b")->unread == 4; }},
      {14, {{"conv_id", "a"}, {"msg_id", "0"}, {"send_flag", "3"}}, nullptr, T::Rows, {0}, false, abc,
       [](const ConvListModel& m) { return m.find("a")->last_record->send_flag == 3; }},
      {14, {{"conv_id", "a"}, {"msg_id", "5"}, {"send_flag", "3"}}, nullptr, T::None, {}, false, abc, nullptr},
      {14, {{"conv_id", "a"}, {"msg_id", "0"}, {"send_flag", "0"}}, nullptr, T::None, {}, false, abc, nullptr},
      {15, {{"conv_id", "a"}}, [](RecordingListStore&, ConvListModel& m) { m.find("a")->last_msg_id = -1; }, T::None, {},
       false, abc, [](const ConvListModel& m) { return m.find("a")->last_msg_id == 0; }},
      {17, {{"conv_id", "c"}, {"setTop_Flag", 1}}, nullptr, T::SortedWhole, {}, false, {"c", "a", "b"},
       [](const ConvListModel& m) { return m.find("c")->isSetTop; }},
      // 17 for a conversation that is not listed still re-sorts.
      {17, {{"conv_id", "x"}, {"setTop_Flag", 1}}, nullptr, T::SortedWhole, {}, false, abc, nullptr},
      {18, {{"conv_id", "a"}, {"unread_msg_count", "6"}}, nullptr, T::Rows, {0}, true, abc,
       [](const ConvListModel& m) { return m.find("a")->unread == 6; }},
      {19, {{"conv_id", "a"}}, nullptr, T::None, {}, false, abc, nullptr},
  };
  for (const Case& c : cases) {
    // Several cases share a cmdId, so the conversation id is added to the trace to tell them apart
    // in a failure.
    SCOPED_TRACE(::testing::Message() << "cmdId " << c.cmd << " " << c.info.stringForKey("conv_id"));
    // Google Test calls SetUp once per test, not per case, so it is repeated here. Otherwise the
    // removal of b by event 6, for example, would be seen by the cases after it.
    SetUp();
    // Has to follow SetUp, which would overwrite the row changes made here, and has to come before
    // the event, which reads them.
    if (c.before) c.before(store_, model_);
    ListChange change = model_.applyStoreEvent(c.cmd, c.info);
    EXPECT_EQ(change.table, c.table);
    EXPECT_EQ(change.rows, c.rows);
    EXPECT_EQ(change.badge, c.badge);
    EXPECT_EQ(ids(model_), c.order);
    // Checks the lookup by id against the list itself after every case. The pointers must be
    // equal, so an index left stale by a move, an insertion or a removal shows up even where the
    // order is right.
    for (const auto& item : model_.items()) EXPECT_EQ(model_.find(item->conv_id), item);
    if (c.check) {
      EXPECT_TRUE(c.check(model_));
    }
    // SetUp rewrites a, b and c but leaves other rows and the service count alone, so what the
    // cases added is taken out by hand.
    store_.rows.erase("n");
    store_.rows.erase("d");
    store_.psUnread = 0;
  }
}

TEST_F(ConvListModelTest, HundredAndFirstEntersAtItsPlaceAndEvictsTheLast) {
  std::vector<Ptr> hundred;
  for (int i = 0; i < 100; ++i) {
    // Times lie 10 seconds apart, from 1700000000 for c0 to 1700000990 for c99, which leaves room
    // to place a new conversation between two neighbours. Row and list entry are the same object
    // here, unlike in the fixture.
    auto c = conv("c" + std::to_string(i), std::to_string(1700000000 + 10 * i));
    store_.rows[c->conv_id] = c;
    hundred.push_back(c);
  }
  model_.replaceAll(hundred);
  ASSERT_EQ(model_.size(), 100u);
  // The newest comes first, so c0, the oldest, is last and is the one to go when the list
  // overflows.
  ASSERT_EQ(model_.items().back()->conv_id, "c0");
  store_.rows["new"] = conv("new", "1700000505");  // between c50 and c51
  ListChange change = model_.applyStoreEvent(store::kNewConvRecordAdded, {{"conv_id", "new"}});
  EXPECT_EQ(change.table, ListChange::Table::Whole);
  EXPECT_EQ(model_.size(), 100u);
  // c50 has the time 1700000500 and c51 has 1700000510. The 49 conversations c51 to c99 are newer
  // than 1700000505, so the new one follows them at index 49.
  EXPECT_EQ(model_.indexOf("new"), 49);
  EXPECT_EQ(model_.find("c0"), nullptr);
  EXPECT_EQ(model_.items().back()->conv_id, "c1");
  // Eviction takes a conversation out of the list and nothing more. Marking it read in the store
  // would lose unread messages the user has not seen.
  EXPECT_EQ(store_.madeRead, std::vector<std::string>{}) << "evicted rows keep their unread messages";
  EXPECT_EQ(model_.dropped(), 1);
  // The dropped one comes back with its next message.
  store_.rows["c0"]->last_record->msg_time = "1800000000";
  model_.applyStoreEvent(store::kNewConvRecordAdded, {{"conv_id", "c0"}});
  // With the time 1800000000, c0 is newer than all the others and enters at the top, read from the
  // store again because the list no longer holds it.
  EXPECT_EQ(model_.indexOf("c0"), 0);
  EXPECT_EQ(store_.madeRead, std::vector<std::string>{});
}

TEST_F(ConvListModelTest, ReadElsewherePresenceAndAllRead) {
  // The batch mixes a listed and an unlisted conversation. The unknown id is passed over without
  // stopping the rest, and one match is enough for a Whole redisplay. Reaching 0 unread also
  // clears the tip flag on b.
  ListChange change = model_.applyReadElsewhere(
      {platform::Dictionary{{"conv_id", "b"}, {"unread_msg_count", "0"}},
       platform::Dictionary{{"conv_id", "nope"}, {"unread_msg_count", "5"}}});
  EXPECT_EQ(change.table, ListChange::Table::Whole);
  EXPECT_EQ(model_.find("b")->unread, 0);
  EXPECT_FALSE(model_.find("b")->is_tip_me);
  // A batch in which no id is listed must not cost a redisplay.
  EXPECT_EQ(model_.applyReadElsewhere({platform::Dictionary{{"conv_id", "x"}}}).table, ListChange::Table::None);

  auto partner = std::make_shared<store::Emp>();
  partner->emp_id = 42;
  // Presence is matched by the partner's emp_id, not by a conversation id. The test keeps its own
  // pointer to the same Emp, so the checks below show that the model updates the shared object in
  // place.
  model_.find("a")->emp = partner;
  change = model_.applyPresence(
      {platform::Dictionary{{"emp_id", "42"}, {"emp_status", "1"}, {"emp_login_type", "2"}}});
  EXPECT_EQ(change.table, ListChange::Table::Whole);
  EXPECT_EQ(partner->emp_status(), 1);
  EXPECT_EQ(partner->loginType(), 2);
  EXPECT_EQ(model_.applyPresence({platform::Dictionary{{"emp_id", "43"}}}).table, ListChange::Table::None);

  // Row b was already brought to 0 above, so c gets unread messages to give markAllRead something
  // to clear.
  model_.find("c")->unread = 3;
  model_.markAllRead();
  for (const auto& c : model_.items()) EXPECT_EQ(c->unread, 0);
}

TEST_F(ConvListModelTest, LogoChangeRedisplaysEveryGroupWithThatMember) {
  auto member = std::make_shared<store::Emp>();
  member->emp_id = 7;
  // One member object is placed in a and c. Row b keeps its single type and no members, and must
  // be absent from the reported rows.
  for (const char* id : {"a", "c"}) {
    model_.find(id)->conv_type = store::kConvGroup;
    model_.find(id)->groupLogoEmpArray = {member};
  }
  std::vector<std::string> rebuilt;
  ListChange change =
      model_.applyLogoChange(7, "v2", [&](const Conversation& g, store::Emp&) { rebuilt.push_back(g.conv_id); });
  // The callback runs once per matching group, in list order, and the positions of the same groups
  // are returned: a at 0 and c at 2.
  EXPECT_EQ(change.rows, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(rebuilt, (std::vector<std::string>{"a", "c"}));
  // Members changed (35): the logo members are read again, that row only.
  store_.logoMembers = {member, std::make_shared<store::Emp>()};
  // The logo of c grows from one member to the two the store now returns. Row a holds the first
  // member as well but is not reported, since the event names one group.
  EXPECT_EQ(model_.applyGroupMembersChanged("c").rows, std::vector<std::size_t>{2});
  EXPECT_EQ(model_.find("c")->groupLogoEmpArray.size(), 2u);
  EXPECT_EQ(model_.applyGroupMembersChanged("nope").table, ListChange::Table::None);
}

// ---- Display order -------------------------------------------------------------

struct OrderCase {
  // The expected result is told from a's side: SelfFirst means a is displayed above b.
  const char* name;
  Ptr a;
  Ptr b;
  store::ConvOrdering expected;
};

// The store facade asks the service-account store for service entries.
class RecordingServiceStore final : public apps::PublicServiceDAO {
 public:
  // Answers 7 for the selector -2 alone, so the 7 expected in the test also proves which selector
  // the facade passed on.
  std::int32_t getUnreadMsgCountOfPS(std::int32_t selector) override { return selector == -2 ? 7 : -1; }
  void updateReadFlagOfPSMsg(std::int32_t serviceId) override { madeRead.push_back(serviceId); }
  // Has accounts for the ordinary type and none for any other, so a wrong type would show as an
  // empty list of accounts made read.
  std::vector<apps::ServiceModel> getAllService(std::int32_t serviceType) override {
    if (serviceType != apps::kServiceTypeNormal) return {};
    std::vector<apps::ServiceModel> active(2);
    active[0].serviceId = 31;
    active[1].serviceId = 32;
    return active;
  }
  std::vector<std::int32_t> madeRead;
};

TEST(ConvListDaoStore, ServiceEntriesGoThroughTheServiceAccountStore) {
  auto services = std::make_shared<RecordingServiceStore>();
  apps::PublicServiceDAO::install(services);
  ConvListStore& dao = ConvListStore::dao();
  EXPECT_EQ(dao.getUnreadMsgCountOfPS(), 7) << "the active ordinary accounts' unread messages";
  // A service account's conversation id is its service id as text, so "30" must reach the service
  // store as the number 30.
  dao.setAllMsgToReadOfConv(*conv("30", "1", store::kConvServiceAccount));
  EXPECT_EQ(services->madeRead, (std::vector<std::int32_t>{30}));
  services->madeRead.clear();
  // The id "ps" names no account. The entry stands for the accounts as a group, so their ids have
  // to come from getAllService.
  dao.setAllMsgToReadOfConv(*conv("ps", "1", store::kConvServiceList));
  EXPECT_EQ(services->madeRead, (std::vector<std::int32_t>{31, 32})) << "every active ordinary account";
  // The installed store is shared by the whole process, so it is taken out again before other
  // tests run.
  apps::PublicServiceDAO::install(nullptr);
}

// A pinned conversation sorts by the later of its message time and its pin time. A message at
// 1600000000 pinned at 1700000500 therefore ranks as 1700000500 and goes above one with a message
// at 1700000100 and pin time 0.
Ptr pinned(std::string time, std::int32_t pinTime) {
  auto c = conv("p", std::move(time));
  c->isSetTop = true;
  c->setTopTime = pinTime;
  return c;
}

// This kind goes above even pinned conversations while it has unread messages. With none it falls
// back to the ordinary order by time, and two unread entries are also compared by the ordinary
// rules, whatever their counts.
Ptr appMessages(std::int32_t unread, std::string time) {
  auto c = conv("app", std::move(time), store::kConvAppNoticeList);
  c->unread = unread;
  return c;
}

TEST(ConvListOrder, CaseTable) {
  using O = store::ConvOrdering;
  const OrderCase cases[] = {
      {"newer first", conv("x", "1700000002"), conv("y", "1700000001"), O::SelfFirst},
      {"older after", conv("x", "1700000001"), conv("y", "1700000002"), O::OtherFirst},
      {"equal times", conv("x", "1700000001"), conv("y", "1700000001"), O::Same},
      {"no last message after any", conv("x", ""), conv("y", "1"), O::OtherFirst},
      {"pinned old above unpinned new", pinned("1600000000", 0), conv("y", "1700000000"), O::SelfFirst},
      {"later pin time wins", pinned("1600000000", 1700000500), pinned("1700000100", 0), O::SelfFirst},
      {"pinned: message time beats older pin", pinned("1700000600", 0), pinned("1600000000", 1700000500),
       O::SelfFirst},
      {"pinned: equal keys", pinned("1700000000", 0), pinned("1600000000", 1700000000), O::Same},
      {"app messages with unread above pinned", appMessages(1, "1"), pinned("1700000000", 1700000000),
       O::SelfFirst},
      {"app messages without unread as any", appMessages(0, "1"), conv("y", "2"), O::OtherFirst},
      {"two unread app entries by the next rules", appMessages(1, "5"), appMessages(2, "6"), O::OtherFirst},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(c.a->compareByLastMsgTime(*c.b), c.expected) << c.name;
    // The sort predicate must be true for SelfFirst alone. Returning true for Same would put each
    // of two equal entries before the other, which std::sort does not allow.
    EXPECT_EQ(ConvListModel::displayOrder(c.a, c.b), c.expected == O::SelfFirst) << c.name;
  }
}

// Random conversations of every kind the rules look at: the order is
// irreflexive, asymmetric and transitive, and so is "neither first" (sort
// needs all four).
TEST(ConvListOrder, StrictWeakOrderingProperty) {
  // The fixed seed makes a rerun produce the same conversations, so a failure can be repeated.
  std::mt19937 rng(2026);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // The lengths differ on purpose: "999999999" is smaller than "1700000000" as a number but larger
  // as text, so a rule that mixed both comparisons would break transitivity. The repeated
  // "1700000000" makes ties more frequent.
  const char* times[] = {"", "5", "1699999999", "1700000000", "1700000001", "999999999", "1700000000"};
  std::vector<Ptr> all;
  for (int i = 0; i < 60; ++i) {
    auto c = conv("r" + std::to_string(i), times[pick(7)], pick(4) == 0 ? store::kConvAppNoticeList : 0);
    // Zero or one is enough, since the order asks whether there are unread messages and not how
    // many.
    c->unread = pick(2);
    c->isSetTop = pick(3) == 0;
    // The pin time is 0 or lies between 1699999999 and 1700000001, close to the message times, so
    // either can be the later one or both can tie. It is set without regard to isSetTop, which
    // also tries unpinned entries that carry a pin time.
    c->setTopTime = pick(2) == 0 ? 0 : 1700000000 + pick(3) - 1;
    all.push_back(c);
  }
  auto less = ConvListModel::displayOrder;
  // Two entries with neither first count as equal for the sort. This relation has to be transitive
  // too, or groups of equal entries would overlap.
  auto equiv = [&](const Ptr& x, const Ptr& y) { return !less(x, y) && !less(y, x); };
  for (const auto& a : all) {
    EXPECT_FALSE(less(a, a));
    for (const auto& b : all) {
      if (less(a, b)) {
        EXPECT_FALSE(less(b, a));
      }
      // Goes through all ordered triples, 60 × 60 × 60 = 216,000 of them, repeats included.
      // std::sort has undefined behaviour if the predicate breaks one of these rules, so a few
      // chosen examples would not be enough.
      for (const auto& c : all) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c)) << a->conv_id << b->conv_id << c->conv_id;
        }
        if (equiv(a, b) && equiv(b, c)) {
          EXPECT_TRUE(equiv(a, c)) << a->conv_id << b->conv_id << c->conv_id;
        }
      }
    }
  }
}

}  // namespace
}  // namespace conversations
