// The evaluation and examination records the staff API fills (only the
// fields the shell touches; the module completes them).
// Records made from a JSON object take its members by name; a missing
// or mistyped member leaves the field empty.
#pragma once

#include <string>
#include <vector>

#include "platform/value.h"

namespace business {

struct KTWEvaluationObtainedModel {
  std::string evaluateId;
  std::string evaluateName;
  std::string evaluateScore;
  std::string evaluateDate;
  std::string evaluatePerson;
  std::string evaluatedPerson;

  static KTWEvaluationObtainedModel fromJson(const platform::Dictionary& json);
};

struct KTWEvaluationObtainedDetailModel {
  std::string avgScore;
  std::string questioname;
  std::string questiondescription;

  static KTWEvaluationObtainedDetailModel fromJson(const platform::Dictionary& json);
};

struct KTWEvaluationMadeModel {
  std::string evaluateName;
  std::string evalTime;
  std::string evaluationTime;
  std::string evaluationName;
  std::string evaluateId;

  static KTWEvaluationMadeModel fromJson(const platform::Dictionary& json);
};

// One page of made evaluations: the rows shown and how many entries the
// server sent for it.
struct KTWEvaluationMadePage {
  std::vector<KTWEvaluationMadeModel> rows;
  std::size_t received = 0;
};

// The lists are separate and nothing in the type ties their lengths together, so code that reads
// them side by side has to check each list's size before using a shared index.
struct KTWEvaluationMadeDetailModel {
  std::vector<std::string> bypingjiarens;
  std::vector<std::string> empImgs;
  std::vector<std::string> empNames;
  std::vector<std::string> empNumbers;
  std::vector<std::string> empPostNumbers;
  std::vector<std::string> evalContents;
  std::string evaluateID;

  static KTWEvaluationMadeDetailModel fromJson(const platform::Dictionary& json);
};

// Holds one value where KTWEvaluationMadeDetailModel holds a list. There is no fromJson, so code
// fills the members itself.
struct KTWEvaluationMadeDetailProcessModel {
  std::string byEvaluationScore;
  std::string byEvaluationAvatar;
  std::string byEvaluationName;
  std::string byEvaluationJobNO;
  std::string byEvaluationPosition;
  std::string byEvaluationContent;
};

// Repeats the five text fields of KTWEvaluationMadeModel and adds its own. The task list passes
// evaluateId and makequeId on together, first to the status check and then to the answering
// screen.
struct KTWEvaluationTaskListModel {
  std::string evaluateName;
  std::string evalTime;
  std::string evaluationTime;
  std::string evaluationName;
  std::string evaluateId;
  // Counts are kept as text; compare them as numbers, since as text "10" sorts before "9".
  std::string doneEvalCount;
  std::string totalEvalCount;
  std::string makequeId;
  std::string startDate;

  static KTWEvaluationTaskListModel fromJson(const platform::Dictionary& json);
};

struct Conductanswerss {
  std::string conductid;
  std::string couductsimple;
  std::string createdate;
  std::string createtime;
  std::string descconduct;
  std::string grade;
  std::string questionbankid;

  static Conductanswerss fromJson(const platform::Dictionary& json);
};

struct QuestionBankLists {
  // Sent as "makequeId" with the page's answers. The last page's value also becomes
  // questionBaseId: pages with "q1" and "q2" give "q2".
  std::string makeQueid;
  std::string questionBankDescription;
  std::string questionBankId;
  std::string questionBankName;
  std::vector<Conductanswerss> conductanswerss;

  static QuestionBankLists fromJson(const platform::Dictionary& json);
};

struct AppBacks {
  std::string byEvaluateContent;
  std::string makequeId;
  std::string questionBankId;

  static AppBacks fromJson(const platform::Dictionary& json);
};

// Each question page has its own copy of a colleague, matched across pages by byEmpNo. A score
// belongs to one copy, while a change of isFamiliar has to reach all of them.
struct ByEmpLists {
  std::string byEmpImage;
  std::string byEmpJob;
  std::string byEmpName;
  std::string byEmpNo;
  // Only "1" is encoded as familiar; an empty value goes out as "NoF", without score or comment.
  std::string isFamiliar;
  // A non-empty comment in the store wins over this one: with "newer" stored and "restored" here,
  // "newer" is sent.
  std::string evaluateText;
  // May be empty; it is then sent as 0, the value that also counts as not yet scored.
  std::string score;
  bool edited = false;

  static ByEmpLists fromJson(const platform::Dictionary& json);
};

struct KTWEvaluationTaskDetailModel {
  std::vector<QuestionBankLists> questionBankLists;
  std::vector<AppBacks> appBacks;
  std::vector<ByEmpLists> byEmpLists;

  static KTWEvaluationTaskDetailModel fromJson(const platform::Dictionary& json);
};

// Copying this copies its colleagues too, so an edit meant for the screen has to go through the
// shared pointer, not through a copy.
struct KTWEvaluationTaskProcessModel {
  QuestionBankLists questions;
  std::vector<ByEmpLists> byEmpLists;
};

struct KTWExamineModel {
  std::string name;
  std::vector<std::string> allToltalscore;
  std::string position;
  std::string positionid;
  std::string rank;
  std::string totalscore;

  static KTWExamineModel fromJson(const platform::Dictionary& json);
};

// One item of a score row's detail: what it measures, the target and what
// was reached.
struct DetailModel {
  std::string name;
  std::string bvalue;
  std::string actualvalue;

  static DetailModel fromJson(const platform::Dictionary& json);
};

struct PerformanceModel {
  std::string rank;
  std::string score;
  std::string weight;
  std::vector<DetailModel> detail;

  static PerformanceModel fromJson(const platform::Dictionary& json);
};

struct BranchmakerModel {
  std::vector<DetailModel> detail;
  std::string score;
  std::string weight;

  static BranchmakerModel fromJson(const platform::Dictionary& json);
};

struct ImportantModel {
  std::string headermaker;
  std::string rank;
  std::string score;
  std::string weight;
  BranchmakerModel branchmaker;

  static ImportantModel fromJson(const platform::Dictionary& json);
};

// The nested records are held by value, so a part absent from the JSON reads as empty members and
// needs no null check.
struct KTWExamineDetailModel {
  std::string red;
  ImportantModel important;
  PerformanceModel performance;

  static KTWExamineDetailModel fromJson(const platform::Dictionary& json);
};

struct KTWExamineTimeModel {
  std::string time;
  bool hideCheckMark = false;
};

}  // namespace business
