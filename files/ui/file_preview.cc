#include "files/ui/file_preview.h"

#include <map>
#include <mutex>

#include "broadcast/robot_answer.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/url.h"

namespace files {
namespace {

namespace ui = platform::ui;

constexpr const char* kPlainCopiesFolder = "plainCopies";

// Copies held by shown previews, by path (main thread).
std::map<std::string, int>& holds() {
  static std::map<std::string, int> held;
  return held;
}

// Copies handed to a chat screen, kept until it says it has read them.
std::vector<std::string>& handedOver() {
  static std::vector<std::string> copies;
  return copies;
}

void releaseHandedOver() {
  auto copies = std::move(handedOver());
  handedOver().clear();
  for (const auto& copy : copies) PlainCopies::release(copy);
}

void removeCopiesIn(const std::string& userFolder) {
  const std::string folder = userFolder + "/" + kPlainCopiesFolder;
  if (platform::isFolder(folder)) platform::removeItem(folder);
}

bool configOn(bool (foundation::uVarloConfig::*flag)() const) { return (foundation::uVarloConfig::getConfig().*flag)(); }

}  // namespace

// ---- PlainCopies ----

std::string PlainCopies::folder() {
  const std::string path = foundation::StringUtil::getFileDir() + "/" + kPlainCopiesFolder;
  if (!platform::isFolder(path) && !platform::createFolder(path, 0700).isOk()) return "";
  // A folder made by an older build may be wider open.
  if (!platform::setPermissions(path, 0700).isOk()) return "";
  return path;
}

std::optional<std::string> PlainCopies::acquire(const std::string& source, std::string_view name) {
  const std::string dir = folder();
  if (dir.empty()) return std::nullopt;
  auto copy = platform::safeOutsideChild(dir, name);
  if (!copy.ok()) {
    foundation::LogUtil::debug("PlainCopies::acquire,refused name");
    return std::nullopt;
  }
  auto& held = holds()[copy.value()];
  if (held > 0 && platform::pathExists(copy.value())) {
    ++held;
    return copy.value();
  }
  const auto bytes = EncryptFileManege::getDataWithPath(source);
  if (!bytes || !platform::atomicWrite(copy.value(), *bytes, 0600).isOk()) {
    if (held == 0) holds().erase(copy.value());
    return std::nullopt;
  }
  held = 1;
  return copy.value();
}

void PlainCopies::release(const std::string& copy) {
  auto it = holds().find(copy);
  if (it != holds().end() && --it->second > 0) return;
  if (it != holds().end()) holds().erase(it);
  platform::removeItem(copy);
}

bool PlainCopies::isEncryptedAtRest(const std::string& path) {
  return configOn(&foundation::uVarloConfig::needFixSecurityGap) && EncryptFileManege::fileHasEnvelopeHeader(path);
}

std::int64_t PlainCopies::plainSize(const std::string& path) {
  if (isEncryptedAtRest(path)) {
    if (auto size = EncryptFileManege::plainSizeOfFile(path)) return static_cast<std::int64_t>(*size);
  }
  auto attrs = platform::itemAttributes(path);
  return attrs.ok() ? static_cast<std::int64_t>(attrs.value().size) : 0;
}

std::string PlainCopies::handOver(const std::string& stored, std::string_view name) {
  if (!isEncryptedAtRest(stored)) return stored;
  auto copy = acquire(stored, name);
  if (!copy) return "";
  handedOver().push_back(*copy);
  return *copy;
}

void PlainCopies::emptyAllUsers() {
  handedOver().clear();
  holds().clear();
  const std::string home = foundation::StringUtil::getHomeDir();
  removeCopiesIn(home);
  auto names = platform::listFolder(home);
  if (!names.ok()) return;
  for (const auto& name : names.value()) {
    if (platform::isFolder(home + "/" + name)) removeCopiesIn(home + "/" + name);
  }
}

void PlainCopies::emptyCurrentUser() {
  handedOver().clear();
  const std::string prefix = foundation::StringUtil::getFileDir() + "/" + kPlainCopiesFolder + "/";
  for (auto it = holds().begin(); it != holds().end();) {
    it = it->first.starts_with(prefix) ? holds().erase(it) : std::next(it);
  }
  removeCopiesIn(foundation::StringUtil::getFileDir());
}

void filePreviewLogout() { PlainCopies::emptyCurrentUser(); }

void installFilePreviewHousekeeping() {
  PlainCopies::emptyAllUsers();
  static std::once_flag listener;
  std::call_once(listener, [] {
    // The logout may run off the main thread; the copies are the main
    // thread's.
    connection::conn::getConn().addUserLogoutListener([] { platform::runOnMainAndWait(filePreviewLogout); });
    platform::NotificationCenter::defaultCenter().addObserver(
        &handedOver(), kUploadFilesFinished, platform::Value(),
        [](const platform::Notification&) { platform::runOnMainAndWait(releaseHandedOver); });
  });
}

std::string fileUrlOfPath(const std::string& path) { return platform::fileUrlOfPath(path); }

// ---- FileRecord ----

namespace {

const broadcast::RobotResponseModel* robotFileAnswer(const store::ConvRecord& record) {
  if (!record.isRobotFileMsg()) return nullptr;
  return dynamic_cast<const broadcast::RobotResponseModel*>(record.robotModel.get());
}

}  // namespace

std::string FileRecord::previewItemTitle() const {
  if (!convRecord) return "";
  if (const auto* answer = robotFileAnswer(*convRecord)) return answer->msgFileName;
  return convRecord->file_name;
}

platform::media::PreviewItem FileRecord::previewItem(platform::media::PreviewController& preview) const {
  if (!convRecord) return {};
  if (const auto* answer = robotFileAnswer(*convRecord)) {
    // Robot files are kept plain.
    const std::string folder = foundation::StringUtil::getRobotFilePath();
    if (folder.empty()) return {previewItemTitle(), ""};
    // The robot's downloads keep an answer's name only when it is already
    // one plain component, so one the sanitiser would cut names no file.
    auto plain = platform::sanitizeOutsideName(answer->msgFileName);
    if (!plain.ok() || plain.value() != answer->msgFileName) return {previewItemTitle(), ""};
    auto path = platform::safeChild(folder, plain.value());
    return {previewItemTitle(), path.ok() ? fileUrlOfPath(path.value()) : ""};
  }
  return storedFilePreviewItem(preview, previewItemTitle(), chat::talkSessionUtil::getFilePath(*convRecord),
                               chat::talkSessionUtil::getFileName(*convRecord));
}

platform::media::PreviewItem storedFilePreviewItem(platform::media::PreviewController& preview, std::string title,
                                                   const std::string& stored, std::string_view copyName) {
  std::string path = stored;
  if (PlainCopies::isEncryptedAtRest(stored)) {
    auto copy = PlainCopies::acquire(stored, copyName);
    path = copy.value_or("");
    if (copy) {
      if (auto* custom = dynamic_cast<CustomQLPreviewController*>(&preview)) custom->holdCopy(*copy);
    }
  }
  return {std::move(title), path.empty() ? "" : fileUrlOfPath(path)};
}

// ---- CustomQLPreviewController ----

CustomQLPreviewController::~CustomQLPreviewController() {
  if (hideTimer_) hideTimer_->invalidate();
  releaseCopies();
}

void CustomQLPreviewController::viewDidLoad() {
  PreviewController::viewDidLoad();
  if (!configOn(&foundation::uVarloConfig::supportGuidePages)) return;
  std::weak_ptr<CustomQLPreviewController> weak = sharedAs<CustomQLPreviewController>();
  hideTimer_ = platform::Timer::schedule(kHideInterval, true, [weak](platform::Timer&) {
    if (auto self = weak.lock(); self && self->appearance() != Appearance::Disappeared) self->hideRightButton();
  });
}

void CustomQLPreviewController::viewWillAppear(bool animated) {
  PreviewController::viewWillAppear(animated);
  std::weak_ptr<CustomQLPreviewController> weak = sharedAs<CustomQLPreviewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  foundation::UIAdapterUtil::hideWaterMark();
}

void CustomQLPreviewController::viewWillDisappear(bool animated) {
  PreviewController::viewWillDisappear(animated);
  foundation::UIAdapterUtil::showWaterMark();
  if (auto* nav = navigationController()) {
    if (!nav->isToolbarHidden()) nav->setToolbarHidden(true, false);
    if (nav->isNavigationBarHidden()) nav->setNavigationBarHidden(false, false);
  }
}

void CustomQLPreviewController::viewDidDisappear(bool animated) {
  PreviewController::viewDidDisappear(animated);
  if (!parentViewController() && !presentingViewController()) closed();  // dismissed
}

void CustomQLPreviewController::didMoveToParentViewController(ViewController* parent) {
  PreviewController::didMoveToParentViewController(parent);
  if (!parent) closed();  // popped
}

void CustomQLPreviewController::closed() {
  // The decrypted copies go with the preview.
  if (hideTimer_) hideTimer_->invalidate();
  releaseCopies();
  if (auto done = std::move(onClosed)) {
    onClosed = nullptr;
    done();
  }
}

void CustomQLPreviewController::hideRightButton() {
  navigationItem().setRightBarButtonItem(nullptr);
  auto* nav = navigationController();
  if (!nav) return;
  int buttons = 0;
  for (const auto& item : nav->toolbar().items()) {
    const auto kind = item->systemItem();
    if (!kind || (*kind != ui::BarButtonSystemItem::FlexibleSpace && *kind != ui::BarButtonSystemItem::FixedSpace)) {
      ++buttons;
    }
  }
  if (buttons == 1) {
    nav->setToolbarHidden(true, false);
  } else if (buttons > 1 && !nav->isNavigationBarHidden()) {
    nav->setToolbarHidden(false, false);
  }
}

void CustomQLPreviewController::backButtonPressed() {
  if (auto* nav = navigationController()) {
    nav->popViewController(true);
  } else if (presentingViewController()) {
    dismissViewController(true);
  }
}

void CustomQLPreviewController::holdCopy(const std::string& copy) { copies_.push_back(copy); }

void CustomQLPreviewController::releaseCopies() {
  for (const auto& copy : copies_) PlainCopies::release(copy);
  copies_.clear();
}

std::shared_ptr<CustomQLPreviewController> openFilePreview(
    ui::ViewController& opener, std::weak_ptr<platform::media::PreviewControllerDataSource> source, int index) {
  auto preview = std::make_shared<CustomQLPreviewController>();
  preview->setDataSource(std::move(source));
  preview->setCurrentPreviewItemIndex(index);
  if (auto* nav = opener.navigationController()) {
    nav->pushViewController(preview, true);
  } else {
    opener.presentViewController(preview, true);
  }
  return preview;
}

}  // namespace files
