// Image-text messages (52), wiki messages (53) and the robot's image-text
// answers. The articles come from the record's robot model.
//   - DisplayImgtxtTableView: the list of a 52/53 body (tag 1000, put into
//     the body container by the configuration), one 90-point row per
//     article; a row opens the article's page, offering to forward it.
//   - ImgtxtMsgCell ("imgtxtSubcellId"): the cell that list goes into.
//   - NewImgTxtMsgCell ("NewImgTxtCellID"): the robot answer's first
//     article as one card, 1200 holding 1201 (title), 1202 (picture) and
//     1203 (description).
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "broadcast/robot_answer.h"
#include "chat/render/parent_msg_cell.h"
#include "platform/ui/table_view.h"
#include "store/conv_record.h"

namespace platform {
class HttpTask;
}
namespace platform::ui {
class ImageView;
class Label;
class ViewController;
}  // namespace platform::ui

namespace chat {

namespace imgtxttag {
inline constexpr int kCard = 1200;         // view in 203: the card, the tap target
inline constexpr int kCardTitle = 1201;    // top-aligned label: first article's title
inline constexpr int kCardPicture = 1202;  // image view: its picture
inline constexpr int kCardText = 1203;     // top-aligned label: its description
}  // namespace imgtxttag

// The values of the robot service a forward body names.
struct RobotServiceIds {
  std::string webServiceNamespace;  // bound to the "ns2" prefix
  std::string articleListUrl;       // the article list on the robot server
  std::string nodeId;               // 32 hexadecimal digits
};
// The robot service's values: the article list lies beside its menu
// (ServerConfig's robot menu address, its last part replaced by
// "articles.xml"), the namespace and node id are the service's own.
RobotServiceIds robotServiceIds();

// The forward body of one article: a robot service answer (the "imgtxtmsg"
// command) holding it, which the robot answer parser reads back. Its title,
// picture and link lie in CDATA sections, a "]]>" in them split across two
// sections so it never ends one; the description travels in the link's
// "auth" attribute, escaped, and Description stays empty.
std::string imgtxtForwardBody(const broadcast::RobotArticle& article, const RobotServiceIds& ids);

// One article row ("imgtxtsubcellId"). S is the main screen's width.
class ImgtxtMsgSubCell : public platform::ui::TableViewCell {
 public:
  explicit ImgtxtMsgSubCell(std::string reuseIdentifier = "imgtxtsubcellId");
  ~ImgtxtMsgSubCell() override;
  const char* className() const override { return "ImgtxtMsgSubCell"; }

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::ImageView& picUrlImageView() const { return *picUrlImageView_; }
  platform::ui::Label& descriptionLabel() const { return *descriptionLabel_; }
  platform::ui::ImageView& separatorLine() const { return *separatorLine_; }

  // Shows "default_pic" and fetches the picture at `url` through the
  // download cache; a row reused for another article before the answer
  // drops it.
  void loadPicture(const std::string& url);
  // Lays the row out for a list `listWidth` wide (narrower in multi-select):
  // title, description and separator keep their margins from its right edge.
  void fitWidth(double listWidth);

 private:
  std::string picUrl_;
  std::shared_ptr<platform::HttpTask> picTask_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ImageView> picUrlImageView_;
  std::shared_ptr<platform::ui::Label> descriptionLabel_;
  std::shared_ptr<platform::ui::ImageView> separatorLine_;
};

class DisplayImgtxtTableView : public platform::ui::TableView,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  // Plain style, no separators, no bouncing. Make it with create(), which
  // makes the list its own data source and delegate.
  DisplayImgtxtTableView();
  static std::shared_ptr<DisplayImgtxtTableView> create();
  const char* className() const override { return "DisplayImgtxtTableView"; }

  const std::vector<broadcast::RobotArticle>& dataArray() const { return dataArray_; }
  void setDataArray(std::vector<broadcast::RobotArticle> articles) { dataArray_ = std::move(articles); }

  // One section per article, one 90-point row each.
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // Opens the article's page ("openWebViewController", urlstr and
  // forwardStr) on the navigation controller of the screen holding the list.
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  // The first view controller up the chain of superviews of `view`.
  static platform::ui::ViewController* viewControllerByObj(const platform::ui::View& view);

  static constexpr double kRowHeight = 90;
  static constexpr double kDescriptionMaxHeight = 60;

 private:
  std::vector<broadcast::RobotArticle> dataArray_;
};

// "imgtxtSubcellId": 52/53 bodies holding links; the list is added to its
// body container by the configuration.
class ImgtxtMsgCell : public ParentMsgCell {
 public:
  explicit ImgtxtMsgCell(std::string reuseIdentifier = "imgtxtSubcellId");
  const char* className() const override { return "ImgtxtMsgCell"; }
};

class NewImgTxtMsgCell : public ParentMsgCell {
 public:
  explicit NewImgTxtMsgCell(std::string reuseIdentifier = "NewImgTxtCellID");
  const char* className() const override { return "NewImgTxtMsgCell"; }

  // The first article on the card; its picture from the robot file on the
  // device, else "default_pic.png" while the file is fetched.
  void configureCell(store::ConvRecord& record);
  void configureOwnBody(store::ConvRecord& record) override { configureCell(record); }
};

}  // namespace chat
