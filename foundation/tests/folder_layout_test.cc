/*
 * Checks where the app keeps its files: the shared folders under documents, the folders of each
 * user below them, and the names built inside those. Many of the path functions also create the
 * folder they name, so asking for a path changes the disk, and the tests look at both results. The
 * session decides the user folder, and its user id and other outside names are checked before they
 * become part of a path. The rest covers trimming old logs, deleting logos, adding up storage and
 * moving an older flat layout into folders.
 */
#include "foundation/folder_layout.h"

#include <gtest/gtest.h>

#include "foundation/folder_size_and_list.h"
#include "foundation/mh_file_tool.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/home.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::LogCapture;
using testing::writeText;
namespace SU = StringUtil;

class FolderLayoutTest : public FoundationTest {
 protected:
  // The login comes first because the per-user paths are built from the session's user. The
  // version appears in the name of the update info file.
  void SetUp() override {
    session_ = loginAs("1001");
    session_->version = "3.3.0";
    home = platform::AppHome::documents();
    // A fixed text for user 1001. It does not follow when a test changes or clears the session
    // later.
    user = home + "/1001";
  }
  std::shared_ptr<testing::FakeSession> session_;
  std::string home;
  std::string user;
};

TEST_F(FolderLayoutTest, PathsOfTheLayout) {
  // Building this table already runs every path function, which creates the folders checked
  // further down. The second argument of the logo functions, "5", does not show in the result: the
  // names end in _0 whatever is passed.
  const std::pair<std::string, std::string> paths[] = {
      {SU::getHomeDir(), home},
      {SU::getFileDir(), user},
      {SU::getLogFilePath(), home + "/uVarlo.log"},
      {SU::getGuideImagePath(), home + "/receiveFile"},
      {SU::getRobotFilePath(), home + "/robotFile"},
      {SU::getUpdateInfoFilePath(), home + "/updateInfo/ios_3.3.0.txt"},
      {SU::getDataDbFilePath(), user + "/uvarlo.sqlite"},
      {SU::getDownloaduvarloUserDbPath(), user + "/uvarlo_user.sqlite"},
      {SU::newLogoPath(), user + "/logo"},
      {SU::newRcvFilePath(), user + "/receiveFile"},
      {SU::newRcvFileTemPath(), user + "/receiveTempFile"},
      {SU::newChatBackgroudPath(), user + "/chatBackgroud"},
      {SU::newSorbiPath(), user + "/sorbiFile"},
      {SU::newAppIconPathWithAppid("42"), user + "/appIcons/42"},
      {SU::getMapPath("31.2", "121.5"), user + "/receiveFile/31.2-121.5.png"},
      {SU::getLogoFilePathBy("1024", "5"), user + "/logo/1024_0.png"},
      {SU::getOfflineLogoFilePathBy("1024", "5"), user + "/logo/1024_0.png"},
      {SU::getBigLogoFilePathBy("1024", "5"), user + "/logo/1024_big_0.png"},
      {SU::getMicroLogoFilePathBy("1024", "5"), user + "/logo/1024_micro_0.png"},
      {SU::getProcessLogoFilePathBy("1024", "5"), user + "/logo/1024_process_0.png"},
      {SU::getEmpLogoPath("boss"), user + "/logo/boss.png"},
      {SU::getDetailMergedGroupLogoName(std::string("g77")), "g77.png"},
      {SU::getDetailMergedGroupLogoName(std::nullopt), ""},
      {SU::getMergedGroupLogoPathWithName("g77.png"), user + "/logo/g77.png"},
      {SU::getZipDbFilePath(), user + "/uVarlo_not_encrypt.zip"},
      {SU::getCrashFileDirectory(), home + "/CrashFileDirectory"},
      {MHFileTool::getLocalFilePath("a.txt"), platform::AppHome::root() + "/Documents/a.txt"},
      {MHFileTool::getCacheFile("c"), platform::AppHome::root() + "/Library/Caches/c"},
      {MHFileTool::getFileNameByPath("/x/y/z.png"), "z.png"},
  };
  for (const auto& [path, expected] : paths) EXPECT_EQ(path, expected);
  // Nothing in this test makes these folders directly, so they exist because their paths were
  // asked for.
  for (const char* folder : {"logo", "receiveFile", "receiveTempFile", "chatBackgroud", "sorbiFile", "appIcons/42"}) {
    EXPECT_TRUE(platform::isFolder(user + "/" + folder)) << folder;
  }
  EXPECT_TRUE(SU::isFilePathExist());
}

