// The file assistant against a real per-user store and the peer's file
// server on loopback, under the test clock: pages and footers, date groups,
// the search, selection and the bottom bar, cellular confirmations, and
// downloads that belong to the transfer service (stop and resume, leaving
// and coming back, finishing unseen).
#include "files/ui/file_assistant_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_assistant_doa.h"
#include "files/file_services.h"
#include "files/ui/file_assistant_cells.h"
#include "foundation/localized_strings.h"
#include "foundation/secrets.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "store/record_deletion.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace files {
namespace {

using foundation::StringUtil::getLocalizableString;
using platform::Dictionary;
using platform::VirtualTime;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// Used both as the session's server time and as the peer file server's clock, so the two ends of a
// request cannot disagree about the time.
constexpr std::int32_t kPeerTime = 1700000000;

// Lets a test choose the network type the session reports. The default 0 starts downloads without
// a question, and 1 makes the screen ask first.
class NetworkHooks : public connection::SessionHooks {
 public:
  int net = 0;
  int netType() override { return net; }
};

// A forward-target picker that keeps what it was handed.
class FakePicker : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  // Static because the picker is created through the class registry and the test holds no instance
  // to ask. The value stays until the next picker is opened.
  static inline Dictionary lastArguments;
  platform::Status setOpenArguments(const Dictionary& arguments) override {
    lastArguments = arguments;
    return platform::Status();
  }
};

