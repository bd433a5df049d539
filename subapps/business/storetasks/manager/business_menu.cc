/*
 * Shows the business module's menu and opens the screen behind a tapped row. One constant table
 * drives it: the rows' titles and images are copied from it into the data array on first use, and
 * a tap goes back to the table by the same index for the screen name and the refresh flag. Loading
 * the view builds the table view and records the page entry, and destroying the screen records the
 * leave.
 */
#include "subapps/business/storetasks/manager/business_menu.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/current_user.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

// The order here is the order on screen. Titles and taps both index this table, so a row can be
// moved or added here without touching the methods below.
constexpr struct {
  const char* title;
  const char* imageName;
  // The class name given to ui::makeScreen() when the row is tapped.
  const char* screen;
  // True where the tap must set the portal's refresh flag before the screen opens.
  bool raisesRefresh;
} kBusinessRows[] = {{"门店销售任务", "veskbusiness_renwu.png", "VeskBusiness_StoretaskViewController", false},
             {"我的拆分记录", "veskbusiness_chaifen.png", "VeskBusiness_SplittaskViewController", false},
             {"我的缺货回执", "veskbusiness_quehuo.png", "VeskBusiness_FeedbackViewController", false},
             {"品类销售任务", "veskbusiness_pinlei.png", "VeskBusiness_ZGStoretaskViewController", false},
             {"店长券管理", "veskbusiness_dianzhang.png", "VeskBusiness_ShopManagerViewController", false},
             {"价格变动通知", "jiagebiandong.png", "VeskBusiness_PriceChangedViewController", false},
             {"缺断货通知", "outOfStore.png", "VeskBusiness_OutOfStoreViewController", true},
             {"新品提报处理", "newproduct.png", "VeskBusiness_NewProductViewController", false},
             {"缺断货考核通知申诉", "iconfont-anquankaohe.png", "VeskShortageByWeeklyViewController", true},
             {"缺断货考核通知审批", "check_approval.png", "VeskAgreeRefuseViewController", false},
             {"集客数统计", "scaning.png", "ZiveMainViewController", false}};

}  // namespace

// The leave is tied to destruction, so pushing a row's screen over the menu records none. A menu
// whose view never loaded has no entry to match and stays silent.
KTWBusinessMainViewController::~KTWBusinessMainViewController() {
  if (entered_) trackPageLeave(kModuleId);
}

ui::TableView& KTWBusinessMainViewController::businessMainTableView() {
  if (!businessMainTableView_) {
    businessMainTableView_ =
        KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  }
  return *businessMainTableView_;
}

// Filled once, while still empty, and kept in the table's order, so a row index means the same
// here and in kBusinessRows.
const platform::Array& KTWBusinessMainViewController::businessMainDataArray() {
  if (businessMainDataArray_.empty()) {
    for (const auto& row : kBusinessRows) {
      businessMainDataArray_.emplace_back(Dictionary{{"title", Value(row.title)}, {"imageName", Value(row.imageName)}});
    }
  }
  return businessMainDataArray_;
}

void KTWBusinessMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  setNaviTitle("业务");
  ui::TableView& table = businessMainTableView();
  table.setFrame(view()->bounds());
  table.setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // Passes the member because the getter returns a plain reference; the getter call above has
  // already filled it.
  view()->addSubview(businessMainTableView_);
  trackPageEnter(kModuleId);
  entered_ = true;
}

void KTWBusinessMainViewController::viewDidAppear(bool animated) {
  KTWRootViewController::viewDidAppear(animated);
  businessMainTableView().reloadData();
}

std::size_t KTWBusinessMainViewController::numberOfRows(ui::TableView&, std::size_t) {
  return businessMainDataArray().size();
}

std::shared_ptr<ui::TableViewCell> KTWBusinessMainViewController::cellForRow(ui::TableView& table,
                                                                             ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<KTWBusinessMainTableViewCell>(
      table.dequeueReusableCell(KTWBusinessMainTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<KTWBusinessMainTableViewCell>();
  const auto& rows = businessMainDataArray();
  // The bounds check leaves a cell without new content when the index is past the rows.
  if (path.row < rows.size()) cell->cellWithImageAndTitle(rows[path.row].dictionary());
  return cell;
}

double KTWBusinessMainViewController::heightForRow(ui::TableView&, ui::IndexPath) { return moduleMenuRowHeight(); }

void KTWBusinessMainViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= std::size(kBusinessRows)) return;
  // Set before the push, so the new screen already finds the flag raised when it loads.
  if (kBusinessRows[path.row].raisesRefresh) BusinessPortalDelegate::shareInstance().setRefresh(1);
  if (auto* nav = navigationController()) nav->pushViewController(ui::makeScreen(kBusinessRows[path.row].screen), true);
}

}  // namespace business
