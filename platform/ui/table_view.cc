/*
 * Shows a data source's rows as recycled cells inside a scroll view. Heights are gathered into
 * sections_, a model of running totals rebuilt on demand when modelValid_ is false; layout
 * searches it for the rows in view, queues cells that left and asks for those that entered.
 * Batched changes are checked against the data source, which must already hold the new data, and
 * then cells, selection and cached heights move to their new paths. Cells report touches to the
 * table, which decides on selection and on the single row, swipedRow_, whose action buttons are
 * open.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch.h"

namespace platform::ui {
namespace {

constexpr double kCellMargin = 15;
constexpr double kEditControlWidth = 38;
constexpr double kIndexStripWidth = 15;
constexpr Color kSelectedBackground = Color::rgb255(217, 217, 217);
constexpr Color kDetailGrey = Color::rgb255(142, 142, 147);
constexpr Color kChevronGrey = Color::rgb255(199, 199, 204);
constexpr Color kDeleteRed = Color::rgb255(255, 59, 48);
constexpr Color kPlainHeaderColor = Color::rgb255(247, 247, 247);
constexpr Color kGroupedBackground = Color::rgb255(239, 239, 244);

// Counts the entries strictly below value; the vector must be sorted.
std::size_t countBelow(const std::vector<std::size_t>& sorted, std::size_t value) {
  return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

// Delegates may answer with NaN, infinity or a negative number. All become 0, which keeps the
// running totals ascending, as the binary searches need.
double saneHeight(double h) { return std::isfinite(h) && h > 0 ? h : 0.0; }

// Where an old index lands after removing `deleted` (old indices) and then
// adding `inserted` (new indices), both sorted.
std::size_t remapIndex(std::size_t index, const std::vector<std::size_t>& deleted,
                       const std::vector<std::size_t>& inserted) {
  // The index itself must not be a deleted one. For index 5 with 1 and 3 deleted this gives 3;
  // inserting 0 moves it to 4 and inserting 4 moves it to 5. The insertions must come in ascending
  // order, since each is compared with the index as already shifted.
  std::size_t i = index - countBelow(deleted, index);
  for (std::size_t ins : inserted)
    if (ins <= i) ++i;
  return i;
}

}  // namespace

// ---- Cell glyphs -----------------------------------------------------------------------

// The accessory marks and the editing controls, drawn rather than pictured.
class TableViewCell::Glyph : public View {
 public:
  enum class Kind { Disclosure, Checkmark, Detail, EditDelete, EditCheck };
  // Glyphs take no touches themselves. They fall through to the cell, which tells the controls
  // apart by where the touch began.
  explicit Glyph(Kind kind) : kind(kind) {
    setUserInteractionEnabled(false);
    setOpaque(false);
  }
  Kind kind;
  // Read by the EditCheck kind alone; the cell sets it from its selected state.
  bool on = false;

  void drawRect(Context& c, const Rect& r) const override {
    const Point m{r.midX(), r.midY()};
    c.setLineCap(LineCap::Round);
    c.setLineJoin(LineJoin::Round);
    switch (kind) {
      case Kind::Disclosure:
      case Kind::Detail: {
        // The chevron's tip sits 4 points in from the right edge. Detail draws its circled mark
        // first and then the same chevron.
        double chevronX = r.maxX() - 4;
        if (kind == Kind::Detail) {
          const Rect circle(r.x() + 2, m.y - 11, 22, 22);
          c.setStrokeColor(tintColor());
          c.setLineWidth(1);
          Path p;
          p.addEllipse(circle);
          c.strokePath(p);
          c.setFillColor(tintColor());
          c.fillRect(Rect(circle.midX() - 1, circle.midY() - 3, 2, 8));
          c.fillEllipse(Rect(circle.midX() - 1.25, circle.midY() - 7, 2.5, 2.5));
        }
        Path chevron;
        chevron.moveTo({chevronX - 6, m.y - 6.5});
        chevron.lineTo({chevronX, m.y});
        chevron.lineTo({chevronX - 6, m.y + 6.5});
        c.setStrokeColor(kChevronGrey);
        c.setLineWidth(2);
        c.strokePath(chevron);
        break;
      }
      case Kind::Checkmark: {
        Path check;
        check.moveTo({m.x - 7, m.y});
        check.lineTo({m.x - 2, m.y + 5});
        check.lineTo({m.x + 7, m.y - 6});
        c.setStrokeColor(tintColor());
        c.setLineWidth(2);
        c.strokePath(check);
        break;
      }
      case Kind::EditDelete: {
        c.setFillColor(kDeleteRed);
        c.fillEllipse(Rect(m.x - 11, m.y - 11, 22, 22));
        c.setFillColor(Color::whiteColor());
        c.fillRect(Rect(m.x - 6, m.y - 1, 12, 2));
        break;
      }
      case Kind::EditCheck: {
        const Rect circle(m.x - 11, m.y - 11, 22, 22);
        if (on) {
          c.setFillColor(tintColor());
          c.fillEllipse(circle);
          Path check;
          check.moveTo({m.x - 5, m.y});
          check.lineTo({m.x - 1.5, m.y + 3.5});
          check.lineTo({m.x + 5, m.y - 4});
          c.setStrokeColor(Color::whiteColor());
          c.setLineWidth(1.5);
          c.strokePath(check);
        } else {
          Path p;
          // Inset by half the line width, so the 1-point ring stays within the same 22 points as
          // the filled circle.
          p.addEllipse(insetBy(circle, 0.5, 0.5));
          c.setStrokeColor(kChevronGrey);
          c.setLineWidth(1);
          c.strokePath(p);
        }
        break;
      }
    }
  }
};

// ---- Cell --------------------------------------------------------------------------------

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, kDefaultRowHeight)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::whiteColor());
  // Added first so that it lies behind the content, and hidden until the cell is selected or
  // highlighted.
  selectedBackgroundView_ = std::make_shared<View>();
  selectedBackgroundView_->setBackgroundColor(kSelectedBackground);
  selectedBackgroundView_->setHidden(true);
  addSubview(selectedBackgroundView_);
  contentView_ = std::make_shared<View>(bounds());
  addSubview(contentView_);
  separator_ = std::make_shared<View>();
  separator_->setBackgroundColor(Color::rgb255(200, 199, 204));
  separator_->setUserInteractionEnabled(false);
  addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

// The label is made on first use, so a cell that never asks for one has none and layout skips it.
// Calling this merely to look creates it.
Label& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Value2 ? 12 : 17));
    if (style_ == TableViewCellStyle::Value2) {
      textLabel_->setTextColor(tintColor());
      textLabel_->setTextAlignment(TextAlignment::Right);
    }
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    switch (style_) {
      case TableViewCellStyle::Subtitle:
        detailTextLabel_->setFont(Font::systemFont(12));
        break;
      case TableViewCellStyle::Value1:
        detailTextLabel_->setFont(Font::systemFont(17));
        detailTextLabel_->setTextColor(kDetailGrey);
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
      case TableViewCellStyle::Value2:
        detailTextLabel_->setFont(Font::systemFont(15));
        break;
      case TableViewCellStyle::Default:
        // This style shows no detail. The label is still made, because callers get a reference and
        // must be able to set text on it.
        detailTextLabel_->setHidden(true);
        break;
    }
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return *detailTextLabel_;
}

ImageView& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    // Inserted at the back of the content view, so labels made earlier stay in front.
    contentView_->insertSubview(imageView_, 0);
    setNeedsLayout();
  }
  return *imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  setNeedsLayout();
}

// A custom view takes precedence over the accessory type; passing null brings the type's glyph
// back at the next layout.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // Sits directly above the background view when there is one, else at the very back.
  if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
  // The new view arrives with its own hidden flag, so the current state has to be applied to it.
  updateSelectionLook();
  setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) {
  selected_ = selected;
  updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
  highlighted_ = highlighted;
  updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
  // While editing with multiple selection the check mark shows the state, so the grey background
  // stays hidden then.
  const bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None &&
                    !(editing_ && multiSelectEditing_);
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!show);
  if (editGlyph_) editGlyph_->on = selected_;
}

// Clears only selection, highlight and swipe buttons. Texts, pictures and accessories stay as they
// were, so the data source has to set them again for the new row.
void TableViewCell::prepareForReuse() {
  setSelected(false, false);
  setHighlighted(false, false);
  hideSwipeActions();
}

void TableViewCell::setIndentationLevel(int level) {
  indentationLevel_ = std::max(0, level);
  setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
  indentationWidth_ = width;
  setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& insets) {
  separatorInset_ = insets;
  setNeedsLayout();
}

void TableViewCell::setEditing(bool editing, bool /*animated*/) {
  editing_ = editing;
  // The table is found through the superview, so the cell must already be in the table when this
  // is called; outside one it acts as if multiple selection were off.
  TableView* table = tableView();
  multiSelectEditing_ = table && table->allowsMultipleSelectionDuringEditing();
  // The glyph is remade each time, because its kind depends on a table setting that may have
  // changed since.
  if (editGlyph_) editGlyph_->removeFromSuperview();
  editGlyph_.reset();
  if (editing) {
    editGlyph_ = std::make_shared<Glyph>(multiSelectEditing_ ? Glyph::Kind::EditCheck : Glyph::Kind::EditDelete);
    addSubview(editGlyph_);
  }
  // Runs after the glyph exists, so that a new check mark starts with the right state.
  updateSelectionLook();
  setNeedsLayout();
}

