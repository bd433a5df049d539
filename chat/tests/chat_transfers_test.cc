// The chat screen's transfers against the peer's file server on loopback,
// under the test clock: download addresses by server kind and message type,
// 404s and expiry, stop and continue from the partial file, the cellular
// question, uploads from the server's offset, forwarding by token, the
// timed file batch, resends and retries, and the robot's voice-to-text.
#include "chat/chat_transfers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chat/chat_message_table.h"
#include "chat/chat_pictures.h"
#include "chat/chat_seams.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_conn.h"
#include "files/file_assistant_doa.h"
#include "files/file_services.h"
#include "files/file_transfer_service.h"
#include "foundation/folder_layout.h"
#include "foundation/secrets.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "message/voice/audio_txt_dao.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/emp.h"
#include "store/record_deletion.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_voice_text.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::VirtualTime;
using testpeer::PeerFileServer;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// One fixed moment shared by the session, the connection and the file server's clock, so both ends
// agree on the time whatever the real date is. Records made by stored() are dated 51 to 100
// seconds before it.
constexpr std::int32_t kPeerTime = 1700000000;

// Answers the connection's questions about the network from two plain fields. The fixture keeps a
// pointer to it, so a test can change the network while the chat is open and the next question
// gets the new answer.
class XferNetwork : public connection::SessionHooks {
 public:
  // The tests treat 1 as a cellular network, on which a tapped file asks before it loads. With the
  // default 0 transfers start without that question.
  int net = 0;
  bool usable = true;
  int netType() override { return net; }
  bool isNetworkUsable() override { return usable; }
};

// Fills a buffer by a fixed formula, so the same size and seed give the same bytes again for
// comparison. With seed 1, byte 0 is 7 and byte 5 is 155 + 7 + 1 = 163. The i / 5 term keeps the
// pattern from repeating every 256 bytes; it repeats after 1280, and 20000 is no multiple of that,
// so a file resumed at a wrong round offset would compare unequal.
std::string bytesOf(std::size_t n, int seed = 1) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed * 7 + i / 5) & 0xff);
  return s;
}

