/*
 * Builds the comment page and its rows, which edit the colleagues of one shared page model in
 * place. The table asks the page for a row, and setCellWith points that new or recycled row at a
 * page and an index. When editing ends, the text is put in its sent form, copied into the
 * colleague and handed to the writer. A tick of the not-familiar button only posts a notice; the
 * screen changes the models and reloads this page. The keyboard notices resize the table, with
 * keyboardHeight_ keeping ordinary layout from undoing that.
 */
#include "subapps/business/evaluation/review/comment_views.h"

#include "platform/system_notifications.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/window.h"
#include "subapps/business/evaluation/records/answer_format.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr char kTopHint[] = "请输入200字符以内的评价吧 ~";
constexpr char kBottomHint[] = "至少输入8个字";

// Neither editable nor touchable, so a hint cannot become the first responder and be taken for the
// edited comment by findFirstResponder.
std::shared_ptr<ui::TextView> hint(const char* text, const char* hex, double size) {
  auto view = std::make_shared<ui::TextView>();
  view->setEditable(false);
  view->setSelectable(false);
  view->setUserInteractionEnabled(false);
  view->setBackgroundColor(ui::Color::clearColor());
  view->setText(text);
  view->setTextColor(colorWithHexString(hex));
  view->setFont(ui::Font::systemFont(size));
  return view;
}

// The text view being edited among `view`'s descendants, depth first.
ui::TextView* findFirstResponder(ui::View& view) {
  for (const auto& sub : view.subviews()) {
    if (auto* text = dynamic_cast<ui::TextView*>(sub.get()); text && text->isFirstResponder()) return text;
    if (ui::TextView* found = findFirstResponder(*sub)) return found;
  }
  // Null is a normal result: the keyboard may have come up for a field outside this table.
  return nullptr;
}

}  // namespace

// ---- The comment row ----

KTWEvaluationTextTableViewCell::KTWEvaluationTextTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  head_.build(content, scaled(1), [this] { unKnownBtnClick(); });
  describeTextBgView_ = KTWUtilities::viewWithBgColor("fcfcfc", 0, "e1e1e1");
  placeHoldTopTextView_ = hint(kTopHint, "#999999", 15);
  placeHoldBottomView_ = hint(kBottomHint, "#cccccc", 14);
  describeTextView_ = std::make_shared<ui::TextView>();
  describeTextView_->setTag(kCommentViewTag);
  describeTextView_->setBackgroundColor(ui::Color::clearColor());
  describeTextView_->setTextColor(colorWithHexString("#999999"));
  describeTextView_->setFont(ui::Font::systemFont(15));
  lineViewBottom_ = KTWUtilities::viewWithBgColor("f9f9f9");
  // The order is the stacking order. The comment view comes after the hints and has a clear
  // background, so the hints show through it while it still gets the touches.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           describeTextBgView_, placeHoldTopTextView_, placeHoldBottomView_, describeTextView_, lineViewBottom_}) {
    content.addSubview(v);
  }
  ui::constrain(*describeTextBgView_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*head_.lineView, ui::LayoutAttribute::Bottom).offset(scaled(10));
    m.left().equalTo(content).offset(scaled(10));
    m.right().equalTo(content).offset(-scaled(10));
    m.height().equalTo(scaled(125));
  });
  // The top hint and the comment view fill the same box with the same font size, so the hint
  // stands where the typed text will begin.
  for (ui::View* same : {static_cast<ui::View*>(placeHoldTopTextView_.get()),
                         static_cast<ui::View*>(describeTextView_.get())}) {
    ui::constrain(*same).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*describeTextBgView_); });
  }
  // Takes the lower right corner of the box: of its 125 units of height the hint gets 37.5.
  ui::constrain(*placeHoldBottomView_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(*placeHoldTopTextView_);
    m.bottom().equalTo(*placeHoldTopTextView_);
    m.width().equalTo(*placeHoldTopTextView_).multipliedBy(0.3);
    m.height().equalTo(*placeHoldTopTextView_).multipliedBy(0.3);
  });
  // Closes the vertical chain that gives the row its height. Below the head's line it adds 10 +
  // 125 + 10 + 10 = 155 scaled units; without the tie to the content's bottom the row could not
  // size itself.
  ui::constrain(*lineViewBottom_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*describeTextBgView_, ui::LayoutAttribute::Bottom).offset(scaled(10));
    m.left().equalTo(content);
    m.right().equalTo(content);
    m.height().equalTo(scaled(10));
    m.bottom().equalTo(content).priority(kRowBottomPriority);
  });
}

