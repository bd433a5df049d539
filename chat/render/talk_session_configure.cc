// Cell configuration: fills a message cell for one record from the sizes the
// row height stored (msgSize, imageDisplay). Every view is found by tag, in
// its named parent where it has one; a view that is not there is skipped.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broadcast/robot_answer.h"
#include "broadcast/robot_dao.h"
#include "chat/render/bg_image_util.h"
#include "chat/render/image_text_cells.h"
#include "chat/render/irregular_view.h"
#include "chat/render/message_view.h"
#include "chat/render/msg_cells.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "files/encrypt_file_manege.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/resource_images.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "settings/font_size_util.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/private_chat_store.h"

namespace chat {

namespace ui = platform::ui;
using store::ConvRecord;

namespace {
namespace cfg {

// Null for a null parent, a missing view or a view of another type, so lookups can be chained and
// tested once at the end.
template <typename V = ui::View>
V* tagged(ui::View* parent, int tag) {
  if (!parent) return nullptr;
  return dynamic_cast<V*>(parent->viewWithTag(tag));
}

template <typename V = ui::View>
V* inContent(ui::TableViewCell& cell, int tag) {
  return cfg::tagged<V>(&cell.contentView(), tag);
}

// Body views live in the body container; cells without one keep them in the
// content view.
template <typename V = ui::View>
V* inBody(ui::TableViewCell& cell, int tag) {
  ui::View* body = cfg::inContent(cell, msgtag::kBody);
  return cfg::tagged<V>(body ? body : &cell.contentView(), tag);
}

template <typename V = ui::View>
V* inStatus(ui::TableViewCell& cell, int tag) {
  return cfg::tagged<V>(cfg::inContent(cell, msgtag::kStatus), tag);
}

void show(ui::View* view) {
  if (view) view->setHidden(false);
}
void place(ui::View* view, const ui::Rect& frame) {
  if (view) view->setFrame(frame);
}
// A missing view reads as an empty rectangle, so the layout arithmetic goes on with zeros.
ui::Rect frameOf(const ui::View* view) { return view ? view->frame() : ui::Rect(); }
bool hiddenOrMissing(const ui::View* view) { return !view || view->isHidden(); }

// The base cell's steps count any non-1 direction as sent; the body steps
// count any non-zero one as received.
bool received(const ConvRecord& r) { return r.msg_flag == 1; }
bool bodyReceived(const ConvRecord& r) { return r.msg_flag != 0; }
bool mass(const ConvRecord& r) { return r.recordType == 2; }

ui::Size sizeOf(const ConvRecord& r) {
  const ConvRecord::Size s = r.msgSize();
  return {s.width, s.height};
}

double screenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

ui::Size measure(std::string_view text, double fontSize) {
  return ui::textMeasurer()->measure(text, ui::Font::systemFont(fontSize));
}

// Dark text for a received bubble and white for a sent one, by the body's reading of the
// direction.
ui::Color textColorOf(const ConvRecord& r) {
  return bodyReceived(r) ? ui::Color::rgb255(51, 51, 51) : ui::Color::whiteColor();
}

std::string localized(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

// The test for 0 keeps an unset robot id from matching a conversation id that reads as 0.
bool inRobotConv(const ConvRecord& r) {
  const std::int32_t robotId = broadcast::RobotDAO::getDatabase().getRobotId();
  return robotId != 0 && platform::longLongValueOf(r.conv_id) == robotId;
}

// Null when the record has no robot model or one of another type; callers test it before use.
std::shared_ptr<const broadcast::RobotResponseModel> robotOf(const ConvRecord& r) {
  return std::dynamic_pointer_cast<const broadcast::RobotResponseModel>(r.robotModel);
}

std::size_t robotEntries(const ConvRecord& r) { return r.robotModel ? r.robotModel->imgtxtCount() : 0; }

// In multi-select a received row's head moves right by this much, making
// room for the tick box at the row's left edge.
constexpr double kEditShift = 40;
// A sent row answers 0 even in multi-select, because its head stays where it is.
double editShift(const ConvRecord& r) { return r.isEdit && received(r) ? kEditShift : 0; }

// The article list's width. A received article row (list or card) in
// multi-select gives up the tick box's room, so its bubble keeps its right
// edge instead of running off the screen.
double imgtxtWidth(const ConvRecord& r) { return screenWidth() - 40 - 70 - editShift(r); }

// Pictures, videos and maps are drawn without a bubble image, cut to the
// bubble's outline with its tail at y 15…21 (tip at 18) on the sender's
// side.
constexpr double kOutlineTailWidth = 7;

// Clips the view to a bubble shape computed from msgSize in the view's own coordinates, so the
// callers give the view that size as its frame first.
void drawAsOutline(ui::TableViewCell& cell, IrregularView& view, const ConvRecord& r, ui::Image image) {
  const ui::Size s = cfg::sizeOf(r);
  const double w = s.width, h = s.height;
  view.setBackgroundColor(ui::Color::whiteColor());
  view.setShadowColor(ui::Color::blackColor());
  view.setShadowOffset({0, 0});
  view.setShadowOpacity(1);
  view.setImage(std::move(image));
  if (cfg::bodyReceived(r)) {
    const double t = kOutlineTailWidth;
    // For 100 by 80 the body spans x 7 to 100 and the tail points left to (0, 18).
    view.setTrackPoints({{t, 0}, {w, 0}, {w, h}, {t, h}, {t, 21}, {0, 18}, {t, 15}});
  } else {
    // The mirror case: for a width of 100 the body ends at 93 and the tail reaches (100, 18).
    const double r = w - kOutlineTailWidth;
    view.setTrackPoints({{0, 0}, {r, 0}, {r, 15}, {w, 18}, {r, 21}, {r, h}, {0, h}});
  }
  view.setCornerRadius(3);
  view.setMask();
  // Just the pictures are removed. The bubble views keep their place, since the status area and
  // the receipt tip are positioned from the bubble's frame.
  for (int tag : {msgtag::kSndBubble, msgtag::kRcvBubble}) {
    if (auto* bubble = cfg::inContent<ui::ImageView>(cell, tag)) {
      bubble->setImage(ui::Image());
      bubble->setHighlightedImage(ui::Image());
    }
  }
}

// A cell that showed a picture before has lost its bubble pictures (the
// generic cell shows every kind); a body drawn in a bubble gets them back.
void restoreBubbleImage(ui::ImageView& bubble, bool sent) {
  // A bubble that still has its picture is left alone, so the pictures are fetched again just
  // after an outline body emptied it.
  if (!bubble.image().isNull()) return;
  bubble.setImage(sent ? BgImageUtil::getSndBubbleImage() : BgImageUtil::getRcvBubbleImage());
  bubble.setHighlightedImage(sent ? BgImageUtil::getSndHighlightBubbleImage()
                                  : BgImageUtil::getRcvHighlightBubbleImage());
}

// Names the kinds that go through drawAsOutline. A kind listed here that draws inside a bubble
// would show without one in a reused cell.
bool drawnAsOutline(const ConvRecord& r) {
  if (r.isPicMsg() || r.isVideoMsg()) return true;
  return r.isTextMsg() && (hasRecordModel(r.locationModel) || r.isRobotPicMsg());
}

void setLabelText(ui::TableViewCell& cell, int tag, std::string text) {
  if (auto* label = cfg::inBody<ui::Label>(cell, tag)) label->setText(std::move(text));
}

}  // namespace cfg
}  // namespace

// ---- base cell ----

void talkSessionUtil::configureCell(ui::TableViewCell& cell, ConvRecord& record) {
  // The order is fixed. Everything is hidden first; the head is placed below the date badge, the
  // bubble beside the head and the status area beside the bubble, so each step reads frames set by
  // the one before.
  hideView(cell.contentView());
  configureTime(cell, record);
  configureHead(cell, record);
  configureMsgBody(cell, record);
  configureStatus(cell, record);
}

void talkSessionUtil::hideView(ui::View& view) {
  // A button's picture and title views are its own: hidden here they would
  // stay hidden once the button is shown again (the selection tick, the
  // fail key), as the button only refreshes them on a change of its state.
  auto* button = dynamic_cast<ui::Button*>(&view);
  for (const std::shared_ptr<ui::View>& sub : view.subviews()) {
    if (button && (sub.get() == &button->imageView() || sub.get() == &button->titleLabel())) continue;
    // Spinners and the voice wave keep their hidden state here, and their subviews are not
    // visited.
    if (dynamic_cast<ui::ActivityIndicatorView*>(sub.get()) || sub->tag() == msgtag::kVoiceWave) continue;
    // Progress views become transparent instead of hidden, so it takes displayProgressView, not
    // setHidden, to bring them back.
    if (sub->tag() == msgtag::kPicProgress || sub->tag() == msgtag::kFileProgress) {
      hideProgressView(*sub);
      continue;
    }
    sub->setHidden(true);
    // Children are hidden along with their parent. Showing a badge later does not bring back a
    // label of the previous record; the label has to be shown too.
    hideView(*sub);
  }
}

void talkSessionUtil::hideProgressView(ui::View& view) { view.setAlpha(0); }
void talkSessionUtil::displayProgressView(ui::View& view) { view.setAlpha(1); }

void talkSessionUtil::configureTime(ui::TableViewCell& cell, const ConvRecord& record) {
  // The badge then stays hidden from hideView, which configureHead takes as a row without a date.
  if (!record.isTimeDisplay) return;
  const ui::Size text = cfg::measure(record.msgTimeDisplay, 12);
  // Adds 7 points left and right and 3 above and below. A text of 60 by 14 gives a badge of 74 by
  // 20, which starts at 150.5 on a 375-point screen.
  const double bw = text.width + 14, bh = text.height + 6;
  ui::View* badge = cfg::inContent(cell, msgtag::kDateBadge);
  cfg::place(badge, ui::Rect((cfg::screenWidth() - bw) / 2, 0, bw, bh));
  cfg::show(badge);
  if (auto* label = cfg::tagged<ui::Label>(badge, msgtag::kDateText)) {
    label->setText(record.msgTimeDisplay);
    label->setFrame(ui::Rect(0, 0, bw, bh));
    label->setHidden(false);
  }
}

void talkSessionUtil::configureHead(ui::TableViewCell& cell, const ConvRecord& record) {
  // A group notice is a badge without a sender, so the head stays hidden.
  if (record.msg_type == store::kMsgTypeGroupInfo) return;
  ui::View* head = cfg::inContent(cell, msgtag::kHead);
  if (!head) return;
  const bool rcv = cfg::received(record);
  // Just the size is taken from the old frame; the position is computed afresh, so a reused cell
  // can change direction.
  const ui::Size size = head->frame().size;
  const double right = cfg::screenWidth() - 20 - size.width;
  double x = rcv ? 0 : right;

  auto* check = cfg::tagged<ui::Button>(head, msgtag::kCheckMark);
  if (check) {
    check->setHidden(!record.isEdit);
    if (record.isEdit) {
      using foundation::StringUtil::getImageByResName;
      check->setImage(getImageByResName(record.isSelect ? "Selection_01_ok.png" : "Selection_01.png"));
      ui::Rect f = check->frame();
      // The mark lives in the head's coordinates and must land at x 0 of the row. A received head
      // moves to 40 and its mark to -40; a sent head at 310 has its mark at -310.
      f.origin.x = rcv ? -cfg::kEditShift : -right;
      check->setFrame(f);
      x += cfg::editShift(record);
    }
  }
  // A row without a date starts at 10; under a badge 20 points high the head starts at 30.
  const double y = cfg::hiddenOrMissing(cfg::inContent(cell, msgtag::kDateBadge))
                       ? 10
                       : cfg::inContent(cell, msgtag::kDateBadge)->frame().height() + 10;

  auto* name = cfg::tagged<ui::Label>(head, msgtag::kName);
  // The label is blanked, not skipped, so a reused cell does not show the previous sender.
  if (name) name->setText(record.isRaZevuMsg() ? std::string() : record.emp_name());

  // For other records the logo is neither replaced nor shown here.
  if (record.recordType == 0 || (record.recordType == 1 && record.msg_flag == 0)) {
    if (ui::ImageView* logo = foundation::UserDisplayUtil::getSubLogoFromLogoView(*head)) {
      logo->setImage(getEmpLogo(record, *head));
      logo->setHidden(false);
    }
  }
  head->setContentMode(ui::ContentMode::ScaleToFill);
  head->setFrame(ui::Rect(x, y, size.width, size.height));
  head->setHidden(false);

  if (name) {
    name->setHidden(!rcv);
    if (rcv) foundation::UserDisplayUtil::setNameColor(*name, record.empStatus);
  }
}

void talkSessionUtil::configureMsgBody(ui::TableViewCell& cell, ConvRecord& record) {
  if (record.msg_type == store::kMsgTypeGroupInfo) {
    configureGroupInfo(cell, record);
    return;
  }
  const bool rcv = cfg::received(record);
  // The bubble of the other direction is not touched and stays hidden from hideView.
  auto* bubble = cfg::inContent<ui::ImageView>(cell, rcv ? msgtag::kRcvBubble : msgtag::kSndBubble);
  if (bubble) {
    bubble->setHidden(false);
    // Runs before the body is configured, because drawAsOutline may empty the bubble again.
    if (!cfg::drawnAsOutline(record)) cfg::restoreBubbleImage(*bubble, !rcv);
  }
  auto* own = dynamic_cast<ParentMsgCell*>(&cell);
  // A missing body view gives 0 by 0, which the padding step turns into the smallest bubble, 70 by
  // 45.
  const auto frameSize = [&](int tag) { return cfg::frameOf(cfg::inBody(cell, tag)).size; };
  // Must choose in the same order as configureTextMsg, link text before face text; otherwise the
  // size would be read from a view that was not filled.
  const int textTag = record.isLinkText ? msgtag::kLinkText : record.isTextPic ? msgtag::kFaceText : msgtag::kText;

  // 1. The body, and the size (w, h) the bubble is built around.
  ui::Size body;
  // A text record can stand for several bodies, and the first matching branch below wins.
  // Location, cloud file and reply exclude one another already in these flags; the robot kinds do
  // not, so for them the order of the branches decides.
  const bool text = record.isTextMsg();
  const bool location = text && hasRecordModel(record.locationModel);
  const bool cloudFile = text && !location && hasRecordModel(record.cloudFileModel);
  const bool reply = text && !location && !cloudFile && hasRecordModel(record.replyOneMsgModel);
  const bool robotImgtxt = text && record.isRobotImgTxtMsg();
  const bool robotFile = text && record.isRobotFileMsg();
  const bool robotPic = text && record.isRobotPicMsg();
  auto* hyperlink = text ? dynamic_cast<HyperlinkCell*>(&cell) : nullptr;
  if (location) {
    configureLocationMsg(cell, record);
    body = frameSize(msgtag::kLocation);
  } else if (cloudFile) {
    configureFileMsg(cell, record);
    body = frameSize(msgtag::kFile);
  } else if (reply || robotImgtxt) {
    // Cells not derived from ParentMsgCell skip the hook but still get a bubble of the stored
    // size.
    if (own) own->configureOwnBody(record);
    body = cfg::sizeOf(record);
    // Gives up the same 40 points as imgtxtWidth in multi-select, so the bubble's right edge stays
    // put when the head moves.
    if (robotImgtxt) body.width -= cfg::editShift(record);
  } else if (robotFile) {
    configureFileMsg(cell, record);
    body = frameSize(msgtag::kFile);
  } else if (robotPic) {
    configurePicMsg(cell, record);
    if (own) own->configureRobotPicCell(record);
    body = frameSize(msgtag::kPic);
  } else if (hyperlink) {
    // The cell lays out its own title later through layoutBody, so the size comes from the record
    // and not from a tagged view.
    setTextMsgColor(hyperlink->titleLabel(), record);
    body = cfg::sizeOf(record);
  } else if (text) {
    configureTextMsg(cell, record);
    body = frameSize(textTag);
  } else if (record.isFileMsg()) {
    configureFileMsg(cell, record);
    body = frameSize(msgtag::kFile);
  } else if (record.isPicMsg()) {
    configurePicMsg(cell, record);
    body = frameSize(msgtag::kPic);
  } else if (record.isVideoMsg()) {
    configureVideoMsg(cell, record);
    body = frameSize(msgtag::kVideo);
  } else if (record.isRecordMsg()) {
    configureAudioMsg(cell, record);
    body = frameSize(msgtag::kVoice);
  } else if (record.isLongMsg()) {
    configureLongMsg(cell, record);
    body = frameSize(msgtag::kText);
  } else if (record.isImgtxtMsg() || record.isWikiMsg()) {
    if (record.isImgtxtMsg()) {
      configureImgtxtMsg(cell, record);
      if (!rcv) {
        if (auto* list = cfg::inBody(cell, msgtag::kImgtxtList)) list->setBackgroundColor(ui::Color::whiteColor());
      }
    } else {
      configureWikiMsg(cell, record);
    }
    // Three entries give a height of 270; without a robot model the body stays 0 by 0.
    // addImgtxtList frames the list with kRowHeight instead, so a change to the row height
    // concerns both places.
    if (record.robotModel) body = {cfg::imgtxtWidth(record), 90.0 * static_cast<double>(cfg::robotEntries(record))};
  }
  const double w = body.width, h = body.height;

  // 2. Padding and bubble.
  double px = rcv ? 15 : 10;
  double py = (record.isPicMsg() || record.isFileMsg() || location || cloudFile || robotFile) ? 8 : 10;
  double bw = w + 25;
  double base = h + 20;
  // Small bodies are centred in a bubble of at least 70 by 45, replacing the padding chosen above.
  // A received body of 20 by 18 gets py = 13.5 and a height of 45; its width of 45 grows to 70,
  // which moves px from 15 to 27.5.
  if (h + 20 < 45) {
    py = (45 - h) / 2;
    base = 45;
  }
  // A voice body of 44 points already includes its padding, so nothing is added to its height.
  const double bh = record.isRecordMsg() ? h : base;
  if (bw < 70) {
    px += (70 - bw) / 2;
    bw = 70;
  }
  const ui::Rect headFrame = cfg::frameOf(cfg::inContent(cell, msgtag::kHead));
  const double hx = headFrame.x(), hy = headFrame.y(), hw = headFrame.width();
  // A received bubble starts 5 points right of the head; a sent one ends 1 point left of it. With
  // a sent head at 310 and a bubble 125 wide, x is 184.
  const double x = rcv ? hx + hw + 5 : hx - bw - 1;
  const double y = rcv ? hy + 15.5 : hy;
  ui::Rect bubbleFrame(x, y, bw, bh);
  cfg::place(bubble, bubbleFrame);
  ui::View* container = cfg::inContent(cell, msgtag::kBody);
  // The container takes the bubble's frame, so the body positions below are relative to the
  // bubble.
  cfg::place(container, bubbleFrame);
  cfg::show(container);

  // 3. The body inside the container.
  const double sideX = rcv ? px - 13 : px + 14;
  if (location) {
    cfg::place(cfg::inBody(cell, msgtag::kLocation), ui::Rect(sideX, py - 8, w, h));
  } else if (cloudFile || robotFile || (!text && record.isFileMsg())) {
    // These frames replace the ones configureFileMsg gave, which served to report the size.
    adjustNewFileMsgCell(cell, ui::Rect(px, py, w, h), record);
  } else if (robotImgtxt) {
    cfg::place(cfg::inBody(cell, msgtag::kRobotImgtxt), ui::Rect(px + 2, py, w, h));
  } else if (hyperlink) {
    hyperlink->layoutBody(ui::Rect(px, py - 3, w, h));
  } else if (text) {
    cfg::place(cfg::inBody(cell, textTag), ui::Rect(px, py - 3, w, h));
  } else if (record.isPicMsg()) {
    cfg::place(cfg::inBody(cell, msgtag::kPic), ui::Rect(sideX, py - 8, w, h));
  } else if (record.isVideoMsg()) {
    cfg::place(cfg::inBody(cell, msgtag::kVideo), ui::Rect(rcv ? px - 13 : px + 10, py - 8, w, h));
    // The bar is placed against the lower edge of the preview: for a height of 120 and a bar of 5
    // it starts at 115.
    if (ui::View* progress = cfg::inBody(cell, msgtag::kFileProgress)) {
      const ui::Size p = progress->frame().size;
      progress->setFrame(ui::Rect(rcv ? 8 : 0, h - p.height, p.width, p.height));
    }
  } else if (record.isRecordMsg()) {
    cfg::place(cfg::inBody(cell, msgtag::kVoice), ui::Rect(px, py, w, h));
  } else if (record.isLongMsg()) {
    cfg::place(cfg::inBody(cell, msgtag::kText), ui::Rect(px, py - 3, w, h));
  } else if (record.isImgtxtMsg() || record.isWikiMsg()) {
    if (record.isLinkText) {
      // The saved frame is updated along with the view, because the receipt tip below is placed
      // from it. The container keeps the larger frame.
      bubbleFrame = rcv ? ui::Rect(x, y, bw - 5, bh - 5) : ui::Rect(x + 7, y + 2, bw - 8, bh - 9);
      cfg::place(bubble, bubbleFrame);
      cfg::place(cfg::inBody(cell, msgtag::kImgtxtList), ui::Rect(px + 50, py - 3, w, h));
    } else {
      cfg::place(cfg::inBody(cell, record.isTextPic ? msgtag::kFaceText : msgtag::kText), ui::Rect(px, py - 3, w, h));
    }
  }

  // 4. The receipt tip under the bubble.
  if ((record.isReceiptMsg() || record.isDavediMsg()) && !(record.isRaZevuMsg() && record.isRaZevuMsgOpen)) {
    // Has to run before the position is computed: it sets the badge's width, and a sent tip is
    // aligned by its right edge.
    configureReceiptTips(cell, record);
    if (ui::View* tip = cfg::inContent(cell, msgtag::kReceiptTip)) {
      double below = bubbleFrame.height();
      // The bubble behind a picture is empty and taller than the picture, so the tip is placed
      // from the picture: 100 points high puts it 104 below the top, not 120.
      if (record.isPicMsg() || robotPic) below = cfg::frameOf(cfg::inBody(cell, msgtag::kPic)).height() + 4;
      double tipY = bubbleFrame.y() + below;
      // A video's empty bubble is 20 points taller than its preview; half of that is taken back.
      if (record.isVideoMsg()) tipY -= 10;
      const double tipW = tip->frame().width();
      ui::Rect f = tip->frame();
      f.origin = {rcv ? hx + hw + 10 : hx - 5 - tipW, tipY};
      tip->setFrame(f);
    }
  }
}

void talkSessionUtil::configureReceiptTips(ui::TableViewCell& cell, const ConvRecord& record) {
  const double fontSize = record.isReceiptMsg() ? 12 : 14;
  const ui::Size text = cfg::measure(record.receiptTips, fontSize);
  const double bw = text.width + 14;
  ui::View* badge = cfg::inContent(cell, msgtag::kReceiptTip);
  // Just the size counts here; configureMsgBody moves the badge under the bubble afterwards.
  cfg::place(badge, ui::Rect(0, 0, bw, text.height + 6));
  cfg::show(badge);
  auto* label = cfg::tagged<ui::Label>(badge, msgtag::kReceiptTipText);
  if (!label) return;
  // Drawn in the font it was measured in, so the text fits its badge.
  label->setFont(ui::Font::systemFont(fontSize));
  label->setText(record.receiptTips);
  label->setFrame(ui::Rect(0, 3, bw, text.height));
  label->setHidden(false);
  const bool rcv = cfg::received(record);
  // Grey for a received receipt message, and for a received Davedi message once readNoticeFlag is
  // 1. Sent messages and a Davedi message still at another value are blue.
  const bool confirmed = (rcv && record.isReceiptMsg()) || (rcv && record.isDavediMsg() && record.readNoticeFlag == 1);
  label->setTextColor(confirmed ? getReceiptTipsColorOfInActive() : getReceiptTipsColorOfActive());
}

void talkSessionUtil::configureStatus(ui::TableViewCell& cell, const ConvRecord& record) {
  const bool rcv = cfg::received(record);
  // Reads the frame configureMsgBody has just set, so the status step cannot run before it.
  const ui::Rect b = cfg::frameOf(cfg::inContent(cell, rcv ? msgtag::kRcvBubble : msgtag::kSndBubble));
  const bool video = record.isVideoMsg();

  // The box the status area stands beside: the picture itself for bodies
  // drawn without a bubble, else the bubble.
  double x0 = b.x(), boxW = b.width(), boxH = b.height();
  // The bubble is wider than a picture, so a sent picture is measured from the bubble's right
  // edge. With the bubble at 134, 175 wide, and a picture of 150, the box starts at 159 and the
  // status area at 129.
  if (record.isPicMsg() || (record.isTextMsg() && (hasRecordModel(record.locationModel) || record.isRobotPicMsg()))) {
    const ui::Size s = cfg::sizeOf(record);
    boxW = s.width;
    boxH = s.height + 4;
    if (!rcv) x0 = b.x() + b.width() - s.width;
  } else if (video) {
    const ui::Rect v = cfg::frameOf(cfg::inBody(cell, msgtag::kVideo));
    boxW = v.width();
    boxH = v.height() + 4;
    if (!rcv) x0 = b.x() + b.width() - v.width();
  }
  // The area is 30 points wide and touches the box; a video leaves 5 points more between them.
  const double sx = rcv ? x0 + boxW + (video ? 5 : 0) : x0 - 30 - (video ? 5 : 0);
  ui::View* status = cfg::inContent(cell, msgtag::kStatus);
  cfg::place(status, ui::Rect(sx, b.y(), 30, boxH));
  cfg::show(status);

  double u = 0;
  auto* flag = cfg::tagged<ui::ImageView>(status, msgtag::kReadConfirmFlag);
  if (flag) flag->setHidden(true);
  if (record.isDavediMsg()) {
    if (flag) {
      using foundation::StringUtil::getImageByResName;
      flag->setImage(getImageByResName(rcv ? "rcv_dingxiaoxi_flag.png" : "send_dingxiaoxi_flag.png"));
      flag->setFrame(ui::Rect(5, 2, 20, 20));
      flag->setHidden(false);
    }
    // The flag covers y 2 to 22, so the other marks start at 22 below it.
    u = 22;
  }
  // Also true when the cell has no flag view. The marks are then placed from u too, which is 0
  // unless the record is a Davedi message.
  const bool flagApplies = !(flag && flag->isHidden());
  ui::View* fail = cfg::tagged(status, msgtag::kFailMark);
  ui::View* spinner = cfg::tagged(status, msgtag::kSpinner);
  const ui::Size spin = cfg::frameOf(spinner).size;

  // The first frames serve rows where the flag view exists but is hidden; otherwise the block
  // below replaces them with frames starting at u.
  if (rcv) {
    cfg::place(fail, ui::Rect(0, 5, 26, 26));
    cfg::place(spinner, ui::Rect(5, 10, spin.width, spin.height));
    cfg::show(spinner);
    ui::View* mark = cfg::tagged(status, msgtag::kNewMark);
    cfg::place(mark, ui::Rect(10, 16, 8, 8));
    if (mark) mark->setHidden(true);
    if (flagApplies) {
      cfg::place(fail, ui::Rect(2, u, 26, 26));
      cfg::place(spinner, ui::Rect((30 - spin.width) / 2, u, spin.width, spin.height));
      cfg::place(mark, ui::Rect(11, u, 8, 8));
    }
  } else {
    const bool longMsg = record.isLongMsg();
    // Centres the marks on the box, cut to whole points: in a box of 60 the 26-point fail mark
    // sits at 17 and a 20-point spinner at 20. A long message has them 48 points above the bottom
    // edge instead.
    double failY = std::trunc(longMsg ? boxH - 48 : (boxH - 26) / 2);
    double spinY = std::trunc(longMsg ? boxH - 48 : (boxH - spin.height) / 2);
    if (flagApplies) {
      // The marks move down just as far as needed to clear the flag; a position already below u is
      // kept.
      if (u > failY) failY = u;
      if (u > spinY) spinY = u;
    }
    cfg::place(fail, ui::Rect(2, failY, 26, 26));
    cfg::place(spinner, ui::Rect(0, spinY, spin.width, spin.height));
    cfg::show(spinner);
  }

  // A left time of 0 shows no countdown. The label stands 5 points above the bottom of the box,
  // and 16 bytes hold any 32-bit number with its "S".
  if (record.isRaZevuMsg() && record.raZevuMsgLeftTime != 0) {
    if (auto* countdown = cfg::tagged<ui::Label>(status, msgtag::kCountdown)) {
      ui::Rect f = countdown->frame();
      f.origin.y = boxH - f.height() - 5;
      countdown->setFrame(f);
      char text[16];
      std::snprintf(text, sizeof text, "%dS", static_cast<int>(record.raZevuMsgLeftTime));
      countdown->setText(text);
      countdown->setTextAlignment(ui::TextAlignment::Center);
      countdown->setHidden(false);
    }
  }
}

void talkSessionUtil::setTextMsgColor(ui::Label& label, const ConvRecord& record) {
  label.setTextColor(cfg::textColorOf(record));
}

ui::Color talkSessionUtil::getReceiptTipsColorOfActive() { return ui::Color::rgb255(16, 135, 247); }
ui::Color talkSessionUtil::getReceiptTipsColorOfInActive() { return ui::Color::darkGrayColor(); }
ui::Color talkSessionUtil::getBgColorOfModifyGroupNameButton() { return ui::Color::rgb255(243, 245, 242); }
ui::Color talkSessionUtil::getBgColorOfReceiptModelColor() { return ui::Color::rgba(0.4, 0.6, 0, 0.8); }
ui::Color talkSessionUtil::getHLBgColorOfReceiptModelColor() { return ui::Color::rgba(0.4, 0.8, 0, 0.8); }

// ---- bodies ----

void talkSessionUtil::configureTextMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  const bool rcv = cfg::bodyReceived(record);
  // The frame starts at the origin because configureMsgBody reads its size and then moves the view
  // into the bubble.
  const ui::Rect own(ui::Point{0, 0}, cfg::sizeOf(record));
  if (record.isLinkText) {
    if (auto* link = cfg::inBody<TextLinkView>(cell, msgtag::kLinkText)) {
      // Width and text go in before getViewSize and updateShowContent. This view gets no frame
      // from msgSize here, so the bubble is built around the size it has after these calls.
      link->setTextWidth(getTextMaxWidth(record));
      link->setTextstr(record.msg_body);
      link->setTextColor(cfg::textColorOf(record));
      link->setLinkTextColor(rcv ? ui::Color::blueColor() : ui::Color::yellowColor());
      link->getViewSize();
      link->updateShowContent();
      link->setHidden(false);
    }
  } else if (record.isTextPic) {
    if (auto* face = cfg::inBody<TextMessageView>(cell, msgtag::kFaceText)) {
      face->setFrame(own);
      face->setHidden(false);
      face->setTextColor(cfg::textColorOf(record));
      std::vector<std::string> runs;
      runs.reserve(record.textMsgArray.size());
      for (const platform::Value& run : record.textMsgArray) runs.push_back(run.stringValue());
      face->setMessage(std::move(runs));
    }
  } else if (auto* label = cfg::inBody<ui::Label>(cell, msgtag::kText)) {
    // Set at each configuration, so a reused label does not keep an earlier font.
    label->setFont(MessageView::chatFont());
    label->setFrame(own);
    label->setText(record.msg_body);
    label->setHidden(false);
    setTextMsgColor(*label, record);
  }
}

void talkSessionUtil::configureLongMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  // Uses the same label as plain text, so the generic cell can show either kind.
  auto* label = cfg::inBody<ui::Label>(cell, msgtag::kText);
  if (!label) return;
  label->setFont(MessageView::chatFont());
  label->setFrame(ui::Rect(ui::Point{0, 0}, cfg::sizeOf(record)));
  label->setText(getLongMsgText(record));
  label->setHidden(false);
  setTextMsgColor(*label, record);
}

