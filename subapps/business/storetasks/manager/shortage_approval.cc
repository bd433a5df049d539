/*
 * Fetches appeals, shows them as rows that taps tick or untick, and sends one approval or refusal
 * for the whole selection. Loading the view builds the table and the two buttons and then asks for
 * the list; the reply fills rows_, taps change ids_, and drawing a row reads both. An answer
 * accepted with "success" empties ids_ and requests the list again. requestArray_ holds the
 * requests from sending until a callback forgets them or the screen disappears.
 */
#include "subapps/business/storetasks/manager/shortage_approval.h"

#include <algorithm>

#include "foundation/log_util.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/shortage_chain_records.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kApprovalHeaderHeight = 30;
constexpr double kApprovalBarHeight = 45;
const ui::Color kApprovalBoxColour = ui::Color::rgb255(240, 240, 240);

std::shared_ptr<ui::Label> approvalLabel(double size) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFont(size));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  return label;
}

}  // namespace

// ---- Row ----

VeskShortageCollectionViewCell::VeskShortageCollectionViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(ui::Color::whiteColor());
  // The order of creation is the column order: layoutSubviews places labels_[0] leftmost, and
  // titleLabel(1) returns that same label. The white cell background shows between the grey boxes
  // as dividing lines.
  for (int i = 0; i < 4; ++i) {
    auto label = approvalLabel(12);
    label->setBackgroundColor(kApprovalBoxColour);
    contentView().addSubview(label);
    labels_.push_back(label);
  }
}

void VeskShortageCollectionViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // 23 is the table's 10-point margin on both sides plus three one-point gaps. On a screen 320
  // wide each box is 74.25, the boxes start at 0, 75.25, 150.5 and 225.75, and the last ends at
  // 300, the table's width. A change to the table's margins in viewDidLoad has to be made here
  // too.
  const double w = (ui::Screen::bounds().width() - 23) / 4;
  const double h = contentView().bounds().height();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    labels_[i]->setFrame(ui::Rect(static_cast<double>(i) * (w + 1), 1, w, h));
  }
}

// ---- Screen ----

void VeskAgreeRefuseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::rgba(0.95, 0.93, 0.96));
  dressStoreTaskBar(*this, BarFamily::Business, "缺断货考核申诉申请");
  const ui::Rect b = view()->bounds();
  table_ = std::make_shared<ui::TableView>(ui::Rect(10, 0, b.width() - 20, b.height() - 10 - kApprovalBarHeight),
                                           ui::TableViewStyle::Plain);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setTableFooterView(std::make_shared<ui::View>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  view()->addSubview(table_);
  auto bar = std::make_shared<ui::View>(ui::Rect(0, b.height() - kApprovalBarHeight, b.width(), kApprovalBarHeight));
  bar->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  view()->addSubview(bar);
  // The screen keeps the buttons, so a strong pointer in their tap handlers would keep the screen
  // alive for good.
  std::weak_ptr<VeskAgreeRefuseViewController> weak = sharedAs<VeskAgreeRefuseViewController>();
  for (int tag : {kApproveTag, kRefuseTag}) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    // Places the 80-point buttons symmetrically about the middle: in a width of 320, approve
    // covers 5 to 85 and refuse 235 to 315.
    const double x = tag == kApproveTag ? b.width() / 2 - 155 : b.width() / 2 + 75;
    button->setFrame(ui::Rect(x, 5, 80, 35));
    button->setTag(tag);
    button->setBackgroundImage(subAppImage(tag == kApproveTag ? "tongyi.png" : "butogyi.png"));
    onTap(*button, [weak, tag] {
      if (auto s = weak.lock()) s->answerTapped(tag);
    });
    bar->addSubview(button);
    (tag == kApproveTag ? approve_ : refuse_) = button;
  }
  requestList();
}

void VeskAgreeRefuseViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  for (auto& r : requestArray_) r->veskRequestStop();
  requestArray_.clear();
  VeskQRM_CommentConfig::hideHud(*view());
}

void VeskAgreeRefuseViewController::requestList() {
  if (auto r = sendBusinessCall(appealListCall(), sharedAs<VeskBusinessRequestDelegate>(), *view())) {
    requestArray_.push_back(r);
  }
}

