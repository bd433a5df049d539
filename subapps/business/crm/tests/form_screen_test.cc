// The customer form as the clerk drives it, against the peer's router: what
// a save sends and where it returns, the refusals, the rows and the three
// sheets, the contact picker, the keyboard rule, and goldens of each state.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/dates.h"
#include "platform/media/address_book.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/alert.h"
#include "subapps/business/crm/crm_form_screen.h"
#include "subapps/business/crm/tests/crm_screen_fixture.h"

namespace business::crm::testing {
namespace {

using Mode = testpeer::PeerCrmRouter::Mode;
using platform::media::AddressBook;
using platform::media::Person;

// Fixture for the form tests. The helpers return raw pointers into the screen on display, so a
// pointer taken before dropWindow() must not be used after it; each test opens its form anew once
// makeWindow() has run.
class CrmFormTest : public CrmScreensTest {
 protected:
  void SetUp() override {
    CrmScreensTest::SetUp();
    // Two groups of unequal size, so a second-level list shows by its length which parent it came
    // from: 2 entries under 鞋服, 1 under 家电.
    peer_.setProducts(platform::Array{
        platform::Dictionary{{"productId", "P1"},
                             {"productName", "鞋服"},
                             {"children", platform::Array{platform::Dictionary{{"productId", "P11"}, {"productName", "鞋子"}},
                                                          platform::Dictionary{{"productId", "P12"}, {"productName", "外套"}}}}},
        platform::Dictionary{{"productId", "P2"},
                             {"productName", "家电"},
                             {"children", platform::Array{platform::Dictionary{{"productId", "P21"}, {"productName", "空调"}}}}}});
  }
  // Null whenever another screen is on top, which lets the waits below use it as a condition
  // before they touch the form.
  CrmCreateUserViewController* top() const {
    return dynamic_cast<CrmCreateUserViewController*>(nav_->topViewController());
  }
  // The list, then its add button.
  CrmCreateUserViewController* openNew() {
    auto list = openList();
    list->addCustomer();
    // Three things must hold before a test may go on: the form is on top, the product tree has
    // been asked for, and the picker exists. The order of the && matters, since top() may still be
    // null on the first polls.
    EXPECT_TRUE(wait([&] { return top() && !peer_.requestsOf("getProducts").empty() && top()->pickerView(); }));
    return top();
  }
  // Opens the form directly with the arguments of an edit, without list or detail screen beneath
  // it. The local shared_ptr ends with this function, so the returned pointer relies on the shown
  // screen being held elsewhere.
  CrmCreateUserViewController* openEdit(const platform::Dictionary& record) {
    auto form = std::make_shared<CrmCreateUserViewController>();
    EXPECT_TRUE(form->setOpenArguments(platform::Dictionary{{"customerId", record["customerId"]},
                                                            {"customerData", record},
                                                            {"isFromUpdate", true}})
                    .isOk());
    show(form);
    EXPECT_TRUE(wait([&] { return form->pickerView() != nullptr; }));
    return form.get();
  }
  // Types into `field` as the clerk would and ends its editing.
  void typeInto(ui::View& field, const std::string& text) {
    // An ASSERT in a void helper leaves only the helper. The calling test runs on, so a field that
    // refuses the focus shows up there as a missing value as well.
    ASSERT_TRUE(field.becomeFirstResponder());
    ASSERT_TRUE(driver_.type(text));
    // Ending the editing is what hands the text over: the tests read the record and the phone rows
    // only after the field has lost the focus.
    field.resignFirstResponder();
    driver_.settle();
  }
  // Scrolls the row to the top before looking it up, so a row far down the form has a cell to
  // return. The result is null if the row is of another cell class. The scrolling is a side effect
  // that callers must reckon with: the keyboard test avoids this helper, and the goldens use it to
  // set the position.
  template <typename Cell>
  Cell* cell(CrmCreateUserViewController& form, std::size_t section, std::size_t row) {
    form.tableView()->layoutIfNeeded();
    driver_.scrollToRow(*form.tableView(), {section, row}, ui::TableViewScrollPosition::Top);
    driver_.settle();
    return dynamic_cast<Cell*>(form.tableView()->cellForRow({section, row}));
  }
  // An empty string leaves its field untouched rather than typing nothing into it. The number goes
  // into the first phone row, section 1 row 0.
  void fillNameAndNumber(CrmCreateUserViewController& form, const std::string& name, const std::string& number) {
    if (!name.empty()) typeInto(*form.userNameTextFiled(), name);
    if (!number.empty()) typeInto(*cell<UserPhoneTableViewCell>(form, 1, 0)->textField(), number);
  }
  // The title of the last visible dialog, or "" when there is none, so waiting for a non-empty
  // title is also waiting for the dialog to appear.
  std::string alertTitle() const {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogTitle();
  }
  // Calls back() without a check, so at least one save must have reached the peer before this is
  // used.
  platform::Value lastSaved() const { return peer_.requestsOf("saveOrUpdate").back().params; }
  // Reads the position only after the animations end; in mid-slide the frame would be neither the
  // hidden nor the shown one.
  double sheetY(const CrmSheet& sheet) {
    driver_.waitForAnimations();
    return sheet.frame().y();
  }
};

TEST_F(CrmFormTest, ANewCustomerIsSentWithEmptyAttributesAndJoinsTheList) {
  auto* form = openNew();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->title(), "新建客户");
  fillNameAndNumber(*form, "韩梅梅", "13512345678");
  form->saveCustomer();
  // Both halves are needed: the request shows that something was sent, and the single controller
  // shows that the form has left the stack on its own.
  ASSERT_TRUE(wait([&] { return nav_->viewControllers().size() == 1 && !peer_.requestsOf("saveOrUpdate").empty(); }));
  const platform::Value sent = lastSaved();
  // A new record must lack the key altogether. An id that is present marks an edit, and the peer
  // refuses one it does not know.
  EXPECT_FALSE(sent.dictionary().contains("customerId"));
  EXPECT_EQ(sent["name"].stringValue(), "韩梅梅");
  EXPECT_EQ(sent["phones"].array().size(), 1u);
  // Attributes the clerk never touched travel as "", not as missing keys. A missing key reads as a
  // null value here and would not equal "".
  for (const char* key : {"sex", "marry", "car", "children", "salary", "preAddress", "address"}) {
    EXPECT_EQ(sent[key], platform::Value("")) << key;
  }
  // The nested objects are compared whole, so an extra member fails too: with no ownership chosen,
  // houseCondition carries "own" and nothing else.
  EXPECT_EQ(sent["socialGroup"], platform::Value(platform::Dictionary{{"group", ""}, {"job", ""}}));
  EXPECT_EQ(sent["houseCondition"], platform::Value(platform::Dictionary{{"own", ""}}));
  auto* list = dynamic_cast<KTWCRMMianViewController*>(nav_->topViewController());
  ASSERT_NE(list, nullptr);
  // The list gets its rows from a reply that may come after the form has gone, hence a second wait
  // before front() is read.
  ASSERT_TRUE(wait([&] { return !list->dataList().empty(); }));
  EXPECT_EQ(list->dataList().front().name, "韩梅梅");
}

// Going from the name to a number keeps the number's keyboard: a finished
// text rebuilds no row.
TEST_F(CrmFormTest, TheNextFieldKeepsItsKeyboard) {
  auto* form = openNew();
  // Fetched before the name is finished, on purpose. Were the row rebuilt when the name field
  // ends, this pointer would no longer be the field that has the keyboard, and the checks below
  // would fail.
  ui::TextField* phone = cell<UserPhoneTableViewCell>(*form, 1, 0)->textField();
  ASSERT_TRUE(form->userNameTextFiled()->becomeFirstResponder());
  ASSERT_TRUE(driver_.type("韩梅梅"));
  ASSERT_TRUE(phone->becomeFirstResponder());
  driver_.settle();
  EXPECT_TRUE(phone->isFirstResponder());
  // Typed without focusing again, so the digits can land in the phone field only if it kept the
  // focus through the change.
  ASSERT_TRUE(driver_.type("135"));
  EXPECT_EQ(form->form().record().name, "韩梅梅");
  phone->resignFirstResponder();
  EXPECT_EQ(form->form().phoneRows()[0].number, "135");
}

TEST_F(CrmFormTest, WithoutNameOrNumberNothingIsSent) {
  // One case for each missing half: a name without a number, then a number without a name. Both
  // must give the same alert.
  const struct {
    const char* name;
    const char* number;
  } cases[] = {{"韩梅梅", ""}, {"", "13512345678"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused form stays open with its text, so the second case needs a new window; otherwise
    // the name typed in the first would make it complete.
    dropWindow();
    makeWindow();
    auto* form = openNew();
    fillNameAndNumber(*form, c.name, c.number);
    form->saveCustomer();
    driver_.settle();
    EXPECT_EQ(alertTitle(), CrmCreateUserViewController::kEmptyAlert);
    ASSERT_TRUE(driver_.pressDialogButton("确定"));
    driver_.waitForAnimations();
  }
  // Gives a save that was merely postponed a second to show itself. The count covers both cases,
  // as the peer outlives the windows.
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(peer_.requestsOf("saveOrUpdate").empty());
}

TEST_F(CrmFormTest, ARefusalShowsItsMessageAndAFailureSaysSo) {
  // The peer has no customer C404, so it answers the save with a normal reply that carries a
  // refusal and its message. The failure further down is different: there the HTTP request itself
  // fails.
  platform::Dictionary gone = fullCustomer("C404", "韩梅梅", "学生");
  auto* form = openEdit(gone);
  EXPECT_EQ(form->title(), "编辑客户");
  form->saveCustomer();
  ASSERT_TRUE(wait([&] { return !alertTitle().empty(); }));
  EXPECT_EQ(alertTitle(), "客户不存在");
  EXPECT_EQ(top(), form);
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  driver_.waitForAnimations();

  peer_.setMode(Mode::ServerError);
  form->saveCustomer();
  // Two requests: the refused one and this one. It proves that the form can send again after a
  // refusal, before the failure text is looked for.
  ASSERT_TRUE(runUntil([&] { return peer_.requestsOf("saveOrUpdate").size() == 2; }));
  ASSERT_TRUE(runUntil([&] { return driver_.findByText(CrmCreateUserViewController::kSubmitFailed) != nullptr; }));
  EXPECT_EQ(top(), form);
}

TEST_F(CrmFormTest, AnEditFromTheSearchReturnsToTheList) {
  peer_.setCustomers(kEmpNo, platform::Array{fullCustomer("C7", "赵敏", "学生")});
  auto list = openList();
  list->goSearchVC();
  ASSERT_TRUE(wait([&] { return nav_->viewControllers().size() == 2; }));
  auto* search = dynamic_cast<CRMSearchViewController*>(nav_->topViewController());
  ASSERT_TRUE(search->searchBar()->searchField().replaceCharacters({0, 0}, "鞋"));
  // Results alone are not enough: the tap on the row waits until the overlay is gone from the
  // search screen as well.
  ASSERT_TRUE(wait([&] { return !search->dataList().empty() && !overlayOn(*search); }));
  ASSERT_TRUE(driver_.tapText("赵敏"));
  ASSERT_TRUE(wait([&] { return nav_->viewControllers().size() == 3; }));
  dynamic_cast<CrmDetailViewController*>(nav_->topViewController())->updateCustomer();
  ASSERT_TRUE(wait([&] { return top() != nullptr && top()->pickerView(); }));
  auto* form = top();
  EXPECT_TRUE(form->isFromUpdate());
  EXPECT_EQ(form->userNameTextFiled()->text(), "赵敏");
  // Clears the loaded name first, so that the typed text becomes the whole name instead of being
  // added to 赵敏.
  form->userNameTextFiled()->setText("");
  typeInto(*form->userNameTextFiled(), "赵小敏");
  form->saveCustomer();
  // The stack held four screens: list, search, detail and form. Saving must drop the upper three
  // at once, not just the form, and the next check wants the same list object back, not a new one.
  ASSERT_TRUE(wait([&] { return nav_->viewControllers().size() == 1; }));
  EXPECT_EQ(nav_->topViewController(), list.get());
  EXPECT_EQ(lastSaved()["customerId"].stringValue(), "C7");
  EXPECT_EQ(peer_.customers(kEmpNo).at(0)["name"].stringValue(), "赵小敏");
}

TEST_F(CrmFormTest, TheBasicRowsFollowTheRecordAndTheRegionSheetFillsIt) {
  auto* form = openNew();
  form->toggleSection(CrmCreateUserViewController::kBasicSection);
  driver_.settle();
  // The section starts closed, so its rows exist only after the toggle. Twelve is the count while
  // no house is marked as owned; the choice below raises it to 15.
  EXPECT_EQ(form->tableView()->numberOfRowsInSection(2), 12u);
  auto* group = cell<InfoChooseTableViewCell>(*form, 2, 0);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->dataArr().size(), 5u);
  const double tops[] = {(90 - 42) / 2.0, (90 - 42) / 2.0 + 27};
  const double columns[] = {100, 190, 280};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(group->dataArr()[i]->frame().x(), columns[i % 3]) << i;
    EXPECT_EQ(group->dataArr()[i]->frame().y(), tops[i / 3]) << i;
  }
  auto* house = cell<InfoChooseTableViewCell>(*form, 2, 6);
  ASSERT_EQ(house->titleDic().key, "房子");
  // Options are chosen by tag, counted from kOptionTagBase, so the base itself is the first one,
  // 自有. Choosing it adds three rows, and the region row is looked up at index 13 with those in
  // place.
  house->check(InfoChooseTableViewCell::kOptionTagBase);
  driver_.settle();
  EXPECT_EQ(form->tableView()->numberOfRowsInSection(2), 15u);
  EXPECT_EQ(form->form().record().houseCondition->own, "自有");