// Runs the real chat screen, transfer service and store against file and voice servers on
// loopback. A test stores records, opens the chat so the screen loads its own copies, starts a
// transfer and drives the virtual clock until the service is done. It then compares three views of
// the result: the shown record, the stored row and the requests the peer saw. The screen and the
// services are shared by the whole process, so SetUp and TearDown must leave nothing of one test
// for the next.
class ChatTransfersTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    files::installFileServices();
    ChatTransfers::install();
    // As at launch: a picture row shown fetches its small picture too.
    ChatPictures::install();
    // Counts the expiry notices, so a test can tell one notice for several records from one for
    // each.
    ChatTransfers::setExpiredNotice([this](ui::View&) { ++notices_; });
    session_ = loginAs("1001");
    session_->serverTime = kPeerTime;
    conn->now = kPeerTime;
    // Held by the fixture as well as by the connection, since tests change its fields after it is
    // installed.
    net_ = std::make_shared<XferNetwork>();
    connection::conn::getConn().setSessionHooks(net_);
    connection::conn::getConn().userId.set("1001");
    addConv("2002", 0);
    peer_.files = std::make_unique<PeerFileServer>();
    peer_.files->install(peer_.http, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    peer_.files->setClock([] { return static_cast<std::int64_t>(kPeerTime); });
    peer_.voice.install(peer_.http);
    // The server has to run before the configuration below is written, because its port is read
    // from it there.
    ASSERT_TRUE(peer_.http.start().isOk());
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(peer_.http.port()));
    c.setFileServerPath("/");
    c.setOtherServerUrl("127.0.0.1");
    c.setOtherServerPort(platform::Value(peer_.http.port()));
    // The size limit also chooses the server kind in these tests: 100 gives the resumable file
    // service, 20 the older one for most types. Tests that need the older one lower it themselves.
    limit(100);
    // Collects the body each message goes out with. After an upload that is the token or key, no
    // longer the local name.
    service().setSendHook([this](const store::ConvRecord& r) { sent_.push_back(r.msg_body); });
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  void TearDown() override {
    // Transfers are stopped while the screen still holds its records, since their ids come from
    // there. A download whose record has left the array is not reached by this loop, so such a
    // test must wait for its end itself.
    for (const auto& r : screen()->convRecordArray) {
      if (service().isDownloading(r->msgId)) service().stopDownload(r->msgId);
      if (service().isUploading(r->msgId)) service().stopUpload(r->msgId);
    }
    ChatTransfers::shared().resetForTesting();
    VirtualTime::settle();
    window_->setRootViewController(nullptr);
    screen()->resetForTesting();
    // The hook captures this fixture and the service outlives it, so it has to be taken out before
    // the fixture goes.
    service().setSendHook(nullptr);
    // What the peer objected to during the test fails it here, even when every expectation in its
    // body held.
    for (const auto& v : peer_.files->violations()) ADD_FAILURE() << v;
    for (const auto& v : peer_.voice.violations()) ADD_FAILURE() << v;
    connection::conn::getConn().setSessionHooks(nullptr);
    connection::conn::getConn().userId.set("");
    store::setRecordDeletionHook(files::kTransferRowsOwner, nullptr);
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }
  static files::FileTransferService& service() { return files::FileTransferService::shared(); }
  static std::shared_ptr<talkSessionViewController> screen() { return talkSessionViewController::getTalkSession(); }
  static ChatTransfers& transfers() { return ChatTransfers::shared(); }
  // Sets the stored preference and the screen's own copy together, because openChat() reads the
  // preference back into the screen. Changing only one would let the two disagree.
  void limit(int mib) {
    foundation::UserDefaults::setMaxSendFileSize(mib);
    screen()->maxSendFileSize = static_cast<float>(mib);
  }

  // A stored record of conversation 2002.
  RecordPtr stored(std::int32_t type, const std::string& body, const std::string& name, int sender = 2002,
                   int sendFlag = 1, const std::string& size = "2048") {
    // The number is the origin id and also sets the time: 7001 gives kPeerTime - 99, 7002 gives
    // kPeerTime - 98. Times rise with the order of the calls up to 7049; at 7050 the remainder
    // falls back to 0 and the order would break.
    const int origin = ++origin_;
    Dictionary d = msg("2002", sender, std::to_string(origin), std::to_string(kPeerTime - 100 + origin % 50), body, type);
    d.set("file_name", name);
    d.set("file_size", size);
    d.set("send_flag", sendFlag);
    auto row = dao().addConvRecord_temp(d);
    EXPECT_TRUE(row);
    // Read back from the store, so the result has the id and the values really saved. Tests take
    // the screen's own record from shown(), as that is the one the transfers update on display.
    return row ? dao().getConvRecordByMsgId((*row)["msg_id"].stringValue()) : nullptr;
  }
  // The chat open on conversation 2002 with what the store holds.
  void openChat(std::int32_t talkType = kTalkTypeSingle) {
    auto s = screen();
    s->talkType = talkType;
    s->convId = "2002";
    s->titleStr = "Bob";
    // Asks the screen to load its records when it appears, so messages stored since the last
    // opening are included.
    s->needUpdateTag = true;
    // Shown again, as leaving and coming back does: the records anew.
    if (nav_->viewControllers().size() > 1) nav_->popViewController(false);
    nav_->pushViewController(s, false);
    // Lets the load and the first layout run. Rows of voice, video and long texts may already
    // start their downloads in this step.
    VirtualTime::advance(0.1);
    // Written again after the push, so the value last given to limit() is the one in force for
    // what the test does next.
    s->maxSendFileSize = static_cast<float>(foundation::UserDefaults::getMaxSendFileSize());
  }
  ui::TableViewCell* cellOf(const RecordPtr& r) {
    // Goes from message id to array index to table position, as the rows do not start at the first
    // record. The record must be on the screen, because an index of -1 is not handled here.
    const auto path = screen()->getIndexPathByIndex(screen()->getArrayIndexByMsgId(r->msgId));
    screen()->chatTableView->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    screen()->chatTableView->layoutIfNeeded();
    return screen()->chatTableView->cellForRow(path);
  }
  RecordPtr shown(std::int32_t msgId) {
    const std::int32_t i = screen()->getArrayIndexByMsgId(msgId);
    // The screen's own object, or null when the id is not among the records on display. After
    // another openChat() it has to be fetched again, since the array is then filled with new
    // records.
    return i < 0 ? nullptr : screen()->convRecordArray[static_cast<std::size_t>(i)];
  }
  bool waitDownload(std::int32_t msgId) {
    // True as soon as the service no longer lists the download, whether it succeeded, failed or
    // never started. A caller therefore has to look at the flags or the requests as well. False
    // means it still ran after 120 virtual seconds.
    return VirtualTime::runUntil([&] { return !service().isDownloading(msgId); }, 120);
  }
  bool waitUpload(std::int32_t msgId) {
    return VirtualTime::runUntil([&] { return !service().isUploading(msgId); }, 120);
  }
  // The small picture a picture row fetches for itself is not one of them.
  static bool smallPicture(const PeerFileServer::Get& g) {
    // The same number means different things on the two routes: type 1 is the full picture on the
    // resumable route but the small one on the older route, which is known by its uid field. There
    // the full picture is type 0, and on the resumable route the small one is type 2.
    const auto type = g.query.find("type");
    return type != g.query.end() && type->second == (g.query.count("uid") ? "1" : "2");
  }
  // The requests for the file of `token`.
  std::vector<PeerFileServer::Get> getsOf(const std::string& token) {
    std::vector<PeerFileServer::Get> out;
    for (const auto& g : peer_.files->gets()) {
      // Checks made before a forward are kept in the result, as the resend test looks for one.
      // Only the small pictures are left out, so that counts of requests are not upset by a row
      // coming into view.
      if (g.token == token && !smallPicture(g)) out.push_back(g);
    }
    return out;
  }
  std::int32_t storedSendFlag(const store::ConvRecord& r) {
    // Reads the row anew each time, so it proves what was saved and not merely what the record in
    // memory says. The row must exist.
    return dao().getConvRecordByMsgId(std::to_string(r.msgId))->send_flag;
  }
  static ui::Dialog* topDialog() {
    auto dialogs = ui::visibleDialogs();
    // The last visible dialog counts as the top one; null means that no question is being asked.
    return dialogs.empty() ? nullptr : dialogs.back();
  }
  static std::string labelIn(ui::Dialog& dialog, int tag) {
    // The dialogs carry the message id in a label found by its tag. An absent label, or a view of
    // another kind, gives an empty string.
    auto* label = dynamic_cast<ui::Label*>(dialog.dialogView()->viewWithTag(tag));
    return label ? label->text() : "";
  }
  // A file written where an own record's upload reads it.
  void localFile(const store::ConvRecord& r, const std::string& bytes) {
    // The place is worked out from the record's own fields, so type, name and body must be set
    // before the call. A failed assertion here leaves only this helper; the test goes on.
    auto places = files::FileAssistantConn::uploadPlacesOf(r);
    ASSERT_TRUE(places.ok());
    ASSERT_TRUE(platform::atomicWrite(places->finalPath, bytes).isOk());
  }

  struct Peer {
    testpeer::PeerHttp http;
    std::unique_ptr<PeerFileServer> files;
    testpeer::PeerVoiceText voice;
  } peer_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<XferNetwork> net_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::vector<std::string> sent_;
  int notices_ = 0;
  // Raised before each use, so the first stored record gets 7001.
  int origin_ = 7000;
};

