#include "settings/user_info_view_controller.h"

#include <algorithm>

#include "connection/conn.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/device_util.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/ui/vertically_aligned_label.h"
#include "foundation/uvarlo_config.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/media/ui/image_picker.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "settings/emp_logo_person.h"
#include "settings/modify_password_view_controller.h"
#include "settings/my_cell.h"
#include "settings/new_my_view_controller.h"
#include "settings/profile_edit_screens.h"
#include "store/avatar_sync.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace settings {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
namespace Adapter = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

constexpr int kProfileLabelTag = 301;
constexpr int kProfileValueTag = 302;
constexpr double kProfileFooterHeight = 58;
constexpr char kModifyThePicture[] = "ModifyThePicture";
constexpr std::int64_t kMaxUploadAnswerBytes = 64 << 10;

double profileScreenWidth() { return Adapter::getDeviceMainScreenWidth(); }
double profileValueWidth() { return profileScreenWidth() - (Adapter::isPLAHUApp() ? 125 : 100); }

// An empty value keeps the plain row; a measured one at least 45 points,
// else 10 more than its text.
ui::Size measuredValueSize(const std::string& value) {
  if (value.empty()) return ui::Size(profileValueWidth(), userInfoViewController::kItemRowHeight);
  ui::TextLayoutOptions options;
  options.maxWidth = profileValueWidth();
  options.lineBreakMode = ui::LineBreakMode::WordWrap;
  ui::Size size = ui::textMeasurer()->measure(value, ui::Font::systemFont(15), options);
  size.height = size.height < userInfoViewController::kItemRowHeight ? userInfoViewController::kItemRowHeight
                                                                    : size.height + 10;
  return size;
}

std::string profileSexText(const store::Emp& e) { return getLocalizableString(e.emp_sex == 1 ? "sex_male" : "sex_female"); }

std::int32_t profileConfigInt(const platform::Value& v) { return static_cast<std::int32_t>(v.intValue()); }

// Hands the picked or cropped picture to the profile, whichever picker it
// came from; the picker is closed either way.
class AvatarPickerReceiver final : public media::ImagePickerDelegate {
 public:
  explicit AvatarPickerReceiver(std::weak_ptr<ui::ViewController> screen) : screen_(std::move(screen)) {}

  void didFinishPickingMedia(media::ImagePickerController& picker, const media::PickedMedia& info) override {
    const ui::Image image = info.editedImage.isNull() ? info.originalImage : info.editedImage;
    if (auto s = std::dynamic_pointer_cast<userInfoViewController>(screen_.lock()); s && !image.isNull()) {
      s->didPickImage(image);
    }
    picker.dismissViewController(true);
  }

 private:
  std::weak_ptr<ui::ViewController> screen_;
};

}  // namespace

userInfoViewController::~userInfoViewController() {
  stopObserving();
  if (uploadTask_) uploadTask_->cancel();
}

platform::Status userInfoViewController::setOpenArguments(const platform::Dictionary& arguments) {
  tagType_ = arguments.contains("tagType") ? static_cast<std::int32_t>(arguments.intForKey("tagType")) : kOwnProfile;
  return platform::Status::ok();
}

void userInfoViewController::viewDidLoad() {
  Adapter::setBackGroundColorOfController(*this);
  setTitle(getLocalizableString("userInfo_userInfo"));
  std::weak_ptr<bool> alive = alive_;
  Adapter::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("back"), [this, alive] {
    if (!alive.lock()) return;
    if (auto* nav = navigationController()) nav->popViewController(true);
  });
  table_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, view()->bounds().size.width, ui::Screen::bounds().size.height - 64), ui::TableViewStyle::Grouped);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
  header_ = std::make_shared<myCell>();
  header_->iconView().setUserInteractionEnabled(true);
  header_->iconView().addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, alive](ui::GestureRecognizer&) {
    if (alive.lock()) showBigLogo();
  }));
  if (Adapter::isBelSarApp()) buildFooter();
}

