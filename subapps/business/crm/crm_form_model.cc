#include "subapps/business/crm/crm_form_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/dates.h"

namespace business::crm {

namespace ui = platform::ui;

std::size_t inputLimit(FormInput input) {
  struct Rule {
    FormInput input;
    std::size_t limit;
  };
  static constexpr Rule kRules[] = {{FormInput::Name, 20},   {FormInput::Phone, 20},   {FormInput::Job, 20},
                                    {FormInput::Brand, 20},  {FormInput::Area, 10},    {FormInput::Income, 10},
                                    {FormInput::Address, 50}, {FormInput::Remark, 50}};
  for (const Rule& r : kRules) {
    if (r.input == input) return r.limit;
  }
  return 0;
}

EditVerdict checkEdit(FormInput input, std::string_view current, ui::TextRange range, std::string_view replacement) {
  if (replacement == "\n") return {false, true};
  if (range.length > 0 && replacement.empty()) return {true, false};
  const std::size_t length = ui::utf16Length(current);
  const std::size_t removed = std::min(range.length, length - std::min(range.location, length));
  const std::size_t result = length - removed + ui::utf16Length(replacement);
  return {result <= inputLimit(input), false};
}

std::string cutToLimit(std::string_view text, std::size_t limit) {
  if (ui::utf16Length(text) <= limit) return std::string(text);
  return ui::utf16ToUtf8(ui::prefixCut(ui::utf8ToUtf16Lenient(text), limit));
}

CustomerForm::CustomerForm() {
  rebuildBasicRows();
  phoneRowsFromRecord();
  goodsRowsFromRecord();
}

CustomerForm::CustomerForm(std::string customerId, ContentDataModel record)
    : isFromUpdate_(true), customerId_(std::move(customerId)), record_(std::move(record)) {
  if (record_.name) clientName_ = *record_.name;
  holder_ = UserBasicInfoModel::fromRecord(record_);
  rebuildBasicRows();
  phoneRowsFromRecord();
  goodsRowsFromRecord();
}

void CustomerForm::setClientName(std::string name) {
  clientName_ = std::move(name);
  record_.name = clientName_;
}

namespace {

const char* const kGroupOptions[] = {"上班族", "学生", "家庭主妇", "退休", "其它"};
const char* const kSexOptions[] = {"男", "女"};
const char* const kMarryOptions[] = {"已婚", "未婚"};
const char* const kCarOptions[] = {"有车", "无车"};
const char* const kKidsOptions[] = {"0个", "1个", ">1个"};
const char* const kHouseOptions[] = {"自有", "其它"};
const char* const kDecorationOptions[] = {"未装修", "已装修"};
const char* const kStructureOptions[] = {"两室", "三室", "四室", ">四室"};
const char* const kSituationOptions[] = {"租住", "集体宿舍", "借住他人"};

constexpr char kOwnHouse[] = "自有";
constexpr char kOtherHouse[] = "其它";

template <std::size_t N>
BasicRow option(const char* title, const char* const (&options)[N], const std::string& value) {
  return {BasicRow::Kind::Option, title, std::vector<std::string>(std::begin(options), std::end(options)), value};
}
BasicRow input(const char* key, const std::string& value) { return {BasicRow::Kind::Input, key, {}, value}; }
BasicRow heading(const char* title) { return {BasicRow::Kind::Heading, title, {}, {}}; }

}  // namespace

void CustomerForm::rebuildBasicRows() {
  UserBasicInfoModel& h = holder_;
  SocialModel social = record_.socialGroup.value_or(SocialModel{});
  social.group = h.userJob;
  social.job = h.userJobText;
  record_.socialGroup = social;
  record_.sex = h.userSex;
  record_.marry = h.userMarriage;
  record_.car = h.userCar;
  record_.children = h.userKids;
  HouseModel house = record_.houseCondition.value_or(HouseModel{});
  house.own = h.userHouse;
  if (h.userHouse == kOwnHouse) {
    house.decoration = h.houseDecorate;
    house.structure = h.houseRowNum;
    if (!h.userHouseText.empty()) house.houseSpace = h.userHouseText;
  } else if (h.userHouse == kOtherHouse) {
    house.situation = h.houseLiveType;
  }
  record_.houseCondition = house;
  record_.salary = h.userEarningText;
  record_.preAddress = h.userCity;
  record_.address = h.UserAddressText;

  std::vector<BasicRow> rows;
  rows.push_back(option("群体", kGroupOptions, h.userJob));
  rows.push_back(input("jobInput", h.userJobText));
  rows.push_back(option("性别", kSexOptions, h.userSex));
  rows.push_back(option("婚否", kMarryOptions, h.userMarriage));
  rows.push_back(option("车", kCarOptions, h.userCar));
  rows.push_back(option("孩子", kKidsOptions, h.userKids));
  rows.push_back(option("房子", kHouseOptions, h.userHouse));
  if (h.userHouse == kOwnHouse) {
    rows.push_back(option("装修性质", kDecorationOptions, h.houseDecorate));
    rows.push_back(option("住房格局", kStructureOptions, h.houseRowNum));
    rows.push_back(input("houseSquare", h.userHouseText));
  } else if (h.userHouse == kOtherHouse) {
    rows.push_back(option("住房性质", kSituationOptions, h.houseLiveType));
  }
  rows.push_back(heading("收入"));
  rows.push_back(input("earning", h.userEarningText));
  rows.push_back(heading("住址"));
  rows.push_back(input("city", h.userCity));
  rows.push_back(input("address", h.UserAddressText));
  basicRows_ = std::move(rows);
}

void CustomerForm::didCheck(const std::string& title, const std::vector<CheckItem>& items) {
  std::string chosen;
  for (const CheckItem& item : items) {
    if (item.isChecked) chosen = item.contentText;
  }
  UserBasicInfoModel& h = holder_;
  const std::pair<const char*, std::string*> fields[] = {
      {"群体", &h.userJob},   {"性别", &h.userSex},          {"婚否", &h.userMarriage},
      {"车", &h.userCar},     {"孩子", &h.userKids},         {"房子", &h.userHouse},
      {"装修性质", &h.houseDecorate}, {"住房格局", &h.houseRowNum}, {"住房性质", &h.houseLiveType}};
  if (!items.empty()) {
    for (const auto& [key, field] : fields) {
      if (title == key) *field = chosen;
    }
  }
  rebuildBasicRows();
}

void CustomerForm::didInput(const std::string& key, std::string text) {
  UserBasicInfoModel& h = holder_;
  const std::pair<const char*, std::string*> fields[] = {{"jobInput", &h.userJobText},
                                                         {"houseSquare", &h.userHouseText},
                                                         {"earning", &h.userEarningText},
                                                         {"address", &h.UserAddressText}};
  for (const auto& [name, field] : fields) {
    if (key == name) *field = text;
  }
  rebuildBasicRows();
}

void CustomerForm::setRegion(std::string region) {
  holder_.userCity = std::move(region);
  rebuildBasicRows();
}

namespace {

// Rows for up to three numbers, "main" first, the add row while fewer than three.
std::vector<PhoneRow> rowsFor(const std::vector<std::string>& numbers) {
  std::vector<PhoneRow> rows;
  for (std::size_t i = 0; i < numbers.size() && i < kMaxPhoneRows; ++i) {
    rows.push_back({i == 0 ? kPhoneMain : kPhoneNormal, numbers[i]});
  }
  if (rows.empty()) rows.push_back({kPhoneMain, ""});
  if (rows.size() < kMaxPhoneRows) rows.push_back({kPhoneAdd, ""});
  return rows;
}

}  // namespace

void CustomerForm::phoneRowsFromRecord() {
  std::vector<std::string> numbers;
  hiddenPhones_.clear();
  if (record_.phones) {
    const auto& phones = *record_.phones;
    for (std::size_t i = 0; i < phones.size(); ++i) {
      if (i < kMaxPhoneRows) {
        numbers.push_back(textOr(phones[i].phoneNo));
      } else {
        hiddenPhones_.push_back(phones[i]);
      }
    }
  }
  setPhoneRows(rowsFor(numbers));
}

void CustomerForm::setPhoneRows(std::vector<PhoneRow> rows) {
  phoneRows_ = std::move(rows);
  std::vector<std::string> texts;
  for (const PhoneRow& row : phoneRows_) {
    if (row.kind == kPhoneAdd) continue;
    std::string text = cutToLimit(row.number, inputLimit(FormInput::Phone));
    if (!text.empty()) texts.push_back(std::move(text));
  }
  std::vector<PhoneModel> shown;
  if (isFromUpdate_) {
    std::vector<PhoneModel> all = record_.phones.value_or(std::vector<PhoneModel>{});
    const std::size_t n = all.size() - std::min(all.size(), hiddenPhones_.size());
    shown.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
    if (texts.size() < n) shown.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i < shown.size()) {
        shown[i].phoneNo = texts[i];
      } else {
        PhoneModel added;
        added.phoneNo = texts[i];
        shown.push_back(std::move(added));
      }
    }
  } else {
    if (phoneRows_.size() < 2) return;
    for (const std::string& text : texts) {
      PhoneModel added;
      added.phoneNo = text;
      shown.push_back(std::move(added));
    }
  }
  shown.insert(shown.end(), hiddenPhones_.begin(), hiddenPhones_.end());
  record_.phones = std::move(shown);
}

