/*
 * Builds two screens: a pager whose day and month tables are filled by two parallel requests, and
 * a detail list filled after a date is picked. On the first screen the scroll offset drives the
 * selected button, the date text and the indicator, so a tap on a button merely scrolls. The
 * controllers act as data source and delegate for their tables and rebuild the cells from stored
 * answers on each reload. The detail screen's title doubles as its mode: it is compared with two
 * constants to choose the request type, the date format and the column count, so it must be set
 * before the screen is pushed.
 */
#include "subapps/business/pay/income/award_screens.h"

#include <charconv>
#include <cmath>

#include "platform/queue.h"
#include "platform/ui/animation.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/gesture.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"
#include "subapps/business/pay/records/staff_error_codes.h"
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

constexpr char kNoData[] = "暂无数据";

double screenWidth() { return ui::Screen::bounds().width(); }

// The recogniser keeps the action for as long as it lives. Both callers capture a weak pointer to
// their controller, because the controller owns the bar and a strong capture would close an
// ownership cycle.
std::shared_ptr<ui::View> tappable(std::shared_ptr<ui::View> view, std::function<void()> action) {
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([action = std::move(action)](ui::GestureRecognizer&) { action(); });
  view->addGestureRecognizer(tap);
  return view;
}

// The date bar both screens open with: a label on the left, the calendar
// on the right, the whole bar tappable.
std::shared_ptr<ui::Label> dateBarContent(ui::View& bar) {
  auto label = KTWUtilities::labelWithFont(15, "333333");
  // The bar's bounds are read here, so callers must set its frame before calling. With an empty
  // frame the label would get no height and the icon a negative x.
  const double h = bar.bounds().height();
  label->setFrame(ui::Rect(scaled(10), 0, screenWidth() / 2, h));
  bar.addSubview(label);
  auto calendar = std::make_shared<ui::ImageView>(subAppImage("AwardDate"));
  // Leaves a scaled 20 to the right of the icon and centres it vertically. At a scale of 1, a bar
  // 375 wide and 45 high puts it at x = 375 - 20 - 18 = 337 and y = (45 - 18) / 2 = 13.5.
  calendar->setFrame(ui::Rect(bar.bounds().width() - scaled(20) - scaled(18), (h - scaled(18)) / 2, scaled(18), scaled(18)));
  bar.addSubview(calendar);
  return label;
}

}  // namespace

std::string twoDecimals(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  // Reached when the digits do not fit the 64-character buffer, as with 1e70; the text is then
  // unspecified and must not be used.
  if (ec != std::errc()) return "0.00";
  // to_chars writes no terminating null, so the string is built from the two pointers.
  std::string out(text, end);
  // Small negative values round to a signed zero: -0.001 prints as "-0.00", and the sign is
  // dropped here.
  return out == "-0.00" ? "0.00" : out;
}

std::string twoDecimals(const Value& value) { return twoDecimals(value.doubleValue()); }

std::string awardFee(const std::string& cxf) { return cxf.empty() ? "0" : twoDecimals(Value(cxf)); }

// Takes the optional error as it arrives, so response handlers can call it whatever the outcome;
// without an error, or with an empty errorCode, it shows nothing.
void tipStaffFailure(const std::optional<StaffApiError>& error) {
  if (error && !error->errorCode.empty()) ktwTip(VeskStaffErrorCode::errorWithErrorcode(error->code));
}

std::string awardDayText(const std::string& date, bool byDay) {
  // Text too short for a full date is returned unchanged. The check also keeps the substr calls
  // below in range, since substr throws when its start lies past the end.
  if (date.size() < 8) return date;
  const std::string month = date.substr(0, 4) + "年" + date.substr(4, 2) + "月";
  return byDay ? month + date.substr(6, 2) + "日" : month;
}

// ---- Summary card ----

KTWAwardMainTopTableViewCell::KTWAwardMainTopTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  // The views must exist before the layout step, which dereferences them and reads the money
  // label's text.
  awardMainTopCellUIConfig();
  awardMainTopCellLayout();
}

