// EncryptFileManege: the one place message files, account files and other
// files kept at rest are written and read through. While the switch
// "NeedFixSecurityGap" is on, files are written as password-based envelopes:
//
//   0  u8      version 3
//   1  u8      options 1 (keys derived from a password)
//   2  8 bytes encryption-key salt      10  8 bytes authentication-key salt
//   18 16 bytes IV
//   34 n bytes AES-256-CBC, PKCS#7 padding (n a multiple of 16)
//   34+n 32 bytes HMAC-SHA256 over everything before it
//
// Both keys are PBKDF2-HMAC-SHA1, 10,000 rounds, 32 bytes, over the UTF-8
// password and their salt; salts and IV come from the secure random source.
// The password is the deployment secret "EncryptedFilePassword"; it is never
// entered, derived or logged. The layout is exactly what the openssl command
// line produces with `kdf PBKDF2`, `enc -aes-256-cbc -K -iv` and `dgst -hmac`,
// so files can be checked and recovered with standard tools.
//
// Reading: a file that starts with the envelope header (3, 1) gives its
// plain bytes only when it is whole and its HMAC checks out, otherwise no
// data; a file without the header comes back as it is, so files written
// before the switch was turned on stay readable. With the switch off files
// are written and read as they are.
//
// Files are written 0600 through a temporary file renamed over the target
// (a failed write keeps the old file); missing folders are created 0700.
// Files on disk are sealed and opened in 1 MiB pieces, so a large download is
// never held whole twice. Keys are derived once per process and salt (so a
// file read again costs no PBKDF2) and kept, wiped when evicted.
// Stateless and thread-safe; two writers of one path: the last rename wins.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/encrypted_file_store.h"
#include "platform/crypto.h"
#include "platform/status.h"
#include "platform/value.h"

namespace files {

class EncryptFileManege {
 public:
  EncryptFileManege() = delete;

  static constexpr std::uint8_t kVersion = 3;
  static constexpr std::uint8_t kOptions = 1;
  static constexpr std::size_t kSaltSize = 8;
  static constexpr std::size_t kIvSize = 16;
  static constexpr std::size_t kHeaderSize = 2 + 2 * kSaltSize + kIvSize;  // 34
  static constexpr std::size_t kHmacSize = 32;
  static constexpr unsigned kRounds = 10000;

  // Writes the data (an envelope of it while the switch is on). False, and
  // nothing written, for no data, an envelope that could not be made (no
  // password in the deployment) or a failed write.
  static bool saveFileWithPath(const std::string& path, const std::optional<platform::Data>& data);
  // The file's content as described above; none for a missing file or an
  // envelope that does not open.
  static std::optional<platform::Data> getDataWithPath(const std::string& path);
  // Switch on: rewrites a plain file as an envelope in place (temporary file
  // and rename). A missing file, or one that already holds an envelope this
  // store opens, is left as it is. Switch off: nothing.
  static void encryptExistFile(const std::string& path);

  // Streams the plain file `from` into an envelope at `to` (`from` may be
  // `to`): the envelope goes to a temporary file next to `to`, renamed over
  // it only once whole and synced, so a failure leaves both files as they
  // were. Fails for an empty password.
  static platform::Status encryptFile(const std::string& from, const std::string& to, const std::string& password,
                                      std::optional<platform::ByteView> saltsAndIv = std::nullopt);

  // The envelope of `plain` with `password`; fails for an empty password.
  // Salts and IV (2 x 8 + 16 bytes, in envelope order) are fresh random ones
  // unless given; giving them is for reproducing an envelope exactly.
  static platform::Result<platform::Data> encryptData(const platform::Data& plain, const std::string& password,
                                                      std::optional<platform::ByteView> saltsAndIv = std::nullopt);
  // The plain bytes of an envelope; fails on any mismatch.
  static platform::Result<platform::Data> decryptData(const platform::Data& envelope, const std::string& password);
  // True when the bytes start with the envelope's version and options.
  static bool hasEnvelopeHeader(const platform::Data& bytes);
  // True when the file starts with the envelope header (whatever the
  // switch); false for a file that cannot be read.
  static bool fileHasEnvelopeHeader(const std::string& path);
  // The plain length of the envelope in the file, from its last cipher block
  // alone (decrypted with the block before it as IV, its padding read): no
  // whole read and decryption for a size. None for a file without a whole
  // envelope, bad padding or no password. The HMAC is not checked: the size
  // is only shown, and opening the file checks it. The encryption key is
  // derived (PBKDF2, 10,000 rounds) the first time the file is seen.
  static std::optional<std::uint64_t> plainSizeOfFile(const std::string& path);

  // PBKDF2 derivations run in this process so far (each one a key for a
  // password and salt not derived before).
  static std::uint64_t keyDerivations();
};

// The store foundation::encryptedFileStore() hands out once installed.
std::shared_ptr<const foundation::EncryptedFileStore> makeEncryptedFileStore();

}  // namespace files
