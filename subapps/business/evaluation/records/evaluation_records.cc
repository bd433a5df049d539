/*
 * Builds the evaluation and examination records from decoded JSON dictionaries. Each fromJson()
 * starts from an empty record and copies fields by their server keys; scores, dates and counts
 * stay texts, and no range or presence is checked here. Nested objects go down through the
 * fromJson() of their own type, with texts() and records() handling the arrays. The keys must keep
 * the server's spelling, odd as some are.
 */
#include "subapps/business/evaluation/records/evaluation_records.h"

namespace business {

namespace {

// Gives one text for each element in the same order, so arrays read by the same index stay in
// step. No element is skipped here, unlike in records().
std::vector<std::string> texts(const platform::Array& array) {
  std::vector<std::string> out;
  for (const auto& v : array) out.push_back(v.stringValue());
  return out;
}

// T needs a static fromJson() taking a dictionary. Elements that are not objects are dropped, so
// the result can be shorter: an object, a text and an object give two records, and indexes need
// not match the array's.
template <class T>
std::vector<T> records(const platform::Array& array) {
  std::vector<T> out;
  for (const auto& v : array) {
    if (v.isDictionary()) out.push_back(T::fromJson(v.dictionary()));
  }
  return out;
}

}  // namespace

KTWEvaluationObtainedModel KTWEvaluationObtainedModel::fromJson(const platform::Dictionary& json) {
  KTWEvaluationObtainedModel r;
  r.evaluateId = json.stringForKey("evaluateId");
  r.evaluateName = json.stringForKey("evaluateName");
  r.evaluateScore = json.stringForKey("evaluateScore");
  r.evaluateDate = json.stringForKey("evaluateDate");
  r.evaluatePerson = json.stringForKey("evaluatePerson");
  r.evaluatedPerson = json.stringForKey("evaluatedPerson");
  return r;
}

KTWEvaluationObtainedDetailModel KTWEvaluationObtainedDetailModel::fromJson(const platform::Dictionary& json) {
  KTWEvaluationObtainedDetailModel r;
  r.avgScore = json.stringForKey("avgScore");
  r.questioname = json.stringForKey("questioname");
  r.questiondescription = json.stringForKey("questiondescription");
  return r;
}

KTWEvaluationMadeModel KTWEvaluationMadeModel::fromJson(const platform::Dictionary& json) {
  KTWEvaluationMadeModel r;
  r.evaluateName = json.stringForKey("evaluateName");
  r.evalTime = json.stringForKey("evalTime");
  r.evaluationTime = json.stringForKey("evaluationTime");
  r.evaluationName = json.stringForKey("evaluationName");
  // The id arrives under "id" here, while the obtained and task lists read it from "evaluateId".
  r.evaluateId = json.stringForKey("id");
  return r;
}

KTWEvaluationMadeDetailModel KTWEvaluationMadeDetailModel::fromJson(const platform::Dictionary& json) {
  KTWEvaluationMadeDetailModel r;
  // These are separate arrays, not one list of objects. Their lengths are not compared, so code
  // that goes through several by one index must check each.
  r.bypingjiarens = texts(json.arrayForKey("bypingjiarens"));
  r.empImgs = texts(json.arrayForKey("empImgs"));
  r.empNames = texts(json.arrayForKey("empNames"));
  r.empNumbers = texts(json.arrayForKey("empNumbers"));
  r.empPostNumbers = texts(json.arrayForKey("empPostNumbers"));
  r.evalContents = texts(json.arrayForKey("evalContents"));
  r.evaluateID = json.stringForKey("id");
  return r;
}

KTWEvaluationTaskListModel KTWEvaluationTaskListModel::fromJson(const platform::Dictionary& json) {
  KTWEvaluationTaskListModel r;
  r.evaluateName = json.stringForKey("evaluateName");
  r.evalTime = json.stringForKey("evalTime");
  r.evaluationTime = json.stringForKey("evaluationTime");
  r.evaluationName = json.stringForKey("evaluationName");
  r.evaluateId = json.stringForKey("evaluateId");
  r.doneEvalCount = json.stringForKey("doneEvalCount");
  r.totalEvalCount = json.stringForKey("totalEvalCount");
  r.makequeId = json.stringForKey("makequeId");
  r.startDate = json.stringForKey("startDate");
  return r;
}

Conductanswerss Conductanswerss::fromJson(const platform::Dictionary& json) {
  Conductanswerss r;
  r.conductid = json.stringForKey("conductid");
  r.couductsimple = json.stringForKey("couductsimple");
  r.createdate = json.stringForKey("createdate");
  r.createtime = json.stringForKey("createtime");
  r.descconduct = json.stringForKey("descconduct");
  r.grade = json.stringForKey("grade");
  r.questionbankid = json.stringForKey("questionbankid");
  return r;
}

QuestionBankLists QuestionBankLists::fromJson(const platform::Dictionary& json) {
  QuestionBankLists r;
  // This key is "makeQueid", but the task list and the saved answers spell it "makequeId".
  // encodeEvaluationAnswers() copies this value into the sent answer's "makequeId".
  r.makeQueid = json.stringForKey("makeQueid");
  r.questionBankDescription = json.stringForKey("questionBankDescription");
  r.questionBankId = json.stringForKey("questionBankId");
  r.questionBankName = json.stringForKey("questionBankName");
  r.conductanswerss = records<Conductanswerss>(json.arrayForKey("conductanswerss"));
  return r;
}

AppBacks AppBacks::fromJson(const platform::Dictionary& json) {
  AppBacks r;
  // The content stays one joined text here; it is not split into the colleagues' entries at this
  // level.
  r.byEvaluateContent = json.stringForKey("byEvaluateContent");
  r.makequeId = json.stringForKey("makequeId");
  r.questionBankId = json.stringForKey("questionBankId");
  return r;
}

ByEmpLists ByEmpLists::fromJson(const platform::Dictionary& json) {
  ByEmpLists r;
  r.byEmpImage = json.stringForKey("byEmpImage");
  r.byEmpJob = json.stringForKey("byEmpJob");
  r.byEmpName = json.stringForKey("byEmpName");
  r.byEmpNo = json.stringForKey("byEmpNo");
  // Kept as text: encodeEvaluationPage() takes "1" alone as familiar, so an empty value counts as
  // not familiar.
  r.isFamiliar = json.stringForKey("isFamiliar");
  r.evaluateText = json.stringForKey("evaluateText");
  r.score = json.stringForKey("score");
  r.edited = json.boolForKey("edited");
  return r;
}

KTWEvaluationTaskDetailModel KTWEvaluationTaskDetailModel::fromJson(const platform::Dictionary& json) {
  KTWEvaluationTaskDetailModel r;
  // The three lists are read independently and not matched to one another: a saved answer is not
  // yet joined to its question or colleagues.
  r.questionBankLists = records<QuestionBankLists>(json.arrayForKey("questionBankLists"));
  r.appBacks = records<AppBacks>(json.arrayForKey("appBacks"));
  r.byEmpLists = records<ByEmpLists>(json.arrayForKey("byEmpLists"));
  return r;
}

KTWExamineModel KTWExamineModel::fromJson(const platform::Dictionary& json) {
  KTWExamineModel r;
  r.name = json.stringForKey("name");
  r.allToltalscore = texts(json.arrayForKey("allToltalscore"));
  r.position = json.stringForKey("position");
  r.positionid = json.stringForKey("positionid");
  // Stays one text such as "3/25"; the table header needs the slash to find the place it colours.
  r.rank = json.stringForKey("rank");
  r.totalscore = json.stringForKey("totalscore");
  return r;
}

DetailModel DetailModel::fromJson(const platform::Dictionary& json) {
  DetailModel r;
  r.name = json.stringForKey("name");
  r.bvalue = json.stringForKey("bvalue");
  r.actualvalue = json.stringForKey("actualvalue");
  return r;
}

PerformanceModel PerformanceModel::fromJson(const platform::Dictionary& json) {
  PerformanceModel r;
  r.rank = json.stringForKey("rank");
  r.score = json.stringForKey("score");
  r.weight = json.stringForKey("weight");
  r.detail = records<DetailModel>(json.arrayForKey("detail"));
  return r;
}

BranchmakerModel BranchmakerModel::fromJson(const platform::Dictionary& json) {
  BranchmakerModel r;
  r.detail = records<DetailModel>(json.arrayForKey("detail"));
  r.score = json.stringForKey("score");
  r.weight = json.stringForKey("weight");
  return r;
}

ImportantModel ImportantModel::fromJson(const platform::Dictionary& json) {
  ImportantModel r;
  r.headermaker = json.stringForKey("headermaker");
  r.rank = json.stringForKey("rank");
  r.score = json.stringForKey("score");
  r.weight = json.stringForKey("weight");
  // branchmaker is a single object with its own score and weight, apart from those read above, and
  // its detail items lie one level deeper than those of performance.
  r.branchmaker = BranchmakerModel::fromJson(json.dictionaryForKey("branchmaker"));
  return r;
}

KTWExamineDetailModel KTWExamineDetailModel::fromJson(const platform::Dictionary& json) {
  KTWExamineDetailModel r;
  // A plain text, such as "迟到1次", not an object like its two neighbours, so it brings no score,
  // weight or rank of its own.
  r.red = json.stringForKey("red");
  r.important = ImportantModel::fromJson(json.dictionaryForKey("important"));
  r.performance = PerformanceModel::fromJson(json.dictionaryForKey("performance"));
  return r;
}

}  // namespace business
