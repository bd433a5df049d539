// The base message cell's configuration: bubble geometry around a body of a
// stored size, the head, the status area and the file transfer state texts.
// Sizes are set on the record as the row height would have stored them; the
// fake measurer keeps texts hand-checkable.
#include "chat/render/parent_msg_cell.h"

#include <gtest/gtest.h>

#include <memory>

#include "broadcast/robot_answer.h"
#include "chat/render/image_text_cells.h"
#include "chat/render/irregular_view.h"
#include "chat/render/talk_session_util.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "store/conv_record.h"

namespace chat {
namespace {

// A base cell with the body views the tests need, as a type cell adds them.
std::shared_ptr<ParentMsgCell> makeCell() {
  // addCommonView has to run first: the body is looked up by its tag, and everything below is
  // attached to that body or to the content view.
  auto cell = std::make_shared<ParentMsgCell>(ui::TableViewCellStyle::Default, "test");
  ParentMsgCell::addCommonView(*cell);
  ui::View* body = cell->contentView().viewWithTag(msgtag::kBody);
  // Hands the view over to its parent and returns a raw pointer for nesting further views. The
  // pointer stays usable because the parent keeps the view in its subviews.
  const auto add = [](ui::View* parent, std::shared_ptr<ui::View> view, int tag) {
    view->setTag(tag);
    parent->addSubview(view);
    return view.get();
  };
  add(body, std::make_shared<ui::Label>(), msgtag::kText);
  // The progress text goes inside the picture view, and the wave and seconds inside the voice
  // button, so their frames are in those views' coordinates and they disappear with their parent.
  ui::View* pic = add(body, std::make_shared<IrregularView>(), msgtag::kPic);
  add(pic, std::make_shared<ui::Label>(), msgtag::kPicProgressText);
  ui::View* voice = add(body, std::make_shared<ui::Button>(), msgtag::kVoice);
  add(voice, std::make_shared<ui::ImageView>(), msgtag::kVoiceWave);
  add(voice, std::make_shared<ui::Label>(), msgtag::kVoiceSeconds);
  add(body, std::make_shared<ui::Label>(), msgtag::kFileState);
  add(body, std::make_shared<ui::ImageView>(), msgtag::kFileAction);
  // The notice hangs on the content view, not on the body, so its frame is read in row
  // coordinates.
  ui::View* notice = add(&cell->contentView(), std::make_shared<ui::ImageView>(), msgtag::kGroupInfo);
  add(notice, std::make_shared<ui::Label>(), msgtag::kGroupInfoText);
  return cell;
}

// A flag of 0 is a sent message and 1 a received one. Width and height go in through setMsgSize,
// so a test picks the body size directly and the expected bubble follows from it by plain
// arithmetic.
std::unique_ptr<store::ConvRecord> record(int flag, int type, double w, double h) {
  auto r = std::make_unique<store::ConvRecord>();
  r->msg_flag = flag;
  r->msg_type = type;
  r->msg_body = "hello";
  r->file_size = "10";
  r->setMsgSize({w, h});
  return r;
}

class ParentMsgCellTest : public foundation::testing::FoundationTest {
 protected:
  ParentMsgCellTest() {
    // The predicate is static, shared by all records, so it is installed for each test and cleared
    // again in the destructor; otherwise it would outlive the fixture and decide for records in
    // other tests. Here an id such as "m_42" counts and an unset id does not.
    store::ConvRecord::setRaZevuConvTest([](const std::string& id) { return id.starts_with("m_"); });
  }
  ~ParentMsgCellTest() override { store::ConvRecord::setRaZevuConvTest(nullptr); }

  // The lookup result is dereferenced unchecked, so ask just for tags that makeCell or the test
  // itself has put into the cell.
  ui::View& view(int tag) { return *cell_->contentView().viewWithTag(tag); }
  // Returns a copy in the coordinates of the view's parent. A frame taken before a second
  // configure() therefore still holds the old geometry and can be compared with the new one.
  ui::Rect frame(int tag) { return view(tag).frame(); }
  void configure(store::ConvRecord& r) { talkSessionUtil::configureCell(*cell_, r); }