void userInfoViewController::buildFooter() {
  footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, profileScreenWidth(), kProfileFooterHeight));
  footer_->setBackgroundColor(ui::Color::whiteColor());
  const std::string title = getLocalizableString("personal_settings");
  const ui::Font font = ui::Font::systemFont(18);
  const double width = NewMyViewControllerOfCustomTableview::widthOfString(title, font, kProfileFooterHeight) + 20;
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect((profileScreenWidth() - width) / 2, 0, width, kProfileFooterHeight));
  button->setTitle(title);
  button->setTitleColor(ui::Color::blackColor());
  button->titleLabel().setFont(font);
  std::weak_ptr<bool> alive = alive_;
  auto openSettings = [this, alive] {
    if (!alive.lock()) return;
    auto screen = ui::makeScreen("settingViewController");
    if (auto* nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
  };
  button->addAction(ui::kControlEventTouchUpInside, [openSettings](ui::Control&, ui::ControlEvent) { openSettings(); });
  footer_->addSubview(button);
  if (connection::conn::getConn().hasNewVersion.load()) {
    auto badge = std::make_shared<ui::ImageView>(ui::Rect(width - 10, kProfileFooterHeight / 2 - 15, 10, 10));
    badge->setImage(foundation::StringUtil::getImageByResName("app_new_push.png"));
    button->addSubview(badge);
  }
  footer_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([openSettings](ui::GestureRecognizer&) { openSettings(); }));
  table_->setTableFooterView(footer_);
}

void userInfoViewController::viewWillAppear(bool) {
  foundation::UIAdapterUtil::setStatusBar();
  if (auto* nav = navigationController(); nav && (tagType_ != kOwnProfile || Adapter::isBelSarApp())) {
    nav->setNavigationBarHidden(false, false);
  }
  Adapter::hideTabBar(*this);
  startObserving();
  loadRecords();
  if (emp_) measureValues();
  items_ = Adapter::isPLAHUApp() ? preparePLAHUSettingItems() : prepareSettingItems();
  if (foundation::uVarloConfig::getConfig().canModifyUserInfo()) items_.push_back(passwordItem());
  fillHeaderCell();
  table_->reloadData();
}

void userInfoViewController::viewWillDisappear(bool) { stopObserving(); }

void userInfoViewController::viewDidLayoutSubviews() {
  if (!table_ || table_->frame().size.width == profileScreenWidth()) return;
  const double height = ui::Screen::bounds().size.height - foundation::StringUtil::getStatusBarHeight() - 44;
  table_->setFrame(ui::Rect(0, 0, profileScreenWidth(), height));
  table_->reloadData();
}

void userInfoViewController::startObserving() {
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {foundation::MODIFYUSER_NOTIFICATION, foundation::TIMEOUT_NOTIFICATION}) {
    center.addObserver(this, name, platform::Value(), [this](const platform::Notification& n) { handleCmd(n); });
  }
}

