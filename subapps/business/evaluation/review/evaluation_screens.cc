/*
 * Leads from the menu through the task list to the answering of one task. Picking a task asks the
 * server for its status first, and only a good answer opens the answering screen. That screen
 * turns the reply into shared page models, lays out one page per question plus the comment page
 * side by side, and hears from them through notices. currentIndex_ counts pages from 1, and
 * totalCount_ includes the comment page. Saving and committing gather the answers in the same way,
 * but only committing demands that they be complete.
 */
#include "subapps/business/evaluation/review/evaluation_screens.h"

#include <cmath>

#include "platform/ui/layout_constraints.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/evaluation/records/answer_format.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

namespace ui = platform::ui;

// Stays silent on a timeout and an expired token; other failures are told in the error's own
// words.
void tipEvaluationFailure(const StaffApiError& error) {
  if (error.code == kStaffApiTimedOut || error.code == kStaffApiTokenExpired) return;
  ktwTip(error.message);
}

// ---- The menu ----

namespace {

// Titles, icons and the switch in didSelectRow go by the same row order, and the number of titles
// sets the number of rows. A new entry needs all three, or cellForRow reads past the icons.
constexpr const char* kMenuTitles[] = {"我得到的评价", "我做出的评价", "我的评价任务"};
constexpr const char* kMenuIcons[] = {"ObtainedEvaluation", "MadeEvaluation", "EvaluationTask"};

}  // namespace

KTWEvaluationMainTableViewCell::KTWEvaluationMainTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  ui::View& content = contentView();
  icon_ = std::make_shared<ui::ImageView>();
  title_ = KTWUtilities::labelWithFont(15, "666666");
  // The arrow is the same for each row, so it is set once here; setRow changes the rest when a row
  // is reused.
  arrow_ = std::make_shared<ui::ImageView>(subAppImage("EvaluationSelectedArrow"));
  content.addSubview(icon_);
  content.addSubview(title_);
  content.addSubview(arrow_);
  ui::constrain(*icon_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(15));
    m.centerY().equalTo(content);
    m.width().equalTo(scaled(21));
    m.height().equalTo(scaled(21));
  });
  ui::constrain(*title_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*icon_, ui::LayoutAttribute::Right).offset(scaled(10));
    m.centerY().equalTo(content);
  });
  ui::constrain(*arrow_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(15));
    m.centerY().equalTo(content);
    m.width().equalTo(scaled(9));
    m.height().equalTo(scaled(16));
  });
}

void KTWEvaluationMainTableViewCell::setRow(const std::string& title, const ui::Image& icon) {
  title_->setText(title);
  icon_->setImage(icon);
}

// Pairs with trackPageEnter in viewDidLoad. The visit therefore lasts as long as the menu exists,
// including the time other screens lie over it.
KTWEvaluationMainViewController::~KTWEvaluationMainViewController() { trackPageLeave(kModuleId); }

void KTWEvaluationMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle("360 评价");
  table_ = KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  table_->registerClass(KTWEvaluationMainTableViewCell::kReuseIdentifier,
                        [] { return std::make_shared<KTWEvaluationMainTableViewCell>(); });
  view()->addSubview(table_);
  ui::constrain(*table_).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*view()); });
  trackPageEnter(kModuleId);
}

std::size_t KTWEvaluationMainViewController::numberOfRows(ui::TableView&, std::size_t) { return std::size(kMenuTitles); }

std::shared_ptr<ui::TableViewCell> KTWEvaluationMainViewController::cellForRow(ui::TableView& table,
                                                                               ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWEvaluationMainTableViewCell>(
      table.dequeueReusableCell(KTWEvaluationMainTableViewCell::kReuseIdentifier));
  cell->setRow(kMenuTitles[indexPath.row], subAppImage(kMenuIcons[indexPath.row]));
  return cell;
}

double KTWEvaluationMainViewController::heightForRow(ui::TableView&, ui::IndexPath) { return scaled(55); }

void KTWEvaluationMainViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  ui::NavigationController* nav = navigationController();
  // Without a navigation controller there is nowhere to push, so the tap only clears the
  // selection.
  if (!nav) return;
  std::shared_ptr<ui::ViewController> next;
  switch (indexPath.row) {
    case 0: next = std::make_shared<KTWEvaluationObtainedEvaluationViewController>(); break;
    case 1: next = std::make_shared<KTWEvaluationMadeEvaluationViewController>(); break;
    // Stands for the third row, and would also take any row added after it.
    default: next = std::make_shared<KTWEvaluationEvaluationTaskViewController>(); break;
  }
  nav->pushViewController(next, true);
}

