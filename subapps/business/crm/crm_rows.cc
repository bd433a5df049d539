/*
 * Fills and lays out the rows of the customer list, the search and the two detail pages from
 * customer records. Each row class takes a record or entry, turns unset fields into blanks or
 * placeholders, and places its labels by hand from measured text widths. The measuring helpers at
 * the top are shared, so a text must be measured in the font size its label uses. The list row
 * builds its chips anew for each record. The basic-info row needs its frame before its data,
 * because its labels are centred on the frame's height. The goods row defers placing to its layout
 * pass.
 */
#include "subapps/business/crm/crm_rows.h"

#include <algorithm>

#include "platform/ui/text_measurer.h"
#include "platform/ui/text_utf16.h"
#include "subapps/business/shell/ui/date_helpers.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace business::crm {

namespace ui = platform::ui;

namespace {

const ui::Color kWantedText = ui::Color::rgb255(230, 120, 87);
const ui::Color kWantedBack = ui::Color::rgb255(240, 188, 177);
const ui::Color kBoughtText = ui::Color::rgb255(56, 139, 223);
const ui::Color kBoughtBack = ui::Color::rgb255(169, 198, 240);
const ui::Color kDarkGrey = ui::Color::rgb255(85, 85, 85);

// Width of the text on one unwrapped line. The size passed must be that of the label shown, or the
// frames computed from it will cut the text or leave a gap.
double singleLineWidth(const std::string& text, double size) {
  return ui::textMeasurer()->singleLineSize(text, ui::Font::systemFont(size)).width;
}

std::shared_ptr<ui::Label> makeLabel(double size, ui::Color colour = ui::Color::blackColor()) {
  auto l = std::make_shared<ui::Label>();
  l->setFont(ui::Font::systemFont(size));
  l->setTextColor(colour);
  return l;
}

}  // namespace

// The group is matched whole: "学生" gives "icon_客户属性_学生", while a known word with extra characters
// around it falls through to the fallback picture.
std::string groupIconName(const Text& group) {
  static const char* const kGroups[] = {"上班族", "学生", "家庭主妇", "退休", "其它"};
  const std::string prefix = "icon_客户属性_";
  if (group) {
    for (const char* known : kGroups) {
      if (*group == known) return prefix + known;
    }
  }
  return prefix + "不完整";
}

// Both tests must hold, and length is counted in UTF-16 units. A 12-unit text 200 points wide
// becomes its first 10 units and "..."; a 10-unit text of 170 points stays whole, since cutting it
// would remove nothing.
std::string shortenedText(const std::string& text) {
  const std::u16string units = ui::utf8ToUtf16Lenient(text);
  if (singleLineWidth(text, 17) > 120 && units.size() >= 11) {
    return ui::utf16ToUtf8(ui::prefixCut(units, 10)) + "...";
  }
  return text;
}

std::string dayOfTimestamp(const std::string& milliseconds) { return TimeInterval(milliseconds, "yyyy-MM-dd"); }

// ---- UserInfoTableViewCell ----

UserInfoTableViewCell::UserInfoTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      icon_(std::make_shared<ui::ImageView>()),
      job_(makeLabel(12, kDarkGrey)),
      name_(makeLabel(17)),
      phone_(makeLabel(15, kDarkGrey)),
      marks_(std::make_shared<ui::View>()) {
  job_->setTextAlignment(ui::TextAlignment::Center);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{icon_, job_, name_, phone_, marks_}) {
    contentView().addSubview(v);
  }
}

// Fixed places but for the width. At 375 points the name gets 375 - 80 - 150 = 145 and the number
// runs from 225 to 363. The clamps to 0 keep a very narrow row from giving negative widths. The
// 30-point height given to marks_ is the one setMarklabelArr centres its chips on.
void UserInfoTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  icon_->setFrame(ui::Rect(18, 12, 40, 40));
  job_->setFrame(ui::Rect(4, 56, 68, 20));
  name_->setFrame(ui::Rect(80, 12, std::max(0.0, w - 80 - 150), 24));
  phone_->setFrame(ui::Rect(w - 150, 12, 138, 24));
  phone_->setTextAlignment(ui::TextAlignment::Right);
  marks_->setFrame(ui::Rect(80, 46, std::max(0.0, w - 92), 30));
}