// Fixture joining a store, a logged-in session, a loopback file server and a window with a
// navigation controller. Tests create messages with file(), show the screen with open(), and
// compare three views of a download: the listed record, the stored download row and the requests
// the peer saw.
class FileAssistantScreenTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    installFileServices();
    session_ = loginAs("1001");
    session_->serverTime = kPeerTime;
    hooks_ = std::make_shared<NetworkHooks>();
    connection::conn::getConn().setSessionHooks(hooks_);
    addConv("2002", 0);
    addConv("g1", 1);
    peer_.files = std::make_unique<testpeer::PeerFileServer>();
    // The peer gets the same signing key the application reads from its secrets, so both sides
    // work with one key.
    peer_.files->install(peer_.http, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    peer_.files->setClock([] { return static_cast<std::int64_t>(kPeerTime); });
    // The server must be running before its port goes into the configuration below.
    ASSERT_TRUE(peer_.http.start().isOk());
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(peer_.http.port()));
    c.setFileServerPath("/");
    foundation::UserDefaults::setMaxSendFileSize(100);
    window_->makeKeyAndVisible();
    // Screens are pushed onto a controller inside a visible window, because several tests depend
    // on a screen appearing and disappearing.
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // Nothing may run on after the test: stop what a test left running.
    for (const auto& r : made_) {
      // The transfer service is a shared object that outlives the screens, so a stalled download
      // would otherwise carry over into the next test.
      if (service().isDownloading(r->msgId)) service().stopDownload(r->msgId);
    }
    // Lets the work queued by the stops finish while the store and the peer still exist.
    VirtualTime::settle();
    window_->setRootViewController(nullptr);
    // Requests the peer objected to fail the test here, even when each of the test's own
    // expectations held.
    for (const auto& v : peer_.files->violations()) ADD_FAILURE() << v;
    // From here on, process-wide registrations are taken back, since a later test in the same
    // process would meet them. The base class goes last, after the parts built on top of it.
    connection::conn::getConn().setSessionHooks(nullptr);
    platform::ClassRegistry::shared().unregisterClass(kForwardPickerClassName);
    store::setRecordDeletionHook(kTransferRowsOwner, nullptr);
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }
  static FileTransferService& service() { return FileTransferService::shared(); }

  // A received file message of `conv` at `time` whose body is `token`.
  RecordPtr file(const std::string& conv, const std::string& name, int time, const std::string& token = "",
                 int sendFlag = 1) {
    // Raised on each call, starting with 7001, so messages stay distinct even with equal names and
    // times. It also gives the default token, such as "tok7001".
    const int origin = ++origin_;
    Dictionary d = msg(conv, 2002, std::to_string(origin), std::to_string(time),
                       token.empty() ? "tok" + std::to_string(origin) : token, store::kMsgTypeFile);
    d.set("file_name", name);
    d.set("file_size", "2048");
    d.set("send_flag", sendFlag);
    // The insert returns the stored fields, and the record is then read back by its msg_id so that
    // callers hold the id under which the screen will list it.
    auto stored = dao().addConvRecord_temp(d);
    EXPECT_TRUE(stored);
    auto r = stored ? dao().getConvRecordByMsgId((*stored)["msg_id"].stringValue()) : nullptr;
    // Remembered for TearDown, which stops the downloads of these records. A failed insert adds
    // nothing and returns null.
    if (r) made_.push_back(r);
    return r;
  }
  std::shared_ptr<FileAssistantViewController> open(const std::string& convId = "") {
    auto screen = std::make_shared<FileAssistantViewController>();
    // Without a conversation id the screen lists the files of all conversations; with one it is
    // limited to that conversation and uses display type 1.
    if (!convId.empty()) {
      screen->setConvId(convId);
      screen->setFileDisplayType(1);
    }
    nav_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    // Runs pending work, so callers may check the first page as soon as open() returns.
    VirtualTime::settle();
    return screen;
  }
  void leave() {
    nav_->popViewController(false);
    VirtualTime::settle();
  }
  // Scrolls the list to its end so its last row shows, and pulls past it.
  void pullUp(FileAssistantViewController& screen, double beyond = 60) {
    auto& table = screen.mainTable();
    table.layoutIfNeeded();
    const double end = table.contentSize().height;
    // Two steps are needed: the last row has to be laid out before the pull. With a content height
    // of 600, bounds of 568, no inset and the default 60, the offset goes to 32 and then to 92.
    table.setContentOffset({0, end - table.bounds().size.height});
    table.layoutIfNeeded();
    table.setContentOffset({0, end + beyond - table.bounds().size.height + table.contentInset().bottom});
  }
  static std::string footerLine(FileAssistantViewController& screen) { return screen.footer().titleLabel().text(); }
  // Presses a button of the top dialog and lets its dismissal finish.
  static void press(std::size_t index) {
    auto dialogs = ui::visibleDialogs();
    // Leaves only this helper when no dialog is up; the calling test carries on with its failure
    // recorded.
    ASSERT_FALSE(dialogs.empty());
    dialogs.back()->pressButton(index);
    VirtualTime::advance(1);
  }
  static ui::Dialog* topDialog() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
  }
  // The row of a record in the shown list.
  ui::TableViewCell* rowOf(FileAssistantViewController& screen, const store::ConvRecord& r) {
    auto path = screen.getIndexPathByMsgId(r.msgId);
    if (!path) return nullptr;
    // The row is scrolled into view first so that the table has a cell for it. The pointer
    // returned belongs to the table, and a record that is not listed gives null.
    screen.mainTable().scrollToRow(*path, ui::TableViewScrollPosition::Middle, false);
    screen.mainTable().layoutIfNeeded();
    return screen.mainTable().cellForRow(*path);
  }
  static std::string buttonTitle(ui::TableViewCell& cell) {
    return dynamic_cast<ui::Button&>(*cell.contentView().viewWithTag(kFileCellDownloadButtonTag)).currentTitle();
  }
  // Finds the screen's own record object by msgId. Flags are read from that object and not from
  // the one file() returned, because the screen's copy is what its rows show.
  RecordPtr listed(FileAssistantViewController& screen, const store::ConvRecord& r) {
    for (const auto& x : screen.itemArray()) {
      if (x->msgId == r.msgId) return x;
    }
    return nullptr;
  }
  void chooseAll(FileAssistantViewController& screen, const std::vector<RecordPtr>& records) {
    // This call toggles selection mode, so the helper must start from browsing. To add a record
    // while already selecting, a test calls clickOnSelectButton itself.
    screen.addButtonPressed();
    for (const auto& r : records) {
      auto path = screen.getIndexPathByMsgId(r->msgId);
      ASSERT_TRUE(path);
      screen.clickOnSelectButton(screen.mainTable(), *path);
    }
  }
  // Reads the state kept in the database, which can be checked even with no screen open.
  std::int32_t downloadRow(const store::ConvRecord& r) {
    return FileAssistantDOA::getDatabase().getDownloadFileWithUploadid(std::to_string(r.msgId)).download_state;
  }
  // Counts the requests that fetch content for a token. Those marked as a check are left out, so
  // the number tells how often a download really reached the server.
  std::size_t getsOf(const std::string& token) {
    const auto gets = peer_.files->gets();
    return static_cast<std::size_t>(
        std::count_if(gets.begin(), gets.end(), [&](const auto& g) { return g.token == token && !g.check; }));
  }

  struct Peer {
    testpeer::PeerHttp http;
    // Declared after http and so destroyed before it, while the server its routes were installed
    // on still exists.
    std::unique_ptr<testpeer::PeerFileServer> files;
  } peer_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<NetworkHooks> hooks_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  // The empty root controller leaves something to return to when leave() pops the screen.
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::vector<RecordPtr> made_;
  int origin_ = 7000;
};

