/*
 * A label that finds links in its text, draws them in their own style and opens them on a tap.
 * Custom links and detected ones meet in links(), which drawing, hit testing and the accessibility
 * lookup all use. Touches are matched against textLayout(), built from the same content, font and
 * options as the drawing, so a link is hit where it is seen. A touch that starts on a link is kept
 * from the base class until it ends.
 */
#include "chat/render/oh_attributed_label.h"

#include <cmath>
#include <utility>

#include "platform/application.h"
#include "platform/link_detector.h"
#include "platform/ui/drawing.h"
#include "platform/ui/touch.h"

namespace ui = platform::ui;

namespace chat {

namespace {

// A tap still counts when the finger lifts this close to where it went down.
constexpr double kTapSlop = 10;

// Ranges are half-open, so neighbours do not overlap: {0, 3} and {3, 2} give false, {0, 4} and {3,
// 2} give true.
bool overlaps(ui::TextRange a, ui::TextRange b) {
  return a.location < b.location + b.length && b.location < a.location + a.length;
}

}  // namespace

OHAttributedLabel::OHAttributedLabel() : OHAttributedLabel(ui::Rect()) {}

OHAttributedLabel::OHAttributedLabel(const ui::Rect& frame) : Label(frame) {
  setNumberOfLines(0);
  setLineBreakMode(ui::LineBreakMode::WordWrap);
  // Labels take no touches by default; this one takes those on its links.
  setUserInteractionEnabled(true);
}

// Custom links and a running press refer to the old text and are dropped, so addCustomLink has to
// be called after this, not before.
void OHAttributedLabel::setAttString(ui::AttributedString text, std::vector<ImageDescriptor> images) {
  images_ = std::move(images);
  customLinks_.clear();
  activeLink_.reset();
  setAttributedText(std::move(text));
}

// The range counts UTF-16 units of the attributed text and is not checked here.
void OHAttributedLabel::addCustomLink(const std::string& url, ui::TextRange range) {
  customLinks_.push_back({range, url});
}

void OHAttributedLabel::removeAllCustomLinks() { customLinks_.clear(); }

// Custom links come first, and a detected link that overlaps one is left out. The detector gets
// UTF-8, but its locations must count UTF-16 units, as they index the text's string here. A
// detected link has its own text as its address.
std::vector<TextLink> OHAttributedLabel::links() const {
  std::vector<TextLink> all = customLinks_;
  if (autoLinkKinds_ == 0 || !attributedText()) return all;
  const ui::AttributedString& text = *attributedText();
  for (const auto& m : platform::detectLinks(text.utf8(), autoLinkKinds_)) {
    const ui::TextRange range{m.location, m.length};
    bool taken = false;
    for (const auto& c : customLinks_) taken = taken || overlaps(c.range, range);
    if (!taken) all.push_back({range, ui::utf16ToUtf8(std::u16string_view(text.string()).substr(m.location, m.length))});
  }
  return all;
}

// The first match wins. A link at {5, 4} covers the indexes 5 to 8.
std::optional<TextLink> OHAttributedLabel::linkAtPoint(ui::Point point) const {
  const auto index = characterIndexAtPoint(point, ui::HitPolicy::OnText);
  if (!index) return std::nullopt;
  for (const auto& link : links())
    if (*index >= link.range.location && *index < link.range.location + link.range.length) return link;
  return std::nullopt;
}

// Finds a point, in this view's coordinates, where a tap hits the link whose shown text equals
// `piece`; the address is not compared. For a wrapped link only the line holding its start counts:
// with the link at 10 to 20 and the line ending at 15, the point is midway between 10 and 15.
std::optional<ui::Point> OHAttributedLabel::accessibilityPointOfText(std::string_view piece) const {
  const std::u16string wanted = ui::utf8ToUtf16Lenient(piece);
  const ui::AttributedString shown = content();
  const std::u16string& text = shown.string();
  for (const auto& link : links()) {
    // The range is tested first because compare throws when the start lies past the end of the
    // text.
    if (link.range.location + link.range.length > text.size() ||
        text.compare(link.range.location, link.range.length, wanted) != 0) {
      continue;
    }
    const ui::TextLayout layout = textLayout();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const ui::TextLine& line = layout.lines[i];
      const std::size_t end = line.range.location + line.range.length;
      if (link.range.location < line.range.location || link.range.location >= end) continue;
      const std::size_t last = std::min(end, link.range.location + link.range.length);
      const double x = line.x + (layout.offsetForIndex(i, link.range.location) + layout.offsetForIndex(i, last)) / 2;
      const ui::Point p(bounds().x() + x, bounds().y() + line.top + line.height / 2);
      // Handed out only if hit testing agrees, since an earlier link may cover the same place.
      if (linkAtPoint(p) == link) return p;
    }
  }
  return std::nullopt;
}

