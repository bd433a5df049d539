// The reply row: face codes in the quoted and reply texts become pictures
// (the pattern matches them), the quote's 25/50-point lines, the layout of
// the quote box and reply text, and which taps in the reply text open.
#include "chat/render/reply_msg_cell.h"

#include <gtest/gtest.h>

#include "chat/render/text_link_view.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"

namespace chat {
namespace {

// Replaces the quote storage with the single in-memory quote_, which belongs to message 1. Heights
// computed by the size function are written back into it, where both the layout code and the
// assertions read them.
class ReplyMsgCellTest : public foundation::testing::FoundationTest {
 protected:
  ReplyMsgCellTest() {
    foundation::uVarloConfig::getConfig().setFacePrefix("face");
    ReplyQuoteAccess access;
    access.read = [this](const store::ConvRecord& r) -> std::optional<ReplyQuote> {
      // Other ids have no quote, which the layout test uses to get an empty size.
      if (r.msgId != 1) return std::nullopt;
      return quote_;
    };
    access.storeHeights = [this](store::ConvRecord&, const ReplyQuote& q) { quote_ = q; };
    setReplyQuoteAccess(std::move(access));
  }
  // The installed functions capture this fixture, so they must be removed before it is destroyed.
  ~ReplyMsgCellTest() override { setReplyQuoteAccess({}); }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  ReplyQuote quote_{"Bob", "10:00", "see you", 0, 0, 0};
  // The addresses the cell asked to open.
  std::vector<std::string> opened() const {
    std::vector<std::string> urls;
    for (const auto& posted : web_.named(OPEN_WEB_NOTIFICATION)) urls.push_back(posted.object.stringValue());
    return urls;
  }
  platform::NotificationRecorder web_;
};

TEST_F(ReplyMsgCellTest, FaceCodesBecomePictures) {
  const std::pair<const char*, std::vector<std::string>> codes[] = {
      {"a[/wx]b[/am]", {"[/wx]", "[/am]"}},
      {"[/微笑]", {"[/微笑]"}},
      {"[/a b] [/] [/wx", {}},
      {"[/x_y]", {}},
  };
  for (const auto& [text, want] : codes) EXPECT_EQ(replyEmojiCodes(text), want) << text;

  EmojiLabel label;
  label.setEmojiText("ok[/wx] and [/am]");
  EXPECT_EQ(label.images().size(), 2u);
  // Setting a new text also drops the pictures of the previous one, so the empty list is not left
  // over from a fresh label.
  label.setEmojiText("[/nosuchface]");
  EXPECT_TRUE(label.images().empty()) << "an unknown face stays text";
  // rfind with position 0 finds the code only at the very start of the text.
  EXPECT_EQ(label.text().rfind("[/nosuchface]", 0), 0u);
}

TEST_F(ReplyMsgCellTest, QuoteLinesAndLayout) {
  const double w = ui::Screen::bounds().size.width - 111;
  // Two hundred characters need far more than two lines, yet the expected height is 50: longer
  // quotes are capped there.
  const std::string longQuote(200, 'q');
  struct Case {
    std::string quoted;
    bool received;
    float quoteHeight;
    double replyX;
  };
  // One cell for all: a sent reply after a received one starts at 0 again.
  const Case cases[] = {{"see you", true, 25, 10}, {longQuote, false, 50, 0}};
  auto cell = std::make_shared<ZRReplyToOneMsgCellTableViewCellArc>();
  for (const Case& c : cases) {
    quote_.sendMsgBody = c.quoted;
    store::ConvRecord record;
    record.msgId = 1;
    record.msg_flag = c.received ? 1 : 0;
    record.msg_body = "ok";
    // Measuring has to come before configuring, because it stores the three heights from which the
    // frames below are built.
    const auto size = ZRReplyToOneMsgCellTableViewCellArc::getReplyToOneMsgSize(record);
    EXPECT_EQ(quote_.senderNameHeight, 25);
    EXPECT_EQ(quote_.sendMsgHeight, c.quoteHeight);
    EXPECT_GT(quote_.replayMsgHeight, 0);
    EXPECT_EQ(size.width, w);
    // The 11 is the divider of 1 with 5 above and 5 below. For the short quote this gives 25 + 25
    // + 11 = 61 plus the reply text; the comparison is loose because the heights are floats.
    EXPECT_NEAR(size.height, 25 + c.quoteHeight + 11 + quote_.replayMsgHeight, 1e-4);
    EXPECT_EQ(record.msgSize(), size);

    ZRReplyToOneMsgCellTableViewCellArc::configureReplyToOneMsgCell(*cell, record);
    ui::View& content = cell->contentView();
    auto frame = [&](int tag) { return content.viewWithTag(tag)->frame(); };
    EXPECT_EQ(frame(replytag::kQuoteHead), ui::Rect(30, 10, w - 60, 25));
    EXPECT_EQ(frame(replytag::kQuoteText), ui::Rect(30, 35, w - 60, c.quoteHeight));
    // The short quote puts the divider at 35 + 25 + 5 = 65 and the reply text at 71; the long one
    // moves them to 90 and 96.
    const double dividerY = 35 + c.quoteHeight + 5;
    EXPECT_EQ(frame(replytag::kDivider), ui::Rect(10, dividerY, w - 20, 1));
    EXPECT_EQ(frame(replytag::kQuoteBox), ui::Rect(0, 0, w, dividerY + 1 + 5));
    EXPECT_EQ(frame(replytag::kReplyText), ui::Rect(10, dividerY + 6, w - 20, quote_.replayMsgHeight));
    // The reply view is 10 taller than its contents, and that margin is not part of the measured
    // size above.
    EXPECT_EQ(frame(replytag::kReply), ui::Rect(c.replyX, 0, w, dividerY + 6 + quote_.replayMsgHeight + 10));
  }
  store::ConvRecord plain;
  EXPECT_EQ(ZRReplyToOneMsgCellTableViewCellArc::getReplyToOneMsgSize(plain), store::ConvRecord::Size{});
}

TEST_F(ReplyMsgCellTest, OnlyWebLinksOpen) {
  auto cell = std::make_shared<ZRReplyToOneMsgCellTableViewCellArc>();
  OHAttributedLabel& text = *dynamic_cast<OHAttributedLabel*>(cell->contentView().viewWithTag(replytag::kReplyText));
  for (const char* url : {"http://a.example/x", "13800138000", "mail@a.example"}) {
    // The answer is false for the web address as well, because the cell posts a notification to
    // open it instead of letting the label follow the link.
    EXPECT_FALSE(cell->attributedLabelShouldFollowLink(text, url)) << "the label never opens it itself";
  }
  // The phone number and the mail address post nothing.
  EXPECT_EQ(opened(), std::vector<std::string>{"http://a.example/x"});
}

}  // namespace
}  // namespace chat
