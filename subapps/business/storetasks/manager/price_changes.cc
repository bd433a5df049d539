/*
 * Fetches price changes page by page for two tabs and confirms a single one from its detail
 * screen. The list sends a call with the number of rows it holds, notes which tab asked, and
 * appends the reply's rows only while that tab is still showing. A tapped row hands its record and
 * the tab's status to the detail, which offers the confirm button for status "0". An accepted
 * confirmation pops back to the list, whose appearing drops the unconfirmed rows and asks again.
 */
#include "subapps/business/storetasks/manager/price_changes.h"

#include <algorithm>

#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

// The tags travel with the calls, but the reply handlers below don't read them: the list goes by
// asked_, and the detail sends just one kind of call.
constexpr std::int64_t kPricePageTag = 601;
constexpr std::int64_t kPriceVerifyTag = 602;

// The fields both calls share. Time stamp and token are read at this moment, so a call should be
// built just before it is sent, not kept for later.
StoreTaskCall priceCall(std::string operation, std::int64_t tag) {
  StoreTaskCall c;
  c.operation = std::move(operation);
  c.tag = tag;
  c.postKey = kPricePostKey;
  c.add("snId", VeskStore_Utilities::deviceUUID());
  c.add("sjId", getCurrentTimeStamp());
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

// A refusal's "message", else the request layer's "errorRequest".
void noticePriceAnswer(const Dictionary& answer, ui::View& view) {
  // An accepted reply has a flag too and ends in this branch without a notice, so callers can pass
  // any reply dictionary.
  if (answer.contains("flag")) {
    if (answer["flag"] == Value("0")) VeskQRM_CommentConfig::showHudFailed(valueText(answer["message"]), view);
  } else if (answer.contains("errorRequest")) {
    VeskQRM_CommentConfig::showHudFailed(answer.stringForKey("errorRequest"), view);
  }
}

// A missing flag counts as not accepted, so a reply holding just "errorRequest" never reaches the
// success path.
bool accepted(const Dictionary& answer) { return answer.contains("flag") && answer["flag"] != Value("0"); }

}  // namespace

// The rows already held serve as the paging position: 0 for an emptied tab, 100 after one full
// page. Status "0" picks the first operation, anything else the second.
StoreTaskCall findPriceChangeCall(const std::string& status, std::size_t held) {
  StoreTaskCall c = priceCall(status == "0" ? "priceChangeApp/findPriceChangeByPage01"
                                            : "priceChangeApp/findPriceChangeByPage02",
                              kPricePageTag);
  c.add("currentItemNo", std::to_string(held));
  c.add("loadCount", "100");
  c.add("status", status);
  return c;
}

StoreTaskCall verifyPriceChangeCall(const std::string& recordId) {
  StoreTaskCall c = priceCall("priceChangeApp/verifyPriceChange", kPriceVerifyTag);
  c.add("recordId", recordId);
  return c;
}

// ---- the list ----

void VeskBusiness_PriceChangedViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, kPriceChangesTitle);
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width();
  // The buttons are kept by this screen and its view, so a strong pointer in their tap handlers
  // would form a cycle and the screen would never be freed.
  std::weak_ptr<VeskBusiness_PriceChangedViewController> weak =
      sharedAs<VeskBusiness_PriceChangedViewController>();
  const char* titles[] = {"未确认价格", "已确认价格"};
  for (int i = 0; i < 2; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(i * w / 2, 0, w / 2, 40));
    button->setTitle(titles[i]);
    button->setTitleColor(VeskStore_Utilities::colorWithHexString(i == 0 ? kTabSelectedColour : kTabPlainColour));
    // Tags 100 and 101 are what tabClick turns into status "0" and "1"; change them together.
    button->setTag(100 + i);
    onTap(*button, [weak, i] {
      if (auto s = weak.lock()) s->tabClick(100 + i);
    });
    view()->addSubview(button);
    tabs_[i] = button;
  }
  auto gray = std::make_shared<ui::ImageView>(subAppImage("grayLine.png"));
  gray->setFrame(ui::Rect(0, 40, w, 1));
  view()->addSubview(gray);
  redLine_ = std::make_shared<ui::ImageView>(subAppImage("redLine.png"));
  redLine_->setFrame(ui::Rect(0, 40, w / 2, 2));
  view()->addSubview(redLine_);
  createRefreshTableViewWithFrame(ui::Rect(0, 42, w, screen.height()), ui::TableViewStyle::Plain, false);
  tableView()->setTableFooterView(std::make_shared<ui::View>(ui::Rect(0, 0, w, 0)));
}

