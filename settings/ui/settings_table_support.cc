#include "settings/ui/settings_table_support.h"

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/controls.h"
#include "platform/ui/navigation_controller.h"

namespace settings {

namespace ui = platform::ui;

void setPopBackButton(ui::ViewController& screen, std::string_view title) {
  std::weak_ptr<ui::ViewController> weak = screen.sharedAs<ui::ViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(screen.navigationItem(), title, [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
}

void addRowSwitch(ui::TableViewCell& cell, int tag, bool on, std::function<void(ui::Switch&)> changed) {
  auto control = std::make_shared<ui::Switch>();
  control->setTag(tag);
  control->setOn(on);
  ui::Switch* raw = control.get();
  control->addAction(ui::kControlEventValueChanged,
                     [raw, changed = std::move(changed)](ui::Control&, ui::ControlEvent) { changed(*raw); });
  control->setFrame(ui::Rect(ui::Point(), control->sizeThatFits(ui::Size())));
  foundation::UIAdapterUtil::positionSwitch(*control, cell);
  cell.contentView().addSubview(control);
}

}  // namespace settings
