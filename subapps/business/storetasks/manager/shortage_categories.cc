/*
 * Shows one row per goods category with its brand counts and opens the brands of a tapped category
 * and purchase form. One screen serves both the notices and the assessments, told apart by
 * isNotification_, which is true for the assessments. An appearance that passes chainShouldReload
 * empties the table and sends the request; the reply sets auth_ and the rows. auth_ then decides
 * the notices' title, the kind of cell and which count is shown. A button's tap comes back through
 * openBrands, which fills the next screen's context before pushing it.
 */
#include "subapps/business/storetasks/manager/shortage_categories.h"

#include "platform/runloop.h"
#include "platform/ui/navigation_controller.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kRowHeight = 60;
constexpr double kHeaderHeight = 30;
const ui::Color kLineColour = ui::Color::grey(0.85);

std::shared_ptr<ui::Label> grayLabel(double size, bool bold = false) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
  label->setTextColor(bold ? ui::Color::blackColor() : ui::Color::lightGrayColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

std::shared_ptr<ui::Button> formButton(const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setTitle(title);
  button->setTitleColor(ui::Color::lightGrayColor());
  button->titleLabel().setFont(ui::Font::systemFont(15));
  return button;
}

// A one-point line, in place of the column borders' pictures.
std::shared_ptr<ui::View> line(ui::View& in) {
  // Made without a frame: the caller places it, the cells in layoutSubviews and the header right
  // away.
  auto v = std::make_shared<ui::View>();
  v->setBackgroundColor(kLineColour);
  in.addSubview(v);
  return v;
}

}  // namespace

VeskBusiness_OutOfStoreViewCell::VeskBusiness_OutOfStoreViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  categoryLabel_ = grayLabel(15, true);
  centerButton_ = formButton(kCentralPurchase);
  localButton_ = formButton(kLocalPurchase);
  numberLabel_ = grayLabel(15);
  localNumberLabel_ = grayLabel(15);
  for (auto v : std::initializer_list<std::shared_ptr<ui::View>>{categoryLabel_, centerButton_, localButton_,
                                                                  numberLabel_, localNumberLabel_}) {
    contentView().addSubview(v);
  }
  // Added last so that they lie over the labels and buttons. layoutSubviews addresses them by
  // index, so the count here and the indexes there go together.
  for (int i = 0; i < 4; ++i) lines_.push_back(line(contentView()));
}

void VeskBusiness_OutOfStoreViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  // In a cell 300 by 60 the name fills x 0 to 100 over the full height, the buttons stand at x 100
  // with y 0 and 30, and the counts at x 200 beside them.
  const double third = b.width() / 3, half = b.height() / 2;
  categoryLabel_->setFrame({0, 0, third, b.height()});
  centerButton_->setFrame({third, 0, third, half});
  localButton_->setFrame({third, half, third, half});
  numberLabel_->setFrame({2 * third, 0, third, half});
  localNumberLabel_->setFrame({2 * third, half, third, half});
  lines_[0]->setFrame({third, 0, 1, b.height()});
  lines_[1]->setFrame({2 * third, 0, 1, b.height()});
  lines_[2]->setFrame({third, half, 2 * third, 1});
  lines_[3]->setFrame({0, b.height() - 1, b.width(), 1});
}

VeskBusiness_OutOfStoreCell2::VeskBusiness_OutOfStoreCell2()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  categoryLabel_ = grayLabel(15, true);
  // Only a starting title; cellForRow sets the form on every draw.
  centerButton_ = formButton(kLocalPurchase);
  numberLabel_ = grayLabel(15);
  for (auto v : std::initializer_list<std::shared_ptr<ui::View>>{categoryLabel_, centerButton_, numberLabel_}) {
    contentView().addSubview(v);
  }
  for (int i = 0; i < 3; ++i) lines_.push_back(line(contentView()));
}

void VeskBusiness_OutOfStoreCell2::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  const double third = b.width() / 3;
  categoryLabel_->setFrame({0, 0, third, b.height()});
  centerButton_->setFrame({third, 0, third, b.height()});
  numberLabel_->setFrame({2 * third, 0, third, b.height()});
  lines_[0]->setFrame({third, 0, 1, b.height()});
  lines_[1]->setFrame({2 * third, 0, 1, b.height()});
  lines_[2]->setFrame({0, b.height() - 1, b.width(), 1});
}

