/*
 * Runs the two screens that split a sales task, one by category and one by staff member, on a
 * common base that builds the layout, owns the running requests and handles the answer to a save.
 * An edited share fills in the amount and an edited amount fills in the share; the amount is
 * stored and the remainder line is recomputed from syje. The store split has one fixed row per
 * category the server names, with its cells kept for good. The category split adds and deletes
 * rows, so it files amounts by person id and reuses its cells. Submitting checks the rows, posts
 * the batch and, on success, goes back to the task list after the notice.
 */
#include "subapps/business/storetasks/manager/sales_task_splits.h"

#include <algorithm>

#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/storetasks/manager/sales_task_lists.h"
#include "subapps/business/storetasks/manager/sales_task_pickers.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

// Height of the strip that holds the total and remainder labels; the table starts right below it,
// and the keyboard calculation counts it too.
constexpr double kHeaderBand = 28;

double splitScreenWidth() { return ui::Screen::bounds().width(); }

std::shared_ptr<ui::TextField> amountField(const ui::Rect& frame, ui::TextAlignment alignment) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field->setFont(ui::Font::systemFont(13));
  field->setTextAlignment(alignment);
  field->setKeyboardType(ui::KeyboardType::NumberPad);
  return field;
}

std::shared_ptr<ui::Button> submitButton(const ui::Rect& frame, TapAction action) {
  return VeskBusiness_Utilities::buttonWithFrame(frame, subAppImage("veskbusiness_red_normal.png"),
                                                 subAppImage("veskbusiness_red_press.png"), "提交",
                                                 ui::Color::whiteColor(), ui::Color::whiteColor(),
                                                 ui::Font::systemFont(13), 3, std::move(action));
}

std::shared_ptr<ui::Button> signButton(const std::string& title, ui::Color normal, ui::Color pressed,
                                       const ui::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(normal);
  button->setTitleColor(pressed, ui::kControlStateHighlighted);
  button->titleLabel().setFont(ui::Font::systemFont(20));
  button->setCornerRadius(0.3);
  return button;
}

}  // namespace

// ---- SalesSplitScreen ----

SalesSplitScreen::~SalesSplitScreen() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Has to run in the subclass's viewDidLoad before anything touches table_ or the header labels,
// since it creates them; viewDidAppear reloads the table without a null check. `total` and
// `remainder` are finished texts, shown as given.
void SalesSplitScreen::setUpSplit(const std::string& title, const std::string& total, const std::string& remainder,
                                  const ui::Rect& tableFrame) {
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(kGroupedTableBackground);
  const NavigationBarConfig bar(BarFamily::Business);
  // The callbacks below hold the screen weakly. The screen owns its navigation item, so a strong
  // reference in the back button's action would form a cycle and keep the screen alive.
  std::weak_ptr<SalesSplitScreen> weak = sharedAs<SalesSplitScreen>();
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->returnBack();
  });
  bar.title(title, navigationItem());
  const double w = splitScreenWidth();
  totalHeaderLabel_ = VeskBusiness_Utilities::labelWithFrame(ui::Rect(5, 0, w / 2 - 5, kHeaderBand),
                                                             ui::TextAlignment::Left, ui::Font::systemFont(11), total,
                                                             ui::Color::blackColor());
  headerLabel_ = VeskBusiness_Utilities::labelWithFrame(ui::Rect(w / 2, 0, w / 2 - 5, kHeaderBand),
                                                        ui::TextAlignment::Right, ui::Font::systemFont(11), remainder,
                                                        ui::Color::blackColor());
  view()->addSubview(totalHeaderLabel_);
  view()->addSubview(headerLabel_);
  table_ = std::make_shared<ui::TableView>(tableFrame, ui::TableViewStyle::Grouped);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
  // Registered under `this`, the same key the destructor hands to removeObserver; the two must
  // stay in step.
  observeKeyboard(this, [weak](const Dictionary& info, bool showing) {
    if (auto s = weak.lock()) s->keyboard(info, showing);
  });
}

