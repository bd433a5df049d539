/*
 * Shows robot articles in two forms: a list with one section per article, and a single card for
 * the first article. The list fills reusable rows that each fetch their own picture, and a tap
 * opens the article's page with its link and an XML body for forwarding. The card instead reads
 * its picture from a file on the device and requests that file when it cannot be read. Views
 * inside the card are found by tag, while list rows keep pointers to theirs.
 */
#include "chat/render/image_text_cells.h"

#include <algorithm>
#include <optional>

#include "chat/render/msg_cells.h"
#include "chat/render/talk_session_util.h"
#include "foundation/server_config.h"
#include "foundation/text_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/vertically_aligned_label.h"
#include "platform/download_cache.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace chat {

namespace {

// A CDATA section holding `text` exactly: each "]]>" is split across two
// sections ("]]" ends one, ">" starts the next), so no value ends its
// section early and nothing after it reads as markup.
std::string cdataSection(std::string_view text) {
  std::string out = "<![CDATA[";
  std::size_t from = 0;
  // For "a]]>b" the match is at 1: "a]]" goes into the first section, from becomes 3, and ">b" is
  // left for the second. Resuming at the ">" means the same match cannot be found twice.
  for (auto at = text.find("]]>"); at != std::string_view::npos; at = text.find("]]>", from)) {
    out.append(text.substr(from, at + 2 - from));
    out += "]]><![CDATA[";
    from = at + 2;
  }
  out.append(text.substr(from));
  out += "]]>";
  return out;
}

double screenWidth() { return ui::Screen::bounds().size.width; }

platform::DownloadCache& pictureCache() {
  // One cache serves the pictures of all rows. It is made at first use and never destroyed, so no
  // static destructor takes it away at exit while a fetch is running.
  static auto* cache = new platform::DownloadCache();
  return *cache;
}

}  // namespace

RobotServiceIds robotServiceIds() {
  RobotServiceIds ids;
  ids.webServiceNamespace = "http://service.robot.uvarlo/";
  ids.nodeId = "8a2a0f5b4c3d4e6f9a1b2c3d4e5f6a7b";
  std::string menu = foundation::ServerConfig::shareServerConfig().getRobotMenuURL();
  const auto cut = menu.find("/robotmenu/");
  // Everything from the first "/robotmenu/" on is dropped before the new ending is added. An
  // address without that part is kept whole and gets the ending appended.
  ids.articleListUrl = (cut == std::string::npos ? menu : menu.substr(0, cut)) + "/articles.xml";
  return ids;
}

std::string imgtxtForwardBody(const broadcast::RobotArticle& article, const RobotServiceIds& ids) {
  // The description is escaped here for its attribute and again below with the whole document, so
  // a reader has to undo two layers to get it back.
  const std::string articles = "<Articles time=\"2015年11月20日\"><item><Title>" + cdataSection(article.title.value_or("")) +
                               "</Title><Description>" + cdataSection("") + "</Description><PicUrl>" +
                               cdataSection(article.picUrl.value_or("")) + "</PicUrl><Url auth=\"" +
                               broadcast::escapeXml(article.description.value_or("")) + "\">" +
                               cdataSection(article.url.value_or("")) + "</Url></item></Articles>";
  // The article document is wrapped in a CDATA marker and then escaped as a whole. To an XML
  // parser it is therefore plain text inside one args element, and the "]]>" of its inner sections
  // cannot close anything in the envelope.
  return "<soap:Body><ns2:askResponse xmlns:ns2=\"" + broadcast::escapeXml(ids.webServiceNamespace) +
         "\"><robotResponse><commands><args>" + broadcast::escapeXml(ids.articleListUrl) +
         "</args><args>1</args><args>UTF-8</args><args>" + broadcast::escapeXml("<![CDATA[" + articles + "]]>") +
         "</args><name>imgtxtmsg</name><state>1</state></commands><moduleId>core</moduleId><nodeId>" +
         broadcast::escapeXml(ids.nodeId) +
         "</nodeId><similarity>1.0</similarity><type>1</type></robotResponse></ns2:askResponse></soap:Body>";
}

// ---- article row ----

ImgtxtMsgSubCell::ImgtxtMsgSubCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // On a screen 375 wide the title is 260 wide, the description 200 and the separator 265.
  // Downwards, the picture runs from 30 to 84 and the separator lies at 88, inside the 90-point
  // row.
  const double s = screenWidth();
  // Each frame follows the views made before it.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(5, 5, s - 115, 20));
  contentView().addSubview(titleLabel_);
  const double belowTitle = titleLabel_->frame().maxY() + 5;
  picUrlImageView_ = std::make_shared<ui::ImageView>(ui::Rect(5, belowTitle, 54, 54));
  picUrlImageView_->setImage(foundation::StringUtil::getImageByResName("delete"));
  picUrlImageView_->setContentMode(ui::ContentMode::ScaleToFill);
  picUrlImageView_->setClipsToBounds(true);
  contentView().addSubview(picUrlImageView_);
  descriptionLabel_ =
      std::make_shared<ui::Label>(ui::Rect(picUrlImageView_->frame().maxX() + 5, belowTitle, s - 175, 60));
  descriptionLabel_->setNumberOfLines(0);
  descriptionLabel_->setFont(ui::Font::systemFont(14));
  descriptionLabel_->setTextColor(ui::Color::lightGrayColor());
  contentView().addSubview(descriptionLabel_);
  separatorLine_ = std::make_shared<ui::ImageView>(ui::Rect(0, picUrlImageView_->frame().maxY() + 4, s - 110, 1));
  const auto hex = foundation::StringUtil::colorWithHexString("#f2f2f2");
  separatorLine_->setBackgroundColor(ui::Color::rgba(hex.red, hex.green, hex.blue, hex.alpha));
  // Hidden until cellForRow knows whether another article follows.
  separatorLine_->setHidden(true);
  contentView().addSubview(separatorLine_);
}

