#include "settings/user_info_view_controller.h"

#include "connection/conn.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/label.h"
#include "settings/my_cell.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace settings {

namespace ui = platform::ui;

void userInfoViewController::setEmp(std::shared_ptr<store::Emp> emp) {
  emp_ = std::move(emp);
  if (header_ && emp_) header_->configureWithEmp(*emp_);
}

void userInfoViewController::setTitleStr(std::string titleStr) {
  titleStr_ = std::move(titleStr);
  if (isViewLoaded()) setTitle(titleStr_);
}

platform::Status userInfoViewController::setOpenArguments(const platform::Dictionary& arguments) {
  tagType_ = arguments.contains("tagType") ? arguments.intForKey("tagType") : kOwnProfile;
  return platform::Status::ok();
}

void userInfoViewController::loadOwnRecord() {
  const std::string userId = connection::conn::getConn().userId.get();
  if (userId.empty()) return;
  emp_ = store::uVarloDAO::getDatabase().getEmpInfo(userId);
}

void userInfoViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  if (!emp_ && tagType_ == kOwnProfile) loadOwnRecord();
  if (titleStr_.empty() && emp_) titleStr_ = emp_->getEmpName().value_or("");
  table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
  header_ = std::make_shared<myCell>();
  if (emp_) header_->configureWithEmp(*emp_);
}

void userInfoViewController::viewWillAppear(bool) {
  setTitle(titleStr_);
  foundation::UIAdapterUtil::hideTabBar(*this);
}

std::size_t userInfoViewController::numberOfRows(ui::TableView&, std::size_t) { return 1; }

std::shared_ptr<ui::TableViewCell> userInfoViewController::cellForRow(ui::TableView&, ui::IndexPath) {
  return header_;
}

double userInfoViewController::heightForRow(ui::TableView&, ui::IndexPath) { return myCell::kRowHeight; }

}  // namespace settings