  // Members are built in the order they are declared: the device profile and the fake measurer
  // must be in place before the cell is made and the screen width is read. Keep cell_ and screen_
  // last.
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ParentMsgCell> cell_ = makeCell();
  const double screen_ = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
};

// A text bubble is the body plus 25 by 20, but at least 70 by 45: 100 by 30 gives 125 by 50, while
// 30 by 19 would give 70 by 45. Voice adds the 25 in width and no height, so 78 by 44 gives 103 by
// 44, below the text minimum.
TEST_F(ParentMsgCellTest, BubbleAroundTheStoredBodySize) {
  struct Case {
    const char* what;
    int flag, type;
    double w, h;
    double bw, bh;
    ui::Point body;  // the body view inside the bubble
  };
  // A body narrower than its bubble is centred in the 65 points beside the 5-point tail. Received,
  // 30 wide: 5 + (65 - 30) / 2 = 22.5. Sent, 20 wide: (65 - 20) / 2 = 22.5, with the tail on the
  // right.
  const Case cases[] = {
      {"received text 30 high", 1, 0, 100, 30, 125, 50, {15, 7}},
      {"received narrow text grows to 70", 1, 0, 30, 30, 70, 50, {22.5, 7}},
      {"received one line of 19", 1, 0, 100, 19, 125, 45, {15, 10}},
      {"sent narrow text", 0, 0, 20, 19, 70, 45, {22.5, 10}},
      {"sent voice keeps its 44", 0, 2, 78, 44, 103, 44, {10, 10}},
      {"unknown type: empty bubble", 1, 99, 0, 0, 70, 45, {0, 0}},
  };
  for (const Case& c : cases) {
    auto r = record(c.flag, c.type, c.w, c.h);
    configure(*r);
    const ui::Rect head = frame(msgtag::kHead);
    // The cell carries one bubble view for each side, and the flag decides which of them is shown.
    const int bubbleTag = c.flag ? msgtag::kRcvBubble : msgtag::kSndBubble;
    const ui::Rect bubble = frame(bubbleTag);
    EXPECT_FALSE(view(bubbleTag).isHidden()) << c.what;
    EXPECT_EQ(bubble.size, ui::Size(c.bw, c.bh)) << c.what;
    if (c.flag) {
      // A received bubble starts 5 right of the head and 15.5 below its top; a sent one ends 1
      // left of the head and shares its top.
      EXPECT_EQ(bubble.origin, ui::Point(head.x() + head.width() + 5, head.y() + 15.5)) << c.what;
    } else {
      EXPECT_EQ(head.x(), screen_ - 20 - head.width()) << c.what;
      EXPECT_EQ(bubble.origin, ui::Point(head.x() - c.bw - 1, head.y())) << c.what;
    }
    // The body covers the bubble exactly, so positions of views in the body are also positions in
    // the bubble.
    EXPECT_EQ(frame(msgtag::kBody), bubble) << c.what;
    // The unknown type has no body view to compare; for it the bubble's minimum size is the whole
    // expectation.
    if (c.type == 0 || c.type == 2) {
      const int bodyTag = c.type == 0 ? msgtag::kText : msgtag::kVoice;
      EXPECT_EQ(frame(bodyTag), ui::Rect(c.body, ui::Size(c.w, c.h))) << c.what;
      EXPECT_FALSE(view(bodyTag).isHidden()) << c.what;
    }
  }
  // The narrow sent text sits in the middle of the bubble left of its tail.
  auto sent = record(0, 0, 20, 19);
  configure(*sent);
  // With the numbers of the table: 22.5 + 20 / 2 = 32.5, and (70 - 5) / 2 = 32.5.
  EXPECT_DOUBLE_EQ(frame(msgtag::kText).center().x, (frame(msgtag::kSndBubble).width() - 5) / 2);
}

TEST_F(ParentMsgCellTest, SentPictureDrawsNoBubbleAndStatusBesideThePicture) {
  auto text = record(0, 0, 100, 30);
  configure(*text);
  // The pointer is kept over three configurations, as the cell reuses its bubble view and changes
  // just the image in it.
  auto* bubble = dynamic_cast<ui::ImageView*>(&view(msgtag::kSndBubble));
  ASSERT_FALSE(bubble->image().isNull());

  auto pic = record(0, 1, 120, 90);
  // The picture is set on the record before configuring, so the cell has something to display.
  talkSessionUtil::setImageDisplay(*pic, foundation::StringUtil::getImageByResName("default_video.png"));
  configure(*pic);
  EXPECT_TRUE(bubble->image().isNull());
  const ui::Rect b = bubble->frame();
  // The status area is 30 wide and ends where a 120-wide picture flush with the bubble's right
  // edge would begin. Its height is the picture's 90 plus 4.
  EXPECT_EQ(frame(msgtag::kStatus), ui::Rect(b.x() + b.width() - 120 - 30, b.y(), 30, 94));
  EXPECT_EQ(frame(msgtag::kPic), ui::Rect(24, 0, 120, 90));
  // The fourth outline point lies on the picture's right edge, x = 120, and 18 down.
  EXPECT_EQ(dynamic_cast<IrregularView&>(view(msgtag::kPic)).trackPoints().at(3), ui::Point(120, 18));

  // A text shown in the same cell afterwards has its bubble again.
  configure(*text);
  // Cells are reused between message types, so configuring a text must put back the image that the
  // picture took away.
  EXPECT_FALSE(bubble->image().isNull());
}

TEST_F(ParentMsgCellTest, HeadEditModeStatusAndCountdown) {
  auto r = record(1, 0, 100, 30);
  configure(*r);
  EXPECT_EQ(frame(msgtag::kHead).origin, ui::Point(0, 10));
  EXPECT_TRUE(view(msgtag::kCheckMark).isHidden());
  EXPECT_FALSE(view(msgtag::kName).isHidden());

  r->isEdit = true;
  configure(*r);
  // Multi-select moves a received head from 0 to 40, which makes room for the check mark.
  EXPECT_EQ(frame(msgtag::kHead).x(), 40);
  EXPECT_FALSE(view(msgtag::kCheckMark).isHidden());
  // The mark is a subview of the head, so its x is relative to it: with the head at 40 the mark
  // must be at -40 to land on 0. Any change to the head's position has to be matched in the mark's
  // offset.
  EXPECT_EQ(frame(msgtag::kCheckMark).x() + frame(msgtag::kHead).x(), 0) << "the mark sits at the row's left edge";
  // Configured again (as a reused row is), the mark still draws its picture.
  r->isSelect = true;
  configure(*r);
  auto& mark = dynamic_cast<ui::Button&>(view(msgtag::kCheckMark));
  EXPECT_FALSE(mark.isHidden());
  // The button's picture is a view with a hidden flag of its own, so showing the button is not
  // enough to make the picture visible; both flags are checked.
  EXPECT_FALSE(mark.imageView().isHidden()) << "hiding the row's views left the mark's picture hidden";
  EXPECT_FALSE(mark.imageView().image().isNull());

  auto sent = record(0, 0, 100, 30);
  sent->isEdit = true;
  configure(*sent);
  // A sent head stands near the right edge, so the mark's offset is far more negative here, yet it
  // ends at the same row edge.
  EXPECT_EQ(frame(msgtag::kCheckMark).x() + frame(msgtag::kHead).x(), 0);
  EXPECT_TRUE(view(msgtag::kName).isHidden());

  // A received read-confirm message: failure mark and spinner 22 from the top.
  auto confirm = record(1, 0, 100, 30);
  confirm->receiptMsgFlag = store::kDavediMsgFlag;
  configure(*confirm);
  EXPECT_EQ(frame(msgtag::kFailMark).y(), 22);
  EXPECT_EQ(frame(msgtag::kSpinner).y(), 22);
  EXPECT_FALSE(view(msgtag::kReceiptTip).isHidden());

  // A receipt message's tip is drawn in the 12-point font it is measured in.
  auto receipt = record(0, 0, 100, 30);
  receipt->receiptMsgFlag = store::kReceiptMsgFlag;
  receipt->receiptTips = "2 unread";
  configure(*receipt);
  auto& tip = dynamic_cast<ui::Label&>(view(msgtag::kReceiptTipText));
  EXPECT_EQ(tip.font().pointSize(), 12);
  // The tip is placed from its right edge, 5 left of the head, so a longer text grows to the left.
  EXPECT_EQ(frame(msgtag::kReceiptTip).x(), frame(msgtag::kHead).x() - 5 - frame(msgtag::kReceiptTip).width());

  // A private message with 12 seconds left.
  auto secret = record(1, 0, 100, 30);
  // The "m_" prefix makes the fixture's predicate accept this conversation, which the countdown
  // depends on along with the time left.
  secret->conv_id = "m_42";
  secret->raZevuMsgLeftTime = 12;
  configure(*secret);
  auto& countdown = dynamic_cast<ui::Label&>(view(msgtag::kCountdown));
  EXPECT_FALSE(countdown.isHidden());
  EXPECT_EQ(countdown.text(), "12S");
  // A countdown 20 high thus ends 5 above the bottom of the status area.
  EXPECT_EQ(countdown.frame().y(), frame(msgtag::kStatus).height() - 20 - 5);
  // Zero seconds hides the countdown rather than showing "0S".
  secret->raZevuMsgLeftTime = 0;
  configure(*secret);
  EXPECT_TRUE(countdown.isHidden());
}

TEST_F(ParentMsgCellTest, ArticleListKeepsItsRightEdgeInMultiSelect) {
  auto articles = std::make_shared<broadcast::RobotResponseModel>();
  articles->msgType_ = broadcast::kRobotImgTxt;
  articles->imgtxtArray = {{"One", "first", "", ""}, {"Two", "second", "", ""}};
  struct Case {
    const char* what;
    int flag, type;
    bool linkText;
  };
  const Case cases[] = {
      {"received image-text", 1, store::kMsgTypeImgtxt, false},
      {"received wiki", 1, store::kMsgTypeWiki, false},
      {"received wiki with a link", 1, store::kMsgTypeWiki, true},
      {"sent image-text", 0, store::kMsgTypeImgtxt, false},
      {"sent image-text with a link", 0, store::kMsgTypeImgtxt, true},
  };
  for (const Case& c : cases) {
    // The stored size is zero, so the expected widths below are derived from the screen width and
    // not from the record.
    auto r = record(c.flag, c.type, 0, 0);
    r->robotModel = articles;
    r->isLinkText = c.linkText;
    const int bubbleTag = c.flag ? msgtag::kRcvBubble : msgtag::kSndBubble;
    // The list's right edge in the row, and its first article's row.
    const auto listRight = [&] {
      // The list's x is relative to the body, so the body's x is added. A missing list yields -1,
      // and two missing lists would compare equal; the assertions on the first row are what rule
      // that out.
      ui::View* list = view(msgtag::kBody).viewWithTag(msgtag::kImgtxtList);
      return list ? frame(msgtag::kBody).x() + list->frame().maxX() : -1.0;
    };
    const auto firstRow = [&] {
      auto* list = dynamic_cast<DisplayImgtxtTableView*>(view(msgtag::kBody).viewWithTag(msgtag::kImgtxtList));
      // Asks the table for row 0 directly, so the test does not depend on the table having laid
      // out its visible rows.
      return list ? std::dynamic_pointer_cast<ImgtxtMsgSubCell>(list->cellForRow(*list, ui::IndexPath{0, 0})) : nullptr;
    };
    configure(*r);
    const ui::Rect plain = frame(bubbleTag);
    const double plainList = listRight();
    auto plainRow = firstRow();
    ASSERT_TRUE(plainRow) << c.what;
    EXPECT_EQ(plainRow->descriptionLabel().frame().width(), screen_ - 175) << c.what;

    r->isEdit = true;
    configure(*r);
    const ui::Rect editing = frame(bubbleTag);
    EXPECT_EQ(editing.maxX(), plain.maxX()) << c.what << ": the bubble ends where it did";
    EXPECT_LE(editing.maxX(), screen_) << c.what;
    EXPECT_EQ(listRight(), plainList) << c.what << ": the list ends where it did";
    EXPECT_LE(listRight(), screen_) << c.what;
    // A received bubble's left edge moves 40 right with the head while its right edge stays, so it
    // loses 40 in width. A sent bubble stays put and keeps its width.
    EXPECT_EQ(editing.width(), plain.width() - (c.flag ? 40 : 0)) << c.what << ": the tick box's room";
    auto row = firstRow();
    ASSERT_TRUE(row) << c.what;
    const double listWidth = view(msgtag::kBody).viewWithTag(msgtag::kImgtxtList)->frame().width();
    EXPECT_LE(row->descriptionLabel().frame().maxX(), listWidth) << c.what << ": the row fits its list";
    EXPECT_LE(row->separatorLine().frame().maxX(), listWidth) << c.what;
    // The tick box leaves the articles clear (a wide sent bubble's left edge
    // may lie under it: sent rows do not move).
    const ui::Rect tick = view(msgtag::kHead).viewWithTag(msgtag::kCheckMark)->frame();
    const double listLeft =
        frame(msgtag::kBody).x() + view(msgtag::kBody).viewWithTag(msgtag::kImgtxtList)->frame().x();
    // The tick's frame is in head coordinates, hence the added head x. Received rows are measured
    // against the bubble's edge, sent rows against the list's.
    EXPECT_LE(frame(msgtag::kHead).x() + tick.maxX(), c.flag ? editing.x() : listLeft) << c.what << ": the tick box";

    // The same record goes into edit mode and out again, so a narrowing written back to it or left
    // in the reused views would show up as a smaller width here.
    r->isEdit = false;
    configure(*r);
    EXPECT_EQ(frame(bubbleTag), plain) << c.what << ": back to the full width";
    EXPECT_EQ(listRight(), plainList) << c.what;
    auto back = firstRow();
    ASSERT_TRUE(back) << c.what;
    EXPECT_EQ(back->descriptionLabel().frame().width(), screen_ - 175) << c.what;
  }
}

TEST_F(ParentMsgCellTest, RobotArticleCardKeepsItsRightEdgeInMultiSelect) {
  auto answer = std::make_shared<broadcast::RobotResponseModel>();
  answer->msgType_ = broadcast::kRobotImgTxt;
  answer->imgtxtArray = {{"Leave", "How to ask", "", ""}};
  auto r = record(1, store::kMsgTypeText, screen_ - 111, 90);
  r->robotModel = answer;
  // The record is of the plain text type; the attached answer model is what makes it an article
  // card. Without this the test would exercise another layout.
  ASSERT_TRUE(r->isRobotImgTxtMsg());
  auto cell = std::make_shared<NewImgTxtMsgCell>();
  ui::View& content = cell->contentView();
  const auto frameIn = [&](int tag) { return content.viewWithTag(tag)->frame(); };

  talkSessionUtil::configureCell(*cell, *r);
  const ui::Rect plain = frameIn(msgtag::kRcvBubble);
  r->isEdit = true;
  talkSessionUtil::configureCell(*cell, *r);
  const ui::Rect editing = frameIn(msgtag::kRcvBubble);
  EXPECT_EQ(frameIn(msgtag::kHead).x(), 40);
  EXPECT_EQ(editing.maxX(), plain.maxX()) << "the bubble ends where it did";
  const ui::Rect card = frameIn(imgtxttag::kCard);
  // The stored width is screen - 111, and edit mode takes the same 40 from the card that the head
  // has moved.
  EXPECT_EQ(card.width(), screen_ - 111 - 40);
  EXPECT_LE(editing.x() + card.maxX(), editing.maxX()) << "the card stays in its bubble";
  EXPECT_EQ(frameIn(imgtxttag::kCardTitle).width(), card.width());
  EXPECT_EQ(frameIn(imgtxttag::kCardText).maxX(), card.width()) << "the description follows the card";

  r->isEdit = false;
  talkSessionUtil::configureCell(*cell, *r);
  EXPECT_EQ(frameIn(msgtag::kRcvBubble), plain);
  EXPECT_EQ(frameIn(imgtxttag::kCardText).width(), screen_ - 111 - 65) << "back to the full width";
}

TEST_F(ParentMsgCellTest, FileTransferStateTexts) {
  struct Case {
    int flag, state;
    const char* key;     // nullptr: the text is left as it was
    const char* button;  // nullptr: hidden; "": left as it was
  };
  // The same number means different things on each side: 3 is a failure when sending but a running
  // download when receiving. Sent states are read from send_flag, received ones from
  // download_flag.
  const Case cases[] = {
      {0, 0, "sending", nullptr},
      {0, 1, "sent", nullptr},
      {0, 2, "sending", "file_stop_btn.png"},
      {0, 3, "send_failure", "send_fail.png"},
      {0, 4, "sent_stop", "re_upload_btn.png"},
      {0, 5, "file_has_expired", nullptr},
      {0, 9, "file_upload_waiting", nullptr},
      {1, 0, "click_to_download", ""},
      {1, 1, "downloaded", ""},
      {1, 2, nullptr, ""},
      {1, 3, "downloading", "file_stop_btn.png"},
      {1, 4, "download_failure", "send_fail.png"},
      {1, 5, "sent_stop", "re_download_btn.png"},
      {1, 6, "file_has_expired", nullptr},
  };
  auto& label = dynamic_cast<ui::Label&>(view(msgtag::kFileState));
  auto& button = dynamic_cast<ui::ImageView&>(view(msgtag::kFileAction));
  for (const Case& c : cases) {
    auto r = record(c.flag, 4, 200, 60);
    (c.flag ? r->download_flag : r->send_flag) = c.state;
    // Text, visibility and image are reset before each case, so "left as it was" can be told from
    // a value that the previous case set.
    label.setText("before");
    button.setHidden(true);
    button.setImage(ui::Image());
    talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell_, *r);
    const std::string what = std::to_string(c.flag) + "/" + std::to_string(c.state);
    EXPECT_EQ(label.text(), c.key ? foundation::StringUtil::getLocalizableString(c.key) : "before") << what;
    if (c.key) {
      EXPECT_NE(label.text(), c.key) << what << ": the bundle has a text for the key";
    }
    // A null and an empty button name both expect a hidden button: null because the code hides it,
    // empty because it leaves the state from the reset.
    if (!c.button || !*c.button) {
      EXPECT_TRUE(button.isHidden()) << what;
    } else {
      EXPECT_FALSE(button.isHidden()) << what;
      EXPECT_EQ(button.image().size(), foundation::StringUtil::getImageByResName(c.button).size()) << what;
    }
  }
  // Plain transfers: text only; a sent state without a text keeps the old one.
  const auto plain = [&](int flag, int state, bool exists, bool loading) {
    auto r = record(flag, 4, 200, 60);
    r->send_flag = state;
    r->isFileExists = exists;
    r->isDownLoading = loading;
    label.setText("before");
    talkSessionUtil::configureFileUnResumeDownOrUpLoadSateLabelCell(*cell_, *r);
    return label.text();
  };
  // An existing file wins over the loading flag: both are set here and the text is "downloaded".
  EXPECT_EQ(plain(1, 0, true, true), foundation::StringUtil::getLocalizableString("downloaded"));
  EXPECT_EQ(plain(1, 0, false, true), foundation::StringUtil::getLocalizableString("downloading"));
  EXPECT_EQ(plain(1, 0, false, false), foundation::StringUtil::getLocalizableString("click_to_download"));
  EXPECT_EQ(plain(0, 2, false, false), foundation::StringUtil::getLocalizableString("sending"));
  EXPECT_EQ(plain(0, 4, false, false), "before");

