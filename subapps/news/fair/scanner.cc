/*
 * Turns camera reads of ticket codes into server checks and shows each answer in a short toast.
 * The capture session hands its batches to captureOutput on the main queue; the first text goes on
 * to hexiaoAction, which takes the id from the address, sends it through the data tool and ends in
 * updataWindows and playSoundEffect. qrCodeStr_, the last text sent, and isInCheck_, raised by a
 * toast, decide whether a read is sent. QRView draws the dimmed frame and moves the scan line by a
 * timer that needs a window. The session and line timer hold their targets weakly, while a pending
 * check or toast keeps the controller alive.
 */
#include "subapps/news/fair/scanner.h"

#include "foundation/log_util.h"
#include "platform/bundle.h"
#include "platform/media/system_sound.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/url.h"
#include "platform/ui/drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/view_categories.h"
#include "subapps/news/centre/news_images.h"

namespace fair {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::LogUtil::debug;

namespace {

// Percent-decodes one half of a pair; a text that fails to decode gives nothing, which makes
// pairOf drop the whole pair.
std::optional<std::string> decoded(std::string_view text) {
  auto d = platform::percentDecode(text);
  if (!d.ok()) return std::nullopt;
  return *d;
}

// The key and value of "k=v": split at the first "=".
std::optional<std::pair<std::string, std::string>> pairOf(std::string_view piece) {
  // Later "=" signs stay in the value: "a=b=c" gives key "a" and value "b=c". An empty half is
  // accepted, so "id=" yields an empty text, not nothing.
  const auto eq = piece.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  auto key = decoded(piece.substr(0, eq));
  auto value = decoded(piece.substr(eq + 1));
  if (!key || !value) return std::nullopt;
  return std::make_pair(std::move(*key), std::move(*value));
}

// The main queue is not ours to free, so the shared_ptr the session asks for gets a deleter that
// does nothing.
std::shared_ptr<platform::DispatchQueue> mainQueueHandle() {
  return std::shared_ptr<platform::DispatchQueue>(&platform::mainQueue(), [](platform::DispatchQueue*) {});
}

// The ticket id of the query: the text, or the first of repeated ones.
std::string ticketIdOf(const std::optional<platform::Dictionary>& params) {
  // Every shape that holds no id ends as an empty text, and hexiaoAction still sends that. For
  // "?id=7&id=8" the value is the array of both and the result is "7".
  if (!params) return "";
  const platform::Value id = platform::Value(*params)["id"];
  if (id.isString()) return id.string();
  if (id.isArray() && id.size() > 0) return id.array()[0].stringValue();
  return "";
}

}  // namespace

std::optional<platform::Dictionary> getURLParameters(const std::string& address) {
  const auto mark = address.find('?');
  if (mark == std::string::npos) return std::nullopt;
  const std::string_view query = std::string_view(address).substr(mark + 1);
  // A query without "&" must be one readable pair, or the result is nothing. With an "&"
  // unreadable pieces are skipped instead, so "?&" gives an empty dictionary.
  if (query.find('&') == std::string_view::npos) {
    auto pair = pairOf(query);
    if (!pair) return std::nullopt;
    return platform::Dictionary{{pair->first, pair->second}};
  }
  platform::Dictionary out;
  std::size_t start = 0;
  // "<=" lets start sit at the very end, where substr is still legal and gives an empty piece. For
  // "a=1&" the second round starts at 4, finds no "&", skips the empty piece and sets start to 5,
  // which ends the loop.
  while (start <= query.size()) {
    const auto amp = query.find('&', start);
    const std::string_view piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    start = amp == std::string_view::npos ? query.size() + 1 : amp + 1;
    auto pair = pairOf(piece);
    if (!pair) continue;
    // A key grows from text to array as it repeats: "id=1&id=2&id=3" stores "1", then ["1","2"],
    // then ["1","2","3"]. Readers must therefore expect both shapes, as ticketIdOf does.
    const platform::Value earlier = platform::Value(out)[pair->first];
    if (earlier.isAbsent()) {
      out.set(pair->first, pair->second);
    } else if (earlier.isArray()) {
      platform::Array values = earlier.array();
      values.push_back(platform::Value(pair->second));
      out.set(pair->first, values);
    } else {
      out.set(pair->first, platform::Array{earlier, platform::Value(pair->second)});
    }
  }
  return out;
}

// ---- QRUtil ----

ui::Rect QRUtil::screenBounds() {
  const ui::Rect b = ui::Screen::bounds();
  return ui::Rect(0, 0, b.width(), b.height());
}

media::VideoOrientation QRUtil::videoOrientationFromCurrentDeviceOrientation() {
  // The stand-in's status bar is always portrait.
  debug("UIInterfaceOrientationPortrait");
  return media::VideoOrientation::Portrait;
}

// ---- QRItem and QRMenu ----

QRItem::QRItem(const ui::Rect& frame, const std::string& titile, unsigned t) : ui::Button(ui::ButtonType::System, frame) {
  setTitle(titile);
  type = t;
}

// Lays two buttons side by side; the running index gives both the position and the item's type. At
// a width of 320 they start at 0 and 160 with types 0 and 1, the numbers scanTypeConfig tests, so
// the order of the titles matters.
QRMenu::QRMenu(const ui::Rect& frame) : ui::View(frame) {
  const double half = frame.width() / 2;
  unsigned type = 0;
  for (const char* title : {"二维码扫描", "条形码扫描"}) {
    auto item = std::make_shared<QRItem>(ui::Rect(half * type, 0, half, frame.height()), title, type);
    item->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control& c, ui::ControlEvent) {
      // The block is looked up at the tap, so it may be set after construction, as initQrMenu
      // does.
      if (didSelectedBlock) didSelectedBlock(static_cast<QRItem&>(c));
    });
    addSubview(item);
    ++type;
  }
}

