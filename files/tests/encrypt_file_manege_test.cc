// The encrypted file store against the openssl command line: envelopes it
// writes are opened with `openssl kdf`, `dgst` and `enc`, and envelopes made
// with those commands are read by the store.
#include "files/encrypt_file_manege.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "files/file_services.h"
#include "foundation/encrypted_file_store.h"
#include "foundation/secrets.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/crypto.h"
#include "platform/files.h"

namespace files {
namespace {

using platform::Data;

Data bytesOf(std::string_view s) { return Data(s.begin(), s.end()); }

class EncryptFileTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true); }
  void TearDown() override { foundation::setEncryptedFileStore(nullptr); }

  std::string dir() const { return home_.base(); }
  std::string path(const std::string& name) const { return dir() + "/" + name; }
  static std::string password() { return foundation::Secrets::get(foundation::secret::kEncryptedFilePassword); }

  // Runs a shell command; its standard output, or a test failure.
  std::string run(const std::string& command) {
    const std::string out = path("openssl.out");
    const int rc = std::system((command + " > '" + out + "' 2>&1").c_str());
    auto text = platform::readWholeText(out);
    EXPECT_EQ(rc, 0) << command << "\n" << (text.ok() ? *text : "");
    return text.ok() ? *text : "";
  }
  // PBKDF2-HMAC-SHA1, 10,000 rounds, 32 bytes, as hex, by the command line.
  std::string opensslKey(const Data& salt) {
    std::string hex = run("openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt hexpass:" +
                          platform::hexString(password()) + " -kdfopt hexsalt:" + platform::hexString(salt) +
                          " -kdfopt iter:10000 PBKDF2");
    std::string clean;
    for (char ch : hex) {
      if (std::isxdigit(static_cast<unsigned char>(ch))) clean += static_cast<char>(std::tolower(ch));
    }
    return clean;
  }
  void write(const std::string& name, const Data& bytes) {
    ASSERT_TRUE(platform::atomicWrite(path(name), bytes).isOk());
  }
  Data read(const std::string& name) {
    auto bytes = platform::readWholeFile(path(name));
    EXPECT_TRUE(bytes.ok()) << name;
    return bytes.ok() ? *bytes : Data{};
  }
};

TEST_F(EncryptFileTest, TheCommandLineOpensWhatTheStoreWrote) {
  ASSERT_EQ(password().size(), 32u);  // the deployment's, from Secrets.plist
  const std::string text = "收据 and a file body that spans more than one block.";
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("doc.bin"), bytesOf(text)));
  const Data env = read("doc.bin");
  const std::size_t padded = (text.size() / 16 + 1) * 16;
  ASSERT_EQ(env.size(), 34 + padded + 32);
  EXPECT_EQ(env[0], 3);
  EXPECT_EQ(env[1], 1);

  const Data encSalt(env.begin() + 2, env.begin() + 10);
  const Data authSalt(env.begin() + 10, env.begin() + 18);
  const std::string iv = platform::hexString(platform::ByteView(env.data() + 18, 16));
  write("signed.bin", Data(env.begin(), env.end() - 32));
  write("cipher.bin", Data(env.begin() + 34, env.end() - 32));
  const std::string mac = run("openssl dgst -sha256 -mac HMAC -macopt hexkey:" + opensslKey(authSalt) +
                              " -r '" + path("signed.bin") + "'");
  EXPECT_EQ(mac.substr(0, 64), platform::hexString(platform::ByteView(env.data() + env.size() - 32, 32)));
  run("openssl enc -d -aes-256-cbc -K " + opensslKey(encSalt) + " -iv " + iv + " -in '" + path("cipher.bin") +
      "' -out '" + path("plain.txt") + "'");
  EXPECT_EQ(read("plain.txt"), bytesOf(text));
}

