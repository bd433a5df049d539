// The record detail pager's media against the peer's file server on
// loopback (its older download addresses), under the test clock, with a
// stand-in pager that fills rows as the screen does: what each answer leaves
// in the row, the store and the received-files folder (a picture must
// decode and a voice clip begin with the AMR magic before anything is
// written, through the encrypted file store); a stall fails after 30 s and
// waits for the retry; a picture arriving after the user paged away; names
// the sanitiser refuses; small pictures; picture taps; voice playback.
#include "conversations/records/talk_record_detail_media.h"

#include <gtest/gtest.h>

#include "chat/chat_voice.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/chat_seams.h"
#include "conversations/records/talk_record_detail_view_controller.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/secrets.h"
#include "foundation/ui/image_util.h"
#include "foundation/uvarlo_config.h"
#include "message/voice/audio_play_for_ios6.h"
#include "platform/files.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
namespace msgtag = chat::msgtag;
using chat::talkSessionUtil;
using platform::Dictionary;
using platform::VirtualTime;
using testpeer::PeerFileServer;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// One moment shared by the session, the connection's clock and the peer's clock, so client and
// server agree on the time. The stored messages are dated a few minutes before it.
constexpr std::int32_t kTrdmPeerTime = 1700000000;

// The pager as far as the media sees it: each row filled from the renderer
// (spinner stopped, failure mark only for an own failed message), then
// handed to the media, as the screen does.
class TrdmPager : public TalkRecordDetailMediaHost {
 public:
  // Runs parallel to cells: the record at index i is drawn in the cell at index i, and show()
  // sizes both together.
  std::vector<RecordPtr> records;
  std::vector<std::shared_ptr<ui::TableViewCell>> cells;
  std::weak_ptr<TalkRecordDetailMediaPort> media;
  bool onTop = true;
  std::vector<std::string> galleries;
  // Counts the reloads asked for through reloadRow(). Filling rows through show() does not count,
  // and show() does not set it back to zero.
  int reloads = 0;

  const std::vector<RecordPtr>& pageRecords() const override { return records; }
  // Searches from the last row back to the first and gives -1 for a message that is not on the
  // page, which is how a test's paging away becomes visible to the media.
  std::int32_t getArrayIndexByMsgId(std::int32_t msgId) const override {
    for (auto i = static_cast<std::int32_t>(records.size()) - 1; i >= 0; --i) {
      if (records[static_cast<std::size_t>(i)]->msgId == msgId) return i;
    }
    return -1;
  }
  // Takes any row number, so the -1 of a failed lookup can be passed straight in and gives null
  // instead of an index out of range.
  ui::TableViewCell* cellAtRow(std::int32_t row) const override {
    return row >= 0 && static_cast<std::size_t>(row) < cells.size() ? cells[static_cast<std::size_t>(row)].get()
                                                                     : nullptr;
  }
  // Fills the row again in place, with the same record object and the same cell, so a view fetched
  // from the cell before the reload still belongs to the row afterwards.
  void reloadRow(std::int32_t row) override {
    ++reloads;
    fill(row);
  }
  bool isOnTop() const override { return onTop; }
  void openGallery(const std::string& path) override { galleries.push_back(path); }

  // Turns to another page. The old cells are dropped, so every row gets a new one, and a cell
  // pointer taken before the call must not be used after it. Both vectors have their final size
  // before the first fill(), which indexes into both.
  void show(std::vector<RecordPtr> page) {
    records = std::move(page);
    cells.assign(records.size(), nullptr);
    for (std::size_t i = 0; i < records.size(); ++i) fill(static_cast<std::int32_t>(i));
  }
  // The order matters: the renderer and the two resets below put the row into its plain state, and
  // the media comes last to lay its own state over it. With the media called earlier, the resets
  // would wipe out the spinner or failure mark it had just set.
  void fill(std::int32_t row) {
    store::ConvRecord& r = *records[static_cast<std::size_t>(row)];
    talkSessionUtil::setPropertyOfConvRecord(r);
    talkSessionUtil::getMsgBodyHeight(r);
    auto& cell = cells[static_cast<std::size_t>(row)];
    // A cell is made when the row has none yet; a reload reuses the one that is there.
    if (!cell) cell = talkSessionUtil::tableViewCellWithReuseIdentifier("chatCell");
    talkSessionUtil::configureCell(*cell, r);
    chat::spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), false);
    // The send flags the download tests expect, 1 and -1, both hide the mark here, so a mark seen
    // on such a row was shown by the media and not by this line.
    cell->viewWithTag(msgtag::kFailMark)->setHidden(!(r.msg_flag == 0 && r.send_flag == 3));
    if (auto m = media.lock()) m->configureRow(*cell, records[static_cast<std::size_t>(row)]);
  }
};

// A picture of 400 × 300 points as PNG bytes.
std::string trdmPng() {
  const ui::Image picture =
      foundation::ImageUtil::resizeImage(foundation::ImageUtil::imageWithColor(ui::Color::whiteColor()), 400, 300);
  // A failed encoding is reported with EXPECT and ends in an empty string, because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  auto png = picture.encodePng();
  EXPECT_TRUE(png.ok());
  return png.ok() ? std::string(png->begin(), png->end()) : std::string();
}

