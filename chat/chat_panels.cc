/*
 * Builds and runs the two panels under the chat input: the paged grid of faces and the grid of
 * function keys. The face grid is laid out by updateScrollview from the screen's bqStrArray, and a
 * tap comes back through choosefacePic, which edits the input text and tells the input bar. For
 * the function panel, functionFacts gathers switches and chat kind, chatFunctionKeys turns them
 * into an ordered key list, and prepareFunctionButtons gives those keys titles, pictures and
 * actions. That has to happen before showAddScrollow, which draws the prepared list and skips the
 * work when nothing it depends on has changed.
 */
#include "chat/chat_panels.h"

#include <algorithm>
#include <utility>

#include "chat/chat_input_bar.h"
#include "chat/chat_modes.h"
#include "chat/chat_pictures.h"
#include "chat/choose_tip_view_controller.h"
#include "chat/render/face_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/log_buttons.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/uvarlo_config.h"
#include "chat/ra_zevu_util.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/installed.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"

namespace chat {

namespace ui = platform::ui;

namespace {

// One chooser shared by every ChatPanels, created at first use so that setFileChooser does not
// depend on the order in which static objects are set up.
platform::Installed<ChatPanels::FileChooser>& panelsFileChooser() {
  static platform::Installed<ChatPanels::FileChooser> chooser;
  return chooser;
}

bool panelsOnPad() { return platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad; }

// The "[/" that opens the face code ending the text, when the name in it is
// a known face; npos otherwise.
std::size_t trailingKnownFaceStart(const std::u16string& text, const std::vector<std::string>& knownFaces) {
  if (text.empty() || text.back() != u']') return std::u16string::npos;
  const std::size_t open = text.rfind(u"[/");
  if (open == std::u16string::npos) return std::u16string::npos;
  // The closing bracket stands after the "[/", so the length cannot fall below zero. For "ab[/ok]"
  // the size is 7 and open is 2: the name is the 2 units from position 4, "ok", and a known "ok"
  // gives 2 as the result.
  const std::string name = ui::utf16ToUtf8(std::u16string_view(text).substr(open + 2, text.size() - open - 3));
  return std::find(knownFaces.begin(), knownFaces.end(), name) != knownFaces.end() ? open : std::u16string::npos;
}

}  // namespace

int chatFaceColumns(bool isPad, ui::Size screen) {
  // A pad held upright gets 10 columns, otherwise 14, a square screen included.
  if (isPad) return screen.height > screen.width ? 10 : 14;
  // The longer side is used, so turning the phone does not change the column count.
  return std::max(screen.width, screen.height) == 736 ? 9 : 8;
}

// Deletes a whole face code when the text ends in a known one, otherwise makes one ordinary
// backward delete at the end. With "ok" known, "ab[/ok]" becomes "ab"; a bracketed name that is
// not known is shortened like plain text. Empty text comes back empty.
std::u16string chatFaceDeleteBackward(const std::u16string& text, const std::vector<std::string>& knownFaces) {
  if (text.empty()) return text;
  if (const std::size_t open = trailingKnownFaceStart(text, knownFaces); open != std::u16string::npos)
    return text.substr(0, open);
  std::u16string shorter = text;
  ui::deleteBackward(shorter, shorter.size());
  return shorter;
}

// The order of the pushes is the order on the panel, and the early returns cut the list by chat
// kind. A private single chat ends after the video key, before location; a chat that is not
// single, group or mass-message ends after location. The YHBY key needs both the switch and the
// user's own right.
std::vector<ChatFunctionKey> chatFunctionKeys(const ChatFunctionFacts& facts) {
  std::vector<ChatFunctionKey> keys{ChatFunctionKey::Photo, ChatFunctionKey::Camera};
  if (facts.supportVideo) keys.push_back(ChatFunctionKey::Video);
  if (facts.talkType == kTalkTypeSingle && facts.privateChat) return keys;
  if (facts.supportSendLocation) keys.push_back(ChatFunctionKey::Location);
  if (facts.talkType != kTalkTypeSingle && facts.talkType != kTalkTypeGroup && facts.talkType != kTalkTypeMassMessage)
    return keys;
  keys.push_back(ChatFunctionKey::File);
  if (facts.supportReceiptMsg) keys.push_back(ChatFunctionKey::ReadConfirm);
  if (facts.supportYHBY && facts.isCanHundred) keys.push_back(ChatFunctionKey::Yhby);
  return keys;
}

int chatFunctionColumns(double longerScreenSide) { return longerScreenSide == 736 ? 5 : 4; }

ChatPanels::ChatPanels(talkSessionViewController& screen) : screen_(screen) {}

// Sets just the chooseTip slot and leaves the others as they are, so the input bar can open the
// member list through the slot without calling it by name.
void ChatPanels::install() {
  updateChatInputSlots([](ChatInputSlots& slots) {
    slots.chooseTip = [](talkSessionViewController& screen, const std::vector<std::shared_ptr<store::Emp>>& members,
                         ui::TextRange range) { chooseTipViewController::open(screen, members, range); };
  });
}

void ChatPanels::setFileChooser(FileChooser chooser) { panelsFileChooser().set(std::move(chooser)); }

// ---- faces ----

void ChatPanels::removeSubViewFromShowViewContext() {
  auto* faces = screen_.inputBar().faceScrollview();
  if (!faces) return;
  // Walks a copy of the list, because removing a view changes the superview's own list and would
  // upset a loop over it.
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>(faces->subviews())) v->removeFromSuperview();
}