TEST_F(FileAssistantScreenTest, TwentyThreeRecordsLoadTenTenThreeWithBothFooters) {
  auto empty = open();
  EXPECT_EQ(empty->itemArray().size(), 0u);
  EXPECT_EQ(footerLine(*empty), "");  // no last row, no footer text
  leave();

  // Odd numbers go to one conversation and even ones to the other, so the unfiltered list has to
  // merge both. Times rise with the number, which makes f22 the newest.
  for (int i = 0; i < 23; ++i) file(i % 2 ? "2002" : "g1", "f" + std::to_string(i) + ".txt", 1000 + i);
  auto screen = open();
  EXPECT_EQ(screen->itemArray().size(), 10u);
  EXPECT_EQ(screen->totalCount(), 23);
  EXPECT_EQ(screen->itemArray().front()->file_name, "f22.txt");  // newest first
  pullUp(*screen);
  EXPECT_EQ(footerLine(*screen), getLocalizableString("file_pull_up_more_records"));
  EXPECT_TRUE(screen->isLoading());
  EXPECT_FALSE(screen->footer().spinner().isHidden());
  // The pull only starts the wait; the next page arrives after the footer's delay. The list grows
  // from 10 to 20, and then by the remaining 3 to 23.
  VirtualTime::advance(ui::LoadMoreFooter::kLoadDelay);
  EXPECT_EQ(screen->itemArray().size(), 20u);
  EXPECT_TRUE(screen->footer().spinner().isHidden());
  pullUp(*screen);
  VirtualTime::advance(ui::LoadMoreFooter::kLoadDelay);
  EXPECT_EQ(screen->itemArray().size(), 23u);
  pullUp(*screen);
  // All 23 of 23 records are listed, so this pull must not start loading again.
  EXPECT_FALSE(screen->isLoading());  // nothing more to ask for
  EXPECT_EQ(footerLine(*screen), getLocalizableString("file_no_more_records"));
  EXPECT_EQ(screen->itemArray().back()->file_name, "f0.txt");
}

TEST_F(FileAssistantScreenTest, AppearingAgainLoadsAFurtherPage) {
  for (int i = 0; i < 12; ++i) file("2002", "a.txt", 1000 + i);
  auto screen = open();
  EXPECT_EQ(screen->itemArray().size(), 10u);
  // Covering the screen and uncovering it makes it appear a second time, which loads the next
  // page: 10 + 2 = 12. No time has to pass for that.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  nav_->popViewController(false);
  EXPECT_EQ(screen->itemArray().size(), 12u);
}