void ImgtxtMsgSubCell::fitWidth(double listWidth) {
  // A list without a width yet leaves the row at the widths it already has.
  if (listWidth <= 0) return;
  const auto setWidth = [](ui::View& view, double width) {
    ui::Rect f = view.frame();
    // Very narrow lists would give negative widths: a list of 60 makes the description -5, which
    // becomes 0. Position and height stay untouched.
    f.size.width = std::max(0.0, width);
    view.setFrame(f);
  };
  // In a full-width list (screen − 110) these are the row's own widths,
  // S − 115, S − 175 and S − 110.
  setWidth(*titleLabel_, listWidth - 5);
  setWidth(*descriptionLabel_, listWidth - 65);
  setWidth(*separatorLine_, listWidth);
}

ImgtxtMsgSubCell::~ImgtxtMsgSubCell() {
  // The fetch callback holds a bare pointer to this row, so the task must not outlive it.
  if (picTask_) picTask_->cancel();
}

void ImgtxtMsgSubCell::loadPicture(const std::string& url) {
  // The old fetch is dropped and the placeholder set before anything else, so a reused row does
  // not go on showing the previous article's picture. With an empty address it stops there, with
  // no task running.
  if (picTask_) picTask_->cancel();
  picTask_.reset();
  picUrl_ = url;
  picUrlImageView_->setImage(foundation::StringUtil::getImageByResName("default_pic"));
  picUrlImageView_->setUserInteractionEnabled(true);
  if (url.empty()) return;
  std::weak_ptr<ui::ImageView> view = picUrlImageView_;
  auto* self = this;
  // The address is copied into the callback because the caller may pass a temporary, as cellForRow
  // does.
  picTask_ = pictureCache().fetchAsync(url, 60, [view, self, url](platform::Result<platform::DownloadCacheResult> got) {
    auto picture = view.lock();
    // The view lives as long as the cell, whose destructor cancels the task.
    if (!picture || self->picUrl_ != url || !got) return;
    // A file that cannot be decoded leaves the placeholder in place.
    if (auto image = ui::Image::load(got->path)) picture->setImage(*image);
  });
}

// ---- article list ----

DisplayImgtxtTableView::DisplayImgtxtTableView() : ui::TableView(ui::TableViewStyle::Plain) {
  setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setBounces(false);
}

std::shared_ptr<DisplayImgtxtTableView> DisplayImgtxtTableView::create() {
  auto list = std::make_shared<DisplayImgtxtTableView>();
  // The list can be handed to itself only once a shared pointer owns it, which is not yet so
  // inside the constructor.
  list->setDataSource(list);
  list->setDelegate(list);
  return list;
}

// With one section per article, the section number is the index into dataArray_ and the row number
// carries no information.
std::size_t DisplayImgtxtTableView::numberOfSections(ui::TableView&) { return dataArray_.size(); }

std::size_t DisplayImgtxtTableView::numberOfRows(ui::TableView&, std::size_t) { return 1; }

double DisplayImgtxtTableView::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> DisplayImgtxtTableView::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ImgtxtMsgSubCell>(table.dequeueReusableCell("imgtxtsubcellId"));
  if (!cell) {
    cell = std::make_shared<ImgtxtMsgSubCell>();
    cell->setBackgroundColor(ui::Color::clearColor());
  }
  // setDataArray does not reload the table, so a section counted earlier may lie past the end of a
  // shorter array.
  if (indexPath.section >= dataArray_.size()) return cell;
  const broadcast::RobotArticle& article = dataArray_[indexPath.section];
  // Has to come before the description is measured below, because the height of wrapped text
  // depends on the width set here.
  cell->fitWidth(table.frame().width());
  cell->titleLabel().setText(article.title.value_or(""));
  cell->loadPicture(article.picUrl.value_or(""));
  ui::Label& description = cell->descriptionLabel();
  const std::string text = article.description.value_or("");
  description.setText(text);
  const ui::Rect f = description.frame();
  const double needed = talkSessionUtil::getSizeOfTextMsg(text, ui::Font::systemFont(14), f.width()).height;
  // Text needing 34 points gets 34, text needing 100 is held at 60. As the description starts at
  // 30, it then ends exactly at the row's height of 90. The height is set anew for each article,
  // so a reused row does not keep the previous one.
  description.setFrame(ui::Rect(f.x(), f.y(), f.width(), std::min(needed, kDescriptionMaxHeight)));
  // With three articles, sections 0 and 1 show the line and section 2 hides it; a single article
  // has none.
  cell->separatorLine().setHidden(indexPath.section + 1 == dataArray_.size());
  return cell;
}

