// The general pasteboard, in-process: what one screen copies another pastes.
// It holds either texts or one picture; writing either replaces the other.
// Every write counts one change. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/image.h"

namespace platform::ui {

class Pasteboard {
 public:
  // The one pasteboard of the process.
  static Pasteboard& generalPasteboard();

  Pasteboard() = default;
  Pasteboard(const Pasteboard&) = delete;
  Pasteboard& operator=(const Pasteboard&) = delete;

  // The first text, or nullopt when none is held.
  std::optional<std::string> string() const;
  void setString(std::string text);
  std::vector<std::string> strings() const;
  void setStrings(std::vector<std::string> texts);
  // The picture, or nullopt when none is held.
  std::optional<Image> image() const;
  // The null picture empties it.
  void setImage(Image image);
  bool hasStrings() const;
  bool hasImages() const;
  // Empties it (a change, like any write).
  void clear();
  // Grows by one with every write.
  std::int64_t changeCount() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> strings_;
  std::optional<Image> image_;
  std::int64_t changeCount_ = 0;
};

}  // namespace platform::ui
