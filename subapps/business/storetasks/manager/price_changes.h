// The price-change notices (the business menu's 价格变动通知): the list in two
// tabs, 未确认价格 and 已确认价格, 100 a page under the post key "pricepush",
// and one notice's detail with its confirm button for an unconfirmed one.
// A page answer goes to the tab it was asked for; one for a tab the user
// has since left is dropped. Each appearance empties the unconfirmed list
// and asks for the current tab's records after those held. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

inline constexpr char kPricePostKey[] = "pricepush";
inline constexpr char kPriceChangesTitle[] = "价格变动通知";
inline constexpr char kPriceConfirmed[] = "请求成功";

// A page of one tab ("0" unconfirmed, "1" confirmed) from the rows held.
StoreTaskCall findPriceChangeCall(const std::string& status, std::size_t held);
StoreTaskCall verifyPriceChangeCall(const std::string& recordId);

class VeskBusiness_PriceChangedViewController : public RefreshTableViewController,
                                                public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_PriceChangedViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The pages stopped on leaving are forgotten with their tabs.
  void viewWillDisappear(bool animated) override;

  // 100 (unconfirmed) or 101 (confirmed): that tab from its first record.
  void tabClick(int tag);
  // The current tab's records after those held.
  void loadMore();
  const std::string& status() const { return status_; }
  const platform::Array& rows(const std::string& status) const { return status == "0" ? unconfirmed_ : confirmed_; }
  platform::ui::Button& tabButton(int tag) { return *tabs_[tag - 100]; }
  // The pages on their way.
  std::size_t pendingPages() const { return asked_.size(); }

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  platform::Array& current() { return status_ == "0" ? unconfirmed_ : confirmed_; }
  void request();
  bool forget(VeskBusinessRequest& request, std::string* status);

  std::string status_ = "0";
  platform::Array unconfirmed_;
  platform::Array confirmed_;
  std::shared_ptr<platform::ui::Button> tabs_[2];
  std::shared_ptr<platform::ui::ImageView> redLine_;
  // The tab each page on its way was asked for.
  std::map<const VeskBusinessRequest*, std::string> asked_;
};

class VeskBusiness_PriceChangedDetialViewController : public RefreshTableViewController,
                                                      public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_PriceChangedDetialViewController";
  const char* className() const override { return kClassName; }
  void setDetailDicitonary(platform::Dictionary notice) { detailDicitonary_ = std::move(notice); }
  void setIsOK(std::string isOK) { isOK_ = std::move(isOK); }
  void viewDidLoad() override;

  void confirm();
  platform::ui::Button* confirmButton() const { return confirm_.get(); }

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

 private:
  platform::Dictionary detailDicitonary_;
  std::string isOK_ = "1";
  std::shared_ptr<platform::ui::Button> confirm_;
};

}  // namespace business
