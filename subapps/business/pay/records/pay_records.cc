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

const KTWEmolumentDetailModel::Field KTWEmolumentDetailModel::kFields[17] = {
    {"sfgz", &KTWEmolumentDetailModel::sfgz},
    {"Xzze", &KTWEmolumentDetailModel::Xzze},
    {"ygd", &KTWEmolumentDetailModel::ygd},
    {"yjx", &KTWEmolumentDetailModel::yjx},
    {"bt", &KTWEmolumentDetailModel::bt},
    {"grtc", &KTWEmolumentDetailModel::grtc},
    {"Jiangfa", &KTWEmolumentDetailModel::Jiangfa},
    {"kq", &KTWEmolumentDetailModel::kq},
    {"qt", &KTWEmolumentDetailModel::qt},
    {"sbgjj", &KTWEmolumentDetailModel::sbgjj},
    {"sb", &KTWEmolumentDetailModel::sb},
    {"zfgjjkk", &KTWEmolumentDetailModel::zfgjjkk},
    {"nse", &KTWEmolumentDetailModel::nse},
    {"after_taxdeduction", &KTWEmolumentDetailModel::after_taxdeduction},
    {"axjj", &KTWEmolumentDetailModel::axjj},
    {"ghjf", &KTWEmolumentDetailModel::ghjf},
    {"dksx", &KTWEmolumentDetailModel::dksx},
};

KTWEmolumentDetailModel KTWEmolumentDetailModel::fromJson(const platform::Dictionary& json) {
  KTWEmolumentDetailModel r;
  for (const Field& field : kFields) {
    const platform::Value& value = json[field.key];
    // A text as sent, a number as its text; null or another kind: unset.
    if (value.isString() || value.isNumber()) r.*field.member = value.stringValue();
  }
  return r;
}

}  // namespace business
