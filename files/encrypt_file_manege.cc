#include "files/encrypt_file_manege.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>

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
constexpr std::size_t kSaltsAndIv = 2 * EncryptFileManege::kSaltSize + EncryptFileManege::kIvSize;
// Files are sealed and opened in pieces of this size (a multiple of kBlock).
constexpr std::size_t kChunk = std::size_t{1} << 20;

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

std::atomic<std::uint64_t>& derivationCount() {
  static std::atomic<std::uint64_t> n{0};
  return n;
}

// PBKDF2 keys by (password, salt), derived once per process: the account
// file alone is read several times on every launch, and each read would pay
// 10,000 rounds per key. The password is held only as its SHA-256 in the
// lookup name; evicted keys are wiped. Salts are random per file, so a few
// dozen entries cover every file a session reads again and again.
class DerivedKeys {
 public:
  Result<Data> derive(const std::string& pass, ByteView salt) {
    const Data digest = platform::sha256(pass);
    std::string name(digest.begin(), digest.end());
    name.append(reinterpret_cast<const char*>(salt.data()), salt.size());
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (const Entry& e : entries_) {
        if (e.name == name) return e.key;
      }
    }
    auto key = platform::pbkdf2HmacSha1(pass, salt, EncryptFileManege::kRounds, kKeySize);
    if (!key.ok()) return key;
    derivationCount().fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mu_);
    if (entries_.size() >= kKept) {
      platform::secureZero(entries_.front().key);
      entries_.pop_front();
    }
    entries_.push_back(Entry{std::move(name), *key});
    return key;
  }

 private:
  static constexpr std::size_t kKept = 64;
  struct Entry {
    std::string name;
    Data key;
  };
  std::mutex mu_;
  std::deque<Entry> entries_;
};

Result<Data> derivedKey(const std::string& pass, ByteView salt) {
  static auto* keys = new DerivedKeys();  // for the process; readers on any thread
  return keys->derive(pass, salt);
}

Status deriveKeys(const std::string& pass, ByteView encSalt, ByteView authSalt, Keys& keys) {
  auto enc = derivedKey(pass, encSalt);
  if (!enc.ok()) return enc.status();
  auto auth = derivedKey(pass, authSalt);
  if (!auth.ok()) return auth.status();
  keys.encryption = std::move(enc).value();
  keys.authentication = std::move(auth).value();
  return Status::ok();
}

// Constant-time comparison of two MACs of equal length.
bool sameMac(ByteView a, ByteView b) {
  if (a.size() != b.size()) return false;
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<std::uint8_t>(a.data()[i] ^ b.data()[i]);
  return diff == 0;
}

// HMAC-SHA256 fed in pieces: H((K ^ opad) || H((K ^ ipad) || m)) over the
// platform's incremental SHA-256. The keys here are 32 bytes, within one
// 64-byte block, so they are padded and never hashed first.
class StreamMac {
 public:
  explicit StreamMac(const Data& key) {
    std::array<std::uint8_t, 64> pad{};
    std::copy(key.begin(), key.end(), pad.begin());
    for (auto& b : pad) b ^= 0x36;
    inner_.update(pad);
    for (auto& b : pad) b ^= 0x36 ^ 0x5c;
    outer_.update(pad);
    pad.fill(0);
  }
  void update(ByteView bytes) { inner_.update(bytes); }
  Data finish() {
    outer_.update(inner_.finish());
    return outer_.finish();
  }

 private:
  platform::Hasher inner_{platform::HashAlgorithm::Sha256};
  platform::Hasher outer_{platform::HashAlgorithm::Sha256};
};