bool VeskAgreeRefuseViewController::ticked(const Value& id) const {
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

void VeskAgreeRefuseViewController::enableButtons() {
  approve_->setEnabled(!ids_.empty());
  refuse_->setEnabled(!ids_.empty());
}

void VeskAgreeRefuseViewController::answerTapped(int tag) {
  // Checked here and not left to the buttons' state, which changes only in enableButtons.
  if (ids_.empty()) {
    VeskQRM_CommentConfig::showHudFailed("请选择数据", *view());
    return;
  }
  enableButtons();
  const bool approve = tag == kApproveTag;
  foundation::LogUtil::debug(approve ? "同意" : "拒绝");
  if (auto r = sendBusinessCall(appealAnswerCall(approve, ids_), sharedAs<VeskBusinessRequestDelegate>(), *view())) {
    requestArray_.push_back(r);
  }
}

void VeskAgreeRefuseViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  // An error's text shows; only an expired login closes the screen.
  const Value* answered = chainReplyResult(r, *this);
  if (!answered) return;
  const Value& result = *answered;
  if (r.tag() == 5006) {
    // A reply of another shape leaves the earlier rows in place.
    if (result.isDictionary() && result["data"].isArray()) rows_ = result["data"].array();
    table_->reloadData();
    return;
  }
  // Replies with any other tag belong to approve or refuse. Anything but the string "success" ends
  // here with the ticks kept, so the same selection can be sent again.
  if (!result.isString() || result.stringValue() != "success") return;
  noticeSubmitted(*this);
  // The answered ids go before the new list is requested; left in, they would be sent again with
  // the next answer.
  ids_.clear();
  requestList();
}

void VeskAgreeRefuseViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeFailed(*view());
}

void VeskAgreeRefuseViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeChainTimedOut(*view());
}

std::size_t VeskAgreeRefuseViewController::numberOfRows(ui::TableView&, std::size_t) { return rows_.size(); }

std::shared_ptr<ui::TableViewCell> VeskAgreeRefuseViewController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskShortageCollectionViewCell>(
      table.dequeueReusableCell(VeskShortageCollectionViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VeskShortageCollectionViewCell>();
  const Value& row = rows_.at(path.row);
  // Same order as the titles in viewForHeader; change both together. titleLabel counts from 1,
  // hence i + 1.
  const char* keys[] = {"appealName", "appealnum", "appealModel", "appealReason"};
  for (int i = 0; i < 4; ++i) cell->titleLabel(i + 1).setText(valueText(row[keys[i]]));
  // Set in both cases, because a reused cell still carries the mark of the row it showed before.
  cell->setAccessoryType(ticked(row["id"]) ? ui::TableViewCellAccessoryType::Checkmark
                                           : ui::TableViewCellAccessoryType::None);
  return cell;
}

std::optional<double> VeskAgreeRefuseViewController::heightForHeader(ui::TableView&, std::size_t) {
  return kApprovalHeaderHeight;
}

std::shared_ptr<ui::View> VeskAgreeRefuseViewController::viewForHeader(ui::TableView& table, std::size_t) {
  // Same division as the rows' boxes: a table 300 wide gives 74.25 per title with one-point gaps,
  // so the titles stand above their columns.
  const double w = table.bounds().width(), each = (w - 3) / 4;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, kApprovalHeaderHeight));
  header->setBackgroundColor(ui::Color::whiteColor());
  const char* titles[] = {"申诉人", "员工编号", "申诉型号", "申诉原因"};
  for (int i = 0; i < 4; ++i) {
    auto label = approvalLabel(14);
    label->setTextColor(ui::Color::lightGrayColor());
    label->setBackgroundColor(ui::Color::whiteColor());
    label->setText(titles[i]);
    label->setFrame(ui::Rect(i * (each + 1), 0, each, kApprovalHeaderHeight));
    header->addSubview(label);
  }
  return header;
}

void VeskAgreeRefuseViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= rows_.size()) return;
  const Value id = rows_[path.row]["id"];
  // Unticking removes the id and ticking appends it: taps on A, B and A leave [B], and a further
  // tap on A gives [B, A].
  if (auto it = std::find(ids_.begin(), ids_.end(), id); it != ids_.end()) {
    ids_.erase(it);
  } else {
    ids_.push_back(id);
  }
  // Only the tapped cell is changed, without a reload. With no cell at hand nothing is lost, since
  // cellForRow draws the mark from ids_.
  if (auto* cell = table.cellForRow(path)) {
    cell->setAccessoryType(ticked(id) ? ui::TableViewCellAccessoryType::Checkmark
                                      : ui::TableViewCellAccessoryType::None);
  }
  enableButtons();
  foundation::LogUtil::debug("appeals ticked: " + std::to_string(ids_.size()));
}

}  // namespace business
