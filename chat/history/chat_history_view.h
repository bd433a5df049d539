// ChatHistoryView: the read-only viewer of one conversation's stored messages,
// opened at a hit of the in-conversation search. One instance for the
// process, registered as "ChatHistoryView"; openers set convId, convName,
// talkType, fromType (5), fromConv (its last_record's msgId is the hit) and
// needUpdateTag (1) and push it.
//
// It is not a second chat screen: it shares no fields with
// talkSessionViewController and builds no input bar. While it shows it
// follows only presence, the edit menu, web links and voice playback; rows
// keep the state they were loaded with. It meets the chat screen only in the
// store (read states, the draft, the receipt mode).
//
// Rows, heights and cells come from the renderer (chat/render); the table,
// paging, menu, title and lifecycle are this class's own
// (chat_history_view.cc, chat_history_table.cc, chat_history_menu.cc). The
// taps on bodies, voice, pictures, files, re-uploads and forwarding are the
// media collaborator's (ChatHistoryMediaPort, installed at launch).
//
// Main thread; only the creation of the instance is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/render/chat_cell_hooks.h"
#include "platform/ui/alert.h"
#include "platform/ui/geometry.h"
#include "platform/ui/index_path.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "chat/menu_anchor_view.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class ImageView;
class NavigationController;
class TableViewCell;
class TextView;
class View;
}  // namespace platform::ui

namespace store {
class Conversation;
class ConvRecord;
}  // namespace store

namespace chat {

class ChatHistoryView;

// What the history view hands to its media collaborator: taps on bodies and
// marks, the transfers a built row starts, voice, the gallery, forwarding,
// the alert answers and presence. Every call is on the main thread; the
// collaborator reads and changes the one view's public fields.
class ChatHistoryMediaPort {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  virtual ~ChatHistoryMediaPort() = default;

  // The hooks a NEW cell gets: picture, voice, video and file bodies, and
  // for addCommonGesture the receipt mark (910), failure mark (301) and a
  // mass cell's reply count (1002). The view runs its own head gestures
  // (200) before the collaborator's addCommonGesture.
  virtual ChatCellHooks cellHooks() = 0;

  // ---- work a row starts while it is built ----
  // A picture without either file: the thumbnail fetch (the view has marked
  // the record downloading and started the spinner 302).
  virtual void autoDownloadSmallPic(platform::ui::TableViewCell& cell, const RecordPtr& record) = 0;
  // The plain and the resumable download of a record's file; `cell` may be
  // null (started from the menu or an alert).
  virtual void downloadFile(std::int32_t msgId, platform::ui::TableViewCell* cell) = 0;
  virtual void downloadResumeFile(std::int32_t msgId, platform::ui::TableViewCell* cell) = 0;
  // The row's bar (tag 401 or 317) becomes the running download's or
  // upload's progress observer; null: the view itself observes the upload.
  virtual void attachDownloadProgress(const RecordPtr& record, platform::ui::View* bar) = 0;
  virtual void attachUploadProgress(const RecordPtr& record, platform::ui::View* bar) = 0;
  // A picture or file row left the screen: its download stops reporting.
  virtual void detachDownloadProgress(const RecordPtr& record) = 0;

  // ---- menu and leaving ----
  // The gallery of the conversation's pictures at this record.
  virtual void enterLargePhotoesViewWithCurrentConvRecord(const RecordPtr& record) = 0;
  // The forward-target picker for the view's forwardRecord.
  virtual void openRecentContacts() = 0;
  // Voice playback stopped (leaving the screen); true when one ran.
  virtual bool stopPlayAudio() = 0;

  // ---- observed while shown (the view registers, the collaborator acts) ----
  virtual void playbackQueueStopped(const platform::Notification& n) = 0;
  virtual void empStatusChange(const platform::Notification& n) = 0;

  // ---- alerts whose delegate is the view: tag 100 (cellular download,
  // label 101 the id) and the resend question (label 119 the id) ----
  virtual void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) = 0;
};

