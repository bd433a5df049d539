#include "session/secure_keyboard.h"

#include <utility>

#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/rounded_views.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch.h"

namespace session {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kPageGrey = ui::Color::rgb255(210, 210, 210);
constexpr ui::Color kBlueKey = ui::Color::rgb255(66, 165, 245);
constexpr double kPressedDeleteWhite = 0.77;
constexpr double kPunctuationHalf = 220;
constexpr int kLetterTag = 500;
constexpr int kDigitTag = 600;
constexpr int kPunctuationTag = 700;

std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

// A key's pressed look: the given view drawn into an image of its size.
ui::Image convertViewToImage(const std::shared_ptr<ui::View>& view) { return view->snapshot(); }

ui::Image roundedPressedLook(ui::Size size) {
  auto v = std::make_shared<foundation::RoundCornersView>(ui::Rect({0, 0}, size));
  v->setBackgroundColor(ui::Color::clearColor());
  return convertViewToImage(v);
}

ui::Image deletePressedLook(ui::Size size) {
  auto v = std::make_shared<ui::View>(ui::Rect({0, 0}, size));
  v->setBackgroundColor(ui::Color::grey(kPressedDeleteWhite));
  return convertViewToImage(v);
}

std::shared_ptr<ui::Button> functionKey(const ui::Rect& frame, ui::Color colour, const std::string& title) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  b->setBackgroundColor(colour);
  if (!title.empty()) b->setTitle(title);
  return b;
}

// An image centred in `key`, or at `frame` when given.
void addKeyImage(ui::View& key, const std::string& name, std::optional<ui::Rect> frame = std::nullopt,
                 int tag = 0) {
  auto image = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName(name));
  if (frame) {
    image->setFrame(*frame);
  } else {
    image->sizeToFit();
    image->setCenter({key.frame().width() / 2, key.frame().height() / 2});
  }
  image->setUserInteractionEnabled(false);
  image->setTag(tag);
  key.addSubview(image);
}

std::shared_ptr<ui::Button> deleteKey(const ui::Rect& frame) {
  auto b = functionKey(frame, ui::Color::lightGrayColor(), "");
  b->setBackgroundImage(deletePressedLook(frame.size), ui::kControlStateHighlighted);
  addKeyImage(*b, "delete123.png");
  return b;
}

}  // namespace

// ---- Layout --------------------------------------------------------------

ui::Rect SafeKeyboard::letterKeyFrame(int index, double width) {
  const int p = index <= 18 ? index : index + 1;
  const int row = p / 10;
  const int column = p % 10;
  const double unit = width / 10;
  return {unit * column + unit * 0.5 * row + 3, 35.0 + 50.0 * row, 30, 40};
}

ui::Rect SafeKeyboard::digitKeyFrame(int index, double width) {
  const double k = width / 3 - 7;
  const int p = index <= 8 ? index : 10;
  return {(k + 5) * (p % 3) + 5, 55.0 * (p / 3) + 5, k, 50};
}

ui::Rect SafeKeyboard::punctuationKeyFrame(int index, double width) {
  const double a = width / 5 - 7;
  return {(a + 5) * (index % 4) + 5, 55.0 * (index / 4) + 5, a, 50};
}

std::array<std::string, 10> SafeKeyboard::shuffledDigits() {
  std::array<std::string, 10> digits{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  for (int i = 0; i < 10; ++i) {
    const auto a = platform::randomUniform(10);
    const auto b = platform::randomUniform(10);
    std::swap(digits[a], digits[b]);
  }
  return digits;
}

const std::array<std::string, 26>& SafeKeyboard::lowerLetters() {
  static const std::array<std::string, 26> letters{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "a", "s", "d",
                                                   "f", "g", "h", "j", "k", "l", "z", "x", "c", "v", "b", "n", "m"};
  return letters;
}

const std::array<std::string, 32>& SafeKeyboard::punctuation() {
  static const std::array<std::string, 32> marks{"<", ">", "{", "}", "(", ")", "[",  "]", "$", "=", "\\",
                                                 "|", "&", "%", "^", "`", ",", ".",  "?", "!", ":", ";",
                                                 "@", "~", "_", "-", "\"", "'", "/", "#", "*", "+"};
  return marks;
}

// ---- Set-up --------------------------------------------------------------

SafeKeyboard::SafeKeyboard(const ui::Rect& frame) : ui::Window(frame), numbers_(shuffledDigits()) {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kClearPasswordTextNotification, platform::Value(), [this](const platform::Notification&) {
        clearPasswordText();
      });
  addKeyboard();
  addNumberKeyboard();
  addPunctuation();
}

