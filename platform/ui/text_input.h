// Text input: text fields, text views and the search bar. Text is kept in
// UTF-16 and every range the delegates see counts UTF-16 units. Typing (the
// UI driver stands in for the keyboard) inserts grapheme by grapheme at the
// selection, each through the should-change hook, then the change, the
// text-did-change notification and the editing-changed event. Setting the
// text from code sends neither, as on the phone. Becoming first responder
// shows the keyboard (keyboard.h) unless the input has its own input view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/attributed_string.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_layout_options.h"
#include "platform/ui/text_utf16.h"

namespace platform::ui {

class NavigationButton;
class SearchBar;
class TextField;
class TextView;

// The phone's numbering.
enum class KeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
  Twitter = 9,
  WebSearch = 10,
};
enum class ReturnKeyType {
  Default = 0,
  Go = 1,
  Google = 2,
  Join = 3,
  Next = 4,
  Route = 5,
  Search = 6,
  Send = 7,
  Yahoo = 8,
  Done = 9,
  EmergencyCall = 10,
};
enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// What the driver (and a keyboard) can do to any editable input.
class TextInput {
 public:
  virtual ~TextInput() = default;
  // Grapheme by grapheme at the selection; each goes through the
  // should-change hook and may be refused on its own.
  virtual void insertText(std::string_view utf8) = 0;
  // Removes the grapheme before the caret, or the selection.
  virtual void deleteBackward() = 0;
  // The whole text as one change.
  virtual void paste(std::string_view utf8) = 0;
  // The return key.
  virtual void pressReturn() = 0;
  virtual TextRange selectedRange() const = 0;
  virtual void setSelectedRange(TextRange range) = 0;
};

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
  virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidEndEditing(TextField& /*field*/) {}
  // `range` in UTF-16 units of the current text.
  virtual bool shouldChangeCharactersInRange(TextField& /*field*/, TextRange /*range*/,
                                             const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
  virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

class TextField : public Control, public TextInput {
 public:
  TextField();
  explicit TextField(const Rect& frame);
  const char* className() const override { return "UITextField"; }

  std::string text() const { return utf16ToUtf8(text_); }
  const std::u16string& text16() const { return text_; }
  // No events, no notification; the caret goes to the end.
  void setText(std::string_view utf8);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  Color textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
  // Shows dots; the text itself is unchanged.
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool on) { secure_ = on; }
  // The text as the field shows it: one dot per character when secure.
  std::string shownText() const;
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
  TextFieldViewMode clearButtonMode() const { return clearMode_; }
  void setClearButtonMode(TextFieldViewMode m) { clearMode_ = m; }
  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> v);
  TextFieldViewMode leftViewMode() const { return leftMode_; }
  void setLeftViewMode(TextFieldViewMode m);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> v);
  TextFieldViewMode rightViewMode() const { return rightMode_; }
  void setRightViewMode(TextFieldViewMode m);
  // A custom keyboard: no system keyboard (and no keyboard notifications).
  void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
  std::shared_ptr<View> inputView() const override { return inputView_; }

  void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }
  bool isEditing() const { return editing_; }

  // Replaces `range` as if typed or pasted: asks the delegate, then applies
  // and reports the change. False when refused or the range is invalid.
  bool replaceCharacters(TextRange range, std::string_view utf8);

  // TextInput
  void insertText(std::string_view utf8) override;
  void deleteBackward() override;
  void paste(std::string_view utf8) override;
  void pressReturn() override;
  TextRange selectedRange() const override { return selection_; }
  void setSelectedRange(TextRange range) override;

  // The clear button's rectangle, when it shows in the current state.
  std::optional<Rect> clearButtonRect() const;
  virtual Rect textRectForBounds(const Rect& bounds) const;

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(Context& context, const Rect& rect) const override;
  void touchesEnded(const TouchList& touches) override;

 protected:
  bool isTextInput() const override { return true; }
  bool shouldBecomeFirstResponder() override;
  void didBecomeFirstResponder() override;
  bool shouldResignFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  bool shows(TextFieldViewMode mode) const;
  void changed();

  std::u16string text_;
  TextRange selection_;
  std::string placeholder_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  bool secure_ = false;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
  bool clearsOnBegin_ = false;
  std::shared_ptr<View> leftView_;
  TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> rightView_;
  TextFieldViewMode rightMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> inputView_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
};

class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView& /*view*/) { return true; }
  virtual void textViewDidBeginEditing(TextView& /*view*/) {}
  virtual bool textViewShouldEndEditing(TextView& /*view*/) { return true; }
  virtual void textViewDidEndEditing(TextView& /*view*/) {}
  // A typed return arrives here as "\n".
  virtual bool shouldChangeTextInRange(TextView& /*view*/, TextRange /*range*/, const std::string& /*text*/) {
    return true;
  }
  virtual void textViewDidChange(TextView& /*view*/) {}
  virtual void textViewDidChangeSelection(TextView& /*view*/) {}
};

