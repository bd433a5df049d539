// The pay, reward and penalty records the staff API fills (only the fields
// the shell touches; the module completes them).
// Records made from a JSON object take its members by name; a missing
// or mistyped member leaves the field empty.
#pragma once

#include <optional>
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

// One month's salary slip: the amounts in yuan as the server sends them
// (texts, never converted; a number member in its decimal text). A member
// the reply lacks, or null, stays unset.
struct KTWEmolumentDetailModel {
  using Amount = std::optional<std::string>;
  Amount sfgz;     // actual pay
  Amount Xzze;     // total salary
  Amount ygd;      // monthly fixed pay
  Amount yjx;      // monthly performance pay
  Amount bt;       // allowances
  Amount grtc;     // commission
  Amount Jiangfa;  // rewards and penalties
  Amount kq;       // attendance adjustment
  Amount qt;       // other adjustments
  Amount sbgjj;    // social insurance and housing fund together
  Amount sb;       // social insurance contribution
  Amount zfgjjkk;  // housing provident fund contribution
  Amount nse;      // personal income tax
  Amount after_taxdeduction;  // other deductions
  Amount axjj;     // charity fund
  Amount ghjf;     // union dues
  Amount dksx;     // after-tax deductions

  // The 17 reply keys with their members, in declaration order.
  struct Field {
    const char* key;
    Amount KTWEmolumentDetailModel::*member;
  };
  static const Field kFields[17];

  static KTWEmolumentDetailModel fromJson(const platform::Dictionary& json);
};

// The display state of one amount-group row of the slip table.
struct KTWEmolumentStatusModel {
  long index = 0;
  bool showArrow = false;
  bool showDetail = false;     // the row's item list expanded
  bool showTopRound = false;   // the framed block's rounded top edge
  bool showDownRound = false;  // its rounded bottom edge
};

}  // namespace business
