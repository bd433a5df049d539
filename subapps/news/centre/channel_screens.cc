/*
 * Builds the news and video centres: a row of channel titles over a sideways pager of lists, plus
 * the cells, the searches and the article page. A centre makes one list per stored channel, and a
 * title tap or a finished swipe goes through titleViewBtnClick, which places the lists near the
 * chosen page and records the index a search reads. A list shows its stored first page or requests
 * one, then refreshes and appends pages. Counter taps reach the list from the cell through a
 * delegate, are delayed briefly and, once the request is done, change the record and reload.
 * Requests, timers and notices hold screens weakly.
 */
#include "subapps/news/centre/channel_screens.h"

#include <cmath>

#include "foundation/log_util.h"
#include "platform/dates.h"
#include "platform/media/audio_session.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/timer.h"
#include "platform/user_defaults.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/activity_screens.h"
#include "subapps/news/centre/common_method.h"
#include "subapps/news/centre/detail_page.h"
#include "subapps/news/centre/news_images.h"
#include "subapps/news/centre/search_view.h"

namespace news {

namespace ui = platform::ui;

namespace {

const ui::Color kChannelGrey = ui::Color::rgb255(243, 243, 243);
const ui::Color kSelectedTitle = ui::Color::rgb255(158, 0, 12);
const ui::Color kTitle = ui::Color::rgb255(102, 102, 102);
const ui::Color kCounterGrey = ui::Color::rgb255(153, 153, 153);
// Lists lie under the title bar: 64 of bars and 35 of the title bar's
// visible part, 49 of tab bar below.
constexpr double kListTopInset = 99;
constexpr double kListBottomInset = 49;

// The look, like and share buttons share this make-up in the cells and on the article page. The
// left title inset of 6 keeps the text off the picture.
std::shared_ptr<ui::Button> counterButton(const char* picture) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  b->setImage(newsImage(picture));
  b->setTitleColor(kCounterGrey);
  b->titleLabel().setFont(ui::Font::systemFont(13));
  b->setTitleEdgeInsets(ui::EdgeInsets(0, 6, 0, 0));
  return b;
}

// The lists send an "id" as a number, so "305" goes out as 305. A text without a leading integer
// gives 0.
platform::Value idNumber(const ChannelItem& item) { return platform::Value(static_cast<long long>(integerOf(item.id))); }

}  // namespace

// The time arrives as text in milliseconds while the formatter takes seconds: "1500000000000"
// becomes 1500000000. The integer division drops the milliseconds. An empty text counts as 0 and
// gives the epoch's day.
std::string dayText(const std::string& createdTimeMillis) {
  const long long millis = integerOf(createdTimeMillis);
  return platform::DateFormatter("yyyy-MM-dd").format(static_cast<double>(millis / 1000));
}

// Scrolls the title bar so that the chosen title sits in the middle, but not past either end. With
// a screen of 375 and a content of 600, a centre at 100 gives 0, one at 300 gives 112.5 and one at
// 500 gives 600 - 375 = 225. If the content is narrower than the screen, the maximum with 0
// prevents a negative offset.
double titleBarOffset(double buttonCentreX, double contentWidth, double screenWidth) {
  const double half = screenWidth / 2;
  if (buttonCentreX < half) return 0;
  if (contentWidth - buttonCentreX < half) return std::max(0.0, contentWidth - screenWidth);
  return buttonCentreX - half;
}

// ---- Cells ----

ChannelCell::ChannelCell(const char* reuseIdentifier, int likeTag, int shareTag)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      look_(counterButton("icon_look")),
      like_(counterButton("icon_likeBtn")),
      share_(counterButton("icon_shareBtn")) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  like_->setTag(likeTag);
  share_->setTag(shareTag);
  // Only like and share get a handler; the look button just displays its count. The handler may
  // capture the cell and the button raw because the button is a member of that cell. The delegate
  // is weak, so a tap after the list has gone does nothing.
  for (const auto& b : {like_, share_}) {
    ui::Button* button = b.get();
    b->addTarget(this, ui::kControlEventTouchUpInside, [this, button](ui::Control&, ui::ControlEvent) {
      if (auto d = delegate.lock()) d->choseTerm(*button, *this);
    });
  }
  contentView().addSubview(look_);
  contentView().addSubview(like_);
  contentView().addSubview(share_);
}

// The counts are texts in the record, and integerOf turns a missing one into 0. The last argument
// is the word belonging to the counter.
void ChannelCell::fillCounters(const ChannelItem& item) {
  setTitleWithButton(*share_, integerOf(item.shareCount), "转发");
  setTitleWithButton(*look_, integerOf(item.viewCount), "查阅");
  setTitleWithButton(*like_, integerOf(item.likeCount), "赞");
}

// Lays the counters from the right edge inwards. At a width of 375 share starts at 301, like at
// 235 and look at 169. The cells' time label ends at 112, and even at a width of 320 look starts
// at 114, so they stay apart.
void ChannelCell::layoutCounters(double y, double height) {
  const double w = contentView().bounds().width();
  constexpr double kWidth = 66;
  share_->setFrame(ui::Rect(w - 8 - kWidth, y, kWidth, height));
  like_->setFrame(ui::Rect(w - 8 - 2 * kWidth, y, kWidth, height));
  look_->setFrame(ui::Rect(w - 8 - 3 * kWidth, y, kWidth, height));
}