// Reads the text from the message's file. An empty path, a failed read or an empty file falls back
// to file_name, so the row still has something to show.
std::string talkSessionUtil::getLongMsgText(const ConvRecord& record) {
  const std::string path = getLongMsgPath(record);
  if (!path.empty()) {
    if (auto data = files::EncryptFileManege::getDataWithPath(path)) {
      std::string text(data->begin(), data->end());
      if (!text.empty()) return text;
    }
  }
  return record.file_name;
}

void talkSessionUtil::configureAudioMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  // For a voice record file_size holds the length in seconds: "12" is shown as 12 with a double
  // prime sign after it.
  const std::string seconds = record.file_size + "\"";
  const ui::Size t = cfg::measure(seconds, 16);
  const double w = cfg::sizeOf(record).width;
  ui::View* voice = cfg::inBody(cell, msgtag::kVoice);
  cfg::place(voice, ui::Rect(0, 0, w, 44));
  cfg::show(voice);
  const double vh = cfg::frameOf(voice).height();
  // A mass record has the wave on the left in both directions.
  const bool leftWave = cfg::bodyReceived(record) || cfg::mass(record);
  // configureMsgBody places the 44-point voice body 10 points down in a bubble of the same height.
  // Centring within 24, which is 44 less 10 above and below, therefore puts the seconds in the
  // bubble's middle. A mass record is centred on the full height instead: the wave sits at 12.
  const double waveY = cfg::mass(record) ? std::trunc((vh - 18.5) / 2) : 2;
  const double labelY = cfg::mass(record) ? (vh - t.height) / 2 : (24 - t.height) / 2;
  // In a sent body 100 points wide the wave starts at 81 and the seconds at 3; a received one has
  // the wave at 6 and the seconds against the right edge.
  const double waveX = leftWave ? 6 : std::trunc(w - 6 - 12.5);
  const double labelX = leftWave ? w - 3 - t.width : 3;

  auto* wave = cfg::tagged<ui::ImageView>(voice, msgtag::kVoiceWave);
  if (wave) {
    wave->setFrame(ui::Rect(waveX, waveY, 12.5, 18.5));
    wave->setHidden(false);
    wave->setImage(foundation::StringUtil::getImageByResName(leftWave ? "voice_rcv_default.png"
                                                                      : "voice_send_default.png"));
  }
  auto* label = cfg::tagged<ui::Label>(voice, msgtag::kVoiceSeconds);
  if (!label) return;
  // In the robot conversation a length below 1 hides the label. Elsewhere it is hidden when
  // file_size is empty, so a lone unit sign is not shown.
  if (cfg::inRobotConv(record) && platform::intValueOf(record.file_size) < 1) {
    label->setHidden(true);
  } else {
    label->setFrame(ui::Rect(labelX, labelY, t.width, t.height));
    label->setHidden(record.file_size.empty());
    label->setText(seconds);
    setTextMsgColor(*label, record);
  }
  if (leftWave) label->setTextAlignment(ui::TextAlignment::Right);
}