void KTWAwardMainTopTableViewCell::awardMainTopCellUIConfig() {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  awardTitleLabel_ = KTWUtilities::labelWithText("收入情况", 14, "333333");
  lineView_ = KTWUtilities::viewWithBgColor("e9e9e9");
  awardTopLabel_ = KTWUtilities::labelWithFont(15, "666666");
  awardTopLabel_->setTextAlignment(ui::TextAlignment::Center);
  awardMoneyLabel_ = KTWUtilities::labelWithFont(24, "ed4646");
  awardMoneyLabel_->setFont(ui::Font::boldSystemFont(scaled(24)));
  awardMoneyLabel_->setTextAlignment(ui::TextAlignment::Center);
  awardNoMoney_ = std::make_shared<ui::ImageView>(subAppImage("AwardNoData"));
  awardContentLabel_ = KTWUtilities::labelWithFont(15, "333333");
  awardContentLabel_->setTextAlignment(ui::TextAlignment::Center);
  lineViewBottom_ = KTWUtilities::viewWithBgColor("f9f9f9");
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           awardTitleLabel_, lineView_, awardTopLabel_, awardMoneyLabel_, awardNoMoney_, awardContentLabel_,
           lineViewBottom_}) {
    contentView().addSubview(v);
  }
}

// Has three outcomes: no entry leaves the picture with blank texts, an entry without "totalAmount"
// adds the no-data words to the picture, and an entry with it replaces the picture by the amount.
// The rank sentence appears just in the last case, and only if "rank" is present.
void KTWAwardMainTopTableViewCell::setCellWithDicitionary(const std::optional<Dictionary>& entry, int tag) {
  // Cells are reused, so everything a former entry may have set is cleared first. An empty money
  // label is also what tells the layout to place the picture instead.
  awardTopLabel_->setText("");
  awardMoneyLabel_->setText("");
  awardContentLabel_->setText("");
  awardNoMoney_->setHidden(false);
  if (entry) {
    if (entry->contains("totalAmount")) {
      awardTopLabel_->setText(tag == 0 ? "今日已赚" : "本月已赚");
      awardNoMoney_->setHidden(true);
      const std::string total = (*entry)["totalAmount"].description();
      ui::AttributedString amount(total, {.font = ui::Font::boldSystemFont(scaled(24)),
                                          .foregroundColor = colorWithHexString("ed4646")});
      amount.append("元", {.font = ui::Font::systemFont(scaled(15)), .foregroundColor = colorWithHexString("666666")});
      awardMoneyLabel_->setAttributedText(amount);
      if (entry->contains("rank")) {
        const std::string rank = (*entry)["rank"].description();
        const std::string before = "超过了全国 ";
        const std::string sentence = before + rank + "% 的同事";
        // The text range counts UTF-16 units, while std::string counts UTF-8 bytes. The prefix is
        // 5 Chinese characters and a space: 6 units but 16 bytes. For a rank of "85" the coloured
        // range is start 6, length 3, which covers "85%".
        const auto start = ui::utf8ToUtf16Lenient(before).size();
        const auto length = ui::utf8ToUtf16Lenient(rank + "%").size();
        awardContentLabel_->setAttributedText(setColorWithStr(sentence, "ed4646", ui::TextRange{start, length}));
      }
    } else {
      awardTopLabel_->setText(kNoData);
      awardContentLabel_->setText(tag == 0 ? "我今天还没有开张呢 ... 要加油了!" : "我这个月还没有开张呢 ... 要加油了!");
    }
  }
  // Runs after the texts are set, because the choice between amount and picture changes what the
  // sentence below hangs from.
  awardMainTopCellLayout();
}

