/*
 * Runs the customer book: a paged list, a keyword search and a two-page detail. Requests go
 * through the shared CRMDataTool, and their callbacks hold the screen weakly, so a reply for a
 * closed screen does nothing. Replies can arrive late: the list drops outdated ones by a
 * generation number, the search by comparing the keyword with the bar's text. A tapped row hands a
 * copy of its record to the detail, which must have it before its view loads, as the header and
 * both pages are built from it. Editing fetches the record again first, then opens the form.
 */
#include "subapps/business/crm/crm_screens.h"

#include <algorithm>

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"
#include "settings/build_settings.h"
#include "subapps/business/crm/crm_data_tool.h"
#include "subapps/business/crm/crm_rows.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business::crm {

namespace ui = platform::ui;

namespace {

const ui::Color kGrey217 = ui::Color::rgb255(217, 217, 217);
const ui::Color kTitleSelected = ui::Color::rgb255(56, 139, 223);

// The progress overlay with a clear mask over the screen's view (touches
// blocked, nothing dimmed); one at a time.
void showOverlay(ui::ViewController& screen) {
  if (!ui::ProgressOverlay::forView(*screen.view())) showMessag("", screen.view().get());
}

void dismissOverlayOf(ui::ViewController& screen) {
  // The overlay is put over the screen's view, so a screen whose view isn't loaded has none to
  // hide.
  if (screen.isViewLoaded()) ui::ProgressOverlay::hideFor(*screen.view(), true);
}

// Without a navigation controller nothing opens and the new screen is released.
void pushScreen(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen) {
  if (auto* nav = from.navigationController()) nav->pushViewController(std::move(screen), true);
}

// The detail gets its own copy, so a later reload of the list doesn't change what it shows. The
// record is set before the push because the detail's viewDidLoad reads it.
std::shared_ptr<ui::ViewController> detailFor(const ContentDataModel& record) {
  auto detail = std::make_shared<CrmDetailViewController>();
  detail->customerData = record;
  return detail;
}

// The list's and the search's row for one record.
std::shared_ptr<ui::TableViewCell> customerRow(ui::TableView& table, const std::vector<ContentDataModel>& list,
                                               ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<UserInfoTableViewCell>(
      table.dequeueReusableCell(UserInfoTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<UserInfoTableViewCell>();
  cell->setSeparatorInset(ui::EdgeInsets{});
  cell->setLayoutMargins(ui::EdgeInsets{});
  // The frame and a layout pass come before the data: setItemData places the chips by the height
  // of the marks view, which the layout sets.
  cell->setFrame(ui::Rect(0, 0, table.bounds().width(), UserInfoTableViewCell::kRowHeight));
  cell->layoutIfNeeded();
  // An index beyond the list yields a cell without new data instead of reading past the end.
  if (indexPath.row < list.size()) cell->setItemData(list[indexPath.row]);
  return cell;
}

// Below the 44-point bar and down to the view's foot (a list of the
// screen's whole height would end below the screen, its footer out of
// reach), with the 64-point bottom inset.
std::shared_ptr<ui::TableView> customerTable(ui::View& host, const std::shared_ptr<ui::TableViewDataSource>& source,
                                             const std::shared_ptr<ui::TableViewDelegate>& delegate) {
  const ui::Rect b = host.bounds();
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 44, b.width(), std::max(0.0, b.height() - 44)),
                                               ui::TableViewStyle::Plain);
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table->setContentInset(ui::EdgeInsets{0, 0, 64, 0});
  // An empty view as the footer; the customer list keeps it as emptyFooter_ and returns to it when
  // the list is too short for loading more.
  table->setTableFooterView(std::make_shared<ui::View>());
  table->setSeparatorInset(ui::EdgeInsets{});
  table->setBackgroundColor(ui::Color::whiteColor());
  table->registerClass(UserInfoTableViewCell::kReuseIdentifier,
                       [] { return std::make_shared<UserInfoTableViewCell>(); });
  table->setDataSource(source);
  table->setDelegate(delegate);
  return table;
}

std::shared_ptr<ui::SearchBar> searchBarWith(const std::string& placeholder) {
  auto bar = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, ui::Screen::bounds().width(), ui::SearchBar::kHeight));
  bar->setPlaceholder(placeholder);
  return bar;
}

}  // namespace

// ---- KTWCRMMianViewController ----

KTWCRMMianViewController::~KTWCRMMianViewController() { trackPageLeave(kModuleId); }

