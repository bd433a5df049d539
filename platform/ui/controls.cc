/*
 * Gives the small controls their behaviour and their drawing. The touch-driven ones hook into the
 * base control's tracking: when a finger lifts, endTracking works out the new value, stores it and
 * only then sends value-changed, so an action handler reads the new state. Setters called from
 * code store a clamped or checked value and send nothing. The drawing methods read the stored
 * state and paint into the rect they are given, falling back to default colours where no tint is
 * set. Hit testing and drawing share the same measurements, which must change together.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/ui/animation.h"
#include "platform/ui/drawing.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch.h"

namespace platform::ui {
namespace {

constexpr Color kSwitchGreen = Color::rgb255(76, 217, 100);
constexpr Color kTrackGrey = Color::rgb255(182, 182, 182);
// Used both to draw the slider and to turn a touch into a value. The thumb's centre stays this far
// from either end, so the two uses must agree or the thumb would drift from the finger.
constexpr double kThumbRadius = 14;
constexpr double kDotSize = 7;
// The gap between two dots, not the distance between their centres, which is 7 + 9 = 16 points.
constexpr double kDotSpacing = 9;

void fillRounded(Context& c, const Rect& r, double radius, Color color) {
  Path p;
  p.addRoundedRect(r, radius);
  c.setFillColor(color);
  c.fillPath(p);
}

// The faint dark circle sits one point lower and is drawn first, so the white thumb covers all of
// it but a thin sliver at the bottom that reads as a shadow.
void drawThumb(Context& c, Point centre, double radius) {
  c.setFillColor(Color::grey(0, 0.15));
  c.fillEllipse(Rect(centre.x - radius, centre.y - radius + 1, 2 * radius, 2 * radius));
  c.setFillColor(Color::whiteColor());
  c.fillEllipse(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
}

}  // namespace

// ---- Switch --------------------------------------------------------------------------

Switch::Switch() : Switch(Rect(0, 0, 51, 31)) {}

// Keeps only the origin of the frame; a requested size is replaced by 51 × 31.
Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, {51, 31})) { setOpaque(false); }

void Switch::setOn(bool on, bool /*animated*/) { on_ = on; }

Size Switch::sizeThatFits(Size) const { return {51, 31}; }

// A cancelled touch arrives as null and leaves the switch alone, as does a lift beyond the slop.
// The position within the switch does not matter: a lift inside toggles it.
void Switch::endTracking(const Touch* touch) {
  if (!touch || !isTouchInside()) return;
  on_ = !on_;
  sendActionsForControlEvents(kControlEventValueChanged);
}

// The track starts at the left of the rect and is centred vertically. When off, a white shape
// inset by 1.5 leaves a grey rim, and its radius of 14 is 15.5 − 1.5, which keeps the rim even
// round the ends. The thumb's centre is 15.5 from the end it rests at, so a radius of 13.5 leaves
// 2 points of track around it.
void Switch::drawRect(Context& c, const Rect& r) const {
  const Rect track(r.x(), r.midY() - 15.5, 51, 31);
  fillRounded(c, track, 15.5, on_ ? onTint_.value_or(kSwitchGreen) : Color::grey(0.9));
  if (!on_) fillRounded(c, insetBy(track, 1.5, 1.5), 14, Color::whiteColor());
  drawThumb(c, {on_ ? track.maxX() - 15.5 : track.x() + 15.5, track.midY()}, 13.5);
}

// ---- Slider --------------------------------------------------------------------------

Slider::Slider() : Slider(Rect(0, 0, 118, 31)) {}

Slider::Slider(const Rect& frame) : Control(frame) { setOpaque(false); }

void Slider::setValue(double value, bool /*animated*/) {
  // NaN would pass through the clamp unchanged, so it is turned into the minimum first. The inner
  // max keeps the upper bound from falling below the lower one, which std::clamp requires.
  value_ = std::isnan(value) ? min_ : std::clamp(value, min_, std::max(min_, max_));
}

// Raising the minimum past the maximum pulls the maximum up with it, and the value is then clamped
// again. From 0…1 with value 0.5, a minimum of 2 gives the range 2…2 and the value 2.
void Slider::setMinimumValue(double v) {
  min_ = v;
  if (max_ < min_) max_ = min_;
  setValue(value_);
}

// The mirror case: a maximum below the minimum pulls the minimum down.
void Slider::setMaximumValue(double v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  setValue(value_);
}

