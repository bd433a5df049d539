/*
 * Keeps a tree as a flat, depth-marked row list and edits it in place. Opening a row puts its
 * children in, marks it open, closes the open sibling and computes a scroll offset from what the
 * closing removed. A subtree is found purely by comparing depths, so children must be given levels
 * deeper than their parent's. The open flags live in the shared records, while each row has its
 * own depth. Two helpers read the store for the top-level departments and for the ids under a
 * department.
 */
#include "contacts/in_place_tree.h"

#include <utility>

#include "foundation/msg_util.h"
#include "foundation/text_util.h"
#include "platform/value.h"
#include "store/uvarlo_dao.h"

namespace contacts {

InPlaceRow InPlaceRow::person(std::shared_ptr<store::Emp> e, std::int32_t level) {
  InPlaceRow row;
  // The record is shared, so a later insertion at another depth overwrites its level; the row's
  // own copy is what the tree relies on.
  if (e) e->emp_level = level;
  row.emp = std::move(e);
  row.level = level;
  return row;
}

InPlaceRow InPlaceRow::department(std::shared_ptr<store::Dept> d, std::int32_t level) {
  InPlaceRow row;
  if (d) d->dept_level = level;
  row.dept = std::move(d);
  row.level = level;
  return row;
}

InPlaceRow InPlaceRow::person(std::shared_ptr<store::Emp> e) {
  // Read before the move, because the order in which the call's arguments are evaluated is not
  // fixed.
  const std::int32_t level = e ? e->emp_level : 0;
  return person(std::move(e), level);
}

InPlaceRow InPlaceRow::department(std::shared_ptr<store::Dept> d) {
  const std::int32_t level = d ? d->dept_level : 0;
  return department(std::move(d), level);
}

InPlaceRow InPlaceRow::ofCategory(std::shared_ptr<store::RecentMember> c) {
  InPlaceRow row;
  row.level = c ? c->type_level : 0;
  row.category = std::move(c);
  return row;
}

InPlaceRow InPlaceRow::ofGroup(std::shared_ptr<store::RecentGroup> g) {
  InPlaceRow row;
  row.level = g ? g->type_level : 0;
  row.group = std::move(g);
  return row;
}

InPlaceRow::Kind InPlaceRow::kind() const {
  if (emp) return Kind::Person;
  if (dept) return Kind::Dept;
  if (group) return Kind::Group;
  // Also the answer for a row whose record is null.
  return Kind::Category;
}

bool InPlaceRow::isExtended() const {
  if (dept) return dept->isExtended;
  if (group) return group->isExtended;
  if (category) return category->isExtended;
  return false;
}

// Const because only the record changes, not the row: other rows holding the same record see the
// new flag too. On a person it does nothing.
void InPlaceRow::setExtended(bool open) const {
  if (dept) dept->isExtended = open;
  if (group) group->isExtended = open;
  if (category) category->isExtended = open;
}

void InPlaceTree::assign(InPlaceRows rows) {
  InPlaceRows old;
  // The new rows are in place before the old ones are dropped, and a large old list is released in
  // the background.
  old.swap(rows_);
  rows_ = std::move(rows);
  dropInPlaceRows(old, 0, old.size());
}

void InPlaceTree::clear() { assign({}); }

// With levels 0, 1, 2, 1, 0, row 1 ends at 3 and row 0 at 4. A row without children gives row + 1.
std::size_t InPlaceTree::subtreeEnd(std::size_t row) const {
  if (row >= rows_.size()) return rows_.size();
  const std::int32_t level = rows_[row].level;
  std::size_t end = row + 1;
  while (end < rows_.size() && rows_[end].level > level) ++end;
  return end;
}

InPlaceRemoved InPlaceTree::removeSubtree(std::size_t row) {
  InPlaceRemoved removed;
  if (row >= rows_.size()) return removed;
  const std::size_t end = subtreeEnd(row);
  // Counted before the drop, since the kinds are needed for the offset; the row itself is neither
  // counted nor removed.
  for (std::size_t i = row + 1; i < end; ++i) {
    if (rows_[i].isPerson()) {
      ++removed.people;
    } else {
      ++removed.others;
    }
  }
  dropRows(row + 1, end);
  return removed;
}

InPlaceRemoved InPlaceTree::close(std::size_t row) {
  if (row >= rows_.size()) return {};
  rows_[row].setExtended(false);
  return removeSubtree(row);
}

std::optional<std::size_t> InPlaceTree::openSiblingOf(std::size_t row) const {
  if (row >= rows_.size()) return std::nullopt;
  const InPlaceRow& r = rows_[row];
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i == row) continue;
    const InPlaceRow& s = rows_[i];
    // Ids are compared as well, so a second row of the same department does not count as its
    // sibling.
    if (r.dept && s.dept && s.dept->isExtended && s.level == r.level && s.dept->dept_id != r.dept->dept_id) {
      return i;
    }
    if (r.group && s.group && s.group->isExtended && s.group->conv_id != r.group->conv_id) return i;
  }
  return std::nullopt;
}

