/*
 * Draws a department row whose front view slides left to uncover a delete button. A horizontal pan
 * goes through handlePan to handlePanStep, which moves the front view and keeps a running decision
 * on whether the menu should end up open; lifting the finger passes that decision to
 * setMenuOptionsViewHidden, which slides the view to its resting place and tells the delegate. The
 * flag for a closed menu changes only when that slide finishes, and highlighting and selection are
 * ignored while the menu counts as open.
 */
#include "contacts/new_dept_cell.h"

#include <algorithm>
#include <cmath>

#include "contacts/org_size_util.h"
#include "foundation/build_switches.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

// The department name's text settings shared by the row and the pickers'
// rows: two lines, 17 points, wrapped by characters, grey in the VESK build.
void styleNewDeptNameLabel(ui::Label& label) {
  label.setNumberOfLines(2);
  label.setFont(ui::Font::systemFont(17));
  label.setBackgroundColor(ui::Color::clearColor());
  label.setLineBreakMode(ui::LineBreakMode::CharWrap);
  label.setTextColor(foundation::UIAdapterUtil::isVESKApp() ? ui::Color::rgba(0.4, 0.4, 0.4, 1)
                                                            : ui::Color::blackColor());
}

}  // namespace

NewDeptCell::NewDeptCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  const ui::Rect cell = frame();

  // Added before cellView_ and so lies beneath it; swapping the two would leave the menu covering
  // the name.
  contextMenuView_ = std::make_shared<ui::View>(ui::Rect(0, 0, cell.width(), cell.height()));
  contextMenuView_->setBackgroundColor(ui::Color::whiteColor());
  contextMenuView_->setHidden(true);
  contentView().addSubview(contextMenuView_);

  cellView_ = std::make_shared<ui::View>(ui::Rect(0, 0, cell.width(), cell.height()));
  cellView_->setBackgroundColor(ui::Color::whiteColor());
  cellView_->setTag(kCellViewTag);
  contentView().addSubview(cellView_);

  // The name starts to the right of the department navigation column and stops 30 points short of
  // the content's right edge: with content 320 wide and x at 100 it is 190 wide.
  const double x = cell.x() + OrgSizeUtil::getLeftScrollViewWidth() + OrgSizeUtil::getSpaceBetweenDeptNavAndContent();
  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setTag(kNameTag);
  nameLabel_->setFrame(
      ui::Rect(x, cell.y(), foundation::UIAdapterUtil::getTableCellContentWidth() - x - 30, cell.height()));
  styleNewDeptNameLabel(*nameLabel_);
  cellView_->addSubview(nameLabel_);
}

NewDeptCell::~NewDeptCell() {
  // The button's handler captures this cell, so it is detached in case the button outlives it.
  if (deleteButton_) deleteButton_->removeTarget(this);
}

void NewDeptCell::addCommonView(ui::TableViewCell& cell) {
  const ui::Rect f = cell.frame();
  auto label = std::make_shared<ui::Label>();
  label->setTag(kNameTag);
  // 40 points stay free on the left and 30 on the right, so a 320-point row gets a 250-point
  // label. Only the label is added, without sliding view or menu; callers find it by kNameTag.
  label->setFrame(ui::Rect(f.x() + 40, f.y(), f.width() - 70, f.height()));
  styleNewDeptNameLabel(*label);
  cell.contentView().addSubview(label);
}

void NewDeptCell::configCell(const store::Dept& dept) { nameLabel_->setText(dept.dept_name); }

// Moves the name to x 10, as search results leave no room for the navigation column; the label
// keeps its width.
void NewDeptCell::configSearchResultCell(const store::Dept& dept) {
  nameLabel_->setText(dept.dept_name);
  ui::Rect f = nameLabel_->frame();
  f.origin.x = 10;
  nameLabel_->setFrame(f);
}

