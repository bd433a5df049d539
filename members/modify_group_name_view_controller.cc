/*
 * Edits a group's name in one text field and shows a running length count below it. The open
 * arguments must supply the conversation id before anything is saved. Saving either writes the
 * name to the local store at once, when last_msg_id equals kNotOnServer, or sends a request and
 * stays locked until an answer, a timeout or the screen's leaving ends the wait. Both successful
 * paths store the name, pass it to the delegete callback if there is one, and pop the screen.
 * Refusals and timeouts only alert, leaving the typed text in place for another try.
 */
#include "members/modify_group_name_view_controller.h"

#include "chat/chat_message_view_controller.h"
#include "connection/conn.h"
#include "connection/group_features.h"
#include "connection/group_notices.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "store/uvarlo_dao.h"

namespace members {

namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

constexpr double kRenameFieldX = 10;
constexpr double kRenameFieldY = 19;
constexpr double kRenameFieldHeight = 40;
constexpr double kRenameTipX = 150;
constexpr double kRenameTipY = 70;
constexpr double kRenameTipHeight = 20;

double renameScreenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

}  // namespace

modifyGroupNameViewController::modifyGroupNameViewController() = default;

modifyGroupNameViewController::~modifyGroupNameViewController() {
  // The observer added in viewDidLoad captures a raw this, so it has to be gone before the object
  // is. A screen whose view never loaded added none and skips this.
  if (observingText_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Fails on an empty convId before any field is changed. Without last_msg_id the member keeps its
// earlier value, and without a chat screen object delegete stays as it was, which is why its
// callers test it first.
platform::Status modifyGroupNameViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string id = arguments.stringForKey("convId");
  if (id.empty()) return platform::Status::invalidArgument("convId is required");
  convId = id;
  oldGroupName = arguments.stringForKey("oldGroupName");
  // The chat screen passes a number, the details screen its text.
  if (arguments.contains("last_msg_id")) last_msg_id = arguments.intForKey("last_msg_id");
  if (auto details = arguments.get("delegete").object<::chat::chatMessageViewController>()) {
    // The details screen hands itself over; it outlives this screen on the
    // stack but is not kept alive by it.
    std::weak_ptr<::chat::chatMessageViewController> weak =
        std::const_pointer_cast<::chat::chatMessageViewController>(details);
    delegete = [weak](const std::string& title) {
      if (auto d = weak.lock()) d->setTitleStr(title);
    };
  }
  return platform::Status::ok();
}

// ---- Layout ----

void modifyGroupNameViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  setTitle(getLocalizableString("modifyGroupName_modify_groupName"));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The bar button handlers hold the screen weakly: a strong pointer here would make the screen
  // own itself through its navigation item and never be freed.
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("back"), [weak] {
    if (auto self = std::dynamic_pointer_cast<modifyGroupNameViewController>(weak.lock())) self->close();
  });
  saveButton_ = foundation::UIAdapterUtil::setRightButtonItemWithTitle(
      navigationItem(), getLocalizableString("save"), [weak] {
        if (auto self = std::dynamic_pointer_cast<modifyGroupNameViewController>(weak.lock())) self->saveButtonPressed();
      });

  const double width = view()->bounds().width();
  inputField_ = std::make_shared<ui::TextField>(
      ui::Rect(kRenameFieldX, kRenameFieldY, width - 2 * kRenameFieldX, kRenameFieldHeight));
  inputField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  inputField_->setPlaceholder(getLocalizableString("modifyGroupName_max_GropuName_words"));
  inputField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  inputField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  inputField_->setDelegate(sharedAs<ui::TextFieldDelegate>());
  view()->addSubview(inputField_);

  // The label's width is the view's less its 150 left offset and a right margin of 10. At a width
  // of 320 it is 160 wide and ends at 310, level with the field's right edge (10 + 300).
  tipLabel_ = std::make_shared<ui::Label>(ui::Rect(kRenameTipX, kRenameTipY, width - 160, kRenameTipHeight));
  tipLabel_->setFont(ui::Font::systemFont(13));
  tipLabel_->setTextColor(ui::Color::grayColor());
  tipLabel_->setBackgroundColor(ui::Color::clearColor());
  tipLabel_->setTextAlignment(ui::TextAlignment::Right);
  view()->addSubview(tipLabel_);

  observingText_ = true;
  // Naming inputField_ as the object keeps typing in other text fields from reaching this handler.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::UITextFieldTextDidChangeNotification, platform::Value::object(inputField_),
      [this](const platform::Notification&) { textFieldDidChange(); });
}

