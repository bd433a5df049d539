// Message bodies as label text: markup, faces as pictures, anchors, robot
// choices and detected links at UTF-16 ranges, and the picture views laid
// over the text. Widths come from the fake measurer; faces from the
// shipped bundle.
#include "chat/render/oh_attributed_label_ex.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chat/render/markup_parser.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/ui/animated_image.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/text_utf16.h"

namespace chat {

void PrintTo(const TextLink& link, std::ostream* out) {
  *out << "(" << link.range.location << ", " << link.range.length << ") " << link.url;
}

namespace {

namespace ui = platform::ui;

class LabelDecodingTest : public foundation::testing::FoundationTest {
 protected:
  LabelDecodingTest() { foundation::uVarloConfig::getConfig().setFacePrefix("face"); }

  std::shared_ptr<OHAttributedLabelEx> laidOut(const std::string& body, double maxWidth = 300) {
    auto ex = OHAttributedLabelEx::create();
    ex->setFont(ui::Font::systemFont(16));
    ex->setText(body);
    ex->setMaxWidth(maxWidth);
    ex->updateUI();
    return ex;
  }

  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
};

std::string plainOf(const OHAttributedLabelEx& ex) { return ex.label()->attributedText()->utf8(); }

TEST_F(LabelDecodingTest, BodiesBecomePlainTextAndLinksAtUtf16Ranges) {
  struct Case {
    const char* body;
    const char* plain;
    std::vector<TextLink> links;
  };
  const Case cases[] = {
      // Text is never markup.
      {"a < b", "a < b ", {}},
      {"<font color='red'>x</font><img src='../x' width='9' height='9'>", "<font color='red'>x</font><img src='../x' width='9' height='9'> ", {}},
      {"Choose:[link]Yes[/link][link]No[/link]", "Choose:YesNo ",
       {{{7, 3}, "www.0.qorvcom"}, {{10, 2}, "www.1.qorvcom"}}},
      {"Choose:[link submit=\"1\"]Yes[/link][link]No[/link]", "Choose:YesNo ",
       {{{7, 3}, "www.0.qorvcom"}, {{10, 2}, "www.1.qorvcom"}}},
      // A choice text that also stands before the choices is linked where
      // the choice is.
      {"[AGENT]张三[/AGENT]转人工:[link]张三[/link]&#xD;", "张三转人工:张三 ", {{{6, 2}, "www.0.qorvcom"}}},
      // A face, an escape or a carriage return before the choices: they
      // are still found where they are shown.
      {"[/wx]规则&lt;x&gt;&#xD;选:[link]是[/link][link]否[/link]", "\uFFFC规则<x>选:是否 ",
       {{{8, 1}, "www.0.qorvcom"}, {{9, 1}, "www.1.qorvcom"}}},
      // An escape is one character whatever follows it; "<;" typed stays.
      {"a <; b >;) &lt;c&gt; &lt", "a <; b >;) <c> < ", {}},
      // Escaped anchor words and choices are linked as shown.
      {"见&lt;a href=\"http://b.com\"&gt;x &lt; y&lt;/a&gt; 1 &lt; 2", "见x < y 1 < 2 ", {{{1, 5}, "href-http://b.com"}}},
      {"选:[link]a&lt;b[/link][link]&lt;c&gt;[/link]", "选:a<b<c> ",
       {{{2, 3}, "www.0.qorvcom"}, {{5, 3}, "www.1.qorvcom"}}},
      // An anchor before the choices is linked too.
      {"[AGENT]王五[/AGENT]详见&lt;a href=\"https://h.cn/r\"&gt;制度&lt;/a&gt;，可问:[link]制度[/link]",
       "王五详见制度，可问:制度 ", {{{4, 2}, "href-https://h.cn/r"}, {{10, 2}, "www.0.qorvcom"}}},
      // A wiki answer: detected links only, choices stay text.
      {"<name>wiki</name>[link]x[/link] 见 www.a.com", "<name>wiki</name>[link]x[/link] 见 www.a.com ",
       {{{34, 9}, "www.a.com"}}},
      // Surrogate pairs count two units.
      {"你好😀 www.example.com 电话 13800138000", "你好😀 www.example.com 电话 13800138000 ",
       {{{5, 15}, "www.example.com"}, {{24, 11}, "13800138000"}}},
      {"看&lt;a href=\"https://a.com/?x=1&amp;y=2\"&gt;这里&lt;/a&gt;吧 😀www.b.cn", "看这里吧 😀www.b.cn ",
       {{{1, 2}, "href-https://a.com/?x=1&amp;y=2"}, {{7, 8}, "www.b.cn"}}},
      // An anchor whose words also stand before it is linked where it is,
      // and the links before an anchor keep theirs.
      {"这里有 www.c.com 说明，见&lt;a href=\"http://b.com\"&gt;这里&lt;/a&gt;", "这里有 www.c.com 说明，见这里 ",
       {{{18, 2}, "href-http://b.com"}, {{4, 9}, "www.c.com"}}},
      // The same anchor twice: each linked where it stands.
      {"&lt;a href=\"http://b.com\"&gt;这里&lt;/a&gt;和&lt;a href=\"http://b.com\"&gt;这里&lt;/a&gt;", "这里和这里 ",
       {{{0, 2}, "href-http://b.com"}, {{3, 2}, "href-http://b.com"}}},
      {"选&lt;a href=\"http://b.com\"&gt;这&lt;/a&gt;或&lt;a href=\"http://b.com\"&gt;这&lt;/a&gt;:[link]这[/link]", "选这或这:这 ",
       {{{1, 1}, "href-http://b.com"}, {{3, 1}, "href-http://b.com"}, {{5, 1}, "www.0.qorvcom"}}},
      // A phone number with a space is no URL, so no link.
      {"拨 138 0013 8000", "拨 138 0013 8000 ", {}},
  };
  for (const Case& c : cases) {
    auto ex = laidOut(c.body);
    EXPECT_EQ(plainOf(*ex), c.plain) << c.body;
    EXPECT_EQ(ex->label()->links(), c.links) << c.body;
  }
}

TEST_F(LabelDecodingTest, KnownFacesBecomePicturesTheHeightOfGH) {
  const int h = static_cast<int>(ui::textMeasurer()->measure("gH", ui::Font::systemFont(16)).height);
  ASSERT_EQ(h, 19);  // 1.2 × 16, cut to a whole number
  auto ex = laidOut("ab[/wx]");
  EXPECT_EQ(ex->label()->attributedText()->string(), u"ab\uFFFC ");
  ASSERT_EQ(ex->label()->images().size(), 1u);
  const ImageDescriptor& face = ex->label()->images()[0];
  EXPECT_EQ(face.fileName, "face_wx.png");
  EXPECT_EQ(face.location, 2u);
  EXPECT_EQ(face.width, h);
  EXPECT_EQ(face.height, h);
  const auto& attributes = ex->label()->attributedText()->attributesAt(2);
  ASSERT_TRUE(attributes.picture.has_value());
  EXPECT_EQ(attributes.picture->width, h);
  EXPECT_EQ(attributes.custom.at(kEmojiAttributeName), "face_wx.png|19|19");

  // One picture view over the placeholder: after "ab" (2 × 8 points).
  ASSERT_EQ(ex->label()->imageInfoArr().size(), 1u);
  ASSERT_EQ(ex->label()->subviews().size(), 1u);
  auto* view = dynamic_cast<ui::AnimatedImageView*>(ex->label()->subviews()[0].get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->frame(), ex->label()->imageInfoArr()[0].frame);
  EXPECT_DOUBLE_EQ(view->frame().x(), 16);
  EXPECT_DOUBLE_EQ(view->frame().width(), h);
  EXPECT_DOUBLE_EQ(view->frame().height(), h);
  EXPECT_FALSE(view->isAnimating());
  EXPECT_TRUE(view->animatedImage().has_value());
}

TEST_F(LabelDecodingTest, GifFacesAnimateAndUnknownOrUnsafeNamesStayText) {
  auto gif = laidOut("[/r_3]");
  ASSERT_EQ(gif->label()->subviews().size(), 1u);
  EXPECT_TRUE(gif->label()->subviews()[0]->className() == std::string("AnimatedImageView"));
  EXPECT_TRUE(static_cast<ui::AnimatedImageView&>(*gif->label()->subviews()[0]).isAnimating());

  for (const char* body : {"[/nosuch]", "[/../x]", "[/wx' onload='x]", "[/r_../../x]"}) {
    auto ex = laidOut(body);
    EXPECT_EQ(plainOf(*ex), std::string(body) + " ") << body;
    EXPECT_TRUE(ex->label()->images().empty()) << body;
    EXPECT_TRUE(ex->label()->subviews().empty()) << body;
  }
}

TEST_F(LabelDecodingTest, RelayingOutKeepsOneSetOfPictureViews) {
  auto ex = laidOut("[/wx][/bs]");
  ex->updateUI();
  EXPECT_EQ(ex->label()->subviews().size(), 2u);
  EXPECT_EQ(ex->label()->imageInfoArr().size(), 2u);
}

TEST_F(LabelDecodingTest, FaceCodesNamesAndSizes) {
  EXPECT_EQ(OHAttributedLabelEx::componentsMatchedEmojiWithString("a[/wx]b[/r_3] [/x y] [/bs"),
            (std::vector<std::string>{"[/wx]", "[/r_3]"}));
  EXPECT_EQ(OHAttributedLabelEx::imageResourceNameOfEmoji("[/wx]"), "face_wx.png");
  EXPECT_EQ(OHAttributedLabelEx::imageResourceNameOfEmoji("[/r_3]"), "rtx_face_3.gif");
  EXPECT_FALSE(OHAttributedLabelEx::imageResourceNameOfEmoji("[/../x]"));
  EXPECT_FALSE(OHAttributedLabelEx::imageResourceNameOfEmoji("wx"));
  EXPECT_EQ(OHAttributedLabelEx::componentsMatchedLinkWithString("见 www.a.com 或 13800138000"),
            (std::vector<std::string>{"www.a.com", "13800138000"}));
  // "ab", a 19-point face and the final space (4) on one line, the face
  // standing on the baseline (19 above, the text's 3.84 below); at 20
  // points the face wraps under a plain 19.2-point line.
  const ui::Font font = ui::Font::systemFont(16);
  const ui::Size one = OHAttributedLabelEx::heightWithText("ab[/wx]", font, 300);
  EXPECT_DOUBLE_EQ(one.width, 39);
  EXPECT_NEAR(one.height, 19 + 3.84, 1e-9);
  EXPECT_NEAR(OHAttributedLabelEx::heightWithText("ab[/wx]", font, 20).height, 19.2 + 19 + 3.84, 1e-9);
}

TEST(MarkupParserTest, FontAndImgTags) {
  ui::ScopedTextMeasurer measurer(std::make_shared<ui::FakeTextMeasurer>());
  MarkupParser parser;
  const ui::AttributedString s = parser.attrStringFromMarkup(
      "<font color=\"red\" strokeColor='blue' face=\"Courier\">hi</font>&lt<img src='a.png' width='12.7' height=\"10\">"
      "<font color='chartreuse' strokeColor='none'>!<b>");
  EXPECT_EQ(s.string(), u"hi<\uFFFC! ");
  EXPECT_EQ(s.attributesAt(0).foregroundColor, ui::Color::redColor());
  EXPECT_FALSE(s.attributesAt(0).font->isBold());
  EXPECT_EQ(parser.images(), (std::vector<ImageDescriptor>{{12, 10, "a.png", 3, ""}}));
  EXPECT_EQ(s.attributesAt(3).picture->ascent, 10);
  EXPECT_EQ(s.attributesAt(3).custom.at(kEmojiAttributeName), "a.png|12|10");
  // An unknown colour name changes nothing; "none" drops the stroke.
  EXPECT_EQ(s.attributesAt(4).foregroundColor, ui::Color::redColor());
  EXPECT_EQ(parser.strokeWidth(), -1.0);
  EXPECT_EQ(parser.strokeColor(), ui::Color::blueColor());
  EXPECT_EQ(MarkupParser::namedColor("darkGray"), ui::Color::darkGrayColor());
  EXPECT_FALSE(MarkupParser::namedColor("redColor"));
  EXPECT_FALSE(MarkupParser::namedColor("Red"));
  EXPECT_EQ(MarkupParser().attrStringFromMarkup("").string(), u" ");
  // "&lt;" is one "<" (its ";" is not left behind), "&lt" too.
  EXPECT_EQ(MarkupParser::escapedString(u"&lt;;&gt;&lt&gtx&amp;lt;"), u"<;><>x&amp;lt;");
}

TEST(PictureFitTest, PicturesBeyondTheFittedWidthWidenOrWrapTheLabel) {
  // Inside the fitted width: nothing changes.
  PictureFit inside = fitPicturesToLabel({ui::Rect(50, 0, 19, 19)}, {100, 20}, 200);
  EXPECT_EQ(inside.labelSize, (ui::Size{100, 20}));
  EXPECT_EQ(inside.frames[0], ui::Rect(50, 0, 19, 19));
  // Just beyond it: the label widens by the picture.
  PictureFit wider = fitPicturesToLabel({ui::Rect(100, 0, 19, 19)}, {100, 20}, 200);
  EXPECT_EQ(wider.labelSize, (ui::Size{119, 20}));
  EXPECT_EQ(wider.frames[0], ui::Rect(100, 0, 19, 19));
  // Crossing maxWidth: a line more, as wide as allowed, the picture moved
  // a width left and a line down.
  PictureFit wrapped = fitPicturesToLabel({ui::Rect(190, 0, 19, 19)}, {185, 20}, 200);
  EXPECT_EQ(wrapped.labelSize, (ui::Size{200, 39}));
  EXPECT_EQ(wrapped.frames[0], ui::Rect(-10, 19, 19, 19));
}

TEST(RobotChoicesTest, NumberedMarkersAgentsAndPrefix) {
  const RobotChoices c = robotChoicesOf("请选择:[link submit=\"1\"][AGENT]王五[/AGENT][/link]&#xD;[link submit=\"2\"]否[/link]");
  EXPECT_EQ(c.texts, (std::vector<std::string>{"王五", "否"}));
  EXPECT_EQ(c.prefix, "请选择:");
  EXPECT_EQ(c.body, "请选择:王五否");
  EXPECT_FALSE(hasRobotChoices("plain [AGENT]x[/AGENT]"));
  EXPECT_EQ(robotChoicesOf("plain [AGENT]x[/AGENT]").body, "plain [AGENT]x[/AGENT]");
}

}  // namespace
}  // namespace chat