TEST_F(EncryptFileTest, TheStoreOpensWhatTheCommandLineMade) {
  const std::string text = "made by openssl\n";
  write("plain.txt", bytesOf(text));
  const Data salts = platform::secureRandomBytes(32);
  const Data encSalt(salts.begin(), salts.begin() + 8);
  const Data authSalt(salts.begin() + 8, salts.begin() + 16);
  const Data iv(salts.begin() + 16, salts.end());
  run("openssl enc -aes-256-cbc -K " + opensslKey(encSalt) + " -iv " + platform::hexString(iv) + " -in '" +
      path("plain.txt") + "' -out '" + path("cipher.bin") + "'");
  Data env = {3, 1};
  env.insert(env.end(), salts.begin(), salts.end());
  const Data cipher = read("cipher.bin");
  env.insert(env.end(), cipher.begin(), cipher.end());
  write("signed.bin", env);
  const std::string mac = run("openssl dgst -sha256 -mac HMAC -macopt hexkey:" + opensslKey(authSalt) +
                              " -binary -out '" + path("mac.bin") + "' '" + path("signed.bin") + "'");
  const Data macBytes = read("mac.bin");
  ASSERT_EQ(macBytes.size(), 32u);
  env.insert(env.end(), macBytes.begin(), macBytes.end());
  write("from-openssl.bin", env);

  auto plain = EncryptFileManege::getDataWithPath(path("from-openssl.bin"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, bytesOf(text));
}

TEST_F(EncryptFileTest, EnvelopesReadBackOnlyWhole) {
  // Empty data is one block of padding: 34 + 16 + 32 bytes.
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("empty.bin"), Data{}));
  EXPECT_EQ(read("empty.bin").size(), 82u);
  auto empty = EncryptFileManege::getDataWithPath(path("empty.bin"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(EncryptFileManege::saveFileWithPath(path("none.bin"), std::nullopt));
  EXPECT_FALSE(platform::pathExists(path("none.bin")));

  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("doc.bin"), bytesOf("payload")));
  const Data good = read("doc.bin");
  struct Case {
    const char* what;
    Data bytes;
  };
  Data lastByte = good;
  lastByte.back() ^= 0x01;
  Data cipherByte = good;
  cipherByte[40] ^= 0x80;
  const Case damaged[] = {
      {"last byte", lastByte},
      {"cipher byte", cipherByte},
      {"cut short", Data(good.begin(), good.end() - 1)},
      {"header only", Data(good.begin(), good.begin() + 34)},
  };
  for (const Case& c : damaged) {
    write("damaged.bin", c.bytes);
    EXPECT_FALSE(EncryptFileManege::getDataWithPath(path("damaged.bin"))) << c.what;
  }
  // Files without the envelope header were written plain: read as they are.
  write("plain.png", bytesOf("\x89PNG plain picture"));
  EXPECT_EQ(EncryptFileManege::getDataWithPath(path("plain.png")), bytesOf("\x89PNG plain picture"));
  EXPECT_FALSE(EncryptFileManege::getDataWithPath(path("missing.bin")));

  // Switch off: bytes as they are, envelopes included.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
  EXPECT_EQ(EncryptFileManege::getDataWithPath(path("doc.bin")), good);
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("off.txt"), bytesOf("as is")));
  EXPECT_EQ(read("off.txt"), bytesOf("as is"));
}

TEST_F(EncryptFileTest, PlainSizeComesFromTheLastBlock) {
  constexpr std::size_t kMiB = 1 << 20;
  for (std::size_t size : {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{17}, kMiB + 3}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("sized.bin"), Data(size, 0x5a)));
    EXPECT_EQ(EncryptFileManege::plainSizeOfFile(path("sized.bin")), size);
  }
  // Only an envelope with sound padding has a plain size.
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("doc.bin"), bytesOf("seventeen bytes!!")));
  const Data good = read("doc.bin");
  Data badPadding = good;
  badPadding[good.size() - 32 - 16 - 1] ^= 0x01;  // flips the last padding byte through CBC
  const Data damaged[] = {badPadding, Data(good.begin(), good.end() - 1), Data(good.begin(), good.begin() + 66),
                          bytesOf("plain text, no envelope at all, long enough for one")};
  for (const Data& bytes : damaged) {
    write("damaged.bin", bytes);
    EXPECT_FALSE(EncryptFileManege::plainSizeOfFile(path("damaged.bin"))) << bytes.size();
  }
  EXPECT_FALSE(EncryptFileManege::plainSizeOfFile(path("missing.bin")));
}

