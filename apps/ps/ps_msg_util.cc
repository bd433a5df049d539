/*
 * Builds the cells of a news message and its time header as tagged views, and lays them out later
 * for a given message. The make functions fix which view lies over which; the configure functions
 * find the views again by tag, measure the text, set frames from top to bottom and load the
 * picture from disk. On the way they write isPicExists into the article, which tells the caller
 * whether a picture still has to be fetched. The single card's height is computed apart from its
 * layout with the same fonts, widths and margins, so a layout change has to be made in both
 * places.
 */
#include "apps/ps/ps_msg_util.h"

#include <algorithm>
#include <memory>

#include "chat/render/message_view.h"
#include "files/encrypt_file_manege.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace apps::PSMsgUtil {

namespace ui = platform::ui;

namespace {

constexpr double kCardMargin = 10;
constexpr double kIndicatorSide = 20;
// The layout and the height both apply this cap, so a very long summary is cut at 1000 points in
// each and the row still ends where the bar does.
constexpr double kSummaryMaxHeight = 1000;
// With 5 points above and 5 below, the small picture fills a row of kMultiRowHeight (60).
constexpr double kSmallPicSide = 50;

ui::Image psCardStretched(const char* name, const ui::EdgeInsets& caps) {
  ui::Image image = foundation::StringUtil::getImageByResName(name);
  // A missing resource comes back as the null image and is never handed to the resizer.
  return image.isNull() ? image : chat::MessageView::resizeImageWithCapInsets(caps, image);
}

ui::Image psCardPlaceholder() { return psCardStretched("date_bg.png", ui::EdgeInsets(7, 5, 7, 5)); }

template <typename T>
T* psCardView(ui::View& cell, int tag) {
  // Null when no view carries the tag and also when the view is of another type, so callers test
  // the result and leave that part out.
  return dynamic_cast<T*>(cell.viewWithTag(tag));
}

std::shared_ptr<ui::Label> psCardLabel(int tag, const ui::Font& font, ui::Color color, int lines) {
  auto label = std::make_shared<ui::Label>();
  label->setTag(tag);
  label->setFont(font);
  label->setTextColor(color);
  label->setNumberOfLines(lines);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

void psCardAddPictureViews(ui::View& content) {
  auto placeholder = std::make_shared<ui::ImageView>(psCardPlaceholder());
  placeholder->setTag(kTagPlaceholder);
  // Goes in before the picture, so a loaded picture covers it.
  content.addSubview(placeholder);
  auto picture = std::make_shared<ui::ImageView>();
  picture->setTag(kTagPicture);
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  content.addSubview(picture);
}

void psCardAddIndicator(ui::View& content) {
  auto indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  // Neither framed nor started here: the configure functions place it, and whoever fetches the
  // picture makes it spin.
  indicator->setTag(kTagIndicator);
  content.addSubview(indicator);
}

std::shared_ptr<broadcast::MassParentCell> psCardCell(const std::string& id) {
  auto cell = std::make_shared<broadcast::MassParentCell>(ui::TableViewCellStyle::Default, id);
  cell->setOpaque(true);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

// The article's picture from disk through the encrypted store, or the
// placeholder in its frame; records whether the picture is there.
void psCardShowPicture(ui::View& cell, ServiceMessageDetail& detail, const ui::Rect& frame) {
  auto* picture = psCardView<ui::ImageView>(cell, kTagPicture);
  auto* placeholder = psCardView<ui::ImageView>(cell, kTagPlaceholder);
  // Stays null when there is no path, no data or no decodable image; the three failures look alike
  // from here on.
  ui::Image image;
  if (auto path = getDtlImgPath(detail)) {
    if (auto data = files::EncryptFileManege::getDataWithPath(*path)) {
      if (auto decoded = ui::Image::decode(std::span<const std::uint8_t>(*data))) image = decoded.value();
    }
  }
  // Rewritten on each configure. A file that exists but does not decode counts as missing too, so
  // the caller sees it as a picture to fetch.
  detail.isPicExists = !image.isNull();
  if (picture) {
    picture->setFrame(frame);
    // Set even when the image is null, because a reused cell would otherwise keep the picture of
    // the article it showed before.
    picture->setImage(image);
  }
  // An empty frame takes the placeholder away without touching its hidden flag, and the next
  // configure can bring it back.
  if (placeholder) placeholder->setFrame(detail.isPicExists ? ui::Rect() : frame);
}

double psCardTextHeight(const std::string& text, const ui::Font& font, double width, int lines) {
  // The width makes the text wrap and `lines` limits the result: 1 for a title, 0 for a summary
  // that may run to as many lines as it needs.
  ui::TextLayoutOptions options;
  options.maxWidth = width;
  options.numberOfLines = lines;
  return ui::textMeasurer()->measure(text, font, options).height;
}

}  // namespace

// For a cell content width of 320 this gives 280, the large picture is then 160 high and the first
// row of several articles 180.
double getMaxContentWidth() { return foundation::UIAdapterUtil::getTableCellContentWidth() - 40; }
double getPSBigPicHeight() { return getMaxContentWidth() * 160 / 280; }
double getPSMsgRow0Height() { return getMaxContentWidth() * 180 / 280; }

std::shared_ptr<broadcast::MassParentCell> singlePsMsgTableViewCellWithReuseIdentifier(const std::string& id) {
  auto cell = psCardCell(id);
  ui::View& content = cell->contentView();
  auto title = psCardLabel(kTagTitle, ui::Font::boldSystemFont(17), ui::Color::blackColor(), 1);
  title->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  content.addSubview(title);
  content.addSubview(psCardLabel(kTagDate, ui::Font::systemFont(12), ui::Color::grayColor(), 1));
  psCardAddPictureViews(content);
  psCardAddIndicator(content);
  content.addSubview(psCardLabel(kTagSummary, ui::Font::systemFont(14), ui::Color::grayColor(), 0));

  // The bar's line, text and arrow are placed once, from the width at creation;
  // configureSinglePsMsgCell later sets only the frame of the bar itself.
  const double w = getMaxContentWidth();
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, w, kReadAllBarHeight));
  bar->setTag(kTagReadAllBar);
  auto line = std::make_shared<ui::ImageView>(psCardStretched("single_ps_msg_line.png", ui::EdgeInsets(1, 1, 1, 1)));
  line->setFrame(ui::Rect(0, 0, w, 1));
  bar->addSubview(line);
  // Tag 0, since the text never changes and nothing looks the label up again.
  auto readAll = psCardLabel(0, ui::Font::systemFont(14), ui::Color::blackColor(), 1);
  readAll->setText("阅读全文");
  readAll->setFrame(ui::Rect(0, 8, 200, 22));
  bar->addSubview(readAll);
  auto arrow = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("single_ps_msg_arrow.png"));
  // Flush with the bar's right edge: for a width of 280 it covers 269 to 280.
  arrow->setFrame(ui::Rect(w - 11, 13, 11, 11));
  bar->addSubview(arrow);
  content.addSubview(bar);
  return cell;
}

