// User defaults: small values the program keeps between runs, as stores of
// key → plist value (bool, number, string, data, date, array, dictionary).
//
// The standard store and each named suite (the app group's store) is one
// binary plist in Library/Preferences of the app home, mode 0600:
// "<bundle identifier>.plist" (or "uVarlo.plist" without one) and
// "<suite name>.plist". A write is visible at once to readers on every
// thread; the file follows shortly after (debounced on a platform queue, so
// tests advance the manual clock), at synchronize(), and at flushAll(), which
// the application calls when it goes to the background or terminates. Files
// are replaced atomically, so a crash leaves the old or the new file.
//
// A file that cannot be read or parsed is moved aside to "<file>.corrupt" (the
// bytes are kept for inspection), the error is logged and the store starts
// empty. When even that move fails the store works in memory but never writes
// over the file, and synchronize() answers false.
//
// Typed getters never fail: a missing key or another kind reads as 0, false,
// "" or empty, following the value model's conversions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

class UserDefaults {
 public:
  // The standard store of the current app home; a new store object is opened
  // when the home changes (each test home starts empty).
  static std::shared_ptr<UserDefaults> standard();
  // The suite (app-group store) named `name`; the standard store for the
  // standard store's own name. A name that cannot be a file name gives a
  // store that keeps values in memory only, logs why, and whose synchronize()
  // answers false.
  static std::shared_ptr<UserDefaults> suite(const std::string& name);
  // Writes every store with unsaved changes now. False when any write failed.
  static bool flushAll();

  // How long after a change the file is written.
  static constexpr double kFlushDelaySeconds = 0.5;

  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The stored value; absent when the key is not set.
  Value objectForKey(std::string_view key) const;
  // A string, or the text of a number; "" otherwise.
  std::string stringForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;  // Value::boolValue
  double doubleForKey(std::string_view key) const;
  std::int64_t longLongForKey(std::string_view key) const;
  // A number's integer value, or a string read with Value::intValue (as the
  // phone converts); 0 otherwise.
  std::int64_t integerForKey(std::string_view key) const;
  Array arrayForKey(std::string_view key) const;
  Dictionary dictionaryForKey(std::string_view key) const;
  Data dataForKey(std::string_view key) const;
  // Every key and value, in the order keys were first set.
  Dictionary dictionaryRepresentation() const;

  // Stores `value` under `key`; an absent or null value removes the key.
  // InvalidArgument, storing nothing, for a value a plist cannot hold (an
  // object, a null inside a container, text that is not UTF-8 or holds NUL).
  Status set(const std::string& key, Value value);
  void removeObjectForKey(const std::string& key);

  // Writes unsaved changes now. True when the file holds every change.
  bool synchronize();
  // The file behind this store ("" for a memory-only store).
  const std::string& path() const;

  // Test hook, as after a restart: drops unsaved changes and reads the file
  // again (moving it aside when it is damaged).
  void reloadFromDisk();

  struct Impl;
  explicit UserDefaults(std::shared_ptr<Impl> impl);

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
