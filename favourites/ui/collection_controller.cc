/*
 * Runs the screen that lists collected items: paging, swipe and multi-select deletion, forwarding,
 * and search with a type filter. One controller serves two tables, and listOf picks the main list
 * or the search results for each row callback. The first page is read when the main table first
 * asks for its row count; later pages come from scrolling. Deletions leave the lists at once and
 * wait in pendingDeletes_, from which restore puts them back if the request is refused. Queries
 * run on queue_, while the lists change on the main thread, where queryNumber_ discards results
 * that a newer query has overtaken.
 */
#include "favourites/ui/collection_controller.h"

#include <algorithm>

#include "favourites/ui/collection_detail_controller.h"
#include "files/ui/file_assistant_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/ui/zr_refresh_header.h"
#include "foundation/user_defaults.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"

namespace favourites {

namespace {

using foundation::StringUtil::getLocalizableString;
using ui::Color;
using ui::IndexPath;
using ui::Rect;

constexpr Color kFilterBlue = Color::rgb255(35, 135, 255);
constexpr Color kSelectAllBackground = Color::rgb255(37, 81, 144);
// Distance the table moves up in edit mode. cancelEditing compares the frame with exactly this
// value to know whether there is a slide to undo, so both sides must keep using the same constant.
constexpr double kEditSlide = 44;

// The end-of-list marker is a stored string, and any non-empty value stops further paging.
bool noMoreCollections() {
  return !foundation::UserDefaults::getStringValueForKey(kNoMoreDataKey).stringValue().empty();
}

// "collection_time" order: newer first (decimal seconds, compared as numbers).
bool collectedBefore(const CollectionModelPtr& a, const CollectionModelPtr& b) {
  return platform::longLongValueOf(a->time) > platform::longLongValueOf(b->time);
}

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. "搜索" is six
// bytes, of which four are continuations, so it counts as 2.
std::size_t utf8Characters(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

CollectionController::CollectionController()
    : queue_(std::make_shared<platform::OperationQueue>("collection search")) {}

// The select-all button sits in the window, not in this screen's view, so it would outlive the
// controller if it were not removed here. An alert may also still be showing, so its delegate is
// cleared first.
CollectionController::~CollectionController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (selectAllBtn_) selectAllBtn_->removeFromSuperview();
  if (grayBackGround_) grayBackGround_->removeFromSuperview();
  if (alert_) alert_->setDelegate({});
}

// Gives each row a shared model, so the list, the selection and a pending deletion can refer to
// the same object. Every call makes new objects: the same item in the main list and in search
// results is two models with one originID.
std::vector<CollectionModelPtr> CollectionController::wrap(std::vector<MyCollectionModel> models) {
  std::vector<CollectionModelPtr> out;
  out.reserve(models.size());
  for (auto& m : models) out.push_back(std::make_shared<MyCollectionModel>(std::move(m)));
  return out;
}

// Names a row by position, so section 0, row 12 becomes "0-12". editingKeys_ holds these keys to
// draw the check marks, while editingArray_ holds the models to act on; a change to one needs the
// same change to the other.
std::string CollectionController::selectionKey(IndexPath indexPath) {
  return platform::format("%d-%d", {static_cast<int>(indexPath.section), static_cast<int>(indexPath.row)});
}

// ---------------- the screen ----------------

void CollectionController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  setTitle(getLocalizableString("collections"));
  // The handlers below are stored in views this controller owns. They capture it weakly, since a
  // strong capture would form a cycle and keep the screen alive for good.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<CollectionController>(weak.lock()); };
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    auto s = weak.lock();
    if (s && s->navigationController()) s->navigationController()->popViewController(true);
  });
  setRightButtonTitle();

  auto& root = *view();
  const double width = root.bounds().size.width;
  const double height = root.bounds().size.height;
  table_ = std::make_shared<ui::TableView>(Rect(0, 0, width, height), ui::TableViewStyle::Plain);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*table_);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addAction([self](ui::GestureRecognizer& g) {
    auto s = self();
    // The recognizer reports several states during one press. Acting on Began alone, and only
    // outside edit mode, stops a long press from switching editing straight back off.
    if (s && g.state() == ui::GestureState::Began && !s->isEditing_) s->editing();
  });
  table_->addGestureRecognizer(press);

  header_ = std::make_shared<foundation::ZRRefreshHeader>();
  // The negative origin places the header just above the first row, where it shows only when the
  // table is pulled down.
  header_->setFrame(Rect(0, -foundation::ZRRefreshHeader::kHeight, width, foundation::ZRRefreshHeader::kHeight));
  table_->addSubview(header_);
  footer_ = std::make_shared<ui::LoadMoreFooter>(width);
  table_->setTableFooterView(footer_);

  searchBar_ = std::make_shared<ui::SearchBar>(Rect(0, 0, width, kSearchBarHeight));
  searchBar_->setPlaceholder("搜索");
  table_->setTableHeaderView(searchBar_);
  root.addSubview(table_);

  display_ = ui::SearchDisplayController::create(searchBar_, *this);
  display_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  display_->setSearchBarDelegate(sharedAs<ui::SearchBarDelegate>());
  display_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  display_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(display_->searchResultsTableView());

  // The filter panel: one row of five type buttons under the search bar.
  grayBackGround_ = std::make_shared<ui::View>(Rect(0, kSearchBarHeight, width, height - kSearchBarHeight));
  grayBackGround_->setBackgroundColor(Color::whiteColor());
  grayBackGround_->setHidden(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([self](ui::GestureRecognizer&) {
    if (auto s = self()) s->tapBackGround();
  });
  grayBackGround_->addGestureRecognizer(tap);
  const char* const keys[] = {"search_By_Text_Type", "search_By_Pic_Type", "search_By_Record_Type",
                              "search_By_File_Type"};
  // Only the first four buttons take their title from keys; index 4 has no entry there and gets
  // its title from the message-type string.
  for (int i = 0; i < 5; ++i) {
    std::string title;
    if (i < 4) {
      title = getLocalizableString(keys[i]);
    } else {
      // "[image-text]" without its brackets.
      const std::u16string t = ui::utf8ToUtf16Lenient(getLocalizableString("msg_type_imgtxt"));
      // Cutting by UTF-16 units removes one bracket at each end whatever the language: "[ab]" has
      // 4 units, so substr(1, 2) gives "ab". With 2 units or fewer nothing would be left, so the
      // title is empty.
      title = t.size() > 2 ? ui::utf16ToUtf8(t.substr(1, t.size() - 2)) : std::string();
    }
    // Five equal columns: at a width of 320 each is 64 wide, and button 2 starts at x = 128.
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(width / 5 * i, 0, width / 5, kFilterButtonHeight));
    // chooseType subtracts kFirstFilterTag to get back to the index. The first tag must not be 0,
    // because preTypeTag_ uses 0 for "no type chosen".
    b->setTag(kFirstFilterTag + i);
    b->setTitle(title);
    b->titleLabel().setFont(ui::Font::systemFont(17));
    b->setTitleColor(Color::lightGrayColor());
    b->setTitleColor(kFilterBlue, ui::kControlStateSelected);
    b->addTarget(this, ui::kControlEventTouchUpInside, [self, tag = kFirstFilterTag + i](ui::Control&, ui::ControlEvent) {
      if (auto s = self()) s->chooseType(tag);
    });
    grayBackGround_->addSubview(b);
    filterButtons_.push_back(b);
  }
  root.addSubview(grayBackGround_);

  CollectionConn::getConn().setDelegate(sharedAs<CollectionConnDelegate>());
  // The observer is registered under this, the same key the destructor passes to removeObserver.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kCollectDeletedSuccessfully, platform::Value(), [self](const platform::Notification&) {
        if (auto s = self()) s->DeleteSuccess();
      });
}