void ChatPanels::updateScrollview() {
  auto* faces = screen_.inputBar().faceScrollview();
  auto* dots = screen_.inputBar().pageControl();
  if (!faces || !dots) return;
  removeSubViewFromShowViewContext();
  const ui::Rect screen = ui::Screen::bounds();
  const double W = screen.width();
  const int columns = chatFaceColumns(panelsOnPad(), screen.size);
  // The 20 is the 10-point margin on both sides: a width of 320 with 8 columns gives cells of
  // 37.5.
  const double cellW = (W - 20) / columns;
  const auto& codes = screen_.bqStrArray;
  const int count = static_cast<int>(codes.size());
  // Both divisions round up, so a partly filled row or page still counts. 100 codes in 8 columns
  // make (100 + 7) / 8 = 13 rows; no codes make 0 rows and 0 pages.
  const int rows = (count + columns - 1) / columns;
  const int pages = (rows + kFaceRowsPerPage - 1) / kFaceRowsPerPage;
  // The keys hold only a weak reference, so the views do not keep this object alive, and a tap
  // after it is gone does nothing.
  std::weak_ptr<ChatPanels> weak = weak_from_this();
  for (int n = 0; n < count; ++n) {
    const int r = n / columns;
    const int page = r / kFaceRowsPerPage;
    // Pages lie side by side, one screen width apart, and the row starts again from the top on
    // each page. In 8 columns code 17 falls in row 2, column 1, so on the first page its x is 10 +
    // cellW.
    const ui::Rect frame(page * W + 10 + (n % columns) * cellW, (r % kFaceRowsPerPage) * kFaceCellHeight + 10, cellW,
                         kFaceCellHeight);
    auto key = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    key->setTag(n);
    const std::string& code = codes[static_cast<std::size_t>(n)];
    // The code "sc" is the delete key and has its own picture. Other faces are looked up by the
    // phrase at the same index, or by the bracketed code when phraseArray is shorter than
    // bqStrArray.
    auto picture = std::make_shared<ui::ImageView>(
        code == "sc" ? foundation::StringUtil::getImageByResName("face_delete_btn.png")
                     : FaceUtil::faceImage(n < static_cast<int>(screen_.phraseArray.size())
                                               ? screen_.phraseArray[static_cast<std::size_t>(n)]
                                               : "[/" + code + "]"));
    picture->setFrame(ui::Rect((cellW - kFaceImageSide) / 2, 5, kFaceImageSide, kFaceImageSide));
    // The picture covers part of the key; with interaction off, a touch on it reaches the button
    // beneath.
    picture->setUserInteractionEnabled(false);
    key->addSubview(picture);
    key->addAction(ui::kControlEventTouchUpInside, [weak, n](ui::Control&, ui::ControlEvent) {
      if (auto self = weak.lock()) self->choosefacePic(n);
    });
    faces->addSubview(key);
  }
  faces->setContentSize(ui::Size(W * pages, faces->frame().height()));
  // shared_from_this needs this object to be owned by a shared_ptr already; otherwise it throws.
  // The delegate is what brings scrollViewDidEndDecelerating here.
  faces->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
  dots->setNumberOfPages(pages);
  dots->setCurrentPage(0);
}

