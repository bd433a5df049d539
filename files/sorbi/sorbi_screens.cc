/*
 * Registers a factory under each screen's own kClassName, so code that knows just the name can
 * make the screen without including its header. Each call of a factory returns a new controller,
 * typed as the base ViewController; a later change to a kClassName also changes the name callers
 * must ask for.
 */
#include "files/sorbi/sorbi_screens.h"

#include <memory>

#include "files/sorbi/sorbi_history_view_controller.h"
#include "files/sorbi/sorbi_pre_view_controller.h"
#include "files/sorbi/sorbi_upload_view_controller.h"
#include "platform/application.h"

namespace files {

void installSorbiScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(SorbiHistoryViewController::kClassName,
                                                       [] { return std::make_shared<SorbiHistoryViewController>(); });
  registry.registerClass<platform::ui::ViewController>(SorbiUploadViewController::kClassName,
                                                       [] { return std::make_shared<SorbiUploadViewController>(); });
  registry.registerClass<platform::ui::ViewController>(SorbiPreViewController::kClassName,
                                                       [] { return std::make_shared<SorbiPreViewController>(); });
}

}  // namespace files
