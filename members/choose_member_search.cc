/*
 * Runs the member picker's searches away from the main thread and shows their answers in the
 * results table. Typing just stores the trimmed text in searchStr_; the search button checks its
 * length, shows the loading indicator and calls searchOrg, which starts a numbered search whose
 * rows come back through showSearchAnswer into searchResults_. Cells and taps then read
 * searchResults_ by row number, so they check the row first. Code that empties or replaces that
 * list outside a search also calls search_.drop(), so that a late answer cannot overwrite it; the
 * drop ends the indicator through the abandoned callback.
 */
#include "members/choose_member_search.h"

#include <memory>
#include <utility>

#include "contacts/permission_util.h"
#include "contacts/select_cells.h"
#include "foundation/char_class.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/text_encoding.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"
#include "members/new_choose_member_view_controller.h"
#include "store/uvarlo_dao.h"

namespace members {

std::uint64_t ChooseMemberSearch::start(const std::string& text, std::int32_t kind, bool people, bool depts,
                                        Answer answer, Abandoned abandoned) {
  // Raising current_ makes earlier searches stale at once. lastStarted_ keeps the same number, and
  // since drop() raises current_ alone, the two differ exactly when the newest search was dropped.
  const std::uint64_t number = ++current_;
  lastStarted_ = number;
  const bool searched = kind != foundation::StringUtil::kSearchTooShort;
  // Set here, on the main thread: the search queue only reads.
  if (searched && people) store::uVarloDAO::getDatabase().setLimitWhenSearchUser(true);
  // The weak pointer expires with this object, because self_ holds the one lasting reference. The
  // lock and the use of the raw pointer behind it both happen on the main thread, so the object
  // must be destroyed there too.
  std::weak_ptr<ChooseMemberSearch*> owner = self_;
  auto queue = platform::makeSerialQueue(kQueueName);
  // The task gets its own copies of the text and the queries and does not touch this object on the
  // search queue. Two searches have two queues, so they may overlap and finish in either order.
  queue->async([owner, number, text, kind, searched, people, depts, queries = queries_, answer = std::move(answer),
                abandoned = std::move(abandoned)]() mutable {
    // Stays nullopt for a text that was too short, which showSearchAnswer takes as "keep the old
    // list". A search that found nobody gives an empty list instead, and that one does replace it.
    std::optional<Rows> found;
    if (searched) {
      Rows rows;
      if (people) {
        for (auto& emp : queries.searchEmps(text, kind)) rows.push_back({std::move(emp), nullptr, nullptr});
      }
      if (depts) {
        for (auto& d : queries.searchDepts(text, kind)) rows.push_back({nullptr, std::move(d), nullptr});
      }
      found = std::move(rows);
    }
    platform::dispatchAsyncMain([owner, number, found = std::move(found), answer = std::move(answer),
                                 abandoned = std::move(abandoned)]() mutable {
      auto alive = owner.lock();
      if (!alive) return;
      ChooseMemberSearch& search = **alive;
      // Example: search 1 starts, then search 2. When 1 finishes, current_ and lastStarted_ are
      // both 2, so it stays silent and the waiting state is left to search 2. If a drop follows
      // search 2, current_ is 3 but lastStarted_ still 2, so search 2 calls abandoned.
      if (search.current_ == number) {
        answer(std::move(found));
      } else if (search.lastStarted_ == number && abandoned) {
        abandoned();
      }
    });
  });
  return number;
}

}  // namespace members

// ---- The picker's search screen ------------------------------------------------------------

