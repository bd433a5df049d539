/*
 * Builds the chat screen's input bar once and then keeps its text input, voice key, face and
 * function panels, reply line and message table in step. Most widgets live in fields of the
 * screen, which the bar holds by reference, and key tags and hidden flags on those widgets serve
 * as the mode state. initControls has to run first; screenWillAppear then registers the observers
 * and lays the row out for the current chat. Keyboard notifications and key presses lead to
 * autoMovekeyBoard or openPanel, which place the footer and shorten the table above it. Text edits
 * come in through the text delegate, are measured, and change the heights of input and footer
 * together. Optional features such as recording and the mention picker are reached through
 * installable slots that may be empty.
 */
#include "chat/chat_input_bar.h"
#include "chat/chat_menu_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "apps/public_service_dao.h"
#include "chat/chat_panels.h"
#include "chat/chat_sender.h"
#include "chat/input_text_view.h"
#include "chat/render/face_util.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/build_switches.h"
#include "foundation/char_class.h"
#include "foundation/conn_events.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/user_defaults.h"
#include "chat/reply_one_msg_util.h"
#include "platform/device_profile.h"
#include "platform/installed.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

namespace {

// The holder is a function-local static, so it is constructed on first use and can be reached from
// other static initialisers without depending on their order.
platform::Installed<ChatInputSlots>& inputSlotsHolder() {
  static platform::Installed<ChatInputSlots> slot;
  return slot;
}

// Takes a grey level from 0 to 255 and scales it to the 0 to 1 range of the colour type, so 212
// becomes about 0.83 in all three channels. Alpha is already a fraction and passes unchanged.
ui::Color inputBarGrey(double value255, double alpha = 1) {
  return ui::Color::rgba(value255 / 255.0, value255 / 255.0, value255 / 255.0, alpha);
}

ui::Image inputBarImage(std::string_view name) { return foundation::StringUtil::getImageByResName(name); }

// Systems before 7 laid the bar out a few points differently.
bool inputBarBeforeSeven() {
  // atoi reads only the leading digits: "6.1.3" gives 6 and counts as before seven, "10.2" gives
  // 10 and does not. An empty version gives 0 and therefore takes the older layout.
  const std::string version = platform::deviceProfile().systemVersion;
  return std::atoi(version.c_str()) < 7;
}

std::shared_ptr<ui::Button> inputBarButton(const ui::Rect& frame, int tag) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTag(tag);
  return button;
}

std::shared_ptr<ui::Button> inputBarButton(const ui::Rect& frame, int tag, std::string_view image) {
  auto button = inputBarButton(frame, tag);
  button->setImage(inputBarImage(image));
  return button;
}

// The bar's three keys keep their panel state in their tags (1, or 2 while
// their panel is open), so each sits in a holder of its frame carrying the
// fixed tag the shell finds it by; moving a key moves its holder.
void inputBarHoldKey(ui::View& parent, const std::shared_ptr<ui::Button>& key, int tag) {
  // The holder has to copy the key's frame before the key is reset to the origin, because that
  // frame is still in the parent's coordinates. Afterwards the key's own frame is relative to the
  // holder, so its position in the row must be read from the holder.
  auto holder = std::make_shared<ui::View>(key->frame());
  holder->setTag(tag);
  key->setFrame(ui::Rect(0, 0, key->frame().width(), key->frame().height()));
  holder->addSubview(key);
  parent.addSubview(holder);
}

// Use this wherever a key's place in the row is read or changed. A key without a superview stands
// in for its own holder, so callers always get a valid view.
ui::View& inputBarKeyHolder(ui::Button& key) { return key.superview() ? *key.superview() : key; }

// Compares without regard to case, on a copy of the code. The lambda takes unsigned char because
// tolower is undefined for negative char values.
bool isRobotEmp(const store::Emp& emp) {
  std::string code = emp.empCode.get();
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  return code == "irobot";
}

}  // namespace

// Returns a copy of the slots. Handlers ask for it at the moment of use, so a feature installed
// after the bar was built is still picked up.
ChatInputSlots chatInputSlots() { return inputSlotsHolder().get(); }

void updateChatInputSlots(const std::function<void(ChatInputSlots&)>& change) { inputSlotsHolder().update(change); }

// The order of this list is the order of the faces on the panel, and the list is built once and
// shared by reference. It holds 136 codes; adding or moving one shifts the faces after it across
// the page boundaries.
const std::vector<std::string>& chatFaceCodes() {
  static const std::vector<std::string> codes{
      "wx",     "han",   "am",    "by",     "bs",     "bz",    "bx",    "dk",    "dx",    "tx",    "baib",  "gz2",
      "heng",   "yhh",   "hxiao", "hy",     "je",     "jy",    "jl",    "ku",    "lhan",  "llei",  "shh",   "tc",
      "xia",    "xu",    "yx",    "zhk",    "tu",     "tp",    "ex",    "nu",    "gg",    "hxiu",  "hx",    "jk",
      "ka",     "kl",    "kun",   "lh",     "ng",     "girl",  "wq",    "qq",    "se",    "shuai", "yun",   "zhu",
      "yw",     "fd",    "fdou",  "qd",     "money",  "huiy",  "ws",    "gz1",   "ok",    "bq",    "cj",    "lh2",
      "sl",     "yb",    "coffee", "xh",    "xs",     "ax",    "ppq",   "dao",   "zq",    "ndshu", "nlhai", "nnguo",
      "ngirl",  "nyb",   "ndd",   "ndl",    "ngl",    "nheng", "njr",   "njiong", "ndk",  "nku",   "nkun",  "nmg",
      "nsx",    "ncs",   "nsh",   "ntc",    "ntx",    "nwq",   "nzd",   "nok",   "nno",   "ncc",   "ndy",   "ndnfz",
      "nds",    "ndbq",  "nfd",   "nfdn",   "nfn",    "nhxiu", "nhx",   "njy",   "nkj",   "nlei",  "nnlmm", "nnb",
      "ntq",    "ntqiu", "nxx",   "nxhnf",  "nxw",    "nyw",   "nzan",  "nzxr",  "nzk",   "dh",    "dsj",   "email",
      "jiub",   "lw",    "music", "pj",     "sj",     "xg",    "yaow",  "fjding", "fjdy", "fjfw",  "fjhang", "fjku",
      "fjrz",   "fjwq",  "fjwx",  "fjyun"};
  return codes;
}

// The number includes the cell of the delete key. A pad shows 40 in portrait and 56 in landscape;
// other devices show 32, or 36 when the longer side is exactly 736 points.
int chatFacePageSize(bool isPad, ui::Size screen) {
  if (isPad) return screen.height > screen.width ? 40 : 56;
  return std::max(screen.width, screen.height) == 736 ? 36 : 32;
}

std::vector<std::string> chatFacePages(int pageSize) {
  std::vector<std::string> codes = chatFaceCodes();
  // A page size of zero or less returns the plain list, which also keeps the division below from
  // dividing by zero.
  if (pageSize <= 0) return codes;
  // Full pages are counted before any insertion; each ends with the delete key.
  const std::size_t full = codes.size() / static_cast<std::size_t>(pageSize);
  // Each insertion lengthens the list by one, and the index counts in the lengthened list, so the
  // keys fall on true page ends. With 136 codes and a page size of 32, four pages are full: "sc"
  // goes to 31, 63, 95 and 127, the list grows to 140, and the last 12 entries follow without a
  // key.
  for (std::size_t k = 1; k <= full; ++k) {
    const std::size_t at = k * static_cast<std::size_t>(pageSize) - 1;
    codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(std::min(at, codes.size())), "sc");
  }
  return codes;
}

// ---- delegates ---------------------------------------------------------------

class ChatInputBar::TextDelegate : public ui::TextViewDelegate {
 public:
  // Holds a plain reference to the bar, which owns this delegate. The text view argument is
  // dropped because the bar reads the input from the screen's field.
  explicit TextDelegate(ChatInputBar& bar) : bar_(bar) {}
  void textViewDidBeginEditing(ui::TextView&) override { bar_.textViewDidBeginEditing(); }
  void textViewDidEndEditing(ui::TextView&) override { bar_.textViewDidEndEditing(); }
  bool shouldChangeTextInRange(ui::TextView&, ui::TextRange range, const std::string& text) override {
    return bar_.shouldChangeText(range, text);
  }
  void textViewDidChange(ui::TextView&) override { bar_.textViewDidChange(); }

 private:
  ChatInputBar& bar_;
};

