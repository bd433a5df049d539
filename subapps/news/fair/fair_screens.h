// The purchase fair's screens:
// - QVBaseViewController: the base of the fair's screens (light status bar);
// - VeskShoppingMainViewController: the home: two task rows (share tickets,
//   with the unseen-fair count; check tickets), the count fetched each time
//   it appears under a touch-blocking overlay; it registers the share
//   targets with the share kit;
// - ShareEntranceViewController: the user's fairs, marked seen once
//   listed, each row sharing its ticket page through the share sheet and
//   the share kit;
// - the cells ShareTableViewCell, EntranceTicketCellTableViewCell and
//   MainCollectionCell, and the navigation container and title button no
//   fair screen opens.
// A request that fails ends the overlay with "请求失败，请稍后再试". Main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/share_kit.h"
#include "platform/ui/table_view.h"
#include "platform/ui/url_image_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/root_screens.h"
#include "subapps/news/fair/data_tool.h"

namespace fair {

inline constexpr char kRequestFailedText[] = "请求失败，请稍后再试";
inline constexpr char kTicketPlaceholder[] = "placeholder-ticket";

// The window a screen shows in, else the key window (null: neither).
platform::ui::Window* screenWindow(platform::ui::ViewController& screen);

// The share kit's settings: "shareKitAppKey", "weChatAppId", "qqAppId",
// "shareRedirectUrl" (the user layer, then Info.plist) and the secret
// "weChatAppCredential".
void registerShareTargets();

class QVBaseViewController : public platform::ui::ViewController {
 public:
  // The content starts below the navigation bar.
  QVBaseViewController() { setEdgesForExtendedLayout(platform::ui::kRectEdgeNone); }
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
    return platform::ui::StatusBarStyle::LightContent;
  }
};

class ShareTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ShareTableViewCellID";
  ShareTableViewCell();
  const char* className() const override { return "ShareTableViewCell"; }
  void layoutSubviews() override;

  void setIcon_img(platform::ui::Image image);
  void setLabelStrUp(const std::string& text);
  void setLabelStrDown(const std::string& text);
  // "%@个" for a present count that is not 0; "" otherwise.
  void setTicketCount(const std::optional<platform::Value>& count);

  platform::ui::ImageView& iconImg() const { return *iconImg_; }
  platform::ui::Label& labelUp() const { return *labelUp_; }
  platform::ui::Label& labelDown() const { return *labelDown_; }
  platform::ui::Label& ticketNumLabel() const { return *ticketNumLabel_; }

 private:
  std::shared_ptr<platform::ui::ImageView> iconImg_;
  std::shared_ptr<platform::ui::Label> labelUp_;
  std::shared_ptr<platform::ui::Label> labelDown_;
  std::shared_ptr<platform::ui::Label> ticketNumLabel_;
};

class VeskShoppingMainViewController : public QVBaseViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VeskShoppingMainViewController";
  static constexpr double kRowHeight = 75;
  const char* className() const override { return kClassName; }
  ~VeskShoppingMainViewController() override;

  std::string userID;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The count's answer: a number, or anything else as a failure.
  void handleCount(const platform::Value& count);
  const std::optional<platform::Value>& ticketNum() const { return ticketNum_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::ProgressOverlay* overlay() const { return overlay_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void dismissOverlay();
  std::optional<platform::Value> ticketNum_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::ProgressOverlay> overlay_;
};

class EntranceTicketCellTableViewCell;

class EntranceTicketCellTableViewCellDelegate {
 public:
  virtual ~EntranceTicketCellTableViewCellDelegate() = default;
  virtual void shareTicket(EntranceTicketCellTableViewCell& cell) = 0;
};

class EntranceTicketCellTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "EntranceTicketCellID";
  EntranceTicketCellTableViewCell();
  const char* className() const override { return "EntranceTicketCellTableViewCell"; }
  void layoutSubviews() override;

  void setItem(const PurchaseListItem& item);
  const PurchaseListItem& item() const { return item_; }
  std::int64_t purchaseID() const { return purchaseID_; }
  std::weak_ptr<EntranceTicketCellTableViewCellDelegate> delegate;

  platform::ui::URLImageView& imgView() const { return *imgView_; }
  platform::ui::Label& nameLabel() const { return *nameLabel_; }
  platform::ui::Label& shareCountLabel() const { return *shareCountLabel_; }
  platform::ui::Button& shareBtn() const { return *shareBtn_; }

 private:
  PurchaseListItem item_;
  std::int64_t purchaseID_ = 0;
  std::shared_ptr<platform::ui::URLImageView> imgView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Label> shareCountLabel_;
  std::shared_ptr<platform::ui::Button> shareBtn_;
};