std::shared_ptr<ui::View> SalesSplitScreen::columnHeader(const std::vector<std::string>& titles,
                                                         ui::Color colour) const {
  // Divides the width evenly among the titles: four titles on a width of 320 get 80 each.
  const double w = splitScreenWidth(), each = w / static_cast<double>(titles.size());
  auto band = std::make_shared<ui::View>(ui::Rect(0, 0, w, 30));
  band->setBackgroundColor(colour);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    band->addSubview(VeskBusiness_Utilities::labelWithFrame(ui::Rect(static_cast<double>(i) * each, 0, each, 30),
                                                            ui::TextAlignment::Center, ui::Font::systemFont(12),
                                                            titles[i], ui::Color::blackColor()));
  }
  return band;
}

void SalesSplitScreen::returnBack() { backToTaskList(*this); }

void SalesSplitScreen::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  table_->reloadData();
}

// Also runs when the staff picker is pushed over the screen, not only on leaving for good, so
// whatever is still on its way is stopped then as well.
void SalesSplitScreen::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  for (const auto& r : requestArray_) r->veskRequestStop();
  requestArray_.clear();
}

void SalesSplitScreen::sendCall(const StoreTaskCall& call) {
  // Without a request to keep, nothing is stored: viewWillDisappear calls each entry of
  // requestArray_ and relies on none being null.
  if (auto sent = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), *view())) {
    requestArray_.push_back(sent);
  }
}

// Posts the array of records itself as the body instead of a StoreTaskCall, so it does the network
// check, the delegate and the waiting notice on its own. `tag` must be one of the two save tags,
// or the answer is passed to otherAnswer.
void SalesSplitScreen::sendBatch(const char* operation, std::int64_t tag, Array records) {
  if (!VeskRequest::isWebAvailible()) {
    VeskQRM_CommentConfig::showHudFailed(kNetworkUnavailable, *view());
    return;
  }
  auto request = VeskBusinessRequest::create();
  request->setDelegate(sharedAs<VeskBusinessRequestDelegate>());
  request->requestWithStrUrl(storeApiUrl(operation), Value(std::move(records)), std::nullopt, "", kSaleTargetPostKey,
                             tag);
  requestArray_.push_back(request);
  VeskQRM_CommentConfig::showHud(*view(), "");
}

void SalesSplitScreen::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  // Comes before the early return for an answer that is no dictionary; otherwise the waiting
  // notice would stay up in that case.
  VeskQRM_CommentConfig::hideHud(*view());
  forgetRequest(requestArray_, r);
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  // The save answers of both screens are handled here; anything else a subclass asked for goes to
  // its otherAnswer, which also reports that answer's errors.
  if (r.tag() != kSaveSplitMDTag && r.tag() != kSaveSplitZGTag) {
    otherAnswer(r, answer);
    return;
  }
  if (answer["result"] == Value("success")) {
    VeskQRM_CommentConfig::showHudSuccess(kSplitSubmitted, *view());
    std::weak_ptr<SalesSplitScreen> weak = sharedAs<SalesSplitScreen>();
    // Waits so that the success notice can be read before the screen goes. The user may have left
    // in the meantime, which is why the callback checks that the screen still exists.
    platform::dispatchAfterMain(VeskQRM_CommentConfig::kNoticeSeconds, [weak] {
      if (auto s = weak.lock()) s->returnBack();
    });
  }
  noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
}

void SalesSplitScreen::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeFailed(*view());
}

void SalesSplitScreen::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  noticeTimedOut(*view());
}

void SalesSplitScreen::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  // A tap on a row serves only to close the keyboard.
  view()->endEditing(true);
}

