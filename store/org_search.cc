// The people search over the in-memory list and the department search.
#include <unordered_set>

#include "foundation/char_class.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "foundation/uvarlo_config.h"
#include "store/org_dao.h"
#include "store/org_internal.h"
#include "store/org_memory.h"

namespace store {

using platform::Value;
using namespace org_detail;

// The three result lists of one search and the records already taken. The
// taken set is the search's own, so concurrent or interleaved searches never
// see each other's marks.
struct OrgDAO::SearchHits {
  std::vector<std::shared_ptr<Emp>> exact;
  std::vector<std::shared_ptr<Emp>> prefix;
  std::vector<std::shared_ptr<Emp>> other;
  std::unordered_set<const Emp*> taken;
};

namespace {

// Condition types: the field of a record a pass compares.
enum Condition : std::int32_t { kInitials = 0, kFullPinyin = 1, kCode = 2, kName = 3, kMobile = 4 };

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

bool has(const Value& bits, std::int32_t bit) { return (bits.intValue() & bit) != 0; }

// The text as a LIKE pattern that matches it literally anywhere.
std::string containsPattern(const std::string& text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

void OrgDAO::searchUserFromMemory(SearchHits& hits, const std::string& text, std::int32_t conditionType) {
  OrgMemory::shared().requestEmployees();
  auto table = OrgMemory::shared().employees();
  if (!table || text.empty()) return;
  for (const auto& emp : table->list) {
    const std::string field = fieldOf(*emp, conditionType);
    if (field.empty()) continue;
    const bool exact = field == text;
    std::size_t at = 0;
    if (!exact) {
      // Initials keep letter case; every other field ignores it.
      at = conditionType == kInitials ? field.find(text) : findIgnoringCase(field, text);
      if (at == std::string::npos) continue;
    }
    if (emp->permission->isHidden() || !hits.taken.insert(emp.get()).second) continue;
    (exact ? hits.exact : at == 0 ? hits.prefix : hits.other).push_back(emp);
    emp->parent_dept_list = getParentDeptListName(emp->emp_dept);
    emp->emp_level = 0;
  }
}

std::vector<std::shared_ptr<Emp>> OrgDAO::getEmpsByNameOrPinyin(const std::string& text, std::int32_t kind) {
  const auto& config = foundation::uVarloConfig::getConfig();
  SearchHits hits;
  switch (kind) {
    case foundation::StringUtil::kSearchLetter: {
      const std::string lower = foundation::asciiLower(text);
      const Value bits = config.searchEmpByLetter();
      if (has(bits, 1)) searchUserFromMemory(hits, lower, kInitials);
      if (has(bits, 2)) searchUserFromMemory(hits, lower, kFullPinyin);
      if (has(bits, 4)) searchUserFromMemory(hits, lower, kCode);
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
  std::vector<std::shared_ptr<Emp>> out = std::move(hits.exact);
  out.insert(out.end(), hits.prefix.begin(), hits.prefix.end());
  out.insert(out.end(), hits.other.begin(), hits.other.end());
  if (limitWhenSearchUser_ && out.size() > kSearchCap) out.resize(kSearchCap);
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
  const std::string pattern = containsPattern(text);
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
