// Which cell shows a record in the chat screen and in the history view, what
// a new cell gets attached, and the generic "chatCell".
#include "chat/render/msg_cell_factory.h"

#include <gtest/gtest.h>

#include "chat/render/tests/robot_answer_stub.h"

#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"

namespace chat {
namespace {

namespace ui = platform::ui;

class MsgCellFactoryTest : public foundation::testing::FoundationTest {
 protected:
  // The slots outlive a test. The location test installs a maker that holds a reference to a local
  // counter, so leaving it there would let a later test call into a variable that is gone.
  void TearDown() override { updateChatCellSlots([](ChatCellSlots& s) { s = ChatCellSlots(); }); }

  // Hooks that log "<hook>" per call, in order.
  ChatCellHooks loggingHooks() {
    ChatCellHooks h;
    // Each hook ignores the cell and only records its name, so calls_ shows which hooks ran and in
    // what order. The hooks hold this and must not be used after the fixture.
    const auto log = [this](const char* name) { return [this, name](ui::TableViewCell&) { calls_.push_back(name); }; };
    h.addCommonGesture = log("common");
    h.addMapViewGesture = log("map");
    h.addJumpToViewGesture = log("jump");
    h.addGestureToFile = log("file");
    h.addGestureToStopFileDownload = log("stop");
    h.addImgTxtViewGesture = log("imgtxt");
    h.addSingleTapToHyperlink = log("hyperlink");
    h.addSingleTapToPicViewOfCell = log("pic");
    h.addPlayAudioToCell = log("audio");
    h.addSingleTapToVideoOfCell = log("video");
    return h;
  }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  ui::TableView table_;
  std::vector<std::string> calls_;
};

using Prepare = std::function<void(store::ConvRecord&)>;

// One record and what both screens make of it. The empty chatClass stands for a record without a
// cell in either screen, in which case the remaining columns are not read.
struct Choice {
  const char* what;
  std::int32_t type;
  Prepare prepare;
  const char* chatClass;  // "" for no cell
  const char* chatId;
  const char* historyClass;
  const char* chatHooks;  // hooks a new chat cell gets, in order
};

std::unique_ptr<store::ConvRecord> recordFor(const Choice& c) {
  auto r = std::make_unique<store::ConvRecord>();
  r->msg_type = c.type;
  r->msg_body = "hello";
  // Runs after the defaults, so a case can replace the "hello" body, as the title and link cases
  // do. A case without a prepare step keeps the plain record.
  if (c.prepare) c.prepare(*r);
  return r;
}

std::string joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const auto& c : calls) out += (out.empty() ? "" : " ") + c;
  return out;
}

