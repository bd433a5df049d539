/*
 * Lets a manager pick reviewed or awaiting coupon applications, browse them page by page and
 * decide on one. The choice screen hands its title and "1" or "0" to the list, the list hands one
 * row's dictionary to the detail, and the detail sends the decision. The list keeps a single page
 * request in paging_ and ignores replies from any other; append_ says whether its rows replace or
 * extend dataArray(). A successful decision pops the detail, and the list's viewWillAppear() then
 * loads afresh, so the decided application is not patched in place.
 */
#include "subapps/business/storetasks/manager/coupons.h"

#include <algorithm>

#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/sales_task_records.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kCouponCellId[] = "VeskBusiness_ShopManagerCell";

// Fixes the post key for both calls below, which then differ in operation, tag, the two ids and
// their own fields.
StoreTaskCall couponCall(std::string operation, std::int64_t tag, const char* jkId, const char* mkId) {
  return storeTaskCall(std::move(operation), tag, jkId, mkId, kSaleTargetPostKey);
}

std::shared_ptr<ui::Label> couponLabel(const ui::Rect& frame, const std::string& text, double size = 14) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  return label;
}

}  // namespace

// held is the offset the page starts from: 0 asks for the first rows, and with 100 rows shown the
// next call sends currentItemNo "100".
StoreTaskCall listPageApplyInfoCall(const std::string& isChecked, std::size_t held) {
  StoreTaskCall c = couponCall("jlApiApp/listPageApplyInfo", 110, "jl001", "1050");
  c.add("currentItemNo", std::to_string(held));
  c.add("loadCount", "100");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("isChecked", isChecked);
  return c;
}

StoreTaskCall saveApplyInfoCall(const std::string& status, const std::string& uuid) {
  StoreTaskCall c = couponCall("jlApiApp/saveApplyInfo", 111, "jl002", "1051");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("status", status);
  c.add("uuid", uuid);
  return c;
}

// The table's order is the order on screen. Price rows get a unit after the value: a cjdj of
// "1999" gives "单台成交价:1999 元", while a plain row ends with its value.
std::vector<std::string> couponDetailLines(const Dictionary& a) {
  static const struct {
    const char* label;
    const char* key;
    bool price;
  } kLines[] = {{"申请单号", "yhqsq01", false}, {"申请日期", "zdrq", false},  {"审批人编号", "ryxx01", false},
                {"申请人姓名", "zdmc", false},  {"公司编码", "gsxx01", false}, {"公司名称", "gsmc", false},
                {"门店编码", "bm01", false},    {"门店名称", "bmmc", false},  {"商品编码", "spbm", false},
                {"商品名称", "spmc", false},    {"申请数量", "sl", false},    {"单台限价", "lsxj", true},
                {"单台成交价", "cjdj", true},   {"单台店长券使用金额", "syje", true}};
  std::vector<std::string> lines;
  for (const auto& l : kLines) {
    lines.push_back(std::string(l.label) + ":" + valueText(a[l.key]) + (l.price ? " 元" : ""));
  }
  return lines;
}

// ---- the choice ----

std::string VeskBusiness_ShopManagerViewController::getTypeWithRow(std::size_t row) {
  // Must stay in step with getYpeWithRow(): row 0 pairs this title with "1", row 1 with "0". Any
  // other row gives an empty string in both.
  return row == 0 ? "已审核" : row == 1 ? "未审核" : "";
}

std::string VeskBusiness_ShopManagerViewController::getYpeWithRow(std::size_t row) {
  return row == 0 ? "1" : row == 1 ? "0" : "";
}

void VeskBusiness_ShopManagerViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  dressStoreTaskBar(*this, BarFamily::Business, kCouponsTitle);
  createRefreshTableViewWithFrame(view()->bounds(), ui::TableViewStyle::Plain, false);
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_ShopManagerViewController::cellForRow(ui::TableView& table,
                                                                                      ui::IndexPath path) {
  auto cell = table.dequeueReusableCell(kCouponCellId);
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCouponCellId);
    // Built once per cell. Tags 10 and 11 are how the code below finds the image and the label
    // again in a reused cell.
    auto image = std::make_shared<ui::ImageView>(ui::Rect(20, 15.5, 19, 19));
    image->setTag(10);
    cell->contentView().addSubview(image);
    auto name = couponLabel(ui::Rect(50, 0, 200, 50), "");
    name->setTextColor(VeskStore_Utilities::colorWithHexString(kTabPlainColour));
    name->setTag(11);
    cell->contentView().addSubview(name);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  // Image and title are set on each use, since a reused cell may come from the other row.
  if (auto* image = dynamic_cast<ui::ImageView*>(cell->contentView().viewWithTag(10))) {
    image->setImage(subAppImage(path.row == 0 ? "yes.png" : "no.png"));
  }
  if (auto* name = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(11))) {
    name->setText(getTypeWithRow(path.row));
  }
  return cell;
}

