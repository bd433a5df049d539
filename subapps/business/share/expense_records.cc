#include "subapps/business/share/expense_records.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace business::share {

namespace {

struct RowKey {
  std::string_view name;
  const char* fallback;
};
constexpr RowKey kFormKeys[] = {{"BillNumber", " "},   {"RefundAmoun", " "},  {"BillName", " "},
                                {"BillTitle", " "},    {"SubmitCompany", " "}, {"CreateTime", " "},
                                {"CurrentState", " "}, {"NextStage", "无"}};
constexpr RowKey kTaskKeys[] = {{"BillNumber", " "}, {"RefundAmoun", " "},       {"BillName", " "},
                                {"BillTitle", " "},  {"SubmitCompany", " "},     {"CreateTime", " "},
                                {"ApplyUser", " "},  {"CurrentStateTime", "无"}, {"NextStageApprover", "无"}};

// One pass over each Item's children; the map is filled in key order, so
// every insertion lands at its end.
template <const auto& keys>
std::vector<RowMap> rowsOf(const _xmlNode* code) {
  constexpr std::size_t N = std::size(keys);
  static const auto layout = [] {
    std::pair<std::array<std::string_view, N>, std::array<std::size_t, N>> l;
    for (std::size_t i = 0; i < N; ++i) {
      l.first[i] = keys[i].name;
      l.second[i] = i;
    }
    std::sort(l.second.begin(), l.second.end(),
              [&](std::size_t a, std::size_t b) { return keys[a].name < keys[b].name; });
    return l;
  }();
  const auto items = ExpenseReply::children(ExpenseReply::child(code, "Items"), "Item");
  std::vector<RowMap> rows;
  rows.reserve(items.size());
  std::array<std::optional<std::string>, N> found;
  for (const _xmlNode* item : items) {
    ExpenseReply::values(item, layout.first, found);
    RowMap row;
    for (std::size_t i : layout.second) {
      auto& v = found[i];
      row.emplace_hint(row.end(), std::string(keys[i].name),
                       v && !v->empty() ? std::move(*v) : std::string(keys[i].fallback));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

PageMap pageOf(const _xmlNode* element) {
  PageMap page;
  for (const char* key : {"PageCount", "PageCurrent", "RowCount"}) {
    if (auto v = ExpenseReply::value(element, key)) page[key] = *v;
  }
  return page;
}

}  // namespace

int pageNumber(const PageMap& page, const std::string& key) {
  auto it = page.find(key);
  if (it == page.end()) return 0;
  int n = 0;
  for (char c : it->second) {
    if (!std::isdigit(static_cast<unsigned char>(c)) || n > 100000000) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool hasNextPage(const PageMap& page) { return pageNumber(page, "PageCurrent") < pageNumber(page, "PageCount"); }

ListPage parseFormList(const platform::Data& reply) { return parseFormList(ExpenseReply(reply)); }

ListPage parseFormList(const ExpenseReply& doc) {
  const _xmlNode* code = doc.codeElement(kFormList);
  const _xmlNode* header = ExpenseReply::child(code, "Header");
  ListPage out;
  out.page = pageOf(header);
  out.unfinished = ExpenseReply::value(header, "UnfinishedForm").value_or("0");
  out.completed = ExpenseReply::value(header, "CompletedForm").value_or("0");
  out.rows = rowsOf<kFormKeys>(code);
  return out;
}

ListPage parseTaskList(const platform::Data& reply) { return parseTaskList(ExpenseReply(reply)); }

ListPage parseTaskList(const ExpenseReply& doc) {
  const _xmlNode* code = doc.codeElement(kTaskList);
  ListPage out;
  out.page = pageOf(ExpenseReply::child(code, "Main"));
  out.rows = rowsOf<kTaskKeys>(code);
  return out;
}

std::string priceText(const RowMap& row) {
  auto it = row.find("RefundAmoun");
  return (it == row.end() ? std::string(" ") : it->second) + "元";
}

std::string nextStepText(const RowMap& row) {
  auto it = row.find("NextStage");
  if (it == row.end() || it->second.empty() || it->second == "null") return "无";
  return it->second;
}

ParamMap listParams(const std::string& method, const std::string& userCode, const SearchInfo& search,
                    const std::optional<PageMap>& after, const std::optional<std::string>& formStatus) {
  auto echoed = [&](const char* key) {
    auto it = after->find(key);
    return it == after->end() ? std::string("0") : it->second;
  };
  ParamMap p{{"method", method},
             {"UserCode", userCode},
             {"Action", after ? "3" : "1"},
             {"RowCount", after ? echoed("RowCount") : "0"},
             {"PageCurrent", after ? echoed("PageCurrent") : "0"},
             {"DimId", search.dimId},
             {"BeginDate", search.beginDate},
             {"EndDate", search.endDate},
             {"BillNumber", search.billNumber}};
  if (formStatus) p["FormStatus"] = *formStatus;
  return p;
}

FlowData parseFlow(const platform::Data& reply) { return parseFlow(ExpenseReply(reply)); }

FlowData parseFlow(const ExpenseReply& doc) {
  const _xmlNode* code = doc.codeElement(kFlowList);
  const _xmlNode* main = ExpenseReply::child(code, "Main");
  FlowData out;
  for (const char* key : {"BillNumber", "BillName", "CurrentState"}) {
    if (auto v = ExpenseReply::value(main, key)) out.titleDatas[key] = *v;
  }
  if (auto next = ExpenseReply::value(main, "NextStage"); next && !next->empty()) {
    out.process.push_back({*next, std::nullopt, "1"});
  }
  const auto items = ExpenseReply::children(ExpenseReply::child(code, "Items"), "Item");
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    FlowStep step;
    step.content = ExpenseReply::value(*it, "ActivitiName").value_or("");
    step.time = ExpenseReply::value(*it, "FinishTime");
    step.state = it == items.rbegin() ? "2" : "3";
    out.process.push_back(std::move(step));
  }
  return out;
}

}  // namespace business::share
