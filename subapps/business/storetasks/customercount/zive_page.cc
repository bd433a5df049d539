/*
 * Shows the device's stored customer counts by day and hour, adds one for each code scanned and
 * uploads single slots on request. Drawing works from three vectors filled by reloadFromStore, in
 * which one index stands for the same day; the table callbacks do not query the store. A scan
 * writes to the store alone and shows up when the page next appears. An upload remembers its day
 * and slot, and the three request callbacks act just for the request held in uploading_; a success
 * marks the slot in the store and reloads the vectors.
 */
#include "subapps/business/storetasks/customercount/zive_page.h"

#include "apps/ui/scanner_view_controller.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/log.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/customercount/zive_store.h"
#include "subapps/business/storetasks/manager/sales_task_records.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr std::int64_t kUploadTag = 111;
constexpr ui::Color kUploadColour = ui::Color::rgba(0.2, 0.8, 1.0);
constexpr ui::Color kUploadedColour = ui::Color::grey(0.4);

std::shared_ptr<ui::Label> plainLabel(const ui::Rect& frame, const std::string& text, double size,
                                      ui::Color colour = ui::Color::blackColor()) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(colour);
  return label;
}

Zive_SQLite& zive() { return Zive_SQLite::shareInstance(); }

}  // namespace

// Nothing added here names the day or slot, so the page has to remember by itself which row an
// answer belongs to.
StoreTaskCall uploadScanInfoCall() {
  StoreTaskCall c = storeTaskCall("scanCode/uploadScanInfo", kUploadTag, "sm001", "1060", kSaleTargetPostKey);
  c.add("amount", "0");
  // The token is read when the call is built, so each upload takes the one held at that moment.
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

// ---- the row ----

ZiveTableViewCell::ZiveTableViewCell() : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(ui::Color::grey(0.8));
  // Columns are placed from the right edge: at a width of 320 the caption starts at 120, the count
  // at 185 and the button at 240. The caption's frame reaches 240 and so lies under the count,
  // which is added after it.
  const double w = ui::Screen::bounds().width();
  timeLabel = plainLabel(ui::Rect(5, 0, 100, 40), "", 14);
  contentView().addSubview(timeLabel);
  contentView().addSubview(plainLabel(ui::Rect(w - 80 - 120, 0, 120, 40), "扫码次数:", 14));
  countLabel = plainLabel(ui::Rect(w - 135, 0, 50, 40), "", 14);
  contentView().addSubview(countLabel);
  loadButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 80, 0, 80, 40));
  loadButton->setTitleColor(ui::Color::whiteColor());
  contentView().addSubview(loadButton);
}

// Sets the title and the colour for both states, because a reused cell still carries those of the
// row it showed before.
void ZiveTableViewCell::fill(const Dictionary& row, bool uploaded) {
  timeLabel->setText(row.stringForKey("_times"));
  countLabel->setText(row.stringForKey("_updateCount"));
  loadButton->setTitle(uploaded ? kZiveUploaded : kZiveUpload);
  loadButton->setBackgroundColor(uploaded ? kUploadedColour : kUploadColour);
}

// ---- the page ----

ZiveMainViewController::~ZiveMainViewController() {
  // A reply after the page has gone is dropped.
  if (uploading_) uploading_->veskRequestStop();
}

void ZiveMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, "集客");
  // The page's navigation item holds the button and the button holds this closure; a strong
  // pointer here would keep the page alive in a circle.
  std::weak_ptr<ZiveMainViewController> weak = sharedAs<ZiveMainViewController>();
  auto scanButton = KTWUtilities::buttonWithImage(subAppImage("scaningWhite.png"), [weak] {
    if (auto s = weak.lock()) s->scan();
  });
  scanButton->setFrame(ui::Rect(0, 0, 22, 22));
  scanButton->setTag(300);
  navigationItem().setRightBarButtonItem(barItemWithView(scanButton));

  const ui::Rect screen = ui::Screen::bounds();
  hint_ = plainLabel(ui::Rect(10, 0, screen.width() - 20, 30), kZiveHint, 11, ui::Color::lightGrayColor());
  view()->addSubview(hint_);
  // The table begins right under the hint, which is 30 high, and its height is reduced by the same
  // 30.
  ziveTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 30, screen.width(), screen.height() - 30 - 64),
                                                   ui::TableViewStyle::Plain);
  ziveTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  ziveTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  ziveTableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect(0, 0, screen.width(), 0)));
  view()->addSubview(ziveTableView_);
  // Runs at each load of the page. On a device that has the table the statement fails without
  // touching the rows, and on a new one it comes before the first read in viewWillAppear.
  zive().createScanTable(kZiveTable);
}

// Coming back from the scanner passes through here, which is how fresh scans reach the screen.
void ZiveMainViewController::viewWillAppear(bool animated) {
  KTWRootViewController::viewWillAppear(animated);
  reloadFromStore();
}

// Reads the days first, then the rows and the total of each, pushing once to both vectors per day
// so that their indexes match sectionArray_.
void ZiveMainViewController::reloadFromStore() {
  sectionArray_ = zive().selectDateFromTable(kZiveTable);
  dayRows_.clear();
  dayTotals_.clear();
  for (const std::string& day : sectionArray_) {
    dayRows_.push_back(zive().selectInfoFromTable(kZiveTable, day));
    dayTotals_.push_back(zive().selectCountFromTable(kZiveTable, day));
  }
  // Comes last, so the table does not ask for cells while the vectors are half filled.
  ziveTableView_->reloadData();
}