SafeKeyboard::~SafeKeyboard() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void SafeKeyboard::addKeyboard() {
  const double w = frame().width();
  keyboard_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kHeight));
  keyboard_->setBackgroundColor(kPageGrey);
  auto caption = std::make_shared<ui::Label>(ui::Rect(12, 5, 150, 25));
  caption->setText(foundation::StringUtil::getAppName() + "安全键盘");
  caption->setTextColor(ui::Color::grayColor());
  keyboard_->addSubview(caption);

  for (int i = 0; i < 26; ++i) {
    auto key = std::make_shared<foundation::RoundCornersLabel>(letterKeyFrame(i, w));
    key->setText(lowerLetters()[i]);
    key->setFont(ui::Font::systemFont(18));
    key->setTextAlignment(ui::TextAlignment::Center);
    key->setTextColor(ui::Color::blackColor());
    key->setTag(kLetterTag + i);
    key->setUserInteractionEnabled(false);  // the window tracks letter touches itself
    letterKeys_[i] = key;
    keyboard_->addSubview(key);
  }

  auto capital = functionKey({2, 135, 30, 40}, ui::Color::lightGrayColor(), "");
  addKeyImage(*capital, "lower.png", std::nullopt, 721);
  capitalImage_ = std::static_pointer_cast<ui::ImageView>(capital->subviews().back());
  capital->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { clickCapital(); });
  keyboard_->addSubview(capital);

  auto del = deleteKey({w - 57, 135, 55, 40});
  del->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { deleteClick(); });
  keyboard_->addSubview(del);

  auto number = functionKey({10, 185, 40, 30}, kBlueKey, "123");
  number->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { numberClick(); });
  auto punct = functionKey({w / 10 + 20, 185, 50, 30}, kBlueKey, "@#%");
  punct->addTarget(this, ui::kControlEventTouchUpInside,
                   [this](ui::Control&, ui::ControlEvent) { punctuationClick(); });
  auto space = functionKey({2 * w / 10 + 40, 185, 0.4 * w, 30}, ui::Color::whiteColor(), "");
  space->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { spaceClick(); });
  auto done = functionKey({w - 80, 185, 55, 30}, kBlueKey, "done");
  done->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { doneClick(); });
  for (const auto& b : {number, punct, space, done}) keyboard_->addSubview(b);
  addSubview(keyboard_);
}

void SafeKeyboard::addNumberKeyboard() {
  const double w = frame().width();
  const double k = w / 3 - 7;
  // Starts one keyboard height down, below the visible area.
  numberKeyboard_ = std::make_shared<ui::View>(ui::Rect(0, kHeight, w, kHeight));
  numberKeyboard_->setBackgroundColor(kPageGrey);
  const ui::Image pressed = roundedPressedLook({k, 50});
  for (int i = 0; i < 10; ++i) {
    auto key = std::make_shared<foundation::RoundCornersButton>(ui::ButtonType::Custom, digitKeyFrame(i, w));
    key->setTag(kDigitTag + i);
    key->setTitle(numbers_[i]);
    key->setTitleColor(ui::Color::blackColor());
    key->setBackgroundImage(pressed, ui::kControlStateHighlighted);
    key->addTarget(this, ui::kControlEventTouchUpInside, [this, i](ui::Control&, ui::ControlEvent) {
      append(numbers_[i]);
    });
    numberKeyboard_->addSubview(key);
  }
  auto back = functionKey({5, 170, k, 50}, ui::Color::lightGrayColor(), "back");
  back->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { backClick(); });
  auto del = deleteKey({2 * k + 15, 170, k, 50});
  del->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { deleteClick(); });
  numberKeyboard_->addSubview(back);
  numberKeyboard_->addSubview(del);
  addSubview(numberKeyboard_);
}

