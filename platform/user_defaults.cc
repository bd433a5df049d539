#include "platform/user_defaults.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/plist.h"
#include "platform/queue.h"

namespace platform {
namespace {

constexpr char kDefaultStandardName[] = "uVarlo";
constexpr mode_t kStoreFileMode = 0600;

// One serial queue runs every debounced write. Leaked on purpose: a write may
// still be pending while statics are destroyed.
DispatchQueue& flushQueue() {
  static auto* queue = new std::shared_ptr<DispatchQueue>(makeSerialQueue("uVarlo.userDefaults"));
  return **queue;
}

// A value a plist can hold. The plist writer is the judge, so that nothing
// accepted here can later make the whole store unwritable.
Status checkStorable(const Value& value) {
  Result<std::string> encoded = serializePlist(Value(Array{value}), PlistFormat::Binary);
  return encoded.ok() ? Status::ok() : encoded.status();
}

}  // namespace

struct UserDefaults::Impl : std::enable_shared_from_this<Impl> {
  Impl(std::string p, unsigned long long g) : path(std::move(p)), generation(g) {}

  const std::string path;  // empty: memory only
  const unsigned long long generation;  // the AppHome generation the path belongs to

  mutable std::mutex mu;  // guards everything below
  Dictionary values;
  std::uint64_t changes = 0;  // counts writes
  std::uint64_t saved = 0;    // the write count the file holds
  bool flushScheduled = false;
  bool writable = true;  // false while a damaged file could not be moved aside

  std::mutex ioMu;  // one load or flush at a time, so files go out in order

  void load() {
    std::lock_guard<std::mutex> io(ioMu);
    Dictionary loaded;
    bool canWrite = true;
    if (!path.empty()) {
      // An interrupted write leaves its temporary file; the real one is intact.
      removeLeftoverTempFiles(path);
      Result<Value> file = readPlistFile(path);
      if (file.ok() && file->isDictionary()) {
        loaded = file->dictionary();
      } else if (!file.ok() && file.status().code() == Status::Code::NotFound) {
        // A first run.
      } else {
        std::string reason = file.ok() ? "the root is not a dictionary" : file.status().toString();
        std::string aside = path + ".corrupt";
        Status moved = moveItem(path, aside, ExistingTarget::Replace);
        if (moved.isOk()) {
          debugLog("UserDefaults: " + path + " is unreadable (" + reason + "); moved aside to " + aside +
                   ", starting empty");
        } else {
          canWrite = false;
          debugLog("UserDefaults: " + path + " is unreadable (" + reason + ") and cannot be moved aside (" +
                   moved.toString() + "); it is left untouched and changes stay in memory");
        }
      }
    }
    std::lock_guard<std::mutex> lock(mu);
    values = std::move(loaded);
    writable = canWrite;
    saved = changes;  // whatever was pending is gone, as after a restart
  }

  bool flush() {
    std::lock_guard<std::mutex> io(ioMu);
    Dictionary snapshot;
    std::uint64_t target;
    {
      std::lock_guard<std::mutex> lock(mu);
      if (path.empty() || !writable) return false;
      if (changes == saved) return true;
      snapshot = values;
      target = changes;
    }
    // A store of a home that has been replaced (a finished test) must not
    // write into whatever is at its old path now.
    if (generation != AppHome::generation()) return false;
    Status s = createFolder(path.substr(0, path.rfind('/')));
    if (s.isOk()) s = writePlistFile(path, Value(std::move(snapshot)), PlistFormat::Binary, kStoreFileMode);
    if (!s.isOk()) {
      debugLog("UserDefaults: cannot write " + path + ": " + s.toString());
      return false;
    }
    std::lock_guard<std::mutex> lock(mu);
    saved = std::max(saved, target);
    return true;
  }

  // Called after a change, without `mu` held.
  void scheduleFlush() {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (flushScheduled || path.empty()) return;
      flushScheduled = true;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    flushQueue().after(kFlushDelaySeconds, [weak] {
      std::shared_ptr<Impl> self = weak.lock();
      if (!self) return;
      {
        std::lock_guard<std::mutex> lock(self->mu);
        self->flushScheduled = false;
      }
      self->flush();
    });
  }
};

namespace {

struct DefaultsRegistry {
  std::mutex mu;
  unsigned long long generation = 0;
  std::shared_ptr<UserDefaults> standard;
  std::map<std::string, std::shared_ptr<UserDefaults>> suites;

