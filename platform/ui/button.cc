#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/drawing.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace platform::ui {

Button::Button(ButtonType type) : Button(type, Rect()) {}

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
  setOpaque(false);
  imageView_ = std::make_shared<ImageView>();
  // As on the phone: an image larger than the content rectangle is drawn
  // into it by the image view's mode, not spilled over the button.
  imageView_->setContentMode(ContentMode::ScaleToFill);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFont(15));
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setHidden(true);
  addSubview(imageView_);
  addSubview(titleLabel_);
  refresh();
}

Button::~Button() = default;

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) const {
  if (auto it = values.find(state); it != values.end()) return it->second;
  // Selected and highlighted together fall back to selected first.
  if ((state & kControlStateSelected) && (state & kControlStateHighlighted))
    if (auto it = values.find(kControlStateSelected); it != values.end()) return it->second;
  if (auto it = values.find(kControlStateNormal); it != values.end()) return it->second;
  return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
  if (title)
    titles_[state] = std::move(*title);
  else
    titles_.erase(state);
  refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
  if (auto a = lookup(attributedTitles_, state)) return a->utf8();
  return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
  if (title)
    attributedTitles_[state] = std::move(*title);
  else
    attributedTitles_.erase(state);
  refresh();
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
  if (color)
    titleColors_[state] = *color;
  else
    titleColors_.erase(state);
  refresh();
}

Color Button::titleColorForState(unsigned state) const {
  if (auto c = lookup(titleColors_, state)) return *c;
  if (type_ == ButtonType::Custom) return Color::whiteColor();
  if (state & kControlStateDisabled) return Color::grey(0.56);
  const Color tint = tintColor();
  return (state & kControlStateHighlighted) ? tint.withAlpha(0.2) : tint;
}

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state) {
  if (color)
    shadowColors_[state] = *color;
  else
    shadowColors_.erase(state);
  refresh();
}

void Button::setImage(Image image, unsigned state) {
  if (image.isNull())
    images_.erase(state);
  else
    images_[state] = std::move(image);
  refresh();
}

Image Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(Image()); }

void Button::setBackgroundImage(Image image, unsigned state) {
  if (image.isNull())
    backgrounds_.erase(state);
  else
    backgrounds_[state] = std::move(image);
  refresh();
}

Image Button::backgroundImageForState(unsigned state) const { return lookup(backgrounds_, state).value_or(Image()); }

std::string Button::currentTitle() const { return titleForState(state()).value_or(""); }
Color Button::currentTitleColor() const { return titleColorForState(state()); }
Image Button::currentImage() const { return imageForState(state()); }
Image Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

Label& Button::titleLabel() { return *titleLabel_; }
ImageView& Button::imageView() { return *imageView_; }

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  setNeedsLayout();
  invalidateIntrinsicContentSize();
}
void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}
void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
  const unsigned s = state();
  if (auto a = lookup(attributedTitles_, s))
    titleLabel_->setAttributedText(*a);
  else
    titleLabel_->setText(lookup(titles_, s).value_or(""));
  titleLabel_->setHidden(titleLabel_->text().empty());
  titleLabel_->setTextColor(titleColorForState(s));
  titleLabel_->setShadowColor(lookup(shadowColors_, s));
  imageView_->setImage(currentImage());
  // Without a picture of its own for the state, a pressed button darkens
  // its normal one; a disabled one fades it.
  const bool ownHighlighted = images_.count(s) > 0 && (s & kControlStateHighlighted);
  imageView_->setDarkened(isHighlighted() && adjustsWhenHighlighted_ && !ownHighlighted);
  imageView_->setAlpha(!isEnabled() && adjustsWhenDisabled_ && images_.count(s) == 0 ? 0.5 : 1);
  setNeedsLayout();
  invalidateIntrinsicContentSize();
}

Size Button::titleSize() const {
  if (titleLabel_->text().empty()) return {0, 0};
  return titleLabel_->sizeThatFits({0, 0});
}

