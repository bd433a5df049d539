/*
 * Draws one row of the conversation list and of the search results: logo, title, time, a one-line
 * preview, unread badge and mute icon, plus a menu uncovered by swiping. The cell's width has to
 * be set before the subviews are built, because frames are computed from it, and one of the two
 * configuration paths then fills them from a conversation. For the preview, the cell hands text,
 * fonts, colours and width to a small view that lays out coloured runs first and paints them
 * later. The swipe slides the opaque front view over a button strip, with two flags holding the
 * settled state and the pending decision.
 */
#include "conversations/query_result_cell.h"

#include <algorithm>
#include <cstdio>

#include "broadcast/robot_answer.h"
#include "chat/render/face_util.h"
#include "chat/render/message_view.h"
#include "chat/render/msg_kind_text.h"
#include "foundation/build_switches.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/msg_util.h"
#include "foundation/ui/merged_group_logo.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/user_defaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/text_utf16.h"
#include "store/msg_search.h"

namespace conversations {

namespace {

namespace UIAdapterUtil = foundation::UIAdapterUtil;
namespace StringUtil = foundation::StringUtil;
namespace NewMsgNumberUtil = foundation::NewMsgNumberUtil;

constexpr const char* kEllipsis = "...";
constexpr double kMenuAnimation = 0.2;
constexpr double kMenuSide = 64;
constexpr double kOpenVelocity = 100;
constexpr ui::Color kTimeColor = ui::Color::rgb255(178, 178, 178);
constexpr ui::Color kDetailColor = ui::Color::rgb255(155, 155, 155);
constexpr ui::Color kSearchHitColor = ui::Color::rgba(0.247, 0.709, 0.031);
constexpr ui::Color kMoreColor = ui::Color::rgb255(204, 204, 204);
constexpr ui::Color kDeleteColor = ui::Color::rgb255(235, 70, 69);

// ---- Text helpers (UTF-16 units, grapheme steps, ASCII case ignored) -------

double textWidth(std::u16string_view text, const ui::Font& font) {
  // Summing one grapheme at a time gives the same widths that display() and drawRect() step by, so
  // the trimming decision agrees with the later layout.
  auto measurer = ui::textMeasurer();
  double w = 0;
  for (const ui::TextRange& g : ui::graphemeRanges(text)) {
    w += measurer->advance(ui::utf16ToUtf8(text.substr(g.location, g.length)), font);
  }
  return w;
}

bool hasPrefix(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::string fmtCount(const std::string& title, int count) {
  return title + "(" + std::to_string(count) + ")";
}

// The send states that still show the spinner picture.
bool isSendingState(std::int32_t flag) {
  // Flag 1 never gets here, since configDetail treats it as sent. Any value not in this list, such
  // as 3, gives the failure picture.
  return flag == 0 || flag == 2 || flag == 4 || flag == 6 || flag == 7;
}

// Guards both a missing record and an empty body, so callers may dereference last_record once this
// is true.
bool hasBody(const store::Conversation& conv) { return conv.last_record && !conv.last_record->msg_body.empty(); }

// The preview of the last message by its type, a robot answer's mapped to
// the ordinary type it shows as first (which may rewrite its body).
std::string contentOf(store::ConvRecord& record) {
  // The list reads its last records without the display steps: a robot
  // answer gets its model here, else its XML body would be the preview.
  store::applyRobotAndTextSteps(record);
  // The steps above change the record itself, which the conversation shares by pointer, so even a
  // caller holding a const Conversation sees its last record modified.
  return chat::msgKindText(broadcast::getIMMsgTypeOfRobotRecord(record), record, chat::KindTextUse::ListPreview);
}

// The swipe: horizontal movement must exceed vertical to begin; the BelSar
// build swipes nothing while the list is being edited.
class SwipeGuard : public ui::GestureRecognizerDelegate {
 public:
  // Recognizers other than a pan pass straight through. For a pan the comparison is strict: a
  // movement of (5, 5) or no movement at all does not begin the swipe, which leaves vertical drags
  // to the table.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    if (UIAdapterUtil::isBelSarApp()) {
      if (foundation::UserDefaults::getSessionIsEdit().stringValue() == "是") return false;
    }
    const ui::Point t = pan->translationInView(pan->view());
    return std::abs(t.x) > std::abs(t.y);
  }
};

}  // namespace

// ---- LastRecordView ------------------------------------------------------------