// Builds the views from back to front: the empty-list view, the no-access picture, the search bar,
// then the strip that takes its taps. The table isn't made here; setupTableView later slips it in
// just above the no-access picture, so the bar and the strip stay on top of it.
void KTWCRMMianViewController::viewDidLoad() {
  setupNavi();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect s = ui::Screen::bounds();
  // The empty-list view (its picture is the add control) and the no-access
  // picture lie behind the list; the no-access picture stays outside the
  // empty-list view so that it shows when that view is hidden.
  noDataView_ = std::make_shared<ui::View>(ui::Rect(0, 44, s.width(), s.height() - 108));
  noDataView_->setBackgroundColor(ui::Color::whiteColor());
  noDataImg_ = std::make_shared<ui::ImageView>(subAppImage("icon_添加客户"));
  noDataImg_->setFrame(ui::Rect((s.width() - 120) / 2, 110, 120, 120));
  noDataImg_->setTag(kNoDataImageTag);
  noDataView_->addSubview(noDataImg_);
  // A button without a title, laid exactly over the picture, makes the picture tappable.
  auto add = std::make_shared<ui::Button>(ui::ButtonType::Custom, noDataImg_->frame());
  // The handlers are kept by views that the screen itself holds. A strong reference in them would
  // make a cycle, and the screen would never be released.
  std::weak_ptr<KTWCRMMianViewController> weak = sharedAs<KTWCRMMianViewController>();
  onTap(*add, [weak] {
    if (auto self = weak.lock()) self->addNewUser();
  });
  noDataView_->addSubview(add);
  view()->addSubview(noDataView_);
  noRightIcon_ = std::make_shared<ui::ImageView>(subAppImage("icon_没有内容"));
  noRightIcon_->setFrame(ui::Rect((s.width() - 150) / 2, 150, 150, 150));
  noRightIcon_->setTag(kNoRightIconTag);
  noRightIcon_->setHidden(true);
  view()->addSubview(noRightIcon_);
  searchBar_ = searchBarWith(kSearchPlaceholder);
  view()->addSubview(searchBar_);
  // The strip over the bar takes its taps: the bar itself never edits here.
  topView_ = std::make_shared<ui::Control>(searchBar_->frame());
  topView_->setBackgroundColor(ui::Color::clearColor());
  topView_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->goSearchVC();
  });
  view()->addSubview(topView_);
  // Paired with the leave call in the destructor, so a visit lasts for the screen's lifetime:
  // opening a detail or the search over it doesn't end the visit.
  trackPageEnter(kModuleId);
}

// Asks for the first page on each appearance, so a customer added or edited on a screen pushed
// from here shows up on return.
void KTWCRMMianViewController::viewWillAppear(bool) { setupUserInfoView(); }

void KTWCRMMianViewController::viewWillDisappear(bool) { dismissOverlayOf(*this); }

void KTWCRMMianViewController::setupNavi() {
  const std::string title = settings::buildSetting(KTWMainViewController::kFirmNameSetting) + kHomeTitleSuffix;
  setTitle(title);
  setNaviTitle(*this, title);
  // As the container's first screen it leaves the sub-app by its own back.
  auto* nav = navigationController();
  // A back control of its own is needed only for the first screen of the stack, or with no stack
  // at all; deeper screens keep the left item they have.
  if (!nav || nav->viewControllers().size() <= 1) {
    std::weak_ptr<KTWCRMMianViewController> weak = sharedAs<KTWCRMMianViewController>();
    navigationItem().setLeftBarButtonItem(barItemWithView(KTWUtilities::backButtonTarget([weak] {
      if (auto self = weak.lock()) backFrom(*self);
    })));
  }
  addRightNaviItem();
}

void KTWCRMMianViewController::addRightNaviItem() {
  rightButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 60, 30));
  rightButton_->setImage(subAppImage("icon_增加"));
  std::weak_ptr<KTWCRMMianViewController> weak = sharedAs<KTWCRMMianViewController>();
  onTap(*rightButton_, [weak] {
    if (auto self = weak.lock()) self->addCustomer();
  });
  navigationItem().setRightBarButtonItem(barItemWithView(rightButton_));
}

// Puts a button of the same size with no picture and no action in place of the add control, rather
// than clearing the item.
void KTWCRMMianViewController::removeRightNaviItem() {
  rightButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 60, 30));
  navigationItem().setRightBarButtonItem(barItemWithView(rightButton_));
}

void KTWCRMMianViewController::setupTableView() {
  // Called on each appearance; the table, its refresh control and its footer are made once.
  if (mainTable_) return;
  mainTable_ = customerTable(*view(), sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  header_ = std::make_shared<ui::RefreshControl>();
  std::weak_ptr<KTWCRMMianViewController> weak = sharedAs<KTWCRMMianViewController>();
  header_->addTarget(this, ui::kControlEventValueChanged, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->loadDataWithPageNo("");
  });
  mainTable_->setRefreshControl(header_);
  footer_ = std::make_shared<ui::LoadMoreFooter>(mainTable_->frame().width());
  footer_->setTitle("上拉加载更多");
  // It starts by itself as it comes into sight.
  footer_->setTriggerDistance(-ui::LoadMoreFooter::kHeight);
  // Kept so that reload can swap between this plain footer and the load-more footer.
  emptyFooter_ = mainTable_->tableFooterView();
  view()->insertSubviewAbove(mainTable_, noRightIcon_.get());
  // Usually the first reply is still on its way and the list is empty, so the table starts hidden;
  // with records already there it shows at once.
  showList(!dataList_.empty());
}