// ---- The task list ----

void KTWEvaluationEvaluationTaskViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle("我的评价任务");
  table_ = KTWUtilities::tableViewWithAgent(sharedAs<ui::TableViewDataSource>(), sharedAs<ui::TableViewDelegate>());
  table_->setEstimatedRowHeight(scaled(50));
  table_->registerClass(KTWEvaluationMadeEvaluationTableViewCell::kReuseIdentifier,
                        [] { return std::make_shared<KTWEvaluationMadeEvaluationTableViewCell>(); });
  view()->addSubview(table_);
  ui::constrain(*table_).make([&](ui::ConstraintMaker& m) { m.edges().equalTo(*view()); });
}

// Loads on each appearance, so a task finished on the answering screen is up to date when the user
// comes back.
void KTWEvaluationEvaluationTaskViewController::viewWillAppear(bool animated) {
  KTWRootViewController::viewWillAppear(animated);
  requestForEvaluationTask();
}

void KTWEvaluationEvaluationTaskViewController::requestForEvaluationTask() {
  beginLoading(*view());
  std::weak_ptr<KTWEvaluationEvaluationTaskViewController> weak =
      sharedAs<KTWEvaluationEvaluationTaskViewController>();
  KTWNetManager::shareManager().request_Evaluation_EvaluationTaskWithBlock(
      [weak](std::optional<std::vector<KTWEvaluationTaskListModel>> tasks, std::optional<StaffApiError>) {
        auto self = weak.lock();
        if (!self) return;
        // Comes before the result is looked at, so a failure ends the loading sign too.
        endLoading(*self->view());
        // A failure keeps the rows; the request layer told what it tells.
        if (!tasks) return;
        self->tasks_ = std::move(*tasks);
        self->table_->reloadData();
      });
}

// Asks for the current state before opening the task, since the listed row may have gone out of
// date while it was on screen.
void KTWEvaluationEvaluationTaskViewController::requestForEvaluationTaskStatusWithTaskID(const std::string& evaluateId,
                                                                                        const std::string& makequeId) {
  beginLoading(*view());
  std::weak_ptr<KTWEvaluationEvaluationTaskViewController> weak =
      sharedAs<KTWEvaluationEvaluationTaskViewController>();
  // The two ids arrive as references into tasks_, which a reload may replace before the reply
  // comes, so the callback takes its own copies.
  KTWNetManager::shareManager().request_Evaluation_EvaluationTaskOverDueBy(
      evaluateId, makequeId,
      [weak, evaluateId, makequeId](std::optional<platform::Dictionary> status, std::optional<StaffApiError> error) {
        auto self = weak.lock();
        if (!self) return;
        endLoading(*self->view());
        // Has to come before status is dereferenced, because a failed request need not bring one.
        if (error) return tipEvaluationFailure(*error);
        // A reply without the code says nothing about the task, so nothing is opened or told.
        if (!status->contains("successCode")) return;
        // 3 opens the task and 2 tells that it has expired; any other value is told as already
        // completed.
        switch ((*status)["successCode"].intValue()) {
          case 3:
            if (auto* nav = self->navigationController()) {
              nav->pushViewController(
                  std::make_shared<KTWEvaluationEvaluationTaskDetailViewController>(evaluateId, makequeId), true);
            }
            break;
          case 2:
            ktwTip("此条评价已过期");
            break;
          default:
            ktwTip("此条评价已完成");
            break;
        }
      });
}

std::size_t KTWEvaluationEvaluationTaskViewController::numberOfRows(ui::TableView&, std::size_t) {
  return tasks_.size();
}

std::shared_ptr<ui::TableViewCell> KTWEvaluationEvaluationTaskViewController::cellForRow(ui::TableView& table,
                                                                                         ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<KTWEvaluationMadeEvaluationTableViewCell>(
      table.dequeueReusableCell(KTWEvaluationMadeEvaluationTableViewCell::kReuseIdentifier));
  // The row class is the one named for made evaluations; setTask fills it from a task instead.
  cell->setTask(tasks_[indexPath.row]);
  return cell;
}

double KTWEvaluationEvaluationTaskViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ui::kAutomaticRowHeight;
}

void KTWEvaluationEvaluationTaskViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  // Guards against a tap that arrives for a row the latest reload has removed.
  if (indexPath.row >= tasks_.size()) return;
  requestForEvaluationTaskStatusWithTaskID(tasks_[indexPath.row].evaluateId, tasks_[indexPath.row].makequeId);
}

// ---- Answering ----

KTWEvaluationEvaluationTaskDetailViewController::KTWEvaluationEvaluationTaskDetailViewController(std::string evaluateID,
                                                                                                 std::string makequeID)
    : evaluateID_(std::move(evaluateID)), makequeID_(std::move(makequeID)) {}

// The three notice handlers capture a bare this, so the centre must drop them before the screen is
// gone.
KTWEvaluationEvaluationTaskDetailViewController::~KTWEvaluationEvaluationTaskDetailViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Comments are kept per employee, so what A100 wrote is not found by B200. The account name stands
// in when there is no employee number. Reading and writing both come through here, which keeps
// them on the same key.
EvaluationCommentStore KTWEvaluationEvaluationTaskDetailViewController::comments() const {
  const std::string employee = UserinfoUtil::getEmpID();
  return EvaluationCommentStore(employee.empty() ? UserinfoUtil::getUserAccount() : employee);
}

void KTWEvaluationEvaluationTaskDetailViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setNaviTitle("开始评价");
  std::weak_ptr<KTWEvaluationEvaluationTaskDetailViewController> weak =
      sharedAs<KTWEvaluationEvaluationTaskDetailViewController>();
  setRightBarItemWithType(0, "保存", [weak] {
    if (auto self = weak.lock()) self->ktwEvaluationTaskSaveContent();
  });
  // Only the bar is built now; the pages wait for the reply, so code that may run earlier checks
  // taskDetailScrollView_.
  createTopView();
  auto& center = platform::NotificationCenter::defaultCenter();
  // The notices carry no object, so the screen reacts to them whichever view posts them.
  center.addObserver(this, kEvaluationIsFamiliarNotice, platform::Value(),
                     [this](const platform::Notification& n) { isFamiliarButtonClick(n); });
  center.addObserver(this, kEvaluationPassNotice, platform::Value(), [this](const platform::Notification&) { PageNext(); });
  center.addObserver(this, kEvaluationCommitNotice, platform::Value(), [this](const platform::Notification&) { commitData(); });
}

void KTWEvaluationEvaluationTaskDetailViewController::createTopView() {
  topView_ = KTWUtilities::viewWithBgColor("ffffff");
  questionNumLabel_ = KTWUtilities::labelWithFont(18, "333333");
  questionNumLabel_->setFont(ui::Font::boldSystemFont(scaled(18)));
  // The buttons keep their callbacks, and the screen keeps the buttons; a strong pointer here
  // would stop either from being freed.
  std::weak_ptr<KTWEvaluationEvaluationTaskDetailViewController> weak =
      sharedAs<KTWEvaluationEvaluationTaskDetailViewController>();
  lastBtn_ = KTWUtilities::buttonWithBlueBorderWithText("上一题", [weak] {
    if (auto self = weak.lock()) self->PageLast();
  });
  nextBtn_ = KTWUtilities::buttonWithBlueBorderWithText("下一题", [weak] {
    if (auto self = weak.lock()) self->PageNext();
  });
  // Page 1 has nothing before it, and the bar is visible before showPage first runs.
  lastBtn_->setHidden(true);
  topView_->addSubview(questionNumLabel_);
  topView_->addSubview(lastBtn_);
  topView_->addSubview(nextBtn_);
  view()->addSubview(topView_);
  ui::constrain(*topView_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*view());
    m.left().equalTo(*view());
    m.right().equalTo(*view());
    m.height().equalTo(scaled(49));
  });
  ui::constrain(*questionNumLabel_).make([&](ui::ConstraintMaker& m) { m.center().equalTo(*topView_); });
  ui::constrain(*lastBtn_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*topView_).offset(scaled(10));
    m.centerY().equalTo(*topView_);
    m.width().equalTo(scaled(75));
    m.height().equalTo(scaled(30));
  });
  ui::constrain(*nextBtn_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(*topView_).offset(-scaled(10));
    m.centerY().equalTo(*topView_);
    m.width().equalTo(scaled(75));
    m.height().equalTo(scaled(30));
  });
}

// Each successful load replaces the page models and returns to page 1, also after coming back from
// the result screen. Edits held only in the models last no longer than that.
void KTWEvaluationEvaluationTaskDetailViewController::viewWillAppear(bool animated) {
  KTWRootViewController::viewWillAppear(animated);
  requestForEvaluationTaskDetail();
}