void talkSessionUtil::configurePicMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  auto* pic = cfg::inBody<IrregularView>(cell, msgtag::kPic);
  if (!pic) return;
  pic->setFrame(ui::Rect(ui::Point{0, 0}, cfg::sizeOf(record)));
  cfg::drawAsOutline(cell, *pic, record, getImageDisplay(record));
  pic->setHidden(false);
  if (ui::View* text = cfg::tagged(pic, msgtag::kPicProgressText)) {
    text->setHidden(true);
    // The text view lies inside the picture, and the picture's frame still starts at the origin
    // here, so the frame also works as the child's own coordinates.
    text->setFrame(pic->frame());
    text->setCenter(pic->center());
  }
}

void talkSessionUtil::configureVideoMsg(ui::TableViewCell& cell, ConvRecord& record) {
  const std::string path = getVideoPath(record);
  ui::Image image = getImageDisplay(record);
  // A preview made from the video file is stored in the record, so the next configuration finds
  // it. The default picture below is not stored, so a preview is tried again next time.
  if (image.isNull() && !path.empty()) {
    image = getVideoPreViewImage(path);
    if (!image.isNull()) setImageDisplay(record, image);
  }
  if (image.isNull()) image = foundation::StringUtil::getImageByResName("default_video.png");

  const ui::Size s = cfg::sizeOf(record);
  auto* video = cfg::inBody<IrregularView>(cell, msgtag::kVideo);
  if (video) {
    video->setFrame(ui::Rect(ui::Point{0, 0}, s));
    cfg::drawAsOutline(cell, *video, record, std::move(image));
    video->setContentMode(ui::ContentMode::ScaleAspectFill);
    video->setHidden(false);
  }
  // Sets the bar's width and height; configureMsgBody moves it to the lower edge once the body
  // height is known.
  cfg::place(cfg::inBody(cell, msgtag::kFileProgress), ui::Rect(0, 0, s.width - 8, 5));
  // A missing video view also gives no play view, so the video pointer can be used inside.
  if (ui::View* play = cfg::tagged(video, msgtag::kVideoPlay)) {
    const ui::Size v = video->frame().size;
    play->setFrame(ui::Rect(0, 0, v.width / 2, v.height / 2));
    // The tail takes 7 points on one side, so the middle of the visible part lies about 4 points
    // away from it.
    play->setCenter({v.width / 2 + (cfg::bodyReceived(record) ? 4 : -4), v.height / 2});
    play->setHidden(false);
  }
  // An empty path counts as 0 seconds, and a fraction is dropped: 12.9 becomes 12. The value is
  // also written to the record, which is why it is not const here.
  const auto seconds = static_cast<std::int64_t>(path.empty() ? 0 : getVideoDuration(path));
  record.videoSeconds = static_cast<std::int32_t>(seconds);
  if (auto* duration = cfg::tagged<ui::Label>(video, msgtag::kVideoDuration)) {
    // A sent video's outline ends at its tail, not at the view's edge: a
    // label against the edge has "hh:mm:ss" cut by the mask.
    const double right = cfg::bodyReceived(record) ? s.width : s.width - cfg::kOutlineTailWidth;
    // For a sent preview of 200 by 120 the label covers x 133 to 193 and y 95 to 115.
    duration->setFrame(ui::Rect(right - 60, s.height - 20 - 5, 60, 20));
    duration->setText(lessSecondToDay(seconds));
    duration->setHidden(false);
  }
}