void userInfoViewController::stopObserving() {
  if (!observing_) return;
  observing_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void userInfoViewController::loadRecords() {
  const std::string userId = connection::conn::getConn().userId.get();
  userInfo_ = store::uVarloUser::getDatabase()->searchUserObjectByUserid(userId);
  emp_ = userId.empty() ? nullptr : store::uVarloDAO::getDatabase().getEmpInfo(userId);
}

void userInfoViewController::measureValues() {
  postSize_ = measuredValueSize(emp_->titleName.get());
  deptSize_ = measuredValueSize(emp_->deptName.get());
  telSize_ = measuredValueSize(emp_->emp_tel.get());
  mailSize_ = measuredValueSize(emp_->emp_mail.get());
  addressSize_ = measuredValueSize(emp_->empAddress);
}

void userInfoViewController::pushEditScreen(std::shared_ptr<ui::ViewController> screen) {
  if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

std::vector<SettingItem> userInfoViewController::prepareSettingItems() {
  static const store::Emp kBlank;
  const store::Emp& e = emp_ ? *emp_ : kBlank;
  const bool canModify = foundation::uVarloConfig::getConfig().canModifyUserInfo();
  std::weak_ptr<bool> alive = alive_;
  auto row = [&](const char* key, std::string value, std::optional<ui::Size> size,
                 std::function<std::shared_ptr<ui::ViewController>()> screen, bool marked) {
    SettingItem item;
    item.itemName = getLocalizableString(key);
    item.itemValue = std::move(value);
    if (size) item.detailValueSize = *size;
    if (screen && canModify) {
      item.clickSelector = [this, alive, screen] {
        if (alive.lock()) pushEditScreen(screen());
      };
    }
    if (marked) item.customCellSelector = [this](ui::TableViewCell& cell) { setEditStatusOfCell(cell); };
    return item;
  };
  const std::string signature = e.signature.get();
  const int sex = e.emp_sex;
  const std::string title = e.titleName.get();
  const std::string tel = e.emp_tel.get();
  const std::string mobile = e.emp_mobile.get();
  const std::string mail = e.emp_mail.get();
  std::vector<SettingItem> items;
  if (Adapter::isQemraApp()) {
    items.push_back(row("personInfo_signature", signature, std::nullopt, [signature] {
      auto s = std::make_shared<modifySignatureViewController>();
      s->setOldSignature(signature);
      return s;
    }, true));
  }
  items.push_back(row("personInfo_sex", profileSexText(e), std::nullopt, [sex] {
    auto s = std::make_shared<modifySexViewController>();
    s->setSextype(sex);
    return s;
  }, true));
  items.push_back(row("userInfo_post", title, postSize_, [title] {
    auto s = std::make_shared<modifyPositionViewController>();
    s->setOldPosition(title);
    return s;
  }, true));
  items.push_back(row("userInfo_dept", e.deptName.get(), deptSize_, nullptr, false));
  items.push_back(row("userInfo_tel", tel, telSize_, [tel] {
    auto s = std::make_shared<modifyTelephoneViewController>();
    s->setModifyType(1);
    s->setOldMobile(tel);
    return s;
  }, true));
  items.push_back(row("userInfo_mobile", mobile, std::nullopt, [mobile] {
    auto s = std::make_shared<modifyTelephoneViewController>();
    s->setModifyType(0);
    s->setOldMobile(mobile);
    return s;
  }, true));
  items.push_back(row("userInfo_fax", e.empFax, std::nullopt, nullptr, false));
  items.push_back(row("userInfo_email", mail, mailSize_, [mail] {
    auto s = std::make_shared<modifyMailViewController>();
    s->setOldMail(mail);
    s->setTitle(getLocalizableString("email_title"));
    return s;
  }, true));
  items.push_back(row("userInfo_address", e.empAddress, addressSize_, nullptr, false));
  return items;
}

std::vector<SettingItem> userInfoViewController::preparePLAHUSettingItems() {
  // The same rows, in this build's order and titles; every row decorates
  // its cell by its title (setEditStatusOfCell).
  std::vector<SettingItem> base = prepareSettingItems();
  auto take = [&](const char* key) {
    const std::string name = getLocalizableString(key);
    const auto it = std::find_if(base.begin(), base.end(), [&](const SettingItem& i) { return i.itemName == name; });
    SettingItem item = it != base.end() ? *it : SettingItem();
    item.customCellSelector = [this](ui::TableViewCell& cell) { setEditStatusOfCell(cell); };
    return item;
  };
  std::vector<SettingItem> items;
  items.push_back(take("personInfo_sex"));
  items.push_back(take("userInfo_tel"));
  items.push_back(take("userInfo_mobile"));
  items.push_back(take("userInfo_email"));
  SettingItem post = take("userInfo_post");
  post.clickSelector = nullptr;
  items.push_back(post);
  items.push_back(take("userInfo_dept"));
  static const store::Emp kBlank;
  const std::string signature = (emp_ ? *emp_ : kBlank).signature.get();
  SettingItem duty;
  duty.itemName = getLocalizableString("userInfo_work_duty");
  duty.itemValue = signature;
  if (foundation::uVarloConfig::getConfig().canModifyUserInfo()) {
    std::weak_ptr<bool> alive = alive_;
    duty.clickSelector = [this, alive, signature] {
      if (!alive.lock()) return;
      auto s = std::make_shared<modifySignatureViewController>();
      s->setOldSignature(signature);
      pushEditScreen(s);
    };
  }
  duty.customCellSelector = [this](ui::TableViewCell& cell) { setEditStatusOfCell(cell); };
  items.push_back(duty);
  SettingItem address = take("userInfo_address");
  address.itemName = getLocalizableString("userInfo_address_and_zip_code");
  items.push_back(address);
  return items;
}

// The password change, offered with the other changes; its screen reads
// the saved password itself.
SettingItem userInfoViewController::passwordItem() {
  std::weak_ptr<bool> alive = alive_;
  SettingItem item = SettingItem::opening("修改密码", [this, alive] {
    if (alive.lock()) pushEditScreen(std::make_shared<modifyPasswordViewController>());
  });
  item.customCellSelector = [](ui::TableViewCell& cell) {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    Adapter::customSelectBackgroundOfCell(cell);
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  };
  return item;
}

void userInfoViewController::setEditStatusOfCell(ui::TableViewCell& cell) {
  bool mark = false;
  if (Adapter::isPLAHUApp()) {
    auto* label = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(kProfileLabelTag));
    const std::string name = label ? label->text() : "";
    mark = name != "部门" && name != "职务";
  } else {
    mark = foundation::uVarloConfig::getConfig().canModifyUserInfo();
  }
  if (!mark) return;
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  Adapter::customSelectBackgroundOfCell(cell);
  cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void userInfoViewController::fillHeaderCell() {
  if (!header_) return;
  static const store::Emp kBlank;
  const store::Emp& e = emp_ ? *emp_ : kBlank;
  foundation::LogoPerson person = logoPersonOf(e);
  person.empLogo = e.emp_logo();
  header_->iconView().setImage(foundation::ImageUtil::getOnlineEmpLogo(person));
  header_->nameLable().setText(e.getEmpName().value_or(""));
  header_->deptLable().setText(e.empCode.get());
}

std::size_t userInfoViewController::numberOfSections(ui::TableView&) { return 2; }

std::size_t userInfoViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section == 0 ? 1 : items_.size();
}

std::shared_ptr<ui::TableViewCell> userInfoViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == 0) return header_;
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (indexPath.row >= items_.size()) return cell;
  const SettingItem& item = items_[indexPath.row];
  const bool plahu = Adapter::isPLAHUApp();
  const double labelWidth = plahu ? 85 : 60;
  const double valueX = plahu ? 95 : 70;
  auto name = std::make_shared<ui::Label>(ui::Rect(10, 0, labelWidth, kItemRowHeight));
  name->setTag(kProfileLabelTag);
  name->setTextColor(ui::Color::grayColor());
  name->setFont(ui::Font::systemFont(15));
  name->setBackgroundColor(ui::Color::clearColor());
  name->setText(item.itemName);
  cell->contentView().addSubview(name);
  auto value = std::make_shared<ui::Label>(ui::Rect(valueX, 0, profileValueWidth(), kItemRowHeight));
  value->setTag(kProfileValueTag);
  value->setTextColor(Adapter::isVESKApp() ? ui::Color::rgba(0.4, 0.4, 0.4) : ui::Color::blackColor());
  value->setFont(ui::Font::systemFont(15));
  value->setNumberOfLines(0);
  value->setBackgroundColor(ui::Color::clearColor());
  value->setText(item.itemValue);
  if (item.hasDetailSize()) {
    value->setFrame(ui::Rect(valueX, 0, item.detailValueSize->width, item.detailValueSize->height));
    if (plahu) name->setFrame(ui::Rect(10, 0, labelWidth, item.detailValueSize->height));
  }
  cell->contentView().addSubview(value);
  if (item.customCellSelector) item.customCellSelector(*cell);
  return cell;
}

double userInfoViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == 0) return kHeaderRowHeight;
  if (indexPath.row < items_.size() && items_[indexPath.row].hasDetailSize()) {
    return items_[indexPath.row].detailValueSize->height;
  }
  return kItemRowHeight;
}

std::optional<double> userInfoViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 18 : 9;
}

std::optional<double> userInfoViewController::heightForFooter(ui::TableView&, std::size_t) { return 9; }

void userInfoViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == 0) {
    chooseAvatarSource();
    return;
  }
  if (indexPath.row >= items_.size()) return;
  // A copy: the action may rebuild the rows.
  const auto click = items_[indexPath.row].clickSelector;
  if (click) click();
}

void userInfoViewController::alert(std::string title, std::string message, std::string button) {
  lastAlert_ = std::make_shared<ui::AlertView>(std::move(title), std::move(message),
                                               std::weak_ptr<ui::AlertViewDelegate>(), std::move(button),
                                               std::vector<std::string>{});
  lastAlert_->show();
}

// ---- The avatar ----

void userInfoViewController::chooseAvatarSource() {
  auto sheet = std::make_shared<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
  std::weak_ptr<bool> alive = alive_;
  sheet->addAction({getLocalizableString("chatBackground_take_photo"), ui::AlertActionStyle::Default, true,
                    [this, alive](const ui::AlertAction&) {
                      if (alive.lock()) takePhoto();
                    }});
  sheet->addAction({getLocalizableString("chatBackground_choose_photos"), ui::AlertActionStyle::Default, true,
                    [this, alive](const ui::AlertAction&) {
                      if (alive.lock()) choosePhoto();
                    }});
  sheet->addAction({getLocalizableString("cancel"), ui::AlertActionStyle::Cancel, true, nullptr});
  Adapter::presentVC(sheet);
}

