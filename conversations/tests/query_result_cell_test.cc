/*
 * Feeds hand-built conversations to a list row and checks what the row then shows: preview text
 * and coloured runs, name, time, send state, member grid, badge and swipe menu. The fixture
 * installs a text measurer with fixed widths and picks the resource bundle, so frames can be
 * worked out by hand. Most tests go the same way: makeCell() builds and lays out a row,
 * conversation() builds the data, configCell() joins them, and the subviews are read back. The row
 * is often configured several times in one test, so a value left over from the earlier
 * conversation fails the next check. The drawing tests skip the row and drive LastRecordView
 * alone, and the menu tests send pan calls and read a logging delegate.
 */
#include "conversations/query_result_cell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "broadcast/robot_answer.h"
#include "foundation/display_formats.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace conversations {
namespace {

using Run = LastRecordView::Run;

// Widths under the fake measurer: an ASCII character is half the font size
// (7 points at 14), so "..." is 21.
constexpr double kChar = 7;

// Builds a conversation titled "Team" whose last message, if it has one, counts as sent (send_flag
// 1). Tests change single fields afterwards and configure the row again.
std::shared_ptr<store::Conversation> conversation(std::int32_t type, std::int32_t msgType, const std::string& body,
                                                  const std::string& sender = "Bob") {
  auto conv = std::make_shared<store::Conversation>();
  conv->conv_id = type == store::kConvTypeGroup ? "42" : "7";
  conv->conv_type = type;
  conv->conv_title = "Team";
  conv->create_time = "1767225600";
  // An empty body with the text type leaves last_record null, which is how tests get a
  // conversation without a message. Code that goes on to set last_record fields must therefore
  // pass a body or another type.
  if (!body.empty() || msgType != store::kMsgTypeText) {
    conv->last_record = std::make_shared<store::ConvRecord>();
    conv->last_record->msg_type = msgType;
    conv->last_record->msg_body = body;
    conv->last_record->send_flag = 1;
    conv->last_record->msg_time = "1767225600";
    conv->last_record->setEmp_name(sender);
  }
  return conv;
}

class CellTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
  }
  // Width and frame are set before initSubView(), and layout is forced at once, so a test can read
  // subview frames without waiting for a layout pass.
  std::shared_ptr<QueryResultCell> makeCell() {
    auto cell = std::make_shared<QueryResultCell>("cellID");
    cell->cellWidth = 320;
    cell->setFrame(platform::ui::Rect(0, 0, 320, QueryResultCell::kRowHeight));
    cell->initSubView();
    cell->layoutIfNeeded();
    return cell;
  }
  // Held as a member so that it covers the whole test body. The expected positions are multiples
  // of the fake widths and would not hold with real font metrics.
  platform::ui::ScopedTextMeasurer measurer_{std::make_shared<platform::ui::FakeTextMeasurer>()};
};

// ---- The preview line's text -------------------------------------------------

struct PreviewCase {
  // Label printed when the case fails; the row never sees it.
  const char* what;
  std::int32_t convType;
  std::int32_t msgType;
  std::string body;
  std::string sender;
  // Goes into is_tip_me. It has an effect only in a group, as the case with a single chat shows.
  bool tipMe;
  std::string draft;
  std::string preview;
  // Expected specialStr, the part of the preview to be coloured; empty when nothing is marked.
  std::string highlight;
};

