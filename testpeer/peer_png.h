// PNG pictures the peer serves (app tiles, web and gallery pictures), written
// here on their own, apart from the client's decoder.
#pragma once

#include <string>

namespace testpeer {

// An 8-bit RGB PNG of width × height pixels from `pixels`, row by row, three
// bytes a pixel (height × width × 3 bytes).
std::string makeRgbPng(int width, int height, const std::string& pixels);

}  // namespace testpeer