// Writes an envelope piece by piece: the header, the body's AES-256-CBC in
// whole blocks as the plain bytes arrive (CBC chained across pieces, so the
// result equals one pass over the whole), and at the end the padded last
// block and the MAC over everything before it.
class Sealer {
 public:
  Status start(const std::string& pass, ByteView saltsAndIv, Data& out) {
    if (pass.empty()) return Status::invalidArgument("no file password in this deployment");
    if (saltsAndIv.size() != kSaltsAndIv) return Status::invalidArgument("salts and IV of a wrong length");
    const std::uint8_t* s = saltsAndIv.data();
    constexpr std::size_t salt = EncryptFileManege::kSaltSize;
    if (auto st = deriveKeys(pass, ByteView(s, salt), ByteView(s + salt, salt), keys_); !st.isOk()) return st;
    iv_.assign(s + 2 * salt, s + kSaltsAndIv);
    mac_.emplace(keys_.authentication);
    const std::size_t from = out.size();
    out.push_back(EncryptFileManege::kVersion);
    out.push_back(EncryptFileManege::kOptions);
    out.insert(out.end(), s, s + kSaltsAndIv);
    mac_->update(ByteView(out.data() + from, out.size() - from));
    return Status::ok();
  }

  // Appends the cipher text of every block completed by `plain`; a partial
  // block waits for the next piece.
  Status update(ByteView plain, Data& out) {
    const std::uint8_t* p = plain.data();
    std::size_t n = plain.size();
    if (!carry_.empty()) {
      const std::size_t take = std::min(n, kBlock - carry_.size());
      carry_.insert(carry_.end(), p, p + take);
      p += take;
      n -= take;
      if (carry_.size() < kBlock) return Status::ok();
      if (auto st = seal(carry_, platform::Padding::None, out); !st.isOk()) return st;
      carry_.clear();
    }
    const std::size_t whole = n - n % kBlock;
    if (whole > 0) {
      if (auto st = seal(ByteView(p, whole), platform::Padding::None, out); !st.isOk()) return st;
    }
    carry_.assign(p + whole, p + n);
    return Status::ok();
  }

  // Appends the padded last block and the MAC.
  Status finish(Data& out) {
    if (auto st = seal(carry_, platform::Padding::Pkcs7, out); !st.isOk()) return st;
    platform::secureZero(carry_);
    carry_.clear();
    const Data mac = mac_->finish();
    out.insert(out.end(), mac.begin(), mac.end());
    return Status::ok();
  }

 private:
  Status seal(ByteView plain, platform::Padding padding, Data& out) {
    auto cipher = platform::aesEncrypt(keys_.encryption, platform::CipherMode::Cbc, iv_, plain, padding);
    if (!cipher.ok()) return cipher.status();
    mac_->update(*cipher);
    iv_.assign(cipher->end() - kBlock, cipher->end());
    out.insert(out.end(), cipher->begin(), cipher->end());
    return Status::ok();
  }

  Keys keys_;
  Data iv_;
  Data carry_;
  std::optional<StreamMac> mac_;
};

// Opens an envelope piece by piece. The caller knows the body's length from
// the envelope's and hands the body over in whole blocks, its last block
// last; the MAC is checked before the padding is looked at, so damaged or
// foreign envelopes all fail alike.
class Opener {
 public:
  Status start(const std::string& pass, ByteView header) {
    if (pass.empty()) return Status::invalidArgument("no file password in this deployment");
    const std::uint8_t* h = header.data();
    constexpr std::size_t salt = EncryptFileManege::kSaltSize;
    if (auto st = deriveKeys(pass, ByteView(h + 2, salt), ByteView(h + 2 + salt, salt), keys_); !st.isOk()) return st;
    iv_.assign(h + 2 + 2 * salt, h + EncryptFileManege::kHeaderSize);
    mac_.emplace(keys_.authentication);
    mac_->update(header);
    return Status::ok();
  }

  // Blocks of the body before its last one.
  Status update(ByteView cipher, Data& out) {
    mac_->update(cipher);
    if (cipher.empty()) return Status::ok();
    return open(cipher, platform::Padding::None, out);
  }

  // The body's last block (or more) and the MAC that follows the body.
  Status finish(ByteView cipher, ByteView mac, Data& out) {
    mac_->update(cipher);
    if (!sameMac(mac_->finish(), mac)) return Status::corrupt("envelope HMAC mismatch");
    return open(cipher, platform::Padding::Pkcs7, out);
  }

