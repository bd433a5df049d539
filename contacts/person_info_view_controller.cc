/*
 * Shows one person's card: a header with picture, name and frequent-contact button, a table of
 * detail rows, and a bottom bar for sending a message or saving to the address book. The record in
 * `emp` feeds everything: refreshData turns it into settingItemArray_, the table draws its second
 * section from that array, and a tap runs the click handler stored in the tapped item. When the
 * screen appears, getEmpInfo may ask the server for details; handleCmd then reads the stored
 * record again and refreshes. Closures that can outlive the screen hold a weak reference to alive_
 * or to the screen itself and test it before touching members.
 */
#include "contacts/person_info_view_controller.h"

#include <algorithm>
#include <map>
#include <utility>

#include "broadcast/robot_dao.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/address_book_saver.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "message/lauch_chat_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "settings/my_cell.h"
#include "store/emp.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
namespace Adapter = foundation::UIAdapterUtil;

namespace {

// The tags are how fillRowCell and the items' customCellSelector find the subviews that cellForRow
// put in a reused row, so they must stay distinct within the cell.
constexpr int kCardNameTag = 1;
constexpr int kCardValueTag = 2;
constexpr int kCardIconTag = 3;
constexpr int kCardSecondIconTag = 4;
constexpr double kCardMaxTextHeight = 300;
constexpr double kCardNameMaxWidth = 170.5;
constexpr char kCardRowId[] = "personInfoRow";
constexpr char kDefaultContactRefusal[] = "缺省联系人，不允许删除";

// Stands in when `emp` is null, so the row and header builders can read fields without testing
// each time. It is const and shared; refreshData does its blanking through `emp` and never through
// this object.
const store::Emp& blankCardEmp() {
  static const store::Emp blank;
  return blank;
}

double cardScreenWidth() { return Adapter::getDeviceMainScreenWidth(); }

ui::Color cardLinkColour() {
  return Adapter::isVESKApp() ? ui::Color::rgb255(2, 139, 230) : ui::Color::blueColor();
}

// Copies just the fields that the picture lookup needs. The header and the download check both
// build their key here, so they ask about the same picture.
foundation::LogoPerson cardLogoPerson(const store::Emp& emp) {
  foundation::LogoPerson p;
  p.empId = emp.emp_id;
  p.empLogo = emp.emp_logo();
  p.empSex = emp.emp_sex;
  p.empStatus = emp.emp_status();
  p.loginType = emp.loginType();
  p.isRobot = emp.isRobot();
  return p;
}

// Strips spaces, tabs and line ends from both ends only; text made up of blanks gives an empty
// string. The lambda takes unsigned char, so the bytes of multi-byte characters compare as plain
// values and are kept.
std::string trimmedCardText(std::string_view s) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// replaced again. `from` must not be empty: an empty pattern matches at each position and the loop
// would not end.
void cardReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

// The leading run of characters isPureInt accepts, and where it stopped.
std::pair<std::string, std::size_t> cardLeadingNumber(const std::string& text) {
  // For "021-555 8012" this stops at the space and returns {"021-555", 7}; splitTelephone uses the
  // 7 to find where the rest starts. Text that does not begin with an accepted character gives an
  // empty run and 0.
  std::size_t i = 0;
  while (i < text.size() && personInfoViewController::isPureInt(std::string_view(text).substr(i, 1))) ++i;
  return {text.substr(0, i), i};
}

std::shared_ptr<ui::Label> cardLabel(const ui::Rect& frame, double fontSize) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

}  // namespace

// ---- Class operations --------------------------------------------------------

