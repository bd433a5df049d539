/*
 * Tests the schedule and reminder store: ordering, sections per day, read states, participants and
 * lookups. Schedules are written as dictionaries and read back as helperObject lists or counts,
 * with the manual clock deciding which day is today. A schedule's is_read value is 2 when new, 1
 * when seen and 0 when opened; new and seen both count as unread. Some reading calls change that
 * state, so the order of calls within a test matters. App reminders live in a separate table,
 * system_broadcast, and are filled through the conversation DAO.
 */
#include "store/helper_schedule_store.h"

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "foundation/tests/foundation_test_env.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;

// 2026-01-01 08:00 in the profile's zone (Asia/Shanghai): the manual
// clock's wall time, so "today".
constexpr std::int64_t kToday = 1767225600;
// Adding this to a start moves it exactly one calendar day, because the profile's zone has no
// daylight saving.
constexpr std::int64_t kDay = 86400;

class HelperScheduleTest : public testing::ConvStoreTest {
 protected:
  // Builds a row in the form the store receives, with the times as text and the end one hour after
  // the start. Without a group the id supplies one, so "3" belongs to "g3". The start_date is the
  // day as yyyyMMdd, which is the key the per-day queries use.
  static Dictionary schedule(const std::string& id, std::int64_t start, int isRead, const std::string& created = "1",
                             const std::string& group = "") {
    return Dictionary{{"helper_id", id},
                      {"group_id", group.empty() ? "g" + id : group},
                      {"helper_title", "title " + id},
                      {"helper_detail", "detail"},
                      {"helper_create_emp_id", 2002},
                      {"create_time", created},
                      {"start_time", std::to_string(start)},
                      {"end_time", std::to_string(start + 3600)},
                      {"start_date", HelperScheduleDAO::dayLabelOf(start).substr(0, 4) + dateDigits(start)},
                      {"warnning_type", 2},
                      {"warnning_str", "10 minutes"},
                      {"is_read", isRead}};
  }
  // "MMdd" of the start in the profile's zone (the label holds it).
  static std::string dateDigits(std::int64_t start) {
    // The offsets are bytes, not characters. Each Chinese character takes three bytes in UTF-8, so
    // after the four-digit year the month starts at 4 + 3 = 7 and the day at 7 + 2 + 3 = 12.
    const std::string label = HelperScheduleDAO::dayLabelOf(start);  // yyyy年MM月dd日 ...
    return label.substr(7, 2) + label.substr(12, 2);
  }
  static std::vector<std::string> ids(const std::vector<helperObject>& list) {
    std::vector<std::string> out;
    for (const auto& h : list) out.push_back(h.helper_id);
    return out;
  }

  HelperScheduleDAO helpers;
};

TEST_F(HelperScheduleTest, DayLabelsAreChineseWithTheWeekday) {
  EXPECT_EQ(HelperScheduleDAO::dayLabelOf(kToday), "2026年01月01日 星期四");
  EXPECT_EQ(schedule("1", kToday, 0)["start_date"].stringValue(), "20260101");
}

// Being new outranks the creation time: "1" was created at 100 but is new, so it wins over the
// opened "2" from 900 and the seen "3" from 500. An empty table gives no value.
TEST_F(HelperScheduleTest, TheNewestIsANewScheduleEvenWhenAnOpenedOneWasCreatedLater) {
  EXPECT_FALSE(helpers.getNewestHelperSchedule());
  helpers.addHelperSchedule({schedule("1", kToday, 2, "100"), schedule("2", kToday, 0, "900"),
                             schedule("3", kToday, 1, "500")});
  auto newest = helpers.getNewestHelperSchedule();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->helper_id, "1");
  EXPECT_EQ(newest->unread, 2);
  EXPECT_EQ(newest->helper_name, "title 1");
  EXPECT_EQ(newest->ring_type, 2);
}

TEST_F(HelperScheduleTest, StartTimesOrderAsNumbers) {
  // As text "999999999" would sort after "1767225600".
  helpers.addHelperSchedule({schedule("old", 999999999, 0), schedule("now", kToday, 0)});
  // This list runs from the latest start to the earliest, the reverse of the day lists tested
  // below.
  EXPECT_EQ(ids(helpers.getHelperSchedule()), (std::vector<std::string>{"now", "old"}));
}

