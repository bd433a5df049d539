// Row heights and body sizes of message rows (talkSessionUtil's
// "row heights" section).
#include <algorithm>
#include <cmath>

#include "apps/public_service_dao.h"
#include "chat/render/chat_cell_hooks.h"
#include "chat/render/message_view.h"
#include "chat/render/msg_cell_factory.h"
#include "chat/render/msg_cells.h"
#include "chat/render/picture_size_cache.h"
#include "chat/render/record_model.h"
#include "chat/render/reply_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "foundation/resource_images.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/font.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "settings/font_size_util.h"
#include "store/private_chat_store.h"

namespace chat {

namespace {

namespace ui = platform::ui;

// A bundle resource, not a received file: pictureOrDefaultPic falls back to it, so a picture row
// has something to measure and show when no file decodes.
constexpr char kDefaultPicName[] = "default_pic.png";
// Floor for body height plus 20 in getMsgBodyHeight: a body 25 points high or less counts as 45, a
// body of 40 as 60.
constexpr double kMinBubbleHeightPt = 45;
constexpr double kTabletFileWidthPt = 300;

double rowScreenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

bool isTabletIdiom() { return platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad; }

// The sizing functions below return nothing and leave their result on the record through this
// call; getMsgBodyHeight then reads it back with msgSize().
void storeBodySize(store::ConvRecord& record, ui::Size size) { record.setMsgSize({size.width, size.height}); }

ui::Image defaultPicImage() { return PictureSizeCache::shared().resourcePicture(kDefaultPicName); }

// The file-type icon of a file name (a bundle picture).
ui::Image fileTypeIcon(std::string_view fileName) {
  // A name without an icon path gives a null image rather than an error; storeFileCardSize stores
  // and measures whatever comes back.
  auto path = foundation::StringUtil::getFileDefaultImagePath(fileName);
  return path ? PictureSizeCache::shared().bundlePicture(*path) : ui::Image();
}

// The picture at the first of `paths` that decodes, else "default_pic.png".
ui::Image pictureOrDefaultPic(std::initializer_list<std::string> paths) {
  // Order matters: getPicMsgSize passes the big picture first, so the small one is used only when
  // the big one is missing or does not decode. An empty path stands for a name that was absent or
  // refused.
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    ui::Image image = PictureSizeCache::shared().picture(path);
    if (!image.isNull()) return image;
  }
  return defaultPicImage();
}

// The picture and its size are stored together from the same image, so the row height always
// belongs to the picture kept on the record, the default one included.
void storeShownPicture(store::ConvRecord& record, const ui::Image& image) {
  talkSessionUtil::setImageDisplay(record, image);
  const ui::Size shown = MessageView::getImageDisplaySize(image);
  // Each side as a float, as the bubble lays it out.
  storeBodySize(record, ui::Size(static_cast<float>(shown.width), static_cast<float>(shown.height)));
}

std::vector<std::string> runsOfPieces(const platform::Array& pieces) {
  std::vector<std::string> runs;
  runs.reserve(pieces.size());
  for (const platform::Value& piece : pieces) {
    // prepareText puts only strings into textMsgArray; an entry of another kind is skipped and
    // adds nothing to the measured size.
    if (piece.isString()) runs.push_back(piece.string());
  }
  return runs;
}

// The record preparation attaches the cloud file's model as an object.
std::string cloudModelFileName(const store::ConvRecord& record) {
  const auto model = record.cloudFileModel.object<CloudFileModel>();
  return model ? model->fileName : std::string();
}

}  // namespace

// ---- heights ----

double talkSessionUtil::getTimeHeight(const store::ConvRecord& record) {
  // A hidden time line takes no room at all, not even its 14 points of margin. A shown one is
  // measured without a width limit, so it does not wrap: text 15 high gives 29.
  if (!record.isTimeDisplay) return 0;
  return getSizeOfTextMsg(record.msg_time, timeLineFont(), ui::kUnbounded).height + 6 + 8;
}

ui::Font talkSessionUtil::timeLineFont() { return ui::Font::systemFont(12); }

