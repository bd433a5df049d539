// The meeting calls as the peer's model reads them, through the real
// request layer: the keys of first and next pages per state, the answers and
// leave requests, the caller found by its token, and the refusals.
#include <optional>
#include <string>

#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/meetings/tests/meetings_peer.h"

namespace meetings {
namespace {

using platform::Dictionary;
using platform::Value;

// Both members stay empty until the call ends, and the one that is set tells the outcome.
struct Reply {
  std::optional<Dictionary> success;
  std::optional<std::string> failure;
};

class MeetingModelTest : public testing::MeetingPeerTest {
 protected:
  // Turns the callback style into a plain return value. The reply is shared with the callbacks, so
  // an answer that comes after the wait has given up still has somewhere to go. In that case the
  // returned copy is empty and the expectation has already failed.
  Reply call(const Dictionary& params) {
    auto reply = std::make_shared<Reply>();
    sendMeetingCall(
        params, [reply](const Dictionary& d) { reply->success = d; },
        [reply](const std::string& m) { reply->failure = m; });
    EXPECT_TRUE(waitFor([&] { return reply->success || reply->failure; }));
    return *reply;
  }
  // Without last this asks for the first page, and with it for the rows after that creation time.
  // A failed call gives an empty array, so the size checks that follow fail instead of the test
  // reading a missing result.
  platform::Array page(const std::string& state, const std::optional<std::string>& last = std::nullopt) {
    const Reply r = call(getMyConferences("de", state, last));
    EXPECT_TRUE(r.success) << r.failure.value_or("");
    return r.success ? resultList(*r.success) : platform::Array{};
  }
};

TEST_F(MeetingModelTest, TheUpcomingMeetingsPageInTensByCreationTime) {
  // There are 25 rows in state "2", so the pages hold 10, 10 and 5. The order is newest first:
  // page one starts at C225 and page two at C215, ten further on, which shows that the boundary
  // row is neither repeated nor skipped.
  const auto first = page("2");
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0]["confId"].stringValue(), "C225");
  // The cursor is the createTime of the last row received, not a page number.
  const auto second = page("2", first.back()["createTime"].stringValue());
  ASSERT_EQ(second.size(), 10u);
  EXPECT_EQ(second[0]["confId"].stringValue(), "C215");
  const auto third = page("2", second.back()["createTime"].stringValue());
  EXPECT_EQ(third.size(), 5u);
  EXPECT_EQ(page("3").size(), 4u);
  EXPECT_EQ(page("4").size(), 4u);
  // Null means the caller hasn't answered yet, which is different from any status code.
  EXPECT_TRUE(first[0]["myAttendance"].isNull());
  EXPECT_EQ(first[1]["myAttendance"].stringValue(), "1");
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
  const auto calls = sent("getMyConferences");
  // Three pages of state "2" and one each of "3" and "4". The first two calls are compared below:
  // a first page must leave out both deptCode and lastCreateTime, and a next page must carry both.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_FALSE(calls[0].contains("deptCode"));
  EXPECT_FALSE(calls[0].contains("lastCreateTime"));
  EXPECT_EQ(calls[1].stringForKey("deptCode"), "HB00");
  EXPECT_EQ(calls[1].stringForKey("lastCreateTime"), "2018-05-16 10:00:00");
  EXPECT_EQ(calls[1].stringForKey("accessToken"), "vesk7a21c9");
}

TEST_F(MeetingModelTest, CallsThatBreakTheirMethodsKeysAreViolations) {
  // Starts from a valid next-page call and takes away one key, so that the missing deptCode is the
  // only thing wrong with it.
  Dictionary noDept = getMyConferences("de", "2", "2018-05-16 10:00:00");
  noDept.erase("deptCode");
  Dictionary lastOnFirst = getMyConferences("de", "2");
  lastOnFirst.set("lastCreateTime", Value("x"));
  // A substitute that is present but empty breaks the rules. For a leave without one the argument
  // is left out, as the accepted calls in the next test do.
  Dictionary emptySubstitute = leaveSubmit("de", "C201", "r", "");
  Dictionary rawReason = leaveSubmit("de", "C201", "");
  // Set after building the call, so the reason goes out as raw text and skips whatever leaveSubmit
  // does to it.
  rawReason.set("leaveReason", Value("a b"));
  for (const Dictionary* d : {&noDept, &lastOnFirst, &emptySubstitute, &rawReason}) {
    const Reply r = call(*d);
    EXPECT_EQ(r.failure, "bad call") << d->stringForKey("methodName");
  }
  // One violation per broken call, so none of the four was let through or counted twice.
  EXPECT_EQ(model_.violations().size(), 4u);
}

