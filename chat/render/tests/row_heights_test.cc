// Row heights and body sizes from the formulas, with the fake measurer
// (system 16: ASCII 8, line height set to 19; system 14: ASCII 7, line
// 16.8; system 12: line 14.4) on the 375-point phone.
#include <gtest/gtest.h>

#include "chat/render/tests/robot_answer_stub.h"

#include "apps/public_service_dao.h"
#include "broadcast/robot_answer.h"
#include "chat/render/chat_cell_hooks.h"
#include "chat/render/image_text_cells.h"
#include "chat/render/message_view.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/picture_size_cache.h"
#include "chat/render/talk_session_util.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/ui/image.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

// Records are built in memory and measured directly. getMsgBodyHeight returns the row height and
// also stores the body size in the record, so many tests call it only for that stored size.
class RowHeightsTest : public store::testing::ConvStoreTest {
 protected:
  RowHeightsTest() { fake_->setLineHeight(16, 19); }
  void SetUp() override {
    ConvStoreTest::SetUp();
    folder_ = foundation::StringUtil::newRcvFilePath();
    ASSERT_FALSE(folder_.empty());
    // The picture cache is shared by the process, so entries from an earlier test must not answer
    // for files written here.
    PictureSizeCache::shared().clear();
  }
  void TearDown() override {
    updateChatCellSlots([](ChatCellSlots& s) { s = ChatCellSlots(); });
    ConvStoreTest::TearDown();
  }
  // Flag 1 makes a received record and 0 a sent one. The conversation id stands for a group, so
  // tests that need a private chat replace it.
  static std::unique_ptr<store::ConvRecord> rec(std::int32_t type, int flag, std::string body = "hello") {
    auto r = std::make_unique<store::ConvRecord>();
    r->msg_type = type;
    r->msg_flag = flag;
    r->msg_body = std::move(body);
    r->msg_time = "1700000000";
    r->conv_id = "g1";
    return r;
  }
  // Writes a real PNG into the receive folder. For a message body k the small picture is
  // smallk.png and the big one k.png.
  void writePicture(const std::string& name, int w, int h) {
    auto png = ui::Image::blank(w, h).encodePng();
    ASSERT_TRUE(png.ok());
    ASSERT_TRUE(platform::atomicWrite(folder_ + "/" + name, platform::Data(png->begin(), png->end())).isOk());
  }
  static ui::Size shown(double w, double h) {
    const ui::Size s = MessageView::getImageDisplaySize(ui::Size(w, h));
    return ui::Size(static_cast<float>(s.width), static_cast<float>(s.height));
  }
  static ui::Size size(const store::ConvRecord& r) { return ui::Size(r.msgSize().width, r.msgSize().height); }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<ui::FakeTextMeasurer> fake_ = std::make_shared<ui::FakeTextMeasurer>();
  // Takes fake_ as its argument, so fake_ has to be declared before it.
  ui::ScopedTextMeasurer measurer_{fake_};
  std::string folder_;
};

