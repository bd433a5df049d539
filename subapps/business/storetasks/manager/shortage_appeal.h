// The appeal against one goods' assessment for the divisions ticked in the
// goods detail ("型号申请"): the appellant and the approver named by their
// accounts and looked up, the reason typed, and the appeal sent to the
// assessment's confirmation with resultFlag "0". Each lookup carries the
// role it was started for, so answers arriving in any order fill the right
// person; editing a row after its lookup drops that person. A sent appeal
// raises the chain's flag to 5 and returns to the goods detail, which
// reloads. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/storetasks/manager/shortage_chain_records.h"

namespace business {

class VeskBusiness_OutStoreDetailViewController;

// A labelled row: a one-line field, or a multi-line text view.
class AllealView : public platform::ui::View {
 public:
  static std::shared_ptr<AllealView> initWithFrameText(platform::ui::Rect frame, const std::string& text);
  static std::shared_ptr<AllealView> initWithFrameTextvView(platform::ui::Rect frame, const std::string& text);
  const char* className() const override { return "AllealView"; }
  platform::ui::Label& label() { return *label_; }
  // The one of the two the row has (the other is null).
  platform::ui::TextField* textField() { return textField_.get(); }
  platform::ui::TextView* textView() { return textView_.get(); }
  std::string text() const;

 private:
  explicit AllealView(platform::ui::Rect frame, const std::string& text);
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::TextView> textView_;
};

class AppealApplyforViewController : public platform::ui::ViewController,
                                     public VeskBusinessRequestDelegate,
                                     public platform::ui::TextFieldDelegate,
                                     public platform::ui::TextViewDelegate {
 public:
  static constexpr char kClassName[] = "AppealApplyforViewController";
  static constexpr int kAppellantLookupTag = 555;
  static constexpr int kApproverLookupTag = 556;
  static constexpr int kSubmitTag = 557;
  const char* className() const override { return kClassName; }

  void setIds(platform::Array ids) { ids_ = std::move(ids); }
  void setBuyType(std::string v) { buyType_ = std::move(v); }
  void setGoodsName(std::string v) { goodsName_ = std::move(v); }
  void setDateFlag(std::string v) { dateFlag_ = std::move(v); }
  void setController(std::weak_ptr<VeskBusiness_OutStoreDetailViewController> c) { controller_ = std::move(c); }
  const AppealPeople& mutableDic() const { return people_; }
  // The requests that may still report (finished ones are forgotten).
  std::size_t runningRequests() const { return requestArray_.size(); }

  void viewDidLoad() override;
  AllealView& personView() { return *personView_; }
  AllealView& reasonView() { return *reasonView_; }
  AllealView& approvalView() { return *approvalView_; }
  // The three buttons' one action, by tag.
  void buttonTapped(int tag);
  void goBack();

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                               const std::string& text) override;

 private:
  void lookUp(AppealRole role, const std::string& account);
  void edited(AppealRole role);
  void endAllEditing();

  platform::Array ids_;
  std::string buyType_, goodsName_, dateFlag_;
  std::weak_ptr<VeskBusiness_OutStoreDetailViewController> controller_;
  AppealPeople people_;
  // The lookups in flight and the role each was started for.
  std::map<const VeskBusinessRequest*, AppealRole> lookups_;
  std::shared_ptr<platform::ui::ScrollView> scroll_;
  std::shared_ptr<AllealView> personView_, reasonView_, approvalView_;
  std::vector<std::shared_ptr<VeskBusinessRequest>> requestArray_;
};

}  // namespace business