bool personInfoViewController::isPureInt(std::string_view ch) {
  // Takes exactly one character; an empty or longer text is refused, so "5" and "-" pass while
  // "55" does not. The set is narrower than that of dialCharacters: "*", "#", "," and ";" end a
  // run in cardLeadingNumber.
  if (ch.size() != 1) return false;
  const char c = ch[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

// Keeps the characters in their order and drops the rest, so "+1 (20) 555" becomes "+120555". Text
// without a single dial character gives an empty string, which both callers take as nothing to do.
std::string personInfoViewController::dialCharacters(std::string_view number) {
  std::string out;
  for (char c : number) {
    if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == ',' || c == ';' || c == '-') {
      out.push_back(c);
    }
  }
  return out;
}

void personInfoViewController::callNumber(std::string_view number) {
  // Only dial characters reach the address: a field may hold anything.
  const std::string digits = dialCharacters(number);
  if (digits.empty()) return;
  platform::Application::shared().openURL("tel:" + digits);
}

// Filters the number as callNumber does, so a field with no dial characters opens nothing.
void personInfoViewController::sendShortMessage(std::string_view number) {
  const std::string digits = dialCharacters(number);
  if (digits.empty()) return;
  platform::Application::shared().openURL("sms://" + digits);
}

// Yields at most two numbers from one field; whatever follows the second is dropped. The
// full-width comma and semicolon span several bytes, which is why separators are replaced as
// strings and not character by character. For "021-555,8012" the text becomes "021-555 8012", the
// first run is "021-555", and the trimmed rest gives "8012". With one number the second string is
// empty, which callHomeNumber uses to dial without asking.
std::pair<std::string, std::string> personInfoViewController::splitTelephone(std::string_view field) {
  std::string text = trimmedCardText(field);
  for (std::string_view sep : {",", ";", "，", "；"}) cardReplaceAll(text, sep, " ");
  auto [first, stop] = cardLeadingNumber(text);
  const std::string rest = trimmedCardText(std::string_view(text).substr(stop));
  return {first, cardLeadingNumber(rest).first};
}

// ---- Life --------------------------------------------------------------------

personInfoViewController::personInfoViewController() : alive_(std::make_shared<bool>(true)) {}

// The observers added in viewDidLoad hold a bare `this`, so they must be removed here or a later
// notification would call into a destroyed screen. The flag is cleared as well because the two
// picture downloads test its value, not just whether it still exists.
personInfoViewController::~personInfoViewController() {
  *alive_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Entry for opening the screen by name with arguments. The id must parse as an employee number,
// and the record is assigned to `emp` only after the permission check, so a refused call leaves
// the screen's earlier state untouched.
platform::Status personInfoViewController::setOpenArguments(const platform::Dictionary& arguments) {
  if (!arguments.contains("empId")) return platform::Status::invalidArgument("empId is required");
  const auto id = parseEmpIdText(arguments.stringForKey("empId"));
  if (!id) return platform::Status::invalidArgument("empId must be an employee's number");
  auto found = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(*id));
  if (!found) {
    // Not stored yet: empty rows until the details answer stores the person.
    found = std::make_shared<store::Emp>();
    // The bare record carries the id because later steps depend on it: getEmpInfo asks the server
    // for it, and handleCmd compares the answer's id with it.
    found->setEmpId(*id);
  }
  if (!PermissionUtil::mayOpenCard(*found)) {
    PermissionUtil::showAlertWhenCanNotSee(*found);
    return platform::Status::error(platform::Status::Code::PermissionDenied, "the colleague's card is hidden");
  }
  emp = std::move(found);
  // Any other value, or none, leaves both flags false, and sendButtonPressed then opens the chat
  // directly. The two flags cannot both be set by this method.
  const std::string opener = arguments.stringForKey("from");
  isComeFromContactView = opener == "contacts";
  isComeFromChooseView = opener == "choose";
  return platform::Status::ok();
}

// Created on first use and kept for the life of the screen. The second callback reads `emp` when
// it is called, so after handleCmd has swapped in a fresh record the saver gets that one; both
// callbacks give null once the screen is gone.
AddressBookSaver& personInfoViewController::addressBookSaver() {
  if (!saver_) {
    std::weak_ptr<bool> alive = alive_;
    saver_ = std::make_shared<AddressBookSaver>(
        [this, alive]() -> ui::ViewController* { return alive.lock() ? this : nullptr; },
        [this, alive]() -> std::shared_ptr<store::Emp> { return alive.lock() ? emp : nullptr; });
  }
  return *saver_;
}

// ---- Screen --------------------------------------------------------------------

void personInfoViewController::loadView() { ViewController::loadView(); }

// The order matters: the table and the bar are built first, because refreshData reloads the table
// and the last step hides buttons that buildBottomBar creates. isRobot_ must be known before
// refreshData, since prepareSettingItems picks its rows by it.
void personInfoViewController::viewDidLoad() {
  Adapter::setBackGroundColorOfController(*this);
  Adapter::processController(*this);
  setTitle(getLocalizableString("personInfo_details"));
  std::weak_ptr<bool> alive = alive_;
  Adapter::setLeftButtonItemWithTitle(navigationItem(), "", [this, alive] {
    if (alive.lock() && navigationController()) navigationController()->popViewController(true);
  });

  const ui::Rect bounds = view()->bounds();
  // The table ends where the bottom bar begins, so its last row is not covered.
  // viewWillLayoutSubviews repeats the same sum when the size changes.
  personTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, bounds.size.width, bounds.size.height - kBottomBarHeight), ui::TableViewStyle::Grouped);
  personTable_->setShowsVerticalScrollIndicator(false);
  personTable_->setShowsHorizontalScrollIndicator(false);
  personTable_->setBackgroundColor(ui::Color::clearColor());
  personTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  personTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(personTable_);
  buildBottomBar();

  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, BACK_TO_CONV_LIST_NOTIFICATION, {},
                     [this](const platform::Notification&) { dismissSelf(); });
  // A notification that does not carry the expected payload still takes the loading view down;
  // otherwise it could stay up after getEmpInfo had shown it.
  center.addObserver(this, foundation::GETUSERINFO_NOTIFICATION, {}, [this](const platform::Notification& n) {
    if (auto note = foundation::uVarloNotification::of(n)) handleCmd(*note);
    else foundation::UserTipsUtil::hideLoadingView();
  });

  isRobot_ = emp && broadcast::RobotDAO::getDatabase().isRobotUser(emp->emp_id);
  downloadEmpLogoIfNeed();
  refreshData();
  // In this build a notice account can be neither messaged nor saved from its card, so both bottom
  // buttons are hidden.
  if (Adapter::isPLAHUApp() && emp && emp->isAppNoticeAccount()) {
    sendMsgBtn_->setHidden(true);
    addPersonBtn_->setHidden(true);
  }
}