// Each row of the table stores one message, lets it download and checks the single request made
// for the full file. The same type is tried under both limits, which shows that the limit and not
// only the type decides the route.
TEST_F(ChatTransfersTest, DownloadsTakeTheAddressOfTheirServerKindAndType) {
  struct Case {
    int limit;
    std::int32_t type;
    const char* body;
    const char* name;
    const char* typeField;  // "type" of the query ("" when none)
    bool header;            // "vovidezo" sent
    bool older;             // the older key route (uid, key)
  };
  const Case cases[] = {
      {100, store::kMsgTypePic, "pictok", "", "1", true, false},
      {100, store::kMsgTypeRecord, "voicetok_x", "v.amr", "", true, false},
      {100, store::kMsgTypeLongMsg, "longtok", "", "", true, false},
      {100, store::kMsgTypeFile, "filetok", "a.pdf", "", true, false},
      {20, store::kMsgTypePic, "oldpic", "", "0", false, true},
      {20, store::kMsgTypeRecord, "oldvoice", "w.amr", "", false, true},
      {20, store::kMsgTypeVideo, "vidtok", "m.mp4", "", true, false},  // videos stay resumable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " at " + std::to_string(c.limit));
    limit(c.limit);
    // The body may carry more than the token, as voicetok_x does, so the file is offered and the
    // requests are looked up under the token taken from it.
    const std::string token = files::FileAssistantConn::tokenOfBody(c.body);
    if (!c.older) peer_.files->putFile(token, c.name, bytesOf(3000));
    auto r = stored(c.type, c.body, c.name);
    openChat();  // voice, video and long texts start from their rows
    // Started by hand only when the row has not done so. Both tests are needed: a quick download
    // may already be over after openChat(), and a second start would spoil the count of one
    // request.
    if (!service().isDownloading(r->msgId) && getsOf(token).empty()) transfers().downloadByServerKind(r->msgId);
    ASSERT_TRUE(waitDownload(r->msgId));
    const auto gets = getsOf(token);
    ASSERT_EQ(gets.size(), 1u);
    const auto& g = gets.front();
    EXPECT_EQ(g.query.count("type") ? g.query.at("type") : "", c.typeField);
    EXPECT_EQ(g.vovidezo, c.header ? "vovidezo" : "");
    EXPECT_EQ(g.query.count("uid") > 0, c.older);
    EXPECT_EQ(g.query.count("mdkey"), 1u);
    if (c.older) {
      // Nothing is held under the older key: 404 leaves send state -1.
      EXPECT_EQ(g.status, 404);
      // A picture or voice message answered 404 gets -1, unlike a file, which gets 5 in the next
      // test.
      EXPECT_EQ(storedSendFlag(*r), -1);
    } else {
      EXPECT_EQ(g.status, 200);
      EXPECT_EQ(shown(r->msgId)->download_flag, 1);
    }
  }
}