void CollectionController::viewWillAppear(bool /*animated*/) {
  foundation::UIAdapterUtil::hideTabBar(*this);
  foundation::UIAdapterUtil::disableDragBackOfNavigationController(*this);
  if (isSearching_) searchBar_->becomeFirstResponder();
  // viewWillDisappear took the button out of the window, so a return to the screen in edit mode
  // has to put it back.
  if (isEditing_) showSelectAllButton(true);
}

void CollectionController::viewWillDisappear(bool /*animated*/) {
  foundation::UIAdapterUtil::enableDragBackOfNavigationController(*this);
  showSelectAllButton(false);
  // The delegate slot is held weakly: it empties when the list is released,
  // while a detail above it still lets pushed changes reach the list.
}

// The title depends on isEditing_, so call this after changing the flag. Both titles run
// editing(), which toggles the mode.
void CollectionController::setRightButtonTitle() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(
      navigationItem(), getLocalizableString(isEditing_ ? "cancel" : "editing"), [weak] {
        if (auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock())) s->editing();
      });
}

// Creates the button on first use and keeps it afterwards; hiding only detaches it from the
// window. Repeated calls in either direction are harmless.
void CollectionController::showSelectAllButton(bool show) {
  if (!show) {
    if (selectAllBtn_) selectAllBtn_->removeFromSuperview();
    return;
  }
  if (!selectAllBtn_) {
    selectAllBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(0, 20, 110, 44));
    selectAllBtn_->setBackgroundColor(kSelectAllBackground);
    selectAllBtn_->setTitle(getLocalizableString("select_all"));
    selectAllBtn_->titleLabel().setFont(ui::Font::systemFont(17));
    selectAllBtn_->setTitleEdgeInsets(ui::EdgeInsets{0, 0, 0, 45});
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    selectAllBtn_->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
      if (auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock())) s->selectAllOrNotSelectAll();
    });
  }
  // Over the navigation bar's left side, in the window.
  if (ui::Window* w = ui::Window::keyWindow(); w && !selectAllBtn_->superview()) w->addSubview(selectAllBtn_);
}

