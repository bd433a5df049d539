// Shared set-up of the widget tests: the foundation's test environment with
// a VESK main bundle of the test's own, holding small drawn pictures under
// the resource names the widgets load (people, overlays, conversation kinds,
// badge, tick, check box), the golden device profile and the pinned fonts.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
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
    bundle_ = useOwnMainBundle("VESKBundle");
    const ui::Size person{36, 48};
    put("male", drawPerson(person, ui::Color::rgb255(70, 130, 180), ui::Color::whiteColor()));
    put("female", drawPerson(person, ui::Color::rgb255(219, 112, 147), ui::Color::whiteColor()));
    put("offline", drawPerson(person, ui::Color::rgb255(160, 160, 160), ui::Color::rgb255(220, 220, 220)));
    put("male_encrypt", drawPerson(person, ui::Color::rgb255(40, 40, 60), ui::Color::rgb255(70, 130, 180)));
    put("female_encrypt", drawPerson(person, ui::Color::rgb255(40, 40, 60), ui::Color::rgb255(219, 112, 147)));
    put("cell_phone", drawDot(14, ui::Color::rgb255(46, 160, 67), true));
    put("status_leave", drawDot(14, ui::Color::rgb255(245, 166, 35), false));
    put("pc_login", drawDot(14, ui::Color::rgb255(30, 110, 220), true));
    put("offline_icon", drawDot(14, ui::Color::rgb255(140, 140, 140), false));
    put("Group_ios", drawTile(person, ui::Color::rgb255(0, 150, 136), "GR"));
    put("flt_group_logo", drawTile(person, ui::Color::rgb255(121, 85, 72), "FL"));
    put("ps_logo", drawTile(person, ui::Color::rgb255(103, 58, 183), "PS"));
    put("broadcast", drawTile(person, ui::Color::rgb255(229, 57, 53), "BC"));
    put("imNotice", drawTile(person, ui::Color::rgb255(255, 160, 0), "NT"));
    put("vesk_app_msg", drawTile(person, ui::Color::rgb255(57, 73, 171), "VK"));
    put("app_remind", drawTile(person, ui::Color::rgb255(96, 125, 139), "AR"));
    put("app_new_push", drawDot(18, ui::Color::rgb255(244, 67, 54), false));
    put("tick", drawTile({30, 30}, ui::Color::rgb255(76, 175, 80), "OK"));
    put("checkbox_unchecked", drawTile({15, 15}, ui::Color::rgb255(200, 200, 200), ""));
    put("checkbox_checked", drawTile({15, 15}, ui::Color::rgb255(30, 136, 229), ""));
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
