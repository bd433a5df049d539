// The voice-to-text view takes only the answer of the conversion it shows:
// an answer (or failure) for a conversion cancelled before arrives late and
// leaves the next one waiting for its own.
#include "chat/audio_to_text_view.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace chat {
namespace {

namespace ui = platform::ui;

class AudioToTextViewTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }
  void TearDown() override { AudioToTextView::removeFromKeyWindow(); }
  AudioToTextView& converting(std::int32_t msgId) {
    AudioToTextView::removeFromKeyWindow();
    auto view = AudioToTextView::make(window_->bounds());
    window_->addSubview(view);
    view->showConverting(msgId);
    return *view;
  }
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
};

TEST_F(AudioToTextViewTest, ALateAnswerOfACancelledConversionLeavesTheNextOneWaiting) {
  converting(7);
  ASSERT_TRUE(AudioToTextView::removeFromKeyWindow()) << "cancelled";
  AudioToTextView& view = converting(8);
  AudioToTextView::answerArrived(7, "the first voice's text");
  AudioToTextView::conversionFailed(7);
  EXPECT_TRUE(view.txtLabel().isHidden());
  EXPECT_TRUE(view.txtLoadingTxt().isAnimating());
  AudioToTextView::answerArrived(8, "the second voice's text");
  EXPECT_FALSE(view.txtLabel().isHidden());
  EXPECT_EQ(view.txtLabel().text(), "the second voice's text");
  // Shown: a late failure of the same message does not replace the text.
  AudioToTextView::conversionFailed(8);
  EXPECT_EQ(view.txtLabel().text(), "the second voice's text");
}

}  // namespace
}  // namespace chat