  // Forgets the stores of a previous home (under `mu`).
  void follow(unsigned long long currentGeneration) {
    if (generation == currentGeneration) return;
    generation = currentGeneration;
    standard.reset();
    suites.clear();
  }
};

DefaultsRegistry& defaultsRegistry() {
  // Leaked on purpose, like the queue.
  static DefaultsRegistry* r = new DefaultsRegistry;
  return *r;
}

std::shared_ptr<UserDefaults> openStore(const std::string& path, unsigned long long generation) {
  auto impl = std::make_shared<UserDefaults::Impl>(path, generation);
  impl->load();
  return std::make_shared<UserDefaults>(std::move(impl));
}

std::string standardStoreName() {
  std::string id = Bundle::main()->infoValue("CFBundleIdentifier").string();
  if (id.empty() || !safeChild("/", id + ".plist").ok()) return kDefaultStandardName;
  return id;
}

}  // namespace

UserDefaults::UserDefaults(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
UserDefaults::~UserDefaults() = default;

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  DefaultsRegistry& r = defaultsRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mu);
    r.follow(AppHome::generation());
    if (r.standard) return r.standard;
  }
  // The bundle and the file are read outside the lock; a racing caller that
  // wins keeps its store.
  unsigned long long generation = AppHome::generation();
  std::shared_ptr<UserDefaults> store = openStore(AppHome::preferences() + "/" + standardStoreName() + ".plist", generation);
  std::lock_guard<std::mutex> lock(r.mu);
  r.follow(generation);
  if (!r.standard) r.standard = std::move(store);
  return r.standard;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
  // Two store objects over one file would overwrite each other's changes.
  if (name == standardStoreName()) return standard();
  DefaultsRegistry& r = defaultsRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mu);
    r.follow(AppHome::generation());
    auto it = r.suites.find(name);
    if (it != r.suites.end()) return it->second;
  }
  unsigned long long generation = AppHome::generation();
  std::string path;
  if (Result<std::string> file = safeChild(AppHome::preferences(), name + ".plist"); name.empty() || !file.ok()) {
    debugLog("UserDefaults: suite name \"" + name + "\" cannot name a file; its values stay in memory");
  } else {
    path = *file;
  }
  std::shared_ptr<UserDefaults> store = openStore(path, generation);
  std::lock_guard<std::mutex> lock(r.mu);
  r.follow(generation);
  return r.suites.emplace(name, std::move(store)).first->second;
}

bool UserDefaults::flushAll() {
  std::vector<std::shared_ptr<UserDefaults>> stores;
  {
    DefaultsRegistry& r = defaultsRegistry();
    std::lock_guard<std::mutex> lock(r.mu);
    r.follow(AppHome::generation());
    if (r.standard) stores.push_back(r.standard);
    for (auto& [name, store] : r.suites) stores.push_back(store);
  }
  bool ok = true;
  for (auto& store : stores) {
    // A memory-only suite has nothing to flush; it is not a failure here.
    if (!store->path().empty()) ok = store->synchronize() && ok;
  }
  return ok;
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->values[key];
}

std::string UserDefaults::stringForKey(std::string_view key) const { return objectForKey(key).stringValue(); }
bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }
double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }
std::int64_t UserDefaults::longLongForKey(std::string_view key) const { return objectForKey(key).longLongValue(); }

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  Value v = objectForKey(key);
  if (v.isString()) return v.intValue();
  return v.isNumber() ? v.longLongValue() : 0;
}

Array UserDefaults::arrayForKey(std::string_view key) const { return objectForKey(key).array(); }
Dictionary UserDefaults::dictionaryForKey(std::string_view key) const { return objectForKey(key).dictionary(); }
Data UserDefaults::dataForKey(std::string_view key) const { return objectForKey(key).data(); }

Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->values;
}

Status UserDefaults::set(const std::string& key, Value value) {
  if (value.isAbsent() || value.isNull()) {
    removeObjectForKey(key);
    return Status::ok();
  }
  if (Status s = checkStorable(value); !s.isOk()) {
    debugLog("UserDefaults: refused a value for \"" + key + "\": " + s.toString());
    return s;
  }
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->values.set(key, std::move(value));
    ++impl_->changes;
  }
  impl_->scheduleFlush();
  return Status::ok();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    if (!impl_->values.erase(key)) return;
    ++impl_->changes;
  }
  impl_->scheduleFlush();
}

bool UserDefaults::synchronize() { return impl_->flush(); }

const std::string& UserDefaults::path() const { return impl_->path; }

void UserDefaults::reloadFromDisk() { impl_->load(); }

}  // namespace platform