class ChatInputBar::PopoverDelegate : public ui::PopoverControllerDelegate {
 public:
  // Another popover replaces the voice-type chooser: it goes with animation.
  void presentedNewPopover(ui::PopoverController&, ui::PopoverController& visible) override {
    visible.dismissPopoverAnimated(true);
  }
};

// Only the helpers are created here. The widgets wait for initControls, since they need the
// screen's view and its measurements.
ChatInputBar::ChatInputBar(talkSessionViewController& screen)
    : screen_(screen),
      panels_(std::make_shared<ChatPanels>(screen)),
      textDelegate_(std::make_shared<TextDelegate>(*this)),
      popoverDelegate_(std::make_shared<PopoverDelegate>()) {}

// The bar registers under two observer keys, itself and the address of longLivedObserved_, and
// both must be removed because the handlers capture this bar.
ChatInputBar::~ChatInputBar() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  center.removeObserver(&longLivedObserved_);
}

// Gives null both when the input has not been made and when the field holds another kind of text
// view.
InputTextView* ChatInputBar::inputTextView() const {
  return dynamic_cast<InputTextView*>(screen_.messageTextField.get());
}

ui::View* ChatInputBar::modifyGroupNameButton() const { return modifyGroupNameButton_.get(); }

// This is the height in which the bar is positioned, computed from the screen and not from the
// view's own bounds. A 667-point screen with a 20-point status bar gives 603.
double ChatInputBar::getSelfViewHeight() {
  return ui::Screen::bounds().height() - foundation::StringUtil::getStatusBarHeight() - 44;
}

// Falls back to the screen's width while the view is not loaded, so the method can be used at any
// time.
double ChatInputBar::viewWidth() const {
  return screen_.isViewLoaded() ? screen_.view()->bounds().width() : ui::Screen::bounds().width();
}

// Measures the rounded container, which includes the reply line while that shows. Its excess over
// kTextLineHeight is the amount by which the footer has to sit higher.
double ChatInputBar::containerHeight() const {
  return screen_.textView ? screen_.textView->frame().height() : kTextLineHeight;
}

// ---- set-up ------------------------------------------------------------------

