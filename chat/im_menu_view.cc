/*
 * Builds a row of entry buttons and animates a list of second-level titles up from the tapped one.
 * A tap reaches btnHandler, which asks the delegate for the entry's titles and then either fills
 * and raises the list or hands the entry back to the delegate as a command. The list and its
 * pointer image sit in a container inside the display view, not inside the bar, so setDisplayView
 * must have run before a list can appear. Taps, row choices and animation ends share the selected
 * index, the current titles and a serial number that tells a finished animation whether it is
 * still the newest.
 */
#include "chat/im_menu_view.h"

#include <utility>

#include "foundation/ui/drop_up_menu.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace chat {

namespace ui = platform::ui;

namespace {

constexpr const char* kMenuBarCellId = "IM_GWDropUpCell";
constexpr double kMenuBarSeparatorWidth = 0.5;
// The bar area and the input bar: brought over the table before a list opens.
constexpr double kMenuBarAreaHeight = 50;
// Compared for exact equality with subview heights in showItemTableAtIndex, so a view of any other
// height is not raised there.
constexpr double kMenuBarFooterHeight = 310;

ui::Color menuBarGrey(double white255) { return ui::Color::rgb255(white255, white255, white255); }

}  // namespace

// The list's data source and delegate (the table holds them weakly).
class IM_MenuView::ListSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  // Keeps a plain reference to the bar; the bar's destructor detaches this source from the table
  // for that reason.
  explicit ListSource(IM_MenuView& bar) : bar_(bar) {}

  std::size_t numberOfRows(ui::TableView&, std::size_t) override { return bar_.upTableItems_.size(); }
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kMenuBarRowHeight; }

  // Cells are recycled, so width, title and line visibility are set again on each call. A row
  // beyond the titles gets an empty text instead of an out-of-range read.
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override {
    auto cell = std::dynamic_pointer_cast<foundation::IM_GWDropUpCell>(table.dequeueReusableCell(kMenuBarCellId));
    if (!cell) cell = std::make_shared<foundation::IM_GWDropUpCell>(kMenuBarCellId);
    ui::Rect frame = cell->frame();
    if (bar_.subItemBackGroundView_) frame.size.width = bar_.subItemBackGroundView_->frame().width();
    cell->setFrame(frame);
    foundation::UIAdapterUtil::customSelectBackgroundOfCell(*cell);
    cell->setBackgroundColor(ui::Color::clearColor());
    const std::size_t row = indexPath.row;
    cell->nameLabel().setText(row < bar_.upTableItems_.size() ? bar_.upTableItems_[row] : std::string());
    // The last row has no line below it: with 3 titles that is row 2, as 2 + 1 == 3. Adding to row
    // avoids the unsigned wrap that size() - 1 would give on an empty list.
    cell->lineImageView().setHidden(row + 1 == bar_.upTableItems_.size());
    return cell;
  }

  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override {
    table.deselectRow(indexPath, false);
    bar_.selectRow(indexPath.row);
  }

 private:
  IM_MenuView& bar_;
};

IM_MenuView::IM_MenuView() : IM_MenuView(ui::Rect()) {}

IM_MenuView::IM_MenuView(const ui::Rect& frame) : ui::View(frame), listSource_(std::make_shared<ListSource>(*this)) {
  setBackgroundColor(menuBarGrey(200));
}

IM_MenuView::~IM_MenuView() {
  // The list lives in the display view; it must not outlive its source.
  if (itemTableView_) {
    itemTableView_->setDataSource({});
    itemTableView_->setDelegate({});
  }
  if (subItemBackGroundView_) subItemBackGroundView_->removeFromSuperview();
}

void IM_MenuView::setBottomItems(std::vector<std::string> titles) { setBottomItems(std::move(titles), kMenuBarListIcon); }

// Takes all subviews off the bar before adding the new ones, so a view added to the bar from
// elsewhere is lost on a rebuild.
void IM_MenuView::setBottomItems(std::vector<std::string> titles, const std::string& leftImageName) {
  bottomItems_ = std::move(titles);
  const std::vector<std::shared_ptr<ui::View>> old = subviews();
  for (const auto& view : old) view->removeFromSuperview();
  const std::size_t n = bottomItems_.size();
  // With no titles the bar stays empty; going on would wrap n - 1 and divide by zero.
  if (n == 0) return;
  const double W = bounds().width();
  const double H = bounds().height();
  // For W = 320 and 3 titles, w = (320 - 1) / 3 = 106.33 and pitch = 106.83, so the last button
  // starts at 213.67 and ends exactly at 320.
  const double w = (W - static_cast<double>(n - 1) * kMenuBarSeparatorWidth) / static_cast<double>(n);
  const double pitch = w + kMenuBarSeparatorWidth;
  // The pressed look: a light-grey view drawn once.
  ui::View pressed(ui::Rect(0, 0, 100, 60));
  pressed.setBackgroundColor(ui::Color::lightGrayColor());
  const ui::Image pressedImage = convertViewToImage(pressed);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = pitch * static_cast<double>(i);
    auto line = std::make_shared<ui::ImageView>(ui::Rect(x, 0.5, 1, H - 0.5));
    line->setBackgroundColor(menuBarGrey(202));
    addSubview(line);
    auto button = btnWithTitle(bottomItems_[i], leftImageName);
    button->setFrame(ui::Rect(x, 0.5, w, H - 0.5));
    button->titleLabel().setFont(ui::Font::systemFont(13));
    // Replaces the grey set by btnWithTitle; the separator lies under the button's left edge and
    // would be covered by an opaque background.
    button->setBackgroundColor(ui::Color::clearColor());
    button->setTag(kMenuBarItemTagBase + static_cast<int>(i));
    button->setBackgroundImage(pressedImage, ui::kControlStateHighlighted);
    addSubview(button);
  }
}