// The request goes out before the table exists on the first appearance, which is why the reply
// handlers test mainTable_, header_ and footer_ before using them.
void KTWCRMMianViewController::setupUserInfoView() {
  pageNo_ = 0;
  loadDataWithPageNo("");
  setupTableView();
}

// True while the load-more footer is installed, which reload decides by the list's length. It
// keeps scrolling in a short list from asking for more pages.
bool KTWCRMMianViewController::hasFooter() const {
  return mainTable_ && footer_ && mainTable_->tableFooterView() == footer_;
}

// The table, the search bar and its tap strip come and go together. The empty-list view isn't
// switched with them: it lies behind the table, which covers it while shown and uncovers it when
// hidden.
void KTWCRMMianViewController::showList(bool shown) {
  if (mainTable_) mainTable_->setHidden(!shown);
  searchBar_->setHidden(!shown);
  topView_->setHidden(!shown);
  // The no-access state keeps the empty-list view away for good.
  noDataView_->setHidden(noAccess_);
}

void KTWCRMMianViewController::enterNoAccess() {
  // Must be set before showList, which reads it to decide whether the empty-list view may appear.
  noAccess_ = true;
  removeRightNaviItem();
  showList(false);
  noRightIcon_->setHidden(false);
}

// Chooses the footer by the number of records before redrawing. Call it after each change of
// dataList_, since the table reads its row count from there.
void KTWCRMMianViewController::reload() {
  if (!mainTable_) return;
  mainTable_->setTableFooterView(dataList_.size() >= kFooterMinimum ? footer_ : emptyFooter_);
  mainTable_->reloadData();
}

// Loads and replaces the whole list. Each call takes a new generation number, and a reply counts
// only if no later call was made: when a pull sends request 5 while 4 is still out, reply 4 is
// dropped and the overlay stays until 5 answers.
void KTWCRMMianViewController::loadDataWithPageNo(const std::string& pageNo) {
  showOverlay(*this);
  const int generation = ++generation_;
  std::weak_ptr<KTWCRMMianViewController> weak = sharedAs<KTWCRMMianViewController>();
  CRMDataTool::shareCRMDataTool().getListDataWithPageNO(
      pageNo,
      [weak, generation](const ListDataModel& reply) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        // Refused access arrives as a normal reply with its own code, so it is told apart here and
        // not in the failure handler.
        if (reply.code == kNoAccessCode) {
          self->enterNoAccess();
        } else {
          // A reply without data or without a list counts as an empty list, which brings up the
          // empty-list view.
          self->dataList_ = reply.data && reply.data->list ? *reply.data->list : std::vector<ContentDataModel>();
          // Without a page number the count restarts at 0, so the next page asked for is 1.
          self->pageNo_ = reply.data && reply.data->pageNo ? *reply.data->pageNo : 0;
          self->showList(!self->dataList_.empty());
          self->reload();
          if (self->header_) self->header_->endRefreshing();
          if (self->footer_) self->footer_->setTitle("上拉加载更多");
        }
        dismissOverlayOf(*self);
      },
      [weak, generation](const std::string& description) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        // A transport failure says nothing about access: what is shown
        // stays, and the next pull or appearance asks again.
        if (self->header_) self->header_->endRefreshing();
        dismissOverlayOf(*self);
        showError(description, self->view().get());
      });
}

// Appends one page to the list. It takes the current generation without raising it: a new first
// page makes this reply outdated, but this request never invalidates a first page.
void KTWCRMMianViewController::loadMoreData(const std::string& pageNo) {
  const int generation = generation_;
  std::weak_ptr<KTWCRMMianViewController> weak = sharedAs<KTWCRMMianViewController>();
  // One handler serves both outcomes, with a null reply meaning failure.
  auto done = [weak, generation](const ListDataModel* reply) {
    auto self = weak.lock();
    if (!self) return;
    // Comes before the generation test on purpose: even an outdated reply must release the footer,
    // or it would go on showing that it is loading.
    if (self->footer_) self->footer_->endLoading();
    // A first page asked meanwhile replaced the list.
    if (generation != self->generation_) return;
    if (!reply) {
      self->footer_->setTitle("加载失败，上拉重试");
      return;
    }
    // An empty page is taken as the end of the list. pageNo_ isn't moved, so a record added since
    // can still be found by asking for the same page again.
    const bool more = reply->data && reply->data->list && !reply->data->list->empty();
    if (!more) {
      self->footer_->setTitle("已显示全部");
      return;
    }
    if (reply->data->pageNo) self->pageNo_ = *reply->data->pageNo;
    const auto& list = *reply->data->list;
    // Appended behind the records shown: 20 records and a page of 20 make 40.
    self->dataList_.insert(self->dataList_.end(), list.begin(), list.end());
    self->footer_->setTitle("上拉加载更多");
    self->reload();
  };
  // The reply is passed by address, which holds because the handler reads it during the callback
  // and copies out what it keeps.
  CRMDataTool::shareCRMDataTool().getListDataWithPageNO(
      pageNo, [done](const ListDataModel& reply) { done(&reply); }, [done](const std::string&) { done(nullptr); });
}

