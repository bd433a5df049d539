/*
 * Copies thirteen string members of one JSON object into a record without parsing or checking
 * them. Dates, status and progress stay text, so the views built from a record compare status with
 * literals such as "4" and print scores and percentages as received.
 */
#include "subapps/business/special/records/special_records.h"

namespace business {

KTWSpecialModel KTWSpecialModel::fromJson(const platform::Dictionary& json) {
  KTWSpecialModel r;
  r.status = json.stringForKey("status");
  r.enddate = json.stringForKey("enddate");
  r.completeprogress = json.stringForKey("completeprogress");
  r.firstreportscore = json.stringForKey("firstreportscore");
  r.taskname = json.stringForKey("taskname");
  r.tasksource = json.stringForKey("tasksource");
  r.issuedunitname = json.stringForKey("issuedunitname");
  r.startdate = json.stringForKey("startdate");
  r.sDate = json.stringForKey("sDate");
  r.rightReportTime = json.stringForKey("rightReportTime");
  r.receivename = json.stringForKey("receivename");
  r.firstreporttimescore = json.stringForKey("firstreporttimescore");
  r.taskdesc = json.stringForKey("taskdesc");
  return r;
}

}  // namespace business
