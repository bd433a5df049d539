/*
 * Draws and pages the brand and model lists and holds the reply helpers that chain screens share.
 * An appearance that calls for a reload empties rows_ and asks for the page at 0; a finished
 * request appends its rows, lets the subclass arrange them and redraws. A drag past the end asks
 * for more, passing the count of rows already held, until a result that is no dictionary clears
 * isRefresh_. The subclasses supply the call, the title and the row drawing, and a tapped row
 * hands a changed copy of the context to the next screen.
 */
#include "subapps/business/storetasks/manager/shortage_lists.h"

#include "foundation/log_util.h"
#include "platform/ui/navigation_controller.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/storetasks/manager/shortage_goods.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kListHeaderHeight = 30;
constexpr char kNoMoreData[] = "没有更多数据了";
const ui::Color kListLineColour = ui::Color::grey(0.85);

std::shared_ptr<ui::Label> centred(double size, ui::Color colour) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(colour);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  return label;
}

}  // namespace

// The first key present decides, even if its text is empty: an empty "error_msg" shows nothing and
// does not fall back to the code's text, though an expired login still closes the screen. An
// "errorRequest" returns early, so a code beside it is not looked at. An answer with none of the
// three keys passes silently.
void noticeChainError(const Dictionary& answer, ui::ViewController& screen) {
  ui::View& view = *screen.view();
  if (answer.contains("errorRequest")) {
    VeskQRM_CommentConfig::showHudFailed(answer.stringForKey("errorRequest"), view);
    return;
  }
  if (!answer.contains("error_code") && !answer.contains("error_msg")) return;
  const std::int64_t code = answer["error_code"].longLongValue();
  const std::string text =
      answer.contains("error_msg") ? answer.stringForKey("error_msg") : VeskBusinessRequest::errorWithErrorcode(code);
  if (!text.empty()) VeskQRM_CommentConfig::showHudFailed(text, view);
  if (code == kLoginExpiredCode) dismissAfterASecond(screen);
}

void logChainReply(const ui::ViewController& screen, const VeskBusinessRequest& r) {
  const Value& reply = r.result();
  const Value& result = reply["result"];
  // Both reply shapes are counted: a bare array by its elements, a dictionary by those of its
  // "data", so 20 models under "data" log as "20 rows". Any other result counts as 0.
  const std::size_t rows = result.isArray() ? result.size() : result.isDictionary() ? result["data"].size() : 0;
  foundation::LogUtil::debug(std::string("-[") + screen.className() + " VeskBusinessRequestFinished:] tag " +
                             std::to_string(r.tag()) + ", " + std::to_string(rows) + " rows" +
                             (reply.isDictionary() && reply.dictionary().contains("error_code")
                                  ? ", error " + valueText(reply["error_code"])
                                  : ""));
}

void noticeChainTimedOut(ui::View& view) {
  VeskQRM_CommentConfig::hideHud(view);
  VeskQRM_CommentConfig::showHudFailed("网络请求超时", view);
}

void noticeSubmitted(ui::ViewController& screen) {
  auto* nav = screen.navigationController();
  ui::View& over = nav && nav->view() ? *nav->view() : *screen.view();
  VeskQRM_CommentConfig::showHudSuccess("提交成功", over);
}

// The pointer leads into the reply itself and must not outlive it. Non-null means only that
// "result" is present; its type is still for the caller to test.
const Value* chainReplyResult(const VeskBusinessRequest& r, ui::ViewController& screen) {
  VeskQRM_CommentConfig::hideHud(*screen.view());
  logChainReply(screen, r);
  const Value& reply = r.result();
  if (!reply.isDictionary()) return nullptr;
  const Dictionary& answer = reply.dictionary();
  if (answer.contains("result")) return &answer["result"];
  noticeChainError(answer, screen);
  return nullptr;
}

VeskBusiness_OutStoreBrandOrModelCell::VeskBusiness_OutStoreBrandOrModelCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  nameLabel_ = centred(13, ui::Color::blackColor());
  numberLabel_ = centred(13, ui::Color::blackColor());
  line_ = std::make_shared<ui::View>();
  line_->setBackgroundColor(kListLineColour);
  contentView().addSubview(nameLabel_);
  contentView().addSubview(numberLabel_);
  contentView().addSubview(line_);
}