 private:
  Status open(ByteView cipher, platform::Padding padding, Data& out) {
    auto plain = platform::aesDecrypt(keys_.encryption, platform::CipherMode::Cbc, iv_, cipher, padding);
    if (!plain.ok()) return plain.status();
    iv_.assign(cipher.data() + cipher.size() - kBlock, cipher.data() + cipher.size());
    out.insert(out.end(), plain->begin(), plain->end());
    platform::secureZero(*plain);
    return Status::ok();
  }

  Keys keys_;
  Data iv_;
  std::optional<StreamMac> mac_;
};

bool wholeEnvelopeLength(std::uint64_t size) {
  constexpr std::size_t frame = EncryptFileManege::kHeaderSize + EncryptFileManege::kHmacSize;
  return size >= frame + kBlock && (size - frame) % kBlock == 0;
}

// ---- files ----

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int close() {
    const int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

Status ioFailure(const std::string& what, const std::string& path) {
  return Status::ioError(what + " " + path + ": " + std::strerror(errno));
}

// Reads up to `n` bytes, fewer only at the end of the file.
Result<std::size_t> readUpTo(int fd, std::uint8_t* p, std::size_t n, const std::string& path) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return ioFailure("read", path);
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

Status writeAll(int fd, ByteView bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return ioFailure("write", path);
    done += static_cast<std::size_t>(w);
  }
  return Status::ok();
}

Result<int> openForReading(const std::string& path, std::uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Status::notFound(path) : ioFailure("open", path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::invalidArgument("not a file: " + path);
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

std::pair<std::string, std::string> folderAndName(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Status ensureFolder(const std::string& folder) {
  if (platform::isFolder(folder)) return Status::ok();
  return platform::createFolder(folder, platform::kDefaultFolderMode);
}

// A 0600 file next to the target under the name platform::atomicWrite uses
// (".<name>.tmp.XXXXXX"), so removeLeftoverTempFiles clears one a crash
// left. Removed on destruction unless committed.
class PendingFile {
 public:
  Status create(const std::string& target) {
    target_ = target;
    auto [folder, name] = folderAndName(target);
    folder_ = folder;
    if (auto st = ensureFolder(folder); !st.isOk()) return st;
    temp_ = folder + "/." + name + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd < 0) {
      temp_.clear();
      return ioFailure("create temporary file for", target);
    }
    fd_ = std::make_unique<Fd>(fd);
    if (::fchmod(fd, platform::kDefaultFileMode) != 0) return ioFailure("set mode of", temp_);
    return Status::ok();
  }
  int fd() const { return fd_->get(); }
  // Synced before the rename, and the folder after, so a crash leaves the
  // old file or the whole new one.
  Status commit() {
    if (::fsync(fd_->get()) != 0) return ioFailure("sync", temp_);
    if (fd_->close() != 0) return ioFailure("close", temp_);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return ioFailure("rename onto", target_);
    temp_.clear();
    Fd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return Status::ok();
  }
  ~PendingFile() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }

 private:
  std::string target_;
  std::string folder_;
  std::string temp_;
  std::unique_ptr<Fd> fd_;
};

Data freshSaltsAndIv(std::optional<ByteView> given) {
  return given ? given->toData() : platform::secureRandomBytes(kSaltsAndIv);
}

// Writes 0600 through a temporary file and a rename; the folder is made 0700
// when missing.
bool writeProtected(const std::string& path, const Data& bytes) {
  if (auto st = ensureFolder(folderAndName(path).first); !st.isOk()) {
    debug("EncryptFileManege folder: " + st.toString());
    return false;
  }
  if (auto st = platform::atomicWrite(path, bytes, platform::kDefaultFileMode); !st.isOk()) {
    debug("EncryptFileManege write: " + st.toString());
    return false;
  }
  return true;
}

// Opens the envelope in the file whose first bytes are already known to be
// the envelope header; `plain` gets the content (nothing when only checking).
Status openEnvelopeFile(const std::string& path, const std::string& pass, Data* plain) {
  std::uint64_t size = 0;
  auto fd = openForReading(path, size);
  if (!fd.ok()) return fd.status();
  Fd guard(*fd);
  if (!wholeEnvelopeLength(size)) return Status::corrupt("envelope of a wrong length");
  Data header(EncryptFileManege::kHeaderSize);
  auto got = readUpTo(guard.get(), header.data(), header.size(), path);
  if (!got.ok()) return got.status();
  if (*got != header.size() || !EncryptFileManege::hasEnvelopeHeader(header)) return Status::corrupt("not an envelope");
  Opener opener;
  if (auto st = opener.start(pass, header); !st.isOk()) return st;
  Data sink;
  Data& out = plain ? *plain : sink;
  if (plain) plain->reserve(static_cast<std::size_t>(size));
  std::uint64_t body = size - EncryptFileManege::kHeaderSize - EncryptFileManege::kHmacSize;
  Data buffer(std::min<std::uint64_t>(kChunk, body) + EncryptFileManege::kHmacSize);
  while (true) {
    const bool last = body <= kChunk;
    const std::size_t want = last ? static_cast<std::size_t>(body) + EncryptFileManege::kHmacSize : kChunk;
    got = readUpTo(guard.get(), buffer.data(), want, path);
    if (!got.ok()) return got.status();
    if (*got != want) return Status::corrupt("envelope cut short while reading");
    if (last) {
      const auto cipher = static_cast<std::size_t>(body);
      return opener.finish(ByteView(buffer.data(), cipher), ByteView(buffer.data() + cipher, EncryptFileManege::kHmacSize),
                           out);
    }
    if (auto st = opener.update(ByteView(buffer.data(), want), out); !st.isOk()) return st;
    if (!plain) sink.clear();
    body -= want;
  }
}

}  // namespace

