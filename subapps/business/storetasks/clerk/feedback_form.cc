/*
 * Runs a nine-row form that reports a shortage of goods. The cells are built once in viewDidLoad
 * and kept, so the text fields themselves hold the input and typed reads it back by row. Searching
 * the code fills goodDict_, which feeds rows 2 to 5; the date popup fills
 * anticipatedDatesSoldOut_; submitClick needs both, plus days and quantity, before it sends. Both
 * calls answer to VeskStoreRequestFinished, which tells them apart by tag. Code, days and quantity
 * are stored as they are edited and return on the next opening; the date and the goods have to be
 * chosen again.
 */
#include "subapps/business/storetasks/clerk/feedback_form.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/storetasks/store_task_records.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kPickDate[] = "点击选择日期";
constexpr char kGreySix[] = "#666666";
// Rows 0–5: the label and the goods record's key shown (row 0: the name).
constexpr struct {
  const char* title;
  // Empty for row 1 too, which holds the code field instead of a detail text; lookups by key start
  // at row 2.
  const char* key;
} kPlainRows[] = {{"反馈人", ""},    {"商品代码", ""},         {"商品", "goodsName"},
                  {"品类", "divisionName"}, {"品牌", "cnText"}, {"缺货类型", "categoryName"}};
// Entry i is table row 6 + i and has the type i + 1, so the quantity, entry 2, is row 8 and type
// "3".
constexpr const char* kEntryTitles[] = {"预计售完日期", "离售完天数", "数量"};

std::string storedText(const char* key) {
  const Value v = VeskStore_Utilities::valueForKey(key);
  return v.isString() ? v.string() : "";
}

void styleField(ui::TextField& field) {
  field.setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field.setFont(ui::Font::systemFont(13));
  field.setClearButtonMode(ui::TextFieldViewMode::Always);
}

}  // namespace

// ---- VeskStore_DatePickerView ----

VeskStore_DatePickerView::VeskStore_DatePickerView(const ui::Rect& frame) : XDS_DatePickerView(frame) {
  // From the moment it is built on, with no end.
  datePicker().setMinimumDate(platform::wallNow());
  datePicker().setMaximumDate(std::nullopt);
}

// ---- Cells ----

