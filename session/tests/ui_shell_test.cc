/*
 * Checks a shell that takes one text line at a time, acts on the widgets in a 320 by 480 window
 * and answers with an ok flag and a text. The tests send a line through `execute`, then compare
 * the answer with what the line should have changed: tap counts, field text, scroll offsets,
 * navigation stack, settings file. Time comes from a manual clock, so timers a test schedules fire
 * while a waiting command lets time pass. Two fixtures share this plan, one for touches, waits and
 * settings, one for opening screens. The config, service ports, bundle root, class registry and
 * `TMPDIR` belong to the whole process, so tests that change them put them back before they end.
 */
#include "session/ui_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "chat/render/oh_attributed_label.h"
#include "foundation/build_switches.h"
#include "foundation/uvarlo_config.h"
#include "platform/bundle.h"
#include "platform/device_orientation.h"
#include "platform/home.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/system_notifications.h"
#include "platform/clock.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pickers.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace session {
namespace {

using namespace platform::ui;

// Shows a label, a text field and, inside a panel tagged 100, a button tagged 7, so a tag path
// such as `#100/7` has two steps to follow. The shell is given no window, just a folder for its
// pictures; it works on whatever is shown.
class UIShellTest : public ::testing::Test {
 protected:
  // The panel has no title of its own and sits at y 200, which makes the button's frame in the
  // window differ from the frame in its parent. Tests that add views mostly place them from y 300
  // down, clear of what is built here.
  void SetUp() override {
    auto title = std::make_shared<Label>(Rect(20, 40, 280, 30));
    title->setText("Welcome");
    window_->addSubview(title);
    field_ = std::make_shared<TextField>(Rect(20, 100, 280, 40));
    field_->setPlaceholder("Account");
    window_->addSubview(field_);
    auto panel = std::make_shared<View>(Rect(0, 200, 320, 100));
    panel->setTag(100);
    button_ = std::make_shared<Button>(ButtonType::System, Rect(110, 20, 100, 44));
    button_->setTitle("Log in");
    button_->setTag(7);
    // The counter is the tests' proof that a touch really arrived. An ok answer alone would not
    // show it, and a refused line must leave the count as it was.
    button_->addAction(kControlEventTouchUpInside, [this](Control&, ControlEvent) { ++taps_; });
    panel->addSubview(button_);
    window_->addSubview(panel);
    window_->makeKeyAndVisible();
    // Most cases check a line's own answer; patience has its own tests.
    shell_.setPatience(0);
  }
  // Takes the window off the screen while the views and the counter its button writes to still
  // exist.
  void TearDown() override { window_->setVisible(false); }