// ---------------- loading and paging ----------------

void CollectionController::loadData() {
  foundation::UserDefaults::setStringValueWithKey(kNoMoreDataKey, platform::Value());
  footer_->endLoading();
  footer_->setTitle("");
  myCollectionData_ = wrap(CollectionDAO::shareDatabase().getCollectionData(0));
  loadedFirstPage_ = true;
  reloadMainTable();
  header_->setState(foundation::ZRRefreshHeader::State::Idle);
}

// Appends the next page by passing the number of rows already held: with 40 rows loaded it asks
// with 40. The end marker is checked after the read, so the footer text reflects the page just
// fetched.
void CollectionController::updateData() {
  auto page = wrap(CollectionDAO::shareDatabase().getCollectionData(static_cast<std::int32_t>(myCollectionData_.size())));
  myCollectionData_.insert(myCollectionData_.end(), page.begin(), page.end());
  reloadMainTable();
  footer_->endLoading();
  if (noMoreCollections()) footer_->setTitle(getLocalizableString("file_no_more_records"));
}

void CollectionController::reloadMainTable() {
  // Does nothing until viewDidLoad has made the table.
  if (!table_) return;
  table_->reloadData();
  table_->layoutIfNeeded();
}

void CollectionController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The controller is the delegate of both tables, and only the main one refreshes and pages.
  if (&scrollView != table_.get()) return;
  // The state follows the finger only during a drag, and never replaces Refreshing. If kHeight
  // were 60, an offset of -61 would arm the refresh and -60 would not.
  if (scrollView.isDragging() && header_->state() != foundation::ZRRefreshHeader::State::Refreshing) {
    const bool past = scrollView.contentOffset().y < -foundation::ZRRefreshHeader::kHeight;
    header_->setState(past ? foundation::ZRRefreshHeader::State::Pulling : foundation::ZRRefreshHeader::State::Idle);
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Paging is allowed only once the first page is in and the end marker is empty.
  footer_->scrollViewDidScroll(scrollView, loadedFirstPage_ && !noMoreCollections(), [weak] {
    if (auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock())) s->updateData();
  });
}

void CollectionController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool /*decelerate*/) {
  if (&scrollView != table_.get() || header_->state() != foundation::ZRRefreshHeader::State::Pulling) return;
  header_->setState(foundation::ZRRefreshHeader::State::Refreshing);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // loadData reads the database and sets the header back to Idle before it returns. Posting it to
  // a later turn of the main queue lets the Refreshing state be drawn first.
  platform::dispatchAsyncMain([weak] {
    if (auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock())) s->loadData();
  });
}

// ---------------- rows ----------------

bool CollectionController::isResultsTable(const ui::TableView& table) const {
  // display_ is null until viewDidLoad creates it, and the main table may exist before then.
  return display_ && &table == &display_->searchResultsTableView();
}

// Returns the list itself, not a copy, so commitEditingStyle can erase through it.
std::vector<CollectionModelPtr>& CollectionController::listOf(const ui::TableView& table) {
  return isResultsTable(table) ? searchResultArray_ : myCollectionData_;
}

std::size_t CollectionController::numberOfRows(ui::TableView& table, std::size_t /*section*/) {
  // This is where the first page gets loaded. The flag, rather than an empty list, records that it
  // happened, so a user with no collections doesn't cause a database read at every reload.
  if (!isResultsTable(table) && !loadedFirstPage_) {
    // A flag an earlier list left would stop paging before it starts.
    foundation::UserDefaults::setStringValueWithKey(kNoMoreDataKey, platform::Value());
    myCollectionData_ = wrap(CollectionDAO::shareDatabase().getCollectionData(0));
    loadedFirstPage_ = true;
  }
  return listOf(table).size();
}

std::shared_ptr<ui::TableViewCell> CollectionController::cellForRow(ui::TableView& table, IndexPath indexPath) {
  auto& list = listOf(table);
  // The table can still ask about a row the list has since lost; it gets a blank cell, and
  // heightForRow answers 80 for the same case.
  if (indexPath.row >= list.size()) return std::make_shared<ui::TableViewCell>();
  auto cell = collectionCellFor(table, list[indexPath.row]);
  applyCollectionEditLayout(*cell, isEditing_, editingKeys_.contains(selectionKey(indexPath)));
  return cell;
}

