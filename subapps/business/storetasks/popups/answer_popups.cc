/*
 * Builds two answer popups over a shared frame, title and two-button bar: a text field with a
 * fold-out list of reasons, and a growing list of number fields. Button 0 removes the popup
 * without telling the delegate; button 1 hands the answer to a weakly held delegate and leaves the
 * popup on screen. Both are created through initWithFrame, because the tap handlers need a shared
 * owner that does not exist yet inside a constructor. Opening the reasons or adding a row changes
 * the popup's height, and the bar is moved along to stay below the content.
 */
#include "subapps/business/storetasks/popups/answer_popups.h"

#include <algorithm>

#include "platform/ui/animation.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/shortage_chain_records.h"

namespace business {

namespace ui = platform::ui;

namespace {

// The title takes 15 to 35, so content that starts at 50 stays clear of it.
constexpr double kPopupContentTop = 50;
constexpr double kPopupFieldHeight = 30;
constexpr double kReasonRowHeight = 35;
// Serves as the table's row height and as its first frame height, so the two agree while there is
// one row.
constexpr double kNumberRowHeight = 30;
constexpr double kPopupAnimation = 0.5;
const ui::Color kPopupLineColour = ui::Color::lightGrayColor();

ui::Rect withHeight(ui::Rect r, double h) { return ui::Rect(r.x(), r.y(), r.width(), h); }

}  // namespace

// ---- Shared body ----

AnswerPopupBase::AnswerPopupBase(ui::Rect frame, const std::string& title)
    : View(withHeight(frame, std::max(frame.height(), kMinimumHeight))) {
  // Read back from the view instead of the argument, because the height may have been raised to
  // kMinimumHeight. Later size changes start from this frame.
  closedFrame_ = this->frame();
  setBackgroundColor(ui::Color::whiteColor());
  setCornerRadius(5);
  setClipsToBounds(true);
  title_ = std::make_shared<ui::Label>(ui::Rect(0, 15, closedFrame_.width(), 20));
  title_->setText(title);
  title_->setTextAlignment(ui::TextAlignment::Center);
  title_->setFont(ui::Font::systemFont(13));
  title_->setTextColor(ui::Color::blackColor());
  title_->setBackgroundColor(ui::Color::clearColor());
  addSubview(title_);
}

// Must run once the popup is owned by a shared_ptr: weak_from_this() would be empty in the
// constructor and the buttons would do nothing.
void AnswerPopupBase::buildBar(double y) {
  const double w = closedFrame_.width();
  bar_ = std::make_shared<ui::View>(ui::Rect(0, y, w, kBarHeight));
  auto top = std::make_shared<ui::View>(ui::Rect(0, 0, w, 1));
  top->setBackgroundColor(kPopupLineColour);
  auto middle = std::make_shared<ui::View>(ui::Rect(w / 2, 0, 0.3, kBarHeight));
  middle->setBackgroundColor(kPopupLineColour);
  for (int i = 0; i < 2; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    // Each button takes half the width: with w = 300 they start at 0 and 150. They begin at y = 1,
    // just under the top line.
    button->setFrame(ui::Rect(i * w / 2, 1, w / 2, kBarHeight - 1));
    button->setTitle(cancelButtonTitles_[static_cast<std::size_t>(i)]);
    button->setTitleColor(ui::Color::blackColor());
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setTag(i);
    std::weak_ptr<View> weak = weak_from_this();
    onTap(*button, [weak, i] {
      if (auto self = std::static_pointer_cast<AnswerPopupBase>(weak.lock())) self->barButtonTapped(i);
    });
    bar_->addSubview(button);
    buttons_.push_back(button);
  }
  // The lines are added after the buttons, so they are drawn over them.
  bar_->addSubview(top);
  bar_->addSubview(middle);
  addSubview(bar_);
}

// Both handlers are empty, so a touch on the popup's own surface is not passed on from here.
void AnswerPopupBase::touchesBegan(const ui::TouchList&) {}
void AnswerPopupBase::touchesEnded(const ui::TouchList&) {}

// ---- XDS_View ----

XDS_View::XDS_View(ui::Rect frame, const std::string& title) : AnswerPopupBase(frame, title) {}

std::shared_ptr<XDS_View> XDS_View::initWithFrame(ui::Rect frame, const std::string& title) {
  std::shared_ptr<XDS_View> v(new XDS_View(frame, title));
  const double w = v->closedFrame_.width();
  v->textField_ = std::make_shared<ui::TextField>();
  // The field ends where the arrow begins: with w = 300 it spans 20 to 270 and the arrow 270 to
  // 300.
  v->textField_->setFrame(ui::Rect(20, kPopupContentTop, w - 50, kPopupFieldHeight));
  v->textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  v->textField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(v));
  v->addSubview(v->textField_);
  v->arrow_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  v->arrow_->setFrame(ui::Rect(w - 30, kPopupContentTop, 30, 30));
  v->arrow_->setBackgroundImage(subAppImage("thin-down-arrow.png"));
  std::weak_ptr<XDS_View> weak = v;
  onTap(*v->arrow_, [weak] {
    if (auto self = weak.lock()) self->arrowTapped();
  });
  v->addSubview(v->arrow_);
  v->buildBar(kPopupContentTop + kPopupFieldHeight + 15);
  // Has to follow buildBar(), which creates the bar. closeList() puts the bar back to this frame.
  v->closedBar_ = v->buttonBar().frame();
  return v;
}