std::shared_ptr<broadcast::MassParentCell> multiPsMsgTableViewCellWithReuseIdentifier(const std::string& id) {
  auto cell = psCardCell(id);
  ui::View& content = cell->contentView();
  psCardAddPictureViews(content);
  content.addSubview(psCardLabel(kTagTitle, ui::Font::systemFont(17), ui::Color::blackColor(), 2));
  psCardAddIndicator(content);
  return cell;
}

std::shared_ptr<ui::TableViewCell> headerViewWithReuseIdentifier(const std::string& id) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, id);
  cell->setOpaque(true);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto background = std::make_shared<ui::ImageView>(psCardPlaceholder());
  background->setTag(kTagHeaderBg);
  auto label = psCardLabel(kTagHeaderLabel, ui::Font::systemFont(12), ui::Color::whiteColor(), 1);
  // Inside the background, so configureHeaderView gives the label's frame relative to the bubble
  // and not to the cell.
  background->addSubview(label);
  cell->contentView().addSubview(background);
  return cell;
}

void configureSinglePsMsgCell(ui::TableViewCell& cell, ServiceMessage& message) {
  // Nothing to show: the cell keeps whatever it held, and the code below may rely on a first
  // article.
  if (message.detail.empty()) return;
  ServiceMessageDetail& article = message.detail.front();
  const double w = getMaxContentWidth();
  // Runs down the card; each part starts at `y` and moves it past itself plus one margin. A title
  // 20 high takes it from 10 to 40, a date 14 high from there to 64.
  double y = kCardMargin;
  const ui::Font titleFont = ui::Font::boldSystemFont(17);
  if (auto* title = psCardView<ui::Label>(cell, kTagTitle)) {
    title->setText(article.msgBody);
    title->setFrame(ui::Rect(kCardMargin, y, w, psCardTextHeight(article.msgBody, titleFont, w, 1)));
    y = title->frame().maxY() + kCardMargin;
  }
  if (auto* date = psCardView<ui::Label>(cell, kTagDate)) {
    const ui::Size size = ui::textMeasurer()->singleLineSize(message.singlePsMsgDate, ui::Font::systemFont(12));
    date->setText(message.singlePsMsgDate);
    date->setFrame(ui::Rect(kCardMargin, y, size.width + 50, size.height));
    y = date->frame().maxY() + kCardMargin;
  }
  // Reserved whether or not the picture is on disk, so the row keeps its height when a fetched
  // picture appears later.
  const ui::Rect pictureFrame(kCardMargin, y, w, getPSBigPicHeight());
  psCardShowPicture(cell, article, pictureFrame);
  if (auto* indicator = cell.viewWithTag(kTagIndicator)) {
    indicator->setFrame(ui::Rect(pictureFrame.midX() - kIndicatorSide / 2, pictureFrame.midY() - kIndicatorSide / 2,
                                 kIndicatorSide, kIndicatorSide));
  }
  y = pictureFrame.maxY() + kCardMargin;
  if (auto* summary = psCardView<ui::Label>(cell, kTagSummary)) {
    summary->setText(message.msgBody);
    const double h = std::min(kSummaryMaxHeight, psCardTextHeight(message.msgBody, ui::Font::systemFont(14), w, 0));
    summary->setFrame(ui::Rect(kCardMargin, y, w, h));
    y = summary->frame().maxY() + kCardMargin;
  }
  // Going on from 64 with a picture of 160 and a summary of 34, the bar starts at 278 and ends at
  // 308; the closing margin makes the 318 that getSinglePsMsgHeight returns.
  if (auto* bar = cell.viewWithTag(kTagReadAllBar)) bar->setFrame(ui::Rect(kCardMargin, y, w, kReadAllBarHeight));
}