std::shared_ptr<ui::Button> IM_MenuView::btnWithTitle(const std::string& title, const std::string& leftImageName) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setTitle(title);
  button->setTitleColor(ui::Color::darkGrayColor());
  button->titleLabel().setFont(ui::Font::systemFont(15));
  button->setTintColor(ui::Color::lightGrayColor());
  button->setImage(foundation::StringUtil::getImageByResName(leftImageName));
  button->setBackgroundColor(menuBarGrey(250));
  // The bar owns the button and the button owns this action, so a strong pointer here would keep
  // the bar alive in a cycle. Locking it for the call keeps the bar alive while the handler runs.
  std::weak_ptr<ui::View> weak = weak_from_this();
  button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& control, ui::ControlEvent) {
    auto self = std::dynamic_pointer_cast<IM_MenuView>(weak.lock());
    if (auto* pressedButton = dynamic_cast<ui::Button*>(&control); self && pressedButton) self->btnHandler(*pressedButton);
  });
  return button;
}

// A plain entry is recorded as selected when it runs. Tapping it again takes the first branch: the
// empty list cannot open, the command runs once more and the selection returns to -1, so a third
// tap asks the delegate for titles again.
void IM_MenuView::btnHandler(ui::Button& button) {
  const std::int64_t index = button.tag() - kMenuBarItemTagBase;
  auto d = delegate();
  if (index == selectedBottomIndex_) {
    // Must come before the reset below, because opening reads selectedBottomIndex_.
    setItemTableViewHidden(!itemTableViewHidden_);
    if (upTableItems_.empty() && d) d->clickOrKeyAction(static_cast<int>(index));
    selectedBottomIndex_ = -1;
    return;
  }
  std::optional<std::vector<std::string>> items;
  if (d) items = d->upMenuItemsAtBottomIndex(static_cast<int>(index));
  // No delegate, no value and an empty vector all end up as an empty list, which marks the entry
  // as a plain command.
  upTableItems_ = items.value_or(std::vector<std::string>());
  if (!upTableItems_.empty()) {
    ensureList();
    itemTableView_->reloadData();
    showItemTableAtIndex(index);
    return;
  }
  // Closing sets the selection to -1, so the new index has to be stored after it.
  if (itemTableShown()) hiddenItemTable();
  selectedBottomIndex_ = index;
  // The delegate may rebuild the bar; it is done with this button then.
  if (d) d->clickOrKeyAction(static_cast<int>(index));
}

void IM_MenuView::setItemTableViewHidden(bool hidden) {
  if (hidden) {
    hiddenItemTable();
  } else {
    showItemTableAtIndex(selectedBottomIndex_);
  }
}

// Creates the table once; later calls return at once. The table may exist before there is a
// container, in which case setDisplayView attaches it.
void IM_MenuView::ensureList() {
  if (itemTableView_) return;
  auto table = std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain);
  table->setDataSource(listSource_);
  table->setDelegate(listSource_);
  table->setBounces(false);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setCornerRadius(6);
  table->setClipsToBounds(true);
  table->setBorderWidth(0.5);
  table->setBorderColor(menuBarGrey(200));
  table->setBackgroundColor(ui::Color::rgb255(239, 243, 237));
  table->registerClass(kMenuBarCellId, [] { return std::make_shared<foundation::IM_GWDropUpCell>(kMenuBarCellId); });
  itemTableView_ = table;
  if (subItemBackGroundView_) subItemBackGroundView_->insertSubview(itemTableView_, 0);
}

// A null view only clears the display: lists then do not open, and hiddenItemTable finishes
// without animating.
void IM_MenuView::setDisplayView(std::shared_ptr<ui::View> view) {
  displayView_ = view;
  if (!view) return;
  ensureList();
  if (!subItemBackGroundView_) {
    subItemBackGroundView_ = std::make_shared<ui::View>(ui::Rect());
    subItemBackGroundView_->setBackgroundColor(ui::Color::clearColor());
    backgroundImageView_ =
        std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName(kMenuBarListPointer));
  }
  // The superview checks keep repeated calls from adding a view twice. On first setup the table
  // goes in before the pointer image, which overlaps the table's lower edge by half a point.
  if (itemTableView_->superview() != subItemBackGroundView_.get()) subItemBackGroundView_->addSubview(itemTableView_);
  if (backgroundImageView_->superview() != subItemBackGroundView_.get()) {
    subItemBackGroundView_->addSubview(backgroundImageView_);
  }
  if (subItemBackGroundView_->superview() != view.get()) view->addSubview(subItemBackGroundView_);
}