void ChatInputBar::initControls() {
  if (built_) return;
  // The flag makes a second call do nothing. Methods such as talkAction and autoMovekeyBoard test
  // it before they dereference the widgets made below.
  built_ = true;
  auto& s = screen_;
  auto root = s.view();
  const double W = viewWidth();
  const double H = getSelfViewHeight();
  const bool vesk = foundation::UIAdapterUtil::isVESKApp();
  const double footerY = std::floor(H - kFooterRestHeight);

  loadFaceArray();
  // Has to follow loadFaceArray, because it derives the phrases and picture names from the codes
  // loaded there.
  prepareFaceArray();

  // The message table stops at the bar.
  if (s.chatTableView) {
    s.chatTableView->setFrame(ui::Rect(0, 0, W, footerY));
    s.chatTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    s.chatTableView->setBackgroundColor(vesk ? std::optional(inputBarGrey(249)) : std::optional(ui::Color::clearColor()));
  }

  // Touches on the table while the keyboard, a panel or a sub-menu is up.
  const ui::Rect tableFrame(0, 0, W, footerY);
  s.tableBackGroudButton = inputBarButton(tableFrame, 0);
  s.tableBackGroudButton->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  s.tableBackGroudButton->setHidden(true);
  s.tableBackGroudButton->addAction(ui::kControlEventTouchDown,
                                    [this](ui::Control&, ui::ControlEvent) { tableBackGroudAction(); });
  root->addSubview(s.tableBackGroudButton);
  // A second cover of the same size, for an open sub-menu. It has its own button because its tap
  // lays the key row out again instead of lowering the keyboard.
  s.tableBackGroudButtonForHiddenSubMenu = inputBarButton(tableFrame, 0);
  s.tableBackGroudButtonForHiddenSubMenu->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  s.tableBackGroudButtonForHiddenSubMenu->setHidden(true);
  s.tableBackGroudButtonForHiddenSubMenu->addAction(
      ui::kControlEventTouchDown, [this](ui::Control&, ui::ControlEvent) { hiddenSubMenuAction(); });
  root->addSubview(s.tableBackGroudButtonForHiddenSubMenu);

  // The earpiece-mode banner.
  auto listen = std::make_shared<ui::View>(ui::Rect(0, 0, W, 40));
  listen->setBackgroundColor(inputBarGrey(54, 0.5));
  listen->setAlpha(0);
  auto listenIcon = std::make_shared<ui::ImageView>(inputBarImage("listen_mode_er_now.png"));
  listenIcon->setFrame(ui::Rect(5, 5, 30, 30));
  listenIcon->setTag(1);
  listen->addSubview(listenIcon);
  auto listenLabel = std::make_shared<ui::Label>(ui::Rect(40, 2.5, W - 75, 35));
  listenLabel->setTextColor(ui::Color::whiteColor());
  listenLabel->setTag(2);
  listen->addSubview(listenLabel);
  auto listenClose = inputBarButton(ui::Rect(W - 35, 5, 30, 30), 0, "listen_mode_close.png");
  listenClose->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { dismissListenMode(); });
  listen->addSubview(listenClose);
  root->addSubview(listen);
  listenBanner_ = listen;

  // The footer and, inside it, the subfooter with the buttons and panels.
  auto footer = std::make_shared<ui::View>(ui::Rect(0, footerY, W, kFooterRestHeight));
  footer->setTag(kTagFooter);
  footer->setBorderWidth(1);
  footer->setBorderColor(inputBarGrey(212));
  footer->setBackgroundColor(ui::Color::rgb255(242, 245, 241));
  // Keys and panels are children of the subfooter, while the input container and the hold-to-talk
  // button are children of the footer. When the input grows, moving the subfooter down within the
  // footer therefore shifts all keys and panels in one step.
  auto subfooter = std::make_shared<ui::View>(ui::Rect(0, 0, W, kSubfooterHeight));
  subfooter->setBackgroundColor(ui::Color::clearColor());
  footer->addSubview(subfooter);
  root->addSubview(footer);
  s.footerView = footer;
  s.subfooterView = subfooter;

  // These positions are provisional. showAndHideRecordBtn, run at each appearance, replaces them
  // according to whether the chat has a menu.
  s.record_x = 5;
  s.messageParsex = 0;
  s.messageTextField_x = s.record_x + 30;

  s.talkButton = inputBarButton(ui::Rect(s.record_x, 7, 30, 30), 1, "Fav_Search_Voice.png");
  s.talkButton->setTag(1);
  s.talkButton->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { talkAction(); });
  inputBarHoldKey(*subfooter, s.talkButton, kTagTalkButton);

  // The rounded container of the input, with the quoted-reply line.
  const double containerWidth = W - 100 - s.messageParsex;
  // The width is kept on the screen because textViewDidChange and setInputHeight reuse it when
  // they set a new height; they fall back to the container's width if it is not positive.
  s.messageTextField_width = containerWidth;
  auto container = std::make_shared<ui::View>(ui::Rect(s.messageTextField_x, 5, containerWidth, kTextLineHeight));
  container->setBackgroundColor(ui::Color::whiteColor());
  container->setCornerRadius(5);
  container->setClipsToBounds(true);
  container->setBorderWidth(1);
  container->setBorderColor(vesk ? ui::Color::rgba(0.85, 0.85, 0.85, 1) : inputBarGrey(180));
  footer->addSubview(container);
  s.textView = container;

  auto reply = std::make_shared<ui::Label>(ui::Rect(5, 5, containerWidth - 10, 30));
  reply->setFont(ui::Font::systemFont(16));
  reply->setTextColor(ui::Color::rgba(0.8, 0.8, 0.8, 1));
  reply->setBackgroundColor(ui::Color::rgba(0.96, 0.96, 0.96, 1));
  reply->setCornerRadius(5);
  // The label's hidden flag is the record of whether a reply is pending: isReplyPending,
  // setTextViewFrame and getReplyMsgLabelHeight all read it. Change it only together with the
  // frames, as showReplyMessage and cancelReplyMessage do.
  reply->setHidden(true);
  container->addSubview(reply);
  s.messageLabel = reply;

  auto input = std::make_shared<InputTextView>(ui::Rect(5, 0, containerWidth - 10, kTextLineHeight));
  input->setTag(kTagMessageTextField);
  input->setScrollsToTop(false);
  input->setFont(ui::Font::systemFont(17));
  input->setContentSize(ui::Size(containerWidth - 20, 33));
  // The Return key arrives as a "\n" replacement, which shouldChangeText catches and turns into a
  // send.
  input->setReturnKeyType(ui::ReturnKeyType::Send);
  input->setBackgroundColor(ui::Color::clearColor());
  input->setTextViewDelegate(textDelegate_);
  input->setPastedPicture([this](const ui::Image& picture) {
    auto slot = chatInputSlots().alertSendCopyPic;
    if (!slot) {
      foundation::LogUtil::debug("alertSendCopyPic: the pasted-picture dialog is not built; the picture is dropped");
      return;
    }
    slot(screen_, picture);
  });
  container->addSubview(input);
  s.messageTextField = input;

  // Hold to talk, in place of the input in voice mode.
  s.pressButton = inputBarButton(ui::Rect(40, 5, W - (inputBarBeforeSeven() ? 122 : 128), 34), kTagPressButton);
  s.pressButton->setBackgroundImage(inputBarImage("speaking_Button.png"));
  s.pressButton->setBackgroundImage(inputBarImage("speaking_Button_click.png"), ui::kControlStateHighlighted);
  s.pressButton->setTitleColor(ui::Color::blackColor());
  s.pressButton->setTitleColor(ui::Color::whiteColor(), ui::kControlStateHighlighted);
  s.pressButton->setHidden(true);
  // One handler serves all five touch events and passes the raw event value on, so the installed
  // recorder can tell press, drag and release apart. The slot is looked up again for each event.
  s.pressButton->addAction(ui::kControlEventTouchDown | ui::kControlEventTouchUpInside |
                               ui::kControlEventTouchUpOutside | ui::kControlEventTouchDragOutside |
                               ui::kControlEventTouchDragInside,
                           [this](ui::Control&, ui::ControlEvent event) {
                             auto holdToTalk = chatInputSlots().holdToTalk;
                             if (!holdToTalk) {
                               foundation::LogUtil::debug("hold to talk: voice recording is not installed (event " +
                                                          std::to_string(static_cast<unsigned>(event)) + ")");
                               return;
                             }
                             holdToTalk(screen_, static_cast<std::uint32_t>(event));
                           });
  footer->addSubview(s.pressButton);

  // On a 375-point width the face key starts at 375 - 85 + 4 = 294 and ends at 324, one point
  // before the function key at 325.
  s.iconButton = inputBarButton(ui::Rect(W - 85 + (inputBarBeforeSeven() ? 8 : 4), 7, 30, 30), 1,
                                "Album_ToolViewEmotion.png");
  s.iconButton->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { moodIconAction(); });
  inputBarHoldKey(*subfooter, s.iconButton, kTagIconButton);
  s.picButton = inputBarButton(ui::Rect(W - 50, 7, 50, 30), 1, "type_select_btn_nor.png");
  s.picButton->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { chooseItemAction(); });
  inputBarHoldKey(*subfooter, s.picButton, kTagPicButton);

  line1_ = std::make_shared<ui::ImageView>(inputBarImage("Layer_line.png"));
  line1_->setFrame(ui::Rect(0, 50, W, 1));
  subfooter->addSubview(line1_);

  // The face panel, its page dots and its send key.
  faceScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 53, W, 170));
  faceScrollview_->setTag(kTagFaceScrollview);
  faceScrollview_->setPagingEnabled(true);
  faceScrollview_->setShowsHorizontalScrollIndicator(false);
  faceScrollview_->setShowsVerticalScrollIndicator(false);
  faceScrollview_->setScrollsToTop(false);
  faceScrollview_->setBackgroundColor(ui::Color::clearColor());
  subfooter->addSubview(faceScrollview_);

  pageControl_ = std::make_shared<ui::PageControl>(ui::Rect(20, 230, W - 40, 20));
  pageControl_->setTag(kTagFacePageControl);
  pageControl_->setPageIndicatorTintColor(ui::Color::whiteColor());
  pageControl_->setCurrentPageIndicatorTintColor(inputBarGrey(135));
  pageControl_->addAction(ui::kControlEventValueChanged,
                          [this](ui::Control&, ui::ControlEvent) { panels_->pageTurn(); });
  subfooter->addSubview(pageControl_);

  sendButton_ = inputBarButton(ui::Rect(W - 70, 220, 60, 30), kTagSendButton);
  sendButton_->setBackgroundImage(inputBarImage("Button_exit_ico.png"));
  sendButton_->setBackgroundImage(inputBarImage("Button_exit_click_ico.png"), ui::kControlStateHighlighted);
  sendButton_->setTitle(foundation::StringUtil::getLocalizableString("send"));
  sendButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  sendButton_->addAction(ui::kControlEventTouchUpInside,
                         [this](ui::Control&, ui::ControlEvent) { screen_.sender().sendMessage_Click(); });
  subfooter->addSubview(sendButton_);
  panels_->updateScrollview();

  longAudioView_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, 53));
  longAudioView_->setHidden(true);
  footer->addSubview(longAudioView_);

  // The function panel, filled from the chat's function keys at each showing.
  addScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 53, W, W - 113));
  // The function panel starts at the same place as the face panel and is added after it, so it
  // covers the faces while visible. That is why the face key hides it and the function key shows
  // it, and the face panel itself is never hidden.
  addScrollview_->setTag(kTagAddScrollview);
  addScrollview_->setPagingEnabled(true);
  addScrollview_->setShowsHorizontalScrollIndicator(false);
  addScrollview_->setShowsVerticalScrollIndicator(false);
  addScrollview_->setBackgroundColor(inputBarGrey(250));
  subfooter->addSubview(addScrollview_);

  // The recording overlays: microphone, too short, release to cancel.
  const ui::Rect overlayFrame(W / 2 - 65.5, (H - kPanelHeight) / 2 - 60, 131, 120);
  // The index is the overlay's meaning: refreshViews addresses the first two by position, so the
  // order must stay. Each is 131 points wide and centred; on a 375-point width it starts at 122
  // and leaves 122 on the right.
  for (int i = 0; i < 3; ++i) {
    auto overlay = std::make_shared<ui::View>(overlayFrame);
    overlay->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.6));
    overlay->setCornerRadius(8);
    overlay->setHidden(true);
    if (i == 2) {
      auto cancel = std::make_shared<ui::ImageView>(inputBarImage("cancel_audio.png"));
      cancel->setFrame(ui::Rect(40, 15, 51, 60));
      overlay->addSubview(cancel);
    }
    auto hint = std::make_shared<ui::Label>(ui::Rect(5, 90, 121, 25));
    // All three hints share one tag, which works because the lookup starts from a particular
    // overlay and not from the root view.
    hint->setTag(kTagRecordHint);
    hint->setFont(ui::Font::systemFont(i == 2 ? 13 : 12));
    hint->setTextColor(ui::Color::whiteColor());
    hint->setTextAlignment(ui::TextAlignment::Center);
    if (i == 2) hint->setBackgroundColor(ui::Color::rgb255(180, 40, 40));
    overlay->addSubview(hint);
    root->addSubview(overlay);
    recordOverlays_.push_back(overlay);
  }

  s.curOfflineMsgs.clear();
  s.convRecordArray.clear();
  initModifyGroupNameButton();
}

void ChatInputBar::screenWillAppear() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Dropping this key's observers first keeps the handlers from being registered twice if the
  // screen appears again without having disappeared.
  center.removeObserver(this);
  center.addObserver(this, platform::UIKeyboardWillShowNotification, {},
                     [this](const platform::Notification& n) { keyboardWillShow(n); });
  center.addObserver(this, platform::UIKeyboardWillHideNotification, {},
                     [this](const platform::Notification& n) { keyboardWillHide(n); });
  center.addObserver(this, foundation::EMP_STATUS_CHANGE_NOTIFICATION, {},
                     [this](const platform::Notification& n) { empStatusChange(n); });
  // These two observers outlive a disappearance, so they are registered once and stay until
  // removeLongLivedObservers or the destructor. The flag's own address is their key, which keeps
  // removeObserver(this) from touching them.
  if (!longLivedObserved_) {
    longLivedObserved_ = true;
    center.addObserver(&longLivedObserved_, platform::UIApplicationDidChangeStatusBarFrameNotification, {},
                       [this](const platform::Notification&) { reCalculateFrame(); });
    center.addObserver(&longLivedObserved_, foundation::GET_USER_INFO_FROM_BQ_NOTIFICATION, {},
                       [this](const platform::Notification& n) { processGetUserInfoFromBQ(n); });
  }
  // Has to be set before showAndHideRecordBtn, which chooses between the row with and without the
  // talk key by it.
  screen_.showAndHideRecord = true;
  refreshViews();
  showAndHideRecordBtn();
  displayModifyGroupNameButton();
}

