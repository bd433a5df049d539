/*
 * Implements a single-line text field, a scrolling multi-line text view and a search bar built
 * around a text field. Text is stored as UTF-16 and ranges count UTF-16 units, while callers pass
 * UTF-8. Typing, deleting and pasting go through one replace step per class, which asks the
 * delegate, checks the range again, edits, moves the caret and then announces the change; setText
 * skips the question. The search bar forwards its field's delegate calls and change events to its
 * own delegate, and cuts those links when destroyed.
 */
#include "platform/ui/text_input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/label.h"
#include "platform/ui/touch.h"

namespace platform::ui {
namespace {

constexpr double kClearButtonSide = 19;
constexpr Color kPlaceholderColor = Color::grey(0.7);

// Each grapheme of `utf8`, in UTF-8, in order.
std::vector<std::string> graphemesOf(std::string_view utf8) {
  std::u16string s = utf8ToUtf16Lenient(utf8);
  std::vector<std::string> out;
  for (const TextRange& r : graphemeRanges(s))
    out.push_back(utf16ToUtf8(std::u16string_view(s).substr(r.location, r.length)));
  return out;
}

// Fits a range to the text instead of rejecting it. For a length of 5, {3, 10} becomes {3, 2} and
// {9, 1} becomes {5, 0}.
TextRange clampRange(TextRange r, std::size_t length) {
  const std::size_t loc = std::min(r.location, length);
  return {loc, std::min(r.length, length - loc)};
}

// The notification's object: the input itself (absent for one not owned by
// a shared_ptr, which no window can hold anyway).
template <class T>
Value selfValue(T* input) {
  auto self = std::static_pointer_cast<T>(input->weak_from_this().lock());
  return self ? Value::object(self) : Value();
}

// Compares by subtraction because location + length could wrap around for huge values. The first
// test has to come first, as it keeps length - location from going below zero.
bool validRange(TextRange r, std::size_t length) { return r.location <= length && r.length <= length - r.location; }

TextLayoutOptions oneLine(TextAlignment alignment) {
  TextLayoutOptions o;
  o.numberOfLines = 1;
  o.lineBreakMode = LineBreakMode::Clip;
  o.alignment = alignment;
  return o;
}

// One value for the whole process, which TextInputMode reads and writes through the returned
// reference.
std::string& currentLanguage() {
  static std::string language = "en-US";
  return language;
}

}  // namespace

// ---- Text field --------------------------------------------------------------------

TextField::TextField() : TextField(Rect()) {}

// Not opaque because drawRect leaves parts unpainted: the corners outside the rounded border, and
// the background in the other styles.
TextField::TextField(const Rect& frame) : Control(frame) { setOpaque(false); }

// Puts the caret at the end. The delegate is not asked, and no notification or control event is
// sent, unlike an edit through replaceCharacters.
void TextField::setText(std::string_view utf8) {
  text_ = utf8ToUtf16Lenient(utf8);
  selection_ = {text_.size(), 0};
}

// A secure field shows one dot per grapheme, not per UTF-16 unit: "a" followed by an emoji stored
// as a surrogate pair is three units but two dots.
std::string TextField::shownText() const {
  if (!secure_) return text();
  std::string dots;
  for (std::size_t i = 0; i < graphemeCount(text_); ++i) dots += "\u2022";
  return dots;
}

// The old view is detached first so that it does not stay behind as a subview. Whether the new one
// is visible is decided later, in layoutSubviews.
void TextField::setLeftView(std::shared_ptr<View> v) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(v);
  if (leftView_) addSubview(leftView_);
  setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode m) {
  leftMode_ = m;
  setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(v);
  if (rightView_) addSubview(rightView_);
  setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode m) {
  rightMode_ = m;
  setNeedsLayout();
}

// The answer can change with editing_, so the methods that flip that flag also request layout. The
// final return is reached only by a value outside the enumerators.
bool TextField::shows(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never:
      return false;
    case TextFieldViewMode::WhileEditing:
      return editing_;
    case TextFieldViewMode::UnlessEditing:
      return !editing_;
    case TextFieldViewMode::Always:
      return true;
  }
  return false;
}

void TextField::setSelectedRange(TextRange range) { selection_ = clampRange(range, text_.size()); }

