/*
 * Holds either a list of strings or one image in process memory, with a mutex around each access.
 * Setting one kind clears the other, and every write raises the change count, even when the
 * content stays the same.
 */
#include "platform/ui/pasteboard.h"

#include <utility>

namespace platform::ui {

Pasteboard& Pasteboard::generalPasteboard() {
  // Never destroyed: callers on other threads may outlive static destruction.
  static auto* board = new Pasteboard();
  return *board;
}

std::optional<std::string> Pasteboard::string() const {
  std::lock_guard lock(mu_);
  if (strings_.empty()) return std::nullopt;
  // Only the first string is returned; strings() gives them all.
  return strings_.front();
}

// Takes no lock itself, since setStrings does.
void Pasteboard::setString(std::string text) { setStrings({std::move(text)}); }

std::vector<std::string> Pasteboard::strings() const {
  std::lock_guard lock(mu_);
  return strings_;
}

void Pasteboard::setStrings(std::vector<std::string> texts) {
  std::lock_guard lock(mu_);
  strings_ = std::move(texts);
  image_.reset();
  ++changeCount_;
}

std::optional<Image> Pasteboard::image() const {
  std::lock_guard lock(mu_);
  return image_;
}

void Pasteboard::setImage(Image image) {
  std::lock_guard lock(mu_);
  // A null image leaves the board empty, so hasImages() never reports one set that way.
  if (image.isNull()) {
    image_.reset();
  } else {
    image_ = std::move(image);
  }
  strings_.clear();
  ++changeCount_;
}

bool Pasteboard::hasStrings() const {
  std::lock_guard lock(mu_);
  return !strings_.empty();
}

bool Pasteboard::hasImages() const {
  std::lock_guard lock(mu_);
  return image_.has_value();
}

void Pasteboard::clear() {
  std::lock_guard lock(mu_);
  strings_.clear();
  image_.reset();
  ++changeCount_;
}

std::int64_t Pasteboard::changeCount() const {
  std::lock_guard lock(mu_);
  return changeCount_;
}

}  // namespace platform::ui
