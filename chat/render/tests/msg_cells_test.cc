// The message cells' own views: each tag made once, of the right kind, in
// the right parent; the file cell's stop mark outside the card; the
// hyperlink cell's texts; the robot picture fetch; the date and group
// notice cells and the mass base cell's inset.
#include "chat/render/msg_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "broadcast/mass_parent_cell.h"
#include "chat/render/date_cell.h"
#include "chat/render/group_info_cell.h"
#include "chat/render/image_text_cells.h"
#include "chat/render/irregular_view.h"
#include "chat/render/reply_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "foundation/display_formats.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"

namespace chat {
namespace {

using Make = std::function<std::shared_ptr<ui::TableViewCell>()>;
template <typename C>
Make maker() {
  // The cell is built with its default constructor when the function is called, not when the table
  // of cases is written, so each case gets its own.
  return [] { return std::make_shared<C>(); };
}

// The golden device fixes the screen at 375 points wide and the fake measurer fixes character
// widths, so the sizes and frames below can be worked out by hand.
class MsgCellsTest : public foundation::testing::FoundationTest {
 protected:
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
};

// Tag 0 as parent: the content view.
struct Expect {
  const char* cell;
  Make make;
  std::string reuseIdentifier;
  int tag;
  int parent;
  const char* kind;  // the view's className
};

// Each row builds a fresh cell and checks one tagged view: its class, its direct parent and that
// the tag occurs once. Code that configures cells finds views by tag, so a moved or doubled view
// would be filled or laid out wrongly.
TEST_F(MsgCellsTest, EveryCellMakesItsTaggedViewsOnce) {
  // A tag is unique within one cell, not across cells: 317 is a progress view in both the video
  // and the file cell, and 100 is used by the date cell and the group notice cell. In the file
  // cell, 318 hangs from the content view while the other listed parts lie under 310.
  const Expect cases[] = {
      {"NormalTextMsgCell", maker<NormalTextMsgCell>(), "normalTextCellID", 600, 203, "UILabel"},
      {"FaceTextMsgCell", maker<FaceTextMsgCell>(), "faceTextCellID", 601, 203, "TextMessageView"},
      {"LinkTextMsgCell", maker<LinkTextMsgCell>(), "linkTextCellID", 700, 203, "TextLinkView"},
      {"AudioMsgCell", maker<AudioMsgCell>(), "audioMsgCellID", 500, 203, "UIButton"},
      {"AudioMsgCell", maker<AudioMsgCell>(), "audioMsgCellID", 501, 500, "UIImageView"},
      {"AudioMsgCell", maker<AudioMsgCell>(), "audioMsgCellID", 502, 500, "UILabel"},
      {"VideoMsgCell", maker<VideoMsgCell>(), "videoMsgCellID", 450, 203, "IrregularView"},
      {"VideoMsgCell", maker<VideoMsgCell>(), "videoMsgCellID", 451, 450, "UIImageView"},
      {"VideoMsgCell", maker<VideoMsgCell>(), "videoMsgCellID", 454, 450, "UILabel"},
      {"VideoMsgCell", maker<VideoMsgCell>(), "videoMsgCellID", 317, 450, "UIProgressView"},
      {"PicMsgCell", maker<PicMsgCell>(), "picMsgCellID", 400, 203, "IrregularView"},
      {"PicMsgCell", maker<PicMsgCell>(), "picMsgCellID", 401, 400, "UIProgressView"},
      {"PicMsgCell", maker<PicMsgCell>(), "picMsgCellID", 402, 400, "UILabel"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 310, 203, "UIView"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 320, 310, "UIView"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 311, 320, "UIImageView"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 312, 320, "UILabel"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 314, 320, "UILabel"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 316, 320, "UILabel"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 317, 320, "UIProgressView"},
      {"NewFileMsgCell", maker<NewFileMsgCell>(), "fileMsgCellID", 318, 0, "UIImageView"},
      {"ZRReplyToOneMsgCellTableViewCellArc", maker<ZRReplyToOneMsgCellTableViewCellArc>(), "replyToCellID", 1300,
       203, "UIView"},
      {"ZRReplyToOneMsgCellTableViewCellArc", maker<ZRReplyToOneMsgCellTableViewCellArc>(), "replyToCellID", 1301,
       1300, "UIView"},
      {"ZRReplyToOneMsgCellTableViewCellArc", maker<ZRReplyToOneMsgCellTableViewCellArc>(), "replyToCellID", 1306,
       1301, "UILabel"},
      {"ZRReplyToOneMsgCellTableViewCellArc", maker<ZRReplyToOneMsgCellTableViewCellArc>(), "replyToCellID", 1302,
       1301, "UILabel"},
      {"ZRReplyToOneMsgCellTableViewCellArc", maker<ZRReplyToOneMsgCellTableViewCellArc>(), "replyToCellID", 1303,
       1301, "MLEmojiLabel"},
      {"ZRReplyToOneMsgCellTableViewCellArc", maker<ZRReplyToOneMsgCellTableViewCellArc>(), "replyToCellID", 1304,
       1301, "UILabel"},
      {"ZRReplyToOneMsgCellTableViewCellArc", maker<ZRReplyToOneMsgCellTableViewCellArc>(), "replyToCellID", 1305,
       1300, "MLEmojiLabel"},
      {"NewImgTxtMsgCell", maker<NewImgTxtMsgCell>(), "NewImgTxtCellID", 1200, 203, "UIView"},
      {"NewImgTxtMsgCell", maker<NewImgTxtMsgCell>(), "NewImgTxtCellID", 1201, 1200, "UILabel"},
      {"NewImgTxtMsgCell", maker<NewImgTxtMsgCell>(), "NewImgTxtCellID", 1202, 1200, "UIImageView"},
      {"NewImgTxtMsgCell", maker<NewImgTxtMsgCell>(), "NewImgTxtCellID", 1203, 1200, "UILabel"},
      {"GroupInfoMsgCell", maker<GroupInfoMsgCell>(), "groupInfoMsgCellID", 100, 0, "UIImageView"},
      {"GroupInfoMsgCell", maker<GroupInfoMsgCell>(), "groupInfoMsgCellID", 101, 100, "UILabel"},
      {"GroupInfoMsgCell", maker<GroupInfoMsgCell>(), "groupInfoMsgCellID", 900, 0, "UIImageView"},
      {"GroupInfoMsgCell", maker<GroupInfoMsgCell>(), "groupInfoMsgCellID", 901, 900, "UILabel"},
      {"GroupInfoCell", maker<GroupInfoCell>(), "group_info_cell_id", 900, 0, "UIImageView"},
      {"GroupInfoCell", maker<GroupInfoCell>(), "group_info_cell_id", 901, 900, "UILabel"},
      {"DateCell", maker<DateCell>(), "", 100, 0, "UIImageView"},
      {"DateCell", maker<DateCell>(), "", 101, 100, "UILabel"},
  };
  for (const Expect& e : cases) {
    const std::string where = std::string(e.cell) + " tag " + std::to_string(e.tag);
    auto cell = e.make();
    EXPECT_STREQ(cell->className(), e.cell) << where;
    EXPECT_EQ(cell->reuseIdentifier(), e.reuseIdentifier) << where;
    ui::View& content = cell->contentView();
    ui::View* view = content.viewWithTag(e.tag);
    ASSERT_NE(view, nullptr) << where;
    EXPECT_STREQ(view->className(), e.kind) << where;
    ui::View* parent = e.parent == 0 ? &content : content.viewWithTag(e.parent);
    // The direct parent is compared, since the lookup by tag would also find a view nested at the
    // wrong depth.
    EXPECT_EQ(view->superview(), parent) << where;
    int count = 0;
    // A lookup returns a single match and would hide a duplicate, so the whole tree is walked and
    // counted. The lambda is kept in a std::function so that it can call itself, and the walk
    // starts at the cell, which also covers views added beside the content view.
    std::function<void(ui::View&)> countTag = [&](ui::View& v) {
      if (v.tag() == e.tag) ++count;
      for (const auto& sub : v.subviews()) countTag(*sub);
    };
    countTag(*cell);
    EXPECT_EQ(count, 1) << where << " made once";
  }
}

TEST_F(MsgCellsTest, FileStopMarkTakesTouchesOutsideTheCard) {
  NewFileMsgCell cell;
  ui::View& content = cell.contentView();
  ASSERT_NE(content.viewWithTag(310), nullptr);
  // The inner view 320 takes no touches, so it does not catch taps meant for the card around it.
  // Mark 318 takes its own and is no descendant of 310, so a tap that stops a download is not also
  // a tap on the file.
  EXPECT_FALSE(content.viewWithTag(320)->isUserInteractionEnabled());
  ui::View* stop = content.viewWithTag(318);
  EXPECT_TRUE(stop->isUserInteractionEnabled());
  EXPECT_FALSE(stop->isDescendantOf(content.viewWithTag(310)));
  EXPECT_EQ(content.viewWithTag(310)->cornerRadius(), 4);
}

TEST_F(MsgCellsTest, FileSizeTextOfAFileBeyond32BitCounts) {
  NewFileMsgCell cell;
  store::ConvRecord record;
  record.msg_type = store::kMsgTypeFile;
  record.file_name = "disk.img";
  record.file_size = "5368709120";  // 5 GiB: no 32-bit count holds it
  // The body size is stored by hand, as configureCell lays the cell out from the size kept in the
  // record.
  record.setMsgSize({200, 60});
  talkSessionUtil::configureCell(cell, record);
  auto* size = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(msgtag::kFileSize));
  ASSERT_NE(size, nullptr);
  // The expected text comes from the same formatter, so this checks the number handed to it and
  // not the wording. A count cut to 32 bits would be 1073741824 and show 1 GiB in place of 5.
  EXPECT_EQ(size->text(), foundation::StringUtil::getDisplayFileSize(5368709120LL));
}

// The title is the text before the first separator and the link the text after the last, so the
// middle of "a-+-b-+-c" is dropped. A bare separator still counts as a split, with both parts
// empty.
TEST_F(MsgCellsTest, HyperlinkTitleAndLinkFromTheBody) {
  struct Case {
    const char* body;
    bool split;
    const char* title;
    const char* url;
  };
  const Case cases[] = {
      {"Notice-+-http://a.example/x", true, "Notice", "http://a.example/x"},
      {"a-+-b-+-c", true, "a", "c"},
      {"plain text", false, "", ""},
      {"-+-", true, "", ""},
  };
  for (const Case& c : cases) {
    std::string title, url;
    EXPECT_EQ(HyperlinkCell::splitHyperlinkBody(c.body, title, url), c.split) << c.body;
    // Without a separator the result is false and the two strings are not looked at; a caller
    // should go by the return value.
    if (!c.split) continue;
    EXPECT_EQ(title, c.title) << c.body;
    EXPECT_EQ(url, c.url) << c.body;
  }
  HyperlinkCell cell;
  cell.setTitle("Notice");
  cell.setURL("http://a.example/x");
  EXPECT_EQ(cell.titleLabel().text(), "Notice");
  EXPECT_EQ(cell.linkLabel().text(), "http://a.example/x");
  EXPECT_EQ(cell.titleLabel().superview(), cell.contentView().viewWithTag(msgtag::kBody)) << "in the body container";
}

// The row height stores a body the picture, title and link fit in, and the
// configuration lays them out inside the bubble built around it; they were
// drawn at fixed places in the cell, outside a 70 x 45 empty bubble.
TEST_F(MsgCellsTest, HyperlinkViewsLieInsideTheirBubble) {
  // 375 - 111 = 264 points, the body width kept in the record.
  const double w = ui::Screen::bounds().size.width - 111;
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag == 0 ? "sent" : "received");
    store::ConvRecord record;
    record.msg_type = store::kMsgTypeText;
    record.msg_flag = flag;
    record.msg_body = "Weekly report-+-http://www.example.com/weekly";
    // Has to come before configureCell: besides returning the row height it stores the body size
    // in the record, and the layout is built from that size.
    const double row = talkSessionUtil::getMsgBodyHeight(record);
    EXPECT_EQ(record.msgSize().width, w);
    EXPECT_EQ(record.msgSize().height, 70);
    // The 70-point body gets 20 more for its bubble, a received one a further 18, and both 30 at
    // the end: 120 for a sent row and 138 for a received one.
    EXPECT_EQ(row, (flag == 1 ? 90 + 18 : 90) + 30) << "the text row rule over a 70-point body";

