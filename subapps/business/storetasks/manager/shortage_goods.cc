/*
 * Lists one product's stock by division and sends the user's answer for the ticked rows, in the
 * notice or the assessment flow. viewWillAppear requests the rows when the refresh flag asks for
 * it, and the reply replaces the list, drops the ticks and disables the buttons. Ticking a row
 * enables them again, and answerTapped then sends directly, opens the appeal screen or leads to a
 * pop-up whose delegate method sends. All replies reach one handler, which sorts them by result
 * type and tag; a "success" sets the answered flag and fetches the rows again.
 */
#include "subapps/business/storetasks/manager/shortage_goods.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/shortage_appeal.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kGoodsRowHeight = 40;
constexpr double kGoodsHeaderHeight = 30;
constexpr double kGoodsLabelHeight = 40;
const ui::Color kGoodsLineColour = ui::Color::grey(0.85);

// Shared by the cells and the table header, so both centre their text in the same columns.
std::shared_ptr<ui::Label> goodsColumnLabel(double size, ui::Color colour) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(colour);
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

// ---- Row ----

VeskBusiness_OutStoreDetailCell::VeskBusiness_OutStoreDetailCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  statusLabel_ = goodsColumnLabel(15, ui::Color::blackColor());
  siteLabel_ = goodsColumnLabel(15, ui::Color::blackColor());
  stockLabel_ = goodsColumnLabel(15, ui::Color::blackColor());
  currentLabel_ = goodsColumnLabel(15, ui::Color::blackColor());
  for (auto v : {statusLabel_, siteLabel_, stockLabel_, currentLabel_}) contentView().addSubview(v);
  // Three dividers separate four columns. They are stored from left to right, the order
  // layoutSubviews relies on, and get their frames there.
  for (int i = 0; i < 3; ++i) {
    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(kGoodsLineColour);
    contentView().addSubview(line);
    lines_.push_back(line);
  }
}

// Splits the content view into quarters: at width 320 the labels start at 0, 80, 160 and 240 and
// the lines stand at 80, 160 and 240. The base layout runs first because the bounds are read right
// after it.
void VeskBusiness_OutStoreDetailCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  const double q = b.width() / 4;
  const std::shared_ptr<ui::Label> labels[] = {statusLabel_, siteLabel_, stockLabel_, currentLabel_};
  for (int i = 0; i < 4; ++i) labels[i]->setFrame(ui::Rect(q * i, 0, q, b.height()));
  for (int i = 0; i < 3; ++i) lines_[static_cast<std::size_t>(i)]->setFrame(ui::Rect(q * (i + 1), 0, 1, b.height()));
}

// ---- Screen ----

std::string VeskBusiness_OutStoreDetailViewController::screenTitle() const {
  // A local purchase is titled by the product, a central one by its divisions. A type that is
  // neither leaves the title empty.
  if (context_.type == kLocalPurchase) return context_.goodsName + "地采缺断货信息";
  if (context_.type == kCentralPurchase) return "各分部集采缺断货信息";
  return "";
}

void VeskBusiness_OutStoreDetailViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::rgba(0.93, 0.93, 0.96));
  const NavigationBarConfig bar(BarFamily::Business);
  // The bar button keeps its closure, and the screen keeps the button; a strong pointer in there
  // would hold the screen alive in a cycle.
  std::weak_ptr<VeskBusiness_OutStoreDetailViewController> weak =
      sharedAs<VeskBusiness_OutStoreDetailViewController>();
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->goBack();
  });
  bar.title(screenTitle(), navigationItem());
  const ui::Rect b = view()->bounds();
  goodsLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, b.width(), kGoodsLabelHeight));
  goodsLabel_->setText(context_.goodsName);
  goodsLabel_->setFont(ui::Font::systemFont(14));
  goodsLabel_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(goodsLabel_);
  // The view starts below the bars: the screen less 10 + 64 + 50 + 40.
  table_ = std::make_shared<ui::TableView>(ui::Rect(10, kGoodsLabelHeight, b.width() - 20, b.height() - 100),
                                           ui::TableViewStyle::Plain);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setTableFooterView(std::make_shared<ui::View>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  view()->addSubview(table_);
  // Added after the table, so that the buttons lie above it where the two overlap.
  buildAnswerButtons();
}