double talkSessionUtil::getReceiptTipsHeight(const store::ConvRecord& record) {
  // Only these two kinds carry a tip line under the bubble, and a private message loses it once it
  // is open. The height therefore changes on opening, and a row height kept from before no longer
  // fits.
  if (!record.isReceiptMsg() && !record.isDavediMsg()) return 0;
  if (record.isRaZevuMsg() && record.isRaZevuMsgOpen) return 0;
  return ui::textMeasurer()->measure(record.receiptTips, ui::Font::systemFont(14)).height + 6;
}

// Measures the body first, which writes msgSize and for some kinds the display picture, hence the
// non-const record. It then adds the time line, a bubble margin by kind and direction, and the
// space below. A received text 40 high without time or tips, with recordType 0, gives 60, then 78,
// then 108 in all; the same text sent gives 90.
double talkSessionUtil::getMsgBodyHeight(store::ConvRecord& record) {
  const double t = getTimeHeight(record);
  switch (record.msg_type) {
    case store::kMsgTypeText: getTextMsgSize(record); break;
    case store::kMsgTypePic: getPicMsgSize(record); break;
    case store::kMsgTypeRecord: getAudioMsgSize(record); break;
    case store::kMsgTypeVideo: getVideoMsgSize(record); break;
    case store::kMsgTypeFile: getFileMsgSize(record); break;
    case store::kMsgTypeLongMsg: getLongMsgSize(record); break;
    case store::kMsgTypeImgtxt: getImgtxtMsgSize(record); break;
    case store::kMsgTypeWiki: getWikiMsgSize(record); break;
    // Group notices have no bubble, so they leave before the minimum height and the receipt tips:
    // a notice 17 high takes 52 plus the time line.
    case store::kMsgTypeGroupInfo:
      getGroupInfoSize(record);
      return t + record.msgSize().height + 25 + 10;
    default: break;  // keeps the size stored before
  }
  const double h = record.msgSize().height;
  const double b = std::max(h + 20, kMinBubbleHeightPt);
  const bool received = record.msg_flag == 1;
  double x = b;
  // A cloud file arrives as a text record, so this test must come before isTextMsg, which would
  // give it the text margins. With b at 80 a received card takes 100 and a sent one 79.
  if (record.isFileMsg() || (record.isTextMsg() && hasRecordModel(record.cloudFileModel)) || record.isRobotFileMsg()) {
    x = received ? b + 20 : b - 1;
  } else if (record.isPicMsg() || record.isRobotPicMsg()) {
    x = received ? b + 6 : b - 11;
  } else if (record.isTextMsg()) {
    x = received ? b + 18 : b;
  } else if (record.isRecordMsg()) {
    // Voice rows start from the body height h instead of b: the fixed 44 gives 64 received and 48
    // sent.
    x = received ? h + 20 : h + 4;
  } else if (record.isLongMsg()) {
    x = received ? b + 24 : b + 6;
  } else if (record.isImgtxtMsg() || record.isWikiMsg()) {
    x = received ? b + 18 : b;
  }
  // Records of recordType 1 have neither the extra 20 points nor a receipt tip line.
  if (record.recordType == 1) return t + x + 10;
  return t + x + 20 + getReceiptTipsHeight(record) + 10;
}

// Widest a text may run before it wraps. On a screen 375 wide that is 335 for recordType 2 and 264
// otherwise.
double talkSessionUtil::getTextMaxWidth(const store::ConvRecord& record) {
  return rowScreenWidth() - (record.recordType == 2 ? 40 : 111);
}

