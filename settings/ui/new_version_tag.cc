/*
 * Builds a fresh button on each call and leaves adding it to a view to the caller.
 */
#include "settings/ui/new_version_tag.h"

#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace settings {

namespace ui = platform::ui;

std::shared_ptr<ui::Button> makeNewVersionTag(const ui::Rect& frame, int viewTag, std::function<void()> action) {
  auto tag = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  tag->setTag(viewTag);
  tag->setBackgroundImage(
      foundation::StringUtil::getImageByResName("app_new_push.png").resizable(ui::EdgeInsets{9, 9, 9, 9}));
  tag->setBackgroundColor(ui::Color::clearColor());
  tag->setTitle(std::string("new"));
  tag->titleLabel().setFont(ui::Font::boldSystemFont(12));
  // The handler calls `action` without testing it, so callers must pass a callable one: invoking
  // an empty std::function throws std::bad_function_call.
  tag->addAction(ui::kControlEventTouchUpInside,
                 [action = std::move(action)](ui::Control&, ui::ControlEvent) { action(); });
  return tag;
}

}  // namespace settings