// Forms an unbroken vertical chain from the top of the content view through the line, the heading,
// the amount or picture and the sentence to the bottom strip, which is pinned to the content's
// bottom. Row 0 uses automatic height, so breaking the chain would leave the card without a
// defined height.
void KTWAwardMainTopTableViewCell::awardMainTopCellLayout() {
  ui::View& c = contentView();
  ui::constrain(*awardTitleLabel_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(c).offset(scaled(10));
    m.left().equalTo(c).offset(scaled(10));
  });
  ui::constrain(*lineView_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(c).offset(scaled(35));
    m.left().right().equalTo(c);
    m.height().equalTo(1);
  });
  ui::constrain(*awardTopLabel_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*lineView_, ui::LayoutAttribute::Bottom).offset(scaled(35));
    m.left().right().equalTo(c);
  });
  // The money label's text is the sole switch here; the picture's hidden flag is not consulted, so
  // the two must be kept in step by the caller.
  const bool amount = !awardMoneyLabel_->text().empty();
  ui::View& above = amount ? static_cast<ui::View&>(*awardMoneyLabel_) : *awardNoMoney_;
  ui::View& other = amount ? static_cast<ui::View&>(*awardNoMoney_) : *awardMoneyLabel_;
  ui::constrain(above).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*awardTopLabel_, ui::LayoutAttribute::Bottom).offset(scaled(10));
    m.centerX().equalTo(c);
  });
  // The one not shown stands where the shown one does.
  ui::constrain(other).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(above);
    m.centerX().equalTo(c);
  });
  ui::constrain(*awardContentLabel_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(above, ui::LayoutAttribute::Bottom).offset(scaled(amount ? 20 : 15));
    m.left().right().equalTo(c);
  });
  ui::constrain(*lineViewBottom_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*awardContentLabel_, ui::LayoutAttribute::Bottom).offset(scaled(55));
    m.left().right().bottom().equalTo(c);
    m.height().equalTo(scaled(10));
  });
}

// ---- Category row ----

KTWAwardDetailTableViewCell::KTWAwardDetailTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      awardNameLabel_(KTWUtilities::labelWithFont(15, "666666")),
      awardAmountLabel_(KTWUtilities::labelWithFont(15, "028be6")),
      line_(KTWUtilities::viewWithBgColor("e9e9e9")) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  awardAmountLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView().addSubview(awardNameLabel_);
  contentView().addSubview(awardAmountLabel_);
  contentView().addSubview(line_);
}

void KTWAwardDetailTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // Read after the base class has laid out the cell, so that the frames below follow the current
  // content size.
  const ui::Rect b = contentView().bounds();
  awardNameLabel_->setFrame(ui::Rect(scaled(10), 0, b.width() / 2, b.height()));
  // The right-aligned amount ends a scaled 50 before the edge: at a scale of 1 and a width of 375
  // it starts at 187.5, is 137.5 wide and ends at 325.
  awardAmountLabel_->setFrame(ui::Rect(b.width() / 2, 0, b.width() / 2 - scaled(50), b.height()));
  line_->setFrame(ui::Rect(0, b.height() - 0.5, b.width(), 0.5));
}

// ---- KTWAwardMainViewController ----

KTWAwardMainViewController::~KTWAwardMainViewController() { trackPageLeave(kModuleId); }

// The views are built before the request because its handlers reload the tables. The page-enter
// report is paired with the one in the destructor, so pushing the detail screen does not count as
// leaving.
void KTWAwardMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  ktwAwardMainVCUIConfig();
  requestForAward();
  trackPageEnter(kModuleId);
}

void KTWAwardMainViewController::ktwAwardMainVCUIConfig() {
  setNaviTitle("我的提奖");
  // The order matters: the date bar takes its y from the bottom of the button bar, and the pager
  // takes its own from the bottom of the date bar.
  createTimeTopView();
  createTimeDisplayView();
}

void KTWAwardMainViewController::createTimeTopView() {
  const double w = screenWidth();
  ktwAwardMainTopView_ = KTWUtilities::viewWithBgColor("ffffff");
  ktwAwardMainTopView_->setFrame(ui::Rect(0, 0, w, scaled(40)));
  view()->addSubview(ktwAwardMainTopView_);
  // Splits the width between margins of 50 into three equal parts: button, gap, button. With w =
  // 400, bw is 100 and the buttons start at 50 and 50 + 2 * 100 = 250, the second ending at 350.
  const double bw = (w - 100) / 3;
  std::weak_ptr<KTWAwardMainViewController> weak = sharedAs<KTWAwardMainViewController>();
  for (int i = 0; i < 2; ++i) {
    auto button = KTWUtilities::buttonWithTitle(kPageTitles[i], 14, "666666", "028be6", static_cast<unsigned>(i), [] {});
    // The handler needs the button itself, so the factory gets an empty one and the real one is
    // attached afterwards. It holds a raw pointer because a shared one would make the button own
    // itself.
    ui::Button* raw = button.get();
    onTap(*button, [weak, raw] {
      if (auto self = weak.lock()) self->awardMainTopButtonClick(*raw);
    });
    button->setFrame(ui::Rect(50 + 2 * i * bw, 0, bw, scaled(39)));
    button->setSelected(i == 0);
    ktwAwardMainTopView_->addSubview(button);
    buttons_[i] = button;
  }
  ktwAwardDirectionView_ = KTWUtilities::viewWithBgColor("028be6", 1);
  ktwAwardDirectionView_->setFrame(ui::Rect(0, scaled(38), scaled(68), scaled(2)));
  // Only x is taken from the button, whose frame is already set by the loop; y stays as the frame
  // above gave it, at the lower edge of the bar.
  ktwAwardDirectionView_->setCenter({buttons_[0]->center().x, ktwAwardDirectionView_->center().y});
  ktwAwardMainTopView_->addSubview(ktwAwardDirectionView_);
}

