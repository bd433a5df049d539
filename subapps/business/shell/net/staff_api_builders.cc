#include "subapps/business/shell/net/staff_api_builders.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "foundation/msg_util.h"

namespace business {

using platform::Value;

namespace {

// Split as the server's combined texts are: a text without the separator
// is one piece.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  for (std::string_view piece : foundation::StringUtil::splitBy(text, separator)) pieces.emplace_back(piece);
  return pieces;
}

// One record per object of an array reply, in order.
template <class Record>
std::vector<Record> mapped(const Value& data) {
  std::vector<Record> out;
  if (!data.isArray()) return out;
  for (const Value& element : data.array()) {
    if (element.isDictionary()) out.push_back(Record::fromJson(element.dictionary()));
  }
  return out;
}

// The one record of an object reply.
template <class Record>
std::vector<Record> single(const Value& data) {
  if (!data.isDictionary()) return {};
  return {Record::fromJson(data.dictionary())};
}

platform::Dictionary itself(const Value& data) { return data.isDictionary() ? data.dictionary() : platform::Dictionary(); }

}  // namespace

std::map<std::string, std::vector<KTWPunishmentModel>> recombination(const std::vector<KTWPunishmentModel>& records) {
  // Equal month texts: the month is data, never a pattern ("2017.03" must not
  // gather "2017-03").
  std::map<std::string, std::vector<KTWPunishmentModel>> months;
  for (const auto& record : records) {
    if (record.fmonth.empty()) continue;
    months[record.fmonth].push_back(record);
  }
  return months;
}

std::vector<KTWEvaluationObtainedModel> ProcessData::ProcessDataForObtainedWithData(const Value& data) {
  std::vector<KTWEvaluationObtainedModel> out = mapped<KTWEvaluationObtainedModel>(data);
  for (auto& record : out) {
    if (record.evaluateName.empty()) continue;
    const auto byWhom = split(record.evaluateName, "由");
    record.evaluateDate = byWhom.front();
    const auto started = split(byWhom.back(), "发起");
    record.evaluatePerson = started.front();
    const auto subject = split(split(started.back(), "(").back(), "...");
    record.evaluatedPerson = subject.front();
  }
  return out;
}

std::vector<KTWEvaluationObtainedDetailModel> ProcessData::ProcessDataForObtainedDetailWithData(const Value& data) {
  return mapped<KTWEvaluationObtainedDetailModel>(data);
}

std::vector<KTWEvaluationMadeModel> ProcessData::ProcessDataForMadeEvaluationWithData(const Value& data) {
  std::vector<KTWEvaluationMadeModel> out;
  for (auto& record : mapped<KTWEvaluationMadeModel>(data)) {
    if (record.evaluateName.empty()) continue;
    const auto pieces = split(record.evaluateName, "发起的");
    record.evaluationTime = pieces.front();
    record.evaluationName = pieces.back();
    out.push_back(std::move(record));
  }
  return out;
}

KTWEvaluationMadePage ProcessData::ProcessDataForMadeEvaluationPageWithData(const Value& data) {
  KTWEvaluationMadePage page;
  page.rows = ProcessDataForMadeEvaluationWithData(data);
  page.received = data.isArray() ? data.size() : 0;
  return page;
}

