#include "contacts/dept_tree_rows.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "contacts/in_place_tree.h"

namespace contacts {

namespace {

double sumTreeRowHeights(const std::vector<OrgTreeItem>& items, std::size_t begin, std::size_t end,
                         const TreeRowHeight& height) {
  double sum = 0;
  if (!height) return sum;
  end = std::min(end, items.size());
  for (std::size_t i = begin; i < end; ++i) sum += height(items[i]);
  return sum;
}

// The end of the subtree under `row`: the first later row not deeper.
std::size_t treeSubtreeEnd(const std::vector<OrgTreeItem>& items, std::size_t row) {
  const std::int32_t level = items[row].level();
  std::size_t end = row + 1;
  while (end < items.size() && items[end].level() > level) ++end;
  return end;
}

void dropTreeRows(std::vector<OrgTreeItem>& items, std::size_t begin, std::size_t end, std::size_t room = 0) {
  dropInPlaceRows(items, begin, end, room);
}

}  // namespace

double treeRowY(const std::vector<OrgTreeItem>& items, std::size_t row, const TreeRowHeight& height) {
  return sumTreeRowHeights(items, 0, row, height);
}

double removeTreeSubtree(std::vector<OrgTreeItem>& items, std::size_t row, const TreeRowHeight& height) {
  if (row >= items.size()) return 0;
  const std::size_t end = treeSubtreeEnd(items, row);
  const double removed = sumTreeRowHeights(items, row + 1, end, height);
  dropTreeRows(items, row + 1, end);
  return removed;
}

double openDeptRows(std::vector<OrgTreeItem>& items, std::size_t row, const OrgTreeQueries& queries,
                    const TreeRowHeight& height) {
  if (row >= items.size() || !items[row].isDept()) return 0;
  std::shared_ptr<store::Dept> dept = items[row].dept;
  const std::int32_t childLevel = dept->dept_level + 1;

  // The other open department of this depth (at most one) and its subtree.
  std::size_t open = items.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const OrgTreeItem& other = items[i];
    if (!other.isDept() || other.dept == dept) continue;
    if (other.dept->dept_level == dept->dept_level && other.dept->isExtended) {
      open = i;
      break;
    }
  }
  const std::size_t openEnd = open < items.size() ? treeSubtreeEnd(items, open) : open;

  // Its top, less the rows closed above it: those rows are simply not
  // counted. A subtree closed below leaves the top where it was.
  const double top = open < row ? sumTreeRowHeights(items, 0, open + 1, height) +
                                      sumTreeRowHeights(items, openEnd, row, height)
                                : sumTreeRowHeights(items, 0, row, height);

  auto emps = queries.empsOfDept ? queries.empsOfDept(dept->dept_id, childLevel)
                                 : std::vector<std::shared_ptr<store::Emp>>{};
  auto subs = queries.subDepts ? queries.subDepts(std::to_string(dept->dept_id), childLevel)
                               : std::vector<std::shared_ptr<store::Dept>>{};

  if (open < items.size()) {
    items[open].dept->isExtended = false;
    dropTreeRows(items, open + 1, openEnd, emps.size() + subs.size());
    if (open < row) row -= openEnd - open - 1;
  }

  // The people, then the sub-departments, in one move after the row.
  const std::size_t at = row + 1;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), emps.size() + subs.size(), OrgTreeItem{});
  std::size_t k = at;
  for (auto& emp : emps) {
    emp->emp_level = childLevel;
    items[k++] = OrgTreeItem{nullptr, std::move(emp), childLevel};
  }
  for (auto& sub : subs) {
    sub->dept_level = childLevel;
    items[k++] = OrgTreeItem{std::move(sub), nullptr, childLevel};
  }
  dept->isExtended = true;
  return top;
}

void closeDeptRows(std::vector<OrgTreeItem>& items, std::size_t row) {
  if (row >= items.size() || !items[row].isDept()) return;
  items[row].dept->isExtended = false;
  removeTreeSubtree(items, row, nullptr);
}

}  // namespace contacts
