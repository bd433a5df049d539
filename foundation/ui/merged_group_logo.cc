/*
 * Composes up to four member logos into one group picture, either as an image written to the
 * conversation's logo file or as live tiles inside a logo view. Both take their arrangement from
 * mergedLogoRows and their rectangles from mergedLogoCells, so a change there alters the file and
 * the screen alike. On screen, addTo has to run before fill, which finds the grid by its tag and
 * does nothing without one.
 */
#include "foundation/ui/merged_group_logo.h"

#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/user_display_util.h"
#include "platform/files.h"
#include "platform/ui/drawing.h"
#include "platform/ui/image_view.h"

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
  // The 4.5 is three strips of 1.5: left, middle and right. On a background 100 wide a cell is
  // 47.75 wide and the two columns start at 1.5 and 50.75, which leaves 1.5 between them.
  const float cw = (w - kGap) / 2;
  const float ch = (h - kGap) / 2;
  const auto rows = mergedLogoRows(count);
  // Sized by the count even when no rows come back, so drawMergedGroupLogo can use one index for
  // cells and logos; five logos give five default rectangles.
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
  // Encoding finishes before the write starts, so a failed encode leaves an earlier logo file as
  // it was.
  auto jpeg = picture.encodeJpeg(1.0);
  if (!jpeg.ok()) return jpeg.status();
  return platform::atomicWrite(path, std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
}

}  // namespace foundation

namespace foundation::GroupLogoGrid {

namespace ui = platform::ui;

void addTo(ui::View& logoView) {
  const ui::Size size = logoView.frame().size;
  auto grid = std::make_shared<ui::ImageView>(StringUtil::getImageByResName("group_logo_bg"));
  // The grid takes its size here once and fill lays the tiles out by it, so the logo view's frame
  // has to be set first.
  grid->setFrame(ui::Rect(0, 0, size.width, size.height));
  grid->setTag(kGridTag);
  grid->setHidden(true);
  const double w = (size.width - 4.5) / 2, h = (size.height - 4.5) / 2;
  for (int tag : {11, 12, 21, 22}) {
    auto tile = std::make_shared<ui::ImageView>(ui::Rect(0, 0, w, h));
    tile->setTag(tag);
    tile->setHidden(true);
    grid->addSubview(tile);
  }
  logoView.addSubview(grid);
}

void fill(ui::View& logoView, bool isGroup, const std::vector<std::shared_ptr<ui::Image>>& memberLogos) {
  ui::View* grid = nullptr;
  for (const auto& sub : logoView.subviews()) {
    if (sub->tag() == kGridTag) grid = sub.get();
  }
  if (!grid) return;
  // Hidden before the group check, so a view reused for a single person stops showing its old
  // grid.
  grid->setHidden(true);
  if (!isGroup) return;
  if (auto* picture = dynamic_cast<ui::ImageView*>(&logoView)) picture->setImage(ui::Image());
  if (auto* sub = UserDisplayUtil::getSubLogoFromLogoView(logoView)) sub->setImage(ui::Image());
  grid->setHidden(false);
  // The tiles are all hidden first because a reused view may have shown more members than it does
  // now.
  for (int tag : {11, 12, 21, 22}) grid->viewWithTag(tag)->setHidden(true);

  const auto rows = mergedLogoRows(memberLogos.size());
  const auto frames = mergedLogoCells(grid->frame().size, memberLogos.size());
  std::size_t member = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i, ++member) {
      // The tag is the row times ten plus the column, both counted from 1: three members fill
      // tiles 11, 21 and 22, and 12 stays hidden.
      auto* tile = dynamic_cast<ui::ImageView*>(grid->viewWithTag(static_cast<int>(r * 10 + 11 + i)));
      if (!tile) continue;
      tile->setFrame(frames[member]);
      tile->setHidden(false);
      const auto& logo = memberLogos[rows[r][i]];
      if (logo && !logo->isNull()) tile->setImage(*logo);
    }
  }
}

}  // namespace foundation::GroupLogoGrid
