// The file-mode fetch: download, password archive, a fresh temporary folder,
// the kind's file found there and nowhere else. Archives are built by the
// test peer's own zip writer.
#include "store/orgsync_archive.h"

#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "foundation/org_db_archive.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/testsupport/http_test_server.h"
#include "store/orgsync_files.h"
#include "testpeer/peer_zip.h"

namespace store::orgsync {
namespace {

// Both the zip writer and the fetch get this value, so an archive opens unless a case passes
// another password on purpose.
constexpr char kPassword[] = "pw-0123456789";

// Each test logs in, gets its own user folder and talks to a local HTTP server. The user folder
// matters because several tests check that a fetch neither writes into it nor reads from it.
class OrgArchiveTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    loginAs("1001");
    userDir = foundation::StringUtil::getFileDir();
    ASSERT_TRUE(foundation::StringUtil::createFolderForPath(userDir));
    ASSERT_TRUE(server.start().isOk());
  }

  // Serves `bytes` (status 200) or `status` at /org.zip.
  std::string serve(std::string bytes, int status = 200) {
    // The handler owns its copy of the bytes, since it answers after serve() has returned.
    // FailuresNameTheirStep calls serve() once per case on the same path, so it depends on the
    // latest registration replacing the earlier one.
    server.route("GET", "/org.zip", [bytes = std::move(bytes), status](const platform::TestHttpRequest&) {
      return platform::TestHttpResponse::text(status, bytes, "application/zip");
    });
    return server.url("/org.zip");
  }

  // Nothing of a fetch stays behind: no zip, no temporary folder.
  void expectNoLeftovers(const OrgFileKind& kind) {
    EXPECT_FALSE(platform::pathExists(orgZipPath(kind)));
    auto tmp = platform::listFolder(platform::AppHome::tmp());
    // A temporary root that cannot be listed counts as holding no leftovers; otherwise any name
    // containing "orgfile." fails the test and is printed.
    if (tmp.ok()) {
      for (const auto& name : tmp.value()) EXPECT_EQ(name.find("orgfile."), std::string::npos) << name;
    }
  }

  std::string userDir;
  platform::HttpTestServer server;
};

TEST_F(OrgArchiveTest, FindsTheKindsFileInAFreshFolderAndCleansUp) {
  const std::string depts = "1|0|Head|Head|1|1|100\n2|1|Shop|Shop|1|2|200\n";
  const std::string links = "1|100|ann|Ann|Ann|2|1\n2|101|bo|Bo|Bo|1|2|3\n2|102|cy|Cy|Cy|1|3|1|x\n";
  // Both lists sit under export/, so the search has to look below the top of the unpacked folder,
  // and readme.md has to be passed over.
  const std::string url = serve(testpeer::makeZip(
      {{"export/org_dept_list.txt", depts}, {"export/org_deptuser_list.txt", links}, {"readme.md", "hi"}}, kPassword));

  const FetchOutcome d = fetchOrgFile(kDeptFileKind, url, kPassword);
  ASSERT_TRUE(d.status.isOk()) << d.status.message();
  EXPECT_EQ(d.text, depts);
  const FetchOutcome l = fetchOrgFile(kLinkFileKind, url, kPassword);
  ASSERT_TRUE(l.status.isOk()) << l.status.message();
  // The three link lines have seven, eight and nine fields, and all of these lengths are accepted,
  // hence 3 records.
  EXPECT_EQ(parseEmpDeptFile(l.text).size(), 3u);
  expectNoLeftovers(kDeptFileKind);
  expectNoLeftovers(kLinkFileKind);
  // Nothing of the archive lands in the user's folder.
  EXPECT_FALSE(platform::pathExists(userDir + "/export"));
  EXPECT_FALSE(platform::pathExists(userDir + "/readme.md"));
}

TEST_F(OrgArchiveTest, ALinkFileIsNotTheDepartmentFile) {
  // The name org_deptuser_list.txt contains "dept" but not "_dept_", so a loose match on "dept"
  // would hand employee links to the department parser.
  const std::string url = serve(testpeer::makeZip({{"org_deptuser_list.txt", "1|100|a|A|A|1|1\n"}}, kPassword));
  const FetchOutcome d = fetchOrgFile(kDeptFileKind, url, kPassword);
  EXPECT_FALSE(d.status.isOk());
  // The archive itself opens, so the failure belongs to the search step and not to Archive. The
  // link fetch below proves it by succeeding on the same bytes.
  EXPECT_EQ(d.failedAt, FetchStep::NoFile);
  EXPECT_TRUE(fetchOrgFile(kLinkFileKind, url, kPassword).status.isOk());
  expectNoLeftovers(kDeptFileKind);
}