LastRecordView::LastRecordView() { setBackgroundColor(ui::Color::clearColor()); }

// Turns msgBody into positioned runs for drawRect(). Text, special text, fonts, colours and
// maxWidth must be set before the call, and it has to be called again after any of them changes.
// The frame's width is overwritten with maxWidth here.
void LastRecordView::display() {
  ui::Rect f = frame();
  f.size.width = maxWidth;
  setFrame(f);
  runs_.clear();

  const std::u16string ellipsis = u"...";
  const double e = textWidth(ellipsis, textFont);
  // Room for an ellipsis is held back from the start, so it fits wherever the text is cut. With
  // maxWidth 200 and an ellipsis 12 wide the limit is 188: a character 10 wide at x 180 would end
  // at 190, so the ellipsis goes at 180 instead and ends at 192.
  const double limit = maxWidth - e;
  std::u16string body = ui::utf8ToUtf16Lenient(msgBody);
  const std::u16string special = ui::utf8ToUtf16Lenient(specialStr);

  // A match deep in the text: drop characters before it so it stays in view.
  if (!special.empty()) {
    const auto hits = chat::MessageView::matchRanges(body, special);
    // A hit at location 0 has nothing in front of it to drop.
    if (!hits.empty() && hits.front().location >= 1) {
      const std::size_t p = hits.front().location;
      std::u16string lead = body.substr(0, hits.front().end());
      const std::u16string tail = body.substr(hits.front().end());
      const double s = textWidth(special, textFont);
      // Two ellipses are subtracted because the trimmed body starts with one and may be cut with
      // another at the end.
      if (s + textWidth(lead, textFont) >= maxWidth - 2 * e) {
        std::size_t removed = 0;
        do {
          const auto graphemes = ui::graphemeRanges(lead);
          // Whole graphemes are erased, so a surrogate pair or a combined character is never
          // split. The loop stops once p units are gone, which is where the hit begins, so the hit
          // itself is kept even if it is still too wide.
          lead.erase(0, graphemes.front().length);
          removed += graphemes.front().length;
        } while (removed < p && s + textWidth(lead, textFont) >= maxWidth - 2 * e);
        body = ellipsis + lead + tail;
      }
    }
  }
  shownBody_ = ui::utf16ToUtf8(body);

  auto measurer = ui::textMeasurer();
  double x = 0;
  auto addEllipsis = [&] { runs_.push_back({Run::Kind::Ellipsis, kEllipsis, x, textColor}); };
  // Splits the body into face codes and plain text. Emoji advance by a fixed step, text by
  // measured widths, and the first piece that passes the limit ends the whole layout through the
  // return of addEllipsis().
  for (const std::string& piece : chat::MessageView::getImageRange(shownBody_)) {
    if (chat::FaceUtil::isFaceCode(piece)) {
      if (x + kEmojiFit > limit) return addEllipsis();
      runs_.push_back({Run::Kind::Emoji, piece, x, textColor});
      x += kEmojiAdvance;
      continue;
    }
    const std::u16string text = ui::utf8ToUtf16Lenient(piece);
    // Hits are searched again within each piece because the offsets have to be relative to that
    // piece. Special text interrupted by a face code is therefore not coloured.
    const auto hits = chat::MessageView::matchRanges(text, special);
    auto inHit = [&](std::size_t at) {
      return std::any_of(hits.begin(), hits.end(), [&](const ui::TextRange& r) { return r.contains(at); });
    };
    for (const ui::TextRange& g : ui::graphemeRanges(text)) {
      const std::string ch = ui::utf16ToUtf8(std::u16string_view(text).substr(g.location, g.length));
      const double w = measurer->advance(ch, textFont);
      if (x + w > limit) return addEllipsis();
      const ui::Color colour = inHit(g.location) ? specialColor : textColor;
      // Characters of one colour in a row make one run.
      if (!runs_.empty() && runs_.back().kind == Run::Kind::Text && runs_.back().color == colour &&
          runs_.back().x + runs_.back().width == x) {
        runs_.back().text += ch;
        runs_.back().width += w;
      } else {
        runs_.push_back({Run::Kind::Text, ch, x, colour, w});
      }
      x += w;
    }
  }
}

