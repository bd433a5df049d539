// The employee sales report (module 131): a two-page container, the sales
// summary and a menu, with a dot per page (the current one red); the menu
// opens the Vaxo-pay page and the employee-sales page for scan orders and
// for share orders. Each page signs its address once, when its view loads.
// The employee-sales page returns to the report through the exact link
// "objc://report/turnBack". Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "subapps/business/shell/lists/switch_view.h"
#include "subapps/business/web/loading_web_page.h"

namespace business {

// "…/report/employee_sale?" and the Vaxo-pay server's "…/" (build settings).
inline constexpr char kEmployeeSalesBaseUrlSetting[] = "salesEmployeeBaseUrl";
inline constexpr char kVaxoPayBaseUrlSetting[] = "salesVaxoPayBaseUrl";

// One signed sales page: a web view without bounce, the page its delegate.
class SalesWebPage : public LoadingWebPage {
 public:
  void viewDidLoad() override;
  // The signed address this page loads.
  virtual std::string pageAddress() = 0;
  void didFailLoad(platform::ui::WebView& view, const platform::Status& error) override;

  std::string userID;
  std::string userName;

 protected:
  virtual platform::ui::Rect webFrame() const = 0;
  virtual bool showsActivity() const { return true; }
  void uiConfig();
};

class SummaryController : public SalesWebPage {
 public:
  static constexpr char kClassName[] = "SummaryController";
  const char* className() const override { return kClassName; }
  void viewDidDisappear(bool animated) override;
  std::string pageAddress() override;

 protected:
  platform::ui::Rect webFrame() const override;
};

class VaxoPayViewController : public SalesWebPage {
 public:
  static constexpr char kClassName[] = "VaxoPayViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  std::string pageAddress() override;

 protected:
  platform::ui::Rect webFrame() const override;
};

class ScanPayViewController : public SalesWebPage {
 public:
  static constexpr char kClassName[] = "ScanPayViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string pageAddress() override;
  bool shouldStartLoad(platform::ui::WebView& view, const std::string& url, platform::ui::WebNavigationType type) override;
  void didFailLoad(platform::ui::WebView&, const platform::Status&) override {}
  // Back to the report below on the stack.
  void backMain();

  std::string saleType;  // "1" scan order, "2" share order

 protected:
  platform::ui::Rect webFrame() const override;
  bool showsActivity() const override { return false; }
};

class ReportCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ReportCell";
  ReportCell();
  const char* className() const override { return "ReportCell"; }
  platform::ui::Label& reportLable() { return *reportLable_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> reportLable_;
};

class ReportViewController : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "ReportViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool shouldHighlightRow(platform::ui::TableView&, platform::ui::IndexPath) override { return false; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  void scan(const std::string& title, const std::string& saleType);
  void pushNewString(const std::string& title);
  // The employee values, read at each tap ("用户ID" / "员工" when empty).
  static std::string menuUserID();
  static std::string menuUserName();

  platform::ui::TableView* reportTableView() const { return reportTableView_.get(); }
  const std::vector<std::string> arrTitle{"Vaxo支付", "扫码下单", "分享下单"};

 private:
  void push(std::shared_ptr<SalesWebPage> page, const std::string& title);
  std::shared_ptr<platform::ui::TableView> reportTableView_;
};

class KTWVaxoReportViewController : public JXSwitchViewController {
 public:
  static constexpr char kClassName[] = "KTWVaxoReportViewController";
  const char* className() const override { return kClassName; }
  ~KTWVaxoReportViewController() override;
  void viewDidLoad() override;

  std::size_t numberOfSwitchViewController() override { return viewControllers().size(); }
  std::shared_ptr<platform::ui::ViewController> switchViewControllerDidGetViewControllerAtIndex(std::size_t index) override;
  void switchViewControllerDidStopAtIndex(std::int64_t index) override;

  void titleClick(platform::ui::Button& dot);
  void buttonStateChange(platform::ui::Button& dot);
  platform::ui::View* titlesView() const { return titlesView_.get(); }
  platform::ui::Button* selectedButton() const { return selectedButton_; }
  platform::ui::Button* dot(std::size_t index) const;

 private:
  void setupChildViewController();
  void setupTitlesView();

  std::shared_ptr<platform::ui::View> titlesView_;
  std::vector<std::shared_ptr<platform::ui::Button>> dots_;
  platform::ui::Button* selectedButton_ = nullptr;
  bool entered_ = false;
};

// The report's screens by class name.
void installSalesReport();

}  // namespace business
