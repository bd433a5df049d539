/*
 * Registers the file screens with the shared class registry under their class names, so that
 * openers can make them by name without including their headers, then starts the plain copies'
 * housekeeping.
 */
#include "files/ui/file_screens.h"

#include <memory>

#include "files/ui/file_assistant_view_controller.h"
#include "files/ui/file_picker_view_controller.h"
#include "files/ui/file_preview.h"
#include "files/ui/local_files_view_controller.h"
#include "platform/application.h"

namespace files {

void installFileScreens() {
  auto& registry = platform::ClassRegistry::shared();
  // The factory runs at each request, so every opening gets a fresh screen with no state left from
  // the last.
  registry.registerClass<platform::ui::ViewController>(FileAssistantViewController::kClassName,
                                                       [] { return std::make_shared<FileAssistantViewController>(); });
  registry.registerClass<platform::ui::ViewController>(FileListViewController::kClassName,
                                                       [] { return std::make_shared<FileListViewController>(); });
  registry.registerClass<platform::ui::ViewController>(LocaLFilesViewController::kClassName,
                                                       [] { return std::make_shared<LocaLFilesViewController>(); });
  installFilePreviewHousekeeping();
}

}  // namespace files
