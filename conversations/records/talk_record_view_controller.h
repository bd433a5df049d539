// talkRecordViewController: the chat-record browser. Every stored
// conversation, twenty to a page by last-message time with the newest on the
// last page, under a fixed pager bar (first, previous, next, last, delete
// all). A row opens that conversation's records in the detail pager
// (talkRecordDetailViewController, by class name); a row's icon opens the
// member list of a group or the partner's card of a single chat. A partner
// whose details were never fetched is asked for first while the user is
// online: the card opens on the answer, its failure or its time-out.
//
// No screen of the client opens it; registered as "talkRecordViewController"
// for the shell's "open". Laid out for a 320-point-wide portrait screen.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alert.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class View;
}  // namespace platform::ui
namespace store {
class Conversation;
class Emp;
}  // namespace store
namespace foundation {
class uVarloNotification;
}

namespace conversations {

class personGroupViewController;

// Page p of ⌈count / 20⌉; the page shown after a move or a fresh count.
struct RecordBrowserPage {
  std::int32_t curPage = 0;
  std::int32_t totalPage = 0;

  // A fresh count: page 0 becomes 1, the page count is ⌈count / 20⌉ and a
  // page above it is lowered to it (an empty store ends on 0 of 0).
  static RecordBrowserPage recount(std::int32_t curPage, std::int32_t count);
  // "聊天记录[cur/total]".
  std::string title() const;
};

class talkRecordViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "talkRecordViewController";
  static constexpr char kCellId[] = "Cell1";
  static constexpr std::int32_t kPageSize = 20;
  static constexpr double kRowHeight = 60;
  static constexpr double kPagerHeight = 60;
  // The two confirmations, told apart by their tags.
  static constexpr int kDeleteAllAlertTag = 1;
  static constexpr int kDeleteOneAlertTag = 2;
  // Tags of a row's views (unique on screen, so a run can name them).
  static constexpr int kIconTag = 4101;
  static constexpr int kTitleTag = 4102;
  static constexpr int kTimeTag = 4103;
  // Tags of the pager's five buttons, left to right.
  static constexpr int kFastPreTag = 4111;
  static constexpr int kPreTag = 4112;
  static constexpr int kNextTag = 4113;
  static constexpr int kFastNextTag = 4114;
  static constexpr int kDeleteTag = 4115;

  talkRecordViewController() = default;
  ~talkRecordViewController() override;
  const char* className() const override { return kClassName; }

  // The picture of a row's icon: "Group_ios.png" for any type but a single
  // chat; for a single chat "Offline_ios.png" unless the partner is online,
  // else by sex "Male_ios.png" or "Female_ios_40.png".
  static std::string iconNameOf(const store::Conversation& conv);
  // The row's title: the remark when there is one, else the title.
  static std::string titleOf(const store::Conversation& conv);

  // ---- Pager (each move loads the page, reloads the table, retitles) ----
  void fastpreAction();   // nothing on page 1, else page 1
  void preAction();       // nothing on page 1, else one back
  void nextAction();      // nothing on the last page, else one on
  void fastnextAction();  // nothing on the last page, else the last
  // Asks to delete every chat record (alert tag 1).
  void deleteAction();

  // ---- Rows ----
  // The detail pager of the row's conversation, pushed.
  void openRow(std::size_t row);
  // The member list of a group row, or the partner's card of a single chat.
  void iconAction(std::size_t row);
  // A swipe's delete: asks to delete the row's conversation (alert tag 2).
  void askToDeleteRow(std::size_t row);

  // GETUSERINFO_NOTIFICATION while shown: the answer to this screen's own
  // details request opens the card (25 with the awaited person re-read;
  // 26 and 27 with the details at hand). Anything else is ignored.
  void handleCmd(const foundation::uVarloNotification& note);
  void dismissSelf();
  void backButtonPressed();

  // ---- State ----
  std::int32_t curPage() const { return curPage_; }
  std::int32_t totalPage() const { return totalPage_; }
  std::int32_t totalCount() const { return totalCount_; }
  const std::vector<std::shared_ptr<store::Conversation>>& itemArray() const { return itemArray_; }
  // The conversation a delete alert waits on ("" none) and its row.
  const std::string& deleteConvId() const { return deleteConvId_; }
  // The partner whose details the screen waits for (none when not waiting).
  std::optional<std::int32_t> awaitedEmpId() const { return awaitedEmpId_; }
  // The member list last opened.
  const std::shared_ptr<personGroupViewController>& personGroup() const { return personGroup_; }
  platform::ui::TableView* personTable() const { return personTable_.get(); }
  platform::ui::View* pagerBar() const { return pagerBar_.get(); }
  // Times the table was reloaded (pager moves that change nothing do not).
  std::size_t reloadCount() const { return reloads_; }

  // ---- Screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  unsigned supportedInterfaceOrientations() const override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  void showPage(std::int32_t page);
  void loadPage();
  void observeUserInfo(bool on);
  void openPersonCard(const std::shared_ptr<store::Emp>& emp);
  std::shared_ptr<platform::ui::Button> pagerButton(double x, const platform::ui::Image& image, int tag,
                                                    void (talkRecordViewController::*action)());
  void showConfirm(const std::string& message, int tag);

  std::shared_ptr<platform::ui::TableView> personTable_;
  std::shared_ptr<platform::ui::View> pagerBar_;
  std::shared_ptr<personGroupViewController> personGroup_;
  std::vector<std::shared_ptr<store::Conversation>> itemArray_;
  std::shared_ptr<store::Emp> pendingEmp_;
  std::optional<std::int32_t> awaitedEmpId_;
  std::string deleteConvId_;
  std::size_t deleteRow_ = 0;
  std::int32_t totalCount_ = 0;
  std::int32_t curPage_ = 0;
  std::int32_t totalPage_ = 0;
  std::size_t reloads_ = 0;
  bool observingUserInfo_ = false;
};

// Registers the browser and the member list by class name. Idempotent; the
// launch calls it.
void installTalkRecordBrowser();

}  // namespace conversations