TEST_F(MeetingModelTest, AnswersAndLeavesChangeTheCallersRowsAndForgedRolesAreRefused) {
  EXPECT_TRUE(call(ansAttendance("de", "C225", "2", "1", "1")).success);
  EXPECT_EQ(model_.attendance("C225", "2001"), "1");
  // The caller administers C401 only.
  EXPECT_EQ(call(ansAttendance("de", "C225", "1", "1", "1")).failure, "无权操作该会议");
  // Recording for someone else is refused in a meeting the caller doesn't administer, even with an
  // honest role. The same kind of call succeeds for C401 below.
  EXPECT_EQ(call(ansAttendance("w", "C225", "2", "3", "0")).failure, "无权操作该会议");
  EXPECT_TRUE(call(ansAttendance("w", "C401", "1", "3", "0")).success);
  EXPECT_EQ(model_.attendance("C401", "2002"), "3");

  // A space, a line break and a non-ASCII character in one reason. It has to come back unchanged
  // from the leave record further down, which checks the encoding in both directions.
  EXPECT_TRUE(call(leaveSubmit("de", "C221", "a b\n会")).success);
  EXPECT_TRUE(call(leaveSubmit("de", "C220", "培训", "sunli")).success);
  // The status follows from the substitute: "2" for a leave without one and "4" for a leave with
  // one.
  EXPECT_EQ(model_.attendance("C221", "2001"), "2");
  EXPECT_EQ(model_.attendance("C220", "2001"), "4");
  const Reply record = call(leave("de", "C220"));
  ASSERT_TRUE(record.success);
  // Only the substitute's login was sent. The name, department and position in the record are
  // filled in by the peer.
  EXPECT_EQ((*record.success)["result"],
            Value(Dictionary{{"leaveReason", Value("培训")}, {"planStatus", Value("4")},
                             {"reParticipatorName", Value("孙丽")}, {"reParticipatorDept", Value("门店运营部")},
                             {"reParticipatorPosition", Value("门店运营专员")}}));
  EXPECT_EQ((*call(leave("de", "C221")).success)["result"]["leaveReason"], Value("a b\n会"));
  // The caller has answered for C225 but asked for no leave, so the call succeeds with a null
  // result. Readers of a leave record must expect that.
  EXPECT_TRUE((*call(leave("de", "C225")).success)["result"].isNull());
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();

  // The parameters still name the same user, yet the call fails, so the caller is known by the
  // token alone. This comes last because every later call would be refused too.
  foundation::UserDefaults::saveVESKToken("stranger");
  EXPECT_EQ(call(getMyConferences("de", "2")).failure, "登录已失效");
}

TEST_F(MeetingModelTest, AttendanceRowsCarryPlannedAndActualStatesAndOnlyAnAdministratorEnds) {
  // Gives the second row a recorded state to look for: the "4" sent here must come back as its
  // confStatus.
  EXPECT_TRUE(call(ansAttendance("w", "C401", "1", "4", "0")).success);
  const Reply list = call(getAttendanceById("C401"));
  ASSERT_TRUE(list.success) << list.failure.value_or("");
  const auto rows = resultList(*list.success);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["participatorNo"].stringValue(), "2001");
  EXPECT_EQ(rows[1]["participatorName"].stringValue(), "王芳");
  EXPECT_EQ(rows[1]["confStatus"].stringValue(), "4");
  EXPECT_EQ(rows[1]["confId"].stringValue(), "C401");
  // A leave with a substitute plans "4" whatever was recorded later.
  EXPECT_EQ(resultList(*call(getAttendanceById("C403")).success)[0]["planStatus"].stringValue(), "4");

  // Rights come from the token: a forged "1" from a non-administrator fails.
  EXPECT_EQ(call(finishConf("C402", "2018-05-06 11:00:00", "1")).failure, "无权操作该会议");
  // The end time needs both date and time, so a date alone is rejected as a malformed call.
  EXPECT_EQ(call(finishConf("C401", "2018-05-06", "1")).failure, "bad call");
  EXPECT_TRUE(call(finishConf("C401", "2018-05-06 11:00:00", "1")).success);
  // Just the malformed time counts. A refusal for lack of rights is a proper answer to a
  // well-formed call and adds no violation.
  EXPECT_EQ(model_.violations().size(), 1u);
}

}  // namespace
}  // namespace meetings
