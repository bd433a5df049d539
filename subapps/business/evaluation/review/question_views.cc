/*
 * Builds one question page as a table with three sections: the question, its graded options, and a
 * scoring row per colleague. The page view and its scoring rows reach the same colleagues through
 * a page handle that each row receives when it is bound. A star tap travels from the star view to
 * its row, which records the score, and then to the page view, which finds the row in the table,
 * marks the colleague edited and posts kEvaluationPassNotice when the last one is done. Ticking a
 * colleague as not familiar stays within the row, apart from the posting of the new state. Rows
 * are reused, so binding one has to reset whatever the previous colleague or text left behind.
 */
#include "subapps/business/evaluation/review/question_views.h"

#include "platform/notification_center.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace business {

namespace ui = platform::ui;

namespace {

// The view's nearest enclosing row.
ui::TableViewCell* rowOf(ui::View* view) {
  // Starts at the view itself and climbs the superview links, because a star view sits in the
  // row's content view and not directly in the row. Ends in null when no row encloses the view,
  // which callers must check.
  for (ui::View* v = view; v; v = v->superview()) {
    if (auto* cell = dynamic_cast<ui::TableViewCell*>(v)) return cell;
  }
  return nullptr;
}

}  // namespace

// ---- The colleague head ----

void EvaluationColleagueHead::build(ui::View& content, double lineHeight, TapAction unknown) {
  taskDetailAvatar = std::make_shared<ui::ImageView>(subAppImage("EvaluationAvatar"));
  // Half of the 42 side set below, so the square avatar becomes a circle; clipping is what makes
  // the image follow the rounded corners.
  taskDetailAvatar->setCornerRadius(scaled(21));
  taskDetailAvatar->setClipsToBounds(true);
  taskDetailPersonNameLabel = KTWUtilities::labelGrayThreeWithFont(18);
  taksDetailPersonNumberLabel = KTWUtilities::labelGrayThreeWithFont(18);
  taskDetailPersonPositionLabel = KTWUtilities::labelGrayNineWithFont(16);
  taskDetailUnknowBtn = KTWUtilities::buttonWithImage(subAppImage("EvaluationGrayCheckMark"),
                                                      subAppImage("EvaluationGreenCheckMark"), std::move(unknown));
  taskDetailUnknowBtn->setTag(kUnknownTickTag);
  unKnownLabel = KTWUtilities::labelWithText("不熟悉他", 16, "999999");
  lineView = KTWUtilities::viewWithBgColor("f9f9f9");
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{taskDetailAvatar, taskDetailPersonNameLabel,
                                                        taksDetailPersonNumberLabel, taskDetailPersonPositionLabel,
                                                        taskDetailUnknowBtn, unKnownLabel, lineView}) {
    content.addSubview(v);
  }
  ui::constrain(*taskDetailAvatar).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(10));
    m.top().equalTo(content).offset(scaled(20));
    m.width().equalTo(scaled(42));
    m.height().equalTo(scaled(42));
  });
  ui::constrain(*taskDetailPersonNameLabel).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskDetailAvatar, ui::LayoutAttribute::Right).offset(scaled(5));
    m.top().equalTo(*taskDetailAvatar);
  });
  ui::constrain(*taksDetailPersonNumberLabel).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskDetailPersonNameLabel, ui::LayoutAttribute::Right).offset(scaled(5));
    m.centerY().equalTo(*taskDetailPersonNameLabel);
  });
  ui::constrain(*taskDetailPersonPositionLabel).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskDetailPersonNameLabel);
    m.top().equalTo(*taskDetailPersonNameLabel, ui::LayoutAttribute::Bottom).offset(scaled(7));
  });
  ui::constrain(*taskDetailUnknowBtn).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(20));
    m.centerY().equalTo(*taskDetailAvatar);
    m.width().equalTo(scaled(30));
    m.height().equalTo(scaled(30));
  });
  ui::constrain(*unKnownLabel).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(*taskDetailUnknowBtn, ui::LayoutAttribute::Left).offset(-scaled(10));
    m.centerY().equalTo(*taskDetailAvatar);
  });
  // The separator starts 20 + 42 + 20 = 82 scaled units below the top of the content. Its height
  // is taken as passed, without scaling. Nothing here is tied to the bottom of the content, so the
  // caller has to continue the vertical chain from lineView for the row to get a height.
  ui::constrain(*lineView).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content);
    m.right().equalTo(content);
    m.top().equalTo(*taskDetailAvatar, ui::LayoutAttribute::Bottom).offset(scaled(20));
    m.height().equalTo(lineHeight);
  });
}