void talkSessionUtil::configureLocationMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  auto* map = cfg::inBody<IrregularView>(cell, msgtag::kLocation);
  if (!map) return;
  const ui::Size s = cfg::sizeOf(record);
  map->setFrame(ui::Rect(ui::Point{0, 0}, s));
  cfg::drawAsOutline(cell, *map, record, getImageDisplay(record));
  map->setHidden(false);
  if (auto* address = cfg::tagged<ui::Label>(map, msgtag::kLocationAddress)) {
    const auto model = record.locationModel.object<LocationModel>();
    address->setFrame(ui::Rect(0, s.height - 30, s.width, 30));
    // The leading spaces are wider on a received map, whose tail cuts into the left side. Without
    // a model the strip shows no address.
    address->setText((cfg::bodyReceived(record) ? "    " : "  ") + (model ? model->address : std::string()));
    address->setHidden(false);
  }
  if (ui::View* spinner = cfg::tagged(map, msgtag::kLocationSpinner)) {
    const ui::Size k = spinner->frame().size;
    // Centred in the part above the 30-point address strip: on a 200 by 150 map a 20-point spinner
    // sits at (90, 50).
    spinner->setFrame(ui::Rect((s.width - k.width) / 2, (s.height - 30 - k.height) / 2, k.width, k.height));
  }
}