// The assessment flow gets the buttons whatever the permission code; the notice flow needs a code
// that may answer this purchase type. Without them buttons_ stays empty and the loops over it do
// nothing, though rows can still be ticked.
void VeskBusiness_OutStoreDetailViewController::buildAnswerButtons() {
  const bool assessment = context_.isNotification;
  if (!assessment && !shortageMayAnswer(context_.auth, context_.type)) return;
  const double w = ui::Screen::bounds().width();
  const double top = ui::Screen::bounds().height() - 110;
  std::weak_ptr<VeskBusiness_OutStoreDetailViewController> weak =
      sharedAs<VeskBusiness_OutStoreDetailViewController>();
  for (int tag : {kConfirmTag, kDeclineTag}) {
    // Centres the 80-wide buttons on the first and third quarter of the screen: at width 320 the
    // left edges are 40 and 200.
    const double x = (tag == kConfirmTag ? w / 4 : w * 3 / 4) - 40;
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(x, top, 80, 35));
    button->setTag(tag);
    if (assessment) {
      button->setTitle(tag == kConfirmTag ? "确认" : "申诉");
      button->setTitleColor(ui::Color::whiteColor());
      button->setBackgroundColor(tag == kConfirmTag ? ui::Color::rgb255(81, 154, 95) : ui::Color::rgb255(225, 73, 81));
      button->setCornerRadius(1);
      button->setClipsToBounds(true);
    } else {
      button->setBackgroundImage(subAppImage(tag == kConfirmTag ? "shibuhuo.png" : "foubuhuo.png"));
    }
    // Nothing is ticked yet; didSelectRow enables the button with the first tick.
    button->setEnabled(false);
    onTap(*button, [weak, tag] {
      if (auto s = weak.lock()) s->answerTapped(tag);
    });
    view()->addSubview(button);
    buttons_.push_back(button);
  }
}

// Gives nullptr when the buttons were never built, so test the result. The button stays owned by
// buttons_.
ui::Button* VeskBusiness_OutStoreDetailViewController::answerButton(int tag) {
  for (auto& b : buttons_) {
    if (b->tag() == tag) return b.get();
  }
  return nullptr;
}

// The flag is 1 after a push and 5 after an accepted answer, and both fetch the rows anew. With 0,
// as after backing out of the appeal unsent, rows and ticks stay as they were.
void VeskBusiness_OutStoreDetailViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (!chainShouldReload()) return;
  rows_.clear();
  table_->reloadData();
  requestGoods();
}

// Also used after an accepted answer, to show the new states. dateFlag is passed in both flows and
// the builder drops it for notices.
void VeskBusiness_OutStoreDetailViewController::requestGoods() {
  const ShortageChainContext& c = context_;
  send(shortageGoodsCall(c.isNotification, c.categoryCode, c.buyType, c.brandCode, c.goodsCode, c.dateFlag));
}

// A started request is kept in requestArray_ until its reply, failure or timeout calls
// forgetRequest. If none was started there is nothing to keep.
void VeskBusiness_OutStoreDetailViewController::send(const StoreTaskCall& call) {
  if (auto r = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), *view())) requestArray_.push_back(r);
}

void VeskBusiness_OutStoreDetailViewController::goBack() {
  chainWillGoBack();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Both pop-ups open here, 180 above the middle: a view of 320 by 480 gives x 20, y 60 and width
// 280.
ui::Rect VeskBusiness_OutStoreDetailViewController::popupFrame() {
  const ui::Rect b = view()->bounds();
  return ui::Rect(20, b.height() / 2 - 180, b.width() - 40, 80);
}

// Assessments confirm at once and decline through the appeal screen. Notices confirm through the
// order-number pop-up and decline by first fetching the reasons, whose reply opens the chooser.
void VeskBusiness_OutStoreDetailViewController::answerTapped(int tag) {
  // What is ticked now, not what an earlier tap gathered.
  Array ids = selection_.ids();
  if (context_.isNotification) {
    if (ids.empty()) {
      // Brings the button back in line with an empty selection instead of sending a call without
      // ids.
      if (auto* b = answerButton(tag)) b->setEnabled(false);
      return;
    }
    if (tag == kDeclineTag) {
      openAppeal(std::move(ids));
    } else {
      send(confirmAssessmentCall(std::move(ids), context_.buyType, context_.dateFlag));
    }
    return;
  }
  // For notices the ids serve here just as a test for emptiness. The reason chooser's handler
  // gathers them again, since ticks may change while it is open.
  if (ids.empty()) return;
  if (tag == kDeclineTag) {
    // One chooser at a time: none while one shows or its reasons are coming.
    if (reasonsPending_ || view()->viewWithTag(kReasonPopupTag)) return;
    const StoreTaskCall call = shortageReasonsCall();
    // Doesn't go through send(), because reasonsPending_ may be set only if a request really
    // started. Otherwise no reply would come to clear it and the chooser could not be opened
    // again.
    if (auto r = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), *view())) {
      requestArray_.push_back(r);
      reasonsPending_ = true;
    }
    return;
  }
  // The tag marks the open pop-up, so a second tap doesn't stack another one on it.
  if (view()->viewWithTag(kOrderPopupTag)) return;
  auto popup = YDS_View::initWithFrame(popupFrame(), "补货单号");
  popup->setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95));
  popup->setDelegate(sharedAs<YDS_ViewDelegate>());
  popup->setTag(kOrderPopupTag);
  view()->addSubview(popup);
}