void KTWCRMMianViewController::addCustomer() { pushScreen(*this, ui::makeScreen(kCreateUserClassName)); }

void KTWCRMMianViewController::goSearchVC() { pushScreen(*this, std::make_shared<CRMSearchViewController>()); }

std::size_t KTWCRMMianViewController::numberOfRows(ui::TableView&, std::size_t) { return dataList_.size(); }

std::shared_ptr<ui::TableViewCell> KTWCRMMianViewController::cellForRow(ui::TableView& table,
                                                                        ui::IndexPath indexPath) {
  return customerRow(table, dataList_, indexPath);
}

double KTWCRMMianViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return UserInfoTableViewCell::kRowHeight;
}

void KTWCRMMianViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  // The list can be replaced by a reply while rows are on screen, so the index is checked against
  // the current one.
  if (indexPath.row < dataList_.size()) pushScreen(*this, detailFor(dataList_[indexPath.row]));
}

void KTWCRMMianViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!hasFooter()) return;
  // The next page is the one after the last received: pageNo moves only
  // when a page arrives, so an empty or failed one is asked again.
  std::weak_ptr<KTWCRMMianViewController> weak = sharedAs<KTWCRMMianViewController>();
  // The page number is read when the footer triggers, not when scrolling starts: with pageNo_ at 3
  // by then, the request is for "4".
  footer_->scrollViewDidScroll(scrollView, true, [weak] {
    if (auto self = weak.lock()) self->loadMoreData(std::to_string(self->pageNo_ + 1));
  });
}

void KTWCRMMianViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {}

// ---- CRMSearchViewController ----

void CRMSearchViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::whiteColor());
  setupNavi();
}

void CRMSearchViewController::viewWillAppear(bool) { setupUserInfoView(); }

void CRMSearchViewController::viewWillDisappear(bool) { dismissOverlay(); }

void CRMSearchViewController::dismissOverlay() { dismissOverlayOf(*this); }

// Also makes the search bar, which the other methods use without a null test, so it must run as
// the view loads.
void CRMSearchViewController::setupNavi() {
  setTitle("搜索客户");
  setNaviTitle(*this, "搜索客户");
  searchBar_ = searchBarWith(kPlaceholder);
  searchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
  view()->addSubview(searchBar_);
}

void CRMSearchViewController::viewDidAppear(bool) {
  // The bar takes the keyboard as the screen first shows.
  if (focused_) return;
  focused_ = true;
  searchBar_->becomeFirstResponder();
}

void CRMSearchViewController::setupTableView() {
  if (mainTable_) return;
  mainTable_ = customerTable(*view(), sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  // Hidden until a search finds something; searchWithData shows it.
  mainTable_->setHidden(true);
  view()->addSubview(mainTable_);
}

// A first filter on a single edit: it refuses one that begins at or past the limit, or whose
// inserted text alone is too long. It doesn't add up the total. With a limit of 20, pasting 10
// characters at position 15 passes here, and textDidChange then cuts the 25 to 20.
bool CRMSearchViewController::shouldChangeTextInRange(ui::SearchBar&, ui::TextRange range, const std::string& text) {
  return range.location < kMaxKeyword && ui::utf16Length(text) <= kMaxKeyword;
}

// Runs a search for each change of the text, after cutting it to the limit in UTF-16 units.
void CRMSearchViewController::textDidChange(ui::SearchBar& bar, const std::string& changed) {
  std::string text = changed;
  const std::u16string units = ui::utf8ToUtf16Lenient(text);
  if (units.size() > kMaxKeyword) {
    text = ui::utf16ToUtf8(ui::prefixCut(units, kMaxKeyword));
    // The cut text must go back into the bar: searchWithData accepts a reply only when the bar's
    // text equals the keyword sent, so without this no reply for a cut keyword would match.
    bar.setText(text);
  }
  showOverlay(*this);
  if (!text.empty()) {
    searchWithData(text);
    return;
  }
  std::weak_ptr<CRMSearchViewController> weak = sharedAs<CRMSearchViewController>();
  // Used for success and failure alike: once the bar is empty the results have to go, whatever the
  // request returned.
  auto cleared = [weak] {
    auto self = weak.lock();
    // Only while the bar is still empty: a keyword typed since has its own
    // request.
    if (!self || !self->searchBar_->text().empty()) return;
    self->dataList_.clear();
    if (self->mainTable_) {
      self->mainTable_->setHidden(true);
      self->mainTable_->reloadData();
    }
    self->dismissOverlay();
  };
  CRMDataTool::shareCRMDataTool().goSearch(
      "", [cleared](const SearchDataModel&, const auto&) { cleared(); }, [cleared](const std::string&) { cleared(); });
  if (mainTable_) mainTable_->reloadData();
}

// Sends one request per keyword. With "a" and then "ab" typed, the reply for "a" finds "ab" in the
// bar and is dropped, and the overlay stays until the one for "ab" comes.
void CRMSearchViewController::searchWithData(const std::string& text) {
  if (text.empty()) {
    if (mainTable_) mainTable_->setHidden(true);
    dismissOverlay();
    return;
  }
  std::weak_ptr<CRMSearchViewController> weak = sharedAs<CRMSearchViewController>();
  // Replies arrive in any order: one counts only while its keyword is the
  // bar's text, so a late reply for an older keyword never shows.
  CRMDataTool::shareCRMDataTool().goSearch(
      text,
      [weak, text](const SearchDataModel& reply, const std::shared_ptr<platform::HttpTask>& task) {
        auto self = weak.lock();
        if (!self || self->searchBar_->text() != text) return;
        self->searchTask_ = task;
        self->dataList_ = reply.data ? *reply.data : std::vector<ContentDataModel>();
        if (self->mainTable_) {
          // No matches hide the table and leave the blank view instead of an empty list.
          self->mainTable_->setHidden(self->dataList_.empty());
          self->mainTable_->reloadData();
        }
        self->dismissOverlay();
      },
      [weak, text](const std::string&) {
        // A failed search takes the overlay away and leaves the earlier results as they were.
        auto self = weak.lock();
        if (self && self->searchBar_->text() == text) self->dismissOverlay();
      });
}

std::size_t CRMSearchViewController::numberOfRows(ui::TableView&, std::size_t) { return dataList_.size(); }

std::shared_ptr<ui::TableViewCell> CRMSearchViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  return customerRow(table, dataList_, indexPath);
}

double CRMSearchViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return UserInfoTableViewCell::kRowHeight;
}

void CRMSearchViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row < dataList_.size()) pushScreen(*this, detailFor(dataList_[indexPath.row]));
}

// Dragging the results puts the keyboard away, which would otherwise cover their lower part.
void CRMSearchViewController::scrollViewWillBeginDragging(ui::ScrollView&) { view()->endEditing(true); }

// ---- The detail ----

CRMTitleButton::CRMTitleButton() : ui::Button(ui::ButtonType::Custom) {
  titleLabel().setFont(ui::Font::systemFont(16));
  setTitleColor(ui::Color::darkGrayColor());
  setTitleColor(ui::Color::darkGrayColor(), ui::kControlStateHighlighted);
  setTitleColor(kTitleSelected, ui::kControlStateSelected);
  // Selected and pressed together is a state of its own; setting it keeps the current title blue
  // while a finger is on it.
  setTitleColor(kTitleSelected, ui::kControlStateSelected | ui::kControlStateHighlighted);
}

// Common to both detail pages. The top inset is the height of the title bar lying over them; the
// bottom one lets the last rows scroll clear of the lower edge.
void CrmDetailPage::makeTable(double topInset, double bottomInset) {
  view()->setBackgroundColor(kGrey217);
  const ui::Rect s = ui::Screen::bounds();
  // 100 points shorter than the screen; the page's frame fits it to the
  // paging area when the page is added.
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, s.width(), s.height() - 100), ui::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableView_->setContentInset(ui::EdgeInsets{topInset, 0, bottomInset, 0});
  // The first row starts below the title bar that lies over the page.
  tableView_->setContentOffset(ui::Point(0, -topInset));
  tableView_->setBackgroundColor(kGrey217);
  tableView_->setSeparatorInset(ui::EdgeInsets{});
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
}

void CrmBasicinfoViewController::viewDidLoad() { makeTable(44, 40); }

std::size_t CrmBasicinfoViewController::numberOfRows(ui::TableView&, std::size_t) {
  return DetailBasicInfoCell::kRowCount;
}

std::shared_ptr<ui::TableViewCell> CrmBasicinfoViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
  auto cell =
      std::dynamic_pointer_cast<DetailBasicInfoCell>(table.dequeueReusableCell(DetailBasicInfoCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<DetailBasicInfoCell>();
  const double w = ui::Screen::bounds().width();
  const int type = static_cast<int>(indexPath.row);
  // The frame must come before the data, as the labels are centred on its height. Using the same
  // heightForRow as the table's delegate keeps the cell and its row equally high.
  cell->setFrame(ui::Rect(0, 0, w, DetailBasicInfoCell::heightForRow(customerData, type, w)));
  cell->setSeparatorInset(ui::EdgeInsets{});
  cell->setLayoutMargins(ui::EdgeInsets{});
  cell->setCellDataWithType(customerData, type);
  if (type == 0) {
    // The first row draws a one-point line along its top edge, setting it off from the title bar
    // above.
    auto line = std::make_shared<ui::View>(ui::Rect(0, 0, w, 1));
    line->setBackgroundColor(kGrey217);
    cell->contentView().addSubview(line);
  }
  return cell;
}

double CrmBasicinfoViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return DetailBasicInfoCell::heightForRow(customerData, static_cast<int>(indexPath.row), ui::Screen::bounds().width());
}