// Lays out two equal buttons. At a width of 375 each is 169 wide: the first covers 9 to 178 and
// the second 196 to 365. viewWillLayoutSubviews repeats these formulas, so a change to the numbers
// must be made in both places.
void personInfoViewController::buildBottomBar() {
  const ui::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  const bool vesk = Adapter::isVESKApp();
  bottomNavibar_ = std::make_shared<ui::View>(ui::Rect(0, bounds.size.height - kBottomBarHeight, width, kBottomBarHeight));
  bottomNavibar_->setBackgroundColor(ui::Color::rgb255(244, 246, 249));
  view()->addSubview(bottomNavibar_);

  const double buttonWidth = width / 2 - 18.5;
  const double top = vesk ? -3 : 7;
  const double height = vesk ? 51 : 41;
  // The inset centres the 27-point icon in either height: 7 + 27 + 7 = 41 and 12 + 27 + 12 = 51.
  // Change it together with the height.
  const double inset = vesk ? 12 : 7;
  std::weak_ptr<bool> alive = alive_;
  // Pictures and texts are looked up here by their whole names, so the
  // bundle check sees each of them.
  auto makeButton = [&](double x, const ui::Image& image, const ui::Image& pressed, const ui::Image& icon,
                        const std::string& title, std::function<void()> action) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, top, buttonWidth, height));
    button->setCornerRadius(4.8);
    if (vesk) {
      button->setBackgroundColor(ui::Color::rgb255(2, 139, 230));
    } else {
      button->setBackgroundImage(image);
      button->setBackgroundImage(pressed, ui::kControlStateHighlighted);
    }
    auto iconView = std::make_shared<ui::ImageView>(ui::Rect(8, inset, 27, 27));
    iconView->setImage(icon);
    button->addSubview(iconView);
    // The label is the button's title, right of the icon.
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    ui::Label& label = button->titleLabel();
    label.setFont(ui::Font::systemFont(16.6));
    label.setTextAlignment(ui::TextAlignment::Center);
    label.setAdjustsFontSizeToFitWidth(true);
    // The left inset of 35 equals the icon's right edge (8 + 27), so the centred title stays clear
    // of the icon.
    button->setTitleEdgeInsets(ui::EdgeInsets{0, 35, 0, 8});
    // The action captures a bare `this` at the call sites below; the test of `alive` here is what
    // guards it, so the actions themselves need no check.
    button->addAction(ui::kControlEventTouchUpInside, [alive, action = std::move(action)](ui::Control&, ui::ControlEvent) {
      if (alive.lock()) action();
    });
    bottomNavibar_->addSubview(button);
    return button;
  };
  using foundation::StringUtil::getImageByResName;
  sendMsgBtn_ = makeButton(9, getImageByResName("sendMsg_button"), getImageByResName("sendMsg_button_press"),
                           getImageByResName("icon_message"), getLocalizableString("personinfo_send"),
                           [this] { sendButtonPressed(); });
  addPersonBtn_ = makeButton(width / 2 + 8.5, getImageByResName("addPerson_button"),
                             getImageByResName("addPerson_button_press"), getImageByResName("icon_people"),
                             getLocalizableString("personinfo_save_to_contacts"), [this] { savePersonBtnClick(); });
}

void personInfoViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  Adapter::hideTabBar(*this);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void personInfoViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Asked on each appearance, also when the user comes back from the picture gallery; getEmpInfo
  // itself decides whether a request is still needed.
  getEmpInfo();
}

void personInfoViewController::viewWillLayoutSubviews() {
  // Layout can run before viewDidLoad has built the table, and then there is nothing to place.
  // Once it exists, an unchanged size returns early, so frames are set only when the bounds really
  // differ.
  if (!personTable_) return;
  const ui::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  if (personTable_->frame().size.width == width &&
      personTable_->frame().size.height == bounds.size.height - kBottomBarHeight) {
    return;
  }
  personTable_->setFrame(ui::Rect(0, 0, width, bounds.size.height - kBottomBarHeight));
  bottomNavibar_->setFrame(ui::Rect(0, bounds.size.height - kBottomBarHeight, width, kBottomBarHeight));
  const double buttonWidth = width / 2 - 18.5;
  ui::Rect send = sendMsgBtn_->frame();
  sendMsgBtn_->setFrame(ui::Rect(9, send.origin.y, buttonWidth, send.size.height));
  addPersonBtn_->setFrame(ui::Rect(width / 2 + 8.5, send.origin.y, buttonWidth, send.size.height));
}

unsigned personInfoViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

// ---- Rows ----------------------------------------------------------------------

bool personInfoViewController::showsNoticeCard() const {
  // Used for the PLAHU build's choice of rows and for the label widths in cellForRow. Both must
  // agree, or the single introduction row would be drawn with the columns meant for the wider
  // labels.
  return emp && (emp->isAppNoticeAccount() || emp->emp_id == kNoticeLikeEmpId);
}

namespace {

// Gives the size of a value label, whose height also becomes the row height. With a screen 375
// wide, a narrow value is measured at 255 and a normal one at 295. Text shorter than kRowHeight
// gets exactly kRowHeight; taller text gets 10 points more, so 60 becomes 70. Empty text skips the
// measuring and takes one plain row.
ui::Size cardConfigCellSize(const std::string& text, bool narrow) {
  const double screen = cardScreenWidth();
  if (text.empty()) return ui::Size(screen - 80, personInfoViewController::kRowHeight);
  const double width = narrow ? screen - 120 : screen - 80;
  ui::TextLayoutOptions options;
  options.maxWidth = width;
  options.maxHeight = kCardMaxTextHeight;
  options.lineBreakMode = ui::LineBreakMode::WordWrap;
  const ui::Size measured = ui::textMeasurer()->measure(text, ui::Font::systemFont(15), options);
  const double height =
      measured.height < personInfoViewController::kRowHeight ? personInfoViewController::kRowHeight : measured.height + 10;
  return ui::Size(width, height);
}

// Without a size the item's detailValueSize is left as it was constructed; heightForRow falls back
// to kRowHeight when that holds no positive height.
settings::SettingItem cardItem(const char* key, std::string value, std::optional<ui::Size> size = std::nullopt) {
  settings::SettingItem item;
  item.itemName = getLocalizableString(key);
  item.itemValue = std::move(value);
  if (size) item.detailValueSize = *size;
  return item;
}

}  // namespace

// Rebuilds all that the table shows from `emp`, so it must run after each change of the record.
// `emp` may be null; the rows then come from the blank record.
void personInfoViewController::refreshData() {
  const store::Emp& e = emp ? *emp : blankCardEmp();
  titleStr = e.emp_name().value_or("");
  sexType = e.emp_sex;
  // The fields are cleared in the record itself and not only in the rows, because clickTel,
  // presentSheet and presentMailSheet read `emp` again at the moment of the tap. This has to
  // happen before the items are built, and again for a record freshly read from the store, which
  // is why handleCmd goes through here.
  if (emp && emp->permission && emp->permission->isHidePartInfo()) {
    emp->emp_mobile = "";
    emp->emp_mail = "";
    emp->emp_hometel = "";
    emp->emp_emergencytel = "";
    emp->titleName = "";
    emp->emp_tel = "";
  }
  settingItemArray_ = Adapter::isPLAHUApp() ? preparePLAHUSettingItems() : prepareSettingItems();
  if (personTable_) personTable_->reloadData();
}