void LastRecordView::drawRect(ui::Context& context, const ui::Rect& /*rect*/) const {
  auto measurer = ui::textMeasurer();
  for (const Run& run : runs_) {
    if (run.kind == Run::Kind::Emoji) {
      // A code that names no shipped face leaves its square empty.
      const ui::Image face = chat::FaceUtil::faceImage(run.text);
      // Emoji are drawn at the top of the view in a square of kEmojiSide, independent of the text
      // font.
      if (!face.isNull()) context.drawImage(face, ui::Rect(run.x, 0, kEmojiSide, kEmojiSide));
      continue;
    }
    // Character by character, at the places the layout measured.
    double x = run.x;
    const std::u16string text = ui::utf8ToUtf16Lenient(run.text);
    for (const ui::TextRange& g : ui::graphemeRanges(text)) {
      const std::string ch = ui::utf16ToUtf8(std::u16string_view(text).substr(g.location, g.length));
      context.drawText(ch, ui::Point(x, 0), textFont, run.color);
      // Advances by the same per-character measure as display(). Changing textFont without laying
      // out again would move characters away from the run positions.
      x += measurer->advance(ch, textFont);
    }
  }
}

// ---- QueryResultCell ---------------------------------------------------------

QueryResultCell::QueryResultCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

QueryResultCell::~QueryResultCell() = default;

// Decides where the unread badge lives: on the logo in the VESK build, otherwise in badgeHolder_
// at the right edge. badgeHolder_ stays null in the first case, which is why configRcvFlagView
// tests it.
bool QueryResultCell::isUnreadNumDisplayOnLogo() { return UIAdapterUtil::isVESKApp(); }

double QueryResultCell::logoWidth() const { return logo_ ? logo_->frame().width() : 0; }
double QueryResultCell::logoTop() const { return logo_ ? (kRowHeight - logo_->frame().height()) / 2 : 0; }
// The 30 is the 10 left of the logo, the 10 between logo and text and the 10 at the right edge.
// For a cell 320 wide with a logo of 44, text starts at 64 and gets 246, ending at 310.
double QueryResultCell::getContentWidth() const { return cellWidth - logoWidth() - 30; }

// Builds the subviews once per cell. cellWidth must be set first, as the front view, time label
// and menu strip take their frames from it; the configuration methods and the swipe code use these
// views without checking for them.
void QueryResultCell::initSubView() {
  cellView_ = std::make_shared<ui::View>(ui::Rect(0, 0, cellWidth, kRowHeight));
  cellView_->setBackgroundColor(ui::Color::whiteColor());
  contentView().addSubview(cellView_);

  auto logo = foundation::UserDisplayUtil::getUserLogoView();
  logo_ = logo;
  logo_->setTag(kLogoTag);
  logo_->setUserInteractionEnabled(false);
  const double h = logo_->frame().height();
  const double top = (kRowHeight - h) / 2;
  logo_->setFrame(ui::Rect(10, top, logo_->frame().width(), h));
  initGroupLogoView(*logo_);
  if (isUnreadNumDisplayOnLogo()) NewMsgNumberUtil::addNewMsgNumberView(*logo_);
  cellView_->addSubview(logo_);

  const double x = logo_->frame().width() + 20;
  name_ = std::make_shared<ui::Label>(ui::Rect(x, top, 200, 24));
  name_->setTag(kNameTag);
  name_->setFont(foundation::FontUtil::getTitleFontOfConvList());
  name_->setBackgroundColor(ui::Color::clearColor());
  cellView_->addSubview(name_);

  time_ = std::make_shared<ui::Label>(ui::Rect(cellWidth - 60, top, 50, 24));
  time_->setTag(kTimeTag);
  time_->setAdjustsFontSizeToFitWidth(true);
  time_->setFont(foundation::FontUtil::getLastMsgTimeFontOfConvList());
  time_->setBackgroundColor(ui::Color::clearColor());
  time_->setTextColor(kTimeColor);
  time_->setTextAlignment(ui::TextAlignment::Right);
  cellView_->addSubview(time_);

  sendState_ = std::make_shared<ui::ImageView>(ui::Rect(x, top + 24, 24, 24));
  sendState_->setTag(kSendStateTag);
  cellView_->addSubview(sendState_);

  detail_ = std::make_shared<LastRecordView>();
  detail_->setFrame(ui::Rect(x, top + 29, 200, 24));
  detail_->setTag(kDetailTag);
  cellView_->addSubview(detail_);
  // These defaults are the resting place of the preview line. The configuration methods start from
  // them each time, so a shift made for one row does not carry over to the next.
  defaultDetailX = static_cast<float>(x);
  defaultDetailY = static_cast<float>(top + 26);
  defaultDetailHeight = 24;

  noAlarm_ = std::make_shared<ui::ImageView>(StringUtil::getImageByResName("no_alarm_gray"));
  noAlarm_->setTag(kNoAlarmTag);
  const ui::Size icon = noAlarm_->frame().size;
  noAlarm_->setFrame(ui::Rect(0, (top + 26) + (24 - icon.height) / 2 - 2, icon.width, icon.height));
  noAlarm_->setHidden(true);
  cellView_->addSubview(noAlarm_);

  if (!isUnreadNumDisplayOnLogo()) {
    // Starts with zero width; configRcvFlagView gives it the badge's width once there is a number
    // to show.
    badgeHolder_ = std::make_shared<ui::View>(ui::Rect(0, top + 26, 0, 24));
    badgeHolder_->setTag(kBadgeHolderTag);
    NewMsgNumberUtil::addNewMsgNumberView(*badgeHolder_);
    cellView_->addSubview(badgeHolder_);
  }

  UIAdapterUtil::customSelectBackgroundOfCell(*this);

  contextMenuView_ = std::make_shared<ui::View>(ui::Rect(0, 0, cellWidth, kRowHeight));
  contextMenuView_->setBackgroundColor(cellView_->backgroundColor());
  // The menu lies under the opaque front view and is uncovered when that view slides left. It is
  // also hidden while closed.
  contentView().insertSubviewBelow(contextMenuView_, cellView_.get());
  contextMenuView_->setHidden(true);
  contextMenuHidden_ = true;
  shouldDisplayContextMenuView_ = false;
  editable_ = true;
}

