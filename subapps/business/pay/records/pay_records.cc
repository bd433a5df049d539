#include "subapps/business/pay/records/pay_records.h"

namespace business {

KTWPunishmentModel KTWPunishmentModel::fromJson(const platform::Dictionary& json) {
  KTWPunishmentModel r;
  r.famount = json.stringForKey("famount");
  r.ffile = json.stringForKey("ffile");
  r.ffiledate = json.stringForKey("ffiledate");
  r.ffnumber = json.stringForKey("ffnumber");
  r.fmonth = json.stringForKey("fmonth");
  r.freason = json.stringForKey("freason");
  r.fscore = json.stringForKey("fscore");
  r.status = json.stringForKey("status");
  return r;
}

KTWAwardModel KTWAwardModel::fromJson(const platform::Dictionary& json) {
  KTWAwardModel r;
  r.CXF = json.stringForKey("CXF");
  r.JZRQ = json.stringForKey("JZRQ");
  r.SPMC = json.stringForKey("SPMC");
  r.XSJE = json.stringForKey("XSJE");
  r.XSSL = json.stringForKey("XSSL");
  return r;
}

KTWEmolumentMainModel KTWEmolumentMainModel::fromJson(const platform::Dictionary& json) {
  KTWEmolumentMainModel r;
  r.salarypwd = json.stringForKey("salarypwd");
  return r;
}

KTWEmolumentDetailModel KTWEmolumentDetailModel::fromJson(const platform::Dictionary& json) {
  KTWEmolumentDetailModel r;
  r.fields = json;
  return r;
}

}  // namespace business
