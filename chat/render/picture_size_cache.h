// The pictures row heights size: a message picture is read (through the
// encrypted file store) and decoded once per version of its file. An entry
// is keyed by the path and found again only while the file's size and
// modification time are unchanged, so a rewritten file is read afresh and
// the result is the same as decoding at every query. A file that is missing,
// unreadable or not a picture gives a null image (not kept). Bundle
// pictures the rows show (file-type icons, the default picture) come through
// it too.
//
// Bounded by the decoded pixels kept (least recently used entries go first),
// so a table's reload of all its picture rows finds them again. Thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/image.h"

namespace chat {

class PictureSizeCache {
 public:
  static PictureSizeCache& shared();

  static constexpr std::size_t kDefaultBudgetBytes = 64u << 20;

  explicit PictureSizeCache(std::size_t budgetBytes = kDefaultBudgetBytes);
  // The decoded message picture at `path` (read through the encrypted file
  // store); a null image when there is none.
  platform::ui::Image picture(const std::string& path);
  // A bundle picture file, loaded as the bundle loads pictures (the
  // device's density variant, the picture's name); null when missing.
  platform::ui::Image bundlePicture(const std::string& path);
  // A bundle picture by resource name; null when the bundle lacks it.
  platform::ui::Image resourcePicture(std::string_view name);
  void clear();

  // Reads and decodes done (misses), for tests and benchmarks.
  std::size_t decodes() const;
  std::size_t size() const;
  std::size_t bytes() const;

 private:
  platform::ui::Image cached(const std::string& path, const std::string& key,
                             const std::function<platform::ui::Image()>& load);

  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace chat