void NewDeptCell::configContextMenuView() {
  // Repeated calls add no second recognizer. shared_from_this() below needs a cell already owned
  // by a shared_ptr, so this cannot be called from the constructor.
  if (pan_) return;
  pan_ = std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& r) {
    if (auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&r)) handlePan(*pan);
  });
  pan_->setDelegate(std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(shared_from_this()));
  addGestureRecognizer(pan_);
}

// Built on first use, and null while the cell is not editable, even if a button was made earlier.
ui::Button* NewDeptCell::deleteButton() {
  if (!editable_) return nullptr;
  if (!deleteButton_) {
    deleteButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    deleteButton_->setFrame(ui::Rect(0, 0, kDeleteButtonWidth, cellView_->frame().height()));
    deleteButton_->setBackgroundColor(ui::Color::rgb255(246, 245, 250));
    deleteButton_->setTitleColor(ui::Color::blackColor());
    deleteButton_->titleLabel().setFont(ui::Font::systemFont(15));
    if (!deleteButtonTitle_.empty()) deleteButton_->setTitle(deleteButtonTitle_);
    deleteButton_->addTarget(this, ui::kControlEventTouchUpInside,
                             [this](ui::Control&, ui::ControlEvent) { deleteButtonTapped(); });
    contextMenuView_->addSubview(deleteButton_);
  }
  return deleteButton_.get();
}

// Asking for the width may create the button. A cell that is not editable answers 0, so its front
// view has nowhere to rest but at 0.
double NewDeptCell::contextMenuWidth() {
  ui::Button* button = deleteButton();
  return button ? button->frame().width() : 0;
}

void NewDeptCell::setDeleteButtonTitle(std::optional<std::string> title) {
  if (!title) return;
  // Kept even when there is no button yet; deleteButton() applies it on creation. A missing title
  // leaves the former one alone.
  deleteButtonTitle_ = std::move(*title);
  if (ui::Button* button = deleteButton()) button->setTitle(deleteButtonTitle_);
}

void NewDeptCell::deleteButtonTapped() {
  if (auto d = menuDelegate()) d->contextMenuCellDidSelectDeleteOption(*this);
}

bool NewDeptCell::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
  // Other recognizers are not restricted; only this cell's own pan is judged by direction.
  if (!pan || pan != pan_.get()) return true;
  const ui::Point t = pan->translationInView(this);
  // A move of (12, 5) starts the pan, (4, 9) does not, which leaves vertical drags to the table's
  // scrolling. Equal distances do not start it either.
  return std::fabs(t.x) > std::fabs(t.y);
}

void NewDeptCell::handlePan(ui::PanGestureRecognizer& pan) {
  // The touch is measured in the content view, which stays put; measured in cellView_ it would
  // shift with the very view being dragged.
  handlePanStep(pan.state(), pan.velocityInView(this).x, pan.locationInView(&contentView()).x);
}

void NewDeptCell::handlePanStep(ui::GestureState state, double velocityX, double touchX) {
  switch (state) {
    case ui::GestureState::Began: {
      initialTouchPositionX_ = touchX;
      if (auto d = menuDelegate()) {
        if (velocityX > 0) {
          d->contextMenuWillHideInCell(*this);
        } else {
          d->contextMenuDidShowInCell(*this);
        }
      }
      break;
    }
    case ui::GestureState::Changed: {
      if (velocityX <= 0 && contextMenuHidden_) {
        auto d = menuDelegate();
        // A leftward drag on a closed cell needs the delegate's consent at each step; without a
        // delegate, or when refused, nothing moves.
        if (!d || !d->shouldShowMenuOptionsViewInCell(*this)) return;
      }
      if (isSelected()) ui::TableViewCell::setSelected(false, false);
      contextMenuView_->setHidden(false);
      const double width = contextMenuWidth();
      // The new x is the current x plus this step's movement: at -30, a touch going from 200 to
      // 180 gives -50. It never passes 0 to the right, nor the menu's width plus bounceValue_ to
      // the left.
      double p = std::min(0.0, touchX - initialTouchPositionX_ + cellView_->frame().x());
      p = std::max(p, -width - bounceValue_);
      // Moves the reference along, because cellView_'s x already contains this step; keeping the
      // first touch would count earlier movement again.
      initialTouchPositionX_ = touchX;
      // A fast flick decides by itself, a slow drag by how far the view has come. When neither
      // branch applies, the previous decision stands.
      if (velocityX < -kFlickSpeed || (velocityX < 0 && p < -kOpenFraction * width)) {
        shouldDisplayContextMenuView_ = true;
      } else if (velocityX > kFlickSpeed || (velocityX > 0 && p > -kCloseFraction * width)) {
        shouldDisplayContextMenuView_ = false;
      }
      const ui::Rect b = bounds();
      cellView_->setFrame(ui::Rect(p, 0, b.width(), b.height()));
      break;
    }
    case ui::GestureState::Ended:
    // A cancelled pan settles like a finished one, so the row is not left half open.
    case ui::GestureState::Cancelled:
      setMenuOptionsViewHidden(!shouldDisplayContextMenuView_, true);
      break;
    case ui::GestureState::Possible:
    case ui::GestureState::Failed:
      break;
  }
}