// The tag is the face's index in bqStrArray, as set by updateScrollview; one outside the array,
// perhaps because the list has since become shorter, is ignored. The message text field must
// exist, since it is dereferenced before that check.
void ChatPanels::choosefacePic(int tag) {
  auto& s = screen_;
  auto& input = *s.messageTextField;
  if (tag < 0 || static_cast<std::size_t>(tag) >= s.bqStrArray.size()) return;
  s.messageString = input.text();
  const std::string& code = s.bqStrArray[static_cast<std::size_t>(tag)];
  std::u16string text = input.text16();
  if (code == "sc") {
    // Works on the whole text from its end, wherever the caret is; a new face is likewise appended
    // at the end.
    text = chatFaceDeleteBackward(text, s.bqStrArray);
  } else {
    s.phraseString = "[/" + code + "]";
    text += ui::utf8ToUtf16Lenient(s.phraseString);
  }
  s.messageString = ui::utf16ToUtf8(text);
  // setText leaves the caret at the end.
  input.setText(s.messageString);
  // Told only once the field holds the new text, so that what the input bar reads there is the
  // finished edit.
  s.inputBar().textViewDidChange();
}

void ChatPanels::pageTurn() {
  auto* faces = screen_.inputBar().faceScrollview();
  auto* dots = screen_.inputBar().pageControl();
  if (!faces || !dots) return;
  // The reverse of scrollViewDidEndDecelerating: the page chosen on the dots becomes an offset,
  // page 2 at width 375 being 750.
  faces->setContentOffset(ui::Point(ui::Screen::bounds().width() * dots->currentPage(), 0), true);
}

void ChatPanels::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Only the face panel moves the dots.
  if (&scrollView != screen_.inputBar().faceScrollview()) return;
  // The screen's own width is preferred, with the scroll view's as a stand-by before the screen's
  // view is loaded. A width of 0 would make the division below meaningless, so it leaves the dots
  // alone. The quotient is cut down to a whole page: 750 / 375 is page 2, 749 / 375 page 1.
  const double width = screen_.isViewLoaded() ? screen_.view()->frame().width() : scrollView.frame().width();
  if (width <= 0) return;
  if (auto* dots = screen_.inputBar().pageControl())
    dots->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}

// ---- function panel ----

ChatFunctionFacts ChatPanels::functionFacts() const {
  // Read anew at every call from the configuration and the screen, which lets chatFunctionKeys
  // decide from plain values alone.
  const auto& config = foundation::uVarloConfig::getConfig();
  ChatFunctionFacts facts;
  facts.talkType = screen_.talkType;
  facts.privateChat = message::RaZevuUtilArc::isRaZevuConv(screen_.convId);
  facts.supportVideo = config.supportVideo();
  facts.supportSendLocation = config.supportSendLocation();
  facts.supportReceiptMsg = config.supportReceiptMsg();
  facts.supportYHBY = config.supportYHBY();
  facts.isCanHundred = screen_.isCanHundred;
  return facts;
}