std::vector<KTWEvaluationMadeDetailProcessModel> ProcessData::ProcessDataForMadeEvaluationDetailWithData(
    const Value& data) {
  std::vector<KTWEvaluationMadeDetailProcessModel> rows;
  if (!data.isDictionary()) return rows;
  const platform::Dictionary& object = data.dictionary();
  using Field = std::string KTWEvaluationMadeDetailProcessModel::*;
  struct Column {
    const char* name;
    Field field;
    bool avatar;
  };
  static const Column columns[] = {
      {"bypingjiarens", &KTWEvaluationMadeDetailProcessModel::byEvaluationScore, false},
      {"empImgs", &KTWEvaluationMadeDetailProcessModel::byEvaluationAvatar, true},
      {"empNames", &KTWEvaluationMadeDetailProcessModel::byEvaluationName, false},
      {"empNumbers", &KTWEvaluationMadeDetailProcessModel::byEvaluationJobNO, false},
      {"empPostNumbers", &KTWEvaluationMadeDetailProcessModel::byEvaluationPosition, false},
      {"evalContents", &KTWEvaluationMadeDetailProcessModel::byEvaluationContent, false},
  };
  std::size_t n = 0;
  for (const Column& c : columns) {
    if (object[c.name].isArray()) n = std::max(n, object[c.name].size());
  }
  for (std::size_t i = 0; i < n; ++i) {
    KTWEvaluationMadeDetailProcessModel row;
    for (const Column& c : columns) {
      const Value& column = object[c.name];
      if (!column.isArray()) continue;
      const Value& element = i < column.size() ? column.at(i) : Value();
      std::string text = element.isAbsent() || element.isNull() ? "" : element.stringValue();
      if (c.avatar && text == "null/null") text.clear();
      row.*c.field = std::move(text);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<KTWEvaluationTaskListModel> ProcessData::ProcessDataForEvaluationTaskWithData(const Value& data) {
  return mapped<KTWEvaluationTaskListModel>(data);
}

platform::Dictionary ProcessData::ProcessDataForEvaluationTaskStatusWithData(const Value& data) {
  if (data.isDictionary()) return data.dictionary();
  platform::Dictionary state;
  if (!data.isArray()) return state;
  for (const Value& element : data.array()) {
    if (element.isDictionary() && element.dictionary().contains("evaluateId")) {
      state.set("evaluateId", element["evaluateId"].stringValue());
    }
  }
  return state;
}

std::vector<KTWEvaluationTaskProcessModel> ProcessData::ProcessDataForEvaluationTaskDetailWithData(const Value& data) {
  std::vector<KTWEvaluationTaskProcessModel> rows;
  if (!data.isDictionary()) return rows;
  const KTWEvaluationTaskDetailModel task = KTWEvaluationTaskDetailModel::fromJson(data.dictionary());
  for (const QuestionBankLists& question : task.questionBankLists) {
    KTWEvaluationTaskProcessModel row;
    row.questions = processModelWithQuestionModel(question);
    row.byEmpLists = getEmployeeModelWithModel(task, question.questionBankId);
    rows.push_back(std::move(row));
  }
  return rows;
}

QuestionBankLists ProcessData::processModelWithQuestionModel(QuestionBankLists question) {
  auto& answers = question.conductanswerss;
  if (answers.empty()) {
    for (const char* grade : {"5", "4", "3", "2", "1"}) {
      Conductanswerss answer;
      answer.grade = grade;
      answers.push_back(std::move(answer));
    }
    return question;
  }
  // Highest grade first; a stable sort keeps equal grades in their order,
  // as the exchange of adjacent pairs did.
  std::stable_sort(answers.begin(), answers.end(), [](const Conductanswerss& a, const Conductanswerss& b) {
    return std::atoi(a.grade.c_str()) > std::atoi(b.grade.c_str());
  });
  return question;
}

std::vector<ByEmpLists> ProcessData::getEmployeeModelWithModel(const KTWEvaluationTaskDetailModel& task,
                                                               const std::string& questionId) {
  std::vector<ByEmpLists> out;
  for (const ByEmpLists& colleague : task.byEmpLists) {
    ByEmpLists e;
    e.byEmpImage = colleague.byEmpImage;
    e.byEmpJob = colleague.byEmpJob;
    e.byEmpName = colleague.byEmpName;
    e.byEmpNo = colleague.byEmpNo;
    // Familiar and unscored until a saved entry says otherwise, also when
    // the saved answers name other colleagues only.
    e.isFamiliar = "1";
    e.score = "0";
    e.evaluateText = "";
    for (const AppBacks& answer : task.appBacks) {
      if (answer.questionBankId != questionId || answer.byEvaluateContent.empty()) continue;
      for (const std::string& entry : split(answer.byEvaluateContent, "@")) {
        const auto parts = split(entry, "#");
        // One part (no "#") names no answer; reading a second would run off
        // the entry.
        if (parts.size() < 2 || parts.front() != e.byEmpNo) continue;
        if (parts.size() == 2) {
          e.isFamiliar = "0";
          e.score = "0";
          e.evaluateText = "";
        } else {
          e.isFamiliar = "1";
          e.score = parts[1];
          e.evaluateText = parts.back() == "flag0*" ? "" : parts.back();
        }
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::map<std::string, std::vector<KTWPunishmentModel>> ProcessData::ProcessDataForPunishmentWithData(
    const Value& data) {
  return recombination(mapped<KTWPunishmentModel>(data));
}

platform::Dictionary ProcessData::ProcessDataForAwardMainWithData(const Value& data) { return itself(data); }

std::vector<KTWAwardModel> ProcessData::ProcessDataForAwardSelectWithData(const Value& data) {
  return mapped<KTWAwardModel>(data);
}

platform::Dictionary ProcessData::ProcessDataForSpecailWithData(const Value& data) { return itself(data); }

std::vector<KTWSpecialModel> ProcessData::ProcessDataForSpecailDetailWithData(const Value& data) {
  if (!data.isDictionary()) return {};
  return mapped<KTWSpecialModel>(data["rows"]);
}

std::vector<KTWExamineModel> ProcessData::ProcessDataForExamineWithData(const Value& data) {
  return mapped<KTWExamineModel>(data);
}

std::vector<KTWExamineDetailModel> ProcessData::ProcessDataForExamineDetailWithData(const Value& data) {
  return single<KTWExamineDetailModel>(data);
}

std::vector<KTWEmolumentMainModel> ProcessData::ProcessDataForEmolumentMainWithData(const Value& data) {
  return single<KTWEmolumentMainModel>(data);
}

std::vector<std::string> ProcessData::ProcessDataForEmolumentSecretSetWithData(const Value& data) {
  if (data.isString()) return {data.string()};
  if (data.isDictionary() && data.dictionary().contains("errorcode")) return {data["errorcode"].stringValue()};
  return {};
}

std::vector<KTWEmolumentDetailModel> ProcessData::ProcessDataForEmolumentDetailWithData(const Value& data) {
  return single<KTWEmolumentDetailModel>(data);
}

}  // namespace business
