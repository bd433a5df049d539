// The 360-degree evaluation against the peer's evaluation model on the test
// clock: the menu, the task list's status answers, paging through a task,
// familiarity on every page, moving on once a page is starred, saving and
// coming back, committing with its result and an errorcode commit.
#include <gtest/gtest.h>

#include "platform/ui/snapshot.h"
#include "subapps/business/evaluation/records/comment_store.h"
#include "subapps/business/evaluation/review/tests/evaluation_fixture.h"

namespace business::testing {
namespace {

// The helpers build on one another: tasks() opens the list through the menu, answering() goes on
// into its first task, and the rest act on that detail screen. Those that return a value check
// with EXPECT, because gtest's ASSERT macros need a void function.
class EvaluationFlowTest : public EvaluationTest {
 protected:
  // The task list, its rows loaded.
  KTWEvaluationEvaluationTaskViewController& tasks() {
    // The local pointer ends with this call; the returned list is a reference into the container,
    // so it must not be used after nav_ is reset.
    auto menu = open(std::make_shared<KTWEvaluationMainViewController>());
    EXPECT_TRUE(driver_.tapText("我的评价任务"));
    idle();
    auto* list = topAs<KTWEvaluationEvaluationTaskViewController>();
    EXPECT_NE(list, nullptr);
    return *list;
  }
  // The first task opened (status 3), its pages built.
  KTWEvaluationEvaluationTaskDetailViewController& answering() {
    KTWEvaluationEvaluationTaskViewController& list = tasks();
    // Calls the table's select handler directly instead of tapping; row 0 is task t401 with
    // question set q401.
    list.didSelectRow(list.table(), ui::IndexPath{0, 0});
    idle();
    auto* screen = topAs<KTWEvaluationEvaluationTaskDetailViewController>();
    EXPECT_NE(screen, nullptr);
    return *screen;
  }
  // The comment page shown, and its row of that colleague.
  KTWEvaluationTextTableViewCell* commentRow(KTWEvaluationEvaluationTaskDetailViewController& s, std::size_t colleague) {
    while (!s.nextBtn().isHidden()) EXPECT_TRUE(driver_.tap(s.nextBtn()));
    // The next button is hidden on the last page, which is the comment page, so the loop above
    // gets there from whichever page is showing.
    driver_.waitForAnimations(10);
    ui::TableView& comments = s.commentPage()->taskTextTableView();
    driver_.scrollToRow(comments, ui::IndexPath{0, colleague});
    // Null when the row has no cell of this class; callers assert on it before use.
    return dynamic_cast<KTWEvaluationTextTableViewCell*>(comments.cellForRow(ui::IndexPath{0, colleague}));
  }
  KTWEvaluationTaskPeopleTableViewCell& row(KTWEvaluationEvaluationTaskDetailViewController& s, std::size_t page,
                                            std::size_t colleague) {
    // On a question page the colleagues are the rows of section 2. The row is scrolled to before
    // its cell is asked for, and the tests fetch the cell anew for each use.
    ui::TableView& table = s.questionPage(page)->taskQuestionTableView();
    driver_.scrollToRow(table, ui::IndexPath{2, colleague});
    auto* cell = dynamic_cast<KTWEvaluationTaskPeopleTableViewCell*>(table.cellForRow(ui::IndexPath{2, colleague}));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }
  void star(KTWEvaluationEvaluationTaskDetailViewController& s, std::size_t page, std::size_t colleague, int tag) {
    // Goes straight to the tap handler. Tags run from 0 to 4 and the score is one more: tag 3 is
    // stored as "4".
    row(s, page, colleague).gradeStarView().starBtnClick(tag);
  }
  void scoreAll(KTWEvaluationEvaluationTaskDetailViewController& s) {
    // Writes the scores into the page data without touching a star, so the screen does not page on
    // by itself. pages() holds the question pages without the comment page.
    for (std::size_t p = 0; p < s.pages().size(); ++p) {
      for (std::size_t c = 0; c < s.pages()[p]->byEmpLists.size(); ++c) s.pages()[p]->byEmpLists[c].score = "4";
    }
  }
};

TEST_F(EvaluationFlowTest, TheMenuListsItsThreeScreensInOrder) {
  auto menu = open(std::make_shared<KTWEvaluationMainViewController>());
  ASSERT_EQ(menu->table().numberOfRowsInSection(0), 3u);
  // Titles and class names are paired by index: tapping titles[i] must open screens[i].
  const char* titles[] = {"我得到的评价", "我做出的评价", "我的评价任务"};
  const char* screens[] = {KTWEvaluationObtainedEvaluationViewController::kClassName,
                           KTWEvaluationMadeEvaluationViewController::kClassName,
                           KTWEvaluationEvaluationTaskViewController::kClassName};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(driver_.tapText(titles[i]));
    idle();
    EXPECT_STREQ(top()->className(), screens[i]);
    // Back to the menu without animation, so that the next title can be tapped.
    nav_->popViewController(false);
    driver_.settle();
  }
}

TEST_F(EvaluationFlowTest, TheQuestionAndCommentPagesLayOutByTheScreenWidth) {
  // width just labels the trace and the golden file; the profile is what sets the screen.
  const struct {
    int width;
    platform::DeviceProfile profile;
  } sizes[] = {{320, platform::DeviceProfile::iPhone5()},
               {375, platform::DeviceProfile::golden()},
               {414, platform::DeviceProfile::iPhone6Plus()}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.width);
    // Must be in place before answering() builds the pages, since views such as the star row take
    // the screen's width when they are constructed. It shadows the fixture's profile until the
    // round ends.
    platform::ScopedDeviceProfile profile(size.profile);
    auto& s = answering();
    const std::string dir = "subapps/business/evaluation/review/tests/goldens/";
    const std::string w = std::to_string(size.width);
    auto golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*s.questionPage(0)), dir + "question-" + w + ".txt");
    EXPECT_TRUE(golden.passed) << golden.message;
    golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*s.commentPage()), dir + "comments-" + w + ".txt");
    EXPECT_TRUE(golden.passed) << golden.message;
    // Drops this round's screens while its profile still holds, so the next width starts with a
    // new container.
    window_.reset();
    nav_.reset();
  }
}