// The usable width is the bounds less one thumb radius at either end. At 118 points wide the span
// is 90, so x = 59 gives (59 − 14) / 90 = 0.5, the middle of the range. Positions beyond the span
// give the end values, and a slider no wider than the thumb gives the minimum.
double Slider::valueForX(double x) const {
  const double span = bounds().width() - 2 * kThumbRadius;
  if (span <= 0) return min_;
  const double f = std::clamp((x - kThumbRadius) / span, 0.0, 1.0);
  return min_ + f * (max_ - min_);
}

void Slider::track(const Touch& touch) {
  const double v = valueForX(touch.locationInView(this).x);
  // A move that leaves the value as it was, such as a vertical drag or one past the end, sends no
  // event.
  if (v == value_) return;
  value_ = v;
  changedWhileTracking_ = true;
  if (continuous_) sendActionsForControlEvents(kControlEventValueChanged);
}

bool Slider::beginTracking(const Touch& touch) {
  // Cleared before the first track call, because the touch-down itself can already move the value.
  changedWhileTracking_ = false;
  track(touch);
  return true;
}

bool Slider::continueTracking(const Touch& touch) {
  track(touch);
  return true;
}

// The lift position is applied before the single event of a non-continuous slider goes out, so
// handlers see the final value. A null touch has no position, and the last dragged value stands.
void Slider::endTracking(const Touch* touch) {
  if (touch) track(*touch);
  if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(kControlEventValueChanged);
  changedWhileTracking_ = false;
}

void Slider::drawRect(Context& c, const Rect& r) const {
  const double span = r.width() - 2 * kThumbRadius;
  // An empty range would divide by zero, so the thumb is put at the left end.
  const double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  const double x = r.x() + kThumbRadius + span * f;
  // The two bars meet under the thumb's centre and stop 2 points short of the edges. The thumb is
  // drawn last to hide the join. The max calls keep a narrow rect from giving negative widths.
  fillRounded(c, Rect(r.x() + 2, r.midY() - 1, std::max(0.0, x - r.x() - 2), 2), 1, minTint_.value_or(tintColor()));
  fillRounded(c, Rect(x, r.midY() - 1, std::max(0.0, r.maxX() - 2 - x), 2), 1, maxTint_.value_or(kTrackGrey));
  drawThumb(c, {x, r.midY()}, kThumbRadius);
}

// ---- Segmented control ---------------------------------------------------------------

SegmentedControl::SegmentedControl() : Control(Rect(0, 0, 0, 29)) { setOpaque(false); }

SegmentedControl::SegmentedControl(std::vector<std::string> titles) : SegmentedControl() {
  for (auto& t : titles) segments_.push_back(Segment{std::move(t), Image(), true});
  // Sized once the titles are in place, since the width depends on the widest of them.
  setFrame(Rect(Point{}, sizeThatFits({0, 0})));
}

void SegmentedControl::insertSegment(std::string title, std::size_t index) {
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{std::move(title), Image(), true});
  // The selection follows its segment: with segment 1 selected, an insertion at 0 or 1 makes it 2.
  // The value for no selection is −1, which is below any index and so is never shifted.
  if (selected_ >= static_cast<int>(index)) ++selected_;
}

void SegmentedControl::insertSegment(Image image, std::size_t index) {
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), Segment{"", std::move(image), true});
  if (selected_ >= static_cast<int>(index)) ++selected_;
}

void SegmentedControl::removeSegment(std::size_t index) {
  if (index >= segments_.size()) return;
  segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
  // Removing the selected segment clears the selection rather than passing it to a neighbour.
  // Removing an earlier one moves the index down so that it still names the same segment.
  if (selected_ == static_cast<int>(index))
    selected_ = kNoSegment;
  else if (selected_ > static_cast<int>(index))
    --selected_;
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = kNoSegment;
}

std::string SegmentedControl::titleForSegment(std::size_t index) const {
  return index < segments_.size() ? segments_[index].title : "";
}

void SegmentedControl::setTitle(std::string title, std::size_t index) {
  if (index < segments_.size()) segments_[index].title = std::move(title);
}

void SegmentedControl::setEnabled(bool enabled, std::size_t index) {
  if (index < segments_.size()) segments_[index].enabled = enabled;
}

bool SegmentedControl::isEnabledForSegment(std::size_t index) const {
  // An index out of range counts as disabled.
  return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  selected_ = index >= 0 && index < static_cast<int>(segments_.size()) ? index : kNoSegment;
}

// The segments share the width equally: at 100 points with four segments, x = 60 gives 60 / 25,
// truncated to 2. The clamp catches a point at the far edge or a rounding error that would give an
// index one too high.
int SegmentedControl::segmentAt(Point p) const {
  if (segments_.empty() || !contains(bounds(), p)) return kNoSegment;
  const double w = bounds().width() / static_cast<double>(segments_.size());
  return std::clamp(static_cast<int>(p.x / w), 0, static_cast<int>(segments_.size()) - 1);
}