VeskNewsCell::VeskNewsCell()
    : ChannelCell("VeskNewsCell", kLikeTag, kShareTag),
      picture_(std::make_shared<ui::URLImageView>()),
      title_(std::make_shared<ui::Label>()),
      summary_(std::make_shared<ui::Label>()),
      time_(std::make_shared<ui::Label>()) {
  contentView().setBackgroundColor(ui::Color::whiteColor());
  picture_->setContentMode(ui::ContentMode::ScaleAspectFill);
  picture_->setClipsToBounds(true);
  title_->setFont(ui::Font::boldSystemFont(16));
  title_->setTextColor(ui::Color::rgb255(51, 51, 51));
  summary_->setFont(ui::Font::systemFont(13));
  summary_->setTextColor(ui::Color::rgb255(102, 102, 102));
  summary_->setNumberOfLines(2);
  time_->setFont(ui::Font::systemFont(12));
  time_->setTextColor(kCounterGrey);
  contentView().addSubview(picture_);
  contentView().addSubview(title_);
  contentView().addSubview(summary_);
  contentView().addSubview(time_);
}

// The record is copied into the cell, so the cell does not depend on the list's storage. The
// summary goes in as attributed text because the line spacing of 8 cannot be set through a plain
// text. The picture passed along with the address is the placeholder.
void VeskNewsCell::fill(const ChannelItem& item) {
  NewsList = item;
  title_->setText(item.title);
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFont(13);
  attributes.paragraphStyle = ui::ParagraphStyle{};
  attributes.paragraphStyle->lineSpacing = 8;
  summary_->setAttributedText(ui::AttributedString(item.summary, attributes));
  time_->setText(dayText(item.createdTime));
  picture_->setImageWithURL(item.thumbnail, newsImage("Vesk"));
  fillCounters(item);
}

// Fixed positions from top to bottom: picture to 210, title to 240, summary to 292, then the time
// and the counters in one line from 300 to 336. A change to one height means moving those below
// it, and rowHeight() has to leave room for the sum.
void VeskNewsCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  picture_->setFrame(ui::Rect(12, 10, w - 24, 200));
  title_->setFrame(ui::Rect(12, 218, w - 24, 22));
  summary_->setFrame(ui::Rect(12, 244, w - 24, 48));
  time_->setFrame(ui::Rect(12, 300, 100, 36));
  layoutCounters(300, 36);
}

VideoCell::VideoCell()
    : ChannelCell(kReuseIdentifier, kLikeTag, kShareTag),
      cover_(std::make_shared<ui::URLImageView>()),
      title_(std::make_shared<ui::Label>()),
      time_(std::make_shared<ui::Label>()),
      play_(std::make_shared<ui::Button>(ui::ButtonType::Custom)) {
  contentView().setBackgroundColor(ui::Color::whiteColor());
  cover_->setContentMode(ui::ContentMode::ScaleAspectFill);
  cover_->setClipsToBounds(true);
  // The inline player sits in the cover and takes touches there.
  cover_->setUserInteractionEnabled(true);
  title_->setFont(ui::Font::boldSystemFont(15));
  title_->setTextColor(ui::Color::rgb255(51, 51, 51));
  time_->setFont(ui::Font::systemFont(12));
  time_->setTextColor(kCounterGrey);
  play_->setImage(newsImage("icon_play"));
  contentView().addSubview(title_);
  contentView().addSubview(cover_);
  // Added after the cover so that the play button lies on top of it. The video list sends it to
  // the back while the player runs in the cover and brings it forward again afterwards.
  contentView().addSubview(play_);
  contentView().addSubview(time_);
}

void VideoCell::fill(const ChannelItem& item) {
  videos = item;
  cover_->setImageWithURL(item.cover, newsImage("Vesk"));
  time_->setText(dayText(item.createdTime));
  title_->setText(item.title);
  fillCounters(item);
}

// The play button is 60 square and centred on the cover, which starts at 34 and is 167 high: its
// top is 34 + 53.5 = 87.5, and at a width of 375 its left edge is 157.5.
void VideoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  title_->setFrame(ui::Rect(12, 6, w - 24, 24));
  cover_->setFrame(ui::Rect(0, 34, w, 167));
  play_->setFrame(ui::Rect((w - 60) / 2, 34 + (167 - 60) / 2.0, 60, 60));
  time_->setFrame(ui::Rect(12, 203, 100, 36));
  layoutCounters(203, 36);
}

// ---- ChannelListController ----

ChannelListController::ChannelListController(const ChannelKind& kind, const platform::Dictionary& channel)
    : kind_(kind), pgmid_(integerOf(textOf(channel["orgId"]))) {
  setTitle(textOf(channel["title"]));
}

// Pending like and share taps are cancelled with the list. The stored search index goes too, so
// that a search falls back to channel 0 until a title is tapped again.
ChannelListController::~ChannelListController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::cancelPreviousPerform(this);
  platform::UserDefaults::standard()->removeObjectForKey(kind_.searchIndexKey);
}

// Sets up the table, the pull-down header, the load-more footer and the notices. sharedAs is used
// here, so the list must be owned by a shared pointer before its view is loaded.
void ChannelListController::viewDidLoad() {
  const ui::Rect s = ui::Screen::bounds();
  view()->setBackgroundColor(kChannelGrey);
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, s.width(), s.height()), ui::TableViewStyle::Plain);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setBackgroundColor(kChannelGrey);
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setEstimatedRowHeight(rowHeight());
  table_->setRowHeight(rowHeight());
  table_->setScrollIndicatorInsets(ui::EdgeInsets(kListTopInset, 0, kListBottomInset, 0));
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
  // The number of the last page asked for. The next page to append is therefore 2.
  refreshCount_ = 1;
  isReady_ = true;

  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  // Put off to a later turn of the main loop, so whoever loaded the view, such as setLayout in the
  // centre, can finish placing the table before rows arrive.
  platform::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->launchRefresh();
  });
  header_ = std::make_shared<ui::RefreshControl>();
  header_->addTarget(this, ui::kControlEventValueChanged, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->bottomDragRefreshData();
  });
  table_->setRefreshControl(header_);
  footer_ = std::make_shared<ui::LoadMoreFooter>(s.width());
  table_->setTableFooterView(footer_);

  auto& centre = platform::NotificationCenter::defaultCenter();
  // Registers a member function for a name. The call goes through the weak pointer, so a notice
  // that finds the list gone is ignored.
  auto on = [&](const char* name, void (ChannelListController::*action)()) {
    centre.addObserver(this, name, platform::Value(), [weak, action](const platform::Notification&) {
      if (auto self = weak.lock()) ((*self).*action)();
    });
  };
  on(kTabBarButtonRepeatClick, &ChannelListController::tabBarButtonRepeatClick);
  on(kTitleButtonRepeatClick, &ChannelListController::titleButtonRepeatClick);
  on(kReadTabBarRefreshReady, &ChannelListController::isReadyChange);
  // The data side posts this name when a first page times out, which ends the indicators.
  on(kind_.endRefresh, &ChannelListController::endRefresh);
}