void talkSessionUtil::configureFileMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  const ui::Size s = cfg::sizeOf(record);
  const ui::Image icon = getImageDisplay(record);
  const ui::Size i = icon.size();
  ui::View* file = cfg::inBody(cell, msgtag::kFile);
  // Gives the body its size for the bubble; adjustNewFileMsgCell sets the final frame.
  cfg::place(file, ui::Rect(5, 0, s.width, s.height));
  cfg::show(file);
  cfg::show(cfg::inBody(cell, msgtag::kFileFrame));

  auto* iconView = cfg::inBody<ui::ImageView>(cell, msgtag::kFileIcon);
  if (iconView) {
    iconView->setImage(icon);
    iconView->setFrame(ui::Rect(4, 4, i.width, i.height));
    iconView->setHidden(false);
  }
  auto* name = cfg::inBody<ui::Label>(cell, msgtag::kFileName);
  if (name) {
    name->setText(record.file_name);
    // The columns follow the icon. With a 40 by 40 icon and a body 200 wide, the name starts at 47
    // and is 160 wide, the size starts at 48, the state text at 108 with 100 points left, and the
    // progress bar at y 46.
    name->setFrame(ui::Rect(i.width + 7, 2, s.width - i.width, 30));
    name->setHidden(false);
  }
  const ui::Rect nameFrame = cfg::frameOf(name);
  auto* size = cfg::inBody<ui::Label>(cell, msgtag::kFileSize);
  if (size) {
    // A robot file brings its size as finished text; for others file_size is read as a number and
    // formatted.
    const auto robot = record.isRobotFileMsg() ? cfg::robotOf(record) : nullptr;
    size->setText(robot ? robot->msgFileSize
                        : foundation::StringUtil::getDisplayFileSize(platform::longLongValueOf(record.file_size)));
    size->setFrame(ui::Rect(i.width + 8, nameFrame.y() + nameFrame.height() + 2, 60, 20));
    size->setHidden(false);
  }
  const ui::Rect sizeFrame = cfg::frameOf(size);
  if (auto* state = cfg::inBody<ui::Label>(cell, msgtag::kFileState)) {
    state->setFrame(ui::Rect(sizeFrame.x() + sizeFrame.width(), sizeFrame.y(), nameFrame.width() - sizeFrame.width(),
                             sizeFrame.height()));
    state->setHidden(false);
    // Other files keep the label's text here; the state label methods below set it from the
    // transfer flags.
    if (hasRecordModel(record.cloudFileModel)) state->setText(cfg::localized("云文件"));
  }
  const ui::Rect iconFrame = cfg::frameOf(iconView);
  cfg::place(cfg::inBody(cell, msgtag::kFileProgress),
        ui::Rect(iconFrame.x(), iconFrame.y() + iconFrame.height() + 2, s.width - 10, 20));
}

