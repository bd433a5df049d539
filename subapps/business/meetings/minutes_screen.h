// JiYaoViewController, "会议纪要": a meeting's minutes files, each row with
// its type icon, name, size and download state ("0" done, "1" not started,
// "2" partial, "3" downloading, "4" failed). The row's button starts,
// pauses (by URL) and resumes its file through FileDownTool; a file already
// on its way when the screen opens shows as downloading and joins that
// transfer. A downloaded row opens the sheet "打开方式" (the preview, or the
// open-in menu) and swipes to "删除" / "转发" ("转发" does nothing). Items of
// the reply that are no records are skipped. Main thread; the download
// callbacks hop to it and reach the screen weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/ui/document_preview.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace meetings {

class JiYaoCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "jiyaoCell";
  static constexpr double kRowHeight = 60;
  JiYaoCell();
  const char* className() const override { return "JiYaoCell"; }

  platform::ui::ImageView& iconView() const { return *iconView_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Label& sizeLabel() const { return *sizeLabel_; }
  platform::ui::Label& progressLabel() const { return *progressLabel_; }
  platform::ui::Button& operationBtn() const { return *operationBtn_; }
  platform::ui::Label& stateLabel() const { return *stateLabel_; }

 private:
  std::shared_ptr<platform::ui::ImageView> iconView_;
  std::shared_ptr<platform::ui::Label> titleLabel_, sizeLabel_, progressLabel_, stateLabel_;
  std::shared_ptr<platform::ui::Button> operationBtn_;
};

// The icon of a minutes URL ("pdf_icon", "word_icon" …, "txt_icon" else).
std::string minutesIconName(const std::string& url);
// "%.1fKB" of the size in bytes; "已下载：%.0f%%" of done / total.
std::string minutesSizeText(double bytes);
std::string minutesProgressText(double done, double total);

class JiYaoViewController : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::ui::AlertViewDelegate,
                            public platform::ui::ActionSheetDelegate,
                            public platform::media::PreviewControllerDataSource,
                            public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "JiYaoViewController";
  static constexpr double kToastOffset = -64;
  static constexpr char kOpenTitle[] = "打开方式";
  static constexpr char kOpenDirectly[] = "直接打开";
  static constexpr char kOpenElsewhere[] = "使用其他应用打开";

  JiYaoViewController() = default;
  const char* className() const override { return kClassName; }

  std::string confId;
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;

  void onOperationBtnClick(std::size_t row);
  void forwardFile();
  void deleteRow(std::size_t row);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::vector<platform::ui::TableViewRowAction> editActionsForRow(platform::ui::TableView& table,
                                                                  platform::ui::IndexPath indexPath) override;
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  int numberOfPreviewItems(platform::media::PreviewController& controller) override;
  platform::media::PreviewItem previewItemAtIndex(platform::media::PreviewController& controller, int index) override;

  const std::vector<platform::Dictionary>& datas() const { return datas_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Label* remindLabel() const { return remindLabel_.get(); }
  std::size_t selectedIndex() const { return selectedIndex_; }

 private:
  void requestJiYaoDatas();
  void dealWithDatas();
  void showRow(std::size_t row);
  void startRow(std::size_t row);
  void toast(const std::string& text);
  // The row of a URL now, if it is still listed.
  std::optional<std::size_t> rowOf(const std::string& url) const;

  std::vector<platform::Dictionary> datas_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> remindLabel_;
  std::size_t selectedIndex_ = 0;
};

}  // namespace meetings