// Null unless the cell is a direct subview of a table, as with a cell waiting in a reuse queue.
TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superview()); }

double TableViewCell::accessoryWidth() const {
  // The view's width plus the margin on its right and a 5-point gap: a 30-point view takes 50.
  if (accessoryView_) return accessoryView_->frame().width() + kCellMargin + 5;
  switch (accessoryType_) {
    case TableViewCellAccessoryType::None:
      return 0;
    case TableViewCellAccessoryType::DisclosureIndicator:
      return 33;
    case TableViewCellAccessoryType::Checkmark:
      return 39;
    case TableViewCellAccessoryType::DetailDisclosureButton:
      return 67;
  }
  return 0;
}

void TableViewCell::layoutSubviews() {
  const Rect b = bounds();
  const double w = b.width();
  const double h = b.height();
  if (backgroundView_) backgroundView_->setFrame(Rect(0, 0, w, h));
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(Rect(0, 0, w, h));

  // Accessory, at the right edge.
  const double accessory = editing_ ? 0 : accessoryWidth();
  // Remade at each layout, so a changed type or a custom view set since then needs no handling of
  // its own.
  if (accessoryGlyph_) accessoryGlyph_->removeFromSuperview();
  accessoryGlyph_.reset();
  if (accessoryView_) {
    // A custom view keeps the size it came with; only its position is set.
    const Size s = accessoryView_->frame().size;
    accessoryView_->setHidden(editing_);
    accessoryView_->setFrame(Rect(w - kCellMargin - s.width, (h - s.height) / 2, s.width, s.height));
  } else if (accessory > 0) {
    Glyph::Kind kind = accessoryType_ == TableViewCellAccessoryType::Checkmark                ? Glyph::Kind::Checkmark
                       : accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton ? Glyph::Kind::Detail
                                                                                              : Glyph::Kind::Disclosure;
    accessoryGlyph_ = std::make_shared<Glyph>(kind);
    // In a 320-point cell a disclosure mark takes 33 points: the frame runs from 287 to 312 and
    // puts the chevron's tip at 308.
    accessoryGlyph_->setFrame(Rect(w - accessory, 0, accessory - 8, h));
    addSubview(accessoryGlyph_);
  }

  // Editing controls take the left edge.
  double indent = indentationLevel_ * indentationWidth_;
  if (editGlyph_) {
    editGlyph_->setFrame(Rect(0, 0, kEditControlWidth, h));
    indent += kEditControlWidth;
  }
  // Open swipe actions shift the content left without narrowing it. With 74 points of actions and
  // nothing else, a 320-point cell has its content at -74, still 320 wide.
  contentView_->setFrame(Rect(indent - actionsWidth_, 0, std::max(0.0, w - accessory - indent), h));
  if (actionsView_) {
    // The buttons stand still at the right edge, behind the content, and are uncovered as it
    // shifts.
    actionsView_->setFrame(Rect(w - actionsWidth_, 0, actionsWidth_, h));
    double x = 0;
    for (auto& button : actionButtons_) {
      // Each button's width was fixed when it was made; only position and height change here.
      const double bw = button->frame().width();
      button->setFrame(Rect(x, 0, bw, h));
      x += bw;
    }
  }

  // The standard labels, per style.
  const double cw = contentView_->frame().width();
  double textX = kCellMargin;
  // The picture keeps its own size, centred vertically. One 29 points wide moves the text start to
  // 15 + 29 + 15 = 59.
  if (imageView_ && !imageView_->image().isNull()) {
    const Size s = imageView_->image().size();
    imageView_->setFrame(Rect(kCellMargin, (h - s.height) / 2, s.width, s.height));
    textX = kCellMargin + s.width + kCellMargin;
  }
  // An empty detail takes no room, so the title is then placed as if it stood alone.
  const bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty() && style_ != TableViewCellStyle::Default;
  if (textLabel_) {
    const Size ts = textLabel_->sizeThatFits({0, 0});
    switch (style_) {
      case TableViewCellStyle::Default:
        textLabel_->setFrame(Rect(textX, 0, std::max(0.0, cw - textX - kCellMargin), h));
        break;
      case TableViewCellStyle::Subtitle: {
        const double dh = hasDetail ? detailTextLabel_->sizeThatFits({0, 0}).height : 0;
        // Centres title and detail as one block. In a 44-point row, heights of 20 and 14 put the
        // title at 5 and the detail at 25.
        const double top = (h - ts.height - dh) / 2;
        textLabel_->setFrame(Rect(textX, top, std::max(0.0, cw - textX - kCellMargin), ts.height));
        if (hasDetail)
          detailTextLabel_->setFrame(Rect(textX, top + ts.height, std::max(0.0, cw - textX - kCellMargin), dh));
        break;
      }
      case TableViewCellStyle::Value1: {
        const double dw = hasDetail ? detailTextLabel_->sizeThatFits({0, 0}).width : 0;
        // The detail keeps its full width and the title gives way. With 320 points, text from 15
        // and a 60-point detail, the title gets at most 320 - 15 - 15 - 60 - 8 = 222.
        const double textW = std::max(0.0, std::min(ts.width, cw - textX - kCellMargin - dw - 8));
        textLabel_->setFrame(Rect(textX, (h - ts.height) / 2, textW, ts.height));
        if (hasDetail) {
          const double dh = detailTextLabel_->sizeThatFits({0, 0}).height;
          detailTextLabel_->setFrame(Rect(cw - kCellMargin - dw, (h - dh) / 2, dw, dh));
        }
        break;
      }
      case TableViewCellStyle::Value2: {
        // The title column is a fixed 67 points and takes no account of a picture, so details line
        // up from row to row at 15 + 67 + 6 = 88.
        textLabel_->setFrame(Rect(kCellMargin, (h - ts.height) / 2, 67, ts.height));
        if (hasDetail) {
          const double dh = detailTextLabel_->sizeThatFits({0, 0}).height;
          const double dx = kCellMargin + 67 + 6;
          detailTextLabel_->setFrame(Rect(dx, (h - dh) / 2, std::max(0.0, cw - dx - kCellMargin), dh));
        }
        break;
      }
    }
  } else if (hasDetail && style_ == TableViewCellStyle::Value1) {
    // A detail may be set without the title label ever having been asked for; it still goes to the
    // right edge.
    const Size ds = detailTextLabel_->sizeThatFits({0, 0});
    detailTextLabel_->setFrame(Rect(cw - kCellMargin - ds.width, (h - ds.height) / 2, ds.width, ds.height));
  }

  separator_->setFrame(
      Rect(separatorInset_.left, h - 0.5, std::max(0.0, w - separatorInset_.left - separatorInset_.right), 0.5));
  // Glyphs, accessory and editing views are added after the separator and would otherwise cover
  // it.
  bringSubviewToFront(separator_.get());
}

void TableViewCell::showSwipeActions(const std::vector<TableViewRowAction>& actions) {
  // Removes buttons from an earlier call, so the two sets never pile up.
  hideSwipeActions();
  actionsView_ = std::make_shared<View>();
  double total = 0;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const TableViewRowAction& a = actions[i];
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitle(a.title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel().setFont(Font::systemFont(15));
    button->setBackgroundColor(a.backgroundColor
                                   ? *a.backgroundColor
                                   : (a.style == TableViewRowAction::Style::Default ? kDeleteRed : kChevronGrey));
    // A button is at least 74 points wide; a title needing 50 gets 80.
    const double bw = std::max(74.0, button->sizeThatFits({0, 0}).width + 30);
    button->setFrame(Rect(total, 0, bw, bounds().height()));
    total += bw;
    // The cell owns the button and the button owns this closure, so a strong reference would keep
    // the cell alive for good.
    std::weak_ptr<View> weakCell = weak_from_this();
    button->addAction(kControlEventTouchUpInside, [weakCell, i](Control&, ControlEvent) {
      auto cell = std::static_pointer_cast<TableViewCell>(weakCell.lock());
      if (!cell) return;
      // Only the position is passed on. The table keeps the same list of actions in the same order
      // and looks the handler up there.
      if (TableView* table = cell->tableView()) table->performSwipeAction(i);
    });
    actionButtons_.push_back(button);
    actionsView_->addSubview(button);
  }
  // layoutSubviews shifts the content by this width, so it must be set before the layout below.
  actionsWidth_ = total;
  // Goes to the back so the content covers it until it is shifted aside.
  insertSubview(actionsView_, 0);
  setNeedsLayout();
  layoutIfNeeded();
}

