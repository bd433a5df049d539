// The pictures row heights size: a message picture is read (through the
// encrypted file store) and decoded once per version of its file. An entry
// is keyed by the path and found again only while the file's size and
// modification time are unchanged, so a rewritten file is read afresh and
// the result is the same as decoding at every query. A file that is missing,
// unreadable or not a picture gives a null image (not kept).
//
// Bounded (least recently used entries go first). Thread-safe.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/image.h"

namespace chat {

class PictureSizeCache {
 public:
  static PictureSizeCache& shared();

  explicit PictureSizeCache(std::size_t capacity = 64);
  // The decoded picture at `path`; a null image when there is none.
  platform::ui::Image picture(const std::string& path);
  void clear();

  // Reads and decodes done (misses), for tests and benchmarks.
  std::size_t decodes() const;
  std::size_t size() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace chat