void SalesSplitScreen::keyboard(const Dictionary& info, bool showing) {
  const ui::Rect rest = restingTableFrame();
  // Each notification starts again from the resting frame, so repeated ones while the keyboard is
  // up do not shrink the table further each time. For hiding, this reset is all there is to do.
  table_->setFrame(rest);
  if (!showing) return;
  const double keyboardHeight = info[platform::UIKeyboardFrameEndUserInfoKey]["height"].doubleValue();
  const double duration = info[platform::UIKeyboardAnimationDurationUserInfoKey].doubleValue();
  std::optional<ui::IndexPath> focused;
  // Climbs from the focused view to the cell around it. When the focus lies in no cell, `focused`
  // stays empty and nothing is scrolled.
  for (ui::View* v = ui::View::firstResponder(); v; v = v->superview()) {
    if (auto* cell = dynamic_cast<ui::TableViewCell*>(v)) {
      focused = table_->indexPathForCell(cell);
      break;
    }
  }
  const double viewHeight = view()->bounds().height();
  const double allowance = keyboardAllowance();
  // The animation block copies plain locals, this pointer among them, so it captures neither the
  // screen nor a share in the table.
  ui::TableView* table = table_.get();
  ui::animate(duration, 0, ui::kAnimationBeginFromCurrentState, [=] {
    // Shrinks only when the keyboard reaches into the table. The store split's table goes down to
    // the bottom, so any keyboard does; the category split leaves 37 points free below, so its
    // keyboard must be higher than that. A resting height of 472 and a keyboard of 216 leave 256
    // plus the allowance.
    if (keyboardHeight + rest.height() + kHeaderBand > viewHeight) {
      table->setFrame(ui::Rect(rest.x(), rest.y(), rest.width(), rest.height() - (keyboardHeight - allowance)));
    }
    // Comes after the resize so that the edited row lands at the bottom of the shortened table,
    // just above the keyboard.
    if (focused) table->scrollToRow(*focused, ui::TableViewScrollPosition::Bottom, true);
  });
}

// ---- Cells ----

AddSplittaskTextFieldTableViewCell::AddSplittaskTextFieldTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double q = splitScreenWidth() / 4;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  classNameLabel_ = VeskBusiness_Utilities::labelWithFrame(ui::Rect(0, 0, q, 30), ui::TextAlignment::Center,
                                                           ui::Font::systemFont(13), "", ui::Color::blackColor());
  presentTextField_ = amountField(ui::Rect(q - 5, 4, q, 26), ui::TextAlignment::Center);
  // Each control starts 5 points after the right edge of the one before. On a width of 320 the
  // share field spans 75 to 155 and this one 160 to 240, so moving the share field shifts the
  // rest.
  moneyTextField_ = amountField(ui::Rect(presentTextField_->frame().maxX() + 5, 4, q, 26), ui::TextAlignment::Right);
  nameButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect(moneyTextField_->frame().maxX() + 5, 4, q - 2, 26));
  nameButton_->setTitle("选择人员");
  nameButton_->setTitleColor(ui::Color::blackColor());
  nameButton_->setTitleColor(ui::Color::greenColor(), ui::kControlStateHighlighted);
  nameButton_->titleLabel().setFont(ui::Font::systemFont(13));
  nameButton_->setCornerRadius(0.5);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{classNameLabel_, presentTextField_,
                                                                        moneyTextField_, nameButton_}) {
    contentView().addSubview(v);
  }
}

// Serves both fields, as rowCell makes the cell the delegate of each; it does not ask which one
// has the focus and releases both.
bool AddSplittaskTextFieldTableViewCell::textFieldShouldReturn(ui::TextField&) {
  presentTextField_->resignFirstResponder();
  moneyTextField_->resignFirstResponder();
  return true;
}

AddMinusTableViewCell::AddMinusTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  addButton_ = signButton("+", ui::Color::blueColor(), ui::Color::greenColor(), ui::Rect(0, 0, 80, 30));
  minusButton_ = signButton("-", ui::Color::redColor(), ui::Color::blackColor(),
                            ui::Rect(splitScreenWidth() - 80, 0, 80, 30));
  contentView().addSubview(addButton_);
  contentView().addSubview(minusButton_);
}

// Takes no identifier because cellForRow dequeues by this same constant; another identifier here
// would keep the cells from being found again.
ZGAddSplittaskCell::ZGAddSplittaskCell() : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  // Same chained layout in thirds: on a width of 300 the share field spans 95 to 195 and the
  // amount field 200 to 298.
  const double third = splitScreenWidth() / 3;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  employeeNameLabel_ = VeskBusiness_Utilities::labelWithFrame(ui::Rect(0, 0, third, 30), ui::TextAlignment::Center,
                                                              ui::Font::systemFont(13), "", ui::Color::blackColor());
  presentTextField_ = amountField(ui::Rect(third - 5, 4, third, 26), ui::TextAlignment::Center);
  amountTextField_ =
      amountField(ui::Rect(presentTextField_->frame().maxX() + 5, 4, third - 2, 26), ui::TextAlignment::Right);
  contentView().addSubview(employeeNameLabel_);
  contentView().addSubview(presentTextField_);
  contentView().addSubview(amountTextField_);
}