// The assessments keep one title whatever auth_ is; the notices' title follows auth_, so it means
// something only after a reply has set it.
std::string ShortageCategoriesScreen::titleNow() const {
  return isNotification_ ? "各品类缺断货信息" : shortageCategoriesTitle(auth_);
}

std::string ShortageCategoriesScreen::assessmentForm() const {
  // In the assessments the code that gives the notices both forms stands for central purchase
  // alone; every other layout gives local purchase.
  return shortageLayout(auth_) == ShortageLayout::BothForms ? kCentralPurchase : kLocalPurchase;
}

void ShortageCategoriesScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::rgba(0.95, 0.93, 0.96));
  // The notices start with the two-form title until a reply names the code.
  dressStoreTaskBar(*this, BarFamily::Business, isNotification_ ? "各品类缺断货信息" : "全国各品类缺断货信息");
  const ui::Rect b = view()->bounds();
  table_ = std::make_shared<ui::TableView>(ui::Rect(10, 0, b.width() - 20, b.height() - 10), ui::TableViewStyle::Plain);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setTableFooterView(std::make_shared<ui::View>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  view()->addSubview(table_);
}

void ShortageCategoriesScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (!chainShouldReload()) return;
  // Emptied before sending, so old rows can't be tapped while the request runs; if it fails, the
  // table stays empty.
  outOfStoreArray_.clear();
  table_->reloadData();
  if (auto r = sendBusinessCall(shortageCategoriesCall(isNotification_, dateFlag_),
                                sharedAs<VeskBusinessRequestDelegate>(), *view())) {
    requestArray_.push_back(r);
  }
}

void ShortageCategoriesScreen::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // The assessments' answers are not wanted once the screen has gone.
  if (!isNotification_) return;
  // The notices have returned above: their requests go on, and a late reply can still fill the
  // list behind the next screen.
  for (auto& r : requestArray_) r->veskRequestStop();
  requestArray_.clear();
}

void ShortageCategoriesScreen::openBrands(std::size_t row, const std::string& title) {
  const auto buyType = buyTypeForTitle(title);
  // The row index was captured when the cell was drawn and the array may have been emptied since,
  // so it is checked at tap time. A title without a purchase form opens nothing.
  if (!buyType || row >= outOfStoreArray_.size()) return;
  categoryCode_ = valueText(outOfStoreArray_[row]["categoryCode"]);
  categoryName_ = valueText(outOfStoreArray_[row]["categoryName"]);
  auto brands = std::make_shared<VeskBusiness_OutOfStoreBrandViewController>();
  // Filled before the push, so the new screen has its values by the time its view loads.
  ShortageChainContext& c = brands->context();
  c.isNotification = isNotification_;
  c.dateFlag = dateFlag_;
  c.auth = auth_;
  c.buyType = *buyType;
  c.type = title;
  c.categoryCode = categoryCode_;
  c.categoryName = categoryName_;
  chainWillPush();
  if (auto* nav = navigationController()) nav->pushViewController(brands, true);
}

void ShortageCategoriesScreen::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  if (const Value* answered = chainReplyResult(r, *this)) {
    const Value& result = *answered;
    // Rows are taken only along with a string auth, since auth_ decides how they are drawn; a
    // reply without it changes neither.
    if (result.isDictionary() && result["auth"].isString()) {
      auth_ = result["auth"].stringValue();
      if (result["data"].isArray()) outOfStoreArray_ = result["data"].array();
      // The assessments say so when the period has no rows.
      if (isNotification_ && result["data"].size() == 0) {
        // Held weakly, so a view gone within the 0.3 seconds is not kept alive and gets no notice.
        std::weak_ptr<ui::View> weak = view()->weak_from_this();
        platform::dispatchAfterMain(0.3, [weak] {
          if (auto v = weak.lock()) VeskQRM_CommentConfig::showHudFailed("没有更多数据了", *v);
        });
      }
    }
  }
  table_->reloadData();
}