// A voice clip of `frames` mode-4 frames behind the AMR magic.
std::string trdmAmr(int frames) {
  // Six bytes of magic, then 20 bytes a frame: one header byte and 19 of payload. A frame lasts 20
  // ms, so trdmAmr(25) gives 6 + 25 × 20 = 506 bytes and half a second of sound.
  std::string clip = "#!AMR\n";
  for (int i = 0; i < frames; ++i) {
    clip += '\x24';
    // The payload is a fixed pattern that differs from frame to frame, so a comparison with the
    // stored file would notice lost or reordered bytes. Byte 2 of frame 1, for example, is 31 + 34
    // = 65.
    for (int b = 0; b < 19; ++b) clip += static_cast<char>((i * 31 + b * 17) & 0xff);
  }
  return clip;
}

// Reads a file back through the encrypted store, so the result can be compared with the bytes the
// peer served. It is empty when the store gives no data for the path.
std::optional<std::string> trdmStored(const std::string& path) {
  auto bytes = files::EncryptFileManege::getDataWithPath(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// False for a missing cell and a missing view as well as for a hidden one. Only the hidden flag is
// looked at, so a view faded to alpha 0 still counts as shown.
bool trdmShown(ui::TableViewCell* cell, int tag) {
  ui::View* v = cell ? cell->viewWithTag(tag) : nullptr;
  return v && !v->isHidden();
}

// False when the row has no cell or the tagged view is not an activity indicator, so it can be
// asked about a message that is not on the page.
bool trdmSpinning(ui::TableViewCell* cell) {
  auto* s = cell ? dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(msgtag::kSpinner)) : nullptr;
  return s && s->isAnimating();
}

class TalkRecordDetailMediaTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    session_ = loginAs("1001");
    session_->serverTime = kTrdmPeerTime;
    conn->now = kTrdmPeerTime;
    connection::conn::getConn().userId.set("1001");
    addConv("2002", 0);
    peer_.files = std::make_unique<PeerFileServer>();
    // The peer gets the application's own signing key, and below the same fixed time as the
    // session, so both ends work from the same values.
    peer_.files->install(peer_.http, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    peer_.files->setClock([] { return static_cast<std::int64_t>(kTrdmPeerTime); });
    // The server has to be running before the configuration is filled in, since its port is read
    // from it a few lines further down.
    ASSERT_TRUE(peer_.http.start().isOk());
    auto& c = foundation::uVarloConfig::getConfig();
    c.setFileServerUrl("127.0.0.1");
    c.setFileServerPort(platform::Value(peer_.http.port()));
    c.setFileServerPath("/");
    // The configuration is reached through a shared accessor and outlives the test, so TearDown
    // sets this back to false.
    c.setNeedFixSecurityGap(true);
    pager_ = std::make_shared<TrdmPager>();
    // The media needs its host at construction, so the pager is made first and is given its link
    // to the media afterwards.
    media_ = std::make_shared<TalkRecordDetailMedia>(pager_);
    pager_->media = media_;
    // Hands the notification on to the media's playbackQueueStopped(), as the pager in this test
    // has no such forwarding. The observer is registered under this fixture's address, by which
    // TearDown removes it.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "playbackQueueStopped", {}, [this](const platform::Notification& n) { media_->playbackQueueStopped(n); });
  }
  void TearDown() override {
    // The observer goes first because its callback uses media_. The media is then reset and
    // outstanding work settled, so that the peer's list of violations is complete when it is read.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    media_->resetForTesting();
    VirtualTime::settle();
    // Whatever the peer objected to fails the test, so the requests are checked in each test here
    // without assertions of its own.
    for (const auto& v : peer_.files->violations()) ADD_FAILURE() << v;
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    connection::conn::getConn().userId.set("");
    ConvStoreTest::TearDown();
  }

  // Inserts a message into conversation 2002 and returns it as read back from the store, or null
  // after a reported failure. For media messages the body is the key under which the peer is asked
  // for the file.
  RecordPtr stored(std::int32_t type, const std::string& body, const std::string& name, int sender = 2002,
                   int unplayed = 0) {
    // Gives each message its own id and, within a hundred messages, its own time in rising order.
    // The first has origin 7001 and the time 1700000000 - 500 + 1 = 1699999501, the second is one
    // second later.
    const int origin = ++origin_;
    Dictionary d = msg("2002", sender, std::to_string(origin), std::to_string(kTrdmPeerTime - 500 + origin % 100), body,
                       type);
    d.set("file_name", name);
    // For a voice message this is its length in seconds, which the test of the overlong clip
    // relies on.
    d.set("file_size", "10");
    d.set("is_set_redstate", unplayed);
    auto row = dao().addConvRecord_temp(d);
    EXPECT_TRUE(row);
    return row ? fresh(std::stoi((*row)["msg_id"].stringValue())) : nullptr;
  }
  // The record as the store has it now (a new object, as a page read gives).
  RecordPtr fresh(std::int32_t msgId) { return dao().getConvRecordByMsgId(std::to_string(msgId)); }
  // Looks the cell up anew on each call, because show() replaces the cells. The result is null
  // while the message is not on the page.
  ui::TableViewCell* cellOf(const RecordPtr& r) { return pager_->cellAtRow(pager_->getArrayIndexByMsgId(r->msgId)); }
  // Waits under the test clock until the message has neither a full download nor a small-picture
  // fetch running. The limit of 60 s lies well beyond the 30 s after which a stall fails. It goes
  // by message id, so it also works for a message that has been paged away.
  bool settled(const RecordPtr& r) {
    return VirtualTime::runUntil(
        [&] { return !media_->isDownloading(r->msgId) && !media_->isFetchingSmallPic(r->msgId); }, 60);
  }
  // Requests are counted per key, and that is why the tests give each case a key of its own.
  std::size_t getsOf(const std::string& key) { return peer_.files->getsOf(key); }

  struct Peer {
    testpeer::PeerHttp http;
    std::unique_ptr<PeerFileServer> files;
  } peer_;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<TrdmPager> pager_;
  std::shared_ptr<TalkRecordDetailMedia> media_;
  int origin_ = 7000;
};

