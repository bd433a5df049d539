#include "subapps/business/share/progress_view.h"

#include "platform/application.h"
#include "subapps/business/meetings/widgets/alert_view.h"

namespace business::share {

ProgressViewController::~ProgressViewController() = default;

platform::Status ProgressViewController::setOpenArguments(const platform::Dictionary& arguments) {
  formCode_ = arguments.stringForKey("formCode");
  if (formCode_.empty()) return platform::Status::invalidArgument("formCode is required");
  return platform::Status();
}

void ProgressViewController::viewDidLoad() { KTWRootViewController::viewDidLoad(); }
void ProgressViewController::createUI() {}
void ProgressViewController::requestDatas() {}
void ProgressViewController::dealWithDatas(const platform::Data& reply) { dealWithFlow(parseFlow(reply)); }
void ProgressViewController::dealWithFlow(FlowData flow) { datas_ = std::move(flow); }
void ProgressViewController::showDatas() {}

void registerProgressViewController() {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      ProgressViewController::kClassName, [] { return std::make_shared<ProgressViewController>(); });
}

}  // namespace business::share