  // The order of these members matters. The clock and the temporary home come first, so they are
  // in place before any widget is built and go away after them; `shell_` reads `home_.base()` in
  // its own initializer and therefore has to follow `home_`.
  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> button_;
  int taps_ = 0;
  UIShell shell_{home_.base() + "/shots"};
};

// Frames are listed in window coordinates: the button lies at y 20 in a panel at y 200 and is
// listed at 220. A tag is printed as `#7` before the quoted title, and the empty field is listed
// without its placeholder.
TEST_F(UIShellTest, ListsWhatIsShownWithTagsAndFrames) {
  const auto r = shell_.execute("list");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.output.find("UILabel \"Welcome\" {20, 40, 280, 30}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("UIButton #7 \"Log in\" {110, 220, 100, 44}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("UITextField {20, 100, 280, 40}"), std::string::npos) << r.output;
}

// A switch's state shows in its picture, so the list says whether it is on.
TEST_F(UIShellTest, ListsASwitchThatIsOn) {
  auto on = std::make_shared<Switch>(Rect(0, 320, 51, 31));
  on->setOn(true);
  window_->addSubview(on);
  auto off = std::make_shared<Switch>(Rect(0, 360, 51, 31));
  window_->addSubview(off);
  // The newline after `on` pins the word to the end of the switch's own line. The second switch is
  // searched for twice, once to see that it is listed and once to see that no `on` follows its
  // frame.
  const auto r = shell_.execute("list");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.output.find("UISwitch {0, 320, 51, 31} on\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("UISwitch {0, 360, 51, 31}"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("UISwitch {0, 360, 51, 31} on"), std::string::npos) << r.output;
}

// A plain view earns its place in the list by having a gesture recognizer, a picture here by its
// tag and name. The untagged, unnamed picture is left out, which is checked by its frame since it
// has nothing else to search for.
TEST_F(UIShellTest, ListsTaggedPicturesAndViewsThatTakeTouches) {
  auto page = std::make_shared<ImageView>(Image::blank(10, 10).withName("4"));
  page->setFrame(Rect(0, 320, 320, 100));
  page->setTag(103);
  window_->addSubview(page);
  auto swipeArea = std::make_shared<View>(Rect(0, 420, 320, 60));
  swipeArea->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {}));
  window_->addSubview(swipeArea);
  auto untagged = std::make_shared<ImageView>(Image::blank(10, 10));
  untagged->setFrame(Rect(0, 0, 10, 10));
  window_->addSubview(untagged);

  const auto r = shell_.execute("list");
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.output.find("UIImageView #103 image:4 {0, 320, 320, 100}"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("UIView {0, 420, 320, 60} takes touches"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("{0, 0, 10, 10}"), std::string::npos) << r.output;
}

// Four spellings of one target, the button. The point is its centre in the window: x is 110 + 100
// / 2 = 160, and y is the panel's 200 plus 20 plus 44 / 2 = 242. Each line has to add one tap,
// hence 4.
TEST_F(UIShellTest, TapsByTextTagPathAndPoint) {
  for (const char* line : {"tap Log in", "tap \"Log in\"", "tap #100/7", "tap @160,242"}) {
    const auto r = shell_.execute(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.output;
  }
  EXPECT_EQ(taps_, 4);
}

// A link inside a longer text (a robot's choices) is tapped by its text,
// where it is drawn, also on a later line of the text.
TEST_F(UIShellTest, TapsALinkInsideATextByItsText) {
  struct Follow : chat::OHAttributedLabelDelegate {
    std::vector<std::string> urls;
    // Notes which link was hit and answers no, so the test learns the target without the link
    // being followed.
    bool attributedLabelShouldFollowLink(chat::OHAttributedLabel&, const std::string& url) override {
      urls.push_back(url);
      return false;
    }
  };
  auto follow = std::make_shared<Follow>();
  auto label = std::make_shared<chat::OHAttributedLabel>(Rect(20, 320, 120, 120));
  // No limit on lines, so the text of 39 characters wraps in the 120 points of width and the later
  // links land on lower lines. A tap aimed at the label's centre or first line would then miss
  // them.
  label->setNumberOfLines(0);
  // "Pick: " 6, "first one?" at 6, "second one?" at 17, "third one?" at 29.
  label->setAttString(AttributedString("Pick: first one? second one? third one?"), {});
  // Ranges are start and length. "first one?" is 10 long from 6 and ends before 16; the space at
  // 16 puts "second one?" at 17, and 17 + 11 plus a space gives 29 for the third.
  label->addCustomLink("one", {6, 10});
  label->addCustomLink("two", {17, 11});
  label->addCustomLink("three", {29, 10});
  label->setDelegate(follow);
  window_->addSubview(label);
  for (const char* line : {"tap \"second one?\"", "tap \"third one?\""}) {
    const auto r = shell_.execute(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.output;
  }
  EXPECT_EQ(follow->urls, (std::vector<std::string>{"two", "three"}));
  // This text does occur in the label, but it runs from the end of one link into the start of the
  // next, so it names no single link to tap.
  EXPECT_FALSE(shell_.execute("tap \"one? second\"").ok) << "only a whole link's text";
}

TEST_F(UIShellTest, ATagNamesAShownViewBeforeAHiddenOneOfTheSameTag) {
  // Two rows with the same marks, the first row's mark hidden (as a reused
  // cell's failure mark is).
  int hiddenTaps = 0;
  int shownTaps = 0;
  // The hidden row is added first, so a search that simply took the first match in tree order
  // would end at the wrong button. The rows themselves are both shown; just the mark inside the
  // first one is hidden.
  for (const bool hidden : {true, false}) {
    auto row = std::make_shared<View>(Rect(0, hidden ? 300 : 360, 320, 60));
    row->setTag(300);
    auto mark = std::make_shared<Button>(ButtonType::System, Rect(10, 10, 40, 40));
    mark->setTag(301);
    mark->setHidden(hidden);
    mark->addAction(kControlEventTouchUpInside,
                    [&, hidden](Control&, ControlEvent) { ++(hidden ? hiddenTaps : shownTaps); });
    row->addSubview(mark);
    window_->addSubview(row);
  }
  // For the path, both rows match the first step `#300`. The shell must not settle on the first
  // row, but go on to the one whose mark can be seen.
  for (const char* line : {"tap #301", "tap #300/301"}) {
    const auto r = shell_.execute(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.output;
  }
  EXPECT_EQ(shownTaps, 2);
  EXPECT_EQ(hiddenTaps, 0);
  // Only a hidden one: found, and its touch says so.
  button_->setHidden(true);
  // A hidden view still counts as found when no shown one has the tag. The answer thus differs
  // from "no view tagged", which tells a script's writer that the path is right and the view is
  // not reachable.
  const auto r = shell_.execute("tap #100/7");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output, "#100/7 is covered or off screen");
  EXPECT_EQ(taps_, 0);
}

// The `taps` column is a running total, not a count for each line. It goes to 1 and 2 with the
// first two lines and then stays at 2: a skipped line counts as success, while a missing inner
// line, an unclosed quote and a failing inner line are errors.
TEST_F(UIShellTest, IfShownRunsTheLineOnlyWhileTheTextShows) {
  struct Case {
    const char* line;
    bool ok;
    int taps;
  } cases[] = {
      {"ifshown Welcome tap #100/7", true, 1},
      {"ifshown \"Log in\" tap Log in", true, 2},
      {"ifshown Goodbye tap #100/7", true, 2},      // skipped
      {"ifshown Welcome tap Sign up", false, 2},    // the line's own failure
      {"ifshown Welcome", false, 2},
      {"ifshown \"Log in tap Log in", false, 2},
  };
  for (const auto& c : cases) {
    const auto r = shell_.execute(c.line);
    EXPECT_EQ(r.ok, c.ok) << c.line << ": " << r.output;
    EXPECT_EQ(taps_, c.taps) << c.line;
  }
}

// The texts are compared whole, since they are what a script's writer has to go by. `#1e30` and
// `:1.5` are there because a lenient number parser would accept them; tags and counts must be
// plain whole numbers.
TEST_F(UIShellTest, BadLinesSayWhyAndTouchNothing) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"tap Sign up", "nothing on screen shows \"Sign up\""},
      {"tap #100/9", "no view tagged #100/9"},
      {"tap #a", "a tag path is written #101/5/3"},
      {"tap #1e30", "a tag path is written #101/5/3"},
      {"tap #100:1e30", "an n-th tagged view is written #500:2"},
      {"tap #100:1.5", "an n-th tagged view is written #500:2"},
      {"tap @12", "a point is written @x,y"},
      {"tap", "missing target (text, #tag/path or @x,y)"},
      {"swipe Welcome sideways", "swipe TARGET left|right|up|down"},
      {"type hello", "no text field has the focus (tap one first)"},
      {"wait soon", "wait SECONDS (0 to 3600)"},
      {"network 5g", "network wifi|mobile|none|probe"},
      {"rotate upside", "rotate portrait|left|right"},
      {"shot ../outside", "shot NAME: a plain file name"},
      {"fly", "unknown command \"fly\" (try help)"},
  };
  for (const auto& c : cases) {
    const auto r = shell_.execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_EQ(r.output, c.error) << c.line;
  }
  EXPECT_EQ(taps_, 0);
  // The pictures go to `shots` below the home, so `../outside` would have landed in the home
  // itself. Looking there shows the name was refused before anything was written.
  EXPECT_FALSE(platform::pathExists(home_.base() + "/outside.png"));
}

TEST_F(UIShellTest, RotateTurnsTheDeviceAndPostsEachTurn) {
  int turns = 0;
  // The observer is registered under `this` and captures the local `turns` by reference, so it has
  // to be removed before the test returns.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::UIDeviceOrientationDidChangeNotification, platform::Value(),
      [&](const platform::Notification&) { ++turns; });
  const struct {
    const char* line;
    platform::DeviceOrientation orientation;
  } cases[] = {{"rotate left", platform::DeviceOrientation::LandscapeLeft},
               {"rotate right", platform::DeviceOrientation::LandscapeRight},
               {"rotate portrait", platform::DeviceOrientation::Portrait}};
  // Each line turns to an orientation other than the line before it, so three lines give three
  // notifications. The last one leaves the device upright.
  for (const auto& c : cases) {
    EXPECT_TRUE(shell_.execute(c.line).ok) << c.line;
    EXPECT_EQ(platform::deviceOrientation(), c.orientation) << c.line;
  }
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(turns, 3);
}

