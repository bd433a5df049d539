/*
 * Runs password and RSA key storage against two backends, one in memory and one that keeps sealed
 * files under the test home's library folder. The parameterised tests fill a keychain from open()
 * and then call open() again, so the second handle must show what the first one stored. The
 * file-only tests look at bytes and permissions on disk, then damage the key or the sealed items
 * and expect operations to be refused with the file unchanged. The remaining tests use a storage
 * whose saves fail on a flag, and the shared keychain under two homes in turn.
 */
#include "platform/keychain.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/testsupport/scoped_home.h"

namespace platform {
namespace {

using KeyClass = Keychain::KeyClass;

// Copies exactly the viewed characters, without a terminating NUL, so the result can be compared
// byte for byte with what the keychain returns.
Data dataOf(std::string_view s) { return Data(s.begin(), s.end()); }

// std::search gives the end iterator when there is no match. An empty haystack therefore contains
// nothing, so a caller that expects false has to check first that it read some bytes.
bool contains(const Data& haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The same behaviour must hold on the in-memory and the file backend.
class KeychainTest : public ::testing::TestWithParam<bool /*file backed*/> {
 protected:
  std::string folder() const { return AppHome::library() + "/Keychains"; }
  // In memory mode each call hands back the same object, so reopening is trivially the same store.
  // In file mode each call builds a new Keychain over the same folder, and earlier items can only
  // come from disk.
  std::shared_ptr<Keychain> open() {
    if (!GetParam()) return memory_;
    return std::make_shared<Keychain>(makeFileKeychainStorage(folder()));
  }

  ScopedTestHome home_;
  std::shared_ptr<Keychain> memory_ = Keychain::inMemory();
};

// The generator turns the bool into a suffix, so a failing run reads like
// Backends/KeychainTest.RsaKeysByTagGiveUsableHandles/File.
INSTANTIATE_TEST_SUITE_P(Backends, KeychainTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(KeychainTest, GenericPasswordsRoundTripWithThePhoneStatuses) {
  auto kc = open();
  const Data secret = {'p', 0, 'w', 0xff};  // values are bytes, NULs included
  EXPECT_EQ(kc->addGenericPassword("svc", "alice", secret), kKeychainSuccess);
  EXPECT_EQ(kc->addGenericPassword("svc", "alice", dataOf("other")), kKeychainDuplicateItem);
  EXPECT_EQ(kc->copyGenericPassword("svc", "alice").value, secret) << "a duplicate add changes nothing";

  EXPECT_EQ(kc->updateGenericPassword("svc", "alice", dataOf("new")), kKeychainSuccess);
  KeychainAnswer<Data> copied = kc->copyGenericPassword("svc", "alice");
  EXPECT_EQ(copied.status, kKeychainSuccess);
  EXPECT_EQ(copied.value, dataOf("new"));

  // Service and account together identify an item: a known service with an unknown account misses,
  // and so does the reverse.
  EXPECT_EQ(kc->copyGenericPassword("svc", "bob").status, kKeychainItemNotFound);
  EXPECT_EQ(kc->copyGenericPassword("other", "alice").status, kKeychainItemNotFound);
  EXPECT_EQ(kc->updateGenericPassword("svc", "bob", dataOf("x")), kKeychainItemNotFound);
  EXPECT_EQ(kc->deleteGenericPassword("svc", "bob"), kKeychainItemNotFound);
  // An empty service or account is a bad parameter, which is a different answer from a well-formed
  // name that has no item.
  EXPECT_EQ(kc->addGenericPassword("", "alice", dataOf("x")), kKeychainParam);
  EXPECT_EQ(kc->addGenericPassword("svc", "", dataOf("x")), kKeychainParam);

  EXPECT_EQ(kc->deleteGenericPassword("svc", "alice"), kKeychainSuccess);
  EXPECT_EQ(kc->copyGenericPassword("svc", "alice").status, kKeychainItemNotFound);
  EXPECT_EQ(kc->deleteGenericPassword("svc", "alice"), kKeychainItemNotFound);
}

TEST_P(KeychainTest, AccountsComeInCreationOrderAndSurviveReopening) {
  {
    // The inner scope drops this handle before the second open(), so the file backend has to load
    // the list again.
    auto kc = open();
    // A service without accounts answers "not found", not success with an empty list.
    EXPECT_EQ(kc->accounts("svc").status, kKeychainItemNotFound);
    for (const char* account : {"carol", "alice", "bob", "dave"}) {
      ASSERT_EQ(kc->addGenericPassword("svc", account, dataOf(account)), kKeychainSuccess);
    }
    // Belongs to another service and must not show up in the list for "svc".
    ASSERT_EQ(kc->addGenericPassword("elsewhere", "zed", dataOf("z")), kKeychainSuccess);
    ASSERT_EQ(kc->updateGenericPassword("svc", "carol", dataOf("changed")), kKeychainSuccess);  // keeps its place
    ASSERT_EQ(kc->deleteGenericPassword("svc", "alice"), kKeychainSuccess);
    ASSERT_EQ(kc->addGenericPassword("svc", "alice", dataOf("again")), kKeychainSuccess);  // now the newest
    ASSERT_EQ(kc->deleteGenericPassword("svc", "dave"), kKeychainSuccess);
  }
  auto kc = open();
  KeychainAnswer<std::vector<std::string>> accounts = kc->accounts("svc");
  EXPECT_EQ(accounts.status, kKeychainSuccess);
  // Adding gives carol, alice, bob, dave. Deleting and re-adding alice moves her to the end, and
  // deleting dave leaves carol, bob, alice.
  EXPECT_EQ(accounts.value, (std::vector<std::string>{"carol", "bob", "alice"}));
  EXPECT_EQ(kc->copyGenericPassword("svc", "carol").value, dataOf("changed"));
  EXPECT_EQ(kc->accounts("elsewhere").value, std::vector<std::string>{"zed"});
}

TEST_P(KeychainTest, RsaKeysByTagGiveUsableHandles) {
  // Generated outside the inner scope because the private half is needed at the end to decrypt.
  Result<RsaKey> pair = RsaKey::generate(1024);
  ASSERT_TRUE(pair.ok());
  {
    auto kc = open();
    EXPECT_EQ(kc->addRsaPublicKey("RSAUtil_PubKey", *pair), kKeychainSuccess);
    EXPECT_EQ(kc->addRsaPublicKey("RSAUtil_PubKey", *pair), kKeychainDuplicateItem);
    EXPECT_EQ(kc->addRsaKey("RSAUtil_PrivKey", KeyClass::Private, *pair->publicKeyPkcs1Der()), kKeychainParam)
        << "a public key is not a private key";
    // The refused bytes must not be stored either; the lookup of "bad" further down checks that.
    EXPECT_EQ(kc->addRsaKey("bad", KeyClass::Public, dataOf("not a key")), kKeychainParam);
  }
  auto kc = open();
  KeychainAnswer<RsaKey> found = kc->copyRsaKey("RSAUtil_PubKey", KeyClass::Public);
  ASSERT_EQ(found.status, kKeychainSuccess);
  // Encrypting with the key read back and decrypting with the original pair proves that the stored
  // key is the matching half. PKCS#1 padding takes 11 bytes, so a 1024-bit key holds up to 117
  // bytes, and this text has 11.
  Result<Data> sealed = rsaEncryptPkcs1(found.value, "session key");
  ASSERT_TRUE(sealed.ok());
  EXPECT_EQ(*rsaDecryptPkcs1(*pair, *sealed), dataOf("session key"));
  // The same tag under the other class is a different entry, so class and tag both take part in
  // the lookup.
  EXPECT_EQ(kc->copyRsaKey("RSAUtil_PubKey", KeyClass::Private).status, kKeychainItemNotFound);
  EXPECT_EQ(kc->copyRsaKey("bad", KeyClass::Public).status, kKeychainItemNotFound);

  EXPECT_EQ(kc->deleteRsaKey("RSAUtil_PubKey", KeyClass::Public), kKeychainSuccess);
  EXPECT_EQ(kc->copyRsaKey("RSAUtil_PubKey", KeyClass::Public).status, kKeychainItemNotFound);
  EXPECT_EQ(kc->deleteRsaKey("RSAUtil_PubKey", KeyClass::Public), kKeychainItemNotFound);
}

class KeychainFileTest : public ::testing::Test {
 protected:
  std::string folder() const { return AppHome::library() + "/Keychains"; }
  std::string sealedPath() const { return folder() + "/items.sealed"; }
  std::string keyPath() const { return folder() + "/install.key"; }
  std::shared_ptr<Keychain> open() { return std::make_shared<Keychain>(makeFileKeychainStorage(folder())); }
  // A failed read gives empty data, so a missing file and an empty one look the same to the
  // caller.
  Data fileBytes(const std::string& path) {
    Result<Data> d = readWholeFile(path);
    return d.ok() ? *d : Data{};
  }
  // Keeps only the permission bits, without the file type. A failed stat gives 0, which matches
  // none of the modes expected below.
  mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  // Stores one item and checks that the store now fails to open after `damage`.
  void expectRefusedAfter(const std::function<void()>& damage, Status::Code code) {
    // The temporary keychain is gone at the end of this statement, so the damage happens with no
    // handle open. A failing ASSERT here leaves only this helper, not the test that called it.
    ASSERT_EQ(open()->addGenericPassword("svc", "alice", dataOf("hunter2")), kKeychainSuccess);
    damage();
    // Read after the damage: the refused calls must preserve the damaged bytes, not restore the
    // good ones.
    Data sealedBefore = fileBytes(sealedPath());
    auto kc = open();
    EXPECT_EQ(kc->openStatus().code(), code) << kc->openStatus().toString();
    EXPECT_FALSE(kc->openStatus().message().empty());
    EXPECT_EQ(kc->copyGenericPassword("svc", "alice").status, kKeychainDecode);
    EXPECT_EQ(kc->accounts("svc").status, kKeychainDecode);
    // The add matters most here, since a store that took the unreadable file for an empty one
    // would save over the old items.
    EXPECT_EQ(kc->addGenericPassword("svc", "bob", dataOf("x")), kKeychainDecode);
    EXPECT_EQ(kc->deleteGenericPassword("svc", "alice"), kKeychainDecode);
    EXPECT_EQ(fileBytes(sealedPath()), sealedBefore) << "the sealed items must stay as they were";
  }

  ScopedTestHome home_;
};

TEST_F(KeychainFileTest, TheFileHoldsNoClearTextAndIsPrivate) {
  const std::string secret = "correct horse battery staple";
  const std::string account = "alice@example.com";
  const std::string service = "TFROBEVUSEWNSDTNZZVOPPGPBA";
  ASSERT_EQ(open()->addGenericPassword(service, account, dataOf(secret)), kKeychainSuccess);

  Data file = fileBytes(sealedPath());
  ASSERT_FALSE(file.empty());
  // The fragments "correct" and "alice" also catch a file that leaks only part of a value.
  for (const std::string& clear : {secret, account, service, std::string("correct"), std::string("alice")}) {
    EXPECT_FALSE(contains(file, clear)) << clear;
  }
  EXPECT_EQ(fileBytes(keyPath()).size(), 32u);
  EXPECT_EQ(modeOf(sealedPath()), 0600u);
  EXPECT_EQ(modeOf(keyPath()), 0600u);
  EXPECT_EQ(modeOf(folder()), 0700u);
  // Each write seals afresh: the same items never give the same bytes twice.
  ASSERT_EQ(open()->updateGenericPassword(service, account, dataOf(secret)), kKeychainSuccess);
  EXPECT_NE(fileBytes(sealedPath()), file);
}

TEST_F(KeychainFileTest, AWrongKeyIsAClearErrorAndDestroysNothing) {
  Data goodKey;
  expectRefusedAfter(
      [&] {
        // The key is saved from inside the callback because the helper stores the first item of
        // this fresh home just before calling it.
        goodKey = fileBytes(keyPath());
        ASSERT_TRUE(atomicWrite(keyPath(), secureRandomBytes(32)).isOk());
      },
      Status::Code::Corrupt);
  // With the right key back, everything is still there.
  ASSERT_TRUE(atomicWrite(keyPath(), goodKey).isOk());
  auto kc = open();
  EXPECT_TRUE(kc->openStatus().isOk());
  EXPECT_EQ(kc->copyGenericPassword("svc", "alice").value, dataOf("hunter2"));
}

TEST_F(KeychainFileTest, AMissingKeyIsNeverReplacedOverSealedItems) {
  expectRefusedAfter([&] { ASSERT_TRUE(removeItem(keyPath()).isOk()); }, Status::Code::NotFound);
  // Opening must not create a new key, because items sealed with the lost one could not be read
  // with it.
  EXPECT_FALSE(pathExists(keyPath()));
}

TEST_F(KeychainFileTest, DamagedFilesAreRefusedUntouched) {
  struct Case {
    const char* what;
    std::function<void(Data&)> damage;
    Status::Code code;
  };
  // The version change at byte 4 has to be told apart from plain damage. Ten bytes still include
  // that position, yet such a short file counts as corrupt.
  const Case cases[] = {
      {"a flipped byte", [](Data& d) { d[d.size() / 2] ^= 1; }, Status::Code::Corrupt},
      {"truncated", [](Data& d) { d.resize(d.size() - 1); }, Status::Code::Corrupt},
      {"too short for a header", [](Data& d) { d.resize(10); }, Status::Code::Corrupt},
      {"unknown version", [](Data& d) { d[4] = 9; }, Status::Code::Unsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own home; otherwise the store damaged by the previous case would refuse
    // the helper's first add. The path helpers ask AppHome on each call, so they follow the
    // change.
    ScopedTestHome fresh;
    expectRefusedAfter(
        [&] {
          Data d = fileBytes(sealedPath());
          c.damage(d);
          ASSERT_TRUE(atomicWrite(sealedPath(), d).isOk());
        },
        c.code);
  }
}

// A storage whose saves fail on demand.
class FailingStorage final : public KeychainStorage {
 public:
  // Borrows the flag, so the caller's bool must outlive the storage and can be flipped while the
  // keychain is in use.
  explicit FailingStorage(bool* failSaves) : failSaves_(failSaves) {}
  // Before the first save this is empty data, which the keychain has to accept as a store without
  // items.
  Result<Data> load() override { return saved_; }
  Status save(const Data& plain) override {
    if (*failSaves_) return Status::ioError("disk full");
    saved_ = plain;
    return Status::ok();
  }

 private:
  bool* failSaves_;
  Data saved_;
};

TEST(KeychainSaveFailureTest, AFailedSaveChangesNothing) {
  // Declared before the keychain and so destroyed after it, which keeps the borrowed pointer
  // valid.
  bool failSaves = false;
  Keychain kc(std::make_unique<FailingStorage>(&failSaves));
  ASSERT_EQ(kc.addGenericPassword("svc", "alice", dataOf("one")), kKeychainSuccess);
  failSaves = true;
  EXPECT_EQ(kc.addGenericPassword("svc", "bob", dataOf("two")), kKeychainIoError);
  EXPECT_EQ(kc.updateGenericPassword("svc", "alice", dataOf("changed")), kKeychainIoError);
  EXPECT_EQ(kc.deleteGenericPassword("svc", "alice"), kKeychainIoError);
  // The keychain's own view must also be unchanged: no bob, alice still listed, and her old value
  // "one".
  EXPECT_EQ(kc.accounts("svc").value, std::vector<std::string>{"alice"});
  EXPECT_EQ(kc.copyGenericPassword("svc", "alice").value, dataOf("one"));
}

TEST(KeychainSharedTest, LivesUnderLibraryOfEachHome) {
  {
    ScopedTestHome home;
    ASSERT_EQ(Keychain::shared()->addGenericPassword("svc", "alice", dataOf("pw")), kKeychainSuccess);
    EXPECT_TRUE(pathExists(AppHome::library() + "/Keychains/items.sealed"));
    EXPECT_EQ(Keychain::shared()->copyGenericPassword("svc", "alice").value, dataOf("pw"));
  }
  ScopedTestHome other;
  // The first home has ended, so the shared keychain must now answer from the new one, where alice
  // was not added.
  EXPECT_EQ(Keychain::shared()->copyGenericPassword("svc", "alice").status, kKeychainItemNotFound);
}

}  // namespace
}  // namespace platform