TEST_F(RowHeightsTest, BodyRulesByKindAndDirection) {
  // Row = T + X + 30 for an ordinary record without a receipt tip; the body
  // X per kind follows from the stored body height h and B = max(h + 20, 45).
  struct Case {
    const char* what;
    std::int32_t type;
    int flag;
    std::string body;
    double row;  // without a time row
  };
  // One line of text gives 19 + 20 = 39, raised to 45. Forty characters are 320 wide and wrap
  // within 264, giving 38 + 20 = 58. Three entries give 3 × 80 + 20 = 260, and a received one adds
  // 18.
  const Case cases[] = {
      {"sent one-line text: B 45, X 45", 0, 0, "hello", 45 + 30},
      {"received one-line text: X 63", 0, 1, "hello", 63 + 30},
      {"sent two lines: B = 38 + 20", 0, 0, std::string(40, 'a'), 58 + 30},
      {"received voice 10 s: 44 + 20", 2, 1, "", 64 + 30},
      {"sent voice: 44 + 4, no 45 minimum", 2, 0, "", 48 + 30},
      {"received long message (file name shown)", 7, 1, "k", 45 + 24 + 30},
      {"sent long message", 7, 0, "k", 45 + 6 + 30},
      {"video 140 high", 3, 1, "", 160 + 30},
      {"received image-text, 3 entries", 52, 1, "", 260 + 18 + 30},
      {"sent wiki, 3 entries", 53, 0, "", 260 + 30},
  };
  for (const Case& c : cases) {
    auto r = rec(c.type, c.flag, c.body);
    r->file_size = "10";
    r->file_name = "x";
    r->robotModel = std::make_shared<testing::RobotAnswerStub>(52, 3);
    // A text record with a robot model would be measured as what the answer shows, so the plain
    // text cases must not have one.
    if (c.type == 0) r->robotModel = nullptr;
    EXPECT_DOUBLE_EQ(talkSessionUtil::getMsgBodyHeight(*r), c.row) << c.what;
  }

  // Voice width 2.8 per second + 50, capped at 218 from 60 s on.
  for (const auto& [seconds, width] : {std::pair{"10", 78.0}, {"59", 215.2}, {"60", 218.0}, {"300", 218.0}}) {
    auto r = rec(2, 1, "");
    r->file_size = seconds;
    talkSessionUtil::getMsgBodyHeight(*r);
    EXPECT_DOUBLE_EQ(r->msgSize().width, width) << seconds;
  }

  // Image-text: the body counts 80 per entry while its list is 90 per entry.
  auto imgtxt = rec(52, 1, "");
  // The count-only stub is enough for measuring, but configuring the cell below needs real
  // articles to list.
  auto articles = std::make_shared<broadcast::RobotResponseModel>();
  articles->msgType_ = 52;
  articles->imgtxtArray.resize(3, broadcast::RobotArticle{"t", "d", "", "http://a.example/"});
  imgtxt->robotModel = articles;
  talkSessionUtil::getMsgBodyHeight(*imgtxt);
  // Three entries of 80 make 240, less than the 270 of the list laid out below. The two numbers
  // are kept apart on purpose: changing one to match the other changes either the row or the list.
  EXPECT_EQ(size(*imgtxt), ui::Size(375 - 110, 240));
  EXPECT_DOUBLE_EQ(DisplayImgtxtTableView::kRowHeight * 3, 270);
  auto cell = talkSessionUtil::tableViewCellWithReuseIdentifier("chatCell");
  talkSessionUtil::configureCell(*cell, *imgtxt);
  const ui::View* list = cell->contentView().viewWithTag(msgtag::kImgtxtList);
  ASSERT_NE(list, nullptr);
  EXPECT_DOUBLE_EQ(list->frame().height(), 270) << "the configured list";

  // Robot answers in text records take the body rules of what they show.
  struct Robot {
    const char* what;
    std::int32_t answer;
    std::size_t items;
    int flag;
    double extra;  // X − B
  };
  const Robot robots[] = {
      {"received robot file: B + 20", 3, 0, 1, 20},       {"sent robot file: B − 1", 2, 0, 0, -1},
      {"received robot picture: B + 6", 1, 0, 1, 6},      {"sent robot picture: B − 11", 1, 0, 0, -11},
      {"received robot image-text: B + 18", 52, 1, 1, 18},
  };
  for (const Robot& c : robots) {
    auto r = rec(0, c.flag, "http://robot/answer");
    r->file_name = "a.pdf";
    r->robotModel = std::make_shared<testing::RobotAnswerStub>(c.answer, c.items);
    // The row must be computed first, since the expected value is then built from the body size
    // this call has stored. That way the table needs no heights of icons or default pictures.
    const double row = talkSessionUtil::getMsgBodyHeight(*r);
    EXPECT_DOUBLE_EQ(row, std::max(r->msgSize().height + 20, 45.0) + c.extra + 30) << c.what;
  }
  auto robotImgtxt = rec(0, 1);
  robotImgtxt->robotModel = std::make_shared<testing::RobotAnswerStub>(53, 1);
  talkSessionUtil::getMsgBodyHeight(*robotImgtxt);
  // A robot image-text answer inside a text record counts 90 for an entry and is 264 wide, unlike
  // the 80 and 265 of a record that is itself of type 52.
  EXPECT_EQ(size(*robotImgtxt), ui::Size(375 - 111, 90));

  // A kind with no size function keeps the size stored before.
  auto other = rec(6, 1, "");
  // The stored height of 30 still goes through the common rule: max(30 + 20, 45) = 50, plus 30.
  other->setMsgSize({10, 30});
  EXPECT_DOUBLE_EQ(talkSessionUtil::getMsgBodyHeight(*other), 50 + 30);
  EXPECT_EQ(size(*other), ui::Size(10, 30));
}

