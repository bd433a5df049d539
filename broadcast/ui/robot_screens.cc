#include "broadcast/ui/robot_screens.h"

#include <memory>

#include "broadcast/ui/audio_view_controller.h"
#include "broadcast/ui/robot_display_util.h"
#include "broadcast/ui/robot_file_util.h"
#include "chat/chat_seams.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/talk_session_view_controller.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace broadcast {

namespace {

namespace ui = platform::ui;

// The chat's cells are shared by every conversation: a robot tap begins only
// over a robot answer, so the chat's own taps on other records go on.
class RobotAnswerTap : public ui::GestureRecognizerDelegate {
 public:
  enum class Kind { Picture, File, ReceivedFile };
  explicit RobotAnswerTap(Kind kind) : kind_(kind) {}

  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& tap) override {
    auto record = RobotDisplayUtil::recordAtGesture(tap);
    if (!record) return false;
    if (kind_ == Kind::Picture) return record->isRobotPicMsg();
    if (kind_ == Kind::ReceivedFile) return record->isRobotFileMsg() || (record->isFileMsg() && record->isFileExists);
    return record->isRobotFileMsg();
  }

 private:
  Kind kind_;
};

std::shared_ptr<RobotAnswerTap>& pictureTapFilter() {
  static auto filter = std::make_shared<RobotAnswerTap>(RobotAnswerTap::Kind::Picture);
  return filter;
}
std::shared_ptr<RobotAnswerTap>& fileTapFilter() {
  static auto filter = std::make_shared<RobotAnswerTap>(RobotAnswerTap::Kind::File);
  return filter;
}
std::shared_ptr<RobotAnswerTap>& fileOnDeviceTapFilter() {
  static auto filter = std::make_shared<RobotAnswerTap>(RobotAnswerTap::Kind::ReceivedFile);
  return filter;
}

using RecordAction = void (*)(const std::shared_ptr<store::ConvRecord>& record);

// A robot tap on the cell's view with `tag`, after the hook installed before.
chat::ChatCellHooks::Attach robotTapAfter(chat::ChatCellHooks::Attach before, int tag,
                                          const std::shared_ptr<RobotAnswerTap>& filter, RecordAction action) {
  return [before = std::move(before), tag, filter, action](ui::TableViewCell& cell) {
    chat::ChatCellHooks::attach(before, cell);
    ui::View* target = cell.viewWithTag(tag);
    if (!target) return;
    target->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([action](ui::GestureRecognizer& g) {
      if (g.state() != ui::kGestureRecognized) return;
      if (auto record = RobotDisplayUtil::recordAtGesture(g)) action(record);
    });
    tap->setDelegate(filter);
    target->addGestureRecognizer(tap);
  };
}

void robotPictureTapped(const std::shared_ptr<store::ConvRecord>& record) {
  RobotDisplayUtil::getUtil()->onClickRobotImage(record);
}

// A tap on a downloading answer stops it; otherwise it plays or fetches. A
// file message on the device opens.
void robotFileTapped(const std::shared_ptr<store::ConvRecord>& record) {
  if (!record->isRobotFileMsg()) {
    if (!record->isEdit) RobotDisplayUtil::getUtil()->openReceivedFile(record, *chat::talkSessionViewController::getTalkSession());
    return;
  }
  if (record->isDownLoading && !record->downloadRequest.isAbsent() && !record->downloadRequest.isNull()) {
    RobotDisplayUtil::getUtil()->stopRobotFileDownload(record);
    return;
  }
  RobotDisplayUtil::getUtil()->onClickRobotFile(record);
}

void robotStopTapped(const std::shared_ptr<store::ConvRecord>& record) {
  if (record->isDownLoading) RobotDisplayUtil::getUtil()->stopRobotFileDownload(record);
}

bool chatIsShown() {
  auto chat = chat::talkSessionViewController::getTalkSession();
  return chat->isViewLoaded() && chat->view()->window() != nullptr;
}

}  // namespace

void installRobotScreens() {
  static bool installed = false;
  if (installed) return;
  installed = true;

  installRobotFileDownloads();
  chat::updateChatRobotHooks([](chat::ChatRobotHooks& hooks) {
    hooks.conversationOpened = [](chat::ChatScreenState& state) {
      RobotDisplayUtil::getUtil()->robotConversationOpened(state);
    };
    hooks.openKnowledgeBase = [] { RobotDisplayUtil::getUtil()->openKnowledgeBase(); };
    hooks.fillMenuBar = [](chat::MenuBarItems& bar) { RobotDisplayUtil::getUtil()->setTopMenuForRobot(bar); };
  });
  chat::updateChatScreenCellHooks([](chat::ChatCellHooks& hooks) {
    hooks.addImgTxtViewGesture = [](ui::TableViewCell& cell) { RobotDisplayUtil::getUtil()->addImgTxtViewGesture(cell); };
    hooks.addSingleTapToPicViewOfCell = robotTapAfter(std::move(hooks.addSingleTapToPicViewOfCell), chat::msgtag::kPic,
                                                      pictureTapFilter(), robotPictureTapped);
    hooks.addGestureToFile =
        robotTapAfter(std::move(hooks.addGestureToFile), chat::msgtag::kFile, fileOnDeviceTapFilter(), robotFileTapped);
    hooks.addGestureToStopFileDownload = robotTapAfter(std::move(hooks.addGestureToStopFileDownload),
                                                       chat::msgtag::kFileAction, fileTapFilter(), robotStopTapped);
  });

  // Download results reach the chat while it shows; the topic list's close
  // turns the right button's arrow down again.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(nullptr, kDownloadRobotFileResultNotification, platform::Value(),
                     [](const platform::Notification& n) {
                       if (chatIsShown()) RobotDisplayUtil::getUtil()->processDownloadRobotFile(n);
                     });
  center.addObserver(nullptr, kChangeArrowsNotification, platform::Value(),
                     [](const platform::Notification&) { RobotDisplayUtil::changeArrowsImg(); });

  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      AudioViewController::kClassName, [] { return std::make_shared<AudioViewController>(); });
}

}  // namespace broadcast
