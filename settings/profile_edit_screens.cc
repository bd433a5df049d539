/*
 * Runs the profile edit screens: a base class owns the round trip to the server, while the text
 * and sex screens supply the input, field code and local update. A save goes from addButtonPressed
 * through its checks to sendChange, which raises the loading indicator, hands the value to conn
 * and keeps a copy in sentValue_. The answer arrives as a notification in handleCmd, which stores
 * that copy, not whatever the screen shows by then. waiting_ blocks a second save while a change
 * is out; sentValue_ outlives it after a time-out, so a late answer still counts.
 */
#include "settings/profile_edit_screens.h"

#include "connection/conn.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "store/uvarlo_dao.h"

namespace settings {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

constexpr double kEditFieldRowHeight = 45;
constexpr double kEditSexRowHeight = 45;
constexpr double kEditSexButtonSide = 30;
constexpr char kEditRequestFailed[] = "请求失败，请稍候再试";

double editScreenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

}  // namespace

// ---- ProfileEditViewController ----

ProfileEditViewController::~ProfileEditViewController() { stopObserving(); }

void ProfileEditViewController::installBarButtons() {
  // The handlers hold the screen weakly, since the screen's own navigation item holds the buttons
  // and a strong pointer would close a cycle. The pointer is to the base class, hence the cast on
  // each tap; a tap after the screen is gone does nothing.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle(
      getLocalizableString("cancel"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = std::dynamic_pointer_cast<ProfileEditViewController>(weak.lock())) self->backButtonPressed();
      }));
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
      getLocalizableString("save"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = std::dynamic_pointer_cast<ProfileEditViewController>(weak.lock())) self->addButtonPressed();
      }));
}

void ProfileEditViewController::viewWillAppear(bool) {
  foundation::UIAdapterUtil::hideTabBar(*this);
  startObserving();
}

void ProfileEditViewController::viewDidDisappear(bool) { stopObserving(); }

void ProfileEditViewController::startObserving() {
  // Without this guard, a second appearance with no disappearance in between would register twice
  // and run handleCmd twice for one notification.
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {foundation::MODIFYUSER_NOTIFICATION, foundation::TIMEOUT_NOTIFICATION}) {
    // The handler captures a bare this, so the registration must not outlive the screen; the
    // destructor calls stopObserving for the case where no disappearance came first.
    center.addObserver(this, name, platform::Value(), [this](const platform::Notification& n) { handleCmd(n); });
  }
}

void ProfileEditViewController::stopObserving() {
  if (!observing_) return;
  observing_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void ProfileEditViewController::backButtonPressed() { close(); }

void ProfileEditViewController::close() {
  // Outside a navigation controller there is nothing to pop and the call does nothing.
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// The delegate is empty, so no code here runs when the alert is dismissed. A new alert replaces
// the previous one in lastAlert_.
void ProfileEditViewController::alert(std::string title, std::string message, std::string button) {
  lastAlert_ = std::make_shared<ui::AlertView>(std::move(title), std::move(message),
                                               std::weak_ptr<ui::AlertViewDelegate>(), std::move(button),
                                               std::vector<std::string>{});
  lastAlert_->show();
}

void ProfileEditViewController::sendChange(const std::string& value) {
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  // A false return means no answer will be waited for: the indicator comes down at once and
  // waiting_ stays false, so "save" can be tapped again with the text still in place.
  if (!connection::conn::getConn().modifyUserInfo(fieldCode(), value)) {
    foundation::UserTipsUtil::hideLoadingView();
    alert(foundation::StringUtil::getAlertTitle(), kEditRequestFailed, "确定");
    return;
  }
  // Set only after conn took the change; from here on handleCmd is what ends the wait.
  waiting_ = true;
  sentValue_ = value;
}

// Tells the two observed notifications apart by name. A time-out must carry exactly this screen's
// field code, while an answer may also come with a negative one, in which case a kept sentValue_
// is enough to claim it.
void ProfileEditViewController::handleCmd(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload) return;
  const int field = foundation::modifyUserFieldOf(*payload);
  if (notification.name == foundation::TIMEOUT_NOTIFICATION) {
    // Only the time-out of this screen's own change.
    if (field != fieldCode()) return;
    foundation::UserTipsUtil::hideLoadingView();
    // sentValue_ is left set on purpose of the check below: a late answer finds it and is still
    // handled, although the user may already save again.
    waiting_ = false;
    alert(foundation::StringUtil::getAlertTitle(), "通讯超时", "确定");
    return;
  }
  // An answer when nothing of this screen is out, or another field's, is not ours.
  if (!sentValue_ || (field >= 0 && field != fieldCode())) return;
  foundation::UserTipsUtil::hideLoadingView();
  waiting_ = false;
  switch (payload->cmdId()) {
    case foundation::kModifyUserSucceeded: {
      // Copied out first, because the reset destroys the string that sentValue_ holds.
      const std::string value = *sentValue_;
      sentValue_.reset();
      // Stores before closing, so the local record already has the new value when the screen below
      // comes back.
      storeAccepted(value);
      close();
      break;
    }
    case foundation::kModifyUserFailed:
      // Dropping the value makes any further answer to this change fail the check above; the
      // screen stays open for another try.
      sentValue_.reset();
      alert("提示", "修改失败", "确定");
      break;
    default:
      break;
  }
}

// ---- ProfileTextEditViewController ----

std::string ProfileTextEditViewController::titleText() const {
  switch (kind_) {
    case ProfileTextKind::Position:
      return "修改职务";
    case ProfileTextKind::Signature:
      return "修改职责";
    case ProfileTextKind::Mail:
      // A title set beforehand wins. As the result is itself set as the title, later calls return
      // the same text.
      return title().empty() ? getLocalizableString("email_title") : title();
    case ProfileTextKind::Address:
      return getLocalizableString("address_title");
    case ProfileTextKind::Mobile:
      return getLocalizableString("modifyMobile_title");
    case ProfileTextKind::OfficeTel:
      return getLocalizableString("modifyTelephone_title");
    case ProfileTextKind::HomeTel:
      return getLocalizableString("modifyHome_title");
    case ProfileTextKind::EmergencyTel:
      return getLocalizableString("modifyEmc_title");
  }
  return "";
}

platform::Status ProfileTextEditViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // Without "old", a value given earlier through setOldValue stays.
  if (arguments.contains("old")) oldValue_ = arguments.stringForKey("old");
  return platform::Status::ok();
}