std::uint64_t EncryptFileManege::keyDerivations() { return derivationCount().load(std::memory_order_relaxed); }

bool EncryptFileManege::hasEnvelopeHeader(const Data& bytes) {
  return bytes.size() >= 2 && bytes[0] == kVersion && bytes[1] == kOptions;
}

bool EncryptFileManege::fileHasEnvelopeHeader(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  Data head(2);
  auto got = readUpTo(fd.get(), head.data(), head.size(), path);
  return got.ok() && *got == 2 && hasEnvelopeHeader(head);
}

std::optional<std::uint64_t> EncryptFileManege::plainSizeOfFile(const std::string& path) {
  std::uint64_t size = 0;
  auto fd = openForReading(path, size);
  if (!fd.ok()) return std::nullopt;
  Fd guard(*fd);
  if (!wholeEnvelopeLength(size)) return std::nullopt;
  Data header(kHeaderSize);
  auto got = readUpTo(guard.get(), header.data(), header.size(), path);
  if (!got.ok() || *got != header.size() || !hasEnvelopeHeader(header)) return std::nullopt;
  const std::uint64_t body = size - kHeaderSize - kHmacSize;
  // The last block and its IV: the block before it, or the header's IV when
  // the body is one block.
  Data ivAndLast(2 * kBlock);
  if (body == kBlock) {
    std::copy(header.end() - kIvSize, header.end(), ivAndLast.begin());
    got = readUpTo(guard.get(), ivAndLast.data() + kBlock, kBlock, path);
    if (!got.ok() || *got != kBlock) return std::nullopt;
  } else {
    const auto at = static_cast<off_t>(kHeaderSize + body - 2 * kBlock);
    if (::lseek(guard.get(), at, SEEK_SET) != at) return std::nullopt;
    got = readUpTo(guard.get(), ivAndLast.data(), ivAndLast.size(), path);
    if (!got.ok() || *got != ivAndLast.size()) return std::nullopt;
  }
  const std::string pass = password();
  if (pass.empty()) return std::nullopt;
  auto key = derivedKey(pass, ByteView(header.data() + 2, kSaltSize));
  if (!key.ok()) return std::nullopt;
  auto tail = platform::aesDecrypt(*key, platform::CipherMode::Cbc, ByteView(ivAndLast.data(), kBlock),
                                   ByteView(ivAndLast.data() + kBlock, kBlock), platform::Padding::Pkcs7);
  platform::secureZero(*key);
  if (!tail.ok()) return std::nullopt;
  const std::uint64_t plain = body - kBlock + tail->size();
  platform::secureZero(*tail);
  return plain;
}