TEST_F(FileAssistantScreenTest, LabelsABAMakeThreeGroupsThatCollapse) {
  // Newest first, the labels read A, B, A, A. Only neighbours with equal labels join, so the
  // groups hold 1, 1 and 2 files, and the later A does not merge with the first.
  const std::map<int, std::string> labels{{1300, "A"}, {1200, "B"}, {1100, "A"}, {1090, "A"}};
  for (const auto& [time, label] : labels) file("2002", "f" + std::to_string(time) + ".txt", time);
  file("g1", "other.txt", 1250);  // another conversation's file stays out
  auto screen = std::make_shared<FileAssistantViewController>();
  screen->setConvId("2002");
  screen->setFileDisplayType(1);
  // Set before the push, because the first page is grouped while the screen opens; that is why
  // open() is not used. The lookup throws for an unknown time, so the other conversation's 1250
  // must not reach it.
  screen->setMonthLabel([&labels](std::int64_t t) { return labels.at(static_cast<int>(t)); });
  nav_->pushViewController(screen, false);
  VirtualTime::settle();

  const auto& groups = screen->itemArrayGroupByTime();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].curTime, "A");
  EXPECT_EQ(groups[1].curTime, "B");
  EXPECT_EQ(groups[2].curTime, "A");
  EXPECT_EQ(groups[2].filesArray.size(), 2u);
  EXPECT_EQ(screen->totalCount(), 4);
  auto& table = screen->mainTable();
  EXPECT_EQ(table.numberOfSections(), 3u);
  // The same call folds and unfolds a group: the section stays in the table, and only its row
  // count drops to 0 and comes back to 1.
  screen->extendOrShrink(0);
  EXPECT_EQ(table.numberOfRowsInSection(0), 0u);
  screen->extendOrShrink(0);
  EXPECT_EQ(table.numberOfRowsInSection(0), 1u);
}

TEST_F(FileAssistantScreenTest, ShortSearchAlertsAndPercentAndUnderscoreMatchLiterally) {
  // With a minimum of two characters, "a" is refused with an alert, while "a_" and "0%" are just
  // long enough.
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(platform::Value(2));
  file("2002", "a_b.txt", 100);
  file("2002", "axb.txt", 101);
  file("2002", "100%.pdf", 102);
  file("g1", "a_b copy.txt", 103);
  auto screen = open("2002");
  auto& bar = screen->searchDisplay().searchBar();
  bar.becomeFirstResponder();
  EXPECT_TRUE(screen->isSearching());

  auto search = [&](const std::string& text) {
    bar.setText(text);
    // The delegate methods are called by hand, in the order typing and then pressing search would
    // bring them.
    screen->textDidChange(bar, text);
    screen->searchButtonClicked(bar);
    // Results arrive later, so the clock runs until there are some or the limit of 5 is reached.
    // The refused search finds none and uses up the whole wait.
    VirtualTime::runUntil([&] { return !screen->searchResults().empty(); }, 5);
    std::vector<std::string> names;
    for (const auto& r : screen->searchResults()) names.push_back(r->file_name);
    return names;
  };
  EXPECT_TRUE(search("a").empty());
  ASSERT_NE(topDialog(), nullptr);
  EXPECT_EQ(topDialog()->dialogTitle(), getLocalizableString("search_tip"));
  press(0);

  // Only this conversation's files, and "_" and "%" as themselves.
  EXPECT_EQ(search("a_"), std::vector<std::string>{"a_b.txt"});
  EXPECT_EQ(search("0%"), std::vector<std::string>{"100%.pdf"});
}

TEST_F(FileAssistantScreenTest, SwipeDeleteRemovesTheRowAndStaysBrowsing) {
  auto a = file("2002", "a.txt", 100);
  file("2002", "b.txt", 101);
  auto screen = open();
  auto path = screen->getIndexPathByMsgId(a->msgId);
  ASSERT_TRUE(path);
  ASSERT_TRUE(screen->canEditRow(screen->mainTable(), *path));
  // Deleting by swipe must not turn on selection mode, so neither the editing state nor the bottom
  // bar may change.
  screen->commitEditingStyle(screen->mainTable(), ui::TableViewCellEditingStyle::Delete, *path);
  EXPECT_FALSE(screen->isEditing());
  EXPECT_TRUE(screen->bottomBar().isHidden());
  EXPECT_EQ(screen->itemArray().size(), 1u);
  EXPECT_EQ(screen->totalCount(), 1);
  // The record has to be gone from the store as well as from the list, or it would return with the
  // next load.
  EXPECT_EQ(dao().getConvRecordByMsgId(std::to_string(a->msgId)), nullptr);
}