// Wraps a method as a click handler that does nothing once the screen is gone. The method runs
// with the state at the time of the tap, not the state when the row was built.
std::function<void()> personInfoViewController::guarded(void (personInfoViewController::*op)()) {
  std::weak_ptr<bool> alive = alive_;
  return [this, alive, op] {
    if (alive.lock()) (this->*op)();
  };
}

// Telephone, mobile and mail, as both builds show them; `narrow` values
// leave room for the PLAHU build's wider labels.
std::vector<settings::SettingItem> personInfoViewController::contactRowItems(const store::Emp& e, bool narrow) {
  // The result is always telephone, mobile, mail in that order; prepareSettingItems picks them by
  // position, so the order may not change on its own. An empty telephone or mobile gets no icon,
  // link colour or handler.
  auto tel = cardItem("personInfo_home_tel", e.emp_tel.get(), cardConfigCellSize(e.emp_tel.get(), narrow));
  if (!tel.itemValue.empty()) {
    tel.detailValueColor = cardLinkColour();
    tel.selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    tel.customCellSelector = [](ui::TableViewCell& cell) {
      if (auto* icon = dynamic_cast<ui::ImageView*>(cell.contentView().viewWithTag(kCardIconTag))) {
        icon->setImage(foundation::StringUtil::getImageByResName("homeTel.png"));
      }
    };
    tel.clickSelector = guarded(&personInfoViewController::clickTel);
  }
  auto mobile = cardItem("personInfo_mobile", e.emp_mobile.get());
  if (!mobile.itemValue.empty()) {
    mobile.detailValueColor = cardLinkColour();
    mobile.selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    // Runs at the end of fillRowCell, after that method has cleared the icon and hidden the second
    // one; run earlier, its pictures would be wiped again.
    mobile.customCellSelector = [](ui::TableViewCell& cell) {
      if (auto* icon = dynamic_cast<ui::ImageView*>(cell.contentView().viewWithTag(kCardIconTag))) {
        icon->setImage(foundation::StringUtil::getImageByResName("mobile.png"));
      }
      if (auto* second = dynamic_cast<ui::ImageView*>(cell.contentView().viewWithTag(kCardSecondIconTag))) {
        second->setImage(foundation::StringUtil::getImageByResName("shortMsg.png"));
        second->setHidden(false);
      }
    };
    mobile.clickSelector = guarded(&personInfoViewController::presentSheet);
  }
  auto mail = cardItem("personInfo_Email", e.emp_mail.get(), cardConfigCellSize(e.emp_mail.get(), narrow));
  mail.detailValueColor = cardLinkColour();
  // Set even when there is no mail address, since presentMailSheet returns without a sheet when
  // the text is empty.
  mail.clickSelector = guarded(&personInfoViewController::presentMailSheet);
  return {std::move(tel), std::move(mobile), std::move(mail)};
}

// Rows for the builds other than PLAHU. The employee id row, when present, shifts the others down
// by one, so no code may rely on fixed row numbers here. A robot gets just its introduction, after
// the id row if there is one.
std::vector<settings::SettingItem> personInfoViewController::prepareSettingItems() {
  const store::Emp& e = emp ? *emp : blankCardEmp();
  std::vector<settings::SettingItem> items;
  if (Adapter::isQemraApp()) items.push_back(cardItem("personInfo_employee_id", e.empCode.get()));
  if (isRobot_) {
    items.push_back(cardItem("personInfo_introduce", e.empAddress, cardConfigCellSize(e.empAddress, false)));
    return items;
  }
  // Built up front because the three items are not neighbours in this list: position and
  // department come before them, and the fax row stands between mobile and mail.
  auto contact = contactRowItems(e, false);
  items.push_back(cardItem("personInfo_position", e.titleName.get(), cardConfigCellSize(e.titleName.get(), false)));
  items.push_back(cardItem("personInfo_department", e.deptName.get(), cardConfigCellSize(e.deptName.get(), false)));
  items.push_back(std::move(contact[0]));
  items.push_back(std::move(contact[1]));
  items.push_back(cardItem("personInfo_Fax", e.empFax));
  items.push_back(std::move(contact[2]));
  items.push_back(cardItem("personInfo_address", e.empAddress, cardConfigCellSize(e.empAddress, false)));
  return items;
}

// The order is a contract with presentMailSheet, which tells rows apart by number: telephone 0,
// mobile 1, mail 2, position 3, department 4, work duty 5, address 6. Inserting or moving a row
// means changing the numbers there too.
std::vector<settings::SettingItem> personInfoViewController::preparePLAHUSettingItems() {
  const store::Emp& e = emp ? *emp : blankCardEmp();
  if (showsNoticeCard()) {
    return {cardItem("personInfo_introduce", e.empAddress, cardConfigCellSize(e.empAddress, false))};
  }
  std::vector<settings::SettingItem> items = contactRowItems(e, true);
  items.push_back(cardItem("personInfo_position", e.titleName.get(), cardConfigCellSize(e.titleName.get(), true)));
  items.push_back(cardItem("personInfo_department", e.deptName.get(), cardConfigCellSize(e.deptName.get(), true)));
  auto duty = cardItem("userInfo_work_duty", e.signature.get());
  duty.clickSelector = guarded(&personInfoViewController::presentMailSheet);
  items.push_back(std::move(duty));
  auto address = cardItem("userInfo_address_and_zip_code", e.empAddress, cardConfigCellSize(e.empAddress, true));
  address.clickSelector = guarded(&personInfoViewController::presentMailSheet);
  items.push_back(std::move(address));
  return items;
}

// ---- Table ---------------------------------------------------------------------

std::size_t personInfoViewController::numberOfSections(ui::TableView&) { return 2; }

