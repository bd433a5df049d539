// The peer's meeting tasks from the demo fixture: pages by "createTime",
// the three lists' callers, filters applied decoded, reports by token only.
#include <gtest/gtest.h>

#include <string>

#include "platform/test_clock.h"
#include "testpeer/peer_meetings.h"

namespace meetings {
namespace {

using platform::Dictionary;
using platform::Value;

// Drives the peer's task methods directly, with no screen in between. Each test builds a request
// as a dictionary, call() adds the token and hands it to the model, and the reply is read through
// ids() or its error code. The model also notes requests that break its rules, which the tests
// read as violations. Every test loads the fixture anew, so a report joined in one test does not
// reach another.
class TaskPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testpeer::loadMeetingsFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", model_).isOk());
  }
  // Takes the request by value, so the caller's dictionary stays without a token and can be
  // changed by one key and sent again.
  Dictionary call(Dictionary params, const char* token = "vesk7a21c9") {
    params.set("accessToken", Value(token));
    return *model_.answer(params);
  }
  // Keeps the order of the reply, so comparing ids checks the sorting as well as the selection.
  static std::vector<std::string> ids(const Dictionary& reply) {
    std::vector<std::string> out;
    for (const Value& row : reply["result"].array()) out.push_back(row["taskId"].stringValue());
    return out;
  }

  platform::ScopedManualClock clock_;
  testpeer::PeerMeetings model_;
};

TEST_F(TaskPeerTest, TheUsersTasksPageInTensNewestFirst) {
  const Dictionary first = call({{"methodName", Value("getMyTasksByInfo")}, {"employeeId", Value("de")},
                                 {"refreshLoad", Value("0")}});
  ASSERT_EQ(ids(first).size(), 10u);
  EXPECT_EQ(ids(first).front(), "T125");
  EXPECT_FALSE(first["result"].array()[0].dictionary().contains("holders"));
  // The cursor is the creation time of the last row already shown. Only five older tasks remain,
  // so this page is shorter than ten.
  const Dictionary last = call({{"methodName", Value("getMyTasksByInfo")}, {"employeeId", Value("de")},
                                {"refreshLoad", Value("1")}, {"lastCreateTime", Value("2018-05-06 09:00:00")}});
  EXPECT_EQ(ids(last), (std::vector<std::string>{"T105", "T104", "T103", "T102", "T101"}));
  const Dictionary meeting = call({{"methodName", Value("getConfTasksByInfo")}, {"confId", Value("C401")},
                                   {"refreshLoad", Value("0")}});
  // T122 before T202 shows that the order does not follow the ids.
  EXPECT_EQ(ids(meeting), (std::vector<std::string>{"T122", "T121", "T202", "T201"}));
  const Dictionary issued = call({{"methodName", Value("getMyTransmitTasksByInfo")}, {"employeeId", Value("2001")},
                                  {"refreshLoad", Value("0")}});
  EXPECT_EQ(ids(issued).size(), 4u);
  EXPECT_TRUE(model_.violations().empty());
}

TEST_F(TaskPeerTest, FiltersApplyDecodedAndComeAllFiveTogether) {
  Dictionary filtered{{"methodName", Value("getMyTasksByInfo")}, {"employeeId", Value("de")},
                      {"refreshLoad", Value("0")},           {"createTime1", Value("2018-05-10")},
                      {"createTime2", Value("2018-05-20")}, {"completeTime", Value("")},
                      {"taskGiverName", Value("%E5%BC%A0%E4%BC%9F")}, {"taskName", Value("")}};
  // The empty completeTime and taskName narrow nothing, yet their keys have to be there.
  EXPECT_EQ(ids(call(filtered)), (std::vector<std::string>{"T118", "T115", "T112"}));
  filtered.set("taskGiverName", Value("%e5%bc%a0%e4%bc%9f"));
  EXPECT_EQ(call(filtered)["error_code"].stringValue(), "400") << "lower-case hex";
  filtered.erase("taskName");
  EXPECT_EQ(call(filtered)["error_code"].stringValue(), "400") << "four filter keys";
  EXPECT_EQ(call({{"methodName", Value("getMyTransmitTasksByInfo")}, {"employeeId", Value("de")},
                  {"refreshLoad", Value("0")}, {"confId", Value("C401")}})
                ["error_code"].stringValue(),
            "400");
  EXPECT_FALSE(model_.violations().empty()) << "the client never sends these";
}

TEST_F(TaskPeerTest, AReportJoinsTheHistoryOnlyFromAHolderWithAWholePercentage) {
  Dictionary report{{"methodName", Value("submitTask")}, {"confId", Value("C201")},  {"taskId", Value("T125")},
                    {"taskGiverNo", Value("2002")},       {"employeeId", Value("de")}, {"progressDesc", Value("%E8%BF%9B%E5%BA%A6%2050&a/b")},
                    {"reportPercent", Value("50")}};
  EXPECT_EQ(call(report)["error_code"].stringValue(), "");
  // Held by value because `history` below refers into it.
  const Value task = model_.task("T125");
  EXPECT_EQ(task["process"].stringValue(), "50%");
  const auto& history = task["reportHis"].array();
  // Two reports come with the fixture and the new one is added at the end.
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history.back()["progressdesc"].stringValue(), "进度 50&a/b");
  // The request carries no time: the model stamps the report itself.
  EXPECT_EQ(history.back()["reportTime"].stringValue(), "2026-01-01 08:00");
  // Another employee with a matching token is still refused, because the task is not theirs.
  report.set("employeeId", Value("wangfa"));
  EXPECT_EQ(call(report, "vesk3e8b50")["error_message"].stringValue(), "您并不是当前任务的承接人");
  report.set("employeeId", Value("de"));
  report.set("reportPercent", Value("150"));
  EXPECT_EQ(call(report)["error_code"].stringValue(), "400");
  // Still three: neither refused report left an entry.
  EXPECT_EQ(model_.task("T125")["reportHis"].array().size(), 3u);
}

}  // namespace
}  // namespace meetings