// The observer added in setCellWith captures a bare this, so it has to go before the row does.
KTWEvaluationTextTableViewCell::~KTWEvaluationTextTableViewCell() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Looks the colleague up on each call instead of keeping a pointer, which would dangle if the
// page's vector were changed. Gives null before the first setCellWith and for an index past the
// end, so callers check it.
ByEmpLists* KTWEvaluationTextTableViewCell::model() const {
  if (!page_ || index_ >= page_->byEmpLists.size()) return nullptr;
  return &page_->byEmpLists[index_];
}

void KTWEvaluationTextTableViewCell::setCellWith(EvaluationPage page, std::size_t index,
                                                 EvaluationCommentWriter writer) {
  page_ = std::move(page);
  index_ = index;
  writer_ = std::move(writer);
  // Done on the first fill because shared_from_this needs an owning pointer, which does not exist
  // yet in the constructor. The flag keeps a recycled row from registering again and handling each
  // change twice.
  if (!observing_) {
    observing_ = true;
    describeTextView_->setTextViewDelegate(
        std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
    // Only this row's own comment view (the notice's object).
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::UITextViewTextDidChangeNotification, platform::Value::object(describeTextView_),
        [this](const platform::Notification&) { textViewDidChangeText(); });
  }
  ByEmpLists* colleague = model();
  if (!colleague) return;
  head_.show(*colleague);
  const bool commented = !colleague->evaluateText.empty();
  // A recycled row may still hold another colleague's text and hints, so both are set in either
  // case, not just when there is a comment.
  describeTextView_->setText(commented ? colleague->evaluateText : "");
  placeHoldTopTextView_->setHidden(commented);
  placeHoldBottomView_->setHidden(commented);
  setIsFamiliar(colleague->isFamiliar);
}

// Changes only what the row shows and its own isFamiliar_, not the colleague. Just "0" locks the
// comment; an empty state leaves it editable.
void KTWEvaluationTextTableViewCell::setIsFamiliar(const std::string& state) {
  isFamiliar_ = state;
  const bool notFamiliar = state == "0";
  describeTextView_->setEditable(!notFamiliar);
  head_.taskDetailUnknowBtn->setSelected(notFamiliar);
}

void KTWEvaluationTextTableViewCell::unKnownBtnClick() {
  const bool notFamiliar = !head_.taskDetailUnknowBtn->isSelected();
  head_.taskDetailUnknowBtn->setSelected(notFamiliar);
  setIsFamiliar(notFamiliar ? "0" : "1");
  ByEmpLists* colleague = model();
  // The model is left to the screen, which writes the state into each page's copy. This comes last
  // because the screen's handler reloads the table and may refill this row.
  postEvaluationFamiliarity(colleague ? colleague->byEmpNo : "", !notFamiliar);
}

// Asked before the edit is applied, so it judges by the range and the new text. Deleting the only
// character of "a" gives range {0, 1} with empty text and shows the hint; deleting the "b" of "ab"
// gives {1, 1} and changes nothing.
bool KTWEvaluationTextTableViewCell::shouldChangeTextInRange(ui::TextView&, ui::TextRange range,
                                                             const std::string& text) {
  if (!text.empty()) {
    placeHoldTopTextView_->setHidden(true);
  } else if (range.location == 0 && range.length == 1) {
    placeHoldTopTextView_->setHidden(false);
  }
  return true;
}

void KTWEvaluationTextTableViewCell::textViewDidChangeText() {
  // Pending pinyin letters are not the comment yet; counting them could hide the hint before a
  // single character has been chosen.
  if (ui::TextInputMode::currentPrimaryLanguage() == "zh-Hans" && describeTextView_->markedTextRange()) return;
  // Eight units keep the hint and nine hide it; deleting back to eight shows it again. A character
  // outside the basic plane, such as most emoji, counts as two.
  placeHoldBottomView_->setHidden(describeTextView_->text16().size() > kHintLength);
}