std::size_t personInfoViewController::numberOfRows(ui::TableView&, std::size_t section) {
  // The header section always has its one row, even without a record; the second section follows
  // the array that refreshData built.
  return section == 0 ? 1 : settingItemArray_.size();
}

// A row beyond the array gets the plain height instead of reading past the end. Otherwise the
// height measured when the item was built is used, so the row fits the label that fillRowCell
// sizes from the same value.
double personInfoViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == 0) return kHeaderRowHeight;
  if (indexPath.row >= settingItemArray_.size()) return kRowHeight;
  const auto& size = settingItemArray_[indexPath.row].detailValueSize;
  return size && size->height > 0 ? size->height : kRowHeight;
}

std::optional<double> personInfoViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 15 : 0.5;
}

std::shared_ptr<ui::TableViewCell> personInfoViewController::cellForRow(ui::TableView& table,
                                                                        ui::IndexPath indexPath) {
  if (indexPath.section == 0) {
    // The header cell is made new for each request and not reused. fillHeaderCell adds a tap
    // recogniser, a sex icon and a button each time, and on a reused cell these would pile up.
    auto cell = std::make_shared<settings::myCell>();
    fillHeaderCell(*cell);
    return cell;
  }
  auto cell = table.dequeueReusableCell(kCardRowId);
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCardRowId);
    const double screen = cardScreenWidth();
    // The column positions are fixed when the cell is created: the value starts at 107 beside an
    // 80-wide label, or at 77 beside a 50-wide one. Reused cells keep them.
    const bool wide = Adapter::isPLAHUApp() && !showsNoticeCard();
    auto name = cardLabel(ui::Rect(15, 2.5, wide ? 80 : 50, 40), 15);
    name->setTag(kCardNameTag);
    name->setTextColor(ui::Color::grayColor());
    cell->contentView().addSubview(name);
    auto value = cardLabel(ui::Rect(wide ? 107 : 77, 0, screen - 80, kRowHeight), 15);
    value->setTag(kCardValueTag);
    value->setNumberOfLines(0);
    cell->contentView().addSubview(value);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(screen - 40, 7.5, 30, 30));
    icon->setTag(kCardIconTag);
    cell->contentView().addSubview(icon);
    auto second = std::make_shared<ui::ImageView>(ui::Rect(screen - 80, 7.5, 30, 30));
    second->setTag(kCardSecondIconTag);
    second->setHidden(true);
    cell->contentView().addSubview(second);
  }
  if (indexPath.row < settingItemArray_.size()) fillRowCell(*cell, settingItemArray_[indexPath.row]);
  return cell;
}

// Fills a cell that may have shown another item before, so the pictures are reset first: without
// that, a cell last used for the mobile row would still show the short-message icon. The item's
// own customCellSelector comes last and sets what this item needs.
void personInfoViewController::fillRowCell(ui::TableViewCell& cell, const settings::SettingItem& item) {
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto* name = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(kCardNameTag));
  auto* value = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(kCardValueTag));
  auto* icon = dynamic_cast<ui::ImageView*>(cell.contentView().viewWithTag(kCardIconTag));
  auto* second = dynamic_cast<ui::ImageView*>(cell.contentView().viewWithTag(kCardSecondIconTag));
  if (!name || !value) return;
  name->setText(item.itemName);
  value->setText(item.itemValue);
  value->setTextColor(item.detailValueColor.value_or(ui::Color::blackColor()));
  if (icon) icon->setImage(ui::Image());
  if (second) second->setHidden(true);
  if (item.detailValueSize && item.detailValueSize->height > 0) {
    value->setFrame(ui::Rect(value->frame().origin.x, 0, item.detailValueSize->width, item.detailValueSize->height));
    if (Adapter::isPLAHUApp()) {
      ui::Rect f = name->frame();
      // The label starts at 2.5, so taking 5 off the height leaves 2.5 free above and below:
      // beside a value 70 high it runs from 2.5 to 67.5 and stays vertically centred against it.
      name->setFrame(ui::Rect(f.origin.x, f.origin.y, f.size.width, item.detailValueSize->height - 5));
    }
  }
  if (item.customCellSelector) item.customCellSelector(cell);
}

void personInfoViewController::fillHeaderCell(settings::myCell& cell) {
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
  const store::Emp& e = emp ? *emp : blankCardEmp();
  const bool plahu = Adapter::isPLAHUApp();

  ui::ImageView& logo = cell.iconView();
  logo.setImage(foundation::ImageUtil::getOnlineEmpLogo(cardLogoPerson(e)));
  logo.setUserInteractionEnabled(true);
  std::weak_ptr<bool> alive = alive_;
  logo.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, alive](ui::GestureRecognizer&) {
    if (alive.lock()) showbigimage();
  }));

  ui::Label& name = cell.nameLable();
  name.setText(e.emp_name().value_or(""));
  // Starts from an empty frame so that sizeToFit finds the name's natural width. That width is
  // then capped at kCardNameMaxWidth, and the sex icon is placed 2 points after the result: a
  // capped name ends at 247.5 and its icon starts at 249.5.
  name.setFrame(ui::Rect(77, 18, 0, 0));
  name.sizeToFit();
  ui::Rect nf = name.frame();
  if (nf.size.width > kCardNameMaxWidth) nf.size.width = kCardNameMaxWidth;
  // The second line is hidden in this build, so the name is centred on 43, the same middle line as
  // the 40-high button placed at 23. A name 20 high starts at 33.
  if (plahu) nf.origin.y = 43 - nf.size.height / 2;
  name.setFrame(nf);

  auto sex = std::make_shared<ui::ImageView>(
      ui::Rect(nf.origin.x + nf.size.width + 2, plahu ? nf.origin.y + 2 : 20, 16.5, 18));
  sex->setImage(foundation::StringUtil::getImageByResName(sexType != 0 ? "small_male.png" : "small_female.png"));
  cell.contentView().addSubview(sex);

  ui::Label& second = cell.deptLable();
  second.setFrame(ui::Rect(77, 46, cardScreenWidth() - 77 - 60, 22));
  // The Qemra build already lists the employee code as a row of its own, so this line shows the
  // signature there and the code elsewhere.
  second.setText(Adapter::isQemraApp() ? e.signature.get() : e.empCode.get());
  second.setHidden(plahu);

  // Read from the store each time the header is drawn, so a reload after an accepted change is
  // enough to switch the button's picture.
  const bool common = emp && store::UserDataDAO::getDatabase().isCommonEmp(std::to_string(emp->emp_id));
  commonButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(cardScreenWidth() - 55, 23, 40, 40));
  commonButton_->setImage(foundation::StringUtil::getImageByResName(common ? "addContact_click.png" : "addContact.png"));
  commonButton_->addAction(ui::kControlEventTouchUpInside, [this, alive](ui::Control&, ui::ControlEvent) {
    if (alive.lock()) addButtonPressed();
  });
  cell.contentView().addSubview(commonButton_);
}

void personInfoViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section != 1 || indexPath.row >= settingItemArray_.size()) return;
  // Must be set before the handler runs, because presentMailSheet serves several rows and reads
  // index_ to know which one was tapped. The handler is copied out of the array, so it stays valid
  // even if the array is rebuilt while it runs.
  index_ = static_cast<std::int64_t>(indexPath.row);
  if (auto click = settingItemArray_[indexPath.row].clickSelector) click();
}

// ---- Calling, texting, copying ----------------------------------------------------

void personInfoViewController::clickTel() {
  if (emp) callHomeNumber(emp->emp_tel.get());
}

// One number is dialled at once; two are offered in a sheet under the person's name. The sheet's
// handlers hold their own copies of the numbers, so a later call that overwrites numberStr1 and
// numberStr2 does not alter a sheet already on screen.
void personInfoViewController::callHomeNumber(const std::string& field) {
  auto [first, second] = splitTelephone(field);
  numberStr1 = first;
  numberStr2 = second;
  if (numberStr2.empty()) {
    callNumber(numberStr1);
    return;
  }
  const std::string a = numberStr1, b = numberStr2;
  presentChoices(emp ? emp->emp_name().value_or("") : "",
                 {{a, [a] { callNumber(a); }}, {b, [b] { callNumber(b); }}}, 102);
}

// Offers calling or texting for the mobile number. The sheet's title shows the field as stored,
// while callNumber and sendShortMessage each filter it down to dial characters.
void personInfoViewController::presentSheet() {
  if (!emp) return;
  const std::string mobile = emp->emp_mobile.get();
  if (mobile.empty()) return;
  presentChoices(mobile,
                 {{getLocalizableString("personinfo_call"), [mobile] { callNumber(mobile); }},
                  {getLocalizableString("personinfo_message"), [mobile] { sendShortMessage(mobile); }}},
                 0);
}

void personInfoViewController::presentMailSheet() {
  if (!emp) return;
  std::string text = emp->emp_mail.get();
  // Only the PLAHU build sends rows other than mail here: 5 is the work duty and 6 the address, as
  // laid out in preparePLAHUSettingItems. In the other builds the mail row is the only one, so the
  // text stays the mail address.
  if (Adapter::isPLAHUApp()) {
    if (index_ == 5) text = emp->signature.get();
    if (index_ == 6) text = emp->empAddress;
  }
  if (text.empty()) return;
  std::weak_ptr<bool> alive = alive_;
  presentChoices(text, {{getLocalizableString("copy"), [this, alive, text] {
                           if (alive.lock()) copyText(text);
                         }}},
                 Adapter::isPLAHUApp() ? 0 : 907);
}

void personInfoViewController::copyText(const std::string& text) {
  ui::Pasteboard::generalPasteboard().setString(text);
}

void personInfoViewController::presentChoices(const std::string& title,
                                              const std::vector<std::pair<std::string, std::function<void()>>>& choices,
                                              int /*tag*/) {
  // Each choice becomes one action with its own copy of the function, since the caller's list is
  // gone by the time the user taps. Cancel has no handler and just closes the sheet. The last
  // argument is not read.
  auto sheet = std::make_shared<ui::AlertController>(title, "", ui::AlertControllerStyle::ActionSheet);
  for (const auto& [label, run] : choices) {
    sheet->addAction(ui::AlertAction{label, ui::AlertActionStyle::Default, true,
                                     [run = run](const ui::AlertAction&) { run(); }});
  }
  sheet->addAction(ui::AlertAction{getLocalizableString("cancel"), ui::AlertActionStyle::Cancel, true, nullptr});
  Adapter::presentVC(sheet);
}

// ---- Logos ------------------------------------------------------------------------

void personInfoViewController::downloadEmpLogoIfNeed() {
  if (!emp) return;
  if (!foundation::ImageUtil::getOnlineLogo(cardLogoPerson(*emp)).isNull()) return;
  const std::string id = std::to_string(emp->emp_id);
  const std::string path = foundation::StringUtil::getLogoFilePathBy(id, emp->emp_logo());
  std::weak_ptr<bool> alive = alive_;
  auto queue = platform::makeSerialQueue("download.smallpic");
  // The task captures its own queue, which keeps the queue alive until the task has finished,
  // after this method's local pointer is gone.
  queue->async([this, alive, id, path, queue] {
    auto bytes = foundation::StringUtil::fetchLogo(id);
    // A failed fetch, an empty path or a failed write ends the task quietly; the header keeps the
    // picture it has.
    if (!bytes || path.empty() || !platform::atomicWrite(path, *bytes).isOk()) return;
    foundation::LogUtil::debug("personInfoViewController downloadEmpLogoIfNeed: small logo stored, reloading");
    // The fetch and the write run off the main queue and touch no members. The screen may be
    // closed meanwhile, so it is tested again on the main queue before the table is used.
    // Reloading row 0 of section 0 builds the header anew, and with it looks the picture up again.
    platform::mainQueue().async([this, alive] {
      if (alive.lock() && *alive.lock() && personTable_) {
        personTable_->reloadRows({ui::IndexPath{0, 0}}, ui::TableViewRowAnimation::None);
      }
    });
  });
}

