// The staff API's reply builders: each turns a decoded reply (any value, or
// nothing) into the records its screens show. Tolerant: a reply of another
// shape gives an empty result, never an error.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/value.h"
#include "subapps/business/evaluation/records/evaluation_records.h"
#include "subapps/business/pay/records/pay_records.h"
#include "subapps/business/special/records/special_records.h"

namespace business {

// The records by their month text (equal texts; records without one are
// left out), each list in the input's order.
std::map<std::string, std::vector<KTWPunishmentModel>> recombination(const std::vector<KTWPunishmentModel>& records);

struct ProcessData {
  ProcessData() = delete;

  // "D由P发起(Q..." gives evaluateDate D, evaluatePerson P, evaluatedPerson Q.
  static std::vector<KTWEvaluationObtainedModel> ProcessDataForObtainedWithData(const platform::Value& data);
  static std::vector<KTWEvaluationObtainedDetailModel> ProcessDataForObtainedDetailWithData(
      const platform::Value& data);
  // Named ones only; "T发起的N" gives evaluationTime T, evaluationName N.
  static std::vector<KTWEvaluationMadeModel> ProcessDataForMadeEvaluationWithData(const platform::Value& data);
  // The same rows with the number of entries the server sent (nameless
  // ones included): the offset of the next page moves by that.
  static KTWEvaluationMadePage ProcessDataForMadeEvaluationPageWithData(const platform::Value& data);
  // The six column arrays as one row per colleague.
  static std::vector<KTWEvaluationMadeDetailProcessModel> ProcessDataForMadeEvaluationDetailWithData(
      const platform::Value& data);
  static std::vector<KTWEvaluationTaskListModel> ProcessDataForEvaluationTaskWithData(const platform::Value& data);
  // An object itself; for an array, the last "evaluateId" its objects hold.
  static platform::Dictionary ProcessDataForEvaluationTaskStatusWithData(const platform::Value& data);
  // One row per question: its answer scale and the colleagues' earlier
  // answers to it.
  static std::vector<KTWEvaluationTaskProcessModel> ProcessDataForEvaluationTaskDetailWithData(
      const platform::Value& data);
  // Grades highest first (equal ones keep their order); none: "5" to "1".
  static QuestionBankLists processModelWithQuestionModel(QuestionBankLists question);
  static std::vector<ByEmpLists> getEmployeeModelWithModel(const KTWEvaluationTaskDetailModel& task,
                                                           const std::string& questionId);
  static std::map<std::string, std::vector<KTWPunishmentModel>> ProcessDataForPunishmentWithData(
      const platform::Value& data);
  static platform::Dictionary ProcessDataForAwardMainWithData(const platform::Value& data);
  static std::vector<KTWAwardModel> ProcessDataForAwardSelectWithData(const platform::Value& data);
  static platform::Dictionary ProcessDataForSpecailWithData(const platform::Value& data);
  // The records of the object's "rows".
  static std::vector<KTWSpecialModel> ProcessDataForSpecailDetailWithData(const platform::Value& data);
  static std::vector<KTWExamineModel> ProcessDataForExamineWithData(const platform::Value& data);
  static std::vector<KTWExamineDetailModel> ProcessDataForExamineDetailWithData(const platform::Value& data);
  static std::vector<KTWEmolumentMainModel> ProcessDataForEmolumentMainWithData(const platform::Value& data);
  // A text as the one element; an {"errorcode": …} object's code.
  static std::vector<std::string> ProcessDataForEmolumentSecretSetWithData(const platform::Value& data);
  static std::vector<KTWEmolumentDetailModel> ProcessDataForEmolumentDetailWithData(const platform::Value& data);
};

}  // namespace business
