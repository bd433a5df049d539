#include "store/orgsync_files.h"

#include <algorithm>
#include <limits>

namespace store::orgsync {
namespace {

// Calls `line` with the "|"-separated fields of every line of `text` that
// has at least kMinFields of them.
template <typename F>
void forEachRecordLine(std::string_view text, F&& line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view l = text.substr(start, end - start);
    fields.clear();
    std::size_t f = 0;
    while (true) {
      const std::size_t bar = l.find('|', f);
      fields.push_back(l.substr(f, bar == std::string_view::npos ? std::string_view::npos : bar - f));
      if (bar == std::string_view::npos) break;
      f = bar + 1;
    }
    if (fields.size() >= kMinFields) line(fields);
    start = end + 1;
  }
}

// Records `text` can hold at most: one a line, and a record takes at least
// kMinFields bytes with its separators and line end. Reserved up front: a
// link file holds 100,000 of them.
std::size_t recordBound(std::string_view text) {
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  return std::min(lines, text.size() / kMinFields + 1);
}

}  // namespace

std::int32_t leadingNumber(std::string_view field) {
  std::int64_t n = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(n);
}

platform::Dictionary makeDeptRecord(std::string deptId, std::string parentId, std::string name, std::string nameEng,
                                    std::int32_t updateType, std::string sort, std::string telephone) {
  platform::Dictionary d;
  d.set("dept_id", deptId);
  d.set("dept_parent", std::move(parentId));
  d.set("dept_name", std::move(name));
  d.set("dept_name_eng", std::move(nameEng));
  d.set("update_type", updateType);
  d.set("dept_sort", std::move(sort));
  d.set("dept_tel", std::move(telephone));
  d.set("sub_dept", std::move(deptId));
  return d;
}

std::vector<platform::Dictionary> parseDeptFile(std::string_view text) {
  std::vector<platform::Dictionary> out;
  out.reserve(recordBound(text));
  forEachRecordLine(text, [&](const std::vector<std::string_view>& f) {
    out.push_back(makeDeptRecord(std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]),
                                 leadingNumber(f[4]), std::string(f[5]), std::string(f[6])));
  });
  return out;
}

std::vector<EmpDeptDL> parseEmpDeptFile(std::string_view text) {
  std::vector<EmpDeptDL> out;
  out.reserve(recordBound(text));
  forEachRecordLine(text, [&](const std::vector<std::string_view>& f) {
    EmpDeptDL l;
    l.deptId = leadingNumber(f[0]);
    l.empId = leadingNumber(f[1]);
    l.empCode = std::string(f[2]);
    l.empName = std::string(f[3]);
    l.empNameEng = std::string(f[4]);
    l.empSex = leadingNumber(f[5]);
    l.empSort = leadingNumber(f[6]);
    l.updateType = f.size() > 7 ? leadingNumber(f[7]) : 0;
    l.empLogo = "0";
    out.push_back(std::move(l));
  });
  return out;
}

}  // namespace store::orgsync