TEST_F(TalkRecordDetailMediaTest, EachAnswerLeavesItsRowFileAndSendState) {
  using Answer = PeerFileServer::Answer;
  // The three ways a download can end. File: the file is kept and the send flag stays 1.
  // GoneForGood: no file, the send flag becomes -1 and no retry is offered. Retry: no file, the
  // store is left alone and the failure mark waits for a tap.
  enum class Left { File, GoneForGood, Retry };
  struct Case {
    const char* what;
    std::int32_t type;
    std::optional<Answer> forced;  // none: the peer serves `bytes`
    std::string bytes;
    Left left;
  };
  const std::string png = trdmPng();
  const std::string clip = trdmAmr(25);
  const Case cases[] = {
      {"a picture", store::kMsgTypePic, std::nullopt, png, Left::File},
      {"a voice clip", store::kMsgTypeRecord, std::nullopt, clip, Left::File},
      {"a long text", store::kMsgTypeLongMsg, std::nullopt, "第一天的安排", Left::File},
      {"a picture that does not decode", store::kMsgTypePic, std::nullopt, "<html>busy</html>", Left::Retry},
      {"a voice clip without the AMR magic", store::kMsgTypeRecord, std::nullopt, "RIFF....WAVE", Left::Retry},
      {"a voice clip answered 404", store::kMsgTypeRecord, Answer::Status404, "", Left::GoneForGood},
      {"a long text answered 404", store::kMsgTypeLongMsg, Answer::Status404, "", Left::GoneForGood},
      {"a picture answered 200 without bytes", store::kMsgTypePic, Answer::Empty200, "", Left::GoneForGood},
      {"a long text answered 500", store::kMsgTypeLongMsg, Answer::Status500, "", Left::Retry},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "trdmkey" + std::to_string(++n);
    // A forced answer holds for the requests that follow, so every case sets one and Normal undoes
    // what the case before it forced.
    peer_.files->force(PeerFileServer::Route::OlderDownload, c.forced.value_or(Answer::Normal));
    if (!c.forced) peer_.files->putOlderFile(key, c.bytes);
    auto r = stored(c.type, key, c.type == store::kMsgTypeRecord ? key + ".amr" : key + ".png");
    const std::string path = c.type == store::kMsgTypePic      ? talkSessionUtil::getBigPicPath(*r)
                             : c.type == store::kMsgTypeRecord ? talkSessionUtil::getAudioPath(*r)
                                                               : talkSessionUtil::getLongMsgPath(*r);
    // A picture row with its small picture fetches the full one on a tap;
    // a voice or long-text row without its file fetches it when shown.
    if (c.type == store::kMsgTypePic) {
      // With the small picture in place, showing the row fetches nothing. Otherwise that fetch
      // would use the same key and add to the single request counted below.
      ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getSmallPicPath(*r),
                                                             platform::Data(png.begin(), png.end())));
    }
    pager_->galleries.clear();
    pager_->show({r});
    if (c.type == store::kMsgTypePic) {
      ui::View* picture = cellOf(r)->viewWithTag(msgtag::kPic);
      ASSERT_NE(picture, nullptr);
      media_->onClickImage(pager_->records[0], *picture);
    }
    ASSERT_TRUE(media_->isDownloading(r->msgId));
    EXPECT_TRUE(pager_->records[0]->isDownLoading);
    ASSERT_TRUE(settled(r));
    // One request whatever the answer was: a failure does not lead to a second attempt by itself.
    EXPECT_EQ(getsOf(key), 1u);
    const RecordPtr row = pager_->records[0];
    EXPECT_FALSE(row->isDownLoading);
    EXPECT_FALSE(trdmSpinning(cellOf(r)));
    switch (c.left) {
      case Left::File: {
        ASSERT_TRUE(platform::pathExists(path));
        // The header is looked for in the file on disk, while the content is compared after
        // decryption, so both the encryption and the bytes are checked.
        EXPECT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(path));
        const std::string kept = trdmStored(path).value_or("");
        if (c.type == store::kMsgTypePic) {
          // Rewritten as JPEG, whatever came.
          ASSERT_GE(kept.size(), 2u);
          // A JPEG starts with FF D8 and the PNG that was served with 89 50, so a file stored just
          // as it came would fail here.
          EXPECT_EQ(static_cast<unsigned char>(kept[0]), 0xFF);
          EXPECT_EQ(static_cast<unsigned char>(kept[1]), 0xD8);
          EXPECT_EQ(pager_->galleries, std::vector<std::string>{path});
        } else {
          // Voice clips and long texts, unlike full pictures, are kept byte for byte.
          EXPECT_EQ(kept, c.bytes);
          EXPECT_TRUE(pager_->galleries.empty());
        }
        EXPECT_GE(pager_->reloads, 1);
        EXPECT_FALSE(trdmShown(cellOf(r), msgtag::kFailMark));
        EXPECT_EQ(fresh(r->msgId)->send_flag, 1);
        break;
      }
      case Left::GoneForGood:
        EXPECT_FALSE(platform::pathExists(path));
        // The flag is changed in the store and in the record on the page. The stored one is what a
        // later page read finds, and the reread at the end of the loop fetches nothing.
        EXPECT_EQ(fresh(r->msgId)->send_flag, -1);
        EXPECT_EQ(row->send_flag, -1);
        EXPECT_FALSE(trdmShown(cellOf(r), msgtag::kFailMark));
        EXPECT_FALSE(media_->hasFailed(r->msgId));
        break;
      case Left::Retry:
        EXPECT_FALSE(platform::pathExists(path));
        // The store learns nothing of this failure; the media alone remembers it. It therefore has
        // to put the mark on the new record's row itself when the page is read again below.
        EXPECT_EQ(fresh(r->msgId)->send_flag, 1);
        EXPECT_TRUE(trdmShown(cellOf(r), msgtag::kFailMark));
        EXPECT_TRUE(media_->hasFailed(r->msgId));
        EXPECT_TRUE(pager_->galleries.empty());
        break;
    }
    // The progress view may be hidden or just faded out, and either will do. The alpha is read
    // only if the view exists and is not hidden, so a row without one causes no null access.
    EXPECT_FALSE(trdmShown(cellOf(r), msgtag::kPicProgress) &&
                 cellOf(r)->viewWithTag(msgtag::kPicProgress)->alpha() > 0);
    // The page read again (new record objects): nothing is fetched again by
    // itself, whatever the outcome.
    pager_->show({fresh(r->msgId)});
    // Gives an unwanted second request a second to reach the peer before the count is checked.
    VirtualTime::advance(1);
    EXPECT_EQ(getsOf(key), 1u);
    // The mark comes back on the new cell for a failure that can be retried, and for no other
    // outcome.
    EXPECT_EQ(trdmShown(cellOf(r), msgtag::kFailMark), c.left == Left::Retry);
  }
}

