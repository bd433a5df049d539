// RobotDisplayUtil: what is particular to the chat robot's conversation in
// the one chat screen: the topic list behind the right button, the two items
// of the input area's menu bar and the questions they send, taps on answers
// (article, picture, music, video), the picture and file cells, and the
// handling of robot download results. The chat screen reaches it through
// the hooks installRobotScreens fills. One instance for the process; main
// thread only.
//
// Questions go out through the chat screen's sendMsgToRobot (stored and
// sent like a typed text); the connection wraps them with the selected
// topic (broadcast::formatMsg). The topic "全部" is never put in front of a
// text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broadcast/robot_menu.h"
#include "chat/im_menu_view.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/media/ui/document_preview.h"
#include "platform/notification_center.h"
#include "store/conv_record.h"

namespace platform::ui {
class GestureRecognizer;
class TableViewCell;
class ViewController;
}  // namespace platform::ui

namespace chat {
struct ChatScreenState;
}

namespace broadcast {

inline constexpr const char* kRelatedKnowledge = "相关知识";
inline constexpr const char* kHumanService = "人工服务";
inline constexpr const char* kAllTopics = "全部";
inline constexpr const char* kKnowledgeObjectKey = "knowledge_object";
inline constexpr const char* kChangeArrowsNotification = "changeArrowsNotification";
inline constexpr const char* kKnowledgeDownImage = "knowledge_down52-32.png";
inline constexpr const char* kKnowledgeUpImage = "knowledge_up52-32.png";
inline constexpr int kKnowledgeArrowTag = 501;
inline constexpr int kImgTxtArticleTag = 1200;

// The input line's menu bar (chat/im_menu_view.h) as the robot uses it.
using IMMenuViewDelegate = chat::MenuViewDelegate;
using IMMenuView = chat::MenuBarItems;

class RobotDisplayUtil : public IMMenuViewDelegate,
                         public message::FGalleryViewControllerDelegate,
                         public platform::media::PreviewControllerDataSource,
                         public std::enable_shared_from_this<RobotDisplayUtil> {
 public:
  static std::shared_ptr<RobotDisplayUtil> getUtil();

  // ---- topics ----
  // The topics in force (this process's fetched menu, else the stored one);
  // empty when none.
  static std::vector<RobotMenu> getKnowledgeArray();
  // The selected topic (shared with the question formatter).
  static std::optional<RobotMenu> selectRobotMenu();
  static void setSelectRobotMenu(std::optional<RobotMenu> topic);
  // One drop-down entry per topic, hung 30 points left of the chat view's
  // right edge; nothing without topics. Closing posts
  // "changeArrowsNotification".
  void openKnowledgeBase();
  // The right button made anew with the topic's title, the topic selected,
  // and "<topic>相关知识" sent unless the topic is "全部".
  void selectMenuItem(const RobotMenu& topic);

  // ---- the conversation and its menu bar ----
  // "相关知识" and "人工服务".
  static std::vector<RobotMenu> getMenuArray();
  // The chat loaded the robot's conversation anew: its menu items, and the
  // first topic selected (none without topics).
  void robotConversationOpened(chat::ChatScreenState& chat);
  void setTopMenuForRobot(IMMenuView& view);
  // Index 0 "相关知识", 1 "人工服务", prefixed by the topic unless "全部".
  void clickOrKeyAction(int index) override;
  std::optional<std::vector<std::string>> upMenuItemsAtBottomIndex(int index) override;
  void selectedUpMenuItemAtIndex(int index, int bottomIndex) override;

  // ---- answers ----
  // A tap on the article view (tag 1200) opens the first article's "Url".
  void addImgTxtViewGesture(platform::ui::TableViewCell& cell);
  void openImgTxtMsgUrl(platform::ui::GestureRecognizer& tap);
  // Music and video: played when the file is there, else downloaded (after
  // the prompt where that applies).
  void onClickRobotFile(const std::shared_ptr<store::ConvRecord>& record);
  // A picture whose file is there opens in the gallery; else nothing.
  void onClickRobotImage(const std::shared_ptr<store::ConvRecord>& record);
  // The chat's stop tap on a downloading music or video answer.
  void stopRobotFileDownload(const std::shared_ptr<store::ConvRecord>& record);
  void playVideo(const std::string& path, platform::ui::ViewController& screen);
  void playMusic(const std::string& fileName, const std::string& path, const std::shared_ptr<store::ConvRecord>& record,
                 platform::ui::ViewController& screen);
  void openNormalFile(std::weak_ptr<platform::media::PreviewControllerDataSource> source,
                      platform::ui::ViewController& screen);
  // A file message whose file is on the device, tapped in the chat: an
  // audio file plays (from a plain copy in the user's own folder when it is
  // kept encrypted, given up when the player goes); any other opens in the
  // preview.
  void openReceivedFile(const std::shared_ptr<store::ConvRecord>& record, platform::ui::ViewController& screen);

  // ---- cells ----
  std::shared_ptr<platform::ui::TableViewCell> getPicMsgCell();
  std::shared_ptr<platform::ui::TableViewCell> getNewFileMsgCell();

  // ---- download results (while the chat screen shows) ----
  void processDownloadRobotFile(const platform::Notification& n);

  // ---- the gallery's photo source ----
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryCaptionForPhotoAtIndex(std::size_t index) const;
  std::string photoGalleryFilePathForPhotoSize(message::FGalleryViewController& gallery, int size,
                                               std::size_t index) override;
  Kind photoGallerySourceKind() const override { return Kind::ChatScreen; }

  // ---- the preview's data source ----
  int numberOfPreviewItems(platform::media::PreviewController& controller) override;
  platform::media::PreviewItem previewItemAtIndex(platform::media::PreviewController& controller,
                                                  int index) override;

  // The record whose picture or file is shown.
  std::shared_ptr<store::ConvRecord> previewRecord;
  // The preview's source of a tapped received file (the preview holds it
  // weakly).
  std::shared_ptr<platform::media::PreviewControllerDataSource> receivedFileSource;

  // The shown record of the chat row under a gesture, or null.
  static std::shared_ptr<store::ConvRecord> recordAtGesture(platform::ui::GestureRecognizer& gesture);
  // The right button's arrow turned down again ("changeArrowsNotification").
  static void changeArrowsImg();

  // Drops the preview record and the selected topic (tests).
  void resetForTesting();
};

}  // namespace broadcast
