// The in-place tree: the closing walk, one open row per level and kind, and
// the offset that keeps an opened row in view with each screen's constants.
#include "contacts/in_place_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace contacts {
namespace {

std::shared_ptr<store::Dept> treeDept(int id, const std::string& name) {
  auto d = std::make_shared<store::Dept>();
  d->dept_id = id;
  d->dept_name = name;
  return d;
}

std::shared_ptr<store::Emp> treeEmp(int id) {
  auto e = std::make_shared<store::Emp>();
  e->emp_id = id;
  return e;
}

InPlaceRows people(int first, int count, int level) {
  InPlaceRows rows;
  for (int i = 0; i < count; ++i) rows.push_back(InPlaceRow::person(treeEmp(first + i), level));
  return rows;
}

// "A+" open department, "A" closed, "#7" a person; each with its level.
std::vector<std::string> shape(const InPlaceTree& tree) {
  std::vector<std::string> out;
  for (const auto& r : tree.rows()) {
    std::string s = r.dept ? r.dept->dept_name + (r.dept->isExtended ? "+" : "")
                   : r.emp ? "#" + std::to_string(r.emp->emp_id)
                   : r.group ? "g" + r.group->conv_id.value_or("") + (r.group->isExtended ? "+" : "")
                             : "c" + std::to_string(r.category->type_id) + (r.category->isExtended ? "+" : "");
    out.push_back(s + "/" + std::to_string(r.level));
  }
  return out;
}

InPlaceTree topLevel(InPlaceTreeMetrics m, std::vector<std::string> names) {
  InPlaceTree tree(m);
  InPlaceRows rows;
  int id = 1;
  for (const auto& n : names) rows.push_back(InPlaceRow::department(treeDept(id++, n), 0));
  tree.assign(std::move(rows));
  return tree;
}

TEST(InPlaceTreeTest, OpeningKeepsTheRowInViewByEachScreensConstants) {
  struct Case {
    const char* what;
    InPlaceTreeMetrics metrics;
    bool siblingAbove;
    double expected;
  };
  // A holds 3 people and 2 departments: 3 × 58 + 2 × 42 = 258.
  const Case cases[] = {
      {"tree, sibling above", InPlaceTreeMetrics::tree(), true, 900 - 258 - 20},
      {"filter, sibling above", InPlaceTreeMetrics::filter(), true, 900 - 258 - 58},
      {"tree, sibling below", InPlaceTreeMetrics::tree(), false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InPlaceTree tree = topLevel(c.metrics, {"A", "B"});
    const std::size_t a = c.siblingAbove ? 0 : 1;
    InPlaceRows children = people(10, 3, 1);
    children.push_back(InPlaceRow::department(treeDept(20, "A1"), 1));
    children.push_back(InPlaceRow::department(treeDept(21, "A2"), 1));
    tree.open(a, std::move(children), 0, nullptr);
    const std::size_t b = c.siblingAbove ? 6 : 0;
    const double v = c.siblingAbove ? 900 : 100;
    const double u = c.siblingAbove ? 0 : 145;
    const InPlaceOpened opened = tree.open(b, people(30, 2, 1), v, [&](std::size_t) { return u; });
    EXPECT_TRUE(opened.closedSibling);
    EXPECT_EQ(opened.removed.people, 3u);
    EXPECT_EQ(opened.removed.others, 2u);
    EXPECT_DOUBLE_EQ(opened.contentOffsetY, c.expected);
    EXPECT_EQ(tree[opened.row].dept->dept_name, c.siblingAbove ? "B" : "A");
    EXPECT_EQ(shape(tree).size(), 4u);
  }
  // Nothing closed: the row less the margin; near the top the row itself.
  EXPECT_DOUBLE_EQ(InPlaceTree::keepInViewOffset(300, 0, 0, 20), 280);
  EXPECT_DOUBLE_EQ(InPlaceTree::keepInViewOffset(100, 0, 258, 20), 80);
}

TEST(InPlaceTreeTest, ClosingWalkStopsAtTheNextRowOfItsLevelAndNestedStaysOpen) {
  InPlaceTree tree = topLevel(InPlaceTreeMetrics::tree(), {"A", "B"});
  InPlaceRows aChildren = people(10, 1, 1);
  aChildren.push_back(InPlaceRow::department(treeDept(20, "A1"), 1));
  aChildren.push_back(InPlaceRow::department(treeDept(21, "A2"), 1));
  tree.open(0, std::move(aChildren), 0, nullptr);
  tree.open(2, people(40, 2, 2), 0, nullptr);  // A1
  EXPECT_EQ(shape(tree),
            (std::vector<std::string>{"A+/0", "#10/1", "A1+/1", "#40/2", "#41/2", "A2/1", "B/0"}));

  // A second sibling closes the first; their parent stays open.
  const InPlaceOpened opened = tree.open(5, people(50, 1, 2), 0, nullptr);
  EXPECT_EQ(opened.sibling, 2u);
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"A+/0", "#10/1", "A1/1", "A2+/1", "#50/2", "B/0"}));

  // Closing A removes every deeper row, people of its open sub-department
  // too, and stops at B.
  const InPlaceRemoved removed = tree.close(0);
  EXPECT_EQ(removed.people, 2u);
  EXPECT_EQ(removed.others, 2u);
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"A/0", "B/0"}));
}

TEST(InPlaceTreeTest, GroupsCloseEachOtherAndCategoriesNever) {
  InPlaceTree tree;
  auto groups = std::make_shared<store::RecentMember>();
  groups->type_id = 1;
  auto contacts = std::make_shared<store::RecentMember>();
  contacts->type_id = 2;
  tree.assign({InPlaceRow::ofCategory(groups), InPlaceRow::ofCategory(contacts)});
  InPlaceRows rows;
  for (const char* id : {"g1", "g2"}) {
    auto g = std::make_shared<store::RecentGroup>();
    g->type_level = 1;
    g->conv_id = id;
    rows.push_back(InPlaceRow::ofGroup(g));
  }
  tree.open(0, std::move(rows), 0, nullptr);
  tree.open(3, people(1, 2, 1), 0, nullptr);  // the contacts category
  tree.open(1, people(7, 2, 2), 0, nullptr);  // group g1
  const InPlaceOpened opened = tree.open(4, people(9, 1, 2), 0, nullptr);  // g2 closes g1
  EXPECT_EQ(opened.removed.people, 2u);
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"c1+/0", "gg1/1", "gg2+/1", "#9/2", "c2+/0", "#1/1", "#2/1"}));
  // Closing the groups category takes the groups and the people under them.
  tree.close(0);
  EXPECT_EQ(shape(tree), (std::vector<std::string>{"c1/0", "c2+/0", "#1/1", "#2/1"}));
}

}  // namespace
}  // namespace contacts
