/*
 * Enters five screens in the shared class registry, each under its kClassName with a small
 * factory, so that a screen can be made from its name alone. The factories capture nothing and
 * build a new screen with make_shared on each call, so no screen exists merely because it was
 * registered.
 */
#include "schedule/ui/schedule_screens.h"

#include <memory>

#include "platform/application.h"
#include "platform/ui/view_controller.h"
#include "schedule/ui/add_schedule_view_controller.h"
#include "schedule/ui/detail_schedule_view_controller.h"
#include "schedule/ui/month_helper_view_controller.h"
#include "schedule/ui/text_input_view_controller.h"

namespace schedule {

// Has to run before a screen is asked for by one of these names. A new screen needs its own entry
// here.
void installScheduleScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<platform::ui::ViewController>(MonthHelperViewController::kClassName,
                                                       [] { return std::make_shared<MonthHelperViewController>(); });
  registry.registerClass<platform::ui::ViewController>(DetailScheduleViewController::kClassName,
                                                       [] { return std::make_shared<DetailScheduleViewController>(); });
  registry.registerClass<platform::ui::ViewController>(addScheduleViewController::kClassName,
                                                       [] { return std::make_shared<addScheduleViewController>(); });
  registry.registerClass<platform::ui::ViewController>(editScheduleViewController::kClassName,
                                                       [] { return std::make_shared<editScheduleViewController>(); });
  registry.registerClass<platform::ui::ViewController>(textInputViewController::kClassName,
                                                       [] { return std::make_shared<textInputViewController>(); });
}

}  // namespace schedule
