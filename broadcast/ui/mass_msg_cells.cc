/*
 * Builds, fills and measures the rows of a mass-message chat. A record's msg_type picks one of
 * four cell kinds, and the same choice decides the reuse identifier, the height and the cell, so
 * the three agree. The height step runs first and leaves msgSize on the record; configuring then
 * sizes the body from it, has the tagged views filled, and finally places the body under the
 * header. A screen's taps are attached once, when a cell is made. installMassChatRows plugs these
 * functions into the chat's row work.
 */
#include "broadcast/ui/mass_msg_cells.h"

#include <cmath>

#include "chat/chat_pictures.h"
#include "chat/chat_seams.h"
#include "chat/history/chat_history_view.h"
#include "chat/render/message_view.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace broadcast {

namespace ui = platform::ui;
using chat::talkSessionUtil;
using store::ConvRecord;

namespace {

// The header band's backgrounds and the voice button's, stretched between
// their caps.
constexpr ui::EdgeInsets kMassHeaderCaps{28, 12, 28, 37};
constexpr ui::EdgeInsets kMassVoiceCaps{20, 12, 18, 12};

ui::Image massStretched(std::string_view name, const ui::EdgeInsets& caps) {
  return chat::MessageView::resizeImageWithCapInsets(caps, foundation::StringUtil::getImageByResName(name));
}

// Gives null for a null parent, an absent tag or a view of another type, so callers test the
// pointer and leave that part out. Callers that name no type get a plain View.
template <typename V = ui::View>
V* massTagged(ui::View* parent, int tag) {
  return parent ? dynamic_cast<V*>(parent->viewWithTag(tag)) : nullptr;
}

// The container is made by addCommonView, so this is null until that has run on the cell.
ui::View* massBody(ui::TableViewCell& cell) { return massTagged(&cell.contentView(), masstag::kBody); }

// A view of the body, made with a zero frame and hidden until configured.
template <typename V, typename... Args>
std::shared_ptr<V> addMassBodyView(ui::TableViewCell& cell, int tag, Args&&... args) {
  auto view = std::make_shared<V>(std::forward<Args>(args)...);
  view->setTag(tag);
  view->setHidden(true);
  // The constructors call addCommonView first for this reason: without the container the new view
  // would be returned but attached to nothing.
  if (ui::View* body = massBody(cell)) body->addSubview(view);
  return view;
}

std::shared_ptr<ui::Label> addMassTextLabel(ui::TableViewCell& cell) {
  auto label = addMassBodyView<ui::Label>(cell, masstag::kText);
  label->setFont(ui::Font::systemFont(16));
  // Zero removes the line limit, so the text wraps to as many lines as it needs.
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

// The renderer colours a sent body white, for the chat's filled bubble; the
// mass cells have no bubble and sit on the white row, so they are filled
// with the received colours (the user's own sent text stays readable). The
// direction is put back before the caller reads it again.
void fillMassBody(ConvRecord& record, const std::function<void(const ConvRecord&)>& fill) {
  const std::int32_t direction = record.msg_flag;
  record.msg_flag = 1;
  fill(record);
  record.msg_flag = direction;
}

// Meaningful once the row's cellHeight has run on this same record; the configure steps read the
// size and do not measure again.
ConvRecord::Size massBodySize(const ConvRecord& record) { return record.msgSize(); }

}  // namespace

// ---- the shared parts ----

void MassTextCell::addCommonView(ui::TableViewCell& cell) {
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = foundation::UIAdapterUtil::getTableCellContentWidth();

  auto header = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  header->setTag(masstag::kHeaderButton);
  // The band starts at y 1 and is 60 high, so it ends at 61; with the 10-point gap the body below
  // starts at 71.
  header->setFrame(ui::Rect(0, 1, w - 20, kCommonHeight));
  header->setBackgroundImage(massStretched("section_top_bg", kMassHeaderCaps), ui::kControlStateNormal);
  const ui::Image pressed = massStretched("section_top_bg_hl", kMassHeaderCaps);
  header->setBackgroundImage(pressed, ui::kControlStateHighlighted);
  header->setBackgroundImage(pressed, ui::kControlStateSelected);
  cell.contentView().addSubview(header);

  auto label = std::make_shared<ui::Label>(ui::Rect(10, 0, w - 40, header->frame().height()));
  label->setTag(masstag::kHeaderLabel);
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::grayColor());
  label->setBackgroundColor(ui::Color::clearColor());
  // Added after the button, so the counts are drawn on top of the band's background.
  cell.contentView().addSubview(label);

  // The size is zero for now. configureHeaderAndBody gives the body its message's size and
  // setBodyViewFrame its final y, while x stays at 10.
  auto body = std::make_shared<ui::View>(
      ui::Rect(10, header->frame().origin.y + header->frame().height() + kBodyGap, 0, 0));
  body->setTag(masstag::kBody);
  body->setUserInteractionEnabled(true);
  cell.contentView().addSubview(body);