TEST_F(HelperScheduleTest, DayListsStartASectionPerDayAndMarkTodayAndGroups) {
  // The input is deliberately out of order. From 1 January on, "b" at 08:00 comes before "a" at
  // 09:00, then "c" on the next day; "past" lies before the requested date and is left out.
  helpers.addHelperSchedule({schedule("a", kToday + 3600, 2), schedule("b", kToday, 1),
                             schedule("c", kToday + kDay, 2), schedule("past", kToday - kDay, 2)});
  ASSERT_TRUE(helpers.addHelperEmp({Dictionary{{"helper_id", "a"}, {"emp_id", 1001}}}));
  ASSERT_TRUE(helpers.addHelperEmp({Dictionary{{"helper_id", "b"}, {"emp_id", 1001}},
                                    Dictionary{{"helper_id", "b"}, {"emp_id", 2002}},
                                    Dictionary{{"helper_id", "b"}, {"emp_id", 4444}}}));  // no employee row
  auto list = helpers.getTheDateAndFollowingSchedule("20260101");
  ASSERT_EQ(ids(list), (std::vector<std::string>{"b", "a", "c"}));
  struct Want {
    // show_week is set on the first schedule of each day, is_now on those of the clock's day, and
    // is_group when there is more than one participant. So "a", second on its day and with one
    // participant, has only is_now.
    bool show_week, is_now, is_group;
  } want[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].show_week, want[i].show_week) << i;
    EXPECT_EQ(list[i].is_now, want[i].is_now) << i;
    EXPECT_EQ(list[i].is_group, want[i].is_group) << i;
  }
  // The creator's name is resolved from the employee id 2002 in the row.
  EXPECT_EQ(list[0].create_emp_name, "Bob");
  EXPECT_EQ(list[0].ring_str, "10 minutes");
  // Three participants were saved, but the one without an employee row is not returned.
  EXPECT_EQ(helpers.getEmpByhelperid("b").size(), 2u);

  auto fresh = helpers.getNewestGetSchedule();
  // Only new schedules are listed here, whatever their day, so "past" is back and the seen "b" is
  // missing. Each of the three falls on a different day and therefore starts a section.
  EXPECT_EQ(ids(fresh), (std::vector<std::string>{"past", "a", "c"}));
  EXPECT_TRUE(fresh[0].show_week && fresh[1].show_week && fresh[2].show_week);
}

TEST_F(HelperScheduleTest, ReadStatesMoveFromNewToSeenToOpened) {
  helpers.addHelperSchedule({schedule("a", kToday, 2), schedule("b", kToday + 60, 1), schedule("c", kToday + kDay, 2),
                             schedule("d", kToday + 40 * kDay, 1)});
  // The five numbers are, in order: unread overall, unread and opened on 1 January, unread and
  // opened in January.
  auto counts = [&] {
    return std::vector<int>{helpers.getUnreadHelperNum(),
                            helpers.getUnreadHelperNumByDate("20260101"),
                            helpers.getHadreadHelperNumByDate("20260101"),
                            helpers.getUnreadHelperNumByYearMonth("202601"),
                            helpers.getHadreadHelperNumByYearMonth("202601")};
  };
  // All four are unread, and "a" and "b" fall on 1 January. Forty days later is 10 February, so
  // "d" counts in the total but not in January.
  EXPECT_EQ(counts(), (std::vector<int>{4, 2, 0, 3, 0}));
  // Reading a day opens its seen schedules only; new ones stay new.
  EXPECT_EQ(helpers.getTheDateSchedule("20260101").size(), 2u);
  EXPECT_EQ(counts(), (std::vector<int>{3, 1, 1, 2, 1}));
  // The order matters. This call first turns the new "a" into a seen one, and setHadReaded can
  // then open it along with the rest of its day. "c" and "d" are on other days and stay unread.
  helpers.setNewestBeUnread();
  helpers.setHadReaded("20260101");
  EXPECT_EQ(counts(), (std::vector<int>{2, 0, 2, 1, 2}));
  helpers.setHadReadedByHelperID("c");
  EXPECT_EQ(counts(), (std::vector<int>{1, 0, 2, 0, 3}));
  // Opened schedules still count as existing: "c" on 2 January was opened just above.
  EXPECT_TRUE(helpers.isTheDateHasSchedule("20260102"));
  EXPECT_FALSE(helpers.isTheDateHasSchedule("20260103"));
}

