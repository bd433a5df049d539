/*
 * Keeps generic passwords and RSA keys as one list of items in memory, backed by a storage that
 * loads and saves the whole list as a single block of bytes. The constructor loads and decodes
 * that block once; after that, lookups read the list under a mutex, and changes go through
 * State::commit, which saves an edited copy before it replaces the list. One storage holds the
 * bytes in memory, the other seals them with AES-GCM in a file beside its key. If the first load
 * fails, the keychain stays closed: lookups and changes with valid arguments answer
 * kKeychainDecode, and nothing is saved.
 */
#include "platform/keychain.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"

namespace platform {

// ---- Formats ----
//
// The sealed file:
//
//   +------------+---------+------------+--------------------------------+
//   | magic (4)  | ver (1) | nonce (12) | AES-256-GCM(items) + tag (16)  |
//   +------------+---------+------------+--------------------------------+
//   magic = "uVKC", ver = 1; magic and version are the associated data, so
//   neither can be altered unnoticed. A fresh nonce seals every write.
//
// The items (the plain text inside), integers little-endian:
//
//   items := count:u32 item*
//   item  := kind:u8 sequence:u64 name:field account:field value:field
//   field := length:u32 bytes
//
//   kind: 1 generic password (name = service), 2 public RSA key, 3 private
//   RSA key (name = application tag, account empty). sequence orders items by
//   creation.
//
// The key file holds the 32 raw key bytes.
namespace {

// Four separate characters, not a string literal, so sizeof is 4 with no terminating zero. The
// length arithmetic depends on that.
constexpr char kMagic[4] = {'u', 'V', 'K', 'C'};
constexpr std::uint8_t kFormatVersion = 1;
// Magic and version, 5 bytes. save() and load() both pass exactly these bytes as associated data;
// if the two differed, no file would open.
constexpr std::size_t kHeaderLength = sizeof kMagic + 1;
constexpr std::size_t kKeyLength = 32;
constexpr char kSealedFileName[] = "items.sealed";
constexpr char kKeyFileName[] = "install.key";
constexpr char kSharedFolderName[] = "Keychains";

// The numbers are written to the file, so existing ones must keep their meaning. decodeItems
// refuses a kind outside 1 to 3, so a new kind needs that bound raised as well.
enum class ItemKind : std::uint8_t { GenericPassword = 1, PublicKey = 2, PrivateKey = 3 };

}  // namespace

// Kind, name and account together identify an item: add() refuses a second one with the same
// three. The sequence is stored with it, so the order of creation survives a reload.
struct Keychain::Item {
  ItemKind kind;
  std::uint64_t sequence;
  std::string name;  // service, or application tag
  std::string account;
  Data value;
};

namespace {

// Shifts make the byte order the same on any host: 0x01020304 is written as 04 03 02 01.
void putU32(Data& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putU64(Data& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length goes first, so the bytes may hold anything, zeros included. An empty field is just
// four zero bytes.
void putField(Data& out, ByteView bytes) {
  putU32(out, static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.data(), bytes.data() + bytes.size());
}

// Reads the item encoding, refusing anything that runs past the end.
class Reader {
 public:
  // Borrows the bytes of d, which must outlive the reader and stay unchanged. After a read returns
  // false, decoding has to stop, as the cursor may already be past a length.
  explicit Reader(const Data& d) : p_(d.data()), end_(d.data() + d.size()) {}
  bool u8(std::uint8_t* v) {
    if (end_ - p_ < 1) return false;
    *v = *p_++;
    return true;
  }
  bool u32(std::uint32_t* v) {
    if (end_ - p_ < 4) return false;
    *v = 0;
    // Widened before the shift: a plain byte is promoted to int, and shifting it by 24 could reach
    // the sign bit.
    for (int i = 0; i < 4; ++i) *v |= std::uint32_t(*p_++) << (8 * i);
    return true;
  }
  bool u64(std::uint64_t* v) {
    if (end_ - p_ < 8) return false;
    *v = 0;
    for (int i = 0; i < 8; ++i) *v |= std::uint64_t(*p_++) << (8 * i);
    return true;
  }
  template <class Out>
  bool field(Out* out) {
    std::uint32_t n;
    // The length is checked against the bytes left before anything is copied, so a damaged one can
    // neither read past the end nor ask for a huge allocation. u32() has to come first, since n is
    // unset if it fails.
    if (!u32(&n) || static_cast<std::size_t>(end_ - p_) < n) return false;
    out->assign(p_, p_ + n);
    p_ += n;
    return true;
  }
  bool atEnd() const { return p_ == end_; }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// The result holds the secrets in plain form, and the caller has to wipe it, as commit() does. One
// password with service "a", account "b" and a 3-byte value takes 4 + 1 + 8 + 5 + 5 + 7 = 30
// bytes. An empty list still takes 4, for the count.
Data encodeItems(const std::vector<Keychain::Item>& items) {
  Data out;
  putU32(out, static_cast<std::uint32_t>(items.size()));
  for (const Keychain::Item& item : items) {
    out.push_back(static_cast<std::uint8_t>(item.kind));
    putU64(out, item.sequence);
    putField(out, item.name);
    putField(out, item.account);
    putField(out, item.value);
  }
  return out;
}

Result<std::vector<Keychain::Item>> decodeItems(const Data& plain) {
  std::vector<Keychain::Item> items;
  // No bytes at all means nothing was ever saved, which is an empty keychain and not damage.
  if (plain.empty()) return items;
  Reader r(plain);
  std::uint32_t count;
  if (!r.u32(&count)) return Status::corrupt("keychain items: no count");
  // The count is not used to reserve memory. The list grows only as items are really read, and a
  // count that is too high fails at the first missing item.
  for (std::uint32_t i = 0; i < count; ++i) {
    Keychain::Item item;
    std::uint8_t kind;
    // Reads the fields in the order encodeItems writes them; the two must change together. The
    // kind is checked as a raw number before it is cast to ItemKind.
    if (!r.u8(&kind) || kind < 1 || kind > 3 || !r.u64(&item.sequence) || !r.field(&item.name) ||
        !r.field(&item.account) || !r.field(&item.value)) {
      return Status::corrupt("keychain items: item " + std::to_string(i) + " is damaged");
    }
    item.kind = static_cast<ItemKind>(kind);
    items.push_back(std::move(item));
  }
  // Bytes left over mean that the count and the content disagree, so the whole list is refused
  // instead of dropping something unseen.
  if (!r.atEnd()) return Status::corrupt("keychain items: trailing bytes");
  return items;
}

// Starts with no bytes, which decodeItems takes as no items. What is saved lasts only as long as
// this object.
class MemoryStorage final : public KeychainStorage {
 public:
  Result<Data> load() override { return bytes_; }
  Status save(const Data& plain) override {
    bytes_ = plain;
    return Status::ok();
  }

 private:
  Data bytes_;
};

// Keeps the sealed items and their key as two files in one folder. It has no lock of its own: the
// keychain loads it in its constructor and saves under State::mu.
class FileStorage final : public KeychainStorage {
 public:
  explicit FileStorage(std::string folder)
      : folder_(std::move(folder)), sealedPath_(folder_ + "/" + kSealedFileName), keyPath_(folder_ + "/" + kKeyFileName) {}
  ~FileStorage() override { secureZero(key_); }

  Result<Data> load() override {
    Result<Data> sealed = readWholeFile(sealedPath_);
    if (!sealed.ok()) {
      // The sealed file is looked for before the key. A new folder has neither, and asking for the
      // key first would turn an empty keychain into an error.
      if (sealed.status().code() == Status::Code::NotFound) return Data{};
      return sealed.status();
    }
    if (Status s = readKey(); !s.isOk()) return s;
    const Data& file = *sealed;
    // The size test guards the memcmp and the fixed offsets below. The least is 5 + 12 + 16 = 33
    // bytes: header, nonce and tag around no content.
    if (file.size() < kHeaderLength + kGcmNonceLength + kGcmTagLength ||
        std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
      return Status::corrupt("the keychain file is not a sealed keychain");
    }
    // Checked before unsealing, so an unknown version is reported as Unsupported and not as a
    // damaged file.
    if (file[sizeof kMagic] != kFormatVersion) {
      return Status::error(Status::Code::Unsupported,
                           "keychain file version " + std::to_string(file[sizeof kMagic]) + " is not known");
    }
    ByteView header(file.data(), kHeaderLength);
    ByteView nonce(file.data() + kHeaderLength, kGcmNonceLength);
    ByteView body(file.data() + kHeaderLength + kGcmNonceLength, file.size() - kHeaderLength - kGcmNonceLength);
    Result<Data> plain = aesGcmOpen(key_, nonce, body, header);
    // A failed GCM tag check does not tell a wrong key from altered bytes, so one message covers
    // both.
    if (!plain.ok()) {
      return Status::corrupt("the keychain file cannot be unsealed with the install key (wrong key or damaged file)");
    }
    return plain;
  }

  Status save(const Data& plain) override {
    if (Status s = createFolder(folder_, 0700); !s.isOk()) return s;
    if (Status s = setPermissions(folder_, 0700); !s.isOk()) return s;
    if (key_.empty()) {
      // The key is still unread when load() found no sealed file. A key file may exist even so,
      // for instance if an earlier save wrote the key and then failed to write the items; it is
      // then used again.
      if (Status s = readKey(); !s.isOk()) {
        // Only a keychain that has never been written may get a new key:
        // sealed items under a lost key must stay as they are.
        if (s.code() != Status::Code::NotFound || pathExists(sealedPath_)) return s;
        Data fresh = secureRandomBytes(kKeyLength);
        // The key reaches its file before anything is sealed with it. In the other order, a
        // failure in between would leave items that no stored key opens. key_ is set only once the
        // write has succeeded.
        Status w = atomicWrite(keyPath_, fresh, 0600);
        if (!w.isOk()) {
          secureZero(fresh);
          return w;
        }
        key_ = std::move(fresh);
      }
    }
    Data file(kMagic, kMagic + sizeof kMagic);
    file.push_back(kFormatVersion);
    // GCM must never see the same nonce twice under one key, and the key stays the same across
    // saves, so each save draws a new one.
    Data nonce = secureRandomBytes(kGcmNonceLength);
    file.insert(file.end(), nonce.begin(), nonce.end());
    // The header view points into file, so it is used here before the insert below, which may move
    // the buffer. Magic and version must already be in place.
    Result<Data> sealed = aesGcmSeal(key_, nonce, plain, ByteView(file.data(), kHeaderLength));
    if (!sealed.ok()) return sealed.status();
    file.insert(file.end(), sealed->begin(), sealed->end());
    return atomicWrite(sealedPath_, file, 0600);
  }

 private:
  // Fills key_ once and then answers from memory. The NotFound code matters to save(), which makes
  // a new key on that code alone.
  Status readKey() {
    if (!key_.empty()) return Status::ok();
    Result<Data> key = readWholeFile(keyPath_);
    if (!key.ok()) {
      if (key.status().code() == Status::Code::NotFound) {
        return Status::notFound("the keychain's install key is missing");
      }
      return key.status();
    }
    // Reported as Corrupt, so save() will not put a new key over a key file that exists but is
    // damaged.
    if (key->size() != kKeyLength) {
      secureZero(*key);
      return Status::corrupt("the keychain's install key has the wrong length");
    }
    key_ = std::move(*key);
    return Status::ok();
  }

  const std::string folder_;
  const std::string sealedPath_;
  const std::string keyPath_;
  Data key_;  // empty until read or made
};

// The DER must parse, and its private or public half must match the class asked for, so an item's
// kind agrees with the key inside it.
bool validKeyData(Keychain::KeyClass keyClass, ByteView der) {
  Result<RsaKey> key = RsaKey::fromDer(der);
  return key.ok() && key->isPrivate() == (keyClass == Keychain::KeyClass::Private);
}

// Each class has its own kind, so a public and a private key can share one tag as two separate
// items.
ItemKind kindOf(Keychain::KeyClass c) {
  return c == Keychain::KeyClass::Private ? ItemKind::PrivateKey : ItemKind::PublicKey;
}

}  // namespace

std::unique_ptr<KeychainStorage> makeMemoryKeychainStorage() { return std::make_unique<MemoryStorage>(); }

std::unique_ptr<KeychainStorage> makeFileKeychainStorage(const std::string& folder) {
  return std::make_unique<FileStorage>(folder);
}

// mu guards the items and the calls to save(). openStatus is set only while the keychain is being
// constructed.
struct Keychain::State {
  mutable std::mutex mu;
  std::unique_ptr<KeychainStorage> storage;
  Status openStatus;
  std::vector<Item> items;  // in creation order

  // The caller must hold mu, and must copy what it needs before letting go: the next successful
  // commit replaces the vector and leaves the pointer dangling. Null when nothing matches.
  const Item* find(ItemKind kind, const std::string& name, const std::string& account) const {
    for (const Item& item : items) {
      if (item.kind == kind && item.name == name && item.account == account) return &item;
    }
    return nullptr;
  }

  // Applies `change` to a copy of the items and saves it; the items in memory
  // change only when the save succeeded, so memory and file never disagree.
  template <class Change>
  int commit(Change change) {
    // Held across the change and the save, so two changes cannot start from the same list and lose
    // one another. The change must not call back into the keychain, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(mu);
    // Without this, the first change after a failed load would save a nearly empty list over items
    // that could not be read.
    if (!openStatus.isOk()) return kKeychainDecode;
    std::vector<Item> next = items;
    int status = change(next);
    // A change that reports a duplicate or a missing item ends here, and its edited copy is
    // dropped without a save.
    if (status != kKeychainSuccess) return status;
    Data plain = encodeItems(next);
    Status saved = storage->save(plain);
    // Wiped before the result is looked at, so the plain bytes are cleared on failure too.
    secureZero(plain);
    if (!saved.isOk()) {
      debugLog("Keychain: cannot save: " + saved.toString());
      return kKeychainIoError;
    }
    items = std::move(next);
    return kKeychainSuccess;
  }

  int add(ItemKind kind, const std::string& name, const std::string& account, ByteView value) {
    return commit([&](std::vector<Item>& next) {
      // The search runs inside commit(), under its lock, so no other thread can add the same item
      // between the check and the append.
      for (const Item& item : next) {
        if (item.kind == kind && item.name == name && item.account == account) return kKeychainDuplicateItem;
      }
      std::uint64_t sequence = 1;
      // One more than the highest in use: with 1, 2 and 5 the new item gets 6. If the newest item
      // was deleted its number is used again, which still sorts after those left.
      for (const Item& item : next) sequence = std::max(sequence, item.sequence + 1);
      next.push_back(Item{kind, sequence, name, account, value.toData()});
      return kKeychainSuccess;
    });
  }
};

Keychain::Keychain(std::unique_ptr<KeychainStorage> storage) : state_(std::make_unique<State>()) {
  state_->storage = std::move(storage);
  Result<Data> plain = state_->storage->load();
  // A failed load is turned into a failed item list, so the branch below handles read errors and
  // decode errors alike.
  Result<std::vector<Item>> items = plain.ok() ? decodeItems(*plain) : Result<std::vector<Item>>(plain.status());
  if (plain.ok()) secureZero(*plain);
  if (!items.ok()) {
    state_->openStatus = items.status();
    debugLog("Keychain: stored items cannot be read; they are left untouched: " + items.status().toString());
    return;
  }
  state_->items = std::move(*items);
}

Keychain::~Keychain() {
  for (Item& item : state_->items) secureZero(item.value);
}

std::shared_ptr<Keychain> Keychain::inMemory() { return std::make_shared<Keychain>(makeMemoryKeychainStorage()); }

std::shared_ptr<Keychain> Keychain::shared() {
  struct Slot {
    std::mutex mu;
    unsigned long long generation = 0;
    std::shared_ptr<Keychain> keychain;
  };
  // Leaked on purpose: callers may still reach the keychain at exit.
  static Slot* slot = new Slot;
  std::lock_guard<std::mutex> lock(slot->mu);
  unsigned long long generation = AppHome::generation();
  // AppHome's generation number tells when the keychain must be opened afresh. Callers that hold
  // the earlier one keep it alive through their shared_ptr. The number is read before the path, so
  // a change in between leaves the older number stored and the next call opens again.
  if (!slot->keychain || slot->generation != generation) {
    slot->keychain = std::make_shared<Keychain>(makeFileKeychainStorage(AppHome::library() + "/" + kSharedFolderName));
    slot->generation = generation;
  }
  return slot->keychain;
}

Status Keychain::openStatus() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->openStatus;
}

int Keychain::addGenericPassword(const std::string& service, const std::string& account, ByteView secret) {
  if (service.empty() || account.empty()) return kKeychainParam;
  return state_->add(ItemKind::GenericPassword, service, account, secret);
}

// Replaces the value in place and keeps the sequence, so the account keeps its position in
// accounts(). A missing item is reported, not created.
int Keychain::updateGenericPassword(const std::string& service, const std::string& account, ByteView secret) {
  if (service.empty() || account.empty()) return kKeychainParam;
  return state_->commit([&](std::vector<Item>& next) {
    for (Item& item : next) {
      if (item.kind == ItemKind::GenericPassword && item.name == service && item.account == account) {
        item.value = secret.toData();
        return kKeychainSuccess;
      }
    }
    return kKeychainItemNotFound;
  });
}

KeychainAnswer<Data> Keychain::copyGenericPassword(const std::string& service, const std::string& account) const {
  if (service.empty() || account.empty()) return {kKeychainParam, {}};
  std::lock_guard<std::mutex> lock(state_->mu);
  if (!state_->openStatus.isOk()) return {kKeychainDecode, {}};
  const Item* item = state_->find(ItemKind::GenericPassword, service, account);
  if (!item) return {kKeychainItemNotFound, {}};
  // The value is copied into the answer while the lock is still held, and that copy is the
  // caller's to wipe.
  return {kKeychainSuccess, item->value};
}

KeychainAnswer<std::vector<std::string>> Keychain::accounts(const std::string& service) const {
  if (service.empty()) return {kKeychainParam, {}};
  std::lock_guard<std::mutex> lock(state_->mu);
  if (!state_->openStatus.isOk()) return {kKeychainDecode, {}};
  // Pointers suffice, and spare copying the secrets, because the lock is held until the names are
  // copied out. No match is kKeychainItemNotFound, not an empty success.
  std::vector<const Item*> found;
  for (const Item& item : state_->items) {
    if (item.kind == ItemKind::GenericPassword && item.name == service) found.push_back(&item);
  }
  if (found.empty()) return {kKeychainItemNotFound, {}};
  std::stable_sort(found.begin(), found.end(), [](const Item* a, const Item* b) { return a->sequence < b->sequence; });
  KeychainAnswer<std::vector<std::string>> answer{kKeychainSuccess, {}};
  for (const Item* item : found) answer.value.push_back(item->account);
  return answer;
}

int Keychain::deleteGenericPassword(const std::string& service, const std::string& account) {
  if (service.empty() || account.empty()) return kKeychainParam;
  return state_->commit([&](std::vector<Item>& next) {
    auto it = std::find_if(next.begin(), next.end(), [&](const Item& item) {
      return item.kind == ItemKind::GenericPassword && item.name == service && item.account == account;
    });
    if (it == next.end()) return kKeychainItemNotFound;
    next.erase(it);
    return kKeychainSuccess;
  });
}

int Keychain::addRsaKey(const std::string& tag, KeyClass keyClass, ByteView der) {
  // Checked before the lock is taken, since parsing a key needs no shared state. The account is
  // stored empty, and copyRsaKeyData looks it up that way.
  if (tag.empty() || !validKeyData(keyClass, der)) return kKeychainParam;
  return state_->add(kindOf(keyClass), tag, "", der);
}

int Keychain::addRsaPublicKey(const std::string& tag, const RsaKey& key) {
  Result<Data> der = key.publicKeyPkcs1Der();
  if (!der.ok()) return kKeychainParam;
  // Goes through addRsaKey, so the encoded key is parsed again and must prove to be a public one.
  return addRsaKey(tag, KeyClass::Public, *der);
}

KeychainAnswer<Data> Keychain::copyRsaKeyData(const std::string& tag, KeyClass keyClass) const {
  if (tag.empty()) return {kKeychainParam, {}};
  std::lock_guard<std::mutex> lock(state_->mu);
  if (!state_->openStatus.isOk()) return {kKeychainDecode, {}};
  const Item* item = state_->find(kindOf(keyClass), tag, "");
  if (!item) return {kKeychainItemNotFound, {}};
  return {kKeychainSuccess, item->value};
}

KeychainAnswer<RsaKey> Keychain::copyRsaKey(const std::string& tag, KeyClass keyClass) const {
  KeychainAnswer<Data> data = copyRsaKeyData(tag, keyClass);
  if (!data.ok()) return {data.status, {}};
  Result<RsaKey> key = RsaKey::fromDer(data.value);
  // The encoded copy is wiped as soon as it is parsed, before the result is tested, so both
  // outcomes clear it.
  secureZero(data.value);
  if (!key.ok()) return {kKeychainDecode, {}};
  return {kKeychainSuccess, *key};
}

int Keychain::deleteRsaKey(const std::string& tag, KeyClass keyClass) {
  if (tag.empty()) return kKeychainParam;
  return state_->commit([&](std::vector<Item>& next) {
    auto it = std::find_if(next.begin(), next.end(), [&](const Item& item) {
      // Matches on the class as well as the tag, so deleting a public key leaves a private key
      // under the same tag in place.
      return item.kind == kindOf(keyClass) && item.name == tag;
    });
    if (it == next.end()) return kKeychainItemNotFound;
    next.erase(it);
    return kKeychainSuccess;
  });
}

}  // namespace platform
