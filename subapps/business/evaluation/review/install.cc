/*
 * Registers a factory under the class name, so the evaluation's entry screen can be created from
 * that name alone, a new one per call.
 */
#include "subapps/business/evaluation/review/install.h"

#include "platform/application.h"
#include "subapps/business/evaluation/review/evaluation_screens.h"

namespace business {

void installEvaluationScreens() {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      KTWEvaluationMainViewController::kClassName, [] { return std::make_shared<KTWEvaluationMainViewController>(); });
}

}  // namespace business
