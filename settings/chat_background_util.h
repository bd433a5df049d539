// ChatBackgroundUtil: the pictures a chat is drawn over. A conversation's own
// picture ("<conv id>.jpg") or the common one ("ChatBackground.jpg"), both in
// the user's "chatBackgroud" folder; without either, the build's picture
// "ChatBackground_0.png".
#pragma once

#include <string>

#include "platform/ui/image.h"

namespace settings {

class ChatBackgroundUtil {
 public:
  static std::string getCommonBackgroundName();
  // "<id>.jpg": letters, digits, "_" and "-" keep their bytes, every other
  // byte becomes "%XX", so any id names one file inside the folder.
  static std::string getCustomBackgroundNameOfConv(const std::string& convId);
  // Paths in the user's background folder (created when missing).
  static std::string getCommonBackgroundPath();
  static std::string getCustomBackgroundPathOfConv(const std::string& convId);
  // The common picture when its file exists and decodes, else the build's.
  static platform::ui::Image getDefaultBackground();
  // The conversation's own picture when its file exists and decodes, else
  // getDefaultBackground().
  static platform::ui::Image getBackgroundOfConv(const std::string& convId);
};

}  // namespace settings