// ---- QRView ----

QRView::QRView(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clearColor()); }

QRView::~QRView() { stopLine(); }

// The line is built at the first layout, when the bounds are known, and later layouts leave it
// alone. If the view has no window yet, startLine does nothing here and didMoveToWindow starts the
// line later.
void QRView::layoutSubviews() {
  ui::View::layoutSubviews();
  if (qrLine_) return;
  const ui::Rect b = bounds();
  qrLine_ = std::make_shared<ui::ImageView>(news::newsImage("qr_scan_line"));
  qrLine_->setContentMode(ui::ContentMode::ScaleAspectFill);
  qrLine_->setFrame(ui::Rect(b.width() / 2 - kSquare / 2, b.height() / 2 - kSquare / 2, kSquare, 2));
  addSubview(qrLine_);
  qrLineY_ = qrLine_->frame().y();
  startLine();
}

void QRView::didMoveToWindow() {
  // The line runs while the overlay is in a window.
  if (!window()) {
    stopLine();
  } else if (qrLine_) {
    // Stopping keeps qrLineY_, so the line goes on from where it stood. Before the first layout
    // there is no line yet and layoutSubviews starts it.
    startLine();
  }
}

void QRView::startLine() {
  // A second timer would double the speed of the line, so a running one is kept.
  if (timer_ || !window()) return;
  // The view owns the timer, so a strong capture would keep the two alive together.
  // shared_from_this needs the view to be held by a shared_ptr.
  std::weak_ptr<QRView> weak = std::static_pointer_cast<QRView>(shared_from_this());
  timer_ = platform::Timer::schedule(kLineInterval, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->show();
  });
  show();
}

// May be called repeatedly. Dropping the pointer as well as invalidating the timer is what lets
// startLine run again and makes isLineRunning false.
void QRView::stopLine() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void QRView::show() {
  if (!qrLine_) return;
  // One point per 0.02 s tick: the same sweep as a 0.02 s animation to
  // each step, without an animation always in flight.
  const ui::Rect f = qrLine_->frame();
  // The line is placed first and advanced afterwards. In a view 600 high the first sweep starts at
  // 175; the line is last placed at 422, past the limit of 421, so the position wraps to 175 and
  // steps to 176, where the next sweep begins. Being 2 high, it stays above the square's lower
  // edge at 425.
  qrLine_->setFrame(ui::Rect(f.x(), qrLineY_, f.width(), f.height()));
  const double h = bounds().height();
  if (qrLineY_ > h / 2 + kSquare / 2 - 4) qrLineY_ = h / 2 - kSquare / 2;
  qrLineY_ += 1;
}