// Covers the order in which the preview is chosen: a mention in a group comes first, then a draft,
// then the message. With mention, draft and "hi" from Bob all present, the result is "[有人@我]" +
// "Bob:" + "hi", and the draft is dropped.
TEST_F(CellTest, PreviewByTypePrefixMentionAndDraft) {
  const std::int32_t group = store::kConvTypeGroup, single = store::kConvTypeSingle;
  // The sender prefix belongs to groups, except for type 8, whose text stands alone. An unknown
  // type still gets the prefix but no text. A location arrives as type 0 and is told apart by the
  // JSON in its body.
  const std::vector<PreviewCase> cases = {
      {"group text", group, 0, "hello", "Bob", false, "", "Bob:hello", ""},
      {"single text", single, 0, "hello", "Bob", false, "", "hello", ""},
      {"group picture", group, 1, "p.jpg", "Bob", false, "", "Bob:[图片]", ""},
      {"single picture", single, 1, "p.jpg", "Bob", false, "", "[图片]", ""},
      {"voice", single, 2, "v.amr", "", false, "", "[语音]", ""},
      {"video", single, 3, "v.mp4", "", false, "", "[视频]", ""},
      {"file names the body", single, 4, "report.pdf", "", false, "", "[文件]report.pdf", ""},
      {"long message", single, 7, "long text", "", false, "", "long text", ""},
      {"group information: no prefix", group, 8, "Ann joined", "Ann", false, "", "Ann joined", ""},
      {"image-text", single, 52, "x", "", false, "", "[图文]", ""},
      {"wiki", single, 53, "x", "", false, "", "[百科]", ""},
      {"unknown type: prefix only", group, 99, "x", "Bob", false, "", "Bob:", ""},
      {"location", single, 0, R"({"type":"location","content":"here"})", "", false, "", "[位置]", ""},
      {"draft over a newer message", single, 0, "hello", "Bob", false, "unsent", "[草稿]unsent", "[草稿]"},
      {"draft without a message", single, 0, "", "", false, "unsent", "[草稿]unsent", "[草稿]"},
      {"mention wins over the draft", group, 0, "hi", "Bob", true, "unsent", "[有人@我]Bob:hi", "[有人@我]"},
      {"mention outside a group is no mention", single, 0, "hi", "Bob", true, "", "hi", ""},
      {"nothing at all", single, 0, "", "", false, "", "", ""},
  };
  // One row serves all cases, so the plain case after a mention also proves that the old highlight
  // is cleared.
  auto cell = makeCell();
  for (const auto& c : cases) {
    auto conv = conversation(c.convType, c.msgType, c.body, c.sender);
    conv->is_tip_me = c.tipMe;
    conv->lastInput_msg = c.draft;
    cell->configCell(*conv);
    EXPECT_EQ(cell->detailView()->msgBody, c.preview) << c.what;
    EXPECT_EQ(cell->detailView()->specialStr, c.highlight) << c.what;
    if (!c.highlight.empty()) {
      // front() on an empty vector is undefined, so the test stops here if nothing was drawn.
      ASSERT_FALSE(cell->detailView()->runs().empty()) << c.what;
      EXPECT_EQ(cell->detailView()->runs().front().color, platform::ui::Color::redColor()) << c.what;
      EXPECT_EQ(cell->detailView()->shownBody(), c.preview) << c.what << ": a marker at 0 never shortens";
    }
  }
}

// The kind in robotModel decides the preview, although the record itself says type 0 and its body
// is markup. Neither the markup nor a file name may appear in the line.
TEST_F(CellTest, RobotAnswersShowAsTheTypeTheyResemble) {
  struct Case {
    std::int32_t kind;
    std::string preview;
  };
  const std::vector<Case> cases = {
      {broadcast::kRobotPicture, "[图片]"},
      {broadcast::kRobotVideo, "[文件]"},  // a file without its name
  };
  auto cell = makeCell();
  for (const auto& c : cases) {
    auto conv = conversation(store::kConvTypeSingle, 0, "<soap:Body>answer</soap:Body>");
    auto model = std::make_shared<broadcast::RobotResponseModel>();
    model->msgType_ = c.kind;
    conv->last_record->robotModel = model;
    cell->configCell(*conv);
    EXPECT_EQ(cell->detailView()->msgBody, c.preview) << c.kind;
  }
}

// Without a last message the time label falls back to create_time, and displayTime alone decides
// whether the label is visible.
TEST_F(CellTest, NoMessageShowsTheCreationTime) {
  auto cell = makeCell();
  auto conv = conversation(store::kConvTypeSingle, 0, "");
  conv->displayTime = true;
  cell->configCell(*conv);
  EXPECT_EQ(cell->detailView()->msgBody, "");
  EXPECT_FALSE(cell->timeLabel()->isHidden());
  // The expected text comes from the same formatter as the label, so the check does not depend on
  // the wording the formatter chooses.
  EXPECT_EQ(cell->timeLabel()->text(), foundation::StringUtil::getLastMessageDisplayTime(conv->create_time));
  conv->displayTime = false;
  cell->configCell(*conv);
  EXPECT_TRUE(cell->timeLabel()->isHidden());
}

