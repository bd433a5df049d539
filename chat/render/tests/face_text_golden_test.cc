// A text bubble body with still and animated faces, Chinese, Latin and a
// line break, drawn by TextMessageView at two width limits with the pinned
// fonts, the shipped faces and the golden device, against golden pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chat/render/message_view.h"
#include "chat/render/text_message_view.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/ui/snapshot.h"

namespace chat {
namespace {

constexpr const char* kGoldenFaceBody =
    "今天下午三点开会[/wx]记得带电脑[/r_3]，还有 report.pdf 的修改[/bs][/gz2]\n好的[/ok]明天见[/r_7]";

class FaceTextGoldenTest : public foundation::testing::FoundationTest {
 protected:
  FaceTextGoldenTest() { foundation::uVarloConfig::getConfig().setFacePrefix("face"); }
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
};

TEST_F(FaceTextGoldenTest, FaceTextAtTwoWidths) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  for (int width : {209, 264}) {
    const auto runs = MessageView::getImageRange(kGoldenFaceBody);
    const ui::Size size = MessageView::getTextMessageViewSize(runs, width);
    ASSERT_GT(size.height, MessageView::lineHeight(MessageView::chatFont())) << "the text wraps at " << width;

    auto bubble = std::make_shared<ui::View>(ui::Rect(0, 0, width + 16, size.height + 16));
    bubble->setBackgroundColor(ui::Color::whiteColor());
    auto body = std::make_shared<TextMessageView>(ui::Rect(8, 8, size.width, size.height));
    body->setMaxWidth(width);
    body->setMessage(runs);
    bubble->addSubview(body);

    const std::string golden = "chat/render/tests/goldens/face_text_" + std::to_string(width) + ".png";
    const ui::GoldenResult r = ui::checkGolden(bubble->snapshot(), golden);
    EXPECT_TRUE(r.passed) << r.message;
  }
}

}  // namespace
}  // namespace chat
