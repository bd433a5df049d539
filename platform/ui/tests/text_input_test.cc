/*
 * Drives text fields, text views and a search bar through simulated taps and typing, and records
 * what their delegates, control actions and the notification centre report. An edit goes to the
 * delegate first and is announced only if it is allowed, so tests compare whole call logs as well
 * as the resulting text. The keyboard is one shared object whose notices are stamped with
 * manual-clock time; its "did" notices come only when a test advances that clock. Shared settings
 * a test changes, such as the keyboard height or the input language, have to be put back for the
 * tests that follow.
 */
#include "platform/ui/text_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

struct Posted {
  std::string name;
  // Manual-clock time at delivery, which tells notices sent at once from those sent when the
  // animation ends.
  double time;
  Dictionary info;
};

class FieldLog : public TextFieldDelegate {
 public:
  std::vector<std::string> calls;
  std::size_t maxLength = 100;
  bool mayBegin = true;
  bool mayEnd = true;
  bool textFieldShouldBeginEditing(TextField&) override {
    calls.push_back("shouldBegin");
    return mayBegin;
  }
  void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    calls.push_back("shouldEnd");
    return mayEnd;
  }
  void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
  bool shouldChangeCharactersInRange(TextField& f, TextRange r, const std::string& s) override {
    // Location and length count UTF-16 units in the text before the change; a deletion has a
    // length and no new text.
    calls.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
    // A UTF-16 length limit, as screens write it.
    return f.text16().size() - r.length + utf16Length(s) <= maxLength;
  }
  bool textFieldShouldReturn(TextField&) override {
    calls.push_back("return");
    return true;
  }
};

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    field_ = std::make_shared<TextField>(Rect(10, 100, 200, 30));
    field_->setDelegate(log_);
    window_->addSubview(field_);
    // One observer takes the notices of this centre and the name test keeps the keyboard's, since
    // text changes are posted here too.
    NotificationCenter::defaultCenter().addObserver(this, "", Value(), [this](const Notification& n) {
      if (n.name.rfind("UIKeyboard", 0) == 0) posted_.push_back({n.name, monotonicNow(), n.userInfo});
    });
  }
  // The shared centre outlives the fixture, and the handler has captured this, so the observer
  // must go with it.
  void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : posted_) out.push_back(p.name);
    return out;
  }

  ScopedManualClock clock_;
  // Set up before window_ below, whose initialiser gives no frame and so runs under this profile;
  // the 320 × 568 numbers in the tests belong to it.
  ScopedDeviceProfile profile_{DeviceProfile::iPhone5()};
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  std::shared_ptr<TextField> field_;
  std::shared_ptr<FieldLog> log_ = std::make_shared<FieldLog>();
  std::vector<Posted> posted_;
  UIDriver driver_;
};

TEST_F(TextInputTest, TypingGoesGraphemeByGraphemeThroughTheDelegateInUtf16Units) {
  std::vector<std::string> events;
  field_->addAction(kControlEventAllEditingEvents, [&](Control&, ControlEvent e) {
    events.push_back(e == kControlEventEditingChanged    ? "changed"
                     : e == kControlEventEditingDidBegin ? "begin"
                                                         : "other");
  });
  int notified = 0;
  // Only its address is used, as a token for removing this observer apart from the fixture's.
  int owner = 0;
  NotificationCenter::defaultCenter().addObserver(&owner, UITextFieldTextDidChangeNotification, Value::object(field_),
                                                  [&](const Notification&) { ++notified; });
  ASSERT_TRUE(driver_.tap(*field_));
  ASSERT_TRUE(driver_.type("a😀é"));
  NotificationCenter::defaultCenter().removeObserver(&owner);
  EXPECT_EQ(field_->text(), "a😀é");
  // The emoji takes two UTF-16 units, so the third character is announced at 3 and not at 2.
  EXPECT_EQ(log_->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 'a'", "change 1,0 '😀'",
                                                   "change 3,0 'é'"}));
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "changed", "changed", "changed"}));
  EXPECT_EQ(notified, 3);

  log_->calls.clear();
  ASSERT_TRUE(driver_.deleteBackward());
  ASSERT_TRUE(driver_.deleteBackward());  // the emoji goes whole
  EXPECT_EQ(field_->text(), "a");
  // Deleting goes through the delegate as well. The emoji is one change of length 2, so half a
  // surrogate pair is never left behind.
  EXPECT_EQ(log_->calls, (std::vector<std::string>{"change 3,1 ''", "change 1,2 ''"}));

  field_->setText("set from code");  // no events, no notification
  // Four events from typing and two from the deletions; setText added none.
  EXPECT_EQ(events.size(), 6u);
}