std::shared_ptr<QueryResultCell> QueryResultCell::dequeueSearchCell(ui::TableView& table,
                                                                    const std::string& reuseIdentifier) {
  // A reused cell keeps the width and subviews it was built with; only a new one goes through
  // initSubView. No swipe gesture is added on this path.
  if (auto cell = std::dynamic_pointer_cast<QueryResultCell>(table.dequeueReusableCell(reuseIdentifier))) return cell;
  auto cell = std::make_shared<QueryResultCell>(reuseIdentifier);
  cell->cellWidth = UIAdapterUtil::getTableCellContentWidth();
  cell->initSubView();
  return cell;
}

// Adds the swipe to the cell. Call it once per cell, since each call adds another recognizer.
void QueryResultCell::addCustomGesture() {
  // One guard serves all cells because it has no state of its own, and being static it outlives
  // them.
  static auto guard = std::make_shared<SwipeGuard>();
  pan_ = std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& g) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(g);
    // Measured in the cell, not in the front view: the front view moves with the finger, so
    // positions taken in it would shift under the drag.
    const double fingerX = pan.locationInView(this).x;
    const double v = pan.velocityInView(this).x;
    switch (pan.state()) {
      case ui::GestureState::Began:
        panBegan(fingerX, v);
        break;
      case ui::GestureState::Changed:
        panChanged(fingerX, v);
        break;
      case ui::GestureState::Ended:
      // A cancelled pan settles like a finished one, so the front view is never left halfway.
      case ui::GestureState::Cancelled:
        panEnded();
        break;
      default:
        break;
    }
  });
  pan_->setDelegate(guard);
  addGestureRecognizer(pan_);
}

// ---- Group logo grid -------------------------------------------------------

void QueryResultCell::initGroupLogoView(ui::View& logoView) { foundation::GroupLogoGrid::addTo(logoView); }

// Maps the index rows computed for the number of members onto the members themselves, keeping
// their order in groupLogoEmpArray.
std::vector<std::vector<std::shared_ptr<store::Emp>>> QueryResultCell::getLogoRowsAndColsOfConv(
    const store::Conversation& conv) {
  std::vector<std::vector<std::shared_ptr<store::Emp>>> rows;
  for (const auto& indexes : foundation::mergedLogoRows(conv.groupLogoEmpArray.size())) {
    auto& row = rows.emplace_back();
    for (std::size_t i : indexes) row.push_back(conv.groupLogoEmpArray[i]);
  }
  return rows;
}

void QueryResultCell::configGroupLogoView(const store::Conversation& conv, ui::View& logoView) {
  settings::fillGroupLogoGrid(logoView, conv);
}

// ---- Configuring a row -------------------------------------------------------

void QueryResultCell::configCell(const store::Conversation& conv) {
  configLogo(conv);
  configConvName(conv);
  configTime(conv);
  configDetail(conv);
  configRcvFlagView(conv);
}