// Fills in the texts only; the tick's state is set by the row. The number is shown in brackets, so
// "1024" reads "(1024)".
void EvaluationColleagueHead::show(const ByEmpLists& colleague) {
  taskDetailPersonNameLabel->setText(colleague.byEmpName);
  taksDetailPersonNumberLabel->setText("(" + colleague.byEmpNo + ")");
  taskDetailPersonPositionLabel->setText(colleague.byEmpJob);
}

// ---- The scoring row ----

KTWEvaluationTaskPeopleTableViewCell::KTWEvaluationTaskPeopleTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  // The tick acts on this row only while the row lives.
  head_.build(content, 1, [this] { unKnownBtnClick(); });
  taskDetailForPersonLabel_ = KTWUtilities::labelGrayNineWithFont(16);
  taskDetailForPersonLabel_->setTextAlignment(ui::TextAlignment::Center);
  gradeStarView_ = std::make_shared<KTWGradeStarView>();
  lineViewBottom_ = KTWUtilities::viewWithBgColor("f9f9f9");
  content.addSubview(taskDetailForPersonLabel_);
  content.addSubview(gradeStarView_);
  content.addSubview(lineViewBottom_);
  ui::constrain(*taskDetailForPersonLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content);
    m.right().equalTo(content);
    m.top().equalTo(*head_.lineView, ui::LayoutAttribute::Bottom).offset(scaled(15));
  });
  ui::constrain(*gradeStarView_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content);
    m.right().equalTo(content);
    m.top().equalTo(*taskDetailForPersonLabel_, ui::LayoutAttribute::Bottom).offset(scaled(15));
    m.height().equalTo(scaled(KTWGradeStarView::kHeight));
  });
  // Closes the vertical chain that gives the row its height. From the top it adds up to 82 + 15 +
  // 15 + 15 + 10 = 137 scaled units, plus the label, the stars and the separator of 1. Dropping
  // the bottom constraint would leave the row without a height of its own.
  ui::constrain(*lineViewBottom_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content);
    m.right().equalTo(content);
    m.top().equalTo(*gradeStarView_, ui::LayoutAttribute::Bottom).offset(scaled(15));
    m.height().equalTo(scaled(10));
    m.bottom().equalTo(content).priority(kRowBottomPriority);
  });
}

// The star view is held by a shared pointer and may outlive the row, so it is detached here and no
// longer has a row to report to.
KTWEvaluationTaskPeopleTableViewCell::~KTWEvaluationTaskPeopleTableViewCell() { gradeStarView_->setDelegate({}); }

// Looks the colleague up afresh on each call and returns null when no page is bound or the index
// is past the end, for example index 3 on a page of 3. The pointer leads into byEmpLists itself,
// so writes through it change the page, and it should not be kept while that list may change.
ByEmpLists* KTWEvaluationTaskPeopleTableViewCell::model() const {
  if (!page_ || index_ >= page_->byEmpLists.size()) return nullptr;
  return &page_->byEmpLists[index_];
}

// Binds the row to a colleague. The page and index have to be stored first, because model() and
// setIsFamiliar() below both read them.
void KTWEvaluationTaskPeopleTableViewCell::setWithModel(EvaluationPage page, std::size_t index) {
  page_ = std::move(page);
  index_ = index;
  // Done at binding and not in the constructor, since shared_from_this() needs a shared pointer
  // that already owns the row. The cast is dynamic because the delegate interface is a separate
  // base of the row, not one derived from the view.
  gradeStarView_->setDelegate(std::dynamic_pointer_cast<KTWGradeStarViewDelegate>(shared_from_this()));
  ByEmpLists* colleague = model();
  if (!colleague) return;
  head_.show(*colleague);
  taskDetailForPersonLabel_->setText("为" + colleague->byEmpName + "打分");
  // The stored score is shown before the familiarity is applied, so that "not familiar" has the
  // last word: a colleague with score "3" and state "0" ends with no stars. The reverse order
  // would bring the three stars back on a locked view.
  gradeStarView_->setStarWithValue(evaluationScoreValue(colleague->score));
  setIsFamiliar(colleague->isFamiliar);
}