// The first match wins. Parsed models are tested first because the body of a location or cloud
// file is still its JSON, which would otherwise be measured as text. The later tests read
// robotModel, isLinkText and textMsgArray, so setPropertyOfConvRecord has to run before this.
void talkSessionUtil::getTextMsgSize(store::ConvRecord& record) {
  if (hasRecordModel(record.locationModel)) return getLocationMsgSize(record);
  if (hasRecordModel(record.cloudFileModel)) return getclounfileMsgSize(record);
  if (hasRecordModel(record.replyOneMsgModel)) {
    ZRReplyToOneMsgCellTableViewCellArc::getReplyToOneMsgSize(record);  // stores msgSize itself
    return;
  }
  if (record.isRobotImgTxtMsg()) return storeBodySize(record, ui::Size(rowScreenWidth() - 111, 90));
  if (record.isRobotFileMsg()) return getFileMsgSize(record);
  if (record.isRobotPicMsg()) return getRobotPicSize(record);
  const double w = getTextMaxWidth(record);
  // A titled link is drawn as a picture with its title and link, not as
  // its text; its bubble must hold those views.
  if (isHyperlinkBody(record.msg_body)) return storeBodySize(record, ui::Size(w, HyperlinkCell::kBodyHeight));
  if (record.isLinkText) {
    // A view built only to be asked for its size and dropped on return, so the height follows the
    // same layout code as the link text itself.
    auto view = std::make_shared<TextLinkView>();
    view->setTextstr(record.msg_body);
    view->setTextWidth(w);
    return storeBodySize(record, view->getViewSize());
  }
  if (record.isTextPic) {
    return storeBodySize(record, MessageView::getTextMessageViewSize(runsOfPieces(record.textMsgArray), w));
  }
  // Same function, font and width rule as premeasurePlainText, which is what lets a size measured
  // ahead be found again here. Change one and the other must follow.
  storeBodySize(record, getSizeOfTextMsg(record.msg_body, MessageView::chatFont(), w));
}

void talkSessionUtil::getPicMsgSize(store::ConvRecord& record) {
  // Picks the folder: these records keep pictures among the received files, while a received
  // picture of recordType 1 lies in the service account's folder. Any other combination leaves the
  // record's size and picture as they were.
  const bool ownFiles =
      record.recordType == 0 || record.recordType == 2 || (record.recordType == 1 && record.msg_flag == 0);
  if (ownFiles) {
    storeShownPicture(record, pictureOrDefaultPic({getBigPicPath(record), getSmallPicPath(record)}));
  } else if (record.recordType == 1 && record.msg_flag == 1) {
    storeShownPicture(record, pictureOrDefaultPic({apps::PSMsgUtil::getPSPicMsgImagePath(record).value_or("")}));
  }
}

void talkSessionUtil::getRobotPicSize(store::ConvRecord& record) {
  // A robot picture not downloaded yet, or without a usable path, is measured as the default
  // picture, so its row height can change once the file is there.
  storeShownPicture(record, pictureOrDefaultPic({robotDownloadFilePath(record)}));
}

void talkSessionUtil::getAudioMsgSize(store::ConvRecord& record) {
  // For voice, file_size holds the length in seconds. The bubble grows 2.8 points a second from
  // 50: 10 seconds give 78, and the cap of 218 is reached at 60.
  const double seconds = static_cast<double>(platform::intValueOf(record.file_size));
  storeBodySize(record, ui::Size(std::min(seconds * 2.8 + 50, 218.0), 44));
}

void talkSessionUtil::getVideoMsgSize(store::ConvRecord& record) {
  // A service-account video keeps the size it came with.
  if (record.recordType != 1) storeBodySize(record, ui::Size(120, 140));
}

namespace {

// Files and cloud files fill the same card, whose size and state line sits
// under the two-line name: a body only as high as the icon leaves that line
// on the card's lower edge, so both are the icon's height + 20.
void storeFileCardSize(store::ConvRecord& record, std::string_view fileName) {
  const ui::Image icon = fileTypeIcon(fileName);
  talkSessionUtil::setImageDisplay(record, icon);
  // Fixed on tablets, otherwise tied to the screen: 375 wide gives a card of 255.
  const double width = isTabletIdiom() ? kTabletFileWidthPt : rowScreenWidth() - 120;
  storeBodySize(record, ui::Size(width, icon.size().height + 20));
}

}  // namespace

void talkSessionUtil::getFileMsgSize(store::ConvRecord& record) { storeFileCardSize(record, record.file_name); }

void talkSessionUtil::getclounfileMsgSize(store::ConvRecord& record) {
  // The icon follows the name in the model; without a model the name is empty and the icon lookup
  // gets "".
  storeFileCardSize(record, cloudModelFileName(record));
}

void talkSessionUtil::getLocationMsgSize(store::ConvRecord& record) {
  // A location keeps its snapshot once it has one.
  if (getImageDisplay(record).isNull()) {
    // The slot may be unset and the lookup may find nothing; the picture then stays null and is
    // asked for again at the next measuring.
    const auto lookup = chatCellSlots().locationImage;
    if (lookup) {
      ui::Image snapshot = lookup(record);
      if (!snapshot.isNull()) setImageDisplay(record, std::move(snapshot));
    }
  }
  // The size depends on the screen alone, 225 by 180 on a width of 375, so a snapshot that arrives
  // later does not move the rows.
  const double width = rowScreenWidth();
  storeBodySize(record, ui::Size(0.6 * width, 0.6 * 0.8 * width));
}

