// The pay, reward and penalty records the staff API fills (only the fields
// the shell touches; the module completes them).
// Records made from a JSON object take its members by name; a missing
// or mistyped member leaves the field empty.
#pragma once

#include <string>
#include <vector>

#include "platform/value.h"

namespace business {

struct KTWPunishmentModel {
  std::string famount;
  std::string ffile;
  std::string ffiledate;
  std::string ffnumber;
  std::string fmonth;
  std::string freason;
  std::string fscore;
  std::string status;

  static KTWPunishmentModel fromJson(const platform::Dictionary& json);
};

struct KTWAwardModel {
  std::string CXF;
  std::string JZRQ;
  std::string SPMC;
  std::string XSJE;
  std::string XSSL;

  static KTWAwardModel fromJson(const platform::Dictionary& json);
};

struct KTWEmolumentMainModel {
  std::string salarypwd;

  static KTWEmolumentMainModel fromJson(const platform::Dictionary& json);
};

struct KTWEmolumentDetailModel {
  // The pay statement's members as given.
  platform::Dictionary fields;

  static KTWEmolumentDetailModel fromJson(const platform::Dictionary& json);
};

}  // namespace business
