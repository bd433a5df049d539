// WoALAsset: one camera-roll photo as the album scan lists it, with the
// chosen states the photo grid and its preview keep on it.
#pragma once

#include <memory>
#include <vector>

#include "platform/media/ui/photo_library.h"
#include "platform/ui/image.h"

namespace message {

class WoALAsset {
 public:
  explicit WoALAsset(std::shared_ptr<platform::media::Asset> photo) : asset(std::move(photo)) {}

  std::shared_ptr<platform::media::Asset> asset;  // the photo
  int index = 0;                                  // position in the scanned list, from 0
  bool isSelected = false;                        // chosen in the grid
  bool selectToPreview = false;                   // chosen in the preview
  platform::ui::Image _thumb;                     // the grid's cached thumbnail
};

using WoALAssetList = std::vector<std::shared_ptr<WoALAsset>>;

}  // namespace message