TEST_F(ChatTransfersTest, AFileAnswered404ExpiresEveryRecordOfItsBodyWithOneNotice) {
  // Two records share a body and a third does not, though only the first is downloaded. The
  // request carries the token gone, the part before the underscore; a forward instead drops the
  // underscore and keeps what follows, so fw_1 becomes fw1.
  auto first = stored(store::kMsgTypeFile, "gone_1", "a.doc");
  auto second = stored(store::kMsgTypeFile, "gone_1", "a.doc");
  auto other = stored(store::kMsgTypeFile, "kept", "b.doc");
  openChat();
  transfers().downloadResumeFile(first->msgId, nullptr);
  ASSERT_TRUE(waitDownload(first->msgId));
  EXPECT_EQ(getsOf("gone").front().status, 404);
  for (const auto& r : {first, second}) {
    EXPECT_EQ(storedSendFlag(*r), 5);
    EXPECT_EQ(shown(r->msgId)->send_flag, 5);
  }
  // Only the record that was downloaded gets the transfer state 6. The expiry itself, send state
  // 5, reaches its twin too.
  EXPECT_EQ(shown(first->msgId)->download_flag, 6);
  EXPECT_EQ(storedSendFlag(*other), 1);
  EXPECT_EQ(notices_, 1);
  // A file marked gone is not fetched again by a tap.
  transfers().onClickFile(shown(first->msgId));
  EXPECT_EQ(getsOf("gone").size(), 1u);
}

TEST_F(ChatTransfersTest, AnotherFailedDownloadLeavesTheSendStateAndShowsTheMark) {
  peer_.files->putFile("err", "e.amr", bytesOf(300));
  // The file exists on the server, so the failure comes from the forced 500 alone and must not be
  // taken for an expired file.
  peer_.files->force(PeerFileServer::Route::Download, PeerFileServer::Answer::Status500);
  auto voice = stored(store::kMsgTypeRecord, "err", "e.amr");
  openChat();  // the voice row starts its download
  ASSERT_TRUE(waitDownload(voice->msgId));
  EXPECT_EQ(shown(voice->msgId)->download_flag, 4);
  EXPECT_EQ(files::FileAssistantDOA::getDatabase().getDownloadFileWithUploadid(std::to_string(voice->msgId)).download_state,
            4);
  // The send state stays 1, which leaves the message open to another try; only the transfer state
  // moved to 4, on the record and in the transfer table alike.
  EXPECT_EQ(storedSendFlag(*voice), 1);
  EXPECT_FALSE(shown(voice->msgId)->isDownLoading);
  auto* table = screen()->chatTableView.get();
  ui::TableViewCell* cell = table->cellForRow(screen()->getIndexPathByIndex(screen()->getArrayIndexByMsgId(voice->msgId)));
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->viewWithTag(msgtag::kFailMark)->isHidden());
}

TEST_F(ChatTransfersTest, AStoppedDownloadContinuesFromItsPartialFileWith206) {
  const std::string whole = bytesOf(64 * 1024);
  peer_.files->putFile("big", "big.bin", whole);
  auto r = stored(store::kMsgTypeFile, "big", "big.bin");
  openChat();
  // The server holds back after 20000 of 65536 bytes, which gives the test a known point at which
  // to stop.
  peer_.files->stallNextDownloadAfter(20000);
  transfers().onClickFile(shown(r->msgId));
  ASSERT_TRUE(VirtualTime::runUntil(
      [&] { return service().downloadProgress(r->msgId).value_or(files::TransferProgress{}).done >= 20000; }, 30));
  EXPECT_EQ(cellOf(r)->viewWithTag(msgtag::kFileProgress)->alpha(), 1.0) << "the bar shows while it runs";
  // The same call stops a running download and, made again below, continues a stopped one, so the
  // state at the moment of the tap decides.
  transfers().onClickFileToStop(shown(r->msgId));
  EXPECT_EQ(shown(r->msgId)->download_flag, 5);
  EXPECT_FALSE(service().isDownloading(r->msgId));
  // Stopped: no bar over the size and the state.
  VirtualTime::settle();
  EXPECT_EQ(cellOf(r)->viewWithTag(msgtag::kFileProgress)->alpha(), 0.0);
  EXPECT_FALSE(cellOf(r)->viewWithTag(msgtag::kFileSize)->isHidden());

  transfers().onClickFileToStop(shown(r->msgId));  // continue
  ASSERT_TRUE(waitDownload(r->msgId));
  const auto gets = getsOf("big");
  ASSERT_EQ(gets.size(), 2u);
  // The range starts at the length of the partial file, so the server has 45536 bytes left to
  // send. Comparing the whole content below would show a gap, an overlap or a restart appended to
  // the old part.
  EXPECT_EQ(gets[1].range, "bytes=20000-");
  EXPECT_EQ(gets[1].status, 206);
  EXPECT_EQ(shown(r->msgId)->download_flag, 1);
  EXPECT_EQ(files::EncryptFileManege::getDataWithPath(talkSessionUtil::getFilePath(*r)),
            platform::Data(whole.begin(), whole.end()));
}