TEST_F(FolderLayoutTest, ZipNameFollowsTheSwitches) {
  EXPECT_EQ(SU::getZipDbName(), "uVarlo_not_encrypt.zip");
  // With encryption on, the name depends on the main bundle, so each bundle change below can alter
  // it with no other switch touched.
  uVarloConfig::getConfig().setNeedEncryptDB(true);
  EXPECT_EQ(SU::getZipDbName(), "contactdb_ios.zip") << "the VESK build";
  useOwnMainBundle("OtherBundle");
  EXPECT_EQ(SU::getZipDbName(), "uVarlo_encrypt_tulve2.zip");
  useOwnMainBundle("qemrabundle");
  EXPECT_EQ(SU::getZipDbName(), "contactdb_ios.zip");
}

TEST_F(FolderLayoutTest, NamesFromOutsideCannotLeaveTheirFolder) {
  LogCapture log;
  // Parent steps and separators are refused with an empty path and a log line. Callers must treat
  // an empty result as "no file" and not append to it.
  EXPECT_EQ(SU::newAppIconPathWithAppid("../../etc"), "");
  EXPECT_EQ(SU::getEmpLogoPath("../x"), "");
  EXPECT_EQ(SU::getMergedGroupLogoPathWithName(".."), "");
  EXPECT_EQ(SU::getLogoFilePathBy("a/b", "0"), "");
  EXPECT_TRUE(log.contains("refused name")) << log.text();

  // The user id is checked like any other outside name. A bad one makes every path below it empty
  // and does not fall back to the shared home, unlike having no session at all.
  session_->user = "../escape";
  EXPECT_EQ(SU::getFileDir(), "");
  EXPECT_EQ(SU::getDataDbFilePath(), "");
  EXPECT_EQ(SU::newChatBackgroudPath(), "");
  // The refusal has to come before any folder is created, or this one would now exist next to the
  // documents folder.
  EXPECT_FALSE(platform::pathExists(home + "/../escape"));
}

TEST_F(FolderLayoutTest, WithoutAUserThePerUserFolderIsTheHome) {
  // Having no session is a normal state: files that belong to a user then go straight into the
  // documents folder.
  setSessionFacts(nullptr);
  EXPECT_EQ(SU::getFileDir(), home);
  EXPECT_EQ(SU::getDataDbFilePath(), home + "/uvarlo.sqlite");
}

TEST_F(FolderLayoutTest, FallBacksWhenAFolderCannotBeMade) {
  // A file where a parent folder should be makes creation fail, even as root.
  writeText(user, "a file in the way");
  // When the subfolder cannot be made, its parent's path is returned, so the caller gets a path
  // that may itself be no folder.
  EXPECT_EQ(SU::newLogoPath(), user);
  EXPECT_EQ(SU::newRcvFilePath(), user);
  EXPECT_FALSE(SU::createFolderForPath(user + "/inner"));
  // True means that something is at the path. Here it is a plain file, so the answer does not
  // promise a folder.
  EXPECT_TRUE(SU::createFolderForPath(user)) << "something exists there";

  // The documents folder has to go first, since a file cannot be written over a folder.
  ASSERT_TRUE(platform::removeItem(home).isOk());
  writeText(home, "the documents folder is a file");
  EXPECT_EQ(SU::getUpdateInfoFilePath(), home);
  EXPECT_EQ(SU::getGuideImagePath(), home);
  // The fallbacks differ: this function gives an empty path where the two above give the documents
  // folder.
  EXPECT_EQ(SU::getRobotFilePath(), "");
}

TEST_F(FolderLayoutTest, DeletingAPersonsLogosLeavesOthers) {
  const std::string logo = SU::newLogoPath();
  // 123 begins with 12, and 12_notes.txt begins with 12_, so a delete by loose prefix would take
  // files it must leave.
  for (const char* n : {"12_0.png", "12_big_0.png", "12_micro_0.png", "12_process_0.png", "123_0.png",
                        "123_big_0.png", "12_notes.txt"}) {
    writeText(logo + "/" + n, "x");
  }
  SU::deleteUserLogoIfExist("12");
  auto left = platform::listFolder(logo);
  ASSERT_TRUE(left.ok());
  EXPECT_EQ(*left, (std::vector<std::string>{"123_0.png", "123_big_0.png", "12_notes.txt"}));
  SU::deleteMergedGroupLogoByName("123_0.png");
  EXPECT_FALSE(platform::pathExists(logo + "/123_0.png"));
}

