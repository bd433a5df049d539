/*
 * Shows one customer record as a four-section table and writes edits back into that record, held
 * in form_. Cells are drawn from the form and report changes through delegate calls, mostly with a
 * row index; the form is changed, and the table is reloaded where the rows or their look differ.
 * Picker sheets take the same path: the form says which sheet a goods tap needs, and the sheet's
 * answer goes into the form before the sheet hides. setOpenArguments has to run before
 * viewDidLoad, which reads the form for its title and requests the products it needs.
 */
#include "subapps/business/crm/crm_form_screen.h"

#include <functional>

#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/alert.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/window.h"
#include "subapps/business/crm/crm_data_tool.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business::crm {

namespace ui = platform::ui;

namespace {

const ui::Color kHeaderLine = ui::Color::rgb255(217, 217, 217);

// The whole message goes in the title with an empty body. The empty delegate pointer means that
// nobody is told when the button is pressed.
void alertTitled(const std::string& title) {
  auto alert = std::make_shared<ui::AlertView>(title, "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
}

// The first multi-line input holding the keyboard under `view`.
ui::TextView* editingTextView(ui::View& view) {
  // The view itself is tested before its children, so the search goes depth first and also works
  // when called on the text view directly.
  if (auto* text = dynamic_cast<ui::TextView*>(&view); text && text->isFirstResponder()) return text;
  for (const auto& child : view.subviews()) {
    if (auto* found = editingTextView(*child)) return found;
  }
  return nullptr;
}

}  // namespace

CrmCreateUserViewController::~CrmCreateUserViewController() {
  // The two keyboard observers were registered under this pointer, so one call drops both. Their
  // blocks hold the screen weakly and do nothing if it is already gone.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::Status CrmCreateUserViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // Without the flag the default form stays in place, which makes this a new customer, and the
  // other arguments are ignored.
  if (!arguments["isFromUpdate"].boolValue()) return platform::Status();
  // Replaces the whole form, so products or edits already put into the earlier one would be lost.
  // Customer data that is no JSON object becomes a record with its fields absent.
  form_.emplace(arguments["customerId"].stringValue(), customerFromJson(arguments["customerData"]));
  return platform::Status();
}

void CrmCreateUserViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::rgb255(249, 249, 249));
  setupNavi();
  setupTableView();
  const ui::Rect s = ui::Screen::bounds();
  // The sheets are created with their top edge at the screen height less kBarsAbove. The category
  // sheet in loadProducts uses the same value and has to stay in step with it.
  const double below = s.height() - CrmSheet::kBarsAbove;
  addressPicker_ = AddressPickerView::initWithFrame(ui::Rect(0, below, s.width(), kSheetHeight));
  addressPicker_->setDelegate(sharedAs<AddressPickerViewDelegate>());
  view()->addSubview(addressPicker_);
  datePicker_ = SelectDatePickerView::initWithDatePicker(ui::Rect(0, below, s.width(), SelectDatePickerView::kHeight));
  datePicker_->setDelegate(sharedAs<SelectDatePickerViewDelegate>());
  view()->addSubview(datePicker_);
  // Built here but not added to the view: showSheet inserts it when a sheet opens. The table goes
  // in first and the sheets later, and the insertion index there relies on that order.
  dimming_ = std::make_shared<ui::View>(s);
  dimming_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  loadProducts();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Weak, because the notification center keeps the blocks; a strong pointer would keep the screen
  // alive and its destructor, which removes them, would never run.
  std::weak_ptr<CrmCreateUserViewController> weak = sharedAs<CrmCreateUserViewController>();
  center.addObserver(this, platform::UIKeyboardWillShowNotification, platform::Value(),
                     [weak](const platform::Notification&) {
                       if (auto self = weak.lock()) self->keyboardWillShow();
                     });
  center.addObserver(this, platform::UIKeyboardWillHideNotification, platform::Value(),
                     [weak](const platform::Notification&) {
                       if (auto self = weak.lock()) self->keyboardWillHide();
                     });
}

void CrmCreateUserViewController::viewWillDisappear(bool) {
  // The record stays: a covering picker hands nothing back on cancel.
  if (isViewLoaded()) ui::ProgressOverlay::hideFor(*view(), true);
}

