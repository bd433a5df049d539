/*
 * Runs the receipts for shortage reports through a paged list, a pop-up that collects search
 * conditions, and a detail screen that shows or sends one receipt. List loads go through the
 * list's send(), which lets one request run at a time and leaves a flag telling the answer handler
 * to replace or append rows. The pop-up and the detail report back to the list through blocks. The
 * title of the chosen tab travels from list to detail and decides there between an entry form and
 * fetched text. Callbacks that may come late hold weak pointers and do nothing once their screen
 * is gone.
 */
#include "subapps/business/storetasks/manager/receipt_screens.h"

#include <algorithm>

#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/popups/fx_date_picker.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// Compared with the tab title the list hands over through setIsReturn, so it must stay identical
// to the first tab's title and to the list's starting isReturn_.
constexpr char kUnanswered[] = "未回执";

std::shared_ptr<ui::Button> plainButton(const std::string& title, const ui::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setBackgroundColor(ui::Color::whiteColor());
  button->setTitleColor(ui::Color::blackColor());
  button->setTitleColor(ui::Color::grayColor(), ui::kControlStateHighlighted);
  button->titleLabel().setFont(ui::Font::systemFont(15));
  return button;
}

}  // namespace

// ---- VeskBusiness_FeedbackSearchView ----

VeskBusiness_FeedbackSearchView::VeskBusiness_FeedbackSearchView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  const char* labels[] = {"是否回执: ", "门店编码: ", "门店名称: ", "商品编码: ", "商品名称: ", "开始时间: ", "结束时间: "};
  // Rows stand 35 apart, so label i sits at y = 35 * i: the first at 0, the seventh at 210.
  for (int i = 0; i < 7; ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect(5, 35 * i, 70, 30));
    label->setText(labels[i]);
    label->setFont(ui::Font::systemFont(13));
    label->setTag(100 + i);
    addSubview(label);
  }
  selector_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"是", "否"});
  selector_->setFrame(ui::Rect(120, 5, 120, 20));
  selector_->setTag(700);
  selector_->setSelectedSegmentIndex(ui::SegmentedControl::kNoSegment);
  // The action takes a plain pointer because a shared one, held by the selector's own action,
  // would keep the selector alive for good.
  ui::SegmentedControl* selector = selector_.get();
  selector_->addAction(ui::kControlEventValueChanged, [this, selector](ui::Control&, ui::ControlEvent) {
    // The first segment, 是, gives "1" and the second gives "0". Until a segment is tapped none is
    // marked and replyState_ keeps its initial "0".
    replyState_ = selector->selectedSegmentIndex() == 0 ? "1" : "0";
  });
  addSubview(selector_);
  // Fields start one row below the labels' first row, which the selector fills. Field 0 (tag 200)
  // is at y = 35 beside 门店编码 and field 5 (tag 205) at y = 210 beside 结束时间. The tags matter because
  // field(tag) indexes fields_ with tag - 200.
  for (int i = 0; i < 6; ++i) {
    // The last two fields are the days; they are narrower (150, not 200) so that the choose button
    // fits at x = 230, where they end.
    const bool date = i >= 4;
    auto field = std::make_shared<ui::TextField>(ui::Rect(80, 35 * (i + 1), date ? 150 : 200, 30));
    field->setFont(ui::Font::systemFont(13));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    field->setBackgroundColor(ui::Color::whiteColor());
    field->setTag(200 + i);
    addSubview(field);
    fields_[i] = field;
    if (date) {
      auto choose = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(230, 35 * (i + 1), 50, 30));
      choose->setTitle("选择");
      // Field 4 gets tag 300 and field 5 gets 301, the two values chooseDate() tells apart.
      const int tag = 300 + (i - 4);
      choose->setTag(tag);
      onTap(*choose, [this, tag] { chooseDate(tag); });
      addSubview(choose);
    }
  }
  auto cancelButton = plainButton("取消", ui::Rect(0, 255, 150, 30));
  cancelButton->setTag(302);
  onTap(*cancelButton, [this] { cancel(); });
  addSubview(cancelButton);
  auto sure = plainButton("确定", ui::Rect(150, 255, 150, 30));
  sure->setTag(303);
  onTap(*sure, [this] { getData(); });
  addSubview(sure);
}