// Sorts the goods into the two sections once, as the view loads, so customerData must be set
// before that. Entries with another status are in neither section. The lists are cleared first so
// that running it twice wouldn't double them.
void CrmShopinfoViewController::viewDidLoad() {
  intent_.clear();
  already_.clear();
  if (customerData.infos) {
    for (const InfosModel& entry : *customerData.infos) {
      if (entry.purchaseStatus == kPurchaseBought) already_.push_back(entry);
      if (entry.purchaseStatus == kPurchaseWanted) intent_.push_back(entry);
    }
  }
  makeTable(44, 0);
}

std::size_t CrmShopinfoViewController::numberOfRows(ui::TableView&, std::size_t section) {
  // Section 0 holds the wanted goods and section 1 the bought ones; the cells and the headers
  // choose by the same test and must stay in step.
  return section == 0 ? intent_.size() : already_.size();
}

std::shared_ptr<ui::TableViewCell> CrmShopinfoViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ShoppingShowTableViewCell>(
      table.dequeueReusableCell(ShoppingShowTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ShoppingShowTableViewCell>();
  cell->setSeparatorInset(ui::EdgeInsets{});
  cell->setLayoutMargins(ui::EdgeInsets{});
  const auto& list = indexPath.section == 0 ? intent_ : already_;
  if (indexPath.row < list.size()) cell->setInfoData(list[indexPath.row]);
  return cell;
}

double CrmShopinfoViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ShoppingShowTableViewCell::kRowHeight;
}

std::optional<double> CrmShopinfoViewController::heightForHeader(ui::TableView&, std::size_t) { return 40; }

// A 40-point header with icon and title centred by hand: (40 - 18) / 2 = 11 for the icon and (40 -
// 25) / 2 = 7.5 for the title. The lines at 0 and 39 close it above and below.
std::shared_ptr<ui::View> CrmShopinfoViewController::viewForHeader(ui::TableView&, std::size_t section) {
  const double w = ui::Screen::bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, 40));
  header->setBackgroundColor(ui::Color::whiteColor());
  auto icon = std::make_shared<ui::ImageView>(subAppImage(section == 0 ? "icon_意向商品" : "icon_已购商品"));
  icon->setFrame(ui::Rect(9, 11, 18, 18));
  header->addSubview(icon);
  auto title = std::make_shared<ui::Label>(ui::Rect(43, 7.5, 80, 25));
  title->setText(section == 0 ? "意向商品" : "已购商品");
  title->setTextColor(section == 0 ? ui::Color::rgb255(231, 121, 87) : ui::Color::rgb255(105, 129, 247));
  header->addSubview(title);
  for (double y : {0.0, 39.0}) {
    auto line = std::make_shared<ui::View>(ui::Rect(0, y, w, 1));
    line->setBackgroundColor(kGrey217);
    header->addSubview(line);
  }
  return header;
}

std::optional<double> CrmShopinfoViewController::heightForFooter(ui::TableView&, std::size_t) { return 15; }

std::shared_ptr<ui::View> CrmShopinfoViewController::viewForFooter(ui::TableView&, std::size_t) {
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), 15));
  footer->setBackgroundColor(ui::Color::clearColor());
  return footer;
}

namespace {

// Holds the 90-point customer panel and a 10-point grey gap below it, through which the screen's
// background shows.
constexpr double kHeaderHeight = 100;
// The pages' tables use the same 44 points as their top inset, so a change here has to be made
// there too.
constexpr double kTitlesHeight = 44;
const char* const kPageTitles[] = {"基本信息", "商品信息"};

// The paging area's height: the screen below the bar and the header.
double pagingHeight() { return ui::Screen::bounds().height() - 64 - kHeaderHeight; }

}  // namespace

// The order matters: the scroll view's width is computed from the pages, the title bar must be
// added after the scroll view to lie over it, the underline needs the first title button, and the
// first page can go in only once the scroll view exists.
void CrmDetailViewController::viewDidLoad() {
  view()->setBackgroundColor(kGrey217);
  foundation::UIAdapterUtil::processController(*this);
  setupNavi();
  setupTopView();
  setupChildVC();
  setupScrollView();
  setupTitleButtons();
  setupTitleUnderline();
  addChildVcViewIntoScrollView(0);
}

void CrmDetailViewController::viewWillDisappear(bool) { dismissOverlayOf(*this); }