    HyperlinkCell cell;
    talkSessionUtil::configureCell(cell, record);
    const ui::View* bubble = cell.contentView().viewWithTag(flag == 1 ? msgtag::kRcvBubble : msgtag::kSndBubble);
    const ui::View* body = cell.contentView().viewWithTag(msgtag::kBody);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(body, nullptr);
    const ui::Rect b = bubble->frame();
    EXPECT_EQ(b.width(), w + 25);
    EXPECT_EQ(b.height(), 90);
    // The container covers the bubble exactly, so frames inside it become content view frames by
    // adding the bubble's origin.
    EXPECT_EQ(body->frame(), b);
    EXPECT_LE(b.maxY(), row) << "the bubble stays in its row";
    // A received body starts 5 points further in, leaving room for the tail on its left. The texts
    // end at px + w, that is 279 when received and 274 when sent, within the bubble's 289.
    const double px = flag == 1 ? 15 : 10;
    struct Placed {
      const ui::View& view;
      ui::Rect frame;  // in the body container
    };
    // The link's lower edge, 37 + 40 = 77, is the lowest of the three and still inside the
    // bubble's 90.
    const Placed views[] = {
        {cell.pictureView(), ui::Rect(px, 12, 60, 60)},
        {cell.titleLabel(), ui::Rect(px + 70, 7, w - 70, 30)},
        {cell.linkLabel(), ui::Rect(px + 70, 37, w - 70, 40)},
    };
    for (const Placed& v : views) {
      EXPECT_EQ(v.view.superview(), body);
      EXPECT_FALSE(v.view.isHidden());
      EXPECT_EQ(v.view.frame(), v.frame);
      // Moved into the content view's coordinates, the ones the bubble's frame is given in.
      const ui::Rect inContent(b.x() + v.frame.x(), b.y() + v.frame.y(), v.frame.width(), v.frame.height());
      EXPECT_GE(inContent.x(), b.x());
      EXPECT_GE(inContent.y(), b.y());
      EXPECT_LE(inContent.maxX(), b.maxX());
      EXPECT_LE(inContent.maxY(), b.maxY());
    }
  }
}