void VeskBusiness_ShopManagerViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  auto list = std::make_shared<VeskBusiness_ShopManagerTableViewController>();
  // Both values go in before the push: the list's viewDidLoad() titles its bar with the name, and
  // its first request sends the flag.
  list->setNameIsChecked(getTypeWithRow(path.row));
  list->setIsChecked(getYpeWithRow(path.row));
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

// ---- the list ----

VeskBusiness_ShopManagerTableViewCell::VeskBusiness_ShopManagerTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  // The members' names do not match what they show: cellForRow() puts the row's position in
  // number, the application number in spmc and the applicant's name in syje.
  number = couponLabel(ui::Rect(3, 10, 30, 20), "");
  spmc = couponLabel(ui::Rect(30, 10, 170, 20), "");
  spmc->setTextColor(ui::Color::redColor());
  syje = couponLabel(ui::Rect(210, 10, 100, 20), "");
  syje->setTextAlignment(ui::TextAlignment::Center);
  for (const auto& l : {number, spmc, syje}) contentView().addSubview(l);
}

void VeskBusiness_ShopManagerTableViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, nameIsChecked_);
  createRefreshTableViewWithFrame(view()->bounds(), ui::TableViewStyle::Grouped, true);
  // The block is handed to this screen itself, so a strong pointer in it would keep the screen
  // alive through its own block.
  std::weak_ptr<VeskBusiness_ShopManagerTableViewController> weak =
      sharedAs<VeskBusiness_ShopManagerTableViewController>();
  setRefreshBlock([weak] {
    if (auto s = weak.lock()) s->reload();
  });
}

// This is also the first load, as viewDidLoad() sends nothing. Coming back from a detail runs it
// again, which shows the effect of a decision.
void VeskBusiness_ShopManagerTableViewController::viewWillAppear(bool animated) {
  RefreshTableViewController::viewWillAppear(animated);
  reload();
}

// Keeps at most one page under way. A reload wins over the page in flight and cancels it, while an
// append gives way to it.
void VeskBusiness_ShopManagerTableViewController::send(std::size_t held, bool append) {
  if (paging_) {
    // held counts the rows already shown, so a second append before the first reply would ask for
    // the same page: with 100 rows, both would start from 100 and the rows would appear twice.
    if (append) {
      stopRefresh();
      return;
    }
    // A fresh start: the page on its way no longer fits the rows.
    paging_->veskRequestStop();
    // Has to come before the reset, because it dereferences paging_.
    forgetRequest(*paging_);
    paging_.reset();
  }
  auto sent = sendBusinessCall(listPageApplyInfoCall(isChecked_, held), sharedAs<VeskBusinessRequestDelegate>(),
                               *view());
  // Nothing was sent, so no reply will come to end the refresh. paging_ stays empty and a later
  // pull or drag can try again.
  if (!sent) {
    stopRefresh();
    return;
  }
  requestArray().push_back(sent);
  paging_ = sent;
  // Read when the reply arrives, so it must describe the request now in paging_.
  append_ = append;
}

void VeskBusiness_ShopManagerTableViewController::reload() { send(0, false); }

void VeskBusiness_ShopManagerTableViewController::loadMore() { send(dataArray().size(), true); }

void VeskBusiness_ShopManagerTableViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  // A reply from a request that a reload has replaced must not touch the rows or end the newer
  // request's refresh.
  if (&r != paging_.get()) return;
  // Empties paging_ so that the next page can be asked for, while keep holds the request to the
  // end of the method and r's result stays readable.
  auto keep = std::move(paging_);
  forgetRequest(r);
  stopRefresh();
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  if (answer.contains("result")) {
    // Rows are cleared here and not when the request is sent, so the old ones stay visible while
    // waiting. A reload answered with an empty result empties the list.
    if (!append_) dataArray().clear();
    if (answer["result"].isArray()) {
      for (const Value& row : answer["result"].array()) dataArray().push_back(row);
    }
  }
  // A server error leaves the table as it was drawn.
  const bool refused = answer.contains("error_code");
  noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
  if (!refused) tableView()->reloadData();
}

// The rows are left as they were. With paging_ released, another drag asks again from the same
// offset, as dataArray() has not grown.
void VeskBusiness_ShopManagerTableViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  if (&r != paging_.get()) return;
  paging_.reset();
  forgetRequest(r);
  stopRefresh();
  noticeFailed(*view());
}

void VeskBusiness_ShopManagerTableViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  if (&r != paging_.get()) return;
  paging_.reset();
  forgetRequest(r);
  stopRefresh();
  noticeTimedOut(*view());
}

