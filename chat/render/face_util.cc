/*
 * Turns a face code found in message text into a picture file name, then a path in the bundle,
 * then a decoded image. Each step calls the one before it and passes failure on as an empty name,
 * no path or a null picture. The character check sits in the file name step, so path lookups and
 * images both go through it. The decoded pictures are the only shared state, and a mutex guards
 * them.
 */
#include "chat/render/face_util.h"

#include <map>
#include <mutex>
#include <utility>

#include "foundation/localized_strings.h"
#include "foundation/resource_images.h"
#include "foundation/uvarlo_config.h"
#include "platform/bundle.h"
#include "platform/device_profile.h"

namespace chat {

namespace {

bool isPlainFaceName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // Plain range tests do not depend on the locale, and the bytes of multi-byte UTF-8 characters
    // fall outside all of them.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool FaceUtil::isFaceCode(std::string_view run) {
  return run.size() >= 3 && run.starts_with("[/") && run.ends_with("]");
}

std::string_view FaceUtil::faceName(std::string_view code) {
  if (!isFaceCode(code)) return {};
  // "[/r_5]" has 6 characters, so 3 are taken from index 2: "r_5". "[/]" yields an empty name,
  // which isPlainFaceName refuses.
  return code.substr(2, code.size() - 3);
}

std::string FaceUtil::getFaceIconNameWithFaceMsg(std::string_view code) {
  const std::string_view name = faceName(code);
  if (!isPlainFaceName(name)) return "";
  if (name.starts_with("r_")) return "rtx_face_" + std::string(name.substr(2)) + ".gif";
  return foundation::uVarloConfig::getConfig().facePrefix().value_or("") + "_" + std::string(name) + ".png";
}

std::optional<std::string> FaceUtil::facePicturePath(std::string_view code) {
  const std::string file = getFaceIconNameWithFaceMsg(code);
  if (file.empty()) return std::nullopt;
  auto bundle = foundation::StringUtil::getBundle();
  if (!bundle) return std::nullopt;
  // The first candidate found wins, so the order of the candidates decides which density variant
  // is used.
  for (const auto& [base, type] : foundation::StringUtil::imageCandidates(file)) {
    if (auto path = bundle->pathForResource(base, type, kFaceFolder)) return path;
  }
  return std::nullopt;
}

platform::ui::Image FaceUtil::faceImage(std::string_view code) {
  const auto path = facePicturePath(code);
  if (!path) return platform::ui::Image();
  // Bubbles and list rows draw their faces at every render: each picture is
  // decoded once (per screen scale, which picks the file variant read) and
  // shared after that. The face folder holds a fixed set of small pictures.
  struct Decoded {
    std::mutex mutex;
    std::map<std::pair<std::string, double>, platform::ui::Image> pictures;
  };
  static auto* decoded = new Decoded();
  std::pair<std::string, double> key{*path, platform::deviceProfile().scale};
  // Held while decoding too, so two threads asking for the same new picture decode it once.
  std::lock_guard<std::mutex> lock(decoded->mutex);
  auto it = decoded->pictures.find(key);
  if (it == decoded->pictures.end()) {
    auto image = platform::ui::Image::load(*path);
    // A failed load is stored as a null picture and is not tried again for this key.
    it = decoded->pictures.emplace(std::move(key), image ? *image : platform::ui::Image()).first;
  }
  return it->second;
}

}  // namespace chat