void SafeKeyboard::addPunctuation() {
  const double w = frame().width();
  const double a = w / 5 - 7;
  punctuationKeyboard_ = std::make_shared<ui::View>(ui::Rect(0, kHeight, w, kHeight));
  punctuationKeyboard_->setBackgroundColor(kPageGrey);
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w - a, kHeight));
  scrollView_->setScrollEnabled(false);
  scrollView_->setContentSize({w - a, 450});
  const ui::Image pressed = roundedPressedLook({a, 50});
  for (int i = 0; i < 32; ++i) {
    auto key = std::make_shared<foundation::RoundCornersButton>(ui::ButtonType::Custom, punctuationKeyFrame(i, w));
    key->setTag(kPunctuationTag + i);
    key->setTitle(punctuation()[i]);
    key->setTitleColor(ui::Color::blackColor());
    key->setBackgroundImage(pressed, ui::kControlStateHighlighted);
    key->addTarget(this, ui::kControlEventTouchUpInside, [this, i](ui::Control&, ui::ControlEvent) {
      append(punctuation()[i]);
    });
    scrollView_->addSubview(key);
  }
  scrollView_->setContentOffset({0, kPunctuationHalf});
  punctuationKeyboard_->addSubview(scrollView_);

  const double left = 4 * a + 25;
  upBtn_ = functionKey({left, 5, a, 50}, ui::Color::lightGrayColor(), "");
  addKeyImage(*upBtn_, "up1.png", ui::Rect((a - 40) / 2, 10, 40, 30));
  upBtn_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { upClick(); });
  downBtn_ = functionKey({left, 60, a, 50}, ui::Color::grayColor(), "");
  addKeyImage(*downBtn_, "down1.png", ui::Rect((a - 40) / 2, 10, 40, 30));
  downBtn_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { downClick(); });
  auto del = deleteKey({left, 115, a, 50});
  del->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { deleteClick(); });
  auto back = functionKey({left, 170, a, 50}, ui::Color::lightGrayColor(), "back");
  back->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { comeBackClick(); });
  for (const auto& b : {upBtn_, downBtn_, del, back}) punctuationKeyboard_->addSubview(b);
  addSubview(punctuationKeyboard_);
}

// ---- Typing --------------------------------------------------------------

void SafeKeyboard::append(const std::string& s) {
  text_ += s;
  setTextfield();
}

void SafeKeyboard::deleteClick() {
  if (!text_.empty()) text_.pop_back();
  setTextfield();
}

void SafeKeyboard::setTextfield() {
  if (text_.size() > kMaxLength) {
    // The delegate already shows the first 16.
    text_.pop_back();
    return;
  }
  if (auto d = delegate_.lock()) d->setPasswordTextField(text_);
}

void SafeKeyboard::doneClick() {
  if (auto d = delegate_.lock()) d->clickLoginButton();
}

void SafeKeyboard::clickCapital() {
  isCapital_ = !isCapital_;
  for (int i = 0; i < 26; ++i) {
    letterKeys_[i]->setText(isCapital_ ? upper(lowerLetters()[i]) : lowerLetters()[i]);
  }
  capitalImage_->setImage(foundation::StringUtil::getImageByResName(isCapital_ ? "upper.png" : "lower.png"));
}

// ---- Pages ---------------------------------------------------------------