// "e" on 31 December and "f" on 3 January lie one day outside either end, so a wrong boundary
// would add a third entry.
TEST_F(HelperScheduleTest, PerDayCountsOfARangeAgreeWithTheOneDayCounts) {
  helpers.addHelperSchedule({schedule("a", kToday, 2), schedule("b", kToday + 60, 1), schedule("c", kToday + 120, 0),
                             schedule("d", kToday + kDay, 0), schedule("e", kToday - kDay, 1),
                             schedule("f", kToday + 2 * kDay, 1)});
  const auto days = helpers.getHelperNumByDays("20260101", "20260102");  // both ends included
  ASSERT_EQ(days.size(), 2u);
  for (const std::string day : {"20260101", "20260102"}) {
    // at() throws for a missing key, so 2 January needs an entry even though its only schedule is
    // opened and its unread count is 0.
    EXPECT_EQ(days.at(day).unread, helpers.getUnreadHelperNumByDate(day)) << day;
    EXPECT_EQ(days.at(day).read, helpers.getHadreadHelperNumByDate(day)) << day;
  }
  EXPECT_EQ(days.at("20260101").unread, 2);
  EXPECT_EQ(days.at("20260101").read, 1);
  // Days without schedules get no entry, so callers have to treat a missing day as zero.
  EXPECT_TRUE(helpers.getHelperNumByDays("20260105", "20260131").empty());
}

TEST_F(HelperScheduleTest, ParticipantsAreReplacedWholeAndKeptWhenTheTransactionCannotBegin) {
  helpers.addHelperSchedule({schedule("s", kToday, 0)});
  ASSERT_TRUE(helpers.addHelperEmp({Dictionary{{"helper_id", "s"}, {"emp_id", 1001}},
                                    Dictionary{{"helper_id", "s"}, {"emp_id", 2002}}}));
  // Saving participants for a schedule drops its earlier ones: after this call 3003 is alone, and
  // 1001 and 2002 are gone.
  ASSERT_TRUE(helpers.addHelperEmp({Dictionary{{"helper_id", "s"}, {"emp_id", 3003}}}));
  EXPECT_EQ(q("SELECT group_concat(emp_id) FROM helper_emp WHERE helper_id='s'"), "3003");

  testing::RawDb other(foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite");
  // A second connection takes the write lock on the store's own file, so the transaction inside
  // addHelperEmp cannot begin. The call must then report failure and leave the old participant in
  // place.
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
  EXPECT_FALSE(helpers.addHelperEmp({Dictionary{{"helper_id", "s"}, {"emp_id", 1001}}}));
  ASSERT_EQ(other.exec("COMMIT"), "");
  EXPECT_EQ(q("SELECT group_concat(emp_id) FROM helper_emp WHERE helper_id='s'"), "3003");
}

TEST_F(HelperScheduleTest, LookupsByIdAndGroupAndRingChanges) {
  // The third entry has an array as its id and is skipped without stopping the batch, so "3" after
  // it is still stored and the table holds three rows.
  helpers.addHelperSchedule({schedule("1", kToday, 0, "1", "grp"), schedule("2", kToday, 0, "1", "grp"),
                             Dictionary{{"helper_id", platform::Array{}}},  // cannot be stored
                             schedule("3", kToday, 0)});
  EXPECT_EQ(q("SELECT count(*) FROM datehelper_new"), "3");
  // "1" and "2" share the group, the start and the creation time; the one added later is returned.
  EXPECT_EQ(helpers.getTheDateScheduleByGroupID("grp")->helper_id, "2");
  EXPECT_FALSE(helpers.getTheDateScheduleByGroupID("none"));
  // Changes the ring type together with its text and leaves other fields, such as the group, as
  // they were.
  helpers.updateHelperRingTypeByID("3", 5, "1 day");
  auto three = helpers.getTheDateScheduleByID("3");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->ring_type, 5);
  EXPECT_EQ(three->ring_str, "1 day");
  EXPECT_EQ(three->group_id, "g3");
  EXPECT_EQ(helpers.getGroupIdByHelperID("3"), "g3");
  helpers.deleteHelperSchedule("3");
  EXPECT_FALSE(helpers.getTheDateScheduleByID("3"));
  EXPECT_FALSE(helpers.getGroupIdByHelperID("3"));
}

