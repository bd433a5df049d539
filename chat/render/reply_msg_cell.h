// ZRReplyToOneMsgCellTableViewCellArc: the row of a reply, a text that
// quotes an earlier message. The quote box (1301: the sender and time, the
// quoted text and a divider) sits above the reply text (1305), all inside
// 1300 in the body container. Face codes in both texts show as pictures;
// links in the reply text open the in-app web page (posted as
// OPEN_WEB_NOTIFICATION, the chat screen's one route for link taps),
// telephone numbers and addresses do nothing.
//
// The quote itself is the message layer's model; the cell reads and fills
// it through ReplyQuoteAccess, which that layer installs at launch.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/render/oh_attributed_label.h"
#include "chat/render/parent_msg_cell.h"
#include "store/conv_record.h"

namespace chat {

namespace replytag {
inline constexpr int kReply = 1300;      // view: the whole reply
inline constexpr int kQuoteBox = 1301;   // view in 1300: the quote box, tap target of the jump
inline constexpr int kQuoteHead = 1302;  // label in 1301: sender and time
inline constexpr int kQuoteText = 1303;  // emoji label in 1301: quoted text
inline constexpr int kDivider = 1304;    // label in 1301: divider line
inline constexpr int kReplyText = 1305;  // emoji label in 1300: the reply text
inline constexpr int kQuoteMark = 1306;  // label in 1301: opening quotation mark
}  // namespace replytag

// What the cell shows of a quote and the heights it fills.
struct ReplyQuote {
  std::string senderName;
  std::string sendTimeDsp;
  std::string sendMsgBody;
  float senderNameHeight = 0;
  float sendMsgHeight = 0;
  float replayMsgHeight = 0;
};

struct ReplyQuoteAccess {
  // The record's quote; none when the record carries no reply model.
  std::function<std::optional<ReplyQuote>(const store::ConvRecord&)> read;
  // Stores the three heights in the record's model.
  std::function<void(store::ConvRecord&, const ReplyQuote&)> storeHeights;
};
void setReplyQuoteAccess(ReplyQuoteAccess access);
ReplyQuoteAccess replyQuoteAccess();

// The face codes of a text: "[/" + letters, digits or CJK ideographs + "]"
// (single backslashes: the pattern must match the codes).
inline constexpr const char* kReplyEmojiPattern = R"(\[/[a-zA-Z0-9\u4e00-\u9fa5]+\])";
// The face codes the pattern finds in `text`, in order.
std::vector<std::string> replyEmojiCodes(std::string_view text);

// A label drawing face codes as inline pictures; links, telephone numbers
// and e-mail addresses are detected only when asked for.
class EmojiLabel : public OHAttributedLabel {
 public:
  EmojiLabel();
  const char* className() const override { return "MLEmojiLabel"; }
  bool detectsLinks() const { return detectsLinks_; }
  void setDetectsLinks(bool on) { detectsLinks_ = on; }
  // The text with faces as pictures (a code naming no known face stays
  // text) and, when detecting, its links.
  void setEmojiText(const std::string& text);
  const std::string& emojiText() const { return emojiText_; }

 private:
  bool detectsLinks_ = false;
  std::string emojiText_;
};

class ZRReplyToOneMsgCellTableViewCellArc : public ParentMsgCell, public OHAttributedLabelDelegate {
 public:
  explicit ZRReplyToOneMsgCellTableViewCellArc(std::string reuseIdentifier = "replyToCellID");
  const char* className() const override { return "ZRReplyToOneMsgCellTableViewCellArc"; }

  // Fills the quote's three heights and the record's msgSize (W by
  // senderNameHeight + sendMsgHeight + 11 + replayMsgHeight) and answers
  // it; zero for a record without a quote.
  static store::ConvRecord::Size getReplyToOneMsgSize(store::ConvRecord& record);
  // Lays the reply out from the heights getReplyToOneMsgSize stored.
  static void configureReplyToOneMsgCell(platform::ui::TableViewCell& cell, store::ConvRecord& record);
  void configureOwnBody(store::ConvRecord& record) override;

  // A link in the reply text opens it; other taps do nothing.
  bool attributedLabelShouldFollowLink(OHAttributedLabel& label, const std::string& url) override;
};

}  // namespace chat
