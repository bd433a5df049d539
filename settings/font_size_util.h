// FontSizeUtil: the chat text size, one user-wide setting kept in the
// standard user defaults: either the size the user chose ("custom_font_size",
// decimal text) or, when "refer_os_font_size" is on, the size of the
// system's preferred body font.
#pragma once

namespace settings {

class FontSizeUtil {
 public:
  // The default chat size when the user chose none.
  static constexpr int kDefaultFontSize = 16;

  // Whole points: the system body size cut toward zero when following the
  // system; else the stored size; else 16.
  static int getFontSize();
  // getFontSize() − 2.
  static int getGroupInfoFontSize();
  // The stored "refer_os_font_size"; false when absent.
  static bool referOsFontSize();
  static void setReferOsFontSize(bool on);
  // Stores 14, 18 or 22 as given and any other size as 16.
  static void setFontSize(int size);
};

}  // namespace settings