void KTWAwardMainViewController::createTimeDisplayView() {
  const double w = screenWidth();
  std::weak_ptr<KTWAwardMainViewController> weak = sharedAs<KTWAwardMainViewController>();
  dateBar_ = tappable(KTWUtilities::viewWithBgColor("f9f9f9"), [weak] {
    if (auto self = weak.lock()) self->turnToKTWSelectVC();
  });
  dateBar_->setFrame(ui::Rect(0, ktwAwardMainTopView_->frame().maxY(), w, scaled(45)));
  view()->addSubview(dateBar_);
  ktwAwardMainTopTimeLabel_ = dateBarContent(*dateBar_);
  ktwAwardMainTopTimeLabel_->setText(getAwardTime(0));
  createScrollwViewWithTimeView(*dateBar_);
}

void KTWAwardMainViewController::createScrollwViewWithTimeView(ui::View& timeView) {
  const double w = screenWidth();
  const double top = timeView.frame().maxY();
  const double h = view()->bounds().height() - top;
  // This controller is the delegate of the pager and of both tables, which is why
  // scrollViewDidScroll has to check who is calling.
  ktwAwardMainScrollView_ = KTWUtilities::scrollwViewWithAgent(sharedAs<ui::TableViewDelegate>());
  ktwAwardMainScrollView_->setFrame(ui::Rect(0, top, w, h));
  // Two screen widths hold the tables side by side: page 0 at x = 0 and page 1 at x = w.
  ktwAwardMainScrollView_->setContentSize({2 * w, h});
  view()->addSubview(ktwAwardMainScrollView_);
  auto content = KTWUtilities::viewWithBgColor("ffffff");
  content->setFrame(ui::Rect(0, 0, 2 * w, h));
  ktwAwardMainScrollView_->addSubview(content);
  for (int i = 0; i < 2; ++i) {
    auto table =
        KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
    table->setFrame(ui::Rect(i * w, 0, w, h));
    // Tags are 10 and 11, and pageOf takes the 10 off again. A table whose tag is still 0
    // therefore reads as page -10, for which entry() gives none, rather than as page 0.
    table->setTag(i + 10);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setEstimatedRowHeight(50);
    table->registerClass(KTWAwardMainTopTableViewCell::kReuseIdentifier,
                         [] { return std::make_shared<KTWAwardMainTopTableViewCell>(); });
    table->registerClass(KTWAwardDetailTableViewCell::kReuseIdentifier,
                         [] { return std::make_shared<KTWAwardDetailTableViewCell>(); });
    content->addSubview(table);
    tables_[i] = table;
  }
}