// The clock runs from the first show(): 10 s to the reread, then 19 more to 29 s, where the
// download must still be running. It has to end within the next 5 s, so the limit lies between 29
// and 34 s and is not started anew by the reread.
TEST_F(TalkRecordDetailMediaTest, AStallFailsAfterThirtySecondsAndOnlyTheRetryFetchesAgain) {
  const std::string key = "trdmstall";
  const std::string clip = trdmAmr(10);
  peer_.files->putOlderFile(key, clip);
  // Only the next request for this key stalls, so the later retry gets the clip.
  peer_.files->stallNext(PeerFileServer::Route::OlderDownload, key);
  auto r = stored(store::kMsgTypeRecord, key, key + ".amr");
  pager_->show({r});
  ASSERT_TRUE(media_->isDownloading(r->msgId));
  EXPECT_TRUE(trdmSpinning(cellOf(r)));
  // The page read again while it runs: the new record takes the running
  // download's state; no second request.
  VirtualTime::advance(10);
  pager_->show({fresh(r->msgId)});
  EXPECT_TRUE(pager_->records[0]->isDownLoading);
  EXPECT_TRUE(trdmSpinning(cellOf(r)));
  VirtualTime::advance(19);
  EXPECT_TRUE(media_->isDownloading(r->msgId));
  // Waits for the download alone, because the failure itself is what is examined next.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !media_->isDownloading(r->msgId); }, 5));
  EXPECT_TRUE(media_->hasFailed(r->msgId));
  EXPECT_TRUE(trdmShown(cellOf(r), msgtag::kFailMark));
  EXPECT_FALSE(trdmSpinning(cellOf(r)));
  EXPECT_EQ(pager_->records[0]->tryCount, 0);
  EXPECT_EQ(fresh(r->msgId)->send_flag, 1) << "nothing is written to the store";
  // Never retried by itself.
  VirtualTime::advance(120);
  // Showing a failed message again brings its mark back but starts no download, even two minutes
  // later. Only downloadFile() does that.
  pager_->show({fresh(r->msgId)});
  VirtualTime::advance(1);
  EXPECT_EQ(getsOf(key), 1u);
  EXPECT_TRUE(trdmShown(cellOf(r), msgtag::kFailMark));
  // The failure mark's tap (it hides itself, then asks for the id).
  cellOf(r)->viewWithTag(msgtag::kFailMark)->setHidden(true);
  media_->downloadFile(r->msgId, cellOf(r));
  ASSERT_TRUE(settled(r));
  // The stalled request and the retry make two.
  EXPECT_EQ(getsOf(key), 2u);
  EXPECT_EQ(trdmStored(talkSessionUtil::getAudioPath(*r)), clip);
  EXPECT_FALSE(media_->hasFailed(r->msgId));
  EXPECT_FALSE(trdmShown(cellOf(r), msgtag::kFailMark));
}

// The file is fetched, rewritten and kept in all three cases; only the opening of the gallery
// depends on where the user is when the answer arrives.
TEST_F(TalkRecordDetailMediaTest, APictureIsRewrittenAndOpensTheGalleryOnlyOnItsPageWhileOnTop) {
  const std::string png = trdmPng();
  struct Case {
    const char* what;
    bool pagedAway;
    bool onTop;
    bool gallery;
  };
  const Case cases[] = {
      {"on its page, on top", false, true, true},
      {"on its page under another screen", false, false, false},
      {"after paging away", true, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "trdmpic" + std::to_string(++n);
    peer_.files->putOlderFile(key, png);
    auto r = stored(store::kMsgTypePic, key, key + ".png");
    // A text message, so turning to it starts no download of its own.
    auto other = stored(store::kMsgTypeText, "另一页", "");
    ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getSmallPicPath(*r),
                                                           platform::Data(png.begin(), png.end())));
    pager_->galleries.clear();
    pager_->onTop = c.onTop;
    pager_->show({r});
    media_->onClickImage(pager_->records[0], *cellOf(r)->viewWithTag(msgtag::kPic));
    ASSERT_TRUE(media_->isDownloading(r->msgId));
    // From here on the pager answers -1 for the picture's id, although its download is still
    // running.
    if (c.pagedAway) pager_->show({other});
    ASSERT_TRUE(settled(r));
    const std::string path = talkSessionUtil::getBigPicPath(*r);
    const std::string kept = trdmStored(path).value_or("");
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(kept[0]), 0xFF) << "rewritten as JPEG";
    // The first bytes alone would not show that the rewritten file is whole, so it is decoded as
    // well.
    EXPECT_TRUE(ui::Image::decode(kept).ok());
    EXPECT_EQ(pager_->galleries.size(), c.gallery ? 1u : 0u);
  }
}