bool XDS_View::isListOpen() const { return list_ && list_->frame().height() >= 1; }

void XDS_View::arrowTapped() {
  // Ends typing first, so that the keyboard and the list are not open together;
  // textFieldDidBeginEditing keeps the same rule from the other side.
  textField_->endEditing(true);
  if (isListOpen()) {
    closeList();
  } else {
    openList();
  }
}

void XDS_View::openList() {
  const double w = closedFrame_.width();
  // The rows are built at the first opening and reused afterwards, so dataArray_ must be filled
  // before then; a later change would not alter the rows shown.
  if (!list_) {
    // 30 + 65 = 95 is also the closed bar's top, 50 + 30 + 15, so the list unfolds exactly where
    // the bar was.
    list_ = std::make_shared<ui::ScrollView>(ui::Rect(0, kPopupFieldHeight + 65, w, 0));
    list_->setBackgroundColor(ui::Color::whiteColor());
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
      auto row = std::make_shared<ui::Button>(ui::ButtonType::Custom);
      row->setFrame(ui::Rect(0, kReasonRowHeight * static_cast<double>(i), w, kReasonRowHeight));
      row->setBackgroundImage(subAppImage("choose_button.png"));
      row->setTitle(dataArray_[i]);
      row->setTitleColor(ui::Color::grayColor());
      row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
      row->setTitleEdgeInsets(ui::EdgeInsets{0, 20, 0, 0});
      std::weak_ptr<XDS_View> weak = std::static_pointer_cast<XDS_View>(shared_from_this());
      onTap(*row, [weak, i] {
        if (auto self = weak.lock()) self->pick(i);
      });
      list_->addSubview(row);
      rows_.push_back(row);
    }
    // The content height covers all rows, 140 for four of them, and the list scrolls when its
    // visible height is smaller.
    list_->setContentSize(ui::Size{w, kReasonRowHeight * static_cast<double>(dataArray_.size())});
    addSubview(list_);
  }
  const double grow = reasonListHeight(dataArray_.size());
  // The new frames are worked out from the closed ones, not the current ones, so repeated opening
  // does not add up. Bar and popup move by the same amount.
  const ui::Rect closed = closedFrame_, bar = closedBar_;
  ui::ScrollView* list = list_.get();
  ui::View* barView = &buttonBar();
  ui::animate(kPopupAnimation, [this, list, barView, closed, bar, grow, w] {
    list->setFrame(ui::Rect(0, kPopupFieldHeight + 65, w, grow));
    barView->setFrame(ui::Rect(bar.x(), bar.y() + grow, bar.width(), bar.height()));
    setFrame(withHeight(closed, closed.height() + grow));
  });
  arrow_->setBackgroundImage(subAppImage("thin-up-arrow.png"));
}

void XDS_View::closeList() {
  // Nothing to fold before the first opening. Closing sets the height to 0 but keeps the list and
  // its rows for the next time.
  if (!list_) return;
  const ui::Rect closed = closedFrame_, bar = closedBar_;
  ui::ScrollView* list = list_.get();
  ui::View* barView = &buttonBar();
  ui::animate(kPopupAnimation, [this, list, barView, closed, bar] {
    list->setFrame(withHeight(list->frame(), 0));
    barView->setFrame(bar);
    setFrame(closed);
  });
  arrow_->setBackgroundImage(subAppImage("thin-down-arrow.png"));
}

void XDS_View::pick(std::size_t row) {
  // A row beyond the data is ignored and leaves list and text as they are. A valid pick just fills
  // the field; the answer goes out with the confirm button.
  if (row >= dataArray_.size()) return;
  closeList();
  textField_->setText(dataArray_[row]);
}

void XDS_View::textFieldDidBeginEditing(ui::TextField&) {
  if (isListOpen()) closeList();
}

bool XDS_View::textFieldShouldReturn(ui::TextField& field) {
  field.endEditing(true);
  return true;
}

void XDS_View::barButtonTapped(int index) {
  if (index == 0) {
    removeFromSuperview();
    return;
  }
  textField_->endEditing(true);
  // Holds the answer in a local, so it stays valid if the delegate removes the popup during the
  // call.
  const std::string text = textField_->text();
  if (auto d = delegate_.lock()) d->xdsViewButtonClickAtIndex(index, text);
}

// ---- YDS_ViewCell ----

YDS_ViewCell::YDS_ViewCell() : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  textField_ = std::make_shared<ui::TextField>();
  textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  // A default that cellForRow replaces with the popup's own rowPlaceholder_.
  textField_->setPlaceholder("请输入单号");
  textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  plus_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  plus_->setImage(subAppImage("plus.png"));
  minus_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  minus_->setImage(subAppImage("minus.png"));
  contentView().addSubview(textField_);
  contentView().addSubview(plus_);
  contentView().addSubview(minus_);
}