TEST_F(EncryptFileTest, FilesAreOwnerOnlyInOwnerOnlyFolders) {
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("new/folder/doc.bin"), bytesOf("x")));
  auto file = platform::itemAttributes(path("new/folder/doc.bin"));
  auto folder = platform::itemAttributes(path("new/folder"));
  ASSERT_TRUE(file.ok() && folder.ok());
  EXPECT_EQ(file->permissions, 0600u);
  EXPECT_EQ(folder->permissions, 0700u);
}

TEST_F(EncryptFileTest, EncryptingAFileInPlace) {
  write("download.pdf", bytesOf("%PDF a finished download"));
  EncryptFileManege::encryptExistFile(path("download.pdf"));
  const Data once = read("download.pdf");
  EXPECT_TRUE(EncryptFileManege::hasEnvelopeHeader(once));
  EXPECT_EQ(EncryptFileManege::getDataWithPath(path("download.pdf")), bytesOf("%PDF a finished download"));
  // A second call leaves the envelope alone instead of wrapping it again.
  EncryptFileManege::encryptExistFile(path("download.pdf"));
  EXPECT_EQ(read("download.pdf"), once);
  EncryptFileManege::encryptExistFile(path("missing.pdf"));
  EXPECT_FALSE(platform::pathExists(path("missing.pdf")));

  // Switch off: untouched.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
  write("plain.txt", bytesOf("plain"));
  EncryptFileManege::encryptExistFile(path("plain.txt"));
  EXPECT_EQ(read("plain.txt"), bytesOf("plain"));
}

TEST_F(EncryptFileTest, AFailedWriteKeepsTheOldFile) {
  write("download.pdf", bytesOf("%PDF the only copy"));
  // A deployment without the file password cannot make an envelope.
  useOwnMainBundle("NoSecrets");
  EncryptFileManege::encryptExistFile(path("download.pdf"));
  EXPECT_EQ(read("download.pdf"), bytesOf("%PDF the only copy"));
  EXPECT_FALSE(EncryptFileManege::saveFileWithPath(path("download.pdf"), bytesOf("new")));
  EXPECT_EQ(read("download.pdf"), bytesOf("%PDF the only copy"));

  // A folder in the file's place: the rename fails, the folder stays.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
  ASSERT_TRUE(platform::createFolder(path("busy/inside")).isOk());
  EXPECT_FALSE(EncryptFileManege::saveFileWithPath(path("busy"), bytesOf("new")));
  EXPECT_TRUE(platform::isFolder(path("busy/inside")));
}

// The envelope as one pass over the whole body makes it; streamed files must
// come out byte for byte the same.
Data wholeEnvelope(const Data& plain, const std::string& pass, const Data& salts) {
  const platform::ByteView s(salts);
  auto encKey = platform::pbkdf2HmacSha1(pass, platform::ByteView(s.data(), 8), 10000, 32);
  auto authKey = platform::pbkdf2HmacSha1(pass, platform::ByteView(s.data() + 8, 8), 10000, 32);
  auto cipher = platform::aesEncrypt(*encKey, platform::CipherMode::Cbc, platform::ByteView(s.data() + 16, 16), plain,
                                     platform::Padding::Pkcs7);
  Data env = {3, 1};
  env.insert(env.end(), salts.begin(), salts.end());
  env.insert(env.end(), cipher->begin(), cipher->end());
  const Data mac = platform::hmacSha256(*authKey, env);
  env.insert(env.end(), mac.begin(), mac.end());
  return env;
}

TEST_F(EncryptFileTest, EachFileKeyIsDerivedOncePerProcess) {
  // An account file written by an earlier run: its salts are new to this process.
  write("account", wholeEnvelope(bytesOf("alice"), password(), platform::secureRandomBytes(32)));
  const std::uint64_t before = EncryptFileManege::keyDerivations();
  for (int read = 0; read < 3; ++read) {
    EXPECT_EQ(EncryptFileManege::getDataWithPath(path("account")), bytesOf("alice"));
    EXPECT_EQ(EncryptFileManege::plainSizeOfFile(path("account")), 5u);
  }
  EXPECT_EQ(EncryptFileManege::keyDerivations() - before, 2u);  // its two keys, once each
  // A file written now gets fresh salts, whose keys its reads then reuse.
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(path("password"), bytesOf("secret")));
  EXPECT_EQ(EncryptFileManege::getDataWithPath(path("password")), bytesOf("secret"));
  EXPECT_EQ(EncryptFileManege::keyDerivations() - before, 4u);
  // A wrong password is a key of its own, never one kept for the right one.
  EXPECT_FALSE(EncryptFileManege::decryptData(read("account"), password() + "x").ok());
  EXPECT_EQ(EncryptFileManege::keyDerivations() - before, 6u);
}