VeskStore_AddTaskCell::VeskStore_AddTaskCell() : ui::TableViewCell(ui::TableViewCellStyle::Value1, "VeskStore_AddTaskCell") {
  textField_ = std::make_shared<ui::TextField>(ui::Rect());
  styleField(*textField_);
  textField_->setPlaceholder("请输入商品代码");
  textField_->setKeyboardType(ui::KeyboardType::NumberPad);
  searchButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  searchButton_->setTitle("搜索");
  searchButton_->setTag(10000);
  searchButton_->setTitleColor(ui::Color::blackColor());
  searchButton_->titleLabel().setFont(ui::Font::systemFont(13));
  searchButton_->setBorderWidth(0.5);
  searchButton_->setBorderColor(ui::Color::lightGrayColor());
  searchButton_->setCornerRadius(5);
  contentView().addSubview(textField_);
  contentView().addSubview(searchButton_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Sizes scale with the screen's width over 375, while positions count from the cell's own right
// edge. In a cell 375 wide and 55 high on a 375-point screen the button starts at 375 - 5 - 50 =
// 320, the field at 320 - 10 - 175 = 135, and both sit 12.5 from the top.
void VeskStore_AddTaskCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double s = ui::Screen::bounds().width() / 375;
  const double h = bounds().height();
  const double buttonX = bounds().width() - 5 * s - 50 * s;
  searchButton_->setFrame(ui::Rect(buttonX, (h - 30 * s) / 2, 50 * s, 30 * s));
  textField_->setFrame(ui::Rect(buttonX - 10 * s - 175 * s, (h - 30 * s) / 2, 175 * s, 30 * s));
}

VeskStore_AddStoreTextFieldTableViewCell::VeskStore_AddStoreTextFieldTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, "VeskStore_AddStoreTextFieldTableViewCell") {
  const double w = ui::Screen::bounds().width();
  textField_ = std::make_shared<ui::TextField>(ui::Rect(w - 140, 5, 100, 30));
  styleField(*textField_);
  textField_->setReturnKeyType(ui::ReturnKeyType::Done);
  unitLabel_ = std::make_shared<ui::Label>(ui::Rect(w - 35, 5, 30, 30));
  unitLabel_->setText("天");
  unitLabel_->setTextAlignment(ui::TextAlignment::Center);
  unitLabel_->setTextColor(ui::Color::blackColor());
  unitLabel_->setFont(ui::Font::systemFont(13));
  // Lies exactly over the text field; cellWithText hides one of the two.
  dateButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, textField_->frame());
  dateButton_->titleLabel().setFont(ui::Font::systemFont(13));
  dateButton_->setTitleColor(VeskStore_Utilities::colorWithHexString(kGreySix));
  dateButton_->setBorderWidth(0.5);
  dateButton_->setBorderColor(ui::Color::lightGrayColor());
  dateButton_->setCornerRadius(5);
  for (const std::shared_ptr<ui::View>& v :
       {std::static_pointer_cast<ui::View>(textField_), std::static_pointer_cast<ui::View>(unitLabel_),
        std::static_pointer_cast<ui::View>(dateButton_)}) {
    contentView().addSubview(v);
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The type picks the controls: "1" shows the date button, "2" the field with its unit, "3" the
// field alone. The record must be complete, since title, text and visibility are set from it on
// each call.
void VeskStore_AddStoreTextFieldTableViewCell::cellWithText(const Dictionary& record) {
  const std::string description = record.stringForKey("description");
  const std::string type = record.stringForKey("type");
  textLabel().setText(record.stringForKey("title"));
  if (textField_->text() != description) textField_->setText(description);
  dateButton_->setTitle(description.empty() ? kPickDate : description);
  dateButton_->setHidden(type != "1");
  textField_->setHidden(type == "1");
  unitLabel_->setHidden(type != "2");
}

// ---- VeskStore_AddStoreViewController ----

void VeskStore_AddStoreViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Laid out below the bars, as the frames are given.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  const NavigationBarConfig bar(BarFamily::Store);
  // Weak, because the cells, buttons and observers that store these blocks must not keep the
  // controller alive.
  std::weak_ptr<VeskStore_AddStoreViewController> weak = sharedAs<VeskStore_AddStoreViewController>();
  bar.title("缺货反馈", navigationItem());
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->returnBack();
  });
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width();
  addStoreTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, w, screen.height()), ui::TableViewStyle::Grouped);
  addStoreTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  addStoreTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  addStoreTableView_->setBackgroundColor(kGroupedTableBackground);
  view()->addSubview(addStoreTableView_);

  const ui::Font rowFont = ui::Font::systemFont(w * 15 / 375);
  const ui::Color grey = VeskStore_Utilities::colorWithHexString(kGreySix);
  // Row 1 is also kept as codeCell_, which the code after the loop uses, so it has to be created
  // here.
  for (int row = 0; row < 6; ++row) {
    auto cell = row == 1 ? std::shared_ptr<ui::TableViewCell>(codeCell_ = std::make_shared<VeskStore_AddTaskCell>())
                         : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "VeskStore_AddStoreCell");
    cell->textLabel().setText(kPlainRows[row].title);
    cell->textLabel().setFont(row == 1 ? ui::Font::systemFont(13) : rowFont);
    cell->textLabel().setTextColor(grey);
    cell->detailTextLabel().setFont(rowFont);
    cell->detailTextLabel().setTextColor(grey);
    plainCells_[row] = cell;
  }
  // What was typed last time, as it will be sent.
  codeCell_->textField().setText(storedText(kCodeDefault));
  codeCell_->textField().addAction(ui::kControlEventEditingChanged, [weak](ui::Control&, ui::ControlEvent) {
    auto s = weak.lock();
    if (!s) return;
    // Stored on every edit, not on submit, so the text is kept when the form is left unsent.
    VeskStore_Utilities::setUserDefaultWithValue(Value(s->typed(1)), kCodeDefault);
    // Goods looked up for another code are not this code's.
    if (!s->goodDict_.empty()) {
      s->goodDict_.clear();
      s->fillPlainRows();
    }
  });
  onTap(codeCell_->searchButton(), [weak] {
    if (auto s = weak.lock()) s->searchButtonClick();
  });
  // The date has no stored default, so its slot is empty and the loop gives it a blank description
  // without a lookup.
  const char* defaults[] = {"", kDaysDefault, kQuantityDefault};
  for (int i = 0; i < 3; ++i) {
    auto cell = std::make_shared<VeskStore_AddStoreTextFieldTableViewCell>();
    cell->textLabel().setFont(ui::Font::systemFont(13));
    cell->textLabel().setTextColor(grey);
    cell->cellWithText(Dictionary{{"title", Value(kEntryTitles[i])},
                                  {"description", Value(i == 0 ? "" : storedText(defaults[i]))},
                                  {"type", Value(std::to_string(i + 1))}});
    if (i == 0) {
      onTap(cell->dateButton(), [weak] {
        if (auto s = weak.lock()) s->addStoreViewControllerButtonClick();
      });
    } else {
      // Copied for the lambda, which runs after the array and the loop variable are gone.
      const char* key = defaults[i];
      const int row = 6 + i;
      cell->textField().addAction(ui::kControlEventEditingChanged, [weak, key, row](ui::Control&, ui::ControlEvent) {
        if (auto s = weak.lock()) VeskStore_Utilities::setUserDefaultWithValue(Value(s->typed(row)), key);
      });
    }
    entryCells_[i] = cell;
  }
  // At a width of 375 the button is 355 by 45, set 10 in from the left and 7.5 down in the
  // 60-point footer.
  const double bw = w * 355 / 375, bh = w * 45 / 375;
  submitButton_ = VeskStore_Utilities::buttonWithFrame(
      ui::Rect((w - bw) / 2, (60 - bh) / 2, bw, bh), subAppImage("veskstore_red_normal.png"),
      subAppImage("veskstore_red_press.png"), "提交反馈", ui::Color::whiteColor(), ui::Color::whiteColor(),
      ui::Font::systemFont(13), 3, [weak] {
        if (auto s = weak.lock()) s->submitClick();
      });
  submitButton_->setTag(11);
  fillPlainRows();
  codeCell_->textField().setDelegate(sharedAs<ui::TextFieldDelegate>());
  for (const auto& cell : entryCells_) cell->textField().setDelegate(sharedAs<ui::TextFieldDelegate>());
  endEditingOnTapOutside(*view());
  observeKeyboard(this, [weak](const Dictionary& info, bool showing) {
    if (auto s = weak.lock()) s->followKeyboard(info, showing);
  });
}