void VeskBusiness_PriceChangedViewController::viewWillAppear(bool animated) {
  RefreshTableViewController::viewWillAppear(animated);
  // Dropped before request() counts the rows, so that the first tab asks from 0 again. Otherwise a
  // record just confirmed in the detail would still be listed and counted.
  unconfirmed_.clear();
  request();
  // The table must learn of the emptied rows now, not when the reply arrives.
  tableView()->reloadData();
}

void VeskBusiness_PriceChangedViewController::viewWillDisappear(bool animated) {
  // The base stops them and they never report: their tabs would stay.
  asked_.clear();
  RefreshTableViewController::viewWillDisappear(animated);
}

void VeskBusiness_PriceChangedViewController::request() {
  auto sent = sendBusinessCall(findPriceChangeCall(status_, current().size()),
                               sharedAs<VeskBusinessRequestDelegate>(), *view());
  if (!sent) return;
  requestArray().push_back(sent);
  // The key is the request's address, and requestArray() holds the request meanwhile. A call that
  // could not be sent leaves no entry.
  asked_[sent.get()] = status_;
}

void VeskBusiness_PriceChangedViewController::tabClick(int tag) {
  for (auto& tab : tabs_) tab->setTitleColor(VeskStore_Utilities::colorWithHexString(kTabPlainColour));
  tabButton(tag).setTitleColor(VeskStore_Utilities::colorWithHexString(kTabSelectedColour));
  // Must come before current() is used, since the clearing and the new request are both for the
  // tab being switched to. Tapping the tab already showing loads it afresh.
  status_ = tag == 100 ? "0" : "1";
  current().clear();
  request();
  const double w = ui::Screen::bounds().width();
  auto line = redLine_;
  // The closure holds the line itself, not this screen. With a width of 320, tag 101 slides it to
  // x 160 and tag 100 back to 0.
  ui::animate(0.3, [line, w, tag] { line->setFrame(ui::Rect(tag == 100 ? 0 : w / 2, 40, w / 2, 2)); });
  tableView()->reloadData();
}

void VeskBusiness_PriceChangedViewController::loadMore() { request(); }

// The common first step of all three reply handlers. False means the request is no longer in
// asked_, as after the screen disappeared, and the caller then does nothing. The status is copied
// out before the erase, which would leave the iterator invalid.
bool VeskBusiness_PriceChangedViewController::forget(VeskBusinessRequest& r, std::string* status) {
  auto it = asked_.find(&r);
  if (it == asked_.end()) return false;
  if (status) *status = it->second;
  asked_.erase(it);
  forgetRequest(r);
  VeskQRM_CommentConfig::hideHud(*view());
  return true;
}

void VeskBusiness_PriceChangedViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  std::string askedFor;
  if (!forget(r, &askedFor)) return;
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    // A page for a tab the user has left belongs to no list shown.
    if (accepted(answer) && askedFor == status_ && answer["dataList"].isArray()) {
      for (const Value& row : answer["dataList"].array()) current().push_back(row);
    }
    // Outside the tab check, so a refusal is shown even when the user has switched tabs since.
    noticePriceAnswer(answer, *view());
  }
  tableView()->reloadData();
}

void VeskBusiness_PriceChangedViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  // The rows stay as they were, so no reload is needed; forget() has already hidden the loading
  // sign before the notice goes up.
  if (forget(r, nullptr)) noticeFailed(*view());
}

void VeskBusiness_PriceChangedViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  if (forget(r, nullptr)) noticeChainTimedOut(*view());
}