void QRView::drawRect(ui::Context& c, const ui::Rect&) const {
  const ui::Rect b = bounds();
  // The drawn square follows transparentArea, while the scan line and the session's reading area
  // use kSquare. The sizes must agree for the frame to show what is really read.
  const ui::Rect square(b.width() / 2 - transparentArea.width / 2, b.height() / 2 - transparentArea.height / 2,
                        transparentArea.width, transparentArea.height);
  // The backdrop around the clear square (the camera's picture shows there).
  c.setFillColor(ui::Color::rgb255(40, 40, 40, 0.5));
  // Four bands surround the square without overlapping; since the fill is half transparent, an
  // overlap would show darker. The top and bottom bands span the full width, the side bands just
  // the square's height.
  c.fillRect(ui::Rect(0, 0, b.width(), square.y()));
  c.fillRect(ui::Rect(0, square.y() + square.height(), b.width(), b.height() - square.y() - square.height()));
  c.fillRect(ui::Rect(0, square.y(), square.x(), square.height()));
  c.fillRect(ui::Rect(square.x() + square.width(), square.y(), b.width() - square.x() - square.width(), square.height()));
  c.setStrokeColor(ui::Color::whiteColor());
  c.setLineWidth(0.8);
  c.strokeRect(square);
  // The corner marks, 15 long, 0.7 inside the edges.
  c.setStrokeColor(ui::Color::rgb255(83, 239, 111));
  c.setLineWidth(2);
  const double l = square.x() + 0.7;
  const double t = square.y() + 0.7;
  const double r = square.x() + square.width() - 0.7;
  const double bt = square.y() + square.height() - 0.7;
  ui::Path path;
  auto addLine = [&path](ui::Point a, ui::Point z) {
    path.moveTo(a);
    path.lineTo(z);
  };
  // The signs of dx and dy point each mark inwards from its corner. With the square at x 35 and y
  // 175, the upper left marks run from (35.7, 175.7) to x 50.7 and to y 190.7.
  for (const auto& [corner, dx, dy] : {std::tuple{ui::Point{l, t}, 15.0, 15.0}, std::tuple{ui::Point{r, t}, -15.0, 15.0},
                                       std::tuple{ui::Point{l, bt}, 15.0, -15.0},
                                       std::tuple{ui::Point{r, bt}, -15.0, -15.0}}) {
    addLine(corner, ui::Point{corner.x + dx, corner.y});
    addLine(corner, ui::Point{corner.x, corner.y + dy});
  }
  c.strokePath(path);
}

void QRView::initQrMenu() {
  const ui::Rect b = bounds();
  qrMenu_ = std::make_shared<QRMenu>(ui::Rect(0, b.height() - 100, b.width(), 100));
  qrMenu_->setBackgroundColor(ui::Color::grayColor());
  // The view holds the menu and the menu holds this block, so a strong capture would close a
  // cycle.
  std::weak_ptr<QRView> weak = std::static_pointer_cast<QRView>(shared_from_this());
  qrMenu_->didSelectedBlock = [weak](QRItem& item) {
    debug("点击的是" + std::to_string(item.type));
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate.lock()) d->scanTypeConfig(item);
  };
  addSubview(qrMenu_);
}

// ---- QVScanQRCodeViewController ----

QVScanQRCodeViewController::QVScanQRCodeViewController(std::function<void(const std::string&)> scanCompleteHandler)
    : scanCompleteBlock_(std::move(scanCompleteHandler)) {
  // The camera's picture and the overlay take the whole screen.
  setEdgesForExtendedLayout(ui::kRectEdgeAll);
}

QVScanQRCodeViewController::~QVScanQRCodeViewController() {
  if (session_) session_->stopRunning();
  // A sound id of 0 means that none was created, so there is nothing to dispose of.
  if (soundFileObject_) media::SystemSound::disposeSystemSound(soundFileObject_);
}

// Builds the overlay on first use. sharedAs needs the controller to be owned by a shared_ptr
// already, so this cannot be called from the constructor.
QRView& QVScanQRCodeViewController::qrView() {
  if (!qrView_) {
    qrView_ = std::make_shared<QRView>(QRUtil::screenBounds());
    qrView_->transparentArea = ui::Size{QRView::kSquare, QRView::kSquare};
    qrView_->delegate = sharedAs<QVScanQRCodeViewController>();
  }
  return *qrView_;
}

void QVScanQRCodeViewController::viewDidLoad() {
  QVBaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::blackColor());
  isInCheck_ = false;
  hexiaoCount_ = 0;
  // Runs before the overlay exists, so the updateLayout inside it can set the reading area but not
  // centre the overlay; the call further down does that.
  startRunning();
  qrView();
  view()->addSubview(qrView_);
  const ui::Rect b = QRUtil::screenBounds();
  auto hint = std::make_shared<ui::Label>(ui::Rect(0, b.height() / 2 + QRView::kSquare / 2 + 16, b.width(), 20));
  hint->setText(kScanHint);
  hint->setFont(ui::Font::systemFont(14));
  hint->setTextColor(ui::Color::whiteColor());
  hint->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(hint);
  updateLayout();
  setTitle("核销入场券");
}

