#include "contacts/dept_tree_rows.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace contacts {

double treeRowY(const std::vector<OrgTreeItem>& items, std::size_t row, const TreeRowHeight& height) {
  double y = 0;
  const std::size_t end = std::min(row, items.size());
  for (std::size_t i = 0; i < end; ++i) y += height(items[i]);
  return y;
}

double removeTreeSubtree(std::vector<OrgTreeItem>& items, std::size_t row, const TreeRowHeight& height) {
  if (row >= items.size()) return 0;
  const std::int32_t level = items[row].level();
  std::size_t end = row + 1;
  double removed = 0;
  while (end < items.size() && items[end].level() > level) {
    if (height) removed += height(items[end]);
    ++end;
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(row) + 1, items.begin() + static_cast<std::ptrdiff_t>(end));
  return removed;
}

double openDeptRows(std::vector<OrgTreeItem>& items, std::size_t row, const OrgTreeQueries& queries,
                    const TreeRowHeight& height) {
  if (row >= items.size() || !items[row].isDept()) return 0;
  std::shared_ptr<store::Dept> dept = items[row].dept;
  const double y = treeRowY(items, row, height);
  const std::int32_t childLevel = dept->dept_level + 1;

  std::vector<OrgTreeItem> children;
  auto emps = queries.empsOfDept ? queries.empsOfDept(dept->dept_id, childLevel)
                                 : std::vector<std::shared_ptr<store::Emp>>{};
  auto subs = queries.subDepts ? queries.subDepts(std::to_string(dept->dept_id), childLevel)
                               : std::vector<std::shared_ptr<store::Dept>>{};
  children.reserve(emps.size() + subs.size());
  for (auto& emp : emps) {
    emp->emp_level = childLevel;
    children.push_back(OrgTreeItem{nullptr, std::move(emp)});
  }
  for (auto& sub : subs) {
    sub->dept_level = childLevel;
    children.push_back(OrgTreeItem{std::move(sub), nullptr});
  }
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(row) + 1, std::make_move_iterator(children.begin()),
               std::make_move_iterator(children.end()));
  dept->isExtended = true;

  for (std::size_t i = 0; i < items.size(); ++i) {
    const OrgTreeItem& other = items[i];
    if (!other.isDept() || other.dept == dept) continue;
    if (other.dept->dept_level != dept->dept_level || !other.dept->isExtended) continue;
    const bool above = i < row;
    other.dept->isExtended = false;
    const double closed = removeTreeSubtree(items, i, height);
    return above ? y - closed : y;
  }
  return y;
}

void closeDeptRows(std::vector<OrgTreeItem>& items, std::size_t row) {
  if (row >= items.size() || !items[row].isDept()) return;
  items[row].dept->isExtended = false;
  removeTreeSubtree(items, row, nullptr);
}

}  // namespace contacts