// Puts a new picker over the whole window rather than inside this view, so a view that is not on a
// window does nothing.
void VeskBusiness_FeedbackSearchView::chooseDate(int tag) {
  ui::Window* w = window();
  if (!w) return;
  auto picker = std::make_shared<FXDatePickerView>(ui::Rect(0, 0, 320, 500));
  picker->setTag(kDatePopupTag);
  // The picker belongs to the window and may outlive this view, hence the weak pointer.
  // shared_from_this() also requires the view to be owned by a shared_ptr, which rules out calling
  // this from the constructor.
  std::weak_ptr<VeskBusiness_FeedbackSearchView> weak =
      std::static_pointer_cast<VeskBusiness_FeedbackSearchView>(shared_from_this());
  picker->FXDatePickerViewButtonClick([weak, tag](ui::Button&, const std::string& milliseconds, const std::string& day) {
    auto s = weak.lock();
    if (!s) return;
    const bool start = tag == 300;
    // One choice is kept in two forms: the day text goes into the field for the user to see, the
    // milliseconds into startTime_ or endTime_, which getData() sends. Tag 300 fills field 204,
    // tag 301 field 205.
    s->field(start ? 204 : 205).setText(day);
    (start ? s->startTime_ : s->endTime_) = milliseconds;
  });
  w->addSubview(picker);
}

// The key order must follow the field order, since fields_[0] to fields_[3] are paired with the
// keys by index. Fields left empty are still sent, as empty strings, and so is a day that was
// never picked.
void VeskBusiness_FeedbackSearchView::getData() {
  Dictionary conditions;
  const char* keys[] = {"storeCode", "storeName", "goodsCode", "goodsName"};
  for (int i = 0; i < 4; ++i) conditions.set(keys[i], Value(fields_[i]->text()));
  conditions.set("startTime", Value(startTime_));
  conditions.set("endTime", Value(endTime_));
  conditions.set("hasReturn", Value(replyState_));
  // The block runs the owner's code, which may let go of this view; the extra reference keeps it
  // alive for the setHidden() that follows.
  auto keep = shared_from_this();
  if (sureBtnBlock_) sureBtnBlock_(conditions);
  setHidden(true);
}

void VeskBusiness_FeedbackSearchView::cancel() {
  // Leaving the superview can drop a reference while the tap on this view's own button is still
  // being handled, so one is held until the call ends.
  auto keep = shared_from_this();
  removeFromSuperview();
}

// ---- VeskBusiness_FeedbackViewController ----

void VeskBusiness_FeedbackViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width(), h = screen.height();
  view()->setBackgroundColor(ui::Color::clearColor());
  dressStoreTaskBar(*this, BarFamily::Business, "我的缺货回执");
  // The buttons and the refresh block live inside this controller, so a strong pointer in their
  // callbacks would form a cycle and the screen would never be freed.
  std::weak_ptr<VeskBusiness_FeedbackViewController> weak = sharedAs<VeskBusiness_FeedbackViewController>();
  NavigationBarConfig(BarFamily::Business).rightNavigaitonBarButtons(navigationItem(), "搜索", [weak] {
    if (auto s = weak.lock()) s->openSearch();
  });
  // These titles are more than captions: readbtnClick() copies the tapped one into isReturn_, and
  // hasReturn() and the detail screen compare that with 未回执. Rewording a title here alone would
  // break both.
  const char* titles[] = {"未回执", "已回执"};
  for (int i = 0; i < 2; ++i) {
    // Each tab takes half the width: on a screen 320 wide they start at x = 0 and x = 160. Tags
    // 100 and 101 map back to tabs_[0] and tabs_[1] in tabButton().
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(i * w / 2, h - 104, w / 2, 40));
    button->setTitle(titles[i]);
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitleColor(VeskStore_Utilities::colorWithHexString(i == 0 ? kTabSelectedColour : kTabPlainColour));
    button->setTag(100 + i);
    onTap(*button, [weak, i] {
      if (auto s = weak.lock()) s->readbtnClick(100 + i);
    });
    view()->addSubview(button);
    tabs_[i] = button;
  }
  createRefreshTableViewWithFrame(ui::Rect(0, 0, w, h - 40), ui::TableViewStyle::Grouped, true);
  setRefreshBlock([weak] {
    if (auto s = weak.lock()) s->listFromStart();
  });
  listFromStart();
}