void KTWEvaluationEvaluationTaskDetailViewController::requestForEvaluationTaskDetail() {
  beginLoading(*view());
  std::weak_ptr<KTWEvaluationEvaluationTaskDetailViewController> weak =
      sharedAs<KTWEvaluationEvaluationTaskDetailViewController>();
  KTWNetManager::shareManager().request_Evaluation_EvaluationTaskDetailByEvaluateID(
      evaluateID_, makequeID_,
      [weak](std::optional<std::vector<KTWEvaluationTaskProcessModel>> pages, std::optional<StaffApiError> error) {
        auto self = weak.lock();
        if (!self) return;
        endLoading(*self->view());
        if (error) return tipEvaluationFailure(*error);
        // An empty reply keeps the present pages. It also makes sure that
        // createScrollwViewWithDataArray, which calls back() on the list, has at least one
        // element.
        if (pages->empty()) return;
        self->taskDetailDataArray_.clear();
        for (auto& page : *pages) {
          // Put behind a shared pointer so that the screen, the page and its rows all edit the
          // same record.
          self->taskDetailDataArray_.push_back(std::make_shared<KTWEvaluationTaskProcessModel>(std::move(page)));
        }
        self->currentIndex_ = 1;
        // One more for the comment page: three questions make four pages, shown as "1/4".
        self->totalCount_ = static_cast<std::int64_t>(self->taskDetailDataArray_.size()) + 1;
        self->createScrollwViewWithDataArray();
        self->showPage();
      });
}

void KTWEvaluationEvaluationTaskDetailViewController::createScrollwViewWithDataArray() {
  // The method runs again on each load, so the former pages have to go first or they would stay
  // beneath the new ones.
  if (taskDetailScrollView_) taskDetailScrollView_->removeFromSuperview();
  questionPages_.clear();
  commentPage_.reset();
  taskDetailScrollView_ = KTWUtilities::scrollwViewWithAgent(sharedAs<ui::ScrollViewDelegate>());
  view()->addSubview(taskDetailScrollView_);
  for (std::size_t i = 0; i < taskDetailDataArray_.size(); ++i) {
    auto page = EvaluationTaskQuestionView::create(taskDetailDataArray_[i]);
    // questionPage finds the page by this tag, so both places have to use the same offset of 10.
    page->setTag(static_cast<int>(10 + i));
    taskDetailScrollView_->addSubview(page);
    questionPages_.push_back(page);
  }
  const std::string task = evaluateID_;
  // The writer captures the store and the task id by value and not the screen, so the comment page
  // does not keep the screen alive.
  const EvaluationCommentStore store = comments();
  // The comment page works on the last question's model and shows the comments of that page's
  // copies. In the store a comment is kept by task and colleague, not by question.
  commentPage_ = EvaluationTextView::create(
      taskDetailDataArray_.back(),
      [store, task](const std::string& empNo, const std::string& text) { store.setComment(task, empNo, text); });
  commentPage_->setTag(100);
  taskDetailScrollView_->addSubview(commentPage_);
  // The reply can come after the view's own layout pass, so the new pages get their frames at once
  // instead of waiting for another.
  layoutPages();
}

void KTWEvaluationEvaluationTaskDetailViewController::viewDidLayoutSubviews() {
  KTWRootViewController::viewDidLayoutSubviews();
  layoutPages();
}

// Runs from both the layout pass and the building of the pages. At width 375 the pages start at y
// = 49 + 10 = 59; with three questions the comment page starts at x = 1125 and the content is 1500
// wide.
void KTWEvaluationEvaluationTaskDetailViewController::layoutPages() {
  if (!taskDetailScrollView_) return;
  const ui::Rect b = view()->bounds();
  const double top = scaled(49) + scaled(10);
  // Scrolling, paging and the jump in commitData all reckon with this same screen width; a change
  // here has to be made there too.
  const double w = ui::Screen::bounds().width();
  // The bounds may still be smaller than the bar, which would give a negative height.
  const double h = std::max(0.0, b.height() - top);
  taskDetailScrollView_->setFrame(ui::Rect(0, top, b.width(), h));
  for (std::size_t i = 0; i < questionPages_.size(); ++i) {
    questionPages_[i]->setFrame(ui::Rect(static_cast<double>(i) * w, 0, w, h));
  }
  commentPage_->setFrame(ui::Rect(static_cast<double>(questionPages_.size()) * w, 0, w, h));
  taskDetailScrollView_->setContentSize({static_cast<double>(questionPages_.size() + 1) * w, h});
}