// Runs both requests at once and uses the group to hide the overlay after the second answer. Each
// page is stored and reloaded as soon as its own answer arrives, without waiting for the other.
void KTWAwardMainViewController::requestForAward() {
  VeskStaff_CommentConfig::showHud(*view(), "");
  platform::DispatchGroup group;
  // The handlers hold this strong pointer, so the screen and its tables stay alive until both
  // requests have answered, even if the user has gone back.
  std::shared_ptr<KTWAwardMainViewController> self = sharedAs<KTWAwardMainViewController>();
  for (int page = 0; page < 2; ++page) {
    // Entered before the request starts, so that a quick answer cannot leave a group that was not
    // entered.
    group.enter();
    KTWNetManager::shareManager().request_Award_MainByTypeStr(
        kSumTypes[page],
        [self, page, group](std::optional<Dictionary> result, std::optional<StaffApiError> error) mutable {
          tipStaffFailure(error);
          // A failed page keeps its empty entry and is not reloaded; the other page is unaffected.
          if (result) {
            self->ktwAwardMainDataArray_[page] = std::move(*result);
            self->tables_[page]->reloadData();
          }
          // Must be reached on success and failure alike: one missing leave and the overlay would
          // never go away.
          group.leave();
        });
  }
  std::weak_ptr<KTWAwardMainViewController> weak = self;
  // Registered after both enters, so the group cannot count as finished between the two requests.
  // A weak pointer is enough here: once the screen is gone there is no overlay left to hide.
  group.notify(platform::mainQueue(), [weak] {
    if (auto screen = weak.lock()) VeskStaff_CommentConfig::hideHud(*screen->view());
  });
}

// Changes no button state itself. The animated scroll triggers scrollViewDidScroll, which updates
// the selection, so taps and swipes share one path.
void KTWAwardMainViewController::awardMainTopButtonClick(ui::Button& button) {
  const int page = button.tag();
  ktwAwardMainScrollView_->scrollRectToVisible(tables_[page]->frame(), true);
}

void KTWAwardMainViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Vertical scrolling of the two tables arrives here as well and must not affect the page
  // selection.
  if (&scrollView != ktwAwardMainScrollView_.get()) return;
  const double x = scrollView.contentOffset().x;
  // Ignores the resting position and the pull past the left edge. On the way back to page 0 the
  // switch has already happened, when the offset fell below half a screen.
  if (x <= 0) return;
  // Rounding switches the page at the halfway point: with a width of 375, an offset of 150 gives
  // 0.4 and page 0, while 200 gives 0.53 and page 1.
  changeButtonSelectStatusWithTag(static_cast<int>(std::round(x / screenWidth())));
}

// Called repeatedly during a scroll, so it has to bear being given the same page again: the
// selected button is just set once more and the indicator is sent to the same place.
void KTWAwardMainViewController::changeButtonSelectStatusWithTag(int tag) {
  ktwAwardMainTopTimeLabel_->setText(getAwardTime(tag == 0 ? 0 : 1));
  for (auto& button : buttons_) {
    if (button->tag() == tag) {
      button->setSelected(true);
      ui::Button* raw = button.get();
      ui::View* indicator = ktwAwardDirectionView_.get();
      ui::animate(0.3, [raw, indicator] { indicator->setCenter({raw->center().x, indicator->center().y}); });
    } else if (button->isSelected()) {
      button->setSelected(false);
    }
  }
}

void KTWAwardMainViewController::turnToKTWSelectVC() {
  auto detail = std::make_shared<KTWAwardSelectViewController>();
  // Month is chosen only when the second page has fully arrived: with a width of 375, an offset of
  // 375 opens the month query and 374 the day query. This differs from the button highlight, which
  // changes at the halfway point.
  detail->naviTltle = ktwAwardMainScrollView_->contentOffset().x / screenWidth() >= 1
                          ? KTWAwardSelectViewController::kByMonth
                          : KTWAwardSelectViewController::kByDay;
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

const std::optional<Dictionary>& KTWAwardMainViewController::entry(int page) const {
  // The method returns a reference, so the empty answer needs an object that outlives the call.
  static const std::optional<Dictionary> none;
  return page == 0 || page == 1 ? ktwAwardMainDataArray_[page] : none;
}

int KTWAwardMainViewController::pageOf(const ui::TableView& table) const { return table.tag() - 10; }

std::size_t KTWAwardMainViewController::numberOfRows(ui::TableView& table, std::size_t) {
  const auto& data = entry(pageOf(table));
  // Two rows come before the categories: the summary card and the heading. Four categories give 6
  // rows, and an empty array gives 2.
  if (data && data->contains("result")) return data->arrayForKey("result").size() + 2;
  // Card, heading and one line for the no-data text; the same count holds while nothing is loaded,
  // when cellForRow leaves the last two blank.
  return 3;
}

double KTWAwardMainViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // The card's height comes from its constraints, as it differs between amount and picture; the
  // other rows have fixed heights.
  if (indexPath.row == 0) return ui::kAutomaticRowHeight;
  return indexPath.row == 1 ? scaled(35) : scaled(50);
}