void YDS_ViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // With w = 300 the field spans 20 to 220, plus 230 to 253 and minus 265 to 288.
  textField_->setFrame(ui::Rect(20, 3, w - 100, 23));
  plus_->setFrame(ui::Rect(w - 70, 3, 23, 23));
  minus_->setFrame(ui::Rect(w - 35, 3, 23, 23));
}

// ---- YDS_View ----

YDS_View::YDS_View(ui::Rect frame, const std::string& title) : AnswerPopupBase(frame, title) {}

std::shared_ptr<YDS_View> YDS_View::initWithFrame(ui::Rect frame, const std::string& title) {
  std::shared_ptr<YDS_View> v(new YDS_View(frame, title));
  const double w = v->closedFrame_.width();
  v->table_ = std::make_shared<ui::TableView>(ui::Rect(0, kPopupContentTop, w, kNumberRowHeight),
                                              ui::TableViewStyle::Plain);
  v->table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  v->table_->setScrollEnabled(false);
  v->table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(v));
  v->table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(v));
  v->addSubview(v->table_);
  v->buildBar(kPopupContentTop + kNumberRowHeight + 15);
  return v;
}

void YDS_View::setEntry(std::size_t row, const std::string& text) {
  // Updates the stored text without a reload, so the field being typed in is not redrawn.
  if (row < tableArray_.size()) tableArray_[row] = text;
}

void YDS_View::plus(std::size_t row) {
  // An empty row cannot add another: ["A"] becomes ["A", ""], and plus on the new row does nothing
  // until it is filled.
  if (row >= tableArray_.size() || tableArray_[row].empty()) return;
  if (tableArray_.back().empty()) {
    // An empty row already waits at the end: nothing to add.
    if (tableArray_.size() > 1 && !tableArray_[tableArray_.size() - 2].empty()) table_->reloadData();
    return;
  }
  tableArray_.emplace_back();
  table_->reloadData();
  applyHeight();
}

void YDS_View::minus(std::size_t row) {
  // The last remaining row cannot be removed, because plus() and barButtonTapped() read back(),
  // which needs at least one entry.
  if (tableArray_.size() <= 1 || row >= tableArray_.size()) return;
  tableArray_.erase(tableArray_.begin() + static_cast<std::ptrdiff_t>(row));
  // The reload also renews the row numbers held by the cells' handlers: after minus(1) on ["A",
  // "B", "C"], "C" is row 1.
  table_->reloadData();
  applyHeight();
}

void YDS_View::applyHeight() {
  const std::size_t n = tableArray_.size();
  const double tableHeight = numberListTableHeight(n);
  const ui::Rect t = table_->frame();
  table_->setFrame(withHeight(t, tableHeight));
  table_->setScrollEnabled(n > 5);
  const ui::Rect bar = buttonBar().frame();
  buttonBar().setFrame(ui::Rect(bar.x(), t.y() + tableHeight + 15, bar.width(), bar.height()));
  // Adds just the growth beyond kMinimumHeight, so a popup created 20 taller than that keeps its
  // extra 20.
  setFrame(withHeight(frame(), closedFrame_.height() + (numberListPopupHeight(n) - kMinimumHeight)));
}

void YDS_View::barButtonTapped(int index) {
  if (index == 0) {
    removeFromSuperview();
    return;
  }
  endEditing(true);
  // An empty last row blocks the confirm unless allnewProduct_ is set; ["A", ""] is then held back
  // too, although its first row is filled.
  if (tableArray_.back().empty() && allnewProduct_.empty()) return;
  if (auto d = delegate_.lock()) d->ydsViewButtonClickAtIndex(index, tableArray_);
}

std::size_t YDS_View::numberOfRows(ui::TableView&, std::size_t) { return tableArray_.size(); }

double YDS_View::heightForRow(ui::TableView&, ui::IndexPath) { return kNumberRowHeight; }

std::shared_ptr<ui::TableViewCell> YDS_View::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<YDS_ViewCell>(table.dequeueReusableCell(YDS_ViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<YDS_ViewCell>();
  const std::size_t row = path.row;
  cell->textField().setText(row < tableArray_.size() ? tableArray_[row] : "");
  cell->textField().setPlaceholder(rowPlaceholder_);
  std::weak_ptr<YDS_View> weak = std::static_pointer_cast<YDS_View>(shared_from_this());
  // A reused row's field and buttons act for the row it shows now.
  cell->textField().removeTarget(nullptr, ui::kControlEventEditingChanged);
  // Captures the popup weakly, so its cells do not keep it alive. Without the removal above,
  // typing in a reused cell would also write to the row it showed before.
  cell->textField().addTarget(nullptr, ui::kControlEventEditingChanged, [weak, row](ui::Control& c, ui::ControlEvent) {
    if (auto self = weak.lock()) self->setEntry(row, static_cast<ui::TextField&>(c).text());
  });
  retap(cell->plusButton(), [weak, row] {
    if (auto self = weak.lock()) self->plus(row);
  });
  retap(cell->minusButton(), [weak, row] {
    if (auto self = weak.lock()) self->minus(row);
  });
  return cell;
}

}  // namespace business