// Applies the state to the stars, the tick and the score together. This also runs during binding,
// so merely showing a colleague whose state is "0" writes score "0" into the page.
void KTWEvaluationTaskPeopleTableViewCell::setIsFamiliar(const std::string& state) {
  isFamiliar_ = state;
  if (state == "0") {
    gradeStarView_->setStarWithValue(0);
    gradeStarView_->setUserInteractionEnabled(false);
    if (ByEmpLists* colleague = model()) colleague->score = "0";
    head_.taskDetailUnknowBtn->setSelected(true);
  } else {
    // Going back to familiar only unlocks the stars. The earlier score is not restored: "4"
    // becomes "0" on ticking and is still "0" after the tick is removed, until a new star is
    // chosen.
    gradeStarView_->setUserInteractionEnabled(true);
    head_.taskDetailUnknowBtn->setSelected(false);
  }
}

// Flips the tick: selected means not familiar, so the stored state is the inverse, "0" when
// selected and "1" when not. The posting carries the colleague's number and true for familiar;
// without a bound colleague the number is empty.
void KTWEvaluationTaskPeopleTableViewCell::unKnownBtnClick() {
  const bool notFamiliar = !head_.taskDetailUnknowBtn->isSelected();
  head_.taskDetailUnknowBtn->setSelected(notFamiliar);
  setIsFamiliar(notFamiliar ? "0" : "1");
  ByEmpLists* colleague = model();
  postEvaluationFamiliarity(colleague ? colleague->byEmpNo : "", !notFamiliar);
}

// Records the score for any style, but only style 1 goes on to the page view, where the colleague
// is marked edited. The delegate is held weakly, so once the page view is gone the call ends after
// the score is written.
void KTWEvaluationTaskPeopleTableViewCell::getGradeScore(std::int64_t star, std::int64_t style) {
  if (ByEmpLists* colleague = model()) colleague->score = std::to_string(star);
  if (style != 1) return;
  if (auto d = delegate_.lock()) d->passStarView(*gradeStarView_, star);
}

// ---- The question and its options ----

KTWEvaluationTaskQuestionHeaderTableViewCell::KTWEvaluationTaskQuestionHeaderTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  questionTitle_ = KTWUtilities::labelGrayThreeWithFont(18);
  questionDescription_ = KTWUtilities::labelGraySixWithFont(15);
  questionDescription_->setNumberOfLines(0);
  questionDescription_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  contentView().addSubview(questionTitle_);
  contentView().addSubview(questionDescription_);
}

void KTWEvaluationTaskQuestionHeaderTableViewCell::setWithModel(const KTWEvaluationTaskProcessModel& page) {
  questionTitle_->setText(page.questions.questionBankName);
  questionDescription_->setText(page.questions.questionBankDescription);
  ui::View& content = contentView();
  // Decides which label closes the row at the bottom. With a description the chain runs title, 10,
  // description, 15; without one the title takes over the bottom margin of 15.
  const bool described = !page.questions.questionBankDescription.empty();
  // Remade on each binding because a reused row may carry the constraints of the other case, and
  // two labels would then both claim the bottom. The title is centred, and its left limit of 10
  // keeps a long one off both edges.
  ui::constrain(*questionTitle_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(content).offset(scaled(15));
    m.centerX().equalTo(content);
    m.left().greaterThanOrEqualTo(content).offset(scaled(10));
    if (!described) m.bottom().equalTo(content).offset(-scaled(15)).priority(kRowBottomPriority);
  });
  questionDescription_->setHidden(!described);
  // With no description the remake adds nothing and thereby drops the old constraints. Hiding
  // alone would not do that, and the hidden label could still hold space in the row.
  ui::constrain(*questionDescription_).remake([&](ui::ConstraintMaker& m) {
    if (!described) return;
    m.top().equalTo(*questionTitle_, ui::LayoutAttribute::Bottom).offset(scaled(10));
    m.left().equalTo(content).offset(scaled(10));
    m.right().equalTo(content).offset(-scaled(10));
    m.bottom().equalTo(content).offset(-scaled(15)).priority(kRowBottomPriority);
  });
}