// Hands over all the values before the push, and sets the flag before it too, so the appeal screen
// appears with both in place.
void VeskBusiness_OutStoreDetailViewController::openAppeal(Array ids) {
  auto appeal = std::make_shared<AppealApplyforViewController>();
  appeal->setIds(std::move(ids));
  appeal->setBuyType(context_.buyType);
  appeal->setGoodsName(context_.goodsName);
  appeal->setDateFlag(context_.dateFlag);
  appeal->setController(sharedAs<VeskBusiness_OutStoreDetailViewController>());
  chainWillPush();
  if (auto* nav = navigationController()) nav->pushViewController(appeal, true);
}

void VeskBusiness_OutStoreDetailViewController::ydsViewButtonClickAtIndex(long index,
                                                                          const std::vector<std::string>& orders) {
  // The pop-up goes whichever button was tapped; while it stayed, answerTapped would refuse to
  // open a new one. Only index 1 with at least one order number sends anything.
  if (auto* popup = view()->viewWithTag(kOrderPopupTag)) popup->removeFromSuperview();
  if (index != 1 || orders.empty()) return;
  send(replenishmentCall(context_.buyType, context_.goodsCode, orders));
}

void VeskBusiness_OutStoreDetailViewController::xdsViewButtonClickAtIndex(long index, const std::string& reason) {
  if (auto* popup = view()->viewWithTag(kReasonPopupTag)) popup->removeFromSuperview();
  if (index != 1) return;
  Array ids = selection_.ids();
  // The user may have unticked every row while the chooser was open.
  if (ids.empty()) return;
  // Moving `ids` doesn't affect dataDate, which reads selection_ itself. rows_ must still be the
  // list the ticks belong to; the goods reply keeps that true by replacing the rows and clearing
  // the ticks together.
  send(noReplenishmentCall(context_.buyType, context_.goodsCode, std::move(ids), selection_.dataDate(rows_), reasons_,
                           reason));
}

void VeskBusiness_OutStoreDetailViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  const bool reasonsReply = r.tag() == 668 || r.tag() == 669;
  // Cleared before the early returns below, so a reply without a usable result doesn't block the
  // chooser for good.
  if (reasonsReply) reasonsPending_ = false;
  const Value* answered = chainReplyResult(r, *this);
  if (!answered) return;
  const Value& result = *answered;
  // Text results are handled before the tag is looked at: a "success" for tag 669 also counts as
  // reasonsReply and must not be parsed as a list of reasons.
  if (result.isString()) {
    if (result.stringValue() != "success") return;
    noticeSubmitted(*this);
    // The 5 makes the screens above reload as the user goes back; this screen stays visible and so
    // has to request its own rows.
    chainAnswered();
    requestGoods();
    return;
  }
  if (reasonsReply) {
    // Kept even if no chooser opens, because noReplenishmentCall later takes the code of the
    // chosen text from it.
    reasons_ = parseShortageReasons(result);
    if (reasons_.names.empty() || view()->viewWithTag(kReasonPopupTag)) return;
    auto popup = XDS_View::initWithFrame(popupFrame(), "不补货原因");
    popup->setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95));
    popup->textField().setPlaceholder("请选择原因,没有请输入");
    popup->setDataArray(reasons_.names);
    popup->setDelegate(sharedAs<XDS_ViewDelegate>());
    popup->setTag(kReasonPopupTag);
    view()->addSubview(popup);
    return;
  }
  // All checks come before the first change, so a reply of another shape leaves the current rows
  // and ticks standing. "auth" has to be text, but its value isn't used here.
  if (!result.isDictionary() || !result["auth"].isString() || !result["data"].isArray()) return;
  rows_ = result["data"].array();
  // Ticks are stored by row number, so they can't outlive the list: an old tick on row 2 would
  // mark whichever division now stands there. The buttons are disabled to match the empty
  // selection.
  selection_.clear();
  for (auto& b : buttons_) b->setEnabled(false);
  table_->reloadData();
}