std::string ZiveMainViewController::currentDay() {
  return platform::DateFormatter("yyyy-MM-dd").format(platform::wallNow());
}

std::string ZiveMainViewController::currentSlot() {
  // The minutes in the pattern are fixed zeros: a scan at 14:37 gives "14:00", so all reads within
  // one hour share a slot.
  return platform::DateFormatter("HH:00").format(platform::wallNow());
}

void ZiveMainViewController::scan() {
  auto scanner = std::make_shared<apps::ScannerViewController>();
  scanner->setProcessType(1);
  scanner->setScannerDelegate(sharedAs<apps::ScannerViewDelegate>());
  // With no navigation controller the scanner is dropped again and nothing happens.
  if (auto* nav = navigationController()) nav->pushViewController(scanner, true);
}

void ZiveMainViewController::barcodeFound(ui::ViewController&, const std::string&) {
  // The code's text is not kept: a read is one customer.
  zive().recordScan(kZiveTable, currentDay(), currentSlot());
  platform::debugLog("集客: 扫码计数");
}

// The slot's state is asked from the store, not from the drawn rows. A slot without rows counts as
// uploaded there and sends nothing. While one upload is on its way, a tap on another row is
// dropped, not queued.
void ZiveMainViewController::upload(const std::string& date, const std::string& time) {
  if (zive().selectisPushFromTable(kZiveTable, date, time) || uploading_) return;
  auto sent = sendBusinessCall(uploadScanInfoCall(), sharedAs<VeskBusinessRequestDelegate>(), *view());
  // Nothing has been stored yet at this point, so the next tap can try again.
  if (!sent) return;
  uploading_ = sent;
  // The success handler marks the row by these two texts, not by anything in the answer.
  uploadDate_ = date;
  uploadTime_ = time;
}

void ZiveMainViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  // A callback from a request other than the current one must not clear the current upload or mark
  // its slot.
  if (&r != uploading_.get()) return;
  // The move empties uploading_, so a new upload may start, while the local pointer keeps the
  // request behind r alive until the end of this method.
  auto keep = std::move(uploading_);
  VeskQRM_CommentConfig::hideHud(*view());
  // An answer of another shape leaves the slot unmarked, so it can be sent again.
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  if (answer["result"] == Value("success")) {
    zive().updateisPushbyTable(kZiveTable, uploadDate_, uploadTime_);
    // Refreshes the cached rows, without which the button would keep offering the upload.
    reloadFromStore();
  }
  noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
}

void ZiveMainViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  if (&r != uploading_.get()) return;
  // This may release the last reference to the request, so r is not used after it. The slot keeps
  // its state and can be tapped again.
  uploading_.reset();
  noticeFailed(*view());
}

void ZiveMainViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  if (&r != uploading_.get()) return;
  // As with a failure, the pointer has to be cleared here, or upload would turn down each later
  // tap.
  uploading_.reset();
  noticeTimedOut(*view());
}

std::size_t ZiveMainViewController::numberOfSections(ui::TableView&) { return sectionArray_.size(); }

std::size_t ZiveMainViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section < dayRows_.size() ? dayRows_[section].size() : 0;
}

std::shared_ptr<ui::TableViewCell> ZiveMainViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  // The cast gives null both for an empty queue and for a cell of another type; a new cell is made
  // in either case.
  auto cell = std::dynamic_pointer_cast<ZiveTableViewCell>(table.dequeueReusableCell(ZiveTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ZiveTableViewCell>();
  if (path.section >= dayRows_.size()) return cell;
  const auto& rows = dayRows_[path.section];
  if (path.row >= rows.size()) return cell;
  const Dictionary& row = rows[path.row];
  const std::string date = row.stringForKey("_dates");
  const std::string time = row.stringForKey("_times");
  // The slot's last row decides, as the store's own upload check reads it.
  std::string state;
  // The loop runs to the end so that a later row wins: with 09:00 stored first as "1" and then as
  // "0", both rows offer "上传".
  for (const Dictionary& r : rows)
    if (r.stringForKey("_times") == time) state = r.stringForKey("_isPush");
  cell->fill(row, state != "0" && !state.empty());
  // The closure gets copies of the day and the slot, since row points into dayRows_, which the
  // next reload replaces.
  std::weak_ptr<ZiveMainViewController> weak = sharedAs<ZiveMainViewController>();
  // A reused row's button acts for the row it shows now.
  retap(*cell->loadButton, [weak, date, time] {
    if (auto s = weak.lock()) s->upload(date, time);
  });
  return cell;
}

std::shared_ptr<ui::View> ZiveMainViewController::viewForHeader(ui::TableView&, std::size_t section) {
  const double w = ui::Screen::bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, 40));
  header->setBackgroundColor(ui::Color::grey(0.6));
  if (section >= sectionArray_.size()) return header;
  const std::string& day = sectionArray_[section];
  header->addSubview(plainLabel(ui::Rect(10, 0, w - 110, 40), day, 13, ui::Color::whiteColor()));
  // The total is the day's largest running count, not a sum over the rows shown below it.
  const long long total = section < dayTotals_.size() ? dayTotals_[section] : 0;
  header->addSubview(
      plainLabel(ui::Rect(w - 100, 0, 100, 40), "当日总数:" + std::to_string(total), 13, ui::Color::whiteColor()));
  return header;
}

// A tap on the row just clears its highlight; uploading goes through the button.
void ZiveMainViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) { table.deselectRow(path, true); }

}  // namespace business
