// What the opinion article and my shop share with: the fair's share panel
// over the window, and the thumbnail fetched on the side (the share goes
// out without it when it cannot be read within five seconds). Only http
// and https addresses are opened, fetched or shared. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "platform/ui/image.h"
#include "platform/ui/share_kit.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "platform/value.h"

namespace business {

inline constexpr double kThumbnailSeconds = 5;
// The start of the links page script sends the client.
inline constexpr char kObjcLink[] = "objc://";

// http or https, whatever the case.
bool isWebAddress(std::string_view address);

// The panel with one entry per target; `chosen` gets the entry tapped,
// `closed` runs when the panel goes without a choice.
void showSharePanel(platform::ui::ViewController& screen, const std::vector<platform::ui::SharePlatform>& targets,
                    std::function<void(platform::ui::SharePlatform)> chosen, std::function<void()> closed);

// The picture at `address`, or an empty image (not a web address, a
// failure, not a picture, slower than kThumbnailSeconds).
std::shared_ptr<platform::HttpTask> fetchShareThumbnail(const std::string& address,
                                                        std::function<void(platform::ui::Image)> done);

}  // namespace business