// Differs from configCell only in the detail step, which shows the search hit instead of the list
// preview.
void QueryResultCell::configSearchResultCell(const store::Conversation& conv) {
  configLogo(conv);
  configConvName(conv);
  configTime(conv);
  configSearchResultDetail(conv);
  configRcvFlagView(conv);
}

void QueryResultCell::configLogo(const store::Conversation& conv) {
  foundation::UserDisplayUtil::setUserLogoView(*logo_, logoConversationOf(conv));
  if (auto* sub = foundation::UserDisplayUtil::getSubLogoFromLogoView(*logo_)) {
    sub->setContentMode(ui::ContentMode::ScaleToFill);
  }
  configGroupLogoView(conv, *logo_);
  if (isUnreadNumDisplayOnLogo()) {
    // The number goes in before the badge's frame is set.
    NewMsgNumberUtil::displayNewMsgNumber(*logo_, conv.unread);
    NewMsgNumberUtil::setUnreadViewFrame(*logo_);
  }
}

void QueryResultCell::configAppLogo(const store::Conversation& conv) {
  // The app platform hands its logo over as a picture in the model.
  if (auto* sub = foundation::UserDisplayUtil::getSubLogoFromLogoView(*logo_)) {
    // Without an image in the model the logo stays as it is. configCell does not call this method,
    // and configLogo fills the same logo view, so a caller that wants the model's picture runs
    // this afterwards.
    if (auto image = conv.appModel.object<ui::Image>()) sub->setImage(*image);
  }
}

void QueryResultCell::configConvName(const store::Conversation& conv) {
  const bool group = conv.conv_type == store::kConvTypeGroup;
  // A group with a known size shows it, for example "Team(12)"; a count of 0 leaves the bare
  // title.
  name_->setText(group && conv.totalEmpCount != 0 ? fmtCount(conv.conv_title, conv.totalEmpCount) : conv.conv_title);
  if (hasPrefix(conv.conv_id, "g")) {
    name_->setFont(foundation::FontUtil::getLastMsgFontOfConvList());
  } else {
    name_->setFont(foundation::FontUtil::getTitleFontOfConvList());
    name_->setTextColor(ui::Color::blackColor());
  }
  ui::Rect f = name_->frame();
  // The time label takes the 50 before the right margin. In a cell 320 wide with a logo of 44 the
  // name gets 196 and ends at 260, exactly where the time begins.
  f.size.width = conv.displayTime ? getContentWidth() - 50 : getContentWidth();
  name_->setFrame(f);
}

void QueryResultCell::configTime(const store::Conversation& conv) {
  std::string t = conv.last_record ? conv.last_record->msg_time : "";
  // A conversation without a last message, or whose message has no time, shows when it was
  // created.
  if (t.empty()) t = conv.create_time;
  time_->setText(StringUtil::getLastMessageDisplayTime(t));
  time_->setHidden(!conv.displayTime);
  ui::Rect f = time_->frame();
  f.origin.x = cellWidth - 60;
  time_->setFrame(f);
}

void QueryResultCell::configDetail(const store::Conversation& conv) {
  const std::shared_ptr<store::ConvRecord>& last = conv.last_record;
  // No last message counts as sent, so an empty conversation shows no status icon. It also lets
  // the code below read last->send_flag whenever sent is false.
  const bool sent = !last || last->send_flag == 1;
  sendState_->setHidden(sent);
  if (!sent) {
    sendState_->setFrame(ui::Rect(defaultDetailX, 40, 19, 19));
    sendState_->setImage(StringUtil::getImageByResName(isSendingState(last->send_flag) ? "sending_status" : "send_fail"));
  }
  detail_->textFont = foundation::FontUtil::getLastMsgFontOfConvList();
  detail_->textColor = kDetailColor;

  const bool group = conv.conv_type == store::kConvTypeGroup;
  const bool body = hasBody(conv);
  std::string prefix;
  // The sender's name is put in front only in groups, and not for group notices or when the name
  // is empty.
  if (group && body && last->msg_type != store::kMsgTypeGroupInfo && !last->emp_name().empty()) {
    prefix = last->emp_name() + ":";
  }
  const std::string content = body ? contentOf(*last) : "";

  std::string special;
  std::string preview;
  // Order of precedence: a mention in a group, then an unsent draft, then the plain last message.
  // A mention flag on a conversation without a body falls through to the draft. Only the first two
  // set special, so an ordinary preview has no red part.
  if (body && group && conv.is_tip_me) {
    special = StringUtil::getLocalizableString("someone_at_me");
    preview = special + prefix + content;
  } else if (!conv.lastInput_msg.empty()) {
    special = StringUtil::getLocalizableString("draft");
    preview = special + conv.lastInput_msg;
  } else if (body) {
    preview = prefix + content;
  }
  detail_->specialStr = special;
  detail_->specialColor = ui::Color::redColor();
  detail_->msgBody = preview;

  double width = getContentWidth();
  // Leaves 50 at the right for the mute icon or the badge. Unread messages count only when the
  // badge is not on the logo.
  if ((conv.displayRcvMsgFlag && conv.recv_flag == 1) || (!isUnreadNumDisplayOnLogo() && conv.unread >= 1)) {
    width -= 50;
  }
  ui::Rect f(defaultDetailX, defaultDetailY, width, defaultDetailHeight);
  if (!sent) {
    // Makes room for the 19-wide status icon. With a content width of 246, a muted row has 196;
    // unsent, it starts 24 further right with 172, so the right end stays the same. The frame
    // still has the wider value here, and display() narrows it to maxWidth.
    f.origin.x += 24;
    width -= 24;
  }
  detail_->setFrame(f);
  detail_->maxWidth = width;
  detail_->display();
}