// Returns false, with the text unchanged by this call, for a range outside the text or when the
// delegate refuses; having no delegate counts as consent.
bool TextField::replaceCharacters(TextRange range, std::string_view utf8) {
  if (!validRange(range, text_.size())) return false;
  // Holds a strong reference so that a callback dropping the last outside owner cannot destroy the
  // field in the middle of the edit.
  std::shared_ptr<View> keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, std::string(utf8))) return false;
  if (!validRange(range, text_.size())) return false;  // the delegate changed the text
  const std::u16string replacement = utf8ToUtf16Lenient(utf8);
  text_.replace(range.location, range.length, replacement);
  // The caret lands just after the inserted text: replacing {1, 2} in "abcd" with "XYZ" gives
  // "aXYZd" and a caret at 4.
  selection_ = {range.location + replacement.size(), 0};
  changed();
  return true;
}

void TextField::changed() {
  // Going from empty to non-empty text, or back, can show or hide the clear button, and that in
  // turn hides or reveals the right view.
  setNeedsLayout();
  NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, selfValue(this));
  sendActionsForControlEvents(kControlEventEditingChanged);
}

void TextField::insertText(std::string_view utf8) {
  // Each grapheme is a separate edit, as if typed: "abc" asks the delegate three times. selection_
  // is read again on every pass, so each piece goes in where the previous edit left the caret. A
  // refused grapheme does not stop the later ones.
  for (const std::string& g : graphemesOf(utf8)) replaceCharacters(selection_, g);
}

void TextField::deleteBackward() {
  // A selection is deleted whole; otherwise backspaceRange picks what to remove before the caret.
  // An empty range ends here without troubling the delegate.
  TextRange r = selection_.length > 0 ? selection_ : backspaceRange(text_, selection_.location);
  if (r.length > 0) replaceCharacters(r, "");
}

// Unlike insertText, this is a single edit, so the delegate judges the whole pasted string at
// once.
void TextField::paste(std::string_view utf8) { replaceCharacters(selection_, utf8); }

void TextField::pressReturn() {
  std::shared_ptr<View> keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldReturn(*this)) return;
  // Read before the actions run, since a handler may change which events are registered. Editing
  // ends only if EditingDidEndOnExit was among them.
  const bool endsOnExit = allControlEvents() & kControlEventEditingDidEndOnExit;
  sendActionsForControlEvents(kControlEventEditingDidEndOnExit);
  if (endsOnExit) resignFirstResponder();
}

bool TextField::shouldBecomeFirstResponder() {
  auto d = delegate_.lock();
  return !d || d->textFieldShouldBeginEditing(*this);
}

void TextField::didBecomeFirstResponder() {
  editing_ = true;
  // Clearing on begin does not go through changed(), so no text-change notification or
  // editing-changed event follows. It happens before the delegate hears that editing began.
  if (clearsOnBegin_) text_.clear();
  selection_ = {text_.size(), 0};
  if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(kControlEventEditingDidBegin);
  setNeedsLayout();
}

