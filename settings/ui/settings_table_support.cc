/*
 * Attaches buttons, switches and dots to screens and cells that the caller owns. The parent holds
 * the new view, while the callbacks keep weak or raw references, so no screen or switch keeps
 * itself alive. The row helpers do not look for an earlier view with the same tag: a second call
 * on one cell adds a second view.
 */
#include "settings/ui/settings_table_support.h"

#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/new_my_view_controller.h"
#include "platform/ui/controls.h"
#include "platform/ui/navigation_controller.h"

namespace settings {

namespace ui = platform::ui;

void setPopBackButton(ui::ViewController& screen, std::string_view title) {
  std::weak_ptr<ui::ViewController> weak = screen.sharedAs<ui::ViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(screen.navigationItem(), title, [weak] {
    // Does nothing once the screen is gone or outside a navigation stack.
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
}

void addRowSwitch(ui::TableViewCell& cell, int tag, bool on, std::function<void(ui::Switch&)> changed) {
  auto control = std::make_shared<ui::Switch>();
  control->setTag(tag);
  control->setOn(on);
  // The switch stores this action itself, so the raw pointer cannot outlive it; a shared pointer
  // here would form a cycle.
  ui::Switch* raw = control.get();
  control->addAction(ui::kControlEventValueChanged,
                     [raw, changed = std::move(changed)](ui::Control&, ui::ControlEvent) { changed(*raw); });
  control->setFrame(ui::Rect(ui::Point(), control->sizeThatFits(ui::Size())));
  foundation::UIAdapterUtil::positionSwitch(*control, cell);
  cell.contentView().addSubview(control);
}

bool addStorageDot(platform::ui::TableViewCell& cell, int tag) {
  // A total exactly at the limit gets no dot.
  if (foundation::UserDefaults::getAllStorage() <= kStorageWarningBytes) return false;
  // The label's text and font must be set before this call. A title 100 points wide ends at 115
  // and puts the dot at 145; 18 points down and 9 high, it is centred in a 45-point row.
  const double titleEnd =
      15 + NewMyViewControllerOfCustomTableview::widthOfString(cell.textLabel().text(), cell.textLabel().font(), 45);
  auto dot = std::make_shared<platform::ui::ImageView>(platform::ui::Rect(titleEnd + 30, 18, 9, 9));
  dot->setTag(tag);
  dot->setImage(foundation::StringUtil::getImageByResName("app_new_push.png"));
  cell.contentView().addSubview(dot);
  return true;
}

}  // namespace settings