  // The button stands at the bubble's bottom corner on the sender's side.
  auto sent = record(0, 4, 200, 60);
  sent->send_flag = 3;
  talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell_, *sent);
  const ui::Rect b = frame(msgtag::kSndBubble);
  // The button is 20 by 20, so it ends 2 left of the bubble and 6 above its bottom edge.
  EXPECT_EQ(button.frame(), ui::Rect(b.x() - 22, b.y() + b.height() - 26, 20, 20));
}

TEST_F(ParentMsgCellTest, GroupNoticeCentredOnOneLineLeftAlignedOnTwo) {
  // The height of one line is measured in the 14-point font, so that the stored heights stand for
  // exactly one and two lines.
  const double line = ui::textMeasurer()->measure("我", ui::Font::systemFont(14)).height;
  auto one = record(1, store::kMsgTypeGroupInfo, 100, line);
  configure(*one);
  auto& label = dynamic_cast<ui::Label&>(view(msgtag::kGroupInfoText));
  // One line: the text's 100 plus 20 in width and its line plus 10 in height, centred in the
  // screen width less 20.
  EXPECT_EQ(frame(msgtag::kGroupInfo), ui::Rect((screen_ - 20 - 120) / 2, 10, 120, line + 10));
  EXPECT_EQ(label.textAlignment(), ui::TextAlignment::Center);
  EXPECT_TRUE(view(msgtag::kHead).isHidden()) << "a notice has no head";

  auto two = record(1, store::kMsgTypeGroupInfo, 200, 2 * line);
  configure(*two);
  // Two lines: the stored width of 200 no longer matters; the notice spans the screen less 64,
  // with 6 added to the height.
  EXPECT_EQ(frame(msgtag::kGroupInfo), ui::Rect(22, 12, screen_ - 64, 2 * line + 6));
  EXPECT_EQ(label.textAlignment(), ui::TextAlignment::Left);
  two->conv_id = "m_7";
  configure(*two);
  // In a private conversation the width is a fixed 140 although the record still says 200, and the
  // label is 10 narrower.
  EXPECT_EQ(frame(msgtag::kGroupInfo).width(), 140);
  EXPECT_EQ(label.frame().width(), 130);
}

TEST_F(ParentMsgCellTest, HidingKeepsSpinnersAndWaveAndFadesProgress) {
  // makeCell adds no progress view, so one is put into the body here; being nested, it also shows
  // that hiding reaches below the content view's direct children.
  auto progress = std::make_shared<ui::ProgressView>();
  progress->setTag(msgtag::kFileProgress);
  view(msgtag::kBody).addSubview(progress);
  auto& wave = view(msgtag::kVoiceWave);
  auto& spinner = dynamic_cast<ui::ActivityIndicatorView&>(view(msgtag::kSpinner));
  spinner.startAnimating();
  talkSessionUtil::hideView(cell_->contentView());
  EXPECT_TRUE(view(msgtag::kHead).isHidden());
  EXPECT_TRUE(view(msgtag::kText).isHidden());
  EXPECT_FALSE(wave.isHidden());
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_FALSE(progress->isHidden());
  // The progress view is made invisible through its alpha while its hidden flag stays unset, so
  // showing it again means restoring the alpha.
  EXPECT_EQ(progress->alpha(), 0);
}

}  // namespace
}  // namespace chat