TEST_F(RowHeightsTest, TimeReceiptTipsAndServiceAccountRows) {
  auto r = rec(0, 0);
  r->isTimeDisplay = true;
  const double t = talkSessionUtil::getTimeHeight(*r);
  // A time line of 14.4 with 14 of spacing makes 28.4, which is added on top of the unchanged body
  // row.
  EXPECT_DOUBLE_EQ(t, 14.4 + 6 + 8);
  EXPECT_DOUBLE_EQ(talkSessionUtil::getMsgBodyHeight(*r), t + 45 + 30);

  r->receiptMsgFlag = store::kReceiptMsgFlag;
  r->receiptTips = "2 unread";
  EXPECT_DOUBLE_EQ(talkSessionUtil::getReceiptTipsHeight(*r), 16.8 + 6);
  // Added up this is 28.4 + 45 + 30 + 22.8 = 126.2.
  EXPECT_DOUBLE_EQ(talkSessionUtil::getMsgBodyHeight(*r), t + 45 + 30 + 16.8 + 6);

  // An opened private message shows no tip.
  store::ConvRecord::setRaZevuConvTest([](const std::string&) { return true; });
  r->receiptMsgFlag = store::kDavediMsgFlag;
  r->isRaZevuMsgOpen = true;
  EXPECT_DOUBLE_EQ(talkSessionUtil::getReceiptTipsHeight(*r), 0);
  // The test function is shared by the process and must not reach the service account check or
  // later tests.
  store::ConvRecord::setRaZevuConvTest(nullptr);

  r->recordType = 1;  // service account: 10 below, no tip
  EXPECT_DOUBLE_EQ(talkSessionUtil::getMsgBodyHeight(*r), t + 45 + 10);
}

TEST_F(RowHeightsTest, GroupNoticesWrapAt130InPrivateChats) {
  // Eight 28-point words with 3.5-point spaces: 248.5 on one line in a
  // group; four to a line within 130 in a private chat.
  std::string text = "word word word word word word word word";
  auto group = rec(8, 1, text);
  group->isTimeDisplay = true;
  const double row = talkSessionUtil::getMsgBodyHeight(*group);
  EXPECT_EQ(size(*group), ui::Size(248.5, 16.8));
  // A notice has no minimum of 45 and no 20 of bubble padding: its text height is followed by a
  // fixed 35, here 80.2 with the time row.
  EXPECT_DOUBLE_EQ(row, 28.4 + 16.8 + 35);

  auto secret = rec(8, 1, text);
  secret->conv_id = "m_1002";
  talkSessionUtil::getMsgBodyHeight(*secret);
  // Four words and three spaces take 112 + 10.5 = 122.5; a fifth word would reach 154 and pass
  // 130.
  EXPECT_EQ(size(*secret), ui::Size(122.5, 2 * 16.8));
}