TEST_F(MsgCellFactoryTest, CellChoiceByKindInBothScreens) {
  // Sets the given field to a dictionary with a meaningless entry: having a model at all picks the
  // cell, not what the model contains.
  const auto model = [](platform::Value store::ConvRecord::*field) {
    return [field](store::ConvRecord& r) { r.*field = platform::Value(platform::Dictionary{{"k", "v"}}); };
  };
  // The record stays type 0 and the answer's own type decides: 52 with an item gives the
  // image-text cell, 3 the file cell and 1 the picture cell.
  const auto robot = [](std::int32_t type, std::size_t items) {
    return [type, items](store::ConvRecord& r) {
      r.robotModel = std::make_shared<testing::RobotAnswerStub>(type, items);
    };
  };
  const Prepare link = [](store::ConvRecord& r) { r.isLinkText = true; };
  const Prepare faces = [](store::ConvRecord& r) { r.isTextPic = true; };
  // In the chat screen a "-+-" body wins over the link flag, while the history view passes over
  // the separator, the reply, the cloud file and the robot answer and chooses between the text
  // cells. A long message stays plain even when flagged as a link. The hooks special to a kind run
  // before the common one, and a group notice gets none.
  const Choice cases[] = {
      {"plain text", 0, nullptr, "NormalTextMsgCell", "normalTextCellID", "NormalTextMsgCell", "common"},
      {"link text", 0, link, "LinkTextMsgCell", "linkTextCellID", "LinkTextMsgCell", "common"},
      {"face text", 0, faces, "FaceTextMsgCell", "faceTextCellID", "FaceTextMsgCell", "common"},
      {"title-+-link", 0, [](store::ConvRecord& r) { r.msg_body = "News-+-http://a.b/c"; }, "HyperlinkCell",
       "hyperlinkCellID", "NormalTextMsgCell", "hyperlink common"},
      {"linked title-+-link", 0, [](store::ConvRecord& r) { r.msg_body = "-+-"; r.isLinkText = true; },
       "HyperlinkCell", "hyperlinkCellID", "LinkTextMsgCell", "hyperlink common"},
      {"reply", 0, model(&store::ConvRecord::replyOneMsgModel), "ZRReplyToOneMsgCellTableViewCellArc",
       "replyToCellID", "NormalTextMsgCell", "jump common"},
      {"cloud file", 0, model(&store::ConvRecord::cloudFileModel), "NewFileMsgCell", "cloudFileMsgCellID",
       "NormalTextMsgCell", "file common"},
      {"robot image-text", 0, robot(52, 1), "NewImgTxtMsgCell", "NewImgTxtCellID", "NormalTextMsgCell",
       "imgtxt common"},
      {"robot file", 0, robot(3, 0), "NewFileMsgCell", "fileMsgCellID", "NormalTextMsgCell", "file stop common"},
      {"robot picture", 0, robot(1, 0), "PicMsgCell", "picMsgCellID", "NormalTextMsgCell", "pic common"},
      {"picture", 1, nullptr, "PicMsgCell", "picMsgCellID", "PicMsgCell", "pic common"},
      {"voice", 2, nullptr, "AudioMsgCell", "audioMsgCellID", "AudioMsgCell", "audio common"},
      {"video", 3, nullptr, "VideoMsgCell", "videoMsgCellID", "VideoMsgCell", "video common"},
      {"file", 4, nullptr, "NewFileMsgCell", "fileMsgCellID", "NewFileMsgCell", "file stop common"},
      {"long message", 7, link, "NormalTextMsgCell", "normalTextCellID", "NormalTextMsgCell", "common"},
      {"group notice: no common gesture", 8, nullptr, "GroupInfoMsgCell", "groupInfoMsgCellID", "GroupInfoMsgCell",
       ""},
      {"image-text with links", 52, link, "ImgtxtMsgCell", "imgtxtSubcellId", "ImgtxtMsgCell", "common"},
      {"wiki with faces", 53, faces, "FaceTextMsgCell", "faceTextCellID", "FaceTextMsgCell", "common"},
      {"plain image-text", 52, nullptr, "NormalTextMsgCell", "normalTextCellID", "NormalTextMsgCell", "common"},
      {"type 5", 5, nullptr, "", "", "", ""},
      {"type 6", 6, nullptr, "", "", "", ""},
      {"recall", 50, nullptr, "", "", "", ""},
  };
  const ChatCellHooks hooks = loggingHooks();
  for (const Choice& c : cases) {
    auto r = recordFor(c);
    // Emptied for each case, and compared before the history cell is made, because that call
    // receives the same logging hooks and may add names of its own.
    calls_.clear();
    // Nothing is registered with the table, so there is no queued cell to hand back and each call
    // builds a new one, which is when hooks are attached.
    auto chatCell = getMsgCell(table_, *r, hooks);
    if (*c.chatClass == '\0') {
      EXPECT_EQ(chatCell, nullptr) << c.what;
      EXPECT_EQ(getHistoryMsgCell(table_, *r, hooks), nullptr) << c.what;
      continue;
    }
    ASSERT_NE(chatCell, nullptr) << c.what;
    EXPECT_STREQ(chatCell->className(), c.chatClass) << c.what;
    EXPECT_EQ(chatCell->reuseIdentifier(), c.chatId) << c.what;
    // The identifier worked out from the record alone must be the one the built cell carries;
    // otherwise a cell would be queued under one name and looked for under another.
    EXPECT_EQ(reuseIdentifierOf(msgCellKindForChat(*r)), std::string(c.chatId)) << c.what;
    EXPECT_EQ(joined(calls_), c.chatHooks) << c.what;
    auto historyCell = getHistoryMsgCell(table_, *r, hooks);
    ASSERT_NE(historyCell, nullptr) << c.what;
    EXPECT_STREQ(historyCell->className(), c.historyClass) << c.what;
  }
}

