// personInfoViewController: one colleague's card. A header (logo, name, sex,
// code, the frequent-contact star), rows of contact and job details that
// differ by build and kind of person, and a bar with "send message" and
// "save to contacts". The card shows the record it is given at once and asks
// the server for the full details until the stored record carries them.
//
// Openers go through contacts::openPersonCard (permission_util.h); the
// shell and by-name pushes give the id as the open argument "empId". Main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/pending_request.h"
#include "contacts/permission_util.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "settings/setting_item.h"

namespace platform {
class NotificationCenter;
}
namespace platform::ui {
class AlertView;
class Button;
class Label;
class View;
}  // namespace platform::ui
namespace store {
class Emp;
}
namespace settings {
class myCell;
}
namespace foundation {
struct uVarloNotification;
}

namespace contacts {

class AddressBookSaver;

// Closes the card (and the other screens that observe it) without animation.
inline constexpr char BACK_TO_CONV_LIST_NOTIFICATION[] = "BACK_TO_CONV_LIST_NOTIFICATION";
// Posted when the card dismisses the screen presenting it; no object.
inline constexpr char PERSON_INFO_DISMISS_NOTIFICATION[] = "PERSON_INFO_DISMISS_NOTIFICATION";
// Posted by the send button of a card opened from the contacts tab.
inline constexpr char BACK_TO_CONTACTVIEW_FROM_NEWORG[] = "BACK_TO_CONTACTVIEW_FROM_NEWORG";

class personInfoViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::OpenArgumentsReceiver,
                                 public message::FGalleryViewControllerDelegate {
 public:
  static constexpr char kClassName[] = "personInfoViewController";
  const char* className() const override { return kClassName; }

  static constexpr double kBottomBarHeight = 55;
  static constexpr double kHeaderRowHeight = 86;
  static constexpr double kRowHeight = 45;
  // The colleague the PLAHU build shows like an app-notice account.
  static constexpr std::int32_t kNoticeLikeEmpId = 490000;

  personInfoViewController();
  ~personInfoViewController() override;

  // ---- Set by openers ----
  std::shared_ptr<store::Emp> emp;
  bool isComeFromContactView = false;
  bool isComeFromChooseView = false;
  std::string titleStr;
  std::int32_t sexType = 0;
  std::string preImageFullPath;
  std::string numberStr1;
  std::string numberStr2;

  // {"empId": decimal id, optional "from": "contacts" or "choose"}: the
  // stored record (one not stored yet shows empty rows and is asked for).
  // A colleague hidden from the user is refused with the "can_not_see"
  // alert; an id that is not a number is an error.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- Class operations ----
  // Offers a call to `number` through the URL opener: "tel:" and the number
  // with only its dial characters (digits, "+", "*", "#", ",", ";", "-").
  static void callNumber(std::string_view number);
  // "sms://" and the number's dial characters, through the URL opener.
  static void sendShortMessage(std::string_view number);
  // The dial characters of `number`, in order.
  static std::string dialCharacters(std::string_view number);
  // One character: a digit, "-" or "+".
  static bool isPureInt(std::string_view ch);
  // The up to two numbers of a telephone field ("010-123，010-456"): the
  // leading run of digits, "-" and "+" after separators became spaces, then
  // the next such run of the trimmed rest.
  static std::pair<std::string, std::string> splitTelephone(std::string_view field);

  // ---- Rows ----
  const std::vector<settings::SettingItem>& settingItems() const { return settingItemArray_; }
  // Rebuilds the rows from `emp` (blanking the hidden part when the
  // permission says so) and reloads the table.
  void refreshData();
  bool isRobot() const { return isRobot_; }

  // ---- Actions (public for the tests and the shell) ----
  void clickTel();
  void callHomeNumber(const std::string& field);
  void presentSheet();
  void presentMailSheet();
  void copyText(const std::string& text);
  void showbigimage();
  void addButtonPressed();
  void sendButtonPressed();
  void savePersonBtnClick();
  void dismissSelf();
  // The details request when the record lacks them; true when sent.
  bool getEmpInfo();
  // The last tapped row of the details section.
  std::int64_t index() const { return index_; }
  // The frequent-contact change this card waits for (0 none, 1 add, 2 remove).
  int pendingUserDataChange() const { return frequentChange_.waiting() ? pendingChange_ : 0; }

  platform::ui::TableView* personTable() const { return personTable_.get(); }
  platform::ui::Button* sendMsgBtn() const { return sendMsgBtn_.get(); }
  platform::ui::Button* addPersonBtn() const { return addPersonBtn_.get(); }
  platform::ui::Button* commonEmpButton() const { return commonButton_.get(); }
  AddressBookSaver& addressBookSaver();

  // ---- Screen ----
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  unsigned supportedInterfaceOrientations() const override;

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryFilePathForPhotoSize(message::FGalleryViewController& gallery, int size,
                                               std::size_t index) override;

 private:
  void buildBottomBar();
  void handleCmd(const foundation::uVarloNotification& note);
  // The frequent-contact change's own answer, refusal or deadline.
  void frequentChangeAnswered(int change, const connection::PendingAnswer& answer);
  void applyUserDataAccepted(int change);
  void downloadEmpLogoIfNeed();
  void pushGallery();
  std::function<void()> guarded(void (personInfoViewController::*op)());
  std::vector<settings::SettingItem> contactRowItems(const store::Emp& e, bool narrow);
  std::vector<settings::SettingItem> prepareSettingItems();
  std::vector<settings::SettingItem> preparePLAHUSettingItems();
  bool showsNoticeCard() const;
  void fillHeaderCell(settings::myCell& cell);
  void fillRowCell(platform::ui::TableViewCell& cell, const settings::SettingItem& item);
  void presentChoices(const std::string& title, const std::vector<std::pair<std::string, std::function<void()>>>& choices,
                      int tag);

  std::shared_ptr<platform::ui::TableView> personTable_;
  std::shared_ptr<platform::ui::View> bottomNavibar_;
  std::shared_ptr<platform::ui::Button> sendMsgBtn_;
  std::shared_ptr<platform::ui::Button> addPersonBtn_;
  std::shared_ptr<platform::ui::Button> commonButton_;
  std::vector<settings::SettingItem> settingItemArray_;
  std::shared_ptr<AddressBookSaver> saver_;
  std::vector<std::function<void()>> observerRemovals_;
  std::shared_ptr<bool> alive_;
  std::int64_t index_ = 0;
  int pendingChange_ = 0;
  // Waits for the frequent-contact change's answer (its data type only) up
  // to its own deadline.
  connection::PendingRequest frequentChange_;
  bool isRobot_ = false;
};

// Registers the card by class name. Idempotent; the launch calls it.
void installPersonScreens();

}  // namespace contacts
