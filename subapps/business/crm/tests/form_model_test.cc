// The customer form's working record: every edit lands in the record, the
// rows are rebuilt from it, and the submit sends what the peer must receive.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "subapps/business/crm/crm_form_model.h"

namespace business::crm {
namespace {

namespace ui = platform::ui;

// Turns a refused submit into "none", which is no valid JSON and so can't be mistaken for a record
// that was sent.
std::string sent(CustomerForm& form) {
  auto dict = form.prepareSubmit();
  return dict ? *platform::writeJson(platform::Value(*dict)) : "none";
}

// The unchecked "x" comes first, so a form that took the first item instead of the checked one
// would fail.
std::vector<CheckItem> checked(const std::string& text) { return {{"x", false}, {text, true}}; }

PhoneModel phone(const char* no, const char* id) {
  PhoneModel p;
  p.phoneNo = no;
  // An id marks a number the peer already knows; numbers typed into the form have none.
  p.customerPhoneId = id;
  p.customerId = "C1";
  return p;
}

ContentDataModel saved(std::vector<PhoneModel> phones) {
  ContentDataModel r;
  r.customerId = "C1";
  r.name = "张三";
  r.phones = std::move(phones);
  return r;
}

std::vector<std::string> kinds(const CustomerForm& form) {
  std::vector<std::string> out;
  for (const PhoneRow& row : form.phoneRows()) out.push_back(row.kind);
  return out;
}

TEST(CrmFormModel, NewCustomerSendsEmptyAttributesAndNoId) {
  CustomerForm form;
  form.setClientName("李四");
  form.commitPhone(0, "13800000000");
  // Compares the whole text, so key order counts too. Untouched attributes go out as empty
  // strings, but the house holds only "own", and neither the customer nor the phone carries an id.
  EXPECT_EQ(sent(form),
            R"({"infos":[],"phones":[{"phoneNo":"13800000000"}],"name":"李四","socialGroup":{"group":"","job":""},)"
            R"("sex":"","marry":"","car":"","children":"","houseCondition":{"own":""},"salary":"",)"
            R"("preAddress":"","address":""})");
}

// The house choice decides which rows follow it: owning adds three to the basic 12, making 15, and
// "其它" adds one, making 13. Values behind rows that disappear stay in the record.
TEST(CrmFormModel, HouseChoiceShapesRowsAndKeepsEarlierValues) {
  CustomerForm form;
  EXPECT_EQ(form.basicRows().size(), 12u);
  form.didCheck("房子", checked("自有"));
  ASSERT_EQ(form.basicRows().size(), 15u);
  EXPECT_EQ(form.basicRows()[7].key, "装修性质");
  form.didCheck("装修性质", checked("已装修"));
  form.didCheck("住房格局", checked(">四室"));
  form.didInput("houseSquare", "90");
  form.didCheck("房子", checked("其它"));
  ASSERT_EQ(form.basicRows().size(), 13u);
  EXPECT_EQ(form.basicRows()[7].key, "住房性质");
  form.didCheck("房子", checked("自有"));
  // The house went from own to other and back. The three values entered the first time must still
  // be there without being entered again.
  const HouseModel& house = *form.record().houseCondition;
  EXPECT_EQ(house.decoration, "已装修");
  EXPECT_EQ(house.structure, ">四室");
  EXPECT_EQ(house.houseSpace, "90");
  EXPECT_EQ(form.basicRows()[8].value, ">四室");
  // Un-checking clears the attribute.
  form.didCheck("性别", checked("女"));
  // A list with nothing checked is an answer too: the attribute becomes an empty string and does
  // not keep "女".
  form.didCheck("性别", {{"男", false}, {"女", false}});
  EXPECT_EQ(form.record().sex, "");
  EXPECT_EQ(form.basicRows().back().key, "address");
}

TEST(CrmFormModel, EditedRecordFillsHolderAndRows) {
  ContentDataModel r = saved({phone("A", "P1")});
  r.sex = "男";
  r.preAddress = "北京市 北京市 东城区";
  CustomerForm form("C1", r);
  EXPECT_EQ(form.clientName(), "张三");
  EXPECT_EQ(form.basicRows()[2].value, "男");
  EXPECT_EQ(form.holder().userCity, "北京市 北京市 东城区");
  // One saved number leaves room for more, so the add row follows it with an empty number.
  EXPECT_EQ(form.phoneRows(), (std::vector<PhoneRow>{{kPhoneMain, "A"}, {kPhoneAdd, ""}}));
}

// Ids belong to positions, not to numbers: the numbers left after dropping blanks and repeats take
// the saved ids in order.
TEST(CrmFormModel, SubmitReusesPhoneRecordsByPosition) {
  // In the first case the rows become A, A, B. The second A is dropped, so B moves up to position
  // two and keeps P2. In the second case B is the only number left and takes P1. In the third, C
  // finds no saved record at position three and goes out without ids.
  const struct {
    const char* name;
    std::vector<std::pair<std::size_t, const char*>> commits;  // index, text
    bool addRow;
    const char* phones;
  } cases[] = {
      {"duplicates sent once", {{0, "A"}, {1, "A"}}, true, R"([{"phoneNo":"A","customerPhoneId":"P1","customerId":"C1"},{"phoneNo":"B","customerPhoneId":"P2","customerId":"C1"}])"},
      {"first row cleared", {{0, ""}}, false, R"([{"phoneNo":"B","customerPhoneId":"P1","customerId":"C1"}])"},
      {"third number appended", {}, true, R"([{"phoneNo":"A","customerPhoneId":"P1","customerId":"C1"},{"phoneNo":"B","customerPhoneId":"P2","customerId":"C1"},{"phoneNo":"C"}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CustomerForm form("C1", saved({phone("A", "P1"), phone("B", "P2")}));
    for (const auto& [index, text] : c.commits) form.commitPhone(index, text);
    if (c.addRow) {
      form.addPhoneRow();
      // Index 2 is the row just added, after the two saved ones. Cases with earlier commits type
      // "B" there, the other types "C".
      form.commitPhone(2, std::string(c.commits.empty() ? "C" : "B"));
    }
    const std::string json = sent(form);
    EXPECT_NE(json.find(std::string("\"phones\":") + c.phones), std::string::npos) << json;
  }
}

// The form shows at most three numbers, but a saved fourth must survive an edit.
TEST(CrmFormModel, MoreThanThreeNumbersShowThreeAndKeepTheRest) {
  CustomerForm form("C1", saved({phone("A", "P1"), phone("B", "P2"), phone("C", "P3"), phone("D", "P4")}));
  EXPECT_EQ(form.phoneRows(),
            (std::vector<PhoneRow>{{kPhoneMain, "A"}, {kPhoneNormal, "B"}, {kPhoneNormal, "C"}}));
  // Clearing B leaves A, C and D. D was never on a row, so it keeps its own id P4 and does not
  // take P3 by position.
  form.commitPhone(1, "");
  ASSERT_EQ(form.record().phones->size(), 3u);
  EXPECT_EQ((*form.record().phones)[1].phoneNo, "C");
  EXPECT_EQ((*form.record().phones)[2].customerPhoneId, "P4");
  EXPECT_EQ((*form.record().phones)[2].phoneNo, "D");
}

// The add row is there only while fewer than three numbers are shown, so adding the third removes
// it and removing one brings it back.
TEST(CrmFormModel, AddRowGoesAtThreeNumbersAndComesBack) {
  CustomerForm form;
  form.addPhoneRow();
  EXPECT_EQ(kinds(form), (std::vector<std::string>{kPhoneMain, kPhoneNormal, kPhoneAdd}));
  form.addPhoneRow();
  EXPECT_EQ(kinds(form), (std::vector<std::string>{kPhoneMain, kPhoneNormal, kPhoneNormal}));
  form.removePhoneRow(1);
  EXPECT_EQ(kinds(form), (std::vector<std::string>{kPhoneMain, kPhoneNormal, kPhoneAdd}));
  form.removePhoneRow(0);  // the main row has no remove image
  EXPECT_EQ(form.phoneRows().size(), 3u);
}

// Importing a contact overwrites the name and fills the number rows from the top, up to three. The
// table covers too many numbers, two numbers and none.
TEST(CrmFormModel, ContactImport) {
  const std::string longNumber(25, '1');
  const struct {
    std::vector<std::string> numbers;
    std::vector<std::string> kinds;
  } cases[] = {
      {{"1", "2", "3", "4", "5"}, {kPhoneMain, kPhoneNormal, kPhoneNormal}},
      {{longNumber, "+86 139-0000"}, {kPhoneMain, kPhoneNormal, kPhoneAdd}},
      {{}, {kPhoneMain, kPhoneAdd}},
  };
  for (const auto& c : cases) {
    CustomerForm form("C1", saved({phone("A", "P1")}));
    form.importContact("王", "小明", c.numbers);
    EXPECT_EQ(form.clientName(), "王小明");
    EXPECT_EQ(form.record().name, "王小明");
    EXPECT_EQ(kinds(form), c.kinds);
    // With no numbers there is no first entry to compare, so only the name and the row kinds are
    // checked.
    if (!c.numbers.empty()) {
      EXPECT_EQ(form.phoneRows()[0].number, cutToLimit(c.numbers[0], 20));
      // The imported number replaces the text of the saved phone record, whose id stays, so the
      // peer sees a changed number and not a new one.
      EXPECT_EQ((*form.record().phones)[0].customerPhoneId, "P1");
    }
  }
  CustomerForm form;
  form.importContact("王", "", {longNumber});
  // The 25 digits are cut to 20. Import shortens a long number, while typing past the limit is
  // refused outright.
  EXPECT_EQ(form.phoneRows()[0].number, std::string(20, '1'));
}

TEST(CrmFormModel, SubmitRefusesMissingNameOrNumber) {
  CustomerForm noNumber;
  noNumber.setClientName("李四");
  EXPECT_FALSE(noNumber.prepareSubmit());
  CustomerForm noName;
  noName.commitPhone(0, "1");
  EXPECT_FALSE(noName.prepareSubmit());
  // Clearing a committed number must count as having none. Otherwise the name set next would let
  // the submit through.
  noName.commitPhone(0, "");
  noName.setClientName("李四");
  EXPECT_FALSE(noName.prepareSubmit());
}

// Limits apply to the length after the edit: current length, less the replaced range, plus the
// replacement. A remark of 50 with one character replaced stays at 50 and passes; one more
// appended makes 51 and fails.
TEST(CrmFormModel, LengthRules) {
  // Twenty characters but 60 bytes in UTF-8. Ranges and limits count UTF-16 units, so cutting to
  // 19 characters below takes 3 * 19 bytes. The emoji counts as two units: 19 + 2 = 21 is over the
  // limit of 20.
  const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
  // The first flag of the verdict says whether the edit is applied. The second is set only in the
  // line-break case, where the text stays unchanged.
  const struct {
    FormInput input;
    std::string current;
    ui::TextRange range;
    std::string replacement;
    EditVerdict verdict;
  } cases[] = {
      {FormInput::Name, twenty, {20, 0}, "a", {false, false}},
      {FormInput::Name, twenty, {19, 1}, "", {true, false}},
      {FormInput::Name, twenty.substr(0, 3 * 19), {19, 0}, "a", {true, false}},
      {FormInput::Name, "", {0, 0}, std::string(21, 'a'), {false, false}},
      {FormInput::Name, "", {0, 0}, "\n", {false, true}},
      {FormInput::Phone, std::string(19, '1'), {19, 0}, "😀", {false, false}},  // two units
      {FormInput::Area, std::string(9, '1'), {9, 0}, "1", {true, false}},
      {FormInput::Income, std::string(10, '1'), {10, 0}, "1", {false, false}},
      {FormInput::Address, std::string(49, 'a'), {49, 0}, "a", {true, false}},
      {FormInput::Remark, std::string(50, 'a'), {0, 1}, "b", {true, false}},
      {FormInput::Remark, std::string(50, 'a'), {50, 0}, "b", {false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current + " + " + c.replacement);
    EXPECT_EQ(checkEdit(c.input, c.current, c.range, c.replacement), c.verdict);
  }
  // Job and Brand do not appear in the table, so their limits are checked directly.
  EXPECT_EQ(inputLimit(FormInput::Job), 20u);
  EXPECT_EQ(inputLimit(FormInput::Brand), 20u);
}

ProductModel category(const char* id, const char* name, std::vector<ProductModel> children = {}) {
  ProductModel p;
  p.productId = id;
  p.productName = name;
  // Without children the optional stays unset, which is not the same as an empty list.
  if (!children.empty()) p.children = std::move(children);
  return p;
}

// Offers one category with two children and one with none, so both shapes of a first-level choice
// can be tested.
class CrmFormGoods : public ::testing::Test {
 protected:
  CrmFormGoods() {
    form.setProducts({category("10", "鞋", {category("11", "跑鞋"), category("12", "凉鞋")}), category("20", "服装")});
  }
  std::vector<GoodsRow::Kind> kinds() const {
    std::vector<GoodsRow::Kind> out;
    for (const GoodsRow& row : form.goodsRows()) out.push_back(row.kind);
    return out;
  }
  CustomerForm form;
};

using K = GoodsRow::Kind;

// From the two add rows, the steps give wanted-add, bought, bought-add; then a wanted row on top;
// then a second bought row directly under the wanted-add row.
TEST_F(CrmFormGoods, RowsInsertWantedAtTopAndBoughtUnderTheWantedAddRow) {
  EXPECT_EQ(kinds(), (std::vector<K>{K::AddWanted, K::AddBought}));
  form.addGoodsRow(K::AddBought);
  form.addGoodsRow(K::AddWanted);
  form.addGoodsRow(K::AddBought);
  EXPECT_EQ(kinds(), (std::vector<K>{K::Wanted, K::AddWanted, K::Bought, K::Bought, K::AddBought}));
  // Blank rows exist only on screen. The record gets an entry once a row has enough content.
  EXPECT_TRUE(form.record().infos->empty());
  form.removeGoodsRow(2);
  EXPECT_EQ(form.goodsRows().size(), 4u);
}

TEST_F(CrmFormGoods, CategoriesAndFilledRule) {
  form.addGoodsRow(K::AddWanted);
  // A second level before a first does nothing.
  EXPECT_EQ(form.tapGoodsItem(0, 1).kind, PickerRequest::Kind::None);
  // The tap also remembers which row and level are being edited: chooseCategory() and chooseDate()
  // take no row and apply to the last tap.
  const PickerRequest first = form.tapGoodsItem(0, 0);
  ASSERT_EQ(first.categories.size(), 2u);
  form.chooseCategory(first.categories[0]);  // "鞋": one character, still saved
  ASSERT_EQ(form.record().infos->size(), 1u);
  const PickerRequest second = form.tapGoodsItem(0, 1);
  ASSERT_EQ(second.categories.size(), 2u);
  form.chooseCategory(second.categories[1]);
  // The name shown is that of the second level when one has been chosen, not "鞋".
  EXPECT_EQ(goodsName(form.record().infos->at(0)), "凉鞋");
  // The last tap was on the second level, so the first must be tapped again before a first-level
  // category is chosen.
  form.tapGoodsItem(0, 0);
  form.chooseCategory(first.categories[1]);  // a new first level clears the second
  const ProductModel& product = *form.record().infos->at(0).product;
  EXPECT_EQ(product.productName, "服装");
  // The parent id is the chosen category's own id, so it must have moved on from "10" along with
  // the name.
  EXPECT_EQ(product.parentId, "20");
  EXPECT_FALSE(product.children);

  // A date alone is not enough; a brand is.
  form.addGoodsRow(K::AddBought);
  // Row 2 is the new bought row: row 0 is the wanted one and row 1 its add row. On a bought row
  // item 0 asks for a date, not a category.
  EXPECT_EQ(form.tapGoodsItem(2, 0).kind, PickerRequest::Kind::Date);
  form.chooseDate("2026-03-15", "Asia/Shanghai");
  // Still only the wanted entry: the date is kept on the row but does not reach the record yet.
  EXPECT_EQ(form.record().infos->size(), 1u);
  InfosModel entry = form.goodsRows()[2].entry;
  // Milliseconds at the start of the day in the given zone: midnight on 15 March in Shanghai is
  // 16:00 UTC on the 14th. Reading it back in UTC would give the wrong day.
  EXPECT_EQ(entry.purchaseDate, "1773504000000");
  EXPECT_EQ(purchaseDay(entry.purchaseDate, "Asia/Shanghai"), "2026-03-15");
  entry.brand = "李宁";
  form.editGoods(2, entry);
  EXPECT_EQ(form.record().infos->size(), 2u);
}

// An entry whose status has no section in the form gets no row, yet it must stay in the record so
// that saving does not lose it.
TEST(CrmFormModel, OtherPurchaseStatusesStayInTheRecord) {
  ContentDataModel r = saved({phone("A", "P1")});
  InfosModel odd, bought;
  odd.purchaseStatus = "3";
  odd.purchaseInfoId = "I9";
  bought.purchaseStatus = kPurchaseBought;
  bought.brand = "安踏";
  r.infos = std::vector<InfosModel>{odd, bought};
  CustomerForm form("C1", r);
  ASSERT_EQ(form.goodsRows().size(), 3u);  // add wanted, bought, add bought
  ASSERT_EQ(form.record().infos->size(), 2u);
  // Entries with rows come first and the others follow, so the two have swapped places compared
  // with the saved record.
  EXPECT_EQ(form.record().infos->at(0).brand, "安踏");
  EXPECT_EQ(form.record().infos->at(1).purchaseInfoId, "I9");
}

}  // namespace
}  // namespace business::crm