void CrmCreateUserViewController::setupNavi() {
  // The form decides the title, so it must already have been replaced for an update by the time
  // this runs.
  const char* title = form_->isFromUpdate() ? "编辑客户" : "新建客户";
  setTitle(title);
  setNaviTitle(*this, title);
  submit_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 60, 30));
  submit_->setTitle(std::string("提交"));
  submit_->setTitleColor(ui::Color::whiteColor());
  std::weak_ptr<CrmCreateUserViewController> weak = sharedAs<CrmCreateUserViewController>();
  // The button is owned by this screen, so a strong capture in its tap handler would be a cycle
  // that frees neither.
  onTap(*submit_, [weak] {
    if (auto self = weak.lock()) self->saveCustomer();
  });
  navigationItem().setRightBarButtonItem(barItemWithView(submit_));
}

void CrmCreateUserViewController::setupTableView() {
  const ui::Rect s = ui::Screen::bounds();
  table_ = std::make_shared<ui::TableView>(s, ui::TableViewStyle::Grouped);
  // The bottom inset lets the last rows be scrolled 315 points clear of the table's lower edge.
  table_->setContentInset(ui::EdgeInsets{0, 0, 315, 0});
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect(0, 0, s.width(), 0.01)));
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
}

// Rows are rebuilt on the next turn: a change often comes from inside a row
// (a field ending its editing) that the reload replaces.
void CrmCreateUserViewController::reload() {
  std::weak_ptr<CrmCreateUserViewController> weak = sharedAs<CrmCreateUserViewController>();
  platform::RunLoop::main().post([weak] {
    if (auto self = weak.lock(); self && self->table_) self->table_->reloadData();
  });
}

void CrmCreateUserViewController::loadProducts() {
  std::weak_ptr<CrmCreateUserViewController> weak = sharedAs<CrmCreateUserViewController>();
  CRMDataTool::shareCRMDataTool().getProducts(
      "",
      [weak](const ListProductModel& reply) {
        auto self = weak.lock();
        // A reply with no product list, or an empty one, leaves categoryPicker_ null. The rest of
        // the form goes on working, and a tap on a goods category then opens nothing.
        if (!self || !reply.data || reply.data->empty()) return;
        // The form gets the products as well as the sheet, since it is the form that later picks
        // the categories offered for a tapped item.
        self->form_->setProducts(*reply.data);
        const ui::Rect s = ui::Screen::bounds();
        // Created on the reply rather than in viewDidLoad, as it needs the data. Being added last,
        // it still lies above the dimming view, even if another sheet is open at that moment.
        self->categoryPicker_ = SelectPickerView::initWithSelectData(
            ui::Rect(0, s.height() - CrmSheet::kBarsAbove, s.width(), kSheetHeight), *reply.data);
        self->categoryPicker_->setDelegate(self->sharedAs<SelectPickerViewDelegate>());
        self->view()->addSubview(self->categoryPicker_);
      },
      [](const std::string&) {});
}

// ---- sections ----

std::size_t CrmCreateUserViewController::numberOfRows(ui::TableView&, std::size_t section) {
  switch (section) {
    case kNameSection: return 1;
    case kPhoneSection: return form_->phoneRows().size();
    // A closed section reports no rows, but its rows stay in the form, so opening it again brings
    // back what was entered.
    case kBasicSection: return userInfoChecked_ ? form_->basicRows().size() : 0;
    case kGoodsSection: return shopInfoChecked_ ? form_->goodsRows().size() : 0;
    default: return 0;
  }
}

double CrmCreateUserViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == kBasicSection) {
    const auto& rows = form_->basicRows();
    // The form can have changed while the reload for it is still waiting, so a row index from the
    // table may lie past the end of the form's rows.
    if (indexPath.row >= rows.size()) return 44;
    const BasicRow& row = rows[indexPath.row];
    // More than three options need the tall row, and so does the last row whatever its options.
    // With five rows, row 1 with four options gets 90, row 2 with three gets 44, and row 4 gets
    // 90.
    return row.options.size() > 3 || indexPath.row + 1 == rows.size() ? 90 : 44;
  }
  if (indexPath.section == kGoodsSection) {
    const auto& rows = form_->goodsRows();
    if (indexPath.row >= rows.size()) return 44;
    switch (rows[indexPath.row].kind) {
      case GoodsRow::Kind::Wanted: return 240;
      case GoodsRow::Kind::Bought: return 280;
      default: return 40;
    }
  }
  return 44;
}