// One step of a wheel in date mode is a day, so `+3` adds 3 * 86400 seconds. `-5` would then end
// two days before now and is held at the minimum date instead. The sign is required: `spin 3` is
// refused, as is a step that is no number.
TEST_F(UIShellTest, SpinTurnsTheShownDateWheelWithinItsRange) {
  EXPECT_FALSE(shell_.execute("spin +3").ok) << "no wheel shown";
  auto wheel = std::make_shared<DatePicker>();
  wheel->setMode(DatePickerMode::Date);
  wheel->setFrame(Rect(0, 300, 320, 162));
  const double now = platform::wallNow();
  wheel->setDate(now);
  wheel->setMinimumDate(now);
  window_->addSubview(wheel);
  EXPECT_TRUE(shell_.execute("spin +3").ok);
  EXPECT_DOUBLE_EQ(wheel->date(), now + 3 * 86400);
  EXPECT_TRUE(shell_.execute("spin -5").ok);
  EXPECT_DOUBLE_EQ(wheel->date(), now) << "held at the earliest day";
  EXPECT_FALSE(shell_.execute("spin 3").ok);
  EXPECT_FALSE(shell_.execute("spin +x").ok);
  wheel->removeFromSuperview();
}

// The point is the middle of the field's frame, 20 + 280 / 2 and 100 + 40 / 2. `type` names no
// field and goes to the one with the focus, so the tap has to come first; `delete` takes off the
// last character.
TEST_F(UIShellTest, TypesIntoTheTappedField) {
  ASSERT_TRUE(shell_.execute("tap @160,120").ok);
  EXPECT_TRUE(shell_.execute("type ada@example").ok);
  EXPECT_TRUE(shell_.execute("delete").ok);
  EXPECT_EQ(field_->text(), "ada@exampl");
}

TEST_F(UIShellTest, TypingWaitsForAFieldToTakeTheFocus) {
  shell_.setPatience(5);
  // Makes sure nothing has the focus at the start, so that success below can come just from the
  // timer one second later, well within the patience of 5.
  field_->resignFirstResponder();
  // An editor's field takes the focus once its screen has come.
  auto focus = platform::Timer::schedule(1, false, [&](platform::Timer&) { field_->becomeFirstResponder(); });
  ASSERT_TRUE(shell_.execute("type 13800138009").ok);
  EXPECT_EQ(field_->text(), "13800138009");
  // Same state with no timer left to help: after half a second of patience the line fails with the
  // same text it gives when there is no patience at all.
  field_->resignFirstResponder();
  shell_.setPatience(0.5);
  EXPECT_EQ(shell_.execute("type x").output, "no text field has the focus (tap one first)");
}

TEST_F(UIShellTest, WaitRunsTimersOnTheProgramClock) {
  int fired = 0;
  auto timer = platform::Timer::schedule(5, false, [&](platform::Timer&) { ++fired; });
  // Neither wait reaches 5 seconds alone. The timer stays silent at 4.9 and fires in the second
  // wait, at 5.1 in total, which shows that time carries on from line to line.
  ASSERT_TRUE(shell_.execute("wait 4.9").ok);
  EXPECT_EQ(fired, 0);
  ASSERT_TRUE(shell_.execute("wait 0.2").ok);
  EXPECT_EQ(fired, 1);
}

TEST_F(UIShellTest, WaitForLetsTimePassUntilTheTextIsShown) {
  auto late = std::make_shared<Label>(Rect(20, 300, 200, 30));
  late->setText("Synced");
  late->setHidden(true);
  window_->addSubview(late);
  // The label appears at 2.45 and the answer says 2.5: the time told is in tenths, counted from
  // the start of the line, and lies at or after the moment the text came. Whole numbers are
  // written without a decimal, as in "after 1 s" below.
  auto timer = platform::Timer::schedule(2.45, false, [&](platform::Timer&) { late->setHidden(false); });
  const auto shown = shell_.execute("waitfor Synced 5");
  ASSERT_TRUE(shown.ok) << shown.output;
  EXPECT_EQ(shown.output, "\"Synced\" shown after 2.5 s");
  EXPECT_TRUE(shell_.execute("waitfor Welcome").ok);  // already there: at once
  const auto missing = shell_.execute("waitfor \"Not here\" 1");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.output, "\"Not here\" is not shown after 1 s");
  EXPECT_FALSE(shell_.execute("waitfor Synced 0").ok);

  // A piece of a longer text a view draws itself.
  struct PageText : View {
    // Answers with a point for any piece of the text the view draws itself. The `~` form of
    // `waitfor` accepts such a piece; without the `~` the same words fail, and so does a piece the
    // text does not hold.
    std::optional<Point> accessibilityPointOfText(std::string_view t) const override {
      return std::string_view("订单 42 已发货").find(t) != std::string_view::npos ? std::optional<Point>(Point{5, 5})
                                                                                  : std::nullopt;
    }
  };
  window_->addSubview(std::make_shared<PageText>());
  EXPECT_TRUE(shell_.execute("waitfor ~已发货 1").ok);
  EXPECT_FALSE(shell_.execute("waitfor 已发货 1").ok);
  EXPECT_FALSE(shell_.execute("waitfor ~已退货 1").ok);

  // A view without text, by its tag.
  auto mark = std::make_shared<View>(Rect(20, 340, 20, 20));
  mark->setTag(301);
  mark->setHidden(true);
  window_->addSubview(mark);
  // Set just past the first wait: that one gives up at 1 second with the mark still hidden, and
  // the next finds it 0.05 seconds in, told as 0.1. A timer at exactly 1 would leave the first
  // answer to chance.
  auto markTimer = platform::Timer::schedule(1.05, false, [&](platform::Timer&) { mark->setHidden(false); });
  EXPECT_FALSE(shell_.execute("waitfor #301 1").ok);
  const auto marked = shell_.execute("waitfor #301 2");
  ASSERT_TRUE(marked.ok) << marked.output;
  EXPECT_EQ(marked.output, "\"#301\" shown after 0.1 s");
  // And until it goes.
  EXPECT_FALSE(shell_.execute("waitfor !#301 0.5").ok);
  // A leading `!` turns the wait round. The mark is still shown, so the half second before this
  // ran out; now it hides after 0.25 and is told as 0.3. Something that is not there to begin with
  // counts as gone at once.
  auto goneTimer = platform::Timer::schedule(0.25, false, [&](platform::Timer&) { mark->setHidden(true); });
  const auto gone = shell_.execute("waitfor !#301 2");
  ASSERT_TRUE(gone.ok) << gone.output;
  EXPECT_EQ(gone.output, "\"#301\" gone after 0.3 s");
  EXPECT_TRUE(shell_.execute("waitfor \"!Not here\"").ok);

  // A picture, by its name.
  auto portrait = std::make_shared<ImageView>(Image::blank(10, 10).withName("2001_0"));
  portrait->setFrame(Rect(60, 340, 20, 20));
  portrait->setHidden(true);
  window_->addSubview(portrait);
  // The picture shows up at 0.55, inside the first wait, yet that wait fails: `image:2001` is
  // compared with the whole name and `2001_0` is another one. By the second line it has long been
  // there, hence "after 0 s".
  auto portraitTimer = platform::Timer::schedule(0.55, false, [&](platform::Timer&) { portrait->setHidden(false); });
  EXPECT_FALSE(shell_.execute("waitfor image:2001 1").ok);
  const auto pictured = shell_.execute("waitfor image:2001_0 2");
  ASSERT_TRUE(pictured.ok) << pictured.output;
  EXPECT_EQ(pictured.output, "\"image:2001_0\" shown after 0 s");
}