void ChatInputBar::screenWillDisappear() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // Makes a delayed keyboard move that is still queued see an outdated serial and do nothing.
  ++keyboardSerial_;
  // Closing the face panel through its key makes the input first responder again, so endEditing
  // has to come afterwards to put the keyboard away.
  if (screen_.iconButton && screen_.iconButton->tag() == 2) moodIconAction();
  if (screen_.isViewLoaded()) screen_.view()->endEditing(true);
}

void ChatInputBar::removeLongLivedObservers() {
  platform::NotificationCenter::defaultCenter().removeObserver(&longLivedObserved_);
  // Clearing the flag lets the next screenWillAppear register them anew.
  longLivedObserved_ = false;
}

void ChatInputBar::refreshViews() {
  // Beyond this check recordOverlays_ holds its three entries, so the indexing below needs no size
  // test.
  if (!built_) return;
  using foundation::StringUtil::getLocalizableString;
  screen_.pressButton->setTitle(getLocalizableString("chats_talksession_message_audio"));
  if (auto* hint = dynamic_cast<ui::Label*>(recordOverlays_[0]->viewWithTag(kTagRecordHint)))
    hint->setText(getLocalizableString("chats_talksession_message_audio_cancel"));
  if (auto* hint = dynamic_cast<ui::Label*>(recordOverlays_[1]->viewWithTag(kTagRecordHint)))
    hint->setText(getLocalizableString("chats_talksession_message_audio_too_short"));
  sendButton_->setTitle(getLocalizableString("send"));
  panels_->prepareFunctionButtons();
  panels_->showAddScrollow();
}

// Lays out the key row for the current chat: it decides whether a menu key takes part, sets the x
// positions and the input width, and then moves the container, the talk key's holder and the
// hold-to-talk button. Without a menu, on a 375-point width with an inset of 128, the input runs
// from 40 to 287.
void ChatInputBar::showAndHideRecordBtn() {
  if (!built_) return;
  auto& s = screen_;
  const double W = viewWidth();
  const double inset = inputBarBeforeSeven() ? 122 : 128;
  double width = 0;
  if (s.showAndHideRecord) {
    bool hasMenu = false;
    // A service account has a menu when its stored menu list carries a platformid other than zero.
    // If the database is not available, the chat is laid out without one.
    if (s.talkType == kTalkTypeServiceAccount && s.serviceModel) {
      if (auto dao = apps::PublicServiceDAO::getDatabase())
        hasMenu = dao->getPSMenuListByPlatformid(s.serviceModel->serviceId).platformid != 0;
    } else if (s.talkType == kTalkTypeSingle && !s.convEmps.empty() && s.convEmps.front() &&
               isRobotEmp(*s.convEmps.front())) {
      hasMenu = !s.robotMenuArray.empty();
    }
    if (hasMenu) {
      s.messageTextField_x = 80;
      s.record_x = 45;
      if (!s.backFlag) ChatMenuBar::shared()->loadMenuView();
    } else {
      // Coming from a chat with a menu, its key, its view and its slot are taken out again here,
      // since the same row serves the next chat.
      if (s.muneButton) {
        // The next chat with a menu starts on the text input again.
        s.muneButton->setSelected(false);
        s.muneButton->removeFromSuperview();
      }
      if (s.menuView) s.menuView->removeFromSuperview();
      // viewWithTag may return the view it was called on, so the comparison keeps the subfooter
      // itself, with all keys and panels, from being removed.
      if (ui::View* slot = s.subfooterView->viewWithTag(kTagMenuBarSlot); slot && slot != s.subfooterView.get())
        slot->removeFromSuperview();
      // menuAction may have hidden these four while the menu was up, and without a menu key there
      // would be no way to bring them back.
      s.textView->setHidden(false);
      s.iconButton->setHidden(false);
      s.picButton->setHidden(false);
      s.talkButton->setHidden(false);
      s.messageTextField_x = 40;
      s.record_x = 5;
      s.messageParsex = 0;
    }
    width = W - inset - s.messageParsex;
  } else {
    s.talkButton->setHidden(true);
    s.messageTextField_x = 10;
    width = W - 100 - s.messageParsex;
    // In voice mode the container is hidden and the talk key, just hidden above, could no longer
    // switch back. The toggle returns to text input.
    if (s.textView->isHidden()) talkAction();
  }
  s.messageTextField_width = width;
  // Passes the height of the input and not of the container, because setTextViewFrame adds the
  // reply line itself; the container's height would count it twice.
  setTextViewFrame(ui::Rect(s.messageTextField_x, 7, width, s.messageTextField->frame().height()));
  ui::View& talkHolder = inputBarKeyHolder(*s.talkButton);
  ui::Rect talk = talkHolder.frame();
  talk.origin.x = s.record_x;
  talkHolder.setFrame(talk);
  // The hold-to-talk button takes the place of the container, so it copies the frame only after
  // the container has its final one.
  s.pressButton->setFrame(s.textView->frame());
}

// ---- buttons -----------------------------------------------------------------

void ChatInputBar::talkAction() {
  // The talk key's tag is the mode: 1 is text input, 2 is voice. A press switches to the other
  // one, except where the receipt mode asks for a voice type first.
  auto& s = screen_;
  if (!built_) return;
  s.picButton->setTag(1);
  // Only the way into voice mode is diverted to the chooser. The tag stays at 1, so the bar
  // remains in text mode, and a key already at 2 still switches back normally.
  if (s.receiptMsgFlag == kReceiptModeYhby && s.talkButton->tag() == 1) {
    popover();
    return;
  }
  if (s.talkButton->tag() == 1) {
    s.talkButton->setTag(2);
    s.talkButton->setImage(inputBarImage("Keyboard_ios.png"));
    s.pressButton->setHidden(false);
    // Comes before autoMovekeyBoard, which recognises voice mode by the hidden container and then
    // uses the rest height instead of the height of a possibly tall draft.
    hideTextView();
    autoMovekeyBoard(0);
    s.iconButton->setImage(inputBarImage("facepic_ico.png"));
    s.iconButton->setTag(1);
  } else {
    s.talkButton->setTag(1);
    s.talkButton->setImage(inputBarImage("speaking_ico.png"));
    s.pressButton->setHidden(true);
    // Raises the keyboard as well; the bar itself moves later, when the keyboard's show
    // notification is handled.
    showTextView();
  }
}

void ChatInputBar::popover() {
  auto chooser = chatInputSlots().audioTypeChooser;
  // An empty slot and a chooser that returns no controller end the same way: a log line and no
  // popover.
  auto content = chooser ? chooser(screen_) : nullptr;
  if (!content) {
    foundation::LogUtil::debug("popover: the voice-type chooser is not built");
    return;
  }
  // The popover is kept while the slot hands back the same content controller, and replaced as
  // soon as it returns a different one.
  if (!popover_ || popover_->contentViewController() != content) {
    popover_ = std::make_shared<ui::PopoverController>(content);
    popover_->setDelegate(popoverDelegate_);
  }
  if (platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad)
    popover_->setPopoverContentSize(ui::Size(300, 500));
  ui::View& anchor = *screen_.talkButton;
  popover_->presentFromRect(anchor.bounds(), anchor, ui::kPopoverArrowAny, true);
}

// Leaves voice mode without making the input first responder, unlike showTextView, so that a panel
// can open instead of the keyboard. It does not test built_ itself; its callers do.
void ChatInputBar::showTypingMode() {
  auto& s = screen_;
  s.talkButton->setTag(1);
  s.talkButton->setImage(inputBarImage("speaking_ico.png"));
  s.pressButton->setHidden(true);
  s.textView->setHidden(false);
}