TEST_F(FileAssistantScreenTest, BulkDownloadSkipsOnDeviceRunningAndExpired) {
  peer_.files->putFile("t0", "zero.txt", "zero bytes");
  peer_.files->putFile("t3", "run.txt", "running bytes");
  auto fresh = file("2002", "zero.txt", 100, "t0");
  auto onDevice = file("2002", "have.txt", 101, "t1");
  auto running = file("2002", "run.txt", 102, "t3");
  // Send flag 5 marks a file the server no longer has, and the screen lists it as expired.
  auto expired = file("2002", "gone.txt", 103, "t5", 5);
  auto places = FileAssistantConn::placesOf(*onDevice);
  ASSERT_TRUE(places.ok());
  ASSERT_TRUE(platform::createFolder(places->finalPath.substr(0, places->finalPath.rfind('/'))).isOk());
  // A file at the final path is what makes a record count as on the device, so it is written
  // before the screen opens and works out the states.
  ASSERT_TRUE(platform::atomicWrite(places->finalPath, "here").isOk());
  // Applies to the next download request only, so it must come before this start. The stalled
  // transfer stays running, while the later request for zero.txt is served normally.
  peer_.files->stallNext(testpeer::PeerFileServer::Route::Download);
  ASSERT_TRUE(service().startDownload(running));

  auto screen = open();
  // Confirms the starting states; without them the zero counts at the end could come from a wrong
  // setup.
  ASSERT_EQ(listed(*screen, *running)->download_flag, kDownloadRunning);
  ASSERT_EQ(listed(*screen, *onDevice)->download_flag, kDownloadOnDevice);
  ASSERT_EQ(listed(*screen, *expired)->download_flag, kDownloadExpired);
  chooseAll(*screen, {listed(*screen, *fresh), listed(*screen, *onDevice), listed(*screen, *running),
                      listed(*screen, *expired)});
  screen->clickOnBottomNavibarBtn(FileAssistantViewController::kBottomDownloadTag);
  EXPECT_FALSE(screen->isEditing());
  EXPECT_TRUE(screen->chooseResults().empty());
  EXPECT_TRUE(VirtualTime::runUntil([&] { return !service().isDownloading(fresh->msgId); }, 60));
  EXPECT_EQ(listed(*screen, *fresh)->download_flag, kDownloadOnDevice);
  // Only the new file causes a new request. The running one keeps its single earlier request, and
  // the other two cause none.
  EXPECT_EQ(getsOf("t0"), 1u);
  EXPECT_EQ(getsOf("t1"), 0u);
  EXPECT_EQ(getsOf("t3"), 1u);  // only the stalled first request
  EXPECT_EQ(getsOf("t5"), 0u);
}