KTWEvaluationTaskQuestionTableViewCell::KTWEvaluationTaskQuestionTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  questionNum_ = KTWUtilities::labelGraySixWithFont(15);
  questionStar_ = std::make_shared<KTWShowStar>();
  questionDescription_ = KTWUtilities::labelGraySixWithFont(15);
  questionDescription_->setNumberOfLines(0);
  questionDescription_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  contentView().addSubview(questionNum_);
  contentView().addSubview(questionStar_);
  contentView().addSubview(questionDescription_);
}

// The grade feeds both the text and the stars, so "5" gives "5 分" and the star value read from the
// same string.
void KTWEvaluationTaskQuestionTableViewCell::setWithModel(const Conductanswerss& option) {
  questionNum_->setText(option.grade + " 分");
  questionStar_->showWithStarNum(evaluationScoreValue(option.grade));
  questionDescription_->setText(option.descconduct);
  ui::View& content = contentView();
  const bool described = !option.descconduct.empty();
  // Same scheme as in the question row: the number line carries the bottom constraint only when
  // there is no description below it, and the remake clears what an earlier option left.
  ui::constrain(*questionNum_).remake([&](ui::ConstraintMaker& m) {
    m.top().equalTo(content).offset(scaled(10));
    m.left().equalTo(content).offset(scaled(10));
    if (!described) m.bottom().equalTo(content).offset(-scaled(10)).priority(kRowBottomPriority);
  });
  ui::constrain(*questionStar_).remake([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*questionNum_, ui::LayoutAttribute::Right).offset(scaled(10));
    m.top().equalTo(*questionNum_);
    m.width().equalTo(scaled(115));
    m.height().equalTo(scaled(18));
  });
  questionDescription_->setHidden(!described);
  ui::constrain(*questionDescription_).remake([&](ui::ConstraintMaker& m) {
    if (!described) return;
    m.top().equalTo(*questionNum_, ui::LayoutAttribute::Bottom).offset(scaled(8));
    m.left().equalTo(content).offset(scaled(10));
    m.right().equalTo(content).offset(-scaled(10));
    m.bottom().equalTo(content).offset(-scaled(10)).priority(kRowBottomPriority);
  });
}

// ---- The page ----

std::shared_ptr<EvaluationTaskQuestionView> EvaluationTaskQuestionView::create(EvaluationPage page) {
  // The view must be owned by a shared pointer before the table is made, because it passes itself
  // as the table's data source and delegate. Plain new is used since the constructor is private
  // and std::make_shared cannot reach it.
  std::shared_ptr<EvaluationTaskQuestionView> view(new EvaluationTaskQuestionView());
  view->model_ = std::move(page);
  view->taskQuestionTableView_ = KTWUtilities::tableViewWithAgent(view, view);
  ui::TableView& table = *view->taskQuestionTableView_;
  table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table.setShowsVerticalScrollIndicator(false);
  table.setEstimatedRowHeight(scaled(kEstimatedRowHeight));
  // Each identifier is tied to one row class here, and cellForRow casts statically on the strength
  // of that. Changing a registration without the matching cast gives undefined behaviour.
  table.registerClass(KTWEvaluationTaskQuestionHeaderTableViewCell::kReuseIdentifier,
                      [] { return std::make_shared<KTWEvaluationTaskQuestionHeaderTableViewCell>(); });
  table.registerClass(KTWEvaluationTaskQuestionTableViewCell::kReuseIdentifier,
                      [] { return std::make_shared<KTWEvaluationTaskQuestionTableViewCell>(); });
  table.registerClass(KTWEvaluationTaskPeopleTableViewCell::kReuseIdentifier,
                      [] { return std::make_shared<KTWEvaluationTaskPeopleTableViewCell>(); });
  view->addSubview(view->taskQuestionTableView_);
  ui::constrain(table).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*view); });
  return view;
}

void EvaluationTaskQuestionView::reloadWithNewModel(EvaluationPage page) {
  // The page is replaced before the reload, because the table's questions about rows and cells are
  // answered from model_.
  model_ = std::move(page);
  taskQuestionTableView_->reloadData();
}

// Without a page there are no rows in any section, which is what lets cellForRow use model_
// unchecked. A page with 5 options and 3 colleagues yields 1, 5 and 3 rows.
std::size_t EvaluationTaskQuestionView::numberOfRows(ui::TableView&, std::size_t section) {
  if (!model_) return 0;
  switch (section) {
    case 0: return 1;
    case 1: return model_->questions.conductanswerss.size();
    case 2: return model_->byEmpLists.size();
    default: return 0;
  }
}

