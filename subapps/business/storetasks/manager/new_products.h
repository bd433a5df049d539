// The new-product reports the manager decides on (the business menu's
// 新品提报处理): the list of reports waiting for a decision, in the goods
// detail's four-column row (reporter, type, model, dealer; highlighted ones
// orange), loaded each time it shows, with the catalogue of reasons for not
// importing; and one report's handling: its lines, its three pictures (a tap
// opens the picture view) and the two answers, import with the item code
// from the number list or decline with a reason from the chooser. After a
// handled report the screen goes back to the list, which loads again.
// Main thread.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/storetasks/manager/shortage_chain_records.h"
#include "subapps/business/storetasks/popups/answer_popups.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

// ---- Calls and replies ----
StoreTaskCall initNewCategoryHandleCall();
// The report's id and categoryormodel with the token, nothing else.
StoreTaskCall initImgHandleCall(const platform::Dictionary& report);
StoreTaskCall importNewProductCall(const platform::Dictionary& report, const std::string& itemCode);
// The reason's code from the map: "-1" for a text not in it, "" without a map.
StoreTaskCall declineNewProductCall(const platform::Dictionary& report, const ShortageReasons* reasons,
                                    const std::string& reason);
// Adds a reply's "reasons" ({notImportCode, notImportDesc}) to the map, a
// later description overwriting an earlier one; the names are the map's
// descriptions in its own order. Nothing when the reply has none.
void mergeNotImportReasons(ShortageReasons& reasons, const platform::Value& reply);
// A pictures reply's three pictures, or none unless all three keys are
// there. Each is decoded skipping characters outside the Base64 alphabet; a
// value that still is no picture gives a null image. Each keeps its key as
// its name.
std::optional<std::array<platform::ui::Image, 3>> newProductPictures(const platform::Dictionary& reply);
// The list's highlight for a report ("showColor" "1").
bool newProductHighlighted(const platform::Value& report);

class VeskBusiness_NewProductViewController : public RefreshTableViewController,
                                              public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_NewProductViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The reports and reasons again.
  void load();
  // The reason map as it stands (never emptied while the screen lives).
  const ShortageReasons& reasons() const { return reasons_; }

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 40; }
  std::optional<double> heightForHeader(platform::ui::TableView&, std::size_t) override { return 30; }
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  ShortageReasons reasons_;
};

class VeskBusiness_NewProductDetailViewController : public RefreshTableViewController,
                                                    public VeskBusinessRequestDelegate,
                                                    public XDS_ViewDelegate,
                                                    public YDS_ViewDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_NewProductDetailViewController";
  static constexpr int kImportTag = 20;
  static constexpr int kDeclineTag = 21;
  static constexpr int kFirstPictureTag = 31;      // the buttons 31, 32, 33
  static constexpr int kFirstPictureViewTag = 41;  // their pictures 41, 42, 43
  static constexpr int kItemCodePopupTag = 95512;
  static constexpr int kReasonPopupTag = 95513;
  static constexpr double kPopBackSeconds = 0.5;
  const char* className() const override { return kClassName; }

  void setDetailDicitonary(platform::Dictionary report) { detailDicitonary_ = std::move(report); }
  // None: the screen has no map (every reason's code is then "").
  void setDoNotDictionary(std::optional<ShortageReasons> reasons) { doNotDictionary_ = std::move(reasons); }
  const platform::Dictionary& detailDicitonary() const { return detailDicitonary_; }

  void viewDidLoad() override;

  platform::ui::Button* button(int tag);
  // The picture (or placeholder) shown in button 0, 1 or 2.
  platform::ui::ImageView* pictureView(std::size_t index);
  // The answer buttons' taps: the number list, the reason chooser.
  void importTapped();
  void declineTapped();
  // A picture's tap: the picture view, while the picture is there.
  void pictureTapped(std::size_t index);

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;
  void xdsViewButtonClickAtIndex(long index, const std::string& filedText) override;
  void ydsViewButtonClickAtIndex(long index, const std::vector<std::string>& filedText) override;

 private:
  void build();
  void send(const StoreTaskCall& call);
  void showPictures(const std::array<platform::ui::Image, 3>& pictures);
  platform::ui::Rect popupFrame();
  bool popupShows();

  platform::Dictionary detailDicitonary_;
  std::optional<ShortageReasons> doNotDictionary_;
  std::array<platform::ui::Image, 3> pictures_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  // Set on "操作成功": the screen is on its way back, nothing more is sent.
  bool answered_ = false;
};

}  // namespace business