// Name and number share the width 3 to 2 with the line on the boundary: 300 points give 180 and
// 120. viewForHeader works out the same split by itself, so a change here must be made there too
// or the headings leave their columns.
void VeskBusiness_OutStoreBrandOrModelCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  const double left = b.width() * 3 / 5;
  nameLabel_->setFrame({0, 0, left, b.height()});
  numberLabel_->setFrame({left, 0, b.width() - left, b.height()});
  line_->setFrame({left, 0, 1, b.height()});
}

// The title is built once, here, from the context, so whoever creates the screen must fill
// context() before its view loads.
void ShortageListScreen::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::rgba(0.93, 0.93, 0.96));
  const NavigationBarConfig bar(BarFamily::Business);
  // Weak because the screen's own navigation item holds the closure; a strong pointer could keep
  // the screen alive through itself.
  std::weak_ptr<ShortageListScreen> weak = sharedAs<ShortageListScreen>();
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->goBack();
  });
  bar.title(screenTitle(), navigationItem());
  const ui::Rect b = view()->bounds();
  table_ = std::make_shared<ui::TableView>(ui::Rect(10, 0, b.width() - 20, b.height() - 10), ui::TableViewStyle::Plain);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setTableFooterView(std::make_shared<ui::View>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  view()->addSubview(table_);
}

void ShortageListScreen::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Without a reload the rows and the paging state stay as they were, so coming back keeps the
  // pages already fetched.
  if (!chainShouldReload()) return;
  rows_.clear();
  isRefresh_ = true;  // a reload from the first page may page again
  table_->reloadData();
  requestPage(0);
}

// `held` tells pageCall how many rows the list already has: 0 starts over, 40 continues after two
// pages of 20. The request stays in requestArray_ until it reports; when sendBusinessCall returns
// null there is nothing to keep.
void ShortageListScreen::requestPage(std::size_t held) {
  if (auto r = sendBusinessCall(pageCall(held), sharedAs<VeskBusinessRequestDelegate>(), *view())) {
    requestArray_.push_back(r);
  }
}

void ShortageListScreen::loadMore() {
  if (isRefresh_) {
    requestPage(rows_.size());
  } else {
    VeskQRM_CommentConfig::showHudFailed(kNoMoreData, *view());
  }
}

void ShortageListScreen::goBack() {
  // Comes before the pop, so it has run by the time the screen behind appears and asks
  // chainShouldReload.
  chainWillGoBack();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void ShortageListScreen::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  VeskQRM_CommentConfig::hideHud(*view());
  const Value& reply = r.result();
  logChainReply(*this, r);
  if (reply.isDictionary()) {
    const Dictionary& answer = reply.dictionary();
    if (answer.contains("result")) {
      const Value& result = answer["result"];
      // A result that is no dictionary marks the end of the list. isRefresh_ then stays false
      // until the next reload, and further pulls show the message without sending a request.
      if (!result.isDictionary()) {
        isRefresh_ = false;
        VeskQRM_CommentConfig::showHudFailed(kNoMoreData, *view());
      } else if (result["auth"].isString() && result["data"].isArray()) {
        // Reached only with a string "auth" and an array "data"; other dictionaries add nothing
        // and show no message. An empty array leaves isRefresh_ true, so the next pull asks again
        // with the same count.
        for (const Value& row : result["data"].array()) rows_.push_back(row);
        // Works on the whole list, not just the new page, so rows already shown may move; the
        // reload below brings the cells back in step.
        arranged();
      }
    } else {
      noticeChainError(answer, *this);
    }
  }
  table_->reloadData();
}

void ShortageListScreen::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeFailed(*view());
}

void ShortageListScreen::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeChainTimedOut(*view());
}

std::size_t ShortageListScreen::numberOfRows(ui::TableView&, std::size_t) { return rows_.size(); }

