// Buttons: a title label and an image view laid out side by side (image
// left, the pair centred in the content rectangle), with per-state title,
// title colour, shadow colour, image and background image. A state without
// its own value uses the normal state's.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/attributed_string.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"

namespace platform::ui {

class ImageView;
class Label;

enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::Custom);
  Button(ButtonType type, const Rect& frame);
  ~Button() override;
  const char* className() const override { return "UIButton"; }

  ButtonType buttonType() const { return type_; }

  // Per-state values; `state` is a mask of ControlState bits.
  void setTitle(std::optional<std::string> title, unsigned state = kControlStateNormal);
  std::optional<std::string> titleForState(unsigned state) const;
  void setAttributedTitle(std::optional<AttributedString> title, unsigned state = kControlStateNormal);
  void setTitleColor(std::optional<Color> color, unsigned state = kControlStateNormal);
  Color titleColorForState(unsigned state) const;
  void setTitleShadowColor(std::optional<Color> color, unsigned state = kControlStateNormal);
  void setImage(Image image, unsigned state = kControlStateNormal);
  Image imageForState(unsigned state) const;
  void setBackgroundImage(Image image, unsigned state = kControlStateNormal);
  Image backgroundImageForState(unsigned state) const;

  // The values for the current state.
  std::string currentTitle() const;
  Color currentTitleColor() const;
  Image currentImage() const;
  Image currentBackgroundImage() const;

  // The title label (its text is the current title) and the image view.
  Label& titleLabel();
  ImageView& imageView();

  const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);
  bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool on) { adjustsWhenHighlighted_ = on; }
  bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool on) { adjustsWhenDisabled_ = on; }

  Size sizeThatFits(Size size) const override;
  // The title, the image and the content insets.
  Size intrinsicContentSize(double width = 0) const override { return sizeThatFits({width, 0}); }
  void layoutSubviews() override;
  void drawRect(Context& context, const Rect& rect) const override;

 protected:
  void stateDidChange() override;

 private:
  template <class T>
  std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state) const;
  void refresh();
  Size titleSize() const;

  ButtonType type_;
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, AttributedString> attributedTitles_;
  std::map<unsigned, Color> titleColors_;
  std::map<unsigned, Color> shadowColors_;
  std::map<unsigned, Image> images_;
  std::map<unsigned, Image> backgrounds_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  bool adjustsWhenHighlighted_ = true;
  bool adjustsWhenDisabled_ = true;
};

// The button bars and search bars use for their items ("UINavigationButton"
// to callers that look for it by class name): a system button.
class NavigationButton : public Button {
 public:
  NavigationButton() : Button(ButtonType::System) {}
  const char* className() const override { return "UINavigationButton"; }
};

}  // namespace platform::ui