TEST_F(UIShellTest, ATouchWaitsWithinThePatienceForItsTargetToShowAndBeUncovered) {
  shell_.setPatience(5);
  auto later = std::make_shared<Button>(ButtonType::System, Rect(20, 320, 100, 44));
  later->setTitle("Next");
  int nextTaps = 0;
  later->addAction(kControlEventTouchUpInside, [&](Control&, ControlEvent) { ++nextTaps; });
  later->setHidden(true);
  window_->addSubview(later);
  // The button is in the tree from the start but hidden, so the tap has to keep looking instead of
  // judging by its first look. Two seconds lie well within the patience of 5.
  auto showTimer = platform::Timer::schedule(2, false, [&](platform::Timer&) { later->setHidden(false); });
  const auto shown = shell_.execute("tap Next");
  ASSERT_TRUE(shown.ok) << shown.output;
  EXPECT_EQ(nextTaps, 1);

  // A sheet over the button is taken off after a second.
  auto sheet = std::make_shared<View>(Rect(0, 150, 320, 200));
  sheet->setBackgroundColor(Color::whiteColor());
  window_->addSubview(sheet);
  auto uncoverTimer = platform::Timer::schedule(1, false, [&](platform::Timer&) { sheet->removeFromSuperview(); });
  const auto uncovered = shell_.execute("tap #100/7");
  ASSERT_TRUE(uncovered.ok) << uncovered.output;
  EXPECT_EQ(taps_, 1);

  // A target that never comes fails once the patience has passed, as it says.
  const double before = platform::monotonicNow();
  const auto missing = shell_.execute("tap Sign up");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.output, "nothing on screen shows \"Sign up\"");
  // Measured on the program's clock: a failing line uses up the patience and little more, so
  // scripts can reckon with its cost.
  EXPECT_NEAR(platform::monotonicNow() - before, 5, 0.2);
  // The patience is also the least a waitfor waits.
  EXPECT_EQ(shell_.execute("waitfor \"Not here\" 1").output, "\"Not here\" is not shown after 5 s");
}

TEST_F(UIShellTest, StillWaitsUntilTheScreenStopsChanging) {
  shell_.setPatience(5);
  auto moving = std::make_shared<Label>(Rect(0, 330, 100, 20));
  moving->setText("Sliding");
  window_->addSubview(moving);
  int moves = 0;
  // Twenty moves 0.1 seconds apart take 2 seconds, after which the timer stops itself. `still`
  // must see all twenty, then needs less than a second of quiet to call the screen at rest.
  auto timer = platform::Timer::schedule(0.1, true, [&](platform::Timer& t) {
    moving->setFrame(Rect(++moves * 10, 330, 100, 20));
    if (moves == 20) t.invalidate();
  });
  const double before = platform::monotonicNow();
  const auto r = shell_.execute("still");
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(moves, 20);
  EXPECT_GE(platform::monotonicNow() - before, 2.0);
  EXPECT_LT(platform::monotonicNow() - before, 3.0);

  // What never comes to rest fails after the limit.
  auto forever = platform::Timer::schedule(0.1, true, [&](platform::Timer&) {
    moving->setText(std::to_string(++moves));
  });
  const auto busy = shell_.execute("still 2");
  EXPECT_FALSE(busy.ok);
  EXPECT_EQ(busy.output, "the screen is still changing after 5 s");
  forever->invalidate();

  // A screen still loading turns the status bar's network spinner.
  auto& app = platform::Application::shared();
  // No view changes while the spinner turns, so a check of the widgets alone would report rest at
  // once. The line has to hold out until the indicator goes off at 1.5 seconds.
  app.setNetworkActivityIndicatorVisible(true);
  auto loaded = platform::Timer::schedule(1.5, false, [&](platform::Timer&) {
    app.setNetworkActivityIndicatorVisible(false);
  });
  const double loading = platform::monotonicNow();
  ASSERT_TRUE(shell_.execute("still").ok);
  EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
  EXPECT_GE(platform::monotonicNow() - loading, 1.5);
}

// A picture that closes on one tap and zooms on two: the single tap is told
// only once no second one came.
TEST_F(UIShellTest, StillWaitsForATapToBeToldFromADoubleTap) {
  shell_.setPatience(5);
  auto picture = std::make_shared<View>(Rect(0, 320, 320, 160));
  auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { picture->setHidden(true); });
  auto twice = std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {});
  twice->setNumberOfTapsRequired(2);
  // Makes the single tap depend on the double tap having failed, so after one touch its action
  // stays pending for the double tap's interval. Nothing on screen moves meanwhile; `still` has to
  // take the undecided recognizer into account, or it would return with the picture still open.
  single->requireGestureRecognizerToFail(twice);
  picture->addGestureRecognizer(single);
  picture->addGestureRecognizer(twice);
  window_->addSubview(picture);
  ASSERT_TRUE(shell_.execute("tap @160,400").ok);
  ASSERT_FALSE(picture->isHidden()) << "told only after the double tap's interval";
  ASSERT_TRUE(shell_.execute("still").ok);
  EXPECT_TRUE(picture->isHidden());
}