void QVScanQRCodeViewController::viewWillAppear(bool animated) {
  QVBaseViewController::viewWillAppear(animated);
  // On the first appearance viewDidLoad has normally started the session already. After a return
  // from another screen it is stopped, and a new one is built; without a camera this tries again.
  if (!session_ || !session_->isRunning()) startRunning();
}

void QVScanQRCodeViewController::viewWillDisappear(bool animated) {
  QVBaseViewController::viewWillDisappear(animated);
  stopRunning();
}

// Replaces the session and preview instead of resuming them, taking the old pair down first. The
// new session reads QR codes alone, so a choice made through scanTypeConfig does not survive a
// restart.
void QVScanQRCodeViewController::startRunning() {
  if (preview_) preview_->removeFromSuperview();
  if (session_) session_->stopRunning();
  session_ = media::BarcodeCapture::makeWithDefaultDevice();
  preview_.reset();
  if (!session_) return;  // no camera: nothing is ever read
  // The controller owns the session, so the session's handler must not own the controller.
  std::weak_ptr<QVScanQRCodeViewController> weak = sharedAs<QVScanQRCodeViewController>();
  session_->setMetadataObjectsDelegate(
      [weak](const media::MetadataBatch& batch) {
        if (auto self = weak.lock()) self->captureOutput(batch);
      },
      mainQueueHandle());
  session_->setVideoOrientation(QRUtil::videoOrientationFromCurrentDeviceOrientation());
  session_->setMetadataObjectTypes({media::kBarcodeTypeQR});
  // Every chain reads the clear square only.
  if (isViewLoaded()) updateLayout();
  preview_ = std::make_shared<ui::View>(QRUtil::screenBounds());
  preview_->setBackgroundColor(ui::Color::rgb255(24, 24, 24));
  // Index 0 keeps the preview beneath the overlay and hint, also on a restart when both are
  // already in place.
  view()->insertSubview(preview_, 0);
  session_->startRunning();
}

// The stopped session stays in session_; viewWillAppear sees that it is not running and starts
// afresh.
void QVScanQRCodeViewController::stopRunning() {
  if (preview_) preview_->removeFromSuperview();
  if (session_) session_->stopRunning();
}

void QVScanQRCodeViewController::updateLayout() {
  const ui::Rect s = QRUtil::screenBounds();
  if (qrView_) qrView_->setCenter(ui::Point{s.width() / 2, s.height() / 2});
  if (!session_) return;
  const ui::Rect f = view()->frame();
  const double w = f.width();
  const double h = f.height();
  const double x = (w - QRView::kSquare) / 2;
  const double y = (h - QRView::kSquare) / 2;
  // A view without a size would make the fractions below divide by zero.
  if (w <= 0 || h <= 0) return;
  // The area is given as fractions of the view with the vertical value first in each pair. A 400
  // by 800 view has x 75 and y 275, which gives {0.34375, 0.1875, 0.3125, 0.625}.
  session_->setRectOfInterest({y / h, x / w, QRView::kSquare / h, QRView::kSquare / w});
}

// Changes the code types of the running session; a type other than 0 or 1 leaves them as they are.
// The bar code choice still reads QR codes.
void QVScanQRCodeViewController::scanTypeConfig(QRItem& item) {
  if (!session_) return;
  if (item.type == 0) {
    session_->setMetadataObjectTypes({media::kBarcodeTypeQR});
  } else if (item.type == 1) {
    session_->setMetadataObjectTypes(
        {media::kBarcodeTypeEAN13, media::kBarcodeTypeEAN8, media::kBarcodeTypeCode128, media::kBarcodeTypeQR});
  }
}

void QVScanQRCodeViewController::captureOutput(const media::MetadataBatch& batch) {
  // Just the first code of a batch counts. An empty batch becomes an empty text, which
  // hexiaoAction turns away but the completion block still receives.
  const std::string text = batch.empty() ? std::string() : batch.front().stringValue;
  setUrlString(text);
  debug(" 扫描后的url是:" + text);
  // The block gets every read, including repeats and texts that are not sent for checking.
  if (scanCompleteBlock_) scanCompleteBlock_(text);
}