// May be called with no buttons showing; then it merely asks for a layout.
void TableViewCell::hideSwipeActions() {
  if (actionsView_) actionsView_->removeFromSuperview();
  actionsView_.reset();
  actionButtons_.clear();
  actionsWidth_ = 0;
  setNeedsLayout();
}

void TableViewCell::touchesBegan(const TouchList& touches) {
  if (touches.empty()) return;
  // The start point is kept because the end of the touch is judged by where it began.
  touchStart_ = touches.front()->locationInView(this);
  if (TableView* t = tableView()) t->cellTouchBegan(*this);
}

// Moving does not end the highlight; that waits for the touch to end or be cancelled.
void TableViewCell::touchesMoved(const TouchList& /*touches*/) {}

void TableViewCell::touchesEnded(const TouchList& touches) {
  TableView* t = tableView();
  if (!t || touches.empty()) return;
  const Point p = touches.front()->locationInView(this);
  // The delete control is handled first. With check marks instead, a touch there goes on as an
  // ordinary tap that selects the row.
  if (editGlyph_ && !multiSelectEditing_ && touchStart_.x < kEditControlWidth) {
    // False ends the highlight without selecting the row.
    t->cellTouchEnded(*this, false);
    t->cellEditControlTapped(*this);
    return;
  }
  // The whole accessory area counts, chevron included: in a 320-point cell with the standard
  // accessory, touches starting at 253 or beyond.
  if (accessoryType_ == TableViewCellAccessoryType::DetailDisclosureButton && !editing_ &&
      touchStart_.x >= bounds().width() - accessoryWidth()) {
    t->cellTouchEnded(*this, false);
    auto ip = t->indexPathForCell(this);
    if (auto d = t->delegate(); d && ip) d->accessoryButtonTapped(*t, *ip);
    return;
  }
  // Lifting the finger outside the cell ends the highlight without counting as a tap.
  t->cellTouchEnded(*this, contains(bounds(), p));
}

void TableViewCell::touchesCancelled(const TouchList& /*touches*/) {
  if (TableView* t = tableView()) t->cellTouchEnded(*this, false);
}

// ---- Section index strip ----------------------------------------------------------------

class TableView::IndexStrip : public View {
 public:
  // The table pointer is not owning; the table's destructor clears it in case the strip is held
  // elsewhere.
  explicit IndexStrip(TableView* table) : table_(table) { setOpaque(false); }
  TableView* table_;
  std::vector<std::string> titles;

  // Pressing and dragging do the same thing, so sliding a finger along the strip keeps jumping.
  void touchesBegan(const TouchList& touches) override { jump(touches); }
  void touchesMoved(const TouchList& touches) override { jump(touches); }
  void touchesEnded(const TouchList& /*touches*/) override {}
  void touchesCancelled(const TouchList& /*touches*/) override {}

  void drawRect(Context& c, const Rect& r) const override {
    if (titles.empty()) return;
    const double itemH = itemHeight();
    // The titles form one block centred in the strip; jump uses the same arithmetic, and the two
    // must stay in step.
    const double top = r.midY() - itemH * static_cast<double>(titles.size()) / 2;
    TextLayoutOptions o;
    o.alignment = TextAlignment::Center;
    for (std::size_t i = 0; i < titles.size(); ++i)
      c.drawText(AttributedString(titles[i]), Rect(r.x(), top + itemH * static_cast<double>(i), r.width(), itemH),
                 Font::boldSystemFont(11), tintColor(), o);
  }

 private:
  double itemHeight() const {
    if (titles.empty()) return 0;
    // Titles take 14 points each until they no longer fit, then share the height: 26 titles in 260
    // points get 10 each.
    return std::min(14.0, bounds().height() / static_cast<double>(titles.size()));
  }
  void jump(const TouchList& touches) {
    if (!table_ || titles.empty() || touches.empty()) return;
    const double itemH = itemHeight();
    const double top = bounds().midY() - itemH * static_cast<double>(titles.size()) / 2;
    const double y = touches.front()->locationInView(this).y;
    const double raw = std::floor((y - top) / itemH);
    // Touches above or below the titles count as the first or the last. In a 400-point strip three
    // titles start at 179, so a touch at 200 gives floor(21 / 14) = 1.
    const std::size_t index = static_cast<std::size_t>(std::clamp(raw, 0.0, static_cast<double>(titles.size() - 1)));
    auto ds = table_->dataSource();
    if (!ds) return;
    // The data source maps title to section, so there may be fewer titles than sections. An answer
    // past the last section is ignored.
    const std::size_t section = ds->sectionForSectionIndexTitle(*table_, titles[index], index);
    if (section >= table_->numberOfSections()) return;
    const Rect r = table_->rectForSection(section);
    // The furthest offset that still keeps the content's end at the bottom. For a table shorter
    // than its bounds this falls back to the top position, so the clamp below has ordered limits.
    const double maxY =
        std::max(table_->contentSize().height + table_->contentInset().bottom - table_->bounds().height(),
                 -table_->contentInset().top);
    table_->setContentOffset(
        {table_->contentOffset().x, std::clamp(r.y() - table_->contentInset().top, -table_->contentInset().top, maxY)});
  }
};

// Keeps the table's own drag off the index strip.
namespace {
class StripGuard : public GestureRecognizerDelegate {
 public:
  View* strip = nullptr;
  bool shouldReceiveTouch(GestureRecognizer& /*r*/, const Touch& touch) override {
    // Refuses touches that begin inside the strip; without a strip, or for a touch with no view,
    // the drag goes ahead.
    return !strip || !touch.view || !touch.view->isDescendantOf(strip);
  }
};
}  // namespace

// ---- Table view --------------------------------------------------------------------------

double TableViewDelegate::heightForRow(TableView& table, IndexPath /*indexPath*/) { return table.rowHeight(); }

bool TableView::Update::empty() const {
  return insertedSections.empty() && deletedSections.empty() && reloadedSections.empty() && insertedRows.empty() &&
         deletedRows.empty() && reloadedRows.empty();
}

TableView::TableView(TableViewStyle style) : TableView(Rect(0, 0, 320, 480), style) {}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : Color::whiteColor());
  // The recognizer calls back through a plain this pointer, so the destructor removes its actions.
  swipe_ = std::make_shared<SwipeGestureRecognizer>([this](GestureRecognizer&) { handleSwipe(); });
  swipe_->setDirection(kSwipeLeft);
  addGestureRecognizer(swipe_);
}

TableView::~TableView() {
  swipe_->removeAllActions();
  if (indexStrip_) indexStrip_->table_ = nullptr;
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // Only the model is dropped. Cells already on screen are not asked for again until reloadData.
  modelValid_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  // The scroll view gets its copy first, because the next line moves the pointer away.
  ScrollView::setDelegate(delegate);
  delegate_ = std::move(delegate);
  modelValid_ = false;
  setNeedsLayout();
}

// ---- Model ---------------------------------------------------------------------------------

TableView::Section TableView::measureSection(std::size_t s, double top, TableViewDataSource* ds, TableViewDelegate* d,
                                             const std::vector<double>* kept) {
  // rowTops has one entry more than rowHeights, starts at 0 and counts from the header's bottom.
  // Rows of 44 and 60 give 0, 44, 104, so a row's height is the gap between neighbours.
  Section sec;
  sec.top = top;
  const std::size_t rows = ds->numberOfRows(*this, s);
  measureSectionEnds(sec, s, ds, d);
  sec.rowTops.reserve(rows + 1);
  sec.rowHeights.reserve(rows);
  double y = 0;
  sec.rowTops.push_back(0);
  for (std::size_t r = 0; r < rows; ++r) {
    // NaN marks a kept row whose height is not known, and such a row is asked for like a new one.
    double h = kept && r < kept->size() ? (*kept)[r] : std::nan("");
    if (std::isnan(h)) h = askRowHeight({s, r}, ds, d);
    sec.rowHeights.push_back(h);
    y += h;
    sec.rowTops.push_back(y);
  }
  return sec;
}

void TableView::measureSectionEnds(Section& sec, std::size_t s, TableViewDataSource* ds, TableViewDelegate* d) {
  sec.headerTitle = ds->titleForHeader(*this, s);
  sec.footerTitle = ds->titleForFooter(*this, s);
  // The height when the delegate names none: nothing in grouped style, else a fixed height if
  // there is a title or a view. The view asked for here only answers whether one exists;
  // updateSupplementaryViews asks for the one it shows.
  auto defaultHeight = [&](const std::optional<std::string>& title, bool header) {
    if (style_ == TableViewStyle::Grouped) return 0.0;
    if (title && !title->empty()) return kPlainTitleHeaderHeight;
    const bool hasView = d && (header ? d->viewForHeader(*this, s) : d->viewForFooter(*this, s)) != nullptr;
    return hasView ? kPlainTitleHeaderHeight : 0.0;
  };
  std::optional<double> hh = d ? d->heightForHeader(*this, s) : std::nullopt;
  // An answer from the delegate wins even when it is 0, which hides a header that has a title.
  sec.headerHeight = hh ? saneHeight(*hh) : defaultHeight(sec.headerTitle, true);
  std::optional<double> fh = d ? d->heightForFooter(*this, s) : std::nullopt;
  sec.footerHeight = fh ? saneHeight(*fh) : defaultHeight(sec.footerTitle, false);
}

