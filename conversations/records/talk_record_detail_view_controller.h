// talkRecordDetailViewController: the chat-record detail pager. One stored
// conversation, twenty messages to a page in the chat's bubbles, oldest
// first within a page, opening on the newest page. Read-only as far as
// sending goes: a five-button pager (first, previous, next, last, delete
// all), a copy and delete menu on a message, web links, and "会话" back to
// the live chat.
//
// One instance for the process, registered as "talkRecordDetailViewController"
// (the registry and shared() answer that instance); each opener sets convId,
// convName, convType, conv and isVirGroup afresh and pushes it.
//
// What a message still lacks (small and full pictures, voice, long-message
// texts), voice playback and picture taps are the media collaborator's
// (TalkRecordDetailMediaPort, installed at launch): the screen builds each
// row from the renderer and then hands the row to it.
//
// Main thread; only the creation of the instance is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chat/menu_anchor_view.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/ui/alert.h"
#include "platform/ui/geometry.h"
#include "platform/ui/index_path.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class Button;
class GestureRecognizer;
class TableViewCell;
class View;
}  // namespace platform::ui

namespace store {
class Conversation;
class ConvRecord;
}  // namespace store

namespace conversations {

class talkRecordDetailViewController;

// What the pager hands to its media collaborator. Every call is on the main
// thread; the collaborator reads the one screen's public fields (itemArray,
// talkTable) and calls back getArrayIndexByMsgId, cellAtRow, reloadRow,
// isOnTop and openGallery.
class TalkRecordDetailMediaPort {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  virtual ~TalkRecordDetailMediaPort() = default;

  // A row was filled: renderer's display, spinner (302) stopped, failure
  // button (301) shown only for the user's own failed message (send state
  // 3) with an empty title. The collaborator does the rest of the row: a
  // picture without files fetches its small picture, a played/unplayed
  // voice's dot, a missing voice or long-message file is fetched (nothing
  // for send state -1), a message downloading spins, a message whose last
  // download failed shows its retry button (title = the message id).
  virtual void configureRow(platform::ui::TableViewCell& cell, const RecordPtr& record) = 0;

  // Taps the screen attaches once per new cell, with the record under the
  // tap: the picture view (400) and the voice view (500).
  virtual void onClickImage(const RecordPtr& record, platform::ui::View& tapped) = 0;
  virtual void startPlayAudio(const RecordPtr& record, platform::ui::View& tapped) = 0;
  // The failure button's tap after it hid itself: its title, read as a
  // message id (never 0), fetched again with that cell.
  virtual void downloadFile(std::int32_t msgId, platform::ui::TableViewCell* cell) = 0;

