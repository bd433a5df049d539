/*
 * Runs the search overlay from building its views to handing over a query. `awake` loads the saved
 * history first, because the list's height and whether there is a list at all depend on it. A
 * typed query passes through `searchBtn`, which records and saves it, while a tapped row skips
 * that step; both end in `start`. The in-memory `history_` feeds the table and is what gets
 * written to disk, so code that changes it must also save it and refresh or drop the table.
 * `table_` is null when there is nothing to list.
 */
#include "subapps/news/centre/search_view.h"

#include <algorithm>

#include "platform/home.h"
#include "platform/plist.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/news_images.h"

namespace news {

namespace ui = platform::ui;

std::string DKSearchView::historyPath() { return platform::AppHome::caches() + "/search.plist"; }

DKSearchView::DKSearchView() = default;

std::shared_ptr<DKSearchView> DKSearchView::searchView() {
  // The constructor is private, so `make_shared` cannot be used. `awake` has to wait until this
  // shared pointer owns the bar, since it calls `shared_from_this`.
  std::shared_ptr<DKSearchView> bar(new DKSearchView());
  const ui::Rect s = ui::Screen::bounds();
  bar->setFrame(ui::Rect(0, 10, s.width(), s.height()));
  bar->awake();
  return bar;
}

std::shared_ptr<DKSearchView> DKSearchView::showSearchView(std::function<void(const std::string&)> searchBlock) {
  auto bar = searchView();
  bar->searchBlock = std::move(searchBlock);
  bar->setAlpha(0);
  // The front visible window is preferred and the key window is the fallback. With neither, the
  // bar is attached nowhere and the returned pointer is what keeps it alive.
  ui::Window* window = nullptr;
  const auto windows = ui::Window::visibleWindows();
  if (!windows.empty()) window = windows.front();
  if (!window) window = ui::Window::keyWindow();
  if (window) window->addSubview(bar);
  auto* raw = bar.get();
  ui::animate(kFadeDuration, [raw] {
    raw->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
    raw->setAlpha(1);
  });
  bar->textField_->becomeFirstResponder();
  return bar;
}

void DKSearchView::awake() {
  // A file that cannot be read, or whose root is not an array, leaves the history empty, and
  // entries that are not strings are skipped.
  auto stored = platform::readPlistFile(historyPath());
  if (stored.ok() && stored->isArray()) {
    for (const auto& entry : stored->array()) {
      if (entry.isString()) history_.push_back(entry.string());
    }
  }
  const double w = bounds().width();
  // On a width of 320 the box spans 8 to 256 (320 − 16 − 56 = 248 wide). The cancel button starts
  // there, at 320 − 64, and ends at 312, which leaves the same margin of 8 on the right.
  titleView_ = std::make_shared<ui::View>(ui::Rect(kListX, 10, w - 16 - 56, 34));
  titleView_->setBackgroundColor(ui::Color::whiteColor());
  titleView_->setCornerRadius(5);
  titleView_->setClipsToBounds(true);
  addSubview(titleView_);
  auto icon = std::make_shared<ui::ImageView>(newsImage("ic_search_history1"));
  icon->setFrame(ui::Rect(8, 9, 16, 16));
  titleView_->addSubview(icon);
  textField_ = std::make_shared<ui::TextField>();
  textField_->setFrame(ui::Rect(30, 0, titleView_->bounds().width() - 36, 34));
  textField_->setPlaceholder("搜索");
  textField_->setReturnKeyType(ui::ReturnKeyType::Search);
  textField_->setFont(ui::Font::systemFont(14));
  titleView_->addSubview(textField_);
  cancel_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 64, 10, 56, 34));
  cancel_->setTitle("取消");
  cancel_->setTitleColor(ui::Color::whiteColor());
  cancel_->titleLabel().setFont(ui::Font::systemFont(15));
  // The bar owns the button, so a strong capture in its action would form a cycle and the bar
  // would never be freed.
  std::weak_ptr<DKSearchView> weak = std::static_pointer_cast<DKSearchView>(shared_from_this());
  cancel_->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->backBtn();
  });
  addSubview(cancel_);
  textField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(std::static_pointer_cast<DKSearchView>(shared_from_this())));

  // The list stays under the field: it is as tall as its rows and footer,
  // but no taller than the space left, and scrolls beyond that.
  const double wanted = static_cast<double>(history_.size()) * kRowHeight + kRowHeight;
  // The bar starts at y 10 but is as tall as the screen, so its last 10 points lie below the edge
  // and are taken off. At height 568 the room is 568 − 10 − 52 = 506: ten entries and the footer
  // (484) fit, eleven (528) are cut to 506 and scroll. At least one row's height remains on very
  // low screens.
  const double room = std::max(kRowHeight, bounds().height() - 10 - kListY);
  table_ = std::make_shared<ui::TableView>(ui::Rect(kListX, kListY, w - 16, std::min(wanted, room)),
                                           ui::TableViewStyle::Plain);
  table_->setBounces(false);
  table_->setRowHeight(kRowHeight);
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setBackgroundColor(ui::Color::clearColor());
  auto self = std::static_pointer_cast<DKSearchView>(shared_from_this());
  table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  // Without entries the table is dropped, so no clear button stands alone under the field.
  if (history_.empty()) {
    table_.reset();
  } else {
    addSubview(table_);
  }
}