bool TextField::shouldResignFirstResponder() {
  auto d = delegate_.lock();
  return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didResignFirstResponder() {
  // Cleared before the callbacks, so a delegate that asks about the field's state already sees it
  // as not editing.
  editing_ = false;
  if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(kControlEventEditingDidEnd);
  setNeedsLayout();
}

// Drawing, layout, text placement and touch handling all take the button's presence from this
// result, so they agree. In a 200 by 30 field at the origin the button sits at x = 175, y = 5.5.
std::optional<Rect> TextField::clearButtonRect() const {
  if (text_.empty() || !shows(clearMode_)) return std::nullopt;
  const Rect b = bounds();
  return Rect(b.maxX() - kClearButtonSide - 6, b.midY() - kClearButtonSide / 2, kClearButtonSide, kClearButtonSide);
}

// A visible left view replaces the left padding, and the clear button takes precedence over the
// right view. For a 200 wide bordered field with the clear button and no left view, the text runs
// from 7 to 171. The width is held at zero when the side items leave no room.
Rect TextField::textRectForBounds(const Rect& bounds) const {
  const double pad = borderStyle_ == TextBorderStyle::None ? 0 : 7;
  double left = bounds.x() + pad;
  double right = bounds.maxX() - pad;
  if (leftView_ && shows(leftMode_)) left = bounds.x() + leftView_->frame().width();
  if (auto clear = clearButtonRect())
    right = clear->x() - 4;
  else if (rightView_ && shows(rightMode_))
    right = bounds.maxX() - rightView_->frame().width();
  return Rect(left, bounds.y(), std::max(0.0, right - left), bounds.height());
}

void TextField::layoutSubviews() {
  const Rect b = bounds();
  if (leftView_) {
    leftView_->setHidden(!shows(leftMode_));
    const Size s = leftView_->frame().size;
    leftView_->setFrame(Rect(b.x(), b.midY() - s.height / 2, s.width, s.height));
  }
  if (rightView_) {
    // The right view gives way to the clear button, as both occupy the right end of the field.
    rightView_->setHidden(!shows(rightMode_) || clearButtonRect().has_value());
    const Size s = rightView_->frame().size;
    rightView_->setFrame(Rect(b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height));
  }
}

// The proposed height is ignored, and a width of zero or less falls back to the current one. A
// line height of 16.7 gives 17, or 27 with a border.
Size TextField::sizeThatFits(Size size) const {
  const double line = std::ceil(font_.lineHeight());
  return {size.width > 0 ? size.width : bounds().width(), line + (borderStyle_ == TextBorderStyle::None ? 0 : 10)};
}

void TextField::drawRect(Context& c, const Rect& rect) const {
  switch (borderStyle_) {
    case TextBorderStyle::RoundedRect: {
      Path p;
      // The inset is half the line width, which keeps the whole stroke inside the rect; the 1
      // point border below is inset by 0.5 for the same reason.
      p.addRoundedRect(insetBy(rect, 0.25, 0.25), 5);
      c.setFillColor(Color::whiteColor());
      c.fillPath(p);
      c.setStrokeColor(Color::grey(0.8));
      c.setLineWidth(0.5);
      c.strokePath(p);
      break;
    }
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
      c.setStrokeColor(borderStyle_ == TextBorderStyle::Line ? Color::blackColor() : Color::grey(0.5));
      c.setLineWidth(1);
      c.strokeRect(insetBy(rect, 0.5, 0.5));
      break;
    case TextBorderStyle::None:
      break;
  }
  const Rect textRect = textRectForBounds(rect);
  std::string shown;
  Color color = isEnabled() ? textColor_ : Color::grey(0.56);
  if (text_.empty()) {
    shown = placeholder_;
    color = kPlaceholderColor;
  } else {
    shown = shownText();
  }
  if (!shown.empty()) {
    const double lineH = font_.lineHeight();
    c.save();
    // Long text is cut off at the text rect instead of running under the clear button. The save
    // and restore pair keeps this clip from affecting the button drawn afterwards.
    c.clipToRect(textRect);
    c.drawText(AttributedString(shown), Rect(textRect.x(), textRect.midY() - lineH / 2, textRect.width(), lineH), font_,
               color, oneLine(alignment_));
    c.restore();
  }
  if (auto clear = clearButtonRect()) {
    c.setFillColor(Color::grey(0.75));
    c.fillEllipse(*clear);
    c.setStrokeColor(Color::whiteColor());
    c.setLineWidth(1.5);
    Path x;
    // An inset of 6 leaves a 7 by 7 square inside the 19 point circle, and the cross is its two
    // diagonals.
    const Rect m = insetBy(*clear, 6, 6);
    x.moveTo(m.origin);
    x.lineTo({m.maxX(), m.maxY()});
    x.moveTo({m.maxX(), m.minY()});
    x.lineTo({m.minX(), m.maxY()});
    c.strokePath(x);
  }
}

void TextField::touchesEnded(const TouchList& touches) {
  // Read before the base class handles the touch, because that call may end tracking.
  const bool tracked = isTracking();
  std::shared_ptr<View> keep = weak_from_this().lock();
  Control::touchesEnded(touches);
  if (!tracked || !isEnabled() || touches.empty() || !isTouchInside()) return;
  const Point p = touches.front()->locationInView(this);
  // The touch area extends 6 points beyond the button on each side, making it 31 by 31. Clearing
  // asks textFieldShouldClear, not the character-change question, and then reports through
  // changed(). Either way control falls through to the focus step below.
  if (auto clear = clearButtonRect(); clear && contains(insetBy(*clear, -6, -6), p)) {
    auto d = delegate_.lock();
    if (!d || d->textFieldShouldClear(*this)) {
      text_.clear();
      selection_ = {0, 0};
      changed();
    }
  }
  if (!isFirstResponder()) becomeFirstResponder();
}

// ---- Text view ---------------------------------------------------------------------

TextView::TextView() : TextView(Rect()) {}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::whiteColor());
  setDelaysContentTouches(false);
}