  // The indicator is a child of the body, not of the content view, so its position has to be
  // worked out in the body's coordinates.
  auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner->setTag(masstag::kSpinner);
  body->addSubview(spinner);
}

// The recipients come first: 20 recipients and 3 replies give "20位接收者，3位已回复".
std::string MassTextCell::headerText(std::int32_t recipients, std::int32_t replied) {
  return platform::format("%d位接收者，%d位已回复", {recipients, replied});
}

void MassTextCell::configureCommonView(ui::TableViewCell& cell, const ConvRecord& record) {
  if (auto* label = massTagged<ui::Label>(&cell.contentView(), masstag::kHeaderLabel)) {
    label->setText(headerText(record.mass_total_emp_count, record.mass_reply_emp_count));
  }
}

// Has to run before setBodyViewFrame, which reads the height set here. The origin is kept as it
// was, so on a reused cell y may still belong to the previous message until setBodyViewFrame
// corrects it.
void MassTextCell::configureHeaderAndBody(ui::TableViewCell& cell, const ConvRecord& record) {
  configureCommonView(cell, record);
  if (ui::View* body = massBody(cell)) {
    const ConvRecord::Size size = massBodySize(record);
    body->setFrame(ui::Rect(body->frame().origin, ui::Size{size.width, size.height}));
  }
}

void MassTextCell::setBodyViewFrame(ui::TableViewCell& cell) {
  ui::View* body = massBody(cell);
  if (!body) return;
  ui::Rect frame = body->frame();
  const double h = frame.height();
  const double c = getCommonHeight();
  // A 30-point body gets y 60 + 15 = 75, and a 100-point one gets 60 + 1 + 10 = 71. A body of
  // exactly 60 takes the second branch.
  frame.origin.y = h < c ? c + (c - h) * 0.5 : c + 1 + kBodyGap;
  body->setFrame(frame);
  if (auto* spinner = massTagged(body, masstag::kSpinner)) {
    ui::Rect s = spinner->frame();
    // Centred on the content view, then shifted by the body's own x because the frame is relative
    // to the body. With a content width of 300, an indicator 20 wide and the body at 10, x is 140
    // - 10 = 130. Truncating keeps it on whole points.
    s.origin.x = std::trunc((cell.contentView().frame().width() - s.width()) * 0.5 - frame.origin.x);
    s.origin.y = std::trunc((h - s.height()) * 0.5);
    spinner->setFrame(s);
  }
}

// Must stay in step with setBodyViewFrame, which places the body inside this height. A 30-point
// body gives the minimum of 120, a 40-point one 60 + 40 + 20 = 120 as well, so the two branches
// meet without a jump; a 100-point body gives 180, and starting at 71 it ends 9 points above the
// row's bottom.
double MassTextCell::getHeightByBodyHeight(double bodyHeight) {
  const double c = getCommonHeight();
  return bodyHeight + 20 < 60 ? c + 60 : c + bodyHeight + 20;
}

// ---- the four cells ----

MassTextCell::MassTextCell(std::string reuseIdentifier)
    : MassParentCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // The common parts come first because the body views are added to the container they create. The
  // plain, face and link views are made up front and stay for the cell's life; each configure
  // settles which of them shows.
  addCommonView(*this);
  addMassTextLabel(*this);
  auto face = addMassBodyView<chat::TextMessageView>(*this, masstag::kFaceText);
  face->setMaxWidth(kFaceTextMaxWidth);
  face->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addMassBodyView<chat::TextLinkView>(*this, masstag::kLinkText);
}

void MassTextCell::configureCell(ConvRecord& record) {
  configureHeaderAndBody(*this, record);
  // A reused cell may still show the view of its last message, such as a link text. Hiding the
  // three variants first keeps the old one from lying over the new one.
  for (int tag : {masstag::kText, masstag::kFaceText, masstag::kLinkText}) {
    if (ui::View* view = massTagged(massBody(*this), tag)) view->setHidden(true);
  }
  fillMassBody(record, [this](const ConvRecord& r) { talkSessionUtil::configureTextMsg(*this, r); });
  setBodyViewFrame(*this);
}

double MassTextCell::cellHeight(ConvRecord& record) {
  // The measuring step writes msgSize onto the record. The returned height is derived from it, and
  // configureCell later sizes the body from the same value.
  talkSessionUtil::getTextMsgSize(record);
  return getHeightByBodyHeight(record.msgSize().height);
}

LongMsgCell::LongMsgCell(std::string reuseIdentifier)
    : MassParentCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  MassTextCell::addCommonView(*this);
  // Uses the same label tag as the plain text of MassTextCell, which is harmless because the two
  // cells have different reuse identifiers and are not exchanged.
  addMassTextLabel(*this)->setTextColor(ui::Color::blackColor());
}