ui::TextLayout OHAttributedLabel::textLayout() const {
  const ui::AttributedString s = content();
  if (s.empty()) return {};
  return ui::textMeasurer()->layout(s, effectiveFont(), layoutOptions(bounds(), numberOfLines()));
}

std::optional<std::size_t> OHAttributedLabel::characterIndexAtPoint(ui::Point point, ui::HitPolicy policy) const {
  return textLayout().indexAtPoint({point.x - bounds().x(), point.y - bounds().y()}, policy);
}

void OHAttributedLabel::recordPlacements(const ui::TextLayout& layout, ui::Point origin) const {
  imageInfo_.clear();
  for (const auto& picture : layout.pictures)
    imageInfo_.push_back({picture.payload, ui::offsetBy(picture.frame, origin.x, origin.y)});
}

void OHAttributedLabel::placeImages() {
  // Most link texts have no pictures: no layout for them.
  if (images_.empty()) {
    imageInfo_.clear();
    return;
  }
  recordPlacements(textLayout(), bounds().origin);
}

void OHAttributedLabel::drawTextInRect(ui::Context& context, const ui::Rect& rect) const {
  // A copy: the link colours added below do not reach the stored text.
  ui::AttributedString s = content();
  if (s.empty()) return;
  // Colour and underline change no glyph's place, so the links are drawn
  // exactly where textLayout() and the touches find them.
  for (const auto& link : links()) {
    (void)s.addAttributes(link.range, [&](ui::TextAttributes& a) {
      a.foregroundColor = linkColor_;
      a.underline = underlineLinks_;
    });
  }
  const ui::TextLayout drawn =
      context.drawText(s, rect, effectiveFont(), drawingColor(), layoutOptions(rect, numberOfLines()));
  if (!images_.empty()) recordPlacements(drawn, rect.origin);
}

// With onlyLinks_ set, a touch beside the links is not inside this label, so views behind it can
// receive it.
bool OHAttributedLabel::pointInside(ui::Point point) const {
  if (!Label::pointInside(point)) return false;
  return !onlyLinks_ || linkAtPoint(point).has_value();
}

void OHAttributedLabel::touchesBegan(const ui::TouchList& touches) {
  if (touches.empty()) return;
  const ui::Point p = touches.front()->locationInView(this);
  activeLink_ = linkAtPoint(p);
  touchStart_ = p;
  if (!activeLink_) Label::touchesBegan(touches);
}

void OHAttributedLabel::touchesMoved(const ui::TouchList& touches) {
  if (!activeLink_) Label::touchesMoved(touches);
}

void OHAttributedLabel::touchesEnded(const ui::TouchList& touches) {
  // The delegate may replace this label in its view tree.
  const auto self = shared_from_this();
  if (!activeLink_ || touches.empty()) {
    Label::touchesEnded(touches);
    return;
  }
  const TextLink pressed = std::move(*activeLink_);
  // Cleared before the delegate runs, so no old press is left if it changes this label.
  activeLink_.reset();
  const ui::Point p = touches.front()->locationInView(this);
  const auto under = linkAtPoint(p);
  const bool sameLink = under && *under == pressed;
  // Lifting on the same link counts at any distance; elsewhere the finger may have moved 10 points
  // at most. A move of (3, 4) is 5 and still follows the link, one of (6, 9) is about 10.8 and
  // does not.
  if (!sameLink && std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) > kTapSlop) return;
  auto delegate = delegate_.lock();
  // Without a living delegate the link is opened unasked.
  if (delegate && !delegate->attributedLabelShouldFollowLink(*this, pressed.url)) return;
  platform::Application::shared().openURL(pressed.url);
}

void OHAttributedLabel::touchesCancelled(const ui::TouchList& touches) {
  if (!activeLink_) Label::touchesCancelled(touches);
  activeLink_.reset();
}

}  // namespace chat
