// A tree shown as one flat list of rows whose nodes open in place: opening a
// row inserts its children one level deeper right after it and closes the
// other open row of its kind (one open department per level, one open group);
// closing walks the rows after it and removes them up to the first that
// stands at its level or higher. After an opening the screen scrolls so the
// opened row stays in view: to its former y when the closed sibling stood
// below it, else to its former y less the closed sibling's rows (counted by
// fixed weights per row kind, not by the table's row heights) less the
// screen's margin.
//
// Rows carry their own depth, taken when they are inserted: the directory's
// shared records are inserted by several lists at several depths.
//
// Every screen with such a tree (the special picker's tree and filter pages,
// the advanced search's results, the chosen-members list, the mass-recipient
// pickers) uses this one engine with its own constants. Main thread; a large
// batch of removed rows is released on a background queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "platform/queue.h"

#include "store/dept.h"
#include "store/emp.h"
#include "store/org_records.h"
#include "store/row_models.h"

namespace contacts {

// A screen's constants for keeping an opened row in view.
struct InPlaceTreeMetrics {
  // What one removed row of the closed sibling counts.
  double personWeight = 58;
  double otherWeight = 42;  // departments, groups, categories
  // Taken off the offset when the sibling stood above.
  double margin = 20;

  // The special picker's organisation tree (and the trees built like it).
  static constexpr InPlaceTreeMetrics tree() { return InPlaceTreeMetrics{58, 42, 20}; }
  // The filter results of the pickers and the advanced search.
  static constexpr InPlaceTreeMetrics filter() { return InPlaceTreeMetrics{58, 42, 58}; }
};

// One row: exactly one record is set.
struct InPlaceRow {
  enum class Kind : std::uint8_t { Person, Dept, Category, Group };

  std::shared_ptr<store::Emp> emp;
  std::shared_ptr<store::Dept> dept;
  std::shared_ptr<store::RecentMember> category;
  std::shared_ptr<store::RecentGroup> group;
  std::int32_t level = 0;

  // The row's depth is the record's level field, which these set too.
  static InPlaceRow person(std::shared_ptr<store::Emp> e, std::int32_t level);
  static InPlaceRow department(std::shared_ptr<store::Dept> d, std::int32_t level);
  static InPlaceRow ofCategory(std::shared_ptr<store::RecentMember> c);
  static InPlaceRow ofGroup(std::shared_ptr<store::RecentGroup> g);
  // The depth from the record's own level field.
  static InPlaceRow person(std::shared_ptr<store::Emp> e);
  static InPlaceRow department(std::shared_ptr<store::Dept> d);

  Kind kind() const;
  bool isPerson() const { return emp != nullptr; }
  bool isDept() const { return dept != nullptr; }
  // Open flag of a department, category or group (people: false).
  bool isExtended() const;
  void setExtended(bool open) const;
};

using InPlaceRows = std::vector<InPlaceRow>;

// The organisation's top-level departments (as the store lists them, not
// ticked) as rows at depth 0: the root of every picker tree.
InPlaceRows orgTopLevelRows();

// The department and every department below it, as a department tick walks
// them: the in-memory sub_dept; where memory lacks it the stored one; else
// the walk of the stored tree.
std::vector<std::int32_t> deptSubtreeIds(std::int32_t deptId);

// What a closing removed.
struct InPlaceRemoved {
  std::size_t people = 0;
  std::size_t others = 0;
  std::size_t rows() const { return people + others; }
  double weight(const InPlaceTreeMetrics& m) const {
    return static_cast<double>(people) * m.personWeight + static_cast<double>(others) * m.otherWeight;
  }
};

// What an opening did.
struct InPlaceOpened {
  // The opened row's index after the change.
  std::size_t row = 0;
  // The index (before the change) of the sibling it closed, if any.
  bool closedSibling = false;
  std::size_t sibling = 0;
  InPlaceRemoved removed;
  // The table's vertical content offset to set after reloading.
  double contentOffsetY = 0;
};

class InPlaceTree {
 public:
  explicit InPlaceTree(InPlaceTreeMetrics metrics = InPlaceTreeMetrics::tree()) : metrics_(metrics) {}

  const InPlaceTreeMetrics& metrics() const { return metrics_; }
  InPlaceRows& rows() { return rows_; }
  const InPlaceRows& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  const InPlaceRow& operator[](std::size_t i) const { return rows_[i]; }
  void assign(InPlaceRows rows);
  void clear();

  // One past the last row of the subtree under `row`: the first later row
  // at its level or higher, or the end.
  std::size_t subtreeEnd(std::size_t row) const;
  // Marks `row` closed and removes its subtree.
  InPlaceRemoved close(std::size_t row);
  // Removes the subtree under `row` without touching its flag.
  InPlaceRemoved removeSubtree(std::size_t row);

  // The first open row, other than `row`, that opening `row` closes: a
  // department of the same level with another id, a group with another
  // conversation id. Categories and people have none.
  std::optional<std::size_t> openSiblingOf(std::size_t row) const;

  // Opens `row`: inserts `children` after it (their levels as given), marks
  // it open, closes its open sibling and works out the offset that keeps it
  // in view. `rowY` is the row's y in the table before any change;
  // `siblingY` answers the y, before any change, of the sibling's row in its
  // own section (0 when that row is not on screen).
  InPlaceOpened open(std::size_t row, InPlaceRows children, double rowY,
                     const std::function<double(std::size_t)>& siblingY);

  // The offset rule: v when v <= u, else (v − s, or v when that is
  // negative) − margin.
  static double keepInViewOffset(double v, double u, double s, double margin);

  // The rows [begin, end) go; a large batch is released off the main thread.
  // `room`: capacity to keep for rows about to be inserted.
  void dropRows(std::size_t begin, std::size_t end, std::size_t room = 0);

 private:
  InPlaceTreeMetrics metrics_;
  InPlaceRows rows_;
};

// Drops rows [begin, end) of any row list. Their records are mostly the
// directory's shared ones, scattered in memory: dropping tens of thousands
// of references is a cache miss each. So a large batch is not touched here:
// the rows kept move to a new list and the old one, with the batch, is
// released on a background queue (only references go there; their counts
// are atomic).
template <class Row>
void dropInPlaceRows(std::vector<Row>& rows, std::size_t begin, std::size_t end, std::size_t room = 0) {
  if (begin >= end || begin >= rows.size()) return;
  if (end > rows.size()) end = rows.size();
  const auto first = rows.begin() + static_cast<std::ptrdiff_t>(begin);
  const auto last = rows.begin() + static_cast<std::ptrdiff_t>(end);
  constexpr std::size_t kReleaseOnTheSpot = 256;
  if (end - begin <= kReleaseOnTheSpot) {
    rows.erase(first, last);
    return;
  }
  auto old = std::make_shared<std::vector<Row>>();
  old->reserve(rows.size() - (end - begin) + room);
  old->insert(old->end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(first));
  old->insert(old->end(), std::make_move_iterator(last), std::make_move_iterator(rows.end()));
  rows.swap(*old);
  platform::globalQueue(platform::QueuePriority::Background).async([old] { std::vector<Row>().swap(*old); });
}

}  // namespace contacts
