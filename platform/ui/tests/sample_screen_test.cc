// A screen built only from the widget layer — a navigation controller over a
// 1,000-row table of custom cells, a search field in the table header, a bar
// button that raises an alert — driven by synthetic touches and rendered
// against a golden picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

constexpr int kRows = 1000;
constexpr int kSearchFieldTag = 200;

std::string twoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// A conversation row: a round avatar, the name, the time and a preview line.
class MessageCell : public TableViewCell {
 public:
  MessageCell() : TableViewCell(TableViewCellStyle::Default, "message") {
    avatar_ = std::make_shared<View>(Rect(12, 10, 44, 44));
    avatar_->setCornerRadius(22);
    avatar_->setClipsToBounds(true);
    avatar_->setTag(101);
    initials_ = label(Font::boldSystemFont(17), Color::whiteColor(), 105);
    initials_->setTextAlignment(TextAlignment::Center);
    initials_->setFrame(Rect(0, 0, 44, 44));
    avatar_->addSubview(initials_);
    name_ = label(Font::systemFont(16), Color::blackColor(), 102);
    time_ = label(Font::systemFont(12), Color::rgb255(178, 178, 178), 103);
    time_->setTextAlignment(TextAlignment::Right);
    preview_ = label(Font::systemFont(13), Color::rgb255(155, 155, 155), 104);
    contentView().addSubview(avatar_);
    contentView().addSubview(name_);
    contentView().addSubview(time_);
    contentView().addSubview(preview_);
  }
  void configure(int row) {
    name_->setText("Contact " + std::to_string(row));
    initials_->setText(std::to_string(row % 10));
    time_->setText("10:" + twoDigits(row));
    preview_->setText(row % 3 == 0 ? "会议改到下午三点" : "Last message " + std::to_string(row));
    static const Color palette[] = {Color::rgb255(255, 149, 0), Color::rgb255(88, 86, 214), Color::rgb255(52, 170, 220),
                                    Color::rgb255(76, 217, 100)};
    avatar_->setBackgroundColor(palette[row % 4]);
  }
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const double w = contentView().bounds().width();
    name_->setFrame(Rect(68, 10, w - 68 - 70, 22));
    time_->setFrame(Rect(w - 62, 10, 50, 22));
    preview_->setFrame(Rect(68, 34, w - 68 - 12, 20));
  }

 private:
  std::shared_ptr<Label> label(const Font& f, Color c, int tag) {
    auto l = std::make_shared<Label>();
    l->setFont(f);
    l->setTextColor(c);
    l->setTag(tag);
    return l;
  }
  std::shared_ptr<View> avatar_;
  std::shared_ptr<Label> initials_, name_, time_, preview_;
};

using Log = std::vector<std::string>;

// Records its life cycle under a name.
class LoggingController : public ViewController {
 public:
  LoggingController(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
  void loadView() override {
    note("loadView");
    ViewController::loadView();
  }
  void viewDidLoad() override { note("viewDidLoad"); }
  void viewWillAppear(bool) override { note("viewWillAppear"); }
  void viewDidAppear(bool) override { note("viewDidAppear"); }
  void viewWillDisappear(bool) override { note("viewWillDisappear"); }
  void viewDidDisappear(bool) override { note("viewDidDisappear"); }
  void viewWillLayoutSubviews() override { note("viewWillLayoutSubviews"); }
  void viewDidLayoutSubviews() override { note("viewDidLayoutSubviews"); }

 protected:
  void note(const std::string& what) { log_->push_back(name_ + "." + what); }
  std::string name_;
  Log* log_;
};

class DetailController : public LoggingController {
 public:
  DetailController(int row, Log* log) : LoggingController("detail", log), row_(row) {
    setTitle("Contact " + std::to_string(row));
  }
  void loadView() override {
    note("loadView");
    auto v = std::make_shared<View>(Screen::bounds());
    v->setBackgroundColor(Color::whiteColor());
    auto l = std::make_shared<Label>(Rect(20, 100, 335, 30));
    l->setText("Conversation with contact " + std::to_string(row_));
    v->addSubview(l);
    setView(v);
  }