void CrmDetailViewController::setupNavi() {
  setTitle("客户详情");
  setNaviTitle(*this, "客户详情");
  auto edit = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 60, 30));
  edit->setTitle("编辑");
  edit->setTitleColor(ui::Color::whiteColor());
  std::weak_ptr<CrmDetailViewController> weak = sharedAs<CrmDetailViewController>();
  onTap(*edit, [weak] {
    if (auto self = weak.lock()) self->updateCustomer();
  });
  navigationItem().setRightBarButtonItem(barItemWithView(edit));
}

void CrmDetailViewController::setupTopView() {
  const double w = ui::Screen::bounds().width();
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kHeaderHeight - 10));
  topView_->setBackgroundColor(ui::Color::whiteColor());
  iconBackgroundView_ = std::make_shared<ui::View>(ui::Rect(15, 15, 60, 60));
  iconBackgroundView_->setBackgroundColor(ui::Color::rgb255(242, 242, 242));
  // Half of the 60-point side makes the square a circle; the 40-point icon sits 10 points inside
  // it.
  iconBackgroundView_->setCornerRadius(iconBackgroundView_->frame().height() / 2);
  iconImgView_ = std::make_shared<ui::ImageView>(subAppImage(groupIconName(groupOf(customerData))));
  iconImgView_->setFrame(ui::Rect(10, 10, 40, 40));
  iconImgView_->setTag(kIconTag);
  iconBackgroundView_->addSubview(iconImgView_);
  topView_->addSubview(iconBackgroundView_);
  nameLable_ = std::make_shared<ui::Label>(ui::Rect(90, 18, w - 105, 26));
  nameLable_->setFont(ui::Font::systemFont(17));
  nameLable_->setText(customerData.name ? shortenedText(*customerData.name) : "  ");
  topView_->addSubview(nameLable_);
  jobLabel_ = std::make_shared<ui::Label>(ui::Rect(90, 50, w - 105, 22));
  jobLabel_->setFont(ui::Font::systemFont(15));
  jobLabel_->setTextColor(ui::Color::darkGrayColor());
  const Text group = groupOf(customerData);
  // A space stands in for an unset group; the icon then falls back to the picture for incomplete
  // data.
  jobLabel_->setText(group ? *group : " ");
  topView_->addSubview(jobLabel_);
  view()->addSubview(topView_);
}

// Makes the pages without touching their views. Each page gets the record first, since the goods
// page sorts its entries as its view loads. The order here is the order of the titles.
void CrmDetailViewController::setupChildVC() {
  auto basic = std::make_shared<CrmBasicinfoViewController>();
  auto goods = std::make_shared<CrmShopinfoViewController>();
  for (const std::shared_ptr<CrmDetailPage>& page : std::initializer_list<std::shared_ptr<CrmDetailPage>>{basic, goods}) {
    page->customerData = customerData;
    addChildViewController(page);
    pages_.push_back(page);
  }
}

void CrmDetailViewController::setupScrollView() {
  const double w = ui::Screen::bounds().width();
  // On a screen 667 points high the paging area is 667 - 64 - 100 = 503 points.
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, kHeaderHeight, w, pagingHeight()));
  scrollView_->setPagingEnabled(true);
  scrollView_->setScrollsToTop(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setBackgroundColor(kGrey217);
  // One screen width per page: two pages on a 375-point screen make 750. The content is as high as
  // the view, so it scrolls sideways only and the tables do the vertical scrolling.
  scrollView_->setContentSize(ui::Size(static_cast<double>(pages_.size()) * w, pagingHeight()));
  scrollView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
  view()->addSubview(scrollView_);
}

void CrmDetailViewController::setupTitleButtons() {
  const double w = ui::Screen::bounds().width();
  titlesView_ = std::make_shared<ui::View>(ui::Rect(0, kHeaderHeight, w, kTitlesHeight));
  titlesView_->setBackgroundColor(ui::Color::whiteColor());
  const double width = w / 2;
  std::weak_ptr<CrmDetailViewController> weak = sharedAs<CrmDetailViewController>();
  for (std::size_t i = 0; i < std::size(kPageTitles); ++i) {
    auto button = std::make_shared<CRMTitleButton>();
    // The tag is the page's index; dealTitleButtonClick reads it to know where to scroll.
    button->setTag(static_cast<int>(i));
    button->setTitle(kPageTitles[i]);
    button->setFrame(ui::Rect(static_cast<double>(i) * width, 0, width, kTitlesHeight));
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& control, ui::ControlEvent) {
      if (auto self = weak.lock()) self->titleButtonClick(static_cast<ui::Button&>(control));
    });
    titlesView_->addSubview(button);
    titleButtons_.push_back(button);
  }
  view()->addSubview(titlesView_);
}