void UserInfoTableViewCell::setItemData(const ContentDataModel& record) {
  // The chips of the record shown before go first, because the chip methods only add views. The
  // list is copied so that the loop doesn't walk a collection it is changing.
  for (auto& sub : std::vector<std::shared_ptr<ui::View>>(marks_->subviews())) sub->removeFromSuperview();
  const Text group = groupOf(record);
  icon_->setImage(subAppImage(groupIconName(group)));
  job_->setText(textOr(group));
  name_->setFont(ui::Font::systemFont(17));
  name_->setText(record.name ? *record.name : "   ");
  // Looks at the first number alone: if that entry has no phoneNo the label is blank, even when a
  // later entry has one.
  const bool hasNumber = record.phones && !record.phones->empty() && record.phones->front().phoneNo;
  phone_->setText(hasNumber ? *record.phones->front().phoneNo : "   ");
  addMarkLableWithData(record);
}

// Collects the two kinds apart so that wanted goods lead whatever the record's order: bought A,
// wanted B, bought C gives the chips B, A, C. Goods without a name or with another status get no
// chip. It expects marks_ to be emptied already, as setItemData does.
void UserInfoTableViewCell::addMarkLableWithData(const ContentDataModel& record) {
  std::vector<std::string> wanted;
  std::vector<std::string> bought;
  if (record.infos) {
    for (const InfosModel& entry : *record.infos) {
      const Text name = goodsName(entry);
      if (!name) continue;
      if (entry.purchaseStatus == kPurchaseBought) bought.push_back(*name);
      if (entry.purchaseStatus == kPurchaseWanted) wanted.push_back(*name);
    }
  }
  std::vector<std::shared_ptr<MarkLabel>> labels;
  for (const auto& text : wanted) labels.push_back(markLabel(text, false));
  for (const auto& text : bought) labels.push_back(markLabel(text, true));
  // Needed before setMarklabelArr, which takes each chip's width from its label's frame.
  for (auto& l : labels) l->sizeToFit();
  setMarklabelArr(labels);
}

std::shared_ptr<MarkLabel> UserInfoTableViewCell::markLabel(const std::string& text, bool redOrBlue) const {
  auto l = std::make_shared<MarkLabel>();
  l->setText(text);
  l->setFont(ui::Font::systemFont(13));
  l->setTextColor(redOrBlue ? kBoughtText : kWantedText);
  l->setLabelBackGroundColor(redOrBlue ? kBoughtBack : kWantedBack);
  return l;
}

// Puts the chips on one line from the left: each is 8 points wider than its label, with a gap of 8
// after it. Labels 40 and 52 wide give chips at 0 (48 wide) and 56 (60 wide). Nothing wraps, as x
// just grows.
void UserInfoTableViewCell::setMarklabelArr(const std::vector<std::shared_ptr<MarkLabel>>& labels) {
  if (labels.empty()) {
    auto none = makeLabel(14, ui::Color::darkGrayColor());
    none->setText(kNoGoodsText);
    none->setFrame(ui::Rect(0, 0, 90, 25));
    marks_->addSubview(none);
    return;
  }
  // Before the first layout pass marks_ has no height yet, so the 30 points that layoutSubviews
  // gives it stand in.
  const double h = marks_->bounds().height() > 0 ? marks_->bounds().height() : 30;
  double x = 0;
  for (const auto& l : labels) {
    auto chip = std::make_shared<ui::View>(ui::Rect(x, (h - 20) / 2, l->frame().width() + 8, 20));
    chip->setBackgroundColor(l->labelBackGroundColor());
    chip->setCornerRadius(2);
    chip->setClipsToBounds(true);
    chip->setBorderWidth(1);
    chip->setBorderColor(l->textColor());
    l->setFrame(ui::Rect(4, (20 - l->frame().height()) / 2, l->frame().width(), l->frame().height()));
    chip->addSubview(l);
    marks_->addSubview(chip);
    x += chip->frame().width() + 8;
  }
}

// ---- DetailBasicInfoCell ----

namespace {

// The index is the row's type, so the order must follow the cases of setCellDataWithType: the
// title at 5 goes with the car, for instance.
const char* const kBasicTitles[DetailBasicInfoCell::kRowCount] = {
    "客户姓名", "客户电话", "群        体", "性        别", "婚        否",
    "            车", "孩         子", "房         子", "收         入", "住         址"};

std::string addressOf(const ContentDataModel& r) { return textOr(r.preAddress) + textOr(r.address); }

double wrappedHeight(const std::string& text, double width) {
  ui::TextLayoutOptions options;
  options.maxWidth = width;
  options.lineBreakMode = ui::LineBreakMode::WordWrap;
  return ui::textMeasurer()->measure(text, ui::Font::systemFont(17), options).height;
}

}  // namespace