TEST_F(OrgArchiveTest, ReceivedFilesInTheUserFolderAreNeverTaken) {
  // A file someone sent the user, named like a department file.
  ASSERT_TRUE(foundation::StringUtil::createFolderForPath(userDir + "/receiveFile"));
  // Two decoys are planted, one in the receive folder and one directly in the user's folder, so a
  // search starting at either level would be caught.
  ASSERT_TRUE(platform::atomicWrite(userDir + "/receiveFile/fake_dept_.txt", "666|0|Fake|Fake|1|1|1\n").isOk());
  ASSERT_TRUE(platform::atomicWrite(userDir + "/x_dept_.txt", "667|0|Fake|Fake|1|1|1\n").isOk());
  const std::string url = serve(testpeer::makeZip({{"notes.txt", "nothing"}}, kPassword));
  const FetchOutcome d = fetchOrgFile(kDeptFileKind, url, kPassword);
  // Returning the text of a decoy would put department 666 or 667 into the organisation, so the
  // outcome must carry NoFile and an empty text.
  EXPECT_EQ(d.failedAt, FetchStep::NoFile);
  EXPECT_TRUE(d.text.empty());
  EXPECT_TRUE(platform::pathExists(userDir + "/receiveFile/fake_dept_.txt"));  // left alone
}

TEST_F(OrgArchiveTest, FailuresNameTheirStep) {
  const std::string good = testpeer::makeZip({{"a_dept_b.txt", "1|0|H|H|1|1|1\n"}}, kPassword);
  // An empty body with status 200 counts as a failed download, while non-empty bytes that are no
  // zip get as far as the Archive step. The two path cases use the right password, so it is their
  // entry names that make them fail.
  const struct {
    const char* what;
    std::string bytes;
    int status;
    std::string password;
    FetchStep step;
  } cases[] = {
      {"not found", "", 404, kPassword, FetchStep::Download},
      {"empty answer", "", 200, kPassword, FetchStep::Download},
      {"wrong password", good, 200, "wrong-password", FetchStep::Archive},
      {"no password", good, 200, "", FetchStep::Archive},
      {"cut in half", good.substr(0, good.size() / 2), 200, kPassword, FetchStep::Archive},
      {"not a zip", "plain text, no archive", 200, kPassword, FetchStep::Archive},
      {"entry climbing out", testpeer::makeZip({{"../evil_dept_.txt", "1|0|H|H|1|1|1\n"}}, kPassword), 200,
       kPassword, FetchStep::Archive},
      {"absolute entry", testpeer::makeZip({{"/tmp/abs_dept_.txt", "1|0|H|H|1|1|1\n"}}, kPassword), 200, kPassword,
       FetchStep::Archive},
  };
  // Leftovers are checked inside the loop because every case uses the same zip path; a later fetch
  // could otherwise hide what an earlier one left.
  for (const auto& c : cases) {
    const std::string url = serve(c.bytes, c.status);
    const FetchOutcome d = fetchOrgFile(kDeptFileKind, url, c.password);
    EXPECT_FALSE(d.status.isOk()) << c.what;
    EXPECT_EQ(d.failedAt, c.step) << c.what;
    expectNoLeftovers(kDeptFileKind);
  }
  // The climbing entry is looked for both beside the user's folder and inside it, as the status
  // alone would not show that a file had been written before the refusal.
  EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getFileDir() + "/../evil_dept_.txt"));
  EXPECT_FALSE(platform::pathExists(userDir + "/evil_dept_.txt"));
}

TEST_F(OrgArchiveTest, AnAnswerLargerThanAnOrganisationArchiveIsRefused) {
  server.route("GET", "/org.zip", [](const platform::TestHttpRequest&) {
    platform::TestHttpResponse r;
    // One byte over the limit is the smallest size that has to be refused.
    r.streamedBytes = foundation::StringUtil::kMaxOrgArchiveBytes + 1;  // announced, refused before the body
    return r;
  });
  const FetchOutcome d = fetchOrgFile(kDeptFileKind, server.url("/org.zip"), kPassword);
  EXPECT_EQ(d.failedAt, FetchStep::Download);
  // Other download failures report the same step, so the message is what ties this one to the size
  // limit.
  EXPECT_NE(d.status.message().find("too large"), std::string::npos) << d.status.message();
  EXPECT_TRUE(d.text.empty());
  expectNoLeftovers(kDeptFileKind);
}

}  // namespace
}  // namespace store::orgsync