  auto* region = cell<InfoChooseTableViewCell>(*form, 2, 13);
  ASSERT_EQ(region->titleDic().key, "city");
  EXPECT_EQ(region->regionLabel()->text(), InfoChooseTableViewCell::kRegionEmpty);
  AddressPickerView& sheet = *form->addressPickerView();
  // The hidden sheet rests at 603, which is 667 - 64, and rises by 300 to 303 when shown.
  EXPECT_EQ(sheetY(sheet), 603);
  ASSERT_TRUE(driver_.tap(*region->regionLabel()));
  EXPECT_EQ(sheetY(sheet), 303);
  // While the sheet is up the background view sits at index 1 of the form's subviews. Closing the
  // sheet takes it out of the view tree, so its superview is null again.
  EXPECT_EQ(form->view()->subviews().at(1).get(), form->backGroundView());
  // Moves only the first column, to its second province. City and area were not touched and must
  // fall back to the first entries of that province, which is why the expected text uses index 0
  // for both.
  sheet.addressPickerView().pickRow(1, 0);
  ASSERT_TRUE(driver_.tap(sheet.sureBtn()));
  EXPECT_EQ(sheetY(sheet), 603);
  EXPECT_EQ(form->backGroundView()->superview(), nullptr);
  const Province& second = sheet.pArr().at(1);
  // The three names are joined without any separator.
  EXPECT_EQ(form->form().record().preAddress, second.name + second.cities.at(0) + second.cityModels.at(0).areas.at(0));
  driver_.settle();
  EXPECT_EQ(cell<InfoChooseTableViewCell>(*form, 2, 13)->regionLabel()->text(), *form->form().record().preAddress);
}