TEST_F(RowHeightsTest, TextWidthsFilesAndLocations) {
  auto mass = rec(0, 0, std::string(60, 'a'));
  mass->recordType = 2;
  talkSessionUtil::getMsgBodyHeight(*mass);
  // The limit is 375 − 40 = 335, which holds 41 characters of 8 (328) but not 42 (336). Sixty
  // characters therefore take two lines.
  EXPECT_EQ(size(*mass), ui::Size(41 * 8, 38)) << "mass records wrap at the screen width − 40";
  auto plain = rec(0, 0, std::string(60, 'a'));
  talkSessionUtil::getMsgBodyHeight(*plain);
  // 375 − 111 = 264 is exactly 33 characters, so a full line is as wide as the limit.
  EXPECT_EQ(size(*plain), ui::Size(264, 38)) << "others at − 111";

  auto location = rec(0, 1);
  location->locationModel = platform::Value(platform::Dictionary{{"address", "here"}});
  talkSessionUtil::getMsgBodyHeight(*location);
  // A location model on a text record replaces the text measurement with a card of 225 × 180.
  EXPECT_EQ(size(*location), ui::Size(0.6 * 375, 0.6 * 0.8 * 375));

  auto file = rec(4, 1, "tok");
  file->file_name = "a.pdf";
  talkSessionUtil::getMsgBodyHeight(*file);
  EXPECT_DOUBLE_EQ(file->msgSize().width, 375 - 120);
  // The icon follows the extension of the file name, not the message body, which here has none.
  EXPECT_EQ(talkSessionUtil::getImageDisplay(*file).name(), "chat_files_pdf");

  // A cloud file shows the icon of its model's file name in a file's card.
  auto cloud = rec(0, 1, "{}");
  auto model = std::make_shared<CloudFileModel>();
  model->fileName = "q3.xlsx";
  cloud->cloudFileModel = platform::Value::object(std::move(model));
  talkSessionUtil::getMsgBodyHeight(*cloud);
  const ui::Image icon = talkSessionUtil::getImageDisplay(*cloud);
  EXPECT_EQ(icon.name(), "chat_files_excel");
  EXPECT_EQ(size(*cloud), ui::Size(375 - 120, icon.size().height + 20));

  // This profile overrides the fixture's until the end of the test, and measuring the same record
  // again must replace its stored width of 255.
  platform::ScopedDeviceProfile pad(platform::DeviceProfile::iPad());
  talkSessionUtil::getMsgBodyHeight(*file);
  EXPECT_DOUBLE_EQ(file->msgSize().width, 300) << "a tablet's file body whatever the screen";
}

TEST_F(RowHeightsTest, PicturesAreDecodedOncePerVersionOfTheirFile) {
  auto r = rec(1, 1, "k1");
  writePicture("smallk1.png", 400, 300);
  PictureSizeCache& cache = PictureSizeCache::shared();
  // The test compares against the count at this point, since the shared cache may have decoded
  // pictures before.
  const std::size_t before = cache.decodes();
  talkSessionUtil::getMsgBodyHeight(*r);
  EXPECT_EQ(size(*r), shown(400, 300));
  EXPECT_EQ(talkSessionUtil::getImageDisplay(*r).size(), ui::Size(400, 300));
  talkSessionUtil::getMsgBodyHeight(*r);
  // Two measurements and one request for the picture itself share a single decode.
  EXPECT_EQ(cache.decodes(), before + 1) << "decoded once while the file is unchanged";

  // The big picture arrives: it wins. A rewritten file is read again.
  writePicture("k1.png", 100, 200);
  talkSessionUtil::getMsgBodyHeight(*r);
  EXPECT_EQ(size(*r), shown(100, 200));
  // The path stays the same, so a cache that went by path alone would still answer 100 × 200.
  writePicture("k1.png", 120, 60);
  talkSessionUtil::getMsgBodyHeight(*r);
  EXPECT_EQ(size(*r), shown(120, 60));

  // Not a picture: the default picture's size, as with no file.
  ASSERT_TRUE(platform::atomicWrite(folder_ + "/k1.png", "not a picture").isOk());
  // The small picture has to go as well, or it could stand in for the unreadable big one and hide
  // the default size.
  ASSERT_TRUE(platform::removeItem(folder_ + "/smallk1.png").isOk());
  talkSessionUtil::getMsgBodyHeight(*r);
  auto none = rec(1, 1, "nothing");
  talkSessionUtil::getMsgBodyHeight(*none);
  EXPECT_EQ(size(*r), size(*none));
}