void modifyGroupNameViewController::viewWillLayoutSubviews() {
  if (!inputField_) return;
  const double width = renameScreenWidth();
  ui::Rect field = inputField_->frame();
  // The field's width tells whether the screen's width has changed, so repeated layout passes stop
  // here.
  if (field.width() == width - 2 * kRenameFieldX) return;
  field.size.width = width - 2 * kRenameFieldX;
  inputField_->setFrame(field);
  ui::Rect tip = tipLabel_->frame();
  // Only the label's origin moves and its width stays as built. Built at 414 it is 254 wide; at
  // 736 it moves to 736 - 254 - 10 = 472.
  tip.origin.x = width - tip.width() - 10;
  tipLabel_->setFrame(tip);
}

void modifyGroupNameViewController::viewWillAppear(bool) {
  foundation::UIAdapterUtil::hideTabBar(*this);
  // Each appearance starts again from oldGroupName, dropping text typed earlier. The count is then
  // refreshed by a direct call, so it doesn't depend on a change notification.
  inputField_->setText(oldGroupName);
  textFieldDidChange();
}

// The keyboard comes up at once, in the window.
void modifyGroupNameViewController::viewDidAppear(bool) {
  if (!isWaiting()) inputField_->becomeFirstResponder();
}

void modifyGroupNameViewController::viewWillDisappear(bool) {
  // An answer that comes after the screen left is the connection's alone.
  if (isWaiting()) {
    pending_->cancel();
    endWaiting();
  }
  inputField_->resignFirstResponder();
}

// ---- Typing ----

std::string modifyGroupNameViewController::lengthText(std::string_view name) {
  // A length equal to kMaxNameBytes is still allowed, here as in the typing and saving checks;
  // keep the three in step.
  const std::int32_t n = foundation::StringUtil::lenghtWithString(name);
  std::string text = std::to_string(n) + "/" + std::to_string(kMaxNameBytes);
  if (n > kMaxNameBytes) text = getLocalizableString("modifyGroupName_GroupName_Length_too_long") + text;
  return text;
}

void modifyGroupNameViewController::textFieldDidChange() {
  if (tipLabel_ && inputField_) tipLabel_->setText(lengthText(inputField_->text()));
}

bool modifyGroupNameViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                  const std::string& replacement) {
  // Deletions always pass, so a name that is already too long can be shortened.
  if (replacement.empty()) return true;
  std::u16string after = field.text16();
  // The range counts UTF-16 units, hence the edit on the UTF-16 text, and is clamped because
  // replace throws when the position is past the end. With "abcd", location 3 and length 5 replace
  // just the "d"; location 9 becomes 4 and appends.
  const std::size_t at = std::min<std::size_t>(range.location, after.size());
  after.replace(at, std::min<std::size_t>(range.length, after.size() - at), ui::utf8ToUtf16Lenient(replacement));
  return foundation::StringUtil::lenghtWithString(ui::utf16ToUtf8(after)) <= kMaxNameBytes;
}

// ---- Saving ----

