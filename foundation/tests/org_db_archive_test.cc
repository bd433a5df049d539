#include "foundation/org_db_archive.h"

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "foundation/secrets.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/home.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::LogCapture;
using testing::writeText;

struct Entry {
  std::string name;
  std::string bytes;
};

// An unencrypted archive written with minizip, for entry-name cases (names
// are checked before anything is extracted).
void makeZip(const std::string& path, const std::vector<Entry>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const Entry& e : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, e.bytes.data(), static_cast<unsigned>(e.bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Rewrites the uncompressed size of every entry, in the local headers and
// the central directory, as a lying or hostile archive would state it.
void patchUncompressedSizes(const std::string& path, std::uint32_t size) {
  auto bytes = platform::readWholeFile(path);
  ASSERT_TRUE(bytes.ok());
  platform::Data d = *bytes;
  auto put = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
  };
  for (std::size_t i = 0; i + 46 <= d.size(); ++i) {
    if (d[i] != 'P' || d[i + 1] != 'K') continue;
    if (d[i + 2] == 3 && d[i + 3] == 4) put(i + 22);
    if (d[i + 2] == 1 && d[i + 3] == 2) put(i + 24);
  }
  ASSERT_TRUE(platform::atomicWrite(path, d).isOk());
}

// Archives made with Info-ZIP, as a server packs them:
//   zip -X -P <archive password> org_db.zip uvarlo.sqlite          (deflated)
//   zip -X -0 -P <archive password> org_db.zip uvarlo_user.sqlite  (stored)
//   zip -X -P wrong-passwd org_db_wrong_password.zip uvarlo.sqlite
// uvarlo.sqlite: 22800 bytes, MD5 36f52731dcd6352c5f02201d653b24e6 (md5sum);
// uvarlo_user.sqlite: "per-install users\n".
std::string fixture(const std::string& name) { return testing::sourceRoot() + "/foundation/tests/data/" + name; }

std::string fileText(const std::string& path) {
  auto text = platform::readWholeText(path);
  return text ? *text : std::string("<missing>");
}

class OrgDbArchiveTest : public FoundationTest {
 protected:
  void SetUp() override {
    loginAs("1001");
    password_ = Secrets::get(secret::kOrgArchivePassword);
    ASSERT_EQ(password_.size(), 12u);
    user_ = StringUtil::getFileDir();
    ASSERT_TRUE(platform::createFolder(user_).isOk());
    archive_ = StringUtil::getZipDbFilePath();
  }
  std::string password_;
  std::string user_;
  std::string archive_;
};

TEST_F(OrgDbArchiveTest, UnpacksTheDatabasesAndDeletesTheArchive) {
  writeText(user_ + "/uvarlo.sqlite", "old database");
  ASSERT_TRUE(platform::copyItem(fixture("org_db.zip"), archive_).isOk());
  LogCapture log;
  EXPECT_TRUE(StringUtil::unzipDb()) << log.text();
  EXPECT_EQ(platform::hexString(platform::md5(fileText(user_ + "/uvarlo.sqlite"))), "36f52731dcd6352c5f02201d653b24e6");
  EXPECT_EQ(fileText(user_ + "/uvarlo_user.sqlite"), "per-install users\n");
  EXPECT_FALSE(platform::pathExists(archive_));
  EXPECT_TRUE(log.contains("解压数据库文件成功"));
  EXPECT_TRUE(log.contains("删除压缩文件"));
  EXPECT_EQ(log.text().find(password_), std::string::npos) << "the password is never logged";
  EXPECT_TRUE(platform::listFolder(platform::AppHome::tmp())->empty()) << "the staging folder is gone";
}

TEST_F(OrgDbArchiveTest, FailuresLeaveTheArchiveAndTheOldFiles) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;  // empty: the wrong-password fixture
    std::uint32_t statedSize = 0;  // else: every entry claims this size
  };
  const Case cases[] = {
      {"wrong password", {}},
      {"climbs out", {{"uvarlo.sqlite", "good"}, {"../uvarlo.sqlite", "evil"}}},
      {"climbs out inside", {{"a/../../x", "evil"}, {"uvarlo.sqlite", "good"}}},
      {"absolute name", {{"/tmp/uvarlo.sqlite", "evil"}, {"uvarlo.sqlite", "good"}}},
      {"no database inside", {{"readme.txt", "hello"}}},
      {"holds more than it states", {{"uvarlo.sqlite", std::string(200000, 'z')}}, 10},
      {"states more than the cap", {{"uvarlo.sqlite", "db"}}, 0xF0000000u},
  };
  for (const Case& c : cases) {
    writeText(user_ + "/uvarlo.sqlite", "old database");
    if (c.entries.empty()) {
      ASSERT_TRUE(platform::copyItem(fixture("org_db_wrong_password.zip"), archive_, platform::ExistingTarget::Replace).isOk());
    } else {
      makeZip(archive_, c.entries);
      if (c.statedSize) patchUncompressedSizes(archive_, c.statedSize);
    }
    EXPECT_FALSE(StringUtil::unzipDb()) << c.what;
    EXPECT_TRUE(platform::pathExists(archive_)) << c.what << ": kept for a later attempt";
    EXPECT_EQ(fileText(user_ + "/uvarlo.sqlite"), "old database") << c.what;
    EXPECT_FALSE(platform::pathExists(platform::AppHome::documents() + "/uvarlo.sqlite")) << c.what;
  }
  platform::removeItem(archive_);
  EXPECT_FALSE(StringUtil::unzipDb()) << "no archive at all";
  writeText(archive_, "not a zip");
  EXPECT_FALSE(StringUtil::unzipDb());
  EXPECT_TRUE(platform::pathExists(archive_));
}

TEST_F(OrgDbArchiveTest, UnexpectedEntriesAreSkipped) {
  makeZip(archive_, {{"uvarlo.sqlite", "db"}, {"notes/extra.txt", "x"}});
  EXPECT_TRUE(StringUtil::unzipDb());
  EXPECT_FALSE(platform::pathExists(user_ + "/notes"));
}

TEST_F(OrgDbArchiveTest, ZipDbPacksBothDatabasesWithThePassword) {
  writeText(user_ + "/uvarlo.sqlite", "per-user db");
  writeText(StringUtil::getHomeDir() + "/uvarlo_user.sqlite", "per-install db");
  ASSERT_TRUE(StringUtil::zipDb());
  unzFile zf = unzOpen64(archive_.c_str());
  ASSERT_NE(zf, nullptr);
  unz_global_info64 global;
  ASSERT_EQ(unzGetGlobalInfo64(zf, &global), UNZ_OK);
  EXPECT_EQ(global.number_entry, 2u);
  unz_file_info64 info;
  ASSERT_EQ(unzGoToFirstFile(zf), UNZ_OK);
  ASSERT_EQ(unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
  EXPECT_EQ(info.flag & 1, 1u) << "entries are encrypted";
  unzClose(zf);

  // Unpacked again (the reading side is checked against minizip-made archives above).
  platform::removeItem(user_ + "/uvarlo.sqlite");
  writeText(StringUtil::getHomeDir() + "/uvarlo_user.sqlite", "changed");
  ASSERT_TRUE(StringUtil::unzipDb());
  EXPECT_EQ(fileText(user_ + "/uvarlo.sqlite"), "per-user db");
  EXPECT_EQ(fileText(user_ + "/uvarlo_user.sqlite"), "per-install db");

  platform::removeItem(user_ + "/uvarlo.sqlite");
  EXPECT_FALSE(StringUtil::zipDb()) << "without the per-user database nothing is packed";
}

}  // namespace
}  // namespace foundation