void TextView::setText(std::string_view utf8) {
  // The marked range holds offsets into the old text, so it cannot survive the replacement.
  marked_.reset();
  text_ = utf8ToUtf16Lenient(utf8);
  selection_ = {text_.size(), 0};
  updateContentSize();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  updateContentSize();
}

void TextView::setTextContainerInset(const EdgeInsets& insets) {
  containerInset_ = insets;
  updateContentSize();
}

// Measures with the wrap width that drawRect uses, so the scrollable height matches the lines
// drawn. Empty text counts as zero high, leaving just the top and bottom insets.
double TextView::contentHeightForWidth(double width) const {
  TextLayoutOptions o;
  o.maxWidth = std::max(0.0, width - containerInset_.left - containerInset_.right - 2 * kLineFragmentPadding);
  o.lineBreakMode = LineBreakMode::WordWrap;
  const double textHeight = text_.empty() ? 0 : textMeasurer()->measure(AttributedString(text_), font_, o).height;
  return textHeight + containerInset_.top + containerInset_.bottom;
}

void TextView::updateContentSize() {
  // The content is exactly as wide as the view, so only its height grows with the text. Layout
  // calls this too, since a new width wraps the text differently.
  const double w = bounds().width();
  setContentSize({w, contentHeightForWidth(w)});
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  updateContentSize();
}

void TextView::setSelectedRange(TextRange range) {
  selection_ = clampRange(range, text_.size());
  if (auto d = textDelegate_.lock()) d->textViewDidChangeSelection(*this);
}

const std::string& TextInputMode::currentPrimaryLanguage() { return currentLanguage(); }

void TextInputMode::setCurrentPrimaryLanguage(std::string language) { currentLanguage() = std::move(language); }

bool TextView::replaceCharacters(TextRange range, std::string_view utf8) { return replace(range, utf8, false); }

// Each call replaces the previous marked text, or the selection if there is none. At the start of
// an empty view, "k" is marked as {0, 1}; a following "ka" replaces that range and is marked as
// {0, 2}.
void TextView::setMarkedText(std::string_view utf8) {
  const TextRange range = marked_ ? *marked_ : selection_;
  if (utf8.empty()) {
    if (marked_) replace(range, "", false);
    // Needed even after the replace above, because a delegate refusal returns before the mark is
    // dropped there.
    marked_.reset();
    return;
  }
  replace(range, utf8, true);
}

// Keeps the marked characters as ordinary text and drops only the mark, yet still announces a
// change. With nothing marked it does nothing, so the editing methods can call it unconditionally.
void TextView::unmarkText() {
  if (!marked_) return;
  marked_.reset();
  std::shared_ptr<View> keep = weak_from_this().lock();
  NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, selfValue(this));
  if (auto d = textDelegate_.lock()) d->textViewDidChange(*this);
}

// The edit behind both plain and marked input. With marked set, the inserted range is remembered
// so that the next setMarkedText can replace it.
bool TextView::replace(TextRange range, std::string_view utf8, bool marked) {
  if (!validRange(range, text_.size())) return false;
  std::shared_ptr<View> keep = weak_from_this().lock();
  // The strong reference is kept for the whole edit, so the delegate that was asked is also the
  // one told of the change.
  auto d = textDelegate_.lock();
  if (d && !d->shouldChangeTextInRange(*this, range, std::string(utf8))) return false;
  // The delegate may have changed the text while being asked, so the range is checked again before
  // it is used.
  if (!validRange(range, text_.size())) return false;
  const std::u16string replacement = utf8ToUtf16Lenient(utf8);
  text_.replace(range.location, range.length, replacement);
  selection_ = {range.location + replacement.size(), 0};
  // Any successful edit drops the old mark, whose offsets may no longer fit the text.
  marked_.reset();
  if (marked) marked_ = TextRange{range.location, replacement.size()};
  // Done before the notification and the delegate call, so both find the content size already
  // matching the new text.
  updateContentSize();
  NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, selfValue(this));
  if (d) d->textViewDidChange(*this);
  return true;
}