void talkSessionUtil::adjustNewFileMsgCell(ui::TableViewCell& cell, const ui::Rect& messageFrame,
                                           const ConvRecord&) {
  const double px = messageFrame.x(), py = messageFrame.y();
  const double w = messageFrame.width(), h = messageFrame.height();
  // For a received body of 200 by 60 at (15, 8) the file view becomes (9.5, 2, 209.5, 71), and its
  // inner frame 199.5 by 51.
  cfg::place(cfg::inBody(cell, msgtag::kFile), ui::Rect(px - 5.5, py - 6, w + 9.5, h + 11));
  cfg::place(cfg::inBody(cell, msgtag::kFileFrame), ui::Rect(10, 10, w + 9.5 - 10, h + 11 - 20));
}

void talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(ui::TableViewCell& cell, const ConvRecord& record) {
  configureFileResumeDownOrUpLoadSateLabelCell(cell, record);
}

void talkSessionUtil::configureFileResumeDownOrUpLoadSateLabelCell(ui::TableViewCell& cell,
                                                                   const ConvRecord& record) {
  const bool rcv = cfg::bodyReceived(record);
  // Placed in row coordinates: type cells keep it in the content view.
  auto* button = cfg::inContent<ui::ImageView>(cell, msgtag::kFileAction);
  if (button) {
    // Needs the bubble's final frame, so the body must be configured first. The 20-point button
    // touches a received bubble and leaves 2 points beside a sent one.
    const ui::Rect b = cfg::frameOf(cfg::inContent(cell, rcv ? msgtag::kRcvBubble : msgtag::kSndBubble));
    const double x = rcv ? b.x() + b.width() : b.x() - 22;
    button->setFrame(ui::Rect(x, b.y() + b.height() - 26, 20, 20));
  }
  std::optional<std::string> text;  // none: the state text is left as it is
  enum class Button { Keep, Hide, Show } action = Button::Hide;
  const char* image = nullptr;
  const auto shows = [&](const char* picture) {
    action = Button::Show;
    image = picture;
  };
  if (rcv) {
    // The directions start from different defaults: a received row leaves the button as it is
    // unless a case shows or hides it, while a sent row hides it unless a case shows it.
    action = Button::Keep;
    switch (record.download_flag) {
      case 0: text = cfg::localized("click_to_download"); break;
      case 1: {
        const auto ext = getFileExt(record);
        // The extension may be missing, so it is tested before use. Just a downloaded video in the
        // robot conversation offers to play.
        const bool video = cfg::inRobotConv(record) && ext && foundation::StringUtil::isVideoFile(*ext);
        text = video ? cfg::localized("video_play") : cfg::localized("downloaded");
        break;
      }
      case 3: text = cfg::localized("downloading"); shows("file_stop_btn.png"); break;
      case 4: text = cfg::localized("download_failure"); shows("send_fail.png"); break;
      case 5: text = cfg::localized("sent_stop"); shows("re_download_btn.png"); break;
      case 6: text = cfg::localized("file_has_expired"); action = Button::Hide; break;
      // An unknown download flag changes neither text nor button, whereas an unknown send flag
      // below reads as waiting for upload.
      default: break;
    }
  } else {
    switch (record.send_flag) {
      case 0: text = cfg::localized("sending"); break;
      case 1: text = cfg::localized("sent"); break;
      case 2: text = cfg::localized("sending"); shows("file_stop_btn.png"); break;
      case 3: text = cfg::localized("send_failure"); shows("send_fail.png"); break;
      case 4: text = cfg::localized("sent_stop"); shows("re_upload_btn.png"); break;
      case 5: text = cfg::localized("file_has_expired"); break;
      default: text = cfg::localized("file_upload_waiting"); break;
    }
  }
  // Comes before the button test, so a cell without a button still gets its state text.
  if (text) cfg::setLabelText(cell, msgtag::kFileState, std::move(*text));
  if (!button || action == Button::Keep) return;
  // The picture name is set here, as shows() sets it together with the Show action.
  if (action == Button::Show) button->setImage(foundation::StringUtil::getImageByResName(image));
  button->setHidden(action == Button::Hide);
}