TEST_F(ChatTransfersTest, OnACellularNetworkNothingStartsBeforeConfirm) {
  peer_.files->putFile("cell", "c.txt", bytesOf(500));
  auto r = stored(store::kMsgTypeFile, "cell", "c.txt");
  openChat();
  net_->net = 1;
  transfers().onClickFile(shown(r->msgId));
  ui::Dialog* ask = topDialog();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->dialogTag(), kAlertTagCellularDownload);
  // The dialog must name the message it asks about, since confirming it has to start that
  // download.
  EXPECT_EQ(labelIn(*ask, kAlertLabelTagDownloadMsgId), std::to_string(r->msgId));
  // A second passes with the question open, to show that the request is really held back and not
  // just late.
  VirtualTime::advance(1);
  EXPECT_TRUE(getsOf("cell").empty());
  ask->pressButton(1);
  ASSERT_TRUE(waitDownload(r->msgId));
  EXPECT_EQ(getsOf("cell").size(), 1u);
  EXPECT_EQ(shown(r->msgId)->download_flag, 1);

  // No network: a start does nothing.
  net_->usable = false;
  auto later = stored(store::kMsgTypeFile, "cell", "c2.txt");
  openChat();
  transfers().downloadByServerKind(later->msgId);
  EXPECT_FALSE(service().isDownloading(later->msgId));
}

TEST_F(ChatTransfersTest, ADownloadEndingAfterTheChatMovedOnIsCheckedAsAnyOther) {
  auto pic = stored(store::kMsgTypePic, "away", "");
  openChat();
  peer_.files->force(PeerFileServer::Route::Download, PeerFileServer::Answer::Status404);
  transfers().downloadResumeFile(pic->msgId, nullptr);
  ASSERT_TRUE(service().isDownloading(pic->msgId));
  // Emptying the array means the end of the download finds no shown record to update, so the
  // outcome must be judged and saved from the message alone. TearDown would not find this transfer
  // either; the wait below ends it.
  screen()->convRecordArray.clear();  // the user left before the answer came
  ASSERT_TRUE(waitDownload(pic->msgId));
  EXPECT_FALSE(platform::pathExists(talkSessionUtil::getBigPicPath(*pic))) << "a 404 never becomes the picture";
  EXPECT_EQ(storedSendFlag(*pic), -1);
}

TEST_F(ChatTransfersTest, AShownRecordAdoptsTheRunningDownloadOfItsMessage) {
  peer_.files->putFile("vid", "m.mp4", bytesOf(40000));
  auto video = stored(store::kMsgTypeVideo, "vid", "m.mp4");
  // Held back after 1000 of 40000 bytes, so the download is sure to be running when the chat is
  // shown again.
  peer_.files->stallNextDownloadAfter(1000);
  openChat();  // the video's row starts its download
  ASSERT_TRUE(service().isDownloading(video->msgId));
  openChat();  // the chat shown again: fresh records
  transfers().downloadResumeFile(video->msgId, nullptr);
  EXPECT_EQ(getsOf("vid").size(), 1u) << "no second request on the same partial file";
  // The new record was not the one the download started with, yet it must show it as running, with
  // state 3. The transfer is still held back when the test ends, and TearDown stops it.
  EXPECT_TRUE(shown(video->msgId)->isDownLoading);
  EXPECT_EQ(shown(video->msgId)->download_flag, 3);
}

