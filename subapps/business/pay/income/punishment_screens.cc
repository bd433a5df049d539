/*
 * Lists rewards and penalties by month on side-by-side pages, lets the user choose a period, and
 * shows one entry in detail. Nothing is requested until setPeriod stores a period; from then on it
 * and the page changes go through requestForPunishment, whose answers are filed in cache_ under
 * period and page. The tables read only that cache, through result and months, so a reload shows
 * whatever is stored for the current period. A tapped row hands its cell's copy of the entry to
 * the detail screen.
 */
#include "subapps/business/pay/income/punishment_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/pay/income/award_screens.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/date_helpers.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

double pageWidth() { return ui::Screen::bounds().width(); }

// Pages 1 and 2 take fscore as their number, the other pages famount. The value, the icon and the
// reward test all depend on this choice, so they agree within a row.
bool pointsPage(int page) { return page == 1 || page == 2; }

double shownNumber(const KTWPunishmentModel& model, int page) {
  return Value(pointsPage(page) ? model.fscore : model.famount).doubleValue();
}

}  // namespace

// Words a section header relative to the current month. If that is "202405", then "202405" gives
// "本月", "202403" gives "03月" and "202312" gives "2023年12月".
std::string getPunishmentMonth(const std::string& month) {
  const std::string current = getNeededTime(1).stringForKey("endDate");
  if (month == current) return "本月";
  // Has to come before the last line, where substr(6) throws on fewer than six characters.
  if (month.size() < 6) return month;
  if (month.substr(0, 4) == current.substr(0, 4)) return month.substr(4) + "月";
  return month.substr(0, 4) + "年" + month.substr(4, 2) + "月" + month.substr(6);
}

// "202403" becomes "2024/03"; a bare year such as "2024" stays as it is, without a trailing slash.
std::string punishmentSlashMonth(const std::string& month) {
  if (month.size() <= 4) return month;
  return month.substr(0, 4) + "/" + month.substr(4);
}

std::string punishmentStatus(const std::string& status) { return status == "执行" ? "已执行" : status; }

std::string punishmentValue(const KTWPunishmentModel& model, int page) { return twoDecimals(shownNumber(model, page)); }

// The sign alone decides, and zero counts as a penalty.
bool punishmentIsReward(const KTWPunishmentModel& model, int page) { return shownNumber(model, page) > 0; }

// ---- List row ----

KTWPunishmentMainTableViewCell::KTWPunishmentMainTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      time_(KTWUtilities::labelWithFont(12, "999999")),
      score_(KTWUtilities::labelWithFont(18, "000000")),
      source_(KTWUtilities::labelWithFont(12, "999999")),
      status_(KTWUtilities::labelWithFont(12, "999999")),
      icon_(std::make_shared<ui::ImageView>()) {
  status_->setTextAlignment(ui::TextAlignment::Right);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{time_, icon_, score_, source_, status_}) {
    contentView().addSubview(v);
  }
}

// Cells are reused, so each call sets every label and the icon again. The entry is also copied
// into model, because didSelectRow reads it back from the cell rather than from the cache.
void KTWPunishmentMainTableViewCell::fill(const KTWPunishmentModel& entry, int page) {
  model = entry;
  time_->setText(entry.fmonth.empty() ? "" : punishmentSlashMonth(entry.fmonth));
  const std::string& shown = pointsPage(page) ? entry.fscore : entry.famount;
  // An entry without a value gets an empty image, which wipes the icon left by the row that used
  // this cell before.
  icon_->setImage(shown.empty() ? ui::Image()
                                : subAppImage(punishmentIsReward(entry, page) ? "PunishmentReward" : "PunishmentPunish"));
  score_->setText(punishmentValue(entry, page));
  source_->setText("来源：" + entry.freason);
  status_->setText(punishmentStatus(entry.status));
  setNeedsLayout();
}