void KTWEvaluationTextTableViewCell::textViewDidEndEditing(ui::TextView& view) {
  // The server splits answers at "#" and "@": the comment keeps the form
  // it is sent in, here and in the store.
  const std::string text = evaluationSafeComment(view.text());
  // Shows the user the form that is kept: "a#b@c" becomes "a＃b＠c".
  if (text != view.text()) view.setText(text);
  ByEmpLists* colleague = model();
  if (!colleague) return;
  // Reloads fill the row from this copy, so without it a later tick on any row would bring back
  // the old comment.
  colleague->evaluateText = text;
  // Calling an empty std::function throws, hence the test.
  if (writer_) writer_(colleague->byEmpNo, text);
}

void KTWEvaluationTextTableViewCell::touchesBegan(const ui::TouchList& touches) {
  ui::TableViewCell::touchesBegan(touches);
  // A touch on the row outside the text ends the editing, which in turn keeps the comment.
  if (describeTextView_->isFirstResponder()) describeTextView_->resignFirstResponder();
}

// ---- The page ----

std::shared_ptr<EvaluationTextView> EvaluationTextView::create(EvaluationPage page, EvaluationCommentWriter writer) {
  // The constructor is private, which rules out make_shared. The setup runs only once the pointer
  // exists, because it calls shared_from_this, and after the model and writer are in place for the
  // table to use.
  std::shared_ptr<EvaluationTextView> view(new EvaluationTextView());
  view->writer_ = std::move(writer);
  view->model_ = std::move(page);
  view->evaluationTaskDescribeViewUIConfig();
  return view;
}

EvaluationTextView::~EvaluationTextView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void EvaluationTextView::evaluationTaskDescribeViewUIConfig() {
  setBackgroundColor(colorWithHexString("#fcfcfc"));
  auto& center = platform::NotificationCenter::defaultCenter();
  // No object is named, so the keyboard of any field is reported, not just that of a comment in
  // this table.
  center.addObserver(this, platform::UIKeyboardWillShowNotification, platform::Value(),
                     [this](const platform::Notification& n) { resetViewFrame(n, true); });
  center.addObserver(this, platform::UIKeyboardWillHideNotification, platform::Value(),
                     [this](const platform::Notification& n) { resetViewFrame(n, false); });
  auto self = std::static_pointer_cast<EvaluationTextView>(shared_from_this());
  commitButton_ = KTWUtilities::buttonWithTitle("提  交", 18, "ffffff", "ffffff", 0, [this] { commitButtonClick(); });
  commitButton_->setBackgroundColor(colorWithHexString("#028be6"));
  commitButton_->setCornerRadius(scaled(7));
  commitButton_->setClipsToBounds(true);
  addSubview(commitButton_);
  taskTextTableView_ = KTWUtilities::tableViewWithAgent(self, self);
  taskTextTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  taskTextTableView_->setShowsVerticalScrollIndicator(false);
  taskTextTableView_->setEstimatedRowHeight(kEstimatedRowHeight);
  taskTextTableView_->registerClass(KTWEvaluationTextTableViewCell::kReuseIdentifier,
                                    [] { return std::make_shared<KTWEvaluationTextTableViewCell>(); });
  // Added after the button so that the table covers it while the keyboard is up and the table uses
  // the button's area.
  addSubview(taskTextTableView_);
}

void EvaluationTextView::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Rect b = bounds();
  // At width 375 and height 600 the button starts at 600 - 10 - 45 = 545 and the table ends at 600
  // - 65 = 535, which leaves 10 on either side of the button.
  commitButton_->setFrame(ui::Rect(scaled(10), b.height() - scaled(10) - scaled(45), b.width() - scaled(20), scaled(45)));
  if (keyboardHeight_ > 0) return;  // the keyboard's frame holds until it hides
  taskTextTableView_->setFrame(ui::Rect(0, 0, b.width(), b.height() - scaled(kButtonArea)));
}

void EvaluationTextView::reloadWithModel(EvaluationPage page) {
  model_ = std::move(page);
  taskTextTableView_->reloadData();
}

void EvaluationTextView::commitButtonClick() {
  // Held weakly because the page, and the button with it, may be replaced before the animation
  // finishes.
  std::weak_ptr<ui::View> weak = commitButton_;
  ui::animate(
      0.1, [this] { commitButton_->setBackgroundColor(colorWithHexString("#199fb1")); },
      [weak](bool) {
        if (auto button = weak.lock()) button->setBackgroundColor(colorWithHexString("#028be6"));
      });
  // A comment still being typed is stored before the answers are read.
  taskTextTableView_->endEditing(true);
  // Nothing is checked here; the screen that hears the notice decides whether the answers are
  // complete.
  platform::NotificationCenter::defaultCenter().post(kEvaluationCommitNotice);
}