TEST_F(EvaluationFlowTest, TheStatusDecidesWhetherATaskOpens) {
  KTWEvaluationEvaluationTaskViewController& list = tasks();
  ASSERT_EQ(list.tasks().size(), 3u);
  EXPECT_TRUE(shows("完成人数 0/4"));
  const struct {
    // Row 1 is an expired task and row 2 a completed one; both must answer with a tip and leave
    // the list on top.
    std::size_t row;
    const char* tip;
  } cases[] = {{1, "此条评价已过期"}, {2, "此条评价已完成"}};
  for (const auto& c : cases) {
    list.didSelectRow(list.table(), ui::IndexPath{0, c.row});
    // The tip is awaited before idle(), which could run the clock past it.
    EXPECT_TRUE(tipped(c.tip)) << c.tip;
    idle();
    EXPECT_EQ(top(), &list);
  }
  list.didSelectRow(list.table(), ui::IndexPath{0, 0});
  idle();
  auto* screen = topAs<KTWEvaluationEvaluationTaskDetailViewController>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->evaluateID(), "t401");
  EXPECT_EQ(screen->makequeID(), "q401");
  // Three selections, three requests: the two refused rows ask the server as well. The last
  // request belongs to row 0.
  ASSERT_EQ(sent("eval365").size(), 3u);
  EXPECT_EQ(sent("eval365").back().params.stringForKey("makequeId"), "q401");
}

TEST_F(EvaluationFlowTest, ButtonsPageThroughTheQuestionsToTheCommentPage) {
  auto& s = answering();
  ASSERT_EQ(s.pages().size(), 3u);
  // The total counts the three question pages and the comment page.
  EXPECT_EQ(s.questionNumLabel().text(), "1/4");
  EXPECT_TRUE(s.lastBtn().isHidden());
  // Options "3", "5", "4" highest first; none: the five placeholders.
  std::string grades;
  // Joining the grades checks their number and their order in one comparison.
  for (const auto& o : s.pages()[0]->questions.conductanswerss) grades += o.grade;
  EXPECT_EQ(grades, "543");
  EXPECT_EQ(s.pages()[1]->questions.conductanswerss.size(), 5u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_.tap(s.nextBtn()));
  EXPECT_EQ(s.questionNumLabel().text(), "4/4");
  EXPECT_TRUE(s.nextBtn().isHidden());
  EXPECT_FALSE(s.lastBtn().isHidden());
  // One step back from the end, a page with neighbours on both sides shows both buttons.
  ASSERT_TRUE(driver_.tap(s.lastBtn()));
  EXPECT_EQ(s.questionNumLabel().text(), "3/4");
  EXPECT_FALSE(s.nextBtn().isHidden());
  EXPECT_FALSE(s.lastBtn().isHidden());
  ASSERT_TRUE(driver_.tap(s.lastBtn()));
  ASSERT_TRUE(driver_.tap(s.lastBtn()));
  EXPECT_EQ(s.questionNumLabel().text(), "1/4");
  EXPECT_TRUE(s.lastBtn().isHidden());
}