// Frames are worked out afresh from the content view's current width. If scaled() returned its
// input, a row 375 wide would have the time at 15 to 85, the icon at 90 to 124, the texts from 154
// with a width of 131, and the status at 275 to 355.
void KTWPunishmentMainTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  const double h = b.height();
  time_->setFrame(ui::Rect(scaled(15), (h - 15) / 2, scaled(70), 15));
  icon_->setFrame(ui::Rect(scaled(90), (h - scaled(34)) / 2, scaled(34), scaled(34)));
  const double textX = icon_->frame().maxX() + scaled(30);
  score_->setFrame(ui::Rect(textX, scaled(16), b.width() - textX - scaled(90), scaled(22)));
  source_->setFrame(ui::Rect(textX, score_->frame().maxY(), b.width() - textX - scaled(90), 15));
  status_->setFrame(ui::Rect(b.width() - scaled(20) - scaled(80), (h - 15) / 2, scaled(80), 15));
}

// ---- KTWPunishmentMainViewController ----

KTWPunishmentMainViewController::~KTWPunishmentMainViewController() { trackPageLeave(kModuleId); }

void KTWPunishmentMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  currentPage_ = 0;
  setNaviTitle("奖  罚");
  // The bar item lives as long as this screen, so a strong pointer in its handler would keep the
  // screen alive for good.
  std::weak_ptr<KTWPunishmentMainViewController> weak = sharedAs<KTWPunishmentMainViewController>();
  setRightBarItemWithType(1, "PunishmentSelect", [weak] {
    if (auto self = weak.lock()) self->toSelectVC();
  });
  createTopView();
  createScrollwView();
  createNoDataView();
  // Pairs with trackPageLeave in the destructor, so the visit lasts as long as the object, not
  // just while the screen is in front.
  trackPageEnter(kModuleId);
}

void KTWPunishmentMainViewController::createTopView() {
  const double w = pageWidth();
  auto bar = KTWUtilities::viewWithBgColor("ffffff");
  bar->setFrame(ui::Rect(0, 0, w, scaled(40)));
  view()->addSubview(bar);
  // The row is cut into kPages buttons and kPages - 1 gaps of the same width, inside margins of
  // 30. Four pages, for instance, would give 315 / 7 = 45 each.
  const double bw = scaled((375.0 - 60) / (2 * kPages - 1));
  std::weak_ptr<KTWPunishmentMainViewController> weak = sharedAs<KTWPunishmentMainViewController>();
  for (int i = 0; i < kPages; ++i) {
    // The real handler needs the button's own pointer, which exists only after this call, so an
    // empty one is passed and onTap sets the other below. The tag is the page number and later
    // indexes tables_.
    auto button = KTWUtilities::buttonWithTitle(kPageTitles[i], 14, "666666", "028be6", static_cast<unsigned>(i), [] {});
    ui::Button* raw = button.get();
    onTap(*button, [weak, raw] {
      if (auto self = weak.lock()) self->punishMainTopButtonClick(*raw);
    });
    button->setFrame(ui::Rect(scaled(30) + 2 * i * bw, 0, bw, scaled(39)));
    button->setSelected(i == 0);
    bar->addSubview(button);
    buttons_[i] = button;
  }
  indicator_ = KTWUtilities::viewWithBgColor("028be6", 1);
  indicator_->setFrame(ui::Rect(0, scaled(38), scaled(45), scaled(2)));
  // Only x is taken from the button; y stays, which keeps the bar at the bottom edge of the row.
  indicator_->setCenter({buttons_[0]->center().x, indicator_->center().y});
  bar->addSubview(indicator_);
}

void KTWPunishmentMainViewController::createScrollwView() {
  const double w = pageWidth();
  const double top = scaled(40);
  const double h = view()->bounds().height() - top;
  // This controller is the delegate of the pager and of the tables inside it, which is why
  // scrollViewDidScroll has to check who is calling.
  pager_ = KTWUtilities::scrollwViewWithAgent(sharedAs<ui::TableViewDelegate>());
  pager_->setFrame(ui::Rect(0, top, w, h));
  pager_->setContentSize({kPages * w, h});
  view()->addSubview(pager_);
  auto content = KTWUtilities::viewWithBgColor("ffffff");
  // The content view starts at the pager's origin, so a table's frame is also its place in the
  // pager. punishMainTopButtonClick relies on that when it scrolls to a frame.
  content->setFrame(ui::Rect(0, 0, kPages * w, h));
  pager_->addSubview(content);
  for (int i = 0; i < kPages; ++i) {
    auto table =
        KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
    table->setFrame(ui::Rect(i * w, 0, w, h));
    table->setTag(10 + i);
    table->setEstimatedRowHeight(50);
    table->registerClass(KTWPunishmentMainTableViewCell::kReuseIdentifier,
                         [] { return std::make_shared<KTWPunishmentMainTableViewCell>(); });
    content->addSubview(table);
    tables_[i] = table;
  }
}