TEST_F(TalkRecordDetailMediaTest, AnAnswerAfterPagingAwayStillSetsTheMessagesState) {
  using Answer = PeerFileServer::Answer;
  struct Case {
    const char* what;
    Answer answer;
    bool goneForGood;  // else the retry waits on the row when it shows again
  };
  const Case cases[] = {{"404", Answer::Status404, true}, {"500", Answer::Status500, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "trdmaway" + std::to_string(++n);
    peer_.files->force(PeerFileServer::Route::OlderDownload, c.answer);
    auto r = stored(store::kMsgTypeRecord, key, key + ".amr");
    auto other = stored(store::kMsgTypeText, "另一页", "");
    pager_->show({r});
    ASSERT_TRUE(media_->isDownloading(r->msgId));
    // The row is gone before the answer comes, so the result has to be recorded by message id and
    // not through a cell or the old record object.
    pager_->show({other});
    ASSERT_TRUE(settled(r));
    EXPECT_EQ(fresh(r->msgId)->send_flag, c.goneForGood ? -1 : 1);
    pager_->show({fresh(r->msgId)});
    VirtualTime::advance(1);
    EXPECT_EQ(getsOf(key), 1u) << "nothing fetched again by itself";
    // After a 404 the stored -1 leaves the row without a mark; after a 500 the media's memory of
    // the failure brings the mark onto the new cell.
    EXPECT_EQ(trdmShown(cellOf(r), msgtag::kFailMark), !c.goneForGood);
  }
  peer_.files->force(PeerFileServer::Route::OlderDownload, Answer::Normal);
}

TEST_F(TalkRecordDetailMediaTest, AFileArrivingAfterItsMessageWasDeletedIsNotKept) {
  const std::string png = trdmPng();
  const std::string clip = trdmAmr(25);
  struct Case {
    const char* what;
    std::int32_t type;
    // Refers to the strings declared above, which outlive the table.
    const std::string& bytes;
  };
  const Case cases[] = {{"a picture", store::kMsgTypePic, png}, {"a voice clip", store::kMsgTypeRecord, clip}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "trdmgone" + std::to_string(++n);
    peer_.files->putOlderFile(key, c.bytes);
    auto r = stored(c.type, key, key + (c.type == store::kMsgTypePic ? ".png" : ".amr"));
    const std::string path =
        c.type == store::kMsgTypePic ? talkSessionUtil::getBigPicPath(*r) : talkSessionUtil::getAudioPath(*r);
    if (c.type == store::kMsgTypePic) {
      ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getSmallPicPath(*r),
                                                             platform::Data(png.begin(), png.end())));
    }
    pager_->galleries.clear();
    pager_->show({r});
    // The voice clip is fetched as soon as its row is shown; the picture needs the tap.
    if (c.type == store::kMsgTypePic) media_->onClickImage(pager_->records[0], *cellOf(r)->viewWithTag(msgtag::kPic));
    ASSERT_TRUE(media_->isDownloading(r->msgId));
    // Deleted while the answer is on the way (the row stays shown).
    dao().deleteOneMsg(std::to_string(r->msgId));
    // Makes sure the message has left the store while the pager still holds its record, which is
    // the state the answer must meet.
    ASSERT_FALSE(fresh(r->msgId));
    ASSERT_TRUE(settled(r));
    EXPECT_EQ(getsOf(key), 1u);
    // The request went out and was answered, yet no file may appear: with its message deleted,
    // nothing in the store would refer to it any more.
    EXPECT_FALSE(platform::pathExists(path));
    EXPECT_TRUE(pager_->galleries.empty());
    // The row is still on the page, so its download state and spinner must end even though the
    // file was dropped.
    EXPECT_FALSE(pager_->records[0]->isDownLoading);
    EXPECT_FALSE(trdmSpinning(cellOf(r)));
  }
}

TEST_F(TalkRecordDetailMediaTest, ANameTheSanitiserRefusesFetchesNothing) {
  for (const char* name : {"..", "."}) {
    SCOPED_TRACE(name);
    // The second character tells the two names apart: for ".." it is a dot and the key ends in 2,
    // for "." it is the terminating zero and the key ends in 1.
    const std::string key = std::string("trdmname") + (name[1] ? "2" : "1");
    // The peer does have a file under this key, so a count of zero requests shows that the name
    // was refused before anything was sent.
    peer_.files->putOlderFile(key, trdmAmr(5));
    auto r = stored(store::kMsgTypeRecord, key, name);
    pager_->show({r});
    // Showing the row has already tried once. This goes the way of the failure mark's retry, which
    // must refuse the name too.
    media_->downloadFile(r->msgId, cellOf(r));
    VirtualTime::advance(1);
    EXPECT_FALSE(media_->isDownloading(r->msgId));
    EXPECT_EQ(getsOf(key), 0u);
    EXPECT_FALSE(trdmShown(cellOf(r), msgtag::kFailMark)) << "a retry could not help";
    EXPECT_EQ(fresh(r->msgId)->send_flag, 1);
  }
}

