// Screenshots of the own profile (VESK and PLAHU), two edit screens, the
// password and online-state screens and the header cells.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "settings/modify_password_view_controller.h"
#include "settings/my_cell.h"
#include "settings/online_state_view_controller.h"
#include "settings/profile_edit_screens.h"
#include "settings/tests/profile_test_support.h"
#include "settings/user_info_view_controller.h"
#include "store/uvarlo_dao.h"

namespace settings {
namespace {

namespace ui = platform::ui;

// Both header cells, one above the other, as the me tabs head their tables.
class HeaderCellsScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  // The table gets its data source and delegate before it joins the view, so its rows are
  // available by the time it is laid out.
  void viewDidLoad() override {
    table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    table_->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(table_);
  }
  std::size_t numberOfRows(ui::TableView&, std::size_t) override { return 2; }
  // Builds a new cell on each call, with no reuse. Row 0 fills itself from the employee record,
  // while row 1 is filled by hand with the same name. Without a record, row 0 stays unconfigured
  // and row 1 shows an empty name.
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override {
    auto emp = store::uVarloDAO::getDatabase().getEmpInfo("1001");
    if (indexPath.row == 0) {
      auto cell = std::make_shared<myCell>();
      if (emp) cell->configureWithEmp(*emp);
      return cell;
    }
    auto cell = std::make_shared<myCutomCell>(ui::TableViewCellStyle::Default, "custom");
    // A drawn picture keeps this row independent of any stored logo file. It has the size and
    // colour of the fixture's default logo.
    cell->iconView().setImage(testing::flatPicture(ui::Size(36, 48), ui::Color::rgb255(120, 160, 200)));
    cell->nameLable().setText(emp ? emp->getEmpName().value_or("") : "");
    return cell;
  }
  // One height for both rows, although the second is a different cell class.
  double heightForRow(ui::TableView&, ui::IndexPath) override { return myCell::kRowHeight; }

 private:
  std::shared_ptr<ui::TableView> table_;
};

// Screenshots repeat only if the data behind them is fixed, so the fixture writes known values
// into alice's row after the base set-up has logged her in.
class ProfileGoldensTest : public testing::ProfilePeerTest {
 protected:
  void SetUp() override {
    ProfilePeerTest::SetUp();
    auto& db = store::uVarloDAO::getDatabase();
    db.updateUserPosition("产品经理", 1001);
    db.updateUserTelephone("0551-62001001", 1001);
    db.updateUserMobile("13800001001", 1001);
    db.updateUserMail("alice@example.com", 1001);
    db.updateUserAddress("合肥市高新区创新大道 2800 号创新产业园二期 F1 栋", 1001);
  }
  // A PLAHU build carrying the shipped pictures and texts.
  void usePlahuBuild() {
    // The bundle's name selects the build, so a directory of that name is needed and a single link
    // to the shipped one would not do. bundle_ still points at the shipped bundle and serves as
    // the source.
    const std::string bundle = useOwnMainBundle("PlaHuBundle");
    for (const auto& entry : std::filesystem::directory_iterator(bundle_)) {
      // Linking entry by entry avoids copying. create_symlink throws if the name is already taken,
      // so the new bundle must not hold any of these entries beforehand.
      std::filesystem::create_symlink(entry.path(), bundle + "/" + entry.path().filename().string());
    }
  }
};

TEST_F(ProfileGoldensTest, OwnProfileScreens) {
  push(std::make_shared<userInfoViewController>());
  expectGolden("own-profile");
  usePlahuBuild();
  // A second controller is built after the switch, so that the whole screen comes up under the
  // PLAHU build. push() also starts a fresh navigation stack, which leaves nothing of the first
  // profile in the picture.
  push(std::make_shared<userInfoViewController>());
  expectGolden("own-profile-plahu");
}

TEST_F(ProfileGoldensTest, EditPasswordAndOnlineStateScreens) {
  auto signature = std::make_shared<modifySignatureViewController>();
  // The old value is set before the push, so it is in place when the screen is first shown.
  signature->setOldSignature("负责门店数字化方案");
  push(signature);
  expectGolden("edit-signature");
  auto mobile = std::make_shared<modifyTelephoneViewController>();
  mobile->setModifyType(0);
  mobile->setOldMobile("13800001001");
  push(mobile);
  expectGolden("edit-mobile");
  auto password = std::make_shared<modifyPasswordViewController>();
  // Opening with no arguments must be accepted before the screen is pushed.
  ASSERT_TRUE(password->setOpenArguments({}).isOk());
  push(password);
  // Set on the screen already shown; expectGolden lays out the visible windows before rendering,
  // so no further settling is needed.
  password->field(0)->setText("secret");
  expectGolden("password-change");
  push(std::make_shared<onlineStateViewController>());
  expectGolden("online-state");
  push(std::make_shared<HeaderCellsScreen>());
  expectGolden("header-cells");
}

}  // namespace
}  // namespace settings
