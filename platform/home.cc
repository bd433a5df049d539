/*
 * Keeps the process-wide folder paths behind one mutex and creates the home tree on disk. Most
 * path getters go through currentRoot, which sets up the default home the first time no root is
 * known, while setRoot and clearRoot replace that state and bump a generation counter. Group
 * containers hang off a root derived from the home unless one was set, and the bundle falls back
 * to the executable's folder.
 */
#include "platform/home.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

struct Roots {
  std::mutex mu;
  std::string root;
  bool explicitRoot = false;  // false while root is empty or the default
  std::string groupsRoot;  // empty = derived from root
  std::string bundleRoot;  // empty = the executable's folder
  // Atomic, so generation() can read it without taking the mutex.
  std::atomic<unsigned long long> generation{0};
};

Roots& roots() {
  // Leaked on purpose: paths may be asked for while statics are destroyed.
  static Roots* r = new Roots;
  return *r;
}

// Stops at one character, so "/" stays "/" instead of becoming empty.
std::string stripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string defaultRoot() {
  // An empty variable counts as unset. With neither variable set the result is
  // "/tmp/.local/share/uVarlo".
  if (const char* env = getenv("UVARLO_HOME"); env && *env) return stripTrailingSlashes(env);
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/uVarlo";
}

std::string executableFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink writes no terminator, so the length comes from n. "/opt/app/prog" gives "/opt/app",
  // and a program directly under "/" gives "/" rather than an empty path.
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == 0 ? "/" : p.substr(0, slash);
}

Status makeStandardFolders(const std::string& root) {
  // The empty entry makes the root itself, and parents stand before their children. The first
  // failure ends the loop and leaves the folders made so far.
  for (const char* sub : {"", "/Documents", "/Library", "/Library/Caches", "/Library/Application Support",
                          "/Library/Preferences", "/tmp"}) {
    Status s = createFolder(root + sub, kPrivateFolderMode);
    if (!s.isOk()) return s;
  }
  // tmp must stay private even when it already existed with looser bits.
  return setPermissions(root + "/tmp", kPrivateFolderMode);
}

// The root, initialising the default on first use.
std::string currentRoot() {
  Roots& r = roots();
  std::lock_guard<std::mutex> lock(r.mu);
  if (r.root.empty()) {
    // The path is stored before the folders are made, so a failure is logged once and later calls
    // still return the same path. Holding the lock throughout keeps two first callers from both
    // initialising.
    r.root = defaultRoot();
    Status s = makeStandardFolders(r.root);
    if (!s.isOk()) debugLog("AppHome: default home unusable: " + s.toString());
  }
  return r.root;
}

}  // namespace

Status AppHome::setRoot(const std::string& path) {
  if (path.empty()) return Status::invalidArgument("empty home root");
  std::string root = stripTrailingSlashes(path);
  // The folders are made before the shared state is touched, so a failure leaves the previous root
  // and generation as they were.
  if (Status s = makeStandardFolders(root); !s.isOk()) return s;
  Roots& r = roots();
  std::lock_guard<std::mutex> lock(r.mu);
  r.root = root;
  r.explicitRoot = true;
  r.generation.fetch_add(1);
  return Status::ok();
}

std::string AppHome::root() { return currentRoot(); }
std::string AppHome::documents() { return currentRoot() + "/Documents"; }
std::string AppHome::library() { return currentRoot() + "/Library"; }
std::string AppHome::caches() { return currentRoot() + "/Library/Caches"; }
std::string AppHome::applicationSupport() { return currentRoot() + "/Library/Application Support"; }
std::string AppHome::preferences() { return currentRoot() + "/Library/Preferences"; }
std::string AppHome::tmp() { return currentRoot() + "/tmp"; }

void AppHome::setAppGroupsRoot(const std::string& path) {
  Roots& r = roots();
  std::lock_guard<std::mutex> lock(r.mu);
  r.groupsRoot = path.empty() ? std::string() : stripTrailingSlashes(path);
}

std::string AppHome::appGroupsRoot() {
  // currentRoot takes the same non-recursive mutex, so it has to run before the lock below. A root
  // of "/data/home" gives "/data/home.groups".
  std::string root = currentRoot();
  Roots& r = roots();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.groupsRoot.empty() ? root + ".groups" : r.groupsRoot;
}

Result<std::string> AppHome::appGroupContainer(const std::string& groupName) {
  std::string groups = appGroupsRoot();
  if (Status s = createFolder(groups, kPrivateFolderMode); !s.isOk()) return s;
  // The name is checked before a folder is made for it, so a refused name creates nothing but the
  // groups root.
  Result<std::string> child = safeChild(groups, groupName);
  if (!child.ok()) return child.status();
  if (Status s = createFolder(*child, kPrivateFolderMode); !s.isOk()) return s;
  return child;
}

void AppHome::setBundleRoot(const std::string& path) {
  Roots& r = roots();
  std::lock_guard<std::mutex> lock(r.mu);
  r.bundleRoot = path.empty() ? std::string() : stripTrailingSlashes(path);
}

std::string AppHome::bundleRoot() {
  Roots& r = roots();
  {
    std::lock_guard<std::mutex> lock(r.mu);
    if (!r.bundleRoot.empty()) return r.bundleRoot;
  }
  // Looked up once, outside the lock; a bundle root set later still wins, because it is tested
  // first.
  static const std::string exeFolder = executableFolder();
  return exeFolder;
}

unsigned long long AppHome::generation() { return roots().generation.load(); }

std::string AppHome::rootIfSet() {
  Roots& r = roots();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.explicitRoot ? r.root : std::string();
}

void AppHome::clearRoot() {
  Roots& r = roots();
  std::lock_guard<std::mutex> lock(r.mu);
  r.root.clear();
  r.explicitRoot = false;
  // Stores that compare generations see the change here too, not only after setRoot.
  r.generation.fetch_add(1);
}

}  // namespace platform