TEST_F(TalkRecordDetailMediaTest, ASmallPictureIsFetchedOnceAtATimeAndKeptOnlyWhenItDecodes) {
  const std::string key = "trdmsmall";
  auto r = stored(store::kMsgTypePic, key, key + ".png");
  const std::string small = talkSessionUtil::getSmallPicPath(*r);
  // An answer that is no picture: the row stays as it was, the next
  // display tries again.
  peer_.files->putOlderFile(key, "<html>busy</html>");
  pager_->show({r});
  EXPECT_TRUE(media_->isFetchingSmallPic(r->msgId));
  EXPECT_TRUE(trdmSpinning(cellOf(r)));
  // A new record and a new cell for the same message while the fetch runs. They must join the
  // running fetch, hence one request below.
  pager_->show({fresh(r->msgId)});
  ASSERT_TRUE(settled(r));
  EXPECT_EQ(getsOf(key), 1u) << "one fetch while one runs";
  EXPECT_FALSE(platform::pathExists(small));
  EXPECT_FALSE(trdmSpinning(cellOf(r)));
  // The spinner is stopped without filling the row again, as there is no new picture to draw.
  EXPECT_EQ(pager_->reloads, 0);

  const std::string png = trdmPng();
  peer_.files->putOlderFile(key, png);
  pager_->show({fresh(r->msgId)});
  ASSERT_TRUE(settled(r));
  EXPECT_EQ(getsOf(key), 2u);
  // Kept as the PNG that came, whereas a full picture is rewritten as JPEG.
  EXPECT_EQ(trdmStored(small), png);
  EXPECT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(small));
  EXPECT_EQ(pager_->reloads, 1);
  EXPECT_TRUE(pager_->records[0]->isSmallPicExist);
}

TEST_F(TalkRecordDetailMediaTest, APictureTapDimsThenOpensTheGalleryOrFetchesTheFullPicture) {
  const std::string png = trdmPng();
  const platform::Data bytes(png.begin(), png.end());
  auto full = stored(store::kMsgTypePic, "trdmtapfull", "f.png");
  auto small = stored(store::kMsgTypePic, "trdmtapsmall", "s.png");
  auto none = stored(store::kMsgTypePic, "trdmtapnone", "n.png");
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getBigPicPath(*full), bytes));
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getSmallPicPath(*small), bytes));
  // Only this picture exists on the peer. The message with neither picture gets no small one when
  // shown, and so stays without one for its case below.
  peer_.files->putOlderFile("trdmtapsmall", png);
  pager_->show({full, small, none});
  // The bare row's small picture is asked for (and not there).
  ASSERT_TRUE(settled(none));
  struct Case {
    const char* what;
    RecordPtr record;
    bool gallery;
    bool fetches;
  };
  const Case cases[] = {
      {"the full picture on the device", full, true, false},
      {"only the small picture", small, false, true},
      {"neither picture", none, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pager_->galleries.clear();
    // The message with neither picture has already asked for its small one when it was shown, so
    // the cases compare with the count before the tap instead of with zero.
    const std::size_t before = getsOf(c.record->msg_body);
    ui::View& picture = *cellOf(c.record)->viewWithTag(msgtag::kPic);
    media_->onClickImage(pager_->records[static_cast<std::size_t>(pager_->getArrayIndexByMsgId(c.record->msgId))],
                         picture);
    EXPECT_EQ(picture.alpha(), 0.5);
    // Checked before the clock moves, so a gallery counted here was opened by the tap itself and
    // not by a picture that arrived later.
    EXPECT_EQ(pager_->galleries.size(), c.gallery ? 1u : 0u);
    EXPECT_EQ(media_->isDownloading(c.record->msgId), c.fetches);
    // The dimming is pinned to about 0.3 s: still half transparent at 0.29 s, back to full at 0.31
    // s.
    VirtualTime::advance(0.29);
    EXPECT_EQ(picture.alpha(), 0.5);
    VirtualTime::advance(0.02);
    EXPECT_EQ(picture.alpha(), 1.0);
    ASSERT_TRUE(VirtualTime::runUntil([&] { return !media_->isDownloading(c.record->msgId); }, 40));
    EXPECT_EQ(getsOf(c.record->msg_body), before + (c.fetches ? 1 : 0));
  }
}