void EvaluationTextView::resetViewFrame(const platform::Notification& n, bool isKeyboardShow) {
  const ui::Rect b = bounds();
  if (!isKeyboardShow) {
    keyboardHeight_ = 0;
    taskTextTableView_->setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), b.height() - scaled(kButtonArea)));
    return;
  }
  const double keyboard = n.userInfo.dictionaryForKey(platform::UIKeyboardFrameEndUserInfoKey).doubleForKey("height");
  // Set before any frame changes, so that a layout pass in between leaves the table to this
  // method.
  keyboardHeight_ = keyboard;
  ui::TextView* edited = findFirstResponder(*taskTextTableView_);
  std::optional<ui::IndexPath> row;
  // The comment view sits in the row's content view, so the row is two levels up. The cast leaves
  // the index path unset if the hierarchy is different.
  if (edited && edited->superview()) {
    if (auto* cell = dynamic_cast<ui::TableViewCell*>(edited->superview()->superview())) {
      row = taskTextTableView_->indexPathForCell(cell);
    }
  }
  // Starts again from the full height because the notice can come twice without a hide. At height
  // 600 a keyboard of 250 leaves 350; when it grows to 300 the table becomes 300, not 350 - 300 =
  // 50.
  taskTextTableView_->setFrame(ui::Rect(0, 0, b.width(), b.height()));
  const double duration = n.userInfo.doubleForKey(platform::UIKeyboardAnimationDurationUserInfoKey);
  // UIKit's animation options hold the curve from bit 16 upwards, while the notice gives the bare
  // curve number.
  const std::uint32_t curve =
      static_cast<std::uint32_t>(n.userInfo.intForKey(platform::UIKeyboardAnimationCurveUserInfoKey)) << 16;
  // The block captures locals by reference, so it depends on being run before animate returns.
  ui::animate(duration, 0, curve, [&] {
    ui::Rect frame = taskTextTableView_->frame();
    if (frame.height() + keyboard > b.height()) {
      taskTextTableView_->setFrame(ui::Rect(0, 0, frame.width(), frame.height() - keyboard));
    }
    // Scrolls after the table has shrunk, so that the top position is worked out for the part left
    // visible.
    if (row) taskTextTableView_->scrollToRow(*row, ui::TableViewScrollPosition::Top, true);
  });
}

std::size_t EvaluationTextView::numberOfRows(ui::TableView&, std::size_t) {
  return model_ ? model_->byEmpLists.size() : 0;
}

std::shared_ptr<ui::TableViewCell> EvaluationTextView::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWEvaluationTextTableViewCell>(
      table.dequeueReusableCell(KTWEvaluationTextTableViewCell::kReuseIdentifier));
  // Set on each use, since a recycled row carries the tag of its former index; row 2 gets 302.
  cell->setTag(kCommentRowTag + static_cast<int>(indexPath.row));
  cell->setCellWith(model_, indexPath.row, writer_);
  return cell;
}

double EvaluationTextView::heightForRow(ui::TableView&, ui::IndexPath) { return ui::kAutomaticRowHeight; }

std::optional<double> EvaluationTextView::heightForHeader(ui::TableView&, std::size_t) { return scaled(20); }

std::shared_ptr<ui::View> EvaluationTextView::viewForHeader(ui::TableView&, std::size_t) {
  const double w = ui::Screen::bounds().width();
  auto header = KTWUtilities::viewWithBgColor("f9f9f9");
  header->setFrame(ui::Rect(0, -5, w, scaled(20)));
  auto label = KTWUtilities::labelGrayNineWithFont(14);
  // The count comes from the model, not from the rows on screen: three colleagues give "为 3 人打分".
  label->setText("为 " + std::to_string(numberOfRows(*taskTextTableView_, 0)) + " 人打分");
  const ui::Size size = label->sizeThatFits({w, scaled(20)});
  label->setFrame(ui::Rect(scaled(10), 0, size.width, size.height));
  header->addSubview(label);
  return header;
}

// Selecting a row has no other effect than to end the editing, and so to keep the comment.
void EvaluationTextView::didSelectRow(ui::TableView& table, ui::IndexPath) { table.endEditing(true); }

}  // namespace business