// The steps match the frames of setupPhoneCellWithPhoneNum, which shows at most three numbers:
// none or one needs 44 points, two 60, three or more 80. The address row adds 20 to its wrapped
// text, so 48 points of text give a row of 68, and a short address stays at 44.
double DetailBasicInfoCell::heightForRow(const ContentDataModel& record, int type, double screenWidth) {
  if (type == 1) {
    const std::size_t count = record.phones ? record.phones->size() : 0;
    return count > 2 ? 80 : count == 2 ? 60 : 44;
  }
  if (type == 9) {
    const std::string text = textOr(record.preAddress) + " " + textOr(record.address);
    return std::max(44.0, wrappedHeight(text, screenWidth - 100) + 20);
  }
  return 44;
}

DetailBasicInfoCell::DetailBasicInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void DetailBasicInfoCell::setupCellView() {
  // A reused row starts without the labels of its earlier type.
  if (title_) title_->removeFromSuperview();
  for (auto& v : values_) v->removeFromSuperview();
  values_.clear();
  // The title is centred on this height, so the row's frame must be set before the call.
  const double h = frame().height();
  title_ = makeLabel(17);
  title_->setFrame(ui::Rect(9, (h - 25) / 2, 80, 25));
  contentView().addSubview(title_);
  // All four start hidden and each row type reveals those it fills. They must exist before
  // label(i) is used, since it indexes values_ directly.
  for (int i = 0; i < 4; ++i) {
    auto v = makeLabel(17, kDarkGrey);
    v->setHidden(true);
    contentView().addSubview(v);
    values_.push_back(v);
  }
}

// Rebuilds the labels, sets the title, then fills the values for the type. Most cases end in
// layoutValues; the phone and address rows return early because they place their own labels, and
// an unknown type leaves an empty title and hidden values.
void DetailBasicInfoCell::setCellDataWithType(const ContentDataModel& r, int type) {
  setupCellView();
  contentView().setFrame(bounds());
  const double w = frame().width();
  const double h = frame().height();
  auto show = [&](int i, const std::string& text) {
    label(i).setText(text);
    label(i).setHidden(false);
  };
  title_->setText(type >= 0 && type < kRowCount ? kBasicTitles[type] : "");
  // An empty record stands in for an unset socialGroup, so the group and the job can be read
  // without a further check.
  static const SocialModel noSocial;
  const SocialModel& social = r.socialGroup ? *r.socialGroup : noSocial;
  switch (type) {
    case 0:
      show(1, r.name ? shortenedText(*r.name) : "");
      break;
    case 1:
      setupPhoneCellWithPhoneNum(r.phones ? *r.phones : std::vector<PhoneModel>());
      return;
    case 2:
      show(1, textOr(social.group));
      show(2, shortenedText(textOr(social.job)));
      break;
    case 3:
      show(1, textOr(r.sex));
      break;
    case 4:
      show(1, textOr(r.marry));
      break;
    case 5:
      show(1, textOr(r.car));
      break;
    case 6:
      show(1, textOr(r.children));
      break;
    case 7:
      if (r.houseCondition) {
        const HouseModel& house = *r.houseCondition;
        auto orSpace = [](const Text& t) { return t ? *t : std::string(" "); };
        show(1, textOr(house.own) + " ");
        // An unset own isn't equal to "自有" and takes the other branch, which shows the situation
        // and two blanks. For an owned home with a houseSpace of "90" the last label reads "90平米".
        if (house.own == "自有") {
          show(2, orSpace(house.structure));
          show(3, orSpace(house.decoration));
          show(4, house.houseSpace ? *house.houseSpace + "平米" : " ");
        } else {
          show(2, orSpace(house.situation));
          show(3, "");
          show(4, "");
        }
      }
      break;
    case 8:
      // Without this check an empty salary would show the bare unit; the label stays hidden
      // instead.
      if (r.salary && !r.salary->empty()) show(1, *r.salary + "元");
      break;
    case 9: {
      show(1, addressOf(r));
      // The address wraps over as many lines as it needs and is centred as a block. At a width of
      // 375 it is 274 wide, from 97 to 371, leaving 4 points at the right.
      const double textHeight = wrappedHeight(addressOf(r), w - 101);
      label(1).setNumberOfLines(0);
      label(1).setLineBreakMode(ui::LineBreakMode::WordWrap);
      label(1).setFrame(ui::Rect(97, (h - textHeight) / 2, w - 101, textHeight));
      return;
    }
    default:
      return;
  }
  layoutValues();
}