// Marks the first title as chosen without animation. previous_ is a plain pointer to the button,
// valid as long as titleButtons_ holds it.
void CrmDetailViewController::setupTitleUnderline() {
  ui::Button& first = *titleButtons_.front();
  titleUnderline_ = std::make_shared<ui::View>();
  titleUnderline_->setBackgroundColor(kTitleSelected);
  first.setSelected(true);
  previous_ = &first;
  first.titleLabel().sizeToFit();
  // The 440-point limit leaves the title room to report its natural width, so the underline is as
  // long as the word and not as the button.
  const double width = first.titleLabel().sizeThatFits(ui::Size(kTitlesHeight * 10, kTitlesHeight)).width;
  titleUnderline_->setFrame(ui::Rect(0, kTitlesHeight - 2, width, 2));
  // Two points high and centred at 43, so it covers 42 to 44, the foot of the title bar.
  titleUnderline_->setCenter(ui::Point(first.center().x, kTitlesHeight - 1));
  titlesView_->addSubview(titleUnderline_);
}

// Moves the selection, the underline and the page together. A swipe that has settled comes through
// here as well, so the title bar follows it.
void CrmDetailViewController::dealTitleButtonClick(ui::Button& button) {
  // Deselecting comes first so that choosing the current title again leaves it selected.
  if (previous_) previous_->setSelected(false);
  button.setSelected(true);
  previous_ = &button;
  const auto index = static_cast<std::size_t>(std::max(0, button.tag()));
  const double width = button.titleLabel().sizeThatFits(ui::Size(kTitlesHeight * 10, kTitlesHeight)).width;
  const double centerX = button.center().x;
  std::weak_ptr<CrmDetailViewController> weak = sharedAs<CrmDetailViewController>();
  ui::animate(
      kTitleAnimation,
      [weak, width, centerX, index] {
        auto self = weak.lock();
        if (!self) return;
        ui::Rect frame = self->titleUnderline_->frame();
        frame.size.width = width;
        self->titleUnderline_->setFrame(frame);
        // Set after the width: a new width alone grows the line to the right, and centring it
        // afterwards puts it back under its title.
        self->titleUnderline_->setCenter(ui::Point(centerX, self->titleUnderline_->center().y));
        self->scrollView_->setContentOffset(
            ui::Point(static_cast<double>(index) * self->scrollView_->bounds().width(), 0));
      },
      [weak, index](bool) {
        // The page's view is added when the movement has ended, so building its table doesn't fall
        // into the animation.
        if (auto self = weak.lock()) self->addChildVcViewIntoScrollView(index);
      });
}

// isViewLoaded is tested before view() is asked for, so the question itself doesn't make a page
// build its view early.
bool CrmDetailViewController::isPageAdded(std::size_t index) const {
  return index < pages_.size() && pages_[index]->isViewLoaded() && pages_[index]->view()->superview() == scrollView_.get();
}

// Puts a page into the scroll view the first time it is wanted, and does nothing for a page
// already there or an index out of range. On a 375-point screen page 1 goes to x = 375. The second
// page's view is thus not made until someone turns to it.
void CrmDetailViewController::addChildVcViewIntoScrollView(std::size_t index) {
  if (index >= pages_.size() || isPageAdded(index)) return;
  const ui::Rect area = scrollView_->bounds();
  const std::shared_ptr<ui::View>& pageView = pages_[index]->view();
  pageView->setFrame(ui::Rect(static_cast<double>(index) * area.width(), 0, area.width(), area.height()));
  scrollView_->addSubview(pageView);
}

void CrmDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double width = scrollView.bounds().width();
  // Guards the division below while the view has no width.
  if (width <= 0) return;
  // Rounds to the nearest page, so an offset of 370 on a width of 375 counts as page 1; a negative
  // offset from pulling past the left edge becomes 0.
  const auto index = static_cast<std::size_t>(std::max(0.0, std::round(scrollView.contentOffset().x / width)));
  if (index < titleButtons_.size()) dealTitleButtonClick(*titleButtons_[index]);
}

// Asks the server for the record again rather than editing the copy held here, which may be out of
// date by now. The overlay blocks further taps until the answer.
void CrmDetailViewController::updateCustomer() {
  showOverlay(*this);
  getCustomerData(textOr(customerData.customerId));
}

// Opens the edit form once the record has arrived. Both outcomes take the overlay away; a failure
// opens no form and leaves the detail as it was.
void CrmDetailViewController::getCustomerData(const std::string& customerId) {
  std::weak_ptr<CrmDetailViewController> weak = sharedAs<CrmDetailViewController>();
  CRMDataTool::shareCRMDataTool().getQueryData(
      customerId,
      [weak, customerId](const ContentDataModel& record) {
        auto self = weak.lock();
        if (!self) return;
        // The form is made by its class name, as for a new customer; the arguments tell the two
        // uses apart and must be handed over before it is pushed.
        auto form = ui::makeScreen(kCreateUserClassName);
        if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(form.get())) {
          (void)receiver->setOpenArguments(platform::Dictionary{
              {"customerId", customerId}, {"customerData", toJson(record)}, {"isFromUpdate", true}});
        }
        pushScreen(*self, std::move(form));
        dismissOverlayOf(*self);
      },
      [weak](const std::string&) {
        if (auto self = weak.lock()) dismissOverlayOf(*self);
      });
}

}  // namespace business::crm