void KTWPunishmentMainViewController::createNoDataView() {
  const ui::Rect s = ui::Screen::bounds();
  // A single view serves all the pages. It is built here but attached to nothing; handle puts it
  // on the table whose answer came back empty.
  noData_ = KTWUtilities::viewWithBgColor("f9f9f9");
  noData_->setFrame(ui::Rect(0, 0, s.width(), s.height()));
  noData_->setTag(kNoDataTag);
  auto picture = std::make_shared<ui::ImageView>(subAppImage("PunishmentNoData"));
  picture->setFrame(ui::Rect((s.width() - scaled(75)) / 2, scaled(100), scaled(75), scaled(60)));
  noData_->addSubview(picture);
  auto label = KTWUtilities::labelWithText("暂无数据", 19, "999999");
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFrame(ui::Rect(0, picture->frame().maxY() + scaled(35), s.width(), scaled(24)));
  noData_->addSubview(label);
}

void KTWPunishmentMainViewController::toSelectVC() {
  auto filter = std::make_shared<KTWPunishmentSelectViewController>();
  std::weak_ptr<KTWPunishmentMainViewController> weak = sharedAs<KTWPunishmentMainViewController>();
  // The filter calls this at most once per press of its finish button, and only with both months
  // filled in. If the list has gone by then, the period is dropped.
  filter->PunishSecletBlock = [weak](const Dictionary& period) {
    if (auto self = weak.lock()) self->setPeriod(period);
  };
  if (auto* nav = navigationController()) nav->pushViewController(filter, true);
}

// Names a period for the cache and for the requests under way, for example "202401-202403".
// Without a period it is empty.
std::string KTWPunishmentMainViewController::periodKey() const {
  if (!period_) return "";
  return period_->stringForKey("startdate") + "-" + period_->stringForKey("enddate");
}

// Null means either no period or no stored answer for this page. The pointer leads into cache_, so
// use it at once and don't hold it across handle, which may overwrite the entry.
const PunishmentMonths* KTWPunishmentMainViewController::result(int page) const {
  if (!period_) return nullptr;
  const auto it = cache_.find({periodKey(), page});
  return it == cache_.end() ? nullptr : &it->second;
}

// A section number is a position in this sorted list. The data source methods must all go through
// here, or a header and its rows could come from different months.
std::vector<std::string> KTWPunishmentMainViewController::months(int page) const {
  std::vector<std::string> out;
  if (const PunishmentMonths* r = result(page)) {
    for (const auto& [month, entries] : *r) out.push_back(month);
  }
  return sortByArray(std::move(out));
}

void KTWPunishmentMainViewController::setPeriod(const Dictionary& period) {
  period_ = period;
  // Every page shows the new period's results only, once they come.
  noData_->removeFromSuperview();
  // period_ is already the new one, so the reload shows stored entries for it if there are some
  // and otherwise empties the tables.
  for (auto& table : tables_) table->reloadData();
  // Asks even when an answer is stored, but just for the page in view; the others are asked for
  // when the user reaches them.
  requestForPunishment(currentPage_, true);
}

// Loads one page of the current period, unless the same load is already under way. With must
// false, a stored answer that has entries is enough and no request goes out.
void KTWPunishmentMainViewController::requestForPunishment(int page, bool must) {
  if (!period_ || page < 0 || page >= kPages) return;
  const Key key{periodKey(), page};
  if (inFlight_.contains(key)) return;
  if (!must) {
    const auto it = cache_.find(key);
    // An empty stored answer does not count. Coming back to such a page asks again, and the answer
    // also brings back the shared no-data view if another page has taken it meanwhile.
    if (it != cache_.end() && !it->second.empty()) return;
  }
  // Marked before the call, so that even an immediate answer finds the mark to erase.
  inFlight_.insert(key);
  // The callback holds the controller until the answer comes. It also keeps its own key, so a late
  // answer is filed under the period that asked for it, not the one chosen since.
  std::shared_ptr<KTWPunishmentMainViewController> self = sharedAs<KTWPunishmentMainViewController>();
  KTWNetManager::shareManager().request_PunishmentByPunishtype(
      std::to_string(page), *period_,
      [self, key](std::optional<PunishmentMonths> months, std::optional<StaffApiError> error) {
        tipStaffFailure(error);
        // Erased on failure too, otherwise this page could never be asked for again in this
        // period. A failure leaves cache_ untouched.
        self->inFlight_.erase(key);
        if (months) self->handle(key, std::move(*months));
      });
}