double TableView::askRowHeight(IndexPath p, TableViewDataSource* ds, TableViewDelegate* d) {
  const double h = d ? d->heightForRow(*this, p) : rowHeight_;
  // The marker is compared before the value is tidied, since saneHeight could change it.
  return saneHeight(h == kAutomaticRowHeight ? automaticRowHeight(p, ds) : h);
}

std::shared_ptr<TableViewCell> TableView::askCell(TableViewDataSource& ds, IndexPath p) {
  // Self-sizing rows keep their cells: the cell measured for a row is the
  // one shown for it, and a reload measures and lays out again only what
  // changed. Other tables reuse in queue order.
  if (automaticRows_) askingRow_ = p;
  std::shared_ptr<TableViewCell> cell = ds.cellForRow(*this, p);
  // The hint holds just for this call, so a later dequeue is not steered towards this row.
  askingRow_.reset();
  // Remembered on the cell so that dequeueReusableCell can hand it back for the same row.
  if (cell) cell->lastRow_ = p;
  return cell;
}

double TableView::automaticRowHeight(IndexPath p, TableViewDataSource* ds) {
  // Records that the model rests on measured cells: layoutSubviews then measures again when the
  // width changes, and applyUpdate does not carry heights over.
  automaticRows_ = true;
  const double estimate = estimatedRowHeight_ > 0 ? estimatedRowHeight_ : kDefaultRowHeight;
  const double width = bounds().width();
  // The cache holds heights for one width at a time.
  if (width != fittedWidth_) {
    fittedHeights_.clear();
    fittedWidth_ = width;
  }
  // Without a width nothing can be measured. The estimate is not cached, so the row is measured
  // properly once the table has a width.
  if (width <= 0) return estimate;
  if (auto it = fittedHeights_.find(p); it != fittedHeights_.end()) return it->second;
  std::shared_ptr<TableViewCell> cell = askCell(*ds, p);
  // This estimate is not cached either, so the row is asked for again at the next build.
  if (!cell) return estimate;
  // A cell already laid out at this width keeps its height (the fitting
  // height does not depend on it): the cell kept for its row then lays out
  // nothing again.
  const Rect was = cell->frame();
  cell->setFrame(Rect(0, 0, width, was.width() == width && was.height() > 0 ? was.height() : estimate));
  // The layout must run first, because it settles how much width accessory and indentation leave
  // to the content.
  cell->layoutIfNeeded();
  View& content = cell->contentView();
  // Whatever height the cell has beyond its content view is added back to the fitted height.
  const double extra = cell->bounds().height() - content.bounds().height();
  const double h = content.systemLayoutSizeFittingSize({content.bounds().width(), 0}).height + extra;
  // A cell that is not on screen goes to its queue, where the request to show the row can find it.
  // One without an identifier cannot be queued and is let go.
  if (!cell->superview() && !cell->reuseIdentifier().empty()) reuseQueues_[cell->reuseIdentifier()].push_back(cell);
  fittedHeights_[p] = h;
  return h;
}

void TableView::buildModel(const KeptHeights* kept) {
  std::shared_ptr<TableViewDataSource> ds = dataSource_.lock();
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  sections_.clear();
  // Set before measuring: the data source and delegate may call back into methods that start with
  // ensureModel, which would otherwise begin a second build.
  modelValid_ = true;
  // Cleared here and set again as soon as one row turns out to be automatic.
  automaticRows_ = false;
  // applyUpdate compares this with the current width before it trusts old heights.
  modelWidth_ = bounds().width();
  tableHeaderHeight_ = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  if (ds) {
    const std::size_t n = ds->numberOfSections(*this);
    sections_.reserve(n);
    double y = tableHeaderHeight_;
    for (std::size_t s = 0; s < n; ++s) {
      // Sections stack without gaps, each starting at the bottom of the one before. Sections
      // without kept heights get null and have all their rows asked.
      sections_.push_back(measureSection(s, y, ds.get(), d.get(), kept && s < kept->size() ? &(*kept)[s] : nullptr));
      y = sections_.back().bottom();
    }
  }
  // With no data source there are no sections, and the content is just the table's header and
  // footer views.
  setContentSize({bounds().width(), contentHeightFromModel()});
  updateIndexStrip(ds.get());
}

// The index strip follows the data source's titles.
void TableView::updateIndexStrip(TableViewDataSource* ds) {
  std::vector<std::string> titles = ds ? ds->sectionIndexTitles(*this) : std::vector<std::string>{};
  // No titles means no strip at all, so sectionIndexView then gives null.
  if (titles.empty()) {
    if (indexStrip_) indexStrip_->removeFromSuperview();
    indexStrip_.reset();
  } else {
    if (!indexStrip_) {
      indexStrip_ = std::make_shared<IndexStrip>(this);
      auto guard = std::make_shared<StripGuard>();
      guard->strip = indexStrip_.get();
      // Held in a member so that the guard lives on after this block.
      stripGuard_ = guard;
      panGestureRecognizer().setDelegate(guard);
      addSubview(indexStrip_);
    }
    // An existing strip is kept and only given new titles.
    indexStrip_->titles = std::move(titles);
  }
}

// An update that only inserts rows, with heights kept: every section's
// header and footer are asked again as a rebuild asks them, the new rows'
// heights are asked and spliced in, and the running totals are added up
// again only from the first new row, so appending to a long table does not
// walk all its rows. The totals come out as a rebuild's: the same sums in the
// same order.
void TableView::insertKeptRows(const std::map<std::size_t, std::vector<std::size_t>>& insertedRows) {
  std::shared_ptr<TableViewDataSource> ds = dataSource_.lock();
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  tableHeaderHeight_ = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (std::size_t s = 0; s < sections_.size(); ++s) measureSectionEnds(sections_[s], s, ds.get(), d.get());
  for (const auto& [s, rows] : insertedRows) {
    // applyUpdate looks sections up with the subscript operator, which leaves empty lists behind
    // for sections without new rows.
    if (rows.empty() || s >= sections_.size()) continue;
    Section& sec = sections_[s];
    // Each row goes in at its final index, which holds only if the lower ones are already there.
    // Inserting 1 and 3 into heights 40, 50 gives 40, new, 50, new.
    for (std::size_t r : rows)  // ascending new indices
      sec.rowHeights.insert(sec.rowHeights.begin() + static_cast<std::ptrdiff_t>(r), askRowHeight({s, r}, ds.get(), d.get()));
    sec.rowTops.resize(sec.rowHeights.size() + 1);
    // Tops up to and including the first new row are still right, so the sums continue from there.
    for (std::size_t r = rows.front(); r < sec.rowHeights.size(); ++r) sec.rowTops[r + 1] = sec.rowTops[r] + sec.rowHeights[r];
  }
  // Headers, footers and row totals may all have changed, so each section is put below its
  // predecessor again.
  relayoutSectionsFrom(0);
  updateIndexStrip(ds.get());
}

void TableView::relayoutSectionsFrom(std::size_t first) {
  // Sections before first must already be in place, as the next one starts from their bottom.
  double y = first == 0 ? tableHeaderHeight_ : sections_[first - 1].bottom();
  for (std::size_t s = first; s < sections_.size(); ++s) {
    sections_[s].top = y;
    y = sections_[s].bottom();
  }
  setContentSize({bounds().width(), contentHeightFromModel()});
}

double TableView::contentHeightFromModel() const {
  // Section tops already include the table header, so it is counted separately only when there are
  // no sections.
  const double body = sections_.empty() ? tableHeaderHeight_ : sections_.back().bottom();
  return body + (tableFooterView_ ? tableFooterView_->frame().height() : 0);
}

void TableView::ensureModel() {
  if (!modelValid_) buildModel();
}

bool TableView::validPath(IndexPath p) const {
  // Row tops have one extra entry: three rows give four, so row 2 passes as 3 < 4 and row 3 fails.
  return p.section < sections_.size() && p.row + 1 < sections_[p.section].rowTops.size();
}

std::size_t TableView::numberOfSections() {
  ensureModel();
  return sections_.size();
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) {
  ensureModel();
  // A section past the end counts as having no rows.
  return section < sections_.size() ? sections_[section].rowTops.size() - 1 : 0;
}