void talkSessionUtil::configureFileUnResumeDownOrUpLoadSateLabelCell(ui::TableViewCell& cell,
                                                                     const ConvRecord& record) {
  // Works without a stop or retry button. A received file goes by the record's own marks, with an
  // existing file winning over a running download; a send flag outside 0 to 3 leaves the text
  // unchanged.
  std::optional<std::string> text;
  if (cfg::bodyReceived(record)) {
    text = record.isFileExists    ? cfg::localized("downloaded")
           : record.isDownLoading ? cfg::localized("downloading")
                                  : cfg::localized("click_to_download");
  } else if (record.send_flag == 1) {
    text = cfg::localized("sent");
  } else if (record.send_flag == 3) {
    text = cfg::localized("send_failure");
  } else if (record.send_flag == 0 || record.send_flag == 2) {
    text = cfg::localized("sending");
  }
  if (text) cfg::setLabelText(cell, msgtag::kFileState, std::move(*text));
}

namespace {
namespace cfg {

void addImgtxtList(ui::TableViewCell& cell, const ConvRecord& record, bool clear) {
  ui::View* body = cfg::inContent(cell, msgtag::kBody);
  // Without a body container no list is made, and the bubble is still sized from the entry count.
  if (!body) return;
  while (ui::View* old = cfg::tagged(body, msgtag::kImgtxtList)) old->removeFromSuperview();
  const auto robot = cfg::robotOf(record);
  // Without a robot model the list is still added, with a height of 0.
  const std::size_t entries = robot ? robot->imgtxtArray.size() : 0;
  std::shared_ptr<DisplayImgtxtTableView> list = DisplayImgtxtTableView::create();
  list->setFrame(ui::Rect(12, 5, cfg::imgtxtWidth(record), DisplayImgtxtTableView::kRowHeight * static_cast<double>(entries)));
  list->setTag(msgtag::kImgtxtList);
  // The entries go in before reloadData, which has to find them there.
  if (robot) list->setDataArray(robot->imgtxtArray);
  if (clear) list->setBackgroundColor(ui::Color::clearColor());
  list->reloadData();
  body->addSubview(std::move(list));
}

}  // namespace cfg
}  // namespace