// Looks for the large picture on disk first and opens it directly. When only the small one is
// stored, the large one is downloaded; with neither file, or without a picture name, the tap does
// nothing.
void personInfoViewController::showbigimage() {
  if (!emp || emp->emp_logo().empty()) return;
  const std::string id = std::to_string(emp->emp_id);
  const std::string logo = emp->emp_logo();
  const std::string bigPath = foundation::StringUtil::getBigLogoFilePathBy(id, logo);
  if (!bigPath.empty() && platform::pathExists(bigPath)) {
    preImageFullPath = bigPath;
    pushGallery();
    return;
  }
  const std::string smallPath = foundation::StringUtil::getLogoFilePathBy(id, logo);
  if (smallPath.empty() || !platform::pathExists(smallPath)) return;
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  std::weak_ptr<bool> alive = alive_;
  auto queue = platform::makeSerialQueue("download.bigpic");
  queue->async([this, alive, id, logo, bigPath, queue] {
    platform::HttpRequest request;
    request.url = foundation::ServerConfig::shareServerConfig().getBigLogoUrlByEmpId(id);
    request.maxBodyBytes = platform::kMaxLogoBodyBytes;
    bool stored = false;
    if (!request.url.empty()) {
      const platform::HttpResponse answer = platform::HttpClient::shared().send(request);
      // The body must be non-empty with status 200 and be written completely before it counts as
      // stored. The micro and small pictures are then made from the same bytes, so the three sizes
      // match.
      if (answer.ok() && answer.status == 200 && !answer.body.empty() &&
          platform::atomicWrite(bigPath, answer.body).isOk()) {
        stored = true;
        foundation::StringUtil::createAndSaveMicroLogo(answer.body, id, logo);
        foundation::StringUtil::createAndSaveSmallLogo(answer.body, id, logo);
      }
    }
    platform::mainQueue().async([this, alive, stored, bigPath] {
      // The loading view is taken down before the test for the screen: it was shown by this
      // method, and would otherwise stay up if the screen had been closed during the download.
      foundation::UserTipsUtil::hideLoadingView();
      if (!alive.lock() || !*alive.lock()) return;
      if (!stored) {
        foundation::UserTipsUtil::showAlert(getLocalizableString("userInfo_download_fail"));
        return;
      }
      // The path has to be set before the gallery is pushed, since the gallery asks for it through
      // photoGalleryFilePathForPhotoSize.
      preImageFullPath = bigPath;
      pushGallery();
    });
  });
}

void personInfoViewController::pushGallery() {
  auto* nav = navigationController();
  if (!nav) return;
  auto self = shared_from_this();
  // This pointer shares ownership with the screen but points at its delegate base, so no second
  // owner is created; a separate shared_ptr built from `this` would delete the screen twice.
  std::shared_ptr<message::FGalleryViewControllerDelegate> source(self,
                                                                 static_cast<message::FGalleryViewControllerDelegate*>(this));
  nav->pushViewController(std::make_shared<message::FGalleryViewController>(source), true);
}

int personInfoViewController::numberOfPhotosForPhotoGallery(message::FGalleryViewController&) { return 1; }

int personInfoViewController::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&, std::size_t) {
  return message::FGalleryPhotoSourceTypeLocal;
}

std::string personInfoViewController::photoGalleryFilePathForPhotoSize(message::FGalleryViewController&, int,
                                                                       std::size_t) {
  return preImageFullPath;
}

// ---- Server ----------------------------------------------------------------------

bool personInfoViewController::getEmpInfo() {
  // No record, or the user's own (its answer is stored without notice).
  if (!emp || isOwnEmpId(emp->emp_id)) return false;
  // Details that are already complete need no request, and for a colleague whose details are
  // partly hidden refreshData would blank the contact fields again anyway.
  if (emp->info_flag || (emp->permission && emp->permission->isHidePartInfo())) return false;
  // The loading view appears only after the request has gone out, because it is the answer,
  // handled in handleCmd, that takes it down.
  if (!connection::conn::getConn().getUserInfo(emp->emp_id)) return false;
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("loading"));
  return true;
}

void personInfoViewController::handleCmd(const foundation::uVarloNotification& note) {
  // The answers that only alert.
  static const std::map<int, const char*> kCardAnswerAlerts = {
      {foundation::kUserInfoFailed, "personinfo_get_user_info_fail"},
      {foundation::kUserInfoTimedOut, "personinfo_get_user_info_timeout"},
  };
  // Taken down for any command, before the answer is examined, so that the early returns below
  // cannot leave it on screen.
  foundation::UserTipsUtil::hideLoadingView();
  const int cmd = note.cmdId();
  if (cmd == foundation::kUserInfoAnswered) {
    if (!emp || !note.info()) return;
    const platform::Value& id = note.info()->get("EMP_ID");
    // The notification goes to each observer of its name, so an answer about another person can
    // arrive here; without this comparison it would cause a needless reload of this card.
    if (id.isAbsent() || id.longLongValue() != emp->emp_id) return;
    // The details come from the store and not from the notification itself. If the store has no
    // record, the card keeps showing the one it has.
    if (auto fresh = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(emp->emp_id))) {
      emp = std::move(fresh);
      refreshData();
    }
  } else if (auto alert = kCardAnswerAlerts.find(cmd); alert != kCardAnswerAlerts.end()) {
    foundation::UserTipsUtil::showAlert(getLocalizableString(alert->second));
  }
}

// ---- Frequent contact ------------------------------------------------------------------