// With replace set, the new call wins and whatever runs is stopped; without it, the new call gives
// way to whatever runs. Either way at most one request is left in requestArray(), which is why the
// single flag replacing_ is enough to describe the answer to come.
void VeskBusiness_FeedbackViewController::send(const StoreTaskCall& call, bool replace) {
  auto& running = requestArray();
  if (replace) {
    // A new start: what was asked before no longer fits the rows.
    for (const auto& r : running) r->veskRequestStop();
    running.clear();
    // A stopped request should not leave its waiting notice on the view, so it is taken down here
    // as the finish handler does for an answer.
    VeskQRM_CommentConfig::hideHud(*view());
  } else if (!running.empty()) {
    // The rows are on their way; asking for the rows after them now would
    // ask from a count about to change.
    stopRefresh();
    return;
  }
  auto sent = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), *view());
  if (!sent) {
    // With no request there will be no answer handler to end the refresh display, so it ends here.
    stopRefresh();
    return;
  }
  replacing_ = replace;
  running.push_back(sent);
}

void VeskBusiness_FeedbackViewController::listFromStart() {
  // Must come before the send: with search_ empty, later calls of loadMore() page through the
  // plain list again instead of the old search.
  search_.reset();
  send(findListByRecieverCall(0, hasReturn()), true);
}

void VeskBusiness_FeedbackViewController::loadMore() {
  // The count of rows held is the offset of the next page: with 20 rows shown, the call asks from
  // 20. This holds only while dataArray() contains just the rows of the current list or search.
  const std::size_t shown = dataArray().size();
  if (search_) {
    send(searchListByRecieverCall(shown, *search_), false);
  } else {
    send(findListByRecieverCall(shown, hasReturn()), false);
  }
}

void VeskBusiness_FeedbackViewController::secondRequestWithDic(const Dictionary& conditions) {
  // Kept so that loadMore() can repeat the same conditions with a growing offset.
  search_ = conditions;
  send(searchListByRecieverCall(0, conditions), true);
}

void VeskBusiness_FeedbackViewController::readbtnClick(int tag) {
  for (auto& tab : tabs_) tab->setTitleColor(VeskStore_Utilities::colorWithHexString(kTabPlainColour));
  tabButton(tag).setTitleColor(VeskStore_Utilities::colorWithHexString(kTabSelectedColour));
  // Set before listFromStart(), whose call reads it through hasReturn(). Tag 101, for example,
  // stores 已回执, so "1" is asked for.
  isReturn_ = tabButton(tag).currentTitle();
  listFromStart();
}

void VeskBusiness_FeedbackViewController::openSearch() {
  // Confirming a search only hides the pop-up, so the former one may still be a subview. It is
  // removed and a new one built, which starts with empty fields.
  if (searchView_) searchView_->removeFromSuperview();
  searchView_ = std::make_shared<VeskBusiness_FeedbackSearchView>(ui::Rect(0, 0, ui::Screen::bounds().width(), 300));
  std::weak_ptr<VeskBusiness_FeedbackViewController> weak = sharedAs<VeskBusiness_FeedbackViewController>();
  // This controller owns the pop-up and the pop-up owns the block, so the block holds the
  // controller weakly.
  searchView_->setSureBtnBlock([weak](const Dictionary& conditions) {
    if (auto s = weak.lock()) s->secondRequestWithDic(conditions);
  });
  view()->addSubview(searchView_);
}