TEST_F(TextInputTest, TheDelegateCanLimitTheLengthAndRefuseToBeginOrEnd) {
  log_->maxLength = 3;
  driver_.tap(*field_);
  // Typing is one change per character, so a, b and c are let in and d, e and f are each refused.
  driver_.type("abcdef");
  EXPECT_EQ(field_->text(), "abc");
  driver_.paste("xy");  // a paste is one change: refused whole
  EXPECT_EQ(field_->text(), "abc");

  log_->mayEnd = false;
  EXPECT_FALSE(field_->resignFirstResponder());
  EXPECT_TRUE(field_->isFirstResponder());
  // Forcing overrides the delegate's refusal, which resignFirstResponder just obeyed.
  EXPECT_TRUE(window_->endEditing(true));  // forced
  EXPECT_FALSE(field_->isFirstResponder());

  log_->mayBegin = false;
  EXPECT_FALSE(field_->becomeFirstResponder());
  EXPECT_FALSE(field_->isEditing());
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndEndOnExitResigns) {
  driver_.tap(*field_);
  driver_.pressReturn();
  EXPECT_EQ(log_->calls.back(), "return");
  // The delegate answered true, yet the field keeps the focus: no action is registered for the end
  // on exit.
  EXPECT_TRUE(field_->isFirstResponder());
  int exits = 0;
  // Registering this action is what makes the next Return end the editing.
  field_->addAction(kControlEventEditingDidEndOnExit, [&](Control&, ControlEvent) { ++exits; });
  driver_.pressReturn();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(field_->isFirstResponder());
}

TEST_F(TextInputTest, TheKeyboardPostsThePhonesNotificationsWithFramesFromTheProfile) {
  auto other = std::make_shared<TextField>(Rect(10, 200, 200, 30));
  window_->addSubview(other);
  field_->becomeFirstResponder();
  EXPECT_EQ(names(), (std::vector<std::string>{UIKeyboardWillChangeFrameNotification, UIKeyboardWillShowNotification}));
  // A reference into posted_, good only until the next notice is added, as the vector may then
  // move its elements. It is not used after the clock advances.
  const Dictionary& info = posted_[1].info;
  EXPECT_EQ(info.dictionaryForKey(UIKeyboardFrameEndUserInfoKey), frameValue(0, 568 - 216, 320, 216).dictionary());
  EXPECT_EQ(info.dictionaryForKey(UIKeyboardFrameBeginUserInfoKey), frameValue(0, 568, 320, 216).dictionary());
  EXPECT_EQ(info.doubleForKey(UIKeyboardAnimationDurationUserInfoKey), 0.25);
  EXPECT_EQ(info.intForKey(UIKeyboardAnimationCurveUserInfoKey), 7);
  // The "did" notices are due when the 0.25 s animation ends; until then only the two "will"
  // notices have been posted.
  VirtualTime::advance(0.25);
  ASSERT_EQ(posted_.size(), 4u);
  EXPECT_EQ(posted_[3].name, UIKeyboardDidShowNotification);
  EXPECT_EQ(posted_[3].time, 0.25);
  EXPECT_TRUE(Keyboard::shared().isVisible());

  posted_.clear();
  other->becomeFirstResponder();  // a switch: will-show again, same frame
  ASSERT_EQ(posted_.size(), 2u);
  EXPECT_EQ(posted_[1].name, UIKeyboardWillShowNotification);
  // Equal begin and end frames are how a listener can tell a switch between fields from the
  // keyboard coming up.
  EXPECT_EQ(posted_[1].info.dictionaryForKey(UIKeyboardFrameBeginUserInfoKey),
            posted_[1].info.dictionaryForKey(UIKeyboardFrameEndUserInfoKey));

  posted_.clear();
  other->resignFirstResponder();
  // No time passed between the switch and this point, yet the list below must hold the four hiding
  // notices only and no did-show from the switch.
  VirtualTime::advance(1);
  EXPECT_EQ(names(), (std::vector<std::string>{UIKeyboardWillChangeFrameNotification, UIKeyboardWillHideNotification,
                                               UIKeyboardDidChangeFrameNotification, UIKeyboardDidHideNotification}));
  EXPECT_EQ(posted_[1].info.dictionaryForKey(UIKeyboardFrameEndUserInfoKey), frameValue(0, 568, 320, 216).dictionary());
}

