// The favourites list against the peer, as the user works it: pages and the
// refresh, select-all over the loaded rows, deletes confirmed, refused (the
// rows come back with a tip) and split into requests of 100, the type filter
// and the search hint, a delete from the detail while searching, a pushed add
// and forwarding through the picker reached by name.
#include "favourites/ui/collection_controller.h"

#include <gtest/gtest.h>

#include "connection/tests/conn_peer_env.h"
#include "favourites/favourite_services.h"
#include "favourites/ui/collection_detail_controller.h"
#include "files/ui/file_assistant_view_controller.h"
#include "platform/ui/label.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/button.h"
#include "platform/ui/alert.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_control.h"

namespace favourites {
namespace {

using foundation::StringUtil::getLocalizableString;
using platform::VirtualTime;

// The forward-target picker: keeps what it was handed and reports it sent.
class RecordingPicker : public ui::ViewController, public ui::OpenArgumentsReceiver {
 public:
  static inline platform::Dictionary lastArguments;
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override {
    lastArguments = arguments;
    return platform::Status();
  }
};

class CollectionListTest : public connection::testing::ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    testpeer::installCollectionService(im(), service_);
    testpeer::setControlledCollections(&service_);
    installFavouriteServices(c());
    loginReady();
    dao().querySql("INSERT OR IGNORE INTO employee (emp_id, emp_name, emp_code, emp_sex) VALUES (1002, '李四', 'bob', 1)");
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    VirtualTime::settle();
    window_->setRootViewController(nullptr);
    list_.reset();
    platform::ClassRegistry::shared().unregisterClass(files::kForwardPickerClassName);
    testpeer::setControlledCollections(nullptr);
    CollectionConn::getConn().setDelegate({});
    ConnPeerTest::TearDown();
  }
  static CollectionDAO& dao() { return CollectionDAO::shareDatabase(); }
  // `n` favourites of 1002 collected a second apart before the peer's clock,
  // the newest last; the
  // kinds cycle through `types` (display type = message type).
  static void seed(int n, std::vector<int> types = {0}) {
    for (int i = 1; i <= n; ++i) {
      const int type = types[static_cast<std::size_t>(i) % types.size()];
      const std::string body = type == 0 ? "hello " + std::to_string(i) : "key" + std::to_string(i) + "(~_<)a.pdf(~_<)5";
      dao().querySql("INSERT INTO collection VALUES (?,?,?,?,?,?,?,?,?,?)",
                     {std::to_string(9000 + i), type, "1002", body, std::to_string(1600000000 + i), "1600000000", "",
                      "personal", 0, type});
    }
  }
  static std::size_t stored() { return dao().querySql("SELECT * FROM collection").size(); }
  CollectionController& open() {
    list_ = std::make_shared<CollectionController>();
    nav_ = std::make_shared<ui::NavigationController>(list_);
    window_->setRootViewController(nav_);
    VirtualTime::settle();
    list_->collectionTableView().reloadData();
    return *list_;
  }
  void select(std::size_t row) { list_->didSelectRow(list_->collectionTableView(), ui::IndexPath{0, row}); }
  // Presses the button titled `title` of the dialog on top.
  static void press(const std::string& title) {
    auto dialogs = ui::visibleDialogs();
    ASSERT_FALSE(dialogs.empty());
    const auto titles = dialogs.back()->dialogButtonTitles();
    const auto at = std::find(titles.begin(), titles.end(), title);
    ASSERT_NE(at, titles.end()) << title;
    dialogs.back()->pressButton(static_cast<std::size_t>(at - titles.begin()));
    VirtualTime::advance(1);  // the dialog's fade
  }
  // The title and message of the dialog on top.
  static std::string topDialogText() {
    VirtualTime::settle();
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogTitle() + "|" + dialogs.back()->dialogMessage();
  }
  bool until(const std::function<bool()>& done) { return VirtualTime::runUntil(done, 60); }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::iPhone5()};
  testpeer::CollectionService service_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<CollectionController> list_;
};

TEST_F(CollectionListTest, PagesOfTwentyUntilTheEndAndBackOnRefresh) {
  seed(45);
  auto& list = open();
  EXPECT_EQ(list.myCollectionData().size(), 20u);
  list.updateData();
  EXPECT_EQ(list.myCollectionData().size(), 40u);
  list.updateData();
  EXPECT_EQ(list.myCollectionData().size(), 45u);
  EXPECT_EQ(list.footer().titleLabel().text(), getLocalizableString("file_no_more_records"));
  EXPECT_EQ(list.myCollectionData().front()->originID, "9045");  // newest first
  list.loadData();
  EXPECT_EQ(list.myCollectionData().size(), 20u);
  EXPECT_TRUE(foundation::UserDefaults::getStringValueForKey(kNoMoreDataKey).stringValue().empty());

  // Select-all takes the loaded rows only; a second tap clears them.
  list.editing();
  list.selectAllOrNotSelectAll();
  EXPECT_EQ(list.editingArray().size(), 20u);
  EXPECT_EQ(list.editingKeys().size(), 20u);
  list.selectAllOrNotSelectAll();
  EXPECT_TRUE(list.editingArray().empty());
}