  // Voice: stopped before a page is shown and by the back button; true as
  // the player's stop always answers.
  virtual bool stopPlayAudio() = 0;
  // "playbackQueueStopped" while the screen is shown.
  virtual void playbackQueueStopped(const platform::Notification& n) = 0;
};

class talkRecordDetailViewController : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::AlertViewDelegate,
                                       public message::FGalleryViewControllerDelegate,
                                       public platform::ui::OpenArgumentsReceiver {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  static constexpr const char* kClassName = "talkRecordDetailViewController";
  static constexpr std::int32_t kPageSize = 20;
  // Tags the shell taps by "#tag": the table, the pager's five buttons, the
  // bar buttons.
  static constexpr int kTagTable = 4140;
  static constexpr int kTagFirst = 4141;
  static constexpr int kTagPrevious = 4142;
  static constexpr int kTagNext = 4143;
  static constexpr int kTagLast = 4144;
  static constexpr int kTagDeleteAll = 4145;
  static constexpr int kTagBack = 4146;
  static constexpr int kTagSession = 4147;
  // The delete-all question.
  static constexpr int kTagDeleteAllAlert = 4148;

  // The one instance, made on first call under a lock; never freed. The
  // registry's name answers it too.
  static std::shared_ptr<talkRecordDetailViewController> shared();
  const char* className() const override { return kClassName; }

  // The media collaborator (null: rows show what the renderer shows, taps
  // do nothing).
  void setMedia(std::shared_ptr<TalkRecordDetailMediaPort> media) { media_ = std::move(media); }
  TalkRecordDetailMediaPort* media() const { return media_.get(); }

  // ---- inputs, set by the opener before each push ----
  std::string convId;
  std::string convName;                         // remark or title
  std::int32_t convType = 0;                    // 0 single, 1 group
  std::shared_ptr<store::Conversation> conv;    // the conversation record
  bool isVirGroup = false;                      // read a virtual group's records
  // Opened by name: convId (needed), convName (default the stored title),
  // convType (default the stored type), isVirGroup ("1"/"0").
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- state ----
  std::shared_ptr<platform::ui::TableView> talkTable;
  std::int32_t totalCount = 0;
  std::int32_t curPage = 1;    // 1-based
  std::int32_t totalPage = 0;  // ceil(totalCount / 20)
  std::vector<RecordPtr> itemArray;  // the page, oldest first
  std::shared_ptr<message::FGalleryViewController> localGallery;
  std::string preImageFullPath;
  std::int32_t watchPreImageTag = 0;  // 1 while the gallery is open
  std::string editMsgId;
  RecordPtr editRecord;
  std::int32_t editRow = 0;
  bool isDeleteAction = false;
  std::shared_ptr<platform::ui::Button> sessionButton;

  // ---- lifecycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }

  // ---- pages ----
  // Reads the current page, sets the title and shows the page.
  void getRecords();
  // "%@[%d/%d]" with the formatted name, the page and the page count.
  std::string pageTitle() const;
  // convName when shorter than 5 characters, else its first 4 and "...".
  static std::string getFormatConvName(const std::string& name);
  void fastpreAction();
  void preAction();
  void nextAction();
  void fastnextAction();
  // The delete-all question (step "确定" deletes and pops).
  void deleteAction();
  // Back to the chat of this conversation.
  void sendTalk();
  void backButtonPressed();

  // ---- rows (also for the media collaborator) ----
  // Index of the message with that id in the page, searched from the last
  // row; -1 when absent.
  std::int32_t getArrayIndexByMsgId(std::int32_t msgId) const;
  // Display properties computed again and that row reloaded at once.
  void reloadRow(std::int32_t row);
  // The visible cell of a row, else null.
  platform::ui::TableViewCell* cellAtRow(std::int32_t row) const;
  // Whether this screen is the top of its navigation stack.
  bool isOnTop() const;
  // The gallery on one local picture, pushed (watchPreImageTag 1: the next
  // appearance keeps the page).
  void openGallery(const std::string& path);
  // Whether the record at `index` shows its time (first of the page, or more
  // than 180 s after the last shown time).
  void setTimeDisplay(store::ConvRecord& record, std::int32_t index) const;
  // The user's own message shows its failure button only when it failed
  // (send state 3), not while it is still sending (0) or uploading (2).
  static bool showsFailureButton(const store::ConvRecord& record);

  // ---- table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // Rows are clear over the table's background picture.
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  // ---- message menu ----
  // The row at the point (table coordinates) becomes the menu's message; the
  // menu shows 0.05 s later. False without a row.
  bool prepareToShowCopyMenu(platform::ui::Point point);
  void showCopyMenu(platform::ui::TableViewCell& cell, const std::string& pointY);
  bool canPerformAction(std::string_view action) const override;
  bool performAction(std::string_view action) override;
  bool canBecomeFirstResponder() const override { return true; }
  void menuDisplay();
  void menuHide();
  void copyAction();
  void deleteOneAction();

  // ---- links ----
  void openWebUrl(const platform::Notification& n);

  // ---- alerts ----
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // ---- gallery photo source: one local picture, preImageFullPath ----
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryFilePathForPhotoSize(message::FGalleryViewController& gallery, int size,
                                               std::size_t index) override;

  // Back to a fresh instance's state (tests).
  void resetForTesting();

 private:
  struct Tag {};

 public:
  explicit talkRecordDetailViewController(Tag);
  ~talkRecordDetailViewController() override;

 private:
  using MenuResponder = chat::MenuAnchorView<talkRecordDetailViewController>;
  friend MenuResponder;
  void buildViews();
  void registerObservers();
  void removeObservers();
  void showPage();
  void goToPage(std::int32_t page);
  void attachTaps(platform::ui::TableViewCell& cell);
  RecordPtr recordUnder(platform::ui::GestureRecognizer& gesture) const;
  platform::ui::View* pressedBubble() const;
  void clearMenuState();

  std::shared_ptr<TalkRecordDetailMediaPort> media_;
  std::shared_ptr<MenuResponder> menuResponder_;
  std::weak_ptr<platform::ui::View> pressedCell_;
  bool menuShownByUs_ = false;
  bool observing_ = false;
  int observerKey_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Registers "talkRecordDetailViewController" (the one instance). Idempotent;
// the launch calls it through installChatRecordScreens.
void installTalkRecordDetail();

}  // namespace conversations