class ShareEntranceViewController : public QVBaseViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public EntranceTicketCellTableViewCellDelegate {
 public:
  static constexpr char kClassName[] = "ShareEntranceViewController";
  static constexpr double kRowHeight = 260;
  const char* className() const override { return kClassName; }
  ~ShareEntranceViewController() override;

  // Stores the id and starts loading at once.
  void setUserID(const std::string& userID);
  const std::string& userID() const { return userID_; }
  void setPurchaseData(std::vector<PurchaseListItem> items);
  const std::vector<PurchaseListItem>& purchaseData() const { return purchaseData_; }
  void setCheckFlagByUserId(const std::string& userId, const std::vector<std::int64_t>& purchaseIds);

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void shareTicket(EntranceTicketCellTableViewCell& cell) override;
  void shareItem(const PurchaseListItem& item);
  void shareButtonWithShareUrl(const PurchaseListItem& item, const std::string& shareUrl);
  // The sheet's choice: 0 WeChat chat, 1 Moments, others nothing.
  void shareTo(int index);

  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::View* topView() const { return topView_.get(); }
  platform::ui::View* noTicketView() const { return noTicketView_.get(); }
  platform::ui::ProgressOverlay* overlay() const { return overlay_.get(); }
  const std::string& titleName() const { return titleName_; }
  const std::string& describeStr() const { return describeStr_; }
  const std::string& shareURL() const { return shareURL_; }
  const std::optional<std::string>& imgURL() const { return imgURL_; }
  // The share's picture view (never shown).
  platform::ui::URLImageView* thumbnail() const { return thumbnail_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void applyVisibility(bool hasItems);
  void dismissOverlay();
  std::string userID_;
  std::vector<PurchaseListItem> purchaseData_;
  bool loaded_ = false;
  std::string titleName_;
  std::string describeStr_;
  std::optional<std::string> imgURL_;
  std::string shareURL_;
  std::shared_ptr<platform::ui::URLImageView> thumbnail_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::View> topView_;
  std::shared_ptr<platform::ui::View> noTicketView_;
  std::shared_ptr<platform::ui::ProgressOverlay> overlay_;
};

// The grid cell of a module (no fair screen shows it): picture and name,
// sized by screen (60 × 60 and a 14-high name on a 320-wide or a short
// screen, 70 × 70 and 20 otherwise).
class MainCollectionCell : public platform::ui::CollectionViewCell {
 public:
  MainCollectionCell();
  const char* className() const override { return "MainCollectionCell"; }
  void setModel(const news::ModuleModel& model);
  const news::ModuleModel& model() const { return model_; }
  double iconImageWidth() const { return iconImageWidth_; }
  double iconImageHeight() const { return iconImageHeight_; }
  double nameLabelHeigt() const { return nameLabelHeigt_; }
  platform::ui::ImageView& iconImageView() const { return *iconImageView_; }
  platform::ui::Label& nameLabel() const { return *nameLabel_; }
  void layoutSubviews() override;

 private:
  news::ModuleModel model_;
  double iconImageWidth_ = 70;
  double iconImageHeight_ = 70;
  double nameLabelHeigt_ = 20;
  std::shared_ptr<platform::ui::ImageView> iconImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::View> cellView_;
};

// A navigation container in the fair's colours whose pushed screens get a
// "返回" back button.
class CustomBaseNaviViewController : public platform::ui::NavigationController {
 public:
  using platform::ui::NavigationController::NavigationController;
  const char* className() const override { return "CustomBaseNaviViewController"; }
  void viewDidLoad() override;
  void pushViewController(std::shared_ptr<platform::ui::ViewController> controller, bool animated) override;
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override {
    return platform::ui::StatusBarStyle::LightContent;
  }
};

// A title button: 16-point system font, dark grey, blue when selected, no
// highlight.
class TitleButton : public platform::ui::Button {
 public:
  TitleButton();
  const char* className() const override { return "TitleButton"; }

 protected:
  void stateDidChange() override;
};

}  // namespace fair