message::FunctionButtonModel ChatPanels::makeFunctionButton(ChatFunctionKey key) const {
  using foundation::StringUtil::getLocalizableString;
  // The actions keep this plain pointer, so they may run only while the screen lives.
  talkSessionViewController* screen = &screen_;
  message::FunctionButtonModel model;
  // Whole picture names, so that the bundle check finds each one.
  const auto fill = [&model](std::string title, const char* image, const char* pressed, std::function<void()> action) {
    model.setFunctionName(std::move(title));
    model.setImageName(image);
    model.setHlImageName(pressed);
    model.setClickSelector(std::move(action));
  };
  // There is no default branch, so a compiler that checks enum switches can point out a newly
  // added key that has no case here.
  switch (key) {
    case ChatFunctionKey::Photo:
      // The source sheet (camera or album, the album's pick previewed).
      fill(getLocalizableString("chats_talksession_message_photo"), "chat_picture_icon.png",
           "chat_picture_icon_hl.png", [] { ChatPictures::shared()->presentPicSheet(); });
      break;
    case ChatFunctionKey::Camera:
      fill(getLocalizableString("chats_talksession_message_camera"), "chat_camera_icon.png",
           "chat_camera_icon_hl.png", [] { ChatPictures::shared()->getCameraPicture(); });
      break;
    case ChatFunctionKey::Video:
      fill(getLocalizableString("chats_talksession_message_video"), "chat_video_icon.png", "chat_video_icon_hl.png",
           [] { ChatPictures::shared()->getCameraVideo(); });
      break;
    case ChatFunctionKey::Location:
      fill(getLocalizableString("location"), "chat_location_icon.png", "chat_location_icon_hl.png",
           [screen] { screen->getPosition(); });
      break;
    case ChatFunctionKey::File:
      // Goes through the screen because this method is const, while openSelectFileController is
      // not.
      fill(getLocalizableString("chats_talksession_message_file"), "chat_file_icon.png", "chat_file_icon_hl.png",
           [screen] { screen->inputBar().panels().openSelectFileController(); });
      break;
    case ChatFunctionKey::ReadConfirm:
      fill(foundation::StringUtil::getAppLocalizableString("chats_talksession_message_receipt_1"),
           "chat_receipt_icon.png", "chat_receipt_icon_hl.png", [screen] { screen->modes().switchReceiptMsgMode(); });
      break;
    case ChatFunctionKey::Yhby:
      fill(getLocalizableString("chats_talksession_message_receipt_0"), "chat_yhby_icon.png", "chat_yhby_icon_hl.png",
           [screen] { screen->modes().switchYHBYMsgMode(); });
      break;
  }
  return model;
}

// functionKeys_ and functionArray_ are rebuilt together and match index by index. Call this again
// after a change of chat or rights; showAddScrollow does not do it.
void ChatPanels::prepareFunctionButtons() {
  functionArray_.clear();
  functionKeys_ = chatFunctionKeys(functionFacts());
  for (ChatFunctionKey key : functionKeys_) functionArray_.push_back(makeFunctionButton(key));
}

// Collects what the drawn panel depends on, for showAddScrollow to compare with the last drawing.
// Anything new that affects the look of the keys has to be added here, or the panel would keep its
// old views after that value changed.
ChatPanels::FunctionPanelInputs ChatPanels::functionPanelInputs(double width, int columns) const {
  FunctionPanelInputs inputs;
  inputs.keys = functionKeys_;
  for (const auto& entry : functionArray_) inputs.titles.push_back(entry.functionName());
  inputs.width = width;
  inputs.columns = columns;
  // The pictures: the bundle they are looked up in, and the screen and
  // scale that choose among a picture's variants.
  inputs.bundleRoot = platform::AppHome::bundleRoot();
  const platform::DeviceProfile device = platform::deviceProfile();
  inputs.screen = ui::Size(device.screenWidth, device.screenHeight);
  inputs.scale = device.scale;
  inputs.idiom = static_cast<int>(device.idiom);
  return inputs;
}

void ChatPanels::removeSubviewFromScrollowView() {
  auto* panel = screen_.inputBar().addScrollview();
  if (!panel) return;
  // A copy again, for the same reason as in the face panel.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(panel->subviews())) sub->removeFromSuperview();
}