std::shared_ptr<ui::TableViewCell> EvaluationTaskQuestionView::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::static_pointer_cast<KTWEvaluationTaskQuestionHeaderTableViewCell>(
        table.dequeueReusableCell(KTWEvaluationTaskQuestionHeaderTableViewCell::kReuseIdentifier));
    cell->setWithModel(*model_);
    return cell;
  }
  if (indexPath.section == 1) {
    auto cell = std::static_pointer_cast<KTWEvaluationTaskQuestionTableViewCell>(
        table.dequeueReusableCell(KTWEvaluationTaskQuestionTableViewCell::kReuseIdentifier));
    cell->setWithModel(model_->questions.conductanswerss[indexPath.row]);
    return cell;
  }
  auto cell = std::static_pointer_cast<KTWEvaluationTaskPeopleTableViewCell>(
      table.dequeueReusableCell(KTWEvaluationTaskPeopleTableViewCell::kReuseIdentifier));
  // The tag follows the row's position, so the third colleague has kScoringRowTag + 2. It is set
  // at each binding because a reused row may come from another position.
  cell->setTag(kScoringRowTag + static_cast<int>(indexPath.row));
  cell->setDelegate(std::static_pointer_cast<EvaluationTaskQuestionView>(shared_from_this()));
  cell->setWithModel(model_, indexPath.row);
  return cell;
}

double EvaluationTaskQuestionView::heightForRow(ui::TableView&, ui::IndexPath) { return ui::kAutomaticRowHeight; }

// The height for section 2 must match the strip built in viewForHeader; the other sections get 0
// and no view.
std::optional<double> EvaluationTaskQuestionView::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 2 ? scaled(35) : 0;
}

std::shared_ptr<ui::View> EvaluationTaskQuestionView::viewForHeader(ui::TableView&, std::size_t section) {
  if (section != 2) return nullptr;
  const double w = ui::Screen::bounds().width();
  // A white strip 35 high holds a grey band 30 high that starts at 5, leaving a white gap above
  // it. These views are placed by frames, not constraints, so the width is taken from the screen.
  auto strip = KTWUtilities::viewWithBgColor("ffffff");
  strip->setFrame(ui::Rect(0, 0, w, scaled(35)));
  auto band = KTWUtilities::viewWithBgColor("f4f4f4");
  band->setFrame(ui::Rect(0, scaled(5), w, scaled(30)));
  strip->addSubview(band);
  // The count is fixed when the header is built, so a changed list shows only once the table asks
  // for the header again. A null page counts as 0.
  auto label = KTWUtilities::labelWithText("为 " + std::to_string(model_ ? model_->byEmpLists.size() : 0) + " 人打分",
                                           14, "999999");
  const ui::Size size = label->sizeThatFits({w, scaled(30)});
  // Centres the label vertically in the band, not in the strip: in a band 30 high, a label 18 high
  // is placed at (30 - 18) / 2 = 6.
  label->setFrame(ui::Rect(scaled(10), (scaled(30) - size.height) / 2, size.width, size.height));
  band->addSubview(label);
  return strip;
}

// Finds the colleague by the row's current place in the table instead of trusting an index from
// the caller. A star view outside a row, a row the table does not know, or a path outside the
// colleague list ends the call without a change.
void EvaluationTaskQuestionView::passStarView(KTWGradeStarView& starView, std::int64_t score) {
  ui::TableViewCell* row = rowOf(&starView);
  if (!row || !model_) return;
  const auto path = taskQuestionTableView_->indexPathForCell(row);
  if (!path || path->section != 2 || path->row >= model_->byEmpLists.size()) return;
  auto& colleagues = model_->byEmpLists;
  auto allEdited = [&] {
    for (const ByEmpLists& c : colleagues) {
      if (!c.edited) return false;
    }
    return true;
  };
  // Has to be read before the edited flag is set, so the two calls compare before and after. With
  // three colleagues and two edited, a tap on the third turns false into true and posts; a second
  // tap there finds true already and posts nothing.
  const bool wasComplete = allEdited();
  colleagues[path->row].score = std::to_string(score);
  colleagues[path->row].edited = true;
  // Only the tap that completes the page moves on: a later change there
  // stays on the page.
  if (!wasComplete && allEdited()) platform::NotificationCenter::defaultCenter().post(kEvaluationPassNotice);
}

}  // namespace business
