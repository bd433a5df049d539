// userInfoViewController: the logged-in user's own profile. Section 0 is the
// header (myCell: logo, name, employee code); section 1 one SettingItem row
// per field, per build (PLAHU and QEMra tables), rebuilt from the stored
// record at every appearance. With "CanModifyUserInfo" on, rows open the
// single-field edit screens (profile_edit_screens.h).
//
// The avatar: a tap on the header offers camera or library; the picture
// (the picker's square edit, or the photo cropper when the default logo is
// not square) is scaled down to the configured upload size when larger,
// sent as JPEG 0.5 in the body of a POST to "FilesService/headupload"
// (time-out by network, three retries on time-out). Only a finished request
// with status 200 and "success" in its body counts as uploaded: then
// ModifyThePicture is posted and profile change 15 carries the new stamp;
// its acceptance rewrites the own logo files, the stamp and announces the
// change (NEW_CONVERSATION_NOTIFICATION cmdId 16). A tap on the logo shows
// the big logo in the picture browser. Observes MODIFYUSER_NOTIFICATION and
// TIMEOUT_NOTIFICATION (the avatar change's own) while visible. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "settings/setting_item.h"
#include "store/user_info.h"

namespace platform {
class HttpTask;
struct HttpResponse;
struct Notification;
}  // namespace platform
namespace platform::ui {
class AlertView;
class View;
}  // namespace platform::ui
namespace platform::media {
enum class PickerSourceType;
}

namespace store {
class Emp;
}

namespace settings {

class myCell;

class userInfoViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "userInfoViewController";
  const char* className() const override { return kClassName; }
  // tagType of a screen opened from another screen (not the me tab).
  static constexpr std::int32_t kOwnProfile = 1;
  static constexpr double kHeaderRowHeight = 86;
  static constexpr double kItemRowHeight = 45;
  static constexpr int kUploadRetries = 3;

  ~userInfoViewController() override;

  void setTagType(std::int32_t tagType) { tagType_ = tagType; }
  std::int32_t tagType() const { return tagType_; }
  // {"tagType": number} (optional, 1 by default).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  const std::shared_ptr<store::Emp>& emp() const { return emp_; }
  const std::optional<store::UserInfo>& userInfo() const { return userInfo_; }
  // The rows of section 1 as last built.
  const std::vector<SettingItem>& settingItems() const { return items_; }
  std::int32_t newLogoTimestamp() const { return newLogoTimestamp_; }
  const platform::Data& newLogoData() const { return newLogoData_; }
  const std::string& preImageFullPath() const { return preImageFullPath_; }
  myCell* headerCell() const { return header_.get(); }
  platform::ui::TableView* tableView() const { return table_.get(); }
  platform::ui::View* footerView() const { return footer_.get(); }
  const std::shared_ptr<platform::ui::AlertView>& lastAlert() const { return lastAlert_; }
  bool isUploading() const { return uploadTask_ != nullptr; }

  // ---- The avatar ----
  // The source choice (a tap on the header row).
  void chooseAvatarSource();
  void takePhoto();
  void choosePhoto();
  // A picture from the picker or the cropper: scaled to the upload size when
  // larger, encoded, uploaded.
  void didPickImage(const platform::ui::Image& image);
  void uploadLogo();
  // The big logo in the picture browser (a tap on the header's icon); false
  // when there is no logo file.
  bool showBigLogo();
  void handleCmd(const platform::Notification& notification);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void loadRecords();
  void measureValues();
  std::vector<SettingItem> prepareSettingItems();
  std::vector<SettingItem> preparePLAHUSettingItems();
  SettingItem passwordItem();
  void setEditStatusOfCell(platform::ui::TableViewCell& cell);
  void fillHeaderCell();
  void pushEditScreen(std::shared_ptr<platform::ui::ViewController> screen);
  void presentAvatarPicker(platform::media::PickerSourceType source, platform::ui::Size cropSize);
  void uploadAnswered(const platform::HttpResponse& response);
  void uploadSucceeded();
  void uploadFailed();
  void logoChangeAccepted();
  void alert(std::string title, std::string message, std::string button);
  void startObserving();
  void stopObserving();
  void buildFooter();

  std::int32_t tagType_ = 0;
  std::shared_ptr<store::Emp> emp_;
  std::optional<store::UserInfo> userInfo_;
  std::vector<SettingItem> items_;
  // Measured value sizes: position, department, office telephone, mail, address.
  platform::ui::Size postSize_, deptSize_, telSize_, mailSize_, addressSize_;
  std::int32_t newLogoTimestamp_ = 0;
  double uploadStart_ = 0;
  platform::Data newLogoData_;
  std::string preImageFullPath_;
  std::shared_ptr<platform::HttpTask> uploadTask_;
  // The picker's receiver (the picker holds it weakly).
  std::shared_ptr<void> pickerReceiver_;
  bool waitingForLogoAnswer_ = false;
  bool observing_ = false;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<myCell> header_;
  std::shared_ptr<platform::ui::View> footer_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace settings