// The form is the delegate of the code field and the three entry fields; Return closes the
// keyboard and sends nothing.
bool VeskStore_AddStoreViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

VeskStore_AddStoreViewController::~VeskStore_AddStoreViewController() {
  // Undoes the keyboard observation begun in viewDidLoad, which is registered under this pointer
  // and must not outlive it.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void VeskStore_AddStoreViewController::followKeyboard(const Dictionary& info, bool showing) {
  // isShow_ turns true when a goods lookup brings a record; while it is false the table does not
  // move.
  if (isShow_) moveWithKeyboard(*addStoreTableView_, info, showing, 50);
}

void VeskStore_AddStoreViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  addStoreTableView_->reloadData();
}

void VeskStore_AddStoreViewController::viewWillDisappear(bool animated) {
  // Requests still running are stopped so that their answers do not arrive at a form being left.
  for (const auto& r : requestArray_) r->veskRequestStop();
  requestArray_.clear();
  ViewController::viewWillDisappear(animated);
}

// Valid for rows 1, 6, 7 and 8. The others have no entry here: row 5, say, would index entryCells_
// at -1.
std::string VeskStore_AddStoreViewController::typed(int row) const {
  if (row == 1) return codeCell_->textField().text();
  return entryCells_[row - 6]->textField().text();
}

// Has to follow a change of goodDict_ in either direction: a new record fills rows 2 to 5, and
// after an edit of the code has cleared it they must not go on showing the old goods.
void VeskStore_AddStoreViewController::fillPlainRows() {
  plainCells_[0]->detailTextLabel().setText(UserinfoUtil::getEmpName());
  for (int row = 2; row < 6; ++row) {
    plainCells_[row]->detailTextLabel().setText(valueText(goodDict_[kPlainRows[row].key]));
    plainCells_[row]->setNeedsLayout();
  }
}

void VeskStore_AddStoreViewController::returnBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskStore_AddStoreViewController::send(const StoreTaskCall& call) {
  // A call that yields no request adds nothing; the others are kept so that viewWillDisappear can
  // stop them.
  if (auto r = sendStoreCall(call, sharedAs<VeskStoreRequestDelegate>(), *view())) requestArray_.push_back(r);
}

void VeskStore_AddStoreViewController::searchButtonClick() { send(goodsInfoCall(typed(1))); }

void VeskStore_AddStoreViewController::addStoreViewControllerButtonClick() {
  ui::Window* window = view()->window();
  if (!window) return;
  // Finds an earlier popup by its tag, so a second tap replaces it instead of stacking another.
  if (ui::View* old = window->viewWithTag(kDatePopupTag)) old->removeFromSuperview();
  auto popup = std::make_shared<VeskStore_DatePickerView>(ui::Screen::bounds());
  popup->setTag(kDatePopupTag);
  // The window holds the popup, which can thus outlive this form.
  std::weak_ptr<VeskStore_AddStoreViewController> weak = sharedAs<VeskStore_AddStoreViewController>();
  popup->XDSDatePickerViewButtonClick([weak](ui::Button&, const std::string& milliseconds) {
    if (auto s = weak.lock()) s->chooseDate(milliseconds);
  });
  window->addSubview(popup);
}