double CollectionController::heightForRow(ui::TableView& table, IndexPath indexPath) {
  auto& list = listOf(table);
  return indexPath.row < list.size() ? collectionRowHeight(*list[indexPath.row]) : 80;
}

// In edit mode a tap toggles the row's selection; otherwise it opens the detail screen.
void CollectionController::didSelectRow(ui::TableView& table, IndexPath indexPath) {
  table.deselectRow(indexPath, false);
  auto& list = listOf(table);
  if (indexPath.row >= list.size()) return;
  // Holds its own reference, so the model stays valid even if the list changes while the detail is
  // being set up.
  const CollectionModelPtr model = list[indexPath.row];
  if (isEditing_) {
    const std::string key = selectionKey(indexPath);
    // erase returns the number of keys removed, so one call both tests and clears: 1 means the row
    // was selected and its model goes too, 0 means it is to be added.
    if (editingKeys_.erase(key) > 0) {
      std::erase(editingArray_, model);
    } else {
      editingKeys_.insert(key);
      editingArray_.push_back(model);
    }
    if (auto* cell = table.cellForRow(indexPath)) applyCollectionEditLayout(*cell, true, editingKeys_.contains(key));
    return;
  }
  auto* nav = navigationController();
  // A second quick tap arrives when a detail is already on top; without this check it would push
  // another.
  if (!nav || dynamic_cast<CollectionDetailController*>(nav->topViewController())) return;
  auto detail = std::make_shared<CollectionDetailController>();
  detail->setDelegate(sharedAs<deleteDelegate>());
  detail->setCollectionModel(model);
  // deleteCollection looks here first for the row the detail was opened from.
  preIndexPath_ = indexPath;
  nav->pushViewController(detail, true);
}

// Swipe deletion is off during multi-select, so rows don't shift under the position keys.
bool CollectionController::canEditRow(ui::TableView& /*table*/, IndexPath /*indexPath*/) { return !isEditing_; }

std::string CollectionController::titleForDeleteConfirmationButton(ui::TableView& /*table*/, IndexPath /*indexPath*/) {
  return getLocalizableString("me_common_departments_delete");
}

// Matches by originID, not by pointer, because a search result and its main-list row are different
// objects.
void CollectionController::removeFromList(std::vector<CollectionModelPtr>& list, const std::string& originId) {
  std::erase_if(list, [&](const CollectionModelPtr& m) { return m->originID == originId; });
}

void CollectionController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                              IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  auto& list = listOf(table);
  if (indexPath.row >= list.size()) return;
  const CollectionModelPtr model = list[indexPath.row];
  // The data must shrink before deleteRows, as the table then compares its row count with
  // numberOfRows. A row removed from the results also leaves the main list, or it would reappear
  // once the search ends.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
  if (isResultsTable(table)) removeFromList(myCollectionData_, model->originID);
  table.deleteRows({indexPath}, ui::TableViewRowAnimation::Automatic);
  requestDelete({model}, isResultsTable(table) ? std::optional<std::size_t>(indexPath.row) : std::nullopt);
}

// ---------------- deleting ----------------

void CollectionController::requestDelete(const std::vector<CollectionModelPtr>& models,
                                         std::optional<std::size_t> resultRow) {
  std::vector<std::string> ids;
  for (const auto& m : models) {
    pendingDeletes_[m->originID] = PendingDelete{m, resultRow, queryNumber_};
    ids.push_back(m->originID);
  }
  if (ids.empty()) return;
  const std::uint32_t code = CollectionDAO::shareDatabase().deleteCollection(ids);
  // A non-zero code means the request was not sent and no refusal will follow from it, so the rows
  // go back right away.
  if (code != 0) {
    foundation::LogUtil::debug(platform::format("CollectionController::requestDelete not sent %u", {code}));
    restore(ids);
  }
}