TEST_F(EvaluationFlowTest, NotFamiliarOnOnePageHoldsOnEveryPage) {
  auto& s = answering();
  // Gives the colleague a score of 4 first, so the "0" expected below proves that marking not
  // familiar clears it.
  star(s, 0, 0, 3);
  ASSERT_TRUE(driver_.tap(*row(s, 0, 0).head().taskDetailUnknowBtn));
  for (const EvaluationPage& page : s.pages()) {
    // "0" means not familiar and "1" familiar. The second colleague shows that the mark does not
    // spread to others on the page.
    EXPECT_EQ(page->byEmpLists[0].isFamiliar, "0");
    EXPECT_EQ(page->byEmpLists[1].isFamiliar, "1");
  }
  EXPECT_EQ(s.pages()[0]->byEmpLists[0].score, "0");
  // The mark was made on page 0; page 1 must show it too, with its stars closed to input, and the
  // comment page must refuse text.
  EXPECT_TRUE(row(s, 1, 0).head().taskDetailUnknowBtn->isSelected());
  EXPECT_FALSE(row(s, 1, 0).gradeStarView().isUserInteractionEnabled());
  auto* comment = commentRow(s, 0);
  ASSERT_NE(comment, nullptr);
  EXPECT_FALSE(comment->describeTextView().isEditable());
}

TEST_F(EvaluationFlowTest, StarringAPageMovesOnOnceAndALaterChangeStays) {
  auto& s = answering();
  ASSERT_TRUE(driver_.tap(s.nextBtn()));
  ASSERT_EQ(s.questionNumLabel().text(), "2/4");
  // Three of the page's four colleagues, which is not yet enough to move on.
  for (std::size_t c = 0; c < 3; ++c) star(s, 1, c, 4);
  star(s, 1, 0, 2);  // the same colleague again: still one short
  EXPECT_EQ(s.questionNumLabel().text(), "2/4");
  // The fourth colleague completes the page, so the screen goes from 2/4 to 3/4 by itself; tag 4
  // is stored as "5".
  star(s, 1, 3, 4);
  EXPECT_EQ(s.questionNumLabel().text(), "3/4");
  EXPECT_EQ(s.pages()[1]->byEmpLists[3].score, "5");
  // Back on the completed page a change does not throw the user on.
  ASSERT_TRUE(driver_.tap(s.lastBtn()));
  star(s, 1, 2, 1);
  EXPECT_EQ(s.questionNumLabel().text(), "2/4");
  EXPECT_EQ(s.pages()[1]->byEmpLists[2].score, "2");
}

TEST_F(EvaluationFlowTest, AnIncompleteCommitAlertsAndShowsThePage) {
  auto& s = answering();
  scoreAll(s);
  // The single gap is on page index 1, so the label 2/4 below shows that the screen went from the
  // first page to the unanswered one.
  s.pages()[1]->byEmpLists[2].score = "0";
  s.commentPage()->commitButtonClick();
  driver_.settle();
  auto dialogs = driver_.visibleDialogs();
  // ASSERT, because dialogs[0] is read next.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogMessage(), KTWEvaluationEvaluationTaskDetailViewController::kIncomplete);
  EXPECT_EQ(s.questionNumLabel().text(), "2/4");
  EXPECT_TRUE(sent("eval367").empty());
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  // Not familiar counts as answered.
  s.pages()[1]->byEmpLists[2].isFamiliar = "0";
  // The score is still "0" here, so it is the familiarity mark alone that lets the commit through.
  s.commentPage()->commitButtonClick();
  idle();
  EXPECT_EQ(sent("eval367").size(), 1u);
}

