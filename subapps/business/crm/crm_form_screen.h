// CrmCreateUserViewController: the clerk's form for a new customer (from the
// list's add button, "新建客户") or a saved one (from the detail's "编辑",
// "编辑客户"). Four sections: the name (with the contact-book picture), the
// numbers, 基本信息 and 商品信息 (both collapsed at first, their headers
// open them). Every edit goes into the form's one record (CustomerForm),
// and the rows are rebuilt from it; "提交" sends it with saveOrUpdate and,
// on code "0", pops to the customer list. The category, date and region
// sheets slide up over a dimming view; the contact picker covers the form
// and its choice replaces the name and numbers. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/media/ui/contact_picker.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "subapps/business/crm/crm_form_model.h"
#include "subapps/business/crm/crm_form_rows.h"
#include "subapps/business/crm/crm_screens.h"
#include "subapps/business/crm/crm_sheets.h"

namespace business::crm {

// One object acts as data source and delegate for the table, the cells, the sheets and the contact
// picker, so all of their reports meet in the one form. It hands itself out through sharedAs, and
// therefore has to be owned by a shared_ptr before its view loads. Views are created in
// viewDidLoad or later, while the form exists from construction.
class CrmCreateUserViewController : public CRMBaseViewController,
                                    public platform::ui::OpenArgumentsReceiver,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::TextFieldDelegate,
                                    public InfoChooseTableViewCellDelegate,
                                    public UserPhoneTableViewCellDelegate,
                                    public UserShoppingInfoTableViewCellDelegate,
                                    public SelectPickerViewDelegate,
                                    public SelectDatePickerViewDelegate,
                                    public AddressPickerViewDelegate,
                                    public platform::media::ContactPickerDelegate {
 public:
  static constexpr char kClassName[] = "CrmCreateUserViewController";
  // Shown when prepareSubmit gives no record.
  static constexpr char kEmptyAlert[] = "姓名和电话号码不能为空";
  // For a request that failed; a reply with a bad code shows the server's message instead.
  static constexpr char kSubmitFailed[] = "提交失败";
  // For the region and category sheets; the date sheet brings its own height.
  static constexpr double kSheetHeight = 300;
  // Used both for raising the table and for lowering it, so the two moves cancel out.
  static constexpr double kKeyboardLift = 250;
  // The limit itself does not lift: a measured position has to be greater than this.
  static constexpr double kKeyboardLowY = 450;
  static constexpr double kKeyboardSeconds = 1.5;
  // The name row's contact-book picture.
  static constexpr int kPhoneBookTag = 1323;
  // The values are the table's section indexes. The order matters, because sections from
  // kBasicSection on are treated as those with a header, and the count has to match
  // numberOfSections.
  enum Section { kNameSection, kPhoneSection, kBasicSection, kGoodsSection };

  const char* className() const override { return kClassName; }
  // {"customerId", "customerData" (the record's JSON), "isFromUpdate"}.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  ~CrmCreateUserViewController() override;

  // The optional is filled at construction and setOpenArguments only replaces its value, so it can
  // be read without a check, even before the view loads.
  const CustomerForm& form() const { return *form_; }
  bool isFromUpdate() const { return form_->isFromUpdate(); }
  bool isUserInfoChecked() const { return userInfoChecked_; }
  bool isShopInfoChecked() const { return shopInfoChecked_; }
  bool isKeyBoardAdapt() const { return keyboardAdapt_; }
  // Null until viewDidLoad has run, like the region, date and dimming views below.
  platform::ui::TableView* tableView() const { return table_.get(); }
  // Points to the field of the latest name cell; a reload can replace it, so the pointer should
  // not be kept.
  platform::ui::TextField* userNameTextFiled() const { return nameField_.get(); }
  // Stays null until a product list with at least one entry has arrived.
  SelectPickerView* pickerView() const { return categoryPicker_.get(); }
  AddressPickerView* addressPickerView() const { return addressPicker_.get(); }
  SelectDatePickerView* datePickerView() const { return datePicker_.get(); }
  platform::ui::View* backGroundView() const { return dimming_.get(); }
  // Set from goPhoneBook until a contact is chosen or the picker is cancelled, otherwise null.
  platform::media::ContactPickerViewController* phoneBookVC() const { return phoneBook_.get(); }

  // The header's tap: opens or closes the section.
  void toggleSection(Section section);
  void goPhoneBook();
  void saveCustomer();
  // Does nothing when the screen is in no navigation stack.
  void goMianScreen();
  void keyboardWillShow();
  // Paired with keyboardWillShow through keyboardAdapt_; on its own it has no effect.
  void keyboardWillHide();

  // Table.
  std::size_t numberOfSections(platform::ui::TableView& table) override { return 4; }
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  // Acts on the add rows of the phone and goods sections; elsewhere a tap just ends the editing.
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  // The name field.
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

  // Rows.
  void checkViewDidCheck(InfoChooseTableViewCell& cell, const std::string& title,
                         const std::vector<CheckItem>& items) override;
  void checkViewDidInput(InfoChooseTableViewCell& cell, const std::string& key, const std::string& text) override;
  void districtTapped() override;
  // The index is the row's position in the form at the time the cell was built, as in the other
  // calls that carry one.
  void removeUserPhone(std::size_t index) override;
  void getUserphoneNo(const std::string& number, std::size_t index) override;
  void removeShoppingInfo(std::size_t index) override;
  void changeShoppingInfoWithDataIndex(std::size_t index, std::size_t item, const InfosModel& entry) override;
  void changeShoppingInfoData(std::size_t index, const InfosModel& entry) override;
  // Nothing to do when a goods input starts editing: the table is moved by the keyboard notices,
  // not by the cells.
  void textFieldBeginEdit() override {}

  // Sheets.
  void shopCancelBtnClick() override { hideSheet(*categoryPicker_); }
  void shopSureBtnClickReturn(const ProductModel& chosen) override;
  // A cancel hides the sheet and leaves the record as it was, so no reload is needed; the other
  // two sheets do the same.
  void dateCancelBtnClick() override { hideSheet(*datePicker_); }
  void dateSureBtnClickReturn(const std::string& day) override;
  void cancelBtnClick() override { hideSheet(*addressPicker_); }
  void sureBtnClickReturnProvince(const std::string& province, const std::string& city,
                                  const std::string& area) override;

  // The contact picker.
  void contactPickerDidSelectContact(platform::media::ContactPickerViewController& picker,
                                     const platform::media::Person& contact) override;
  void contactPickerDidCancel(platform::media::ContactPickerViewController& picker) override;

 private:
  void setupNavi();
  void setupTableView();
  // Deferred to the next turn of the main loop, so the table still shows the old rows when this
  // returns.
  void reload();
  void showSheet(CrmSheet& sheet);
  void hideSheet(CrmSheet& sheet);
  void loadProducts();
  std::shared_ptr<platform::ui::TableViewCell> nameCell(platform::ui::TableView& table);

  // Starts as an empty new-customer form, so a screen opened without arguments works. An optional
  // is used so that emplace can build a new form in its place.
  std::optional<CustomerForm> form_{std::in_place};
  // These two flags belong to the screen and not to the record: they set the row count and the
  // arrow, and are not submitted.
  bool userInfoChecked_ = false;
  bool shopInfoChecked_ = false;
  // True while the table is lifted for the keyboard.
  bool keyboardAdapt_ = false;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::TextField> nameField_;
  std::shared_ptr<SelectPickerView> categoryPicker_;
  std::shared_ptr<AddressPickerView> addressPicker_;
  std::shared_ptr<SelectDatePickerView> datePicker_;
  // In the view tree only while a sheet is open; held here so it can be inserted again.
  std::shared_ptr<platform::ui::View> dimming_;
  std::shared_ptr<platform::media::ContactPickerViewController> phoneBook_;
  std::shared_ptr<platform::ui::Button> submit_;
};

}  // namespace business::crm
