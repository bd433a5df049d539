/*
 * Cuts a message body into text runs and face codes, and from such runs either places a bubble's
 * text or builds a one-line preview. lastRecord cuts its own text through getImageRange, while
 * layoutRuns and getTextMessageViewSize take runs already cut. Both paths walk text by grapheme,
 * so a wrap or a cut falls between whole characters. The preview reads viewFlag, max_width and
 * searchStr from the shared instance, and each accessor call overwrites the first two, so fetch it
 * through the wanted accessor right before building.
 */
#include "chat/render/message_view.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "chat/render/face_util.h"
#include "foundation/msg_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/text_utf16.h"
#include "settings/font_size_util.h"

namespace chat {

namespace {

constexpr const char* kFacePreviewText = "[表情]";

// Unicode segmentation keeps CR LF together as one grapheme, so the pair is tested as a unit and
// starts one line, not two.
bool isRunLineBreak(std::u16string_view grapheme) {
  return grapheme == u"\n" || grapheme == u"\r" || grapheme == u"\r\n";
}

// Folding A to Z swaps one UTF-16 unit for one unit, so positions found in folded text are valid
// in the original.
char16_t foldAsciiForMatch(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

MessageView& MessageView::getMessageView() {
  static MessageView* shared = new MessageView();
  shared->viewFlag = 1;
  shared->max_width = 180;
  return *shared;
}

MessageView& MessageView::getLastMessageView() {
  // This is the same object, so a reference taken earlier from getMessageView also switches to 0
  // and 200; searchStr stays as it was.
  MessageView& shared = getMessageView();
  shared.viewFlag = 0;
  shared.max_width = 200;
  return shared;
}

// ---- Runs ---------------------------------------------------------------------

void MessageView::getImageRange(std::string_view text, std::vector<std::string>& runs) {
  if (foundation::StringUtil::isPuriTemMsg(text)) {
    runs.emplace_back(text);
    return;
  }
  std::string_view rest = text;
  while (true) {
    const std::size_t open = rest.find("[/");
    // A missing opener passes its npos on, so the test below covers both no code and an unclosed
    // one. The remainder then becomes a text run, even when empty: "" gives one empty run,
    // "ab[/x]cd" gives "ab", "[/x]", "cd", and "ab[/x" stays whole.
    const std::size_t close = open == std::string_view::npos ? open : rest.find(']', open + 2);
    if (close == std::string_view::npos) {
      runs.emplace_back(rest);
      return;
    }
    if (open > 0) runs.emplace_back(rest.substr(0, open));
    runs.emplace_back(rest.substr(open, close - open + 1));
    rest = rest.substr(close + 1);
    // A code that ends the text after some text leaves no empty run; one that
    // began the rest does (the face alone still has a text run after it).
    if (rest.empty() && open > 0) return;
  }
}

std::vector<std::string> MessageView::getImageRange(std::string_view text) {
  std::vector<std::string> runs;
  getImageRange(text, runs);
  return runs;
}

// Has no robot-answer check, unlike getImageRange. An unclosed code is copied as it stands: in
// "a[/x]b[/" the first code moves i to 5, the next search finds no ']', and the tail "b[/" is
// appended.
std::string MessageView::replaceFaceStrWithText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find("[/", i);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find(']', open + 2);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    out.append(kFacePreviewText);
    i = close + 1;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

// ---- Measuring ----------------------------------------------------------------

ui::Font MessageView::chatFont() { return ui::Font::systemFont(settings::FontSizeUtil::getFontSize()); }

double MessageView::lineHeight(const ui::Font& font) {
  // Every measurement needs H: the last answer is kept for its measurer and
  // font (a full text layout per bubble would cost more than the bubble).
  static std::mutex mutex;
  static std::weak_ptr<ui::TextMeasurer> lastMeasurer;
  static ui::Font lastFont;
  static double last = -1;
  auto measurer = ui::textMeasurer();
  std::lock_guard<std::mutex> lock(mutex);
  // Two pointers share an owner when neither orders before the other. The cached one is weak so
  // that the cache does not keep a replaced measurer alive.
  const bool same = !lastMeasurer.owner_before(measurer) && !measurer.owner_before(lastMeasurer) &&
                    !lastMeasurer.expired();
  if (!same || last < 0 || !(font == lastFont)) {
    last = measurer->measure("我", font).height;
    lastMeasurer = measurer;
    lastFont = font;
  }
  return last;
}

// x is the cursor and carries over from run to run, so a face continues the line its text began.
// With limit 100 and H 20, a face at x 80 ends exactly at 100 and stays, while one at x 81 moves
// down and leaves x at 20.
RunLayout MessageView::layoutRuns(const std::vector<std::string>& runs, double maxWidth, const ui::Font& font,
                                  bool withPieces) {
  RunLayout out;
  const double limit = std::trunc(maxWidth);
  const double h = lineHeight(font);
  out.lineHeight = h;
  auto measurer = ui::textMeasurer();
  double x = 0;
  auto newLine = [&] {
    ++out.lines;
    x = 0;
  };

  for (const std::string& run : runs) {
    if (FaceUtil::isFaceCode(run)) {
      // Wrapping needs the line to grow past the limit; a face too wide for
      // an empty line stays on it rather than leaving a blank line behind.
      if (x > 0 && x + h > limit) newLine();
      if (withPieces) out.pieces.push_back({true, run, x, out.lines - 1, h});
      x += h;
      continue;
    }
    const std::u16string text = ui::utf8ToUtf16Lenient(run);
    // The text piece being gathered on the current line.
    RunPiece piece;
    // Stores the gathered piece, skipping an empty one, and starts the next at the cursor. A piece
    // keeps the x and line stamped at its start; where newLine follows flush, that stamp is out of
    // date, so both are set again.
    auto flush = [&] {
      if (withPieces && !piece.text.empty()) out.pieces.push_back(piece);
      piece = RunPiece{false, "", x, out.lines - 1, 0};
    };
    piece.x = x;
    piece.line = out.lines - 1;
    for (const ui::TextRange& g : ui::graphemeRanges(text)) {
      const std::u16string_view grapheme = std::u16string_view(text).substr(g.location, g.length);
      if (isRunLineBreak(grapheme)) {
        flush();
        newLine();
        piece.x = 0;
        piece.line = out.lines - 1;
        continue;
      }
      const std::string ch = ui::utf16ToUtf8(grapheme);
      const double w = measurer->advance(ch, font);
      if (x > 0 && x + w > limit) {
        flush();
        newLine();
        piece.x = 0;
        piece.line = out.lines - 1;
      }
      if (withPieces) piece.text += ch;
      piece.width += w;
      x += w;
    }
    flush();
  }
  out.lastX = x;
  return out;
}

// Several lines take the whole limit even if each is shorter: at maxWidth 180.6 and H 20, three
// lines give 180 × 60. The runs have to be drawn in chatFont for this size to fit.
ui::Size MessageView::getTextMessageViewSize(const std::vector<std::string>& runs, double maxWidth) {
  const RunLayout layout = layoutRuns(runs, maxWidth, chatFont(), false);
  if (layout.lines == 1) return ui::Size(layout.lastX, layout.lineHeight);
  return ui::Size(std::trunc(maxWidth), static_cast<double>(layout.lines) * layout.lineHeight);
}

// ---- Pictures -----------------------------------------------------------------

double MessageView::imageDisplayBound() {
  if (platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad) return kTabletImageBound;
  return std::trunc(foundation::UIAdapterUtil::getTableCellContentWidth() - 200);
}

ui::Size MessageView::getImageDisplaySize(const ui::Size& imageSize) {
  return imageDisplaySizeWithin(imageSize, imageDisplayBound());
}

// Shrinks by the longer side and does not enlarge up to the bound. At bound 300, 600 × 300 becomes
// 300 × 150; 100 × 1000 becomes 30 × 300, and the minimum then widens it to 55 × 300, giving up
// the ratio.
ui::Size MessageView::imageDisplaySizeWithin(const ui::Size& imageSize, double bound) {
  double w = imageSize.width;
  double h = imageSize.height;
  // A picture with no height or width has no ratio: it shows at the minimum.
  if (w > 0 && h > 0) {
    const double r = w / h;
    if (r >= 1 && w >= bound) {
      w = bound;
      h = bound / r;
    } else if (r < 1 && h >= bound) {
      h = bound;
      w = bound * r;
    }
  }
  return ui::Size(std::max(w, kImageMinWidth), std::max(h, kImageMinHeight));
}

ui::Image MessageView::resizeImageWithCapInsets(const ui::EdgeInsets& capInsets, const ui::Image& image) {
  return image.resizable(capInsets);
}

// ---- Preview line -------------------------------------------------------------

std::shared_ptr<ui::View> MessageView::bubbleView(std::string_view text, bool /*from*/) { return lastRecord(text); }

// Each grapheme gets its own label, so that single characters can be coloured. At max_width 180
// nine faces fill the line exactly and a tenth is left out. The frame is as wide as what was
// placed, so an empty text gives width 0.
std::shared_ptr<ui::View> MessageView::lastRecord(std::string_view text) {
  auto container = std::make_shared<ui::View>();
  container->setBackgroundColor(ui::Color::clearColor());
  const ui::Font font = ui::Font::systemFont(kPreviewFontSize);
  auto measurer = ui::textMeasurer();
  const double limit = max_width;
  double x = 0;
  for (const std::string& run : getImageRange(text)) {
    if (FaceUtil::isFaceCode(run)) {
      // A face that does not fit ends the line.
      if (x + kPreviewFaceSide > limit) break;
      auto face = std::make_shared<ui::ImageView>(FaceUtil::faceImage(run));
      face->setFrame(ui::Rect(x, 0, kPreviewFaceSide, kPreviewFaceSide));
      container->addSubview(face);
      x += kPreviewFaceSide;
      continue;
    }
    const std::optional<std::vector<int>> flags = getColorArray(run);
    const std::u16string u16 = ui::utf8ToUtf16Lenient(run);
    const auto graphemes = ui::graphemeRanges(u16);
    for (std::size_t i = 0; i < graphemes.size(); ++i) {
      const std::string ch = ui::utf16ToUtf8(std::u16string_view(u16).substr(graphemes[i].location, graphemes[i].length));
      const ui::Size size = measurer->measure(ch, font);
      // An overflowing run is cut here; a later, narrower run may still fit.
      if (x + size.width > limit) break;
      auto label = std::make_shared<ui::Label>(ui::Rect(x, (kPreviewFaceSide - size.height) / 2, size.width, size.height));
      label->setText(ch);
      label->setFont(font);
      label->setBackgroundColor(ui::Color::clearColor());
      // The index is in range because getColorArray splits the same run with the same conversion
      // and grapheme calls as this loop.
      if (flags && (*flags)[i] == 1) label->setTextColor(ui::Color::redColor());
      container->addSubview(label);
      x += size.width;
    }
  }
  container->setFrame(ui::Rect(0, 0, x, kPreviewFaceSide));
  return container;
}

std::vector<ui::TextRange> MessageView::matchRanges(std::u16string_view text, std::u16string_view needle) {
  std::vector<ui::TextRange> out;
  // An empty needle would be found at every position and advance the search by 0, so the loop
  // below would not end.
  if (needle.empty()) return out;
  std::u16string hay(text), n(needle);
  for (char16_t& c : hay) c = foldAsciiForMatch(c);
  for (char16_t& c : n) c = foldAsciiForMatch(c);
  for (std::size_t at = hay.find(n); at != std::u16string::npos; at = hay.find(n, at + n.size())) {
    out.push_back({at, n.size()});
  }
  return out;
}

std::optional<std::vector<int>> MessageView::getColorArray(std::string_view run) const {
  if (viewFlag == 0 || searchStr.empty()) return std::nullopt;
  const std::u16string text = ui::utf8ToUtf16Lenient(run);
  const auto hits = matchRanges(text, ui::utf8ToUtf16Lenient(searchStr));
  std::vector<int> flags;
  for (const ui::TextRange& g : ui::graphemeRanges(text)) {
    // Any overlap marks the whole grapheme: a hit covering only the base letter of a letter plus
    // combining accent still flags both. For "abc" and "bc" the hit is 1 to 3 and the flags are 0,
    // 1, 1.
    const bool hit = std::any_of(hits.begin(), hits.end(), [&](const ui::TextRange& r) {
      return g.location < r.end() && r.location < g.end();
    });
    flags.push_back(hit ? 1 : 0);
  }
  return flags;
}

}  // namespace chat