 private:
  int row_;
};

class ListController : public LoggingController,
                       public TableViewDataSource,
                       public TableViewDelegate,
                       public TextFieldDelegate {
 public:
  explicit ListController(Log* log) : LoggingController("list", log) { setTitle("Messages"); }

  Log actions;
  int cellsMade = 0;
  std::vector<TextRange> typedRanges;
  std::shared_ptr<TableView> table;
  std::shared_ptr<TextField> search;

  void loadView() override {
    note("loadView");
    table = std::make_shared<TableView>(Screen::bounds(), TableViewStyle::Plain);
    table->setRowHeight(64);
    auto header = std::make_shared<View>(Rect(0, 0, 375, 44));
    header->setBackgroundColor(Color::rgb255(239, 239, 244));
    search = std::make_shared<TextField>(Rect(8, 7, 359, 30));
    search->setBorderStyle(TextBorderStyle::RoundedRect);
    search->setPlaceholder("Search");
    search->setFont(Font::systemFont(14));
    search->setTag(kSearchFieldTag);
    header->addSubview(search);
    table->setTableHeaderView(header);
    setView(table);
  }
  void viewDidLoad() override {
    LoggingController::viewDidLoad();
    table->setDataSource(sharedAs<TableViewDataSource>());
    table->setDelegate(sharedAs<TableViewDelegate>());
    search->setDelegate(sharedAs<TextFieldDelegate>());
    navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle("New", BarButtonItemStyle::Plain, [this](BarButtonItem&) { askForNewChat(); }));
  }

  void askForNewChat() {
    auto alert = std::make_shared<AlertController>("New chat", "Start a conversation?", AlertControllerStyle::Alert);
    alert->addAction(
        {"Cancel", AlertActionStyle::Cancel, true, [this](const AlertAction&) { actions.push_back("cancel"); }});
    alert->addAction({"OK", AlertActionStyle::Default, true, [this](const AlertAction& a) {
                        // Runs after the alert is gone.
                        actions.push_back(std::string("ok, presenting: ") + (presentedViewController() ? "yes" : "no"));
                        (void)a;
                      }});
    presentViewController(alert, true);
  }

  // Data source
  std::size_t numberOfRows(TableView&, std::size_t) override { return kRows; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
    auto cell = std::static_pointer_cast<MessageCell>(t.dequeueReusableCell("message"));
    if (!cell) {
      cell = std::make_shared<MessageCell>();
      ++cellsMade;
    }
    cell->configure(static_cast<int>(p.row));
    return cell;
  }
  bool canEditRow(TableView&, IndexPath) override { return true; }

  // Delegate
  void didSelectRow(TableView& t, IndexPath p) override {
    t.deselectRow(p, true);
    navigationController()->pushViewController(std::make_shared<DetailController>(static_cast<int>(p.row), log_), true);
  }
  std::vector<TableViewRowAction> editActionsForRow(TableView&, IndexPath p) override {
    const std::string row = std::to_string(p.row);
    return {
        {"More", TableViewRowAction::Style::Normal, std::nullopt,
         [this, row](const TableViewRowAction&, IndexPath) { actions.push_back("more " + row); }},
        {"Delete", TableViewRowAction::Style::Default, std::nullopt,
         [this, row](const TableViewRowAction&, IndexPath) { actions.push_back("delete " + row); }},
    };
  }

  // Text field
  bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string&) override {
    typedRanges.push_back(range);
    return true;
  }
};

// The log with every repeat of an entry dropped (layout runs more than once).
Log firstOccurrences(const Log& log) {
  Log out;
  for (const auto& e : log)
    if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  return out;
}

class SampleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = std::make_shared<ListController>(&log_);
    nav_ = std::make_shared<NavigationController>(list_);
    window_ = std::make_shared<Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }

  ScopedManualClock clock_;
  ScopedDeviceProfile profile_{DeviceProfile::golden()};
  ScopedTextMeasurer measurer_{std::make_shared<PangoTextMeasurer>()};
  Log log_;
  std::shared_ptr<ListController> list_;
  std::shared_ptr<NavigationController> nav_;
  std::shared_ptr<Window> window_;
  UIDriver driver_;
};

TEST_F(SampleScreenTest, AppearsBuildingAScreenfulOfRowsUnderTheBar) {
  EXPECT_EQ(firstOccurrences(log_),
            (Log{"list.loadView", "list.viewDidLoad", "list.viewWillAppear", "list.viewWillLayoutSubviews",
                 "list.viewDidLayoutSubviews", "list.viewDidAppear"}));
  // The table runs under the bar (inset 64): its content from −64 to 603
  // shows the 44-point header and nine 64-point rows, built once each.
  EXPECT_EQ(list_->table->contentInset().top, 64);
  EXPECT_EQ(list_->table->visibleCells().size(), 9u);
  EXPECT_EQ(list_->cellsMade, 9);
  EXPECT_EQ(driver_.textOf(*nav_->navigationBar().titleLabel()), "Messages");
  View* row0 = driver_.findByText("Contact 0");
  ASSERT_NE(row0, nullptr);
  EXPECT_EQ(UIDriver::frameInWindow(*row0), Rect(68, 64 + 44 + 10, 375 - 68 - 70, 22));
}

