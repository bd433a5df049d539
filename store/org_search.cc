// The people search over the in-memory list and the department search.
#include <algorithm>

#include "foundation/char_class.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "foundation/uvarlo_config.h"
#include "store/org_dao.h"
#include "store/org_internal.h"
#include "store/org_memory.h"
#include "store/msg_search.h"

namespace store {

using platform::Value;
using namespace org_detail;

// One search over one snapshot of the in-memory list. Hits are positions in
// the list; the answer is made of copies of the records, so a search never
// writes into the records screens and other searches share.
struct OrgDAO::SearchHits {
  std::shared_ptr<const OrgMemory::Employees> table;
  struct Pass {
    std::int32_t condition = 0;
    std::vector<std::uint32_t> exact;
    std::vector<std::uint32_t> prefix;
    std::vector<std::uint32_t> other;
    // Found through the prefix range of a search index: the hits inside
    // the field are still to be looked for, when the answer needs them.
    bool othersPending = false;
  };
  std::vector<Pass> passes;
};

namespace {

// Condition types: the field of a record a pass compares.
enum Condition : std::int32_t { kInitials = 0, kFullPinyin = 1, kCode = 2, kName = 3, kMobile = 4 };

using SearchField = OrgMemory::Employees::SearchField;

// The sorted search index of a condition, if it has one. Only the spellings
// have one: they change only with a load, while codes, names and mobiles
// are updated in place by detail answers and profile edits.
const OrgMemory::Employees::SearchKeys* indexOf(const OrgMemory::Employees& table, std::int32_t condition) {
  if (condition == kInitials) return &table.searchKeys(SearchField::Initials);
  if (condition == kFullPinyin) return &table.searchKeys(SearchField::Pinyin);
  return nullptr;
}

std::string fieldOf(const Emp& emp, std::int32_t condition) {
  switch (condition) {
    case kInitials:
      return emp.empPinyinSimple;
    case kFullPinyin:
      return emp.empPinyin.get();
    case kCode:
      return emp.empCode.get();
    case kName:
      return emp.emp_name().value_or(std::string());
    case kMobile:
      return emp.emp_mobile.get();
    default:
      return {};
  }
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of `needle` in `haystack` ignoring ASCII letter case.
std::size_t findIgnoringCase(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    std::size_t j = 0;
    while (j < needle.size() && lowerAscii(haystack[i + j]) == lowerAscii(needle[j])) ++j;
    if (j == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Where the text is found in a field: initials keep letter case, every
// other field ignores it.
std::size_t findIn(std::string_view field, std::string_view text, std::int32_t condition) {
  return condition == kInitials ? field.find(text) : findIgnoringCase(field, text);
}

// The record's field of a condition as its index holds it, else as read.
std::string keyOf(const OrgMemory::Employees& table, std::uint32_t at, std::int32_t condition) {
  if (const auto* index = indexOf(table, condition)) return index->keys[at];
  return fieldOf(*table.list[at], condition);
}

bool has(const Value& bits, std::int32_t bit) { return (bits.intValue() & bit) != 0; }

// True when an earlier pass found the record (it is then that pass's hit,
// whichever of its three lists it went to). Hidden records are never hits.
template <typename Pass>
bool takenBefore(const OrgMemory::Employees& table, std::uint32_t at, const std::string& text,
                 const std::vector<Pass>& passes, std::size_t before) {
  for (std::size_t p = 0; p < before; ++p) {
    const std::string key = keyOf(table, at, passes[p].condition);
    if (!key.empty() && findIn(key, text, passes[p].condition) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void OrgDAO::searchUserFromMemory(SearchHits& hits, const std::string& text, std::int32_t conditionType) {
  OrgMemory::shared().requestEmployees();
  // Every pass of one search reads the same snapshot.
  if (!hits.table) hits.table = OrgMemory::shared().employees();
  if (!hits.table || text.empty()) return;
  const OrgMemory::Employees& table = *hits.table;
  const std::size_t before = hits.passes.size();
  SearchHits::Pass& pass = hits.passes.emplace_back();
  pass.condition = conditionType;

  auto take = [&](std::uint32_t at, const std::string& key, bool atStart) {
    const auto& emp = table.list[at];
    if (emp->permission->isHidden() || takenBefore(table, at, text, hits.passes, before)) return;
    // Exact when the field as stored equals the text, letter case counting.
    const bool exact = atStart && key.size() == text.size() && fieldOf(*emp, conditionType) == text;
    (exact ? pass.exact : atStart ? pass.prefix : pass.other).push_back(at);
  };

  if (const auto* index = indexOf(table, conditionType)) {
    // The records whose field begins with the text: one range of the index.
    const std::string from = conditionType == kInitials ? text : foundation::asciiLower(text);
    auto it = std::lower_bound(index->sorted.begin(), index->sorted.end(), from,
                               [&](std::uint32_t at, const std::string& t) { return index->keys[at] < t; });
    std::vector<std::uint32_t> range;
    for (; it != index->sorted.end() && index->keys[*it].compare(0, from.size(), from) == 0; ++it) {
      range.push_back(*it);
    }
    std::sort(range.begin(), range.end());  // the list's own order
    for (std::uint32_t at : range) take(at, index->keys[at], true);
    pass.othersPending = true;
    return;
  }
  for (std::uint32_t at = 0; at < table.list.size(); ++at) {
    const std::string field = fieldOf(*table.list[at], conditionType);
    if (field.empty()) continue;
    const std::size_t found = findIn(field, text, conditionType);
    if (found != std::string::npos) take(at, field, found == 0);
  }
}

std::vector<std::shared_ptr<Emp>> OrgDAO::getEmpsByNameOrPinyin(const std::string& text, std::int32_t kind) {
  const auto& config = foundation::uVarloConfig::getConfig();
  SearchHits hits;
  std::string used = text;
  switch (kind) {
    case foundation::StringUtil::kSearchLetter: {
      used = foundation::asciiLower(text);
      const Value bits = config.searchEmpByLetter();
      if (has(bits, 1)) searchUserFromMemory(hits, used, kInitials);
      if (has(bits, 2)) searchUserFromMemory(hits, used, kFullPinyin);
      if (has(bits, 4)) searchUserFromMemory(hits, used, kCode);
      break;
    }
    case foundation::StringUtil::kSearchNumber:
      if (config.supportSearchByPhone()) searchUserFromMemory(hits, text, kMobile);
      if (has(config.searchEmpByNumber(), 4)) searchUserFromMemory(hits, text, kCode);
      break;
    case foundation::StringUtil::kSearchHanzi:
      searchUserFromMemory(hits, text, kName);
      break;
    case foundation::StringUtil::kSearchOther: {
      const Value bits = config.searchEmpBySpecialChar();
      if (has(bits, 4)) searchUserFromMemory(hits, text, kCode);
      if (has(bits, 8)) searchUserFromMemory(hits, text, kName);
      break;
    }
    default:
      break;
  }
  if (!hits.table) return {};
  const OrgMemory::Employees& table = *hits.table;

  std::vector<std::uint32_t> found;
  for (const auto& pass : hits.passes) found.insert(found.end(), pass.exact.begin(), pass.exact.end());
  for (const auto& pass : hits.passes) found.insert(found.end(), pass.prefix.begin(), pass.prefix.end());
  // With the cap reached by the exact and prefix hits, the hits inside the
  // fields would all be cut: the search ends with its index ranges.
  const bool capped = limitWhenSearchUser_ && found.size() >= kSearchCap;
  if (!capped) {
    for (std::size_t p = 0; p < hits.passes.size(); ++p) {
      auto& pass = hits.passes[p];
      if (!pass.othersPending) continue;
      const auto* index = indexOf(table, pass.condition);
      for (std::uint32_t at = 0; at < table.list.size(); ++at) {
        const std::string& key = index->keys[at];
        if (key.empty()) continue;
        const std::size_t where = findIn(key, used, pass.condition);
        if (where == std::string::npos || where == 0) continue;
        if (table.list[at]->permission->isHidden() || takenBefore(table, at, used, hits.passes, p)) continue;
        pass.other.push_back(at);
      }
    }
    for (const auto& pass : hits.passes) found.insert(found.end(), pass.other.begin(), pass.other.end());
  }
  if (limitWhenSearchUser_ && found.size() > kSearchCap) found.resize(kSearchCap);

  std::vector<std::shared_ptr<Emp>> out;
  out.reserve(found.size());
  for (std::uint32_t at : found) {
    auto hit = std::make_shared<Emp>(*table.list[at]);
    hit->parent_dept_list = getParentDeptListName(hit->emp_dept);
    hit->emp_level = 0;
    hit->isAddToSearchResult = false;
    out.push_back(std::move(hit));
  }
  return out;
}

std::optional<std::vector<std::shared_ptr<Emp>>> OrgDAO::searchUserBy(const std::string& text) {
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  if (kind == foundation::StringUtil::kSearchTooShort) return std::nullopt;
  setLimitWhenSearchUser(false);
  return getEmpsByNameOrPinyin(text, kind);
}

std::vector<std::shared_ptr<Dept>> OrgDAO::getDeptByNameOrPinyin(const std::string& text, std::int32_t kind) {
  static constexpr std::string_view kColumns =
      "SELECT dept_id, dept_name, dept_tel, dept_parent FROM department WHERE ifnull(dept_permission, 0) <> 1 AND ";
  const std::string pattern = likeContainsPattern(text);
  Rows rows;
  if (kind == foundation::StringUtil::kSearchHanzi) {
    rows = querySql(std::string(kColumns) + "dept_name LIKE ? ESCAPE '\\' ORDER BY dept_id", {pattern});
  } else if (kind == foundation::StringUtil::kSearchLetter) {
    rows = querySql(std::string(kColumns) +
                        "(dept_pinyin_simple LIKE ?1 ESCAPE '\\' OR dept_pinyin_all LIKE ?1 ESCAPE '\\' "
                        "OR dept_name_eng LIKE ?1 ESCAPE '\\') ORDER BY dept_id",
                    {pattern});
  }
  std::vector<std::shared_ptr<Dept>> out;
  for (const auto& row : rows) {
    auto dept = std::make_shared<Dept>();
    dept->dept_id = row.intForKey("dept_id");
    dept->dept_name = textOf(row["dept_name"]);
    dept->dept_tel = textOf(row["dept_tel"]);
    dept->dept_parent = row.intForKey("dept_parent");
    out.push_back(std::move(dept));
  }
  return out;
}

void OrgDAO::setPlahuEmpDept(Emp& hit) {
  OrgMemory::shared().requestEmployees();
  const auto records = OrgMemory::shared().recordsOf(hit.emp_id);
  if (records.empty()) return;
  if (records.size() == 1) {
    hit.parent_dept_list = getParentDeptListName(records[0]->emp_dept);
    return;
  }
  std::vector<std::string> parts;
  for (const auto& record : records) {
    const std::string name = getParentDeptListName(record->emp_dept);
    record->isAddToSearchResult = true;
    foundation::LogUtil::debug("setPlahuEmpDept " + record->emp_name().value_or("") + " " + name);
    const auto slash = name.rfind('/');
    parts.push_back(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  hit.parent_dept_list = join(parts, ",");
}

}  // namespace store