void KTWPunishmentMainViewController::handle(const Key& key, PunishmentMonths months) {
  // Read before the move, after which the contents of months can't be relied on.
  const bool empty = months.empty();
  cache_[key] = std::move(months);
  if (key.first != periodKey()) return;  // an earlier period's answer: kept, not shown
  ui::TableView& table = *tables_[key.second];
  if (empty) {
    table.addSubview(noData_);
    table.bringSubviewToFront(noData_.get());
    return;
  }
  // Taken away only from this table: if page 1 is showing the no-data view and page 0 gets
  // entries, page 1 must keep it.
  if (noData_->superview() == &table) noData_->removeFromSuperview();
  table.reloadData();
}

// Only scrolls. The highlight, the reload and the request follow from scrollViewDidScroll, so taps
// and swipes share one path.
void KTWPunishmentMainViewController::punishMainTopButtonClick(ui::Button& button) {
  pager_->scrollRectToVisible(tables_[button.tag()]->frame(), true);
}

void KTWPunishmentMainViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != pager_.get()) return;
  // Rounds to the nearest page: with a width of 375, an offset of 187 is still page 0 and 188 is
  // page 1. The clamp covers a pull beyond the ends, where an offset of -200 would otherwise give
  // page -1.
  const int page = std::clamp(static_cast<int>(std::floor(scrollView.contentOffset().x / pageWidth() + 0.5)), 0,
                              kPages - 1);
  // Only a new page counts: a swipe's many steps ask once.
  if (page != currentPage_) changeButtonSelectStatusWithTag(page);
}

void KTWPunishmentMainViewController::changeButtonSelectStatusWithTag(int page) {
  // Set first, so that further scroll steps on the same page no longer get past the test in
  // scrollViewDidScroll.
  currentPage_ = page;
  // Stored entries appear at once through the reload, and the request then returns early. Before a
  // period is chosen only the highlight moves.
  if (period_) {
    tables_[page]->reloadData();
    requestForPunishment(page, false);
  }
  for (auto& button : buttons_) {
    if (button->tag() == page) {
      button->setSelected(true);
      ui::Button* raw = button.get();
      ui::View* indicator = indicator_.get();
      ui::animate(0.3, [raw, indicator] { indicator->setCenter({raw->center().x, indicator->center().y}); });
    } else if (button->isSelected()) {
      button->setSelected(false);
    }
  }
}

std::size_t KTWPunishmentMainViewController::numberOfSections(ui::TableView& table) {
  return months(pageOf(table)).size();
}

std::size_t KTWPunishmentMainViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  const auto list = months(pageOf(table));
  if (section >= list.size()) return 0;
  // result can't be null here: list has entries only if months found that same result.
  return result(pageOf(table))->at(list[section]).size();
}

// Does no range check and counts on the table asking just for sections and rows it was told of.
// The cast holds because createScrollwView registers this one cell class under the identifier.
std::shared_ptr<ui::TableViewCell> KTWPunishmentMainViewController::cellForRow(ui::TableView& table,
                                                                               ui::IndexPath indexPath) {
  const int page = pageOf(table);
  auto cell = std::static_pointer_cast<KTWPunishmentMainTableViewCell>(
      table.dequeueReusableCell(KTWPunishmentMainTableViewCell::kReuseIdentifier));
  const auto list = months(page);
  cell->fill(result(page)->at(list[indexPath.section])[indexPath.row], page);
  return cell;
}

double KTWPunishmentMainViewController::heightForRow(ui::TableView&, ui::IndexPath) { return scaled(67); }

std::optional<double> KTWPunishmentMainViewController::heightForHeader(ui::TableView&, std::size_t) {
  return scaled(30);
}