// Both ways round, the cloud file card holds its name, size and state (they
// sat on the card's lower edge, over a sent bubble's outline), and a video's
// duration stays inside the outline, left of a sent video's tail.
TEST_F(MsgCellsTest, FileCardAndVideoDurationLieInsideTheirOutline) {
  // Adds the origin of each view on the way up until the ancestor is reached, which gives the
  // frame in the ancestor's coordinates. The labels need this because view 320 lies between them
  // and the card. The ancestor's own origin is not added.
  const auto frameIn = [](const ui::View& view, const ui::View& ancestor) {
    ui::Rect f = view.frame();
    for (const ui::View* v = view.superview(); v && v != &ancestor; v = v->superview()) {
      f = ui::Rect(f.x() + v->frame().x(), f.y() + v->frame().y(), f.width(), f.height());
    }
    return f;
  };
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag == 0 ? "sent" : "received");
    store::ConvRecord cloud;
    cloud.msg_type = store::kMsgTypeText;
    cloud.msg_flag = flag;
    auto model = std::make_shared<CloudFileModel>();
    model->fileName = "q3.xlsx";
    cloud.cloudFileModel = platform::Value::object(std::move(model));
    cloud.file_name = "q3.xlsx";
    cloud.file_size = "52300";
    // Called for the body size it stores in the record; the returned height is not needed here.
    talkSessionUtil::getMsgBodyHeight(cloud);
    // Cloud files use the same cell class as plain files under a reuse identifier of their own, so
    // the two kinds wait in separate queues.
    NewFileMsgCell fileCell("cloudFileMsgCellID");
    talkSessionUtil::configureCell(fileCell, cloud);
    ui::View& content = fileCell.contentView();
    const ui::View* card = content.viewWithTag(msgtag::kFile);
    const ui::View* bubble = content.viewWithTag(flag == 1 ? msgtag::kRcvBubble : msgtag::kSndBubble);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(bubble, nullptr);
    // The card's frame is relative to the body container, so its lower edge is held against the
    // bubble's height and not against the bubble's own lower edge in the cell.
    EXPECT_LE(card->frame().maxY(), bubble->frame().height());
    for (int tag : {msgtag::kFileName, msgtag::kFileSize, msgtag::kFileState}) {
      const ui::Rect f = frameIn(*content.viewWithTag(tag), *card);
      EXPECT_GE(f.y(), 0) << tag;
      EXPECT_LE(f.maxY(), card->frame().height()) << tag;
    }

    store::ConvRecord video;
    video.msg_type = store::kMsgTypeVideo;
    video.msg_flag = flag;
    talkSessionUtil::getMsgBodyHeight(video);
    VideoMsgCell videoCell;
    talkSessionUtil::configureCell(videoCell, video);
    auto* picture = dynamic_cast<IrregularView*>(videoCell.contentView().viewWithTag(msgtag::kVideo));
    const ui::View* duration = videoCell.contentView().viewWithTag(msgtag::kVideoDuration);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(duration, nullptr);
    const double h = video.msgSize().height;
    // The two start the wrong way round so that each bottom point narrows them to real values. If
    // no point lay on the bottom edge, the checks below would fail instead of passing by accident.
    double left = 1e9, right = -1e9;  // the outline's bottom edge
    for (const ui::Point& p : picture->trackPoints()) {
      // Keeps the corners at the picture's full height and so leaves out the tail's points. A
      // received outline like (7, 80) to (100, 80) gives left 7 and right 100, without the tail
      // tip at 0.
      if (p.y != h) continue;
      left = std::min(left, p.x);
      right = std::max(right, p.x);
    }
    // The label is a child of the picture view, so its frame and the track points share one
    // coordinate system and need no conversion.
    const ui::Rect d = duration->frame();
    EXPECT_GE(d.x(), left);
    EXPECT_LE(d.maxX(), right);
    EXPECT_LE(d.maxY(), h);
  }
}

