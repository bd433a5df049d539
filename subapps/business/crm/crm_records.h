// The customer book's records and reply models, mapped from the router's
// JSON and written back for a save.
//
// Every field is optional and keeps "absent" apart from "empty" both ways:
// a missing member or a JSON null leaves the field unset; an empty text or
// an empty list is kept as such and written back as such; an unset field is
// never written. Text fields take JSON strings (a number reads as its
// decimal text); integer fields take a number or a decimal text ("9909" and
// 9909 alike). A member of the wrong kind leaves its field unset; members no
// field names are ignored. Plain values; no model has other operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace business::crm {

using Text = std::optional<std::string>;

// A node of the product tree.
struct ProductModel {
  std::optional<std::vector<ProductModel>> children;
  Text parentId;
  Text productId;
  Text productName;
};

struct PhoneModel {
  Text phoneNo;
  Text customerPhoneId;
  Text customerId;
};

// Social group ("上班族", "学生", "家庭主妇", "退休", "其它") and job.
struct SocialModel {
  Text group;
  Text job;
  Text socialGroupId;
};

struct HouseModel {
  Text decoration;  // "未装修", "已装修"
  Text houseSpace;
  Text own;         // "自有", "其它"
  Text situation;   // "租住", "集体宿舍", "借住他人"
  Text structure;   // "两室", "三室", "四室", ">四室"
};

// One goods entry, wanted ("2") or bought ("1").
struct InfosModel {
  Text brand;
  Text customerId;
  std::optional<ProductModel> product;
  Text purchaseDate;  // milliseconds since 1970 (UTC), decimal
  Text purchaseInfoId;
  Text purchaseStatus;
  Text remark;
};

inline constexpr char kPurchaseBought[] = "1";
inline constexpr char kPurchaseWanted[] = "2";

// The customer record.
struct ContentDataModel {
  Text customerId;  // unset in a record not saved yet
  std::optional<std::vector<InfosModel>> infos;
  std::optional<std::vector<PhoneModel>> phones;
  Text name;
  std::optional<SocialModel> socialGroup;
  Text sex;
  Text marry;
  Text car;
  Text children;
  std::optional<HouseModel> houseCondition;
  Text salary;
  Text preAddress;
  Text address;
};

// "list": {msg, code, data: {pageNo, list}}.
struct OriDataModel {
  std::optional<std::int64_t> pageNo;
  std::optional<std::vector<ContentDataModel>> list;
};
struct ListDataModel {
  Text msg;
  std::optional<std::int64_t> code;
  std::optional<OriDataModel> data;
};
// "search": {msg, data: [records], code}.
struct SearchDataModel {
  Text msg;
  std::optional<std::vector<ContentDataModel>> data;
  std::optional<std::int64_t> code;
};
// "getProducts": {msg, code, data: [products]}.
struct ListProductModel {
  Text msg;
  std::optional<std::int64_t> code;
  std::optional<std::vector<ProductModel>> data;
};

// The "list" code of a clerk the customer book is not open to.
inline constexpr std::int64_t kNoAccessCode = 9909;

// ---- From JSON (anything but an object gives an empty model) ----
ProductModel productFromJson(const platform::Value& json);
PhoneModel phoneFromJson(const platform::Value& json);
SocialModel socialFromJson(const platform::Value& json);
HouseModel houseFromJson(const platform::Value& json);
InfosModel infosFromJson(const platform::Value& json);
ContentDataModel customerFromJson(const platform::Value& json);
ListDataModel listDataFromJson(const platform::Value& json);
SearchDataModel searchDataFromJson(const platform::Value& json);
ListProductModel listProductFromJson(const platform::Value& json);

// ---- To JSON: the set fields in declaration order ----
platform::Dictionary toJson(const ProductModel& m);
platform::Dictionary toJson(const PhoneModel& m);
platform::Dictionary toJson(const SocialModel& m);
platform::Dictionary toJson(const HouseModel& m);
platform::Dictionary toJson(const InfosModel& m);
platform::Dictionary toJson(const ContentDataModel& m);

// ---- Readings the screens share ----
// The text, or "" when unset.
inline const std::string& textOr(const Text& t) {
  static const std::string empty;
  return t ? *t : empty;
}
// The entry's goods name: its product's first child's name (the second
// level) when the product has children, else the product's own name.
Text goodsName(const InfosModel& entry);
// The social group's word, unset when the record has none.
Text groupOf(const ContentDataModel& record);

// ---- The customer form's working models (plain, never mapped) ----
struct UserBasicInfoModel {
  std::string userJob, userJobText, userSex, userMarriage, userCar, userKids, userHouse, userHouseText,
      houseDecorate, houseRowNum, houseLiveType, userEarningText, userCity, UserAddressText;
  // Each field from the record; an unset value keeps "".
  static UserBasicInfoModel fromRecord(const ContentDataModel& record);
};
struct UserInfoModel {
  std::string userName;
  std::vector<PhoneModel> userPhoneArr;
  UserBasicInfoModel userBasicInfo;
};

}  // namespace business::crm
