// The brand and model lists of both shortage flows (one screen set, the
// flow chosen by `isNotification`): the brands of a category and purchase
// form with their number of models, and the models of a brand coloured by
// their handling state (a stable sort by it). Both page 20 rows at a time
// when the content is pulled 60 points past its end, say "没有更多数据了"
// past the last page, and reload from the first page on appearance only
// while the portal's refresh flag is 1 or 5. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/storetasks/manager/shortage_chain_records.h"

namespace business {

// What each chain screen hands down to the next.
struct ShortageChainContext {
  bool isNotification = false;  // YES: the assessment flow
  std::string dateFlag;
  std::string auth;
  std::string buyType;
  std::string type;
  std::string categoryCode;
  std::string categoryName;  // the brand's name on the model list
  std::string brandCode;
  std::string goodsCode;
  std::string goodsName;
};

// A chain reply without "result": its "errorRequest", else its "error_msg",
// else its code's text; an expired login (6001) also closes the screen a
// second later.
void noticeChainError(const platform::Dictionary& answer, platform::ui::ViewController& screen);
// The reply in the app log by screen, tag and row count, never its body
// (the rows carry employees' accounts).
void logChainReply(const platform::ui::ViewController& screen, const VeskBusinessRequest& request);
// The chain's time-out: the spinner hidden, "网络请求超时".
void noticeChainTimedOut(platform::ui::View& view);
// "提交成功" over the navigation stack, so the reload that follows (its
// spinner hidden) or the pop of the screen does not take it away.
void noticeSubmitted(platform::ui::ViewController& screen);
// An answer's "result", once the spinner is hidden and the reply logged;
// null for a reply that is no dictionary or one without "result" (its
// error shown as above).
const platform::Value* chainReplyResult(const VeskBusinessRequest& request, platform::ui::ViewController& screen);

class VeskBusiness_OutStoreBrandOrModelCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskBusiness_OutStoreBrandOrModelCell";
  VeskBusiness_OutStoreBrandOrModelCell();
  const char* className() const override { return kReuseIdentifier; }
  void layoutSubviews() override;
  platform::ui::Label& nameLabel() { return *nameLabel_; }
  platform::ui::Label& numberLabel() { return *numberLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_, numberLabel_;
  std::shared_ptr<platform::ui::View> line_;
};

class ShortageListScreen : public platform::ui::ViewController,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate,
                           public VeskBusinessRequestDelegate {
 public:
  ShortageChainContext& context() { return context_; }
  const ShortageChainContext& context() const { return context_; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const platform::Array& rows() const { return rows_; }
  // The requests that may still report (finished ones are forgotten).
  std::size_t runningRequests() const { return requestArray_.size(); }
  bool isRefresh() const { return isRefresh_; }
  platform::ui::TableView& listTableView() { return *table_; }
  // The next page, or "没有更多数据了" past the last.
  void loadMore();
  void goBack();

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 protected:
  virtual StoreTaskCall pageCall(std::size_t held) const = 0;
  virtual std::string screenTitle() const = 0;
  virtual const char* nameHeader() const = 0;
  virtual const char* numberHeader() const = 0;
  virtual void drawRow(VeskBusiness_OutStoreBrandOrModelCell& cell, std::size_t row) = 0;
  virtual void arranged() {}
  platform::Array rows_;

 private:
  void requestPage(std::size_t held);

  ShortageChainContext context_;
  bool isRefresh_ = true;
  std::shared_ptr<platform::ui::TableView> table_;
  std::vector<std::shared_ptr<VeskBusinessRequest>> requestArray_;
};

class VeskBusiness_OutOfStoreBrandViewController : public ShortageListScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_OutOfStoreBrandViewController";
  const char* className() const override { return kClassName; }
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  StoreTaskCall pageCall(std::size_t held) const override;
  std::string screenTitle() const override;
  const char* nameHeader() const override { return "品牌"; }
  const char* numberHeader() const override { return "型号数量"; }
  void drawRow(VeskBusiness_OutStoreBrandOrModelCell& cell, std::size_t row) override;
};

class VeskBusiness_OutOfStoreModelViewController : public ShortageListScreen {
 public:
  static constexpr char kClassName[] = "VeskBusiness_OutOfStoreModelViewController";
  const char* className() const override { return kClassName; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  StoreTaskCall pageCall(std::size_t held) const override;
  std::string screenTitle() const override;
  const char* nameHeader() const override { return "型号"; }
  const char* numberHeader() const override { return "库存周转率 %"; }
  void drawRow(VeskBusiness_OutStoreBrandOrModelCell& cell, std::size_t row) override;
  void arranged() override { sortModelsByHandler(rows_); }
};

}  // namespace business