void TextView::insertText(std::string_view utf8) {
  // Settles any marked text first, so the typed characters are added to it as plain text instead
  // of replacing it.
  unmarkText();
  for (const std::string& g : graphemesOf(utf8)) replaceCharacters(selection_, g);
}

void TextView::deleteBackward() {
  unmarkText();
  TextRange r = selection_.length > 0 ? selection_ : backspaceRange(text_, selection_.location);
  if (r.length > 0) replaceCharacters(r, "");
}

void TextView::paste(std::string_view utf8) {
  unmarkText();
  replaceCharacters(selection_, utf8);
}

bool TextView::shouldBecomeFirstResponder() {
  auto d = textDelegate_.lock();
  return !d || d->textViewShouldBeginEditing(*this);
}

void TextView::didBecomeFirstResponder() {
  selection_ = {text_.size(), 0};
  if (auto d = textDelegate_.lock()) d->textViewDidBeginEditing(*this);
}

bool TextView::shouldResignFirstResponder() {
  auto d = textDelegate_.lock();
  return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didResignFirstResponder() {
  if (auto d = textDelegate_.lock()) d->textViewDidEndEditing(*this);
}

void TextView::drawRect(Context& c, const Rect& /*rect*/) const {
  if (text_.empty()) return;
  const double x = containerInset_.left + kLineFragmentPadding;
  // Must stay equal to the width in contentHeightForWidth; otherwise lines would wrap differently
  // from how they were measured.
  const double w =
      std::max(0.0, bounds().width() - containerInset_.left - containerInset_.right - 2 * kLineFragmentPadding);
  TextLayoutOptions o;
  o.maxWidth = w;
  o.lineBreakMode = LineBreakMode::WordWrap;
  o.alignment = alignment_;
  c.drawText(AttributedString(text_), Point{x, containerInset_.top}, font_, textColor_, o);
}

void TextView::touchesEnded(const TouchList& /*touches*/) {
  // A finished touch gives focus only to an editable view, and leaves one that already has it
  // alone.
  if (editable_ && !isFirstResponder()) becomeFirstResponder();
}

// ---- Search bar ----------------------------------------------------------------------

// Turns the field's calls into the search bar's.
class SearchBar::FieldDelegate : public TextFieldDelegate {
 public:
  explicit FieldDelegate(SearchBar* bar) : bar_(bar) {}
  bool textFieldShouldBeginEditing(TextField&) override {
    auto d = delegate();
    return !d || d->searchBarShouldBeginEditing(*bar_);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (auto d = delegate()) d->searchBarTextDidBeginEditing(*bar_);
  }
  bool textFieldShouldEndEditing(TextField&) override {
    auto d = delegate();
    return !d || d->searchBarShouldEndEditing(*bar_);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (auto d = delegate()) d->searchBarTextDidEndEditing(*bar_);
  }
  bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override {
    auto d = delegate();
    return !d || d->shouldChangeTextInRange(*bar_, range, text);
  }
  bool textFieldShouldReturn(TextField&) override {
    if (auto d = delegate()) d->searchButtonClicked(*bar_);
    // Returning false makes the field's pressReturn stop there, so the field keeps focus unless
    // the search bar's delegate ends editing itself.
    return false;
  }
  // A plain pointer that the search bar's destructor sets to null. After that delegate() finds
  // nobody, and the yes-or-no questions other than the return key answer true.
  SearchBar* bar_;

 private:
  std::shared_ptr<SearchBarDelegate> delegate() const { return bar_ ? bar_->delegate_.lock() : nullptr; }
};

SearchBar::SearchBar() : SearchBar(Rect(0, 0, 320, kHeight)) {}

namespace {
std::function<void(SearchBar&)>& searchBarAppearance() {
  // Allocated once and never freed, so no destructor runs at exit while a search bar might still
  // use it.
  static auto* style = new std::function<void(SearchBar&)>();
  return *style;
}
}  // namespace

SearchBar::SearchBar(const Rect& frame) : View(frame) {
  container_ = std::make_shared<View>();
  field_ = std::make_shared<TextField>();
  field_->setBorderStyle(TextBorderStyle::RoundedRect);
  field_->setFont(Font::systemFont(14));
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  // The bar has to own this object, because the field itself keeps only a weak reference to its
  // delegate.
  fieldDelegate_ = std::make_shared<FieldDelegate>(this);
  field_->setDelegate(fieldDelegate_);
  field_->addAction(kControlEventEditingChanged, [this](Control&, ControlEvent) {
    if (auto d = delegate_.lock()) d->textDidChange(*this, field_->text());
  });
  container_->addSubview(field_);
  addSubview(container_);
  // Runs last so that the style finds the field and container in place. The bar is still under
  // construction, so weak_from_this() yields nothing inside the style.
  if (searchBarAppearance()) searchBarAppearance()(*this);
}

// Applies to bars constructed afterwards; existing ones are not restyled.
void SearchBar::setAppearance(std::function<void(SearchBar&)> style) { searchBarAppearance() = std::move(style); }

SearchBar::~SearchBar() {
  // The field and the button are shared and may outlive the bar, while their delegate and actions
  // hold a plain pointer to it. Those links are cut here.
  fieldDelegate_->bar_ = nullptr;
  field_->removeTarget(nullptr);
  if (cancel_) cancel_->removeTarget(nullptr);
}

std::string SearchBar::text() const { return field_->text(); }

void SearchBar::setText(std::string_view utf8) {
  // The field's setText sends no editing-changed event, so the call below is the only report of
  // this change.
  field_->setText(utf8);
  // The phone reports programmatic changes of a search bar's text.
  if (auto d = delegate_.lock()) d->textDidChange(*this, field_->text());
}

std::string SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }
ReturnKeyType SearchBar::returnKeyType() const { return field_->returnKeyType(); }
void SearchBar::setReturnKeyType(ReturnKeyType t) { field_->setReturnKeyType(t); }