// The server already holds part, all or none of a file, and the upload must send just the rest
// before the message goes out with the token as its body.
TEST_F(ChatTransfersTest, UploadsSendOnlyWhatTheServerLacksThenTheToken) {
  struct Case {
    std::int32_t type;
    const char* name;
    const char* fileSize;  // a voice message's is in seconds
    std::int64_t held;
  };
  const std::string whole = bytesOf(30000, 3);
  const Case cases[] = {
      {store::kMsgTypeFile, "r.pdf", "30000", 12000},
      {store::kMsgTypeRecord, "v.amr", "3", 30000},  // all held: no transfer
      {store::kMsgTypePic, "p.png", "30000", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string token = "up" + std::to_string(++n);
    // The lengths are 29001, 29002 and 29003, on purpose unlike the file_size of the records. The
    // progress expected below thus rests on the real length of the file, not on the stated one.
    const std::string content = whole.substr(0, 29000 + n);
    // Capped at the content's length: the voice case asks for 30000 held but has 29002 bytes, so
    // the server has it all.
    peer_.files->putPartial(token, c.name, content, std::min<std::int64_t>(c.held, content.size()));
    auto r = stored(c.type, "s" + std::to_string(n), c.name, 1001, 2, c.fileSize);
    localFile(*r, content);
    openChat();
    const std::size_t postsBefore = peer_.files->posts().size();
    std::optional<double> firstProgress;
    // Keeps the first progress reported for this message only. It captures locals by reference and
    // must be removed before they go out of scope.
    auto watch = service().addObserver([&](const files::TransferEvent& e) {
      if (e.msgId == r->msgId && e.what == files::TransferEvent::What::Progress && !firstProgress) {
        firstProgress = e.progress.fraction();
      }
    });
    transfers().prepareUploadFileWithFileRecord(shown(r->msgId));
    ASSERT_TRUE(waitUpload(r->msgId));
    service().removeObserver(watch);
    const auto posts = peer_.files->posts();
    const std::int64_t held = std::min<std::int64_t>(c.held, content.size());
    if (held == static_cast<std::int64_t>(content.size())) {
      EXPECT_EQ(posts.size(), postsBefore);
    } else {
      ASSERT_EQ(posts.size(), postsBefore + 1);
      EXPECT_EQ(posts.back().offset, held);
      // For the first case 29001 - 12000 = 17001 bytes are sent, and the first progress is 12000 /
      // 29001, about 0.41, so the bar does not begin at zero.
      EXPECT_EQ(posts.back().bytes, static_cast<std::int64_t>(content.size()) - held);
      ASSERT_TRUE(firstProgress);
      EXPECT_DOUBLE_EQ(*firstProgress, static_cast<double>(held) / static_cast<double>(content.size()));
    }
    EXPECT_EQ(sent_.back(), token);
    EXPECT_EQ(shown(r->msgId)->msg_body, token);
    EXPECT_EQ(storedSendFlag(*r), 0);
    if (c.type == store::kMsgTypePic) {
      // A picture is named after its token once uploaded, and its file has to be found under the
      // new name, or the sender's own row would lose its picture.
      EXPECT_EQ(shown(r->msgId)->file_name, token + ".png");
      EXPECT_TRUE(platform::pathExists(foundation::StringUtil::newRcvFilePath() + "/" + token + ".png"));
    }
  }
}

TEST_F(ChatTransfersTest, WithTheOlderServiceAPictureGoesAsOnePartThenItsKey) {
  limit(20);
  const std::string content = bytesOf(5000, 9);
  auto r = stored(store::kMsgTypePic, "1797000000000", "1797000000000.png", 1001, 2, "5000");
  localFile(*r, content);
  openChat();
  transfers().uploadByServerKind(shown(r->msgId));
  ASSERT_TRUE(waitUpload(r->msgId));
  EXPECT_EQ(peer_.files->olderUploads(), 1u);
  // No token is asked for on this route. The key comes only with the upload, and then replaces the
  // local number in both the body and the file name.
  EXPECT_EQ(peer_.files->tokenRequests(), 0u);
  ASSERT_FALSE(sent_.empty());
  const std::string key = sent_.back();
  EXPECT_EQ(peer_.files->olderFile(key), content);
  EXPECT_EQ(shown(r->msgId)->msg_body, key);
  EXPECT_EQ(shown(r->msgId)->file_name, key + ".png");
  EXPECT_EQ(storedSendFlag(*r), 0);
}

TEST_F(ChatTransfersTest, AStoppedUploadContinuesWithANewTokenAndFailuresMarkThree) {
  const std::string content = bytesOf(20000, 5);
  auto r = stored(store::kMsgTypeFile, "st", "s.zip", 1001, 2, "20000");
  localFile(*r, content);
  openChat();
  peer_.files->stallNext(PeerFileServer::Route::Upload);
  transfers().uploadByServerKind(shown(r->msgId));
  // Waits for the token and for the upload itself to reach the server, so that the stop hits a
  // transfer under way and not one still being prepared.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return peer_.files->tokenRequests() == 1 && !peer_.files->posts().empty(); }, 30));
  transfers().onClickFileToStop(shown(r->msgId));
  EXPECT_EQ(storedSendFlag(*r), 4);
  VirtualTime::settle();
  EXPECT_EQ(cellOf(r)->viewWithTag(msgtag::kFileProgress)->alpha(), 0.0) << "no bar over the size and the state";
  transfers().onClickFileToStop(shown(r->msgId));  // continue
  // Back to 2 at once, before the upload has ended; 0 follows only when it is done.
  EXPECT_EQ(shown(r->msgId)->send_flag, 2);
  ASSERT_TRUE(waitUpload(r->msgId));
  // Continuing asks for a token again instead of using the first one, hence two requests for one
  // file.
  EXPECT_EQ(peer_.files->tokenRequests(), 2u);
  EXPECT_EQ(storedSendFlag(*r), 0);

  auto failing = stored(store::kMsgTypeFile, "f2", "f.zip", 1001, 2, "100");
  localFile(*failing, bytesOf(100));
  openChat();
  peer_.files->force(PeerFileServer::Route::Token, PeerFileServer::Answer::Status500);
  transfers().uploadByServerKind(shown(failing->msgId));
  ASSERT_TRUE(waitUpload(failing->msgId));
  EXPECT_EQ(storedSendFlag(*failing), 3);
  EXPECT_EQ(shown(failing->msgId)->send_flag, 3);
}

TEST_F(ChatTransfersTest, ForwardedFilesGoByTheirTokenAfterTheServersCheck) {
  struct Case {
    PeerFileServer::Answer check;
    bool localFileKept;
    std::int32_t sendFlag;
    int notices;
  };
  const Case cases[] = {
      {PeerFileServer::Answer::Normal, false, 0, 0},      // held: sent at once
      {PeerFileServer::Answer::Status404, true, 0, 0},    // uploaded again from the device
      {PeerFileServer::Answer::Status400, false, 5, 1},   // neither has it: expired
      {PeerFileServer::Answer::Status500, false, 3, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++n);
    const std::string token = "fw" + std::to_string(n);
    // The file is put on the server in every case; the forced answer to the check alone decides
    // how the forward goes on.
    peer_.files->putFile(token, "x.txt", bytesOf(800, n));
    peer_.files->force(PeerFileServer::Route::Check, c.check);
    auto original = stored(store::kMsgTypeFile, "fw_" + std::to_string(n), "x.txt");  // "fw<n>" once the "_" go
    if (c.localFileKept) {
      // Never stored: it only serves to work out where the upload of the copy will look for its
      // file, which depends on type, name and body.
      store::ConvRecord copyPlaces;
      copyPlaces.msg_type = store::kMsgTypeFile;
      copyPlaces.file_name = "x.txt";
      copyPlaces.msg_body = token;
      localFile(copyPlaces, bytesOf(800, n));
    }
    openChat();
    screen()->forwardRecord = shown(original->msgId);
    screen()->forwardRecord->conv_id = "2002";
    notices_ = 0;
    ASSERT_TRUE(screen()->saveForwardMsg());
    // saveForwardMsg() has put the new message in the place of the original, so this is the copy.
    // Its state 6 means it still waits to be sent by its token.
    auto copy = screen()->forwardRecord;
    EXPECT_EQ(copy->send_flag, 6);
    EXPECT_EQ(copy->msg_body, token);
    openChat();  // the copy is shown, as the chooser asks for the forward into the open chat
    screen()->sendForwardMsg();
    // Both conditions are needed: the state may leave 6 while the file is still being uploaded
    // again, as after the 404.
    ASSERT_TRUE(VirtualTime::runUntil([&] { return storedSendFlag(*copy) != 6 && !service().isUploading(copy->msgId); }, 60));
    EXPECT_EQ(storedSendFlag(*copy), c.sendFlag);
    EXPECT_EQ(notices_, c.notices);
    peer_.files->force(PeerFileServer::Route::Check, PeerFileServer::Answer::Normal);
  }
}

TEST_F(ChatTransfersTest, TwoPicturesForwardedInOneBatchKeepTwoFiles) {
  auto pic = stored(store::kMsgTypePic, "orig", "orig.png");
  // With the full picture on the device, a forward makes a new message with its own file and state
  // 2, to be uploaded, instead of going by the token.
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getBigPicPath(*pic),
                                                         platform::Data{1, 2, 3, 4}));
  openChat();
  std::vector<std::string> bodies;
  // The test clock is not moved between the two forwards, so a name taken from the time alone
  // would be the same twice and the second file would replace the first.
  for (int i = 0; i < 2; ++i) {
    screen()->forwardRecord = shown(pic->msgId);
    ASSERT_TRUE(screen()->saveForwardMsg());
    bodies.push_back(screen()->forwardRecord->msg_body);
    EXPECT_EQ(screen()->forwardRecord->send_flag, 2);
  }
  ASSERT_NE(bodies[0], bodies[1]);
  for (const auto& b : bodies) {
    const std::string path = foundation::StringUtil::newRcvFilePath() + "/" + b + ".png";
    EXPECT_EQ(files::EncryptFileManege::getDataWithPath(path), (platform::Data{1, 2, 3, 4}));
  }
}