std::optional<double> CrmCreateUserViewController::heightForHeader(ui::TableView&, std::size_t section) {
  // The first two sections have no header view, so their header is kept to a sliver; the other two
  // get a full bar that can be tapped. The test relies on the order of the Section values.
  return section >= kBasicSection ? 44 : 0.1;
}

std::optional<double> CrmCreateUserViewController::heightForFooter(ui::TableView&, std::size_t) { return 15; }

std::shared_ptr<ui::View> CrmCreateUserViewController::viewForFooter(ui::TableView&, std::size_t) {
  return std::make_shared<ui::View>();
}

std::shared_ptr<ui::View> CrmCreateUserViewController::viewForHeader(ui::TableView&, std::size_t section) {
  if (section < kBasicSection) return nullptr;
  const double w = ui::Screen::bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, 44));
  header->setBackgroundColor(ui::Color::whiteColor());
  auto bottom = std::make_shared<ui::View>(ui::Rect(0, 43, w, 1));
  bottom->setBackgroundColor(kHeaderLine);
  header->addSubview(bottom);
  auto title = std::make_shared<ui::Label>(ui::Rect(10, (44 - 25) / 2.0, 80, 25));
  title->setText(section == kBasicSection ? "基本信息" : "商品信息");
  title->setFont(ui::Font::systemFont(17));
  header->addSubview(title);
  // The arrow is chosen when the header is built, so a toggle shows only after the reload that
  // builds a new header.
  const bool open = section == kBasicSection ? userInfoChecked_ : shopInfoChecked_;
  auto arrow = std::make_shared<ui::ImageView>(subAppImage(open ? "icon_下拉_点击" : "icon-下拉"));
  arrow->setFrame(ui::Rect(w - 30, 17, 20, 10));
  header->addSubview(arrow);
  // The table keeps the header and this screen keeps the table, so the tap handler must not hold
  // the screen strongly.
  std::weak_ptr<CrmCreateUserViewController> weak = sharedAs<CrmCreateUserViewController>();
  header->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, section](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->toggleSection(static_cast<Section>(section));
  }));
  return header;
}

void CrmCreateUserViewController::toggleSection(Section section) {
  // Ending the edit first lets an open input report its text to the form before a closing section
  // takes its row away.
  view()->endEditing(true);
  if (section == kBasicSection) userInfoChecked_ = !userInfoChecked_;
  if (section == kGoodsSection) shopInfoChecked_ = !shopInfoChecked_;
  reload();
}

std::shared_ptr<ui::TableViewCell> CrmCreateUserViewController::nameCell(ui::TableView& table) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cellID");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = table.bounds().width();
  cell->setFrame(ui::Rect(0, 0, w, 44));
  auto caption = std::make_shared<ui::Label>(ui::Rect(10, (44 - 25) / 2.0, 80, 25));
  caption->setText("客户姓名");
  caption->setFont(ui::Font::systemFont(17));
  cell->contentView().addSubview(caption);
  // A new field is made with each build, and nameField_ then points to the latest. The field ends
  // where the picture begins: in a 320-wide table it runs from 98 to 280 (320 - 138 = 182 wide),
  // and the picture starts at 320 - 40 = 280.
  nameField_ = std::make_shared<ui::TextField>(ui::Rect(98, (44 - 25) / 2.0, w - 138, 25));
  nameField_->setPlaceholder("请输入客户姓名");
  nameField_->setFont(ui::Font::systemFont(17));
  // An empty name is not set, which leaves the placeholder showing.
  if (!form_->clientName().empty()) nameField_->setText(form_->clientName());
  nameField_->setDelegate(sharedAs<ui::TextFieldDelegate>());
  cell->contentView().addSubview(nameField_);
  auto book = std::make_shared<ui::ImageView>(subAppImage("icon_新建客户_电话薄@2x"));
  book->setFrame(ui::Rect(w - 40, (44 - 25) / 2.0, 25, 25));
  book->setTag(kPhoneBookTag);
  // Touches are switched on so that the picture can receive the tap added below.
  book->setUserInteractionEnabled(true);
  std::weak_ptr<CrmCreateUserViewController> weak = sharedAs<CrmCreateUserViewController>();
  book->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->goPhoneBook();
  }));
  cell->contentView().addSubview(book);
  return cell;
}