TEST_F(MsgCellsTest, MissingRobotPictureIsFetchedOnceWhileDownloading) {
  int marked = 0, started = 0;
  // The first callback runs on each configuration, the second only when a download is to begin.
  // Setting isDownLoading in the second is what keeps the next configuration from starting
  // another, so a real start callback has to set it as well.
  setRobotFileDownloads({[&](store::ConvRecord&) { ++marked; },
                         [&](store::ConvRecord& r) {
                           ++started;
                           r.isDownLoading = true;
                         }});
  store::ConvRecord record;
  record.msg_body = "missing";
  record.file_name = "cat.jpg";
  PicMsgCell cell;
  cell.configureRobotPicCell(record);
  // The same record is configured again, as happens when its row is redrawn while the picture is
  // still on its way.
  cell.configureRobotPicCell(record);
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(started, 1) << "no second download while the first runs";
  // The callbacks refer to this test's local counters, so they are taken out before those go out
  // of scope.
  setRobotFileDownloads({});
}

TEST_F(MsgCellsTest, MassBaseCellKeepsTenPointsEachSide) {
  for (const auto& cell : std::vector<std::shared_ptr<ui::TableViewCell>>{
           std::make_shared<broadcast::MassParentCell>(), std::make_shared<GroupInfoCell>(),
           std::make_shared<GroupInfoMsgCell>()}) {
    cell->setFrame(ui::Rect(0, 0, 375, 60));
    // The inset is applied during layout, so the frame is read only after a layout pass has been
    // forced on the resized cell.
    cell->layoutIfNeeded();
    const ui::Rect f = cell->contentView().frame();
    EXPECT_EQ(f.x(), 10) << cell->className();
    // 375 less 10 on each side.
    EXPECT_EQ(f.width(), 355) << cell->className();
  }
}