namespace {

bool profileLogoIsSquare() {
  const ui::Size logo = foundation::UserDisplayUtil::getDefaultUserLogoSize();
  return logo.width == logo.height;
}

}  // namespace

void userInfoViewController::takePhoto() {
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::Camera)) {
    alert(getLocalizableString("chatBackground_warning"), getLocalizableString("chatBackground_warning_message"),
          getLocalizableString("confirm"));
    return;
  }
  const ui::Size logo = foundation::UserDisplayUtil::getDefaultUserLogoSize();
  const double width = profileScreenWidth();
  presentAvatarPicker(media::PickerSourceType::Camera, ui::Size(width, width * logo.height / logo.width));
}

void userInfoViewController::choosePhoto() {
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::PhotoLibrary)) {
    // The main bundle's own texts, whose keys are the texts themselves.
    alert("访问图片库错误", "设备不支持图片库", "确定");
    return;
  }
  auto& config = foundation::uVarloConfig::getConfig();
  presentAvatarPicker(media::PickerSourceType::PhotoLibrary,
                      ui::Size(profileConfigInt(config.uploadUserLogoWidth()),
                               profileConfigInt(config.uploadUserLogoHeight())));
}

// A square default logo: the system picker with its own square editing;
// otherwise the cropper at `cropSize`.
void userInfoViewController::presentAvatarPicker(platform::media::PickerSourceType source, ui::Size cropSize) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  if (profileLogoIsSquare()) {
    auto picker = std::make_shared<media::ImagePickerController>();
    picker->setSourceType(source == media::PickerSourceType::Camera ? source
                                                                   : media::PickerSourceType::SavedPhotosAlbum);
    picker->setAllowsEditing(true);
    auto receiver = std::make_shared<AvatarPickerReceiver>(weak);
    picker->setPickerDelegate(receiver);
    pickerReceiver_ = receiver;
    Adapter::presentVC(picker);
    return;
  }
  Adapter::presentVC(std::make_shared<media::PhotoCropperController>(
      source, cropSize, [weak](media::PhotoCropperController& cropper, std::optional<ui::Image> image) {
        if (auto s = std::dynamic_pointer_cast<userInfoViewController>(weak.lock()); s && image) s->didPickImage(*image);
        cropper.dismissViewController(true);
      }));
}

void userInfoViewController::didPickImage(const ui::Image& picked) {
  auto& config = foundation::uVarloConfig::getConfig();
  const double width = profileConfigInt(config.uploadUserLogoWidth());
  const double height = profileConfigInt(config.uploadUserLogoHeight());
  ui::Image image = picked;
  if (image.size().width > width || image.size().height > height) {
    // With no upload size the redraw yields nothing and the picture keeps its own.
    image = foundation::ImageUtil::scaledImage(image, ui::Size(width, height), 0.5);
  }
  auto jpeg = image.encodeJpeg(0.5);
  if (!jpeg.ok()) {
    foundation::LogUtil::debug("userInfoViewController didPickImage,the picture cannot be encoded");
    return;
  }
  newLogoData_ = platform::Data(jpeg.value().begin(), jpeg.value().end());
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("userInfo_upload_picture"));
  uploadLogo();
}