std::shared_ptr<ui::TableViewCell> CrmCreateUserViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
  const double w = table.bounds().width();
  // Taken from heightForRow so that the cell's frame and the height the table gives the row cannot
  // drift apart.
  const double h = heightForRow(table, indexPath);
  switch (indexPath.section) {
    case kNameSection: return nameCell(table);
    case kPhoneSection: {
      auto cell = std::make_shared<UserPhoneTableViewCell>();
      cell->setFrame(ui::Rect(0, 0, w, h));
      cell->setDelegate(sharedAs<UserPhoneTableViewCellDelegate>());
      // The cell gets its position as its identity and hands it back in removeUserPhone and
      // getUserphoneNo. Removing a row shifts the later ones, so the rebuild that follows is what
      // gives the cells fresh indexes. A row past the end yields a blank cell.
      if (indexPath.row < form_->phoneRows().size()) cell->setPhoneNumWithData(form_->phoneRows()[indexPath.row], indexPath.row);
      return cell;
    }
    case kBasicSection: {
      auto cell = std::make_shared<InfoChooseTableViewCell>();
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      cell->setFrame(ui::Rect(0, 0, w, h));
      cell->setDelegate(sharedAs<InfoChooseTableViewCellDelegate>());
      if (indexPath.row < form_->basicRows().size()) cell->setTitleDic(form_->basicRows()[indexPath.row]);
      return cell;
    }
    // Serves the goods section and also any other value, so a cell is returned on every path.
    // Goods cells carry their index back in the same way as phone cells.
    default: {
      auto cell = std::make_shared<UserShoppingInfoTableViewCell>();
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      cell->setFrame(ui::Rect(0, 0, w, h));
      cell->setDelegate(sharedAs<UserShoppingInfoTableViewCellDelegate>());
      if (indexPath.row < form_->goodsRows().size()) cell->setGoodsInfoWithIndex(form_->goodsRows()[indexPath.row], indexPath.row);
      return cell;
    }
  }
}

void CrmCreateUserViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, false);
  // Editing ends before the rows are read, since the input's closing report can change the form.
  view()->endEditing(true);
  if (indexPath.section == kPhoneSection) {
    const auto& rows = form_->phoneRows();
    // Phone rows with a number ignore the tap here; just the add row appends another.
    if (indexPath.row < rows.size() && rows[indexPath.row].kind == kPhoneAdd) {
      form_->addPhoneRow();
      reload();
    }
  } else if (indexPath.section == kGoodsSection) {
    const auto& rows = form_->goodsRows();
    // Each add row stands for one kind of goods, so its own kind decides whether a wanted or a
    // bought entry is added.
    if (indexPath.row < rows.size() && !rows[indexPath.row].isGoods()) {
      form_->addGoodsRow(rows[indexPath.row].kind);
      reload();
    }
  }
}

// ---- the name ----

bool CrmCreateUserViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                const std::string& replacement) {
  const EditVerdict verdict = checkEdit(FormInput::Name, field.text(), range, replacement);
  // The verdict can ask for the keyboard to go whether or not it accepts the edit, so the two
  // answers are handled apart.
  if (verdict.endEditing) field.resignFirstResponder();
  return verdict.accept;
}

// A finished text changes no row's look (the field shows it): the table is
// left alone, so the input tapped next keeps its keyboard.
void CrmCreateUserViewController::textFieldDidEndEditing(ui::TextField& field) { form_->setClientName(field.text()); }

bool CrmCreateUserViewController::textFieldShouldReturn(ui::TextField& field) {
  // Giving up the keyboard ends the editing, and textFieldDidEndEditing then stores the name.
  field.resignFirstResponder();
  return true;
}

// ---- rows ----

void CrmCreateUserViewController::checkViewDidCheck(InfoChooseTableViewCell&, const std::string& title,
                                                    const std::vector<CheckItem>& items) {
  form_->didCheck(title, items);
  reload();
}

