// MessageView: the one shared layout object for message text. It cuts a body
// into runs (text and face codes), measures and lays runs out for a text
// bubble, builds the one-line preview of the broadcast and service-account
// lists, replaces faces by "[表情]", sizes picture messages and makes
// stretchable bubble images.
//
// Main thread only (the shared instance is not locked); the static helpers
// that touch no view may run anywhere.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/view.h"

namespace chat {

namespace ui = platform::ui;

// One placed piece of a run list: a face square or a stretch of text on one
// line, in the bubble body's coordinates.
struct RunPiece {
  bool face = false;
  std::string text;  // the characters, or the face code
  double x = 0;
  std::size_t line = 0;
  double width = 0;  // the sum of the characters' advances, or H for a face
};

// A run list laid out at a width limit.
struct RunLayout {
  std::size_t lines = 1;
  double lastX = 0;   // where the cursor ended on the last line
  double lineHeight = 0;
  std::vector<RunPiece> pieces;  // filled only when asked for
};

class MessageView {
 public:
  // The shared instance with viewFlag 1 and max_width 180.
  static MessageView& getMessageView();
  // The same instance with viewFlag 0 and max_width 200.
  static MessageView& getLastMessageView();

  int viewFlag = 0;   // 1: search matches in a preview line are red
  int max_width = 0;  // preview line width, points
  std::string searchStr;

  // Appends the runs of `text`: text runs and face codes, in order. A robot
  // answer ("<soap:Body>…</soap:Body>") is one run; a face code at the very
  // end leaves an empty text run after it only when it also began the rest.
  static void getImageRange(std::string_view text, std::vector<std::string>& runs);
  static std::vector<std::string> getImageRange(std::string_view text);

  // The chat font (system font at the user's chat size) and its line height,
  // the height of "我".
  static ui::Font chatFont();
  static double lineHeight(const ui::Font& font);

  // Lays the runs out at `maxWidth` (cut to a whole number): a face is an
  // H × H square, a text wraps between graphemes when the line would grow
  // past the limit (a line exactly at the limit stays), "\n" and "\r" start a
  // line, and a piece too wide for an empty line stays on it. Measuring and
  // drawing both use this, so they wrap at the same places.
  static RunLayout layoutRuns(const std::vector<std::string>& runs, double maxWidth, const ui::Font& font,
                              bool withPieces);
  // The size of a TextMessageView showing the runs: (x, H) on one line,
  // (limit, n × H) on n lines, (0, H) for no runs.
  static ui::Size getTextMessageViewSize(const std::vector<std::string>& runs, double maxWidth);

  // Every face code replaced by "[表情]"; "" for an empty text.
  static std::string replaceFaceStrWithText(std::string_view text);

  // The display size of a picture message: within 300 points on a tablet,
  // else within the cell content width − 200; at least 55 × 40.
  static ui::Size getImageDisplaySize(const ui::Size& imageSize);
  static ui::Size getImageDisplaySize(const ui::Image& image) { return getImageDisplaySize(image.size()); }
  // The same rule with an explicit bound.
  static ui::Size imageDisplaySizeWithin(const ui::Size& imageSize, double bound);
  static double imageDisplayBound();

  // The image made stretchable between the cap insets.
  static ui::Image resizeImageWithCapInsets(const ui::EdgeInsets& capInsets, const ui::Image& image);

  // The one-line preview of `text` (faces 20 × 20, characters in system 14,
  // cut at max_width). `from` is not used.
  std::shared_ptr<ui::View> bubbleView(std::string_view text, bool from);
  std::shared_ptr<ui::View> lastRecord(std::string_view text);
  // Highlight flags of a text run, one per grapheme (1 inside a
  // case-insensitive match of searchStr); none when viewFlag is 0 or
  // searchStr is empty.
  std::optional<std::vector<int>> getColorArray(std::string_view run) const;
  // Every occurrence of `needle` in `text` (ASCII case ignored), left to
  // right without overlap, as UTF-16 ranges.
  static std::vector<ui::TextRange> matchRanges(std::u16string_view text, std::u16string_view needle);

  static constexpr double kPreviewFaceSide = 20;
  static constexpr double kPreviewFontSize = 14;
  static constexpr double kTabletImageBound = 300;
  static constexpr double kImageMinWidth = 55;
  static constexpr double kImageMinHeight = 40;
};

}  // namespace chat