// ---- VeskBusiness_AddSplittaskViewController ----

void VeskBusiness_AddSplittaskViewController::viewDidLoad() {
  SalesSplitScreen::viewDidLoad();
  setUpSplit("门店销售任务", "门店任务金额:" + valueText(detailInfo()["taskBase"]) + "元",
             remainderInTenThousands(fenOf(syje())), restingTableFrame());
  // The table stays empty until this is answered, as the categories are its rows. It comes after
  // setUpSplit because the answer reloads table_.
  sendCall(queryUnabsorbedCategorysCall(valueText(detailInfo()["saleTaskId"])));
}

ui::Rect VeskBusiness_AddSplittaskViewController::restingTableFrame() {
  const ui::Rect b = view()->bounds();
  return ui::Rect(0, kHeaderBand, b.width(), b.height() - kHeaderBand);
}

void VeskBusiness_AddSplittaskViewController::otherAnswer(VeskBusinessRequest&, const Dictionary& answer) {
  if (answer["result"].isDictionary()) {
    // Only the names are kept; the code sent later comes from getCategoryCodeWithCategoryName.
    // Names are appended and none is removed, so a row number keeps its meaning for cells_, the
    // picked persons and the callbacks. Asking a second time would list the categories twice.
    for (const auto& [code, name] : answer["result"].dictionary()) needClassNameArray_.push_back(valueText(name));
    table_->reloadData();
  }
  noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
}

// Gives each row a cell of its own for as long as the screen lives, made on first use. The cells
// must not be reused for other rows, because submit reads the amounts from their fields.
AddSplittaskTextFieldTableViewCell& VeskBusiness_AddSplittaskViewController::rowCell(std::size_t row) {
  // Rows can be asked for out of order: row 3 with two cells held grows the list to four and
  // leaves row 2 null until it is needed.
  if (cells_.size() <= row) cells_.resize(row + 1);
  if (!cells_[row]) {
    auto cell = std::make_shared<AddSplittaskTextFieldTableViewCell>(std::to_string(row));
    std::weak_ptr<VeskBusiness_AddSplittaskViewController> weak =
        sharedAs<VeskBusiness_AddSplittaskViewController>();
    cell->presentTextField().setDelegate(cell);
    cell->moneyTextField().setDelegate(cell);
    // Capturing the row number works here because the rows of this screen do not move.
    cell->presentTextField().addAction(ui::kControlEventEditingChanged, [weak, row](ui::Control&, ui::ControlEvent) {
      if (auto s = weak.lock()) s->presentChanged(row);
    });
    cell->moneyTextField().addAction(ui::kControlEventEditingChanged, [weak, row](ui::Control&, ui::ControlEvent) {
      if (auto s = weak.lock()) s->moneyChanged(row);
    });
    onTap(cell->nameButton(), [weak, row] {
      if (auto s = weak.lock()) s->chooseStaff(row);
    });
    cells_[row] = cell;
  }
  return *cells_[row];
}

void VeskBusiness_AddSplittaskViewController::presentChanged(std::size_t row) {
  if (row >= needClassNameArray_.size()) return;
  auto& cell = rowCell(row);
  // With syje "1000" a share of "25" fills in "250.0". Clearing the share gives "0.0" and not an
  // empty amount, so the submit check then sees the row as filled in.
  cell.moneyTextField().setText(amountForShare(syje(), cell.presentTextField().text()));
  // Keyed by category name, so the names must differ for the remainder to count each row.
  addSplittaskDataDictionary_[needClassNameArray_[row]] = cell.moneyTextField().text();
  showRemainder();
}

void VeskBusiness_AddSplittaskViewController::moneyChanged(std::size_t row) {
  if (row >= needClassNameArray_.size()) return;
  auto& cell = rowCell(row);
  // Only the share is rewritten; the amount stays as typed, since that text is what the record
  // sends.
  cell.presentTextField().setText(shareForAmount(syje(), cell.moneyTextField().text()));
  addSplittaskDataDictionary_[needClassNameArray_[row]] = cell.moneyTextField().text();
  showRemainder();
}