double InPlaceTree::keepInViewOffset(double v, double u, double s, double margin) {
  if (v <= u) return v;
  // With v 500, u 100, s 216 and margin 20 the result is 264. With v 100 and u 50, v - s is
  // negative, so it is 100 - 20 = 80.
  const double up = v - s;
  return (up < 0 ? v : up) - margin;
}

InPlaceOpened InPlaceTree::open(std::size_t row, InPlaceRows children, double rowY,
                                const std::function<double(std::size_t)>& siblingY) {
  InPlaceOpened opened;
  opened.row = row;
  if (row >= rows_.size()) return opened;
  // The sibling is found before the children go in: they stand deeper, so
  // none of them could be it, and its index stays the table's.
  const std::optional<std::size_t> sibling = openSiblingOf(row);
  // Without a sibling u stays 0 and nothing is removed, so a row at y 300 gets 280 under the
  // tree() metrics.
  double u = 0;
  if (sibling) {
    opened.closedSibling = true;
    opened.sibling = *sibling;
    u = siblingY ? siblingY(*sibling) : 0;
  }

  const std::size_t count = children.size();
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row + 1), std::make_move_iterator(children.begin()),
               std::make_move_iterator(children.end()));
  rows_[row].setExtended(true);

  if (sibling) {
    // A sibling below has moved down by the children: opening row 2 with 3 children turns index 5
    // into 8.
    const std::size_t s = *sibling < row ? *sibling : *sibling + count;
    rows_[s].setExtended(false);
    const std::size_t end = subtreeEnd(s);
    opened.removed = removeSubtree(s);
    // Closing a sibling above pulls the opened row up: row 7 with 4 rows removed above it becomes
    // 3.
    if (s < row) opened.row = row - (end - s - 1);
  }
  opened.contentOffsetY = keepInViewOffset(rowY, u, opened.removed.weight(metrics_), metrics_.margin);
  return opened;
}

void InPlaceTree::dropRows(std::size_t begin, std::size_t end, std::size_t room) {
  dropInPlaceRows(rows_, begin, end, room);
}

InPlaceRows orgTopLevelRows() {
  InPlaceRows rows;
  for (auto& dept : store::uVarloDAO::getDatabase().getLocalNextDeptInfoWithSelected("0", 0, false)) {
    rows.push_back(InPlaceRow::department(std::move(dept), 0));
  }
  return rows;
}

std::vector<std::int32_t> deptSubtreeIds(std::int32_t deptId) {
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string id = std::to_string(deptId);
  // Three sources are tried in turn, each only if the one before gave no ids.
  std::vector<std::string> ids = dao.getChildDepts(id);
  if (ids.empty()) {
    if (auto row = dao.searchDept(id)) {
      const std::string stored = row->get("sub_dept").stringValue();
      for (std::string_view piece : foundation::StringUtil::splitBy(stored, ",")) {
        const std::string trimmed = foundation::StringUtil::trimString(piece);
        // Blank pieces are skipped, so "12, 15, " yields 12 and 15.
        if (!trimmed.empty()) ids.push_back(trimmed);
      }
    }
  }
  if (ids.empty()) {
    // The walk is seeded with the department's own id; the earlier sources are passed on as the
    // store gives them.
    ids.push_back(id);
    dao.getAllDeptsUnderDeptID(id, ids);
  }
  std::vector<std::int32_t> out;
  out.reserve(ids.size());
  for (const auto& text : ids) out.push_back(platform::intValueOf(text));
  return out;
}

}  // namespace contacts