TEST_F(UIShellTest, AFlickIsAtRestBeforeTheNextTouchOrStillEnds) {
  shell_.setPatience(10);
  auto scroll = std::make_shared<ScrollView>(Rect(0, 320, 320, 160));
  scroll->setContentSize({320, 4000});
  auto row = std::make_shared<Label>(Rect(0, 0, 320, 40));
  row->setText("Row");
  scroll->addSubview(row);
  window_->addSubview(scroll);
  ASSERT_TRUE(shell_.execute("swipe @160,400 up").ok == false);  // a point is no view
  // The swipe is sent straight to the touch layer, past the shell, so that the list is still
  // gliding when the test looks. The content is 4000 high in a view of 160, which leaves ample
  // room to glide.
  platform::ui::TouchSynthesizer::swipe({160, 460}, kSwipeUp);
  ASSERT_TRUE(scroll->isDecelerating());
  ASSERT_TRUE(shell_.execute("still").ok);
  EXPECT_FALSE(scroll->isDecelerating());
  const double restedAt = scroll->contentOffset().y;
  EXPECT_GT(restedAt, 0);
  // A second `still` must find the same offset. If the first had returned in a slow last stretch
  // of the glide, the offset would have moved on in between.
  ASSERT_TRUE(shell_.execute("still").ok);
  EXPECT_EQ(scroll->contentOffset().y, restedAt);
}

// Rows "Row 0" … made only as they come into sight.
class ShellRows : public TableViewDataSource {
 public:
  // Open to the tests, so a list can grow during a wait. The table has to be told with
  // `reloadData` after a change.
  std::size_t rows = 60;
  std::size_t numberOfRows(TableView&, std::size_t) override { return rows; }
  // Makes a fresh cell for each request, with no reuse, so a row's text is what identifies it and
  // no earlier row's state can show through.
  std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath p) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel().setText("Row " + std::to_string(p.row));
    return cell;
  }
};

TEST_F(UIShellTest, ScrollToEndsWhereTheRunAsksAtARowTheListHasNotMadeYet) {
  shell_.setPatience(2);
  auto rows = std::make_shared<ShellRows>();
  auto table = std::make_shared<TableView>(Rect(0, 320, 320, 160), TableViewStyle::Plain);
  table->setDataSource(rows);
  window_->addSubview(table);
  // Asks the table for its visible cells, so a row counts as shown when the table has actually
  // brought it into sight, whatever the shell answered.
  const auto rowShown = [&](const std::string& text) {
    for (auto* cell : table->visibleCells())
      if (cell->textLabel().text() == text) return true;
    return false;
  };
  ASSERT_FALSE(rowShown("Row 40"));
  // The order covers a jump down to a row not made yet, the last row, where the list cannot scroll
  // further, and a way back up. A search that just went downwards would fail at "Row 3".
  for (const char* row : {"Row 40", "Row 59", "Row 3"}) {
    const auto r = shell_.execute(std::string("scrollto ") + row);
    ASSERT_TRUE(r.ok) << row << ": " << r.output;
    EXPECT_EQ(r.output, std::string("scrolled to ") + row);
    EXPECT_TRUE(rowShown(row)) << row;
  }
  // Twice to the same row: it stays where it stands.
  const double at = table->contentOffset().y;
  ASSERT_TRUE(shell_.execute("scrollto Row 3").ok);
  EXPECT_EQ(table->contentOffset().y, at);

  // A row the list does not hold yet is waited for; one it never holds
  // fails, the list put back.
  auto more = platform::Timer::schedule(1, false, [&](platform::Timer&) {
    rows->rows = 80;
    table->reloadData();
  });
  // With 60 rows the last is "Row 59", so this one cannot be found at first. The list grows to 80
  // after one second, inside the patience of 2.
  ASSERT_TRUE(shell_.execute("scrollto Row 75").ok);
  EXPECT_TRUE(rowShown("Row 75"));
  const double before = table->contentOffset().y;
  // Looking for a row means scrolling through the list, so a failed search would leave it
  // somewhere else. The offset is compared to make sure a line that failed has changed nothing.
  const auto missing = shell_.execute("scrollto Row 99");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.output, "nothing on screen shows \"Row 99\"");
  EXPECT_EQ(table->contentOffset().y, before);
  EXPECT_FALSE(shell_.execute("scrollto @10,10").ok);
}

// A row lying under a bar laid over the list's bottom (its inset there) is
// brought up clear of the bar before it is tapped.
TEST_F(UIShellTest, ATapBringsARowUnderABarOverTheListClearOfIt) {
  shell_.setPatience(2);
  auto rows = std::make_shared<ShellRows>();
  // Rows of 44 from y 87; the bar covers the list's last 49 points, where
  // "Row 6" lies whole (351 to 395).
  auto table = std::make_shared<TableView>(Rect(0, 87, 320, 313), TableViewStyle::Plain);
  table->setDataSource(rows);
  // The inset is how the list knows of the bar: it lets the last rows scroll up by 49 points more.
  // With 87 + 313 = 400 as the list's lower edge, the bar starts at 351, and "Row 6" starts there
  // too, at 87 + 6 * 44.
  table->setContentInset({0, 0, 49, 0});
  window_->addSubview(table);
  auto bar = std::make_shared<View>(Rect(0, 351, 320, 49));
  bar->setBackgroundColor(platform::ui::Color::whiteColor());
  window_->addSubview(bar);
  // Has the table make its cells now, since the frame of "Row 6" is asked for before any shell
  // line has run.
  table->layoutIfNeeded();
  const auto rowFrame = [&]() -> std::optional<Rect> {
    for (auto* cell : table->visibleCells())
      if (cell->textLabel().text() == "Row 6") return UIDriver::frameInWindow(*cell);
    return std::nullopt;
  };
  ASSERT_TRUE(rowFrame());
  // These two bounds hold the starting point fast: the row is made and inside the list, yet wholly
  // behind the bar. Without them the test could pass on a row that was clear from the start.
  ASSERT_GE(rowFrame()->minY(), 351);
  ASSERT_LE(rowFrame()->maxY(), 400);
  const auto r = shell_.execute("tap Row 6");
  ASSERT_TRUE(r.ok) << r.output;
  ASSERT_TRUE(rowFrame());
  // The row's lower edge was at 395 and must now be at 351 or above, so the list has moved by at
  // least 44 points before the touch.
  EXPECT_LE(rowFrame()->maxY(), 351) << "still under the bar";
}

// The answer is the path of the picture, in the folder given to the shell and with the ending
// added to the plain name.
TEST_F(UIShellTest, ShotWritesAPngOfTheScreen) {
  const auto r = shell_.execute("shot login");
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, home_.base() + "/shots/login.png");
  auto bytes = platform::readWholeFile(r.output);
  ASSERT_TRUE(bytes.ok());
  ASSERT_GT(bytes.value().size(), 8u);
  // A PNG starts with a signature of 8 bytes whose first is not a letter; the name follows in
  // bytes 1 to 3, hence the `+ 1`.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.value().data()) + 1, 3), "PNG");
}