void VeskStore_AddStoreViewController::chooseDate(const std::string& milliseconds) {
  // The popup reports milliseconds as text; the form keeps the day, written like 2018-03-31, apart
  // from the cell because submitClick checks and sends this string.
  anticipatedDatesSoldOut_ = VeskStore_Utilities::TimeInterval(milliseconds, "yyyy-MM-dd");
  entryCells_[0]->cellWithText(Dictionary{
      {"type", Value("1")}, {"description", Value(anticipatedDatesSoldOut_)}, {"title", Value(kEntryTitles[0])}});
  addStoreTableView_->reloadData();
}

// The checks run in the order quantity, date, days, goods, and the first that fails shows its
// notice and ends the attempt.
void VeskStore_AddStoreViewController::submitClick() {
  const auto refuse = [this](const char* text) { VeskQRM_CommentConfig::showHudFailed(text, *view()); };
  if (typed(8).empty()) return refuse("请选择数量");
  if (anticipatedDatesSoldOut_.empty()) return refuse("请选择预计售完日期");
  if (typed(7).empty()) return refuse("请选择离售完天数");
  // Editing the code clears goodDict_, but the answer to an earlier search can still arrive
  // afterwards. Search 1001, change it to 1002, and the record for 1001 may land; comparing the
  // codes keeps it from being sent under the new one.
  if (goodDict_.empty() || valueText(goodDict_["goodsCode"]) != typed(1)) return refuse("请先搜索商品");
  send(insertFeedbackCall(goodDict_, anticipatedDatesSoldOut_, typed(7), typed(8)));
}

void VeskStore_AddStoreViewController::VeskStoreRequestFinished(VeskStoreRequest& r) {
  forgetRequest(requestArray_, r);
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  // Tag 102 marks the answer to the submitted feedback; any other tag is taken as a goods lookup.
  if (r.tag() == 102) {
    if (answer["result"] == Value("success")) {
      VeskQRM_CommentConfig::showHudSuccess("提交成功", *view());
      std::weak_ptr<VeskStore_AddStoreViewController> weak = sharedAs<VeskStore_AddStoreViewController>();
      // Pops after the notice has had its time; the weak pointer covers a form that was closed and
      // freed in the meantime.
      platform::dispatchAfterMain(VeskQRM_CommentConfig::kNoticeSeconds, [weak] {
        if (auto s = weak.lock()) s->returnBack();
      });
    }
    noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
    return;
  }
  if (answer["result"].isDictionary()) {
    goodDict_ = answer["result"].dictionary();
    isShow_ = true;
  }
  noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
  fillPlainRows();
  addStoreTableView_->reloadData();
}

void VeskStore_AddStoreViewController::VeskStoreRequestFailed(VeskStoreRequest&) { noticeFailed(*view()); }

void VeskStore_AddStoreViewController::VeskStoreRequestTimeOut(VeskStoreRequest&) { noticeTimedOut(*view()); }

std::size_t VeskStore_AddStoreViewController::numberOfRows(ui::TableView&, std::size_t) { return 9; }

std::shared_ptr<ui::TableViewCell> VeskStore_AddStoreViewController::cellForRow(ui::TableView&, ui::IndexPath path) {
  // The kept cells are returned instead of dequeued ones, so typed text survives scrolling and
  // reloadData. Below, the min maps a row past 8 to the last cell.
  if (path.row < 6) return plainCells_[path.row];
  return entryCells_[std::min<std::size_t>(path.row, 8) - 6];
}

double VeskStore_AddStoreViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ui::Screen::bounds().width() * 55 / 375;
}

std::optional<double> VeskStore_AddStoreViewController::heightForHeader(ui::TableView&, std::size_t) { return 0.1; }
// Must agree with the 60 in viewForFooter and in the button's frame, or the button is no longer
// centred.
std::optional<double> VeskStore_AddStoreViewController::heightForFooter(ui::TableView&, std::size_t) { return 60; }

std::shared_ptr<ui::View> VeskStore_AddStoreViewController::viewForFooter(ui::TableView&, std::size_t) {
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), 60));
  // The form has a single submit button, so it is taken out of the previous footer before it
  // enters the new one.
  submitButton_->removeFromSuperview();
  footer->addSubview(submitButton_);
  return footer;
}

void VeskStore_AddStoreViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
}

}  // namespace business