TEST_F(CrmFormTest, GoodsRowsTakeTheCategoryAndDateSheets) {
  auto* form = openNew();
  form->toggleSection(CrmCreateUserViewController::kGoodsSection);
  driver_.settle();
  ASSERT_EQ(form->tableView()->numberOfRowsInSection(3), 2u);
  // The bought entry is added first because its add row is at index 1 only while no wanted entry
  // exists. Adding a wanted one first would push it down to index 2.
  form->didSelectRow(*form->tableView(), {3, 1});  // 添加已买商品
  driver_.settle();
  form->didSelectRow(*form->tableView(), {3, 0});  // 添加意向商品
  driver_.settle();
  // Two goods and the two add rows. The wanted entry is at index 0 and the bought one at index 2,
  // each followed by its add row.
  ASSERT_EQ(form->form().goodsRows().size(), 4u);
  auto* wanted = cell<UserShoppingInfoTableViewCell>(*form, 3, 0);
  ASSERT_NE(wanted->goodsView(), nullptr);
  // 224 / 6 is about 37.33, and 264 / 7 for the bought row below is about 37.71. Neither is exact
  // in binary, hence the tolerance.
  EXPECT_NEAR(wanted->goodsView()->cellHeight(), 224.0 / 6, 0.01);

  // A second level before a first does nothing; then 鞋服 and 外套.
  ASSERT_TRUE(driver_.tap(*wanted->goodsView()->itemLabel(1)));
  EXPECT_EQ(sheetY(*form->pickerView()), 603);
  ASSERT_TRUE(driver_.tap(*wanted->goodsView()->itemLabel(0)));
  EXPECT_EQ(sheetY(*form->pickerView()), 303);
  // Confirmed without moving the wheel, which takes the first entry, 鞋服. The two entries offered
  // next are its children.
  ASSERT_TRUE(driver_.tap(form->pickerView()->sureBtn()));
  driver_.settle();
  // The cell is looked up again after each confirmed sheet, since the pointer taken earlier need
  // not be the one that shows the new value.
  ASSERT_TRUE(driver_.tap(*cell<UserShoppingInfoTableViewCell>(*form, 3, 0)->goodsView()->itemLabel(1)));
  EXPECT_EQ(form->pickerView()->dataSource().size(), 2u);
  form->pickerView()->selectPickerView().pickRow(1, 0);
  ASSERT_TRUE(driver_.tap(form->pickerView()->sureBtn()));
  driver_.settle();
  EXPECT_EQ(cell<UserShoppingInfoTableViewCell>(*form, 3, 0)->goodsView()->itemLabel(1)->text(), "外套");

  // The bought row's date: today untouched, then the day picked, kept.
  auto* bought = cell<UserShoppingInfoTableViewCell>(*form, 3, 2);
  ASSERT_NE(bought->goodsView(), nullptr);
  EXPECT_NEAR(bought->goodsView()->cellHeight(), 264.0 / 7, 0.01);
  SelectDatePickerView& dates = *form->datePickerView();
  ASSERT_TRUE(driver_.tap(*bought->goodsView()->itemLabel(0)));
  // The date sheet is 215 high, so its shown position is 667 - 64 - 215 = 388, not the 303 of the
  // other two.
  EXPECT_EQ(sheetY(dates), 667 - 64 - 215);
  ASSERT_TRUE(driver_.tap(dates.sureBtn()));
  driver_.settle();
  const std::string today = platform::DateFormatter("yyyy-MM-dd", "en_US_POSIX", "").format(platform::wallNow());
  EXPECT_EQ(cell<UserShoppingInfoTableViewCell>(*form, 3, 2)->goodsView()->itemLabel(0)->text(), today);
  ASSERT_TRUE(driver_.tap(*cell<UserShoppingInfoTableViewCell>(*form, 3, 2)->goodsView()->itemLabel(0)));
  auto day = platform::DateFormatter("yyyy-MM-dd", "en_US_POSIX", "").parse("2026-03-15");
  ASSERT_TRUE(day.ok());
  // Picks a moment 3600 past the parsed start of the day, so the sheet has to reduce a time within
  // the day to its date.
  dates.datePicker().pickDate(*day + 3600);
  ASSERT_TRUE(driver_.tap(dates.sureBtn()));
  driver_.settle();
  EXPECT_EQ(dates.dateStr(), "2026-03-15");
  EXPECT_EQ(cell<UserShoppingInfoTableViewCell>(*form, 3, 2)->goodsView()->itemLabel(0)->text(), "2026-03-15");
  // The wanted entry is filled (a category), the bought one (a date alone) is not.
  const auto& infos = form->form().record().infos;
  ASSERT_TRUE(infos.has_value());
  ASSERT_EQ(infos->size(), 1u);
  // The record keeps the chosen branch, not the whole tree: 外套 is the second child in the peer's
  // products but the only one here, at index 0.
  EXPECT_EQ(infos->at(0).product->children->at(0).productName, "外套");
}