std::size_t VeskBusiness_ShopManagerTableViewController::numberOfRows(ui::TableView&, std::size_t) {
  return dataArray().size();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_ShopManagerTableViewController::cellForRow(ui::TableView& table,
                                                                                           ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskBusiness_ShopManagerTableViewCell>(
      table.dequeueReusableCell(VeskBusiness_ShopManagerTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VeskBusiness_ShopManagerTableViewCell>();
  if (path.row >= dataArray().size()) return cell;
  const Value& row = dataArray()[path.row];
  // Numbers start from one: row 0 reads "1 ." and row 99 reads "100 .".
  cell->number->setText(std::to_string(path.row + 1) + " .");
  cell->spmc->setText(valueText(row["yhqsq01"]));
  cell->syje->setText(valueText(row["zdmc"]));
  return cell;
}

std::shared_ptr<ui::View> VeskBusiness_ShopManagerTableViewController::viewForHeader(ui::TableView&, std::size_t) {
  const double w = ui::Screen::bounds().width();
  // Leaves f as the spare width shared out around two 100-wide titles. On a 320-wide screen f is
  // 40, so the titles start at 40 and at 40 + 60 + 100 = 200.
  const double f = (w - 200) / 3;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, 40));
  header->setBackgroundColor(ui::Color::clearColor());
  for (const auto& [x, text] : {std::pair{f, "申请单号"}, std::pair{f + 1.5 * f + 100, "申请人"}}) {
    auto label = couponLabel(ui::Rect(x, 10, 100, 20), text);
    label->setTextColor(ui::Color::grayColor());
    header->addSubview(label);
  }
  return header;
}

void VeskBusiness_ShopManagerTableViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  // The detail takes a dictionary, so a row of another kind is not opened.
  if (path.row >= dataArray().size() || !dataArray()[path.row].isDictionary()) return;
  auto detail = std::make_shared<VeskBusiness_ShopManagerDetailViewController>();
  // Title and application are set before the push because the detail's viewDidLoad() draws from
  // both.
  detail->setChecking(nameIsChecked_);
  detail->setNameDictionary(dataArray()[path.row].dictionary());
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

void VeskBusiness_ShopManagerTableViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView,
                                                                           bool willDecelerate) {
  RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // The distance from the visible bottom to the end of the content, negative once dragged past it.
  // With content 1000 high, a 500-high view, no bottom inset and an offset of 560, it is 1000 -
  // 1060 = -60, which just loads the next page.
  const double past = scrollView.contentSize().height -
                      (scrollView.contentOffset().y + scrollView.bounds().height() - scrollView.contentInset().bottom);
  // The offset test covers lists shorter than the view: content of 300 in a 500-high view gives
  // -200 even at rest, and without the test a pull down would also ask for more.
  if (past <= -60 && scrollView.contentOffset().y > 0) loadMore();
}

// ---- the detail ----

void VeskBusiness_ShopManagerDetailViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, checking_);
  const double w = view()->bounds().width();
  const auto lines = couponDetailLines(nameDictionary_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines are 25 apart, so the fourteenth starts at 10 + 25 * 13 = 335 and ends at 355, above
    // the buttons at 420.
    view()->addSubview(couponLabel(ui::Rect(30, 10 + 25.0 * i, w - 30, 20), lines[i], 16));
  }
  // An application with any status but "0" is shown without buttons, so nothing can be decided on
  // it from here.
  if (nameDictionary_["status"] != Value("0")) return;
  std::weak_ptr<VeskBusiness_ShopManagerDetailViewController> weak =
      sharedAs<VeskBusiness_ShopManagerDetailViewController>();
  const char* images[] = {"tongyi.png", "butogyi.png"};
  for (int i = 0; i < 2; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(40 + 150.0 * i, 420, 80, 35));
    button->setImage(subAppImage(images[i]));
    // Tags start from 1 to match btnClick(): the first image gets tag 1 and approves, the second
    // gets tag 2 and rejects.
    button->setTag(i + 1);
    // The handler belongs to a button inside this screen's own view, hence the weak pointer: a
    // strong one would close a cycle.
    onTap(*button, [weak, i] {
      if (auto s = weak.lock()) s->btnClick(i + 1);
    });
    view()->addSubview(button);
  }
}

void VeskBusiness_ShopManagerDetailViewController::btnClick(int tag) {
  if (tag != 1 && tag != 2) return;
  auto sent = sendBusinessCall(saveApplyInfoCall(tag == 1 ? "1" : "2", valueText(nameDictionary_["uuid"])),
                               sharedAs<VeskBusinessRequestDelegate>(), *view());
  if (sent) requestArray().push_back(sent);
}

void VeskBusiness_ShopManagerDetailViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(r);
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  if (answer.contains("result")) {
    const std::string result = valueText(answer["result"]);
    // Success is this exact text. Any other result is shown on the detail, which stays open with
    // its buttons.
    if (result == "success") {
      // On the stack's view: it stays over the pop and the list's reload.
      if (auto* nav = navigationController()) {
        VeskQRM_CommentConfig::showHudFailed(result, *nav->view());
        nav->popViewController(true);
      }
      // Skips the error notice below, as this screen may just have been popped.
      return;
    }
    VeskQRM_CommentConfig::showHudFailed(result, *view());
  }
  noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
}

// The screen stays open with its buttons, so the manager can decide again.
void VeskBusiness_ShopManagerDetailViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(r);
  noticeFailed(*view());
}

void VeskBusiness_ShopManagerDetailViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(r);
  noticeTimedOut(*view());
}

}  // namespace business
