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
  imageView_->setContentMode(ContentMode::Center);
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
}

Size Button::titleSize() const {
  if (titleLabel_->text().empty()) return {0, 0};
  return titleLabel_->sizeThatFits({0, 0});
}

void Button::layoutSubviews() {
  const Rect content = inset(bounds(), contentInsets_);
  const Image img = currentImage();
  const Size imageSize = img.isNull() ? Size{} : img.size();
  Size title = titleSize();
  const bool fill = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill;
  title.width = fill ? std::max(0.0, content.width() - imageSize.width)
                     : std::min(title.width, std::max(0.0, content.width() - imageSize.width));
  const double total = imageSize.width + title.width;
  double x = content.x() + (content.width() - total) / 2;
  switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
      x = content.x();
      break;
    case ContentHorizontalAlignment::Right:
      x = content.maxX() - total;
      break;
    case ContentHorizontalAlignment::Center:
      break;
  }
  auto yFor = [&](double h) {
    switch (contentVerticalAlignment()) {
      case ContentVerticalAlignment::Top:
      case ContentVerticalAlignment::Fill:
        return content.y();
      case ContentVerticalAlignment::Bottom:
        return content.maxY() - h;
      case ContentVerticalAlignment::Center:
        break;
    }
    return content.y() + (content.height() - h) / 2;
  };
  if (contentVerticalAlignment() == ContentVerticalAlignment::Fill) title.height = content.height();
  imageView_->setFrame(inset(Rect(x, yFor(imageSize.height), imageSize.width, imageSize.height), imageInsets_));
  titleLabel_->setFrame(inset(Rect(x + imageSize.width, yFor(title.height), title.width, title.height), titleInsets_));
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
