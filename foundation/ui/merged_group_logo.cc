#include "foundation/ui/merged_group_logo.h"

#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/ui/drawing.h"

namespace foundation {

namespace ui = platform::ui;

namespace {
constexpr float kGap = 4.5f;
constexpr float kEdge = 1.5f;
}  // namespace

std::vector<std::vector<std::size_t>> mergedLogoRows(std::size_t count) {
  switch (count) {
    case 1:
      return {{0}};
    case 2:
      return {{0, 1}};
    case 3:
      return {{0}, {1, 2}};
    case 4:
      return {{0, 1}, {2, 3}};
    default:
      return {};
  }
}

std::vector<ui::Rect> mergedLogoCells(ui::Size background, std::size_t count) {
  const float w = static_cast<float>(background.width);
  const float h = static_cast<float>(background.height);
  const float cw = (w - kGap) / 2;
  const float ch = (h - kGap) / 2;
  const auto rows = mergedLogoRows(count);
  std::vector<ui::Rect> cells(count);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const float y = rows.size() == 2 ? (r == 0 ? kEdge : h - kEdge - ch) : (h - ch) / 2;
    const auto& row = rows[r];
    for (std::size_t i = 0; i < row.size(); ++i) {
      const float x = row.size() == 2 ? (i == 0 ? kEdge : w - kEdge - cw) : (w - cw) / 2;
      cells[row[i]] = ui::Rect{x, y, cw, ch};
    }
  }
  return cells;
}

ui::Image drawMergedGroupLogo(const ui::Image& background, const std::vector<std::shared_ptr<ui::Image>>& logos) {
  if (background.isNull()) return ui::Image();
  const ui::Size size = background.size();
  ui::Context c(size, 1);
  if (!c.isValid()) return ui::Image();
  c.drawImage(background, ui::Rect{0, 0, size.width, size.height});
  const auto cells = mergedLogoCells(size, logos.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (logos[i] && !logos[i]->isNull()) c.drawImage(*logos[i], cells[i]);
  }
  return c.makeImage();
}

platform::Status mergedImageOfConv(const std::string& convId, const std::vector<std::shared_ptr<ui::Image>>& logos) {
  auto bgPath = StringUtil::getResPath("big_group_logo_bg", "png");
  if (!bgPath) return platform::Status::notFound("big_group_logo_bg.png is not in the build bundle");
  auto background = ui::Image::load(*bgPath);
  if (!background.ok()) return background.status();
  const ui::Image picture = drawMergedGroupLogo(*background, logos);
  if (picture.isNull()) return platform::Status::notFound("no merged logo was drawn");
  const std::string name = StringUtil::getDetailMergedGroupLogoName(convId.empty() ? std::nullopt
                                                                                    : std::optional<std::string>(convId));
  const std::string path = name.empty() ? std::string() : StringUtil::getMergedGroupLogoPathWithName(name);
  if (path.empty()) return platform::Status::invalidArgument("no logo file for this conversation id");
  auto jpeg = picture.encodeJpeg(1.0);
  if (!jpeg.ok()) return jpeg.status();
  return platform::atomicWrite(path, std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
}

}  // namespace foundation
