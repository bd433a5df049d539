// The keychain: small secrets kept apart from ordinary files.
//
// Items are generic passwords, found by service and account, and RSA keys,
// found by application tag. Answers carry the phone's status numbers, which
// callers compare: 0 success, -25299 duplicate item, -25300 item not found.
//
// The app's keychain (Keychain::shared) is one file under Library (outside
// Documents and Caches, so clearing data keeps it), sealed with AES-256-GCM
// under a random per-install key kept in a 0600 file inside a 0700 folder.
// Every change rewrites the file atomically. When the file cannot be opened
// (a wrong or missing key, damage) every call answers kKeychainDecode and the
// file is never touched, so nothing stored is lost. Tests use inMemory().
//
// Nothing here logs item contents, accounts or services. All methods are
// thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/status.h"
#include "platform/value.h"

namespace platform {

inline constexpr int kKeychainSuccess = 0;
inline constexpr int kKeychainDuplicateItem = -25299;
inline constexpr int kKeychainItemNotFound = -25300;
inline constexpr int kKeychainParam = -50;      // a malformed argument (empty service, bad key data)
inline constexpr int kKeychainIoError = -36;    // the store could not be written; nothing changed
inline constexpr int kKeychainDecode = -26275;  // the store cannot be read; see Keychain::openStatus

// A status and, on success, the value asked for.
template <class T>
struct KeychainAnswer {
  int status = kKeychainItemNotFound;
  T value{};
  bool ok() const { return status == kKeychainSuccess; }
};

// Where a keychain keeps its items between runs: the plain item bytes in, the
// plain item bytes out. Implementations do their own protection.
class KeychainStorage {
 public:
  virtual ~KeychainStorage() = default;
  // The bytes last saved; empty Data when nothing was ever saved.
  virtual Result<Data> load() = 0;
  virtual Status save(const Data& plain) = 0;
};

// Keeps bytes in memory only.
std::unique_ptr<KeychainStorage> makeMemoryKeychainStorage();
// The sealed file "<folder>/items.sealed" with its key in
// "<folder>/install.key"; the folder is made 0700.
std::unique_ptr<KeychainStorage> makeFileKeychainStorage(const std::string& folder);

class Keychain {
 public:
  // The app's keychain in "<Library>/Keychains" of the current home; a new
  // one is opened when the home changes (each test home gets its own).
  static std::shared_ptr<Keychain> shared();
  static std::shared_ptr<Keychain> inMemory();
  // Loads the items at once; a failure is kept in openStatus().
  explicit Keychain(std::unique_ptr<KeychainStorage> storage);
  ~Keychain();
  Keychain(const Keychain&) = delete;
  Keychain& operator=(const Keychain&) = delete;

  // Ok, or why the stored items could not be read (the reason every call
  // then answers kKeychainDecode).
  Status openStatus() const;

  // ---- Generic passwords (service and account must not be empty) ----

  int addGenericPassword(const std::string& service, const std::string& account, ByteView secret);
  int updateGenericPassword(const std::string& service, const std::string& account, ByteView secret);
  KeychainAnswer<Data> copyGenericPassword(const std::string& service, const std::string& account) const;
  // The service's accounts, oldest first; kKeychainItemNotFound when none.
  KeychainAnswer<std::vector<std::string>> accounts(const std::string& service) const;
  int deleteGenericPassword(const std::string& service, const std::string& account);

  // ---- RSA keys by application tag ----

  enum class KeyClass { Public, Private };
  // Stores key data (any DER form RsaKey::fromDer reads) under the tag;
  // kKeychainParam when it is not an RSA key of that class.
  int addRsaKey(const std::string& tag, KeyClass keyClass, ByteView der);
  // Stores the public half of `key` (PKCS#1 DER).
  int addRsaPublicKey(const std::string& tag, const RsaKey& key);
  // The stored key as a handle the RSA primitives take.
  KeychainAnswer<RsaKey> copyRsaKey(const std::string& tag, KeyClass keyClass) const;
  KeychainAnswer<Data> copyRsaKeyData(const std::string& tag, KeyClass keyClass) const;
  int deleteRsaKey(const std::string& tag, KeyClass keyClass);

  struct Item;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
