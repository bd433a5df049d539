// The business sub-app's entry: the app-wide bar-button margins and the
// staff home as the app module "KTWMainViewController", opened in the
// sub-app's own navigation container, and the staff API's tip and device
// identifier. The launch calls it once.
#pragma once

#include <memory>

#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace business {

void installBusinessShell();

// Registers a module's screen class under its kClassName, made with its
// default constructor (the staff home and the grid open screens by name).
template <class Screen>
void registerScreen() {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      Screen::kClassName, [] { return std::make_shared<Screen>(); });
}

}  // namespace business