void ChannelListController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void ChannelListController::reload() {
  if (table_) table_->reloadData();
}

void ChannelListController::setLastTimeid() { lastTimeid_ = items_.empty() ? 0 : items_.back().timeid; }

// First fill of the list. A stored page is shown without a request, and fresh rows then come when
// the user refreshes. Only a channel with nothing stored asks for page 1 at once.
void ChannelListController::launchRefresh() {
  const platform::Array stored = ChannelListDatas::storedFirstPage(kind_, pgmid_);
  if (!stored.empty()) {
    auto models = ChannelItem::models(stored);
    // A refresh may have filled the list before this runs. Its rows are newer than the stored
    // ones, so they are kept.
    if (!models.empty() && items_.empty()) {
      items_ = std::move(models);
      setLastTimeid();
      reload();
    }
    return;
  }
  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  ChannelListDatas::getList(kind_, kind_.listPageSize, 1, pgmid_, lastTimeid_,
                            [weak](const std::optional<std::vector<ChannelItem>>& items) {
                              auto self = weak.lock();
                              if (!self || !items) return;
                              self->items_.insert(self->items_.end(), items->begin(), items->end());
                              self->setLastTimeid();
                              self->reload();
                            });
}

// A reply without a list leaves the present rows alone, while an empty list clears them. The
// indicator ends in both cases.
void ChannelListController::applyFirstPage(const std::optional<std::vector<ChannelItem>>& items) {
  if (items) items_ = *items;
  if (header_) header_->endRefreshing();
  reload();
  setLastTimeid();
}

// Asks for page 1 and replaces the rows, both for a pull on the header and for a repeated tap on
// the tab or the title. Setting refreshCount_ back to 1 makes the next load-more ask for page 2
// again.
void ChannelListController::bottomDragRefreshData() {
  refreshCount_ = 1;
  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  ChannelListDatas::getList(
      kind_, kind_.listPageSize, 1, pgmid_, lastTimeid_,
      [weak](const std::optional<std::vector<ChannelItem>>& items) {
        if (auto self = weak.lock()) self->applyFirstPage(items);
      },
      [weak](const NewsError&) {
        // Without this the header would go on spinning after a failure. The rows stay as they
        // were.
        if (auto self = weak.lock(); self && self->header_) self->header_->endRefreshing();
      });
}

// Asks for the next page and appends it. The number is raised before the request and remembered in
// `page` so that a failure can undo it.
void ChannelListController::topDragRefreshData() {
  const int page = ++refreshCount_;
  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  ChannelListDatas::getList(
      kind_, kind_.listPageSize, page, pgmid_, lastTimeid_,
      [weak](const std::optional<std::vector<ChannelItem>>& items) {
        auto self = weak.lock();
        if (!self) return;
        if (items) self->items_.insert(self->items_.end(), items->begin(), items->end());
        self->reload();
        if (self->footer_) self->footer_->endLoading();
        self->setLastTimeid();
      },
      [weak, page](const NewsError&) {
        auto self = weak.lock();
        if (!self) return;
        // Undone only if no other request has changed the number. When page 3 fails the count goes
        // from 3 to 2 and the next attempt asks for 3 again, but if a refresh has set it to 1
        // meanwhile, it stays 1.
        if (self->refreshCount_ == page) --self->refreshCount_;
        if (self->footer_) self->footer_->endLoading();
      });
}

void ChannelListController::endRefresh() {
  if (header_) header_->endRefreshing();
  if (footer_) footer_->endLoading();
}

// The repeat notices reach each loaded list, of both centres. The window check rules out lists
// that are not on screen, and scrollsToTop, which showTargetViewWithIndex turns on for the chosen
// page alone, rules out the neighbours waiting beside it.
bool ChannelListController::isFrontList() {
  return isViewLoaded() && view()->window() && table_ && table_->scrollsToTop();
}

void ChannelListController::titleButtonRepeatClick() {
  // isReady_ is cleared by the first accepted tap, so further taps on the title do not start a
  // refresh until it is set again.
  if (!isFrontList() || !isReady_) return;
  isReady_ = false;
  // beginRefreshing only shows the indicator here. The request is started by the call that
  // follows, and its reply ends the indicator.
  if (header_) header_->beginRefreshing();
  bottomDragRefreshData();
}

void ChannelListController::tabBarButtonRepeatClick() {
  if (!isFrontList()) return;
  if (header_) header_->beginRefreshing();
  bottomDragRefreshData();
}