void QueryResultCell::configSearchResultDetail(const store::Conversation& conv) {
  sendState_->setHidden(true);
  detail_->specialColor = kSearchHitColor;
  detail_->specialStr = conv.specialStr;
  const bool group = conv.conv_type == store::kConvTypeGroup;
  if (hasBody(conv)) {
    // A robot's answer is stored as markup: its hit shows what the list shows.
    std::string body = conv.last_record->robotModel ? contentOf(*conv.last_record) : conv.last_record->msg_body;
    // Line breaks become spaces because the preview has a single line. The replacement works on a
    // copy, so the stored body keeps its breaks.
    std::replace_if(body.begin(), body.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    detail_->msgBody = body;
    detail_->textFont = foundation::FontUtil::getLastMsgFontOfConvList();
    detail_->textColor = ui::Color::darkGrayColor();
    detail_->setFrame(ui::Rect(defaultDetailX, defaultDetailY, getContentWidth(), defaultDetailHeight));
    name_->setHidden(false);
  } else {
    // With no message to show, the title moves to the detail view, centred in the row, where the
    // search text in it can be coloured. The name label is hidden so that the title does not
    // appear twice; the other branch shows it again for a reused cell.
    name_->setHidden(true);
    // Entries that are not chats (an app's pushes, broadcasts) have no
    // display title of their own: their stored title names them.
    std::string title = conv.getConvTitle();
    if (title.empty()) title = conv.conv_title;
    detail_->msgBody = group && conv.totalEmpCount != 0 ? fmtCount(title, conv.totalEmpCount) : title;
    detail_->textFont = foundation::FontUtil::getTitleFontOfConvList();
    detail_->textColor = ui::Color::blackColor();
    detail_->setFrame(ui::Rect(defaultDetailX, (kRowHeight - 24) / 2, getContentWidth(), defaultDetailHeight));
  }
  detail_->maxWidth = getContentWidth();
  // Comes last, since the layout reads the font, colours, text and width set above.
  detail_->display();
}

void QueryResultCell::configRcvFlagView(const store::Conversation& conv) {
  double holderWidth = 0;
  if (badgeHolder_) {
    NewMsgNumberUtil::displayNewMsgNumber(*badgeHolder_, conv.unread);
    if (conv.unread != 0) {
      // Read only after displayNewMsgNumber has run, so the width belongs to the current number.
      // The holder is then aligned to end 10 before the cell's right edge.
      const ui::View* badge = badgeHolder_->viewWithTag(NewMsgNumberUtil::kBadgeTag);
      holderWidth = badge ? badge->frame().width() : 0;
      ui::Rect f = badgeHolder_->frame();
      f.size.width = holderWidth;
      f.origin.x = cellWidth - 10 - holderWidth;
      badgeHolder_->setFrame(f);
    }
  }
  const bool off = conv.displayRcvMsgFlag && conv.recv_flag == 1;
  noAlarm_->setHidden(!off);
  if (!off) return;
  ui::Rect f = noAlarm_->frame();
  // The icon sits left of the badge with a gap of 5. In a cell 320 wide with a 12-wide icon and a
  // 20-wide badge, the badge starts at 290 and the icon at 273; with nothing unread the icon
  // starts at 298. When the badge is on the logo, holderWidth is 0 but an unread row still keeps
  // the 5.
  f.origin.x = conv.unread < 1 ? cellWidth - 10 - f.width() : cellWidth - 10 - f.width() - 5 - holderWidth;
  noAlarm_->setFrame(f);
}

// ---- Swipe menu ------------------------------------------------------------------

void QueryResultCell::setMoreOptionsButtonTitle(const std::string& title) {
  // Needs initSubView to have run, because ensureButtons creates no button without the menu view.
  moreOptionsButtonTitle_ = title;
  ensureButtons();
  moreButton_->setTitle(title);
  setNeedsLayout();
}

void QueryResultCell::setDeleteButtonTitle(const std::string& title) {
  // An empty title is ignored and the present one kept. The title is stored even while the row is
  // not editable.
  if (title.empty()) return;
  deleteButtonTitle_ = title;
  ensureButtons();
  if (deleteButton_) deleteButton_->setTitle(title);
  setNeedsLayout();
}

void QueryResultCell::setEditable(bool editable) {
  editable_ = editable;
  // Removing the button, rather than hiding it, also takes its width out of menuWidth(), so the
  // menu opens only as far as the remaining button.
  if (!editable_ && deleteButton_) {
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
  }
  ensureButtons();
  setNeedsLayout();
}

// Creates whichever buttons are missing and leaves existing ones alone, so it may be called
// repeatedly. The delete button exists only while the row is editable.
void QueryResultCell::ensureButtons() {
  if (!contextMenuView_) return;
  if (!moreButton_) {
    moreButton_ = std::make_shared<ui::Button>();
    moreButton_->setBackgroundColor(kMoreColor);
    moreButton_->setTitle(moreOptionsButtonTitle_);
    moreButton_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) {
      // The delegate is looked up at the tap, so it may be set or changed after the button was
      // made.
      if (auto d = delegate()) d->contextMenuCellDidSelectMoreOption(*this);
    });
    contextMenuView_->addSubview(moreButton_);
  }
  if (editable_ && !deleteButton_) {
    deleteButton_ = std::make_shared<ui::Button>();
    deleteButton_->setBackgroundColor(kDeleteColor);
    if (UIAdapterUtil::isVESKApp()) {
      deleteButton_->setTitle(deleteButtonTitle_.empty() ? StringUtil::getLocalizableString("delete")
                                                         : deleteButtonTitle_);
      deleteButton_->setTitleColor(ui::Color::whiteColor());
    } else {
      deleteButton_->setImage(StringUtil::getImageByResName("cellMenueDelete.png"));
    }
    deleteButton_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) {
      auto d = delegate();
      if (d && d->implementsDeleteOption()) d->contextMenuCellDidSelectDeleteOption(*this);
    });
    contextMenuView_->addSubview(deleteButton_);
  }
}

