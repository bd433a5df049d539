/*
 * Sends the staff API's requests and pairs each with the builder that turns its reply into
 * records. A request method chooses the address, the module key, the parameters and the method
 * type, then passes them to send(), which gives KTWNetAPIClient two callbacks: one runs the
 * builder and hands over the records, the other hands over the error. Parameters start from
 * lowerGroup() or upperGroup(), whose keys are spelled differently, and with() adds the call's own
 * fields behind them. Nothing but the shared manager is kept between calls: token, employee and
 * device are read while the parameters are built.
 */
#include "subapps/business/shell/net/staff_api_calls.h"

#include <cstdio>

#include "foundation/user_defaults.h"
#include "platform/clock.h"
#include "platform/url.h"
#include "settings/build_settings.h"

namespace business {

using platform::Dictionary;
using platform::Value;

namespace {

namespace UD = foundation::UserDefaults;

// Many calls share this path and differ by the "jkid" code that withCode() appends, so the path
// alone does not identify a call.
constexpr char kAction[] = "ygzz/appAction_appaction.action";
constexpr char kPenalty[] = "ygzz/rewardPunishAppAction_queryRewardPunish";
// Sent letter for letter: a change of spelling here asks the server for another path.
constexpr char kPositionScore[] = "ygzz/performanceAppAcion_queryPositionScore";
constexpr char kScoreDetail[] = "ygzz/performanceAppAcion_positionScoreDetail";
// A prefix only: the award calls append their operation, such as "/listCommByDayOrMonth".
constexpr char kCommission[] = "vesk-qrm-open/m/commissionApp";

// The module keys: each names the single field in which the client sends all the encoded
// parameters of a call, so a key has to match its path.
constexpr char kSpecial[] = "special";
constexpr char kPer[] = "per";
constexpr char kCommissionKey[] = "qvcxf";

std::string address(const std::string& path) {
  // Read on each call rather than stored. One closing "/" is dropped because the join below adds
  // its own: base "S/" and path "a/b" give "S/a/b", not "S//a/b".
  std::string base = settings::buildSetting(kBusinessServerBaseUrlSetting);
  // A base written with its closing "/" names the same server.
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + path;
}
// "%@?jkid=%@".
std::string withCode(const std::string& path, const std::string& code) { return address(path) + "?jkid=" + code; }

std::string deviceId() {
  // The hook is looked up at each call, so one set after the manager exists still takes effect. An
  // unset hook and a hook without an identifier both give "", and the request goes out with an
  // empty field.
  const auto& hook = staffApiHooks().deviceId;
  return hook ? hook().value_or("") : "";
}
// With no stored token the field is sent empty; nothing here stops the request.
std::string accessToken() { return UD::getVESKToken().value_or(""); }
std::string employeeId() { return UD::getVESKEmpId().value_or(""); }

// "sjid", "snid", then `between`, then "accesstoken".
Dictionary lowerGroup(const Dictionary& between = {}) {
  // `between` exists because with() can only append behind the token, while specialGroup() needs
  // "rows" in front of it.
  Dictionary d;
  d.set("sjid", getCurrentTimeStamp());
  d.set("snid", deviceId());
  for (const auto& [key, value] : between) d.set(key, value);
  d.set("accesstoken", accessToken());
  return d;
}

// "jkId", "sjId", "snId", "mkId" when given, "accesstoken".
Dictionary upperGroup(const std::string& jkId, const std::string& mkId) {
  Dictionary d;
  d.set("jkId", jkId);
  d.set("sjId", getCurrentTimeStamp());
  d.set("snId", deviceId());
  // An empty mkId leaves the key out instead of sending it empty; request_Examine_MainByTime
  // relies on this.
  if (!mkId.empty()) d.set("mkId", mkId);
  d.set("accesstoken", accessToken());
  return d;
}

// Takes the dictionary by value, so the fields go into a copy and the caller's group stays as it
// was. The fields are set in the order written, after those the group already has.
Dictionary with(Dictionary d, std::initializer_list<std::pair<const char*, Value>> fields) {
  for (const auto& [key, value] : fields) d.set(key, value);
  return d;
}

// The special-task group: "rows" before the token, then the paging fields.
Dictionary specialGroup() {
  // Page "1" of "1000" rows: the special-task calls ask for one large page and have no paging
  // argument. The numbers go as text here, unlike "pageSize" and "begin" in the evaluation calls.
  return with(lowerGroup({{"rows", Value("1000")}}),
              {{"page", "1"}, {"sort", "startdate"}, {"empNumber", employeeId()}, {"order", "asc"}});
}

// The one way out for all the request methods. T is deduced from both the builder and the handler,
// so pairing a call with a builder of another record type does not compile. Both callbacks hold
// their own copy of the handler, since the reply comes after this function has returned and either
// of them may be the one to run.
template <class T>
void send(const std::string& url, const char* moduleKey, const Dictionary& params, int type,
          T (*builder)(const Value&), StaffApiHandler<T> block) {
  KTWNetAPIClient::requestWithUrl(
      url, moduleKey, params, type,
      [builder, block](const Value& reply) {
        // The builder runs only when there is a handler to receive its result. A reply of an
        // unexpected shape still counts as success, with empty records.
        if (block) block(builder(reply), std::nullopt);
      },
      [block](const StaffApiError& error) {
        if (block) block(std::nullopt, error);
      });
}

}  // namespace

// The clock's seconds times 1000, rounded to a whole number: 1.2346 s gives "1235". Formatting the
// double directly avoids an integer type too narrow for today's 13 digits.
std::string getCurrentTimeStamp() {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", platform::wallNow() * 1000);
  return text;
}

// Created on the first call and never deleted, so the reference stays valid even while other
// static objects are destroyed at exit.
KTWNetManager& KTWNetManager::shareManager() {
  static KTWNetManager* shared = new KTWNetManager();
  return *shared;
}

void KTWNetManager::request_Evaluation_ObtainedEvaluationByBegin(
    int begin, StaffApiHandler<std::vector<KTWEvaluationObtainedModel>> block) {
  // Pages have a fixed size of 10 and `begin` is the offset of the first entry: 0, then 10, then
  // 20. Both go as numbers, not text.
  send(withCode(kAction, "eval360"), kSpecial, with(lowerGroup(), {{"pageSize", 10}, {"begin", begin}}), 0,
       &ProcessData::ProcessDataForObtainedWithData, std::move(block));
}

void KTWNetManager::request_Evaluation_ObtainedEvaluationDetailByID(
    const std::string& evaluateId, StaffApiHandler<std::vector<KTWEvaluationObtainedDetailModel>> block) {
  send(withCode(kAction, "eval361"), kSpecial, with(lowerGroup(), {{"evaluateId", evaluateId}}), 0,
       &ProcessData::ProcessDataForObtainedDetailWithData, std::move(block));
}

void KTWNetManager::request_Evaluation_MadeEvaluationByBegin(
    int begin, StaffApiHandler<KTWEvaluationMadePage> block) {
  // The handler gets a page rather than a plain list because nameless entries are dropped from the
  // rows. When 10 entries arrive and 2 have no name, the page has 8 rows, yet the next `begin` has
  // to grow by 10, or two entries would be asked for again.
  send(withCode(kAction, "eval363"), kSpecial,
       with(lowerGroup(), {{"pageSize", 10}, {"begin", begin}, {"ver", "1"}}), 0,
       &ProcessData::ProcessDataForMadeEvaluationPageWithData, std::move(block));
}

void KTWNetManager::request_Evaluation_MadeEvaluationDetail(
    const std::string& evaluateId, StaffApiHandler<std::vector<KTWEvaluationMadeDetailProcessModel>> block) {
  send(withCode(kAction, "eval369"), kSpecial, with(lowerGroup(), {{"evaluateId", evaluateId}}), 0,
       &ProcessData::ProcessDataForMadeEvaluationDetailWithData, std::move(block));
}

void KTWNetManager::request_Evaluation_EvaluationTaskWithBlock(StaffApiHandler<std::vector<KTWEvaluationTaskListModel>> block) {
  send(withCode(kAction, "eval364"), kSpecial, lowerGroup(), 0, &ProcessData::ProcessDataForEvaluationTaskWithData,
       std::move(block));
}

void KTWNetManager::request_Evaluation_EvaluationTaskOverDueBy(const std::string& evaluateId,
                                                               const std::string& makequeId,
                                                               StaffApiHandler<Dictionary> block) {
  // Shares its builder with the submit call, so both hand over a dictionary: the reply object
  // itself, or for an array just the last "evaluateId" found.
  send(withCode(kAction, "eval365"), kSpecial,
       with(lowerGroup(), {{"evaluateId", evaluateId}, {"makequeId", makequeId}}), 0,
       &ProcessData::ProcessDataForEvaluationTaskStatusWithData, std::move(block));
}

void KTWNetManager::request_Evaluation_EvaluationTaskDetailByEvaluateID(
    const std::string& evaluateId, const std::string& makequeId,
    StaffApiHandler<std::vector<KTWEvaluationTaskProcessModel>> block) {
  // The code goes into the parameters as well as the address, and in front of the common fields.
  // with() can only append, so the group is copied in behind "jkId". The code here and the one
  // given to withCode() have to be changed together.
  Dictionary params{{"jkId", Value("eval366")}};
  for (const auto& [key, value] : with(lowerGroup(), {{"evaluateId", evaluateId}, {"makequeId", makequeId}})) {
    params.set(key, value);
  }
  send(withCode(kAction, "eval366"), kSpecial, params, 0, &ProcessData::ProcessDataForEvaluationTaskDetailWithData,
       std::move(block));
}

void KTWNetManager::request_Evaluation_EvaluationSubmitByEvaluateID(const std::string& evaluateId,
                                                                    const std::string& makequeId,
                                                                    const platform::Array& appBacks,
                                                                    const std::string& type,
                                                                    StaffApiHandler<Dictionary> block) {
  // Built like the task detail's parameters, with "jkId" in front. `appBacks` goes in as an array,
  // not as text, and is encoded together with the other fields.
  Dictionary params{{"jkId", Value("eval367")}};
  for (const auto& [key, value] : with(lowerGroup(), {{"evaluateId", evaluateId},
                                                      {"makequeId", makequeId},
                                                      {"appBacks", appBacks},
                                                      {"saveOrCommit", type}})) {
    params.set(key, value);
  }
  // Method type 2, the only such call here: the answers travel in a form body rather than the
  // query, while the reply is still read as an envelope. The "jkid" code stays in the address.
  send(withCode(kAction, "eval367"), kSpecial, params, 2, &ProcessData::ProcessDataForEvaluationTaskStatusWithData,
       std::move(block));
}

void KTWNetManager::request_PunishmentByPunishtype(
    const std::string& punishtype, const Dictionary& date,
    StaffApiHandler<std::map<std::string, std::vector<KTWPunishmentModel>>> block) {
  // Method type 1: a POST whose whole reply is encrypted, so the client picks the other decoder.
  // The address has no "?jkid=" because the code is sent as "jkId" in the group. Of `date` only
  // the two keys named here are used.
  send(address(kPenalty), kPer,
       with(upperGroup("Per201", "2001"), {{"punishtype", punishtype},
                                           {"startdate", date.stringForKey("startdate")},
                                           {"enddate", date.stringForKey("enddate")}}),
       1, &ProcessData::ProcessDataForPunishmentWithData, std::move(block));
}

void KTWNetManager::request_Award_MainByTypeStr(const std::string& sumType, StaffApiHandler<Dictionary> block) {
  // "jzrq" is a second reading of the clock: the send time.
  send(address(std::string(kCommission) + "/summarizeCommByDayOrMonth"), kCommissionKey,
       with(upperGroup("qvcxf103", "1003"), {{"sumType", sumType}, {"jzrq", getCurrentTimeStamp()}}), 1,
       &ProcessData::ProcessDataForAwardMainWithData, std::move(block));
}

void KTWNetManager::request_Award_SeclectBySelectTimeStr(const std::string& selectTime, const std::string& sumType,
                                                         StaffApiHandler<std::vector<KTWAwardModel>> block) {
  // "jzrq" is the caller's chosen time here, where the summary call sends the present time under
  // the same key.
  send(address(std::string(kCommission) + "/listCommByDayOrMonth"), kCommissionKey,
       with(upperGroup("qvcxf101", "1001"), {{"sumType", sumType}, {"jzrq", selectTime}}), 1,
       &ProcessData::ProcessDataForAwardSelectWithData, std::move(block));
}

void KTWNetManager::request_Special_MainWithBlock(StaffApiHandler<Dictionary> block) {
  // Adds nothing to the group; the lists behind this summary come from "task001", which the next
  // two methods call.
  send(withCode(kAction, "task010"), kSpecial, specialGroup(), 0, &ProcessData::ProcessDataForSpecailWithData,
       std::move(block));
}

void KTWNetManager::request_Special_SearchBySearchText(const std::string& searchText,
                                                       StaffApiHandler<std::vector<KTWSpecialModel>> block) {
  // Escaped inside the encoded text as the server reads it back.
  send(withCode(kAction, "task001"), kSpecial,
       with(specialGroup(), {{"conditions", platform::percentEscape(searchText, platform::PercentSet::Component)}}),
       0, &ProcessData::ProcessDataForSpecailDetailWithData, std::move(block));
}

void KTWNetManager::request_Special_TaskDetailByType(const std::string& type,
                                                     StaffApiHandler<std::vector<KTWSpecialModel>> block) {
  // Same code and builder as the text search; "type" in place of "conditions" is what makes this a
  // listing by type.
  send(withCode(kAction, "task001"), kSpecial, with(specialGroup(), {{"type", type}}), 0,
       &ProcessData::ProcessDataForSpecailDetailWithData, std::move(block));
}

void KTWNetManager::request_Examine_MainByTime(const std::string& time, const std::string& halfYear,
                                               const std::string& examineType,
                                               StaffApiHandler<std::vector<KTWExamineModel>> block) {
  // "Per201" is also the penalty call's code on a different path, so a code identifies a call only
  // together with its path. The empty mkId keeps "mkId" out of the group, and this reply is an
  // envelope fetched by GET.
  send(withCode(kPositionScore, "Per201"), kPer,
       with(upperGroup("Per201", ""),
            {{"halfyear", halfYear}, {"time", time}, {"scoretype", "b"}, {"examinetype", examineType}}),
       0, &ProcessData::ProcessDataForExamineWithData, std::move(block));
}

void KTWNetManager::request_Examine_DetailByPositionID(const std::string& positionId,
                                                       StaffApiHandler<std::vector<KTWExamineDetailModel>> block) {
  // This call names its module before the time stamp.
  Dictionary params;
  // Set one by one because upperGroup() would put "mkId" behind "snId".
  params.set("jkId", "Performance2");
  params.set("mkId", "02");
  params.set("sjId", getCurrentTimeStamp());
  params.set("snId", deviceId());
  params.set("accesstoken", accessToken());
  params.set("positionid", positionId);
  send(withCode(kScoreDetail, "Performance2"), kPer, params, 0, &ProcessData::ProcessDataForExamineDetailWithData,
       std::move(block));
}

void KTWNetManager::request_Emolument_MainWithBlock(StaffApiHandler<std::vector<KTWEmolumentMainModel>> block) {
  // The employee number is read from the stored login at the moment of the call, so the caller
  // cannot ask for someone else's months.
  send(withCode(kAction, "emp003"), kSpecial, with(lowerGroup(), {{"EmpNo", employeeId()}}), 0,
       &ProcessData::ProcessDataForEmolumentMainWithData, std::move(block));
}

void KTWNetManager::request_Emolument_SecretRightByPassword(const std::string& password,
                                                            StaffApiHandler<std::vector<std::string>> block) {
  // Differs from the setting call below by its code alone: "pwd002" here, "pwd001" there.
  // Exchanging the two would send a password meant for checking to the setting operation. A wrong
  // password reaches the handler as the error, not as a record.
  send(withCode(kAction, "pwd002"), kSpecial, with(lowerGroup(), {{"salarypwd", password}}), 0,
       &ProcessData::ProcessDataForEmolumentSecretSetWithData, std::move(block));
}

void KTWNetManager::request_Emolument_SecretSetByPassword(const std::string& password,
                                                          StaffApiHandler<std::vector<std::string>> block) {
  send(withCode(kAction, "pwd001"), kSpecial, with(lowerGroup(), {{"salarypwd", password}}), 0,
       &ProcessData::ProcessDataForEmolumentSecretSetWithData, std::move(block));
}

void KTWNetManager::request_Emolument_DetailByTime(const std::string& yearMonth,
                                                   StaffApiHandler<std::vector<KTWEmolumentDetailModel>> block) {
  // Needs both the month and the stored employee number; `yearMonth` is passed on as the caller
  // wrote it, with no check of its form.
  send(withCode(kAction, "wage001"), kSpecial, with(lowerGroup(), {{"yearMonth", yearMonth}, {"EmpNo", employeeId()}}),
       0, &ProcessData::ProcessDataForEmolumentDetailWithData, std::move(block));
}

}  // namespace business