TEST_F(CrmFormTest, TheContactPickerCoversTheFormAndItsChoiceReplacesNameAndNumbers) {
  auto book = AddressBook::open();
  ASSERT_TRUE(book.ok());
  Person five;
  five.lastName = "林";
  five.firstName = "美华";
  // Five numbers, more than the form takes over. They differ in the last digit, which tells which
  // of them were kept.
  for (const char* n : {"1", "2", "3", "4", "5"}) five.phones.push_back({"手机", std::string("1370000000") + n});
  ASSERT_TRUE(book.value()->addPerson(five).isOk());
  ASSERT_TRUE(book.value()->save().isOk());

  auto* form = openNew();
  fillNameAndNumber(*form, "韩梅梅", "13512345678");
  form->goPhoneBook();
  driver_.waitForAnimations();
  ASSERT_EQ(nav_->presentedViewController(), form->phoneBookVC());
  ASSERT_TRUE(driver_.findByText("林 美华") != nullptr);
  ASSERT_TRUE(driver_.tapText(platform::media::ContactPickerViewController::kCancel));
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->presentedViewController(), nullptr);
  // Covered and uncovered, the form kept everything.
  EXPECT_EQ(form->form().record().name, "韩梅梅");
  EXPECT_EQ(form->form().record().phones->size(), 1u);

  form->goPhoneBook();
  driver_.waitForAnimations();
  ASSERT_TRUE(driver_.tapText("林 美华"));
  driver_.waitForAnimations();
  driver_.settle();
  EXPECT_EQ(nav_->presentedViewController(), nullptr);
  // The picker shows the name with a space, 林 美华; the form joins family and given name without
  // one.
  EXPECT_EQ(form->form().record().name, "林美华");
  // The first three of the five, up to the one ending in 3. The number typed earlier is gone, as
  // the choice replaces the rows instead of adding to them.
  ASSERT_EQ(form->form().phoneRows().size(), 3u);
  EXPECT_EQ(form->form().phoneRows()[2].number, "13700000003");
  EXPECT_EQ(form->userNameTextFiled()->text(), "林美华");
}