void DKSearchView::saveHistory() const {
  // The result of the write is ignored: if it fails, the entries still live in memory for as long
  // as this bar does.
  platform::Array list;
  for (const auto& entry : history_) list.push_back(entry);
  (void)platform::writePlistFile(historyPath(), platform::Value(list), platform::PlistFormat::Xml);
}

void DKSearchView::start(const std::string& query) {
  // Removing the bar from its window may release its last owner. This reference keeps the object
  // valid until `searchBlock` has been read and called.
  auto keep = shared_from_this();
  textField_->resignFirstResponder();
  removeFromSuperview();
  if (searchBlock) searchBlock(query);
}

void DKSearchView::searchBtn() {
  const std::string text = textField_->text();
  if (text.empty()) return;
  // The query is saved before `start` runs the callback, so code called from there already finds
  // it in the file. The table is not reloaded, as the bar leaves the screen right away.
  history_.push_back(text);
  saveHistory();
  start(text);
}

void DKSearchView::backBtn() {
  auto keep = shared_from_this();
  textField_->resignFirstResponder();
  // The removal waits for the end of the fade. The weak reference makes it a no-op if the bar has
  // been destroyed by then.
  std::weak_ptr<ui::View> weak = keep;
  ui::animate(kFadeDuration, [this] { setAlpha(0); },
              [weak](bool) {
                if (auto self = weak.lock()) self->removeFromSuperview();
              });
}

void DKSearchView::clearClick() {
  // The entries go first so that the reload sees zero rows. An empty array is written rather than
  // the file deleted. The clear button sits in the table's footer and leaves with it.
  history_.clear();
  saveHistory();
  if (table_) {
    table_->reloadData();
    table_->removeFromSuperview();
  }
  table_.reset();
}

bool DKSearchView::textFieldShouldReturn(ui::TextField&) {
  searchBtn();
  return true;
}

std::size_t DKSearchView::numberOfRows(ui::TableView&, std::size_t) { return history_.size(); }

std::shared_ptr<ui::TableViewCell> DKSearchView::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell("search");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "search");
  cell->textLabel().setFont(ui::Font::systemFont(13));
  // A row beyond the history shows empty text instead of reading out of range. Text, font, colour
  // and image are set on reused cells too, so nothing stale shows.
  cell->textLabel().setText(indexPath.row < history_.size() ? history_[indexPath.row] : "");
  cell->setBackgroundColor(ui::Color::whiteColor());
  cell->imageView().setImage(newsImage("ic_search_history1"));
  return cell;
}

std::optional<double> DKSearchView::heightForFooter(ui::TableView&, std::size_t) { return kRowHeight; }

std::shared_ptr<ui::View> DKSearchView::viewForFooter(ui::TableView& table, std::size_t) {
  auto clear = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect(0, 0, table.bounds().width(), kRowHeight));
  clear->setTitle("清除搜索记录");
  clear->setTitleColor(ui::Color::lightGrayColor());
  clear->setBackgroundColor(ui::Color::whiteColor());
  clear->titleLabel().setFont(ui::Font::systemFont(13));
  // Weak for the same reason as the cancel button: the bar owns the table that shows this footer.
  std::weak_ptr<DKSearchView> weak = std::static_pointer_cast<DKSearchView>(shared_from_this());
  clear->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->clearClick();
  });
  return clear;
}

// Unlike `searchBtn`, this neither appends nor saves, so repeating an earlier search adds no
// second entry. An empty string read from the file starts nothing and leaves the bar open.
void DKSearchView::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.row >= history_.size()) return;
  textField_->setText(history_[indexPath.row]);
  const std::string text = textField_->text();
  if (!text.empty()) start(text);
}

}  // namespace news