void IM_MenuView::showItemTableAtIndex(std::int64_t index) {
  const std::size_t c = upTableItems_.size();
  auto display = displayView_.lock();
  if (c == 0 || index < 0 || !display || !subItemBackGroundView_) return;
  const double n = static_cast<double>(std::max<std::size_t>(bottomItems_.size(), 1));
  const double W = bounds().width();
  // Column width with one-point gaps at both ends and between entries. For W = 280 and 3 entries,
  // k = 276 / 3 = 92, and entry 1 gets x = 1 * 93 + 41 = 134.
  const double k = (W - (n + 1)) / n;
  // The bar sits 40 points from the input bar's left edge.
  const double x = static_cast<double>(index) * (k + 1) + 41;
  const double D = display->bounds().height();
  const double B = bounds().height();
  const double listHeight = kMenuBarRowHeight * static_cast<double>(c);
  const std::vector<std::shared_ptr<ui::View>> shown = display->subviews();
  for (const auto& view : shown) {
    const double h = view->frame().height();
    if (h == kMenuBarAreaHeight || h == kMenuBarFooterHeight) display->bringSubviewToFront(view.get());
  }
  // Raised last, so the container ends up above the views brought forward in the loop.
  display->bringSubviewToFront(subItemBackGroundView_.get());
  // Start position of the rise. With D = 568, B = 50 and 3 rows (120 high) it moves from y = 488
  // to 568 - 50 - 120 - 70 + 64 = 392, leaving the list's lower edge at 512, 6 points above D - B.
  subItemBackGroundView_->setFrame(ui::Rect(x, D - 80, k, listHeight + 10));
  itemTableView_->setFrame(ui::Rect(0, 0, k, listHeight));
  const ui::Size pointer = backgroundImageView_->image().size();
  backgroundImageView_->setFrame(ui::Rect(k / 2 - pointer.width / 2, listHeight - 0.5, pointer.width, pointer.height));
  // A later open or close bumps the serial again, so this animation's end then changes nothing.
  const std::uint64_t serial = ++animationSerial_;
  opening_ = true;
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto container = subItemBackGroundView_;
  ui::animate(
      kMenuBarOpenSeconds,
      [&] { container->setFrame(ui::Rect(x, D - B - listHeight - 70 + 64, k, listHeight + 10)); },
      [weak, serial, index](bool) {
        auto self = std::dynamic_pointer_cast<IM_MenuView>(weak.lock());
        if (!self || serial != self->animationSerial_) return;
        self->opening_ = false;
        // Selection and open state change only once the rise has ended; until then opening_ alone
        // makes itemTableShown true.
        self->selectedBottomIndex_ = index;
        self->itemTableViewHidden_ = false;
      });
}

// The selection drops at once, but itemTableViewHidden_ turns true only when the slide ends, so a
// closing list that had fully opened still counts as shown. Without a container or display there
// is nothing to slide and the state is set directly.
void IM_MenuView::hiddenItemTable() {
  selectedBottomIndex_ = -1;
  opening_ = false;
  auto display = displayView_.lock();
  if (!subItemBackGroundView_ || !display) {
    itemTableViewHidden_ = true;
    return;
  }
  const double D = display->bounds().height();
  const std::uint64_t serial = ++animationSerial_;
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto container = subItemBackGroundView_;
  ui::animate(
      kMenuBarCloseSeconds,
      [&] {
        ui::Rect frame = container->frame();
        frame.origin.y = D;
        container->setFrame(frame);
      },
      [weak, serial](bool) {
        auto self = std::dynamic_pointer_cast<IM_MenuView>(weak.lock());
        if (!self || serial != self->animationSerial_) return;
        self->itemTableViewHidden_ = true;
      });
}

// Detaches the table but keeps the object; the next setDisplayView with a view attaches it again.
void IM_MenuView::removeSubMenuViews() {
  if (itemTableView_) itemTableView_->removeFromSuperview();
}

void IM_MenuView::selectRow(std::size_t row) {
  if (row >= upTableItems_.size()) return;
  // Copied before the delegate runs, and the delegate is told before the close resets the
  // selection. Row 2 under entry 1 arrives as (2, 1).
  const std::int64_t entry = selectedBottomIndex_;
  if (auto d = delegate()) d->selectedUpMenuItemAtIndex(static_cast<int>(row), static_cast<int>(entry));
  hiddenItemTable();
}

ui::TableView* IM_MenuView::itemTableView() const { return itemTableView_.get(); }

// The tag lookup is not const, hence the cast; an index without a button yields null.
ui::Button* IM_MenuView::itemButton(std::size_t index) const {
  return dynamic_cast<ui::Button*>(
      const_cast<IM_MenuView*>(this)->viewWithTag(kMenuBarItemTagBase + static_cast<int>(index)));
}

ui::Image IM_MenuView::convertViewToImage(const ui::View& view) {
  ui::Context context(view.bounds().size);
  view.renderInContext(context);
  return context.makeImage();
}

}  // namespace chat