TEST_F(UIShellTest, AListRightAfterAShotShowsWhatTheShotShows) {
  auto toast = std::make_shared<Label>(Rect(20, 300, 280, 40));
  toast->setText("Saved");
  window_->addSubview(toast);
  ASSERT_TRUE(shell_.execute("shot saved").ok);
  // The toast leaves before the list is asked for, as a timed one may.
  toast->removeFromSuperview();
  // The toast is out of the window by now, so this list can come just from what was kept when the
  // picture was taken. The next `list` reads the window again.
  EXPECT_NE(shell_.execute("list").output.find("\"Saved\""), std::string::npos);
  EXPECT_EQ(shell_.execute("list").output.find("\"Saved\""), std::string::npos) << "only the line after the shot";
  ASSERT_TRUE(shell_.execute("shot again").ok);
  // The order is turned round here: the picture is taken without the toast, which is then added.
  // If the tap did not drop the kept list, the last `list` would miss the toast.
  window_->addSubview(toast);
  ASSERT_TRUE(shell_.execute("tap Log in").ok);
  EXPECT_NE(shell_.execute("list").output.find("\"Saved\""), std::string::npos) << "another line in between";
}

TEST_F(UIShellTest, ScriptsStopAtQuitAndCountFailures) {
  // The script holds each kind of line once: a comment, an empty line, a success, a failure and a
  // tap after `quit`. The failure is counted and the run goes on; the last tap is not reached, so
  // the button is touched once.
  std::istringstream script("# demo\n\ntap Log in\ntap Nowhere\nquit\ntap Log in\n");
  std::ostringstream out;
  EXPECT_EQ(shell_.run(script, out, true), 1);
  EXPECT_EQ(taps_, 1);
  // The comment is echoed, the empty line leaves no trace, and `quit` is echoed without an answer.
  // A failed line's answer carries the prefix `error: `.
  EXPECT_EQ(out.str(),
            "> # demo\n> tap Log in\ntap Log in\n> tap Nowhere\nerror: nothing on screen shows \"Nowhere\"\n> quit\n");
}

TEST_F(UIShellTest, SettingJoinsTheUserLayerWithTheFileServerForFiles) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setFileServerUrl("127.0.0.1");
  config.setFileServerPort(platform::Value(9321));
  config.setFileServerPath("/fs/");
  const std::string path = foundation::uVarloConfig::userConfigPath();
  // Puts a setting into the user's file beforehand, to see further down that a new one is added
  // beside it and does not replace the file.
  ASSERT_TRUE(platform::writePlistFile(path, platform::Value(platform::Dictionary{{"PrimaryServerPort", 7001}}),
                                       platform::PlistFormat::Xml)
                  .isOk());

  const auto r = shell_.execute("setting DasKelSoapTestBase {files}soap/");
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, "DasKelSoapTestBase = http://127.0.0.1:9321/fs/soap/");
  EXPECT_FALSE(shell_.execute("setting DasKelSoapTestBase").ok);
  // The config is shared by the process, so it is given an empty dictionary here. The checks below
  // read the file again and do not depend on it.
  config.parseConfig({});

  platform::Dictionary layer;
  ASSERT_TRUE(foundation::uVarloConfig::loadConfigWithPath(path, layer).isOk());
  EXPECT_EQ(layer.stringForKey("DasKelSoapTestBase"), "http://127.0.0.1:9321/fs/soap/");
  EXPECT_EQ(layer["PrimaryServerPort"].intValue(), 7001);
}