void TableView::reloadData() {
  checkMainThread("TableView::reloadData");
  // Done while the swiped cell is still in visible_, where it can be found and closed.
  hideSwipeActions();
  recycleAll();
  // The selection is dropped without telling the delegate.
  selected_.clear();
  fittedHeights_.clear();
  buildModel();
  setNeedsLayout();
}

// ---- Reuse ---------------------------------------------------------------------------------

void TableView::registerClass(const std::string& reuseIdentifier, CellFactory factory) {
  factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
  auto& queue = reuseQueues_[reuseIdentifier];
  if (!queue.empty()) {
    // The cell that last showed the row asked for, when one is queued: its
    // content is likely the same, so it measures and lays out nothing again.
    auto pick = queue.end() - 1;
    if (askingRow_)
      for (auto it = queue.rbegin(); it != queue.rend(); ++it)
        if ((*it)->lastRow_ == askingRow_) {
          // The base of a reverse iterator points one past its element, so a step back is needed
          // to name the same cell.
          pick = std::prev(it.base());
          break;
        }
    std::shared_ptr<TableViewCell> cell = std::move(*pick);
    // The last cell fills the gap, so removal moves nothing else; the order of the queue is not
    // kept.
    if (pick != queue.end() - 1) *pick = std::move(queue.back());
    queue.pop_back();
    // Reused cells are cleared here, whereas new ones from a factory are not.
    cell->prepareForReuse();
    return cell;
  }
  auto f = factories_.find(reuseIdentifier);
  // An identifier with no factory gives null, and the data source has to make the cell itself.
  if (f == factories_.end() || !f->second) return nullptr;
  std::shared_ptr<TableViewCell> cell = f->second();
  // Stamped here so that recycle later files the cell under the name it was asked for by.
  if (cell) cell->reuseIdentifier_ = reuseIdentifier;
  return cell;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell, IndexPath p, bool notify) {
  // Buttons belong to the row, not the cell, so they must not travel with the cell to another row.
  if (swipedRow_ == p) {
    cell->hideSwipeActions();
    swipedRow_.reset();
    swipeActions_.clear();
  }
  // Forgetting the cell means that a touch still in progress on it will not count as a tap when it
  // ends.
  if (touchedCell_ == cell.get()) touchedCell_ = nullptr;
  cell->setHighlighted(false, false);
  cell->removeFromSuperview();
  // A cell without an identifier is not queued, so the table drops its reference.
  if (!cell->reuseIdentifier().empty()) reuseQueues_[cell->reuseIdentifier()].push_back(cell);
  if (notify)
    if (auto d = delegate_.lock()) d->didEndDisplayingCell(*this, *cell, p);
}

void TableView::recycleAll() {
  // The map is emptied before the delegate is told, so calls back into the table do not find the
  // old cells. The clear that follows leaves the moved-from map in a known state.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> old = std::move(visible_);
  visible_.clear();
  for (auto& [p, cell] : old) recycle(cell, p, true);
  for (auto& [s, v] : headerViews_) v->removeFromSuperview();
  for (auto& [s, v] : footerViews_) v->removeFromSuperview();
  headerViews_.clear();
  footerViews_.clear();
}

// ---- Layout ----------------------------------------------------------------------------------

void TableView::configureCell(TableViewCell& cell, IndexPath p) {
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  if (d) cell.setIndentationLevel(d->indentationLevelForRow(*this, p));
  cell.separator_->setHidden(separatorStyle_ == TableViewCellSeparatorStyle::None);
  cell.separator_->setBackgroundColor(separatorColor_);
  if (separatorInset_) cell.setSeparatorInset(*separatorInset_);
  // The selection lives in the table, not the cell, so a row scrolled away and back is shown
  // selected again.
  cell.setSelected(selected_.count(p) > 0, false);
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Self-sizing rows measured at another width (or estimated) measure again.
  if (modelValid_ && automaticRows_ && bounds().width() != fittedWidth_) modelValid_ = false;
  ensureModel();
  // Fixed row heights survive a change of width; only the content width has to follow.
  if (contentSize().width != bounds().width()) setContentSize({bounds().width(), contentSize().height});
  updateVisibleCells();
  updateSupplementaryViews();
}

void TableView::updateVisibleCells() {
  const Rect vis = bounds();
  const double top = vis.minY();
  const double bottom = vis.maxY();
  std::vector<IndexPath> want;
  if (vis.height() > 0) {
    // Section bottoms ascend, so the first section reaching below the visible top is found by
    // bisection instead of a walk.
    auto first =
        std::partition_point(sections_.begin(), sections_.end(), [top](const Section& s) { return s.bottom() <= top; });
    for (auto it = first; it != sections_.end() && it->top < bottom; ++it) {
      const std::size_t s = static_cast<std::size_t>(it - sections_.begin());
      const double rowsTop = it->top + it->headerHeight;
      const std::size_t rows = it->rowTops.size() - 1;
      // The first row whose bottom is below the visible top.
      auto r0 = std::upper_bound(it->rowTops.begin() + 1, it->rowTops.end(), top - rowsTop);
      // The search skips the leading 0 and so compares bottoms. With tops 0, 44, 88, 132 and 50
      // points scrolled off, the first bottom above 50 is 88, which is row 1. Rows of zero height
      // get no cell.
      for (std::size_t r = static_cast<std::size_t>(r0 - (it->rowTops.begin() + 1));
           r < rows && rowsTop + it->rowTops[r] < bottom; ++r)
        if (it->rowTops[r + 1] > it->rowTops[r]) want.push_back({s, r});
    }
  }
  // Rows that left go to their queues first, so entering rows can reuse them.
  std::set<IndexPath> wanted(want.begin(), want.end());
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    // Cell and path are copied before the erase, which destroys the map entry that recycle still
    // needs.
    std::shared_ptr<TableViewCell> cell = it->second;
    IndexPath p = it->first;
    it = visible_.erase(it);
    recycle(cell, p, true);
  }
  std::shared_ptr<TableViewDataSource> ds = dataSource_.lock();
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  // Cells go in directly above the background view, below headers, footers and the index strip.
  const std::size_t cellLayer = backgroundView_ ? 1 : 0;
  for (const IndexPath& p : want) {
    auto found = visible_.find(p);
    if (found != visible_.end()) {
      // Rows that stay keep their cell but may have moved in the model, so the frame is set again.
      found->second->setFrame(rectForRow(p));
      continue;
    }
    std::shared_ptr<TableViewCell> cell = ds ? askCell(*ds, p) : nullptr;
    // Each wanted row gets some cell, so the table has no holes even when the data source gives
    // nothing or repeats one on screen.
    if (!cell) {
      debugLog("TableView: the data source gave no cell for row " + toString(p) + "; showing an empty one");
      cell = std::make_shared<TableViewCell>();
    } else if (cell->superview() == this) {
      debugLog("TableView: the data source gave row " + toString(p) +
               " a cell already on screen; showing an empty one");
      cell = std::make_shared<TableViewCell>();
    }
    cell->setFrame(rectForRow(p));
    // Insertion comes before setEditing, which finds the table through the superview.
    insertSubview(cell, cellLayer);
    cell->setEditing(editing_, false);
    configureCell(*cell, p);
    visible_[p] = cell;
    // Told last, when the cell is in place, configured and recorded, so the delegate can look its
    // path up and override its looks.
    if (d) d->willDisplayCell(*this, *cell, p);
  }
}

std::shared_ptr<View> TableView::makeTitleView(const std::string& title, bool header) const {
  auto v = std::make_shared<View>();
  auto label = std::make_shared<Label>();
  label->setText(title);
  if (style_ == TableViewStyle::Plain) {
    v->setBackgroundColor(kPlainHeaderColor);
    label->setFont(Font::boldSystemFont(14));
    label->setTextColor(Color::grey(0.2));
  } else {
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color::rgb255(109, 109, 114));
  }
  // The tag is how updateSupplementaryViews finds the label to place it: 1 in headers, 2 in
  // footers.
  label->setTag(header ? 1 : 2);
  v->addSubview(label);
  return v;
}