TEST_F(SampleScreenTest, TappingARowPushesTheDetailInThePlatformsOrderAndBackPops) {
  log_.clear();
  ASSERT_TRUE(driver_.tapText("Contact 3"));
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  EXPECT_TRUE(nav_->isInTransition());
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(firstOccurrences(log_),
            (Log{"detail.loadView", "detail.viewDidLoad", "list.viewWillDisappear", "detail.viewWillAppear",
                 "detail.viewWillLayoutSubviews", "detail.viewDidLayoutSubviews", "list.viewDidDisappear",
                 "detail.viewDidAppear"}));
  EXPECT_EQ(driver_.textOf(*nav_->navigationBar().titleLabel()), "Contact 3");
  EXPECT_EQ(driver_.textOf(*nav_->navigationBar().backButton()), "Messages");
  EXPECT_NE(driver_.findByText("Conversation with contact 3"), nullptr);
  EXPECT_EQ(driver_.findByText("Contact 0"), nullptr);  // the list left the window

  log_.clear();
  ASSERT_TRUE(driver_.pressBack());
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(firstOccurrences(log_),
            (Log{"detail.viewWillDisappear", "list.viewWillAppear", "list.viewWillLayoutSubviews",
                 "list.viewDidLayoutSubviews", "detail.viewDidDisappear", "list.viewDidAppear"}));
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  EXPECT_FALSE(list_->table->indexPathForSelectedRow());  // deselected on selection
}

TEST_F(SampleScreenTest, SwipingARowOpensItsMenuAndTheMenuRunsItsAction) {
  View* row = driver_.findByText("Contact 5");
  ASSERT_NE(row, nullptr);
  auto* cell = dynamic_cast<TableViewCell*>(row->superview()->superview());
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver_.swipe(*cell, kSwipeLeft));
  ASSERT_EQ(list_->table->rowShowingSwipeActions(), (IndexPath{0, 5}));
  EXPECT_TRUE(nav_->viewControllers().size() == 1);  // the swipe selected nothing
  View* del = driver_.findByText("Delete");
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(UIDriver::frameInWindow(*del).maxX(), 375);
  ASSERT_TRUE(driver_.tap(*del));
  EXPECT_EQ(list_->actions, (Log{"delete 5"}));
  EXPECT_FALSE(list_->table->rowShowingSwipeActions());

  // A tap elsewhere while a menu is open only closes it.
  ASSERT_TRUE(driver_.swipe(*cell, kSwipeLeft));
  ASSERT_TRUE(driver_.tapText("Contact 1"));
  EXPECT_FALSE(list_->table->rowShowingSwipeActions());
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(SampleScreenTest, TypingFillsTheFieldThroughItsDelegateWithTheKeyboardUp) {
  std::vector<Dictionary> shows;
  int owner = 0;
  NotificationCenter::defaultCenter().addObserver(&owner, UIKeyboardWillShowNotification, Value(),
                                                  [&](const Notification& n) { shows.push_back(n.userInfo); });
  View* field = driver_.findByTagPath("200");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(driver_.tap(*field));
  ASSERT_TRUE(driver_.type("hi 你好"));
  NotificationCenter::defaultCenter().removeObserver(&owner);
  EXPECT_EQ(driver_.textOf(*field), "hi 你好");
  ASSERT_EQ(list_->typedRanges.size(), 5u);
  EXPECT_EQ(list_->typedRanges.back(), (TextRange{4, 0}));
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].dictionaryForKey(UIKeyboardFrameEndUserInfoKey), frameValue(0, 667 - 216, 375, 216).dictionary());
}

TEST_F(SampleScreenTest, TheAlertsButtonRunsItsActionAfterTheAlertHasGone) {
  ASSERT_TRUE(driver_.tapText("New"));
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  Dialog* alert = driver_.visibleDialogs()[0];
  EXPECT_EQ(alert->dialogTitle(), "New chat");
  EXPECT_EQ(alert->dialogMessage(), "Start a conversation?");
  EXPECT_EQ(alert->dialogButtonTitles(), (std::vector<std::string>{"Cancel", "OK"}));
  driver_.waitForAnimations();
  EXPECT_EQ(firstOccurrences(log_).back(), "list.viewDidAppear");  // an alert keeps its presenter on screen

  ASSERT_TRUE(driver_.pressDialogButton("OK"));
  EXPECT_TRUE(list_->actions.empty());
  EXPECT_TRUE(driver_.visibleDialogs().empty());
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(list_->actions, (Log{"ok, presenting: no"}));
}

TEST_F(SampleScreenTest, RendersLikeTheGolden) {
  Image shot = window_->renderImage();
  ASSERT_EQ(shot.pixelWidth(), 750);
  ASSERT_EQ(shot.pixelHeight(), 1334);
  GoldenResult r = checkGolden(shot, "platform/ui/tests/fixtures/goldens/uiviews_sample_screen.png");
  EXPECT_TRUE(r.passed) << r.message;
}

}  // namespace
}  // namespace platform::ui