TEST_F(TextInputTest, AScreenPictureShowsTheKeyboardsAreaWhileItIsUp) {
  auto under = std::make_shared<View>(Rect(0, 0, 320, 568));
  under->setBackgroundColor(Color::rgb255(255, 0, 0));  // what the keyboard covers
  // Index 0 puts the red view behind the field, which stays usable above it.
  window_->insertSubview(under, 0);
  const double top = 568 - 216;
  // y is given in points and scaled to pixels; 160 is a pixel column and is not scaled.
  auto at = [](double y) { return Window::renderScreen().pixelAt(160, static_cast<int>(y * Screen::scale())); };
  EXPECT_EQ(at(top + 100), Color::rgb255(255, 0, 0));
  field_->becomeFirstResponder();
  // The animation has to finish before the keyboard's top edge can be read at its final place.
  VirtualTime::advance(0.25);
  EXPECT_EQ(at(top - 1), Color::rgb255(255, 0, 0));
  EXPECT_EQ(at(top + 1), kKeyboardColor);
  EXPECT_EQ(at(567), kKeyboardColor);
  // A screenshot of the window too.
  const std::string shot = ::testing::TempDir() + "keyboard-shot.png";
  ASSERT_TRUE(window_->writePng(shot).isOk());
  auto picture = Image::load(shot);
  // Deleted before the assertion, so a failed load leaves no file behind.
  std::remove(shot.c_str());
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture->pixelAt(160, static_cast<int>((top + 1) * Screen::scale())), kKeyboardColor);
  field_->resignFirstResponder();
  VirtualTime::advance(0.25);
  EXPECT_EQ(at(top + 100), Color::rgb255(255, 0, 0));
  under->removeFromSuperview();
}

TEST_F(TextInputTest, ACustomInputViewBringsNoKeyboardAndHeightsCanBeSet) {
  // The field still becomes first responder, but the keyboard neither shows nor posts.
  field_->setInputView(std::make_shared<View>(Rect(0, 0, 320, 200)));
  field_->becomeFirstResponder();
  EXPECT_TRUE(posted_.empty());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  field_->resignFirstResponder();

  Keyboard::shared().setHeight(252);  // the candidate bar
  auto plain = std::make_shared<TextField>(Rect(0, 0, 100, 30));
  window_->addSubview(plain);
  plain->becomeFirstResponder();
  // The end frame follows the height that was set: 568 − 252 = 316 is its top.
  EXPECT_EQ(posted_.back().info.dictionaryForKey(UIKeyboardFrameEndUserInfoKey),
            frameValue(0, 568 - 252, 320, 252).dictionary());
  Keyboard::shared().postFrameChange(216);
  EXPECT_EQ(posted_.back().name, UIKeyboardWillChangeFrameNotification);
  // The keyboard is shared by the whole process, so the set height must be dropped or later tests
  // would get 252.
  Keyboard::shared().setHeight(std::nullopt);
  plain->resignFirstResponder();
}

TEST_F(TextInputTest, SecureFieldsKeepTheirTextAndClearButtonsClear) {
  field_->setSecureTextEntry(true);
  field_->setClearButtonMode(TextFieldViewMode::Always);
  field_->setText("secret");
  EXPECT_EQ(field_->text(), "secret");
  // Lists and dumps read it as shown: one dot per character, "é" as one.
  EXPECT_EQ(UIDriver::textOf(*field_), "\u2022\u2022\u2022\u2022\u2022\u2022");
  field_->setText("pé1");
  // "é" is two bytes in UTF-8, so counting bytes would give four dots here.
  EXPECT_EQ(UIDriver::textOf(*field_), "\u2022\u2022\u2022");
  EXPECT_EQ(field_->text(), "pé1");
  auto clear = field_->clearButtonRect();
  ASSERT_TRUE(clear);
  // The rectangle is in the field's own coordinates and the driver taps in the window's, hence the
  // conversion.
  driver_.tapAt(field_->convertPointToView(clear->center(), nullptr));
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(field_->isFirstResponder());
  // Even in the Always mode an empty field has no button, so callers must expect no rectangle.
  EXPECT_FALSE(field_->clearButtonRect());  // nothing left to clear
}

class ViewLog : public TextViewDelegate {
 public:
  std::vector<std::string> changes;
  bool shouldChangeTextInRange(TextView&, TextRange r, const std::string& t) override {
    // A newline is written out as \n, so Return can be read in the log.
    changes.push_back(std::to_string(r.location) + ":" + (t == "\n" ? "\\n" : t));
    return true;
  }
};