void CustomerForm::commitPhone(std::size_t index, std::string text) {
  if (index >= phoneRows_.size() || phoneRows_[index].kind == kPhoneAdd) return;
  std::vector<PhoneRow> rows = phoneRows_;
  rows[index].number = std::move(text);
  setPhoneRows(std::move(rows));
}

void CustomerForm::addPhoneRow() {
  std::vector<PhoneRow> rows = phoneRows_;
  auto add = std::find_if(rows.begin(), rows.end(), [](const PhoneRow& r) { return r.kind == kPhoneAdd; });
  if (add == rows.end()) return;
  rows.insert(add, PhoneRow{kPhoneNormal, ""});
  if (rows.size() > kMaxPhoneRows) rows.pop_back();
  setPhoneRows(std::move(rows));
}

void CustomerForm::removePhoneRow(std::size_t index) {
  if (index >= phoneRows_.size() || phoneRows_[index].kind != kPhoneNormal) return;
  std::vector<PhoneRow> rows = phoneRows_;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
  if (std::none_of(rows.begin(), rows.end(), [](const PhoneRow& r) { return r.kind == kPhoneAdd; })) {
    rows.push_back({kPhoneAdd, ""});
  }
  setPhoneRows(std::move(rows));
}

void CustomerForm::importContact(const std::string& familyName, const std::string& givenName,
                                 const std::vector<std::string>& numbers) {
  std::vector<std::string> cut;
  for (const std::string& number : numbers) cut.push_back(cutToLimit(number, inputLimit(FormInput::Phone)));
  setClientName(familyName + givenName);
  setPhoneRows(rowsFor(cut));
  rebuildBasicRows();
  goodsRowsFromRecord();
}

