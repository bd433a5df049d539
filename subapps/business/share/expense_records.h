// What the shared-service screens read from expense replies: the page map,
// the bill counts, the row maps of the bill and to-do lists (with their
// defaults) and the flow of one bill; and the next-page request. Values
// follow the reply-reading rule of ExpenseReply (first child of the name,
// whole text).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "subapps/business/share/http_request_tool.h"

namespace business::share {

using RowMap = std::map<std::string, std::string>;

// "PageCount", "PageCurrent", "RowCount": each present exactly when the
// reply holds it.
using PageMap = std::map<std::string, std::string>;

// Leading decimal digits of the value, 0 when absent.
int pageNumber(const PageMap& page, const std::string& key);
// Whether a page follows the one delivered: PageCurrent < PageCount. The
// footer goes by this alone, whatever the first page's height.
bool hasNextPage(const PageMap& page);

struct ListPage {
  PageMap page;
  std::vector<RowMap> rows;
  // Bills only: "UnfinishedForm" and "CompletedForm", "0" when missing.
  std::string unfinished = "0";
  std::string completed = "0";
};

// A PelMor01 reply (paging and counts under "Header"), from its bytes or
// from the document the request tool read.
ListPage parseFormList(const platform::Data& reply);
ListPage parseFormList(const ExpenseReply& reply);
// A PelMor02 reply (paging under "Main").
ListPage parseTaskList(const platform::Data& reply);
ListPage parseTaskList(const ExpenseReply& reply);

// The price label's text: "%@元" of the row's "RefundAmoun" (whose default
// is " ", so a missing amount reads " 元").
std::string priceText(const RowMap& row);
// The bill row's 下一环节: "无" also for an empty value or the text "null".
std::string nextStepText(const RowMap& row);

// The search conditions every list request carries.
struct SearchInfo {
  std::string dimId;
  std::string beginDate;  // "yyyy-MM-dd" or ""
  std::string endDate;
  std::string billNumber;
};

// The first-page and next-page parameters of a list: Action "1" with
// RowCount and PageCurrent "0", or "3" with the last reply's texts ("0"
// where it lacked them). `formStatus` only for bills ("1", "2", "" for all).
ParamMap listParams(const std::string& method, const std::string& userCode, const SearchInfo& search,
                    const std::optional<PageMap>& after, const std::optional<std::string>& formStatus);

struct FlowStep {
  std::string content;
  std::optional<std::string> time;
  std::string state;  // "1" next, "2" most recent finished, "3" earlier
};
struct FlowData {
  std::map<std::string, std::string> titleDatas;  // BillNumber, BillName, CurrentState
  std::vector<FlowStep> process;
};
// A PelMor03 reply: the next step first (when NextStage has text), then the
// finished steps from the last Item to the first.
FlowData parseFlow(const platform::Data& reply);
FlowData parseFlow(const ExpenseReply& reply);

}  // namespace business::share