TEST_F(TalkRecordDetailMediaTest, VoicePlaysASecondAfterDecodingStopsOnASecondTapAndSwitches) {
  // 100 frames of 20 ms each.
  const std::string clip = trdmAmr(100);  // two seconds
  auto heard = stored(store::kMsgTypeRecord, "trdmv1", "trdmv1.amr", 2002, 1);
  auto own = stored(store::kMsgTypeRecord, "trdmv2", "trdmv2.amr", 1001);
  // Both clips are on the device beforehand, so showing the rows downloads nothing and the test is
  // about playback alone.
  for (const auto& r : {heard, own}) {
    ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getAudioPath(*r),
                                                           platform::Data(clip.begin(), clip.end())));
  }
  pager_->show({fresh(heard->msgId), fresh(own->msgId)});
  ASSERT_EQ(pager_->records[0]->is_set_redstate, 1);
  EXPECT_TRUE(trdmShown(cellOf(heard), msgtag::kNewMark));
  auto wave = [&](const RecordPtr& r) {
    return dynamic_cast<ui::ImageView*>(cellOf(r)->viewWithTag(msgtag::kVoiceWave));
  };
  auto tap = [&](const RecordPtr& r) {
    const auto row = static_cast<std::size_t>(pager_->getArrayIndexByMsgId(r->msgId));
    media_->startPlayAudio(pager_->records[row], *cellOf(r)->viewWithTag(msgtag::kVoice));
  };
  // There may be no player yet, or one without an inner player, and both count as not playing.
  auto playing = [&] {
    auto* p = media_->player();
    return p && p->player() && p->player()->isRunning() != 0;
  };
  const std::string wav = chat::ChatVoice::scratchWavPath();

  // The first tap: the unread mark cleared in the row and the store, the
  // animation runs, the clip is decoded off the main thread into the
  // temporary file and plays 1.0 s later.
  tap(heard);
  EXPECT_TRUE(media_->isDecoding()) << "back from the tap before any decoding";
  EXPECT_FALSE(trdmShown(cellOf(heard), msgtag::kNewMark));
  EXPECT_EQ(pager_->records[0]->is_set_redstate, 0);
  EXPECT_EQ(fresh(heard->msgId)->is_set_redstate, 0);
  EXPECT_TRUE(wave(heard)->isAnimating());
  // Lets the decoding finish. The play stays pending, because its delay still has to pass on the
  // clock.
  VirtualTime::settle();
  EXPECT_FALSE(media_->isDecoding());
  EXPECT_TRUE(platform::pathExists(wav));
  EXPECT_FALSE(files::EncryptFileManege::fileHasEnvelopeHeader(wav)) << "decoded, not copied";
  EXPECT_TRUE(media_->isPlayPending());
  // Brackets the delay: silent at 0.95 s, playing at 1.05 s.
  VirtualTime::advance(0.95);
  EXPECT_FALSE(playing());
  VirtualTime::advance(0.1);
  EXPECT_TRUE(playing());
  EXPECT_EQ(media_->curRecordPath(), talkSessionUtil::getAudioPath(*heard));

  // A second tap on it stops it; the temporary file goes.
  VirtualTime::advance(0.4);
  tap(heard);
  VirtualTime::advance(0.1);
  EXPECT_FALSE(playing());
  EXPECT_FALSE(wave(heard)->isAnimating());
  EXPECT_FALSE(platform::pathExists(wav));
  EXPECT_TRUE(media_->curRecordPath().empty());

  // Another row switches, also while the first still waits for its second:
  // the first never starts.
  tap(heard);
  // The first clip would start at 1.0 s. The switch at 0.5 s makes the second one due at 1.5 s. At
  // 1.1 s there must be silence, which shows the first play was dropped, and at 1.6 s the second
  // clip must be playing.
  VirtualTime::advance(0.5);
  tap(own);
  EXPECT_FALSE(wave(heard)->isAnimating());
  EXPECT_TRUE(wave(own)->isAnimating());
  VirtualTime::advance(0.6);
  EXPECT_FALSE(playing()) << "the first clip's pending play was dropped";
  VirtualTime::advance(0.5);
  EXPECT_TRUE(playing());
  EXPECT_EQ(media_->curRecordPath(), talkSessionUtil::getAudioPath(*own));

  // Played to its end: the row stops, the temporary file goes, and the same
  // clip can be started again.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return media_->curRecordPath().empty(); }, 5));
  EXPECT_FALSE(wave(own)->isAnimating());
  EXPECT_FALSE(platform::pathExists(wav));
  // Once playback has ended, curRecordPath() is empty, so this tap counts as a first one and
  // starts the clip instead of stopping it.
  tap(own);
  EXPECT_TRUE(media_->isPlayPending());
  EXPECT_TRUE(wave(own)->isAnimating());
}

// A clip longer than its record's seconds allow is refused with the
// player's failure: nothing plays, the row stops, no decoded file stays.
TEST_F(TalkRecordDetailMediaTest, AHostileVoiceIsRefusedAndTheRowStops) {
  auto r = stored(store::kMsgTypeRecord, "trdmv3", "trdmv3.amr", 2002, 1);  // "10" seconds
  // At 50 frames a second, 50 × 20 = 1000 frames make 20 s of sound, twice the ten seconds the
  // record states.
  ASSERT_TRUE(platform::atomicWrite(talkSessionUtil::getAudioPath(*r), platform::media::noDataAmr(50 * 20)).isOk());
  pager_->show({fresh(r->msgId)});
  auto* wave = dynamic_cast<ui::ImageView*>(cellOf(r)->viewWithTag(msgtag::kVoiceWave));
  ASSERT_TRUE(wave);
  media_->startPlayAudio(pager_->records[0], *cellOf(r)->viewWithTag(msgtag::kVoice));
  EXPECT_TRUE(wave->isAnimating());
  // Longer than the 1.0 s between decoding and playing, so a play left pending would have begun by
  // now.
  VirtualTime::advance(1.5);
  EXPECT_FALSE(media_->isDecoding());
  EXPECT_FALSE(media_->isPlayPending());
  EXPECT_FALSE(media_->player() && media_->player()->player() && media_->player()->player()->isRunning());
  EXPECT_FALSE(wave->isAnimating());
  EXPECT_TRUE(media_->curRecordPath().empty());
  EXPECT_FALSE(platform::pathExists(chat::ChatVoice::scratchWavPath()));
}