// Undoes the removal of refused deletions. Ids with no pending entry are skipped, and if none had
// one, there is neither a reload nor a tip.
void CollectionController::restore(const std::vector<std::string>& ids) {
  bool any = false;
  for (const std::string& id : ids) {
    auto it = pendingDeletes_.find(id);
    if (it == pendingDeletes_.end()) continue;
    // A copy, because m refers into it and the map entry is erased two lines further on.
    const PendingDelete pending = it->second;
    const CollectionModelPtr& m = pending.model;
    pendingDeletes_.erase(it);
    auto sameId = [&](const CollectionModelPtr& x) { return x->originID == id; };
    // The list may have been reloaded since the deletion and hold the item again; this check
    // prevents a duplicate.
    if (std::none_of(myCollectionData_.begin(), myCollectionData_.end(), sameId)) {
      // Keeps the newest-first order. With rows timed 300, 200 and 100, a restored 200 goes before
      // the first older row, at index 2, after its equal.
      myCollectionData_.insert(std::upper_bound(myCollectionData_.begin(), myCollectionData_.end(), m, collectedBefore), m);
    }
    // Back into the results it left, unless they have been replaced since.
    if (pending.resultRow && isSearching_ && pending.query == queryNumber_ &&
        std::none_of(searchResultArray_.begin(), searchResultArray_.end(), sameId)) {
      // The results may be shorter than when the row left: a row taken from index 5 goes to index
      // 3 if only three remain.
      const std::size_t row = std::min(*pending.resultRow, searchResultArray_.size());
      searchResultArray_.insert(searchResultArray_.begin() + static_cast<std::ptrdiff_t>(row), m);
    }
    any = true;
  }
  if (!any) return;
  reloadMainTable();
  if (isSearching_) display_->reloadResults();
  // One tip for the requests of one refused selection.
  const auto shown = ui::visibleDialogs();
  // failTip_ may point to a tip already dismissed, so the visible dialogs are searched for it; a
  // new tip is shown only when the last one is gone.
  if (!failTip_ || std::find(shown.begin(), shown.end(), static_cast<ui::Dialog*>(failTip_.get())) == shown.end()) {
    failTip_ = foundation::UserTipsUtil::showAlert(getLocalizableString("collect_delete_failed"));
  }
}

// Removes one model from whichever lists show it, then asks for the deletion. During a search its
// result row is noted before the erase, so a refusal can put it back in the same place.
void CollectionController::deleteCollection(const CollectionModelPtr& model) {
  if (!model) return;
  std::optional<std::size_t> resultRow;
  if (isSearching_) {
    auto at = std::find(searchResultArray_.begin(), searchResultArray_.end(), model);
    // The stored row counts only if it is still in range and still holds this very model;
    // otherwise the position found by the search above is used.
    if (preIndexPath_ && preIndexPath_->row < searchResultArray_.size() &&
        searchResultArray_[preIndexPath_->row] == model) {
      at = searchResultArray_.begin() + static_cast<std::ptrdiff_t>(preIndexPath_->row);
    }
    if (at != searchResultArray_.end()) {
      resultRow = static_cast<std::size_t>(at - searchResultArray_.begin());
      searchResultArray_.erase(at);
    }
    removeFromList(myCollectionData_, model->originID);
    display_->reloadResults();
  } else {
    removeFromList(myCollectionData_, model->originID);
  }
  reloadMainTable();
  requestDelete({model}, resultRow);
}

// The selection is kept from the confirmation tap until this point, where both halves are cleared
// together.
void CollectionController::DeleteSuccess() {
  editingArray_.clear();
  editingKeys_.clear();
  reloadMainTable();
}

void CollectionController::deleteCollectionByArray(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    auto it = std::find_if(myCollectionData_.begin(), myCollectionData_.end(),
                           [&](const CollectionModelPtr& m) { return m->originID == id; });
    if (it != myCollectionData_.end()) myCollectionData_.erase(it);
    // With the pending entry gone, a later refusal for the same id finds nothing to restore.
    pendingDeletes_.erase(id);
  }
  reloadMainTable();
}

void CollectionController::addCollection() { loadData(); }

// Rows loaded before their text arrived show it now (and a detail opened
// from them later does too: it shares the row's model).
void CollectionController::longMessageTextArrived(const std::string& key) {
  const std::string text = CollectionDAO::longMessageText(key);
  if (text.empty()) return;
  bool changed = false;
  for (auto* list : {&myCollectionData_, &searchResultArray_}) {
    for (const CollectionModelPtr& m : *list) {
      // Only a long message with an empty body is filled in, so a text that arrives twice changes
      // nothing and causes no reload.
      if (m && m->realType == kRealLongMsg && m->fileName == key && m->body.empty()) {
        m->body = text;
        changed = true;
      }
    }
  }
  if (!changed) return;
  reloadMainTable();
  if (display_) display_->searchResultsTableView().reloadData();
}

void CollectionController::modifyRefused(int operation, const std::vector<std::string>& ids, std::uint32_t /*result*/) {
  // Only operation 3 has rows to give back; refusals of other operations leave the lists as they
  // are.
  if (operation == 3) restore(ids);
}

// ---------------- editing ----------------