std::shared_ptr<ui::TableViewCell> KTWAwardMainViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
  const int page = pageOf(table);
  const auto& data = entry(page);
  if (indexPath.row == 0) {
    auto card = std::static_pointer_cast<KTWAwardMainTopTableViewCell>(
        table.dequeueReusableCell(KTWAwardMainTopTableViewCell::kReuseIdentifier));
    card->setCellWithDicitionary(data, page);
    return card;
  }
  auto row = std::static_pointer_cast<KTWAwardDetailTableViewCell>(
      table.dequeueReusableCell(KTWAwardDetailTableViewCell::kReuseIdentifier));
  // The heading in row 1 uses another font size and colour. A cell reused from there would carry
  // them into a category row, so the defaults are restored before anything is filled in.
  row->awardNameLabel().setFont(ui::Font::systemFont(scaled(15)));
  row->awardNameLabel().setTextColor(colorWithHexString("666666"));
  row->awardNameLabel().setText("");
  row->awardAmountLabel().setText("");
  // Until the page is loaded, rows from 1 on stay blank; the no-data text is kept for an answer
  // that has arrived without a "result".
  if (!data) return row;
  if (indexPath.row == 1) {
    row->awardNameLabel().setText("收入明细");
    row->awardNameLabel().setFont(ui::Font::systemFont(scaled(14)));
    row->awardNameLabel().setTextColor(colorWithHexString("#333333"));
  } else if (data->contains("result")) {
    const platform::Array& result = data->arrayForKey("result");
    // Undoes the offset of numberOfRows: row 2 shows result[0]. The index stays in range only
    // while both methods use the same 2.
    const Value& line = result[indexPath.row - 2];
    row->awardNameLabel().setText(line["CXFLB"].stringValue());
    // A null fee is left blank so that it can be told from a real zero, which prints as "0.00".
    row->awardAmountLabel().setText(line["CXF"].isNull() ? "" : twoDecimals(line["CXF"]));
  } else if (indexPath.row == 2) {
    row->awardNameLabel().setText(kNoData);
  }
  return row;
}

// ---- Detail row ----

KTWAwardSelectTableViewCell::KTWAwardSelectTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  for (int i = 0; i < 5; ++i) {
    labels_[i] = i == 4 ? KTWUtilities::labelWithFont(15, "028be6") : KTWUtilities::labelWithFont(14, "666666");
    contentView().addSubview(labels_[i]);
  }
  labels_[0]->setTextAlignment(ui::TextAlignment::Left);
  labels_[1]->setTextAlignment(ui::TextAlignment::Left);
  // The date and the goods name may wrap; the three figures stay as the factory made them.
  setMultiline(*labels_[0]);
  setMultiline(*labels_[1]);
  labels_[2]->setTextAlignment(ui::TextAlignment::Center);
  labels_[3]->setTextAlignment(ui::TextAlignment::Center);
  labels_[4]->setTextAlignment(ui::TextAlignment::Right);
}

// Fills the cell for either mode. The date label is hidden and emptied by day because a reused
// cell may still hold one, and the layout checks both before giving it a column.
void KTWAwardSelectTableViewCell::setCellWithModel(const KTWAwardModel& model, const std::string& type) {
  const bool byMonth = type == KTWAwardSelectViewController::kByMonth;
  awardDateLabel().setHidden(!byMonth);
  awardDateLabel().setText(byMonth && !model.JZRQ.empty() ? getDateStr(model.JZRQ) : "");
  awardSelectContentLabel().setText(model.SPMC);
  awardSelectAmountLabel().setText(model.XSJE);
  // The leading spaces push the centred count to the right within its column.
  awardSelectNumbertLabel().setText("      " + model.XSSL);
  awardSelectCostLabel().setText(awardFee(model.CXF));
  ktwAwardSelectCellLayoutWithLabelNum(byMonth ? 5 : 4);
}