TEST_F(MsgCellsTest, DateAndGroupNoticeCellsFillFromTheRecord) {
  store::ConvRecord record;
  record.isTimeDisplay = true;
  record.msgTimeDisplay = "10:00";
  DateCell date;
  date.configureCell(record);
  auto* strip = date.contentView().viewWithTag(100);
  auto* time = dynamic_cast<ui::Label*>(date.contentView().viewWithTag(101));
  // Both lookups are checked here, as the lines below go through the pointers; the cast gives null
  // if 101 is not a label.
  ASSERT_TRUE(strip && time);
  EXPECT_FALSE(strip->isHidden());
  EXPECT_EQ(time->text(), "10:00");
  // For "10:00" this makes 44, so the strip follows the length of its text and is not a fixed
  // width.
  EXPECT_EQ(strip->frame().width(), 5 * 6 + 14) << "12-point characters are 6 wide, plus 14";

  store::ConvRecord notice;
  notice.msg_type = store::kMsgTypeGroupInfo;
  notice.conv_id = "g1";
  notice.msg_body = "Bob joined";
  // The height is worked out from the record alone, before a cell exists, as a table needs it:
  // 16.8 + 20 = 36.8. The comparison allows for rounding in the 1.2 line factor.
  EXPECT_NEAR(GroupInfoCell::cellHeight(notice), 1.2 * 14 + 20, 1e-4) << "one line of the 14-point notice font";
  GroupInfoCell cell;
  cell.configureCell(notice);
  auto* text = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(901));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Bob joined");
  EXPECT_FALSE(cell.contentView().viewWithTag(900)->isHidden());
}

}  // namespace
}  // namespace chat