std::shared_ptr<ui::View> KTWPunishmentMainViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  const auto list = months(pageOf(table));
  auto header = KTWUtilities::viewWithBgColor("f9f9f9");
  // The height has to match heightForHeader.
  header->setFrame(ui::Rect(0, 0, pageWidth(), scaled(30)));
  auto label = KTWUtilities::labelGrayThreeWithFont(14);
  label->setText(section < list.size() ? getPunishmentMonth(list[section]) : "");
  label->setFrame(ui::Rect(scaled(15), 0, pageWidth() - scaled(30), scaled(30)));
  header->addSubview(label);
  return header;
}

void KTWPunishmentMainViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  // The table may have no cell for this row, in which case nothing is pushed.
  auto* cell = dynamic_cast<KTWPunishmentMainTableViewCell*>(table.cellForRow(indexPath));
  if (!cell) return;
  auto detail = std::make_shared<KTWPunishmentDetailViewController>();
  // Set before the push, since the detail screen works out its title from the model when it loads.
  detail->model = cell->model;
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

// ---- KTWPunishmentSelectViewController ----

void KTWPunishmentSelectViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle("筛  选");
  std::weak_ptr<KTWPunishmentSelectViewController> weak = sharedAs<KTWPunishmentSelectViewController>();
  setRightBarItemWithType(0, "完成", [weak] {
    if (auto self = weak.lock()) self->selectFinish();
  });
  createSelectTopView();
}

// Builds three rows from top to bottom, each placed at the bottom edge of the one before. The
// helper lambdas borrow locals by reference and are used only within this call; the tap handlers
// outlive it and so capture by value.
void KTWPunishmentSelectViewController::createSelectTopView() {
  const double w = pageWidth();
  std::weak_ptr<KTWPunishmentSelectViewController> weak = sharedAs<KTWPunishmentSelectViewController>();
  auto row = [&](double y, double h) {
    auto box = KTWUtilities::viewWithBgColor("ffffff");
    box->setFrame(ui::Rect(0, y, w, h));
    view()->addSubview(box);
    return box;
  };
  auto separator = [&](ui::View& box) {
    auto line = KTWUtilities::viewWithBgColor("e9e9e9");
    line->setFrame(ui::Rect(0, box.bounds().height() - 1, w, 1));
    box.addSubview(line);
  };
  auto caption = [&](ui::View& box, const std::string& text) {
    auto label = KTWUtilities::labelWithText(text, 15, "666666");
    // Measured first, because the width found here decides where everything to the right of the
    // caption goes.
    label->sizeToFit();
    label->setFrame(ui::Rect(scaled(10), (box.bounds().height() - label->frame().height()) / 2,
                             label->frame().width(), label->frame().height()));
    box.addSubview(label);
    return label;
  };

  // Type row: the three ready ranges.
  auto type = row(0, scaled(65));
  auto typeLabel = caption(*type, "类型:");
  auto buttonsView = std::make_shared<ui::View>(
      ui::Rect(typeLabel->frame().maxX() + scaled(12), 0, w - typeLabel->frame().maxX() - scaled(27), scaled(65)));
  type->addSubview(buttonsView);
  for (int tag = 0; tag < 3; ++tag) {
    auto button = KTWUtilities::buttonWithTitle(kRangeTitles[tag], 15, "666666", "028be6", static_cast<unsigned>(tag), [] {});
    ui::Button* raw = button.get();
    onTap(*button, [weak, raw] {
      if (auto self = weak.lock()) self->selectDateTypeBtnClick(*raw);
    });
    // Buttons are 89 wide and start every 106, which leaves gaps of 17.
    button->setFrame(ui::Rect(scaled(106) * tag, scaled(20), scaled(89), scaled(25)));
    button->setCornerRadius(scaled(12));
    // Gives the button its unselected look from the start, through the same method that later
    // toggles it.
    changeBtn(*button, false);
    buttonsView->addSubview(button);
    ranges_[tag] = button;
  }
  separator(*type);

  // Time row: start and end months with their calendars.
  auto time = row(type->frame().maxY(), scaled(65));
  auto timeLabel = caption(*time, "时间:");
  const double labelH = scaled(30), labelW = scaled(108), mid = scaled(65) / 2;
  auto monthLabel = [&](double x) {
    auto label = KTWUtilities::labelGraySixWithFont(15);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(colorWithHexString("f3f3f3"));
    label->setFrame(ui::Rect(x, mid - labelH / 2, labelW, labelH));
    time->addSubview(label);
    return label;
  };
  auto calendar = [&](double x, int tag) {
    // Tag 0 stands for the start month and 1 for the end month; showDatePickerWithButton turns
    // that into isStart_.
    auto button = KTWUtilities::buttonWithImage(subAppImage("PunishmentDate"), [weak, tag] {
      if (auto self = weak.lock()) self->showDatePickerWithButton(tag);
    });
    button->setTag(tag);
    button->setFrame(ui::Rect(x, mid - labelH / 2, scaled(18), labelH));
    time->addSubview(button);
    return button;
  };
  start_ = monthLabel(timeLabel->frame().maxX() + scaled(12));
  auto startButton = calendar(start_->frame().maxX() + scaled(5), 0);
  auto to = KTWUtilities::labelWithText("至", 15, "666666");
  to->sizeToFit();
  to->setFrame(ui::Rect(startButton->frame().maxX() + scaled(15), mid - to->frame().height() / 2, to->frame().width(),
                        to->frame().height()));
  time->addSubview(to);
  end_ = monthLabel(to->frame().maxX() + scaled(15.5));
  calendar(end_->frame().maxX() + scaled(5), 1);
  separator(*time);

  // Clear row.
  auto clear = row(time->frame().maxY(), scaled(86));
  auto clearButton = KTWUtilities::buttonWithTitle("清 空", 18, "999999", "999999", 0, [weak] {
    if (auto self = weak.lock()) self->clearBtnClick();
  });
  clearButton->setBackgroundColor(colorWithHexString("f3f3f3"));
  clearButton->setCornerRadius(scaled(5));
  clearButton->setFrame(ui::Rect(scaled(10), (scaled(86) - scaled(45)) / 2, scaled(355), scaled(45)));
  clear->addSubview(clearButton);
}