// Toggles between a panel and the keyboard by the pressed key's tag. At 1 it opens the panel and
// lifts the footer above it; at 2 it hands the space back to the keyboard. The caller has already
// chosen which panel is visible.
void ChatInputBar::openPanel(ui::Button& pressed, bool isFace) {
  auto& s = screen_;
  if (pressed.tag() == 1) {
    pressed.setTag(2);
    if (isFace) s.iconButton->setImage(inputBarImage("Keyboard_ios.png"));
    if (s.messageTextField->isFirstResponder()) {
      // Must be set before resigning. The hide notification leads to autoMovekeyBoard(0), which
      // would drop the bar to the bottom; the flag makes that call leave the frames alone. It is
      // set only if the input has focus, because otherwise no hide would use it up and a later
      // move would be swallowed.
      s.isEmtiom = true;
      s.messageTextField->resignFirstResponder();
    }
    // The last term lifts the footer by whatever the container exceeds one line: a draft or reply
    // that makes it 20 points taller puts the footer 20 points higher.
    const double y = getSelfViewHeight() - kPanelHeight - kInputLineHeight - (containerHeight() - kTextLineHeight);
    s.footerView->setFrame(ui::Rect(0, y, viewWidth(), getReplyMsgLabelHeight() + kFooterHeight));
    // Comes after the resign, because autoMovekeyBoard(0) hides this cover even when the flag
    // stops the move. The cover is what lets a tap on the messages close the panel.
    s.tableBackGroudButton->setHidden(false);
    if (s.chatTableView) {
      s.chatTableView->setFrame(ui::Rect(0, 0, viewWidth(), y + kTableGap));
      if (!s.convRecordArray.empty()) screen_.messageTable().scrollToEnd();
    }
    textViewDidChange();
    s.messageTextField->setContentInset(ui::EdgeInsets{0, 0, 0, 0});
    s.messageTextField->setTextAlignment(ui::TextAlignment::Left);
  } else {
    pressed.setTag(1);
    if (isFace) s.iconButton->setImage(inputBarImage("facepic_ico.png"));
    // Focus brings the keyboard up, and keyboardWillShow then places the footer, so no frame is
    // set in this branch.
    s.messageTextField->becomeFirstResponder();
    textViewDidChange();
  }
}

void ChatInputBar::moodIconAction() {
  if (!built_) return;
  showTypingMode();
  addScrollview_->setHidden(true);
  openPanel(*screen_.iconButton, true);
}

void ChatInputBar::chooseItemAction() {
  if (!built_) return;
  auto& s = screen_;
  showTypingMode();
  addScrollview_->setHidden(false);
  // Resets the face key, so that pressing it next opens the faces instead of being taken as
  // closing them.
  s.iconButton->setTag(1);
  s.iconButton->setImage(inputBarImage("facepic_ico.png"));
  openPanel(*s.picButton, false);
}

void ChatInputBar::menuAction() {
  auto& s = screen_;
  if (!built_ || !s.muneButton) return;
  if (s.muneButton->isSelected()) {
    s.talkButton->setHidden(false);
    // The talk key's tag survives while the menu is shown, so the bar returns to voice or text
    // input, whichever was in use before.
    if (s.talkButton->tag() == 2) {
      s.pressButton->setHidden(false);
    } else {
      s.textView->setHidden(false);
    }
    s.iconButton->setHidden(false);
    s.picButton->setHidden(false);
    if (s.menuView) s.menuView->setHidden(true);
  } else {
    s.talkButton->setHidden(true);
    s.textView->setHidden(true);
    s.iconButton->setHidden(true);
    s.picButton->setHidden(true);
    s.pressButton->setHidden(true);
    if (s.menuView) s.menuView->setHidden(false);
    // Runs after the container is hidden, so that the bar comes to rest at the height it has
    // without a text input, whatever the length of the draft.
    tableBackGroudAction();
  }
  // Flipped last, since both branches above depend on the old state.
  s.muneButton->setSelected(!s.muneButton->isSelected());
}

void ChatInputBar::tableBackGroudAction() {
  auto& s = screen_;
  if (!built_) return;
  s.tableBackGroudButton->setHidden(true);
  s.picButton->setTag(1);
  if (s.messageTextField->isFirstResponder()) {
    // The keyboard's hide notification moves the bar.
    s.messageTextField->resignFirstResponder();
  } else {
    // With a panel open and no focus there is no keyboard notification to wait for, so the bar is
    // lowered directly.
    autoMovekeyBoard(0);
  }
}

void ChatInputBar::hiddenSubMenuAction() {
  if (!built_) return;
  screen_.tableBackGroudButtonForHiddenSubMenu->setHidden(true);
  showAndHideRecordBtn();
}

void ChatInputBar::dismissListenMode() {
  if (listenBanner_) listenBanner_->setAlpha(0);
}

// ---- keyboard ----------------------------------------------------------------

void ChatInputBar::keyboardWillShow(const platform::Notification& n) {
  const double height = n.userInfo[platform::UIKeyboardFrameEndUserInfoKey].dictionary()["height"].doubleValue();
  // The serial identifies this showing. If a hide comes within the delay, the count goes from,
  // say, 5 to 6, and the queued call still holding 5 returns without lifting the bar.
  const std::uint64_t serial = ++keyboardSerial_;
  char text[32];
  std::snprintf(text, sizeof text, "%0.0f", height);
  std::string heightText = text;
  // The bar follows once the keyboard's own animation is under way.
  platform::mainQueue().after(0.2, [this, serial, heightText] {
    if (serial != keyboardSerial_) return;
    latershow(heightText);
  });
}

void ChatInputBar::keyboardWillHide(const platform::Notification&) {
  // Hiding takes effect at once, and the new serial first cancels a show that is still waiting.
  ++keyboardSerial_;
  autoMovekeyBoard(0);
}

void ChatInputBar::latershow(const std::string& heightText) { autoMovekeyBoard(std::atof(heightText.c_str())); }

// Places footer and table for a keyboard of height k, where 0 means none. With a view height of
// 603, k of 291 and a container 20 points over one line, the footer's top lies at 292 less
// kInputLineHeight.
void ChatInputBar::autoMovekeyBoard(double k) {
  auto& s = screen_;
  if (!built_) return;
  // Stored even when the move below is skipped, because setFooterView, reCalculateFrame and
  // viewWillLayoutSubviews position the bar from it later.
  s.keyboardHeight = k;
  s.tableBackGroudButton->setHidden(!(k > 0));
  const double H = getSelfViewHeight();
  const bool voice = s.textView->isHidden();
  const double y = voice ? H - kFooterRestHeight - k : H - kInputLineHeight - k - (containerHeight() - kTextLineHeight);
  // A one-time pass for the hide that openPanel causes: the flag is cleared here, so the next call
  // moves the bar again.
  if (s.isEmtiom) {
    s.isEmtiom = false;
    return;
  }
  const double W = viewWidth();
  s.footerView->setFrame(ui::Rect(0, y, W, getReplyMsgLabelHeight() + kFooterHeight));
  if (!voice) {
    ui::Rect sub = s.subfooterView->frame();
    // Pushes keys and panels down by the container's extra height, which keeps the keys beside the
    // last line of the input.
    sub.origin.y = containerHeight() - kTextLineHeight;
    s.subfooterView->setFrame(sub);
  }
  if (s.chatTableView) {
    s.chatTableView->setFrame(ui::Rect(0, 0, W, std::floor(y + kTableGap)));
    if (s.convRecordArray.size() > 1) screen_.messageTable().scrollToEnd();
  }
}

// ---- the input ---------------------------------------------------------------

void ChatInputBar::textViewDidBeginEditing() {
  auto& s = screen_;
  if (!built_) return;
  // The keyboard now replaces any panel, so both panel keys go back to 1 and the next press opens
  // their panel again.
  s.iconButton->setTag(1);
  s.picButton->setTag(1);
  s.iconButton->setImage(inputBarImage("facepic_ico.png"));
}

void ChatInputBar::textViewDidChange() {
  auto& s = screen_;
  if (!built_) return;
  auto& input = *s.messageTextField;
  // The emptiness is remembered because the text is replaced for measuring and has to be put back
  // at the end, before message_len is taken; otherwise the placeholder would count as a character.
  const bool wasEmpty = input.text16().empty();
  // An empty input measures as one line.
  if (wasEmpty) input.setText(" ");
  const double lineHeight = input.font().lineHeight();
  const double c = talkSessionUtil::measureHeightOfUITextView(input);
  // The quotient is truncated, so with a line height of 20 a measured 57 counts as two lines and
  // 60 as three. A font without a line height counts as one line, which avoids dividing by zero.
  const int lines = lineHeight > 0 ? static_cast<int>(c / lineHeight) : 1;
  const double W = viewWidth();
  const double width = s.messageTextField_width > 0 ? s.messageTextField_width : s.textView->frame().width();
  if (lines <= 3) {
    // Up to three lines the input takes the full measured height and the footer grows along.
    // Beyond that the size is fixed and the text scrolls inside it.
    setInputHeight(c);
    if (lines == 3) {
      input.setContentSize(ui::Size(input.contentSize().width, c + 1));
      input.setContentOffset(ui::Point(0, 0));
    } else if (lines == 2) {
      input.setContentSize(ui::Size(input.contentSize().width, c - 1));
      input.setContentOffset(ui::Point(0, c - 50));
    }
  } else {
    const double r = getReplyMsgLabelHeight();
    double y = s.footerView->frame().y();
    if (y == 200 - r) {
      y = 207 - r;
    } else if (s.subfooterView->frame().y() != r + 36) {
      // Covers the growth left on the first step beyond three lines. With no reply and the
      // subfooter at 24, the footer rises by 12 while the subfooter goes to 36, so the panels stay
      // put on screen. Once the subfooter is at r + 36, further lines leave the footer where it
      // is.
      y -= 36 - s.subfooterView->frame().y() + r;
    }
    s.footerView->setFrame(ui::Rect(0, y, W, r + 346));
    s.subfooterView->setFrame(ui::Rect(0, r + 36, W, kSubfooterHeight));
    setTextViewFrame(ui::Rect(s.messageTextField_x, 5, width, kInputMaxHeight));
    // The last lines show.
    input.setContentSize(ui::Size(input.contentSize().width, c));
    input.setContentOffset(ui::Point(0, c - 78));
  }
  if (wasEmpty) input.setText("");
  // Counts UTF-16 units, so a character outside the basic plane, such as many emoji, counts as
  // two.
  s.message_len = static_cast<std::int32_t>(input.text16().size());
}