TEST_F(RowHeightsTest, ServiceAccountPicturesComeFromTheirOwnPlace) {
  // The two places hold pictures of opposite shape under the same message body, so the measured
  // size tells which file was read.
  writePicture("smallown.png", 100, 300);
  auto received = rec(1, 1, "own");
  received->recordType = 1;
  received->msgId = 7;
  const auto ps = apps::PSMsgUtil::getPSPicMsgImagePath(*received);
  ASSERT_TRUE(ps);
  auto png = ui::Image::blank(300, 100).encodePng();
  ASSERT_TRUE(png.ok());
  // The folder of the service account picture must exist before the file can be written into it.
  ASSERT_TRUE(platform::createFolder(ps->substr(0, ps->rfind('/'))).isOk());
  ASSERT_TRUE(platform::atomicWrite(*ps, platform::Data(png->begin(), png->end())).isOk());
  talkSessionUtil::getMsgBodyHeight(*received);
  EXPECT_EQ(size(*received), shown(300, 100));
  // A sent picture uses the common receive folder even in a service account record.
  auto sent = rec(1, 0, "own");
  sent->recordType = 1;
  talkSessionUtil::getMsgBodyHeight(*sent);
  EXPECT_EQ(size(*sent), shown(100, 300));
  auto other = rec(1, 1, "own");
  other->recordType = 3;
  other->setMsgSize({7, 8});
  talkSessionUtil::getMsgBodyHeight(*other);
  EXPECT_EQ(size(*other), ui::Size(7, 8)) << "an unknown record kind keeps its size";
  EXPECT_TRUE(talkSessionUtil::getImageDisplay(*other).isNull());
}

TEST_F(RowHeightsTest, PictureCacheKeepsTheMostRecentWithinItsPixelBudget) {
  // The budget is counted in decoded bytes, four for each pixel, and comes to 800.
  PictureSizeCache cache(2 * 10 * 10 * 4);  // two 10 × 10 pictures
  for (const char* name : {"a.png", "b.png", "c.png"}) writePicture(name, 10, 10);
  writePicture("big.png", 20, 20);
  const auto get = [&](const char* name) { return cache.picture(folder_ + "/" + name).size(); };
  get("a.png");
  get("b.png");
  get("a.png");
  get("c.png");  // b is the least recently used
  // Four requests but three decodes: the second request for a was answered from the cache and also
  // made b the oldest entry.
  EXPECT_EQ(cache.decodes(), 3u);
  EXPECT_EQ(cache.bytes(), 800u);
  get("a.png");
  EXPECT_EQ(cache.decodes(), 3u);
  get("b.png");
  // b was dropped to make room for c, so it is decoded again.
  EXPECT_EQ(cache.decodes(), 4u);
  // The picture needs 20 × 20 × 4 = 1600 bytes, twice the budget. It is returned without being
  // kept, and the two small ones stay.
  EXPECT_EQ(get("big.png"), ui::Size(20, 20)) << "too big to keep, still answered";
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_TRUE(cache.picture(folder_ + "/none.png").isNull());
}

TEST_F(RowHeightsTest, LongMessagesMeasureTheirFile) {
  auto r = rec(7, 0, "long1");
  r->file_name = "short";
  talkSessionUtil::getMsgBodyHeight(*r);
  // Five characters of 8 make 40 on a single line of 19.
  EXPECT_EQ(size(*r), ui::Size(40, 19)) << "no file: the file name";
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getLongMsgPath(*r),
                                                         platform::Data(100, 'a')));
  talkSessionUtil::getMsgBodyHeight(*r);
  // One hundred characters at 33 to a line take four lines, the last holding a single one.
  EXPECT_EQ(size(*r), ui::Size(264, 4 * 19));
  // A file that is not UTF-8 (received from another client) still measures.
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getLongMsgPath(*r),
                                                         platform::Data{'a', 0xff, 0xfe, 'b'}));
  talkSessionUtil::getMsgBodyHeight(*r);
  // Only the height is checked, because the width depends on how the invalid bytes are shown.
  EXPECT_DOUBLE_EQ(r->msgSize().height, 19);
}

TEST_F(RowHeightsTest, InputBoxCountsATrailingEmptyLine) {
  ui::TextView box(ui::Rect(0, 0, 200, 40));
  box.setFont(ui::Font::systemFont(16));
  box.setText("hi");
  const ui::EdgeInsets inset = box.textContainerInset();
  const double one = talkSessionUtil::measureHeightOfUITextView(box);
  EXPECT_DOUBLE_EQ(one, std::ceil(inset.top + inset.bottom + 19));
  box.setText("hi\n");
  // The text after the line break is empty but still counts as a line of 19, so the box grows as
  // soon as the user starts a new line.
  EXPECT_DOUBLE_EQ(talkSessionUtil::measureHeightOfUITextView(box), std::ceil(inset.top + inset.bottom + 38));
}

}  // namespace
}  // namespace chat