// Builds the field once, from the kind held at this moment. The telephone kinds can still change
// afterwards, as they share the number pad and the title is read again at each appearance.
void ProfileTextEditViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  setTitle(titleText());
  installBarButtons();
  auto row = std::make_shared<ui::View>(ui::Rect(0, 20, editScreenWidth(), kEditFieldRowHeight));
  row->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(row);
  field_ = std::make_shared<ui::TextField>(ui::Rect(10, 0, editScreenWidth() - 20, kEditFieldRowHeight));
  field_->setFont(ui::Font::systemFont(16));
  field_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  const bool telephone = kind_ == ProfileTextKind::Mobile || kind_ == ProfileTextKind::OfficeTel ||
                         kind_ == ProfileTextKind::HomeTel || kind_ == ProfileTextKind::EmergencyTel;
  if (telephone) field_->setKeyboardType(ui::KeyboardType::NumberPad);
  if (kind_ == ProfileTextKind::Signature) field_->setPlaceholder("最多可输入15个字");
  if (kind_ == ProfileTextKind::Mail) field_->setPlaceholder("请输入邮箱");
  if (kind_ == ProfileTextKind::Address) field_->setPlaceholder("请输入地址");
  field_->setDelegate(sharedAs<ui::TextFieldDelegate>());
  row->addSubview(field_);
}

void ProfileTextEditViewController::viewWillAppear(bool animated) {
  ProfileEditViewController::viewWillAppear(animated);
  setTitle(titleText());
  // Each appearance starts again from the old value, replacing anything typed before. It is set in
  // code after viewDidLoad, which creates the field.
  field_->setText(oldValue_);
}

void ProfileTextEditViewController::viewDidAppear(bool) { field_->becomeFirstResponder(); }

bool ProfileTextEditViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                  const std::string& replacement) {
  // The field still holds the text before the change here; returning false leaves it as it was.
  return acceptsTyping(kind_, field.text16(), range, replacement, foundation::UIAdapterUtil::isPLAHUApp());
}

void ProfileTextEditViewController::addButtonPressed() {
  // A second send would overwrite sentValue_, and the answer to the first would then store the
  // wrong value.
  if (isWaiting()) return;
  const std::string text = field_->text();
  // The old value is the one the screen was opened with, so retyping the same text closes the
  // screen without a request.
  const SaveCheck check = checkSave(kind_, text, oldValue_, foundation::UIAdapterUtil::isPLAHUApp());
  switch (check.verdict) {
    case SaveVerdict::Empty:
      alert("不能为空", "", "确定");
      return;
    case SaveVerdict::TooLong:
      alert(foundation::StringUtil::getAlertTitle(), getLocalizableString(check.tooLongKey),
            getLocalizableString("confirm"));
      return;
    case SaveVerdict::OutOfRange:
      alert("长度超出范围", "", "确定");
      return;
    case SaveVerdict::Unchanged:
      close();
      return;
    case SaveVerdict::Send:
      break;
  }
  const bool telephone = kind_ == ProfileTextKind::Mobile || kind_ == ProfileTextKind::OfficeTel ||
                         kind_ == ProfileTextKind::HomeTel || kind_ == ProfileTextKind::EmergencyTel;
  // Telephone screens keep the number pad up while the request runs; the others put the keyboard
  // away.
  if (!telephone) field_->resignFirstResponder();
  sendChange(text);
}

