// ProgressViewController ("流程跟踪"): where one bill stands in the expense
// system's approval flow. A fixed header (current step, bill name and
// number, the shared-service support phone from the settings), then a
// vertical timeline: the next step on top in green while the flow is open,
// the most recent finished step in blue with a ring, earlier steps grey.
// It asks once, when its view loads (PelMor03 with the bill number only);
// leaving and reopening is the only retry. Main thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "platform/value.h"
#include "subapps/business/share/expense_records.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace meetings {
class DSKAlertView;
}

namespace business::share {

// The settings key of the shared-service support phone shown in the header.
inline constexpr char kSupportPhoneSetting[] = "ExpenseSupportPhone";

class ProgressViewController : public business::KTWRootViewController, public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "ProgressViewController";
  static constexpr char kTitle[] = "流程跟踪";
  static constexpr char kLoadingText[] = "加载中...";
  static constexpr char kNextStepPattern[] = "下一环节：";
  static constexpr double kStepPitch = 60;
  static constexpr double kOverlayAboveMiddle = 70;

  ProgressViewController() = default;
  explicit ProgressViewController(std::string formCode) : formCode_(std::move(formCode)) {}
  ~ProgressViewController() override;
  const char* className() const override { return kClassName; }

  // The bill number; set before the view loads.
  const std::string& formCode() const { return formCode_; }
  void setFormCode(std::string formCode) { formCode_ = std::move(formCode); }
  // "formCode" (the shell's `open ProgressViewController formCode=…`).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;

  void createUI();
  void requestDatas();
  void dealWithDatas(const platform::Data& reply);
  void dealWithFlow(FlowData flow);
  void showDatas();

  const FlowData& datas() const { return datas_; }
  platform::ui::ScrollView& scrollview() const { return *scrollview_; }
  // The header's values, top to bottom: current step, bill name, bill
  // number, support phone.
  const std::array<std::shared_ptr<platform::ui::Label>, 4>& valueLabels() const { return valueLabels_; }
  // What showDatas drew: null / empty until then.
  platform::ui::View* contentView() const { return contentView_.get(); }
  platform::ui::View* lineView() const { return lineView_.get(); }
  struct StepViews {
    std::shared_ptr<platform::ui::View> dot, ring;  // ring only for state "2"
    std::shared_ptr<platform::ui::Label> text, time;
    std::shared_ptr<platform::ui::View> separator;
  };
  const std::vector<StepViews>& stepViews() const { return stepViews_; }
  // Whether the one request went out already, and whether it is pending.
  bool requested() const { return requested_; }
  bool loading() const { return overlay_ != nullptr; }

 private:
  std::string formCode_;
  FlowData datas_;
  bool requested_ = false;
  std::array<std::shared_ptr<platform::ui::Label>, 4> captionLabels_, valueLabels_;
  std::shared_ptr<platform::ui::View> band_;
  std::shared_ptr<platform::ui::Label> sectionTitle_;
  std::shared_ptr<platform::ui::ScrollView> scrollview_;
  std::shared_ptr<platform::ui::View> contentView_, lineView_;
  std::vector<StepViews> stepViews_;
  std::shared_ptr<meetings::DSKAlertView> overlay_;
};

// Registers the screen by its class name (idempotent).
void registerProgressViewController();

}  // namespace business::share