// Tracking counts a finger as inside up to 70 points beyond the bounds, but segmentAt accepts only
// points within them, so a lift in that margin selects nothing. A tap on the segment already
// selected sends an event only when momentary.
void SegmentedControl::endTracking(const Touch* touch) {
  if (!touch || !isTouchInside()) return;
  const int index = segmentAt(touch->locationInView(this));
  if (index == kNoSegment || !segments_[static_cast<std::size_t>(index)].enabled) return;
  if (index == selected_ && !momentary_) return;
  selected_ = index;
  sendActionsForControlEvents(kControlEventValueChanged);
  // Cleared after the send, so handlers can still read which segment was tapped.
  if (momentary_) selected_ = kNoSegment;
}

// All segments get the width of the widest content plus 20 points. Three segments whose widest
// title measures 31.2 need 3 × 51.2 = 153.6, rounded up to 154. An image takes precedence over a
// title, as it does in drawing.
Size SegmentedControl::sizeThatFits(Size) const {
  double widest = 0;
  const Font f = Font::systemFont(13);
  for (const Segment& s : segments_)
    widest =
        std::max(widest, (s.image.isNull() ? textMeasurer()->measure(s.title, f).width : s.image.size().width) + 20);
  return {std::ceil(widest * static_cast<double>(segments_.size())), 29};
}

void SegmentedControl::setSelectedTitleColor(std::optional<Color> color) {
  selectedTitleColor_ = color;
  setNeedsDisplay();
}

void SegmentedControl::drawRect(Context& c, const Rect& r) const {
  if (segments_.empty()) return;
  const Color tint = tintColor();
  // Inset by half the line width, so the one-point border lies wholly within the rect.
  const Rect outline = insetBy(r, 0.5, 0.5);
  Path border;
  border.addRoundedRect(outline, 4);
  c.save();
  // Clipping to the outline gives a selected first or last segment its rounded corners.
  c.clipToPath(border);
  const double w = r.width() / static_cast<double>(segments_.size());
  TextLayoutOptions o;
  o.alignment = TextAlignment::Center;
  o.numberOfLines = 1;
  const Font f = Font::systemFont(13);
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const Rect seg(r.x() + w * static_cast<double>(i), r.y(), w, r.height());
    const bool on = static_cast<int>(i) == selected_;
    if (on) {
      c.setFillColor(tint);
      c.fillRect(seg);
    }
    Color text = on ? selectedTitleColor_.value_or(Color::whiteColor()) : tint;
    if (!segments_[i].enabled) text = text.withAlpha(0.4);
    if (!segments_[i].image.isNull()) {
      const Size s = segments_[i].image.size();
      c.drawImage(segments_[i].image, Rect(seg.midX() - s.width / 2, seg.midY() - s.height / 2, s.width, s.height));
    } else {
      c.drawText(AttributedString(segments_[i].title),
                 Rect(seg.x(), seg.midY() - f.lineHeight() / 2, w, f.lineHeight()), f, text, o);
    }
    if (i > 0) {
      c.setFillColor(tint);
      c.fillRect(Rect(seg.x() - 0.5, r.y(), 1, r.height()));
    }
  }
  // The clip must be gone before the border is stroked, or the outer half of the line would be cut
  // away.
  c.restore();
  c.setStrokeColor(tint);
  c.setLineWidth(1);
  c.strokePath(border);
}

// ---- Page control ----------------------------------------------------------------------

PageControl::PageControl() : PageControl(Rect(0, 0, 0, 37)) {}

PageControl::PageControl(const Rect& frame) : Control(frame) { setOpaque(false); }

void PageControl::setNumberOfPages(int n) {
  pages_ = std::max(0, n);
  // Clamps the current page again, since it may lie beyond the new count.
  setCurrentPage(current_);
}

// No pages is a separate case because the upper bound would be −1, which std::clamp does not
// allow.
void PageControl::setCurrentPage(int page) { current_ = pages_ == 0 ? 0 : std::clamp(page, 0, pages_ - 1); }

Size PageControl::sizeForNumberOfPages(int pages) {
  if (pages <= 0) return {0, 37};
  // There is one gap fewer than there are dots: five pages take 5 × 7 + 4 × 9 = 71 points.
  return {pages * kDotSize + (pages - 1) * kDotSpacing, 37};
}

Size PageControl::sizeThatFits(Size) const { return sizeForNumberOfPages(pages_); }