// The keyboard's current input mode. One per process, "en-US" until the
// keyboard's owner (a test, a script) sets another ("zh-Hans" for the
// simplified-Chinese input). Main thread.
struct TextInputMode {
  static const std::string& currentPrimaryLanguage();
  static void setCurrentPrimaryLanguage(std::string language);
};

class TextView : public ScrollView, public TextInput {
 public:
  TextView();
  explicit TextView(const Rect& frame);
  const char* className() const override { return "UITextView"; }

  std::string text() const { return utf16ToUtf8(text_); }
  const std::u16string& text16() const { return text_; }
  void setText(std::string_view utf8);
  // System 12 by default.
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  bool isEditable() const { return editable_; }
  void setEditable(bool on) { editable_ = on; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool on) { selectable_ = on; }
  // (8, 0, 8, 0) by default.
  const EdgeInsets& textContainerInset() const { return containerInset_; }
  void setTextContainerInset(const EdgeInsets& insets);
  // 5 points each side of every line.
  static constexpr double kLineFragmentPadding = 5;
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
  void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
  std::shared_ptr<View> inputView() const override { return inputView_; }
  void setTextViewDelegate(std::weak_ptr<TextViewDelegate> d) { textDelegate_ = std::move(d); }

  // The laid-out text's height plus the container insets.
  double contentHeightForWidth(double width) const;

  bool replaceCharacters(TextRange range, std::string_view utf8);

  // ---- Composition: an input method's pending (marked) text ------------
  // The pending text's range; none when nothing is pending.
  std::optional<TextRange> markedTextRange() const { return marked_; }
  // Replaces the pending text (else the selection) by `utf8`, which stays
  // pending: a change like a typed one (asked, then reported and noticed
  // while it is marked). An empty text ends the composition.
  void setMarkedText(std::string_view utf8);
  // The pending text becomes ordinary text; a change notice follows.
  void unmarkText();

  // TextInput (each ends a pending composition first)
  void insertText(std::string_view utf8) override;
  void deleteBackward() override;
  void paste(std::string_view utf8) override;
  void pressReturn() override { insertText("\n"); }
  TextRange selectedRange() const override { return selection_; }
  void setSelectedRange(TextRange range) override;

  bool canBecomeFirstResponder() const override { return editable_; }
  void layoutSubviews() override;
  void drawRect(Context& context, const Rect& rect) const override;
  void touchesEnded(const TouchList& touches) override;

 protected:
  bool isTextInput() const override { return editable_; }
  bool shouldBecomeFirstResponder() override;
  void didBecomeFirstResponder() override;
  bool shouldResignFirstResponder() override;
  void didResignFirstResponder() override;

 private:
  void updateContentSize();
  bool replace(TextRange range, std::string_view utf8, bool marked);

  std::u16string text_;
  TextRange selection_;
  std::optional<TextRange> marked_;
  Font font_ = Font::systemFont(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  EdgeInsets containerInset_{8, 0, 8, 0};
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  std::shared_ptr<View> inputView_;
  std::weak_ptr<TextViewDelegate> textDelegate_;
};

class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar& /*bar*/) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar& /*bar*/) {}
  virtual bool searchBarShouldEndEditing(SearchBar& /*bar*/) { return true; }
  virtual void searchBarTextDidEndEditing(SearchBar& /*bar*/) {}
  virtual bool shouldChangeTextInRange(SearchBar& /*bar*/, TextRange /*range*/, const std::string& /*text*/) {
    return true;
  }
  virtual void textDidChange(SearchBar& /*bar*/, const std::string& /*text*/) {}
  virtual void searchButtonClicked(SearchBar& /*bar*/) {}
  virtual void cancelButtonClicked(SearchBar& /*bar*/) {}
};

// A 44-point bar: one container view holding the background, a "UITextField"
// and, while shown, a "UINavigationButton" cancel button.
class SearchBar : public View {
 public:
  static constexpr double kHeight = 44;

  SearchBar();
  explicit SearchBar(const Rect& frame);
  ~SearchBar() override;
  const char* className() const override { return "UISearchBar"; }

  std::string text() const;
  void setText(std::string_view utf8);
  std::string placeholder() const;
  void setPlaceholder(std::string placeholder);
  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool shows, bool animated = false);
  ReturnKeyType returnKeyType() const;
  void setReturnKeyType(ReturnKeyType t);
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> c) { barTint_ = c; }
  // Drawn over the whole bar in place of the tint when set.
  const Image& backgroundImage() const { return background_; }
  void setBackgroundImage(Image image) { background_ = std::move(image); }
  // As NavigationBar::setAppearance.
  static void setAppearance(std::function<void(SearchBar&)> style);
  void setDelegate(std::weak_ptr<SearchBarDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

  TextField& searchField() { return *field_; }
  // Null while hidden.
  NavigationButton* cancelButton() const;

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void layoutSubviews() override;
  void drawRect(Context& context, const Rect& rect) const override;

 private:
  class FieldDelegate;
  std::shared_ptr<View> container_;
  Image background_;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<NavigationButton> cancel_;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  std::weak_ptr<SearchBarDelegate> delegate_;
  std::optional<Color> barTint_;
  bool showsCancel_ = false;
};

}  // namespace platform::ui