TEST_F(UIShellTest, SettingTakesThePhotoServiceThePeerNoted) {
  // The peer behind the file server's port notes its photo service in the
  // temporary folder; {vosp} and {vospca} read that note.
  const char* previous = std::getenv("TMPDIR");
  // The value is copied at once, as the pointer from `getenv` may no longer hold after `setenv`.
  // The pointer itself serves later just to tell an unset variable from an empty one.
  const std::string previousTmp = previous ? previous : "";
  ASSERT_EQ(::setenv("TMPDIR", home_.base().c_str(), 1), 0);
  auto& config = foundation::uVarloConfig::getConfig();
  config.setFileServerUrl("127.0.0.1");
  config.setFileServerPort(platform::Value(9322));
  // The port is part of the file's name, so the note is found through the file server's port set
  // above. Its first line is the host with its port, its second the path of the CA file.
  const std::string note = home_.base() + "/uvarlo-peer-9322.vosp";

  EXPECT_FALSE(shell_.execute("setting SorbiServiceHost {vosp}").ok);  // nothing noted yet
  ASSERT_TRUE(platform::atomicWrite(note, "127.0.0.1:8443\n/tmp/loopback-ca.pem\n").isOk());
  auto r = shell_.execute("setting SorbiServiceHost {vosp}");
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, "SorbiServiceHost = 127.0.0.1:8443");
  r = shell_.execute("setting SorbiServiceCaFile {vospca}");
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, "SorbiServiceCaFile = /tmp/loopback-ca.pem");

  // An unset variable has to become unset again; setting it to an empty text would be a different
  // state for whatever runs next.
  if (previous) {
    ::setenv("TMPDIR", previousTmp.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  config.parseConfig({});
}

TEST_F(UIShellTest, PlaceholdersNameTheServicesGivenByTheirPorts) {
  // The program's --service-port NAME=PORT: a run names the address or the
  // port of its own peer's service, whatever port the peer bound.
  auto& config = foundation::uVarloConfig::getConfig();
  config.setFileServerUrl("127.0.0.1");
  config.setFileServerPort(platform::Value(9323));
  config.setFileServerPath("/");
  // The ports are kept for the process and not in the shell object, which is why they are set by a
  // free function and taken back with port 0 at the end of the test.
  setServicePort("webmail", 41001);
  setServicePort("mail", 41002);
  const struct {
    const char* line;
    bool ok;
    const char* output;
  } cases[] = {
      {"setting VESKWebMailServer {webmail}", true, "VESKWebMailServer = http://127.0.0.1:41001"},
      {"setting MailServicePort {port:mail}", true, "MailServicePort = 41002"},
      {"setting A \"{files}x {webmail}/owa {port:webmail}\"", true,
       "A = http://127.0.0.1:9323/x http://127.0.0.1:41001/owa 41001"},
      // Braces around anything but a lower-case name are the value's own.
      {"setting B {\"k\":{Mail}}{}{port:}{host:mail}", true, "B = {\"k\":{Mail}}{}{port:}{host:mail}"},
      {"setting C {firmsoap}/", false, "{firmsoap}: no service \"firmsoap\" was given (--service-port firmsoap=PORT)"},
      {"setting C {port:files}", false, "{port:files}: no service \"files\" was given (--service-port files=PORT)"},
      // A scanned code takes them too (no camera runs here: refused after).
      {"scan qr {firmsoap}/checkin", false,
       "{firmsoap}: no service \"firmsoap\" was given (--service-port firmsoap=PORT)"},
      {"scan qr {webmail}/checkin", false, "no camera is scanning (or it may not be used)"},
  };
  for (const auto& c : cases) {
    const auto r = shell_.execute(c.line);
    EXPECT_EQ(r.ok, c.ok) << c.line;
    EXPECT_EQ(r.output, c.output) << c.line;
  }
  platform::Dictionary layer;
  ASSERT_TRUE(foundation::uVarloConfig::loadConfigWithPath(foundation::uVarloConfig::userConfigPath(), layer).isOk());
  // Read from the file: the port was stored as text, and neither of the two refused lines for `C`
  // left an entry behind, so filling in comes before storing.
  EXPECT_EQ(layer.stringForKey("MailServicePort"), "41002");
  EXPECT_FALSE(layer.contains("C")) << "a value not filled is not stored";

  // A run's configuration: every text inside, other values as given.
  const platform::Value runConfig(platform::Dictionary{
      {"VESKWebMailServer", "{webmail}"},
      {"Section", platform::Dictionary{{"MailServicePort", "{port:mail}"}, {"On", true}}},
      {"Hosts", platform::Array{platform::Value("{webmail}"), platform::Value(7)}}});
  // Goes down through dictionaries and lists and fills in texts at any of the depths tried here,
  // while the number 7 and the `true` stay what they are. One name that cannot be filled fails the
  // whole value.
  auto expanded = expandPlaceholdersIn(runConfig);
  ASSERT_TRUE(expanded.ok()) << expanded.status().message();
  EXPECT_EQ(*expanded, platform::Value(platform::Dictionary{
                           {"VESKWebMailServer", "http://127.0.0.1:41001"},
                           {"Section", platform::Dictionary{{"MailServicePort", "41002"}, {"On", true}}},
                           {"Hosts", platform::Array{platform::Value("http://127.0.0.1:41001"), platform::Value(7)}}}));
  EXPECT_FALSE(expandPlaceholdersIn(platform::Value(platform::Array{platform::Value("{firmsoap}")})).ok());

  // Port 0 takes the service back, after which its name is refused like one that was not given.
  setServicePort("webmail", 0);
  EXPECT_FALSE(shell_.execute("setting VESKWebMailServer {webmail}").ok) << "forgotten";
  setServicePort("mail", 0);
  config.parseConfig({});
}

TEST_F(UIShellTest, BuildTurnsTheClientIntoAnotherBuildKeepingWhatInfoPlistSays) {
  const std::string previousRoot = platform::AppHome::bundleRoot();
  // A bundle folder of the test's own, so that the name and the service in `Info.plist` are known
  // before the build is switched.
  const std::string root = home_.base() + "/main";
  ASSERT_TRUE(platform::createFolder(root).isOk());
  ASSERT_TRUE(platform::writePlistFile(root + "/Info.plist",
                                       platform::Value(platform::Dictionary{{"AppBundleName", "VESKBundle"},
                                                                            {"SorbiServiceName", "亲子游"}}),
                                       platform::PlistFormat::Xml)
                  .isOk());
  platform::AppHome::setBundleRoot(root);
  EXPECT_FALSE(foundation::UIAdapterUtil::isQemraApp());

  // The name is replaced for the running client while other entries still come from the file, as
  // the service's name shows. A missing name or one with a space is refused and leaves the build
  // chosen before in force.
  const auto r = shell_.execute("build QemraBundle");
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_TRUE(foundation::UIAdapterUtil::isQemraApp());
  EXPECT_FALSE(foundation::UIAdapterUtil::isVESKApp());
  EXPECT_EQ(platform::Bundle::main()->infoValue("SorbiServiceName").string(), "亲子游");
  EXPECT_FALSE(shell_.execute("build").ok);
  EXPECT_FALSE(shell_.execute("build Qemra Bundle").ok);
  EXPECT_TRUE(foundation::UIAdapterUtil::isQemraApp());

  // Both the overrides and the root outlast the shell, so they are put back for the tests that
  // follow.
  platform::Bundle::setInfoOverrides({});
  platform::AppHome::setBundleRoot(previousRoot);
}

// ---- open NAME [key=value…] ----

class ShellProbeScreen : public ViewController, public OpenArgumentsReceiver {
 public:
  const char* className() const override { return "ShellProbeScreen"; }
  // Keeps what it was given for the tests to look at. A refusal's message comes back in the
  // shell's answer after the screen's name, and the screen is then not pushed, so arguments are
  // handed over before the push.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    if (arguments.contains("bad")) return platform::Status::invalidArgument("bad is not an argument of this screen");
    received = arguments;
    return platform::Status::ok();
  }
  platform::Dictionary received;
};

// Has no part that receives arguments, so it can be opened by its name alone and any argument is
// an error.
class ShellPlainScreen : public ViewController {
 public:
  const char* className() const override { return "ShellPlainScreen"; }
};

class UIShellOpenTest : public ::testing::Test {
 protected:
  // Registers both screens by name, as `open` looks them up. The factory for the first also keeps
  // the latest one made in `probe_`, so a test can compare it with what is on top and read its
  // arguments.
  UIShellOpenTest() {
    auto& r = platform::ClassRegistry::shared();
    r.registerClass<ViewController>("ShellProbeScreen", [this] {
      probe_ = std::make_shared<ShellProbeScreen>();
      return probe_;
    });
    r.registerClass<ViewController>("ShellPlainScreen", [] { return std::make_shared<ShellPlainScreen>(); });
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
  }
  // The factories are in a registry shared by the process, and one of them holds `this`. They must
  // be taken out before the fixture is gone, or a later `open` would write into a destroyed
  // object.
  ~UIShellOpenTest() override {
    window_->setVisible(false);
    platform::ClassRegistry::shared().unregisterClass("ShellProbeScreen");
    platform::ClassRegistry::shared().unregisterClass("ShellPlainScreen");
  }

  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  // Starts with a single plain root screen, so one successful `open` makes the stack 2 deep and a
  // refused one leaves it at 1.
  std::shared_ptr<NavigationController> nav_ =
      std::make_shared<NavigationController>(std::make_shared<ViewController>());
  std::shared_ptr<ShellProbeScreen> probe_;
  UIShell shell_{home_.base() + "/shots"};
};

