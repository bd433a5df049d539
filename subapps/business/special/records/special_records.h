// The special-task record the staff API fills.
// Records made from a JSON object take its members by name; a missing
// or mistyped member leaves the field empty.
#pragma once

#include <string>
#include <vector>

#include "platform/value.h"

namespace business {

struct KTWSpecialModel {
  std::string status;
  std::string enddate;
  std::string completeprogress;
  std::string firstreportscore;
  std::string taskname;
  std::string tasksource;
  std::string issuedunitname;
  std::string startdate;
  std::string sDate;
  std::string rightReportTime;
  std::string receivename;
  std::string firstreporttimescore;
  std::string taskdesc;

  static KTWSpecialModel fromJson(const platform::Dictionary& json);
};

}  // namespace business
