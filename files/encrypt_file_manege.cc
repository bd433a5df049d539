#include "files/encrypt_file_manege.h"

#include <algorithm>

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "foundation/uvarlo_config.h"
#include "platform/crypto.h"
#include "platform/files.h"

namespace files {

using platform::ByteView;
using platform::Data;
using platform::Result;
using platform::Status;
using foundation::LogUtil::debug;

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kBlock = 16;

bool switchOn() { return foundation::uVarloConfig::getConfig().needFixSecurityGap(); }

std::string password() { return foundation::Secrets::get(foundation::secret::kEncryptedFilePassword); }

struct Keys {
  Data encryption;
  Data authentication;
  ~Keys() {
    platform::secureZero(encryption);
    platform::secureZero(authentication);
  }
};

Result<Keys> deriveKeys(const std::string& pass, ByteView encSalt, ByteView authSalt) {
  auto enc = platform::pbkdf2HmacSha1(pass, encSalt, EncryptFileManege::kRounds, kKeySize);
  if (!enc.ok()) return enc.status();
  auto auth = platform::pbkdf2HmacSha1(pass, authSalt, EncryptFileManege::kRounds, kKeySize);
  if (!auth.ok()) return auth.status();
  Keys k;
  k.encryption = std::move(enc).value();
  k.authentication = std::move(auth).value();
  return k;
}

// Constant-time comparison of two MACs of equal length.
bool sameMac(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<std::uint8_t>(a.data()[i] ^ b.data()[i]);
  return diff == 0;
}

// Writes 0600 through a temporary file and a rename; the folder is made 0700
// when missing.
bool writeProtected(const std::string& path, const Data& bytes) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = path.substr(0, slash);
    if (!platform::isFolder(folder)) {
      if (auto st = platform::createFolder(folder, platform::kDefaultFolderMode); !st.isOk()) {
        debug("EncryptFileManege folder: " + st.toString());
        return false;
      }
    }
  }
  if (auto st = platform::atomicWrite(path, bytes, platform::kDefaultFileMode); !st.isOk()) {
    debug("EncryptFileManege write: " + st.toString());
    return false;
  }
  return true;
}

}  // namespace

bool EncryptFileManege::hasEnvelopeHeader(const Data& bytes) {
  return bytes.size() >= 2 && bytes[0] == kVersion && bytes[1] == kOptions;
}

Result<Data> EncryptFileManege::encryptData(const Data& plain, const std::string& pass) {
  if (pass.empty()) return Status::invalidArgument("no file password in this deployment");
  const Data salts = platform::secureRandomBytes(2 * kSaltSize + kIvSize);
  const ByteView encSalt(salts.data(), kSaltSize);
  const ByteView authSalt(salts.data() + kSaltSize, kSaltSize);
  const ByteView iv(salts.data() + 2 * kSaltSize, kIvSize);
  auto keys = deriveKeys(pass, encSalt, authSalt);
  if (!keys.ok()) return keys.status();
  auto cipher = platform::aesEncrypt(keys->encryption, platform::CipherMode::Cbc, iv, plain, platform::Padding::Pkcs7);
  if (!cipher.ok()) return cipher.status();
  Data out;
  out.reserve(kHeaderSize + cipher->size() + kHmacSize);
  out.push_back(kVersion);
  out.push_back(kOptions);
  out.insert(out.end(), salts.begin(), salts.end());
  out.insert(out.end(), cipher->begin(), cipher->end());
  const Data mac = platform::hmacSha256(keys->authentication, out);
  out.insert(out.end(), mac.begin(), mac.end());
  return out;
}

Result<Data> EncryptFileManege::decryptData(const Data& envelope, const std::string& pass) {
  if (!hasEnvelopeHeader(envelope)) return Status::invalidArgument("not an envelope");
  if (pass.empty()) return Status::invalidArgument("no file password in this deployment");
  if (envelope.size() < kHeaderSize + kBlock + kHmacSize ||
      (envelope.size() - kHeaderSize - kHmacSize) % kBlock != 0) {
    return Status::corrupt("envelope of a wrong length");
  }
  const std::uint8_t* p = envelope.data();
  auto keys = deriveKeys(pass, ByteView(p + 2, kSaltSize), ByteView(p + 2 + kSaltSize, kSaltSize));
  if (!keys.ok()) return keys.status();
  const std::size_t macAt = envelope.size() - kHmacSize;
  const Data mac = platform::hmacSha256(keys->authentication, ByteView(p, macAt));
  if (!sameMac(mac, ByteView(p + macAt, kHmacSize))) return Status::corrupt("envelope HMAC mismatch");
  return platform::aesDecrypt(keys->encryption, platform::CipherMode::Cbc, ByteView(p + 2 + 2 * kSaltSize, kIvSize),
                              ByteView(p + kHeaderSize, macAt - kHeaderSize), platform::Padding::Pkcs7);
}

bool EncryptFileManege::saveFileWithPath(const std::string& path, const std::optional<Data>& data) {
  if (!data) return false;
  if (!switchOn()) return writeProtected(path, *data);
  auto envelope = encryptData(*data, password());
  if (!envelope.ok()) {
    debug("EncryptFileManege saveFileWithPath: " + envelope.status().toString());
    return false;
  }
  return writeProtected(path, *envelope);
}

std::optional<Data> EncryptFileManege::getDataWithPath(const std::string& path) {
  auto bytes = platform::readWholeFile(path);
  if (!bytes.ok()) return std::nullopt;
  if (!switchOn() || !hasEnvelopeHeader(*bytes)) return std::move(bytes).value();
  auto plain = decryptData(*bytes, password());
  if (!plain.ok()) {
    // Handing the envelope's bytes out as content would pass damaged or
    // foreign data off as the file.
    debug("EncryptFileManege getDataWithPath: " + plain.status().toString());
    return std::nullopt;
  }
  return std::move(plain).value();
}

void EncryptFileManege::encryptExistFile(const std::string& path) {
  if (!switchOn()) return;
  auto bytes = platform::readWholeFile(path);
  if (!bytes.ok()) return;
  // Encrypting an envelope again would make every later read return the
  // inner envelope instead of the file.
  if (hasEnvelopeHeader(*bytes) && decryptData(*bytes, password()).ok()) return;
  if (!saveFileWithPath(path, std::move(bytes).value())) debug("EncryptFileManege encryptExistFile kept " + path);
}

namespace {

class EnvelopeFileStore final : public foundation::EncryptedFileStore {
 public:
  std::optional<Data> getDataWithPath(const std::string& path) const override {
    return EncryptFileManege::getDataWithPath(path);
  }
  bool saveFileWithPath(const std::string& path, const Data& bytes) const override {
    return EncryptFileManege::saveFileWithPath(path, bytes);
  }
};

}  // namespace

std::shared_ptr<const foundation::EncryptedFileStore> makeEncryptedFileStore() {
  return std::make_shared<EnvelopeFileStore>();
}

}  // namespace files
