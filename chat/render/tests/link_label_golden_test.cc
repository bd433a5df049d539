// Link bodies as the chat draws them with the pinned fonts, the shipped
// faces and the golden device: a bubble with a web address, a phone number
// and a face; a robot answer with its choices; and an animated face's
// frames as the test clock moves on. Checked against golden pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chat/render/text_link_view.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/ui/animated_image.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"

namespace chat {
namespace {

namespace ui = platform::ui;

class LinkLabelGoldenTest : public foundation::testing::FoundationTest {
 protected:
  LinkLabelGoldenTest() { foundation::uVarloConfig::getConfig().setFacePrefix("face"); }

  void SetUp() override { ASSERT_TRUE(ui::loadPinnedFonts().isOk()); }

  // The body in a white bubble, 8 points of margin, at the chat's width
  // limit for a 320-point screen.
  std::shared_ptr<ui::View> bubbleOf(const std::string& body) {
    auto link = std::make_shared<TextLinkView>();
    link->setTextstr(body);
    link->setTextWidth(209);
    link->setTextColor(ui::Color::blackColor());
    link->setLinkTextColor(ui::Color::rgb255(0, 102, 204));
    const ui::Size size = link->getViewSize();
    link->updateShowContent();
    link->setFrame(ui::Rect(8, 8, size.width, size.height));
    auto bubble = std::make_shared<ui::View>(ui::Rect(0, 0, size.width + 16, size.height + 16));
    bubble->setBackgroundColor(ui::Color::whiteColor());
    bubble->addSubview(link);
    link_ = link;
    return bubble;
  }

  void expectGolden(ui::View& view, const std::string& name) {
    const ui::GoldenResult r = ui::checkGolden(view.snapshot(), "chat/render/tests/goldens/" + name + ".png");
    EXPECT_TRUE(r.passed) << r.message;
  }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<TextLinkView> link_;
};

TEST_F(LinkLabelGoldenTest, LinkBubble) {
  auto bubble = bubbleOf("会议资料在 www.uvarlo.cn/doc?id=7 ，有问题打 13800138000 找我[/wx]");
  EXPECT_EQ(link_->labelEx()->label()->links().size(), 2u);
  expectGolden(*bubble, "link_bubble");
}

TEST_F(LinkLabelGoldenTest, RobotChoiceBubble) {
  auto bubble = bubbleOf("您想了解哪一项？\n[link submit=\"1\"]请假流程[/link]\n[link]报销标准[/link]\n[link]转人工[/link]");
  EXPECT_EQ(link_->labelEx()->label()->links().size(), 3u);
  expectGolden(*bubble, "robot_choice_bubble");
}

TEST_F(LinkLabelGoldenTest, GifFaceFrames) {
  auto bubble = bubbleOf("收到[/r_3]");
  ASSERT_EQ(link_->labelEx()->label()->subviews().size(), 1u);
  auto& face = static_cast<ui::AnimatedImageView&>(*link_->labelEx()->label()->subviews()[0]);
  ASSERT_TRUE(face.isAnimating());
  ASSERT_GT(face.animatedImage()->frameCount(), 1);
  expectGolden(*bubble, "gif_face_frame0");
  // The drawing put the placeholder where the picture view is.
  ASSERT_EQ(link_->labelEx()->label()->imageInfoArr().size(), 1u);
  EXPECT_EQ(link_->labelEx()->label()->imageInfoArr()[0].frame, face.frame());
  const ui::Image first = bubble->snapshot();
  ui::UIDriver().wait(face.animatedImage()->delayAt(0) + 0.01);
  EXPECT_EQ(face.currentFrameIndex(), 1);
  EXPECT_FALSE(ui::compareImages(bubble->snapshot(), first).passed);
  expectGolden(*bubble, "gif_face_frame1");
}

}  // namespace
}  // namespace chat