void TableView::updateSupplementaryViews() {
  const Rect vis = bounds();
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  const double w = vis.width();
  // The same pass serves both maps: first drop views whose section left the screen or lost its
  // height, then make and place those needed.
  auto sync = [&](std::map<std::size_t, std::shared_ptr<View>>& views, bool header) {
    for (auto it = views.begin(); it != views.end();) {
      const std::size_t s = it->first;
      // The index is checked first, because a rebuilt model may have fewer sections than the views
      // on hand.
      const bool keep = s < sections_.size() && sections_[s].top < vis.maxY() && sections_[s].bottom() > vis.minY() &&
                        (header ? sections_[s].headerHeight : sections_[s].footerHeight) > 0;
      if (keep) {
        ++it;
      } else {
        it->second->removeFromSuperview();
        it = views.erase(it);
      }
    }
    auto first = std::partition_point(sections_.begin(), sections_.end(),
                                      [&](const Section& s) { return s.bottom() <= vis.minY(); });
    for (auto it = first; it != sections_.end() && it->top < vis.maxY(); ++it) {
      const std::size_t s = static_cast<std::size_t>(it - sections_.begin());
      const double height = header ? it->headerHeight : it->footerHeight;
      if (height <= 0) continue;
      Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
      // A section from 100 to 500 with a 28-point header, scrolled to 200, shows it at 200.
      // Scrolled to 490 it is held at 500 - 28 = 472, so the end of the section pushes it off the
      // top.
      if (header && style_ == TableViewStyle::Plain) {
        // Plain headers stay pinned below the top inset while their section shows.
        r.origin.y = std::min(std::max(r.y(), vis.minY() + contentInset().top), it->bottom() - it->headerHeight);
      }
      auto found = views.find(s);
      if (found == views.end()) {
        // The delegate's view comes first and the title is the fallback; a height with neither
        // leaves blank space.
        std::shared_ptr<View> v = d ? (header ? d->viewForHeader(*this, s) : d->viewForFooter(*this, s)) : nullptr;
        const auto& title = header ? it->headerTitle : it->footerTitle;
        if (!v && title && !title->empty()) v = makeTitleView(*title, header);
        if (!v) continue;
        addSubview(v);
        found = views.emplace(s, v).first;
      }
      found->second->setFrame(Rect(0, r.y(), w, r.height()));
      if (View* label = found->second->viewWithTag(header ? 1 : 2); label && dynamic_cast<Label*>(label))
        label->setFrame(Rect(kCellMargin, 0, std::max(0.0, w - 2 * kCellMargin), r.height()));
      // Brought forward on each pass, so headers and footers stay above the cells as these come
      // and go.
      bringSubviewToFront(found->second.get());
    }
  };
  sync(headerViews_, true);
  sync(footerViews_, false);
  // Sits at the content's origin and scrolls with the rows; its own height is kept.
  if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, w, tableHeaderView_->frame().height()));
  if (tableFooterView_) {
    const double fh = tableFooterView_->frame().height();
    tableFooterView_->setFrame(Rect(0, contentHeightFromModel() - fh, w, fh));
  }
  // The visible bounds move with scrolling, so a view framed to them seems to stand still. The
  // index strip below works the same way.
  if (backgroundView_) backgroundView_->setFrame(vis);
  if (indexStrip_) {
    const EdgeInsets in = contentInset();
    indexStrip_->setFrame(Rect(vis.maxX() - kIndexStripWidth, vis.y() + in.top, kIndexStripWidth,
                               std::max(0.0, vis.height() - in.top - in.bottom)));
    // Comes last so that headers brought forward above do not cover it.
    bringSubviewToFront(indexStrip_.get());
  }
}

// ---- Queries ---------------------------------------------------------------------------------

TableViewCell* TableView::cellForRow(IndexPath indexPath) {
  // Settles pending layout first, so visible_ matches the current offset. A row out of view gives
  // null.
  layoutIfNeeded();
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second.get();
}

// Searches the cells on screen without starting a layout, so it can be called from touch handling.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) {
  for (const auto& [p, c] : visible_)
    if (c.get() == cell) return p;
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
  ensureModel();
  if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
  auto it =
      std::partition_point(sections_.begin(), sections_.end(), [&](const Section& s) { return s.bottom() <= point.y; });
  if (it == sections_.end()) return std::nullopt;
  const double rowsTop = it->top + it->headerHeight;
  const double y = point.y - rowsTop;
  // Headers and footers belong to no row. On the border between rows the lower one wins: with
  // 44-point rows, y = 44 is row 1.
  if (y < 0 || y >= it->rowsHeight()) return std::nullopt;
  auto r = std::upper_bound(it->rowTops.begin() + 1, it->rowTops.end(), y);
  return IndexPath{static_cast<std::size_t>(it - sections_.begin()),
                   static_cast<std::size_t>(r - (it->rowTops.begin() + 1))};
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  // The map is ordered by path, so the rows come out from top to bottom.
  for (const auto& [p, c] : visible_) out.push_back(p);
  return out;
}

std::vector<TableViewCell*> TableView::visibleCells() {
  layoutIfNeeded();
  std::vector<TableViewCell*> out;
  for (const auto& [p, c] : visible_) out.push_back(c.get());
  return out;
}

Rect TableView::rectForRow(IndexPath p) {
  ensureModel();
  // Taken from the model, so rows off screen have a rectangle too; a path that does not exist
  // gives the null one.
  if (!validPath(p)) return Rect::null();
  const Section& s = sections_[p.section];
  return Rect(0, s.top + s.headerHeight + s.rowTops[p.row], bounds().width(), s.rowTops[p.row + 1] - s.rowTops[p.row]);
}

Rect TableView::rectForSection(std::size_t section) {
  ensureModel();
  if (section >= sections_.size()) return Rect::null();
  const Section& s = sections_[section];
  return Rect(0, s.top, bounds().width(), s.bottom() - s.top);
}

Rect TableView::rectForHeaderInSection(std::size_t section) {
  ensureModel();
  if (section >= sections_.size()) return Rect::null();
  const Section& s = sections_[section];
  return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(std::size_t section) {
  ensureModel();
  if (section >= sections_.size()) return Rect::null();
  const Section& s = sections_[section];
  // Measured up from the bottom, which spares adding up header and rows.
  return Rect(0, s.bottom() - s.footerHeight, bounds().width(), s.footerHeight);
}

View* TableView::headerViewForSection(std::size_t section) {
  layoutIfNeeded();
  auto it = headerViews_.find(section);
  return it == headerViews_.end() ? nullptr : it->second.get();
}

// ---- Updates ----------------------------------------------------------------------------------

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  if (updateDepth_ == 0) {
    debugLog("TableView::endUpdates without beginUpdates; ignored");
    return;
  }
  // Batches nest, and only the outermost end applies the changes.
  if (--updateDepth_ > 0) return;
  // The batch is taken out first, so changes requested from callbacks while it is applied start a
  // fresh one.
  Update u = std::move(pending_);
  pending_ = Update();
  applyUpdate(u);
}

void TableView::insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation /*animation*/) {
  // Inserted paths are positions in the new table, while deleted and reloaded ones refer to the
  // old. The sets sort the paths and drop duplicates.
  pending_.insertedRows.insert(paths.begin(), paths.end());
  // Outside a batch the change takes effect at once, so the data source must be up to date before
  // the call.
  if (updateDepth_ == 0) endUpdatesNow();
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation /*animation*/) {
  pending_.deletedRows.insert(paths.begin(), paths.end());
  if (updateDepth_ == 0) endUpdatesNow();
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation /*animation*/) {
  pending_.reloadedRows.insert(paths.begin(), paths.end());
  if (updateDepth_ == 0) endUpdatesNow();
}

void TableView::insertSections(const std::vector<std::size_t>& sections, TableViewRowAnimation /*animation*/) {
  // Sections follow the same convention as rows: new indices for insertions, old ones for
  // deletions and reloads.
  pending_.insertedSections.insert(sections.begin(), sections.end());
  if (updateDepth_ == 0) endUpdatesNow();
}

void TableView::deleteSections(const std::vector<std::size_t>& sections, TableViewRowAnimation /*animation*/) {
  pending_.deletedSections.insert(sections.begin(), sections.end());
  if (updateDepth_ == 0) endUpdatesNow();
}

void TableView::reloadSections(const std::vector<std::size_t>& sections, TableViewRowAnimation /*animation*/) {
  pending_.reloadedSections.insert(sections.begin(), sections.end());
  if (updateDepth_ == 0) endUpdatesNow();
}

void TableView::endUpdatesNow() {
  // Takes the pending batch out before applying it, just as the outermost endUpdates does.
  Update u = std::move(pending_);
  pending_ = Update();
  applyUpdate(u);
}