// The name is the title plus the count in brackets. With the time shown, the name gives up 50
// points of the content width; without it, the name takes the full width.
TEST_F(CellTest, NameCarriesTheMemberCountAndCrewGroupsTheMessageFont) {
  auto cell = makeCell();
  auto conv = conversation(store::kConvTypeGroup, 0, "hi");
  conv->totalEmpCount = 12;
  conv->displayTime = true;
  cell->configCell(*conv);
  EXPECT_EQ(cell->nameLabel()->text(), "Team(12)");
  EXPECT_EQ(cell->nameLabel()->font(), foundation::FontUtil::getTitleFontOfConvList());
  EXPECT_EQ(cell->nameLabel()->frame().width(), cell->getContentWidth() - 50);
  // The id alone switches the font: "42" gets the title font, "g-crew" the smaller role of the
  // last message font, with the type still a group.
  conv->conv_id = "g-crew";
  conv->displayTime = false;
  cell->configCell(*conv);
  EXPECT_EQ(cell->nameLabel()->font(), foundation::FontUtil::getLastMsgFontOfConvList());
  EXPECT_EQ(cell->nameLabel()->frame().width(), cell->getContentWidth());
}

// Flag 1 means sent and shows no icon. The other tested flags show a 19-point icon where the
// preview used to start; the preview moves right by 24, the icon plus a gap of 5, and loses the
// same 24 in width, so its right edge stays put.
TEST_F(CellTest, SendStateMovesThePreview) {
  auto cell = makeCell();
  auto conv = conversation(store::kConvTypeSingle, 0, "hello");
  cell->configCell(*conv);
  EXPECT_TRUE(cell->sendStateView()->isHidden()) << "sent";
  EXPECT_EQ(cell->detailView()->frame().minX(), cell->defaultDetailX);
  // Baseline from the sent state. The loop reuses the row, so a shift added to the previous frame
  // instead of the default would give 48 on the second pass.
  const double sentWidth = cell->detailView()->maxWidth;
  for (std::int32_t flag : {0, 2, 3, 4, 5, 6, 7}) {
    conv->last_record->send_flag = flag;
    cell->configCell(*conv);
    EXPECT_FALSE(cell->sendStateView()->isHidden()) << flag;
    EXPECT_EQ(cell->sendStateView()->frame(), platform::ui::Rect(cell->defaultDetailX, 40, 19, 19)) << flag;
    EXPECT_EQ(cell->detailView()->frame().minX(), cell->defaultDetailX + 24) << flag;
    EXPECT_EQ(cell->detailView()->maxWidth, sentWidth - 24) << flag;
  }
}

// ---- Drawing the preview ----------------------------------------------------

std::shared_ptr<LastRecordView> line(const std::string& body, const std::string& special, double maxWidth) {
  // All inputs are assigned before display(), which turns them into the runs, the shown body and
  // the frame that callers read straight away.
  auto v = std::make_shared<LastRecordView>();
  v->textFont = platform::ui::Font::systemFont(14);
  v->textColor = platform::ui::Color::grayColor();
  v->specialColor = platform::ui::Color::redColor();
  v->specialStr = special;
  v->msgBody = body;
  v->maxWidth = maxWidth;
  v->display();
  return v;
}

// The 55 letters need 385 points, so the text is shortened in front of the hit first and cut at
// the end afterwards. Both steps leave room for an ellipsis of 21 points.
TEST_F(CellTest, DeepHitIsShownAsEllipsisLeadHitAndTheRest) {
  // 40 letters, the hit, 12 more: too long to show the hit in 200 points.
  const std::string body = std::string(40, 'a') + "HIT" + std::string(12, 'b');
  // The lead must stay under 200 - 42 - 21 = 137 points. Nineteen characters take 133 and twenty
  // would take 140; the 19 include the three leading dots, which leaves 16 letters.
  auto v = line(body, "hit", 200);
  // Letters leave the lead until hit (21) + lead < 200 - 2 × 21: 19 remain.
  EXPECT_EQ(v->shownBody(), "..." + std::string(16, 'a') + "HIT" + std::string(12, 'b'));
  // The hit starts at 133 and ends at 154. The end limit is 200 - 21 = 179, so three more letters
  // fit, up to 175, and a fourth would reach 182. The closing ellipsis then runs from 175 to 196.
  const std::vector<std::pair<std::string, double>> expected = {
      {"..." + std::string(16, 'a'), 0}, {"HIT", 19 * kChar}, {"bbb", 22 * kChar}, {"...", 25 * kChar}};
  // Stops on a wrong count, since the loop below indexes runs() by the expected size.
  ASSERT_EQ(v->runs().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(v->runs()[i].text, expected[i].first) << i;
    EXPECT_EQ(v->runs()[i].x, expected[i].second) << i;
  }
  EXPECT_EQ(v->runs()[1].color, platform::ui::Color::redColor()) << "the hit, case ignored";
  EXPECT_EQ(v->runs()[0].color, platform::ui::Color::grayColor());
  // The closing dots are a run of their own kind, while the leading dots are ordinary text within
  // the first run.
  EXPECT_EQ(v->runs()[3].kind, Run::Kind::Ellipsis);
  EXPECT_EQ(v->frame().width(), 200) << "display sets the width";
}

