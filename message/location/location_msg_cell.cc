/*
 * Builds the view tree of a location row once, in the constructor. Frames for the map and the
 * address label, and their content, are left to the code that renders the message, which can find
 * the views by tag.
 */
#include "message/location/location_msg_cell.h"

#include <utility>

#include "chat/render/irregular_view.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"

namespace message {
namespace {

namespace ui = platform::ui;
using chat::newTagged;
namespace msgtag = chat::msgtag;

constexpr double kAddressFontSize = 13;
constexpr double kAddressBackgroundAlpha = 0.5;

}  // namespace

LocationMsgCell::LocationMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ParentMsgCell(style, std::move(reuseIdentifier)) {
  addCommonView(*this);
  auto map = newTagged<chat::IrregularView>(msgtag::kLocation);
  map->setContentMode(ui::ContentMode::ScaleAspectFit);

  auto address = newTagged<ui::Label>(msgtag::kLocationAddress);
  address->setFont(ui::Font::systemFont(kAddressFontSize));
  address->setTextColor(ui::Color::whiteColor());
  address->setBackgroundColor(ui::Color::blackColor().withAlpha(kAddressBackgroundAlpha));
  map->addSubview(address);

  auto spinner = newTagged<ui::ActivityIndicatorView>(msgtag::kLocationSpinner, ui::ActivityIndicatorStyle::Gray);
  spinner->setFrame(ui::Rect(ui::Point{0, 0}, spinner->sizeThatFits(ui::Size{})));
  map->addSubview(spinner);

  // addCommonView has to run first, since the body is looked up by its tag; without a body the map
  // and its subviews are attached nowhere.
  if (ui::View* body = contentView().viewWithTag(msgtag::kBody)) body->addSubview(map);
}

}  // namespace message
