#include "foundation/ui/image_util.h"

#include <gtest/gtest.h>

#include "foundation/ui/rounded_views.h"
#include "foundation/ui/tests/widget_test_env.h"

namespace foundation {
namespace {

using testing::WidgetTest;
namespace ui = platform::ui;

// A picture whose every pixel has its own colour: red = x, green = y.
ui::Image gradient(int w, int h) {
  std::vector<std::uint32_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px.push_back(0xFF000000u | (std::uint32_t(x * 8) << 16) | (std::uint32_t(y * 8) << 8));
  }
  return ui::Image::fromPixels(w, h, std::move(px));
}

// Four quarters in four colours and a white cross.
ui::Image photo(ui::Size size) {
  ui::Context c(size, 1);
  c.setFillColor(ui::Color::rgb255(220, 60, 60));
  c.fillRect({0, 0, size.width / 2, size.height / 2});
  c.setFillColor(ui::Color::rgb255(60, 160, 60));
  c.fillRect({size.width / 2, 0, size.width / 2, size.height / 2});
  c.setFillColor(ui::Color::rgb255(60, 90, 200));
  c.fillRect({0, size.height / 2, size.width / 2, size.height / 2});
  c.setFillColor(ui::Color::rgb255(240, 190, 40));
  c.fillRect({size.width / 2, size.height / 2, size.width / 2, size.height / 2});
  c.setFillColor(ui::Color::whiteColor());
  c.fillRect({size.width / 2 - 2, 0, 4, size.height});
  c.fillRect({0, size.height / 2 - 2, size.width, 4});
  return c.makeImage();
}

TEST_F(WidgetTest, CropKeepsTheCentreAtTheTargetsAspect) {
  const ui::Image source = photo({300, 200});
  struct Case {
    ui::Size target;
    int width, height;
    int x, y;  // where the crop was taken from
  } cases[] = {
      {{100, 100}, 200, 200, 50, 0},
      {{300, 100}, 300, 100, 0, 50},
      {{300, 200}, 300, 200, 0, 0},
      {{150, 100}, 300, 200, 0, 0},
  };
  for (const Case& c : cases) {
    ui::Image crop = imageByScalingAndCroppingForSize(source, c.target);
    ASSERT_EQ(crop.pixelWidth(), c.width) << ui::toString(c.target);
    ASSERT_EQ(crop.pixelHeight(), c.height);
    EXPECT_EQ(crop.pixelAt(0, 0), source.pixelAt(c.x, c.y));
    EXPECT_EQ(crop.pixelAt(c.width - 1, c.height - 1), source.pixelAt(c.x + c.width - 1, c.y + c.height - 1));
  }
  EXPECT_EQ(imageByScalingAndCroppingForSize(source, {300, 200}).pixels(), source.pixels()) << "the receiver itself";
  expectGolden(imageByScalingAndCroppingForSize(source, {100, 100}), "crop_square");
}

TEST_F(WidgetTest, MosaicFillsBlocksFromTheirTopLeftPixel) {
  const ui::Image source = gradient(8, 8);
  const ui::Image out = ImageUtil::imageProcess(source);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool edge = x == 7 || y == 7;
      const ui::Color expected = edge ? source.pixelAt(x, y) : source.pixelAt(x / 2 * 2, y / 2 * 2);
      EXPECT_EQ(out.pixelAt(x, y), expected) << x << "," << y;
    }
  }
  // Narrower than four pixels: no whole block, one colour, no division.
  const ui::Image narrow = ImageUtil::imageProcess(gradient(3, 3));
  EXPECT_EQ(narrow.pixelAt(1, 1), gradient(3, 3).pixelAt(0, 0));
  EXPECT_EQ(narrow.pixelAt(2, 1), gradient(3, 3).pixelAt(2, 1));

  expectGolden(ImageUtil::imageProcess(photo({120, 80})), "mosaic");
}

TEST_F(WidgetTest, ResizingAndRotation) {
  const ui::Image source = photo({60, 40});
  for (double quality : {0.0, 0.5, 1.0}) {
    const ui::Image scaled = ImageUtil::scaledImage(source, {30, 30}, quality);
    EXPECT_EQ(scaled.size(), (ui::Size{30, 30}));
    EXPECT_EQ(scaled.scale(), 2) << "the main screen's scale";
  }
  EXPECT_EQ(ImageUtil::scaledImage(source, {0, 0}, 1).pixels(), source.pixels()) << "nothing drawn: the input";
  EXPECT_EQ(ImageUtil::OriginImage(source, {30, 20}).scale(), 1);

  const ui::Image up = ImageUtil::newScaledImage(source, 0, {60, 40}, ui::InterpolationQuality::None);
  EXPECT_EQ(up.pixelAt(5, 5), source.pixelAt(5, 5));
  const ui::Image half = ImageUtil::newScaledImage(source, 1, {60, 40}, ui::InterpolationQuality::None);
  EXPECT_EQ(half.pixelAt(5, 5), source.pixelAt(54, 34)) << "half a turn";
  const ui::Image left = ImageUtil::newScaledImage(source, 2, {40, 60}, ui::InterpolationQuality::None);
  EXPECT_EQ(left.pixelWidth(), 40);
  EXPECT_EQ(left.pixelAt(5, 5), source.pixelAt(54, 5)) << "a quarter turn counter-clockwise";

  EXPECT_EQ(ImageUtil::imageWithColor(ui::Color::redColor()).pixelWidth(), 1);
}

TEST_F(WidgetTest, RoundedViewsDrawTheirCorners) {
  auto label = std::make_shared<RoundCornersLabel>(ui::Rect(10, 10, 120, 20));
  auto view = std::make_shared<RoundCornersView>(ui::Rect(10, 40, 120, 20));
  auto button = std::make_shared<RoundCornersButton>(ui::ButtonType::Custom, ui::Rect(10, 70, 120, 30));
  EXPECT_DOUBLE_EQ(label->roundedCornerRadius(), 2.5);
  EXPECT_DOUBLE_EQ(view->roundedCornerRadius(), 1);
  EXPECT_DOUBLE_EQ(button->roundedCornerRadius(), 3);
  label->setText("圆角 label");
  label->setTextAlignment(ui::TextAlignment::Center);
  button->setTitle("button");
  button->setTitleColor(ui::Color::blackColor());

  auto board = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 110));
  board->setBackgroundColor(ui::Color::rgb255(60, 60, 80));
  board->addSubview(label);
  board->addSubview(view);
  board->addSubview(button);
  expectGolden(board->snapshot(2), "rounded_views");
}

TEST_F(WidgetTest, ZoomedViewStaysCentredWhileSmaller) {
  struct Zoom : ui::ScrollViewDelegate {
    ui::View* target = nullptr;
    ui::View* viewForZoomingInScrollView(ui::ScrollView&) override { return target; }
  };
  auto scroll = std::make_shared<ScrollView>(ui::Rect(0, 0, 200, 100));
  auto content = std::make_shared<ui::View>(ui::Rect(0, 0, 50, 300));
  scroll->addSubview(content);
  auto zoom = std::make_shared<Zoom>();
  zoom->target = content.get();
  scroll->setDelegate(zoom);
  scroll->setNeedsLayout();
  scroll->layoutIfNeeded();
  EXPECT_EQ(content->frame(), ui::Rect(75, 0, 50, 300)) << "narrower: centred across; taller: at the top";
}

}  // namespace
}  // namespace foundation
