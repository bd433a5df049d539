#include "foundation/resource_images.h"

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "platform/device_profile.h"

namespace foundation::StringUtil {

std::vector<std::pair<std::string, std::string>> imageCandidates(std::string_view name) {
  if (name.empty()) return {};
  std::string base(name);
  std::string type = "png";
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    base = std::string(name.substr(0, dot));
    type = std::string(name.substr(dot + 1));
  }
  if (base.empty() || type.empty()) return {};

  const platform::DeviceProfile device = platform::deviceProfile();
  const std::string at2 = base + "@2x";
  const std::string at3 = base + "@3x";
  std::vector<std::string> order;
  if (device.idiom != platform::UserInterfaceIdiom::Phone) {
    order = device.scale >= 2 ? std::vector<std::string>{at2, base} : std::vector<std::string>{base, at2};
  } else {
    const double side = device.longerSide();
    if (side == 736) {
      order = {at3, at2, base};
    } else if (side == 667 || side == 568) {
      order = {at2, base};
    } else {
      order = {base, at2};
    }
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& b : order) out.emplace_back(std::move(b), type);
  return out;
}

std::optional<std::string> getImagePathByResName(std::string_view name) {
  const auto candidates = imageCandidates(name);
  if (candidates.empty()) return std::nullopt;
  for (const auto& [base, type] : candidates) {
    if (auto path = getResPath(base, type)) return path;
  }
  LogUtil::debug("StringUtil::getImageByResName customBundle resName is " + std::string(name));
  return std::nullopt;
}

bool isVideoFile(std::string_view extension) {
  return isOneOfIgnoringCase(extension, {"mp4", "3gp", "mpg", "avi", "rmvb", "mov", "rm", "wmv", "asf", "flv"});
}

std::string getFileDefaultImageName(std::string_view fileName) {
  const std::string_view ext = extensionOf(fileName);
  if (isOneOfIgnoringCase(ext, {"png", "jpg", "jpeg", "bmp", "tiff", "psd", "swf"})) return "chat_files_image";
  if (equalsIgnoringCase(ext, "pdf")) return "chat_files_pdf";
  if (isOneOfIgnoringCase(ext, {"xls", "xlsx", "xlsm"})) return "chat_files_excel";
  if (isOneOfIgnoringCase(ext, {"docx", "doc"})) return "chat_files_word";
  if (isOneOfIgnoringCase(ext, {"ppt", "pptx"})) return "chat_files_ppt";
  if (isOneOfIgnoringCase(ext, {"zip", "rar"})) return "chat_files_zip";
  if (isOneOfIgnoringCase(ext, {"txt", "rtf"})) return "chat_files_txt";
  if (isOneOfIgnoringCase(ext, {"html", "htm", "xml", "xhtml", "asp", "aspx", "php"})) return "chat_files_html";
  if (isOneOfIgnoringCase(ext, {"mp3", "ram", "au", "aif", "aac", "wav"})) return "chat_files_music";
  if (!ext.empty() && isVideoFile(ext)) return "chat_files_video";
  return "chat_files_unknow";
}

std::optional<std::string> getFileDefaultImagePath(std::string_view fileName) {
  return getResPath(getFileDefaultImageName(fileName), "png");
}

}  // namespace foundation::StringUtil
