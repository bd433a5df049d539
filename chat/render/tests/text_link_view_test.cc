// Taps on links of a TextLinkView, made as a finger makes them (down, up,
// through hit testing): what each kind of link does, touches off the links
// reaching the cell, the 10-point tap rule, and a rotated view hitting the
// same characters.
#include "chat/render/text_link_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "broadcast/robot_answer.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/application.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace chat {
namespace {

namespace ui = platform::ui;

// The cell a link view sits in: counts the touches that reach it.
class TouchCountingCell final : public ui::View {
 public:
  using View::View;
  void touchesBegan(const ui::TouchList& /*touches*/) override { ++began; }
  int began = 0;
};

class TextLinkTapTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    foundation::uVarloConfig::getConfig().setFacePrefix("face");
    platform::Application::shared().resetForTesting();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    cell_ = std::make_shared<TouchCountingCell>(ui::Rect(0, 100, 320, 200));
    window_->addSubview(cell_);
  }
  void TearDown() override {
    window_->setVisible(false);
    platform::Application::shared().resetForTesting();
  }

  std::shared_ptr<TextLinkView> show(const std::string& body) {
    if (view_) view_->removeFromSuperview();
    view_ = std::make_shared<TextLinkView>();
    view_->setTextstr(body);
    view_->setTextWidth(200);
    view_->setRobotClickTextBlock([this](const std::string& choice, bool isAgent) {
      happened_.push_back("robot:" + choice + (isAgent ? ":agent" : ":other"));
    });
    view_->getViewSize();
    view_->updateShowContent();
    view_->setFrame(ui::Rect(ui::Point{20, 30}, view_->frame().size));
    cell_->addSubview(view_);
    ui::UIDriver().settle();
    return view_;
  }

  // The screen point over the middle of character `index` as drawn.
  ui::Point screenPointOf(std::size_t index) const {
    const OHAttributedLabel& label = *view_->labelEx()->label();
    const ui::TextLayout layout = label.textLayout();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const ui::TextLine& line = layout.lines[i];
      if (!line.range.contains(index)) continue;
      const double x = line.x + (layout.offsetForIndex(i, index) + layout.offsetForIndex(i, index + 1)) / 2;
      return label.convertPointToView({x, line.top + line.height / 2}, nullptr);
    }
    ADD_FAILURE() << "index " << index << " is on no line";
    return {};
  }

  // What the taps did, in order: dials, system opens, in-app pages, robot
  // choices.
  std::vector<std::string> happened() {
    std::vector<std::string> out;
    for (const auto& opened : platform::Application::shared().openedURLs())
      out.push_back((opened.kind == platform::OpenedURL::Kind::Dial ? "dial:" + opened.target : "open:" + opened.url));
    for (const auto& posted : web_.named(OPEN_WEB_NOTIFICATION)) out.push_back("web:" + posted.object.stringValue());
    out.insert(out.end(), happened_.begin(), happened_.end());
    return out;
  }

  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  platform::NotificationRecorder web_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<TouchCountingCell> cell_;
  std::shared_ptr<TextLinkView> view_;
  std::vector<std::string> happened_;
};

TEST_F(TextLinkTapTest, EachKindOfLinkDoesItsOwnThing) {
  broadcast::PersonServiceSingle::sharePersonServiceSingle().add("张三");
  struct Case {
    const char* body;
    std::size_t index;  // UTF-16 index of the tapped character
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"电话 13800138000", 5, {"dial:13800138000"}},
      {"见 www.a.com 吧", 4, {"web:http://www.a.com"}},
      {"见 https://a.com/x", 4, {"web:https://a.com/x"}},
      {"&lt;a href=\"https://a.com/?x=1&amp;y=2\"&gt;打开&lt;/a&gt;", 0, {"open:https://a.com/?x=1&y=2"}},
      {"&lt;a href=\"HTTP://a.com/p-q\"&gt;打开&lt;/a&gt;", 1, {"open:HTTP://a.com/p-q"}},
      // Anchors of any other scheme open nothing, in or out of the app.
      {"&lt;a href=\"javascript:alert(1)\"&gt;点我&lt;/a&gt;", 0, {}},
      {"&lt;a href=\"file:///etc/passwd\"&gt;点我&lt;/a&gt;", 0, {}},
      {"&lt;a href=\"www.0.qorvcom\"&gt;点我&lt;/a&gt;", 0, {}},
      {"转人工:[link]张三[/link][link]李四[/link]", 4, {"robot:张三:agent"}},
      {"转人工:[link]张三[/link][link]李四[/link]", 7, {"robot:李四:other"}},
      {"转人工:[link submit=\"1\"]张三[/link][link submit=\"2\"]李四[/link]", 6, {"robot:李四:other"}},
  };
  for (const Case& c : cases) {
    platform::Application::shared().resetForTesting();
    web_.clear();
    happened_.clear();
    show(c.body);
    ui::TouchSynthesizer::tap(screenPointOf(c.index));
    ui::UIDriver().settle();
    EXPECT_EQ(happened(), c.expected) << c.body;
    EXPECT_EQ(cell_->began, 0) << c.body;
  }
}