// The keys must keep this exact spelling, because the reminder fields are read back by these
// names.
Dictionary remind(const std::string& id, const std::string& time, int kind, const std::string& message) {
  return Dictionary{{"msg_id", id},           {"sendtime", time},     {"asz_titile", "t" + id},
                    {"broadcast_type", kind}, {"sender_id", "app"}, {"asz_message", message}};
}

// The total counts only the five reminders of kind 3, while lookup and deletion by id also reach
// the one of kind 0.
TEST_F(HelperScheduleTest, AppRemindersPageByTimeAndDeleteByIdOfAnyKind) {
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(dao().saveBroadcastToDB(remind(std::to_string(i), std::to_string(90 + i * 5), 3, "{}")));
  }
  ASSERT_TRUE(dao().saveBroadcastToDB(remind("other", "1", 0, "{}")));
  EXPECT_EQ(helpers.getAppRemindTotalCount(), 5);
  // Newest first, the offset of 1 skips time 115, so the page holds id 4 at 110 and id 3 at 105.
  auto page = helpers.getAppRemindsWithLimit(2, 1);  // times 115, 110, 105, 100, 95
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].remindMsgId, "4");
  EXPECT_EQ(page[0].remindTime, 110);
  EXPECT_EQ(page[1].remindTitle, "t3");
  EXPECT_EQ(helpers.getRemindByMsgId("other")->fromSystem, "app");
  EXPECT_FALSE(helpers.getRemindDicByMsgId("missing"));
  // The kind 0 row is removed by its id first, so the final zero does not show whether
  // deleteAllRemaid would have taken it.
  helpers.deleteRemindWithMsgId("other");
  helpers.deleteAllRemaid();
  EXPECT_EQ(q("SELECT count(*) FROM system_broadcast"), "0");
}

// In another build the JSON is ignored, and the type stays 0 with no URL. The Qemra build also
// keeps those defaults when the text is not JSON or its top level is an array rather than an
// object.
TEST_F(HelperScheduleTest, OnlyTheQemraBuildReadsTheReminderJson) {
  const Dictionary row =
      remind("9", "100", 3, R"({"app_push_type": 4, "app_push_detail": "d\u00e9", "app_puash_url": "https://x/y"})");
  struct Case {
    const char* bundle;
    // Null keeps the valid JSON of the shared row; any other text replaces it for that case.
    const char* message;
    std::int32_t type;
    std::optional<std::string> url;
  } cases[] = {{"VESKBundle", nullptr, 0, std::nullopt},
               {"QemraBundle", nullptr, 4, "https://x/y"},
               {"QemraBundle", "not json", 0, std::nullopt},
               {"QemraBundle", R"(["app_puash_url"])", 0, std::nullopt}};
  for (const Case& c : cases) {
    useOwnMainBundle(c.bundle);
    Dictionary r = row;
    if (c.message) r.set("asz_message", c.message);
    // A new model per case, so values read in one case cannot pass for the result of the next.
    RemindModel m;
    HelperScheduleDAO::putDicData(r, m);
    EXPECT_EQ(m.remindType, c.type) << c.bundle;
    EXPECT_EQ(m.remindURL, c.url) << c.bundle;
    EXPECT_EQ(m.remindMsgId, "9");
  }
}

}  // namespace
}  // namespace store