void CrmCreateUserViewController::checkViewDidInput(InfoChooseTableViewCell&, const std::string& key,
                                                    const std::string& text) {
  // Stored without a reload, as the row already shows the typed text. The same holds for
  // getUserphoneNo and changeShoppingInfoData.
  form_->didInput(key, text);
}

void CrmCreateUserViewController::districtTapped() { showSheet(*addressPicker_); }

void CrmCreateUserViewController::removeUserPhone(std::size_t index) {
  form_->removePhoneRow(index);
  reload();
}

void CrmCreateUserViewController::getUserphoneNo(const std::string& number, std::size_t index) {
  form_->commitPhone(index, number);
}

void CrmCreateUserViewController::removeShoppingInfo(std::size_t index) {
  form_->removeGoodsRow(index);
  reload();
}

void CrmCreateUserViewController::changeShoppingInfoData(std::size_t index, const InfosModel& entry) {
  form_->editGoods(index, entry);
}

void CrmCreateUserViewController::changeShoppingInfoWithDataIndex(std::size_t index, std::size_t item,
                                                                   const InfosModel&) {
  // The form settles what the tapped item needs; the entry passed by the cell is not used. The
  // sheets answer later without a row index, so chooseCategory and chooseDate depend on the form
  // remembering this tap. A category request opens nothing while the products have not arrived or
  // when it offers no categories.
  const PickerRequest request = form_->tapGoodsItem(index, item);
  if (request.kind == PickerRequest::Kind::Date) {
    showSheet(*datePicker_);
  } else if (request.kind == PickerRequest::Kind::Categories && categoryPicker_ && !request.categories.empty()) {
    categoryPicker_->setDataSource(request.categories);
    showSheet(*categoryPicker_);
  }
}

// ---- sheets ----

void CrmCreateUserViewController::showSheet(CrmSheet& sheet) {
  // Puts the keyboard away so that it does not share the lower screen with the sheet, and lets the
  // open input report its text first.
  view()->endEditing(true);
  // Index 1 places the dimming over the table, which is at 0, and under the sheets. The superview
  // check keeps a second call from inserting it again.
  if (!dimming_->superview()) view()->insertSubview(dimming_, 1);
  sheet.show();
}

void CrmCreateUserViewController::hideSheet(CrmSheet& sheet) {
  sheet.hide();
  dimming_->removeFromSuperview();
}

void CrmCreateUserViewController::shopSureBtnClickReturn(const ProductModel& chosen) {
  form_->chooseCategory(chosen);
  // The sheet exists whenever this runs, because the call comes from the sheet itself.
  hideSheet(*categoryPicker_);
  reload();
}

void CrmCreateUserViewController::dateSureBtnClickReturn(const std::string& day) {
  form_->chooseDate(day);
  hideSheet(*datePicker_);
  reload();
}

void CrmCreateUserViewController::sureBtnClickReturnProvince(const std::string& province, const std::string& city,
                                                             const std::string& area) {
  // The three names are joined with nothing between them: "浙江省", "杭州市" and "西湖区" give "浙江省杭州市西湖区".
  form_->setRegion(province + city + area);
  hideSheet(*addressPicker_);
  reload();
}

// ---- the contact picker ----

void CrmCreateUserViewController::goPhoneBook() {
  view()->endEditing(true);
  // A new picker is made for each visit and held in phoneBook_ until a contact is chosen or the
  // visit is cancelled.
  phoneBook_ = platform::media::ContactPickerViewController::create();
  phoneBook_->setDelegate(sharedAs<platform::media::ContactPickerDelegate>());
  presentViewController(phoneBook_, true);
}

void CrmCreateUserViewController::contactPickerDidSelectContact(platform::media::ContactPickerViewController&,
                                                                const platform::media::Person& contact) {
  std::vector<std::string> numbers;
  // Only the number itself is taken over, in the contact's order; a contact with no phones passes
  // an empty list.
  for (const auto& phone : contact.phones) numbers.push_back(phone.value);
  form_->importContact(contact.lastName, contact.firstName, numbers);
  phoneBook_.reset();
  reload();
}

void CrmCreateUserViewController::contactPickerDidCancel(platform::media::ContactPickerViewController&) {
  phoneBook_.reset();
}

// ---- the keyboard ----