// Uses the buttons' current frames, which are zero until layoutSubviews has placed them. The swipe
// code therefore calls layoutIfNeeded() first.
double QueryResultCell::menuWidth() const {
  const double more = moreButton_ ? moreButton_->frame().width() : 0;
  const double del = deleteButton_ ? deleteButton_->frame().width() : 0;
  return more + del;
}

void QueryResultCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  if (!contextMenuView_) return;
  ensureButtons();
  const ui::Rect b = contentView().bounds();
  contextMenuView_->setFrame(ui::Rect(0, 0, b.width(), b.height()));
  // The VESK build has square buttons as tall as the row; the others use a fixed width. In a row
  // 320 wide with a side of 64, delete starts at 256 and more at 192; without delete, more moves
  // to 256.
  const double side = UIAdapterUtil::isVESKApp() ? b.height() : kMenuSide;
  double delWidth = 0;
  if (deleteButton_) {
    deleteButton_->setFrame(ui::Rect(b.width() - side, 0, side, b.height()));
    delWidth = side;
  }
  moreButton_->setFrame(ui::Rect(b.width() - side - delWidth, 0, side, b.height()));
}

void QueryResultCell::panBegan(double fingerX, double velocityX) {
  // Only notes the starting point and informs the delegate; nothing moves until panChanged.
  initialTouchPositionX_ = fingerX;
  auto d = delegate();
  if (!d) return;
  if (velocityX > 0) {
    d->contextMenuWillHideInCell(*this);
  } else {
    d->contextMenuDidShowInCell(*this);
  }
}