// Starts from syje with the stored amounts each time instead of adjusting the last figure, so
// correcting a field does not count it twice. Rows not yet edited have no entry and take nothing
// off.
void VeskBusiness_AddSplittaskViewController::showRemainder() {
  std::vector<std::string> amounts;
  for (const auto& [name, amount] : addSplittaskDataDictionary_) amounts.push_back(amount);
  headerLabel().setText(remainderInTenThousands(remainderFen(syje(), amounts)));
}

void VeskBusiness_AddSplittaskViewController::chooseStaff(std::size_t row) {
  auto picker = std::make_shared<FindStaffViewController>();
  picker->setDetailInfo(detailInfo());
  // "0" marks the store-task case, in which staffListCall asks for the employees of this one task.
  picker->setIsZG("0");
  std::weak_ptr<VeskBusiness_AddSplittaskViewController> weak = sharedAs<VeskBusiness_AddSplittaskViewController>();
  picker->setSelectOneStaffBlock([weak, row](const Dictionary& staff) {
    if (auto s = weak.lock()) s->staffPicked(row, staff);
  });
  if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void VeskBusiness_AddSplittaskViewController::staffPicked(std::size_t row, const Dictionary& staff) {
  const Dictionary person = pickedPerson(staff);
  // Keyed by row, so a new pick replaces the earlier one. One person may take several categories;
  // unlike on the category split, nothing checks for that.
  addSplittaskDataArray_[row] = person;
  rowCell(row).nameButton().setTitle(person.stringForKey("employeeName"));
}

// Builds what is checked and what is sent in one pass, both from the same field texts, so the two
// cannot differ. The records are simply dropped when the split is refused.
void VeskBusiness_AddSplittaskViewController::submit() {
  std::vector<SplitRow> rows;
  Array records;
  for (std::size_t row = 0; row < needClassNameArray_.size(); ++row) {
    // A row that was not shown yet gets its cell here, with empty fields, so it is refused as
    // incomplete rather than left out.
    auto& cell = rowCell(row);
    cell.endEditing(true);
    const auto pick = addSplittaskDataArray_.find(row);
    // A row without a pick goes on with an empty person, so that storeSplitRefusal can name its
    // category in the notice.
    const Dictionary person = pick == addSplittaskDataArray_.end() ? Dictionary{} : pick->second;
    rows.push_back({needClassNameArray_[row], cell.moneyTextField().text(), person.stringForKey("employeeName")});
    records.emplace_back(storeSplitRecord(detailInfo(), needClassNameArray_[row], cell.moneyTextField().text(), person));
  }
  if (auto refusal = storeSplitRefusal(syje(), rows)) {
    VeskQRM_CommentConfig::showHudFailed(*refusal, *view());
    return;
  }
  sendBatch(kSaveBatchSplitMD, kSaveSplitMDTag, std::move(records));
}

std::size_t VeskBusiness_AddSplittaskViewController::numberOfRows(ui::TableView&, std::size_t) {
  return needClassNameArray_.size();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_AddSplittaskViewController::cellForRow(ui::TableView&,
                                                                                     ui::IndexPath path) {
  // Goes through rowCell instead of the table's reuse queue and thereby creates the entry returned
  // below.
  auto& cell = rowCell(path.row);
  if (path.row < needClassNameArray_.size()) cell.classNameLabel().setText(needClassNameArray_[path.row]);
  return cells_[path.row];
}

std::shared_ptr<ui::View> VeskBusiness_AddSplittaskViewController::viewForHeader(ui::TableView&, std::size_t) {
  return columnHeader({"品类", "占比(%)", "金额(元)", "人员"}, ui::Color::rgba(0.29, 0.67, 0.77));
}

std::shared_ptr<ui::View> VeskBusiness_AddSplittaskViewController::viewForFooter(ui::TableView&, std::size_t) {
  const double w = splitScreenWidth();
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, w, 60));
  // Without a whole yuan left there is no submit button: "0.0" and "0.50" both give a bare footer.
  // The button is built anew each time the table asks for the footer.
  if (integerPartOf(syje()) == 0) {
    saveDataButton_.reset();
    return footer;
  }
  std::weak_ptr<VeskBusiness_AddSplittaskViewController> weak = sharedAs<VeskBusiness_AddSplittaskViewController>();
  saveDataButton_ = submitButton(ui::Rect(30, 15, w - 60, 30), [weak] {
    if (auto s = weak.lock()) s->submit();
  });
  footer->addSubview(saveDataButton_);
  return footer;
}