// The index counts from 0, unlike currentIndex_. The result is null before the pages exist or when
// the view found is no question page.
EvaluationTaskQuestionView* KTWEvaluationEvaluationTaskDetailViewController::questionPage(std::size_t index) const {
  if (!taskDetailScrollView_) return nullptr;
  return dynamic_cast<EvaluationTaskQuestionView*>(taskDetailScrollView_->viewWithTag(static_cast<int>(10 + index)));
}

// With four pages, "1/4" shows only the next button, "2/4" shows both and "4/4" only the previous
// one. After a load there are at least two pages, so page 1 is not the last.
void KTWEvaluationEvaluationTaskDetailViewController::showPage() {
  questionNumLabel_->setText(std::to_string(currentIndex_) + "/" + std::to_string(totalCount_));
  lastBtn_->setHidden(currentIndex_ == 1);
  nextBtn_->setHidden(currentIndex_ == totalCount_ && currentIndex_ != 1);
}

void KTWEvaluationEvaluationTaskDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Ignores other scroll views and reports that come before there are any pages to count.
  if (&scrollView != taskDetailScrollView_.get() || totalCount_ == 0) return;
  const double w = ui::Screen::bounds().width();
  // Rounding changes the number halfway between pages. At width 375 an offset of 560 is 1.49 pages
  // and gives page 2, while 570 is 1.52 and gives page 3.
  currentIndex_ = static_cast<std::int64_t>(std::round(scrollView.contentOffset().x / w)) + 1;
  showPage();
}

// Also runs on "Pass", so starring the last colleague of a page turns it without a tap. On the
// last page it moves nothing.
void KTWEvaluationEvaluationTaskDetailViewController::PageNext() {
  lastBtn_->setHidden(false);
  if (currentIndex_ < totalCount_ && taskDetailScrollView_) {
    const double w = ui::Screen::bounds().width();
    // The scroll reports the new page at once; the index moves first so
    // the report and this step agree.
    const std::int64_t target = currentIndex_;
    ++currentIndex_;
    taskDetailScrollView_->setContentOffset({static_cast<double>(target) * w, 0}, true);
  }
  if (currentIndex_ == totalCount_) nextBtn_->setHidden(true);
}

void KTWEvaluationEvaluationTaskDetailViewController::PageLast() {
  nextBtn_->setHidden(false);
  if (currentIndex_ > 1 && taskDetailScrollView_) {
    const double w = ui::Screen::bounds().width();
    // The offset counts from 0 and the index from 1, hence the 2: from page 3 the target is 1, an
    // offset of one width, which is page 2.
    const std::int64_t target = currentIndex_ - 2;
    --currentIndex_;
    taskDetailScrollView_->setContentOffset({static_cast<double>(target) * w, 0}, true);
  }
  if (currentIndex_ == 1) lastBtn_->setHidden(true);
}

void KTWEvaluationEvaluationTaskDetailViewController::isFamiliarButtonClick(const platform::Notification& n) {
  const std::string empNo = n.userInfo.stringForKey("EmpNo");
  // Brings the state to one of two values: anything but "0" becomes "1".
  const std::string state = n.userInfo.stringForKey("isFamiliar") == "0" ? "0" : "1";
  for (std::size_t i = 0; i < taskDetailDataArray_.size(); ++i) {
    // Familiarity belongs to the person, not to a question, so the state goes into the copy on
    // each page; otherwise the pages would send different answers for the same colleague.
    for (ByEmpLists& colleague : taskDetailDataArray_[i]->byEmpLists) {
      if (colleague.byEmpNo == empNo) colleague.isFamiliar = state;
    }
    // The rows do not watch the models, so a page shows the change only after a reload.
    if (auto* page = questionPage(i)) page->reloadWithNewModel(taskDetailDataArray_[i]);
  }
  if (commentPage_ && !taskDetailDataArray_.empty()) commentPage_->reloadWithModel(taskDetailDataArray_.back());
}

