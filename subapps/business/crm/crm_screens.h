// The customer book's screens:
// - KTWCRMMianViewController (module 132): the clerk's customers, 10 a page
//   from the router, paged in by the self-starting footer (6 records or
//   more) and reloaded from page 1 by a pull and at every appearance; a
//   search strip opening the goods search; an add button opening the
//   customer form. Code 9909 is the no-access state: only the no-access
//   picture, no add button, for as long as the screen lives. A failed first
//   page shows its text and keeps what is shown.
// - CRMSearchViewController: customers found by a goods keyword as it is
//   typed (at most 10 characters); only the reply for the bar's current
//   text is shown.
// - CrmDetailViewController: one customer's header over two pages, the
//   basic information and the goods, switched by their titles or a swipe;
//   "编辑" fetches the record and opens the form on it.
// The form opens by class name (CrmCreateUserViewController). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/crm/crm_records.h"

namespace platform {
class HttpTask;
}  // namespace platform

namespace business::crm {

inline constexpr char kModuleId[] = "132";
inline constexpr char kCreateUserClassName[] = "CrmCreateUserViewController";
// The list's title: the firm's display name (the staff home's setting) and
// "客户管理".
inline constexpr char kHomeTitleSuffix[] = "客户管理";

// The plain base of the list, the search and the form.
class CRMBaseViewController : public platform::ui::ViewController {
 public:
  const char* className() const override { return "CRMBaseViewController"; }
};

class KTWCRMMianViewController : public CRMBaseViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWCRMMianViewController";
  static constexpr std::size_t kFooterMinimum = 6;
  static constexpr char kSearchPlaceholder[] = "点击搜索客户";
  // The tags of the empty-list and no-access pictures.
  static constexpr int kNoDataImageTag = 1321;
  static constexpr int kNoRightIconTag = 1320;

  ~KTWCRMMianViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void setupNavi();
  void addRightNaviItem();
  void removeRightNaviItem();
  void setupTableView();
  void setupUserInfoView();
  void loadDataWithPageNo(const std::string& pageNo);
  void loadMoreData(const std::string& pageNo);
  void addCustomer();
  void addNewUser() { addCustomer(); }
  void goSearchVC();

  const std::vector<ContentDataModel>& dataList() const { return dataList_; }
  std::int64_t pageNo() const { return pageNo_; }
  bool isNoAccess() const { return noAccess_; }
  platform::ui::TableView* mainTable() const { return mainTable_.get(); }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::Control* topView() const { return topView_.get(); }
  platform::ui::View* noDataView() const { return noDataView_.get(); }
  platform::ui::ImageView* noRightIcon() const { return noRightIcon_.get(); }
  platform::ui::Button* rightButton() const { return rightButton_.get(); }
  platform::ui::RefreshControl* header() const { return header_.get(); }
  platform::ui::LoadMoreFooter* footer() const { return footer_.get(); }
  // Whether the load-more footer is the list's footer now.
  bool hasFooter() const;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  void showList(bool shown);
  void enterNoAccess();
  void reload();

  std::vector<ContentDataModel> dataList_;
  std::int64_t pageNo_ = 0;
  bool noAccess_ = false;
  // Bumped by each first page: a next page asked before it is dropped.
  int generation_ = 0;
  std::shared_ptr<platform::ui::TableView> mainTable_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::Control> topView_;
  std::shared_ptr<platform::ui::View> noDataView_;
  std::shared_ptr<platform::ui::ImageView> noDataImg_;
  std::shared_ptr<platform::ui::ImageView> noRightIcon_;
  std::shared_ptr<platform::ui::Button> rightButton_;
  std::shared_ptr<platform::ui::RefreshControl> header_;
  std::shared_ptr<platform::ui::LoadMoreFooter> footer_;
  std::shared_ptr<platform::ui::View> emptyFooter_;
};

class CRMSearchViewController : public CRMBaseViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::SearchBarDelegate {
 public:
  static constexpr char kClassName[] = "CRMSearchViewController";
  static constexpr std::size_t kMaxKeyword = 10;
  static constexpr char kPlaceholder[] = "请输入商品关键词查找客户";

  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void setupNavi();
  void setupTableView();
  void setupUserInfoView() { setupTableView(); }
  void searchWithData(const std::string& text);