// The pointer leads into items_ and is good only until the list changes, so callers use it at once
// and do not store it. Among items with the same id the first one wins. Null means that a refresh
// has removed the item.
ChannelItem* ChannelListController::itemWithId(const std::string& id) {
  for (auto& item : items_) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// A tap on like or share in a cell. The row is found and the record copied right away, but the
// request waits for kCounterTapDelay, and a new tap on the same button starts the wait again.
// Quick repeated taps thus lead to one request.
void ChannelListController::choseTerm(ui::Button& button, ui::TableViewCell& cell) {
  button.setSelected(!button.isSelected());
  auto row = table_ ? table_->indexPathForCell(&cell) : std::nullopt;
  // The cell may have left the table, or the list may have become shorter, since the cell was
  // filled.
  if (!row || row->row >= items_.size()) return;
  auto* channelCell = dynamic_cast<ChannelCell*>(&cell);
  if (channelCell) channelCell->fill(items_[row->row]);
  // A copy, because the delayed action runs when items_ may already hold other rows.
  const ChannelItem item = items_[row->row];
  const bool like = channelCell && &button == &channelCell->likeButton();
  const bool share = channelCell && &button == &channelCell->shareButton();
  if (!like && !share) return;
  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  std::weak_ptr<ui::Button> weakButton = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  // The button's address in the key keeps the waits apart: tapping like in one row does not cancel
  // a like or a share waiting in another.
  const std::string key = std::string(like ? "like" : "share") + std::to_string(reinterpret_cast<std::uintptr_t>(&button));
  platform::cancelPreviousPerform(this, key);
  platform::performAfterDelay(this, key, kCounterTapDelay, [weak, weakButton, item, like] {
    auto self = weak.lock();
    auto b = weakButton.lock();
    if (!self) return;
    if (like) {
      // A like needs its button for the new title and is dropped if the button has gone. A share
      // works from the record alone.
      if (b) self->likeItem(*b, item);
    } else {
      self->shareItem(item);
    }
  });
}

// The direction comes from the reply, not from the button: with 12 likes at the time of the tap,
// `liked` true gives 13 and false gives 11. The count goes to the button and to the record, as
// reload() fills the cells from the records again. A refused or failed request changes no count.
void ChannelListController::likeItem(ui::Button& button, const ChannelItem& item) {
  button.setSelected(!button.isSelected());
  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  std::weak_ptr<ui::Button> weakButton = std::static_pointer_cast<ui::Button>(button.shared_from_this());
  const std::int64_t likes = integerOf(item.likeCount);
  const std::string id = item.id;
  ChannelListDatas::toggleLike(kind_, idNumber(item), [weak, weakButton, likes, id](bool done, bool liked) {
    auto self = weak.lock();
    if (!self || !done) return;
    const std::int64_t count = liked ? likes + 1 : likes - 1;
    if (auto b = weakButton.lock()) setTitleWithButton(*b, count, "赞");
    if (ChannelItem* record = self->itemWithId(id)) record->likeCount = std::to_string(count);
    self->reload();
  });
}

// The new count is worked out from the record as it is when the reply comes, so "7" becomes "8"
// even if a refresh has brought a new number in between. An item no longer in the list is skipped.
void ChannelListController::shareItem(const ChannelItem& item) {
  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  const std::string id = item.id;
  sendCounterWithId(kShareUpPath, idNumber(item), [weak, id](bool done) {
    auto self = weak.lock();
    if (!self || !done) return;
    if (ChannelItem* record = self->itemWithId(id)) record->shareCount = std::to_string(integerOf(record->shareCount) + 1);
    self->reload();
  });
}

std::size_t ChannelListController::numberOfRows(ui::TableView&, std::size_t) { return items_.size(); }

double ChannelListController::heightForRow(ui::TableView&, ui::IndexPath) { return rowHeight(); }

void ChannelListController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // An empty list has no first page yet, so reaching its end must not ask for page 2.
  if (!footer_ || items_.empty()) return;
  std::weak_ptr<ChannelListController> weak = sharedAs<ChannelListController>();
  // The footer decides from the scroll position when to call back. topDragRefreshData ends its
  // indicator on success and on failure.
  footer_->scrollViewDidScroll(scrollView, true, [weak] {
    if (auto self = weak.lock()) self->topDragRefreshData();
  });
}

// ---- VeskNewsListController ----

VeskNewsListController::~VeskNewsListController() = default;

std::shared_ptr<ui::TableViewCell> VeskNewsListController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // The row's own cell when it has one: cells are not shared between rows.
  std::shared_ptr<VeskNewsCell> cell;
  // A row on screen keeps its cell through a reload and is only filled again. A row without one
  // gets a new cell rather than one from the reuse queue.
  if (auto* shown = table.cellForRow(indexPath)) {
    cell = std::dynamic_pointer_cast<VeskNewsCell>(shown->shared_from_this());
  }
  if (!cell) cell = std::make_shared<VeskNewsCell>();
  cell->delegate = sharedAs<ChannelCellDelegate>();
  if (indexPath.row < items_.size()) cell->fill(items_[indexPath.row]);
  return cell;
}

void VeskNewsListController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= items_.size()) return;
  auto detail = std::make_shared<VeskNewsDetailController>();
  // The article screen gets its own copy, so a refresh of this list does not change the open
  // article.
  detail->newsModel = items_[indexPath.row];
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

// ---- ChannelCenterController ----

ChannelCenterController::~ChannelCenterController() {
  platform::cancelPreviousPerform(this);
  // The pager may outlive the centre for a moment, so it must not go on reporting to it.
  if (contentScrollView_) contentScrollView_->setDelegate({});
}

