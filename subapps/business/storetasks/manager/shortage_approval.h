// The approver's list of appeals against shortage assessments ("缺断货考核
// 申诉申请"): the appeals naming the user, ticked by their ids in the order
// ticked, approved ("tongyi.png") or refused ("butogyi.png") together. A
// successful answer empties the selection and fetches the list again; the
// list is loaded when the view loads and not on coming back. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"

namespace business {

// Four grey boxes side by side: appellant, number, model, reason.
class VeskShortageCollectionViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "cell";
  VeskShortageCollectionViewCell();
  const char* className() const override { return "VeskShortageCollectionViewCell"; }
  void layoutSubviews() override;
  platform::ui::Label& titleLabel(int i) { return *labels_.at(static_cast<std::size_t>(i - 1)); }

 private:
  std::vector<std::shared_ptr<platform::ui::Label>> labels_;
};

class VeskAgreeRefuseViewController : public platform::ui::ViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskAgreeRefuseViewController";
  static constexpr int kApproveTag = 611;
  static constexpr int kRefuseTag = 612;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  const platform::Array& outOfStoreArray() const { return rows_; }
  // The ticked appeals' ids, in the order ticked.
  const platform::Array& ids() const { return ids_; }
  // The requests that may still report (finished ones are forgotten).
  std::size_t runningRequests() const { return requestArray_.size(); }
  platform::ui::TableView& talbeview() { return *table_; }
  platform::ui::Button& answerButton(int tag) { return *(tag == kApproveTag ? approve_ : refuse_); }
  void answerTapped(int tag);

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void requestList();
  bool ticked(const platform::Value& id) const;
  void enableButtons();

  platform::Array rows_;
  platform::Array ids_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Button> approve_, refuse_;
  std::vector<std::shared_ptr<VeskBusinessRequest>> requestArray_;
};

}  // namespace business