// Builds the answers and also sets questionBaseId_, which the submit request sends. Both saving
// and committing therefore have to call this before requestForEvaluationTaskSubmit.
platform::Array KTWEvaluationEvaluationTaskDetailViewController::getProcessDataArrForRequest() {
  // A comment still being typed is stored before the answers are read.
  view()->endEditing(true);
  std::vector<KTWEvaluationTaskProcessModel> pages;
  // The encoder takes records, not pointers. The copies are made after editing has ended, so they
  // include the comment just typed.
  for (const EvaluationPage& page : taskDetailDataArray_) pages.push_back(*page);
  const EvaluationCommentStore store = comments();
  const std::string task = evaluateID_;
  // Gives one object per page, with its colleagues joined in one text such as
  // "1001#4#good@1002#NoF". The store is asked by colleague number, so each page gets the same
  // comment for a person.
  EvaluationAnswers answers = encodeEvaluationAnswers(
      pages, evaluateID_, [&store, &task](const std::string& empNo) { return store.comment(task, empNo); });
  questionBaseId_ = answers.questionBaseId;
  return std::move(answers.appBacks);
}

void KTWEvaluationEvaluationTaskDetailViewController::ktwEvaluationTaskSaveContent() {
  // Kept in a member so that didDismissWithButtonIndex can tell this alert from others. The cancel
  // button has index 0 and the save button 1.
  saveAlert_ = std::make_shared<ui::AlertView>("", "是否保存已评价的数据",
                                               sharedAs<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"保存"});
  saveAlert_->show();
}

void KTWEvaluationEvaluationTaskDetailViewController::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  // Once the alert has gone, so the reply's notice shows on the screen's
  // window.
  if (&alert != saveAlert_.get() || index != 1) return;
  const platform::Array answers = getProcessDataArrForRequest();
  // Type 0 saves what there is; unfinished pages are allowed, so the check in commitData is not
  // made.
  requestForEvaluationTaskSubmit(answers, 0);
}

// Looks for the first colleague still without a score, page by page, and submits only when there
// is none. The user is taken to that page, so several gaps are met one at a time.
void KTWEvaluationEvaluationTaskDetailViewController::commitData() {
  for (std::size_t i = 0; i < taskDetailDataArray_.size(); ++i) {
    for (const ByEmpLists& colleague : taskDetailDataArray_[i]->byEmpLists) {
      // A score that reads as 0 is missing, which includes an empty text. A colleague marked "0"
      // as not familiar needs no score.
      if (evaluationScoreValue(colleague.score) != 0 || colleague.isFamiliar == "0") continue;
      // Has no delegate, so closing it does not reach didDismissWithButtonIndex and saves nothing.
      std::make_shared<ui::AlertView>("", kIncomplete, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                      std::vector<std::string>{})
          ->show();
      if (taskDetailScrollView_) {
        // Here i counts from 0, so a gap on the second page scrolls to one width. The scroll
        // report then brings currentIndex_ and the buttons into line.
        taskDetailScrollView_->setContentOffset({static_cast<double>(i) * ui::Screen::bounds().width(), 0}, true);
      }
      return;
    }
  }
  const platform::Array answers = getProcessDataArrForRequest();
  requestForEvaluationTaskSubmit(answers, 1);
}

// Serves saving (type 0) and committing (type 1); the type goes to the server as text.
void KTWEvaluationEvaluationTaskDetailViewController::requestForEvaluationTaskSubmit(const platform::Array& answers,
                                                                                   int type) {
  beginLoading(*view());
  std::weak_ptr<KTWEvaluationEvaluationTaskDetailViewController> weak =
      sharedAs<KTWEvaluationEvaluationTaskDetailViewController>();
  KTWNetManager::shareManager().request_Evaluation_EvaluationSubmitByEvaluateID(
      evaluateID_, questionBaseId_, answers, std::to_string(type),
      [weak, type](std::optional<platform::Dictionary> result, std::optional<StaffApiError> error) {
        auto self = weak.lock();
        if (!self) return;
        endLoading(*self->view());
        // An errorcode answer is a failure: its words, and the answers stay.
        if (error) return tipEvaluationFailure(*error);
        if (result->contains("description")) ktwTip((*result)["description"].stringValue());
        // After a save the user stays on the page and can go on answering.
        if (type != 1) return;
        // The result screen is opened by the id in the reply, not by evaluateID_, so without it
        // the user stays here.
        const std::string made = result->stringForKey("evaluateId");
        if (made.empty()) return;  // no evaluation to show
        ktwTip("提交成功");
        if (auto* nav = self->navigationController()) {
          nav->pushViewController(std::make_shared<KTWEvaluationMadeResultViewController>(made, "YES"), true);
        }
      });
}

}  // namespace business
