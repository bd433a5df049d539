// The shop-manager coupons (the business menu's 店长券管理): the choice of the
// reviewed and the awaiting lists, a list of applications (100 a page: each
// appearance and a pull down ask from "0" and replace, a drag past the end
// asks from the rows shown and appends), and one application's detail with
// 同意 / 不同意 while it awaits review. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

inline constexpr char kCouponsTitle[] = "店长券管理";

// A page of applications ("1" reviewed, "0" awaiting) from the rows held.
StoreTaskCall listPageApplyInfoCall(const std::string& isChecked, std::size_t held);
// A decision ("1" approve, "2" reject) on the application's uuid.
StoreTaskCall saveApplyInfoCall(const std::string& status, const std::string& uuid);
// The detail's fourteen lines of an application.
std::vector<std::string> couponDetailLines(const platform::Dictionary& application);

class VeskBusiness_ShopManagerViewController : public RefreshTableViewController {
 public:
  static constexpr char kClassName[] = "VeskBusiness_ShopManagerViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  static std::string getTypeWithRow(std::size_t row);
  static std::string getYpeWithRow(std::size_t row);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override { return 2; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 50; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
};

class VeskBusiness_ShopManagerTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskBusiness_ShopManagerTableViewCell";
  VeskBusiness_ShopManagerTableViewCell();
  const char* className() const override { return "VeskBusiness_ShopManagerTableViewCell"; }
  std::shared_ptr<platform::ui::Label> number;
  std::shared_ptr<platform::ui::Label> spmc;
  std::shared_ptr<platform::ui::Label> syje;
};

class VeskBusiness_ShopManagerTableViewController : public RefreshTableViewController,
                                                    public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_ShopManagerTableViewController";
  const char* className() const override { return kClassName; }
  void setNameIsChecked(std::string name) { nameIsChecked_ = std::move(name); }
  void setIsChecked(std::string checked) { isChecked_ = std::move(checked); }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // From the first application, replacing the rows.
  void reload();
  // The applications after those shown, appended.
  void loadMore();

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override { return 40; }
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  void send(std::size_t held, bool append);
  std::string nameIsChecked_;
  std::string isChecked_;
  // Whether the page on its way appends (one page at a time).
  std::shared_ptr<VeskBusinessRequest> paging_;
  bool append_ = false;
};

class VeskBusiness_ShopManagerDetailViewController : public RefreshTableViewController,
                                                     public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_ShopManagerDetailViewController";
  const char* className() const override { return kClassName; }
  void setChecking(std::string checking) { checking_ = std::move(checking); }
  void setNameDictionary(platform::Dictionary application) { nameDictionary_ = std::move(application); }
  void viewDidLoad() override;

  // Tag 1 approves, 2 rejects; others nothing.
  void btnClick(int tag);

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

 private:
  std::string checking_;
  platform::Dictionary nameDictionary_;
};

}  // namespace business