TEST_F(TextInputTest, TextViewsGrowTheirContentAndTakeReturnAsANewline) {
  auto tv = std::make_shared<TextView>(Rect(0, 300, 110, 50));
  auto vlog = std::make_shared<ViewLog>();
  tv->setTextViewDelegate(vlog);
  window_->addSubview(tv);
  // Fake metrics: 12-point ASCII letters are 6 wide, lines 14.4 high; the
  // text is laid out 110 − 2 × 5 = 100 wide.
  EXPECT_DOUBLE_EQ(tv->contentHeightForWidth(110), 16);
  tv->setText("abcdefghijklmnop");  // 96 wide: one line
  tv->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(tv->contentSize().height, 14.4 + 16);
  ASSERT_TRUE(driver_.tap(*tv));
  // The 17th letter makes 17 × 6 = 102, over the 100 available, so the first paragraph wraps. With
  // the line after Return that makes three.
  driver_.type("q");
  driver_.pressReturn();
  driver_.type("r");
  EXPECT_EQ(tv->text(), "abcdefghijklmnopq\nr");
  EXPECT_EQ(vlog->changes, (std::vector<std::string>{"16:q", "17:\\n", "18:r"}));
  EXPECT_DOUBLE_EQ(tv->contentSize().height, 3 * 14.4 + 16);
}

TEST_F(TextInputTest, ACompositionIsPendingTextUntilCommitted) {
  auto tv = std::make_shared<TextView>(Rect(0, 300, 110, 50));
  auto vlog = std::make_shared<ViewLog>();
  tv->setTextViewDelegate(vlog);
  window_->addSubview(tv);
  std::vector<std::optional<TextRange>> seen;  // the pending range at each notice
  NotificationCenter::defaultCenter().addObserver(&seen, UITextViewTextDidChangeNotification, Value(),
                                                  [&](const Notification&) { seen.push_back(tv->markedTextRange()); });
  tv->setText("ab");
  tv->setMarkedText("n");
  // Location 2 again, the start of the composition and not the caret, so each step replaces the
  // one before.
  tv->setMarkedText("ni");  // replaces the pending text, not after it
  EXPECT_EQ(tv->text(), "abni");
  ASSERT_TRUE(tv->markedTextRange());
  EXPECT_EQ(tv->markedTextRange()->location, 2u);
  EXPECT_EQ(tv->markedTextRange()->length, 2u);
  tv->setMarkedText("你");
  // Committing changes no text, so the delegate is not asked; it only posts a notice.
  tv->unmarkText();
  EXPECT_EQ(tv->text(), "ab你");
  EXPECT_FALSE(tv->markedTextRange());
  EXPECT_EQ(vlog->changes, (std::vector<std::string>{"2:n", "2:ni", "2:你"}));
  // One notice for each of the three steps and one for the commit; setText posts none. A listener
  // can skip pending text by checking markedTextRange, which is already empty at the commit's
  // notice.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[2].has_value());
  EXPECT_FALSE(seen[3].has_value());  // the commit's notice
  NotificationCenter::defaultCenter().removeObserver(&seen);

  EXPECT_EQ(TextInputMode::currentPrimaryLanguage(), "en-US");
  TextInputMode::setCurrentPrimaryLanguage("zh-Hans");
  EXPECT_EQ(TextInputMode::currentPrimaryLanguage(), "zh-Hans");
  // The language is a static setting, so it goes back to what the first check here expects.
  TextInputMode::setCurrentPrimaryLanguage("en-US");
}

class BarLog : public SearchBarDelegate {
 public:
  std::vector<std::string> calls;
  void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("begin"); }
  // Receives the whole text after the change and not the piece typed, hence "text ab" for the
  // second letter.
  void textDidChange(SearchBar&, const std::string& t) override { calls.push_back("text " + t); }
  void searchButtonClicked(SearchBar&) override { calls.push_back("search"); }
  void cancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
};

TEST_F(TextInputTest, SearchBarsHoldAFieldAndACancelButtonCallersFindByClass) {
  auto bar = std::make_shared<SearchBar>(Rect(0, 20, 320, 44));
  auto blog = std::make_shared<BarLog>();
  bar->setDelegate(blog);
  window_->addSubview(bar);
  bar->setShowsCancelButton(true);
  driver_.settle();
  ASSERT_EQ(driver_.findAllByClass("UINavigationButton").size(), 1u);
  // The window holds two text fields, the fixture's and the bar's. Whichever is not field_ has to
  // be the bar's, so the search order does not matter.
  EXPECT_EQ(&bar->searchField(), driver_.findByClass("UITextField", 0) == field_.get()
                                     ? driver_.findByClass("UITextField", 1)
                                     : driver_.findByClass("UITextField", 0));
  // A new title must not break the button: the tap finds it by this text and still reports a
  // cancel.
  bar->cancelButton()->setTitle("筛选");
  driver_.tap(bar->searchField());
  driver_.type("ab");
  driver_.pressReturn();
  driver_.tapText("筛选");
  EXPECT_EQ(blog->calls, (std::vector<std::string>{"begin", "text a", "text ab", "search", "cancel"}));
  bar->setShowsCancelButton(false);
  // Once hidden, the button is gone and not merely invisible, so callers must check for null.
  EXPECT_EQ(bar->cancelButton(), nullptr);
}

}  // namespace
}  // namespace platform::ui