TEST_F(FolderLayoutTest, LogTrimmingKeepsTheNewestSeven) {
  // Seven logs are exactly the limit, so the first trimming must remove nothing.
  for (int day = 1; day <= 7; ++day) writeText(home + "/client2026-01-0" + std::to_string(day) + ".log", "x");
  writeText(home + "/uVarlo.log", "app log");
  writeText(home + "/client-notes.txt", "other extension");
  SU::clearLogFile();
  // The exact count also shows that neither the login nor the trimming left a new folder in the
  // documents folder.
  EXPECT_EQ(platform::listFolder(home)->size(), 9u) << "seven agent logs and the two others stay";

  writeText(home + "/client2026-01-08.log", "x");
  writeText(home + "/client2026-01-09.log", "x");
  // The same call trims the crash folder with a limit of its own: days 10 to 19 are ten files, so
  // 10, 11 and 12 go.
  for (int day = 10; day <= 19; ++day) writeText(SU::getCrashFileDirectory() + "/202601" + std::to_string(day) + "_uVarloCrashlog.log", "{}");
  // Installed after the first trimming, so the log lines below come from the second.
  LogCapture log;
  SU::clearLogFile();
  EXPECT_FALSE(platform::pathExists(home + "/client2026-01-01.log"));
  EXPECT_FALSE(platform::pathExists(home + "/client2026-01-02.log"));
  EXPECT_TRUE(platform::pathExists(home + "/client2026-01-03.log"));
  EXPECT_TRUE(platform::pathExists(home + "/client2026-01-09.log"));
  EXPECT_TRUE(platform::pathExists(home + "/uVarlo.log"));
  EXPECT_TRUE(platform::pathExists(home + "/client-notes.txt"));
  auto crash = platform::listFolder(SU::getCrashFileDirectory());
  ASSERT_TRUE(crash.ok());
  ASSERT_EQ(crash->size(), 7u);
  EXPECT_EQ(crash->front(), "20260113_uVarloCrashlog.log") << "the three oldest crash files go";
  // Nine is the number of client logs before trimming, the seven from the start plus two; the app
  // log and the notes are not counted.
  EXPECT_TRUE(log.contains("日志文件个数9"));
  EXPECT_TRUE(log.contains("remove client2026-01-01.log"));
}

TEST_F(FolderLayoutTest, StorageTotalsSortPicturesFromFiles) {
  const std::string rcv = SU::newRcvFilePath();
  writeText(rcv + "/a.png", std::string(100, 'p'));
  writeText(rcv + "/small_a.png", std::string(30, 's'));
  writeText(rcv + "/a.amr", std::string(50, 'v'));
  writeText(rcv + "/a.jpg", std::string(20, 'j'));
  folderSizeAndList sizes;
  // 100 for the PNG and 20 for the JPG. The small_ preview and the voice file are left out of the
  // total.
  EXPECT_EQ(sizes.getALLFileSizeLong(), 120);
  // These totals are stored by the call above, so they have to be read after it. The JPG counts as
  // a file here and not as a picture.
  EXPECT_EQ(UserDefaults::getPicStorage(), platform::Value(100));
  EXPECT_EQ(UserDefaults::getFileStorage(), platform::Value(20));
  EXPECT_EQ(sizes.fileSizeAtPath(rcv + "/missing"), 0u);
  EXPECT_EQ(sizes.singleFileSize(rcv + "/a.png"), "100B");
  EXPECT_EQ(sizes.getFileList().size(), 4u);
  // This one adds up everything below the user folder: 100 + 30 + 50 + 20.
  EXPECT_EQ(MHFileTool::sizeOfDirectory(user), 200);
}

TEST_F(FolderLayoutTest, AnOlderFlatLayoutMovesIntoItsFolders) {
  // Four files straight in the user folder stand for the old layout. The name 77_0.png has the
  // form of a logo, while photo.jpg does not and belongs with the received files.
  writeText(user + "/77_0.png", "logo");
  writeText(user + "/photo.jpg", "picture");
  writeText(user + "/uvarlo.sqlite", "db");
  writeText(user + "/uvarlo.sqlite-journal", "journal");
  SU::transferFileToNewDir();
  EXPECT_TRUE(platform::pathExists(user + "/logo/77_0.png"));
  EXPECT_TRUE(platform::pathExists(user + "/receiveFile/photo.jpg"));
  EXPECT_TRUE(platform::pathExists(user + "/uvarlo.sqlite"));
  // SQLite looks for the journal next to its database under the same name, so moving one without
  // the other would lose an unfinished rollback.
  EXPECT_TRUE(platform::pathExists(user + "/uvarlo.sqlite-journal"));

  // Would have been moved by the first call, so its staying put shows that the migration does not
  // run twice.
  writeText(user + "/late.jpg", "after");
  SU::transferFileToNewDir();
  EXPECT_TRUE(platform::pathExists(user + "/late.jpg")) << "a migrated layout is left alone";
}

}  // namespace
}  // namespace foundation