void userInfoViewController::uploadLogo() {
  auto& c = connection::conn::getConn();
  newLogoTimestamp_ = c.getCurrentTime();
  uploadStart_ = platform::monotonicNow();
  const std::string url =
      foundation::ServerConfig::shareServerConfig().getTulveLogoUploadUrlWithNewTimestamp(newLogoTimestamp_);
  foundation::LogUtil::debug("userInfoViewController uploadLogo,timestamp is " + std::to_string(newLogoTimestamp_) +
                             ",size is " +
                             foundation::StringUtil::getDisplayFileSize(static_cast<std::int64_t>(newLogoData_.size())) +
                             ",url is " + url);
  if (url.empty()) {
    uploadFailed();
    return;
  }
  if (uploadTask_) uploadTask_->cancel();
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = platform::HttpBody::bytes(newLogoData_, "image/jpeg");
  auto hooks = c.hooks();
  request.timeoutSeconds = foundation::StringUtil::getRequestTimeout(hooks ? hooks->netType() : 0);
  request.retriesOnTimeout = kUploadRetries;
  request.maxBodyBytes = kMaxUploadAnswerBytes;
  platform::HttpCallbacks callbacks;
  std::weak_ptr<bool> alive = alive_;
  // Every byte sent is not an upload: only the server's answer says so.
  callbacks.onFinish = [this, alive](const platform::HttpResponse& response) {
    if (alive.lock()) uploadAnswered(response);
  };
  callbacks.onFailure = [this, alive](const platform::HttpResponse& response) {
    if (!alive.lock()) return;
    foundation::LogUtil::debug("userInfoViewController uploadLogo,failed: " + response.errorMessage + ", after " +
                               std::to_string(platform::monotonicNow() - uploadStart_) + " s");
    uploadTask_.reset();
    uploadFailed();
  };
  uploadTask_ = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void userInfoViewController::uploadAnswered(const platform::HttpResponse& response) {
  uploadTask_.reset();
  const std::string text = response.bodyText();
  foundation::LogUtil::debug("userInfoViewController uploadLogo,answer " + text + " after " +
                             std::to_string(platform::monotonicNow() - uploadStart_) + " s");
  if (store::logoUploadAccepted(response.status, text)) {
    uploadSucceeded();
  } else {
    uploadFailed();
  }
}

void userInfoViewController::uploadSucceeded() {
  platform::NotificationCenter::defaultCenter().post(kModifyThePicture);
  if (connection::conn::getConn().modifyUserInfo(kProfileFieldAvatar, std::to_string(newLogoTimestamp_))) {
    waitingForLogoAnswer_ = true;
    return;
  }
  foundation::UserTipsUtil::hideLoadingView();
  alert(getLocalizableString("hint"), getLocalizableString("userInfo_request_failed"), getLocalizableString("confirm"));
}

void userInfoViewController::uploadFailed() {
  foundation::UserTipsUtil::hideLoadingView();
  alert(getLocalizableString("hint"), getLocalizableString("userInfo_upload_fail"), getLocalizableString("confirm"));
}

void userInfoViewController::handleCmd(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload || !waitingForLogoAnswer_) return;
  const int field = foundation::modifyUserFieldOf(*payload);
  const bool timeout = notification.name == foundation::TIMEOUT_NOTIFICATION;
  if (timeout ? field != kProfileFieldAvatar : (field >= 0 && field != kProfileFieldAvatar)) return;
  foundation::UserTipsUtil::hideLoadingView();
  if (timeout) {
    // An answer that still comes after the alert is stored.
    alert(foundation::StringUtil::getAlertTitle(), getLocalizableString("usual_communication_timeout"),
          getLocalizableString("confirm"));
    return;
  }
  waitingForLogoAnswer_ = false;
  if (payload->cmdId() == foundation::kModifyUserSucceeded) {
    logoChangeAccepted();
  } else if (payload->cmdId() == foundation::kModifyUserFailed) {
    alert(getLocalizableString("hint"), getLocalizableString("userInfo_upload_fail"), getLocalizableString("confirm"));
  }
}

void userInfoViewController::logoChangeAccepted() {
  const std::string userId = connection::conn::getConn().userId.get();
  store::saveAcceptedOwnLogo(userId, newLogoTimestamp_, newLogoData_);
  if (emp_) emp_->setEmp_logo(std::to_string(newLogoTimestamp_));
  fillHeaderCell();
  table_->reloadData();
}

bool userInfoViewController::showBigLogo() {
  const std::string userId = connection::conn::getConn().userId.get();
  if (userId.empty()) return false;
  const std::string logo = foundation::StringUtil::getLogoFilePathBy(userId, emp_ ? emp_->emp_logo() : "0");
  if (logo.empty() || !ui::Image::load(logo).ok()) return false;
  const std::string big = foundation::StringUtil::getBigLogoFilePathBy(userId, "0");
  preImageFullPath_ = !big.empty() && platform::pathExists(big) ? big : logo;
  auto gallery = ui::makeScreen("FGalleryViewController");
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(gallery.get());
  if (!receiver || !receiver->setOpenArguments(platform::Dictionary{{"file", preImageFullPath_}, {"caption", " "}}).isOk()) {
    return false;
  }
  auto* nav = navigationController();
  if (!nav) return false;
  nav->view()->setBackgroundColor(ui::Color::blackColor());
  nav->pushViewController(gallery, true);
  return true;
}

}  // namespace settings