// Places the values one after another, each as wide as its text rounded up so that a fraction of a
// point doesn't cut it. Widths of 40.2 and 30 put the labels at 97, 143 and 178. The fourth takes
// what is left of the row, or nothing when the others fill it.
void DetailBasicInfoCell::layoutValues() {
  const double w = frame().width();
  const double top = (frame().height() - 25) / 2;
  double x = 97;
  for (int i = 1; i <= 3; ++i) {
    ui::Label& l = label(i);
    const double width = std::ceil(singleLineWidth(l.text(), 17));
    l.setFrame(ui::Rect(x, top, width, 25));
    x += width + 5;
  }
  label(4).setFrame(ui::Rect(x, top, std::max(0.0, w - x - 4), 25));
}

// Spreads up to three 25-point lines with equal gaps above, between and below. Three in a row of
// 80 have gaps of (80 - 75) / 4 = 1.25 and start at 1.25, 27.5 and 53.75. With no numbers the
// title stands alone, still centred.
void DetailBasicInfoCell::setupPhoneCellWithPhoneNum(const std::vector<PhoneModel>& phones) {
  const std::size_t count = std::min<std::size_t>(phones.size(), 3);
  const double h = frame().height();
  std::vector<double> tops;
  if (count == 1) {
    tops = {(h - 25) / 2};
  } else if (count == 2) {
    const double g = (h - 50) / 3;
    tops = {g, 2 * g + 25};
  } else if (count == 3) {
    const double g = (h - 75) / 4;
    tops = {g, 2 * g + 25, 3 * g + 50};
  }
  // With several numbers the title moves up beside the first; with one, both are centred already.
  if (count >= 2) title_->setFrame(ui::Rect(9, tops[0], 80, 25));
  for (std::size_t i = 0; i < count; ++i) {
    ui::Label& l = label(static_cast<int>(i) + 1);
    l.setText(textOr(phones[i].phoneNo));
    l.setHidden(false);
    l.setFrame(ui::Rect(97, tops[i], std::ceil(singleLineWidth(l.text(), 17)), 25));
  }
}

// ---- ShoppingShowTableViewCell ----

ShoppingShowTableViewCell::ShoppingShowTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier), remark_(makeLabel(13, kDarkGrey)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  for (int i = 0; i < 3; ++i) {
    texts_.push_back(makeLabel(15));
    contentView().addSubview(texts_.back());
  }
  contentView().addSubview(remark_);
}

// An empty label takes neither width nor gap, so the texts close up. Widths of 50 and 60 place the
// labels at 15, 77 and 149.
void ShoppingShowTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  double x = 15;
  for (auto& l : texts_) {
    const double width = std::ceil(singleLineWidth(l->text(), 15));
    l->setFrame(ui::Rect(x, 14, width, 22));
    x += width + (width > 0 ? 12 : 0);
  }
  remark_->setFrame(ui::Rect(15, 46, std::max(0.0, w - 30), 20));
}

// Gathers the texts present, in the order of the entry's kind: a bought good ends with its
// purchase day, a wanted one with its brand. A missing text isn't replaced by a blank, so the next
// one moves to the left.
void ShoppingShowTableViewCell::setInfoData(const InfosModel& entry) {
  std::vector<std::string> texts;
  const ProductModel* product = entry.product ? &*entry.product : nullptr;
  const Text second = product && product->children && !product->children->empty()
                          ? product->children->front().productName
                          : std::nullopt;
  if (entry.purchaseStatus == kPurchaseBought) {
    if (second) texts.push_back(*second);
    if (entry.brand) texts.push_back(shortenedText(*entry.brand));
    if (entry.purchaseDate) texts.push_back(dayOfTimestamp(*entry.purchaseDate));
  } else if (entry.purchaseStatus == kPurchaseWanted) {
    if (second) texts.push_back(*second);
    if (product && product->productName) texts.push_back(*product->productName);
    if (entry.brand) texts.push_back(shortenedText(*entry.brand));
  } else {
    return;
  }
  // Labels beyond the gathered texts are emptied, or a reused row would keep words of its earlier
  // entry.
  for (std::size_t i = 0; i < texts_.size(); ++i) texts_[i]->setText(i < texts.size() ? texts[i] : "");
  remark_->setText(textOr(entry.remark));
  // The label frames depend on the new text widths, so the row has to be laid out again.
  setNeedsLayout();
}

}  // namespace business::crm