Result<Data> EncryptFileManege::encryptData(const Data& plain, const std::string& pass,
                                            std::optional<ByteView> saltsAndIv) {
  const Data salts = freshSaltsAndIv(saltsAndIv);
  Data out;
  out.reserve(kHeaderSize + plain.size() + kBlock + kHmacSize);
  Sealer sealer;
  if (auto st = sealer.start(pass, salts, out); !st.isOk()) return st;
  if (auto st = sealer.update(plain, out); !st.isOk()) return st;
  if (auto st = sealer.finish(out); !st.isOk()) return st;
  return out;
}

Status EncryptFileManege::encryptFile(const std::string& from, const std::string& to, const std::string& pass,
                                      std::optional<ByteView> saltsAndIv) {
  std::uint64_t size = 0;
  auto fd = openForReading(from, size);
  if (!fd.ok()) return fd.status();
  Fd source(*fd);
  const Data salts = freshSaltsAndIv(saltsAndIv);
  Data out;
  out.reserve(kChunk + kHeaderSize + kBlock + kHmacSize);
  Sealer sealer;
  if (auto st = sealer.start(pass, salts, out); !st.isOk()) return st;
  PendingFile target;
  if (auto st = target.create(to); !st.isOk()) return st;
  Data buffer(kChunk);
  while (true) {
    auto got = readUpTo(source.get(), buffer.data(), buffer.size(), from);
    if (!got.ok()) return got.status();
    if (*got == 0) break;
    if (auto st = sealer.update(ByteView(buffer.data(), *got), out); !st.isOk()) return st;
    if (auto st = writeAll(target.fd(), out, to); !st.isOk()) return st;
    out.clear();
  }
  platform::secureZero(buffer);
  if (auto st = sealer.finish(out); !st.isOk()) return st;
  if (auto st = writeAll(target.fd(), out, to); !st.isOk()) return st;
  return target.commit();
}

Result<Data> EncryptFileManege::decryptData(const Data& envelope, const std::string& pass) {
  if (!hasEnvelopeHeader(envelope)) return Status::invalidArgument("not an envelope");
  if (pass.empty()) return Status::invalidArgument("no file password in this deployment");
  if (!wholeEnvelopeLength(envelope.size())) return Status::corrupt("envelope of a wrong length");
  const std::uint8_t* p = envelope.data();
  const std::size_t macAt = envelope.size() - kHmacSize;
  Opener opener;
  if (auto st = opener.start(pass, ByteView(p, kHeaderSize)); !st.isOk()) return st;
  Data out;
  out.reserve(macAt - kHeaderSize);
  if (auto st = opener.finish(ByteView(p + kHeaderSize, macAt - kHeaderSize), ByteView(p + macAt, kHmacSize), out);
      !st.isOk()) {
    return st;
  }
  return out;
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
  if (!switchOn() || !fileHasEnvelopeHeader(path)) {
    auto bytes = platform::readWholeFile(path);
    if (!bytes.ok()) return std::nullopt;
    // Written between the look and the read: open it as an envelope below.
    if (!switchOn() || !hasEnvelopeHeader(*bytes)) return std::move(bytes).value();
  }
  Data plain;
  if (auto st = openEnvelopeFile(path, password(), &plain); !st.isOk()) {
    // Handing the envelope's bytes out as content would pass damaged or
    // foreign data off as the file.
    debug("EncryptFileManege getDataWithPath: " + st.toString());
    return std::nullopt;
  }
  return plain;
}

void EncryptFileManege::encryptExistFile(const std::string& path) {
  if (!switchOn() || !platform::pathExists(path)) return;
  const std::string pass = password();
  // Encrypting an envelope again would make every later read return the
  // inner envelope instead of the file.
  if (fileHasEnvelopeHeader(path) && openEnvelopeFile(path, pass, nullptr).isOk()) return;
  if (auto st = encryptFile(path, path, pass); !st.isOk()) {
    debug("EncryptFileManege encryptExistFile kept " + path + ": " + st.toString());
  }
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
