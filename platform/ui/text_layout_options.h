// Options of a text layout, kept apart from the measurer so widget headers
// can name them without pulling in the measurer's machinery.
#pragma once

#include <limits>

namespace platform::ui {

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Same numbers as the phone's line break modes.
enum class LineBreakMode { WordWrap = 0, CharWrap = 1, Clip = 2, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };
// Same numbers as the phone's. Natural is left for left-to-right text;
// justified lines stretch to the width, but the last line of a paragraph.
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

struct TextLayoutOptions {
  double maxWidth = kUnbounded;   // unbounded: lines break only at line breaks
  double maxHeight = kUnbounded;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  int numberOfLines = 0;          // 0: no limit
  TextAlignment alignment = TextAlignment::Left;  // needs a bounded width
};

}  // namespace platform::ui