void modifyGroupNameViewController::saveButtonPressed() {
  if (isWaiting()) return;
  const std::string name = inputField_->text();
  if (name.empty()) {
    alert(getLocalizableString("modifyGroupName_can't_be_empty"), "");
    return;
  }
  // Checked again because oldGroupName is put into the field by code and may itself be too long.
  // Coming before the unchanged test, this alerts even when such a name was not edited.
  if (foundation::StringUtil::lenghtWithString(name) > kMaxNameBytes) {
    alert(foundation::StringUtil::getAlertTitle(), getLocalizableString("group_name_too_long"));
    return;
  }
  if (name == oldGroupName) {
    close();
    return;
  }
  if (last_msg_id == kNotOnServer) {
    renameLocally(name);
    return;
  }
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  indicator->setCenterMessage(getLocalizableString("modifyGroupName_modifying"));
  indicator->showSpinner();
  indicator->show();
  if (!pending_) pending_ = std::make_unique<connection::PendingRequest>();
  // Locked before the request leaves: an answer may overtake the send.
  sentName_ = name;
  setLocked(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The send callback owns copies of the id and name and never touches the screen. The answer
  // callback locks a weak pointer, and that strong reference keeps the screen alive while
  // handleAnswer pops it.
  const bool sent = pending_->start(
      connection::PendingKind::RenameGroup, convId,
      [id = convId, name] { return connection::conn::getConn().modifyGroupInfo(id, name, 0); },
      [weak](const connection::PendingAnswer& answer) {
        auto self = std::dynamic_pointer_cast<modifyGroupNameViewController>(weak.lock());
        if (self) self->handleAnswer(answer);
      });
  if (!sent) {
    // No answer is to be waited for, so the spinner and the lock set above are undone here before
    // the alert.
    foundation::LogUtil::debug("modifyGroupNameViewController the rename of " + convId + " was not sent");
    endWaiting();
    alert(foundation::StringUtil::getAlertTitle(), getLocalizableString("modifyGroupName_modify_groupName_failed"));
  }
}

void modifyGroupNameViewController::handleAnswer(const connection::PendingAnswer& answer) {
  // Read before endWaiting, which clears sentName_.
  const std::string name = sentName_.value_or(inputField_->text());
  endWaiting();
  switch (answer.outcome) {
    case connection::PendingOutcome::Accepted:
      // The connection stored the tip and announced the name; the title
      // becomes the name that was sent, whatever the field shows.
      renameAccepted(name);
      break;
    case connection::PendingOutcome::Refused:
      alert(getLocalizableString("hint"), getLocalizableString("modifyGroupName_modify_groupName_failed"));
      break;
    case connection::PendingOutcome::TimedOut:
      alert(foundation::StringUtil::getAlertTitle(), getLocalizableString("modifyGroupName_modify_timeout"));
      break;
  }
}

// Renames without a request. It sets the conversation's modify flag, which renameAccepted later
// clears, and stores the notice itself, whereas on the other path the connection does so.
void modifyGroupNameViewController::renameLocally(const std::string& name) {
  auto& c = connection::conn::getConn();
  store::uVarloDAO::getDatabase().updateConvInfo(convId, 0, name);
  foundation::UserDefaults::saveModifyGroupNameFlag(convId);
  const std::string tip = platform::format(getLocalizableString("group_notify_you_change_group_name_to_x"), {name});
  connection::installGroupFeatures(c).notices().saveGroupNotifyMsg(convId, tip, c.getSCurrentTime());
  if (delegete) delegete(name);
  close();
}

void modifyGroupNameViewController::renameAccepted(const std::string& name) {
  foundation::UserDefaults::removeModifyGroupNameFlag(convId);
  store::uVarloDAO::getDatabase().updateConvInfo(convId, 0, name);
  if (delegete) delegete(name);
  close();
}

// Shared by every end of a wait: an answer, a failed send and the screen's leaving. A path that
// skipped it would leave the spinner up and the field and save button disabled.
void modifyGroupNameViewController::endWaiting() {
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  sentName_.reset();
  setLocked(false);
}

void modifyGroupNameViewController::setLocked(bool locked) {
  if (inputField_) {
    inputField_->setEnabled(!locked);
    // Unlocking does not bring the keyboard back; the user taps the field again.
    if (locked) inputField_->resignFirstResponder();
  }
  if (saveButton_) saveButton_->setEnabled(!locked);
}

void modifyGroupNameViewController::close() {
  // Outside a navigation controller this does nothing and the screen stays.
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void modifyGroupNameViewController::alert(std::string title, std::string message) {
  lastAlert_ = std::make_shared<ui::AlertView>(std::move(title), std::move(message),
                                               std::weak_ptr<ui::AlertViewDelegate>(), getLocalizableString("confirm"),
                                               std::vector<std::string>{});
  lastAlert_->show();
}

}  // namespace members
