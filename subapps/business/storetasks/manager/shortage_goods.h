// The last screen of both shortage flows: one goods division by division
// (its stock status, stock and four weeks' sales), the divisions waiting
// for an answer (state 2) ticked, and the answers for the ticked ones:
// - notices (only where `auth` may answer the goods' purchase form):
//   replenishment with the order numbers (YDS_View) or no replenishment
//   with a reason (XDS_View);
// - assessments: "确认", or "申诉" which opens the appeal form.
// What is sent is the selection at the time of the tap, ascending by row.
// A successful answer raises the chain's flag to 5 and reloads; the
// screens behind reload when shown again. Main thread.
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
#include "subapps/business/storetasks/manager/shortage_chain_records.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/popups/answer_popups.h"

namespace business {

// Four equal columns: status, division, stock, sales.
class VeskBusiness_OutStoreDetailCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskBusiness_OutStoreDetailCell";
  VeskBusiness_OutStoreDetailCell();
  const char* className() const override { return kReuseIdentifier; }
  void layoutSubviews() override;
  platform::ui::Label& statusLabel() { return *statusLabel_; }
  platform::ui::Label& siteLabel() { return *siteLabel_; }
  platform::ui::Label& stockLabel() { return *stockLabel_; }
  platform::ui::Label& currentLabel() { return *currentLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> statusLabel_, siteLabel_, stockLabel_, currentLabel_;
  std::vector<std::shared_ptr<platform::ui::View>> lines_;
};

class VeskBusiness_OutStoreDetailViewController : public platform::ui::ViewController,
                                                  public platform::ui::TableViewDataSource,
                                                  public platform::ui::TableViewDelegate,
                                                  public VeskBusinessRequestDelegate,
                                                  public XDS_ViewDelegate,
                                                  public YDS_ViewDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_OutStoreDetailViewController";
  static constexpr int kConfirmTag = 10;  // replenishment / 确认
  static constexpr int kDeclineTag = 11;  // no replenishment / 申诉
  static constexpr int kReasonPopupTag = 666;
  static constexpr int kOrderPopupTag = 667;
  const char* className() const override { return kClassName; }

  ShortageChainContext& context() { return context_; }
  // The appeal form says so when its appeal went through.
  void setIsNotification(bool assessment) { context_.isNotification = assessment; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const platform::Array& rows() const { return rows_; }
  const ShortageSelection& selection() const { return selection_; }
  // The requests that may still report (finished ones are forgotten).
  std::size_t runningRequests() const { return requestArray_.size(); }
  platform::ui::TableView& detailTableView() { return *table_; }
  // Tags 10 and 11 (none where the user may not answer).
  platform::ui::Button* answerButton(int tag);
  // Either answer button's tap.
  void answerTapped(int tag);
  void goBack();

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;
  void xdsViewButtonClickAtIndex(long index, const std::string& filedText) override;
  void ydsViewButtonClickAtIndex(long index, const std::vector<std::string>& filedText) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::string screenTitle() const;
  void buildAnswerButtons();
  void requestGoods();
  void send(const StoreTaskCall& call);
  void openAppeal(platform::Array ids);
  platform::ui::Rect popupFrame();

  ShortageChainContext context_;
  platform::Array rows_;
  ShortageSelection selection_;
  ShortageReasons reasons_;
  bool reasonsPending_ = false;  // a chooser's reasons are on their way
  std::shared_ptr<platform::ui::Label> goodsLabel_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::vector<std::shared_ptr<VeskBusinessRequest>> requestArray_;
};

}  // namespace business