namespace {

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

EdgeInsets finiteInsets(const EdgeInsets& e) {
  return {finiteOrZero(e.top), finiteOrZero(e.left), finiteOrZero(e.bottom), finiteOrZero(e.right)};
}

// Where one part (image or title) of `length` goes along one axis of the
// content span [start, start + span), given the part's offset inside the
// aligned group (`before`), the group's length and the part's insets.
// Insets move the part: by their difference halved when centred, by the
// near inset when aligned to the start and by the far one at the end.
double placeAlong(double start, double span, double group, double before, double nearInset, double farInset,
                  int alignment /* -1 start, 0 centre, 1 end */) {
  if (alignment < 0) return start + before + nearInset;
  if (alignment > 0) return start + span - group + before - farInset;
  return start + (span - group) / 2 + before + (nearInset - farInset) / 2;
}

}  // namespace

// As on the phone: the content rectangle is the bounds less the content
// insets; the image (its natural size, at most the content rectangle's) and
// the title are placed side by side in it by the content alignment, and
// each is then moved by its own insets. The title
// keeps its measured size, narrowed to what the content rectangle leaves
// beside the image less the title insets (never below zero).
void Button::layoutSubviews() {
  const Rect b = isFinite(bounds()) ? standardized(bounds()) : Rect();
  const EdgeInsets ci = finiteInsets(contentInsets_);
  const EdgeInsets ti = finiteInsets(titleInsets_);
  const EdgeInsets ii = finiteInsets(imageInsets_);
  const Rect content(b.x() + ci.left, b.y() + ci.top, std::max(0.0, b.width() - ci.left - ci.right),
                     std::max(0.0, b.height() - ci.top - ci.bottom));
  const Image img = currentImage();
  const Size natural = img.isNull() ? Size{} : img.size();
  const Size imageSize{std::min(natural.width, content.width()), std::min(natural.height, content.height())};
  Size title = titleSize();
  const double titleRoom = std::max(0.0, content.width() - imageSize.width - ti.left - ti.right);
  const bool fillX = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill;
  title.width = fillX ? titleRoom : std::min(title.width, titleRoom);
  if (contentVerticalAlignment() == ContentVerticalAlignment::Fill)
    title.height = std::max(0.0, content.height() - ti.top - ti.bottom);

  int h = 0;
  switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill: h = -1; break;
    case ContentHorizontalAlignment::Right: h = 1; break;
    case ContentHorizontalAlignment::Center: break;
  }
  int v = 0;
  switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Top:
    case ContentVerticalAlignment::Fill: v = -1; break;
    case ContentVerticalAlignment::Bottom: v = 1; break;
    case ContentVerticalAlignment::Center: break;
  }
  const double group = imageSize.width + title.width;
  imageView_->setFrame(Rect(placeAlong(content.x(), content.width(), group, 0, ii.left, ii.right, h),
                            placeAlong(content.y(), content.height(), imageSize.height, 0, ii.top, ii.bottom, v),
                            imageSize.width, imageSize.height));
  titleLabel_->setFrame(
      Rect(placeAlong(content.x(), content.width(), group, imageSize.width, ti.left, ti.right, h),
           placeAlong(content.y(), content.height(), title.height, 0, ti.top, ti.bottom, v), title.width,
           title.height));
}

Size Button::sizeThatFits(Size /*size*/) const {
  const Image img = currentImage();
  const Size imageSize = img.isNull() ? Size{} : img.size();
  const Size title = titleSize();
  return {std::ceil(imageSize.width + title.width + contentInsets_.left + contentInsets_.right),
          std::ceil(std::max(imageSize.height, title.height) + contentInsets_.top + contentInsets_.bottom)};
}

void Button::drawRect(Context& c, const Rect& rect) const {
  Image bg = currentBackgroundImage();
  if (bg.isNull()) return;
  const unsigned s = state();
  if (isHighlighted() && adjustsWhenHighlighted_ && backgrounds_.count(s) == 0) bg = bg.colorized(Color::grey(0.6));
  c.drawImage(bg, rect);
}

}  // namespace platform::ui