// A tap moves one page towards its side of the current dot; it does not jump to the dot tapped.
// With five pages in 100 points the row starts at 14.5, so page 2 has its centre at 14.5 + 32 +
// 3.5 = 50, and a tap at 80 goes to page 3. At the first or last page an outward tap changes
// nothing and sends nothing.
void PageControl::endTracking(const Touch* touch) {
  if (!touch || !isTouchInside() || pages_ == 0) return;
  const double x = touch->locationInView(this).x;
  const Size dots = sizeForNumberOfPages(pages_);
  const double left = bounds().midX() - dots.width / 2;
  const double currentCentre = left + current_ * (kDotSize + kDotSpacing) + kDotSize / 2;
  const int next = std::clamp(current_ + (x < currentCentre ? -1 : 1), 0, pages_ - 1);
  if (next == current_) return;
  current_ = next;
  sendActionsForControlEvents(kControlEventValueChanged);
}

void PageControl::drawRect(Context& c, const Rect& r) const {
  if (pages_ == 0 || (hidesForSinglePage_ && pages_ <= 1)) return;
  const Size dots = sizeForNumberOfPages(pages_);
  double x = r.midX() - dots.width / 2;
  for (int i = 0; i < pages_; ++i) {
    c.setFillColor(i == current_ ? currentTint_.value_or(Color::whiteColor()) : dotTint_.value_or(Color::grey(1, 0.2)));
    c.fillEllipse(Rect(x, r.midY() - kDotSize / 2, kDotSize, kDotSize));
    x += kDotSize + kDotSpacing;
  }
}

// ---- Activity indicator ------------------------------------------------------------------

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
  setOpaque(false);
  // It takes no touches of its own.
  setUserInteractionEnabled(false);
  setFrame(Rect(Point{}, sizeThatFits({0, 0})));
  setHidden(true);  // stopped, and hides when stopped
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
  style_ = style;
  // The size follows the style, while the origin stays where it was placed.
  setFrame(Rect(frame().origin, sizeThatFits({0, 0})));
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  if (hidesWhenStopped_) setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  // Turning this on for an indicator that is already stopped hides it at once.
  if (on && !animating_) setHidden(true);
}

void ActivityIndicatorView::drawRect(Context& c, const Rect& r) const {
  const Color base = color_.value_or(style_ == ActivityIndicatorStyle::Gray ? Color::grey(0.5) : Color::whiteColor());
  const double outer = std::min(r.width(), r.height()) / 2;
  const double inner = outer * 0.5;
  const Point m{r.midX(), r.midY()};
  c.setLineWidth(style_ == ActivityIndicatorStyle::WhiteLarge ? 3.5 : 2);
  c.setLineCap(LineCap::Round);
  // Twelve spokes, 30 degrees apart, the first pointing straight up and the rest following
  // clockwise. The opacity factor falls from 1 at the first to 0.3125 at the last. In a 20-point
  // square a spoke runs from 5 to 8.5 points from the centre.
  for (int i = 0; i < 12; ++i) {
    const double a = i * std::numbers::pi / 6 - std::numbers::pi / 2;
    c.setStrokeColor(base.withAlpha(0.25 + 0.75 * (12 - i) / 12.0));
    Path spoke;
    spoke.moveTo({m.x + inner * std::cos(a), m.y + inner * std::sin(a)});
    spoke.lineTo({m.x + (outer - 1.5) * std::cos(a), m.y + (outer - 1.5) * std::sin(a)});
    c.strokePath(spoke);
  }
}

// ---- Progress view ------------------------------------------------------------------------

ProgressView::ProgressView(ProgressViewStyle style) : View(Rect(0, 0, 150, 2)), style_(style) { setOpaque(false); }

void ProgressView::setProgress(double progress, bool /*animated*/) {
  // NaN is tested first because clamping would let it through to the bar's width.
  progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
}

Size ProgressView::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), 2}; }

void ProgressView::drawRect(Context& c, const Rect& r) const {
  // A default-style bar is 2 points high at the top of its bounds whatever
  // the frame's height: rows give it tall frames and show only the line.
  const Rect bar = style_ == ProgressViewStyle::Default ? Rect(r.x(), r.y(), r.width(), std::min(r.height(), 2.0)) : r;
  // The bar style has a clear track unless a tint is set, so what lies behind shows through.
  c.setFillColor(trackTint_.value_or(style_ == ProgressViewStyle::Bar ? Color::clearColor() : kTrackGrey));
  c.fillRect(bar);
  c.setFillColor(progressTint_.value_or(tintColor()));
  c.fillRect(Rect(bar.x(), bar.y(), bar.width() * progress_, bar.height()));
}

}  // namespace platform::ui