// Needs no hiding pass like the one in MassTextCell: the body has a single content view, so no
// other variant can be left over from an earlier record.
void LongMsgCell::configureCell(ConvRecord& record) {
  MassTextCell::configureHeaderAndBody(*this, record);
  fillMassBody(record, [this](const ConvRecord& r) { talkSessionUtil::configureLongMsg(*this, r); });
  MassTextCell::setBodyViewFrame(*this);
}

double LongMsgCell::cellHeight(ConvRecord& record) {
  talkSessionUtil::getLongMsgSize(record);
  return MassTextCell::getHeightByBodyHeight(record.msgSize().height);
}

MassPicCell::MassPicCell(std::string reuseIdentifier)
    : MassParentCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  MassTextCell::addCommonView(*this);
  // Aspect fit keeps the picture's proportions when its frame has a different shape.
  addMassBodyView<ui::ImageView>(*this, masstag::kPic)->setContentMode(ui::ContentMode::ScaleAspectFit);
}

void MassPicCell::configureCell(ConvRecord& record) {
  MassTextCell::configureHeaderAndBody(*this, record);
  if (auto* picture = massTagged<ui::ImageView>(massBody(*this), masstag::kPic)) {
    const ConvRecord::Size size = massBodySize(record);
    // The picture is set here directly and not by a renderer step, so the direction needs no swap.
    // The image is the one chosen for the record when its height was measured, which is why
    // cellHeight has to come first.
    picture->setImage(talkSessionUtil::getImageDisplay(record));
    picture->setFrame(ui::Rect(5, 0, size.width, size.height));
    picture->setHidden(false);
  }
  MassTextCell::setBodyViewFrame(*this);
}

double MassPicCell::cellHeight(ConvRecord& record) {
  talkSessionUtil::getPicMsgSize(record);
  return MassTextCell::getHeightByBodyHeight(record.msgSize().height);
}

MassRecordCell::MassRecordCell(std::string reuseIdentifier)
    : MassParentCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  MassTextCell::addCommonView(*this);
  auto voice = addMassBodyView<ui::Button>(*this, masstag::kVoice, ui::ButtonType::Custom);
  voice->setBackgroundImage(massStretched("mass_msg_audio_btn", kMassVoiceCaps), ui::kControlStateNormal);
  const ui::Image pressed = massStretched("mass_msg_audio_btn_click", kMassVoiceCaps);
  voice->setBackgroundImage(pressed, ui::kControlStateHighlighted);
  voice->setBackgroundImage(pressed, ui::kControlStateSelected);
  // The icon and the seconds are children of the button, so they move with it. They get no frame,
  // picture or text here; configureAudioMsg works on them through their tags.
  auto icon = std::make_shared<ui::ImageView>();
  icon->setTag(masstag::kVoiceIcon);
  voice->addSubview(icon);
  auto seconds = std::make_shared<ui::Label>();
  seconds->setTag(masstag::kVoiceSeconds);
  seconds->setFont(ui::Font::systemFont(16));
  seconds->setBackgroundColor(ui::Color::clearColor());
  voice->addSubview(seconds);
}

void MassRecordCell::configureCell(ConvRecord& record) {
  MassTextCell::configureHeaderAndBody(*this, record);
  fillMassBody(record, [this](const ConvRecord& r) { talkSessionUtil::configureAudioMsg(*this, r); });
  MassTextCell::setBodyViewFrame(*this);
}

double MassRecordCell::cellHeight(ConvRecord& record) {
  talkSessionUtil::getAudioMsgSize(record);
  return MassTextCell::getHeightByBodyHeight(record.msgSize().height);
}

// ---- rows ----

namespace {

enum class MassCellKind { Text, Long, Pic, Record };

// A msg_type without a case becomes Text, so a row gets a cell whatever the record holds. The
// identifier, cell and height functions switch on this result, so a new kind needs a case in the
// three of them.
MassCellKind massCellKind(const ConvRecord& record) {
  switch (record.msg_type) {
    case store::kMsgTypePic: return MassCellKind::Pic;
    case store::kMsgTypeRecord: return MassCellKind::Record;
    case store::kMsgTypeLongMsg: return MassCellKind::Long;
    default: return MassCellKind::Text;
  }
}

template <typename Cell>
std::shared_ptr<MassParentCell> massRow(ui::TableView& table, ConvRecord& record, const MassCellGestures& gestures,
                                        const std::function<void(ui::TableViewCell&)>& own) {
  // An empty reuse queue and a cell of another class both end in null, and a new cell is made.
  auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<Cell>();
    // Taps go on new cells alone. A dequeued cell already carries them, and attaching again would
    // add another set each time it is reused.
    if (gestures.header) gestures.header(*cell);
    if (own) own(*cell);
  }
  // Runs for new and reused cells alike, since a reused one still holds the content of its last
  // record.
  cell->configureCell(record);
  return cell;
}

}  // namespace

