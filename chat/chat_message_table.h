// ChatMessageTable: the chat screen's message table. It is the data source
// and delegate of the platform table (chatTableView), which measures every
// row and builds cells only for the rows in view; it maps records to rows
// by chat kind, builds each row's cell through the message cell factory and
// starts the row's work (read notices, downloads, progress observers) as
// the row is built and stops the observers when it leaves. Around the rows:
// the store each chat kind reads, reloading a row, time stamps, adding a
// record, acknowledgements, heads, the robot's clickable texts, the alert
// answers, the first page and the opening at a search hit.
//
// Positions: in single, group and type-8 chats one section whose row 0 is
// the loading row and row i + 1 record i; in mass and service-account chats
// section 0 is the loading row and section i + 1 record i.
//
// Mass chats read the mass store and show the mass cells; service-account
// chats are answered by the service-account rows when installed (otherwise
// they show no records). Work handed to other features goes through
// ChatRowWork and ChatAlertRouter (chat/chat_seams.h).
//
// The table works on the screen's ChatScreenState, which outlives it. Main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chat/chat_screen_state.h"
#include "chat/chat_seams.h"
#include "chat/render/chat_cell_hooks.h"
#include "platform/ui/alert.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class GestureRecognizer;
}

namespace store {
class uVarloDAO;
}