// ---- VeskBusiness_ZGAddSplittaskViewController ----

void VeskBusiness_ZGAddSplittaskViewController::viewDidLoad() {
  SalesSplitScreen::viewDidLoad();
  const ui::Rect b = view()->bounds();
  setUpSplit("品类销售任务", "门店任务金额:" + valueText(detailInfo()["originalTotalAmount"]) + "元",
             "剩余金额:" + syje() + "元", ui::Rect(0, kHeaderBand, b.width(), b.height() - kHeaderBand - 37));
  std::weak_ptr<VeskBusiness_ZGAddSplittaskViewController> weak =
      sharedAs<VeskBusiness_ZGAddSplittaskViewController>();
  // Sits in the screen's view and not in the table, so it does not move with the rows by itself;
  // moveSaveButtonDown and moveSaveButtonUp shift it as rows come and go. The weak reference
  // avoids a cycle from the screen through the button's action back to the screen.
  saveDataButton_ = submitButton(ui::Rect(30, 100, b.width() - 60, 28), [weak] {
    if (auto s = weak.lock()) s->submit();
  });
  view()->addSubview(saveDataButton_);
}

ui::Rect VeskBusiness_ZGAddSplittaskViewController::restingTableFrame() {
  const ui::Rect b = view()->bounds();
  // 65 is the header band of 28 plus the 37 left free below the table; it must match the frame
  // viewDidLoad passes to setUpSplit.
  return ui::Rect(0, kHeaderBand, b.width(), b.height() - 65);
}

// Goes from the row to the person's id and from there to the amount, so deleting a row above does
// not shift amounts to other people. A person without an entry, or a row past the end, gives "".
std::string VeskBusiness_ZGAddSplittaskViewController::amountOf(std::size_t row) const {
  if (row >= addSplittaskDataArray_.size()) return "";
  const auto it = addsplittaskDic_.find(addSplittaskDataArray_[row].stringForKey("id"));
  return it == addsplittaskDic_.end() ? "" : it->second;
}

