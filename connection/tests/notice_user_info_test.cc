// One employee's information (46) for the user and for others, and the
// profile change answer (30) and notice (95).
#include <gtest/gtest.h>

#include "connection/notice_kinds.h"
#include "connection/tests/notice_test_support.h"
#include "connection/user_info_notice.h"
#include "store/emp.h"
#include "testpeer/peer_answers.h"

namespace connection::testing {
namespace {

using platform::NotificationRecorder;

// Sends requests and hand-built answers through the peer to a logged-in alice, then compares the
// notifications posted and the employee rows stored in her database. Where a recorder is made
// matters: before the login it also sees what the login posts, after it only what the test itself
// causes. The last test needs no peer; it fills a decoded record by hand and checks the row built
// from it.
class UserInfoNoticeTest : public NoticePeerTest {};

TEST_F(UserInfoNoticeTest, TheUsersOwnInformationRefreshesTheSessionQuietly) {
  // Made before the login, so the zero count at the end covers the answer the login itself asked
  // for.
  NotificationRecorder rec;
  // The login asks for the user's own information.
  ASSERT_TRUE(loginAlice());
  // loginAlice already waited for curUser, so this passes at once and guards the dereference on
  // the next line.
  ASSERT_TRUE(waitFor([&] { return features().userInfo().curUser() != nullptr; }));
  EXPECT_EQ(features().userInfo().curUser()->emp_id, 1001);
  EXPECT_EQ(conn::getConn().user_code.get(), "alice");
  EXPECT_EQ(one("SELECT emp_name || '|' || emp_code || '|' || emp_info_flag || '|' || emp_logo FROM employee "
                "WHERE emp_id=1001"),
            "Alice Varga|alice|Y|0");
  EXPECT_EQ(rec.count(foundation::GETUSERINFO_NOTIFICATION), 0u);
}

TEST_F(UserInfoNoticeTest, AnotherEmployeeIsStoredAndAnnounced) {
  ASSERT_TRUE(loginAlice());
  // Made after the login, so the count of exactly 1 below belongs to the request for 1003.
  NotificationRecorder rec;
  ASSERT_TRUE(getUserInfoAuto(conn::getConn(), 1003));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::GETUSERINFO_NOTIFICATION) == 1; }));
  const auto post = rec.named(foundation::GETUSERINFO_NOTIFICATION)[0];
  EXPECT_EQ(cmdOf(post), 25);
  EXPECT_EQ((*post.object.object<foundation::uVarloNotification>()->info())["EMP_ID"].stringValue(), "1003");
  EXPECT_EQ(one("SELECT emp_name || '|' || emp_code || '|' || emp_sex || '|' || emp_info_flag || '|' || emp_logo "
                "FROM employee WHERE emp_id=1003"),
            "Carol Ek|carol|2|Y|0");
  // Somebody the server does not know: failure, nothing stored.
  ASSERT_TRUE(getUserInfoAuto(conn::getConn(), 4242));
  // The recorder still holds the post for 1003, so the failure is the second one, and the list 25,
  // 26 checks the order too.
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::GETUSERINFO_NOTIFICATION) == 2; }));
  EXPECT_EQ(cmdIds(rec, foundation::GETUSERINFO_NOTIFICATION), (std::vector<int>{25, 26}));
  EXPECT_EQ(one("SELECT count(*) FROM employee WHERE emp_id=4242"), "0");
}

TEST_F(UserInfoNoticeTest, AnUndecodableRecordPosts26) {
  ASSERT_TRUE(loginAlice());
  NotificationRecorder rec;
  testpeer::Out o;
  o.u32(0).u32(0).u32(0).u16(3);  // a record that ends inside its own header
  im().sendPacketTo(kAlice, agent::CMD_GETEMPLOYEEINFOACK, o.take());
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::GETUSERINFO_NOTIFICATION) == 1; }));
  EXPECT_EQ(cmdIds(rec, foundation::GETUSERINFO_NOTIFICATION), std::vector<int>{26});
}

TEST_F(UserInfoNoticeTest, ProfileChangeAnswers) {
  ASSERT_TRUE(loginAlice());
  NotificationRecorder rec;
  im().sendPacketTo(kAlice, agent::CMD_MODIINFOACK, testpeer::buildModiInfoAck(0));
  im().sendPacketTo(kAlice, agent::CMD_MODIINFOACK, testpeer::buildModiInfoAck(3));
  // Waiting for both posts makes the compared list complete: result 0 comes out as 15, result 3 as
  // 16, in the order sent.
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::MODIFYUSER_NOTIFICATION) == 2; }));
  EXPECT_EQ(cmdIds(rec, foundation::MODIFYUSER_NOTIFICATION), (std::vector<int>{15, 16}));
}

TEST(UserInfoRow, FieldsByKind) {
  agent::EmployeeRecord r;
  // Marks a field present and fills both its forms; kEmpId and kSex are given as numbers with an
  // empty text, the others as text with number 0.
  auto set = [&](std::size_t i, std::string text, std::uint32_t number = 0) {
    r.fields[i].present = true;
    r.fields[i].text = std::move(text);
    r.fields[i].number = number;
  };
  set(agent::EmployeeRecord::kEmpId, "", 77);
  set(agent::EmployeeRecord::kName, "Wang");
  set(agent::EmployeeRecord::kSex, "", 0xFF);
  set(user_info::kAddress, "1 Long Road");
  set(user_info::kMail, "w@x");
  set(user_info::kEmergencyTel, "112");
  set(user_info::kSignature, "hi");
  set(user_info::kPostCode, "1000");
  const auto row = UserInfoNotice::employeeRow(r, "0", "7");
  EXPECT_EQ(row["emp_id"].stringValue(), "77");
  EXPECT_EQ(row["emp_sex"].stringValue(), "-1");  // the byte is signed
  EXPECT_EQ(row["emp_address"].stringValue(), "1 Long Road");
  EXPECT_EQ(row["emp_mail"].stringValue(), "w@x");
  EXPECT_EQ(row["emp_emergencytel"].stringValue(), "112");
  EXPECT_EQ(row["emp_signature"].stringValue(), "hi");
  EXPECT_EQ(row["emp_postcode"].stringValue(), "1000");
  EXPECT_EQ(row["emp_comp_id"].stringValue(), "7");
  // The record has no birthday set, and the row still carries a "0" for it.
  EXPECT_EQ(row["emp_birthday"].stringValue(), "0");
  EXPECT_EQ(row["emp_info_flag"].stringValue(), "Y");
}

}  // namespace
}  // namespace connection::testing