void KTWAwardSelectTableViewCell::ktwAwardSelectCellLayoutWithLabelNum(int columns) {
  ui::View& c = contentView();
  // 25 points are kept free: 10 on the left and 15 on the right. On a screen 375 wide, five
  // columns get 70 each and four get 87.5. viewForHeader uses the same formula, so the two have to
  // change together.
  const double column = (screenWidth() - 25) / columns;
  const bool dated = !awardDateLabel().isHidden() && !awardDateLabel().text().empty();
  if (dated) {
    ui::constrain(awardDateLabel()).remake([&](ui::ConstraintMaker& m) {
      m.left().equalTo(c).offset(10);
      m.width().equalTo(column);
      m.centerY().equalTo(c);
    });
  }
  ui::constrain(awardSelectContentLabel()).remake([&](ui::ConstraintMaker& m) {
    if (dated) {
      m.left().equalTo(awardDateLabel(), ui::LayoutAttribute::Right);
    } else {
      m.left().equalTo(c).offset(10);
    }
    m.width().equalTo(column);
    // The name label alone is pinned to the top and bottom, so it sets the automatic row height,
    // and a wrapped name makes the row taller. The other labels are only centred and could
    // overflow if they grew higher.
    m.top().equalTo(c).offset(scaled(15));
    m.bottom().equalTo(c).offset(-scaled(15));
  });
  // Each figure is attached to the right edge of the label before it, so the columns follow on
  // from wherever the name was placed.
  ui::View* before = &awardSelectContentLabel();
  for (ui::Label* label : {&awardSelectAmountLabel(), &awardSelectNumbertLabel(), &awardSelectCostLabel()}) {
    ui::constrain(*label).remake([&](ui::ConstraintMaker& m) {
      m.left().equalTo(*before, ui::LayoutAttribute::Right);
      m.width().equalTo(column);
      m.centerY().equalTo(c);
    });
    before = label;
  }
}

// ---- KTWAwardSelectViewController ----

void KTWAwardSelectViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle(naviTltle);
  const double w = screenWidth();
  std::weak_ptr<KTWAwardSelectViewController> weak = sharedAs<KTWAwardSelectViewController>();
  dateBar_ = tappable(KTWUtilities::viewWithBgColor("f4f4f4"), [weak] {
    if (auto self = weak.lock()) self->awardSelectTimeClick();
  });
  // Has to precede dateBarContent, which measures the bar. The table below starts at the same
  // fixed 45, so both numbers must agree.
  dateBar_->setFrame(ui::Rect(0, 0, w, 45));
  view()->addSubview(dateBar_);
  ktwAwardSelectTopLabel_ = dateBarContent(*dateBar_);
  ktwAwardSelectTableView_ =
      KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  ktwAwardSelectTableView_->setFrame(ui::Rect(0, 45, w, view()->bounds().height() - 45));
  // The height was computed from the view's size at load time; the mask lets the table follow
  // later size changes.
  ktwAwardSelectTableView_->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
  ktwAwardSelectTableView_->setEstimatedRowHeight(63);
  ktwAwardSelectTableView_->registerClass(KTWAwardSelectTableViewCell::kReuseIdentifier,
                                          [] { return std::make_shared<KTWAwardSelectTableViewCell>(); });
  view()->addSubview(ktwAwardSelectTableView_);
}

void KTWAwardSelectViewController::viewDidAppear(bool animated) {
  KTWRootViewController::viewDidAppear(animated);
  // Done here rather than in viewDidLoad because the picker is added to the window, and a view has
  // none until it is on screen.
  awardSelectTimeClick();
}

void KTWAwardSelectViewController::awardSelectTimeClick() {
  ui::Window* window = view()->window();
  if (!window) return;
  // picker_ is weak, so this finds a picker only while something else, normally the window, still
  // owns it. Removing it first keeps repeated taps from stacking pickers.
  if (auto open = picker_.lock()) open->removeFromSuperview();
  auto picker = std::make_shared<KTWDatePickerView>(ui::Screen::bounds());
  std::weak_ptr<KTWAwardSelectViewController> weak = sharedAs<KTWAwardSelectViewController>();
  // The picker sits in the window, outside this screen's view, and may outlast the screen; hence
  // the weak pointer.
  picker->FXDatePickerViewButtonClick([weak](ui::Button&, const std::string& time, const std::string& date) {
    if (auto self = weak.lock()) self->chosen(time, date);
  });
  // The window must take ownership before this method returns, since picker_ alone would not keep
  // the picker alive.
  window->addSubview(picker);
  picker_ = picker;
}

