// SafeKeyboard: an in-app keyboard window for typing the login password
// without the system keyboard. The typed text lives only in the keyboard's
// own buffer (never in a system text field), is capped at 16 characters and
// is handed whole to the delegate after every key. Three pages: letters,
// digits (in an order shuffled once per keyboard) and punctuation.
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/window.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace platform::ui

namespace session {

// Receives the buffer and the "done" key; both default to doing nothing.
class SafeKeyboardDelegate {
 public:
  virtual ~SafeKeyboardDelegate() = default;
  virtual void setPasswordTextField(const std::string& /*text*/) {}
  virtual void clickLoginButton() {}
};

// Posted by the login screen to drop the buffer.
inline constexpr char kClearPasswordTextNotification[] = "clearPasswordTextNotification";

class SafeKeyboard : public platform::ui::Window {
 public:
  static constexpr double kHeight = 225;
  static constexpr std::size_t kMaxLength = 16;

  // Key frames for a keyboard `width` points wide, in their page's space.
  static platform::ui::Rect letterKeyFrame(int index, double width);
  static platform::ui::Rect digitKeyFrame(int index, double width);
  static platform::ui::Rect punctuationKeyFrame(int index, double width);
  // "1" … "9", "0" after ten swaps of two positions drawn from
  // platform::randomUniform (the platform's unbiased source; tests seed it).
  static std::array<std::string, 10> shuffledDigits();
  static const std::array<std::string, 26>& lowerLetters();
  static const std::array<std::string, 32>& punctuation();

  // Builds the three pages and observes kClearPasswordTextNotification.
  explicit SafeKeyboard(const platform::ui::Rect& frame);
  ~SafeKeyboard() override;

  // Held weakly; the login screen clears it before dropping the keyboard.
  void setSafeKeyBoardDelegate(std::weak_ptr<SafeKeyboardDelegate> delegate) { delegate_ = std::move(delegate); }

  // Drops the buffer; nothing is reported.
  void clearPasswordText() { text_.clear(); }

  // Key actions (also wired to the keys).
  void clickCapital();
  void deleteClick();
  void spaceClick() { append(" "); }
  void numberClick();
  void punctuationClick();
  void doneClick();
  void backClick();
  void comeBackClick();
  void upClick();
  void downClick();

  // Letter keys are pressed through the window's touch handling.
  void touchesBegan(const platform::ui::TouchList& touches) override;
  void touchesMoved(const platform::ui::TouchList& touches) override;
  void touchesEnded(const platform::ui::TouchList& touches) override;
  void touchesCancelled(const platform::ui::TouchList& touches) override;

  // Read back by tests and the shell.
  const std::string& bufferForTesting() const { return text_; }
  bool isCapital() const { return isCapital_; }
  const std::array<std::string, 10>& numbers() const { return numbers_; }
  platform::ui::View& lettersPage() const { return *keyboard_; }
  platform::ui::View& numbersPage() const { return *numberKeyboard_; }
  platform::ui::View& punctuationPage() const { return *punctuationKeyboard_; }
  platform::ui::ScrollView& punctuationScroll() const { return *scrollView_; }
  // The magnifier over the touched letter key, or null.
  platform::ui::ImageView* magnifier() const { return alphabetImage_.get(); }

 private:
  void addKeyboard();
  void addNumberKeyboard();
  void addPunctuation();
  void append(const std::string& s);
  void setTextfield();
  int letterIndexAt(platform::ui::Point pointInLetters) const;
  void showMagnifier(int index);
  void hideMagnifier();

  std::weak_ptr<SafeKeyboardDelegate> delegate_;
  std::string text_;
  bool isCapital_ = false;
  int alphabetIndex_ = -1;
  std::array<std::string, 10> numbers_;
  std::shared_ptr<platform::ui::View> keyboard_;
  std::shared_ptr<platform::ui::View> numberKeyboard_;
  std::shared_ptr<platform::ui::View> punctuationKeyboard_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::Button> upBtn_;
  std::shared_ptr<platform::ui::Button> downBtn_;
  std::shared_ptr<platform::ui::ImageView> capitalImage_;
  std::array<std::shared_ptr<platform::ui::Label>, 26> letterKeys_;
  std::shared_ptr<platform::ui::ImageView> alphabetImage_;
};

}  // namespace session
