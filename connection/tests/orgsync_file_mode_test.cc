// File-mode organisation sync against the local peer: the sync type (107)
// names password archives over HTTP; departments and links come from their
// text files; anything wrong with an archive falls back to the packets.
#include <gtest/gtest.h>

#include "agent/commands.h"
#include "connection/orgsync_conn.h"
#include "connection/tests/orgsync_test_support.h"
#include "foundation/conn_events.h"
#include "platform/testsupport/notification_recorder.h"
#include "testpeer/peer_org_files.h"
#include "testpeer/peer_zip.h"

namespace connection::testing {
namespace {

namespace stamp_index = testpeer::stamp_index;

// Runs a login with useSyncType on and tells from the peer's request counts, the stored rows and
// the stamps which road each kind of data took. Tests that use archives give setSyncType a result
// and two specs, departments first and links second, before loginAndSync starts the exchange. A
// kind read from its archive keeps the archive's stamp; a kind that falls back to packets gets the
// login answer's stamp instead. A broken department archive leaves the links on theirs, but a
// refused answer sends both to packets.
constexpr char kPassword[] = "zip-pass-01";
// Differs from the link stamp, so a stamp stored under the wrong kind fails the comparison.
constexpr std::uint32_t kDeptFileStamp = 1700000501;
constexpr std::uint32_t kLinkFileStamp = 1700000503;

class OrgSyncFileModeTest : public OrgSyncPeerTest {
 protected:
  OrgSyncOptions options() const override { return {.useSyncType = true}; }

  // Serves `entries` as a password archive at /custom/<name>.
  testpeer::SyncKindSpec serveArchive(const std::string& name, const std::vector<testpeer::ZipEntry>& entries,
                                      std::uint32_t stamp, const std::string& password = kPassword) {
    // The zip is made with kPassword whatever `password` says; that argument goes only into the
    // spec, so another value announces a password that does not open the archive.
    const std::string bytes = testpeer::makeZip(entries, kPassword);
    peer_->http().server().route("GET", "/custom/" + name, [bytes](const platform::TestHttpRequest&) {
      return platform::TestHttpResponse::text(200, bytes, "application/zip");
    });
    return {0, 1, peer_->http().url("custom/" + name), password, stamp};
  }
  testpeer::SyncKindSpec deptArchive(testpeer::PeerHttp::Serve how = testpeer::PeerHttp::Serve::Archive) {
    return peer_->http().serveDeptArchive(fixture_, kPassword, kDeptFileStamp, how);
  }
  testpeer::SyncKindSpec linkArchive(testpeer::PeerHttp::Serve how = testpeer::PeerHttp::Serve::Archive) {
    return peer_->http().serveLinkArchive(fixture_, kPassword, kLinkFileStamp, how);
  }
  void expectPacketDepts() {
    EXPECT_EQ(requests(agent::CMD_GETDEPTLIST), 1u);
    EXPECT_EQ(stamp("dept_updatetime"), serverStamp(stamp_index::kDepartments));
    // Three departments is more than the one-line test archives could give, so the count also
    // shows where the rows came from.
    EXPECT_EQ(one("SELECT count(*) FROM department"), "3");
  }
};

TEST_F(OrgSyncFileModeTest, BothKindsFromTheirArchives) {
  im().setSyncType(0, deptArchive(), linkArchive());
  // Made before the login to catch an error posted at any point of the sync.
  platform::NotificationRecorder rec;
  loginAndSync();
  ASSERT_EQ(requests(agent::CMD_GETDATALISTTYPE), 1u);
  EXPECT_EQ(requests(agent::CMD_GETDEPTLIST), 0u);
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 0u);
  EXPECT_EQ(one("SELECT count(*) FROM department"), "3");
  // Department 1 counts itself among its sub-departments, next to 2 and 3.
  EXPECT_EQ(one("SELECT sub_dept FROM department WHERE dept_id=1"), "1,2,3");
  EXPECT_EQ(one("SELECT count(*) FROM emp_dept"), "5");
  EXPECT_EQ(one("SELECT emp_count FROM department WHERE dept_id=1"), "5");
  EXPECT_EQ(stamp("dept_updatetime"), std::to_string(kDeptFileStamp));
  EXPECT_EQ(stamp("emp_dept_updatetime"), std::to_string(kLinkFileStamp));
  EXPECT_EQ(rec.count(ORG_SYNC_ERROR_NOTIFICATION), 0u);
  // Nothing of the archives stays in the user's folder.
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getFileDir() + "/dept.zip"));
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getFileDir() + "/emp_dept.zip"));
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getFileDir() + "/" + testpeer::kDeptFileName));
}