namespace {
void setTop(ui::View& v, double top) {
  ui::Rect f = v.frame();
  f.origin.y = top;
  v.setFrame(f);
}
}  // namespace

void SafeKeyboard::numberClick() {
  setTop(*keyboard_, kHeight);
  setTop(*numberKeyboard_, 0);
}
void SafeKeyboard::backClick() {
  setTop(*keyboard_, 0);
  setTop(*numberKeyboard_, frame().height());
}
void SafeKeyboard::punctuationClick() {
  setTop(*keyboard_, kHeight);
  setTop(*punctuationKeyboard_, 0);
}
void SafeKeyboard::comeBackClick() {
  setTop(*keyboard_, 0);
  setTop(*punctuationKeyboard_, kHeight);
}

void SafeKeyboard::upClick() {
  if (scrollView_->contentOffset().y != 0) {
    ui::animate(0.3, [this] { scrollView_->setContentOffset({0, 0}); });
  }
  upBtn_->setBackgroundColor(ui::Color::grayColor());
  downBtn_->setBackgroundColor(ui::Color::lightGrayColor());
}

void SafeKeyboard::downClick() {
  if (scrollView_->contentOffset().y != kPunctuationHalf) {
    ui::animate(0.3, [this] { scrollView_->setContentOffset({0, kPunctuationHalf}); });
  }
  upBtn_->setBackgroundColor(ui::Color::lightGrayColor());
  downBtn_->setBackgroundColor(ui::Color::grayColor());
}

// ---- Letter keys ---------------------------------------------------------

int SafeKeyboard::letterIndexAt(ui::Point p) const {
  for (int i = 0; i < 26; ++i) {
    if (ui::contains(letterKeys_[i]->frame(), p)) return i;
  }
  return -1;
}

void SafeKeyboard::showMagnifier(int index) {
  hideMagnifier();
  double x = -7;
  std::string picture = "alphabet.png";
  if (index == 0) {
    x = 0;
    picture = "alphabetLeft.png";
  } else if (index == 9) {
    x = -15;
    picture = "alphabetRight.png";
  }
  alphabetImage_ = std::make_shared<ui::ImageView>(ui::Rect(x, -50, 45, 90));
  alphabetImage_->setImage(foundation::StringUtil::getImageByResName(picture));
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 5, 45, 35));
  label->setText(letterKeys_[index]->text());
  label->setFont(ui::Font::systemFont(30));
  label->setTextAlignment(ui::TextAlignment::Center);
  alphabetImage_->addSubview(label);
  letterKeys_[index]->setClipsToBounds(false);
  letterKeys_[index]->addSubview(alphabetImage_);
  alphabetIndex_ = index;
}

void SafeKeyboard::hideMagnifier() {
  if (alphabetImage_) alphabetImage_->removeFromSuperview();
  alphabetImage_.reset();
}

void SafeKeyboard::touchesBegan(const ui::TouchList& touches) {
  if (touches.empty()) return;
  const int i = letterIndexAt(touches.front()->locationInView(keyboard_.get()));
  if (i >= 0) showMagnifier(i);
}

void SafeKeyboard::touchesMoved(const ui::TouchList& touches) {
  if (touches.empty()) return;
  const int i = letterIndexAt(touches.front()->locationInView(keyboard_.get()));
  if (i >= 0 && i != alphabetIndex_) showMagnifier(i);
}

void SafeKeyboard::touchesEnded(const ui::TouchList& touches) {
  hideMagnifier();
  if (touches.empty() || alphabetIndex_ < 0) return;
  const int i = alphabetIndex_;
  alphabetIndex_ = -1;
  if (ui::contains(letterKeys_[i]->frame(), touches.front()->locationInView(keyboard_.get()))) {
    append(isCapital_ ? upper(lowerLetters()[i]) : lowerLetters()[i]);
  }
}

void SafeKeyboard::touchesCancelled(const ui::TouchList&) {
  hideMagnifier();
  alphabetIndex_ = -1;
}

}  // namespace session