  const std::vector<ContentDataModel>& dataList() const { return dataList_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::ui::TableView* mainTable() const { return mainTable_.get(); }
  const std::shared_ptr<platform::HttpTask>& searchTask() const { return searchTask_; }

  bool shouldChangeTextInRange(platform::ui::SearchBar& bar, platform::ui::TextRange range,
                               const std::string& text) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;

 private:
  void dismissOverlay();
  std::vector<ContentDataModel> dataList_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::TableView> mainTable_;
  std::shared_ptr<platform::HttpTask> searchTask_;
  bool focused_ = false;
};

// A title of the detail's bar: system font 16, dark grey, (56, 139, 223)
// when selected, no highlight while pressed.
class CRMTitleButton : public platform::ui::Button {
 public:
  CRMTitleButton();
  const char* className() const override { return "CRMTitleButton"; }
};

// A page of the detail: the shared record and a grey list.
class CrmDetailPage : public platform::ui::ViewController,
                      public platform::ui::TableViewDataSource,
                      public platform::ui::TableViewDelegate {
 public:
  ContentDataModel customerData;
  platform::ui::TableView* tableView() const { return tableView_.get(); }

 protected:
  void makeTable(double topInset, double bottomInset);
  std::shared_ptr<platform::ui::TableView> tableView_;
};

class CrmBasicinfoViewController : public CrmDetailPage {
 public:
  const char* className() const override { return "CrmBasicinfoViewController"; }
  void viewDidLoad() override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
};

class CrmShopinfoViewController : public CrmDetailPage {
 public:
  const char* className() const override { return "CrmShopinfoViewController"; }
  void viewDidLoad() override;
  const std::vector<InfosModel>& IntentShopArr() const { return intent_; }
  const std::vector<InfosModel>& AlreadyShopArr() const { return already_; }

  std::size_t numberOfSections(platform::ui::TableView& table) override { return 2; }
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;

 private:
  std::vector<InfosModel> intent_;
  std::vector<InfosModel> already_;
};

class CrmDetailViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr char kClassName[] = "CrmDetailViewController";
  static constexpr double kTitleAnimation = 0.25;
  static constexpr int kIconTag = 1322;

  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  ContentDataModel customerData;

  void setupNavi();
  void setupTopView();
  void setupChildVC();
  void setupScrollView();
  void setupTitleButtons();
  void setupTitleUnderline();
  void updateCustomer();
  void getCustomerData(const std::string& customerId);
  void titleButtonClick(platform::ui::Button& button) { dealTitleButtonClick(button); }
  void dealTitleButtonClick(platform::ui::Button& button);
  void addChildVcViewIntoScrollView(std::size_t index);
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  platform::ui::ImageView* iconImgView() const { return iconImgView_.get(); }
  platform::ui::Label* nameLable() const { return nameLable_.get(); }
  platform::ui::Label* jobLabel() const { return jobLabel_.get(); }
  platform::ui::View* titleUnderline() const { return titleUnderline_.get(); }
  platform::ui::ScrollView* scrollView() const { return scrollView_.get(); }
  platform::ui::Button* titleButton(std::size_t index) const { return titleButtons_.at(index).get(); }
  platform::ui::Button* previousClickedTitleButton() const { return previous_; }
  CrmDetailPage* page(std::size_t index) const { return pages_.at(index).get(); }
  // Whether the page's view is in the paging area.
  bool isPageAdded(std::size_t index) const;

 private:
  std::shared_ptr<platform::ui::View> topView_;
  std::shared_ptr<platform::ui::View> iconBackgroundView_;
  std::shared_ptr<platform::ui::ImageView> iconImgView_;
  std::shared_ptr<platform::ui::Label> nameLable_;
  std::shared_ptr<platform::ui::Label> jobLabel_;
  std::shared_ptr<platform::ui::View> titlesView_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::View> titleUnderline_;
  std::vector<std::shared_ptr<CRMTitleButton>> titleButtons_;
  platform::ui::Button* previous_ = nullptr;
  std::vector<std::shared_ptr<CrmDetailPage>> pages_;
};

}  // namespace business::crm
