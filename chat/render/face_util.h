// FaceUtil: face codes ("[/" + name + "]") and their pictures. Every face
// picture lives in one folder of the build bundle, "faces" (still faces
// "<FacePrefix>_<name>.png" with density variants, animated faces
// "rtx_face_N.gif"); every place that shows a face (bubbles, labels,
// previews, the conversation list) resolves it here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/image.h"

namespace chat {

class FaceUtil {
 public:
  // The bundle folder that holds the face pictures.
  static constexpr const char* kFaceFolder = "faces";

  // A run is a face code when it begins with "[/", ends with "]" and has at
  // least three characters.
  static bool isFaceCode(std::string_view run);
  // The name between "[/" and "]"; "" when the run is not a face code.
  static std::string_view faceName(std::string_view code);

  // The picture file name: "rtx_face_N.gif" for "[/r_N]", else
  // "<FacePrefix>_<name>.png". "" when the run is not a face code or its name
  // holds anything but ASCII letters, digits and "_" (names come from message
  // text and must never reach a path).
  static std::string getFaceIconNameWithFaceMsg(std::string_view code);

  // The path of the face's picture in the face folder (the density variant
  // the device wants first); none when the bundle has no such face.
  static std::optional<std::string> facePicturePath(std::string_view code);
  // Whether the bundle has the face's picture: only such codes become
  // pictures in marked-up text.
  static bool isKnownFace(std::string_view code) { return facePicturePath(code).has_value(); }
  // The picture (first frame of a GIF face), decoded once and shared; the
  // null picture when unknown.
  static platform::ui::Image faceImage(std::string_view code);
};

}  // namespace chat