void DisplayImgtxtTableView::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (ui::TableViewCell* cell = table.cellForRow(indexPath)) cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (indexPath.section >= dataArray_.size()) return;
  const broadcast::RobotArticle& article = dataArray_[indexPath.section];
  ui::ViewController* holder = viewControllerByObj(*this);
  ui::NavigationController* navigation = holder ? holder->navigationController() : nullptr;
  // Without a navigation controller above the list a tap does nothing, and no page is made.
  if (!navigation) return;
  auto page = ui::makeScreen("openWebViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get())) {
    platform::Dictionary arguments;
    arguments.set("urlstr", platform::Value(article.url.value_or("")));
    arguments.set("forwardStr", platform::Value(imgtxtForwardBody(article, robotServiceIds())));
    // A page that refuses its arguments is not pushed, while one that takes no open arguments at
    // all is pushed without them.
    if (!receiver->setOpenArguments(arguments).isOk()) return;
  }
  navigation->pushViewController(page, true);
}

ui::ViewController* DisplayImgtxtTableView::viewControllerByObj(const ui::View& view) {
  // The walk starts at the superview, so the next responder of the view itself is not considered.
  // The nearest controller wins, and a view outside any controller gets null.
  for (ui::View* v = view.superview(); v; v = v->superview()) {
    if (auto* controller = dynamic_cast<ui::ViewController*>(v->nextResponder())) return controller;
  }
  return nullptr;
}

// ---- cells ----

ImgtxtMsgCell::ImgtxtMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
}

NewImgTxtMsgCell::NewImgTxtMsgCell(std::string reuseIdentifier)
    : ParentMsgCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  addCommonView(*this);
  // On a screen 375 wide the card is 264 wide: the title fills the top 30 points, and below it
  // come the 60-point picture, a gap of 5 and 199 for the text.
  const double w = screenWidth() - 111;
  auto card = newTagged<ui::View>(imgtxttag::kCard, ui::Rect(0, 0, w, 90));
  auto title = newTagged<foundation::VerticallyAlignedLabel>(imgtxttag::kCardTitle, ui::Rect(0, 0, w, 30));
  title->setFont(ui::Font::systemFont(17));
  // Title and description follow the card's width (narrower in multi-select).
  title->setAutoresizingMask(ui::kFlexibleWidth);
  card->addSubview(title);
  auto picture = newTagged<ui::ImageView>(imgtxttag::kCardPicture, ui::Rect(0, 30, 60, 60));
  card->addSubview(picture);
  auto text = newTagged<foundation::VerticallyAlignedLabel>(imgtxttag::kCardText, ui::Rect(65, 30, w - 65, 60));
  text->setNumberOfLines(3);
  text->setFont(ui::Font::systemFont(15));
  text->setTextColor(ui::Color::grayColor());
  text->setAutoresizingMask(ui::kFlexibleWidth);
  card->addSubview(text);
  // Without a body container the card is attached nowhere, and the lookups by tag in configureCell
  // then find nothing to fill.
  if (ui::View* body = contentView().viewWithTag(msgtag::kBody)) body->addSubview(card);
}

void NewImgTxtMsgCell::configureCell(store::ConvRecord& record) {
  const auto* answer = dynamic_cast<const broadcast::RobotResponseModel*>(record.robotModel.get());
  // A record with no robot answer, or with an answer holding no articles, leaves the card exactly
  // as it was.
  if (!answer || answer->imgtxtArray.empty()) return;
  const broadcast::RobotArticle& article = answer->imgtxtArray.front();

  const std::string path = robotDownloadFilePath(record);
  std::optional<ui::Image> image;
  if (!path.empty()) {
    if (auto read = ui::Image::load(path)) image = *read;
  }
  // No path and an unreadable file are treated alike: the placeholder is shown and the file
  // requested. Nothing here waits for that request.
  if (!image) {
    image = foundation::StringUtil::getImageByResName("default_pic.png");
    fetchMissingRobotFile(record);
  }
  ui::View& content = contentView();
  // Views are explicitly shown again because a hidden flag set during an earlier use of the cell
  // would otherwise persist. A view that is not found is skipped.
  if (ui::View* card = content.viewWithTag(imgtxttag::kCard)) card->setHidden(false);
  if (auto* title = dynamic_cast<ui::Label*>(content.viewWithTag(imgtxttag::kCardTitle))) {
    title->setText(article.title.value_or(""));
    title->setHidden(false);
  }
  if (auto* text = dynamic_cast<ui::Label*>(content.viewWithTag(imgtxttag::kCardText))) {
    text->setText(article.description.value_or(""));
    text->setHidden(false);
  }
  if (auto* picture = dynamic_cast<ui::ImageView*>(content.viewWithTag(imgtxttag::kCardPicture))) {
    picture->setImage(*image);
    picture->setHidden(false);
  }
}

}  // namespace chat