void SearchBar::setShowsCancelButton(bool shows, bool /*animated*/) {
  showsCancel_ = shows;
  // The button is created on first use and kept when hidden, so its action is attached only once.
  if (shows && !cancel_) {
    cancel_ = std::make_shared<NavigationButton>();
    cancel_->setTitle("Cancel");
    cancel_->titleLabel().setFont(Font::systemFont(17));
    cancel_->addAction(kControlEventTouchUpInside, [this](Control&, ControlEvent) {
      if (auto d = delegate_.lock()) d->cancelButtonClicked(*this);
    });
  }
  if (shows && cancel_->superview() != container_.get()) container_->addSubview(cancel_);
  if (!shows && cancel_) cancel_->removeFromSuperview();
  setNeedsLayout();
}

// Goes by whether the button is in the container, so a hidden button gives null even though the
// object still exists. The caller does not own the result.
NavigationButton* SearchBar::cancelButton() const {
  return cancel_ && cancel_->superview() == container_.get() ? cancel_.get() : nullptr;
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }

void SearchBar::layoutSubviews() {
  const Rect b = bounds();
  container_->setFrame(b);
  // Works inwards from the right edge with 8 point margins. In a bar 320 by 44, a 60 wide button
  // goes at x = 252 and the field gets x = 8, y = 8 and width 236; without the button the field is
  // 304 wide.
  double right = b.width() - 8;
  if (NavigationButton* c = cancelButton()) {
    Size s = c->sizeThatFits({0, 0});
    right -= s.width;
    c->setFrame(Rect(right, (b.height() - s.height) / 2, s.width, s.height));
    right -= 8;
  }
  field_->setFrame(Rect(8, (b.height() - 28) / 2, std::max(0.0, right - 8), 28));
}

void SearchBar::drawRect(Context& c, const Rect& rect) const {
  // A background image takes the place of the tint fill altogether.
  if (!background_.isNull()) {
    c.drawImage(background_, bounds());
    return;
  }
  c.setFillColor(barTint_ ? *barTint_ : Color::rgb255(201, 201, 206));
  c.fillRect(rect);
}

}  // namespace platform::ui