TEST_F(CrmFormTest, ALowAddressViewLiftsTheTableWhileTheKeyboardIsUp) {
  auto* form = openNew();
  form->toggleSection(CrmCreateUserViewController::kBasicSection);
  driver_.settle();
  // The street-address row low on the screen, 480 points down.
  ui::TableView& table = *form->tableView();
  // Scrolling to the row's top less 480 leaves the row 480 below the table's upper edge. A row at
  // 900, for example, would need an offset of 420.
  table.setContentOffset(ui::Point(0, table.rectForRow({2, 11}).y() - 480));
  driver_.settle();
  // Asks the table directly: cell() would scroll the row to the top, and the row has to stay low
  // for the table to be lifted.
  auto* address = dynamic_cast<InfoChooseTableViewCell*>(table.cellForRow({2, 11}));
  ASSERT_NE(address, nullptr);
  ASSERT_NE(address->textAdressView(), nullptr);
  // Measured before any notification, as the position the table must return to once the keyboard
  // hides.
  const double y = form->tableView()->frame().y();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Not editing: nothing moves.
  center.post(platform::UIKeyboardWillShowNotification);
  EXPECT_FALSE(form->isKeyBoardAdapt());
  ASSERT_TRUE(address->textAdressView()->becomeFirstResponder());
  driver_.settle();
  center.post(platform::UIKeyboardWillShowNotification);
  EXPECT_TRUE(form->isKeyBoardAdapt());
  driver_.waitForAnimations();
  // The lift is a fixed 250 points on the table's frame; the content offset set above is not what
  // is compared.
  EXPECT_EQ(form->tableView()->frame().y(), y - 250);
  center.post(platform::UIKeyboardWillHideNotification);
  driver_.waitForAnimations();
  EXPECT_EQ(form->tableView()->frame().y(), y);
  EXPECT_FALSE(form->isKeyBoardAdapt());
}

