// KTWNetManager: the staff API's calls, one operation each. Every call reads
// the common fields afresh (the time stamp, the device identifier, the
// stored "accesstoken"; "employeeId" where it needs it), sends through
// KTWNetAPIClient to the business server ("businessServerBaseUrl") and
// hands the builder's records, or the error, to its handler exactly once on
// the main thread. An "errorcode" reply ("6002" for a wrong salary
// password) arrives as the error, with its code. No login check, cache,
// retry or cancel. Main thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "subapps/business/shell/net/staff_api_builders.h"
#include "subapps/business/shell/net/staff_api_client.h"

namespace business {

// The build setting naming the business server: scheme and host, no "/" at
// the end.
inline constexpr char kBusinessServerBaseUrlSetting[] = "businessServerBaseUrl";

// The current time in milliseconds since 1970, as "%.0f" writes it.
std::string getCurrentTimeStamp();

// (records, none) on success; (none, the error) on failure.
template <class T>
using StaffApiHandler = std::function<void(std::optional<T>, std::optional<StaffApiError>)>;

class KTWNetManager {
 public:
  static KTWNetManager& shareManager();

  // ---- 360-degree evaluations ----
  void request_Evaluation_ObtainedEvaluationByBegin(int begin,
                                                    StaffApiHandler<std::vector<KTWEvaluationObtainedModel>> block);
  void request_Evaluation_ObtainedEvaluationDetailByID(
      const std::string& evaluateId, StaffApiHandler<std::vector<KTWEvaluationObtainedDetailModel>> block);
  void request_Evaluation_MadeEvaluationByBegin(int begin, StaffApiHandler<KTWEvaluationMadePage> block);
  void request_Evaluation_MadeEvaluationDetail(
      const std::string& evaluateId, StaffApiHandler<std::vector<KTWEvaluationMadeDetailProcessModel>> block);
  void request_Evaluation_EvaluationTaskWithBlock(StaffApiHandler<std::vector<KTWEvaluationTaskListModel>> block);
  void request_Evaluation_EvaluationTaskOverDueBy(const std::string& evaluateId, const std::string& makequeId,
                                                  StaffApiHandler<platform::Dictionary> block);
  void request_Evaluation_EvaluationTaskDetailByEvaluateID(
      const std::string& evaluateId, const std::string& makequeId,
      StaffApiHandler<std::vector<KTWEvaluationTaskProcessModel>> block);
  // appBacks: one object per question ("evaluateId", "makequeId",
  // "questionBankId", "byEvaluateContent"); type "0" saves, "1" commits.
  void request_Evaluation_EvaluationSubmitByEvaluateID(const std::string& evaluateId, const std::string& makequeId,
                                                       const platform::Array& appBacks, const std::string& type,
                                                       StaffApiHandler<platform::Dictionary> block);

  // ---- Rewards, penalties and commission ----
  // date: "startdate" and "enddate".
  void request_PunishmentByPunishtype(const std::string& punishtype, const platform::Dictionary& date,
                                      StaffApiHandler<std::map<std::string, std::vector<KTWPunishmentModel>>> block);
  // "BYDAY" or "BYMONTH".
  void request_Award_MainByTypeStr(const std::string& sumType, StaffApiHandler<platform::Dictionary> block);
  void request_Award_SeclectBySelectTimeStr(const std::string& selectTime, const std::string& sumType,
                                            StaffApiHandler<std::vector<KTWAwardModel>> block);

  // ---- Special tasks ----
  void request_Special_MainWithBlock(StaffApiHandler<platform::Dictionary> block);
  void request_Special_SearchBySearchText(const std::string& searchText,
                                          StaffApiHandler<std::vector<KTWSpecialModel>> block);
  void request_Special_TaskDetailByType(const std::string& type, StaffApiHandler<std::vector<KTWSpecialModel>> block);

  // ---- Examinations ----
  void request_Examine_MainByTime(const std::string& time, const std::string& halfYear,
                                  const std::string& examineType, StaffApiHandler<std::vector<KTWExamineModel>> block);
  void request_Examine_DetailByPositionID(const std::string& positionId,
                                          StaffApiHandler<std::vector<KTWExamineDetailModel>> block);

  // ---- Salary ----
  void request_Emolument_MainWithBlock(StaffApiHandler<std::vector<KTWEmolumentMainModel>> block);
  // The password travels only inside the encoded parameter text.
  void request_Emolument_SecretRightByPassword(const std::string& password,
                                               StaffApiHandler<std::vector<std::string>> block);
  void request_Emolument_SecretSetByPassword(const std::string& password,
                                             StaffApiHandler<std::vector<std::string>> block);
  void request_Emolument_DetailByTime(const std::string& yearMonth,
                                      StaffApiHandler<std::vector<KTWEmolumentDetailModel>> block);

 private:
  KTWNetManager() = default;
};

}  // namespace business