std::size_t VeskBusiness_PriceChangedViewController::numberOfRows(ui::TableView&, std::size_t) {
  return current().size();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_PriceChangedViewController::cellForRow(ui::TableView& table,
                                                                                       ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("PriceChangedCell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "PriceChangedCell");
  // The rows can be emptied between two reloads, so a row past the end gets an empty text instead
  // of an out-of-range read. Setting it either way also clears a reused cell's old text.
  cell->textLabel().setText(path.row < current().size() ? valueText(current()[path.row]["goodsName"]) : "");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void VeskBusiness_PriceChangedViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= current().size()) return;
  auto detail = std::make_shared<VeskBusiness_PriceChangedDetialViewController>();
  detail->setDetailDicitonary(current()[path.row].dictionary());
  // Decides whether the detail has a confirm button, and has to be set before the push because
  // viewDidLoad reads it.
  detail->setIsOK(status_);
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

void VeskBusiness_PriceChangedViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView,
                                                                       bool willDecelerate) {
  RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // A drag let go past the end asks for the next page of the tab showing, counted from the rows it
  // holds.
  if (pulledPastEnd(scrollView)) loadMore();
}

// ---- the detail ----

void VeskBusiness_PriceChangedDetialViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, kPriceChangesTitle);
  const double w = ui::Screen::bounds().width();
  const struct {
    const char* label;
    const char* key;
  } lines[] = {{"价格推送时间:", "createTimeView"}, {"销售组织:", "saleOrgCode"}, {"销售组织描述:", "saleOrgName"},
               {"门店:", "storeCode"},           {"门店描述:", "storeName"},   {"商品代码:", "goodsCode"},
               {"商品描述:", "goodsName"},       {"现标牌价:", "currentPrice"}};
  // Eight lines of 30 make 240, so the block ends at 250 and the button at 280 clears it by 30.
  // Another line in the table needs a taller block and may need a lower button.
  auto block = std::make_shared<ui::View>(ui::Rect(0, 10, w, 30 * 8));
  block->setBackgroundColor(ui::Color::whiteColor());
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 30.0 * i, w - 20, 30));
    label->setFont(ui::Font::systemFont(13));
    label->setText(std::string(lines[i].label) + valueText(detailDicitonary_[lines[i].key]));
    block->addSubview(label);
  }
  view()->addSubview(block);
  // A record from the confirmed tab arrives with "1" and is shown for reading only.
  if (isOK_ == "0") {
    std::weak_ptr<VeskBusiness_PriceChangedDetialViewController> weak =
        sharedAs<VeskBusiness_PriceChangedDetialViewController>();
    confirm_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect((w - 80) / 2, 280, 80, 35));
    confirm_->setBackgroundImage(subAppImage("tongyi(1).png"));
    confirm_->setTitle("确认");
    confirm_->setTitleColor(ui::Color::whiteColor());
    confirm_->setTag(110);
    onTap(*confirm_, [weak] {
      if (auto s = weak.lock()) s->confirm();
    });
    view()->addSubview(confirm_);
  }
}

void VeskBusiness_PriceChangedDetialViewController::confirm() {
  auto sent = sendBusinessCall(verifyPriceChangeCall(valueText(detailDicitonary_["recordId"])),
                               sharedAs<VeskBusinessRequestDelegate>(), *view());
  if (sent) requestArray().push_back(sent);
}

void VeskBusiness_PriceChangedDetialViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  requestArray().clear();
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  if (accepted(answer)) {
    // On the stack's view: it stays over the pop and the list's reload.
    if (auto* nav = navigationController()) {
      VeskQRM_CommentConfig::showHudSuccess(kPriceConfirmed, *nav->view());
      // Popping makes the list appear again, which is what removes the confirmed record from it;
      // nothing is passed back directly.
      nav->popViewController(true);
    }
    return;
  }
  // Reached only for a reply with flag "0" or with no flag; the screen stays open with its button.
  noticePriceAnswer(answer, *view());
}

// Nothing is popped here or on a timeout, so the user can tap the button again.
void VeskBusiness_PriceChangedDetialViewController::VeskBusinessRequestFailed(VeskBusinessRequest&) {
  requestArray().clear();
  noticeFailed(*view());
}

void VeskBusiness_PriceChangedDetialViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest&) {
  requestArray().clear();
  noticeChainTimedOut(*view());
}

}  // namespace business
