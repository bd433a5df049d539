// ReceiptMsgDetailViewController: who has not read one receipt or
// read-confirmation message this user sent (section 0) and who has
// (section 1), as a grid of logos, four to a row. A section of more than 12
// shows its first 12 and a footer button that expands it (and folds it
// again). Both lists are read once; a tap opens that person's information.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"
#include "store/emp.h"

namespace broadcast {

// footerViewReloadDelegate
class FooterViewReloadDelegate {
 public:
  virtual ~FooterViewReloadDelegate() = default;
  virtual void reload(int tag) = 0;
};

class ReceiptMsgCollectionViewCell : public platform::ui::CollectionViewCell {
 public:
  ReceiptMsgCollectionViewCell();
  const char* className() const override { return "ReceiptMsgCollectionViewCell"; }
  std::shared_ptr<platform::ui::ImageView> icon;
  // Only with "NeedDisplayUserStatus" on (else null).
  std::shared_ptr<platform::ui::ImageView> userStatus;
  std::shared_ptr<platform::ui::Label> userName;
  // The logo's width over its height; the icon keeps its height and takes
  // the width this gives, centred.
  double logoAspect = 1;
  void layoutSubviews() override;
};

class CollectionHeaderView : public platform::ui::CollectionReusableView {
 public:
  CollectionHeaderView();
  const char* className() const override { return "CollectionHeaderView"; }
  std::shared_ptr<platform::ui::Label> headerLabel;
};

class ReceiptCollectionFooterView : public platform::ui::CollectionReusableView {
 public:
  ReceiptCollectionFooterView();
  const char* className() const override { return "ReceiptCollectionFooterView"; }
  std::shared_ptr<platform::ui::Button> expandOrPutAwary;
  std::weak_ptr<FooterViewReloadDelegate> reloadDelegate;
  void clickBtn(platform::ui::Button& button);
  void layoutSubviews() override;
};

class ReceiptMsgDetailViewController : public platform::ui::ViewController,
                                       public platform::ui::CollectionViewDataSource,
                                       public platform::ui::CollectionViewDelegate,
                                       public FooterViewReloadDelegate,
                                       public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "ReceiptMsgDetailViewController";
  static constexpr std::size_t kCollapsedCount = 12;
  static constexpr int kFooterTagBase = 200;

  const char* className() const override { return kClassName; }

  // Set by the opener.
  std::int32_t msgId = 0;
  std::shared_ptr<store::ConvRecord> convRecord;

  const std::vector<std::shared_ptr<store::Emp>>& unReadItemArray();
  const std::vector<std::shared_ptr<store::Emp>>& readItemArray();
  bool isExpanded(std::size_t section) const { return section < 2 && expanded_[section]; }
  platform::ui::CollectionView* collectionView() const { return collectionView_.get(); }

  void viewDidLoad() override;
  // msgId.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // Tag 200 flips section 0, 201 section 1; then the grid reloads.
  void reload(int tag) override;

  // ---- grid ----
  std::size_t numberOfSections(platform::ui::CollectionView& view) override;
  std::size_t numberOfItems(platform::ui::CollectionView& view, std::size_t section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& view,
                                                                platform::ui::IndexPath indexPath) override;
  std::shared_ptr<platform::ui::CollectionReusableView> viewForSupplementaryElement(
      platform::ui::CollectionView& view, const std::string& kind, platform::ui::IndexPath indexPath) override;
  std::optional<platform::ui::Size> referenceSizeForHeader(platform::ui::CollectionView& view,
                                                           std::size_t section) override;
  std::optional<platform::ui::Size> referenceSizeForFooter(platform::ui::CollectionView& view,
                                                           std::size_t section) override;
  void didSelectItem(platform::ui::CollectionView& view, platform::ui::IndexPath indexPath) override;

 private:
  const std::vector<std::shared_ptr<store::Emp>>& membersOf(std::size_t section);

  std::optional<std::vector<std::shared_ptr<store::Emp>>> unread_;
  std::optional<std::vector<std::shared_ptr<store::Emp>>> read_;
  bool expanded_[2] = {false, false};
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
};

// The presence picture a recipient shows: "cell_phone", "status_leave",
// "pc_login" or "offline_icon".
std::string receiptPresenceImageName(const store::Emp& emp);

}  // namespace broadcast
