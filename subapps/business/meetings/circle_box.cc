#include "subapps/business/meetings/circle_box.h"

#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;

CircleBox showCircleBox(const std::vector<CircleBoxItem>& items, std::function<void(int tag)> tapped) {
  const ui::Rect screen = ui::Screen::bounds();
  CircleBox made;
  made.overlay = std::make_shared<ui::View>(screen);
  made.overlay->setBackgroundColor(ui::Color::grey(0, 0.5));
  const double s = static_cast<float>(screen.width() / 3);
  made.box = std::make_shared<ui::View>(ui::Rect(s, (screen.height() - s) / 2, s, s));
  made.box->setBackgroundColor(ui::Color::whiteColor());
  made.box->setCornerRadius(10);
  made.overlay->addSubview(made.box);
  const double b = (s - 30) / 2;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CircleBoxItem& item = items[i];
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(10 + (b + 10) * (i % 2), 10 + (b + 10) * (i / 2), b, b));
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::systemFont(14));
    button->setTag(static_cast<int>(i));
    if (item.picture) {
      button->setBackgroundImage(*item.picture);
    } else {
      button->setCornerRadius(b / 2);
      button->setClipsToBounds(true);
      button->setBackgroundImage(business::imageWithSize({b, b}, item.fill));
      button->setTitle(item.title);
    }
    button->addAction(ui::kControlEventTouchUpInside, [tapped](ui::Control& c, ui::ControlEvent) {
      if (tapped) tapped(c.tag());
    });
    made.box->addSubview(button);
  }
  if (auto* window = ui::Window::keyWindow()) window->addSubview(made.overlay);
  return made;
}

void popCircleBox(ui::View& box) {
  box.setAlpha(0);
  box.setTransform(ui::AffineTransform::scale(0.8, 0.8));
  std::weak_ptr<ui::View> weak = box.weak_from_this();
  ui::animate(
      0.3,
      [weak] {
        if (auto b = weak.lock()) {
          b->setAlpha(1);
          b->setTransform(ui::AffineTransform::scale(1.2, 1.2));
        }
      },
      [weak](bool) {
        ui::animate(0.3, [weak] {
          if (auto b = weak.lock()) b->setTransform(ui::AffineTransform::identity());
        });
      });
}

}  // namespace meetings
