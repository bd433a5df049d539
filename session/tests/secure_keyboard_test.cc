// The secure keyboard: key frames, the 16-character cap, the shuffled digits
// under a seeded random source, letter touches with the magnifier, the clear
// notification, and its picture.
#include "session/secure_keyboard.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch.h"
#include "session/tests/session_test_env.h"

namespace session {
namespace {

namespace ui = platform::ui;

// Drives a SafeKeyboard window and judges it by what reaches its delegate. The fixture seeds the
// random source, shows the keyboard along the bottom of a 375 by 667 screen and attaches a
// recorder that keeps the reported texts in order and counts the done presses. Tests type by
// touch, by control event or through the click handlers. The last report shows the whole text so
// far, and the number of reports shows whether a keystroke was refused.
struct Recorder : SafeKeyboardDelegate {
  std::vector<std::string> reports;
  int done = 0;
  void setPasswordTextField(const std::string& text) override { reports.push_back(text); }
  void clickLoginButton() override { ++done; }
};

class SecureKeyboardTest : public testing::SessionTest {
 protected:
  SecureKeyboardTest() {
    // The seed must be in place before the keyboard is built: a test below reseeds with 7 and
    // expects the first draw to equal this keyboard's digits, so nothing may draw in between.
    platform::setRandomSource(platform::makeSeededRandomSource(7));
    keyboard_ = std::make_shared<SafeKeyboard>(ui::Rect(0, 667 - SafeKeyboard::kHeight, 375, SafeKeyboard::kHeight));
    keyboard_->setWindowLevel(1000);
    keyboard_->setVisible(true);
    keyboard_->setSafeKeyBoardDelegate(recorder_);
    driver_.settle();
  }
  ~SecureKeyboardTest() override {
    keyboard_->setVisible(false);
    platform::setRandomSource(nullptr);
  }

  // Keys are tagged by position, not by digit, so the digit is looked up in the shuffled order
  // first: if "5" stands at index 3, its key has tag 603. The argument must be one of "0" to "9";
  // anything else gives index 10, past the last digit key.
  ui::Button& digitKey(const std::string& digit) {
    const auto& n = keyboard_->numbers();
    const int i = static_cast<int>(std::find(n.begin(), n.end(), digit) - n.begin());
    return static_cast<ui::Button&>(*keyboard_->numbersPage().viewWithTag(600 + i));
  }
  // The centre of letter key i on the screen.
  ui::Point letterCentre(int i) {
    // Key frames are relative to the keyboard, while driver touches are in screen points, so the
    // window's top is added. The window starts at x 0, so x needs no shift.
    const ui::Rect f = SafeKeyboard::letterKeyFrame(i, 375);
    return {f.midX(), keyboard_->frame().y() + f.midY()};
  }

  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  std::shared_ptr<SafeKeyboard> keyboard_;
};

TEST_F(SecureKeyboardTest, KeyFramesFollowTheirRowsAndColumns) {
  struct Case {
    const char* kind;
    int index;
    ui::Rect frame;
  };
  // Worked at width 320. Letters step 32 across and 50 down, in rows starting at 0, 10 and 19: key
  // 9 is at 3 + 9 * 32 = 291. Digits stand three to a row, 55 apart, with the tenth in the middle
  // of the fourth row. Punctuation steps 62 by 55, but some cells are passed over: index 5 is in
  // the second column of its row, not the first.
  const Case cases[] = {
      {"letter", 0, {3, 35, 30, 40}},       {"letter", 9, {291, 35, 30, 40}},
      {"letter", 10, {19, 85, 30, 40}},     {"letter", 18, {275, 85, 30, 40}},
      {"letter", 19, {35, 135, 30, 40}},    {"letter", 25, {227, 135, 30, 40}},
      {"digit", 0, {5, 5, 99.667, 50}},         {"digit", 8, {214.333, 115, 99.667, 50}},
      {"digit", 9, {109.667, 170, 99.667, 50}},     {"punctuation", 0, {5, 5, 57, 50}},
      {"punctuation", 5, {67, 60, 57, 50}}, {"punctuation", 31, {191, 390, 57, 50}},
  };
  for (const Case& c : cases) {
    // Held as a std::string so that == compares the text; on two char pointers it would compare
    // addresses.
    const std::string kind = c.kind;
    const ui::Rect f = kind == "letter"  ? SafeKeyboard::letterKeyFrame(c.index, 320)
                       : kind == "digit" ? SafeKeyboard::digitKeyFrame(c.index, 320)
                                         : SafeKeyboard::punctuationKeyFrame(c.index, 320);
    EXPECT_NEAR(f.x(), c.frame.x(), 0.01) << kind << c.index;
    EXPECT_NEAR(f.y(), c.frame.y(), 0.01) << kind << c.index;
    EXPECT_NEAR(f.width(), c.frame.width(), 0.01) << kind << c.index;
    EXPECT_EQ(f.height(), c.frame.height()) << kind << c.index;
  }
}

TEST_F(SecureKeyboardTest, DigitsArePermutationKeptAcrossPagesAndRedrawnPerKeyboard) {
  auto sorted = keyboard_->numbers();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::array<std::string, 10>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));

  // A copy, so that it still holds the order at construction if the keyboard's own array should
  // change.
  const auto first = keyboard_->numbers();
  keyboard_->numberClick();
  keyboard_->backClick();
  keyboard_->numberClick();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(static_cast<ui::Button&>(*keyboard_->numbersPage().viewWithTag(600 + i)).currentTitle(), first[i]);
  }
  // The same seed gives the same order; later keyboards draw anew.
  platform::setRandomSource(platform::makeSeededRandomSource(7));
  EXPECT_EQ(SafeKeyboard::shuffledDigits(), first);
  bool differs = false;
  // One new draw may by chance repeat the order, so up to five are tried and the first different
  // one ends the loop.
  for (int k = 0; k < 5 && !differs; ++k) differs = SafeKeyboard::shuffledDigits() != first;
  EXPECT_TRUE(differs);
}

