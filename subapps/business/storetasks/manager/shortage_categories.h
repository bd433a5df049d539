// The first screen of each shortage flow: for every goods category the
// number of brands with shortages by purchase form.
// - VeskBusiness_OutOfStoreViewController ("缺断货通知"): the notices; the
//   reply's `auth` picks the rows (both forms, or local purchase only).
// - VeskShortageNotViewController ("各品类缺断货信息"): the assessments of
//   one period (`dateFlag`); one form, the one `auth` names.
// Both reload on appearance only while the portal's refresh flag is 1 or
// 5; a purchase form's button opens the brands of that category and form.
// Main thread.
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

namespace business {

// Both purchase forms: the name, "集采" over "地采", their counts.
class VeskBusiness_OutOfStoreViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskBusiness_OutOfStoreViewCell";
  VeskBusiness_OutOfStoreViewCell();
  const char* className() const override { return kReuseIdentifier; }
  void layoutSubviews() override;
  platform::ui::Label& categoryLabel() { return *categoryLabel_; }
  platform::ui::Button& centerButton() { return *centerButton_; }
  platform::ui::Button& localButton() { return *localButton_; }
  platform::ui::Label& numberLabel() { return *numberLabel_; }
  platform::ui::Label& localNumberLabel() { return *localNumberLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> categoryLabel_, numberLabel_, localNumberLabel_;
  std::shared_ptr<platform::ui::Button> centerButton_, localButton_;
  std::vector<std::shared_ptr<platform::ui::View>> lines_;
};

// One purchase form over the whole height.
class VeskBusiness_OutOfStoreCell2 : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskBusiness_OutOfStoreCell2";
  VeskBusiness_OutOfStoreCell2();
  const char* className() const override { return kReuseIdentifier; }
  void layoutSubviews() override;
  platform::ui::Label& categoryLabel() { return *categoryLabel_; }
  platform::ui::Button& centerButton() { return *centerButton_; }
  platform::ui::Label& numberLabel() { return *numberLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> categoryLabel_, numberLabel_;
  std::shared_ptr<platform::ui::Button> centerButton_;
  std::vector<std::shared_ptr<platform::ui::View>> lines_;
};

class ShortageCategoriesScreen : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public VeskBusinessRequestDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  bool isNotification() const { return isNotification_; }
  const std::string& dateFlag() const { return dateFlag_; }
  void setDateFlag(std::string flag) { dateFlag_ = std::move(flag); }
  const std::string& auth() const { return auth_; }
  const platform::Array& outOfStoreArray() const { return outOfStoreArray_; }
  // The requests that may still report (finished ones are forgotten).
  std::size_t runningRequests() const { return requestArray_.size(); }
  platform::ui::TableView& outOfStoreTableView() { return *table_; }
  // A purchase form's button of a row: the brands of that category and form.
  void openBrands(std::size_t row, const std::string& title);

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  explicit ShortageCategoriesScreen(bool isNotification) : isNotification_(isNotification) {}
  // The title a row's layout gives.
  std::string titleNow() const;
  // The one form an assessment row shows.
  std::string assessmentForm() const;

 private:
  bool isNotification_;
  std::string dateFlag_;
  std::string auth_;
  std::string categoryCode_, categoryName_;
  platform::Array outOfStoreArray_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::vector<std::shared_ptr<VeskBusinessRequest>> requestArray_;
};

class VeskBusiness_OutOfStoreViewController : public ShortageCategoriesScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_OutOfStoreViewController";
  VeskBusiness_OutOfStoreViewController() : ShortageCategoriesScreen(false) {}
  const char* className() const override { return kClassName; }
};

class VeskShortageNotViewController : public ShortageCategoriesScreen {
 public:
  static constexpr char kClassName[] = "VeskShortageNotViewController";
  VeskShortageNotViewController() : ShortageCategoriesScreen(true) {}
  const char* className() const override { return kClassName; }
};

}  // namespace business