TEST_F(FileAssistantScreenTest, ForwardingOnlyExpiredRecordsAlertsAndAPickerGetsTheRest) {
  auto expired = file("2002", "gone.txt", 100, "t5", 5);
  auto ok = file("2002", "ok.txt", 101);
  auto screen = open();
  screen->clickOnBottomNavibarBtn(FileAssistantViewController::kBottomForwardTag);  // none chosen: nothing
  EXPECT_EQ(topDialog(), nullptr);

  chooseAll(*screen, {listed(*screen, *expired)});
  // With nothing but expired records chosen there is nothing to forward, so an alert appears in
  // place of a picker.
  screen->clickOnBottomNavibarBtn(FileAssistantViewController::kBottomForwardTag);
  ASSERT_NE(topDialog(), nullptr);
  EXPECT_EQ(topDialog()->dialogMessage(), getLocalizableString("file_forward_expired_tips"));
  press(0);

  // No picker in this build yet: a clear alert, nothing presented.
  screen->clickOnSelectButton(screen->mainTable(), *screen->getIndexPathByMsgId(ok->msgId));
  screen->clickOnBottomNavibarBtn(FileAssistantViewController::kBottomForwardTag);
  ASSERT_NE(topDialog(), nullptr);
  EXPECT_EQ(topDialog()->dialogMessage(), getLocalizableString("file_forward_unavailable"));
  press(0);

  // The screen finds its picker by class name at the moment of forwarding, so registering one now
  // is enough for the same choice to go through. TearDown removes the registration.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(kForwardPickerClassName,
                                                                      [] { return std::make_shared<FakePicker>(); });
  screen->clickOnBottomNavibarBtn(FileAssistantViewController::kBottomForwardTag);
  VirtualTime::settle();
  const auto& handed = FakePicker::lastArguments;
  EXPECT_TRUE(handed.boolForKey(kForwardArgFromFileAssistant));
  ASSERT_EQ(handed.arrayForKey(kForwardArgRecords).size(), 1u);  // the expired one left out
  EXPECT_EQ(handed.arrayForKey(kForwardArgRecords)[0].object<store::ConvRecord>()->msgId, ok->msgId);
  EXPECT_NE(nav_->presentedViewController(), nullptr);
  nav_->dismissViewController(false);
}

TEST_F(FileAssistantScreenTest, CellularAsksBeforeDownloading) {
  // Set before the screen opens; type 1 is what brings up the confirmations below.
  hooks_->net = 1;
  peer_.files->putFile("c1", "big.pdf", std::string(3000, 'x'));
  auto r = file("2002", "big.pdf", 100, "c1");
  auto other = file("2002", "more.pdf", 101, "c2");
  auto screen = open();

  // The row button: the file's name and size.
  auto path = *screen->getIndexPathByMsgId(r->msgId);
  screen->clickOnDownLoadButton(screen->mainTable(), path);
  ASSERT_NE(topDialog(), nullptr);
  // The tag tells the row's question from the bulk one, which carries a different tag.
  EXPECT_EQ(topDialog()->dialogTag(), FileAssistantViewController::kSingleDownloadAlertTag);
  EXPECT_EQ(topDialog()->dialogMessage(),
            platform::format("%@【%@】?",
                             {getLocalizableString("confirm_to_download_file"), listed(*screen, *r)->fileNameAndSize}));
  EXPECT_FALSE(service().isDownloading(r->msgId));
  // Button 1 confirms and button 0 cancels; the download may begin only after the confirmation.
  press(1);
  EXPECT_TRUE(VirtualTime::runUntil([&] { return listed(*screen, *r)->download_flag == kDownloadOnDevice; }, 60));

  // The bottom bar: the size of what still needs a download.
  chooseAll(*screen, {listed(*screen, *r), listed(*screen, *other)});
  screen->clickOnBottomNavibarBtn(FileAssistantViewController::kBottomDownloadTag);
  ASSERT_NE(topDialog(), nullptr);
  EXPECT_EQ(topDialog()->dialogTag(), FileAssistantViewController::kBulkDownloadAlertTag);
  // The first file is on the device by now and adds nothing. The other one's 2048 bytes give
  // 2.00K, where counting both would give 4.00K.
  EXPECT_EQ(topDialog()->dialogTitle(), platform::format(getLocalizableString("download_traffic_tips"), {"2.00K"}));
  topDialog()->pressButton(0);  // cancel: nothing starts
  VirtualTime::settle();
  EXPECT_FALSE(service().isDownloading(other->msgId));
}

