#include "contacts/filter_results.h"

#include <utility>

#include "foundation/log_util.h"
#include "store/advanced_query.h"

namespace contacts {

std::optional<std::string> FilterConditions::cityListOf(const std::vector<citiesObject>& zones) {
  std::string joined;
  for (const auto& zone : zones) {
    // An entry confirmed without cities filters by nothing.
    if (zone.some_cityid.empty()) continue;
    joined += (joined.empty() ? "" : ",") + zone.some_cityid;
  }
  if (joined.empty()) return std::nullopt;
  return joined;
}

FilterConditions FilterConditions::of(const AdvSearchFilterHost& host) {
  auto given = [](const std::optional<std::string>& l) {
    return l && !l->empty() ? l : std::optional<std::string>();
  };
  return {given(host.rank_list_str), given(host.business_list_str), cityListOf(host.zoneArray)};
}

FilterResults::FilterResults(InPlaceTreeMetrics metrics)
    : temp_(store::AdvanceQueryDAO::getDataBase().newTempTree()), tree_(metrics) {}

FilterResults::~FilterResults() = default;

bool FilterResults::run(const FilterConditions& conditions) {
  if (!conditions.any()) return false;
  conditions_ = conditions;
  count_ = 0;
  InPlaceRows top;
  if (!temp_->createTempDepts(list(conditions.rank), list(conditions.business), list(conditions.city))) {
    // The tree of other conditions may still be there: show nothing.
    foundation::LogUtil::debug("FilterResults::run the result tree could not be built");
    tree_.clear();
    return false;
  }
  for (auto& dept : temp_->getTempDeptInfoWithLevel("0", 0, false)) {
    top.push_back(InPlaceRow::department(std::make_shared<store::Dept>(std::move(dept)), 0));
  }
  tree_.assign(std::move(top));
  count_ = store::AdvanceQueryDAO::getDataBase().getAllNumFromResult(list(conditions.rank), list(conditions.business),
                                                                     list(conditions.city));
  return true;
}

void FilterResults::clear() {
  tree_.clear();
  conditions_ = {};
  count_ = 0;
}

double FilterResults::heightOfRow(std::size_t row) const {
  return row < tree_.size() && tree_[row].isPerson() ? kPersonRowHeight : kDeptRowHeight;
}

InPlaceRows FilterResults::childrenOf(const store::Dept& dept) {
  InPlaceRows children;
  const std::string id = std::to_string(dept.dept_id);
  const std::int32_t level = dept.dept_level + 1;
  if (dept.subDeptsStr == "0") {
    for (auto& emp : temp_->getTempDeptEmpInfoWithLevel(id, level, dept.isChecked, list(conditions_.rank),
                                                        list(conditions_.business), list(conditions_.city))) {
      children.push_back(InPlaceRow::person(std::move(emp), level));
    }
  }
  for (auto& sub : temp_->getTempDeptInfoWithLevel(id, level, dept.isChecked)) {
    children.push_back(InPlaceRow::department(std::make_shared<store::Dept>(std::move(sub)), level));
  }
  return children;
}

std::optional<InPlaceOpened> FilterResults::tapDept(std::size_t row, double rowY,
                                                    const std::function<double(std::size_t)>& siblingY) {
  if (row >= tree_.size() || !tree_[row].isDept()) return std::nullopt;
  if (tree_[row].isExtended()) {
    tree_.close(row);
    return std::nullopt;
  }
  InPlaceRows children = childrenOf(*tree_[row].dept);
  return tree_.open(row, std::move(children), rowY, siblingY);
}

std::vector<std::shared_ptr<store::Emp>> FilterResults::tickDept(
    std::size_t row, const std::function<bool(const store::Emp&)>& mayChoose) {
  std::vector<std::shared_ptr<store::Emp>> chosen;
  if (row >= tree_.size() || !tree_[row].isDept()) return chosen;
  store::Dept& dept = *tree_[row].dept;
  dept.isChecked = !dept.isChecked;
  const bool state = dept.isChecked;
  auto takes = [&mayChoose](const store::Emp& emp) { return !mayChoose || mayChoose(emp); };
  for (auto& emp : temp_->getTempDeptEmpByParent(std::to_string(dept.dept_id), state, list(conditions_.rank),
                                                 list(conditions_.business), list(conditions_.city))) {
    if (emp && takes(*emp)) chosen.push_back(std::move(emp));
  }
  const std::size_t end = tree_.subtreeEnd(row);
  for (std::size_t i = row + 1; i < end; ++i) {
    const InPlaceRow& r = tree_[i];
    if (r.dept) r.dept->isChecked = state;
    if (r.emp) r.emp->isSelected = state && takes(*r.emp);
  }
  return chosen;
}

}  // namespace contacts