TEST_F(TextLinkTapTest, TouchesOffTheLinksReachTheCell) {
  show("见 www.a.com 吧");
  ui::TouchSynthesizer::tap(screenPointOf(0));
  ui::TouchSynthesizer::tap(screenPointOf(12));
  EXPECT_EQ(cell_->began, 2);
  EXPECT_TRUE(happened().empty());
  // The picture views over faces take no touch either.
  show("[/wx]见 www.a.com");
  ASSERT_EQ(view_->labelEx()->label()->subviews().size(), 1u);
  ui::TouchSynthesizer::tap(screenPointOf(0));
  EXPECT_EQ(cell_->began, 3);
}

TEST_F(TextLinkTapTest, ATapCountsOnTheSameLinkOrWithinTenPoints) {
  show("见 www.a.com 吧 www.b.com");
  // Down on one link, up on the other 40 points away: no tap.
  int finger = ui::TouchSynthesizer::down(screenPointOf(3));
  ui::TouchSynthesizer::move(finger, screenPointOf(16));
  ui::TouchSynthesizer::up(finger);
  EXPECT_TRUE(happened().empty());
  // Up 8 points below the text: still the link pressed.
  const ui::Point start = screenPointOf(3);
  finger = ui::TouchSynthesizer::down(start);
  ui::TouchSynthesizer::up(finger);
  finger = ui::TouchSynthesizer::down(start);
  ui::TouchSynthesizer::move(finger, {start.x, start.y + 30});
  ui::TouchSynthesizer::up(finger);
  finger = ui::TouchSynthesizer::down(start);
  ui::TouchSynthesizer::move(finger, {start.x + 6, start.y + 6});
  ui::TouchSynthesizer::up(finger);
  EXPECT_EQ(happened(), (std::vector<std::string>{"web:http://www.a.com", "web:http://www.a.com"}));
}

TEST_F(TextLinkTapTest, ARotatedViewHitsTheSameCharacters) {
  show("电话 13800138000 见 www.a.com");
  const ui::Point upright = screenPointOf(20);
  view_->setTransform(ui::AffineTransform::rotation(M_PI / 2));
  ui::UIDriver().settle();
  const ui::Point turned = screenPointOf(20);
  EXPECT_GT(std::hypot(turned.x - upright.x, turned.y - upright.y), 20);
  ui::TouchSynthesizer::tap(turned);
  ui::TouchSynthesizer::tap(screenPointOf(5));
  EXPECT_EQ(happened(), (std::vector<std::string>{"dial:13800138000", "web:http://www.a.com"}));
  EXPECT_EQ(cell_->began, 0);
}

TEST_F(TextLinkTapTest, MeasuredTwiceShowsOnlyTheSecondComposite) {
  show("见 www.a.com");
  auto first = view_->labelEx();
  view_->getViewSize();
  view_->updateShowContent();
  ASSERT_EQ(view_->subviews().size(), 1u);
  EXPECT_EQ(view_->subviews()[0], view_->labelEx()->view());
  EXPECT_NE(view_->labelEx(), first);
  EXPECT_EQ(view_->frame().size, view_->labelEx()->view()->frame().size);
}

}  // namespace
}  // namespace chat