void CollectionController::editing() {
  if (isEditing_) {
    cancelEditing();
    return;
  }
  isEditing_ = true;
  setRightButtonTitle();
  showSelectAllButton(true);
  reloadMainTable();
  auto& root = *view();
  const double width = root.bounds().size.width;
  const double height = root.bounds().size.height;
  editingFooterView_ = std::make_shared<ui::View>(Rect(0, height - kEditingBarHeight, width, kEditingBarHeight));
  editingFooterView_->setBackgroundColor(Color::whiteColor());
  auto line = std::make_shared<ui::View>(Rect(0, 0, width, 1));
  line->setBackgroundColor(Color::lightGrayColor());
  editingFooterView_->addSubview(line);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto forward = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(10, 3, 70, 44));
  forward->setTitle(getLocalizableString("forward"));
  forward->setTitleColor(Color::blueColor());
  forward->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock())) s->forwardToSomebody();
  });
  editingFooterView_->addSubview(forward);
  auto remove = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(width - 60, 3, 50, 44));
  remove->setTitle(getLocalizableString("delete"));
  remove->setTitleColor(Color::redColor());
  remove->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock())) s->removeTheSelectedItems();
  });
  editingFooterView_->addSubview(remove);
  root.addSubview(editingFooterView_);
  // The search bar leaves; the rows take its place above the editing bar.
  searchBar_->setHidden(true);
  // Moves the table only from its resting place, so the slide can't be applied twice. The added
  // height makes up for the shift: -44 + (height + 44 - kEditingBarHeight) ends exactly at the top
  // of the editing bar.
  if (table_->frame().origin.y == 0) {
    table_->setFrame(Rect(0, -kEditSlide, width, height + kEditSlide - kEditingBarHeight));
  }
}

// Undoes what editing() set up. The flag falls first, because the reload and the button title
// depend on it; the selection is dropped at the end.
void CollectionController::cancelEditing() {
  isEditing_ = false;
  reloadMainTable();
  setRightButtonTitle();
  if (editingFooterView_) editingFooterView_->removeFromSuperview();
  editingFooterView_.reset();
  searchBar_->setHidden(false);
  showSelectAllButton(false);
  if (table_->frame().origin.y == -kEditSlide) {
    const auto b = view()->bounds();
    table_->setFrame(Rect(0, 0, b.size.width, b.size.height));
  }
  editingArray_.clear();
  editingKeys_.clear();
}

void CollectionController::selectAllOrNotSelectAll() {
  // Everything counts as selected only if each loaded row's model is in the selection. With 2 of 3
  // rows picked, a tap selects all 3, and the next tap clears them. An empty list is never "all
  // selected".
  const bool allSelected =
      !myCollectionData_.empty() && editingKeys_.size() >= myCollectionData_.size() &&
      std::all_of(myCollectionData_.begin(), myCollectionData_.end(), [&](const CollectionModelPtr& m) {
        return std::find(editingArray_.begin(), editingArray_.end(), m) != editingArray_.end();
      });
  editingArray_.clear();
  editingKeys_.clear();
  if (!allSelected) {
    editingArray_ = myCollectionData_;
    // The main table has a single section, so keys are built with section 0 and must match what
    // selectionKey gives for a tapped row.
    for (std::size_t i = 0; i < myCollectionData_.size(); ++i) editingKeys_.insert(selectionKey(IndexPath{0, i}));
  }
  reloadMainTable();
}

void CollectionController::removeTheSelectedItems() {
  if (editingArray_.empty()) {
    alert_ = foundation::UserTipsUtil::showAlert(getLocalizableString("please_choose_what_you_want_to_edit"));
    return;
  }
  const std::string title = platform::format(
      "%@ %d %@?", {getLocalizableString("are_you_sure_to_delete_the"), static_cast<int>(editingArray_.size()),
                    getLocalizableString("options_you_choose")});
  alert_ = std::make_shared<ui::AlertView>(title, "", sharedAs<ui::AlertViewDelegate>(),
                                           getLocalizableString("cancel"),
                                           std::vector<std::string>{getLocalizableString("confirm")});
  alert_->setTag(kDeleteAlertTag);
  alert_->show();
}

void CollectionController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Index 0 is cancel and 1 is confirm. The tag separates this question from other alerts.
  if (alert.tag() != kDeleteAlertTag || index != 1) return;
  for (const auto& m : editingArray_) {
    std::erase(searchResultArray_, m);
    std::erase(myCollectionData_, m);
  }
  reloadMainTable();
  // The selection stays until the server confirms.
  requestDelete(editingArray_);
}

