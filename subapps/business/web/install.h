// The web-module pages by class name (the staff home and the app grid open
// them by it), each pushed on the opener's navigation stack so that its
// turnBack returns there. The launch calls it once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view_controller.h"

namespace business {

void installWebModules();
// One screen by class name, for the registry and the app grid.
void registerWebScreen(const std::string& className,
                       std::function<std::shared_ptr<platform::ui::ViewController>()> make);

}  // namespace business