TEST_F(EvaluationFlowTest, ASaveComesBackOnTheNextVisitWithItsComment) {
  auto& s = answering();
  star(s, 0, 0, 3);
  ASSERT_TRUE(driver_.tap(*row(s, 0, 1).head().taskDetailUnknowBtn));
  // A comment typed and still being edited when saving.
  auto* comment = commentRow(s, 0);
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(driver_.tap(comment->describeTextView()));
  // The text contains # and @, which also separate the fields and the records of the saved string.
  driver_.type("a#b@c");
  // Saving while the comment is still being edited keeps it.
  s.ktwEvaluationTaskSaveContent();
  driver_.settle();
  // The save is sent after this dialog is confirmed.
  ASSERT_TRUE(driver_.pressDialogButton("保存"));
  EXPECT_TRUE(tipped("保存成功"));  // the reply's description
  idle();
  ASSERT_EQ(sent("eval367").size(), 1u);
  const platform::Dictionary saved = sent("eval367")[0].params;
  // "0" marks a save; a commit sends "1".
  EXPECT_EQ(saved.stringForKey("saveOrCommit"), "0");
  EXPECT_EQ(saved.stringForKey("makequeId"), "q401");
  // One record per colleague, each closed by @: id#score#comment, or id#NoF for one who is not
  // familiar. Typed # and @ become the full-width ＃ and ＠, so they cannot split a record.
  // Unstarred colleagues carry 0, and flag0* stands where there is no comment.
  EXPECT_EQ(saved["appBacks"].at(0)["byEvaluateContent"].stringValue(),
            "200201#4#a＃b＠c@200701#NoF@200305#0#flag0*@200412#0#flag0*");
  // The store keeps the replaced text under user, task and colleague.
  EXPECT_EQ(EvaluationCommentStore("100001").comment("t401", "200201").value_or(""), "a＃b＠c");
  EXPECT_EQ(top(), &s);

  // Leave and come back: the saved answers, read back whole.
  nav_->popViewController(false);
  idle();
  auto& again = *topAs<KTWEvaluationEvaluationTaskViewController>();
  again.didSelectRow(again.table(), ui::IndexPath{0, 0});
  idle();
  // A newly opened detail screen, so what it holds was loaded and not left over from the first
  // visit.
  auto* back = topAs<KTWEvaluationEvaluationTaskDetailViewController>();
  ASSERT_NE(back, nullptr);
  const ByEmpLists& first = back->pages()[0]->byEmpLists[0];
  EXPECT_EQ(first.score, "4");
  EXPECT_EQ(first.evaluateText, "a＃b＠c");
  // Colleague 1 was marked on page 0; reading page 2 shows that the mark came back for every page,
  // while colleague 2 stays familiar.
  EXPECT_EQ(back->pages()[2]->byEmpLists[1].isFamiliar, "0");
  EXPECT_EQ(back->pages()[2]->byEmpLists[2].isFamiliar, "1");
}

TEST_F(EvaluationFlowTest, CommentsBelongToTheirUserAndTask) {
  // Two decoys for colleague 200201: the same task under another user, and the same user under
  // another task.
  EvaluationCommentStore("200999").setComment("t401", "200201", "from another user");
  EvaluationCommentStore("100001").setComment("t999", "200201", "another task");
  auto& s = answering();
  scoreAll(s);
  s.commentPage()->commitButtonClick();
  idle();
  const auto commits = sent("eval367");
  ASSERT_EQ(commits.size(), 1u);
  const platform::Value first = commits[0].params["appBacks"].at(0);
  // flag0* in the first record shows that neither decoy was picked up.
  EXPECT_EQ(first["byEvaluateContent"].stringValue(),
            "200201#4#flag0*@200701#4#flag0*@200305#4#flag0*@200412#4#flag0*");
}

TEST_F(EvaluationFlowTest, ACommitShowsItsResultWhoseBackReturnsToTheTasks) {
  auto& s = answering();
  scoreAll(s);
  s.commentPage()->commitButtonClick();
  EXPECT_TRUE(tipped("提交成功"));
  idle();
  auto* result = topAs<KTWEvaluationMadeResultViewController>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->evaluateID(), "t401");
  EXPECT_EQ(sent("eval367")[0].params.stringForKey("saveOrCommit"), "1");
  // One row for each of the four colleagues scored.
  ASSERT_EQ(result->rows().size(), 4u);
  EXPECT_TRUE(shows("共 4 人"));
  result->back();
  idle();
  // Going back from the result lands on the task list, not on the answered detail screen.
  auto* list = topAs<KTWEvaluationEvaluationTaskViewController>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tasks()[0].doneEvalCount, "4");
  // The first load and at least one reload after the commit; the exact number of reloads is left
  // open.
  EXPECT_GE(sent("eval364").size(), 2u);
}

TEST_F(EvaluationFlowTest, AnErrorcodeCommitShowsItsTextAndStays) {
  auto& s = answering();
  scoreAll(s);
  // Set after the pages have loaded and before the commit. gtest builds a new fixture object for
  // each test, so the code does not reach other tests.
  evaluation_.setCommitErrorCode("10002");
  s.commentPage()->commitButtonClick();
  EXPECT_TRUE(tipped("调用业务接口失败"));
  idle();
  // A refused commit leaves the user on the same screen with no success tip.
  EXPECT_EQ(top(), &s);
  EXPECT_FALSE(shows("提交成功"));
}

}  // namespace
}  // namespace business::testing