void VeskBusiness_OutStoreDetailViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  // Other failures leave the flag alone, since the reasons may still be on their way while, say, a
  // goods request fails.
  if (r.tag() == 668) reasonsPending_ = false;
  noticeFailed(*view());
}

void VeskBusiness_OutStoreDetailViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  if (r.tag() == 668) reasonsPending_ = false;
  noticeChainTimedOut(*view());
}

std::size_t VeskBusiness_OutStoreDetailViewController::numberOfRows(ui::TableView&, std::size_t) {
  return rows_.size();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_OutStoreDetailViewController::cellForRow(ui::TableView& table,
                                                                                        ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskBusiness_OutStoreDetailCell>(
      table.dequeueReusableCell(VeskBusiness_OutStoreDetailCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VeskBusiness_OutStoreDetailCell>();
  // A reused cell still carries another row's look, so texts, colours and tick are all set on
  // every call, the None case included.
  const Value& row = rows_.at(path.row);
  const StockStatus status = stockStatus(row["stock"]);
  cell->statusLabel().setText(status.text);
  cell->statusLabel().setTextColor(status.color);
  cell->siteLabel().setText(valueText(row["divisionName"]));
  cell->stockLabel().setText(valueText(row["stock"]));
  cell->currentLabel().setText(valueText(row["saleNum"]));
  cell->setBackgroundColor(goodsRowColor(handlerState(row)));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The tick follows the selection, also on a redrawn row.
  cell->setAccessoryType(selection_.isSelected(path.row) ? ui::TableViewCellAccessoryType::Checkmark
                                                         : ui::TableViewCellAccessoryType::None);
  return cell;
}

double VeskBusiness_OutStoreDetailViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return kGoodsRowHeight;
}

std::optional<double> VeskBusiness_OutStoreDetailViewController::heightForHeader(ui::TableView&, std::size_t) {
  return kGoodsHeaderHeight;
}

std::shared_ptr<ui::View> VeskBusiness_OutStoreDetailViewController::viewForHeader(ui::TableView& table,
                                                                                  std::size_t) {
  // Uses the same quarters as the cells' layout, so titles and dividers stand over their columns;
  // change both together.
  const double w = table.bounds().width(), q = w / 4;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, kGoodsHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  const char* titles[] = {"缺断货状态", "分部", "当前库存", "前四周销量"};
  for (int i = 0; i < 4; ++i) {
    auto label = goodsColumnLabel(13, ui::Color::lightGrayColor());
    label->setText(titles[i]);
    label->setFrame(ui::Rect(q * i, 0, q, kGoodsHeaderHeight));
    header->addSubview(label);
    // The first column has no divider on its left edge.
    if (i == 0) continue;
    auto line = std::make_shared<ui::View>(ui::Rect(q * i, 0, 1, kGoodsHeaderHeight));
    line->setBackgroundColor(kGoodsLineColour);
    header->addSubview(line);
  }
  // One unit high and inside the header: y 29 of 30.
  auto bottom = std::make_shared<ui::View>(ui::Rect(0, kGoodsHeaderHeight - 1, w, 1));
  bottom->setBackgroundColor(kGoodsLineColour);
  header->addSubview(bottom);
  return header;
}

void VeskBusiness_OutStoreDetailViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  // The highlight is dropped at once, as the checkmark alone shows what is selected.
  table.deselectRow(path, false);
  // Guards the index, since a tap may arrive after viewWillAppear has emptied rows_, and skips
  // entries that are no dictionary.
  if (path.row >= rows_.size() || !rows_[path.row].isDictionary()) return;
  // False means the row's state forbids ticking, so neither the cell nor the buttons need an
  // update.
  if (!selection_.toggle(path.row, rows_[path.row].dictionary())) return;
  // Updates the cell in place without a table reload. If there is no cell for the row now, the
  // tick appears when cellForRow next builds it from selection_.
  if (auto* cell = table.cellForRow(path)) {
    cell->setAccessoryType(selection_.isSelected(path.row) ? ui::TableViewCellAccessoryType::Checkmark
                                                           : ui::TableViewCellAccessoryType::None);
  }
  // Runs on unticking as well, so removing the last tick disables the buttons again.
  for (auto& b : buttons_) b->setEnabled(!selection_.empty());
}

}  // namespace business