void QVScanQRCodeViewController::setUrlString(const std::string& text) {
  urlString_ = text;
  hexiaoAction(text);
}

void QVScanQRCodeViewController::hexiaoAction(const std::string& text) {
  // Compares with the last text sent, not with all earlier ones: reading A, B, A in turn sends A
  // twice if no toast intervenes. A failed check leaves the text recorded.
  if (text == qrCodeStr_) return;  // the same code in front of the camera goes once
  // Recorded only when it is sent: a code read during a toast goes when
  // read again after it.
  if (isInCheck_ || !text.starts_with("http://")) return;
  qrCodeStr_ = text;
  const std::string id = ticketIdOf(getURLParameters(text));
  auto self = sharedAs<QVScanQRCodeViewController>();  // a late answer still counts
  QVShoppingDataTool::shareDataTool().verifyInternalPurchaseTesserae(
      id, kVerifySource,
      [self](const platform::Value& r) {
        debug("----hexiao---");
        auto written = platform::Value(r).description();
        debug("--result---" + written);
        const platform::Value& code = r["code"];
        // The code may arrive as text or number, so 200 and "200" both count as success; any other
        // kind becomes an empty text and takes the failure branch.
        const std::string codeText = code.isString() ? code.string() : code.isNumber() ? code.description() : "";
        const std::string msg = r["msg"].stringValue();
        if (codeText == "200") {
          // Counted before the toast is built, so the number shown includes this ticket: the
          // second success with the message "OK" reads "OK+2!".
          ++self->hexiaoCount_;
          self->updataWindows(true, msg);
        } else {
          self->updataWindows(false, msg);
        }
        self->playSoundEffect(kScanSound, kScanSoundType);
      },
      [self](const std::string& code, const std::string& message) {
        debug("----hexiao--- failed: " + code + " " + message);
        // The toast shows a fixed text here; the failure's own code and message go to the log.
        self->updataWindows(false, kRequestFailedText);
        self->playSoundEffect(kScanSound, kScanSoundType);
      });
}

void QVScanQRCodeViewController::playSoundEffect(const std::string& name, const std::string& type) {
  // The sound is created once and kept, so later calls replay it whatever name they pass. If
  // creation gives 0, nothing plays and the next call tries again.
  if (!soundFileObject_) {
    soundFileObject_ = media::SystemSound::createSystemSound(platform::Bundle::main()->path() + "/" + name + "." + type);
  }
  if (soundFileObject_) media::SystemSound::play(soundFileObject_);
}

void QVScanQRCodeViewController::updataWindows(bool success, const std::string& resultStr) {
  // From here until the delayed block runs, hexiaoAction turns new codes away without recording
  // them.
  isInCheck_ = true;
  const ui::Rect s = ui::Screen::bounds();
  auto toast = std::make_shared<ui::View>(ui::Rect(60, s.height() / 2 + 200, s.width() - 120, 40));
  toast->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  toast->setCornerRadius(8);
  toast->setClipsToBounds(true);
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, toast->frame().width(), 40));
  label->setNumberOfLines(3);
  label->setFont(ui::Font::systemFont(20));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(success ? resultStr + "+" + std::to_string(hexiaoCount_) + "!" : resultStr);
  auto icon = std::make_shared<ui::ImageView>(news::newsImage(success ? "icon_confirm_sucess" : "icon_confirm_fail"));
  icon->setFrame(ui::Rect(20, (40 - 20) / 2.0, 20, 20));
  // The toast hangs on the window, not on this screen's view, so it must be removed explicitly.
  // Without a window it is not shown, yet the delayed block still clears isInCheck_.
  if (ui::Window* window = screenWindow(*this)) window->addSubview(toast);
  toast->addSubview(label);
  toast->addSubview(icon);
  if (toast_) toast_->removeFromSuperview();
  toast_ = toast;
  auto self = sharedAs<QVScanQRCodeViewController>();
  // The block holds its own toast, since a newer one may have taken toast_ by then; toast_ is
  // cleared just when it is still the same. Holding self lets this finish after the screen has
  // gone.
  platform::dispatchAfterMain(kToastSeconds, [self, toast] {
    toast->removeFromSuperview();
    if (self->toast_ == toast) self->toast_.reset();
    self->isInCheck_ = false;
  });
}

}  // namespace fair