void TableView::applyUpdate(Update& u) {
  checkMainThread("TableView update");
  if (u.empty()) return;
  ensureModel();
  std::shared_ptr<TableViewDataSource> ds = dataSource_.lock();
  const std::size_t oldSections = sections_.size();
  const std::size_t newSections = ds ? ds->numberOfSections(*this) : 0;
  // Each check runs before anything is moved, so a refused update leaves nothing half done. The
  // reload also clears the selection.
  auto fail = [&](const std::string& why) {
    debugLog("TableView: invalid update (" + why + "); reloading the whole table");
    reloadData();
  };
  for (std::size_t s : u.deletedSections)
    if (s >= oldSections) return fail("deleted section " + std::to_string(s) + " does not exist");
  for (std::size_t s : u.reloadedSections)
    if (s >= oldSections) return fail("reloaded section " + std::to_string(s) + " does not exist");
  // Insertions are checked against the new count, unlike the two checks above, which use the old
  // one.
  for (std::size_t s : u.insertedSections)
    if (s >= newSections) return fail("inserted section " + std::to_string(s) + " is past the new count");
  // Three sections with one deleted and two inserted must leave four in the data source.
  if (newSections != oldSections - u.deletedSections.size() + u.insertedSections.size())
    return fail("the data source has " + std::to_string(newSections) + " sections, expected " +
                std::to_string(oldSections - u.deletedSections.size() + u.insertedSections.size()));

  const std::vector<std::size_t> deletedSecs(u.deletedSections.begin(), u.deletedSections.end());
  const std::vector<std::size_t> insertedSecs(u.insertedSections.begin(), u.insertedSections.end());
  // An empty entry means the section is deleted. Of three sections, deleting 0 and inserting 2
  // maps 1 to 0 and 2 to 1.
  std::vector<std::optional<std::size_t>> sectionMap(oldSections);
  for (std::size_t os = 0; os < oldSections; ++os)
    if (!u.deletedSections.count(os)) sectionMap[os] = remapIndex(os, deletedSecs, insertedSecs);

  // Rows per surviving section, old indices deleted and new indices inserted.
  std::map<std::size_t, std::vector<std::size_t>> deletedRows;   // by old section
  std::map<std::size_t, std::vector<std::size_t>> insertedRows;  // by new section
  for (const IndexPath& p : u.deletedRows) {
    // Old paths can be checked straight away; inserted ones wait for the new row counts below.
    if (!validPath(p)) return fail("deleted row " + toString(p) + " does not exist");
    deletedRows[p.section].push_back(p.row);
  }
  for (const IndexPath& p : u.reloadedRows)
    if (!validPath(p)) return fail("reloaded row " + toString(p) + " does not exist");
  for (const IndexPath& p : u.insertedRows) insertedRows[p.section].push_back(p.row);
  // Sections that are new keep 0 here, as the loop fills in only those that survive.
  std::vector<std::size_t> newRowCounts(newSections, 0);
  for (std::size_t os = 0; os < oldSections; ++os) {
    if (!sectionMap[os]) continue;
    const std::size_t ns = *sectionMap[os];
    const std::size_t oldRows = sections_[os].rowTops.size() - 1;
    const std::size_t newRows = ds->numberOfRows(*this, ns);
    newRowCounts[ns] = newRows;
    const std::size_t expected = oldRows - deletedRows[os].size() + insertedRows[ns].size();
    // Five rows with two deleted and one inserted must leave four. A reloaded section may come
    // back with a different number of rows, so its count is not compared.
    if (!u.reloadedSections.count(os) && newRows != expected)
      return fail("section " + std::to_string(ns) + " has " + std::to_string(newRows) + " rows, expected " +
                  std::to_string(expected));
    for (std::size_t r : insertedRows[ns])
      if (r >= newRows)
        return fail("inserted row [" + std::to_string(ns) + ", " + std::to_string(r) + "] is past the new count");
  }

  // swipedRow_ is an old path, so it must be dealt with before the cells are moved to new ones.
  hideSwipeActions();
  // Gives the new path of an old row, or nothing if the row or its section was deleted or
  // reloaded. Cells, selection and heights are moved by this same rule, which keeps them in
  // agreement.
  auto mapPath = [&](IndexPath p) -> std::optional<IndexPath> {
    if (p.section >= oldSections || !sectionMap[p.section] || u.reloadedSections.count(p.section)) return std::nullopt;
    if (u.deletedRows.count(p) || u.reloadedRows.count(p)) return std::nullopt;
    const std::size_t ns = *sectionMap[p.section];
    return IndexPath{ns, remapIndex(p.row, deletedRows[p.section], insertedRows[ns])};
  };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> old = std::move(visible_);
  visible_.clear();
  for (auto& [p, cell] : old) {
    // A surviving row keeps its cell without the data source being asked, so changed content in it
    // shows only if the row is reloaded.
    if (auto np = mapPath(p))
      moved[*np] = cell;
    else
      recycle(cell, p, true);
  }
  visible_ = std::move(moved);
  std::set<IndexPath> selection;
  // Deleted and reloaded rows lose their selection here, and the delegate is not told.
  for (const IndexPath& p : selected_)
    if (auto np = mapPath(p)) selection.insert(*np);
  selected_ = std::move(selection);
  std::map<IndexPath, double> fitted;  // reloaded rows measure again
  for (const auto& [p, h] : fittedHeights_)
    if (auto np = mapPath(p)) fitted[*np] = h;
  fittedHeights_ = std::move(fitted);
  // Rows the update leaves alone keep their heights, measured at this width.
  KeptHeights kept;
  // Old heights hold only if the table opted in and the width is unchanged. Self-sizing rows are
  // left out because they have their own cache in fittedHeights_.
  const bool keep = keepsRowHeights_ && !automaticRows_ && modelWidth_ == bounds().width();
  const bool insertsOnly = u.deletedRows.empty() && u.reloadedRows.empty() && u.insertedSections.empty() &&
                           u.deletedSections.empty() && u.reloadedSections.empty();
  // These views are keyed by section index and their titles may have changed, so the next layout
  // makes them afresh.
  for (auto& [s, v] : headerViews_) v->removeFromSuperview();
  for (auto& [s, v] : footerViews_) v->removeFromSuperview();
  headerViews_.clear();
  footerViews_.clear();
  // With nothing deleted or reloaded the sections keep their numbers, so the model can be extended
  // in place.
  if (keep && insertsOnly) {
    insertKeptRows(insertedRows);
    setNeedsLayout();
    return;
  }
  if (keep) {
    kept.resize(newSections);
    for (std::size_t os = 0; os < oldSections; ++os) {
      if (!sectionMap[os] || u.reloadedSections.count(os)) continue;
      std::vector<double>& heights = kept[*sectionMap[os]];
      // Rows start out as NaN, meaning ask, and survivors are filled in. Heights 40, 50, 60 with
      // row 1 deleted and a new row 0 give NaN, 40, 60.
      heights.assign(newRowCounts[*sectionMap[os]], std::nan(""));
      // Read before buildModel, which clears sections_.
      const std::vector<double>& was = sections_[os].rowHeights;
      for (std::size_t r = 0; r < was.size(); ++r)
        if (auto np = mapPath({os, r}); np && np->row < heights.size()) heights[np->row] = was[r];
    }
  }
  buildModel(keep ? &kept : nullptr);
  setNeedsLayout();
}

// ---- Scrolling -----------------------------------------------------------------------------------

void TableView::scrollToRow(IndexPath p, TableViewScrollPosition position, bool animated) {
  ensureModel();
  if (!validPath(p)) {
    debugLog("TableView::scrollToRow: no row " + toString(p));
    return;
  }
  const Rect r = rectForRow(p);
  const double h = bounds().height();
  const EdgeInsets in = contentInset();
  double y = contentOffset().y;
  switch (position) {
    case TableViewScrollPosition::Top:
      y = r.minY() - in.top;
      break;
    case TableViewScrollPosition::Middle:
      // Centres the row between the insets. With 480 points, insets 64 and 49 and the row's middle
      // at 1000, the offset is 1000 - 64 - 183.5 = 752.5.
      y = r.midY() - in.top - (h - in.top - in.bottom) / 2;
      break;
    case TableViewScrollPosition::Bottom:
      y = r.maxY() - h + in.bottom;
      break;
    case TableViewScrollPosition::None:
      // Scrolls the least needed: a row already between the insets leaves the offset as it was.
      if (r.minY() < y + in.top)
        y = r.minY() - in.top;
      else if (r.maxY() > y + h - in.bottom)
        y = r.maxY() - h + in.bottom;
      break;
  }
  const double lo = -in.top;
  // Content shorter than the view would put the upper limit below the lower one, which clamp does
  // not allow.
  const double hi = std::max(contentSize().height + in.bottom - h, lo);
  setContentOffset({contentOffset().x, std::clamp(y, lo, hi)}, animated);
}

void TableView::contentOffsetDidChange() {
  // Only a drag by the user closes the open row; an offset set from code leaves it open.
  if (isDragging() && swipedRow_) hideSwipeActions();
}

// ---- Selection ---------------------------------------------------------------------------------

void TableView::setAllowsMultipleSelectionDuringEditing(bool on) {
  allowsMultipleSelectionDuringEditing_ = on;
  // The kind of editing glyph depends on this setting, so the cells on screen are given new ones.
  for (auto& [p, cell] : visible_) cell->setEditing(editing_, false);
}

// Selection from code makes no delegate calls; taps go through userSelect instead.
void TableView::selectRow(IndexPath p, bool /*animated*/, TableViewScrollPosition position) {
  ensureModel();
  if (!validPath(p)) return;
  const bool multiple = editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
  if (!multiple) {
    // The row being selected is skipped, so it is not switched off and on again.
    for (const IndexPath& o : selected_)
      if (auto it = visible_.find(o); it != visible_.end() && o != p) it->second->setSelected(false, false);
    selected_.clear();
  }
  selected_.insert(p);
  if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(true, false);
  if (position != TableViewScrollPosition::None) scrollToRow(p, position, false);
}