TEST_F(CrmFormTest, Goldens) {
  auto book = AddressBook::open();
  ASSERT_TRUE(book.ok());
  // Contacts with two, five and no numbers, so the picker's golden shows each kind.
  for (const auto& [family, given, count] : {std::tuple{"陈", "建国", 2}, std::tuple{"林", "美华", 5}, std::tuple{"何", "静", 0}}) {
    Person p;
    p.lastName = family;
    p.firstName = given;
    for (int i = 0; i < count; ++i) p.phones.push_back({"手机", "1390000000" + std::to_string(i)});
    ASSERT_TRUE(book.value()->addPerson(p).isOk());
  }
  ASSERT_TRUE(book.value()->save().isOk());

  auto* form = openNew();
  fillNameAndNumber(*form, "韩梅梅", "13512345678");
  golden("crm-form-new-375.png");
  form->toggleSection(CrmCreateUserViewController::kBasicSection);
  driver_.settle();
  cell<InfoChooseTableViewCell>(*form, 2, 6)->check(InfoChooseTableViewCell::kOptionTagBase);
  driver_.settle();
  // The result is dropped on purpose. The call is there to scroll the section's first row back to
  // the top, since choosing the house option left the table at row 6.
  cell<InfoChooseTableViewCell>(*form, 2, 0);
  golden("crm-form-expanded-375.png");
  ASSERT_TRUE(driver_.tap(*cell<InfoChooseTableViewCell>(*form, 2, 13)->regionLabel()));
  golden("crm-form-region-375.png");
  ASSERT_TRUE(driver_.tap(form->addressPickerView()->sureBtn()));
  // Closes the basic section again before the goods section opens, so its 15 rows do not stand
  // above the goods in the next pictures.
  form->toggleSection(CrmCreateUserViewController::kBasicSection);
  form->toggleSection(CrmCreateUserViewController::kGoodsSection);
  driver_.settle();
  form->didSelectRow(*form->tableView(), {3, 1});
  driver_.settle();
  form->didSelectRow(*form->tableView(), {3, 0});
  driver_.settle();
  ASSERT_TRUE(driver_.tap(*cell<UserShoppingInfoTableViewCell>(*form, 3, 0)->goodsView()->itemLabel(0)));
  golden("crm-form-category-375.png");
  ASSERT_TRUE(driver_.tap(form->pickerView()->sureBtn()));
  driver_.settle();
  ASSERT_TRUE(driver_.tap(*cell<UserShoppingInfoTableViewCell>(*form, 3, 2)->goodsView()->itemLabel(0)));
  golden("crm-form-date-375.png");
  ASSERT_TRUE(driver_.tap(form->datePickerView()->sureBtn()));
  driver_.settle();
  form->goPhoneBook();
  golden("crm-contact-picker-375.png");
  // Choosing a contact also dismisses the picker, so no presented screen is left when the window
  // is dropped for the edit picture.
  ASSERT_TRUE(driver_.tapText("陈 建国"));
  driver_.waitForAnimations();

  dropWindow();
  makeWindow();
  openEdit(fullCustomer("C1", "王芳", "退休"));
  golden("crm-form-edit-375.png");
}

}  // namespace
}  // namespace business::crm::testing