TEST_F(CollectionListTest, DeletesLeaveAtOnceComeBackWhenRefusedAndGoInHundreds) {
  seed(133);
  auto& list = open();
  platform::NotificationRecorder recorder;

  // Three chosen and confirmed: off the screen at once, the choice kept until
  // the server confirms.
  list.editing();
  for (std::size_t row : {0, 1, 2}) select(row);
  list.removeTheSelectedItems();
  VirtualTime::settle();
  auto dialogs = ui::visibleDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  dialogs[0]->pressButton(1);  // "confirm", before any answer can come
  EXPECT_EQ(list.myCollectionData().size(), 17u);
  EXPECT_EQ(list.editingArray().size(), 3u);
  ASSERT_TRUE(until([&] { return recorder.count(kCollectDeletedSuccessfully) == 1; }));
  EXPECT_TRUE(list.editingArray().empty());
  VirtualTime::advance(1);  // the dialog's fade
  EXPECT_EQ(stored(), 130u);
  list.cancelEditing();

  // The server refuses (the peer's control line): the row comes back in its place with the tip.
  testpeer::PeerControl control(im());
  EXPECT_EQ(control.run("favourites refuse 5").answer, "");
  const std::string second = list.myCollectionData()[1]->originID;
  list.commitEditingStyle(list.collectionTableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 1});
  EXPECT_EQ(list.myCollectionData().size(), 16u);
  ASSERT_TRUE(until([&] { return list.myCollectionData().size() == 17u; }));
  EXPECT_EQ(list.myCollectionData()[1]->originID, second);
  EXPECT_EQ(topDialogText(), foundation::StringUtil::getAlertTitle() + "|" + getLocalizableString("collect_delete_failed"));
  press(getLocalizableString("confirm"));
  EXPECT_EQ(stored(), 130u);
  EXPECT_EQ(control.run("favourites accept").answer, "");

  // 130 loaded and chosen: requests of 100 and 30.
  while (list.myCollectionData().size() < 130u) list.updateData();
  list.editing();
  list.selectAllOrNotSelectAll();
  list.removeTheSelectedItems();
  const std::size_t before = service_.modis().size();
  press(getLocalizableString("confirm"));
  ASSERT_TRUE(until([&] { return stored() == 0; }));
  const auto modis = service_.modis();
  ASSERT_EQ(modis.size(), before + 2);
  EXPECT_EQ(modis[before].ids.size(), 100u);
  EXPECT_EQ(modis[before + 1].ids.size(), 30u);
}

TEST_F(CollectionListTest, FilterSearchHintAndADeleteFromTheDetailWhileSearching) {
  seed(12, {0, 3, 4});
  auto& list = open();
  list.displayController().setActive(true, false);
  ASSERT_TRUE(list.searchBarShouldBeginEditing(list.searchBar()));
  list.searchDisplayControllerWillBeginSearch(list.displayController());

  // The file filter lists files and videos; tapping it again shows "all".
  list.chooseType(CollectionController::kFirstFilterTag + 3);
  ASSERT_TRUE(until([&] { return !list.isQuerying(); }));
  EXPECT_EQ(list.searchResultArray().size(), 8u);
  for (const auto& m : list.searchResultArray()) EXPECT_TRUE(m->realType == kRealFile || m->realType == kRealVideo);
  list.chooseType(CollectionController::kFirstFilterTag + 3);
  EXPECT_EQ(list.typeButton()->titleForState(ui::kControlStateNormal), getLocalizableString("search_By_All_Type"));

  // One character: the hint, and the results stay.
  list.searchBar().setText("h");
  list.searchButtonClicked(list.searchBar());
  EXPECT_EQ(topDialogText(), getLocalizableString("search_tip") + "|");
  press(getLocalizableString("confirm"));
  EXPECT_EQ(list.searchResultArray().size(), 8u);

  // A search, a result opened and deleted there: gone from both lists.
  list.searchBar().setText("hello");
  list.searchButtonClicked(list.searchBar());
  ASSERT_TRUE(until([&] { return !list.isQuerying(); }));
  ASSERT_EQ(list.searchResultArray().size(), 4u);
  const std::string id = list.searchResultArray()[1]->originID;
  list.didSelectRow(list.displayController().searchResultsTableView(), ui::IndexPath{0, 1});
  VirtualTime::settle();
  auto detail = std::dynamic_pointer_cast<CollectionDetailController>(nav_->viewControllers().back());
  ASSERT_TRUE(detail);
  detail->deleteThisCollect();
  VirtualTime::advance(1);
  EXPECT_EQ(nav_->topViewController(), list_.get());
  auto has = [&](const std::vector<CollectionModelPtr>& v) {
    return std::any_of(v.begin(), v.end(), [&](const CollectionModelPtr& m) { return m->originID == id; });
  };
  EXPECT_FALSE(has(list.searchResultArray()));
  EXPECT_FALSE(has(list.myCollectionData()));
  EXPECT_EQ(list.searchResultArray().size(), 3u);
  ASSERT_TRUE(until([&] { return stored() == 11u; }));
}