// Keeps the selected flag and the look in step. selectDateTypeBtnClick reads the flag back to tell
// a first tap from a second, so change the state only through here.
void KTWPunishmentSelectViewController::changeBtn(ui::Button& button, bool selected) {
  button.setSelected(selected);
  button.setBackgroundColor(colorWithHexString(selected ? "e9f6fd" : "f3f3f3"));
  button.setBorderWidth(selected ? 1 : 0);
  button.setBorderColor(selected ? colorWithHexString("#028be6") : ui::Color::clearColor());
}

// The label's text is the only place a chosen month is kept, and an empty text means none. Use
// this rather than setText, so that the border follows: 1 for an empty month, 0 for a filled one.
void KTWPunishmentSelectViewController::setDateLabel(ui::Label& label, const std::string& month) {
  label.setText(month);
  setBorder(label, month.empty() ? 1 : 0);
}

void KTWPunishmentSelectViewController::clearDateLabelStatus() {
  setDateLabel(*start_, "");
  setDateLabel(*end_, "");
}

void KTWPunishmentSelectViewController::clearTopButtonStatus() {
  for (auto& button : ranges_) changeBtn(*button, false);
}

// Lets at most one range be selected. The loop visits all three buttons, so the others are
// switched off whichever way the tapped one goes.
void KTWPunishmentSelectViewController::selectDateTypeBtnClick(ui::Button& tapped) {
  for (auto& button : ranges_) {
    if (button.get() != &tapped) {
      changeBtn(*button, false);
    } else if (button->isSelected()) {
      // A second tap on the selected range undoes it, and the months it filled in go with it.
      changeBtn(*button, false);
      clearDateLabelStatus();
    } else {
      changeBtn(*button, true);
      // Tags 0, 1 and 2 become types 1, 2 and 3.
      const int type = button->tag() == 0 ? 1 : button->tag() == 1 ? 2 : 3;
      const Dictionary range = getNeededTime(type);
      // The keys here are "startDate" and "endDate", while selectFinish sends "startdate" and
      // "enddate"; the difference in case matters.
      setDateLabel(*start_, range.stringForKey("startDate"));
      setDateLabel(*end_, range.stringForKey("endDate"));
    }
  }
}

