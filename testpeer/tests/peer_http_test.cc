// The peer's HTTP services: archives served, missing or broken; file-mode
// archives holding the organisation's "|" files; logos and portrait uploads
// guarded by their check value.
#include "testpeer/peer_http.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include "platform/http.h"
#include "platform/test_clock.h"
#include "testpeer/peer_org_files.h"
#include "testpeer/peer_zip.h"

namespace testpeer {
namespace {

// The server is started before each test, on a manual clock declared ahead of it so that it
// outlives both server and client.
class PeerHttpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(http_.start().isOk()); }
  platform::HttpResponse get(const std::string& url, std::string method = "GET", std::string body = "") {
    platform::HttpRequest r;
    r.method = std::move(method);
    r.url = url;
    r.timeoutSeconds = 5;
    if (!body.empty()) r.body = platform::HttpBody::bytes(platform::Data(body.begin(), body.end()), "image/jpeg");
    return client_.send(r);
  }

  platform::ScopedManualClock clock_;
  PeerHttp http_{"/fs/"};
  platform::HttpClient client_;
};

// Entry names and contents of an archive without a password, read with
// minizip.
std::map<std::string, std::string> unzipAll(const std::string& archive) {
  // The archive arrives in memory but is opened by path, so it is written to a temporary file
  // first.
  const std::string path = ::testing::TempDir() + "/peer_http_test.zip";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(archive.data(), 1, archive.size(), f);
  std::fclose(f);
  std::map<std::string, std::string> out;
  unzFile z = unzOpen64(path.c_str());
  // An archive that cannot be opened gives an empty map, which the caller's check of the entry
  // count then reports.
  if (z == nullptr) return out;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
    char name[256];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string content(info.uncompressed_size, '\0');
    unzOpenCurrentFile(z);
    unzReadCurrentFile(z, content.data(), static_cast<unsigned>(content.size()));
    unzCloseCurrentFile(z);
    out[name] = content;
  }
  unzClose(z);
  return out;
}