void talkSessionUtil::getLongMsgSize(store::ConvRecord& record) {
  storeBodySize(record, getSizeOfTextMsg(getLongMsgText(record), MessageView::chatFont(), getTextMaxWidth(record)));
}

void talkSessionUtil::getGroupInfoSize(store::ConvRecord& record) {
  // Notices wrap at 130 in private chats, elsewhere at the screen width less 54, cut to a whole
  // point: 375 gives 321.
  const double limit = store::isPrivateConvId(record.conv_id) ? 130 : std::trunc(rowScreenWidth() - 40 - 14);
  storeBodySize(record,
            getSizeOfTextMsg(record.msg_body, ui::Font::systemFont(settings::FontSizeUtil::getGroupInfoFontSize()),
                             limit));
}

void talkSessionUtil::getImgtxtMsgSize(store::ConvRecord& record) {
  // The list lays entries out at 90 each; the row counts 80 per entry.
  const double entries = record.robotModel ? static_cast<double>(record.robotModel->imgtxtCount()) : 0;
  // Three entries give a body 240 high. Without a robot model the height is 0 and getMsgBodyHeight
  // falls back to its minimum of 45.
  storeBodySize(record, ui::Size(rowScreenWidth() - 40 - 70, 80 * entries));
}

void talkSessionUtil::getWikiMsgSize(store::ConvRecord& record) { getImgtxtMsgSize(record); }

void talkSessionUtil::getRedPicketMsgSize(store::ConvRecord& /*record*/) {}

// Word-wraps at maxWidth and caps the width there too, so a measure that comes out wider cannot
// push a bubble beyond its row. The height is returned as measured; kUnbounded leaves the text
// unwrapped.
ui::Size talkSessionUtil::getSizeOfTextMsg(std::string_view text, const ui::Font& font, double maxWidth) {
  ui::TextLayoutOptions options;
  options.maxWidth = maxWidth;
  options.lineBreakMode = ui::LineBreakMode::WordWrap;
  const ui::Size measured = ui::textMeasurer()->measure(text, font, options);
  return ui::Size(std::min(maxWidth, measured.width), measured.height);
}

talkSessionUtil::PlainTextStyle talkSessionUtil::plainTextStyle() {
  // The width is that of a default-constructed record, so sizes measured ahead with this style
  // serve only rows whose recordType gives the same width.
  return PlainTextStyle{MessageView::chatFont(), getTextMaxWidth(store::ConvRecord())};
}

// Text wraps in the view's width less both insets and the line padding on each side, so all of
// these come off before measuring and only the vertical insets are added back.
double talkSessionUtil::measureHeightOfUITextView(const ui::TextView& view) {
  const ui::EdgeInsets& container = view.textContainerInset();
  const ui::EdgeInsets& content = view.contentInset();
  const double horizontal =
      container.left + container.right + content.left + content.right + 2 * ui::TextView::kLineFragmentPadding;
  const double vertical = container.top + container.bottom + content.top + content.bottom;
  // A copy, because a "-" may be appended: "ab\n" is measured as "ab\n-", which gives the empty
  // last line its height.
  std::string text = view.text();
  // A trailing empty line counts.
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text += "-";
  const ui::Size measured = getSizeOfTextMsg(text, view.font(), view.bounds().size.width - horizontal);
  // Rounded up so that a fraction never cuts the last line: 16 of insets and 33.4 of text give 50.
  return std::ceil(vertical + measured.height);
}

ui::Image talkSessionUtil::getImageDisplay(const store::ConvRecord& record) {
  // A record without a picture yields a null image, not an error; getLocationMsgSize relies on
  // that to tell whether a snapshot is still needed.
  auto image = record.imageDisplay.object<ui::Image>();
  return image ? *image : ui::Image();
}

void talkSessionUtil::setImageDisplay(store::ConvRecord& record, ui::Image image) {
  record.imageDisplay = platform::Value::object(std::make_shared<ui::Image>(std::move(image)));
}

}  // namespace chat