TEST_F(MsgCellFactoryTest, QueuedCellsComeBackAsTheyAre) {
  auto queued = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "audioMsgCellID");
  // The same object is returned for each request, so comparing pointers proves that both screens
  // take the queued cell instead of building one.
  table_.registerClass("audioMsgCellID", [queued] { return queued; });
  store::ConvRecord voice;
  voice.msg_type = 2;
  EXPECT_EQ(getMsgCell(table_, voice, loggingHooks()), queued);
  EXPECT_EQ(getHistoryMsgCell(table_, voice, loggingHooks()), queued);
  // A reused cell had its hooks attached when it was new. Running them again on each reuse would
  // stack up gestures, and one tap would then act several times.
  EXPECT_TRUE(calls_.empty()) << joined(calls_);
}

TEST_F(MsgCellFactoryTest, LocationCellsAreNeverReused) {
  store::ConvRecord location;
  location.locationModel = platform::Value(platform::Dictionary{{"address", "here"}});
  // The location cell comes from an installed maker; until there is one, the record has no cell
  // and callers get null.
  EXPECT_EQ(getMsgCell(table_, location, loggingHooks()), nullptr) << "no location cell installed";

  int made = 0;
  updateChatCellSlots([&made](ChatCellSlots& s) {
    s.makeLocationCell = [&made] {
      ++made;
      return std::make_shared<ParentMsgCell>();
    };
  });
  // Even with a queue for every identifier, each row builds a fresh cell.
  table_.registerClass("", [] { return std::make_shared<ui::TableViewCell>(); });
  auto first = getMsgCell(table_, location, loggingHooks());
  // The first cell is still held here, so two different pointers really mean two cells and not one
  // address used twice.
  auto second = getMsgCell(table_, location, loggingHooks());
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(made, 2);
  // Both hooks run once per row, as each row has a new cell that needs its own gestures.
  EXPECT_EQ(joined(calls_), "map common map common");
  EXPECT_STREQ(getHistoryMsgCell(table_, location, loggingHooks())->className(), "NormalTextMsgCell");
}

TEST_F(MsgCellFactoryTest, GenericCellHoldsEveryBodyView) {
  auto cell = talkSessionUtil::tableViewCellWithReuseIdentifier("chatCell");
  EXPECT_EQ(cell->reuseIdentifier(), "chatCell");
  EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
  // Subviews are listed from back to front, so these tags fix what is drawn over what as well as
  // which views exist.
  std::vector<int> order;
  for (const auto& v : cell->contentView().subviews()) order.push_back(v->tag());
  EXPECT_EQ(order, (std::vector<int>{100, 200, 300, 204, 205, 203, 900, 910}));
  std::vector<int> bodies;
  // The views for the kinds of body share container 203, one beside the other, rather than sitting
  // directly in the content view.
  for (const auto& v : cell->contentView().viewWithTag(203)->subviews()) bodies.push_back(v->tag());
  EXPECT_EQ(bodies, (std::vector<int>{310, 400, 500, 600, 601, 700}));
  // These sit deeper than the top level, and viewWithTag finds them because it searches through
  // nested views too.
  for (int tag : {101, 202, 301, 302, 303, 311, 312, 313, 401, 501, 502, 901, 911}) {
    EXPECT_NE(cell->contentView().viewWithTag(tag), nullptr) << tag;
  }
  EXPECT_NE(dynamic_cast<ui::Button*>(cell->contentView().viewWithTag(301)), nullptr) << "the resend button";
  EXPECT_EQ(cell->contentView().viewWithTag(2001), nullptr) << "no check mark";
  EXPECT_EQ(cell->contentView().viewWithTag(304), nullptr) << "no countdown";
}

}  // namespace
}  // namespace chat