void VeskBusiness_FeedbackViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  stopRefresh();
  VeskQRM_CommentConfig::hideHud(*view());
  // Until the finished request is out of requestArray(), send() would turn away the next page.
  forgetRequest(r);
  if (r.result().isDictionary()) {
    const Dictionary& answer = r.result().dictionary();
    if (answer.contains("result")) {
      // Old rows go only now, when their replacements are here, so the list stays filled while
      // waiting. An answer without "result" changes no rows; an empty "result" for a new start
      // empties the list.
      if (replacing_) dataArray().clear();
      for (const Value& row : answer["result"].array()) dataArray().push_back(row);
    }
    noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
  }
  tableView()->reloadData();
}

void VeskBusiness_FeedbackViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  stopRefresh();
  // Rows and search_ stay as they are after a failure, so another pull up asks for the same page
  // again.
  forgetRequest(r);
  noticeFailed(*view());
}

void VeskBusiness_FeedbackViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  stopRefresh();
  forgetRequest(r);
  noticeTimedOut(*view());
}

std::size_t VeskBusiness_FeedbackViewController::numberOfRows(ui::TableView&, std::size_t) {
  return dataArray().size();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_FeedbackViewController::cellForRow(ui::TableView& table,
                                                                                   ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("VeskBusiness_FeedbackTableViewCell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "VeskBusiness_FeedbackTableViewCell");
  }
  cell->textLabel().setText("商品：");
  cell->textLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setText(valueText(dataArray().at(path.row)["goodsName"]));
  cell->detailTextLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setTextColor(VeskStore_Utilities::colorWithHexString(kTabPlainColour));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void VeskBusiness_FeedbackViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= dataArray().size()) return;
  auto detail = std::make_shared<VeskBusiness_FeedbackDetailViewController>();
  detail->setDetailInfo(dataArray()[path.row].dictionary());
  detail->setIsReturn(isReturn_);
  std::weak_ptr<VeskBusiness_FeedbackViewController> weak = sharedAs<VeskBusiness_FeedbackViewController>();
  // Runs when the detail's receipt has been accepted, while this list is still beneath it on the
  // navigation stack.
  detail->setCommitSuccessBlock([weak](const Dictionary& report) {
    auto s = weak.lock();
    if (!s) return;
    auto& rows = s->dataArray();
    // The row is looked up by value, not by the tapped index, because the rows may have been
    // replaced or extended since. The detail hands back the same dictionary it was given, so an
    // unchanged row matches; if none does, nothing is removed.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Value& row) { return row == Value(report); });
    if (it != rows.end()) rows.erase(it);
    s->tableView()->reloadData();
  });
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

void VeskBusiness_FeedbackViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  // Repeated pulls are harmless to the offset, as send() ignores a further page while one is on
  // its way.
  if (pulledPastEnd(scrollView)) loadMore();
  RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
}

// ---- VeskBusiness_FeedbackDetailViewController ----

void VeskBusiness_FeedbackDetailViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  rows_ = reportRows(detailInfo_);
  dressStoreTaskBar(*this, BarFamily::Business, "回执详情");
  table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setBackgroundColor(kGroupedTableBackground);
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  view()->addSubview(table_);
  // entry_ and submit_ are created together or not at all, and viewForFooter() relies on that by
  // testing only entry_. They are not placed here; the footer takes them in when the table asks
  // for it.
  if (isReturn_ == kUnanswered) {
    const double w = ui::Screen::bounds().width();
    entry_ = std::make_shared<ui::TextView>(ui::Rect(0, 20, w, 40));
    entry_->setFont(ui::Font::systemFont(11));
    entry_->setTextColor(ui::Color::blackColor());
    entry_->setBorderWidth(0.7);
    entry_->setBorderColor(ui::Color::lightGrayColor());
    entry_->setCornerRadius(3);
    entry_->setTextViewDelegate(sharedAs<ui::TextViewDelegate>());
    std::weak_ptr<VeskBusiness_FeedbackDetailViewController> weak =
        sharedAs<VeskBusiness_FeedbackDetailViewController>();
    submit_ = VeskBusiness_Utilities::buttonWithFrame(
        ui::Rect(30, 75, w - 60, 30), subAppImage("veskbusiness_red_normal.png"),
        subAppImage("veskbusiness_red_press.png"), "提交", ui::Color::whiteColor(), ui::Color::whiteColor(),
        ui::Font::systemFont(13), 5, [weak] {
          if (auto s = weak.lock()) s->submitClick();
        });
    submit_->setTag(12);
    endEditingOnTapOutside(*view());
  }
}