// The media the launch installs on the one pager, through the screen's own
// rows and buttons.
class TalkRecordDetailMediaOnScreenTest : public TalkRecordDetailMediaTest {
 protected:
  // Builds on the base fixture for the peer, store and configuration, but the media under test is
  // the one installed on the shared screen. The base's media_ and pager_ take no part in what the
  // screen shows.
  void SetUp() override {
    TalkRecordDetailMediaTest::SetUp();
    installTalkRecordDetail();
    installTalkRecordDetailMedia();
    screen_ = talkRecordDetailViewController::shared();
    onScreen_ = dynamic_cast<TalkRecordDetailMedia*>(screen_->media());
    ASSERT_NE(onScreen_, nullptr);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
  }
  // The screen is shared and outlives the test, so it is taken off the navigation stack and reset.
  // The media is reset before the screen that holds it, and the base comes last because it ends
  // the store and the peer's checks.
  void TearDown() override {
    nav_->popToRootViewController(false);
    VirtualTime::settle();
    window_->setRootViewController(nullptr);
    onScreen_->resetForTesting();
    screen_->resetForTesting();
    TalkRecordDetailMediaTest::TearDown();
  }
  // Messages must be stored before this call, as the page is read while the screen opens. The
  // conversation is set before the push for the same reason, and the final layout makes the table
  // create its visible cells.
  void open() {
    screen_->convId = "2002";
    screen_->convName = "Bob";
    screen_->convType = 0;
    nav_->pushViewController(screen_, false);
    VirtualTime::advance(0.1);
    screen_->talkTable->layoutIfNeeded();
  }
  // A table view keeps cells only for the rows in sight, so the row is scrolled in and laid out
  // before its cell is asked for. The message must be on the page: the -1 for an unknown id would
  // become a huge row number in the cast.
  ui::TableViewCell* shownCell(const RecordPtr& r) {
    const std::int32_t row = screen_->getArrayIndexByMsgId(r->msgId);
    screen_->talkTable->scrollToRow(ui::IndexPath{0, static_cast<std::size_t>(row)},
                                    ui::TableViewScrollPosition::Middle, false);
    screen_->talkTable->layoutIfNeeded();
    return screen_->cellAtRow(row);
  }

  std::shared_ptr<talkRecordDetailViewController> screen_;
  // Borrowed from the screen, which holds the media; it must not be used once the screen has been
  // given another one.
  TalkRecordDetailMedia* onScreen_ = nullptr;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST_F(TalkRecordDetailMediaOnScreenTest, TheFailureButtonCarriesTheRetryAndAFetchedPictureOpensTheGallery) {
  const std::string clip = trdmAmr(10);
  const std::string png = trdmPng();
  peer_.files->putOlderFile("trdmscreenvoice", clip);
  peer_.files->putOlderFile("trdmscreenpic", png);
  // Stalls the first request for the clip only, so the button's retry is answered.
  peer_.files->stallNext(PeerFileServer::Route::OlderDownload, "trdmscreenvoice");
  auto voice = stored(store::kMsgTypeRecord, "trdmscreenvoice", "trdmscreenvoice.amr");
  auto picture = stored(store::kMsgTypePic, "trdmscreenpic", "p.png");
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getSmallPicPath(*picture),
                                                         platform::Data(png.begin(), png.end())));
  open();
  ASSERT_EQ(screen_->itemArray.size(), 2u);
  // The voice row fetched its clip when shown; the stall fails it after 30 s.
  ASSERT_TRUE(onScreen_->isDownloading(voice->msgId));
  VirtualTime::advance(31);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return onScreen_->hasFailed(voice->msgId); }, 5));
  auto* retry = dynamic_cast<ui::Button*>(shownCell(voice)->viewWithTag(msgtag::kFailMark));
  ASSERT_NE(retry, nullptr);
  EXPECT_FALSE(retry->isHidden());
  // The button carries the message id as its title, which ties the tap to the message to be
  // fetched again.
  EXPECT_EQ(retry->titleForState(ui::kControlStateNormal), std::to_string(voice->msgId));
  ASSERT_TRUE(ui::TouchSynthesizer::tap(*retry));
  VirtualTime::advance(0.5);
  EXPECT_TRUE(retry->isHidden());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !onScreen_->isDownloading(voice->msgId); }, 10));
  EXPECT_EQ(trdmStored(talkSessionUtil::getAudioPath(*voice)), clip);
  // The request that stalled and the one from the button.
  EXPECT_EQ(getsOf("trdmscreenvoice"), 2u);

  // The picture's full file, fetched by a tap while the pager is on top,
  // opens the gallery on it.
  const std::int32_t row = screen_->getArrayIndexByMsgId(picture->msgId);
  // Calls the media directly with the screen's own record and view, so the tap gesture itself is
  // not covered here.
  onScreen_->onClickImage(screen_->itemArray[static_cast<std::size_t>(row)],
                          *shownCell(picture)->viewWithTag(msgtag::kPic));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !onScreen_->isDownloading(picture->msgId); }, 10));
  EXPECT_EQ(screen_->watchPreImageTag, 1);
  EXPECT_EQ(screen_->preImageFullPath, talkSessionUtil::getBigPicPath(*picture));
  EXPECT_EQ(nav_->viewControllers().back().get(), screen_->localGallery.get());
  // The gallery shows the file, kept encrypted.
  ASSERT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(screen_->preImageFullPath));
  // The file on disk is encrypted, so a full-size image in the loader shows that the gallery read
  // it through decryption. The loader may not exist at first, hence the null check on each try.
  ASSERT_TRUE(VirtualTime::runUntil(
      [&] {
        auto loader = screen_->localGallery->loaderAt(0);
        return loader && !loader->fullsize().isNull();
      },
      5));
}

}  // namespace
}  // namespace conversations