void configureMultiPsMsgCell(ui::TableViewCell& cell, ServiceMessageDetail& detail) {
  const double contentWidth = foundation::UIAdapterUtil::getTableCellContentWidth();
  auto* title = psCardView<ui::Label>(cell, kTagTitle);
  auto* indicator = cell.viewWithTag(kTagIndicator);
  ui::Rect pictureFrame;
  // Cells are reused between the first row and the later ones, so both branches set each title
  // attribute the other one changes.
  if (detail.row == 0) {
    const double row0 = getPSMsgRow0Height();
    // With a row of 180 the picture runs from 10 to 180 and the title strip from 150 to 180, flush
    // with the picture's lower edge.
    pictureFrame = ui::Rect(kCardMargin, kCardMargin, getMaxContentWidth(), row0 - kCardMargin);
    if (title) {
      title->setFrame(ui::Rect(pictureFrame.x(), row0 - 30, pictureFrame.width(), 30));
      title->setFont(ui::Font::boldSystemFont(18));
      title->setTextColor(ui::Color::whiteColor());
      title->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.7));
      title->setNumberOfLines(1);
    }
    if (indicator) {
      // Centred all the same: the frame's origin (10) equals half the indicator's side, so for 280
      // by 170 the indicator starts at 140, 85 and its middle is 150, 95, the picture's own.
      indicator->setFrame(ui::Rect(pictureFrame.width() / 2, pictureFrame.height() / 2, kIndicatorSide, kIndicatorSide));
    }
  } else {
    // For a content width of 320 the picture covers 240 to 290 and the title 10 to 230, which
    // leaves 10 points between them.
    pictureFrame = ui::Rect(contentWidth - 80, 5, kSmallPicSide, kSmallPicSide);
    if (title) {
      title->setFrame(ui::Rect(kCardMargin, kCardMargin, contentWidth - 100, 40));
      title->setFont(ui::Font::systemFont(17));
      title->setTextColor(ui::Color::blackColor());
      title->setBackgroundColor(ui::Color::clearColor());
      title->setNumberOfLines(2);
    }
    if (indicator) {
      indicator->setFrame(ui::Rect(pictureFrame.midX() - kIndicatorSide / 2, pictureFrame.midY() - kIndicatorSide / 2,
                                   kIndicatorSide, kIndicatorSide));
    }
  }
  if (title) title->setText(" " + detail.msgBody);
  psCardShowPicture(cell, detail, pictureFrame);
  // The title lies over the picture in the first row.
  if (title && detail.row == 0) cell.contentView().bringSubviewToFront(title);
}