void QueryResultCell::panChanged(double fingerX, double velocityX) {
  // Opening needs the delegate's consent, and no delegate means no. contextMenuHidden_ changes
  // only when a swipe settles, so the question is repeated for each leftward or motionless change
  // of the opening drag.
  if (velocityX <= 0 && contextMenuHidden_) {
    auto d = delegate();
    if (!d || !d->shouldShowMenuOptionsViewInCell(*this)) return;
  }
  layoutIfNeeded();
  // Goes to the base class on purpose: the override in this class hides the menu strip when the
  // menu is closed and does nothing when it is open.
  ui::TableViewCell::setSelected(false, false);
  contextMenuView_->setHidden(false);
  const double menu = menuWidth();
  ui::Rect f = cellView_->frame();
  // Moves by the step since the last event and clamps between closed and kBounce beyond fully
  // open. With a menu of 128, a finger going from 200 to 120 puts the front view at -80.
  const double x = std::max(std::min(f.minX() + fingerX - initialTouchPositionX_, 0.0), -menu - kBounce);
  f.origin.x = x;
  cellView_->setFrame(f);
  initialTouchPositionX_ = fingerX;
  // Speed decides first, then position. With a menu of 128, a slow leftward drag chooses open
  // beyond -64, and a slow rightward one chooses closed once past -38.4. Anything else, including
  // zero velocity, keeps the previous choice, which panEnded then carries out.
  if (velocityX < -kOpenVelocity || (velocityX < 0 && x < -0.5 * menu)) {
    shouldDisplayContextMenuView_ = true;
  } else if (velocityX > kOpenVelocity || (velocityX > 0 && x > -0.3 * menu)) {
    shouldDisplayContextMenuView_ = false;
  }
}

void QueryResultCell::panEnded() { setMenuOptionsViewHidden(!shouldDisplayContextMenuView_, true); }

// Settles the menu open or closed, whatever position the drag left. The delegate is told even if
// the state was already the same, and completion runs before returning, so with animation it does
// not wait for the slide to end.
void QueryResultCell::setMenuOptionsViewHidden(bool hidden, bool animated, std::function<void()> completion) {
  layoutIfNeeded();
  ui::TableViewCell::setSelected(false, false);
  const double x = hidden ? 0 : -menuWidth();
  auto move = [this, x] {
    ui::Rect f = cellView_->frame();
    f.origin.x = x;
    cellView_->setFrame(f);
  };
  // Both flags are set before the animation starts, so its completion handler and the next drag
  // see the new state.
  contextMenuHidden_ = hidden;
  shouldDisplayContextMenuView_ = !hidden;
  if (!hidden) contextMenuView_->setHidden(false);
  if (animated) {
    // The buttons stay visible while the front view slides back over them.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::animate(kMenuAnimation, move, [this, weak](bool) {
      // The lock comes first because the cell may be gone when the animation ends. The flag is
      // then checked again, so a menu reopened during the closing slide is not hidden.
      if (weak.lock() && contextMenuHidden_) contextMenuView_->setHidden(true);
    });
  } else {
    ui::performWithoutAnimation(move);
    if (hidden) contextMenuView_->setHidden(true);
  }
  if (auto d = delegate()) {
    if (hidden) {
      d->contextMenuDidHideInCell(*this);
    } else {
      d->contextMenuDidShowInCell(*this);
    }
  }
  if (completion) completion();
}

void QueryResultCell::setSelected(bool selected, bool animated) {
  // An open menu blocks selection; setHighlighted follows the same rule.
  if (contextMenuView_ && !contextMenuHidden_) return;
  if (contextMenuView_) contextMenuView_->setHidden(true);
  ui::TableViewCell::setSelected(selected, animated);
}

void QueryResultCell::setHighlighted(bool highlighted, bool animated) {
  if (contextMenuView_ && !contextMenuHidden_) return;
  if (contextMenuView_) contextMenuView_->setHidden(true);
  ui::TableViewCell::setHighlighted(highlighted, animated);
}

void QueryResultCell::prepareForReuse() {
  ui::TableViewCell::prepareForReuse();
  // Closes without animation, so the next row does not appear with its front view still sliding.
  // The delegate hears of this closing as of any other.
  if (cellView_ && !contextMenuHidden_) setMenuOptionsViewHidden(true, false);
}

}  // namespace conversations