void KTWPunishmentSelectViewController::showDatePickerWithButton(int tag) {
  // A month picked by hand need not fit a ready range, so the highlight goes as soon as the picker
  // opens, even if it is then cancelled. The months stay, which lets the user change just one end.
  clearTopButtonStatus();
  // The picker's callback doesn't say which end it is for, so it is noted here for
  // fxDatePickerBtnClick.
  isStart_ = tag == 0;
  auto picker = std::make_shared<KTWDatePickerView>(ui::Screen::bounds());
  std::weak_ptr<KTWPunishmentSelectViewController> weak = sharedAs<KTWPunishmentSelectViewController>();
  picker->FXDatePickerViewButtonClick([weak](ui::Button&, const std::string& time, const std::string& date) {
    if (auto self = weak.lock()) self->fxDatePickerBtnClick(time, date);
  });
  // The view takes over the picker, whose local pointer ends with this method.
  view()->addSubview(picker);
}

// Cuts the day off, so "20240315" becomes "202403", and stores it only if the two ends stay in
// order. The time string is not used.
void KTWPunishmentSelectViewController::fxDatePickerBtnClick(const std::string&, const std::string& date) {
  const std::string month = date.substr(0, 6);
  const long chosen = std::atol(month.c_str());
  ui::Label& other = isStart_ ? *end_ : *start_;
  // An empty label reads as 0 through atol, which would count as an end month before every start
  // month.
  const bool otherSet = !other.text().empty();
  const long otherMonth = std::atol(other.text().c_str());
  // Equal months pass, so a period may be a single month. With "202402" as the end, choosing
  // "202403" as the start clears both labels and shows the alert, and the new month is not stored.
  if (otherSet && (isStart_ ? otherMonth < chosen : otherMonth > chosen)) {
    clearDateLabelStatus();
    VeskSpecial_AlertShow::alertShow(isStart_ ? "开始时间大于结束时间" : "结束时间小于开始时间", {});
    return;
  }
  setDateLabel(isStart_ ? *start_ : *end_, month);
}

void KTWPunishmentSelectViewController::clearBtnClick() {
  clearDateLabelStatus();
  clearTopButtonStatus();
}

// Goes back in either case, but reports a period only when both months are set. Finishing after a
// clear therefore leaves the list on the period it had.
void KTWPunishmentSelectViewController::selectFinish() {
  if (!start_->text().empty() && !end_->text().empty() && PunishSecletBlock) {
    PunishSecletBlock(Dictionary{{"startdate", Value(start_->text())}, {"enddate", Value(end_->text())}});
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- Detail ----

KTWPunishmentDetailTableViewCell::KTWPunishmentDetailTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, KTWPunishmentMainTableViewCell::kReuseIdentifier),
      title_(KTWUtilities::labelGraySixWithFont(15)),
      content_(KTWUtilities::labelGrayNineWithFont(15)),
      amount_(KTWUtilities::labelWithFont(28, "000000")),
      amountView_(std::make_shared<ui::View>()),
      icon_(std::make_shared<ui::ImageView>()) {
  // One cell class holds both layouts, the centred amount and the title with its text; cellForRow
  // hides the one a row doesn't need.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  amount_->setFont(ui::Font::boldSystemFont(scaled(28)));
  content_->setNumberOfLines(0);
  content_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  ui::View& c = contentView();
  c.addSubview(title_);
  c.addSubview(content_);
  c.addSubview(amountView_);
  amountView_->addSubview(icon_);
  amountView_->addSubview(amount_);
  ui::constrain(*title_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(c).offset(scaled(15));
    m.width().equalTo(scaled(62));
    m.top().equalTo(c).offset(scaled(18));
  });
  ui::constrain(*content_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*title_, ui::LayoutAttribute::Right).offset(scaled(20));
    m.right().equalTo(c).offset(-scaled(10));
    m.top().equalTo(*title_);
    // Ties the row's bottom to the text, so an automatic row grows with a long text. The priority
    // is below the usual 1000 of a required constraint, which lets it give way in the amount row
    // with its fixed height.
    m.bottom().equalTo(c).offset(-scaled(18)).priority(750);
  });
  // Only the centre is set. The size comes from the icon, pinned to the left, top and bottom, and
  // the amount, pinned to the right, so the pair is centred as a group.
  ui::constrain(*amountView_).make([&](ui::ConstraintMaker& m) { m.center().equalTo(c); });
  ui::constrain(*icon_).make([&](ui::ConstraintMaker& m) {
    m.left().top().bottom().equalTo(*amountView_);
    m.width().height().equalTo(scaled(34));
  });
  ui::constrain(*amount_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*icon_, ui::LayoutAttribute::Right).offset(scaled(15));
    m.top().right().bottom().equalTo(*amountView_);
  });
}