class ChatHistoryView : public platform::ui::ViewController,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate,
                        public platform::ui::AlertViewDelegate,
                        public platform::ui::OpenArgumentsReceiver {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  static constexpr const char* kClassName = "ChatHistoryView";
  // Tags of the table and the receipt bar (the shell swipes and taps them by
  // "#tag").
  static constexpr int kTagTable = 3961;
  static constexpr int kTagReceiptBar = 3962;

  // The one instance, made on first call under a lock; never freed.
  static std::shared_ptr<ChatHistoryView> getTalkSession();
  const char* className() const override { return kClassName; }

  // The media collaborator (null: taps, transfers and voice do nothing).
  void setMedia(std::shared_ptr<ChatHistoryMediaPort> media) { media_ = std::move(media); }
  ChatHistoryMediaPort* media() const { return media_.get(); }

  // ---- set by the opener before each opening ----
  std::string convId;
  std::string convName;
  std::int32_t talkType = 0;  // 0 single, 1 group, 7 mass; others passed through
  std::int32_t fromType = 0;  // 5: opened at a search hit
  std::shared_ptr<store::Conversation> fromConv;
  std::int32_t needUpdateTag = 0;
  bool isVirGroup = false;

  // ---- kept by the screen ----
  std::int32_t receiptMsgFlag = 0;
  float maxSendFileSize = 0;  // MiB; exactly 20 selects the plain transfers
  bool usesPlainTransfers() const { return maxSendFileSize == 20.0F; }

  // Records shown (oldest first) and those of the hit window still waiting.
  std::vector<RecordPtr> convRecordArray;
  std::vector<RecordPtr> unloadQueryResultArray;
  std::int32_t totalCount = 0;
  std::int32_t loadCount = 0;
  std::int32_t limit = 0;
  std::int32_t offset = 0;  // 0: no older records are read any more
  bool isLoading = false;
  std::int32_t message_len = 0;

  // Menu state.
  std::string editMsgId;
  RecordPtr editRecord;
  std::int32_t editRow = 0;
  std::optional<platform::ui::IndexPath> editIndexPath;
  bool isDeleteAction = false;

  // The message being forwarded (set by the menu; the collaborator's
  // download end reopens the picker with it).
  RecordPtr forwardRecord;

  // Voice state the collaborator keeps here.
  std::string curRecordPath;
  bool isAudioPause = false;

  // ---- views built once ----
  std::shared_ptr<platform::ui::TableView> chatTableView;
  std::shared_ptr<platform::ui::ImageView> chatBackgroundView;
  // Voice animations (sent, received) for the voice cells.
  std::shared_ptr<platform::ui::ImageView> sendVoicePlayView;
  std::shared_ptr<platform::ui::ImageView> rcvVoicePlayView;
  std::shared_ptr<platform::ui::Button> receiptMsgFlagButton;
  // The listen-mode bar: image tag 1, label tag 2, close button; the
  // collaborator sets the text and shows it.
  std::shared_ptr<platform::ui::View> listenModeView;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingIndic;
  // Never on screen: holds the draft and the copied-picture flag.
  std::shared_ptr<platform::ui::TextView> messageTextField;
  std::shared_ptr<platform::ui::ImageView> rcvFlagView;

  // ---- lifecycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }
  // Opened by name: convId, convName, talkType, msgId (the hit); sets
  // fromType 5 and needUpdateTag 1 as a search hit does.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  // What a search hit does: the one instance configured for the hit and
  // pushed on `nav`. False when it is already on a stack.
  static bool openAtHit(platform::ui::NavigationController& nav, const std::string& convId,
                        const std::string& convName, std::int32_t talkType, std::int32_t hitMsgId, bool animated);

  void initTitle();
  void initNavigationButton();
  void initYhby();
  void changeConvStatusAction();
  void rightButtonPress();
  void backButtonPressed();
  void dismissListenMode();
  void openWebUrl(const platform::Notification& n);
  void setChatBackground();
  // Re-send after a re-upload (type not 0): by the record's stored fields;
  // a mass record to the mass conversation's stored recipients. False when
  // nothing was sent.
  bool sendMessage(std::int32_t msgType, const std::string& message, std::int32_t fileSize,
                   const std::string& fileName, const std::string& oldMsgId);
  // The title text of a group ("%@(%d)", cut after 8 width units with
  // "..."); exposed for tests.
  static std::string groupTitle(const std::string& name, std::int32_t count);

  // ---- paging and rows ----
  void initData();
  void loadSearchResults(const store::Conversation& conversation);
  void getHistoryRecord();
  void hideLoadingCell();
  void initDraft();
  // The row of the hit after the opening (0: none, the loading row at top).
  std::int32_t searchHitRow() const { return searchHitRow_; }
  std::int32_t getIndexByIndexPath(platform::ui::IndexPath indexPath) const;
  platform::ui::IndexPath getIndexPathByIndex(std::int32_t index) const;
  std::int32_t getArrayIndexByMsgId(std::int32_t msgId) const;
  void scrollToEnd();
  // Record n - 1 prepared again and the whole table reloaded at once.
  void reloadRow(std::int32_t n);
  void reloadTableData();
  void setTimeDisplay(store::ConvRecord& record, std::int32_t index) const;
  std::int32_t getLastDisplayTimeMsg(std::int32_t index) const;

  // ---- store by chat kind (mass: the mass store) ----
  RecordPtr getConvRecordByMsgId(const std::string& msgId);
  std::int32_t getConvRecordCountBy(const std::string& convId);
  std::vector<RecordPtr> getConvRecordBy(const std::string& convId);  // limit, offset fields
  void updateSendFlagByMsgId(const std::string& msgId, std::int32_t sendFlag);
  std::string getLastInputMsgByConvId(const std::string& convId);
  void updateLastInputMsgByConvId(const std::string& convId, const std::string& text);
  void updateLastInputMsgTimeByConvId(const std::string& convId);

  // ---- heads ----
  void viewUserInfo(const RecordPtr& record);
  void iconLongPress(const RecordPtr& record, int gestureState);

  // ---- table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didEndDisplayingCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                            platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  // The row's sending spinner (302): runs for an own record in state 0 or 2.
  static void processSpinnerOfCell(platform::ui::View& cell, const store::ConvRecord& record);
  // 60 s on a cellular network, else 30.
  static std::int32_t getRequestTimeout();

  // ---- long-press menu ----
  void myHandleTableviewCellLongPressed(platform::ui::GestureRecognizer& gesture);
  bool prepareToShowCopyMenu(platform::ui::Point point);
  void showCopyMenu(platform::ui::TableViewCell& cell, const std::string& pointY);
  bool canPerformAction(std::string_view action) const override;
  bool performAction(std::string_view action) override;
  void menuDisplay();
  void menuHide();
  void copyAction();
  void deleteAction();
  void Forwarding();
  void downloadAction();

  // ---- alerts (delegate of the download question and the resend question) ----
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // Back to a fresh instance's state (tests).
  void resetForTesting();

 private:
  struct Tag {};

 public:
  explicit ChatHistoryView(Tag);
  ~ChatHistoryView() override;

 private:
  using MenuResponder = MenuAnchorView<ChatHistoryView>;
  friend MenuResponder;
  void buildViews();
  void registerObservers();
  void removeObservers();
  void initRcvFlagView();
  void initBar();
  bool recordPerSection() const { return talkType == 7; }
  RecordPtr recordAt(platform::ui::IndexPath indexPath) const;
  std::shared_ptr<platform::ui::TableViewCell> loadingCell();
  std::shared_ptr<platform::ui::TableViewCell> massCell(platform::ui::TableView& table, const RecordPtr& record);
  std::shared_ptr<platform::ui::TableViewCell> messageCell(platform::ui::TableView& table, const RecordPtr& record);
  void startRowWork(platform::ui::TableViewCell& cell, const RecordPtr& record);
  const ChatCellHooks& cellHooks();
  void processHeadImage(platform::ui::TableViewCell& cell);
  void saveDraft();
  platform::ui::View* pressedBubble() const;
  // The pressed message forgotten and its bubble no longer highlighted.
  void clearMenuState();

  std::shared_ptr<ChatHistoryMediaPort> media_;
  std::optional<ChatCellHooks> cellHooks_;
  std::shared_ptr<MenuResponder> menuResponder_;
  std::weak_ptr<platform::ui::View> pressedCell_;
  std::int32_t searchHitRow_ = 0;
  bool menuShownByUs_ = false;
  bool observing_ = false;
  int observerKey_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Registers "ChatHistoryView" (the one instance). Idempotent; the launch
// calls it.
void installChatHistoryView();

}  // namespace chat