TEST_F(FileAssistantScreenTest, StopKeepsThePartialFileAndStartingAgainContinuesIt) {
  const std::string bytes(200000, 'q');
  peer_.files->putFile("s1", "part.bin", bytes);
  auto r = file("2002", "part.bin", 100, "s1");
  auto places = FileAssistantConn::placesOf(*r);
  ASSERT_TRUE(places.ok());
  // What an earlier run kept: the first 40 % in the temporary file.
  ASSERT_TRUE(platform::createFolder(places->temporaryPath.substr(0, places->temporaryPath.rfind('/'))).isOk());
  ASSERT_TRUE(platform::atomicWrite(places->temporaryPath, bytes.substr(0, 80000)).isOk());
  // Holds the first request, so the download is still running when the button is pressed for the
  // second time.
  peer_.files->stallNext(testpeer::PeerFileServer::Route::Download);
  auto screen = open();
  auto* cell = rowOf(*screen, *r);
  ASSERT_NE(cell, nullptr);
  auto path = *screen->getIndexPathByMsgId(r->msgId);
  screen->clickOnDownLoadButton(screen->mainTable(), path);  // start
  EXPECT_TRUE(service().isDownloading(r->msgId));
  EXPECT_EQ(buttonTitle(*rowOf(*screen, *r)), getLocalizableString("file_stop"));
  // One button does both: it starts a file that is not running and stops one that is. The three
  // presses here mean start, stop and start again.
  screen->clickOnDownLoadButton(screen->mainTable(), path);  // stop
  VirtualTime::settle();
  EXPECT_FALSE(service().isDownloading(r->msgId));
  EXPECT_EQ(listed(*screen, *r)->download_flag, kDownloadStopped);
  // The stop must reach the database as well as the listed record, so that the state does not
  // depend on this screen.
  EXPECT_EQ(downloadRow(*r), kDownloadStopped);
  // The stop keeps the partial file for the next start.
  auto kept = platform::readWholeFile(places->temporaryPath);
  ASSERT_TRUE(kept.ok());
  // The stalled request delivered nothing, so the file still holds exactly the 80000 bytes written
  // at the start.
  EXPECT_EQ(kept->size(), 80000u);

  screen->clickOnDownLoadButton(screen->mainTable(), path);  // start again
  EXPECT_TRUE(VirtualTime::runUntil([&] { return !service().isDownloading(r->msgId); }, 60));
  // Offsets count from zero, so with bytes 0 to 79999 on disk the first missing one is 80000. A
  // request for the whole file would carry no such range.
  EXPECT_EQ(peer_.files->gets().back().range, "bytes=80000-");
  EXPECT_EQ(listed(*screen, *r)->download_flag, kDownloadOnDevice);
  // Read through the encrypted file manager, which returns the plain contents, so the two parts
  // can be compared with the original as one file.
  auto plain = EncryptFileManege::getDataWithPath(places->finalPath);
  ASSERT_TRUE(plain);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing 200000 characters twice.
  EXPECT_TRUE(std::string(plain->begin(), plain->end()) == bytes);
}

TEST_F(FileAssistantScreenTest, LeavingMidDownloadAndComingBackShowsItRunning) {
  peer_.files->putFile("l1", "long.bin", std::string(5000, 'l'));
  auto r = file("2002", "long.bin", 100, "l1");
  // The stall keeps the transfer open while the first screen closes and the second one opens.
  peer_.files->stallNext(testpeer::PeerFileServer::Route::Download);
  {
    auto screen = open();
    screen->downloadResumeFile(r->msgId);
    EXPECT_TRUE(service().isDownloading(r->msgId));
    // Popping the screen must not stop the download, which the shared service owns.
    leave();
  }
  auto again = open();
  // The new screen has no memory of the old one, so the running state must come from outside the
  // screens. The row then shows the stop title and progress in place of the time.
  EXPECT_EQ(listed(*again, *r)->download_flag, kDownloadRunning);
  auto* cell = rowOf(*again, *r);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(buttonTitle(*cell), getLocalizableString("file_stop"));
  EXPECT_EQ(cell->contentView().viewWithTag(kFileCellProgressTag)->alpha(), 1);
  EXPECT_TRUE(cell->contentView().viewWithTag(kFileCellTimeTag)->isHidden());
}

