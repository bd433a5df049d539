// Face codes, run lists, measuring against drawing, picture sizes and the
// preview line, with the fake measurer's hand-checkable widths (system 16:
// ASCII 8, Han 16, line height set to 20; system 14: ASCII 7, Han 14, line
// height 16.8).
#include "chat/render/message_view.h"

#include <gtest/gtest.h>

#include <random>

#include "chat/render/face_util.h"
#include "chat/render/text_message_view.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace chat {
namespace {

using Runs = std::vector<std::string>;

// Members are built in declaration order and before the constructor body: the fake measurer has to
// exist before measurer_ installs it, and the line height is then set on the measurer already in
// use. The widths and heights expected in the tests rest on this setup.
class MessageViewTest : public foundation::testing::FoundationTest {
 protected:
  MessageViewTest() {
    // The configuration is shared by the whole process, so each test starts by setting the prefix
    // that face file names are built from.
    foundation::uVarloConfig::getConfig().setFacePrefix("face");
    fake_->setLineHeight(16, h_);
  }
  static constexpr double h_ = 20;  // "我" in the 16-point chat font
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<ui::FakeTextMeasurer> fake_ = std::make_shared<ui::FakeTextMeasurer>();
  ui::ScopedTextMeasurer measurer_{fake_};
};

// A code runs from "[/" to the next "]"; an unclosed one stays text, as do stray brackets before
// it. A body that begins with a code and ends with one gets an empty last run, while "ab[/wx]",
// which begins with text, does not. An empty body gives one empty run, and the soap body is kept
// whole although it holds a code.
TEST_F(MessageViewTest, BodiesCutIntoRuns) {
  const std::pair<const char*, Runs> cases[] = {
      {"ab[/wx]cd", {"ab", "[/wx]", "cd"}},
      {"ab[/wx", {"ab[/wx"}},
      {"a]b[/wx]", {"a]b", "[/wx]"}},
      {"a]]b[/wx]", {"a]]b", "[/wx]"}},
      {"[/wx]", {"[/wx]", ""}},
      {"ab[/wx]", {"ab", "[/wx]"}},
      {"[/wx][/bs]", {"[/wx]", "[/bs]", ""}},
      {"a[/x]b[/y]", {"a", "[/x]", "b", "[/y]"}},
      {"", {""}},
      {"我[/wx]😀", {"我", "[/wx]", "😀"}},
      {"<soap:Body>[/wx]pick</soap:Body>", {"<soap:Body>[/wx]pick</soap:Body>"}},
  };
  for (const auto& [body, runs] : cases) EXPECT_EQ(MessageView::getImageRange(body), runs) << body;

  // This form does not clear the vector it is given, so a caller that reuses one for a new body
  // has to empty it first.
  Runs appended{"x"};
  MessageView::getImageRange("a[/wx]", appended);
  EXPECT_EQ(appended, (Runs{"x", "a", "[/wx]"})) << "runs are appended";
}

// Codes starting with r_ map to numbered GIF names without the configured prefix; the others
// become prefix, underscore, code and ".png". The underscore stays when the prefix is empty.
TEST_F(MessageViewTest, FaceFileNamesAndKnownFaces) {
  EXPECT_EQ(FaceUtil::getFaceIconNameWithFaceMsg("[/r_3]"), "rtx_face_3.gif");
  EXPECT_EQ(FaceUtil::getFaceIconNameWithFaceMsg("[/r_12]"), "rtx_face_12.gif");
  EXPECT_EQ(FaceUtil::getFaceIconNameWithFaceMsg("[/wx]"), "face_wx.png");
  foundation::uVarloConfig::getConfig().setFacePrefix("");
  EXPECT_EQ(FaceUtil::getFaceIconNameWithFaceMsg("[/wx]"), "_wx.png");
  // Put back before the checks below, which look for pictures stored under the "face" names.
  foundation::uVarloConfig::getConfig().setFacePrefix("face");
  // The name comes from message text: it never names another file.
  for (const char* bad : {"[/../../etc/passwd]", "[/a/b]", "[/]", "[/a b]", "[/a\"b]", "wx", "[/r_..]"}) {
    // An empty name is the refusal: it is given for slashes, dots, spaces, quotes, an empty code
    // and text without the brackets.
    EXPECT_EQ(FaceUtil::getFaceIconNameWithFaceMsg(bad), "") << bad;
    EXPECT_FALSE(FaceUtil::isKnownFace(bad)) << bad;
  }
  // Every panel face and the animated ones ship; other names are not faces.
  for (const char* code : {"[/wx]", "[/fjyun]", "[/nzk]", "[/r_1]", "[/r_12]"}) {
    EXPECT_TRUE(FaceUtil::isKnownFace(code)) << code;
    EXPECT_FALSE(FaceUtil::faceImage(code).isNull()) << code;
  }
  // These have the form of valid codes, so the answer has to come from the pictures that ship and
  // not from the spelling.
  for (const char* code : {"[/zz]", "[/r_13]", "[/sc]", "[/arrow]"}) EXPECT_FALSE(FaceUtil::isKnownFace(code)) << code;
}

TEST_F(MessageViewTest, ShippedConfigNamesTheShippedFaces) {
  foundation::uVarloConfig::getConfig().loadConfig();
  EXPECT_EQ(foundation::uVarloConfig::getConfig().facePrefix(), "face");
  EXPECT_TRUE(FaceUtil::isKnownFace("[/wx]"));
  const auto path = FaceUtil::facePicturePath("[/wx]");
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(path->ends_with("/VESKBundle.bundle/faces/face_wx@2x.png")) << *path << ": the golden phone's density";
}

// A closed code turns into the same word whichever face it names. It ends at the first "]", so the
// second bracket of "[/x]]" survives, and an unclosed code is left as typed.
TEST_F(MessageViewTest, FacesReplacedForTitles) {
  const std::pair<const char*, const char*> cases[] = {
      {"hi[/wx][/bs]", "hi[表情][表情]"}, {"", ""}, {"a[/wx", "a[/wx"}, {"[/x]]", "[表情]]"}, {"我[/r_3]们", "我[表情]们"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(MessageView::replaceFaceStrWithText(in), out) << in;
}

// A single line reports its own width, even 16 against a limit of 10. From two lines on, the width
// is the whole limit: "abcde" needs 40 points, breaks at 32 and measures 32 by 40. A face is as
// wide as the line is high, so "ab", a face and "c" come to 16 + 20 + 8 = 44.
TEST_F(MessageViewTest, MeasuringAtTheLimit) {
  struct Case {
    Runs runs;
    double width;
    ui::Size size;
  };
  const Case cases[] = {
      {{"abcd"}, 32, {32, h_}},           // exactly at the limit: one line
      {{"abcd"}, 32.9, {32, h_}},         // the limit is cut to whole points
      {{"abcde"}, 32, {32, 2 * h_}},
      {{"我"}, 10, {16, h_}},              // wider than the limit: a line of its own, no blank one
      {{"a我"}, 10, {10, 2 * h_}},
      {{"a我b"}, 10, {10, 3 * h_}},
      {{"a\n\nb"}, 100, {100, 3 * h_}},    // two breaks: an empty line between
      {{"a\r\nb"}, 100, {100, 2 * h_}},    // CR LF is one break
      {{}, 100, {0, h_}},
      {{"[/wx]", ""}, 100, {h_, h_}},
      {{"[/wx]", "[/wx]", "[/wx]"}, 2 * h_, {2 * h_, 2 * h_}},  // two faces fill the line exactly
      {{"ab", "[/wx]", "c"}, 100, {16 + h_ + 8, h_}},
      {{"😀"}, 100, {8, h_}},
  };
  for (const Case& c : cases) {
    const ui::Size got = MessageView::getTextMessageViewSize(c.runs, c.width);
    EXPECT_DOUBLE_EQ(got.width, c.size.width) << ::testing::PrintToString(c.runs) << " at " << c.width;
    EXPECT_DOUBLE_EQ(got.height, c.size.height) << ::testing::PrintToString(c.runs) << " at " << c.width;
  }
}

TEST_F(MessageViewTest, DrawingBreaksWhereMeasuringBreaks) {
  const char* const pieces[] = {"a", "b", "我", " ", "\n", "\r", "😀", "e\u0301", "👍🏽", "[/wx]", "[/r_3]", "[/x"};
  // A fixed seed repeats the same 500 bodies on each run, so a failure can be reproduced from its
  // printed body and limit.
  std::mt19937 random(31);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> count(0, 40);
  std::uniform_real_distribution<double> width(5, 220);
  // One view serves all the trials, so anything it kept from an earlier body would show up as a
  // mismatch.
  TextMessageView view;
  for (int trial = 0; trial < 500; ++trial) {
    std::string body;
    for (int n = count(random); n > 0; --n) body += pieces[pick(random)];
    const Runs runs = MessageView::getImageRange(body);
    const double limit = width(random);
    view.setMaxWidth(limit);
    view.setMessage(runs);
    const RunLayout plan = view.drawPlan();
    const ui::Size measured = MessageView::getTextMessageViewSize(runs, limit);
    const std::string what = "\"" + body + "\" at " + std::to_string(limit);

    // Both sides count whole 20-point lines, and the measured height is raised to at least one
    // line before they are compared.
    ASSERT_EQ(static_cast<double>(plan.lines) * h_, measured.height > h_ ? measured.height : h_) << what;
    std::size_t lastLine = 0;
    double lineEnd = 0;
    for (const RunPiece& p : plan.pieces) {
      // Pieces come in reading order: the line number does not go back, a new line starts again at
      // x 0, and each piece begins exactly where the one before it ended.
      ASSERT_GE(p.line, lastLine) << what;
      if (p.line != lastLine) lineEnd = 0;
      ASSERT_DOUBLE_EQ(p.x, lineEnd) << what;
      lineEnd = p.x + p.width;
      lastLine = p.line;
      // Only a piece that starts its line may pass the limit (one wide grapheme).
      if (p.x > 0) {
        ASSERT_LE(lineEnd, std::trunc(limit)) << what;
      }
    }
    // Less than, not one less than: a body that ends in a break has a last line with no piece on
    // it.
    ASSERT_LT(lastLine, plan.lines) << what;
  }
}

// The picture is scaled down to fit the bound with its proportions kept, then each side is raised
// to at least 55 by 40. 1000 x 10 shrinks to 120 x 1.2 and is shown 120 x 40, so very flat or
// narrow pictures lose their proportions. Smaller pictures are not scaled up to the bound.
TEST_F(MessageViewTest, PictureDisplaySizes) {
  struct Case {
    ui::Size picture;
    double bound;
    ui::Size shown;
  };
  const Case cases[] = {
      {{1000, 10}, 120, {120, 40}},
      {{10, 10}, 120, {55, 40}},
      {{10, 1000}, 120, {55, 120}},
      {{400, 200}, 120, {120, 60}},
      {{200, 400}, 120, {60, 120}},
      {{120, 80}, 120, {120, 80}},
      {{0, 0}, 120, {55, 40}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageView::imageDisplaySizeWithin(c.picture, c.bound), c.shown) << c.picture.width << "x" << c.picture.height;
  }
  EXPECT_EQ(MessageView::imageDisplayBound(), 175) << "the golden phone: 375 − 200";
  // Takes the phone's place until the end of the test; 2000 x 1000 shown at 300 x 150 means a
  // bound of 300 there.
  platform::ScopedDeviceProfile pad(platform::DeviceProfile::iPad());
  EXPECT_EQ(MessageView::getImageDisplaySize(ui::Size(2000, 1000)), ui::Size(300, 150));
}

TEST_F(MessageViewTest, StretchableImagesKeepTheirCaps) {
  const ui::EdgeInsets caps{30, 22, 9, 22};
  const ui::Image stretched =
      MessageView::resizeImageWithCapInsets(caps, ui::Image::imageWithColor(ui::Color::redColor()));
  EXPECT_TRUE(stretched.isResizable());
  EXPECT_EQ(stretched.capInsets(), caps);
}

// ---- Preview line ---------------------------------------------------------------

struct PreviewLinePiece {
  bool face;
  double x;
  std::string text;
};

// A subview that is not a label is taken for a face picture, so pieces come out in subview order
// with their left edges.
std::vector<PreviewLinePiece> previewPiecesOf(const ui::View& line) {
  std::vector<PreviewLinePiece> out;
  for (const auto& sub : line.subviews()) {
    if (auto* label = dynamic_cast<const ui::Label*>(sub.get())) {
      out.push_back({false, sub->frame().x(), label->text()});
    } else {
      out.push_back({true, sub->frame().x(), ""});
    }
  }
  return out;
}

TEST_F(MessageViewTest, PreviewLineCuts) {
  // This getter and getMessageView hand out one shared view and set its mode: flag 0 and width 200
  // here, flag 1 and width 180 there. Changes made to the reference reach later users of it.
  MessageView& view = MessageView::getLastMessageView();
  EXPECT_EQ(view.viewFlag, 0);
  EXPECT_EQ(view.max_width, 200);

  view.max_width = 40;
  // "ab" (14) and a face (to 34) fit; "c" fits to 41? no: 34 + 7 > 40.
  auto line = view.bubbleView("ab[/wx]cd", true);
  auto got = previewPiecesOf(*line);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].text, "a");
  EXPECT_EQ(got[1].x, 7);
  EXPECT_TRUE(got[2].face);
  EXPECT_EQ(got[2].x, 14);
  EXPECT_EQ(line->frame(), ui::Rect(0, 0, 34, 20));

  // The 20-point face passes 15. The letters "a" and "b" behind it would fit, but the line ends at
  // the first piece that does not.
  view.max_width = 15;
  EXPECT_EQ(view.lastRecord("[/wx]abc")->subviews().size(), 0u) << "a first face that does not fit stops at once";
  EXPECT_EQ(view.lastRecord("[/wx]abc")->frame().width(), 0);

  view.max_width = 30;
  // "我我" fits (28), the third 我 is cut; the face after it cannot fit either.
  got = previewPiecesOf(*view.lastRecord("我我我[/wx]"));
  ASSERT_EQ(got.size(), 2u);
  // An empty line keeps its height of 20, so a row laid out around it does not collapse.
  EXPECT_EQ(view.lastRecord("")->frame(), ui::Rect(0, 0, 0, 20));

  // Labels sit centred on the 20-point line.
  auto one = view.lastRecord("a");
  EXPECT_DOUBLE_EQ(one->subviews()[0]->frame().y(), (20 - 16.8) / 2);
}

TEST_F(MessageViewTest, HighlightFlags) {
  MessageView& view = MessageView::getMessageView();
  EXPECT_EQ(view.viewFlag, 1);
  EXPECT_EQ(view.max_width, 180);
  view.searchStr = "AB";
  // Matching ignores case, and the result holds one flag per character, 1 where a match covers it.
  EXPECT_EQ(view.getColorArray("xabYab"), (std::vector<int>{0, 1, 1, 0, 1, 1}));
  view.searchStr = "aa";
  EXPECT_EQ(view.getColorArray("aaa"), (std::vector<int>{1, 1, 0})) << "left to right, no overlap";
  view.searchStr = "我";
  EXPECT_EQ(view.getColorArray("你👍🏽我"), (std::vector<int>{0, 0, 1})) << "one flag per character as shown";
  view.searchStr = "";
  // With nothing to search for there is no array at all, rather than one full of zeros, so callers
  // must test for a value before reading flags.
  EXPECT_FALSE(view.getColorArray("abc").has_value());
  view.searchStr = "b";
  auto line = view.lastRecord("abc");
  // Each character gets a label of its own, which lets the match alone be coloured.
  ASSERT_EQ(line->subviews().size(), 3u);
  EXPECT_EQ(static_cast<const ui::Label&>(*line->subviews()[1]).textColor(), ui::Color::redColor());
  // Called for its effect on the shared view: view now has the list mode's flag, and though
  // searchStr is still "b", nothing is highlighted.
  MessageView::getLastMessageView();
  EXPECT_FALSE(view.getColorArray("abc").has_value()) << "list previews are never highlighted";
  // The view outlives the test, and a search text left in it would carry over into later ones.
  view.searchStr.clear();
}

}  // namespace
}  // namespace chat