void TableView::deselectRow(IndexPath p, bool /*animated*/) {
  // The path is forgotten even when the row is off screen and has no cell to update.
  selected_.erase(p);
  if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false, false);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  // The set is ordered, so with several rows selected this is the topmost one.
  return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
  return std::vector<IndexPath>(selected_.begin(), selected_.end());
}

void TableView::cellTouchBegan(TableViewCell& cell) {
  // Recorded before the early returns, because cellTouchEnded compares against it even when
  // nothing was highlighted.
  touchedCell_ = &cell;
  if (swipedRow_) return;
  auto p = indexPathForCell(&cell);
  if (!p) return;
  // While editing, either of the two editing settings is enough to allow selection.
  const bool allowed =
      editing_ ? (allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_) : allowsSelection_;
  if (!allowed) return;
  auto d = delegate_.lock();
  if (!d || d->shouldHighlightRow(*this, *p)) cell.setHighlighted(true, false);
}

void TableView::cellTouchEnded(TableViewCell& cell, bool tapped) {
  // The delegate may drop the last reference to the table while handling the tap, so it is held
  // until the end.
  std::shared_ptr<View> keep = weak_from_this().lock();
  cell.setHighlighted(false, false);
  // The cell may have been recycled since the touch began, and then it no longer stands for the
  // row that was touched.
  if (touchedCell_ != &cell) tapped = false;
  touchedCell_ = nullptr;
  if (!tapped) return;
  // A tap while a row is open closes that row and selects nothing.
  if (swipedRow_) {
    hideSwipeActions();
    return;
  }
  if (auto p = indexPathForCell(&cell)) userSelect(*p);
}

void TableView::cellEditControlTapped(TableViewCell& cell) {
  // The red control deletes nothing by itself; it opens the same buttons as a swipe.
  if (auto p = indexPathForCell(&cell)) showSwipeActions(*p);
}

void TableView::userSelect(IndexPath p) {
  const bool multiple = editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
  const bool allowed =
      editing_ ? (allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_) : allowsSelection_;
  if (!allowed) return;
  // Under multiple selection a second tap switches the row off.
  if (multiple && selected_.count(p)) {
    userDeselect(p);
    return;
  }
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  // The delegate may refuse with an empty answer or send the selection to another row, hence the
  // fresh check of the path.
  std::optional<IndexPath> target = d ? d->willSelectRow(*this, p) : std::optional<IndexPath>(p);
  if (!target || !validPath(*target)) return;
  if (!multiple) {
    // Works on a copy, because userDeselect erases from selected_ during the loop. The delegate
    // can veto it, so an old row may stay selected.
    std::set<IndexPath> others = selected_;
    for (const IndexPath& o : others)
      if (o != *target) userDeselect(o);
  }
  selected_.insert(*target);
  if (auto it = visible_.find(*target); it != visible_.end()) it->second->setSelected(true, false);
  // Told last, once set and cell both show the new selection.
  if (d) d->didSelectRow(*this, *target);
}

void TableView::userDeselect(IndexPath p) {
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  std::optional<IndexPath> target = d ? d->willDeselectRow(*this, p) : std::optional<IndexPath>(p);
  // An empty answer from the delegate keeps the row selected.
  if (!target) return;
  deselectRow(*target, false);
  if (d) d->didDeselectRow(*this, *target);
}

// ---- Editing and swipe actions -------------------------------------------------------------------

void TableView::setEditing(bool editing, bool /*animated*/) {
  if (editing == editing_) return;
  editing_ = editing;
  hideSwipeActions();
  // Selections made in one mode do not carry over.
  for (const IndexPath& p : selected_)
    if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false, false);
  selected_.clear();
  // Runs after the selection is cleared, so new check marks start out unticked.
  for (auto& [p, cell] : visible_) cell->setEditing(editing, false);
}

void TableView::handleSwipe() {
  if (swipe_->state() != GestureState::Ended) return;
  // The row is chosen by where the swipe began, not by where it ended.
  const Point p = convertPointFromView(swipe_->startLocation(), nullptr);
  if (auto ip = indexPathForRowAtPoint(p)) showSwipeActions(*ip);
}

bool TableView::showSwipeActions(IndexPath p) {
  std::shared_ptr<TableViewDataSource> ds = dataSource_.lock();
  ensureModel();
  // The data source must allow editing the row, and a delegate can still veto it through the
  // editing style.
  if (!ds || !validPath(p) || !ds->canEditRow(*this, p)) return false;
  std::shared_ptr<TableViewDelegate> d = delegate_.lock();
  if (d && d->editingStyleForRow(*this, p) == TableViewCellEditingStyle::None) return false;
  std::vector<TableViewRowAction> actions = d ? d->editActionsForRow(*this, p) : std::vector<TableViewRowAction>{};
  // Without custom actions a single delete button is offered. It removes nothing itself but asks
  // the data source to commit the deletion.
  if (actions.empty()) {
    TableViewRowAction del;
    del.title = d ? d->titleForDeleteConfirmationButton(*this, p) : "Delete";
    // The table stores this action, so a strong reference here would make it keep itself alive.
    std::weak_ptr<View> weak = weak_from_this();
    del.handler = [weak](const TableViewRowAction&, IndexPath at) {
      auto table = std::static_pointer_cast<TableView>(weak.lock());
      if (!table) return;
      if (auto source = table->dataSource()) source->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, at);
    };
    actions.push_back(std::move(del));
  }
  // Closes the row open before, then settles the layout so that visible_ is current. A row off
  // screen has no cell to open, and the call reports false.
  hideSwipeActions();
  layoutIfNeeded();
  auto it = visible_.find(p);
  if (it == visible_.end()) return false;
  swipedRow_ = p;
  // The table keeps its own copy, from which performSwipeAction picks by button position.
  swipeActions_ = actions;
  it->second->showSwipeActions(actions);
  return true;
}

void TableView::hideSwipeActions() {
  if (!swipedRow_) return;
  // The cell may be gone from the screen; the table's own record is cleared either way.
  if (auto it = visible_.find(*swipedRow_); it != visible_.end()) it->second->hideSwipeActions();
  swipedRow_.reset();
  swipeActions_.clear();
}

void TableView::performSwipeAction(std::size_t index) {
  if (!swipedRow_ || index >= swipeActions_.size()) return;
  std::shared_ptr<View> keep = weak_from_this().lock();
  // Path and action are copied first, because closing the row clears both.
  const IndexPath p = *swipedRow_;
  TableViewRowAction action = swipeActions_[index];
  // Closed before the handler runs, since the handler is likely to delete the row or reload the
  // table.
  hideSwipeActions();
  if (action.handler) action.handler(action, p);
}

View* TableView::hitTest(Point point) {
  View* hit = ScrollView::hitTest(point);
  if (!hit || !swipedRow_) return hit;
  // While a row shows its actions only they take touches; any other touch
  // closes the row.
  if (auto it = visible_.find(*swipedRow_); it != visible_.end())
    for (const auto& b : it->second->swipeActionButtons())
      if (hit->isDescendantOf(b.get())) return hit;
  // Claiming the touch keeps it from the cells; touchesEnded below then closes the row.
  return this;
}

void TableView::touchesBegan(const TouchList& touches) {
  // Withheld from the scroll view, matching touchesEnded, so it never sees half of a touch.
  if (swipedRow_) return;
  ScrollView::touchesBegan(touches);
}

void TableView::touchesEnded(const TouchList& touches) {
  if (swipedRow_) {
    hideSwipeActions();
    return;
  }
  ScrollView::touchesEnded(touches);
}

// ---- Table-wide views ------------------------------------------------------------------------------

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  ensureModel();
  // Only the sections' positions depend on this height, so they are moved down or up and no row is
  // measured again.
  tableHeaderHeight_ = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  relayoutSectionsFrom(0);
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  ensureModel();
  // The footer lies below all sections, so nothing but the content size changes.
  setContentSize({bounds().width(), contentHeightFromModel()});
  setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Goes to the very back; cells added from now on are inserted one layer above it.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
  separatorStyle_ = s;
  // Updates the cells on screen at once; others pick the setting up when they are next shown.
  for (auto& [p, cell] : visible_) configureCell(*cell, p);
}

void TableView::setSeparatorColor(Color c) {
  separatorColor_ = c;
  for (auto& [p, cell] : visible_) configureCell(*cell, p);
}

void TableView::setSeparatorInset(std::optional<EdgeInsets> insets) {
  separatorInset_ = insets;
  // Clearing the value leaves the cells' present insets alone, as configureCell applies one only
  // when it is set.
  for (auto& [p, cell] : visible_) configureCell(*cell, p);
}

View* TableView::sectionIndexView() const { return indexStrip_.get(); }

}  // namespace platform::ui