TEST_F(ChatTransfersTest, FourChosenFilesGoOnePerSecondThenTheBatchIsAnnounced) {
  std::vector<RecordPtr> chosen;
  for (int i = 1; i <= 4; ++i) {
    const std::string token = "lf" + std::to_string(i);
    peer_.files->putFile(token, "l.txt", bytesOf(100, i));
    chosen.push_back(stored(store::kMsgTypeFile, token, "l.txt"));
  }
  openChat();
  int finished = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  auto token = center.addObserver(nullptr, kUploadFilesFinishedNotification, platform::Value(),
                                  [&](const platform::Notification&) { ++finished; });
  // Counts the checks for all tokens together, one for each file that has gone out as a forward.
  auto checks = [&] {
    std::size_t n = 0;
    for (const auto& g : peer_.files->gets()) n += g.check ? 1 : 0;
    return n;
  };
  transfers().fileListViewControllerClickOnBackBtn(chosen);
  // One file goes out per second, so after the fourth second all four are checked but the batch is
  // not yet announced. That takes a fifth tick which finds nothing left to send.
  for (std::size_t tick = 1; tick <= 4; ++tick) {
    VirtualTime::advance(1.0);
    EXPECT_EQ(checks(), tick);
    EXPECT_EQ(finished, 0);
  }
  VirtualTime::advance(1.0);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(screen()->needUpdateTag);
  // Three more seconds show that the timer has ended and does not announce the batch again.
  VirtualTime::advance(3.0);
  EXPECT_EQ(finished, 1);
  center.removeObservation(token);
}