// Builds the pages from the stored channels. On the very first start nothing is stored yet, so the
// build waits for kFirstStartWait to give the request in viewWillAppear time to store the list. If
// the reply is later than that, it triggers the build itself.
void ChannelCenterController::viewDidLoad() {
  VeskBasicViewController::viewDidLoad();
  // Under the navigation bar: the title bar, then the lists below it.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(kChannelGrey);
  setTitle(kind_.centreTitle);
  std::weak_ptr<ChannelCenterController> weak = sharedAs<ChannelCenterController>();
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withImage(
      newsImage("icon_新闻中心_search"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->searchBtn();
      }));
  auto defaults = platform::UserDefaults::standard();
  if (defaults->boolForKey(kFirstStartKey)) {
    buildFromStoredChannels();
    return;
  }
  (void)defaults->set(kFirstStartKey, true);
  // While this is set, a reply only stores the channels and leaves the building to the timer.
  waitingFirstStart_ = true;
  platform::performAfterDelay(this, "firstStart", kFirstStartWait, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->waitingFirstStart_ = false;
    self->buildFromStoredChannels();
  });
}

void ChannelCenterController::viewWillAppear(bool animated) {
  VeskBasicViewController::viewWillAppear(animated);
  std::weak_ptr<ChannelCenterController> weak = sharedAs<ChannelCenterController>();
  // Sent on each appearance. The reply replaces the stored channels if it is an array; nulls are
  // dropped because the defaults cannot store them. A centre that is already built keeps its
  // pages, so a changed list shows when the centre is next created.
  NewsListDatas::getNewComputer([weak](const platform::Value& data) {
    if (!data.isArray()) return;
    (void)platform::UserDefaults::standard()->set(kTitleScrollKey, withoutNulls(data));
    // A centre still empty shows the channels as soon as they come.
    auto self = weak.lock();
    if (self && !self->built_ && self->isViewLoaded() && !self->waitingFirstStart_) {
      self->buildFromStoredChannels();
    }
  });
}

// Runs its work once. Without stored channels it returns before setting built_, so a later reply
// can try again. The lists must exist before setAllPrepare, which takes the number and the titles
// of the pages from them.
void ChannelCenterController::buildFromStoredChannels() {
  if (built_) return;
  titleData_ = storedChannels();
  if (titleData_.empty()) return;
  built_ = true;
  setAllChildController();
  setAllPrepare();
}

void ChannelCenterController::setAllChildController() {
  for (const auto& channel : titleData_) {
    // An entry that is not a dictionary still gets a list, made from an empty one. Skipping it
    // would shift the pages against the stored channels, and the search index counts in both.
    auto list = makeList(channel.isDictionary() ? channel.dictionary() : platform::Dictionary());
    addChildViewController(list);
    lists_.push_back(std::move(list));
  }
}

// Lays out the pager and the title bar over it. The title bar is added second so that it covers
// the top of the lists.
void ChannelCenterController::setAllPrepare() {
  const ui::Rect s = ui::Screen::bounds();
  const double n = static_cast<double>(lists_.size());
  setAutomaticallyAdjustsScrollViewInsets(false);
  contentScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, s.width(), s.height()));
  contentScrollView_->setBackgroundColor(ui::Color::whiteColor());
  // The height of 0 lets the pager move sideways only. Vertical scrolling belongs to the lists.
  contentScrollView_->setContentSize(ui::Size(n * s.width(), 0));
  contentScrollView_->setShowsHorizontalScrollIndicator(false);
  contentScrollView_->setShowsVerticalScrollIndicator(false);
  contentScrollView_->setPagingEnabled(true);
  // The system's tap on the status bar works only if a single scroll view accepts it. Pager and
  // title bar decline, leaving it to the chosen list.
  contentScrollView_->setScrollsToTop(false);
  contentScrollView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
  view()->addSubview(contentScrollView_);

  titleScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, s.width(), 49));
  titleScrollView_->setBackgroundColor(kChannelGrey);
  titleScrollView_->setContentSize(ui::Size(n * s.width() / 3.8, 0));
  titleScrollView_->setShowsHorizontalScrollIndicator(false);
  titleScrollView_->setShowsVerticalScrollIndicator(false);
  titleScrollView_->setScrollsToTop(false);
  view()->addSubview(titleScrollView_);

  // A width of 320, or a height of up to 480, gives 1 and a title font of 13. Other widths, such
  // as 375 on a taller screen, give 15.
  const double scale = s.height() > 480 ? s.width() / 320 : 1;
  std::weak_ptr<ChannelCenterController> weak = sharedAs<ChannelCenterController>();
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                          ui::Rect(i * s.width() / 3.9 + 15, 0, s.width() / 3.8, 49));
    // titleViewBtnClick reads the page's index from the tag, so it must match the position in
    // lists_.
    b->setTag(static_cast<int>(i));
    b->setTitle(lists_[i]->title());
    b->titleLabel().setFont(ui::Font::systemFont(scale == 1 ? 13 : 15));
    b->setTitleColor(i == 0 ? kSelectedTitle : kTitle);
    ui::Button* raw = b.get();
    b->addTarget(this, ui::kControlEventTouchUpInside, [weak, raw](ui::Control&, ui::ControlEvent) {
      if (auto self = weak.lock()) self->titleViewBtnClick(*raw);
    });
    if (i == 0) {
      // The first title is marked by hand instead of through titleViewBtnClick, so no search index
      // is stored. A search then takes channel 0, which is this page.
      b->setSelected(true);
      b->setTransform(ui::AffineTransform::scale(1.2, 1.2));
      selectedBtn_ = b.get();
    }
    titleScrollView_->addSubview(b);
    titleBtnArray_.push_back(std::move(b));
  }
  showTargetViewWithIndex(0);
}

