// The opening and closing rules of a department tree shown as one flat list
// of rows with depths (OrgTreeItem), for the screens that show such a tree
// without the organisation screen's search: opening the department at a row
// inserts its employees and then its sub-departments one level deeper right
// after it and closes the other open department of its depth together with
// everything nested under it; closing removes everything nested under the
// row. Row heights come from the screen. Main thread; a large batch of
// removed rows is released on a background queue.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "contacts/organizational_view_controller.h"

namespace contacts {

using TreeRowHeight = std::function<double(const OrgTreeItem&)>;

// The y of the row's top in the list's content.
double treeRowY(const std::vector<OrgTreeItem>& items, std::size_t row, const TreeRowHeight& height);

// Opens the department at `row` (a department row) as above. Returns the
// content offset that puts it at the top of the visible area: its former y,
// less the height of the rows closed above it.
double openDeptRows(std::vector<OrgTreeItem>& items, std::size_t row, const OrgTreeQueries& queries,
                    const TreeRowHeight& height);
// Marks the department at `row` closed and removes its subtree.
void closeDeptRows(std::vector<OrgTreeItem>& items, std::size_t row);
// Removes the rows after `row` that are deeper than it, up to the first
// that is not; answers their total height.
double removeTreeSubtree(std::vector<OrgTreeItem>& items, std::size_t row, const TreeRowHeight& height);

}  // namespace contacts
