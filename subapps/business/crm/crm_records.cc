/*
 * Turns the server's JSON into customer and product models and back again. Fields are optional
 * throughout: a value that is missing or of the wrong type becomes absent when read, and an absent
 * field gets no key when written, so a record keeps the difference between empty and not given.
 * Readers and writers go through a few shared helpers and use matching keys, so known fields
 * survive a round trip while unknown keys are dropped. The last functions derive display values
 * from a finished model.
 */
#include "subapps/business/crm/crm_records.h"

#include <charconv>

namespace business::crm {

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// An empty string counts as present and stays "". Null, arrays and objects give no text.
Text text(const Value& v) {
  if (v.isString()) return v.string();
  // A number where a text is due (an id the server sends bare) reads as its
  // decimal text; a bool is no text.
  if (v.isNumber() && v.kind() != Value::Kind::Bool) return v.description();
  return std::nullopt;
}

// Accepts a number or its text, so a code sent as 0 or as "0" gives the same result. "12a", " 5",
// "" and a value too large for 64 bits all give nothing.
std::optional<std::int64_t> integer(const Value& v) {
  if (v.kind() == Value::Kind::Bool) return std::nullopt;
  if (v.isNumber()) return v.longLongValue();
  if (!v.isString()) return std::nullopt;
  const std::string& s = v.string();
  std::int64_t out = 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over first.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out);
  // Checking that parsing ended at the last character is what rejects text with a valid number
  // only at its start.
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return out;
}

// A value that is no array gives nothing, while an empty array gives an empty list. Skipped
// elements close up: an object, a 3 and another object give two models, so positions may differ
// from the JSON.
template <typename Model, typename Map>
std::optional<std::vector<Model>> list(const Value& v, Map map) {
  if (!v.isArray()) return std::nullopt;
  std::vector<Model> out;
  out.reserve(v.size());
  for (const Value& element : v.array()) {
    // Elements that are no objects are not models: skipped.
    if (element.isDictionary()) out.push_back(map(element));
  }
  return out;
}

// Calls the reader only for a JSON object, so that null or a plain value leaves the field absent
// instead of giving a model with no contents.
template <typename Model, typename Map>
std::optional<Model> object(const Value& v, Map map) {
  if (!v.isDictionary()) return std::nullopt;
  return map(v);
}

// An absent text writes no key at all, neither null nor "". A present empty text is written.
void put(Dictionary& d, const char* key, const Text& t) {
  if (t) d.set(key, *t);
}

template <typename Model>
void put(Dictionary& d, const char* key, const std::optional<Model>& m) {
  if (m) d.set(key, toJson(*m));
}

// More specialised than the overload for a single model, so the compiler picks it for optional
// lists. An absent list writes nothing; an empty one writes an empty array.
template <typename Model>
void put(Dictionary& d, const char* key, const std::optional<std::vector<Model>>& l) {
  if (!l) return;
  Array out;
  out.reserve(l->size());
  for (const Model& m : *l) out.push_back(Value(toJson(m)));
  d.set(key, std::move(out));
}

}  // namespace

ProductModel productFromJson(const Value& json) {
  ProductModel m;
  // A value that is no object gives a model with its fields absent; the other readers here start
  // with the same check.
  if (!json.isDictionary()) return m;
  // Reads the children with this same function, so a category tree of any depth is followed until
  // a product has no children array.
  m.children = list<ProductModel>(json["children"], productFromJson);
  m.parentId = text(json["parentId"]);
  m.productId = text(json["productId"]);
  m.productName = text(json["productName"]);
  return m;
}

PhoneModel phoneFromJson(const Value& json) {
  PhoneModel m;
  if (!json.isDictionary()) return m;
  m.phoneNo = text(json["phoneNo"]);
  m.customerPhoneId = text(json["customerPhoneId"]);
  m.customerId = text(json["customerId"]);
  return m;
}

SocialModel socialFromJson(const Value& json) {
  SocialModel m;
  if (!json.isDictionary()) return m;
  m.group = text(json["group"]);
  m.job = text(json["job"]);
  m.socialGroupId = text(json["socialGroupId"]);
  return m;
}

HouseModel houseFromJson(const Value& json) {
  HouseModel m;
  if (!json.isDictionary()) return m;
  m.decoration = text(json["decoration"]);
  m.houseSpace = text(json["houseSpace"]);
  m.own = text(json["own"]);
  m.situation = text(json["situation"]);
  m.structure = text(json["structure"]);
  return m;
}

InfosModel infosFromJson(const Value& json) {
  InfosModel m;
  if (!json.isDictionary()) return m;
  m.brand = text(json["brand"]);
  m.customerId = text(json["customerId"]);
  // Left absent when the entry has no product object; goodsName checks for that.
  m.product = object<ProductModel>(json["product"], productFromJson);
  m.purchaseDate = text(json["purchaseDate"]);
  m.purchaseInfoId = text(json["purchaseInfoId"]);
  m.purchaseStatus = text(json["purchaseStatus"]);
  m.remark = text(json["remark"]);
  return m;
}

ContentDataModel customerFromJson(const Value& json) {
  ContentDataModel m;
  if (!json.isDictionary()) return m;
  m.customerId = text(json["customerId"]);
  m.infos = list<InfosModel>(json["infos"], infosFromJson);
  m.phones = list<PhoneModel>(json["phones"], phoneFromJson);
  m.name = text(json["name"]);
  m.socialGroup = object<SocialModel>(json["socialGroup"], socialFromJson);
  m.sex = text(json["sex"]);
  m.marry = text(json["marry"]);
  m.car = text(json["car"]);
  // Text here, unlike the list under the same key in a product.
  m.children = text(json["children"]);
  m.houseCondition = object<HouseModel>(json["houseCondition"], houseFromJson);
  m.salary = text(json["salary"]);
  m.preAddress = text(json["preAddress"]);
  m.address = text(json["address"]);
  return m;
}