// The text takes 42 of 200 points, so nothing is cut. Both hits are found with case ignored and
// keep the body's own spelling; no empty run stands before the first hit or after the last.
TEST_F(CellTest, ShortTextsAreNotCutAndEveryHitIsColoured) {
  auto v = line("ab xab", "AB", 200);
  EXPECT_EQ(v->shownBody(), "ab xab");
  ASSERT_EQ(v->runs().size(), 3u);
  EXPECT_EQ(v->runs()[0].text, "ab");
  EXPECT_EQ(v->runs()[1].text, " x");
  EXPECT_EQ(v->runs()[2].text, "ab");
  EXPECT_EQ(v->runs()[2].color, platform::ui::Color::redColor());
}

TEST_F(CellTest, EmojiThatDoNotFitEndTheLine) {
  // 60 wide: the limit is 60 - 21 = 39; "ab" ends at 14, a face needs 24.
  auto v = line("ab[/wx][/wx]cd", "", 60);
  ASSERT_EQ(v->runs().size(), 3u);
  EXPECT_EQ(v->runs()[0].text, "ab");
  EXPECT_EQ(v->runs()[1].kind, Run::Kind::Emoji);
  EXPECT_EQ(v->runs()[1].x, 2 * kChar);
  EXPECT_EQ(v->runs()[2].kind, Run::Kind::Ellipsis);
  // The first face runs from 14 to 38, within the limit of 39. The second would end at 62, so the
  // ellipsis takes its place at 38, and "cd" is dropped even though it is narrower than a face.
  EXPECT_EQ(v->runs()[2].x, 2 * kChar + LastRecordView::kEmojiAdvance) << "nothing after the ellipsis";
}

// ---- The member grid ------------------------------------------------------------