namespace members {

namespace {

namespace pui = platform::ui;
using foundation::StringUtil::getLocalizableString;

// No box for people who are members already or for the user's own entry. The map is keyed by the
// employee id in decimal text.
bool pickerSearchHidesBox(const std::unordered_map<std::string, std::shared_ptr<store::Emp>>& old,
                          const store::Emp& emp) {
  return old.contains(std::to_string(emp.emp_id)) || contacts::isOwnEmpId(emp.emp_id);
}

}  // namespace

bool NewChooseMemberViewController::isSearchTable(const pui::TableView& table) const {
  return searchDisplay_ && &table == &searchDisplay_->searchResultsTableView();
}

bool NewChooseMemberViewController::searchBarShouldBeginEditing(pui::SearchBar&) {
  // The dimming layer is hidden again when a search is sent off or the search ends. The
  // indicator's keyboard setting is undone in searchDisplayControllerWillEndSearch.
  if (dimLayer_) {
    dimLayer_->setHidden(false);
    view()->bringSubviewToFront(dimLayer_.get());
  }
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(true);
  return true;
}

void NewChooseMemberViewController::textDidChange(pui::SearchBar&, const std::string& text) {
  searchStr_ = foundation::StringUtil::trimString(text);
  // Text of nothing but blanks counts as cleared. Any other text leaves the shown results alone
  // until the search button is pressed.
  if (!searchStr_.empty()) return;
  isSearch_ = false;
  searchResults_.clear();
  search_.drop();
  if (searchDisplay_) searchDisplay_->searchResultsTableView().reloadData();
}

void NewChooseMemberViewController::searchButtonClicked(pui::SearchBar& bar) {
  const std::int32_t minLen = foundation::uVarloConfig::getConfig().searchTextMinLen().intValue();
  // The length is counted in UTF-16 units, not bytes: two Chinese characters count as 2, though
  // they take 6 bytes in UTF-8. A negative minimum is raised to 0 first, since the cast would turn
  // it into a huge number and refuse every text.
  if (platform::utf16Length(searchStr_) < static_cast<std::size_t>(std::max(0, minLen))) {
    showSearchTip(getLocalizableString("search_tip"));
    return;
  }
  bar.resignFirstResponder();
  if (dimLayer_) dimLayer_->setHidden(true);
  // Shown before the search starts, and hidden by whichever callback the newest search ends with.
  // A text of the too-short kind also goes through start, so its indicator is taken down as well.
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  indicator->setCenterMessage(getLocalizableString("searching"));
  indicator->show();
  searchOrg();
}

void NewChooseMemberViewController::searchOrg() {
  const std::int32_t kind = foundation::StringUtil::getStringType(searchStr_);
  const bool depts = foundation::uVarloConfig::getConfig().needSearchDept();
  // Mode 6 chooses departments: no people are searched.
  const bool people = !rules_.ticksDepartments;
  // The callback may run after the picker is gone, so it uses `this` only once the weak pointer
  // shows the picker is still there. The abandoned callback needs no such check, as it touches
  // just the shared indicator.
  std::weak_ptr<pui::ViewController> weak = weak_from_this();
  search_.start(
      searchStr_, kind, people, depts,
      [this, weak](std::optional<ChooseMemberSearch::Rows> rows) {
        if (weak.lock()) showSearchAnswer(std::move(rows));
      },
      [] { foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true); });
}

void NewChooseMemberViewController::showSearchAnswer(std::optional<ChooseMemberSearch::Rows> rows) {
  if (rows) {
    // The store's rows are copies: they show the choice of the person.
    for (auto& row : *rows) {
      if (row.emp) row.emp->isSelected = getEmpInSelectArrayByEmptId(row.emp->emp_id) != nullptr;
    }
    searchResults_ = std::move(*rows);
  }
  // Reached for a text that was not searched too: the earlier rows are then shown again, or the
  // "no result" title if there were none.
  isSearch_ = true;
  if (bottomNavibar_) view()->bringSubviewToFront(bottomNavibar_.get());
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  if (!searchDisplay_) return;
  pui::TableView& results = searchDisplay_->searchResultsTableView();
  results.reloadData();
  results.setContentOffset(pui::Point{0, 0}, false);
  if (searchResults_.empty()) setSearchResultsTitle(getLocalizableString("no_search_result"));
}

void NewChooseMemberViewController::setSearchResultsTitle(const std::string& text) {
  if (searchDisplay_) searchDisplay_->setNoResultsTitle(text);
}

void NewChooseMemberViewController::showSearchTip(const std::string& text) {
  auto alert = std::make_shared<pui::AlertView>(text, "", std::weak_ptr<pui::AlertViewDelegate>{},
                                                getLocalizableString("confirm"), std::vector<std::string>{});
  alert->show();
}

std::shared_ptr<pui::TableViewCell> NewChooseMemberViewController::searchCellForRow(pui::TableView& table,
                                                                                    std::size_t row) {
  // The table may ask for a row the list no longer has; it gets a blank cell. Department cells are
  // made anew each time, while employee cells are reused.
  if (row >= searchResults_.size()) return std::make_shared<pui::TableViewCell>();
  const contacts::OrgLevelRow& result = searchResults_[row];
  if (result.dept) {
    auto cell = std::make_shared<contacts::NewDeptSelectCell>("");
    cell->configCell(*result.dept, true);
    return cell;
  }
  if (!result.emp) return std::make_shared<pui::TableViewCell>();
  auto cell = std::dynamic_pointer_cast<contacts::NewEmpSelectCell>(table.dequeueReusableCell(kSearchEmpCellId));
  if (!cell) {
    cell = std::make_shared<contacts::NewEmpSelectCell>(kSearchEmpCellId);
    // The handler is stored inside the cell's own control, so a strong pointer here would keep the
    // cell alive for good. It reads the row from the tag at the moment of the tap, because a
    // reused cell moves to other rows.
    std::weak_ptr<contacts::NewEmpSelectCell> weakCell = cell;
    cell->infoView().addTarget(this, pui::kControlEventTouchUpInside, [this, weakCell](pui::Control&, pui::ControlEvent) {
      if (auto c = weakCell.lock()) clickOnSearchInfoButton(static_cast<std::size_t>(c->infoView().tag()));
    });
  }
  // Set both ways on each use, or a reused cell would keep the hidden box of the person it showed
  // before.
  cell->selectButton().setHidden(pickerSearchHidesBox(mOldEmpDic_, *result.emp));
  cell->infoView().setTag(static_cast<int>(row));
  cell->configureWithDeptCell(*result.emp);
  return cell;
}

