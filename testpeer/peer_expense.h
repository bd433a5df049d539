// The expense system's XML service on the peer's HTTP side, from the
// fixture's "expense" section. Under the base path kBasePath:
//
//   POST pelmorMyForm/getFormList.do   PelMor01, a user's bills
//   POST pelmorMyTask/getTaskList.do   PelMor02, a user's to-do bills
//   POST pelmorMyFlow/getFlowList.do   PelMor03, one bill's flow
//
// The request document is read with the peer's own small XML reader
// (character references included; it shares nothing with the client's
// libxml2). PelmorUser must be MD5(prefix + TimeStamp) with the peer's copy
// of the prefix and TimeStamp within 5 minutes of the platform clock; a
// request failing that (or unreadable) answers IsSuccess "F" and is
// recorded as a violation. Lists page per UserCode: Action "1" the first
// page, "3" the page after the echoed PageCurrent; FormStatus ("1"
// unfinished, "2" completed, "" all), DimId, BeginDate/EndDate (inclusive,
// on CreateTime's day) and BillNumber (a part of it) filter.
//
// A mode (control line "expense MODE") gives each outcome the client must
// handle: "s" and " S" as IsSuccess, ErrMessage alone, no status at all,
// PelMor03's status under "Header", an HTML 500 page, an empty body, a
// stall, an answer held back. Thread-safe.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/value.h"

namespace testpeer {

class PeerAppsHttp;

class PeerExpense {
 public:
  enum class Mode { Normal, LowerS, SpacedS, ErrorOnly, NoStatus, StatusUnderHeader, Html500, Empty, Stall, Delay };
  static std::optional<Mode> modeNamed(std::string_view word);
  static constexpr char kBasePath[] = "/pelmor";
  static constexpr char kFailureText[] = "单据查询失败";

  PeerExpense();
  PeerExpense(const PeerExpense&) = delete;
  PeerExpense& operator=(const PeerExpense&) = delete;

  void setPrefix(std::string prefix);
  void setPageSize(int rows);
  // Bills: {"BillNumber", "BillName", "BillTitle", "RefundAmoun",
  // "SubmitCompany", "CreateTime", "CurrentState", "NextStage",
  // "FormStatus" "1"/"2", "DimId", "ApplyUser", "CurrentStateTime",
  // "NextStageApprover"} (texts).
  void setForms(const std::string& userCode, platform::Array bills);
  void setTasks(const std::string& userCode, platform::Array bills);
  // {"BillName", "CurrentState", "NextStage", "Items": [{"ActivitiName",
  // "FinishTime"}]}
  void setFlow(const std::string& billNumber, platform::Value flow);
  void setMode(Mode mode);
  // Delay mode: the seconds (platform clock) each answer is held back.
  void setDelay(double seconds);
  void setApp(platform::Value app);
  void setAppService(PeerAppsHttp* apps);
  bool addAppToList();
  void install(platform::HttpTestServer& server);

  struct Request {
    std::string path;
    std::string contentType;
    std::string root;
    std::vector<std::pair<std::string, std::string>> fields;  // in document order, after the root
    bool digestHolds = false;
    std::string field(std::string_view name) const;
  };
  std::vector<Request> requests() const;
  std::vector<std::string> violations() const;

  // The peer's own reading of a request document: the root's name and its
  // children's texts; nothing when it is not one.
  static std::optional<Request> readDocument(std::string_view xml);
  static std::string md5Hex(std::string_view text);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The fixture's "expense": {"prefix", "pageSize", "forms": {USERCODE:
// [bills]}, "tasks": {USERCODE: [bills]}, "flows": {BILL: flow}, "app"}.
platform::Status loadExpenseFixture(const std::string& path, PeerExpense& peer);

void setControlledExpense(PeerExpense* peer);
// "app", "ok", "s", "spaced", "errorOnly", "none", "header", "500",
// "empty", "stall", "delay SECONDS", "pagesize N"; the answer to print ("" when done), or
// none for an unknown word.
std::optional<std::string> controlExpense(const std::string& line);

}  // namespace testpeer