namespace chat {

class ChatMessageTable : public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate,
                         public platform::ui::AlertViewDelegate,
                         public std::enable_shared_from_this<ChatMessageTable> {
 public:
  // What the table asks of the screen hosting it. Empty members do nothing.
  struct Host {
    // The hosting screen (the robot click checks whether it is on top and
    // pops it; a head tap opens the person screen from it).
    std::function<platform::ui::ViewController*()> screen;
    // Sends state.audioMessage as the user's next text (sendMessage_Click).
    std::function<void()> sendMessageClick;
    // The resend fallbacks when the alert router has no slot for them.
    std::function<void(const RecordPtr&)> sendForwardFileMsg;
    std::function<void(const RecordPtr&)> prepareUploadFileWithFileRecord;
    // Rebuilt at refresh: the navigation bar's right button and the title.
    std::function<void()> setRightBtn;
    std::function<void()> initTitle;
    // The input bar laid out again and the frames recomputed after the draft
    // was given back (setFooterView, reCalculateFrame).
    std::function<void()> relayoutInput;
  };

  // The loading row's heights, and the mass chat's header heights.
  static constexpr double kLoadingRowHeight = 40;
  static constexpr double kLoadedRowHeight = 1;
  static constexpr double kMassHeaderHeight = 30;
  // Records shown at once when opened at a search hit, and the earlier
  // records the search answer brings.
  static constexpr std::size_t kSearchShownCount = 20;
  explicit ChatMessageTable(ChatScreenState& state);
  ~ChatMessageTable() override;

  // Makes `table` the screen's chatTableView with this as its data source
  // and delegate.
  void attach(const std::shared_ptr<platform::ui::TableView>& table);
  Host& host() { return host_; }
  ChatScreenState& state() { return state_; }

  // ---- data source and delegate ----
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

  // ---- store access by chat kind ----
  RecordPtr getConvRecordByMsgId(const std::string& msgId);
  std::int32_t getConvRecordCountBy(const std::string& convId);
  // Always passes state.limit and state.offset.
  std::vector<RecordPtr> getConvRecordBy(const std::string& convId);
  std::string getLastInputMsgByConvId(const std::string& convId);
  void updateLastInputMsgByConvId(const std::string& convId, const std::string& text);
  void updateLastInputMsgTimeByConvId(const std::string& convId);
  void updateSendFlagByMsgId(const std::string& msgId, std::int32_t sendFlag);

  // ---- rows ----
  // Record n - 1 prepared again, then the whole table reloaded on the main
  // queue (callers pass the record's index plus one).
  void reloadRow(std::int32_t n);
  void reloadTableViewData();
  // The row of `record`, a shown record changed in place, measured and built
  // again; the other rows keep their cells and heights.
  void reloadRowOfRecord(const RecordPtr& record);
  // 60 s on a cellular network, else 30.
  static std::int32_t getRequestTimeout();
  // The row's sending spinner (tag 302): runs for a sent record in send
  // state 0 or 2, stops otherwise.
  static void processSpinnerOfCell(platform::ui::View& cell, const store::ConvRecord& record);

  // ---- refresh, adding, time stamps, acknowledgements ----
  // Rebuilds the bar; a conversation not loaded yet (needUpdateTag) empties
  // the table at once and loads its first page 0.001 s later.
  void refresh();
  // The navigation bar's right side again (host setRightBtn).
  void rebuildRightButton();

  // ---- pages and drafts ----
  // The first page: the robot's or a virtual group's greeting added first;
  // all records when 10 or fewer, else the newest 10 (all unread ones when
  // more than 10 are unread and pinned receipt messages exist). Scrolled to
  // the newest, then the draft is given back. Chats of the message store are
  // paged by key (ConvDAO::getConvRecordPage): offset is then 1 while older
  // records remain, 0 once all are loaded, and nothing is counted. Mass and
  // virtual-group chats page by count and offset (offset := how many older
  // ones stay in the store).
  void getRecordsByConvId();
  // The next older page (10, or the rest) put above the shown rows, the view
  // kept where it was: by key, the records before the oldest shown one.
  void getHistoryRecord();
  // A pull past the top starts an older page 0.5 s later (unless everything
  // is loaded or a load runs); a scroll past the bottom of a chat opened at
  // a search hit shows the next 20 held results.
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  // Hides the loading row's spinner and ends the load.
  void hideLoadingCell();
  // The saved draft into the input, with the keyboard when there is one.
  void initDraft();
  // The input's text saved as the draft when it differs from the saved one;
  // a non-empty draft also moves the conversation to now. False when
  // nothing was written.
  bool saveDraft();
  // The delay between a pull and its older page.
  static constexpr double kHistoryDelay = 0.5;
  // Records of an older page, and of a chat's first page.
  static constexpr std::int32_t kHistoryPageSize = 10;
  // Held search results shown per scroll past the bottom.
  static constexpr std::size_t kSearchPageSize = 20;
  void scrollToEnd();
  void addOneRecord(const RecordPtr& record, bool scrollToEnd);
  // The server acknowledged a sent message (status "0": sent).
  void updateStatus(const std::string& msgId, const std::string& status);
  // The server refused a sent message: its row stops spinning and shows the
  // failure mark, which resends it.
  void showSendFailed(const std::string& msgId);

  // ---- heads ----
  // A new cell's head picture (tag 200): a tap opens the sender's person
  // screen (toggles the selection in multi-select mode); a press of 0.5 s
  // in a group chat mentions the sender in the input.
  void processHeadImage(platform::ui::TableViewCell& cell);
  void viewUserInfo(const RecordPtr& record, platform::ui::IndexPath indexPath);
  void iconLongPress(const RecordPtr& record, int gestureState);

  // ---- robot answers ----
  // A clickable text of a robot answer: a plain text (or an empty one) is
  // sent to the robot; a person's name opens the single chat with that
  // colleague unless it is already the chat on top.
  void robotClick(const std::string& text, bool isName);

  // ---- alerts ----
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // ---- opening at a search hit ----
  // The conversation around its last_record: up to 10 earlier records, the
  // hit and the later ones; 20 shown, the rest held in
  // unloadQueryResultArray; the hit's row scrolled to the top.
  void loadSearchResults(const store::Conversation& conversation);
  // The row of the hit after loadSearchResults (0 when not found).
  std::int32_t searchHitRow() const { return searchHitRow_; }

 private:
  // Paged by key rather than by count and offset.
  bool pagesByKey() const;
  // The oldest shown record of the store (greetings and tips aside).
  const store::ConvRecord* oldestStoredRecord() const;
  // After a page shows: in a later turn, the next older page is read and
  // prepared (readOlderPageAhead), so a pull then puts it above the rows
  // without reading or preparing it. Nothing shown changes meanwhile.
  void prepareOlderPageSoon();
  // The next older page before `before`: its plain texts and time lines
  // measured on the premeasure queue, and the page kept with what it was
  // read under when every record of it is the store's rows alone. Records
  // whose display properties come from those rows alone (texts, titled
  // links; not private ones nor robot answers, whose files are looked for)
  // get them now, and their row heights once the queue has measured them;
  // the others get theirs at the pull.
  void readOlderPageAhead(const store::ConvRecord& before);
  // The kept older page while it is provably what a read now would give:
  // the same conversation and oldest shown record, no change to what it was
  // read from (the store's records stamp), the same day, zone and language
  // for its times. Taken either way: a page not answered is read again.
  struct OlderPage;
  std::unique_ptr<OlderPage> takeOlderPage();
  // A page record's place (kind, time line among `rows`), then what
  // prepareRecordProperties adds.
  void placeRecordAmong(const std::vector<RecordPtr>& rows, store::ConvRecord& record, std::int32_t index);
  // Display properties, then any download or upload under way.
  static void prepareRecordProperties(store::ConvRecord& record);
  static void attachTransfers(store::ConvRecord& record);
  // The newest page by count and offset.
  void loadNewestByOffset();
  // The hooks new cells get: the heads' gestures, then the installed
  // chat-screen hooks.
  const ChatCellHooks& cellHooks();
  std::shared_ptr<platform::ui::TableViewCell> loadingCell();
  // The loading row's spinner (state.loadingIndic), made hidden on first use.
  platform::ui::ActivityIndicatorView& loadingSpinner();
  std::shared_ptr<platform::ui::TableViewCell> massCell(platform::ui::TableView& table, const RecordPtr& record);
  std::shared_ptr<platform::ui::TableViewCell> messageCell(platform::ui::TableView& table, const RecordPtr& record);
  void startRowWork(platform::ui::TableViewCell& cell, const RecordPtr& record);
  void startDownload(platform::ui::TableViewCell& cell, const RecordPtr& record);
  void resend(platform::ui::AlertView& alert);
  RecordPtr recordAt(platform::ui::IndexPath indexPath) const;
  bool recordPerSection() const;
  void toggleSelection(const RecordPtr& record, platform::ui::IndexPath indexPath);
  // A record put into the rows at `index`: its time line, display
  // properties and any transfer under way.
  void prepareShownRecord(store::ConvRecord& record, std::int32_t index);
  // The same for record `index` of `rows` (an older page about to go above
  // the shown records): its time line decided among `rows`.
  void prepareRecordAmong(const std::vector<RecordPtr>& rows, store::ConvRecord& record, std::int32_t index);
  // A single chat with a robot or a virtual group's main account gets its
  // greeting before the first page is read.
  void addGreetingOfPartner();
  store::uVarloDAO& dao();
  // ---- service accounts: the installed display while talk type 10, else null ----
  std::shared_ptr<ServiceAccountDisplay> serviceDisplay() const;

  // Ordinary chats' rows keep their heights across inserts and reloads of
  // other rows (the table's kept heights): whatever changes a shown record
  // in place reloads its row or the table.
  void keepRowHeightsByKind();
  // Kept heights measured at another chat font size: every row is measured
  // again (a reload) instead of an insert. Sets the table's option first.
  bool keptHeightsStale();
  // Row heights of the ordinary chats, measured once per record while what
  // they depend on stays the same (every reload measures every row).
  // What a row's height depends on besides the width and the font size,
  // copied when it is measured and compared field by field (cheaper than
  // hashing them on every pass, and exact).
  struct RowShape {
    std::string body;
    std::string receiptTips;
    std::string fileName;
    std::uint64_t flags = 0;
    static std::uint64_t flagsOf(const store::ConvRecord& record);
    bool matches(const store::ConvRecord& record) const;
  };
  struct CachedRowHeight {
    RecordPtr record;  // kept so its address is not reused meanwhile
    RowShape shape;
    double height = 0;
  };
  double measuredRowHeight(platform::ui::TableView& table, const RecordPtr& record);
  void forgetRowHeight(const store::ConvRecord* record);
  std::unordered_map<const store::ConvRecord*, CachedRowHeight> rowHeights_;
  double rowHeightsWidth_ = -1;
  int rowHeightsFontSize_ = 0;
  // The chat font size read once per layout pass (the table asks for the
  // row count first, then every row's height): not once per row.
  std::optional<int> passFontSize_;

  ChatScreenState& state_;
  Host host_;
  std::int32_t searchHitRow_ = 0;
  std::optional<ChatCellHooks> cellHooks_;
  std::unique_ptr<OlderPage> olderPage_;
  std::uint64_t olderPageGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A mass chat's row: the group notice's cell or the broadcast layer's mass
// cell, its spinner set; nullptr when the layer has none for the record.
std::shared_ptr<platform::ui::TableViewCell> massRowCell(platform::ui::TableView& table, store::ConvRecord& record);

}  // namespace chat