// Goes by the sign of famount, whichever page the entry came from, and zero gives "罚金". The screen
// title and two row captions are built from it.
std::string KTWPunishmentDetailViewController::navTitle() const {
  return Value(model.famount).doubleValue() > 0 ? "奖金" : "罚金";
}

void KTWPunishmentDetailViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle(navTitle() + "详情");
  table_ = KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  table_->setFrame(view()->bounds());
  table_->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
  table_->setEstimatedRowHeight(55);
  // The identifier is the one the list uses, but each table has its own registrations, so here it
  // yields the detail cell. It must match the one in cellForRow.
  table_->registerClass(KTWPunishmentMainTableViewCell::kReuseIdentifier,
                        [] { return std::make_shared<KTWPunishmentDetailTableViewCell>(); });
  view()->addSubview(table_);
}

std::shared_ptr<ui::TableViewCell> KTWPunishmentDetailViewController::cellForRow(ui::TableView& table,
                                                                                 ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWPunishmentDetailTableViewCell>(
      table.dequeueReusableCell(KTWPunishmentMainTableViewCell::kReuseIdentifier));
  const bool amountRow = indexPath.row == 0;
  // Set both ways on each call, because a reused cell may last have served the other kind of row.
  cell->punishDetailAmountView().setHidden(!amountRow);
  cell->punishDetailTitleLabel().setHidden(amountRow);
  cell->punishDetailContentLabel().setHidden(amountRow);
  if (amountRow) {
    if (!model.famount.empty()) {
      cell->punishmentDirectImage().setImage(
          subAppImage(Value(model.famount).doubleValue() > 0 ? "PunishmentReward" : "PunishmentPunish"));
    }
    cell->punishDetailAmountLabel().setText(twoDecimals(Value(model.famount)));
    return cell;
  }
  const std::string title = navTitle();
  const std::pair<std::string, std::string> rows[5] = {{"文件编号", model.ffnumber},
                                                       {"文件名称", model.ffile},
                                                       {"发文日期", model.ffiledate},
                                                       {title + "原因", model.freason},
                                                       {title + "类别", "绩效奖罚"}};
  // Row 0 is the amount, so rows 1 to 5 map to entries 0 to 4; adding a row here means changing
  // the row count as well.
  cell->punishDetailTitleLabel().setText(rows[indexPath.row - 1].first);
  cell->punishDetailContentLabel().setText(rows[indexPath.row - 1].second);
  return cell;
}

double KTWPunishmentDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // The amount view gives the cell no height of its own, so row 0 needs a fixed one. The others
  // are measured from their text.
  return indexPath.row == 0 ? scaled(150) : ui::kAutomaticRowHeight;
}

std::optional<double> KTWPunishmentDetailViewController::heightForHeader(ui::TableView&, std::size_t) {
  return scaled(32);
}

std::shared_ptr<ui::View> KTWPunishmentDetailViewController::viewForHeader(ui::TableView&, std::size_t) {
  const double w = pageWidth();
  auto header = KTWUtilities::viewWithBgColor("ffffff");
  header->setFrame(ui::Rect(0, 0, w, scaled(32)));
  auto month = KTWUtilities::labelGrayNineWithFont(12);
  // The header repeats what the list row showed, using the same helpers for the month and the
  // status.
  month->setText(model.fmonth.empty() ? "" : punishmentSlashMonth(model.fmonth));
  month->setFrame(ui::Rect(scaled(10), 0, w / 2, scaled(32)));
  header->addSubview(month);
  auto status = KTWUtilities::labelGrayNineWithFont(12);
  status->setText(punishmentStatus(model.status));
  status->setTextAlignment(ui::TextAlignment::Right);
  status->setFrame(ui::Rect(w / 2, 0, w / 2 - scaled(10), scaled(32)));
  header->addSubview(status);
  return header;
}

}  // namespace business