void ChatPanels::showAddScrollow() {
  auto* panel = screen_.inputBar().addScrollview();
  if (!panel) return;
  const double width = panel->frame().width();
  const int columns = chatFunctionColumns(platform::deviceProfile().longerSide());
  // Every appearance asks again; the keys of the same chat kind, switches,
  // titles and panel stay as they are. The kept keys' actions are those of
  // the same keys (an action depends only on its key and this screen).
  FunctionPanelInputs inputs = functionPanelInputs(width, columns);
  // The views are kept only if the inputs are equal, the panel still holds exactly the views
  // recorded last time, and there were some. Comparing the views catches a panel that was emptied
  // or refilled elsewhere.
  if (inputs == shownInputs_ && panel->subviews() == shownKeys_ && !shownKeys_.empty()) return;
  removeSubviewFromScrollowView();
  // The space left over is split evenly, both edges included: 4 columns have 5 gaps.
  const double gap = (width - columns * kFunctionKeySide) / (columns + 1);
  for (std::size_t i = 0; i < functionArray_.size(); ++i) {
    const auto& entry = functionArray_[i];
    // Column and row come from the remainder and the quotient: with 4 columns, entry 5 sits in row
    // 1, column 1.
    const double x = gap + (gap + kFunctionKeySide) * static_cast<double>(i % columns);
    const double y = static_cast<double>(i / columns) * kFunctionRowHeight + 15;
    auto key = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, y, kFunctionKeySide, kFunctionKeySide));
    key->setBackgroundColor(ui::Color::clearColor());
    key->setImage(foundation::StringUtil::getImageByResName(entry.imageName()));
    key->setImage(foundation::StringUtil::getImageByResName(entry.hlImageName()), ui::kControlStateHighlighted);
    key->setImage(foundation::StringUtil::getImageByResName(entry.hlImageName()), ui::kControlStateSelected);
    // The action is copied into the key, so the key goes on working after prepareFunctionButtons
    // clears functionArray_. An empty action is skipped, since calling an empty std::function
    // throws.
    key->addAction(ui::kControlEventTouchUpInside, [click = entry.clickSelector()](ui::Control&, ui::ControlEvent) {
      if (click) click();
    });
    panel->addSubview(key);
    // Only the first five keys get the long press, numbered from 1 to 5.
    if (i < 5) foundation::LogUtil::addLongPressToButton(static_cast<int>(i) + 1, *key);
    // The title under the key takes the same tap.
    auto title = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, y + kFunctionKeySide, kFunctionKeySide, 20));
    title->setTitle(entry.functionName());
    title->titleLabel().setFont(ui::Font::systemFont(12));
    title->titleLabel().setTextAlignment(ui::TextAlignment::Center);
    title->setTitleColor(ui::Color::blackColor());
    title->addAction(ui::kControlEventTouchUpInside, [click = entry.clickSelector()](ui::Control&, ui::ControlEvent) {
      if (click) click();
    });
    panel->addSubview(title);
  }
  // Rounded up so that a part-filled last row can be scrolled to: 7 keys in 4 columns give (7 + 3)
  // / 4 = 2 rows.
  const std::size_t rows = (functionArray_.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
  panel->setContentSize(ui::Size(width, kFunctionRowHeight * static_cast<double>(rows)));
  // Recorded last, when the panel is complete. The view list is read back from the panel itself,
  // so the next comparison is like with like, titles included.
  shownInputs_ = std::move(inputs);
  shownKeys_ = panel->subviews();
}

void ChatPanels::openSelectFileController() {
  // Without an installed chooser the tap is only logged. The chooser receives the screen and takes
  // over from there.
  auto chooser = panelsFileChooser().get();
  if (!chooser) {
    foundation::LogUtil::debug("openSelectFileController: the file picker is not installed");
    return;
  }
  chooser(screen_);
}

}  // namespace chat
