/*
 * Answers picture queries from a list of decoded images kept under a byte budget. The public
 * picture calls choose a key and a loader and hand both to cached(), which checks the file's
 * attributes, answers from the list or runs the loader, then evicts from the back. The list, the
 * index by key and the byte total change together under one mutex, which is not held while a
 * picture loads.
 */
#include "chat/render/picture_size_cache.h"

#include <list>
#include <mutex>
#include <unordered_map>

#include "files/encrypt_file_manege.h"
#include "foundation/resource_images.h"
#include "platform/device_profile.h"
#include "platform/files.h"

namespace chat {

namespace {
namespace ui = platform::ui;
}  // namespace

struct PictureSizeCache::State {
  struct Entry {
    std::string key;
    std::uint64_t bytes = 0;
    double modified = 0;
    ui::Image image;
    std::size_t pixelBytes = 0;
  };
  std::mutex mu;
  std::size_t budget = 0;
  std::size_t held = 0;  // pixel bytes of the entries
  std::list<Entry> entries;  // most recently used first
  // Iterators into a std::list stay valid when other entries go or the entry itself is moved to
  // the front.
  std::unordered_map<std::string, std::list<Entry>::iterator> byKey;
  std::size_t decodes = 0;
};

PictureSizeCache& PictureSizeCache::shared() {
  // Allocated once and not deleted, so it outlives static objects that may still ask for pictures
  // at exit.
  static PictureSizeCache* cache = new PictureSizeCache();
  return *cache;
}

PictureSizeCache::PictureSizeCache(std::size_t budgetBytes) : state_(std::make_shared<State>()) {
  state_->budget = budgetBytes;
}

ui::Image PictureSizeCache::resourcePicture(std::string_view name) {
  auto path = foundation::StringUtil::getImagePathByResName(name);
  return path ? bundlePicture(*path) : ui::Image();
}

// The scale in the key also keeps this entry apart from one that picture() makes for the same
// path.
ui::Image PictureSizeCache::bundlePicture(const std::string& path) {
  // The variant loaded follows the device's scale.
  const std::string key = path + "\n@" + std::to_string(platform::deviceProfile().scale);
  return cached(path, key, [&path] {
    auto image = ui::Image::load(path);
    return image.ok() ? *image : ui::Image();
  });
}

ui::Image PictureSizeCache::picture(const std::string& path) {
  return cached(path, path, [&path] {
    auto data = files::EncryptFileManege::getDataWithPath(path);
    if (!data) return ui::Image();
    auto decoded = ui::Image::decode(std::span<const std::uint8_t>(data->data(), data->size()));
    return decoded.ok() ? *decoded : ui::Image();
  });
}

ui::Image PictureSizeCache::cached(const std::string& path, const std::string& key,
                                   const std::function<ui::Image()>& load) {
  // Runs on a hit too, since the size and time decide whether the entry still counts. A missing
  // file or a directory ends here, before the decode counter moves.
  auto attributes = platform::itemAttributes(path);
  if (!attributes.ok() || attributes->type != platform::FileAttributes::Type::File) return ui::Image();
  State& s = *state_;
  {
    std::lock_guard lock(s.mu);
    auto found = s.byKey.find(key);
    if (found != s.byKey.end()) {
      auto entry = found->second;
      if (entry->bytes == attributes->size && entry->modified == attributes->modified.seconds) {
        // Relinks the node without copying it, so the iterator in byKey needs no update.
        s.entries.splice(s.entries.begin(), s.entries, entry);
        return entry->image;
      }
      // The file changed since it was decoded: the entry leaves the total, the list and the index
      // together, and the load below replaces it.
      s.held -= entry->pixelBytes;
      s.entries.erase(entry);
      s.byKey.erase(found);
    }
  }
  // Read and decode outside the lock; the size and time read before the
  // read, so a file changed meanwhile is read again at the next query.
  ui::Image image = load();
  std::lock_guard lock(s.mu);
  ++s.decodes;
  // Another thread may have stored this key during the load. Its entry stays, and this image is
  // returned without being kept, so the total counts the key once.
  if (image.isNull() || s.byKey.contains(key)) return image;
  // Four bytes per pixel: 1000 by 500 pixels count as 2,000,000 bytes.
  const std::size_t pixelBytes =
      static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
  // A picture larger than the whole budget would push out the list, itself included.
  if (pixelBytes > s.budget) return image;
  s.entries.push_front({key, attributes->size, attributes->modified.seconds, image, pixelBytes});
  s.byKey[key] = s.entries.begin();
  s.held += pixelBytes;
  // The new entry fits the budget alone and sits at the front, so the loop stops before reaching
  // it.
  while (s.held > s.budget) {
    s.held -= s.entries.back().pixelBytes;
    // The index goes first, because the key it is erased by lives in the entry popped next.
    s.byKey.erase(s.entries.back().key);
    s.entries.pop_back();
  }
  return image;
}

void PictureSizeCache::clear() {
  std::lock_guard lock(state_->mu);
  state_->entries.clear();
  state_->byKey.clear();
  // The decode counter is left running; only the entries and their total are reset.
  state_->held = 0;
}

std::size_t PictureSizeCache::decodes() const {
  std::lock_guard lock(state_->mu);
  return state_->decodes;
}

std::size_t PictureSizeCache::size() const {
  std::lock_guard lock(state_->mu);
  return state_->entries.size();
}

std::size_t PictureSizeCache::bytes() const {
  std::lock_guard lock(state_->mu);
  return state_->held;
}

}  // namespace chat