TEST_F(CellTest, GroupGridForZeroToFiveMembers) {
  using platform::ui::Rect;
  // One row goes through all member counts in turn, so views shown for four members must be hidden
  // again for five.
  auto cell = makeCell();
  platform::ui::View& logo = *cell->logoView();
  const double side = logo.frame().width();
  // One side length is used for both axes below, which holds only for a square logo.
  ASSERT_EQ(side, logo.frame().height());
  // Two cells and three gaps of 1.5 fill a side. With a side of 48.5, w is 22, far is 25 and mid
  // is 13.25.
  const double w = (side - 4.5) / 2, far = side - 1.5 - w, mid = (side - w) / 2;
  struct GridCase {
    std::size_t members;
    // The tens digit of a tag is the row and the units digit the column, so 21 is the left cell of
    // the lower row.
    std::vector<std::pair<int, Rect>> shown;  // tag → frame
  };
  // Three members put one cell centred on top and two below. Zero and five members show no cell at
  // all, yet the grid view itself stays visible.
  const std::vector<GridCase> cases = {
      {0, {}},
      {1, {{11, Rect(mid, mid, w, w)}}},
      {2, {{11, Rect(1.5, mid, w, w)}, {12, Rect(far, mid, w, w)}}},
      {3, {{11, Rect(mid, 1.5, w, w)}, {21, Rect(1.5, far, w, w)}, {22, Rect(far, far, w, w)}}},
      {4,
       {{11, Rect(1.5, 1.5, w, w)},
        {12, Rect(far, 1.5, w, w)},
        {21, Rect(1.5, far, w, w)},
        {22, Rect(far, far, w, w)}}},
      {5, {}},
  };
  for (const auto& c : cases) {
    auto conv = conversation(store::kConvTypeGroup, 0, "hi");
    // The members are blank, because only their number decides the layout.
    for (std::size_t i = 0; i < c.members; ++i) conv->groupLogoEmpArray.push_back(std::make_shared<store::Emp>());
    cell->configCell(*conv);
    platform::ui::View* grid = logo.viewWithTag(QueryResultCell::kGroupGridTag);
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isHidden()) << c.members;
    std::vector<std::pair<int, Rect>> shown;
    for (int tag : {11, 12, 21, 22}) {
      platform::ui::View* v = grid->viewWithTag(tag);
      if (!v->isHidden()) shown.emplace_back(tag, v->frame());
    }
    EXPECT_EQ(shown, c.shown) << c.members << " members";
    std::size_t inRows = 0;
    // getLogoRowsAndColsOfConv() must agree with the views on how many cells there are, including
    // none for five members.
    for (const auto& row : QueryResultCell::getLogoRowsAndColsOfConv(*conv)) inRows += row.size();
    EXPECT_EQ(inRows, c.shown.size()) << c.members;
  }
  // The row reused for a group shown by its merged picture: no grid over it.
  auto merged = conversation(store::kConvTypeGroup, 0, "hi");
  merged->displayMergeLogo = true;
  cell->configCell(*merged);
  EXPECT_TRUE(logo.viewWithTag(QueryResultCell::kGroupGridTag)->isHidden()) << "a merged picture shows no grid";
  cell->configCell(*conversation(store::kConvTypeSingle, 0, "hi"));
  EXPECT_TRUE(logo.viewWithTag(QueryResultCell::kGroupGridTag)->isHidden()) << "a single chat shows no grid";
}

// ---- Badge and notifications-off icon outside the VESK build ------------------

TEST_F(CellTest, BadgeAtTheRowEndAndTheIconLeftOfIt) {
  // Replaces the bundle chosen in SetUp, and has to happen before makeCell(), since the bundle
  // decides whether the unread number sits on the logo or at the end of the row. The images are
  // copied in first so that the icon has a size.
  const std::string bundle = useOwnMainBundle("PlaHuBundle");
  for (const char* name : {"no_alarm_gray", "app_new_push"}) {
    ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/VESKBundle.bundle/" + name + ".png", bundle + "/" + name + ".png",
                                   platform::ExistingTarget::Replace)
                    .isOk());
  }
  ASSERT_FALSE(QueryResultCell::isUnreadNumDisplayOnLogo());
  auto cell = makeCell();
  ASSERT_NE(cell->badgeHolder(), nullptr);
  auto conv = conversation(store::kConvTypeSingle, 0, "hi");
  // Anything this far above 99 shows as "99+", which also makes the badge wider than 20 points.
  conv->unread = 150;
  conv->displayRcvMsgFlag = true;
  conv->recv_flag = 1;
  cell->configCell(*conv);
  auto* label = dynamic_cast<platform::ui::Label*>(
      cell->badgeHolder()->viewWithTag(foundation::NewMsgNumberUtil::kBadgeLabelTag));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "99+");
  // Widths are read from the row and not written as numbers. With a badge of 30 and an icon of 15,
  // the badge would start at 320 - 10 - 30 = 280 and the icon at 320 - 10 - 15 - 5 - 30 = 260.
  const double badge = cell->badgeHolder()->frame().width();
  EXPECT_GT(badge, 20);
  EXPECT_EQ(cell->badgeHolder()->frame().minX(), 320 - 10 - badge);
  const double icon = cell->noAlarmView()->frame().width();
  ASSERT_GT(icon, 0);
  EXPECT_FALSE(cell->noAlarmView()->isHidden());
  EXPECT_EQ(cell->noAlarmView()->frame().minX(), 320 - 10 - icon - 5 - badge);
  EXPECT_EQ(cell->detailView()->maxWidth, cell->getContentWidth() - 50);

  conv->unread = 3;
  cell->configCell(*conv);
  EXPECT_EQ(cell->noAlarmView()->frame().minX(), 320 - 10 - icon - 5 - cell->badgeHolder()->frame().width())
      << "5 points left of the badge";
  // With no unread messages the icon moves to the row end, and the gap of 5 goes away together
  // with the badge.
  conv->unread = 0;
  cell->configCell(*conv);
  EXPECT_EQ(cell->noAlarmView()->frame().minX(), 320 - 10 - icon);
  // recv_flag is still 1 here, so displayRcvMsgFlag by itself is enough to hide the icon.
  conv->displayRcvMsgFlag = false;
  cell->configCell(*conv);
  EXPECT_TRUE(cell->noAlarmView()->isHidden());
}