void ShortageCategoriesScreen::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeFailed(*view());
}

void ShortageCategoriesScreen::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeChainTimedOut(*view());
}

std::size_t ShortageCategoriesScreen::numberOfRows(ui::TableView&, std::size_t) { return outOfStoreArray_.size(); }

std::shared_ptr<ui::TableViewCell> ShortageCategoriesScreen::cellForRow(ui::TableView& table, ui::IndexPath path) {
  const Value& row = outOfStoreArray_.at(path.row);
  // Set while drawing, so the title follows auth_ once a reply brings rows; with no rows the
  // earlier title stays.
  NavigationBarConfig(BarFamily::Business).title(titleNow(), navigationItem());
  std::weak_ptr<ShortageCategoriesScreen> weak = sharedAs<ShortageCategoriesScreen>();
  const std::size_t index = path.row;
  // Builds the button action for this row and a form. It keeps the index, not the row, and holds
  // the screen weakly because the screen owns the table and through it the cells.
  auto tapper = [weak, index](const std::string& title) {
    return [weak, index, title] {
      if (auto s = weak.lock()) s->openBrands(index, title);
    };
  };
  // The same auth_ gives two forms in the notices but one in the assessments, hence the test of
  // both.
  if (!isNotification_ && shortageLayout(auth_) == ShortageLayout::BothForms) {
    auto cell = std::dynamic_pointer_cast<VeskBusiness_OutOfStoreViewCell>(
        table.dequeueReusableCell(VeskBusiness_OutOfStoreViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<VeskBusiness_OutOfStoreViewCell>();
    cell->categoryLabel().setText(valueText(row["categoryName"]));
    cell->numberLabel().setText(brandCountText(row["jcnum"]));
    cell->localNumberLabel().setText(brandCountText(row["dcnum"]));
    // A reused cell was last wired to another row, so its buttons get this row's index on each
    // draw.
    retap(cell->centerButton(), tapper(kCentralPurchase));
    retap(cell->localButton(), tapper(kLocalPurchase));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<VeskBusiness_OutOfStoreCell2>(
      table.dequeueReusableCell(VeskBusiness_OutOfStoreCell2::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VeskBusiness_OutOfStoreCell2>();
  const std::string form = isNotification_ ? assessmentForm() : kLocalPurchase;
  cell->categoryLabel().setText(valueText(row["categoryName"]));
  cell->centerButton().setTitle(form);
  // jcnum goes with central purchase and dcnum with local, as in the two-form cell. Under
  // BothForms an assessment row shows the central title with jcnum, otherwise the local title with
  // dcnum.
  cell->numberLabel().setText(brandCountText(row[form == kCentralPurchase ? "jcnum" : "dcnum"]));
  retap(cell->centerButton(), tapper(form));
  return cell;
}

double ShortageCategoriesScreen::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::optional<double> ShortageCategoriesScreen::heightForHeader(ui::TableView&, std::size_t) { return kHeaderHeight; }

std::shared_ptr<ui::View> ShortageCategoriesScreen::viewForHeader(ui::TableView& table, std::size_t) {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, table.bounds().width(), kHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  // Thirds as in the cells: a table 300 wide has titles at 0, 100 and 200 and vertical lines at
  // 100 and 200. The bottom line lies at y 29 of 30.
  const double third = table.bounds().width() / 3;
  const char* titles[] = {"品类", "采购形式", "品牌数量"};
  for (int i = 0; i < 3; ++i) {
    auto label = grayLabel(15);
    label->setText(titles[i]);
    label->setFrame({third * i, 0, third, kHeaderHeight});
    header->addSubview(label);
    if (i > 0) line(*header)->setFrame({third * i, 0, 1, kHeaderHeight});
  }
  line(*header)->setFrame({0, kHeaderHeight - 1, table.bounds().width(), 1});
  return header;
}

// A tap on the row itself only clears the highlight; the brands open from the purchase form
// buttons.
void ShortageCategoriesScreen::didSelectRow(ui::TableView& table, ui::IndexPath path) { table.deselectRow(path, true); }

}  // namespace business