// The one way to change the page, for taps and for swipes. It marks the title, moves pager and
// title bar, places the lists and stores the index for the search.
void ChannelCenterController::titleViewBtnClick(ui::Button& button) {
  // Must come before selectedBtn_ changes. A tap on the title already chosen tells the front list
  // to refresh.
  if (&button == selectedBtn_) platform::NotificationCenter::defaultCenter().post(kTitleButtonRepeatClick);
  // The old title is reset before the new one is marked. On a repeated tap both are the same
  // button, and the reverse order would leave it unmarked.
  if (selectedBtn_) {
    selectedBtn_->setTransform(ui::AffineTransform::identity());
    selectedBtn_->setSelected(false);
    selectedBtn_->setTitleColor(kTitle);
  }
  button.setSelected(true);
  selectedBtn_ = &button;
  button.setTitleColor(kSelectedTitle);
  button.setTransform(ui::AffineTransform::scale(1.2, 1.2));
  const double w = ui::Screen::bounds().width();
  const std::size_t index = static_cast<std::size_t>(std::max(0, button.tag()));
  if (contentScrollView_) contentScrollView_->setContentOffset(ui::Point(static_cast<double>(index) * w, 0), false);
  if (titleScrollView_) {
    const double offset = titleBarOffset(button.frame().midX(), titleScrollView_->contentSize().width, w);
    titleScrollView_->setContentOffset(ui::Point(offset, 0), true);
  }
  showTargetViewWithIndex(index);
  auto defaults = platform::UserDefaults::standard();
  defaults->removeObjectForKey(kind_.searchIndexKey);
  (void)defaults->set(kind_.searchIndexKey, static_cast<long long>(index));
  afterTitleTap();
}

// Turns the resting place of a swipe into a title: an offset of 750 on a screen 375 wide is page
// 2. Coming to rest on the page already chosen must stop here, since passing it on would count as
// a repeated tap and start a refresh.
void ChannelCenterController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double w = ui::Screen::bounds().width();
  const auto index = static_cast<std::size_t>(std::max(0.0, std::floor(scrollView.contentOffset().x / w)));
  if (index >= titleBtnArray_.size() || titleBtnArray_[index].get() == selectedBtn_) return;
  titleViewBtnClick(*titleBtnArray_[index]);
}

// Loads the list for page `n` and its direct neighbours, so that a swipe finds the next page
// ready. Lists further away are loaded when the user comes near them.
void ChannelCenterController::showTargetViewWithIndex(std::size_t n) {
  if (n >= lists_.size()) return;
  auto placeUnlessShown = [&](std::size_t i) {
    auto& list = *lists_[i];
    // A list already on screen is left alone, because setLayout would throw it back to its first
    // row.
    if (!list.isViewLoaded() || !list.view()->window()) setLayout(list, i);
  };
  placeUnlessShown(n);
  const std::size_t last = lists_.size() - 1;
  if (last > 0) {
    if (n == 0) {
      placeUnlessShown(1);
    } else if (n == last) {
      placeUnlessShown(n - 1);
    } else {
      placeUnlessShown(n + 1);
      placeUnlessShown(n - 1);
    }
  }
  // Lists not yet loaded are skipped, since asking for their view would load them. A loaded list
  // more than two pages away leaves the pager but keeps its rows: at page 4, lists 0 and 1 are
  // taken out and 2 and 3 stay.
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    auto& list = *lists_[i];
    if (!list.isViewLoaded()) continue;
    const std::size_t distance = i > n ? i - n : n - i;
    if (distance > 2) list.view()->removeFromSuperview();
    // Marks the chosen list as the front one for isFrontList, besides giving it the status bar
    // tap.
    if (list.tableView()) list.tableView()->setScrollsToTop(i == n);
  }
}

// Puts a list at its page and scrolls it to its first row. The view starts at -50 and the table
// has a top inset of 99, so the first row begins at 49, right below the title bar.
void ChannelCenterController::setLayout(ChannelListController& list, std::size_t index) {
  const ui::Rect s = ui::Screen::bounds();
  placements_.push_back(index);
  // The first call to view() loads the list, which creates its table. Asking for tableView()
  // before that would find none.
  auto* v = list.view().get();
  v->setFrame(ui::Rect(static_cast<double>(index) * s.width(), -50, s.width(), s.height()));
  contentScrollView_->addSubview(list.view());
  if (auto* table = list.tableView()) {
    table->setFrame(v->bounds());
    table->setContentInset(ui::EdgeInsets(kListTopInset, 0, kListBottomInset, 0));
    // The offset has to be minus the inset, otherwise the first row would begin under the title
    // bar.
    table->setContentOffset(ui::Point(0, -kListTopInset));
  }
}

void ChannelCenterController::searchBtn() {
  std::weak_ptr<ChannelCenterController> weak = sharedAs<ChannelCenterController>();
  // The query may come long after the search view opened, so the centre and its navigation are
  // checked again. makeSearch picks the screen for news or video.
  DKSearchView::showSearchView([weak](const std::string& query) {
    auto self = weak.lock();
    if (!self || !self->navigationController()) return;
    self->navigationController()->pushViewController(self->makeSearch(query), true);
  });
}

std::shared_ptr<ChannelListController> VeskNewsCenterController::makeList(const platform::Dictionary& channel) const {
  return std::make_shared<VeskNewsListController>(channel);
}

std::shared_ptr<ChannelListController> VeskVideoCenterController::makeList(const platform::Dictionary& channel) const {
  return std::make_shared<VeskVideoListTableController>(channel);
}

// With the Playback category the videos are heard even when the device is switched to silent. It
// is set on each appearance, as another part of the app may have changed the shared session.
void VeskVideoCenterController::viewWillAppear(bool animated) {
  ChannelCenterController::viewWillAppear(animated);
  auto& session = platform::media::AudioSession::shared();
  (void)session.setCategory(platform::media::AudioSessionCategory::Playback);
  (void)session.setActive(true);
}

// Changing the channel must stop the inline video: the list it plays in moves off the screen but
// stays loaded, so it would play on.
void VeskVideoCenterController::afterTitleTap() {
  platform::NotificationCenter::defaultCenter().post(kCloseAllVideo);
}