void ProfileTextEditViewController::storeAccepted(const std::string& value) {
  // Gets the value that was sent, so text edited since then does not reach the store. The user id
  // is read now, when the answer is handled.
  storeAcceptedValue(kind_, value, loggedInUserId());
}

// Keeps the number as given, while the kind follows telephoneKindOf: 2 gives HomeTel, but 7 would
// leave modifyType_ at 7 with the kind Mobile.
void modifyTelephoneViewController::setModifyType(int type) {
  modifyType_ = type;
  setKind(telephoneKindOf(type));
}

platform::Status modifyTelephoneViewController::setOpenArguments(const platform::Dictionary& arguments) {
  if (arguments.contains("modifyType")) {
    const int type = arguments.intForKey("modifyType");
    // Refused before anything is assigned, so a bad type leaves the kind and the old value
    // untouched.
    if (type < 0 || type > 3) return platform::Status::invalidArgument("modifyType is 0 to 3");
    setModifyType(type);
  }
  return ProfileTextEditViewController::setOpenArguments(arguments);
}

// ---- modifySexViewController ----

platform::Status modifySexViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // Any number is taken; one other than 0 or 1 shows no selection.
  if (arguments.contains("sextype")) sextype_ = arguments.intForKey("sextype");
  return platform::Status::ok();
}

void modifySexViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  setTitle(getLocalizableString("sex_modify_sex"));
  installBarButtons();
  table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  table_->setScrollEnabled(false);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  for (int row = 0; row < 2; ++row) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, kEditSexButtonSide, kEditSexButtonSide));
    // row is captured by value, since the loop variable is gone by the time of a tap.
    button->addAction(ui::kControlEventTouchUpInside, [weak, row](ui::Control&, ui::ControlEvent) {
      auto self = std::dynamic_pointer_cast<modifySexViewController>(weak.lock());
      if (!self) return;
      if (row == 0) {
        self->boyAction();
      } else {
        self->girlAction();
      }
    });
    // Kept outside the cells, so refreshButtons can swap images without reloading the table.
    buttons_[row] = button;
  }
  refreshButtons();
}

void modifySexViewController::viewWillAppear(bool animated) {
  ProfileEditViewController::viewWillAppear(animated);
  // The baseline for "save". Opened with 1, a tap on female gives 0, which differs and is sent;
  // tapping back to male gives 1 again and only closes.
  startSex_ = sextype_;
  refreshButtons();
}

// Null for any other row, and for both rows until viewDidLoad has made the buttons.
ui::Button* modifySexViewController::rowButton(int row) const {
  return row == 0 || row == 1 ? buttons_[row].get() : nullptr;
}

void modifySexViewController::refreshButtons() {
  // The selection can be changed before the view is loaded. Both buttons are made in the same
  // loop, so testing the first is enough.
  if (!buttons_[0]) return;
  const auto ok = foundation::StringUtil::getImageByResName("Selection_01_ok.png");
  const auto plain = foundation::StringUtil::getImageByResName("Selection_01.png");
  // Row and value run opposite ways: row 0 is male, value 1, and row 1 is female, value 0.
  buttons_[0]->setImage(sextype_ == 1 ? ok : plain);
  buttons_[1]->setImage(sextype_ == 0 ? ok : plain);
}

// The button of the sex not selected selects it. A stored value that is
// neither marks no row; then only the female row itself changes it.
void modifySexViewController::boyAction() {
  if (sextype_ != 0) return;
  sextype_ = 1;
  refreshButtons();
}

// Acts only on 1, so a tap on the button already marked leaves the selection and the images alone.
void modifySexViewController::girlAction() {
  if (sextype_ != 1) return;
  sextype_ = 0;
  refreshButtons();
}

void modifySexViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row == 0) {
    // Changes only a 0. With a stored 5, this row leaves 5 in place, while the female row below
    // sets 0.
    boyAction();
  } else if (sextype_ != 0) {
    sextype_ = 0;
    refreshButtons();
  }
}

void modifySexViewController::addButtonPressed() {
  if (isWaiting()) return;
  if (sextype_ == startSex_) {
    close();
    return;
  }
  // Sent as decimal text, "0" or "1" after a tap, which storeAccepted turns back into a number.
  sendChange(std::to_string(sextype_));
}

void modifySexViewController::storeAccepted(const std::string& value) {
  // stoi throws on text that is no number; the value here is the to_string result that
  // addButtonPressed sent.
  store::uVarloDAO::getDatabase().updateUserSex(std::stoi(value), loggedInUserId());
}

std::size_t modifySexViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

std::shared_ptr<ui::TableViewCell> modifySexViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "sexCell");
  cell->textLabel().setText(getLocalizableString(indexPath.row == 0 ? "sex_male" : "sex_female"));
  // The cell is new on each call but the button is the kept one, so its image and tap handler
  // survive a reload.
  cell->setAccessoryView(buttons_[indexPath.row == 0 ? 0 : 1]);
  return cell;
}

double modifySexViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kEditSexRowHeight; }

}  // namespace settings