TEST_F(CollectionListTest, ARefusedDeleteFromTheResultsComesBackThereToo) {
  seed(6);
  auto& list = open();
  list.displayController().setActive(true, false);
  ASSERT_TRUE(list.searchBarShouldBeginEditing(list.searchBar()));
  list.searchDisplayControllerWillBeginSearch(list.displayController());
  list.searchBar().setText("hello");
  list.searchButtonClicked(list.searchBar());
  ASSERT_TRUE(until([&] { return !list.isQuerying(); }));
  ASSERT_EQ(list.searchResultArray().size(), 6u);
  const std::string id = list.searchResultArray()[2]->originID;

  testpeer::PeerControl control(im());
  EXPECT_EQ(control.run("favourites refuse 5").answer, "");
  list.commitEditingStyle(list.displayController().searchResultsTableView(), ui::TableViewCellEditingStyle::Delete,
                          ui::IndexPath{0, 2});
  EXPECT_EQ(list.searchResultArray().size(), 5u);
  ASSERT_TRUE(until([&] { return list.myCollectionData().size() == 6u; }));
  ASSERT_EQ(list.searchResultArray().size(), 6u);
  EXPECT_EQ(list.searchResultArray()[2]->originID, id);
  press(getLocalizableString("confirm"));

  // The same from the detail opened on a result.
  list.didSelectRow(list.displayController().searchResultsTableView(), ui::IndexPath{0, 4});
  VirtualTime::settle();
  auto detail = std::dynamic_pointer_cast<CollectionDetailController>(nav_->viewControllers().back());
  ASSERT_TRUE(detail);
  const std::string fifth = list.searchResultArray()[4]->originID;
  detail->deleteThisCollect();
  EXPECT_EQ(list.searchResultArray().size(), 5u);
  ASSERT_TRUE(until([&] { return list.searchResultArray().size() == 6u; }));
  EXPECT_EQ(list.searchResultArray()[4]->originID, fifth);
  press(getLocalizableString("confirm"));
  EXPECT_EQ(stored(), 6u);
  EXPECT_EQ(control.run("favourites accept").answer, "");
}

TEST_F(CollectionListTest, APushedAddReloadsTheFirstPage) {
  seed(30);
  auto& list = open();
  list.updateData();
  ASSERT_EQ(list.myCollectionData().size(), 30u);
  EXPECT_EQ(testpeer::PeerControl(im()).run("favourites push 1001 1002 新收藏").answer, "");
  ASSERT_TRUE(until([&] { return list.myCollectionData().size() == 20u; }));
  EXPECT_EQ(list.myCollectionData().front()->body, "新收藏");
}

TEST_F(CollectionListTest, ForwardingTwoHandsThePickerTwoRecordsAndEndsInTheTip) {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      files::kForwardPickerClassName, [] { return std::make_shared<RecordingPicker>(); });
  seed(5);
  auto& list = open();
  list.editing();
  list.forwardToSomebody();  // nothing chosen: the hint
  EXPECT_EQ(topDialogText(),
            foundation::StringUtil::getAlertTitle() + "|" + getLocalizableString("please_choose_what_you_want_to_edit"));
  press(getLocalizableString("confirm"));
  select(0);
  select(3);
  list.forwardToSomebody();
  VirtualTime::settle();
  auto* presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_TRUE(dynamic_cast<RecordingPicker*>(presented->topViewController()));
  const auto& args = RecordingPicker::lastArguments;
  EXPECT_EQ(args[files::kForwardArgRecords].array().size(), 2u);
  EXPECT_EQ(args[message::kForwardArgFromType].intValue(), kForwardFromFavourites);
  auto ref = args[message::kForwardArgDelegate].object<message::ForwardingDelegateRef>();
  ASSERT_TRUE(ref);
  auto delegate = ref->delegate.lock();
  ASSERT_TRUE(delegate);
  delegate->showTransferTips();
  VirtualTime::settle();
  EXPECT_FALSE(list.isEditing());
  EXPECT_TRUE(list.editingArray().empty());
}

}  // namespace
}  // namespace favourites
