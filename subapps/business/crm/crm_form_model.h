// The customer form's working state, apart from its views: the one record
// every edit goes into, the attribute holder and the rows rebuilt from them,
// the phone rows, and the submit's checks. The rows are always derived from
// the holder and the record, never the reverse, so a collapsed section still
// saves what was chosen in it. The form owns its record for its whole life:
// covering the form (the contact picker) loses nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text_utf16.h"
#include "platform/value.h"
#include "subapps/business/crm/crm_records.h"

namespace business::crm {

// ---- Length rules of the form's text inputs (UTF-16 units) ----
enum class FormInput { Name, Phone, Job, Brand, Area, Income, Address, Remark };
std::size_t inputLimit(FormInput input);

struct EditVerdict {
  bool accept = false;
  bool endEditing = false;  // "\n": the field resigns
  friend bool operator==(const EditVerdict&, const EditVerdict&) = default;
};
// Whether replacing `range` of `current` by `replacement` is taken: "\n" ends
// editing and is refused; a deletion always passes; anything else only while
// the result stays within the input's limit (a longer paste is refused whole).
EditVerdict checkEdit(FormInput input, std::string_view current, platform::ui::TextRange range,
                      std::string_view replacement);
// The first `limit` UTF-16 units, never splitting a character.
std::string cutToLimit(std::string_view text, std::size_t limit);

// ---- Basic-information rows ----
struct BasicRow {
  enum class Kind { Option, Input, Heading };
  Kind kind = Kind::Heading;
  std::string key;                   // option/heading title, or the input key
  std::vector<std::string> options;  // option rows only
  std::string value;                 // checked option text or input text
  friend bool operator==(const BasicRow&, const BasicRow&) = default;
};

// One option item as the choice row reports it.
struct CheckItem {
  std::string contentText;
  bool isChecked = false;
};

// ---- Phone rows ----
inline constexpr char kPhoneMain[] = "main";
inline constexpr char kPhoneNormal[] = "normal";
inline constexpr char kPhoneAdd[] = "add";
inline constexpr std::size_t kMaxPhoneRows = 3;

struct PhoneRow {
  std::string kind;
  std::string number;
  friend bool operator==(const PhoneRow&, const PhoneRow&) = default;
};

// ---- Goods rows ----
struct GoodsRow {
  enum class Kind { Wanted, AddWanted, Bought, AddBought };
  Kind kind = Kind::AddWanted;
  InfosModel entry;  // goods rows only
  bool isGoods() const { return kind == Kind::Wanted || kind == Kind::Bought; }
};

// An entry worth saving: a first-level category chosen, or a brand or a
// remark typed. A date alone does not count.
bool isFilled(const InfosModel& entry);

// What a tapped goods item asks for.
struct PickerRequest {
  enum class Kind { None, Date, Categories };
  Kind kind = Kind::None;
  std::vector<ProductModel> categories;  // the picker's rows
};

// The day "yyyy-MM-dd" at local midnight in `zoneId` (empty: the device's),
// as decimal milliseconds since 1970; none for text of another form.
std::optional<std::string> purchaseDateText(const std::string& day, const std::string& zoneId = "");
// The entry's day back as "yyyy-MM-dd", "" when it has none.
std::string purchaseDay(const Text& millis, const std::string& zoneId = "");

class CustomerForm {
 public:
  // A new customer.
  CustomerForm();
  // Editing a saved customer.
  CustomerForm(std::string customerId, ContentDataModel record);

  bool isFromUpdate() const { return isFromUpdate_; }
  const std::string& customerId() const { return customerId_; }
  const ContentDataModel& record() const { return record_; }
  const UserBasicInfoModel& holder() const { return holder_; }
  const std::vector<BasicRow>& basicRows() const { return basicRows_; }
  const std::vector<PhoneRow>& phoneRows() const { return phoneRows_; }
  const std::string& clientName() const { return clientName_; }

  void setClientName(std::string name);

  // A choice row changed: the holder takes the last checked item's text, or
  // "" when none is checked.
  void didCheck(const std::string& title, const std::vector<CheckItem>& items);
  // An input row changed ("jobInput", "houseSquare", "earning", "address").
  void didInput(const std::string& key, std::string text);
  // The region picker's answer.
  void setRegion(std::string region);

  // Phone rows: commit a typed number, tap the add row, remove a row.
  void commitPhone(std::size_t index, std::string text);
  void addPhoneRow();
  void removePhoneRow(std::size_t index);
  // A contact chosen in the picker: name and its first three numbers.
  void importContact(const std::string& familyName, const std::string& givenName,
                     const std::vector<std::string>& numbers);

  // Goods rows: the wanted rows, their add row, the bought rows, their add row.
  const std::vector<GoodsRow>& goodsRows() const { return goodsRows_; }
  void setProducts(std::vector<ProductModel> firstLevel) { productModel_ = std::move(firstLevel); }
  const std::vector<ProductModel>& products() const { return productModel_; }
  void addGoodsRow(GoodsRow::Kind addRow);
  void removeGoodsRow(std::size_t index);
  void editGoods(std::size_t index, InfosModel entry);
  // An item of goods row `index` tapped (bought: 0 date, 1 first level,
  // 2 second level; wanted: 0 first level, 1 second level).
  PickerRequest tapGoodsItem(std::size_t index, std::size_t item);
  // The pickers' answers for the item last tapped.
  void chooseCategory(const ProductModel& chosen);
  void chooseDate(const std::string& day, const std::string& zoneId = "");
  void cancelPicker() { chooseItemIndex_.reset(); }

  // The record to send, with its numbers made distinct (phone records reused
  // by position), or none when the name or every number is empty.
  std::optional<platform::Dictionary> prepareSubmit();

 private:
  void rebuildBasicRows();
  void setPhoneRows(std::vector<PhoneRow> rows);
  void phoneRowsFromRecord();
  void goodsRowsFromRecord();
  void setGoodsRows(std::vector<GoodsRow> rows);

  bool isFromUpdate_ = false;
  std::string customerId_;
  ContentDataModel record_;
  UserBasicInfoModel holder_;
  std::string clientName_;
  std::vector<BasicRow> basicRows_;
  std::vector<PhoneRow> phoneRows_;
  // Numbers past the three shown: kept in the record after the shown ones.
  std::vector<PhoneModel> hiddenPhones_;
  std::vector<GoodsRow> goodsRows_;
  // Entries neither wanted nor bought: never shown, kept in the record.
  std::vector<InfosModel> hiddenInfos_;
  std::vector<ProductModel> productModel_;
  std::optional<std::pair<std::size_t, std::size_t>> chooseItemIndex_;
};

}  // namespace business::crm