void CollectionController::forwardToSomebody() {
  if (editingArray_.empty()) {
    alert_ = foundation::UserTipsUtil::showAlert(getLocalizableString("please_choose_what_you_want_to_edit"));
    return;
  }
  platform::Array records;
  for (const auto& m : editingArray_) {
    // Items that yield no conversation record are left out of the forward.
    if (auto r = CollectionDetailController::getConvRecordByCollectModel(*m)) records.push_back(platform::Value::object(r));
  }
  std::shared_ptr<ui::ViewController> picker = ui::makeScreen(files::kForwardPickerClassName);
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get());
  // The picker is created by name, so its type is known only at run time; if it can't take opening
  // arguments, nothing is presented.
  if (!receiver) return;
  platform::Dictionary arguments;
  arguments.set(files::kForwardArgRecords, platform::Value(std::move(records)));
  arguments.set(message::kForwardArgFromType, platform::Value(kForwardFromFavourites));
  // Wraps the delegate in an object so that it can travel inside the argument dictionary.
  auto ref = std::make_shared<message::ForwardingDelegateRef>();
  ref->delegate = sharedAs<message::ForwardingDelegate>();
  arguments.set(message::kForwardArgDelegate, platform::Value::object(std::move(ref)));
  if (!receiver->setOpenArguments(arguments).isOk()) {
    foundation::LogUtil::debug("CollectionController::forwardToSomebody the picker refused the records");
    return;
  }
  auto nav = std::make_shared<ui::NavigationController>(picker);
  nav->navigationBar().setBarTintColor(Color::blackColor());
  presentViewController(nav, true);
}

void CollectionController::showTransferTips() {
  // Forwarding ends edit mode, which also clears the selection.
  if (isEditing_) cancelEditing();
  message::showForwardSentTips();
}

// ---------------- filter and search ----------------

bool CollectionController::isQuerying() const { return queue_->operationCount() > 0 || runningQueries_ > 0; }

// Runs the query on queue_ and shows its rows on the main thread. Both counters are changed on
// main only, so call this from there. If query 5 starts while 4 is running, the rows of 4 are
// dropped because 4 no longer equals queryNumber_.
void CollectionController::runQuery(std::function<std::vector<MyCollectionModel>()> query) {
  const std::uint64_t number = ++queryNumber_;
  ++runningQueries_;
  // Shared by both operations and needs no lock: the dependency makes the write finish before the
  // block that reads it is posted.
  auto result = std::make_shared<std::vector<MyCollectionModel>>();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto fetch = std::make_shared<platform::Operation>([result, query = std::move(query)] {
    // Posted before the query starts, so on the main queue it comes ahead of the block that hides
    // the indicator.
    platform::dispatchAsyncMain([] {
      auto indicator = foundation::KVRLoadingView::currentIndicator();
      indicator->setCenterMessage(getLocalizableString("please_wait"));
      indicator->showSpinner();
      indicator->show();
    });
    *result = query();
  });
  // The rows change on main only, after the query.
  auto show = std::make_shared<platform::Operation>([weak, result, number] {
    platform::dispatchAsyncMain([weak, result, number] {
      // Comes before the controller check, so the indicator disappears even if the screen was
      // closed during the query.
      foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
      auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock());
      if (!s) return;
      // Counted down before the stale check; otherwise an overtaken query would leave isQuerying
      // true forever.
      --s->runningQueries_;
      if (number != s->queryNumber_) return;
      s->searchResultArray_ = wrap(std::move(*result));
      auto& results = s->display_->searchResultsTableView();
      results.setContentInset(ui::EdgeInsets{0, 0, 0, 0});
      results.setContentOffset(ui::Point{0, 0});
      s->display_->reloadResults();
    });
  });
  show->addDependency(fetch);
  queue_->add(fetch);
  queue_->add(show);
}

void CollectionController::setTypeButtonSelected(bool selected) {
  if (typeButton_) typeButton_->setSelected(selected);
}

bool CollectionController::searchBarShouldBeginEditing(ui::SearchBar& bar) {
  // Built once per search: the field must be shifted a single time, because the end of the search
  // moves it back by the same 30. A field at x = 8 goes to 38, then returns to 8.
  if (!typeButton_) {
    typeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect(23, 3, 45, 25));
    typeButton_->setTitle(getLocalizableString("search_By_All_Type"));
    typeButton_->titleLabel().setFont(ui::Font::systemFont(13));
    typeButton_->setTitleColor(kFilterBlue);
    typeButton_->setTitleEdgeInsets(ui::EdgeInsets{12, 7, 0, 0});
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    typeButton_->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
      if (auto s = std::dynamic_pointer_cast<CollectionController>(weak.lock())) s->showChooseTypeBtn();
    });
    bar.addSubview(typeButton_);
    // The text starts right of the type button.
    auto& field = bar.searchField();
    Rect f = field.frame();
    f.origin.x += 30;
    f.size.width = std::max(0.0, f.size.width - 30);
    field.setFrame(f);
  }
  return true;
}

void CollectionController::showChooseTypeBtn() { grayBackGround_->setHidden(!grayBackGround_->isHidden()); }