// ---- Search results ----------------------------------------------------------------

TEST_F(CellTest, SearchResultShowsTheBodyOnOneLineOrTheTitleAlone) {
  auto cell = makeCell();
  // "\r" and "\n" each become one space, so "\r\n" leaves two. Unlike the list preview, a search
  // result in a group carries no sender prefix.
  auto conv = conversation(store::kConvTypeGroup, 0, "one\ntwo\r\nthree");
  conv->specialStr = "two";
  // This flag would bring up the send-state icon in the normal list; a search result keeps it
  // hidden.
  conv->last_record->send_flag = 0;
  cell->configSearchResultCell(*conv);
  EXPECT_TRUE(cell->sendStateView()->isHidden());
  EXPECT_EQ(cell->detailView()->msgBody, "one two  three");
  EXPECT_EQ(cell->detailView()->specialStr, "two");
  EXPECT_FALSE(cell->nameLabel()->isHidden());
  EXPECT_EQ(cell->detailView()->frame().minY(), cell->defaultDetailY);

  // A robot's answer shows the list's preview, not its markup.
  auto answer = conversation(store::kConvTypeSingle, 0, "<soap:Body>\n<args>two</args></soap:Body>");
  auto model = std::make_shared<broadcast::RobotResponseModel>();
  model->msgType_ = broadcast::kRobotPicture;
  answer->last_record->robotModel = model;
  cell->configSearchResultCell(*answer);
  EXPECT_EQ(cell->detailView()->msgBody, "[图片]");

  // No message at all: the title with its count moves into the preview line, the name label is
  // hidden, and the line is centred, a height of 24 in a row of 74 starting at 25.
  auto titled = conversation(store::kConvTypeGroup, 0, "");
  titled->totalEmpCount = 3;
  cell->configSearchResultCell(*titled);
  EXPECT_TRUE(cell->nameLabel()->isHidden());
  EXPECT_EQ(cell->detailView()->msgBody, "Team(3)");
  EXPECT_EQ(cell->detailView()->frame().minY(), (74 - 24) / 2);
}

// ---- Swipe menu ---------------------------------------------------------------------

class MenuLog : public QueryResultCellDelegate {
 public:
  // Callbacks in the order they arrive, so a test can compare the whole sequence at once.
  std::vector<std::string> calls;
  bool mayShow = true;
  bool deletes = true;
  void contextMenuDidShowInCell(QueryResultCell&) override { calls.push_back("didShow"); }
  void contextMenuDidHideInCell(QueryResultCell&) override { calls.push_back("didHide"); }
  void contextMenuWillHideInCell(QueryResultCell&) override { calls.push_back("willHide"); }
  bool shouldShowMenuOptionsViewInCell(QueryResultCell&) override { return mayShow; }
  void contextMenuCellDidSelectMoreOption(QueryResultCell&) override { calls.push_back("more"); }
  // The row asks this before reporting a delete, so clearing the flag stands for a delegate
  // without that option.
  bool implementsDeleteOption() const override { return deletes; }
  void contextMenuCellDidSelectDeleteOption(QueryResultCell&) override { calls.push_back("delete"); }
};

// One finger movement: dx is relative to the previous position, and negative values mean left, the
// opening direction.
struct Step {
  double dx;
  double velocity;
};
struct TraceCase {
  const char* what;
  bool startOpen;
  std::vector<Step> steps;
  // Position of the row content while the finger is still down; the next field tells where it
  // settles after release.
  double xBeforeRelease;
  bool open;
};