TEST_F(FileAssistantScreenTest, ADownloadEndingAfterTheScreenClosedIsStoredAndEncrypted) {
  // Turned on before the download starts; the finished file is then expected to carry the envelope
  // header on disk.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  const std::string bytes(30000, 'e');
  peer_.files->putFile("e1", "late.bin", bytes);
  auto r = file("2002", "late.bin", 100, "e1");
  auto places = FileAssistantConn::placesOf(*r);
  ASSERT_TRUE(places.ok());
  {
    auto screen = open();
    screen->downloadResumeFile(r->msgId);
    leave();
  }
  // No screen is shown at this point, so storing the state and writing the final file are left to
  // the service.
  EXPECT_TRUE(VirtualTime::runUntil([&] { return !service().isDownloading(r->msgId); }, 60));
  EXPECT_EQ(downloadRow(*r), kDownloadOnDevice);
  // Read directly from disk, because the encrypted file manager would return the decrypted
  // contents and hide the header.
  auto raw = platform::readWholeFile(places->finalPath);
  ASSERT_TRUE(raw.ok());
  EXPECT_TRUE(EncryptFileManege::hasEnvelopeHeader(*raw));
  auto again = open();
  EXPECT_EQ(listed(*again, *r)->download_flag, kDownloadOnDevice);
}

TEST_F(FileAssistantScreenTest, LongPressOffersWhatTheRowAllows) {
  auto fresh = file("2002", "new.txt", 100);
  auto expired = file("2002", "gone.txt", 101, "t5", 5);
  auto screen = open();
  auto menuFor = [&](const store::ConvRecord& r) {
    screen->showMenuForRow(screen->mainTable(), *screen->getIndexPathByMsgId(r.msgId));
    // The menu opens only after this delay, so looking for the dialog earlier would find none.
    VirtualTime::advance(FileAssistantViewController::kMenuDelay);
    std::vector<std::string> titles;
    if (auto* sheet = topDialog()) {
      titles = sheet->dialogButtonTitles();
      // Cancel is the last entry in either menu, so the menu closes without an action whatever its
      // length. With no menu shown, the returned list is empty.
      press(titles.size() - 1);  // cancel
    }
    return titles;
  };
  const auto t = [](const char* key) { return getLocalizableString(key); };
  EXPECT_EQ(menuFor(*fresh), (std::vector<std::string>{t("delete"), t("forward"), t("download"), t("cancel")}));
  // An expired file can be neither forwarded nor downloaded, which leaves delete and cancel.
  EXPECT_EQ(menuFor(*expired), (std::vector<std::string>{t("delete"), t("cancel")}));
  screen->addButtonPressed();
  EXPECT_TRUE(menuFor(*fresh).empty());  // selection mode offers nothing
  screen->addButtonPressed();

  // Delete from the menu: at once, without a question.
  screen->showMenuForRow(screen->mainTable(), *screen->getIndexPathByMsgId(fresh->msgId));
  VirtualTime::advance(FileAssistantViewController::kMenuDelay);
  // Delete is the first entry. The record must be gone right after this press, with no second
  // dialog to answer.
  press(0);
  EXPECT_EQ(screen->itemArray().size(), 1u);
  EXPECT_EQ(dao().getConvRecordByMsgId(std::to_string(fresh->msgId)), nullptr);
}

TEST_F(FileAssistantScreenTest, RefreshAfterForwardingEmptiesAndReloadsFromTheNewest) {
  for (int i = 0; i < 12; ++i) file("2002", "f" + std::to_string(i) + ".txt", 1000 + i);
  auto screen = open("2002");
  screen->addButtonPressed();
  // The notification ends selection mode and empties both lists at once, but loads nothing by
  // itself.
  platform::NotificationCenter::defaultCenter().post(FILE_ASSISTANT_REFRESH);
  EXPECT_FALSE(screen->isEditing());
  EXPECT_TRUE(screen->itemArray().empty());
  EXPECT_TRUE(screen->itemArrayGroupByTime().empty());
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  // Appearing again does the loading. A list that kept its old position would bring only the 2
  // oldest of the 12 records; 10 records headed by f11 show that it starts over.
  nav_->popViewController(false);
  ASSERT_EQ(screen->itemArray().size(), 10u);
  EXPECT_EQ(screen->itemArray().front()->file_name, "f11.txt");
}

}  // namespace
}  // namespace files