TEST_F(OrgSyncFileModeTest, LinesOfSixSevenAndEightFields) {
  const std::string links =
      "2|1001|alice|Alice|Alice|2|0\n"      // 7 fields: added
      "3|1002|bob|Bob|Bob|1|0|1\n"          // 8 fields
      "3|1003|carol|Carol|Carol|2|0|1|x\n"  // the rest ignored
      "1|1004|dave|Dave|Dave|1\n";          // 6 fields: skipped
  // The entry lies in a subfolder with other text around deptuser, and is still taken for the link
  // file.
  im().setSyncType(0, deptArchive(), serveArchive("links.zip", {{"data/x_deptuser_y.txt", links}}, kLinkFileStamp));
  loginAndSync();
  EXPECT_EQ(column("SELECT emp_id FROM emp_dept ORDER BY emp_id"),
            (std::vector<std::string>{"1001", "1002", "1003"}));
  // The skipped six-field line costs only its own row: the file still counts as read and its stamp
  // is kept.
  EXPECT_EQ(stamp("emp_dept_updatetime"), std::to_string(kLinkFileStamp));
}

TEST_F(OrgSyncFileModeTest, ADepartmentArchiveHoldingOnlyTheLinkFileFallsBack) {
  // The right password is announced, so what triggers the fallback is the absence of a department
  // file.
  im().setSyncType(0,
                   serveArchive("depts.zip", {{testpeer::kLinkFileName, testpeer::linkFileText(fixture_)}},
                                kDeptFileStamp),
                   linkArchive());
  loginAndSync();
  expectPacketDepts();
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 0u);
  EXPECT_EQ(stamp("emp_dept_updatetime"), std::to_string(kLinkFileStamp));
}

// Each broken department source falls back to the packets; the links still
// come from their archive.
enum class Broken { NoPassword, NotFound, CutInHalf, WrongPassword, NoParsableLine, AnswerRefused };

class OrgSyncFallbackTest : public OrgSyncFileModeTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(OrgSyncFallbackTest, DepartmentsComeAsPackets) {
  using Serve = testpeer::PeerHttp::Serve;
  testpeer::SyncKindSpec depts;
  std::int32_t result = 0;
  switch (GetParam()) {
    case Broken::NoPassword:
      depts = deptArchive();
      depts.password.clear();
      break;
    case Broken::NotFound:
      depts = deptArchive(Serve::NotFound);
      break;
    case Broken::CutInHalf:
      depts = deptArchive(Serve::Broken);
      break;
    case Broken::WrongPassword:
      // This line has seven fields, one more than the unusable line of the next case, so only the
      // password stands in the way.
      depts = serveArchive("wrong.zip", {{testpeer::kDeptFileName, "1|0|X|X|1|1|1\n"}}, kDeptFileStamp,
                           "not-the-password");
      break;
    case Broken::NoParsableLine:
      // Six fields instead of seven in the only line: the archive opens, yet gives no department.
      depts = serveArchive("short.zip", {{testpeer::kDeptFileName, "1|0|X|X|1|1\n"}}, kDeptFileStamp);
      break;
    case Broken::AnswerRefused:
      // A good archive: the nonzero result alone rules it out.
      depts = deptArchive();
      result = 3;
      break;
  }
  im().setSyncType(result, depts, linkArchive());
  loginAndSync();
  expectPacketDepts();
  if (GetParam() == Broken::AnswerRefused) {
    // Packets for both kinds.
    EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 1u);
    EXPECT_EQ(stamp("emp_dept_updatetime"), serverStamp(stamp_index::kLinks));
  } else {
    EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 0u);
    EXPECT_EQ(stamp("emp_dept_updatetime"), std::to_string(kLinkFileStamp));
  }
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getFileDir() + "/dept.zip"));
}

// The values are listed by hand: a new Broken value needs a case in the switch and an entry here.
INSTANTIATE_TEST_SUITE_P(Sources, OrgSyncFallbackTest,
                         ::testing::Values(Broken::NoPassword, Broken::NotFound, Broken::CutInHalf,
                                           Broken::WrongPassword, Broken::NoParsableLine, Broken::AnswerRefused));

TEST_F(OrgSyncFileModeTest, UnchangedStampsAskForNoSyncType) {
  // Has to come before the login, so that the sync finds the stamps unchanged. useSyncType stays
  // on, so the zero requests below are due to the stamps and not to the option.
  holdOrgStamps("1001");
  loginAndSync();
  EXPECT_EQ(requests(agent::CMD_GETDATALISTTYPE), 0u);
  EXPECT_EQ(requests(agent::CMD_GETDEPTLIST), 0u);
  EXPECT_EQ(requests(agent::CMD_GETUSERDEPT), 0u);
}

}  // namespace
}  // namespace connection::testing