void configureHeaderView(ui::TableViewCell& cell, const ServiceMessage& message) {
  auto* background = psCardView<ui::ImageView>(cell, kTagHeaderBg);
  auto* label = psCardView<ui::Label>(cell, kTagHeaderLabel);
  if (!background || !label) return;
  const ui::Font font = ui::Font::systemFont(12);
  const ui::Size size = ui::textMeasurer()->singleLineSize(message.msgTimeDisplay, font);
  // 7 points of padding at each side and 3 above and below: a text of 60 by 14 gets a bubble of 74
  // by 20, which starts at 123 in a width of 320.
  const double width = size.width + 14;
  background->setFrame(
      ui::Rect((foundation::UIAdapterUtil::getTableCellContentWidth() - width) / 2, 0, width, size.height + 6));
  label->setFont(font);
  label->setText(message.msgTimeDisplay);
  label->setFrame(ui::Rect(7, 3, size.width, size.height));
}

double getSinglePsMsgHeight(const ServiceMessage& message) {
  const double w = getMaxContentWidth();
  // Without articles the title is measured as empty text, so a height still comes out although
  // configureSinglePsMsgCell lays out nothing.
  const std::string title = message.detail.empty() ? std::string() : message.detail.front().msgBody;
  const double t = psCardTextHeight(title, ui::Font::boldSystemFont(17), w, 1);
  const double d = ui::textMeasurer()->singleLineSize(message.singlePsMsgDate, ui::Font::systemFont(12)).height;
  const double m = std::min(kSummaryMaxHeight, psCardTextHeight(message.msgBody, ui::Font::systemFont(14), w, 0));
  // One term per step of configureSinglePsMsgCell, in its order; a term that differs leaves a gap
  // or lets the bar run past the row.
  return kCardMargin + t + kCardMargin + d + kCardMargin + getPSBigPicHeight() + kCardMargin + m + kCardMargin +
         kReadAllBarHeight + kCardMargin;
}

void hideView(ui::View& view) {
  // The view passed in stays visible; only what lies below it is hidden. The configure functions
  // do not clear the hidden flag, so the caller has to show the views again.
  for (const auto& sub : view.subviews()) {
    if (dynamic_cast<ui::ActivityIndicatorView*>(sub.get())) continue;
    sub->setHidden(true);
    hideView(*sub);
  }
}

}  // namespace apps::PSMsgUtil