TEST_F(PeerHttpTest, OrganisationDatabaseIsServedMissingOrBroken) {
  const std::string archive = makeZip({{"uvarlo.sqlite", std::string(3000, 'x')}}, "pw");
  // A broken archive still comes with status 200 but is cut to half its size, so the status does
  // not reveal the damage.
  struct Case {
    PeerHttp::Serve how;
    int status;
    std::size_t size;
  } cases[] = {{PeerHttp::Serve::Archive, 200, archive.size()},
               {PeerHttp::Serve::NotFound, 404, 9},
               {PeerHttp::Serve::Broken, 200, archive.size() / 2}};
  for (const Case& c : cases) {
    // Serving the same name again replaces the earlier way of answering, so one URL goes through
    // all three cases.
    http_.serveOrgDb("contactdb_ios.zip", archive, c.how);
    const auto r = get(http_.url("download/contactdb_ios.zip"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body.size(), c.size);
  }
  EXPECT_EQ(get(http_.url("download/other.zip")).status, 404);
}

TEST_F(PeerHttpTest, FileModeArchivesHoldTheOrganisationsLines) {
  PeerFixture f;
  f.departments = {{1, 0, "Head", "HQ", 1, "100", 1}, {2, 1, "Shop", "", 2, "", 3}};
  PeerEmployee e;
  e.id = 1001;
  e.code = "alice";
  e.name = "Alice";
  e.sex = 2;
  e.departments = {{2, 4, 0, 0, 0, 1}};
  f.employees.push_back(e);
  // The department archive has no password, so unzipAll() can read it back. The link archive has
  // one, so its text is checked through linkFileText() and its zip header is checked apart.
  const SyncKindSpec depts = http_.serveDeptArchive(f, "", 1700000100);
  const SyncKindSpec links = http_.serveLinkArchive(f, "pw", 1700000200);
  EXPECT_EQ(depts.mode, 0);
  EXPECT_EQ(depts.url, http_.url("orgfile/dept.zip"));
  EXPECT_EQ(links.password, "pw");
  EXPECT_EQ(links.stamp, 1700000200u);
  const auto d = get(depts.url);
  ASSERT_EQ(d.status, 200);
  const auto files = unzipAll(d.bodyText());
  ASSERT_EQ(files.count(kDeptFileName), 1u);
  // The line does not follow the order of the initialiser: the last value moves ahead of the fifth
  // and sixth. Shop's {…, 2, "", 3} therefore ends in "3|2|", and empty fields keep their bars.
  EXPECT_EQ(files.at(kDeptFileName), "1|0|Head|HQ|1|1|100\n2|1|Shop||3|2|\n");
  // A line stands for a person in a department: the department's id comes first, then the person's
  // id, code and name, and later the sex (2) before the membership's 4 and 1.
  EXPECT_EQ(linkFileText(f), "2|1001|alice|Alice||2|4|1\n");
  // The link archive is enciphered: its entry is marked so and carries the
  // 12-byte cipher header before the deflated bytes.
  const std::string linkZip = get(links.url).bodyText();
  // A zip entry's local header is 30 bytes before its name. Byte 6 is the low byte of its flags,
  // where bit 0 marks an encrypted entry.
  ASSERT_GT(linkZip.size(), 30u);
  EXPECT_EQ(linkZip[6] & 1, 1);
}

TEST_F(PeerHttpTest, LogosAndUploadsCheckTheirCheckValue) {
  // "123456789" is the customary check input for CRCs, and f4 the known result of the plain CRC-8.
  // Empty input gives empty text, not "00".
  EXPECT_EQ(PeerHttp::crc8("123456789"), "f4");
  EXPECT_EQ(PeerHttp::crc8(""), "");
  http_.setLogo(1002, "small", "big");
  // The check value is made over the asking user's id followed by the wanted user's id, without a
  // separator.
  const std::string rc = PeerHttp::crc8("10011002");
  EXPECT_EQ(get(http_.url("FilesService/headdown?srcid=1001&type=1&rc=" + rc + "&dstid=1002")).bodyText(), "small");
  EXPECT_EQ(get(http_.url("FilesService/headdown?srcid=1001&type=0&rc=" + rc + "&dstid=1002")).bodyText(), "big");
  // With a right check value but no logo the answer is 404. The wrong value below gives 403 and is
  // the one violation recorded.
  EXPECT_EQ(get(http_.url("FilesService/headdown?srcid=1001&type=1&rc=" + PeerHttp::crc8("10011003") +
                          "&dstid=1003"))
                .status,
            404);
  EXPECT_EQ(get(http_.url("FilesService/headdown?srcid=1001&type=1&rc=00&dstid=1002")).status, 403);
  ASSERT_EQ(http_.violations().size(), 1u);

  // For an upload the check value covers the user id and the time instead.
  const std::string up = "FilesService/headupload?userid=1001&t=1700000300&rc=" + PeerHttp::crc8("10011700000300");
  EXPECT_EQ(get(http_.url(up), "POST", "jpegbytes").status, 200);
  ASSERT_EQ(http_.uploads().size(), 1u);
  EXPECT_EQ(http_.uploads()[0].userId, 1001u);
  EXPECT_EQ(http_.uploads()[0].time, 1700000300);
  EXPECT_EQ(http_.uploads()[0].body, "jpegbytes");
  // The uploaded portrait becomes the logo of user 1001, so 1002 can now fetch it.
  const std::string own = "FilesService/headdown?srcid=1002&type=1&rc=" + PeerHttp::crc8("10021001") + "&dstid=1001";
  EXPECT_EQ(get(http_.url(own)).bodyText(), "jpegbytes");
  http_.setAlbumFile("k1", "file");
  EXPECT_EQ(get(http_.url("album?type=1&key=k1")).bodyText(), "file");
  http_.setAlbumFile("a b/&c", "coded");
  // The key holds a space, a slash and an ampersand. The server must split the query before
  // decoding it, or %26 would end the key early.
  EXPECT_EQ(get(http_.url("album?type=1&key=a%20b%2F%26c")).bodyText(), "coded") << "the key is a query value";
}

}  // namespace
}  // namespace testpeer