void NewDeptCell::setMenuOptionsViewHidden(bool hidden, bool animated, std::function<void()> completion) {
  // The base method is called directly because this class's setSelected returns early while the
  // menu is open.
  if (isSelected()) ui::TableViewCell::setSelected(false, false);
  const ui::Rect b = bounds();
  // The width is asked for only when showing, so hiding does not create the button.
  const double x = hidden ? 0 : -contextMenuWidth();
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto finish = [weak, this, hidden, completion = std::move(completion)](bool) {
    // An animated slide can finish after the cell is gone, so this is tested before any member is
    // touched.
    if (weak.expired()) return;
    contextMenuHidden_ = hidden;
    shouldDisplayContextMenuView_ = !hidden;
    if (auto d = menuDelegate()) {
      if (hidden) {
        d->contextMenuDidHideInCell(*this);
      } else {
        d->contextMenuDidShowInCell(*this);
      }
    }
    if (completion) completion();
  };
  auto slide = [this, x, b] { cellView_->setFrame(ui::Rect(x, 0, b.width(), b.height())); };
  if (animated) {
    // Starts from where the view is now, so a slide begun during another does not jump.
    ui::animate(menuOptionsAnimationDuration_, 0, ui::kAnimationBeginFromCurrentState, slide, finish);
  } else {
    slide();
    finish(true);
  }
}

void NewDeptCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect b = bounds();
  contextMenuView_->setFrame(ui::Rect(0, 0, b.width(), b.height()));
  // The x is kept, so a layout pass does not shut an open menu or disturb a drag.
  cellView_->setFrame(ui::Rect(cellView_->frame().x(), 0, b.width(), b.height()));
  // Sets the button against the right edge and replaces its initial width, which
  // contextMenuWidth() then reports.
  if (deleteButton_) deleteButton_->setFrame(ui::Rect(b.width() - kOpenMenuWidth, 0, kOpenMenuWidth, b.height()));
}

void NewDeptCell::setHighlighted(bool highlighted, bool animated) {
  if (!contextMenuHidden_) return;
  // The menu view stays hidden until the next drag step shows it again.
  contextMenuView_->setHidden(true);
  ui::TableViewCell::setHighlighted(highlighted, animated);
}

void NewDeptCell::setSelected(bool selected, bool animated) {
  if (!contextMenuHidden_) return;
  contextMenuView_->setHidden(true);
  ui::TableViewCell::setSelected(selected, animated);
}

void NewDeptCell::prepareForReuse() {
  ui::TableViewCell::prepareForReuse();
  // Without animation the view snaps back and the flags are reset before the cell serves another
  // row. The delegate hears contextMenuDidHideInCell here even if the menu was already closed.
  setMenuOptionsViewHidden(true, false);
}

}  // namespace contacts
