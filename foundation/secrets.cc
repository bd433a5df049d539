/*
 * Looks up named strings in a property list that is parsed on first use and kept in one
 * process-wide cache. A lookup holds the cache's mutex while it compares the current bundle root
 * with the cached one, rereads the file if they differ, and copies out the answer.
 */
#include "foundation/secrets.h"

#include <mutex>
#include <set>

#include "foundation/log_util.h"
#include "platform/home.h"
#include "platform/plist.h"

namespace foundation {
namespace {

constexpr char kSecretsFile[] = "Secrets.plist";

struct Cache {
  std::mutex mu;
  std::string root;  // bundle root the values were read from
  bool loaded = false;
  platform::Dictionary values;
  std::set<std::string, std::less<>> reportedMissing;
};

Cache& cache() {
  static Cache* c = new Cache();
  return *c;
}

}  // namespace

std::string Secrets::get(std::string_view name) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mu);
  const std::string root = platform::AppHome::bundleRoot();
  if (!c.loaded || c.root != root) {
    c.root = root;
    // Set before the read, so a file that cannot be read is not tried again until the root
    // changes.
    c.loaded = true;
    c.values.clear();
    c.reportedMissing.clear();
    auto file = platform::readPlistFile(root + "/" + kSecretsFile);
    if (file && file->isDictionary()) {
      c.values = file->dictionary();
    } else {
      // The status names the path and the parse error, never file contents.
      LogUtil::debug(std::string("Secrets: cannot read ") + kSecretsFile + " of the main bundle: " +
                     (file ? std::string("root is not a dictionary") : file.status().toString()));
    }
  }
  const platform::Value& v = c.values[name];
  // A value of another type, such as a number, is treated like a missing one.
  if (!v.isString()) {
    if (c.reportedMissing.insert(std::string(name)).second) {
      LogUtil::debug("Secrets: no value named " + std::string(name));
    }
    return "";
  }
  return v.string();
}

}  // namespace foundation
