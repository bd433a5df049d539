// The result tree of a filter by rank, business and area, as every filter
// host shows it (the advanced search, the member picker's filter pane, the
// special picker's filter page): the departments holding matching people,
// with their counts, opening in place one level at a time.
//
// Each holder rebuilds and reads its own result tree in the store
// (store::TempDeptTree), so a kept filter page and any other result tree
// built meanwhile never overwrite each other. Main thread; the store calls
// are synchronous.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/adv_search_filters.h"
#include "contacts/in_place_tree.h"
#include "store/dept.h"
#include "store/emp.h"

namespace store {
class TempDeptTree;
}

namespace contacts {

// The three id lists a filter runs with (decimal ids joined by ","); none
// when a list is not given.
struct FilterConditions {
  std::optional<std::string> rank;
  std::optional<std::string> business;
  std::optional<std::string> city;

  // At least one list given.
  bool any() const { return rank || business || city; }
  // The city list of a host's areas: the ids of the entries that carry ids,
  // in list order, joined by ","; none when no entry carries any.
  static std::optional<std::string> cityListOf(const std::vector<citiesObject>& zones);
  // The host's rank and business lists with the city list of its areas.
  static FilterConditions of(const AdvSearchFilterHost& host);

  bool operator==(const FilterConditions&) const = default;
};

class FilterResults {
 public:
  // Row heights of the results.
  static constexpr double kDeptRowHeight = 45;
  static constexpr double kPersonRowHeight = 58;

  explicit FilterResults(InPlaceTreeMetrics metrics = InPlaceTreeMetrics::filter());
  ~FilterResults();
  FilterResults(const FilterResults&) = delete;
  FilterResults& operator=(const FilterResults&) = delete;

  // Runs the filter: the tree becomes the top result departments (level 0,
  // closed, not ticked) and the count the number of matching people. With
  // no condition nothing runs and false is answered; false too (rows
  // emptied) when the store could not build the tree.
  bool run(const FilterConditions& conditions);
  // Rows and count emptied, conditions forgotten.
  void clear();

  InPlaceTree& tree() { return tree_; }
  const InPlaceTree& tree() const { return tree_; }
  std::size_t size() const { return tree_.size(); }
  const InPlaceRow& operator[](std::size_t row) const { return tree_[row]; }
  // Matching people of the last run.
  std::int32_t count() const { return count_; }
  // The conditions of the last run (what opening and ticking filter by).
  const FilterConditions& conditions() const { return conditions_; }
  double heightOfRow(std::size_t row) const;

  // The rows opening `dept` inserts, one level deeper, ticked as it is: its
  // matching people when its subDeptsStr is "0", then its sub-departments.
  InPlaceRows childrenOf(const store::Dept& dept);
  // A tap on result row `row`: an open department closes (every deeper row
  // after it goes); a closed one opens and closes its open sibling of the
  // same level. `rowY` and `siblingY` as InPlaceTree::open. None (nothing
  // changed) for a person row or a row out of range, and for a closing.
  std::optional<InPlaceOpened> tapDept(std::size_t row, double rowY,
                                       const std::function<double(std::size_t)>& siblingY);

  // The select box of department row `row`: flips its tick and gives it to
  // every deeper row after it (departments isChecked; people isSelected,
  // but only those `mayChoose` takes). Answers the matching people in and
  // below the department that `mayChoose` takes, marked with the new tick,
  // for the host to choose or unchoose; no limit is applied here.
  std::vector<std::shared_ptr<store::Emp>> tickDept(std::size_t row,
                                                    const std::function<bool(const store::Emp&)>& mayChoose);

 private:
  std::string list(const std::optional<std::string>& l) const { return l.value_or(""); }

  std::shared_ptr<store::TempDeptTree> temp_;
  InPlaceTree tree_;
  FilterConditions conditions_;
  std::int32_t count_ = 0;
};

}  // namespace contacts