// The picker reports the choice in two texts: date is formatted for the label, and time is passed
// to the request unchanged.
void KTWAwardSelectViewController::chosen(const std::string& time, const std::string& date) {
  const bool byDay = naviTltle == kByDay;
  ktwAwardSelectTopLabel_->setText(awardDayText(date, byDay));
  requestForAwardSelectByTime(time, byDay ? "BYDAY" : "BYMONTH");
}

void KTWAwardSelectViewController::requestForAwardSelectByTime(const std::string& time, const std::string& type) {
  VeskStaff_CommentConfig::showHud(*view(), "");
  std::shared_ptr<KTWAwardSelectViewController> self = sharedAs<KTWAwardSelectViewController>();
  KTWNetManager::shareManager().request_Award_SeclectBySelectTimeStr(
      time, type, [self](std::optional<std::vector<KTWAwardModel>> lines, std::optional<StaffApiError> error) {
        // Comes before the early return so that the overlay goes away on failure too. The
        // handler's strong pointer guarantees that the view still exists.
        VeskStaff_CommentConfig::hideHud(*self->view());
        tipStaffFailure(error);
        // Without lines the list is left as it was; only an answer that has arrived, even an empty
        // one, replaces the rows.
        if (!lines) return;
        // A day without sales shows none: the last day's rows would read as
        // this one's.
        self->ktwAwardSelectDataArray_ = std::move(*lines);
        if (self->ktwAwardSelectDataArray_.empty()) ktwTip(kNoData);
        // Follows directly on the replacement of the rows, because cellForRow indexes the vector
        // with row numbers the table got from numberOfRows.
        self->ktwAwardSelectTableView_->reloadData();
      });
}

std::size_t KTWAwardSelectViewController::numberOfRows(ui::TableView&, std::size_t) {
  return ktwAwardSelectDataArray_.size();
}

std::shared_ptr<ui::TableViewCell> KTWAwardSelectViewController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWAwardSelectTableViewCell>(
      table.dequeueReusableCell(KTWAwardSelectTableViewCell::kReuseIdentifier));
  // The title is passed as the mode, so each row is laid out with the same column count as the
  // header.
  cell->setCellWithModel(ktwAwardSelectDataArray_[indexPath.row], naviTltle);
  return cell;
}

double KTWAwardSelectViewController::heightForRow(ui::TableView&, ui::IndexPath) { return ui::kAutomaticRowHeight; }

// Equals the height of the view built in viewForHeader, whose dividing line fills the last point,
// from 34 to 35.
std::optional<double> KTWAwardSelectViewController::heightForHeader(ui::TableView&, std::size_t) { return 35; }

std::shared_ptr<ui::View> KTWAwardSelectViewController::viewForHeader(ui::TableView&, std::size_t) {
  const double w = screenWidth();
  auto header = KTWUtilities::viewWithBgColor("ffffff");
  header->setFrame(ui::Rect(0, 0, w, 35));
  auto line = KTWUtilities::viewWithBgColor("e9e9e9");
  line->setFrame(ui::Rect(0, 34, w, 1));
  header->addSubview(line);
  // By month the rows span several days, so a date column is put in front; by day the date bar
  // already names the day.
  const std::vector<std::string> columns =
      naviTltle == kByMonth ? std::vector<std::string>{"查询日期", "商品名称", "销售金额", "销售数量", "促销费"}
                            : std::vector<std::string>{"收入明细", "销售金额", "销售数量", "促销费"};
  // With w = 375 and five columns, width is 70 and the labels start at 10, 80, 150, 220 and 290,
  // the last ending at 360.
  const double width = (w - 25) / static_cast<double>(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto label = KTWUtilities::labelGrayThreeWithFont(14);
    label->setText(columns[i]);
    label->setFrame(ui::Rect(10 + static_cast<double>(i) * width, 0, width, 35));
    label->setTextAlignment(i == 0 ? ui::TextAlignment::Left
                                   : i == 1 ? ui::TextAlignment::Center
                                            : ui::TextAlignment::Right);
    header->addSubview(label);
  }
  return header;
}

}  // namespace business