ListDataModel listDataFromJson(const Value& json) {
  ListDataModel m;
  if (!json.isDictionary()) return m;
  m.msg = text(json["msg"]);
  m.code = integer(json["code"]);
  // The customers sit one level down, beside the page number. The lambda needs no type check of
  // its own because object has already made it.
  m.data = object<OriDataModel>(json["data"], [](const Value& data) {
    OriDataModel d;
    d.pageNo = integer(data["pageNo"]);
    d.list = list<ContentDataModel>(data["list"], customerFromJson);
    return d;
  });
  return m;
}

SearchDataModel searchDataFromJson(const Value& json) {
  SearchDataModel m;
  if (!json.isDictionary()) return m;
  m.msg = text(json["msg"]);
  // Search results come as a plain array under "data", without the page object that
  // listDataFromJson expects.
  m.data = list<ContentDataModel>(json["data"], customerFromJson);
  m.code = integer(json["code"]);
  return m;
}

ListProductModel listProductFromJson(const Value& json) {
  ListProductModel m;
  if (!json.isDictionary()) return m;
  m.msg = text(json["msg"]);
  m.code = integer(json["code"]);
  // Absent and empty are kept apart here, so a caller has to test for both, as loadProducts does.
  m.data = list<ProductModel>(json["data"], productFromJson);
  return m;
}

Dictionary toJson(const ProductModel& m) {
  Dictionary d;
  // Each child is written by this same function, so the whole tree below a product goes out with
  // it.
  put(d, "children", m.children);
  put(d, "parentId", m.parentId);
  put(d, "productId", m.productId);
  put(d, "productName", m.productName);
  return d;
}

Dictionary toJson(const PhoneModel& m) {
  Dictionary d;
  put(d, "phoneNo", m.phoneNo);
  put(d, "customerPhoneId", m.customerPhoneId);
  put(d, "customerId", m.customerId);
  return d;
}

Dictionary toJson(const SocialModel& m) {
  Dictionary d;
  put(d, "group", m.group);
  put(d, "job", m.job);
  put(d, "socialGroupId", m.socialGroupId);
  return d;
}

Dictionary toJson(const HouseModel& m) {
  Dictionary d;
  put(d, "decoration", m.decoration);
  put(d, "houseSpace", m.houseSpace);
  put(d, "own", m.own);
  put(d, "situation", m.situation);
  put(d, "structure", m.structure);
  return d;
}

Dictionary toJson(const InfosModel& m) {
  Dictionary d;
  put(d, "brand", m.brand);
  put(d, "customerId", m.customerId);
  // The product is written in full as a nested object, not just by its id.
  put(d, "product", m.product);
  put(d, "purchaseDate", m.purchaseDate);
  put(d, "purchaseInfoId", m.purchaseInfoId);
  put(d, "purchaseStatus", m.purchaseStatus);
  put(d, "remark", m.remark);
  return d;
}

// Ids that were read are written back with the rest, including those inside phones and infos; a
// customer without an id simply has no such key.
Dictionary toJson(const ContentDataModel& m) {
  Dictionary d;
  put(d, "customerId", m.customerId);
  put(d, "infos", m.infos);
  put(d, "phones", m.phones);
  put(d, "name", m.name);
  put(d, "socialGroup", m.socialGroup);
  put(d, "sex", m.sex);
  put(d, "marry", m.marry);
  put(d, "car", m.car);
  put(d, "children", m.children);
  put(d, "houseCondition", m.houseCondition);
  put(d, "salary", m.salary);
  put(d, "preAddress", m.preAddress);
  put(d, "address", m.address);
  return d;
}

Text goodsName(const InfosModel& entry) {
  if (!entry.product) return std::nullopt;
  const ProductModel& product = *entry.product;
  // The first child's name wins: a product "家具" whose first child is "沙发" gives "沙发". If that
  // child has no name the result is absent, with no return to the parent's name.
  if (product.children && !product.children->empty()) return product.children->front().productName;
  return product.productName;
}

Text groupOf(const ContentDataModel& record) {
  return record.socialGroup ? record.socialGroup->group : std::nullopt;
}

UserBasicInfoModel UserBasicInfoModel::fromRecord(const ContentDataModel& r) {
  UserBasicInfoModel m;
  static const SocialModel noSocial;
  static const HouseModel noHouse;
  // Both branches are constant objects that outlive the call's use of them, so this binds a
  // reference and copies nothing.
  const SocialModel& social = r.socialGroup ? *r.socialGroup : noSocial;
  const HouseModel& house = r.houseCondition ? *r.houseCondition : noHouse;
  // The names do not match one to one: the social group fills userJob, and the job text fills
  // userJobText.
  m.userJob = textOr(social.group);
  m.userJobText = textOr(social.job);
  m.userSex = textOr(r.sex);
  m.userMarriage = textOr(r.marry);
  m.userCar = textOr(r.car);
  m.userKids = textOr(r.children);
  // The house object is spread over five flat fields, with ownership here and the floor space in
  // userHouseText.
  m.userHouse = textOr(house.own);
  m.userHouseText = textOr(house.houseSpace);
  m.houseDecorate = textOr(house.decoration);
  m.houseRowNum = textOr(house.structure);
  m.houseLiveType = textOr(house.situation);
  m.userEarningText = textOr(r.salary);
  m.userCity = textOr(r.preAddress);
  m.UserAddressText = textOr(r.address);
  return m;
}

}  // namespace business::crm