void VeskBusiness_ZGAddSplittaskViewController::addClick() {
  // Refused before the picker opens, by the same test categorySplitRefusal makes first on submit.
  if (nothingLeftToSplit(syje())) {
    VeskQRM_CommentConfig::showHudFailed(kNothingLeft, *view());
    return;
  }
  auto picker = std::make_shared<FindStaffViewController>();
  picker->setDetailInfo(detailInfo());
  picker->setIsZG("1");
  std::weak_ptr<VeskBusiness_ZGAddSplittaskViewController> weak =
      sharedAs<VeskBusiness_ZGAddSplittaskViewController>();
  picker->setSelectOneStaffBlock([weak](const Dictionary& staff) {
    if (auto s = weak.lock()) s->staffPicked(staff);
  });
  if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void VeskBusiness_ZGAddSplittaskViewController::staffPicked(const Dictionary& staff) {
  const Dictionary person = pickedPerson(staff);
  const std::string id = person.stringForKey("id");
  // The id keys the amounts, so two rows of one person would share a single entry and count it
  // twice. Staff records without an id all read as "", so only the first of them can be added.
  const bool already = std::any_of(addSplittaskDataArray_.begin(), addSplittaskDataArray_.end(),
                                   [&](const Dictionary& row) { return row.stringForKey("id") == id; });
  if (already) {
    VeskQRM_CommentConfig::showHudFailed("此人员已被拆分过", *view());
  } else {
    addSplittaskDataArray_.push_back(person);
    // Only for a row really added, as the counterpart of moveSaveButtonUp in deleteRow.
    moveSaveButtonDown();
  }
  table_->reloadData();
}

std::optional<std::size_t> VeskBusiness_ZGAddSplittaskViewController::rowOf(ZGAddSplittaskCell& cell) {
  // Asked at each edit: rows move up when one above is deleted.
  const auto path = table_->indexPathForCell(&cell);
  // An edit from a cell the table no longer places, or beyond the rows held, is ignored by both
  // callers.
  if (!path || path->row >= addSplittaskDataArray_.size()) return std::nullopt;
  return path->row;
}

void VeskBusiness_ZGAddSplittaskViewController::presentChanged(ZGAddSplittaskCell& cell) {
  const auto row = rowOf(cell);
  if (!row) return;
  cell.amountTextField().setText(amountForShare(syje(), cell.presentTextField().text()));
  // Stored at each edit because the cell may show another person after scrolling; cellForRow fills
  // it again from this map.
  addsplittaskDic_[addSplittaskDataArray_[*row].stringForKey("id")] = cell.amountTextField().text();
  showRemainder();
}

void VeskBusiness_ZGAddSplittaskViewController::amountChanged(ZGAddSplittaskCell& cell) {
  const auto row = rowOf(cell);
  if (!row) return;
  cell.presentTextField().setText(shareForAmount(syje(), cell.amountTextField().text()));
  addsplittaskDic_[addSplittaskDataArray_[*row].stringForKey("id")] = cell.amountTextField().text();
  showRemainder();
}

void VeskBusiness_ZGAddSplittaskViewController::showRemainder() {
  std::vector<std::string> amounts;
  // Walks the rows and not the map, so only people still listed count; a row without an amount
  // takes off 0.
  for (std::size_t row = 0; row < addSplittaskDataArray_.size(); ++row) amounts.push_back(amountOf(row));
  headerLabel().setText(remainderInYuan(remainderFen(syje(), amounts)));
}

void VeskBusiness_ZGAddSplittaskViewController::deleteRow(std::size_t row) {
  if (row >= addSplittaskDataArray_.size()) return;
  // Clears the texts because the cell can be reused for another row; a row without a cell at the
  // moment needs none of this.
  if (auto* cell = dynamic_cast<ZGAddSplittaskCell*>(table_->cellForRow({0, row}))) {
    cell->presentTextField().setText("");
    cell->amountTextField().setText("");
  }
  // The amount goes first, while the row can still tell the id. Picking the same person again
  // later then starts without the old amount.
  addsplittaskDic_.erase(addSplittaskDataArray_[row].stringForKey("id"));
  addSplittaskDataArray_.erase(addSplittaskDataArray_.begin() + static_cast<std::ptrdiff_t>(row));
  // Must follow the erase, since numberOfRows has to report the reduced count when the table
  // removes the row.
  table_->deleteRows({{0, row}}, ui::TableViewRowAnimation::Automatic);
  moveSaveButtonUp();
  showRemainder();
}

void VeskBusiness_ZGAddSplittaskViewController::moveSaveButtonDown() {
  const ui::Rect f = saveDataButton_->frame();
  const double viewHeight = view()->bounds().height();
  // One step of 34 per added row while it fits. In a view 500 high the button starts at y 100, the
  // tenth row brings it to 440, and the eleventh would pass the edge, so it is pinned at 470 and
  // the table gets its resting frame.
  if (f.maxY() + 34 < viewHeight) {
    saveDataButton_->setFrame(ui::Rect(f.x(), f.y() + 34, f.width(), f.height()));
  } else {
    table_->setFrame(restingTableFrame());
    saveDataButton_->setFrame(ui::Rect(f.x(), viewHeight - 30, f.width(), f.height()));
  }
}

void VeskBusiness_ZGAddSplittaskViewController::moveSaveButtonUp() {
  const ui::Rect f = saveDataButton_->frame();
  const double content = table_->contentSize().height;
  // Steps back only when the button lies below the rows or the rows are short; with a long list it
  // stays where it was pinned. On a screen 568 high, short means content under 437.
  if (f.y() > content + 3 || content < ui::Screen::bounds().height() - 97 - 34) {
    saveDataButton_->setFrame(ui::Rect(f.x(), f.y() - 34, f.width(), f.height()));
  }
}

void VeskBusiness_ZGAddSplittaskViewController::submit() {
  view()->endEditing(true);
  std::vector<SplitRow> rows;
  Array records;
  for (std::size_t row = 0; row < addSplittaskDataArray_.size(); ++row) {
    const Dictionary& person = addSplittaskDataArray_[row];
    // Amounts come from the map and not from the cells, because a row scrolled out of sight may
    // have none. The person field stays empty, as categorySplitRefusal does not read it.
    rows.push_back({person.stringForKey("employeeName"), amountOf(row), ""});
    records.emplace_back(categorySplitRecord(detailInfo(), amountOf(row), person));
  }
  if (auto refusal = categorySplitRefusal(syje(), rows)) {
    VeskQRM_CommentConfig::showHudFailed(*refusal, *view());
    return;
  }
  sendBatch(kSaveBatchSplitZG, kSaveSplitZGTag, std::move(records));
}

std::size_t VeskBusiness_ZGAddSplittaskViewController::numberOfRows(ui::TableView&, std::size_t) {
  return addSplittaskDataArray_.size();
}

// Cells move between rows, so name, amount and share are all set again on each call from the
// stored data; whatever the cell showed before must not remain.
std::shared_ptr<ui::TableViewCell> VeskBusiness_ZGAddSplittaskViewController::cellForRow(ui::TableView& table,
                                                                                       ui::IndexPath path) {
  auto cell =
      std::dynamic_pointer_cast<ZGAddSplittaskCell>(table.dequeueReusableCell(ZGAddSplittaskCell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<ZGAddSplittaskCell>();
    std::weak_ptr<VeskBusiness_ZGAddSplittaskViewController> weak =
        sharedAs<VeskBusiness_ZGAddSplittaskViewController>();
    // The actions belong to the cell's own fields, so a shared pointer here would make the cell
    // keep itself alive. No row number is captured either, since the cell serves changing rows;
    // rowOf finds the current one.
    ZGAddSplittaskCell* c = cell.get();
    cell->presentTextField().addAction(ui::kControlEventEditingChanged, [weak, c](ui::Control&, ui::ControlEvent) {
      if (auto s = weak.lock()) s->presentChanged(*c);
    });
    cell->amountTextField().addAction(ui::kControlEventEditingChanged, [weak, c](ui::Control&, ui::ControlEvent) {
      if (auto s = weak.lock()) s->amountChanged(*c);
    });
  }
  const std::string amount = amountOf(path.row);
  cell->employeeNameLabel().setText(
      path.row < addSplittaskDataArray_.size() ? addSplittaskDataArray_[path.row].stringForKey("employeeName") : "");
  cell->amountTextField().setText(amount);
  // The share is not stored but worked out from the amount, and skipped for an empty amount, which
  // would otherwise come out as "0".
  const std::string share = amount.empty() ? "" : shareForAmount(syje(), amount);
  // A share that rounds to zero is shown blank: 4 of 1000 is 0.4 percent and gives "0", yet its
  // amount still shows and counts.
  cell->presentTextField().setText(share == "0" ? "" : share);
  return cell;
}

std::shared_ptr<ui::View> VeskBusiness_ZGAddSplittaskViewController::viewForHeader(ui::TableView&, std::size_t) {
  return columnHeader({"品类员工姓名", "占比(%)", "金额(元)"}, ui::Color::rgba(0.3, 0.5, 0.75));
}

std::shared_ptr<ui::View> VeskBusiness_ZGAddSplittaskViewController::viewForFooter(ui::TableView&, std::size_t) {
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, splitScreenWidth(), 34));
  footer->setBackgroundColor(ui::Color::whiteColor());
  // Built anew whenever the table asks for the footer; it adds a row through the staff picker, so
  // a row exists only together with a person.
  auto add = signButton("+", ui::Color::blueColor(), ui::Color::greenColor(), ui::Rect(0, 0, 80, 30));
  add->setCornerRadius(0);
  std::weak_ptr<VeskBusiness_ZGAddSplittaskViewController> weak =
      sharedAs<VeskBusiness_ZGAddSplittaskViewController>();
  onTap(*add, [weak] {
    if (auto s = weak.lock()) s->addClick();
  });
  footer->addSubview(add);
  return footer;
}

std::vector<ui::TableViewRowAction> VeskBusiness_ZGAddSplittaskViewController::editActionsForRow(ui::TableView&,
                                                                                                ui::IndexPath) {
  std::weak_ptr<VeskBusiness_ZGAddSplittaskViewController> weak =
      sharedAs<VeskBusiness_ZGAddSplittaskViewController>();
  return {{"删除", ui::TableViewRowAction::Style::Default, std::nullopt,
           [weak](const ui::TableViewRowAction&, ui::IndexPath path) {
             if (auto s = weak.lock()) s->deleteRow(path.row);
           }}};
}

}  // namespace business