// On release a speed above 100 decides alone, in its own direction; otherwise distance does. At
// -101 a drag of 10 points opens the menu, at exactly -100 the same drag is judged by distance and
// closes. While dragging, the content stays between 20 points past the open position and 0.
TEST_F(CellTest, SwipeTracesOpenAndCloseByVelocityAndDistance) {
  const double menu = 2 * QueryResultCell::kRowHeight;  // VESK: two square buttons as high as the row
  const std::vector<TraceCase> cases = {
      {"a fast flick opens however short", false, {{-10, -101}}, -10, true},
      {"a flick at exactly 100 does not decide", false, {{-10, -100}}, -10, false},
      {"slowly past half the menu opens", false, {{-40, -50}, {-40, -50}}, -80, true},
      {"slowly short of half stays closed", false, {{-70, -50}}, -70, false},
      {"dragged far stops at the bounce", false, {{-400, -50}}, -menu - 20, true},
      {"never right of the resting place", false, {{50, 50}}, 0, false},
      {"open, slowly back a little stays open", true, {{30, 50}}, -menu + 30, true},
      {"open, slowly back past 0.3 closes", true, {{110, 50}}, -menu + 110, false},
      {"open, a fast flick right closes", true, {{10, 101}}, -menu + 10, false},
  };
  for (const auto& c : cases) {
    auto cell = makeCell();
    auto log = std::make_shared<MenuLog>();
    cell->setDelegate(log);
    ASSERT_EQ(cell->menuWidth(), menu);
    // Starts from the open position, so a drag of 30 to the right puts the content at -menu + 30.
    if (c.startOpen) cell->setMenuOptionsViewHidden(false, false);
    double finger = 200;
    cell->panBegan(finger, c.steps.front().velocity);
    // panChanged() takes the absolute finger position, so the steps are summed up: two of -40 from
    // 200 give 160 and then 120, and the content stands at -80.
    for (const Step& s : c.steps) cell->panChanged(finger += s.dx, s.velocity);
    EXPECT_EQ(cell->cellView().frame().minX(), c.xBeforeRelease) << c.what;
    // The menu view is uncovered during the drag even when the content has not moved, as in the
    // drag to the right from the closed state.
    EXPECT_FALSE(cell->contextMenuView().isHidden()) << c.what;
    cell->panEnded();
    EXPECT_EQ(!cell->isContextMenuHidden(), c.open) << c.what;
    EXPECT_EQ(cell->cellView().frame().minX(), c.open ? -menu : 0) << c.what;
  }
}

TEST_F(CellTest, MenuWithoutDeleteAndTheDelegatesSay) {
  auto cell = makeCell();
  auto log = std::make_shared<MenuLog>();
  cell->setDelegate(log);
  log->mayShow = false;
  cell->panBegan(200, -50);
  cell->panChanged(100, -50);
  EXPECT_EQ(cell->cellView().frame().minX(), 0) << "the owner refused";
  // A refusal keeps the content at 0, but the drag is still reported as didShow.
  EXPECT_EQ(log->calls, (std::vector<std::string>{"didShow"}));

  log->calls.clear();
  cell->setEditable(false);
  // The buttons follow the editable flag only after a layout, so it is forced before they are
  // read.
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->deleteButton(), nullptr);
  EXPECT_EQ(cell->menuWidth(), QueryResultCell::kRowHeight) << "the more button alone";
  // mayShow is still false here: the delegate's refusal holds back a drag, not an opening made by
  // code.
  cell->setMenuOptionsViewHidden(false, false);
  EXPECT_EQ(cell->cellView().frame().minX(), -QueryResultCell::kRowHeight);
  cell->moreOptionsButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  cell->prepareForReuse();
  EXPECT_TRUE(cell->isContextMenuHidden()) << "reuse closes the menu";
  EXPECT_EQ(cell->cellView().frame().minX(), 0);
  // Closing through reuse reports didHide without a willHide before it.
  EXPECT_EQ(log->calls, (std::vector<std::string>{"didShow", "more", "didHide"}));

  cell->setEditable(true);
  cell->layoutIfNeeded();
  ASSERT_NE(cell->deleteButton(), nullptr);
  EXPECT_EQ(cell->deleteButton()->currentTitle(), "删除");
  log->calls.clear();
  // The button is pressed twice, and only the second press, with the option turned on, reaches the
  // log.
  log->deletes = false;
  cell->deleteButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  log->deletes = true;
  cell->deleteButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"delete"})) << "only a delegate that implements it";
}

}  // namespace
}  // namespace conversations
