// Shared set-up of the widget tests: the foundation's test environment with
// a VESK main bundle of the test's own holding a copy of the shipped build
// bundle's pictures, the golden device profile and the pinned fonts. The
// drawing helpers make pictures a test needs of its own (photos, icons).
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/ui/drawing.h"
#include "platform/ui/snapshot.h"

namespace foundation::testing {

namespace ui = platform::ui;

// A person silhouette (head and shoulders) on a rounded tile.
inline ui::Image drawPerson(ui::Size size, ui::Color tile, ui::Color figure) {
  ui::Context c(size, 1);
  ui::Path back;
  back.addRoundedRect({0, 0, size.width, size.height}, 4);
  c.setFillColor(tile);
  c.fillPath(back);
  c.setFillColor(figure);
  const double w = size.width;
  const double h = size.height;
  c.fillEllipse({w * 0.3, h * 0.18, w * 0.4, w * 0.4});
  c.fillEllipse({w * 0.12, h * 0.58, w * 0.76, h * 0.6});
  return c.makeImage();
}

// A round mark with an optional inner square (the presence overlays).
inline ui::Image drawDot(double side, ui::Color colour, bool innerSquare) {
  ui::Context c({side, side}, 1);
  c.setFillColor(ui::Color::whiteColor());
  c.fillEllipse({0, 0, side, side});
  c.setFillColor(colour);
  c.fillEllipse({1, 1, side - 2, side - 2});
  if (innerSquare) {
    c.setFillColor(ui::Color::whiteColor());
    c.fillRect({side * 0.35, side * 0.3, side * 0.3, side * 0.4});
  }
  return c.makeImage();
}

// A rounded tile with short text in its middle.
inline ui::Image drawTile(ui::Size size, ui::Color colour, const std::string& text) {
  ui::Context c(size, 1);
  ui::Path back;
  back.addRoundedRect({0, 0, size.width, size.height}, 5);
  c.setFillColor(colour);
  c.fillPath(back);
  if (!text.empty()) c.drawText(text, {3, size.height / 2 - 8}, ui::Font::boldSystemFont(11), ui::Color::whiteColor());
  return c.makeImage();
}

class WidgetTest : public FoundationTest {
 protected:
  WidgetTest() : device_(platform::DeviceProfile::golden()) {
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    // The pictures the build ships.
    bundle_ = useShippedVESKBundle(
        [](const std::string& name) { return name.ends_with(".png") || name.ends_with(".gif"); });
  }

  // Writes "<name>.png" into the build bundle.
  void put(const std::string& name, const ui::Image& image) {
    ASSERT_TRUE(image.writePng(bundle_ + "/" + name + ".png").isOk()) << name;
  }

  // Checks a picture against foundation/ui/tests/goldens/<name>.png.
  static void expectGolden(const ui::Image& image, const std::string& name) {
    ui::GoldenResult r = ui::checkGolden(image, "foundation/ui/tests/goldens/" + name + ".png");
    EXPECT_TRUE(r.passed) << r.message;
  }

  platform::ScopedDeviceProfile device_;
  std::string bundle_;
};

}  // namespace foundation::testing