// ---- Searches: the one results screen over the kind's search ----

namespace {

// Turns an item into a row of the results screen. A video shows its cover and gets no summary. The
// received dictionary goes along so that opening the row can rebuild the full item.
ActivityCellModel searchRow(const ChannelItem& item, bool video) {
  ActivityCellModel row;
  row.id = item.id;
  row.title = item.title;
  if (!video) row.summary = item.summary;
  row.thumbnail = video ? item.cover : item.thumbnail;
  row.item = item.item;
  return row;
}

// Gives the results screen its two actions, fetching a page and opening a row. Both outlive this
// call and hold copies, apart from `k`, which points at the kind and relies on it living as long
// as the program.
SearchSource channelSearchSource(const ChannelKind& kind) {
  const ChannelKind* k = &kind;
  // Compares addresses, so callers must pass kNewsKind or kVideoKind itself. A copy of the video
  // kind would be taken for news.
  const bool video = &kind == &kVideoKind;
  // Read once, so that further pages of the same search stay on the same channel even if the
  // stored index changes.
  const std::int64_t channel = searchChannelId(kind);
  SearchSource source;
  source.pageSize = kind.searchPageSize;
  source.fetch = [k, video, channel](int page, const std::string& keyWord, SearchSource::Completion completion,
                                     NewsFailure failure) {
    return ChannelListDatas::search(
        *k, k->searchPageSize, page, channel, keyWord,
        [video, completion](const std::optional<std::vector<ChannelItem>>& items) {
          if (!completion) return;
          // Nothing and an empty list are kept apart: the first means that the reply held no list,
          // the second that no item matched.
          if (!items) {
            completion(std::nullopt);
            return;
          }
          std::vector<ActivityCellModel> rows;
          for (const auto& item : *items) rows.push_back(searchRow(item, video));
          completion(rows);
        },
        std::move(failure));
  };
  source.open = [video](ui::ViewController& screen, const ActivityCellModel& row) {
    auto* nav = screen.navigationController();
    if (!nav) return;
    const ChannelItem item = ChannelItem::fromDict(row.item);
    if (video) {
      auto detail = std::make_shared<VeskVideoDetailController>();
      detail->URLString = item.video;
      detail->setTitle(item.title);
      nav->pushViewController(detail, true);
      return;
    }
    auto detail = std::make_shared<VeskNewsDetailController>();
    detail->newsModel = item;
    nav->pushViewController(detail, true);
  };
  return source;
}

}  // namespace

std::shared_ptr<ui::ViewController> VeskNewsCenterController::makeSearch(const std::string& keyWord) const {
  auto search = std::make_shared<VeskActivitySearchController>(channelSearchSource(kNewsKind));
  search->keyWord = keyWord;
  return search;
}

std::shared_ptr<ui::ViewController> VeskVideoCenterController::makeSearch(const std::string& keyWord) const {
  auto search = std::make_shared<VeskActivitySearchController>(channelSearchSource(kVideoKind));
  search->keyWord = keyWord;
  return search;
}

// ---- VeskNewsDetailController ----

std::pair<double, double> newsDetailButtonWidths(double w, double h) {
  // The sum is done in float so that the comparison below can match. 375 / 320 is exactly
  // 1.171875, which a float holds without rounding.
  const float s = h > 480 ? static_cast<float>(w / 320) : 1.0f;
  // For a width of 320, or a low screen: 320 gives 65 for like and share and 67 for look.
  if (s == 1.0f) return {w * 0.25 - 15, w * 0.25 - 13};
  // A width of 375 gives 63.75 and 65.75. Other widths use the last line: 414 gives 58.5 and 60.5.
  if (s == 1.171875f) return {(w - (w * 0.5 + 40)) * 0.5 - 10, (w - (w * 0.5 + 40)) * 0.5 - 8};
  return {(w - (w * 0.5 + 50)) * 0.5 - 20, (w - (w * 0.5 + 50)) * 0.5 - 18};
}

VeskNewsDetailController::~VeskNewsDetailController() { platform::cancelPreviousPerform(this); }

// Puts the page together from the article's own texts and images. Entries in the image list that
// are not dictionaries are skipped. The screen width is handed over for the layout.
std::string VeskNewsDetailController::pageHtml() const {
  DetailPage page{newsModel.title, newsModel.taxonomy, newsModel.createdTime, newsModel.text, {}};
  for (const auto& image : newsModel.images) {
    if (image.isDictionary()) page.images.push_back(DetailImageWebModel::detailImgWithDict(image.dictionary()));
  }
  return detailPageHtml(page, ui::Screen::bounds().width(), detailStyleSheetUrl());
}

void VeskNewsDetailController::viewDidLoad() {
  VeskBasicViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  // The numbers are taken from the texts before configBottomView runs, because the like button's
  // title is made from likeNum_. Later replies count on from them.
  likeNum_ = integerOf(newsModel.likeCount);
  shareNum_ = integerOf(newsModel.shareCount);
  setTitle("新闻详情");
  view()->setBackgroundColor(kChannelGrey);
  std::weak_ptr<VeskNewsDetailController> weak = sharedAs<VeskNewsDetailController>();
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withImage(
      imageWithOriginImage(newsImage("icon_back")), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->back();
      }));
  const double w = ui::Screen::bounds().width();
  const double h = view()->bounds().height();
  // The lowest 54 are left to the counter bar, whose top is also at h - 54. The flexible masks
  // keep the two together when the view changes its height.
  myWebView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, w, h - 54));
  myWebView_->setBackgroundColor(kChannelGrey);
  myWebView_->setAutoresizingMask(ui::kFlexibleHeight);
  // The article's text comes from the server, and script inside it does not run.
  myWebView_->setScriptsEnabled(false);
  view()->addSubview(myWebView_);
  myWebView_->loadHTMLString(pageHtml(), "");
  configBottomView();
}

