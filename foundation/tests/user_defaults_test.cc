/*
 * Drives the UserDefaults facade and checks both what its getters return and where the values
 * land. Plain settings go to the preferences store, tokens and passwords to the keychain, and with
 * the security switch of uVarloConfig on, the account name goes to a documents file named by its
 * digest. Getters also move values that earlier versions left in the store or in files into the
 * keychain. The switch decides where setPassword puts the account, so the tests that call
 * setPassword set it first.
 */
#include "foundation/user_defaults.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/encrypted_file_store.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/keychain.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"

namespace foundation {
namespace {

using platform::Value;
using testing::FoundationTest;
using testing::LogCapture;
namespace UD = UserDefaults;

// Reaches the store beneath the facade, so a test can check raw keys and stored types, or plant a
// value the way an earlier version left it.
std::shared_ptr<platform::UserDefaults> store() { return UD::getUserDefaults(); }
std::string documents(const std::string& name) { return platform::AppHome::documents() + "/" + name; }

TEST_F(FoundationTest, SpecialRulesOfTheFacade) {
  // One row of the table: act changes the store, then read is compared with expected. A read
  // through the getter shows fallbacks and conversions, while a read of the raw key shows the
  // stored form.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<Value()> read;
    Value expected;
  };
  // Fallbacks happen at different ends: a group limit of 0 is already stored as 80, while an
  // absent background reads as -1 so that 0 stays a real choice. Integer settings are often stored
  // as text, as 42 is for comp_id. With no account set, the text (null) takes its place in the
  // unread key. The storage sum, 5000000000 + 7, does not fit in 32 bits. A group name flag has a
  // prefixed key, but the bare id of an older build still counts and is removed with it.
  const Case cases[] = {
      {"max group member 0", [] { UD::setMaxGroupMember(0); }, [] { return store()->objectForKey("sys_max_group_member"); }, "80"},
      {"max group member -5", [] { UD::setMaxGroupMember(-5); }, [] { return Value(UD::getMaxGroupMember()); }, 80},
      {"max group member 200", [] { UD::setMaxGroupMember(200); }, [] { return store()->objectForKey("sys_max_group_member"); }, "200"},
      {"status interval 0", [] { UD::setGetStatusTimeInterval(0); }, [] { return Value(UD::getStatusTimeInterval()); }, 180},
      {"status interval 3 stored", [] { UD::setGetStatusTimeInterval(3); }, [] { return store()->objectForKey("sys_get_status_time_interval"); }, "3"},
      {"fresh isExit", [] {}, [] { return Value(UD::userIsExit()); }, true},
      {"saved isExit", [] { UD::saveUserIsExit(false); }, [] { return Value(UD::userIsExit()); }, false},
      {"fresh background", [] {}, [] { return Value(UD::getBackgroundSelected()); }, -1},
      {"background 0", [] { UD::setBackgroundSelected(0); }, [] { return Value(UD::getBackgroundSelected()); }, 0},
      {"fresh chat background", [] {}, [] { return Value(UD::getConvBackgroundSelected("g1")); }, -1},
      {"chat background key", [] { UD::setConvBackgroundSelected("g1", 2); }, [] { return store()->objectForKey("background_selected_of_g1"); }, 2},
      {"fresh robot", [] {}, [] { return Value(UD::getIRobotId()); }, -1},
      {"fresh rank", [] {}, [] { return Value(UD::getCurrentUserRank()); }, -1},
      {"absent unread", [] {}, [] { return Value(UD::getAppUnreadWithAppId(7)); }, 0},
      {"negative unread", [] { UD::saveAppUnreadWithAppId(7, -3); }, [] { return Value(UD::getAppUnreadWithAppId(7)); }, 0},
      {"unread key names the account", [] { UD::saveAppUnreadWithAppId(7, 5); }, [] { return store()->objectForKey("(null)_7_unread"); }, 5},
      {"absent logo path", [] {}, [] { return Value(UD::getUserLogoPath("amy")); }, ""},
      {"none logo path", [] { UD::setUserLogoPath(std::nullopt, "amy"); }, [] { return store()->objectForKey("user_logo_path_amy"); }, ""},
      {"absent work world", [] {}, [] { return Value(UD::getWorkWorldIsreload()); }, ""},
      {"absent cloud token", [] {}, [] { return Value(UD::getCloudFileToken()); }, ""},
      {"absent plahu token", [] {}, [] { return Value(UD::getPlaHuAppToken()); }, ""},
      {"int text", [] { UD::setCompId(42); }, [] { return store()->objectForKey("comp_id"); }, "42"},
      {"storage sum", [] { UD::setPicStorage(Value(5000000000LL)); UD::setFileStorage(Value(7)); }, [] { return Value(UD::getAllStorage()); }, 5000000007LL},
      {"group name flag", [] { UD::saveModifyGroupNameFlag("c9"); }, [] { return Value(UD::isGroupNameModify("c9")); }, true},
      {"group name flag removed", [] { UD::saveModifyGroupNameFlag("c9"); UD::removeModifyGroupNameFlag("c9"); }, [] { return Value(UD::isGroupNameModify("c9")); }, false},
      {"group name flag key space", [] { UD::saveModifyGroupNameFlag("2002"); }, [] { return store()->objectForKey("modifyGroupName.2002"); }, 1},
      {"group name flag leaves the bare id", [] { UD::saveModifyGroupNameFlag("2002"); }, [] { return store()->objectForKey("2002"); }, Value()},
      {"older build's group name flag", [] { store()->set("c9", Value(1)); }, [] { return Value(UD::isGroupNameModify("c9")); }, true},
      {"older build's flag removed", [] { store()->set("c9", Value(1)); UD::removeModifyGroupNameFlag("c9"); }, [] { return Value(UD::isGroupNameModify("c9")); }, false},
      {"no group name flag for no id", [] { UD::saveModifyGroupNameFlag(""); }, [] { return Value(UD::isGroupNameModify("")); }, false},
      {"new app version falls back", [] { UD::setNewAppVersion(""); }, [] { return Value(UD::getNewAppVersion()); }, "3.2.0"},
      {"torvelin head 0", [] { UD::setTorVelinModifyHead("0"); }, [] { return Value(UD::getTorVelinModifyHead()); }, false},
      {"torvelin head 1", [] { UD::setTorVelinModifyHead("1"); }, [] { return Value(UD::getTorVelinModifyHead()); }, true},
  };
  for (const Case& c : cases) {
    // Only the store is emptied between rows. Keychain items and configuration carry over, so a
    // row that expects an absent value must not follow one that puts it there.
    for (const auto& key : store()->dictionaryRepresentation().keys()) store()->removeObjectForKey(key);
    c.act();
    EXPECT_EQ(c.read(), c.expected) << c.what;
  }
}

TEST_F(FoundationTest, EmptyValuesLeaveStoredOnesUnchanged) {
  UD::saveLoginToken("tok-1");
  UD::saveLoginToken("");
  EXPECT_EQ(UD::getLoginToken(), "tok-1");

  UD::setDaibanUnreadRul("https://todo.example/unread");
  // Capturing starts after the valid address is set, so the message found below can only come from
  // the two rejected calls.
  LogCapture log;
  UD::setDaibanUnreadRul(std::nullopt);
  UD::setDaibanUnreadRul("");
  EXPECT_EQ(UD::getDaibanUnreadUrl(), "https://todo.example/unread");
  EXPECT_TRUE(log.contains("setDaibanUnreadRul url不合法"));

  UD::saveWorkWorldIsreload("1");
  UD::saveWorkWorldIsreload(std::nullopt);
  EXPECT_EQ(UD::getWorkWorldIsreload(), "1");
}

TEST_F(FoundationTest, CurrentServerFallsBackToThePrimaryServer) {
  uVarloConfig::getConfig().setPrimaryServerUrl("primary.host");
  EXPECT_EQ(UD::getCurrentServer(), "primary.host");
  // An empty name counts as no choice, so the getter falls back here just as it does when nothing
  // was stored.
  UD::setCurrentServer("");
  EXPECT_EQ(UD::getCurrentServer(), "primary.host");
  UD::setCurrentServer("switched.host");
  EXPECT_EQ(UD::getCurrentServer(), "switched.host");
}

TEST_F(FoundationTest, DigestHas28LowerHexDigits) {
  // openssl md5 of the UTF-8 bytes, first 28 digits.
  EXPECT_EQ(UD::md5HexDigest("zhangsan"), "01d7f40760960e7bd9443513f22a");
  // The full MD5 has 32 digits and the last four are cut. Account files and keychain items are
  // named by this digest, so a change in its length or input would orphan the stored ones.
  EXPECT_EQ(UD::md5HexDigest(""), "d41d8cd98f00b204e9800998ecf8");
  EXPECT_EQ(UD::md5HexDigest("  "), "23b58def11b45727d3351702515f");
}

TEST_F(FoundationTest, TokensLiveInTheKeychainNotTheDefaultsFile) {
  UD::saveVESKToken("vesk-secret");
  UD::saveLoginToken("login-secret");
  UD::savePlaHuAppToken("plahu-secret");
  // The values must be on disk before the file is searched; otherwise a leaked secret still held
  // in memory would go unnoticed.
  ASSERT_TRUE(store()->synchronize());

  auto file = platform::readWholeText(store()->path());
  ASSERT_TRUE(file.ok());
  for (const char* secret : {"vesk-secret", "login-secret", "plahu-secret"}) {
    EXPECT_EQ(file->find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(UD::getVESKToken(), "vesk-secret");
  EXPECT_EQ(UD::getPlaHuAppToken(), "plahu-secret");
  struct stat st;
  ASSERT_EQ(::stat(store()->path().c_str(), &st), 0);
  // The mask drops the file type bits of st_mode, leaving the permissions: read and write for the
  // owner, nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the defaults file is the user's alone";
}

TEST_F(FoundationTest, ValuesOfEarlierVersionsMoveIntoTheKeychain) {
  store()->set("accesstoken", "old-token");
  store()->set("user_password", "old-password");
  store()->set("account_info", platform::Dictionary{{"amy", "pw1"}});

  EXPECT_EQ(UD::getVESKToken(), "old-token");
  EXPECT_EQ(UD::getUserPassword(), "old-password");
  EXPECT_EQ(UD::getAccountInfo(), (platform::Dictionary{{"amy", "pw1"}}));
  // The first read moved each value, so the old keys must be gone. That makes the second round of
  // reads below a proof that the keychain holds them.
  for (const char* key : {"accesstoken", "user_password", "account_info"}) {
    EXPECT_TRUE(store()->objectForKey(key).isAbsent()) << key;
  }
  EXPECT_EQ(UD::getVESKToken(), "old-token") << "read again from the keychain";
  EXPECT_EQ(UD::getUserPassword(), "old-password");
  EXPECT_EQ(UD::getAccountInfo(), (platform::Dictionary{{"amy", "pw1"}}));
}

TEST_F(FoundationTest, AnUnreadableKeychainLosesNoStoredValue) {
  const std::string folder = platform::AppHome::library() + "/Keychains";
  // With both keychain files overwritten, the move cannot succeed. The getter must still hand out
  // the old value and may delete it from the store only after the keychain write worked, or the
  // user would lose it.
  testing::writeText(folder + "/items.sealed", "damaged");
  testing::writeText(folder + "/install.key", "damaged");
  store()->set("accesstoken", "old-token");
  store()->set("user_password", "old-password");

  LogCapture log;
  EXPECT_EQ(UD::getVESKToken(), "old-token");
  EXPECT_EQ(UD::getUserPassword(), "old-password");
  EXPECT_EQ(store()->objectForKey("accesstoken"), Value("old-token")) << "kept until the keychain holds it";
  EXPECT_EQ(store()->objectForKey("user_password"), Value("old-password"));
  EXPECT_TRUE(log.contains("keychain item not written"));
}

TEST_F(FoundationTest, PlainAccountStorageKeepsThePasswordInTheKeychain) {
  uVarloConfig::getConfig().setNeedFixSecurityGap(false);
  // The account is trimmed before it is stored, and the keys built from it below use the trimmed
  // name.
  UD::setPassword("s3cret", "  zhangsan \n");
  EXPECT_EQ(store()->objectForKey("user_account"), Value("zhangsan"));
  EXPECT_TRUE(store()->objectForKey("user_password").isAbsent());
  EXPECT_EQ(UD::getUserAccount(), "zhangsan");
  EXPECT_EQ(UD::getUserPassword(), "s3cret");
  EXPECT_EQ(UD::getLoginToken(), "");
  UD::saveLoginToken("t");
  // The item name joins the account and a suffix, so a login token is found only under the account
  // it was saved for.
  EXPECT_EQ(platform::Keychain::shared()->copyGenericPassword(UD::kTokenService, "zhangsan_loginToken").ok(), true);
}

// Runs with the security switch on. An account then has two halves under one digest: a keychain
// item with the password and a documents file with the name.
class SecureAccountTest : public FoundationTest {
 protected:
  void SetUp() override { uVarloConfig::getConfig().setNeedFixSecurityGap(true); }
  // A failed lookup also gives an empty list, so a comparison with an expected digest fails
  // instead of reading an unset value.
  std::vector<std::string> secureAccounts() {
    auto a = platform::Keychain::shared()->accounts(UD::kSecureAccountService);
    return a.ok() ? a.value : std::vector<std::string>{};
  }
};

TEST_F(SecureAccountTest, ThePasswordIsOnlyInTheKeychain) {
  UD::setPassword("s3cret", " zhangsan ");
  const std::string digest = UD::md5HexDigest("zhangsan");
  EXPECT_EQ(secureAccounts(), std::vector<std::string>{digest});
  EXPECT_TRUE(platform::pathExists(documents(digest))) << "the account file";
  EXPECT_FALSE(platform::pathExists(documents(UD::md5HexDigest("s3cret")))) << "no file named by the password";
  auto names = platform::listFolder(platform::AppHome::documents());
  ASSERT_TRUE(names.ok());
  for (const auto& name : *names) {
    // Looks through the contents of the files, since the check above covers only a file named by
    // the password digest. Entries that cannot be read as text are passed over.
    auto text = platform::readWholeText(documents(name));
    if (text) {
      EXPECT_EQ(text->find("s3cret"), std::string::npos) << name;
    }
  }
  EXPECT_TRUE(store()->objectForKey("user_password").isAbsent());
  EXPECT_EQ(UD::getUserAccount(), "zhangsan");
  EXPECT_EQ(UD::getUserPassword(), "s3cret");
}

TEST_F(SecureAccountTest, ASecondAccountReplacesTheFirstWithItsFiles) {
  UD::setPassword("pw-one", "first");
  UD::setPassword("pw-two", "second");
  // One account is kept at a time. The getters take no account name, so a leftover item would
  // leave open which account they mean.
  EXPECT_EQ(secureAccounts(), std::vector<std::string>{UD::md5HexDigest("second")});
  EXPECT_FALSE(platform::pathExists(documents(UD::md5HexDigest("first"))));
  EXPECT_EQ(UD::getUserAccount(), "second");
  EXPECT_EQ(UD::getUserPassword(), "pw-two");
}

TEST_F(SecureAccountTest, MissingItemOrFileMeansNoAccount) {
  EXPECT_EQ(UD::getUserAccount(), std::nullopt);
  EXPECT_EQ(UD::getUserPassword(), std::nullopt);
  UD::setPassword("pw", "amy");
  // The keychain item stays behind here, yet without the file there is no account. The answer is
  // nullopt, not empty text.
  platform::removeItem(documents(UD::md5HexDigest("amy")));
  EXPECT_EQ(UD::getUserAccount(), std::nullopt);
}

TEST_F(SecureAccountTest, APasswordFileOfAnEarlierVersionMovesIntoTheKeychain) {
  // Earlier versions: item secret = password digest, password in that file.
  const std::string account = UD::md5HexDigest("amy");
  // In the old layout this digest plays two parts: it is the secret of the keychain item and the
  // name of the file with the real password. Reading must follow it to the file, store the content
  // as the new secret and then delete the file.
  const std::string password = UD::md5HexDigest("old-pw");
  ASSERT_TRUE(platform::atomicWrite(documents(account), "amy").isOk());
  ASSERT_TRUE(platform::atomicWrite(documents(password), "old-pw").isOk());
  ASSERT_EQ(platform::Keychain::shared()->addGenericPassword(UD::kSecureAccountService, account, password), 0);

  EXPECT_EQ(UD::getUserPassword(), "old-pw");
  EXPECT_FALSE(platform::pathExists(documents(password)));
  // With the file gone, this read depends on the keychain; it would give the digest if the secret
  // had not been replaced.
  EXPECT_EQ(UD::getUserPassword(), "old-pw");
  EXPECT_EQ(UD::getUserAccount(), "amy");

  UD::setPassword("new-pw", "bob");
  EXPECT_FALSE(platform::pathExists(documents(account))) << "the replaced account's file goes";
}

TEST_F(SecureAccountTest, AccountFilesGoThroughTheInstalledStore) {
  // Writes bytes in reverse and turns them back on reading, so the file on disk shows whether the
  // facade went through the installed store: abc must lie there as cba.
  struct Reversing final : EncryptedFileStore {
    std::optional<platform::Data> getDataWithPath(const std::string& path) const override {
      auto d = platform::readWholeFile(path);
      if (!d) return std::nullopt;
      return platform::Data(d->rbegin(), d->rend());
    }
    bool saveFileWithPath(const std::string& path, const platform::Data& bytes) const override {
      return platform::atomicWrite(path, platform::Data(bytes.rbegin(), bytes.rend())).isOk();
    }
  };
  setEncryptedFileStore(std::make_shared<Reversing>());
  UD::setPassword("pw", "abc");
  auto raw = platform::readWholeText(documents(UD::md5HexDigest("abc")));
  // The installed store is global. It is reset before the assertions because a failing ASSERT
  // leaves the test at once and would pass the reversing store on to later tests.
  setEncryptedFileStore(nullptr);
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(*raw, "cba");
}

TEST_F(FoundationTest, PerAccountKeysFollowTheAccount) {
  uVarloConfig::getConfig().setNeedFixSecurityGap(false);
  UD::setPassword("p", "amy");
  UD::saveCUrrentUserRank(Value(5));
  UD::saveRedDotOfAppId(3, true);
  EXPECT_EQ(store()->objectForKey("current_user_rank_amy"), Value(5));
  EXPECT_EQ(store()->objectForKey("amy_mark_id_3"), Value(true));
  // The keys contain the current account, so after the switch the getters look under bob and find
  // nothing: rank -1 and no red dot, whatever amy had saved.
  UD::setPassword("p", "bob");
  EXPECT_EQ(UD::getCurrentUserRank(), -1);
  EXPECT_FALSE(UD::getRedDotOfAppId(3));
}

TEST_F(FoundationTest, RankListIsFetchedSignedAndStored) {
  uVarloConfig::getConfig().setNeedFixSecurityGap(false);
  UD::setPassword("p", "amy");
  platform::HttpTestServer server;
  server.route("GET", "/FilesService/getUserLevel", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, R"({"code":0,"data":[1,2,3]})", "application/json");
  });
  ASSERT_TRUE(server.start().isOk());
  uVarloConfig::getConfig().setFileServerUrl("127.0.0.1");
  uVarloConfig::getConfig().setFileServerPort(Value(server.port()));
  auto session = loginAs("1001");
  session->current = CurrentUser{1001, "E1001", "Amy"};
  // The t parameter of the request comes from this value and not from the clock, which is why the
  // query can be compared exactly below.
  session->serverTime = 1767225600;

  // The list is stored when the answer arrives, not when this call returns, so the test runs
  // virtual time until it appears or the limit of 30 is reached.
  UD::saveRankArray();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !UD::getRankArray().empty(); }, 30));
  EXPECT_EQ(UD::getRankArray(), (platform::Array{1, 2, 3}));
  ASSERT_EQ(server.requestCount(), 1u);
  const std::string query = server.requests()[0].query;
  EXPECT_EQ(query.substr(0, query.find("&mdkey=")), "userid=1001&t=1767225600");
  // The 7 is the length of "&mdkey=", so what remains is the signature, which must be the last
  // parameter. Its length is checked, not its value.
  EXPECT_EQ(query.size() - query.find("&mdkey=") - 7, 32u) << "a 32-digit MD5 signature";

  server.route("GET", "/FilesService/getUserLevel", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, "<html>not json</html>");
  });
  // The status is still 200, so the body alone marks the answer as unusable. The stored list is
  // then cleared, not kept from the earlier fetch.
  UD::saveRankArray();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return UD::getRankArray().empty(); }, 30));
  server.stop();
}

}  // namespace
}  // namespace foundation