void NewChooseMemberViewController::clickOnSearchInfoButton(std::size_t row) {
  // Checked again because the list may have changed since the cell was drawn, and a department row
  // has no person to open.
  if (row >= searchResults_.size() || !searchResults_[row].emp) return;
  isDetailAction_ = true;
  contacts::NewOrgViewController::openUserInfoById(std::to_string(searchResults_[row].emp->emp_id), *this);
}

void NewChooseMemberViewController::didSelectSearchRow(pui::TableView& table, pui::IndexPath indexPath) {
  // The offset is stored under the depth of the department path. With 3 entries in deptNavArray
  // the level is 2, and a shorter contentOffSetYArray is padded with 0.0 up to index 2 first.
  const std::size_t level = deptNavArray.empty() ? 0 : deptNavArray.size() - 1;
  if (contentOffSetYArray.size() <= level) contentOffSetYArray.resize(level + 1, 0.0);
  contentOffSetYArray[level] = table.contentOffset().y;
  table.deselectRow(indexPath, true);
  if (indexPath.row >= searchResults_.size()) return;
  // A copy, so that the row's person or department stays alive when searchResults_ is replaced
  // below.
  const contacts::OrgLevelRow record = searchResults_[indexPath.row];
  if (record.dept && foundation::uVarloConfig::getConfig().needSearchDept()) {
    // Opened inside the results: the tree's path stays.
    auto& db = store::uVarloDAO::getDatabase();
    ChooseMemberSearch::Rows rows;
    for (auto& emp : db.getEmpsByDeptID(record.dept->dept_id, 0)) {
      emp->isSelected = getEmpInSelectArrayByEmptId(emp->emp_id) != nullptr;
      rows.push_back({std::move(emp), nullptr, nullptr});
    }
    for (auto& d : db.getLocalNextDeptInfoWithLevel(std::to_string(record.dept->dept_id), 0)) {
      rows.push_back({nullptr, std::move(d), nullptr});
    }
    searchResults_ = std::move(rows);
    search_.drop();  // a search still running must not bring back its list
    table.reloadData();
    table.setContentOffset(pui::Point{0, 0}, false);
    return;
  }
  processTableViewDidSelect(record);
  table.reloadData();
}

void NewChooseMemberViewController::searchDisplayControllerWillBeginSearch(pui::SearchDisplayController& controller) {
  // The scroll-to-top gesture passes to the results table while searching;
  // searchDisplayControllerDidEndSearch gives it back.
  if (table_) table_->setScrollsToTop(false);
  controller.searchResultsTableView().setScrollsToTop(true);
  foundation::UIAdapterUtil::customCancelButton(controller.searchBar());
}

void NewChooseMemberViewController::willShowSearchResultsTableView(pui::SearchDisplayController&,
                                                                   pui::TableView& table) {
  // Clears a "no result" title left by an earlier search, so that it does not show before the new
  // one has answered.
  setSearchResultsTitle("");
  // On a screen 568 high with a status bar of 20, this is 548 less kBottomBarHeight.
  // didHideSearchResultsTableView puts the bar back 44 higher.
  const double top = pui::Screen::bounds().height() - foundation::StringUtil::getStatusBarHeight() - kBottomBarHeight;
  if (bottomNavibar_) {
    pui::Rect bar = bottomNavibar_->frame();
    bar.origin.y = top;
    bottomNavibar_->setFrame(bar);
  }
  // The bar stays over the results' bottom, not over results.
  pui::Rect frame = table.frame();
  frame.size.height = std::max(0.0, top);
  table.setFrame(frame);
}

void NewChooseMemberViewController::didHideSearchResultsTableView(pui::SearchDisplayController&, pui::TableView&) {
  if (bottomNavibar_) {
    pui::Rect bar = bottomNavibar_->frame();
    bar.origin.y = pui::Screen::bounds().height() - foundation::StringUtil::getStatusBarHeight() - 44 - kBottomBarHeight;
    bottomNavibar_->setFrame(bar);
  }
  if (dimLayer_) dimLayer_->setHidden(true);
}

void NewChooseMemberViewController::searchDisplayControllerWillEndSearch(pui::SearchDisplayController& controller) {
  foundation::KVRLoadingView::currentIndicator()->setIgnoreKeyboardEvent(false);
  searchResults_.clear();
  // A search still running is now stale; when it finishes it merely hides the loading indicator.
  search_.drop();
  controller.searchResultsTableView().reloadData();
}

void NewChooseMemberViewController::searchDisplayControllerDidEndSearch(pui::SearchDisplayController& controller) {
  isSearch_ = false;
  if (dimLayer_) dimLayer_->setHidden(true);
  if (table_) table_->setScrollsToTop(true);
  controller.searchResultsTableView().setScrollsToTop(false);
}

}  // namespace members