bool isFilled(const InfosModel& entry) {
  const bool firstLevel = entry.product && (!textOr(entry.product->productId).empty() ||
                                            !textOr(entry.product->productName).empty());
  return firstLevel || !textOr(entry.brand).empty() || !textOr(entry.remark).empty();
}

std::optional<std::string> purchaseDateText(const std::string& day, const std::string& zoneId) {
  platform::DateFormatter formatter("yyyy-MM-dd", "en_US_POSIX", zoneId);
  auto parsed = formatter.parse(day);
  if (!parsed.ok()) return std::nullopt;
  return std::to_string(static_cast<long long>(std::floor(*parsed)) * 1000);
}

std::string purchaseDay(const Text& millis, const std::string& zoneId) {
  if (!millis || millis->empty()) return "";
  char* end = nullptr;
  const long long value = std::strtoll(millis->c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return "";
  platform::DateFormatter formatter("yyyy-MM-dd", "en_US_POSIX", zoneId);
  return formatter.format(static_cast<double>(value) / 1000.0);
}

void CustomerForm::goodsRowsFromRecord() {
  std::vector<GoodsRow> wanted, bought;
  hiddenInfos_.clear();
  for (const InfosModel& entry : record_.infos.value_or(std::vector<InfosModel>{})) {
    const std::string& status = textOr(entry.purchaseStatus);
    if (status == kPurchaseBought) {
      bought.push_back({GoodsRow::Kind::Bought, entry});
    } else if (status == kPurchaseWanted) {
      wanted.push_back({GoodsRow::Kind::Wanted, entry});
    } else {
      hiddenInfos_.push_back(entry);
    }
  }
  std::vector<GoodsRow> rows = std::move(wanted);
  rows.push_back({GoodsRow::Kind::AddWanted, {}});
  rows.insert(rows.end(), bought.begin(), bought.end());
  rows.push_back({GoodsRow::Kind::AddBought, {}});
  setGoodsRows(std::move(rows));
}

void CustomerForm::setGoodsRows(std::vector<GoodsRow> rows) {
  goodsRows_ = std::move(rows);
  std::vector<InfosModel> infos;
  for (const GoodsRow& row : goodsRows_) {
    if (row.isGoods() && isFilled(row.entry)) infos.push_back(row.entry);
  }
  infos.insert(infos.end(), hiddenInfos_.begin(), hiddenInfos_.end());
  record_.infos = std::move(infos);
}

void CustomerForm::addGoodsRow(GoodsRow::Kind addRow) {
  std::vector<GoodsRow> rows = goodsRows_;
  GoodsRow row;
  if (addRow == GoodsRow::Kind::AddWanted) {
    row.kind = GoodsRow::Kind::Wanted;
    row.entry.purchaseStatus = kPurchaseWanted;
    rows.insert(rows.begin(), std::move(row));
  } else if (addRow == GoodsRow::Kind::AddBought) {
    row.kind = GoodsRow::Kind::Bought;
    row.entry.purchaseStatus = kPurchaseBought;
    const auto at = std::count_if(rows.begin(), rows.end(), [](const GoodsRow& r) {
      return r.kind == GoodsRow::Kind::Wanted || r.kind == GoodsRow::Kind::AddWanted;
    });
    rows.insert(rows.begin() + at, std::move(row));
  } else {
    return;
  }
  setGoodsRows(std::move(rows));
}

void CustomerForm::removeGoodsRow(std::size_t index) {
  if (index >= goodsRows_.size() || !goodsRows_[index].isGoods()) return;
  std::vector<GoodsRow> rows = goodsRows_;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
  chooseItemIndex_.reset();
  setGoodsRows(std::move(rows));
}

void CustomerForm::editGoods(std::size_t index, InfosModel entry) {
  if (index >= goodsRows_.size() || !goodsRows_[index].isGoods()) return;
  std::vector<GoodsRow> rows = goodsRows_;
  rows[index].entry = std::move(entry);
  setGoodsRows(std::move(rows));
}

namespace {

enum class Item { None, Date, FirstLevel, SecondLevel };

Item itemOf(const GoodsRow& row, std::size_t item) {
  if (row.kind == GoodsRow::Kind::Bought) {
    const Item items[] = {Item::Date, Item::FirstLevel, Item::SecondLevel};
    return item < 3 ? items[item] : Item::None;
  }
  if (row.kind == GoodsRow::Kind::Wanted) {
    const Item items[] = {Item::FirstLevel, Item::SecondLevel};
    return item < 2 ? items[item] : Item::None;
  }
  return Item::None;
}

// The first-level category the entry names (the last one, should several match).
const ProductModel* categoryOf(const std::vector<ProductModel>& categories, const InfosModel& entry) {
  if (!entry.product || !entry.product->productId) return nullptr;
  const ProductModel* found = nullptr;
  for (const ProductModel& c : categories) {
    if (c.productId == entry.product->productId) found = &c;
  }
  return found;
}

}  // namespace

PickerRequest CustomerForm::tapGoodsItem(std::size_t index, std::size_t item) {
  if (index >= goodsRows_.size()) return {};
  const GoodsRow& row = goodsRows_[index];
  chooseItemIndex_ = std::make_pair(index, item);
  switch (itemOf(row, item)) {
    case Item::Date:
      return {PickerRequest::Kind::Date, {}};
    case Item::FirstLevel:
      if (productModel_.empty()) break;
      return {PickerRequest::Kind::Categories, productModel_};
    case Item::SecondLevel: {
      const ProductModel* category = categoryOf(productModel_, row.entry);
      if (category == nullptr || !category->children || category->children->empty()) break;
      return {PickerRequest::Kind::Categories, *category->children};
    }
    case Item::None:
      break;
  }
  chooseItemIndex_.reset();
  return {};
}

void CustomerForm::chooseCategory(const ProductModel& chosen) {
  if (!chooseItemIndex_) return;
  const auto [index, item] = *chooseItemIndex_;
  chooseItemIndex_.reset();
  if (index >= goodsRows_.size()) return;
  std::vector<GoodsRow> rows = goodsRows_;
  InfosModel& entry = rows[index].entry;
  const Item kind = itemOf(rows[index], item);
  if (kind == Item::FirstLevel) {
    ProductModel product;
    product.productId = chosen.productId;
    product.parentId = chosen.productId;
    product.productName = chosen.productName;
    entry.product = std::move(product);
  } else if (kind == Item::SecondLevel && entry.product) {
    entry.product->children = std::vector<ProductModel>{chosen};
  } else {
    return;
  }
  setGoodsRows(std::move(rows));
}

void CustomerForm::chooseDate(const std::string& day, const std::string& zoneId) {
  if (!chooseItemIndex_) return;
  const std::size_t index = chooseItemIndex_->first;
  chooseItemIndex_.reset();
  if (index >= goodsRows_.size() || goodsRows_[index].kind != GoodsRow::Kind::Bought) return;
  auto millis = purchaseDateText(day, zoneId);
  if (!millis) return;
  std::vector<GoodsRow> rows = goodsRows_;
  rows[index].entry.purchaseDate = *millis;
  setGoodsRows(std::move(rows));
}

std::optional<platform::Dictionary> CustomerForm::prepareSubmit() {
  const std::vector<PhoneModel> phones = record_.phones.value_or(std::vector<PhoneModel>{});
  std::vector<std::string> distinct;
  for (const PhoneModel& phone : phones) {
    const std::string& number = textOr(phone.phoneNo);
    if (!number.empty() && std::find(distinct.begin(), distinct.end(), number) == distinct.end()) {
      distinct.push_back(number);
    }
  }
  if (textOr(record_.name).empty() || distinct.empty()) return std::nullopt;
  std::vector<PhoneModel> sent;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    PhoneModel entry;
    entry.phoneNo = distinct[i];
    if (i < phones.size()) {
      entry.customerPhoneId = phones[i].customerPhoneId;
      entry.customerId = phones[i].customerId;
    }
    sent.push_back(std::move(entry));
  }
  record_.phones = std::move(sent);
  return toJson(record_);
}

}  // namespace business::crm
