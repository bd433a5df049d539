/*
 * Builds the clerk's menu from one constant table and routes its taps. viewDidLoad copies each
 * row's title and image name into the array that feeds the cells, while didSelectRow returns to
 * the constant table for the screen's name, so both must keep the same order. The bar's two
 * buttons reach the controller through a weak pointer. entered_ ties viewDidLoad to the
 * destructor, so a leave is tracked just for a menu whose entry was.
 */
#include "subapps/business/storetasks/clerk/store_menu.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/storetasks/clerk/feedback_form.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

// The index here is the row's index on screen. `screen` goes to makeScreen as text, so renaming a
// controller class means changing its name here too; the compiler won't notice a mismatch.
constexpr struct {
  const char* title;
  const char* imageName;
  const char* screen;
} kStoreRows[] = {{"我的缺货反馈", "veskstore_quehuofankui.png", "VeskStore_FeedbackViewController"},
             {"我的销售任务", "veskstore_xiaoshourenwu.png", "VeskStore_SaletaskViewController"},
             {"新品提报", "newproduct.png", "VeskStore_NewProductCallViewController"}};

}  // namespace

// A controller released before its view ever loaded has entered_ still false and records no leave.
KTWStoreMainViewController::~KTWStoreMainViewController() {
  if (entered_) trackPageLeave(kModuleId);
}

void KTWStoreMainViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  for (const auto& row : kStoreRows) {
    storeMainDataArray_.emplace_back(Dictionary{{"title", Value(row.title)}, {"imageName", Value(row.imageName)}});
  }
  const NavigationBarConfig bar(BarFamily::Store);
  // The buttons' closures outlive this call. Holding a shared pointer there would let the bar keep
  // its own controller alive, and the destructor that records the leave would not run.
  std::weak_ptr<KTWStoreMainViewController> weak = sharedAs<KTWStoreMainViewController>();
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->returnBack();
  });
  bar.title("门店缺断货", navigationItem());
  bar.rightNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->rightButtonClick();
  });
  const ui::Rect screen = ui::Screen::bounds();
  storeMainTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()),
                                                        ui::TableViewStyle::Plain);
  storeMainTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  storeMainTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  storeMainTableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect()));
  storeMainTableView_->setBackgroundColor(VeskStore_Utilities::colorWithHexString("#f9f9f9"));
  storeMainTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(storeMainTableView_);
  trackPageEnter(kModuleId);
  entered_ = true;
}

void KTWStoreMainViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  storeMainTableView_->reloadData();
}

void KTWStoreMainViewController::returnBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void KTWStoreMainViewController::rightButtonClick() {
  auto form = std::make_shared<VeskStore_AddStoreViewController>();
  form->setUserName(UserinfoUtil::getEmpName());
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

std::size_t KTWStoreMainViewController::numberOfRows(ui::TableView&, std::size_t) {
  return storeMainDataArray_.size();
}

std::shared_ptr<ui::TableViewCell> KTWStoreMainViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<StoreMainTableViewCell>(
      table.dequeueReusableCell(StoreMainTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<StoreMainTableViewCell>();
  // A row past the data leaves the cell as it came, reused or new, rather than reading outside the
  // array.
  if (path.row < storeMainDataArray_.size()) cell->cellWithImageAndTitle(storeMainDataArray_[path.row].dictionary());
  return cell;
}

double KTWStoreMainViewController::heightForRow(ui::TableView&, ui::IndexPath) { return moduleMenuRowHeight(); }

void KTWStoreMainViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
  // Checked against kStoreRows, the table indexed below. Row 2 pushes
  // VeskStore_NewProductCallViewController; row 3 would do nothing.
  if (path.row >= std::size(kStoreRows)) return;
  if (auto* nav = navigationController()) nav->pushViewController(ui::makeScreen(kStoreRows[path.row].screen), true);
}

}  // namespace business
