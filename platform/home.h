// The application home: the private folder tree the program keeps its data
// in, as a phone gives each installed app.
//
//   <root>/Documents
//   <root>/Library
//   <root>/Library/Caches
//   <root>/Library/Application Support
//   <root>/Library/Preferences
//   <root>/tmp                      private to the install, never /tmp
//
// Every folder is created 0700 when the root is set. The root is set once at
// start (tests: a fresh temporary folder per test, see
// testsupport/scoped_home.h). Before any setRoot the root is $UVARLO_HOME, or
// $HOME/.local/share/uVarlo, so nothing ever lands in "/".
//
// App-group containers (data shared by name between the app and its
// extensions) live outside the home, under a groups root; the main bundle is
// a read-only folder of resources shipped with the program.
//
// All methods are thread-safe. Paths are UTF-8 text without a trailing "/".
#pragma once

#include <string>

#include "platform/status.h"

namespace platform {

class AppHome {
 public:
  AppHome() = delete;

  // Makes `path` the home root, creating it and the standard folders (0700).
  // Fails, leaving the previous root in place, when a folder cannot be made.
  static Status setRoot(const std::string& path);
  static std::string root();

  static std::string documents();
  static std::string library();
  static std::string caches();              // Library/Caches
  static std::string applicationSupport();  // Library/Application Support
  static std::string preferences();         // Library/Preferences
  static std::string tmp();

  // Where app-group containers are made; defaults to "<root>.groups" beside
  // the home root (re-derived when the root changes, until set explicitly).
  static void setAppGroupsRoot(const std::string& path);
  static std::string appGroupsRoot();
  // The container of one group, created 0700 on first use. The group name
  // must be a plain file name (see safeChild in files.h).
  static Result<std::string> appGroupContainer(const std::string& groupName);

  // The read-only main bundle. Defaults to the folder holding the running
  // executable; tests and the application point it at their resources.
  static void setBundleRoot(const std::string& path);
  static std::string bundleRoot();

  // Bumped by every setRoot, so long-lived stores bound to one home (user
  // defaults, keychain) notice that a test moved the home under them.
  static unsigned long long generation();

  // For test homes: the root given to setRoot ("" when none), and a way back
  // to that unset state without making the default home.
  static std::string rootIfSet();
  static void clearRoot();
};

}  // namespace platform