TEST_F(EncryptFileTest, StreamedFilesEqualTheWholeBufferEnvelope) {
  Data salts(32);
  for (std::size_t i = 0; i < salts.size(); ++i) salts[i] = static_cast<std::uint8_t>(i * 7 + 1);
  constexpr std::size_t kMiB = 1 << 20;  // the piece size files are streamed in
  for (std::size_t size : {std::size_t{0}, std::size_t{15}, std::size_t{16}, kMiB, 2 * kMiB + 17}) {
    SCOPED_TRACE(size);
    Data plain(size);
    for (std::size_t i = 0; i < size; ++i) plain[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
    const Data expected = wholeEnvelope(plain, password(), salts);

    auto inMemory = EncryptFileManege::encryptData(plain, password(), platform::ByteView(salts));
    ASSERT_TRUE(inMemory.ok());
    EXPECT_TRUE(*inMemory == expected);
    auto opened = EncryptFileManege::decryptData(expected, password());
    ASSERT_TRUE(opened.ok());
    EXPECT_TRUE(*opened == plain);

    write("plain.bin", plain);
    ASSERT_TRUE(
        EncryptFileManege::encryptFile(path("plain.bin"), path("sealed.bin"), password(), platform::ByteView(salts))
            .isOk());
    EXPECT_TRUE(read("sealed.bin") == expected);
    EXPECT_TRUE(read("plain.bin") == plain);
    EXPECT_TRUE(EncryptFileManege::getDataWithPath(path("sealed.bin")) == plain);
    // In place, with fresh salts: the reader gets the same content back.
    EncryptFileManege::encryptExistFile(path("plain.bin"));
    EXPECT_TRUE(EncryptFileManege::getDataWithPath(path("plain.bin")) == plain);
  }
  // Damage in an early piece of a long envelope fails the whole read.
  Data damaged = read("sealed.bin");
  damaged[100] ^= 0x04;
  write("damaged.bin", damaged);
  EXPECT_FALSE(EncryptFileManege::getDataWithPath(path("damaged.bin")));
  EncryptFileManege::encryptExistFile(path("damaged.bin"));
  EXPECT_TRUE(EncryptFileManege::decryptData(read("damaged.bin"), password()).ok()) << "foreign bytes get sealed";
}

TEST_F(EncryptFileTest, AFailedStreamKeepsThePlainFileAndLeavesNoTemporaryFile) {
  write("download.pdf", bytesOf("%PDF the only copy"));
  // The target is a folder: everything is written, the rename fails.
  ASSERT_TRUE(platform::createFolder(path("busy/inside")).isOk());
  EXPECT_FALSE(EncryptFileManege::encryptFile(path("download.pdf"), path("busy"), password()).isOk());
  EXPECT_TRUE(platform::isFolder(path("busy/inside")));
  // A file where the target's folder should be.
  EXPECT_FALSE(EncryptFileManege::encryptFile(path("download.pdf"), path("download.pdf/x"), password()).isOk());
  EXPECT_FALSE(EncryptFileManege::encryptFile(path("missing.pdf"), path("out.pdf"), password()).isOk());

  EXPECT_EQ(read("download.pdf"), bytesOf("%PDF the only copy"));
  auto names = platform::listFolder(dir());
  ASSERT_TRUE(names.ok());
  for (const std::string& name : *names) EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
  EXPECT_FALSE(platform::pathExists(path("out.pdf")));
}

TEST_F(EncryptFileTest, TheInstalledStoreServesTheSettingsFiles) {
  installFileServices();
  const auto store = foundation::encryptedFileStore();
  ASSERT_TRUE(store->saveFileWithPath(path("account"), bytesOf("secret account")));
  EXPECT_TRUE(EncryptFileManege::hasEnvelopeHeader(read("account")));
  EXPECT_EQ(store->getDataWithPath(path("account")), bytesOf("secret account"));
}

}  // namespace
}  // namespace files