// Only a change that is exactly one line break counts as the return key. Pasting "a\nb" is a
// longer text and is let through with its break.
bool VeskBusiness_FeedbackDetailViewController::shouldChangeTextInRange(ui::TextView& view, ui::TextRange,
                                                                        const std::string& text) {
  if (text != "\n") return true;
  view.resignFirstResponder();
  return false;
}

VeskBusiness_FeedbackDetailViewController::~VeskBusiness_FeedbackDetailViewController() {
  // Covers a controller destroyed without viewDidDisappear() having run; the center must not keep
  // an entry for a dead object.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void VeskBusiness_FeedbackDetailViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  std::weak_ptr<VeskBusiness_FeedbackDetailViewController> weak = sharedAs<VeskBusiness_FeedbackDetailViewController>();
  // The screen can appear more than once, and removing first keeps the keyboard observers from
  // being registered twice.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  observeKeyboard(this, [weak](const Dictionary& info, bool showing) {
    if (auto s = weak.lock()) moveWithKeyboard(*s->table_, info, showing, 0);
  });
}

void VeskBusiness_FeedbackDetailViewController::viewDidDisappear(bool animated) {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  ViewController::viewDidDisappear(animated);
}

void VeskBusiness_FeedbackDetailViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  table_->reloadData();
  // Fetches the receipt's text on each appearance, for an answered report only. An empty isReturn_
  // neither fetches nor shows an entry, so the footer's text stays empty.
  if (!isReturn_.empty() && isReturn_ != kUnanswered) getFeedBackRecord();
}

void VeskBusiness_FeedbackDetailViewController::viewWillDisappear(bool animated) {
  // Answers are of no use once the screen is left, so running requests are stopped before their
  // references are dropped.
  for (const auto& r : requestArray_) r->veskRequestStop();
  requestArray_.clear();
  ViewController::viewWillDisappear(animated);
}

void VeskBusiness_FeedbackDetailViewController::send(const StoreTaskCall& call) {
  // Only a call that yielded a request is remembered, so requestArray_ holds no null for
  // viewWillDisappear() to trip over.
  if (auto r = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), *view())) requestArray_.push_back(r);
}

void VeskBusiness_FeedbackDetailViewController::getFeedBackRecord() {
  send(findFeedBackRecordsCall(valueText(detailInfo_["id"])));
}

void VeskBusiness_FeedbackDetailViewController::insertFeedBackRecordsRequestWithContent(const std::string& content,
                                                                                       const std::string& feedbackId) {
  send(insertFeedBackRecordCall(content, feedbackId));
}

void VeskBusiness_FeedbackDetailViewController::submitClick() {
  std::weak_ptr<VeskBusiness_FeedbackDetailViewController> weak = sharedAs<VeskBusiness_FeedbackDetailViewController>();
  VeskBusiness_Utilities::alertViewWithPresentingController(
      *this, "", "是否确认提交回执?", {"确定", "取消"}, [weak](int index, int) {
        auto s = weak.lock();
        // Index 0 is 确定, the first title in the list above; any other index sends nothing. The
        // entry's text is read now, at the confirmation, not when the alert opened.
        if (!s || index != 0) return;
        s->insertFeedBackRecordsRequestWithContent(s->entry_ ? s->entry_->text() : "", valueText(s->detailInfo_["id"]));
      });
}