// The Text case leaves the switch and shares the return at the end, so the function also returns a
// value on the path after the switch.
std::string massCellReuseIdentifier(const ConvRecord& record) {
  switch (massCellKind(record)) {
    case MassCellKind::Pic: return MassPicCell::kReuseIdentifier;
    case MassCellKind::Record: return MassRecordCell::kReuseIdentifier;
    case MassCellKind::Long: return LongMsgCell::kReuseIdentifier;
    case MassCellKind::Text: break;
  }
  return MassTextCell::kReuseIdentifier;
}

std::shared_ptr<MassParentCell> massCellForRecord(ui::TableView& table, ConvRecord& record,
                                                  const MassCellGestures& gestures) {
  switch (massCellKind(record)) {
    case MassCellKind::Pic:
      // The lambda borrows the gestures by reference, which holds because massRow calls it before
      // returning and does not keep it.
      return massRow<MassPicCell>(table, record, gestures, [&gestures](ui::TableViewCell& cell) {
        if (ui::View* picture = cell.viewWithTag(masstag::kPic)) picture->setUserInteractionEnabled(true);
        if (gestures.picture) gestures.picture(cell);
      });
    // The voice gesture may be empty; massRow tests it before calling.
    case MassCellKind::Record: return massRow<MassRecordCell>(table, record, gestures, gestures.voice);
    case MassCellKind::Long: return massRow<LongMsgCell>(table, record, gestures, nullptr);
    case MassCellKind::Text: break;
  }
  return massRow<MassTextCell>(table, record, gestures, nullptr);
}

// The height has to be measured by the same kind that will draw the record, because each measuring
// step prepares the record for its own configure step.
double massCellHeight(ConvRecord& record) {
  switch (massCellKind(record)) {
    case MassCellKind::Pic: return MassPicCell::cellHeight(record);
    case MassCellKind::Record: return MassRecordCell::cellHeight(record);
    case MassCellKind::Long: return LongMsgCell::cellHeight(record);
    case MassCellKind::Text: break;
  }
  return MassTextCell::cellHeight(record);
}

namespace {

// The taps of the screen whose table shows the row: the history view's
// collaborator for its table (its rows are its own records), the chat
// screen's otherwise. Read when a cell is made, so features installed later
// still reach new cells.
MassCellGestures massGesturesFor(ui::TableView& table) {
  MassCellGestures gestures;
  auto chatScreen = chat::talkSessionViewController::getTalkSession();
  // The table is recognised by its address. The history view is consulted when the chat screen
  // does not own the table, and a table owned by neither gets the chat screen's taps.
  if (chatScreen->chatTableView.get() != &table) {
    auto history = chat::ChatHistoryView::getTalkSession();
    if (history->chatTableView.get() == &table) {
      if (auto* media = history->media()) {
        const chat::ChatCellHooks hooks = media->cellHooks();
        // Its common gesture holds the reply count's tap (1002).
        gestures.header = hooks.addCommonGesture;
        gestures.picture = hooks.addSingleTapToPicViewOfCell;
        gestures.voice = hooks.addPlayAudioToCell;
      }
      // Without a media collaborator the gestures returned are empty: the history's rows are still
      // drawn, but without taps.
      return gestures;
    }
  }
  // These lambdas capture nothing and look the hooks up when they are called, so they hold no
  // screen alive.
  gestures.header = [](ui::TableViewCell& cell) { chat::ChatPictures::shared()->addSingleTapToReplyLabelOfCell(cell); };
  gestures.picture = [](ui::TableViewCell& cell) {
    chat::ChatCellHooks::attach(chat::chatScreenCellHooks().addSingleTapToPicViewOfCell, cell);
  };
  gestures.voice = [](ui::TableViewCell& cell) {
    chat::ChatCellHooks::attach(chat::chatScreenCellHooks().addPlayAudioToCell, cell);
  };
  return gestures;
}

}  // namespace

// Both entries are assigned, not appended, so a second call puts equivalent functions in place and
// doubles nothing. The gestures are worked out for each row request, although massRow uses them
// just for a new cell.
void installMassChatRows() {
  chat::updateChatRowWork([](chat::ChatRowWork& work) {
    work.massRows.heightForRecord = [](ConvRecord& record) -> std::optional<double> { return massCellHeight(record); };
    work.massRows.cellForRecord = [](ui::TableView& table, ConvRecord& record) -> std::shared_ptr<ui::TableViewCell> {
      return massCellForRecord(table, record, massGesturesFor(table));
    };
  });
}

}  // namespace broadcast