void personInfoViewController::addButtonPressed() {
  // A change still waiting for its answer blocks further taps, so two opposite requests cannot
  // overlap.
  if (!emp || frequentChange_.waiting()) return;
  const std::string id = std::to_string(emp->emp_id);
  auto& dao = store::UserDataDAO::getDatabase();
  int change = store::kUserDataAdd;
  // The direction follows from the store's present state: a frequent contact is to be removed,
  // anyone else added. Default contacts are refused here before any request goes out.
  if (dao.isCommonEmp(id)) {
    if (dao.isDefaultCommonEmp(id)) {
      foundation::UserTipsUtil::showAlert(kDefaultContactRefusal);
      return;
    }
    change = store::kUserDataDelete;
  }
  // Only this change's answer (its data type) ends the wait, and the wait
  // ends at its own deadline whatever another request does to the
  // connection's one timer: the loading view never stays up for good.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The request function refers to locals of this method by reference, so it may be used only
  // while start is running. The answer function comes later and therefore copies `change` and
  // holds the screen weakly; locking it there keeps the screen alive for the length of the call.
  const bool sent = frequentChange_.start(
      connection::PendingKind::UserData, std::to_string(store::kCommonEmps),
      [&] {
        // The id as decimal text for both directions.
        return store::UserDataConn::getConn().sendModiRequestWithDataType(
            store::kCommonEmps, static_cast<std::uint8_t>(change), platform::Array{platform::Value(id)});
      },
      [weak, change](const connection::PendingAnswer& answer) {
        if (auto self = std::dynamic_pointer_cast<personInfoViewController>(weak.lock())) {
          self->frequentChangeAnswered(change, answer);
        }
      });
  // If nothing was sent, no answer will come to hide a loading view, so none is shown.
  if (!sent) return;
  pendingChange_ = change;
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
}

// The wait is closed first, whatever the outcome. Only an accepted change reaches the local store;
// after a refusal or a timeout the store and the button's picture remain as they were.
void personInfoViewController::frequentChangeAnswered(int change, const connection::PendingAnswer& answer) {
  pendingChange_ = 0;
  foundation::UserTipsUtil::hideLoadingView();
  switch (answer.outcome) {
    case connection::PendingOutcome::Accepted: applyUserDataAccepted(change); break;
    case connection::PendingOutcome::Refused:
      foundation::UserTipsUtil::showAlert(getLocalizableString("personinfo_get_add_someone_as_common_emp_fail"));
      break;
    case connection::PendingOutcome::TimedOut:
      foundation::UserTipsUtil::showAlert(getLocalizableString("personinfo_get_add_someone_as_common_emp_timeout"));
      break;
  }
}

// The store is updated before the table reloads, because fillHeaderCell reads the button's picture
// from it. The notification goes out last, so observers that read the store already find the
// change.
void personInfoViewController::applyUserDataAccepted(int change) {
  if (!emp) return;
  const std::string id = std::to_string(emp->emp_id);
  auto& dao = store::UserDataDAO::getDatabase();
  const char* key = nullptr;
  if (change == store::kUserDataDelete) {
    dao.removeCommonEmp(id);
    key = "personinfo_remove_someone_from_common_emp";
  } else {
    dao.addCommonEmp({id}, false);
    key = "personinfo_get_add_someone_as_common_emp_success";
  }
  foundation::UserTipsUtil::showAlert(platform::format(getLocalizableString(key), {emp->emp_name().value_or("")}));
  if (personTable_) personTable_->reloadData();
  platform::NotificationCenter::defaultCenter().post(foundation::ORG_NOTIFICATION,
                                                     foundation::uVarloNotification::make(foundation::kOrgRefreshed));
}

// ---- Leaving -------------------------------------------------------------------------

void personInfoViewController::sendButtonPressed() {
  // Opened from elsewhere, the card leaves both the permission check and the navigation to
  // openChatWithColleague. The remaining two openers need their own way back, handled below.
  if (!emp) return;
  if (!isComeFromChooseView && !isComeFromContactView) {
    openChatWithColleague(emp, *this);
    return;
  }
  // prepareColleagueChat makes no permission check of its own, so it has to be done here before
  // the shared chat screen is set up for this person.
  if (!PermissionUtil::mayOpenChat(*emp)) {
    PermissionUtil::showAlertWhenCanNotSendMsg(*emp);
    return;
  }
  auto talk = prepareColleagueChat(emp);
  auto& center = platform::NotificationCenter::defaultCenter();
  // The chat screen is handed over inside the notification, cast to the general ViewController
  // type, so a receiver has to read it as that type. It is posted before this card leaves.
  center.post(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE,
              platform::Value::object(std::static_pointer_cast<ui::ViewController>(talk)));
  // From the picker the card is dismissed; from the contacts tab the navigation stack is popped to
  // its root after a second notification. Neither step is animated.
  if (isComeFromChooseView) {
    dismissViewController(false);
  } else {
    center.post(BACK_TO_CONTACTVIEW_FROM_NEWORG);
    if (auto* nav = navigationController()) nav->popToRootViewController(false);
  }
}

void personInfoViewController::savePersonBtnClick() { addressBookSaver().savePersonBtnClick(); }

// Runs when the return to the conversation list is announced. The dismissal is requested first and
// announced afterwards, so observers hear of it once it is under way.
void personInfoViewController::dismissSelf() {
  dismissViewController(false);
  platform::NotificationCenter::defaultCenter().post(PERSON_INFO_DISMISS_NOTIFICATION);
}

// ---- Registry -------------------------------------------------------------------------

void installPersonScreens() {
  // Registers a factory under the class name, so the screen can be created by name; each call
  // makes a new one without a record. setOpenArguments then supplies the person, and should do so
  // before the view loads, as viewDidLoad reads `emp`.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      personInfoViewController::kClassName, [] { return std::make_shared<personInfoViewController>(); });
}

}  // namespace contacts