void talkSessionUtil::configureImgtxtMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  cfg::addImgtxtList(cell, record, false);
}

void talkSessionUtil::configureWikiMsg(ui::TableViewCell& cell, const ConvRecord& record) {
  cfg::addImgtxtList(cell, record, true);
}

void talkSessionUtil::configureGroupInfo(ui::TableViewCell& cell, const ConvRecord& record) {
  const ui::Font font = ui::Font::systemFont(settings::FontSizeUtil::getGroupInfoFontSize());
  // One character gives the height of a line, which tells a one-line notice from a longer one.
  const double lineHeight = ui::textMeasurer()->measure("我", font).height;
  const ui::Size s = cfg::sizeOf(record);
  const double c = cfg::screenWidth();
  ui::View* date = cfg::inContent(cell, msgtag::kDateBadge);
  // Relies on configureTime having placed the badge; without a date the fixed distances below are
  // used.
  const double belowDate = record.isTimeDisplay ? cfg::frameOf(date).y() + cfg::frameOf(date).height() + 10 : 0;
  ui::View* badge = cfg::inContent(cell, msgtag::kGroupInfo);
  auto* label = cfg::tagged<ui::Label>(badge, msgtag::kGroupInfoText);
  // The first test guards the division. With lines of 16 points a height of 16 takes the one-line
  // form and 32 the other.
  if (lineHeight <= 0 || s.height / lineHeight <= 1) {
    const double bw = s.width + 20, bh = s.height + 10;
    // A text of 100 by 16 gets a badge of 120 by 26; on a 375-point screen it starts at 117.5, or
    // at 107.5 for a mass record.
    cfg::place(badge, ui::Rect(((cfg::mass(record) ? c - 40 : c - 20) - bw) / 2, record.isTimeDisplay ? belowDate : 10, bw, bh));
    if (label) {
      label->setFrame(ui::Rect(0, 0, bw, bh));
      label->setTextAlignment(ui::TextAlignment::Center);
    }
  } else {
    const double y = record.isTimeDisplay ? belowDate : 12;
    const double bh = s.height + 6;
    // The label leaves 7 points on both sides of the badge: at a width of 375 the badge is 311
    // wide and the label 297.
    double labelW = c - 64 - 14;
    if (store::isPrivateConvId(record.conv_id)) {
      // A private conversation gets a narrow badge in the middle of the row; its label of 130
      // starts at 7 and ends 3 points before the edge.
      cfg::place(badge, ui::Rect((c - 140) / 2, y, 140, bh));
      labelW = 130;
    } else {
      cfg::place(badge, ui::Rect(cfg::mass(record) ? 0 : 22, y, c - 64, bh));
    }
    if (label) {
      label->setFrame(ui::Rect(7, 3, labelW, s.height));
      label->setTextAlignment(ui::TextAlignment::Left);
    }
  }
  cfg::show(badge);
  if (label) {
    label->setText(record.msg_body);
    label->setHidden(false);
  }
}

}  // namespace chat