void CrmCreateUserViewController::keyboardWillShow() {
  // The flag makes repeated show notices harmless: without it, a second one would lift the table
  // by another kKeyboardLift.
  if (!table_ || keyboardAdapt_) return;
  ui::TextView* text = editingTextView(*table_);
  // Only multi-line inputs move the table; for the name field or another single-line input it
  // stays where it is.
  if (!text) return;
  // The text view's frame taken from its own space: its offset in its
  // parent counts twice, which the low-on-screen rule was tuned with.
  const double y = view()->convertRectFromView(text->frame(), text).y();
  // A text view 10 points down in a parent whose top is at 430 gives 430 + 10 + 10 = 450 and does
  // not lift; one point lower it does.
  if (y <= kKeyboardLowY) return;
  keyboardAdapt_ = true;
  const ui::Rect s = ui::Screen::bounds();
  const ui::Rect f = table_->frame();
  // The animation holds the table weakly, so it does not keep it alive once the screen is gone.
  std::weak_ptr<ui::TableView> table = table_;
  ui::animate(kKeyboardSeconds, [table, f, s] {
    if (auto t = table.lock()) t->setFrame(ui::Rect(f.x(), f.y() - kKeyboardLift, s.width(), s.height()));
  });
}

void CrmCreateUserViewController::keyboardWillHide() {
  // Undoes a lift only if one was made, so a hide notice after a single-line edit cannot push the
  // table down.
  if (!table_ || !keyboardAdapt_) return;
  keyboardAdapt_ = false;
  const ui::Rect s = ui::Screen::bounds();
  const ui::Rect f = table_->frame();
  std::weak_ptr<ui::TableView> table = table_;
  ui::animate(kKeyboardSeconds, [table, f, s] {
    // Moves relative to the current frame: a table lifted from 0 to -250 returns to 0. This needs
    // the same constant as the lift.
    if (auto t = table.lock()) t->setFrame(ui::Rect(f.x(), f.y() + kKeyboardLift, s.width(), s.height()));
  });
}

// ---- submit ----

void CrmCreateUserViewController::saveCustomer() {
  // Comes before prepareSubmit so that text in an input still being edited reaches the record that
  // is sent.
  view()->endEditing(true);
  auto record = form_->prepareSubmit();
  // No record means the form refused the submit; nothing has been sent and the screen stays open
  // for correction.
  if (!record) {
    alertTitled(kEmptyAlert);
    return;
  }
  auto overlay = showMessag("", view().get());
  if (overlay) overlay->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  // The handlers hold the form until they have run.
  auto self = sharedAs<CrmCreateUserViewController>();
  CRMDataTool::shareCRMDataTool().saveOrUpdate(
      *record,
      [self](const platform::Value& reply) {
        ui::ProgressOverlay::hideFor(*self->view(), true);
        // Any other code keeps the form open with its contents and shows the server's own message.
        if (reply["code"].stringValue() == "0") {
          self->goMianScreen();
        } else {
          alertTitled(reply["msg"].stringValue());
        }
      },
      [self](const std::string&) {
        auto* overlay = ui::ProgressOverlay::forView(*self->view());
        // viewWillDisappear takes the overlay down, so a failure that arrives after the form was
        // covered or left finds none and is not shown.
        if (!overlay) return;
        // The waiting overlay itself is turned into the failure text and fades after
        // kToastSeconds, so no second overlay is stacked on it.
        overlay->setMode(ui::ProgressOverlayMode::Text);
        overlay->label().setText(kSubmitFailed);
        overlay->hideAnimated(true, kToastSeconds);
      });
}

void CrmCreateUserViewController::goMianScreen() {
  auto* nav = navigationController();
  if (!nav || nav->viewControllers().empty()) return;
  // The bottom screen is the fallback when no customer list is in the stack.
  const ui::ViewController* target = nav->viewControllers().front().get();
  for (const auto& screen : nav->viewControllers()) {
    // The search runs from the bottom up and takes the first list: a stack of home, list, detail
    // and form pops to the list and drops the detail along with the form.
    if (dynamic_cast<const KTWCRMMianViewController*>(screen.get())) {
      target = screen.get();
      break;
    }
  }
  nav->popToViewController(target, true);
}

}  // namespace business::crm