// A tap outside the buttons leaves the search altogether instead of just closing the panel.
void CollectionController::tapBackGround() { display_->setActive(false, true); }

void CollectionController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  isSearching_ = true;
  grayBackGround_->setHidden(false);
  // The panel must lie above the table and anything added since, or its buttons could not be
  // tapped.
  view()->bringSubviewToFront(grayBackGround_.get());
  foundation::UIAdapterUtil::customCancelButton(controller.searchBar());
  controller.setNoResultsTitle(getLocalizableString("no_search_result"));
}

void CollectionController::willShowSearchResultsTableView(ui::SearchDisplayController& /*controller*/,
                                                          ui::TableView& table) {
  table.setContentInset(ui::EdgeInsets{0, 0, 0, 0});
}

// The buttons act as a radio group that can also be switched off: tapping the selected type
// returns to all types. Only switching a type on starts a query.
void CollectionController::chooseType(int tag) {
  grayBackGround_->setHidden(true);
  if (tag < kFirstFilterTag || tag >= kFirstFilterTag + 5) return;
  ui::Button& tapped = filterButton(tag - kFirstFilterTag);
  if (tapped.isSelected()) {
    tapped.setSelected(false);
    typeButton_->setTitle(getLocalizableString("search_By_All_Type"));
  } else {
    // The previous button is cleared before the tapped one is set, since they can be the same.
    // After select and deselect, preTypeTag_ still names that button; in the reverse order a third
    // tap would end up unselected.
    if (preTypeTag_) filterButton(preTypeTag_ - kFirstFilterTag).setSelected(false);
    tapped.setSelected(true);
    typeButton_->setTitle(tapped.titleForState(ui::kControlStateNormal).value_or(""));
  }
  typeButton_->setTag(tag);
  setTypeButtonSelected(tapped.isSelected());
  preTypeTag_ = tag;
  const std::int32_t type = kFilterTypes[tag - kFirstFilterTag];
  if (tapped.isSelected()) {
    runQuery([type] { return CollectionDAO::shareDatabase().getCollectionByType(type); });
  }
  // One space keeps the results table up while a type is chosen.
  settingText_ = true;
  searchBar_->setText(tapped.isSelected() ? " " : "");
  settingText_ = false;
  searchBar_->resignFirstResponder();
}

// When the user empties the field, the filter returns to all types and the panel opens again.
// preTypeTag_ stays, but with typeButton_ unselected searchButtonClicked no longer uses it.
void CollectionController::textDidChange(ui::SearchBar& /*bar*/, const std::string& text) {
  if (settingText_ || !text.empty()) return;
  typeButton_->setTitle(getLocalizableString("search_By_All_Type"));
  grayBackGround_->setHidden(false);
  setTypeButtonSelected(false);
  if (preTypeTag_) filterButton(preTypeTag_ - kFirstFilterTag).setSelected(false);
}

void CollectionController::searchButtonClicked(ui::SearchBar& bar) {
  std::string word = bar.text();
  if (utf8Characters(word) < 2) {
    alert_ = foundation::UserTipsUtil::showSearchTip();
    return;
  }
  bar.resignFirstResponder();
  grayBackGround_->setHidden(true);
  // Drops the single space chooseType puts in the field, so " cat" is searched as "cat".
  if (!word.empty() && word.front() == ' ') word.erase(0, 1);
  std::int32_t type = kAllTypes;
  if (typeButton_ && typeButton_->isSelected()) {
    const int index = preTypeTag_ - kFirstFilterTag;
    // An index outside the five filters, such as the negative one from a preTypeTag_ of 0, falls
    // back to kRealText instead of reading past the array.
    type = index >= 0 && index < 5 ? kFilterTypes[index] : kRealText;
  }
  // Captured by value, because the query runs on the queue after this method has returned.
  runQuery([type, word] { return CollectionDAO::shareDatabase().searchByType(type, word); });
}

// Returns the search bar and filter to their resting state. Releasing typeButton_ is what lets the
// next search build it and shift the field again, and the main table is reloaded to show deletions
// made during the search.
void CollectionController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController& /*controller*/) {
  isSearching_ = false;
  if (preTypeTag_) filterButton(preTypeTag_ - kFirstFilterTag).setSelected(false);
  preTypeTag_ = 0;
  if (typeButton_) {
    auto& field = searchBar_->searchField();
    Rect f = field.frame();
    f.origin.x -= 30;
    f.size.width += 30;
    field.setFrame(f);
    typeButton_->removeFromSuperview();
    typeButton_.reset();
  }
  grayBackGround_->setHidden(true);
  searchResultArray_.clear();
  reloadMainTable();
}

}  // namespace favourites