TEST_F(SecureKeyboardTest, SeventeenthCharacterIsNotReportedAndDeleteOnEmptyReportsEmpty) {
  keyboard_->deleteClick();
  ASSERT_EQ(recorder_->reports, std::vector<std::string>{""});

  keyboard_->numberClick();
  driver_.settle();
  // The digits run 0 to 9 and then 0 to 6, so the refused seventeenth is "6". A tap that types
  // nothing must still land on its key.
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(driver_.tap(digitKey(std::to_string(i % 10))));
  EXPECT_EQ(recorder_->reports.size(), 17u);  // the empty report and 16 digits
  EXPECT_EQ(recorder_->reports.back(), "0123456789012345");
  EXPECT_EQ(keyboard_->bufferForTesting(), "0123456789012345");

  // Deleting at the cap removes the last accepted "5" and leaves 15 characters, which shows that
  // the refused "6" was not queued anywhere.
  keyboard_->deleteClick();
  EXPECT_EQ(recorder_->reports.back(), "012345678901234");
  keyboard_->doneClick();
  EXPECT_EQ(recorder_->done, 1);
}

TEST_F(SecureKeyboardTest, PunctuationPagesAndSpaceType) {
  keyboard_->punctuationClick();
  EXPECT_EQ(keyboard_->punctuationPage().frame().y(), 0);
  // The page opens scrolled down by four rows of 55 points, and upClick brings it back to the top
  // with an animation, hence the wait before the next check.
  EXPECT_EQ(keyboard_->punctuationScroll().contentOffset().y, 220);
  keyboard_->upClick();
  driver_.waitForAnimations();
  EXPECT_EQ(keyboard_->punctuationScroll().contentOffset().y, 0);
  static_cast<ui::Button&>(*keyboard_->punctuationScroll().viewWithTag(700 + 10)).sendActionsForControlEvents(
      ui::kControlEventTouchUpInside);
  keyboard_->spaceClick();
  // The literal is two characters, a backslash from key 10 and the space.
  EXPECT_EQ(recorder_->reports.back(), "\\ ");
  keyboard_->comeBackClick();
  EXPECT_EQ(keyboard_->lettersPage().frame().y(), 0);
  // Pages are swapped by moving them: the shown one sits at y 0, a hidden one a full keyboard
  // height lower.
  EXPECT_EQ(keyboard_->punctuationPage().frame().y(), SafeKeyboard::kHeight);
}

TEST_F(SecureKeyboardTest, LetterTouchesTypeOnlyWhereTheyEnd) {
  driver_.tapAt(letterCentre(0));
  EXPECT_EQ(recorder_->reports.back(), "q");

  keyboard_->clickCapital();
  // Key 25 is the last of the third row. Capitals stay on after a letter, so the slide below gives
  // "E" without another clickCapital.
  driver_.tapAt(letterCentre(25));
  EXPECT_EQ(recorder_->reports.back(), "qM");

  // Slid from "w" onto "e": the magnifier follows and "E" is typed.
  driver_.drag(letterCentre(1), letterCentre(2), 0.2, 4);
  EXPECT_EQ(recorder_->reports.back(), "qME");
  EXPECT_EQ(keyboard_->magnifier(), nullptr);

  // Ending between keys types nothing.
  const std::size_t before = recorder_->reports.size();
  // The point 22 to the right is past the edge of "w" but short of "e" at width 375; another width
  // or spacing needs another offset. The report count is compared because a repeated "qME" would
  // not show in the last report.
  driver_.drag(letterCentre(1), {letterCentre(1).x + 22, letterCentre(1).y}, 0.2, 4);
  EXPECT_EQ(recorder_->reports.size(), before);
}

TEST_F(SecureKeyboardTest, ClearNotificationStartsAFreshBuffer) {
  keyboard_->spaceClick();
  keyboard_->spaceClick();
  platform::NotificationCenter::defaultCenter().post(kClearPasswordTextNotification);
  EXPECT_EQ(recorder_->reports.size(), 2u);  // nothing reported by the clear
  keyboard_->numberClick();
  static_cast<ui::Button&>(digitKey("5")).sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  // Had the two spaces survived the clear, this report would be "  5".
  EXPECT_EQ(recorder_->reports.back(), "5");
}

TEST_F(SecureKeyboardTest, MagnifierShowsCapitalAndPictureMatchesGolden) {
  keyboard_->clickCapital();
  // Hold a finger on "g" to show the magnifier in the picture.
  ui::Touch touch;
  // The second row starts at key 10 with "a", so "g" is 14.
  const ui::Rect g = SafeKeyboard::letterKeyFrame(14, 375);
  touch.location = {g.midX(), g.midY()};  // the keyboard window's own space
  touch.window = keyboard_;
  // Called directly instead of through the driver, so that the finger stays down while the picture
  // is taken.
  keyboard_->touchesBegan({&touch});
  ASSERT_NE(keyboard_->magnifier(), nullptr);
  EXPECT_EQ(static_cast<ui::Label&>(*keyboard_->magnifier()->subviews().back()).text(), "G");
  expectGolden("secure_keyboard");
  // Ends the press while the local touch object still exists.
  keyboard_->touchesCancelled({&touch});
}

}  // namespace
}  // namespace session