TEST_F(ChatTransfersTest, TheFailureMarkResendsOwnMessagesAndFetchesReceivedOnesAgain) {
  auto failed = stored(store::kMsgTypeFile, "rs", "rs.txt", 1001, 3);
  peer_.files->putFile("again", "g.txt", bytesOf(50));
  auto received = stored(store::kMsgTypeFile, "again", "g.txt", 2002, 1);
  auto sending = stored(store::kMsgTypeText, "hello", "", 1001, 0);
  openChat();
  // An own message in state 0 has not failed, so the mark has nothing to resend and no question
  // appears.
  transfers().reUploadOrDownload(shown(sending->msgId));
  EXPECT_EQ(topDialog(), nullptr);

  transfers().reUploadOrDownload(shown(failed->msgId));
  ui::Dialog* ask = topDialog();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(labelIn(*ask, kAlertLabelTagResendMsgId), std::to_string(failed->msgId));
  auto& c = connection::conn::getConn();
  c.userStatus.store(2);  // offline: confirming does nothing
  // The question was asked and confirmed, but being offline is looked at only now; the state must
  // stay 3 so that the mark can be used again.
  ask->pressButton(1);
  VirtualTime::advance(1);
  EXPECT_EQ(storedSendFlag(*failed), 3);
  c.userStatus.store(0);
  transfers().reUploadOrDownload(shown(failed->msgId));
  topDialog()->pressButton(1);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return peer_.files->gets().size() >= 1; }, 30));
  EXPECT_TRUE(getsOf("rs").front().check) << "a failed file goes out as a forward of its token";
  c.userStatus.store(2);

  limit(20);
  openChat();
  // A received file is fetched again without a question, so no button is pressed here.
  transfers().reUploadOrDownload(shown(received->msgId));
  ASSERT_TRUE(waitDownload(received->msgId));
  EXPECT_EQ(getsOf("again").front().query.count("uid"), 1u) << "the plain download when the limit is 20";
}

TEST_F(ChatTransfersTest, TheRobotHearsTheBareTextWhileTheRowQuotesIt) {
  addEmp(8008, "小智");
  // The robot is known by its employee code, which is set here directly in the database.
  raw->exec("UPDATE employee SET emp_code='iRobot' WHERE emp_id=8008");
  addConv("8008", 0);
  // Built by hand because stored() writes to conversation 2002 only, and this voice message has to
  // belong to the robot's.
  auto voice = [&] {
    Dictionary d = msg("8008", 1001, "5551", std::to_string(kPeerTime), "rec1", store::kMsgTypeRecord);
    d.set("file_name", "q.amr");
    d.set("file_size", "2");
    d.set("send_flag", 2);
    auto row = dao().addConvRecord_temp(d);
    return dao().getConvRecordByMsgId((*row)["msg_id"].stringValue());
  }();
  // The recording lies under the name given in file_name; its 900 bytes are what the server must
  // receive.
  ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::newRcvFilePath() + "/q.amr", bytesOf(900)).isOk());
  peer_.voice.setText("明天几点开会");
  auto s = screen();
  s->talkType = kTalkTypeSingle;
  s->convId = "8008";
  // Set before the screen is pushed, so that it already knows its partner is the robot when it
  // loads.
  s->convEmps = {dao().getEmployeeById("8008")};
  s->needUpdateTag = true;
  nav_->pushViewController(s, false);
  VirtualTime::advance(0.1);
  transfers().uploadFileForAudioToTxt(voice);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !service().isPostingVoice(voice->msgId); }, 30));
  ASSERT_EQ(peer_.voice.posts().size(), 1u);
  EXPECT_EQ(peer_.voice.posts().front().bytes, 900);
  EXPECT_EQ(message::AudioTxtDAO::getDatabase().getMessage("8008", voice->msgId), "明天几点开会");
  // State 7 marks the voice message as turned into text. The text is kept by message id, while the
  // last shown row quotes it with a lead-in.
  EXPECT_EQ(storedSendFlag(*voice), 7);
  ASSERT_FALSE(s->convRecordArray.empty());
  EXPECT_EQ(s->convRecordArray.back()->msg_body, "您的问题：\"明天几点开会\"");

  // Another status stores nothing.
  peer_.voice.setStatus(500);
  auto again = voice;
  transfers().uploadFileForAudioToTxt(again);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !service().isPostingVoice(again->msgId); }, 30));
  // The one text of the first try is still there and the failed try has added none.
  EXPECT_EQ(message::AudioTxtDAO::getDatabase().getAllAudioTxtCount(), 1);
}

}  // namespace
}  // namespace chat