void VeskNewsDetailController::configBottomView() {
  const ui::Rect s = ui::Screen::bounds();
  const double h = view()->bounds().height();
  thirdBootm_ = std::make_shared<ui::View>(ui::Rect(0, h - 54, s.width(), 54));
  thirdBootm_->setBackgroundColor(kChannelGrey);
  thirdBootm_->setAutoresizingMask(ui::kFlexibleTopMargin);
  view()->addSubview(thirdBootm_);
  leftBtn_ = counterButton("icon_look");
  // A count below 1, or a missing one, shows the word instead of a number.
  leftBtn_->setTitle(integerOf(newsModel.viewCount) < 1 ? "查阅" : newsModel.viewCount);
  likeBtn_ = counterButton("icon_likeBtn");
  likeBtn_->setTitle(integerOf(newsModel.likeCount) < 1 ? "赞" : std::to_string(likeNum_));
  shareBtn_ = counterButton("icon_shareBtn");
  shareBtn_->setTitle(integerOf(newsModel.shareCount) < 1 ? "转发" : newsModel.shareCount);
  const auto [counterWidth, viewWidth] = newsDetailButtonWidths(s.width(), s.height());
  const double barW = s.width();
  // Laid out from the right, each button starting from the one before it. At 375 share begins at
  // 303.25, like at 239.5 and look at 173.75.
  shareBtn_->setFrame(ui::Rect(barW - 8 - counterWidth, 0, counterWidth, 54));
  likeBtn_->setFrame(ui::Rect(shareBtn_->frame().minX() - counterWidth, 0, counterWidth, 54));
  leftBtn_->setFrame(ui::Rect(likeBtn_->frame().minX() - viewWidth, 0, viewWidth, 54));
  thirdBootm_->addSubview(leftBtn_);
  thirdBootm_->addSubview(likeBtn_);
  thirdBootm_->addSubview(shareBtn_);
  std::weak_ptr<VeskNewsDetailController> weak = sharedAs<VeskNewsDetailController>();
  ui::Button* like = likeBtn_.get();
  likeBtn_->addTarget(this, ui::kControlEventTouchUpInside, [weak, like](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->likeNumAdd(*like);
  });
  ui::Button* share = shareBtn_.get();
  shareBtn_->addTarget(this, ui::kControlEventTouchUpInside, [weak, share](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->shareNumAdd(*share);
  });
}

void VeskNewsDetailController::viewDidAppear(bool) { viewCountNumAdd(); }

// Reports a view each time the article appears. The title changes once the request is done, from
// the count the article was received with: 41 shows as 42.
void VeskNewsDetailController::viewCountNumAdd() {
  // An article without an id names nothing to count.
  if (newsModel.id.empty()) return;
  std::weak_ptr<VeskNewsDetailController> weak = sharedAs<VeskNewsDetailController>();
  sendCounterWithId(kViewCountPath, idText(), [weak](bool done) {
    auto self = weak.lock();
    if (!self || !done) return;
    self->viewCountNum_ = integerOf(self->newsModel.viewCount);
    if (self->viewCountNum_ < 0 || !self->leftBtn_) return;
    if (self->viewCountNum_ == 0) {
      self->leftBtn_->setTitle("查阅");
      return;
    }
    ++self->viewCountNum_;
    self->leftBtn_->setTitle(std::to_string(self->viewCountNum_));
  });
}

// Waits for kCounterTapDelay, and another tap restarts the wait, so quick repeated taps send one
// request. A fixed key is enough, as the screen has a single like button.
void VeskNewsDetailController::likeNumAdd(ui::Button& button) {
  std::weak_ptr<VeskNewsDetailController> weak = sharedAs<VeskNewsDetailController>();
  ui::Button* b = &button;
  platform::cancelPreviousPerform(this, "like");
  platform::performAfterDelay(this, "like", kCounterTapDelay, [weak, b] {
    // The raw pointer is compared with the screen's own button before it is used, and likeBtn_
    // then keeps that button alive.
    if (auto self = weak.lock(); self && self->likeBtn_.get() == b) self->todoSomething(*b);
  });
}

void VeskNewsDetailController::todoSomething(ui::Button& button) {
  button.setSelected(!button.isSelected());
  if (newsModel.id.empty()) return;
  std::weak_ptr<VeskNewsDetailController> weak = sharedAs<VeskNewsDetailController>();
  // The reply's `liked` decides the direction: from 12 it goes to 13 or 11. After a failure the
  // number stays and the title is simply written again.
  ChannelListDatas::toggleLike(kNewsKind, idText(), [weak](bool done, bool liked) {
    auto self = weak.lock();
    if (!self) return;
    if (done) self->likeNum_ += liked ? 1 : -1;
    if (self->likeBtn_) setTitleWithButton(*self->likeBtn_, self->likeNum_, "赞");
  });
}

// Unlike a like, a share is sent at once, so two taps send two requests. shareNum_ rises with each
// request that is done.
void VeskNewsDetailController::shareNumAdd(ui::Button& button) {
  button.setSelected(!button.isSelected());
  if (newsModel.id.empty()) return;
  std::weak_ptr<VeskNewsDetailController> weak = sharedAs<VeskNewsDetailController>();
  sendCounterWithId(kShareUpPath, idText(), [weak](bool done) {
    auto self = weak.lock();
    if (!self || !done) return;
    ++self->shareNum_;
    if (self->shareBtn_) setTitleWithButton(*self->shareBtn_, self->shareNum_, "分享");
  });
}

}  // namespace news
