/*
 * Sizes, builds and fills the row of a reply, and handles taps on its links. The constructor
 * creates the views with zero heights; getReplyToOneMsgSize measures the texts and stores the
 * heights through the installed access; configureReplyToOneMsgCell reads them back and stacks the
 * views from top to bottom. Sizing therefore has to come before configuring for the same record.
 * Without an installed access or a quote, both steps leave the record and the views as they are.
 */
#include "chat/render/reply_msg_cell.h"

#include "chat/render/oh_attributed_label_ex.h"
#include "chat/render/oh_attributed_label_text.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "platform/installed.h"
#include "platform/link_detector.h"
#include "platform/notification_center.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "settings/font_size_util.h"

namespace chat {

namespace {

platform::Installed<ReplyQuoteAccess>& replyAccess() {
  static platform::Installed<ReplyQuoteAccess> slot;
  return slot;
}

// Measuring and label frames both start from this width, so the text wraps as it was measured. On
// a 375-point screen it is 264: 204 for the quote labels and 244 for the reply text.
double replyWidth() { return ui::Screen::bounds().size.width - 111; }

// A quote line is 25 points, or 50 when the text measures 25 or more.
float quoteLineHeight(const std::string& text, double maxWidth) {
  // The height stops at 50 for longer texts: a measured 17 gives 25, while 34 and 85 both give 50.
  const double h = talkSessionUtil::getSizeOfTextMsg(text, ui::Font::systemFont(14), maxWidth).height;
  return h < 25 ? 25.0f : 50.0f;
}

ui::Font replyFont() { return ui::Font::systemFont(settings::FontSizeUtil::getFontSize()); }

template <typename V>
V* tagged(ui::View& root, int tag) {
  // A missing view and a view of another type both come back as null.
  return dynamic_cast<V*>(root.viewWithTag(tag));
}

void setY(ui::View* view, double y) {
  if (!view) return;
  const ui::Rect f = view->frame();
  view->setFrame(ui::Rect(f.x(), y, f.width(), f.height()));
}

void setHeight(ui::View* view, double h) {
  if (!view) return;
  const ui::Rect f = view->frame();
  view->setFrame(ui::Rect(f.x(), f.y(), f.width(), h));
}

// A missing view counts as ending at 0, so the views below it are still placed.
double bottomOf(const ui::View* view) { return view ? view->frame().maxY() : 0; }

}  // namespace

void setReplyQuoteAccess(ReplyQuoteAccess access) { replyAccess().set(std::move(access)); }

ReplyQuoteAccess replyQuoteAccess() { return replyAccess().get(); }

// Match ranges count UTF-16 units, so they are cut from the UTF-16 copy and converted back one by
// one. "hi [/ok][/]" gives just "[/ok]", as the pattern needs a character after the slash.
std::vector<std::string> replyEmojiCodes(std::string_view text) {
  const std::u16string body = ui::utf8ToUtf16Lenient(text);
  std::vector<std::string> codes;
  for (const auto& m : label_text::fixedRegex(kReplyEmojiPattern).allMatches(body)) {
    const ui::TextRange r = m.range();
    codes.push_back(ui::utf16ToUtf8(std::u16string_view(body).substr(r.location, r.length)));
  }
  return codes;
}

// ---- emoji label ----

EmojiLabel::EmojiLabel() {
  setNumberOfLines(0);
  setLineBreakMode(ui::LineBreakMode::CharWrap);
  setUnderlineLinks(false);
}

// The text is built with the font the label has at this moment, so a caller sets the font first.
void EmojiLabel::setEmojiText(const std::string& text) {
  emojiText_ = text;
  // A mask of 0 switches detection off. It is set again at each call, so a change through
  // setDetectsLinks takes effect with the next text.
  setAutomaticallyAddLinksForType(detectsLinks_ ? static_cast<unsigned>(platform::LinkKind::Link) |
                                                      static_cast<unsigned>(platform::LinkKind::Phone) |
                                                      static_cast<unsigned>(platform::LinkKind::Email)
                                                : 0);
  OHAttributedLabelEx::help2GetAttributedStringWithText(text, font(), this, nullptr, kReplyEmojiPattern);
}

// ---- reply cell ----

ZRReplyToOneMsgCellTableViewCellArc::ZRReplyToOneMsgCellTableViewCellArc(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // Has to come first: it makes the body container that the finished reply is added to at the end.
  addCommonView(*this);
  const double w = replyWidth();
  const ui::Color quoteGrey = ui::Color::grey(0.6);

  auto reply = newTagged<ui::View>(replytag::kReply, ui::Rect(0, 0, w, 0));
  auto box = newTagged<ui::View>(replytag::kQuoteBox, ui::Rect(0, 0, w, 0));

  auto mark = newTagged<ui::Label>(replytag::kQuoteMark, ui::Rect(10, 10, 20, 20));
  mark->setTextColor(quoteGrey);
  ui::TextAttributes markLook;
  markLook.font = ui::Font::systemFont(27);
  markLook.baselineOffset = -5;
  mark->setAttributedText(ui::AttributedString("“", markLook));
  box->addSubview(mark);

  auto head = newTagged<ui::Label>(replytag::kQuoteHead, ui::Rect(30, 10, w - 60, 0));
  head->setTextColor(quoteGrey);
  head->setNumberOfLines(0);
  head->setFont(ui::Font::systemFont(14));
  box->addSubview(head);

  auto quoted = newTagged<EmojiLabel>(replytag::kQuoteText);
  quoted->setFrame(ui::Rect(30, 0, w - 60, 0));
  quoted->setFont(ui::Font::systemFont(14));
  quoted->setDetectsLinks(false);
  box->addSubview(quoted);

  auto divider = newTagged<ui::Label>(replytag::kDivider, ui::Rect(10, 0, w - 20, 1));
  divider->setBackgroundColor(ui::Color::lightGrayColor());
  box->addSubview(divider);
  reply->addSubview(box);

  auto text = newTagged<EmojiLabel>(replytag::kReplyText);
  text->setFrame(ui::Rect(10, 0, w - 20, 0));
  text->setFont(replyFont());
  text->setDetectsLinks(true);
  reply->addSubview(text);

  // Without a body container the views built above are released, and configuring then finds
  // nothing to fill.
  if (ui::View* body = contentView().viewWithTag(msgtag::kBody)) body->addSubview(reply);
}

// Name 25, quote 50 and reply 40 give 25 + 50 + 11 + 40 = 126, where 11 is the divider with 5
// points on both sides. The 10 above the sender line and the 10 below the reply are not counted
// here: configureMsgBody adds 20 to the body height, which makes the 146 points the layout fills.
store::ConvRecord::Size ZRReplyToOneMsgCellTableViewCellArc::getReplyToOneMsgSize(store::ConvRecord& record) {
  const auto access = replyQuoteAccess();
  std::optional<ReplyQuote> quote = access.read ? access.read(record) : std::nullopt;
  // The record keeps its earlier msgSize in this case.
  if (!quote) return {};
  const double w = replyWidth();
  quote->senderNameHeight = quoteLineHeight(quote->senderName + " " + quote->sendTimeDsp, w - 60);
  quote->sendMsgHeight = quoteLineHeight(quote->sendMsgBody, w - 60);
  quote->replayMsgHeight = static_cast<float>(talkSessionUtil::getSizeOfTextMsg(record.msg_body, replyFont(), w - 20).height);
  // Configuring takes the heights from the record's model, not from this copy, so they must be
  // stored here.
  if (access.storeHeights) access.storeHeights(record, *quote);
  const store::ConvRecord::Size size{
      w, static_cast<double>(quote->senderNameHeight) + quote->sendMsgHeight + 11 + quote->replayMsgHeight};
  record.setMsgSize(size);
  return size;
}

void ZRReplyToOneMsgCellTableViewCellArc::configureReplyToOneMsgCell(ui::TableViewCell& cell, store::ConvRecord& record) {
  const auto access = replyQuoteAccess();
  const std::optional<ReplyQuote> quote = access.read ? access.read(record) : std::nullopt;
  if (!quote) return;
  ui::View& content = cell.contentView();
  auto* reply = content.viewWithTag(replytag::kReply);
  auto* box = content.viewWithTag(replytag::kQuoteBox);
  auto* head = tagged<ui::Label>(content, replytag::kQuoteHead);
  auto* quoted = tagged<EmojiLabel>(content, replytag::kQuoteText);
  auto* divider = content.viewWithTag(replytag::kDivider);
  auto* text = tagged<EmojiLabel>(content, replytag::kReplyText);
  // Relies on the tags running without a gap from kReply to kQuoteMark. configureCell has hidden
  // these views before, and a new reply view tagged outside the range would stay hidden.
  for (int tag = replytag::kReply; tag <= replytag::kQuoteMark; ++tag) {
    if (ui::View* v = content.viewWithTag(tag)) v->setHidden(false);
  }

  if (head) {
    head->setText(quote->senderName + " " + quote->sendTimeDsp);
    setHeight(head, quote->senderNameHeight);
  }
  // From here down a view starts where the one above ends, so the order of these steps matters:
  // the sender line must have its height before the quoted text is placed.
  if (quoted) {
    quoted->setEmojiText(quote->sendMsgBody);
    setY(quoted, bottomOf(head));
    setHeight(quoted, quote->sendMsgHeight);
  }
  // With a sender line of 25 and a quote of 50, the line ends at 35, the quote at 85, the divider
  // runs from 90 to 91 and the box is 96 high.
  setY(divider, bottomOf(quoted) + 5);
  setHeight(box, bottomOf(divider) + 5);
  if (text) {
    // The font size setting is read again for a reused cell, and before setEmojiText, which builds
    // the text with it.
    text->setFont(replyFont());
    text->setEmojiText(record.msg_body);
    setY(text, box ? box->frame().height() : 0);
    setHeight(text, quote->replayMsgHeight);
    // The delegate is set here and not in the constructor, because shared_from_this needs a cell
    // already owned by a shared_ptr. Another cell type gets the text without this delegate.
    if (auto* self = dynamic_cast<ZRReplyToOneMsgCellTableViewCellArc*>(&cell)) {
      text->setDelegate(std::static_pointer_cast<ZRReplyToOneMsgCellTableViewCellArc>(self->shared_from_this()));
    }
  }
  if (reply) {
    // A received reply starts 10 points in; a sent one at 0, also in a cell
    // that showed a received reply before.
    const ui::Rect f = reply->frame();
    reply->setFrame(ui::Rect(record.msg_flag == 1 ? 10 : 0, f.y(), f.width(), bottomOf(text) + 10));
  }
}

void ZRReplyToOneMsgCellTableViewCellArc::configureOwnBody(store::ConvRecord& record) {
  configureReplyToOneMsgCell(*this, record);
}

// Answers false on both paths, so the label is told not to open the address itself; a web link
// leaves as a notification instead.
bool ZRReplyToOneMsgCellTableViewCellArc::attributedLabelShouldFollowLink(OHAttributedLabel& label,
                                                                           const std::string& url) {
  // Only a web link is followed: the whole text detected as one link, not
  // a telephone number or a mail address.
  const unsigned all = static_cast<unsigned>(platform::LinkKind::Link) | static_cast<unsigned>(platform::LinkKind::Phone) |
                       static_cast<unsigned>(platform::LinkKind::Email);
  const auto detected = platform::detectLinks(url, all);
  // The link must start at 0 and cover the whole string. The length is compared in UTF-16 units,
  // as a byte count would differ for non-ASCII text.
  const bool isLink = detected.size() == 1 && detected.front().kind == platform::LinkKind::Link &&
                      detected.front().location == 0 && detected.front().length == ui::utf8ToUtf16Lenient(url).size();
  if (!isLink) return false;  // telephone numbers and addresses do nothing
  platform::NotificationCenter::defaultCenter().post(OPEN_WEB_NOTIFICATION, platform::Value(url));
  return false;
}

}  // namespace chat