void VeskBusiness_FeedbackDetailViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  // The answer to a records query. Each record overwrites the one before, so the last wins: "a"
  // then "b" shows "b", and an empty array leaves the text as it was. An answer with this tag but
  // no array goes on to the checks below.
  if (r.tag() == 112 && answer["result"].isArray()) {
    for (const Value& record : answer["result"].array()) feedbackContent_ = valueText(record["feedbackContent"]);
    std::weak_ptr<VeskBusiness_FeedbackDetailViewController> weak =
        sharedAs<VeskBusiness_FeedbackDetailViewController>();
    // The text is shown by the footer, which is built anew on reload, so storing it alone would
    // change nothing on screen. The reload is queued on the main loop rather than run inside the
    // answer handler.
    platform::dispatchAsyncMain([weak] {
      if (auto s = weak.lock()) s->table_->reloadData();
    });
    return;
  }
  if (answer["result"] == Value("success")) {
    VeskQRM_CommentConfig::showHudSuccess("回执提交成功", *view());
    // The list removes the row first, so it is already up to date when this screen slides away.
    if (commitSuccessBlock_) commitSuccessBlock_(detailInfo_);
    std::weak_ptr<VeskBusiness_FeedbackDetailViewController> weak =
        sharedAs<VeskBusiness_FeedbackDetailViewController>();
    // Waits as long as the success notice is shown before going back. The user may have left by
    // then, so both the controller and its navigation controller are checked.
    platform::dispatchAfterMain(VeskQRM_CommentConfig::kNoticeSeconds, [weak] {
      auto s = weak.lock();
      if (s && s->navigationController()) s->navigationController()->popViewController(true);
    });
  }
  noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
}

void VeskBusiness_FeedbackDetailViewController::VeskBusinessRequestFailed(VeskBusinessRequest&) {
  noticeFailed(*view());
}

void VeskBusiness_FeedbackDetailViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest&) {
  noticeTimedOut(*view());
}

std::size_t VeskBusiness_FeedbackDetailViewController::numberOfRows(ui::TableView&, std::size_t) {
  return rows_.size();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_FeedbackDetailViewController::cellForRow(ui::TableView& table,
                                                                                         ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("VeskBusiness_FeedbackDetailCell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "VeskBusiness_FeedbackDetailCell");
  const ReportRow& row = rows_.at(path.row);
  cell->textLabel().setText(row.title);
  cell->textLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setText(row.description);
  cell->detailTextLabel().setFont(ui::Font::systemFont(13));
  cell->detailTextLabel().setTextColor(ui::Color::blackColor());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

std::optional<double> VeskBusiness_FeedbackDetailViewController::heightForHeader(ui::TableView&, std::size_t) {
  return 0.1;
}

std::optional<double> VeskBusiness_FeedbackDetailViewController::heightForFooter(ui::TableView&, std::size_t) {
  // Matches the footer built in viewForFooter(): the button ends at 75 + 30 = 105 and the answered
  // text at 20 + 100 = 120. Taller content needs both changed.
  return 120;
}

// Builds a new footer on each request, from the state of that moment: the entry form if entry_
// exists, else the fetched text.
std::shared_ptr<ui::View> VeskBusiness_FeedbackDetailViewController::viewForFooter(ui::TableView&, std::size_t) {
  const double w = ui::Screen::bounds().width();
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, w, 120));
  footer->setBackgroundColor(ui::Color::clearColor());
  auto reaptLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, w, 20));
  reaptLabel->setText("回执结果");
  reaptLabel->setTextColor(ui::Color::blackColor());
  reaptLabel->setFont(ui::Font::systemFont(13));
  reaptLabel->setTextAlignment(ui::TextAlignment::Center);
  footer->addSubview(reaptLabel);
  if (entry_) {
    // The same entry and button move from the old footer to the new one, so text already typed
    // survives a reload.
    entry_->removeFromSuperview();
    submit_->removeFromSuperview();
    footer->addSubview(entry_);
    footer->addSubview(submit_);
  } else {
    auto content = std::make_shared<ui::Label>(ui::Rect(10, 20, w - 20, 100));
    content->setText(feedbackContent_);
    content->setFont(ui::Font::systemFont(13));
    content->setTextColor(ui::Color::lightGrayColor());
    // Zero lifts the line limit, so a long receipt wraps within the label's 100 points of height.
    content->setNumberOfLines(0);
    footer->addSubview(content);
  }
  return footer;
}

void VeskBusiness_FeedbackDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  scrollHeaderAway(scrollView);
}

}  // namespace business