// The footer grows upwards by `diff` (shrinks for a negative one) and the
// panels below it keep their place on screen.
void ChatInputBar::growFooter(double diff) {
  // The footer's lower edge does not move. For a diff of 20, a footer at 500 goes to 480 and gains
  // 20 in height, and a subfooter at 0 goes to 20, which is still 500 on screen.
  auto& s = screen_;
  ui::Rect footer = s.footerView->frame();
  footer.origin.y -= diff;
  footer.size.height += diff;
  s.footerView->setFrame(footer);
  ui::Rect sub = s.subfooterView->frame();
  sub.origin.y += diff;
  s.subfooterView->setFrame(sub);
}

void ChatInputBar::setInputHeight(double c) {
  auto& s = screen_;
  // Compares the input's own height, without the reply line, so showing a reply does not count as
  // a change in text height.
  const double h = s.messageTextField->frame().height();
  if (c == h) return;
  const double diff = c - h;
  // setTextViewFrame touches only the container and its children, so the footer has to be grown
  // separately by the same difference.
  growFooter(diff);
  const double width = s.messageTextField_width > 0 ? s.messageTextField_width : s.textView->frame().width();
  setTextViewFrame(ui::Rect(s.messageTextField_x, 7, width, c));
}

void ChatInputBar::fitToDraft() {
  auto& s = screen_;
  if (!built_) return;
  if (s.messageTextField->text16().empty()) {
    // An empty draft: the height the input was built with, as at the first chat.
    setInputHeight(kTextLineHeight);
    s.messageTextField->setContentOffset(ui::Point(0, 0));
    s.message_len = 0;
  } else {
    textViewDidChange();
  }
  // Keeps the hold-to-talk button over the container, whose height may just have changed with the
  // draft.
  s.pressButton->setFrame(s.textView->frame());
}

bool ChatInputBar::shouldChangeText(ui::TextRange range, const std::string& replacement) {
  auto& s = screen_;
  if (!built_) return true;
  const std::u16string& text = s.messageTextField->text16();
  // Deleting in an already empty input arrives as an empty replacement at 0 with length 0. That
  // gesture removes the quoted reply.
  if (replacement.empty() && text.empty() && range.location == 0 && range.length == 0 && isReplyPending()) {
    cancelReplyMessage();
    return true;
  }
  // Only a replacement that is exactly one newline sends. Longer text that contains line breaks is
  // inserted like any other, and returning false here keeps the Return key's newline out of the
  // draft.
  if (replacement == "\n") {
    s.sender().sendMessage_Click();
    return false;
  }
  if (s.talkType == kTalkTypeGroup && replacement == "@") {
    // The picker opens at the start of the text or after a character that is neither letter nor
    // digit: "hi @" opens it, "name@" does not. The two location tests come first because they
    // keep the index location - 1 inside the text.
    const bool opens = range.location == 0 || range.location > text.size() ||
                       (!foundation::StringUtil::isLetter(text[range.location - 1]) &&
                        !foundation::StringUtil::isNumber(text[range.location - 1]));
    if (opens) {
      auto chooseTip = chatInputSlots().chooseTip;
      if (chooseTip) {
        // The slot runs before the "@" is inserted, so the range describes where it is going to
        // be: typed after "hi ", it is location 3, length 1.
        chooseTip(s, store::uVarloDAO::getDatabase().getChooseTipEmp(s.convId), ui::TextRange{range.location, 1});
      } else {
        foundation::LogUtil::debug("chooseTipViewController: the mention picker is not built");
      }
    }
  }
  return true;
}

void ChatInputBar::hideTextView() {
  auto& s = screen_;
  // Hidden before the focus is given up, so that the move set off by the keyboard's hide already
  // sees voice mode.
  s.textView->setHidden(true);
  s.messageTextField->resignFirstResponder();
}

void ChatInputBar::showTextView() {
  auto& s = screen_;
  s.textView->setHidden(false);
  s.messageTextField->becomeFirstResponder();
}

void ChatInputBar::setFooterView() {
  if (!built_) return;
  // Repeats the last move with the stored keyboard height, which places the bar afresh after its
  // contents have changed.
  autoMovekeyBoard(screen_.keyboardHeight);
}

void ChatInputBar::setTextViewFrame(const ui::Rect& frame) {
  auto& s = screen_;
  if (!built_) return;
  // The frame passed in describes the input alone. While a reply shows, the container becomes
  // kReplyLabelHeight taller and the input starts below the label, so callers pass the same frame
  // in both cases.
  const bool reply = !s.messageLabel->isHidden();
  ui::Rect container = frame;
  if (reply) container.size.height += kReplyLabelHeight;
  s.textView->setFrame(container);
  s.messageLabel->setFrame(ui::Rect(5, 5, frame.width() - 10, 30));
  s.messageTextField->setFrame(ui::Rect(0, reply ? kReplyLabelHeight : 0, frame.width(), frame.height()));
}

// Gives the height the reply line adds at this moment. It is zero in voice mode, where the whole
// container is hidden.
double ChatInputBar::getReplyMsgLabelHeight() const {
  const auto& s = screen_;
  if (!built_) return 0;
  return !s.textView->isHidden() && !s.messageLabel->isHidden() ? kReplyLabelHeight : 0;
}

// Unlike getReplyMsgLabelHeight this ignores voice mode: a reply stays pending while the container
// is hidden.
bool ChatInputBar::isReplyPending() const {
  return built_ && !screen_.messageLabel->isHidden();
}

void ChatInputBar::showReplyMessage(const std::string& text) {
  auto& s = screen_;
  if (!built_) return;
  s.messageLabel->setText(text);
  // With a reply already showing, only the text changes. Going on would grow the footer a second
  // time for the same line.
  if (!s.messageLabel->isHidden()) return;
  s.messageLabel->setHidden(false);
  // The label has to be visible by now, because setTextViewFrame decides by its hidden flag
  // whether to add the line.
  setTextViewFrame(ui::Rect(s.textView->frame().origin, s.messageTextField->frame().size));
  growFooter(kReplyLabelHeight);
}

void ChatInputBar::cancelReplyMessage() {
  auto& s = screen_;
  // The quoted record is cleared even when no reply line is showing, so a call before the bar is
  // built still drops it.
  message::ZRReplyOneMsgUtil::getUtil().setSendConvRecord(nullptr);
  if (!isReplyPending()) return;
  s.messageLabel->setHidden(true);
  setTextViewFrame(ui::Rect(s.textView->frame().origin, s.messageTextField->frame().size));
  growFooter(-kReplyLabelHeight);
}

// ---- layout ------------------------------------------------------------------

