#include "subapps/business/meetings/tasks/task_install.h"

#include "platform/application.h"
#include "subapps/business/meetings/tasks/task_detail.h"
#include "subapps/business/meetings/tasks/task_lists.h"

namespace meetings {

void installMeetingTasks() {
  namespace ui = platform::ui;
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(MyTaskViewController1::kClassName,
                                             [] { return std::make_shared<MyTaskViewController1>(); });
  registry.registerClass<ui::ViewController>(TaskFromMeViewController::kClassName,
                                             [] { return std::make_shared<TaskFromMeViewController>(); });
  registry.registerClass<ui::ViewController>(TaskDetailsViewController::kClassName,
                                             [] { return std::make_shared<TaskDetailsViewController>(); });
}

}  // namespace meetings
