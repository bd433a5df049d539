// The meeting-task screens' small widget makers.
// - Button: a button that keeps a block and runs it, with itself, once per
//   tap (touch up inside); without a block a tap does nothing. The factories
//   make one of a type, frame and look in a single call.
// - UITool: labels and plain buttons preset with text, font, colour, border
//   or pictures.
// Picture names are files of the sub-app's picture folder; a name that
// names no file gives no picture. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"

namespace meetings {

class Button : public platform::ui::Button {
 public:
  using Block = std::function<void(Button&)>;

  explicit Button(platform::ui::ButtonType type = platform::ui::ButtonType::Custom,
                  const platform::ui::Rect& frame = {});

  Block tempBlock;
  void onClick();

  // System type, the title black.
  static std::shared_ptr<Button> buttonWithFrame(const platform::ui::Rect& frame, const std::string& title,
                                                 Block block);
  // The title black in system font 13 over the background picture.
  static std::shared_ptr<Button> buttonWithBackgroundImage(const platform::ui::Rect& frame,
                                                           platform::ui::ButtonType type, const std::string& title,
                                                           const std::string& backgroundImage, Block block);
  // As above; the picture is shown as the button's image as well.
  static std::shared_ptr<Button> buttonWithBackgroundImage(const platform::ui::Rect& frame,
                                                           platform::ui::ButtonType type, const std::string& title,
                                                           const std::string& backgroundImage,
                                                           const std::string& image, Block block);
  // Background pictures for the normal and the selected state.
  static std::shared_ptr<Button> buttonWithImages(const platform::ui::Rect& frame, platform::ui::ButtonType type,
                                                  const std::string& imageName, const std::string& imageSelectedName,
                                                  Block block);
  static std::shared_ptr<Button> buttonWithImage(const platform::ui::Rect& frame, platform::ui::ButtonType type,
                                                 const std::string& imageName, Block block);
  // Cyan, the image above a centred white title (grey when highlighted).
  static std::shared_ptr<Button> buttonWithCenterBlock(const platform::ui::Rect& frame, platform::ui::ButtonType type,
                                                       const std::string& title, const std::string& imageName,
                                                       Block block);
};

class UITool {
 public:
  UITool() = delete;

  static std::shared_ptr<platform::ui::Label> lableWithTitle(const std::string& title, const platform::ui::Rect& frame,
                                                             const platform::ui::Font& font,
                                                             platform::ui::Color textColor);
  static std::shared_ptr<platform::ui::Label> lableWithTitle(const std::string& title, const platform::ui::Font& font,
                                                             platform::ui::Color textColor);
  // One line, a 0.5-point light-grey border, clipped, centred.
  static std::shared_ptr<platform::ui::Label> lableBorderWithTitle(const std::string& title,
                                                                   const platform::ui::Rect& frame,
                                                                   const platform::ui::Font& font,
                                                                   platform::ui::Color textColor);
  static std::shared_ptr<platform::ui::Label> lableWithframe(const platform::ui::Rect& frame,
                                                             const platform::ui::Font& font,
                                                             platform::ui::Color textColor);
  static std::shared_ptr<platform::ui::Label> lableWithfont(const platform::ui::Font& font,
                                                            platform::ui::Color textColor);
  // Any number of lines, a 0.5-point light-grey border, clipped, centred.
  static std::shared_ptr<platform::ui::Label> lableBorderWithframe(const platform::ui::Rect& frame,
                                                                   const platform::ui::Font& font,
                                                                   platform::ui::Color textColor);
  static std::shared_ptr<platform::ui::Button> btnWithTitle(const std::string& title, const platform::ui::Rect& frame,
                                                            const std::string& imageName, int tag);
  static std::shared_ptr<platform::ui::Button> buttonWithTitle(const std::string& title,
                                                               const platform::ui::Rect& frame,
                                                               const std::string& imageName,
                                                               const std::string& imageSelectedName);
};

}  // namespace meetings