void ChatInputBar::reCalculateFrame() {
  // Puts footer and table back after the status bar's frame changed, using the stored keyboard
  // height and the key tags to tell which of the two layouts applies.
  auto& s = screen_;
  if (!built_) return;
  const double S = ui::Screen::bounds().height();
  const double T = foundation::StringUtil::getStatusBarHeight();
  const double K = s.keyboardHeight;
  // The container's height is used here, so a visible reply line raises the footer as well.
  const double h = s.textView->frame().height();
  foundation::LogUtil::debug(std::string("reCalculateFrame self.view.frame is ") +
                 (s.isViewLoaded() ? ui::toString(s.view()->frame()) : std::string("(not loaded)")) +
                 " screen height is " + std::to_string(std::lround(S)) + " text height is " +
                 std::to_string(std::lround(s.messageTextField->frame().height())) + " keyboardHeight is " +
                 std::to_string(std::lround(K)) + " ");
  double y = 0;
  double tableHeight = 0;
  // With a panel open its fixed height takes the place of the keyboard's.
  if (s.picButton->tag() == 2 || s.iconButton->tag() == 2) {
    y = std::trunc(S - 44 - T - kPanelHeight - kInputLineHeight - (h - kTextLineHeight));
    tableHeight = y + kTableGap;
  } else {
    y = static_cast<float>(S - 44 - T - kInputLineHeight - K - (h - kTextLineHeight));
    tableHeight = std::trunc(y + kTableGap);
  }
  const double W = viewWidth();
  if (s.footerView->frame().y() != y) s.footerView->setFrame(ui::Rect(0, y, W, kFooterHeight));
  if (s.chatTableView) {
    if (s.chatTableView->frame().height() != tableHeight) s.chatTableView->setFrame(ui::Rect(0, 0, W, tableHeight));
    s.chatTableView->reloadData();
  }
}

// Re-lays the row for a new width on a pad; other devices return at once.
void ChatInputBar::viewWillLayoutSubviews() {
  auto& s = screen_;
  if (!built_ || platform::deviceProfile().idiom != platform::UserInterfaceIdiom::Pad) return;
  const ui::Rect screen = ui::Screen::bounds();
  const double W = screen.width();
  const double S = screen.height();
  ui::View& picHolder = inputBarKeyHolder(*s.picButton);
  // The function key already touching the right edge means the width has not changed, so repeated
  // layout passes end here without rebuilding the pages or reloading the table.
  if (picHolder.frame().x() == W - picHolder.frame().width()) return;
  ui::Rect pic = picHolder.frame();
  pic.origin.x = W - pic.width();
  picHolder.setFrame(pic);
  ui::Rect footer = s.footerView->frame();
  footer.size.width = W;
  s.footerView->setFrame(footer);
  ui::Rect sub = s.subfooterView->frame();
  sub.size.width = W;
  s.subfooterView->setFrame(sub);
  ui::View& iconHolder = inputBarKeyHolder(*s.iconButton);
  ui::Rect icon = iconHolder.frame();
  // Uses the function key's new position, so that key has to be moved first.
  icon.origin.x = pic.x() - icon.width();
  iconHolder.setFrame(icon);
  s.messageTextField_width = W - (inputBarBeforeSeven() ? 122 : 128) - s.messageParsex;
  ui::Rect field = s.messageTextField->frame();
  field.size.width = s.messageTextField_width;
  s.messageTextField->setFrame(field);
  ui::Rect press = s.pressButton->frame();
  press.size.width = s.messageTextField_width;
  s.pressButton->setFrame(press);
  for (ui::View* v : {longAudioView_.get(), line1_.get(), static_cast<ui::View*>(faceScrollview_.get())}) {
    ui::Rect f = v->frame();
    f.size.width = W;
    v->setFrame(f);
  }
  ui::Rect dots = pageControl_->frame();
  // Keeps the left margin and repeats it on the right: with x at 20, a width of 768 gives 728.
  dots.size.width = W - 2 * dots.x();
  pageControl_->setFrame(dots);

  // The face pages again for the new page size; the shown page stays when it
  // still exists.
  const int page = pageControl_->currentPage();
  // loadFaceArray does nothing while codes are present, so they must be cleared for the page size
  // of the new orientation to take effect.
  s.bqStrArray.clear();
  loadFaceArray();
  prepareFaceArray();
  panels_->updateScrollview();
  const int pages = pageControl_->numberOfPages();
  // The current page was read before the rebuild. If index 3 was showing and only three pages
  // remain, index 2 is shown; with no pages at all the result is 0, not -1.
  const int shown = page < pages ? page : std::max(0, pages - 1);
  pageControl_->setCurrentPage(shown);
  faceScrollview_->setContentOffset(ui::Point(W * shown, 0));

  ui::Rect send = sendButton_->frame();
  send.origin.x = W - 70;
  sendButton_->setFrame(send);
  ui::Rect add = addScrollview_->frame();
  add.size.width = W;
  addScrollview_->setFrame(add);
  panels_->showAddScrollow();
  if (s.bgView) {
    ui::Rect bg = s.bgView->frame();
    bg.size.width = W;
    bg.size.height = S - foundation::StringUtil::getStatusBarHeight() - 44 - kInputLineHeight;
    s.bgView->setFrame(bg);
  }
  const double T = foundation::StringUtil::getStatusBarHeight();
  const double h = s.messageTextField->frame().height();
  double y = 0;
  if (s.picButton->tag() == 2 || s.iconButton->tag() == 2) {
    y = std::trunc(S - 44 - T - kPanelHeight - kInputLineHeight - (h - kTextLineHeight));
  } else {
    y = static_cast<float>(S - 44 - T - kInputLineHeight - s.keyboardHeight - (h - kTextLineHeight));
  }
  s.footerView->setFrame(ui::Rect(0, y, W, kFooterHeight));
  if (s.chatTableView) {
    s.chatTableView->setFrame(ui::Rect(0, 0, W, y + kTableGap));
    s.chatTableView->reloadData();
    // Follows the new frame and the reload, so that the end is that of the rows laid out at the
    // new width.
    screen_.messageTable().scrollToEnd();
  }
}

void ChatInputBar::loadFaceArray() {
  auto& s = screen_;
  // The paged list is kept between calls, so a new page size has no effect until someone empties
  // it.
  if (!s.bqStrArray.empty()) return;
  const auto profile = platform::deviceProfile();
  const ui::Rect screen = ui::Screen::bounds();
  s.bqStrArray = chatFacePages(chatFacePageSize(profile.idiom == platform::UserInterfaceIdiom::Pad, screen.size));
}

void ChatInputBar::prepareFaceArray() {
  auto& s = screen_;
  // Each entry is the face's text code; its picture is "<prefix>_<code>.png".
  s.phraseArray.clear();
  s.faceIconArray.clear();
  // The three arrays run parallel by index, the "sc" entries included. The code "wx" becomes the
  // phrase "[/wx]", from which the picture name is looked up.
  for (const auto& code : s.bqStrArray) {
    s.phraseArray.push_back("[/" + code + "]");
    s.faceIconArray.push_back(FaceUtil::getFaceIconNameWithFaceMsg(s.phraseArray.back()));
  }
}

// ---- group-name prompt bar ---------------------------------------------------

void ChatInputBar::initModifyGroupNameButton() {
  // The button is made once and needs the loaded view as its parent. A call before that does
  // nothing and can be repeated.
  if (modifyGroupNameButton_ || !screen_.isViewLoaded()) return;
  const bool vesk = foundation::UIAdapterUtil::isVESKApp();
  const double W = viewWidth();
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, W, vesk ? 46 : 44));
  button->setTag(kTagModifyGroupNameButton);
  button->setAutoresizingMask(ui::kFlexibleWidth);
  button->setBackgroundColor(talkSessionUtil::getBgColorOfModifyGroupNameButton());
  button->setTitle(foundation::StringUtil::getLocalizableString("modifyGroupName_modify_groupName"));
  button->titleLabel().setFont(ui::Font::systemFont(vesk ? 17 : 14));
  button->setTitleColor(vesk ? ui::Color::rgb255(2, 139, 230) : ui::Color::darkGrayColor());
  ui::Image arrow;
  if (auto path = foundation::StringUtil::getResPath(vesk ? "blue_left_arrow" : "left_arrow", "png")) {
    if (auto image = ui::Image::load(*path)) arrow = *image;
  }
  auto arrowView = std::make_shared<ui::ImageView>(arrow);
  // If the arrow picture cannot be loaded, an 8 by 13 frame stands in, so the layout still has a
  // size to work with. On a bar 375 wide and 44 high that frame lies at x 347 and y 15.5.
  const ui::Size size = arrow.isNull() ? ui::Size(8, 13) : arrow.size();
  arrowView->setFrame(ui::Rect(W - 20 - size.width, (button->frame().height() - size.height) / 2, size.width,
                               size.height));
  // The flexible left margin keeps the arrow at its distance from the right edge when the bar is
  // widened.
  arrowView->setAutoresizingMask(ui::kFlexibleLeftMargin);
  button->addSubview(arrowView);
  button->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { openModifyGroupNameVC(); });
  button->setHidden(true);
  screen_.view()->addSubview(button);
  modifyGroupNameButton_ = button;
}