TEST_F(UIShellOpenTest, PushesARegisteredScreenWithItsArguments) {
  const auto r = shell_.execute("open ShellProbeScreen convId=2002 titleStr=\"王 芳\" fromType=5");
  ASSERT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, "opened ShellProbeScreen");
  ASSERT_TRUE(probe_);
  EXPECT_EQ(nav_->topViewController(), probe_.get());
  // The keys come in the order they were written. Quotes let a value hold a space and are not part
  // of it, and all values arrive as text, from which `intForKey` reads the 5.
  EXPECT_EQ(probe_->received.keys(), (std::vector<std::string>{"convId", "titleStr", "fromType"}));
  EXPECT_EQ(probe_->received.stringForKey("titleStr"), "王 芳");
  EXPECT_EQ(probe_->received.intForKey("fromType"), 5);

  ASSERT_TRUE(shell_.execute("open ShellPlainScreen").ok);  // none needed
  EXPECT_STREQ(nav_->topViewController()->className(), "ShellPlainScreen");
}

TEST_F(UIShellOpenTest, WaitsForATransitionUnderWayToEnd) {
  shell_.setPatience(5);
  auto pushed = std::make_shared<ViewController>();
  // Pushed with animation, so a transition is under way when the next line comes. The stack of 3
  // below shows that neither push was lost and that the new screen went on top of this one.
  nav_->pushViewController(pushed, true);
  const double before = platform::monotonicNow();
  ASSERT_TRUE(shell_.execute("open ShellPlainScreen").ok);
  EXPECT_GT(platform::monotonicNow() - before, 0.1);
  ASSERT_EQ(nav_->viewControllers().size(), 3u);
  EXPECT_EQ(nav_->viewControllers()[1].get(), pushed.get());
  EXPECT_STREQ(nav_->topViewController()->className(), "ShellPlainScreen");
}

TEST_F(UIShellOpenTest, ArgumentsNameTheServicesGivenByTheirPorts) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setFileServerUrl("127.0.0.1");
  setServicePort("webmail", 41003);
  // The value holds `=` signs itself: just the first one parts the key from the value, and the
  // rest of the address arrives unchanged after `{webmail}` has been filled in.
  auto r = shell_.execute("open ShellProbeScreen urlstr=\"{webmail}/owa/attachment.ashx?id=1&fileName=a.TXT\"");
  ASSERT_TRUE(r.ok) << r.output;
  ASSERT_TRUE(probe_);
  EXPECT_EQ(probe_->received.stringForKey("urlstr"), "http://127.0.0.1:41003/owa/attachment.ashx?id=1&fileName=a.TXT");
  setServicePort("webmail", 0);
  // This screen takes no arguments, yet the answer is about the unknown service: placeholders are
  // filled in before the screen is asked for its arguments.
  r = shell_.execute("open ShellPlainScreen urlstr={webmail}/owa");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output,
            "open ShellPlainScreen: {webmail}: no service \"webmail\" was given (--service-port webmail=PORT)");
  EXPECT_EQ(nav_->topViewController(), probe_.get()) << "nothing pushed";
  config.parseConfig({});
}

TEST_F(UIShellOpenTest, UnknownNamesAndBadArgumentsSayWhyAndPushNothing) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"open", "open NAME [key=value…]"},
      {"open ShellProbeScreen convId", "open ShellProbeScreen: \"convId\" is not key=value"},
      {"open ShellProbeScreen =2002", "open ShellProbeScreen: \"=2002\" is not key=value"},
      {"open ShellProbeScreen a=1 a=2", "open ShellProbeScreen: a is given twice"},
      {"open ShellProbeScreen a=\"1 2", "open ShellProbeScreen: the value of a has no closing quote"},
      {"open ShellProbeScreen bad=1", "ShellProbeScreen: bad is not an argument of this screen"},
      {"open ShellPlainScreen a=1", "ShellPlainScreen takes no arguments"},
  };
  for (const auto& c : cases) {
    const auto r = shell_.execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_EQ(r.output, c.error) << c.line;
  }
  const auto unknown = shell_.execute("open NoSuchScreen x=1");
  EXPECT_FALSE(unknown.ok);
  // `rfind` with position 0 looks at the start of the text alone, so this is a test for a prefix.
  // The list of names after it may hold others, so the next check asks just for these two side by
  // side, in alphabetical order.
  EXPECT_EQ(unknown.output.rfind("no screen is registered as \"NoSuchScreen\" (registered: ", 0), 0u)
      << unknown.output;
  EXPECT_NE(unknown.output.find("ShellPlainScreen, ShellProbeScreen"), std::string::npos) << unknown.output;
  // The root alone is left: none of the refused lines, including the one the screen itself turned
  // down, has pushed anything.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(UIShellOpenTest, AScreenSharedByTheProcessIsNotPushedTwice) {
  auto shared = std::make_shared<ShellPlainScreen>();
  // This factory hands out one and the same object each time, unlike the fixture's two. The second
  // `open` therefore meets a screen that is already in the stack and has to refuse it; the depth
  // stays at 2, root and one screen.
  platform::ClassRegistry::shared().registerClass<ViewController>("ShellSharedScreen", [shared] { return shared; });
  ASSERT_TRUE(shell_.execute("open ShellSharedScreen").ok);
  const auto again = shell_.execute("open ShellSharedScreen");
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.output, "ShellSharedScreen is already shown; go back to it or leave it first");
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  platform::ClassRegistry::shared().unregisterClass("ShellSharedScreen");
}

TEST_F(UIShellOpenTest, HelpListsEveryCommandOfTheTable) {
  const auto r = shell_.execute("help");
  ASSERT_TRUE(r.ok);
  for (const char* usage : {"list", "tap TARGET", "swipe TARGET left|right|up|down", "wait SECONDS", "shot NAME",
                            "open NAME [key=value…]", "quit"}) {
    // The newline put in front lets the first line of the help match like the others, and the
    // space after the usage asks for something to follow it on the line.
    EXPECT_NE(("\n" + r.output).find(std::string("\n") + usage + " "), std::string::npos) << usage << "\n" << r.output;
  }
}

}  // namespace
}  // namespace session