std::shared_ptr<ui::TableViewCell> ShortageListScreen::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskBusiness_OutStoreBrandOrModelCell>(
      table.dequeueReusableCell(VeskBusiness_OutStoreBrandOrModelCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VeskBusiness_OutStoreBrandOrModelCell>();
  // A reused cell still carries its former row, so drawRow must set whatever differs between rows.
  drawRow(*cell, path.row);
  return cell;
}

std::optional<double> ShortageListScreen::heightForHeader(ui::TableView&, std::size_t) { return kListHeaderHeight; }

std::shared_ptr<ui::View> ShortageListScreen::viewForHeader(ui::TableView& table, std::size_t) {
  const double w = table.bounds().width(), left = w * 3 / 5;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, kListHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  auto name = centred(15, ui::Color::lightGrayColor());
  name->setText(nameHeader());
  name->setFrame({0, 0, left, kListHeaderHeight});
  auto number = centred(15, ui::Color::lightGrayColor());
  number->setText(numberHeader());
  number->setFrame({left, 0, w - left, kListHeaderHeight});
  header->addSubview(name);
  header->addSubview(number);
  for (const ui::Rect& f : {ui::Rect(left, 0, 1, kListHeaderHeight), ui::Rect(0, kListHeaderHeight - 1, w, 1)}) {
    auto l = std::make_shared<ui::View>(f);
    l->setBackgroundColor(kListLineColour);
    header->addSubview(l);
  }
  return header;
}

void ShortageListScreen::scrollViewDidEndDragging(ui::ScrollView& s, bool) {
  // The height of content left below the visible part, negative once dragged past the end. Content
  // of 1000 in a table of 500 without inset gives -60 at offset 560, which loads, and -50 at 550,
  // which does not. A list shorter than the table is negative even at rest, so the offset test
  // keeps it from loading unless it is dragged upwards.
  const double pulled = s.contentSize().height - (s.contentOffset().y + s.bounds().height() - s.contentInset().bottom);
  if (pulled <= -60 && s.contentOffset().y > 0) loadMore();
}

// ---- Brands ----

StoreTaskCall VeskBusiness_OutOfStoreBrandViewController::pageCall(std::size_t held) const {
  const ShortageChainContext& c = context();
  return shortageBrandsCall(c.isNotification, held, c.categoryCode, c.buyType, c.dateFlag);
}

std::string VeskBusiness_OutOfStoreBrandViewController::screenTitle() const {
  const ShortageChainContext& c = context();
  return c.categoryName + "各品牌" + c.type + "缺断货信息";
}

double VeskBusiness_OutOfStoreBrandViewController::heightForRow(ui::TableView&, ui::IndexPath) { return 50; }

void VeskBusiness_OutOfStoreBrandViewController::drawRow(VeskBusiness_OutStoreBrandOrModelCell& cell, std::size_t row) {
  cell.nameLabel().setText(valueText(rows_.at(row)["brandName"]));
  cell.numberLabel().setText(valueText(rows_.at(row)["feedbackNum"]));
}

void VeskBusiness_OutOfStoreBrandViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= rows_.size()) return;
  auto models = std::make_shared<VeskBusiness_OutOfStoreModelViewController>();
  models->context() = context();
  models->context().brandCode = valueText(rows_[path.row]["brandCode"]);
  // In the copy categoryName now holds the brand's name, which the model list's title puts before
  // "各型号". This screen's own context keeps the category.
  models->context().categoryName = valueText(rows_[path.row]["brandName"]);
  chainWillPush();
  if (auto* nav = navigationController()) nav->pushViewController(models, true);
}

// ---- Models ----

StoreTaskCall VeskBusiness_OutOfStoreModelViewController::pageCall(std::size_t held) const {
  const ShortageChainContext& c = context();
  return shortageModelsCall(c.isNotification, held, c.categoryCode, c.buyType, c.brandCode, c.dateFlag);
}

std::string VeskBusiness_OutOfStoreModelViewController::screenTitle() const {
  const ShortageChainContext& c = context();
  return c.categoryName + "各型号" + c.type + "缺断货信息";
}

void VeskBusiness_OutOfStoreModelViewController::drawRow(VeskBusiness_OutStoreBrandOrModelCell& cell, std::size_t row) {
  const Value& model = rows_.at(row);
  // The number is the position in the sorted list, counted from 1: row 0 reads "1." and the name.
  // A model's number can therefore change when a later page is sorted in.
  cell.nameLabel().setText(std::to_string(row + 1) + "." + valueText(model["goodsName"]));
  cell.numberLabel().setText(valueText(model["feedbackNum"]));
  cell.setBackgroundColor(modelRowColor(handlerState(model), context().isNotification));
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void VeskBusiness_OutOfStoreModelViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, false);
  if (path.row >= rows_.size()) return;
  auto goods = std::make_shared<VeskBusiness_OutStoreDetailViewController>();
  // The whole context is copied first; copying after the goods fields were set would overwrite
  // them.
  goods->context() = context();
  goods->context().goodsCode = valueText(rows_[path.row]["goodsCode"]);
  goods->context().goodsName = valueText(rows_[path.row]["goodsName"]);
  chainWillPush();
  if (auto* nav = navigationController()) nav->pushViewController(goods, true);
}

}  // namespace business