void ChatInputBar::showModifyGroupNameButton() {
  if (!modifyGroupNameButton_) return;
  // Starts from hidden, so a chat that is no group, or whose mark is gone, ends up without the bar
  // left by the previous one.
  modifyGroupNameButton_->setHidden(true);
  if (screen_.talkType == kTalkTypeGroup && foundation::UserDefaults::isGroupNameModify(screen_.convId)) {
    modifyGroupNameButton_->setTitle(foundation::StringUtil::getLocalizableString("modifyGroupName_modify_groupName"));
    modifyGroupNameButton_->setHidden(false);
    screen_.view()->bringSubviewToFront(modifyGroupNameButton_.get());
  }
  // Called for both outcomes, since the table's top inset has to shrink again when the bar is not
  // shown.
  keepRowsClearOfGroupNameBar();
}

void ChatInputBar::hideModifyGroupNameButton() {
  if (modifyGroupNameButton_) modifyGroupNameButton_->setHidden(true);
  keepRowsClearOfGroupNameBar();
}

void ChatInputBar::keepRowsClearOfGroupNameBar() {
  ui::TableView* table = screen_.chatTableView.get();
  if (!table) return;
  // While the bar lies over the table's top, the rows start below it (a new
  // group's first notice was half under it).
  const bool shown = modifyGroupNameButton_ && !modifyGroupNameButton_->isHidden();
  // Measures how far the bar's lower edge reaches into the table, both taken in the coordinates of
  // the table's parent. A bar from 0 to 44 over a table at 0 gives 44; over a table that starts at
  // 44 or lower down it gives 0.
  const double top =
      shown ? std::max(0.0, modifyGroupNameButton_->convertRectToView(modifyGroupNameButton_->bounds(), table->superview())
                                    .maxY() -
                                table->frame().y())
            : 0;
  ui::EdgeInsets insets = table->contentInset();
  // An unchanged inset ends the work here and leaves the reader's scroll position alone.
  if (insets.top == top) return;
  insets.top = top;
  table->setContentInset(insets);
  // Layout has to be settled before the offset limits are read, so that they belong to the new
  // inset. The clamp then moves the rows only if the old position lies outside those limits.
  table->layoutIfNeeded();
  const ui::Point offset = table->contentOffset();
  const double lowest = table->minimumContentOffset().y;
  const double highest = table->maximumContentOffset().y;
  table->setContentOffset({offset.x, std::clamp(offset.y, lowest, highest)});
}

void ChatInputBar::displayModifyGroupNameButton() {
  // The message-mode banner takes the top while it shows.
  if (screen_.receiptMsgFlag != kReceiptModeNormal) return;
  showModifyGroupNameButton();
}

void ChatInputBar::openModifyGroupNameVC() {
  auto& s = screen_;
  // A tap is ignored while messages are being selected for editing.
  if (s.isEditingConvRecord) return;
  if (auto slot = chatInputSlots().openModifyGroupName) {
    slot(s);
    return;
  }
  auto rename = ui::makeScreen("modifyGroupNameViewController");
  // The arguments are handed over only if the new screen can receive them. A refusal is logged and
  // the screen is pushed all the same.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(rename.get())) {
    platform::Dictionary arguments;
    arguments.set("convId", platform::Value(s.convId));
    arguments.set("oldGroupName", platform::Value(s.titleStr));
    arguments.set("last_msg_id", platform::Value(static_cast<std::int64_t>(s.last_msg_id)));
    if (auto st = receiver->setOpenArguments(arguments); !st.isOk())
      foundation::LogUtil::debug("openModifyGroupNameVC: " + st.message());
  }
  if (auto* nav = s.navigationController()) {
    nav->pushViewController(rename, true);
  } else {
    foundation::LogUtil::debug("openModifyGroupNameVC: the chat is on no navigation stack");
  }
}

// Ends what belongs to the chat being left: its mark for the group-name bar and a pending reply.
// It works on the current convId, so it has to run before that changes.
void ChatInputBar::cancelSomeStatus() {
  auto& s = screen_;
  if (s.talkType == kTalkTypeGroup && foundation::UserDefaults::isGroupNameModify(s.convId))
    foundation::UserDefaults::removeModifyGroupNameFlag(s.convId);
  cancelReplyMessage();
}

void ChatInputBar::setConvId(const std::string& convId) {
  auto& s = screen_;
  // Setting the same id again changes nothing, so a pending reply and the group-name mark survive
  // it.
  if (convId == s.convId) return;
  if (!s.convId.empty()) {
    // Openers set the new chat's type before its id, so the replaced
    // conversation's mark is ended whatever type is set now (only groups
    // ever carry one).
    if (foundation::UserDefaults::isGroupNameModify(s.convId))
      foundation::UserDefaults::removeModifyGroupNameFlag(s.convId);
    cancelSomeStatus();
  }
  // Assigned last, because the clean-up above still needs the id of the conversation being
  // replaced.
  s.convId = convId;
}

// ---- presence and user information -------------------------------------------

void ChatInputBar::empStatusChange(const platform::Notification& n) {
  // A notification without data is dropped before the main thread is involved.
  if (n.userInfo.empty()) return;
  // Read on the main thread: the shown records belong to it.
  platform::runOnMainAndWait([this, &n] {
    auto& s = screen_;
    if (s.talkType != kTalkTypeSingle && s.talkType != kTalkTypeGroup) return;
    const platform::Value& changes = n.userInfo[foundation::kStatusChangeArrayKey];
    bool changed = false;
    for (const auto& entry : changes.array()) {
      const auto& change = entry.dictionary();
      const std::int32_t empId = change["emp_id"].intValue();
      // Goes through all records for each change, because one person can have sent many of the
      // shown messages. Null entries are skipped.
      for (const auto& record : s.convRecordArray) {
        if (!record || record->emp_id != empId) continue;
        record->empStatus = change["emp_status"].intValue();
        record->empLoginType = change["emp_login_type"].intValue();
        changed = true;
      }
    }
    // One reload serves the whole batch, and none happens when nobody in the shown records is
    // affected.
    if (changed) reloadTableData();
  });
}

void ChatInputBar::processGetUserInfoFromBQ(const platform::Notification& n) {
  platform::runOnMainAndWait([this, &n] {
    auto& s = screen_;
    const platform::Value& conv = n.userInfo["conv_id"];
    const auto emp = n.userInfo["EMP"].object<store::Emp>();
    // The answer may belong to a chat that has since been left. It is used only if it names a
    // conversation, carries a person and matches the chat now shown.
    if (conv.isAbsent() || !emp || conv.stringValue() != s.convId) return;
    const std::string name = emp->emp_name().value_or("");
    char quoted[24];
    // Group notices refer to people by their id in single quotes. For id 57 the text '57' is
    // searched for, so the quotes keep it from matching inside '157'.
    std::snprintf(quoted, sizeof quoted, "'%d'", emp->emp_id);
    bool touched = false;
    for (const auto& record : s.convRecordArray) {
      if (!record) continue;
      if (record->msg_type == store::kMsgTypeGroupInfo) {
        std::string& body = record->msg_body;
        // The search resumes behind the inserted name, so a name that itself contained the quoted
        // id would not be replaced again and the loop always ends.
        for (std::size_t at = body.find(quoted); at != std::string::npos; at = body.find(quoted, at + name.size())) {
          body.replace(at, std::strlen(quoted), name);
          touched = true;
        }
      } else if (record->emp_id == emp->emp_id) {
        record->setEmp_name(name);
        record->emp_sex = emp->emp_sex;
        record->emp_code = emp->empCode.get();
        touched = true;
      }
    }
    if (touched) reloadTableData();
    // Done even when no record was touched, since a single chat is titled with the other person's
    // name. The title callback comes after it and is optional.
    if (s.talkType == kTalkTypeSingle) s.titleStr = name;
    if (auto& initTitle = screen_.messageTable().host().initTitle) initTitle();
  });
}

void ChatInputBar::reloadTableData() {
  // The reload is carried out on the main thread, and the caller continues only when it is done.
  platform::runOnMainAndWait([this] {
    if (screen_.chatTableView) screen_.chatTableView->reloadData();
  });
}

void ChatInputBar::resetForTesting() {
  // Invalidates a delayed keyboard move, so that none left over from one test shifts the bar in
  // the next.
  ++keyboardSerial_;
  if (popover_) popover_->dismissPopoverAnimated(false);
  popover_ = nullptr;
}

}  // namespace chat
