#include "subapps/business/pay/salary/salary_views.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;
using ui::constrain;
using ui::ConstraintMaker;
using ui::LayoutAttribute;

namespace {

constexpr char kBlue[] = "5ab2ef";
constexpr char kMissing[] = "--";

std::shared_ptr<ui::Label> label(const std::string& text, double size, const std::string& hex) {
  return KTWUtilities::labelWithText(text, size, hex);
}

std::shared_ptr<ui::View> plainView(const std::string& hex) { return KTWUtilities::viewWithBgColor(hex); }

}  // namespace

std::string cardAmountText(const KTWEmolumentDetailModel::Amount& amount) {
  return "¥ " + amount.value_or(kMissing) + "元";
}

std::string rowAmountText(const KTWEmolumentDetailModel::Amount& amount) { return amount.value_or(kMissing) + "元"; }

std::optional<double> leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

// ---- KTWEmolumentScollItemView ----

KTWEmolumentScollItemView::KTWEmolumentScollItemView(const ui::Rect& frame, const std::string& text) : View(frame) {
  ktwEmolumentScollItemUIConfigWith(text);
}

void KTWEmolumentScollItemView::ktwEmolumentScollItemUIConfigWith(const std::string& text) {
  // The parts are laid out in a body that follows the card's size (the
  // card itself is not yet shared while it is being made).
  auto body = std::make_shared<ui::View>(bounds());
  body->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(body);
  auto down = std::make_shared<ui::ImageView>(subAppImage("EmolumentDown"));
  auto top = std::make_shared<ui::ImageView>(subAppImage("EmolumentTop"));
  titleLabel_ = label(text, 14, "ffffff");
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  actualAmountTitleTextLabel_ = label("实发金额", 23, "000000");
  actualAmountTitleLabel_ = label("", 23, "000000");
  totalTitleTextLabel_ = label("薪资总额", 19, "000000");
  totalTitleLabel_ = label("", 19, "000000");
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{down, top, titleLabel_}) body->addSubview(v);
  for (const auto& l : {actualAmountTitleTextLabel_, actualAmountTitleLabel_}) top->addSubview(l);
  for (const auto& l : {totalTitleTextLabel_, totalTitleLabel_}) down->addSubview(l);
  const double downHeight = down->image().size().height;
  constrain(*down).make([&](ConstraintMaker& m) {
    m.left().right().bottom().equalTo(*body);
    m.height().equalTo(downHeight);
  });
  constrain(*titleLabel_).make([&](ConstraintMaker& m) {
    m.left().right().top().equalTo(*body);
    m.height().equalTo(scaled(20));
  });
  constrain(*top).make([&](ConstraintMaker& m) {
    m.left().right().equalTo(*body);
    m.bottom().equalTo(*down, LayoutAttribute::Top);
    m.top().equalTo(*titleLabel_, LayoutAttribute::Bottom).offset(scaled(10));
  });
  const auto pair = [](ui::View& panel, ui::Label& caption, ui::Label& amount) {
    constrain(caption).make([&](ConstraintMaker& m) {
      m.left().equalTo(panel).offset(scaled(19));
      m.centerY().equalTo(panel);
    });
    constrain(amount).make([&](ConstraintMaker& m) {
      m.right().equalTo(panel).offset(-scaled(19));
      m.centerY().equalTo(panel);
      m.left().greaterThanOrEqualTo(caption, LayoutAttribute::Right).offset(scaled(8));
    });
    amount.setTextAlignment(ui::TextAlignment::Right);
    amount.setAdjustsFontSizeToFitWidth(true);
    amount.setMinimumScaleFactor(0.5);
  };
  pair(*top, *actualAmountTitleTextLabel_, *actualAmountTitleLabel_);
  pair(*down, *totalTitleTextLabel_, *totalTitleLabel_);
}

void KTWEmolumentScollItemView::fillAmounts(const KTWEmolumentDetailModel* slip) {
  totalTitleLabel_->setText(slip ? cardAmountText(slip->Xzze) : "");
  actualAmountTitleLabel_->setText(slip ? cardAmountText(slip->sfgz) : "");
}

// ---- KTWEmolumentDetailCell ----

namespace {

struct Item {
  const char* name;
  KTWEmolumentDetailModel::Amount KTWEmolumentDetailModel::*field;
};
using M = KTWEmolumentDetailModel;
constexpr Item kTotalItems[] = {{"月固定", &M::ygd}, {"月绩效", &M::yjx},   {"补贴", &M::bt},
                                {"提成", &M::grtc},  {"奖罚", &M::Jiangfa}, {"考勤", &M::kq},
                                {"其他调整", &M::qt}};
constexpr Item kTaxItems[] = {{"社保缴存", &M::sb}, {"住房公积金缴存", &M::zfgjjkk}};
constexpr Item kOtherItems[] = {{"爱心基金", &M::axjj}, {"工会经费", &M::ghjf}, {"税后扣款", &M::dksx}};

}  // namespace

KTWEmolumentDetailCell::KTWEmolumentDetailCell(const std::string& reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  ktwEmolumentDetailCellUIConfig();
  ktwEmolumentDetailCellLayout();
}

void KTWEmolumentDetailCell::ktwEmolumentDetailCellUIConfig() {
  ui::View& content = contentView();
  detailTitleLabel_ = label("", 17, "0f0f0f");
  detailTitleLabel_->setFrame(ui::Rect(0, 0, scaled(126), scaled(20)));
  // Its letters are spread over its width: clipped, never cut short.
  detailTitleLabel_->setLineBreakMode(ui::LineBreakMode::Clip);
  detailContentLabel_ = label("", 17, kBlue);
  showBtn_ = std::make_shared<ui::ImageView>(subAppImage("EmolumentRightArrow"));
  topRoundBgView_ = plainView("ffffff");
  topRoundBgView_->setClipsToBounds(true);
  bottomRoundBgView_ = plainView("ffffff");
  bottomRoundBgView_->setClipsToBounds(true);
  topRoundView_ = KTWUtilities::viewWithBgColor("ffffff", 10, kBlue);
  bottomRoundView_ = KTWUtilities::viewWithBgColor("ffffff", 10, kBlue);
  topRoundBgView_->addSubview(topRoundView_);
  bottomRoundBgView_->addSubview(bottomRoundView_);
  detailView_ = plainView("ffffff");
  detailView_->setClipsToBounds(true);
  lineBottom_ = plainView(kBlue);
  lineLeft_ = plainView(kBlue);
  lineRight_ = plainView(kBlue);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           topRoundBgView_, bottomRoundBgView_, lineLeft_, lineRight_, detailTitleLabel_, detailContentLabel_, showBtn_,
           detailView_, lineBottom_}) {
    content.addSubview(v);
  }
  for (int i = 0; i < kItemLines; ++i) {
    auto name = KTWUtilities::labelWithFont(15, "666666");
    auto value = KTWUtilities::labelWithFont(15, "666666");
    name->setTag(i);
    value->setTag(i + 10);
    name->setHidden(true);
    value->setHidden(true);
    detailView_->addSubview(name);
    detailView_->addSubview(value);
    names_.push_back(std::move(name));
    values_.push_back(std::move(value));
  }
}

void KTWEmolumentDetailCell::ktwEmolumentDetailCellLayout() {
  ui::View& content = contentView();
  constrain(*lineLeft_).make([&](ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(35.5));
    m.top().bottom().equalTo(content);
    m.width().equalTo(scaled(1));
  });
  constrain(*lineRight_).make([&](ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(35.5));
    m.top().bottom().equalTo(content);
    m.width().equalTo(scaled(1));
  });
  constrain(*detailTitleLabel_).make([&](ConstraintMaker& m) {
    m.left().equalTo(*lineLeft_).offset(scaled(17));
    m.top().equalTo(content).offset(scaled(20.5));
    m.width().equalTo(scaled(126));
  });
  constrain(*detailContentLabel_).make([&](ConstraintMaker& m) {
    m.left().equalTo(*detailTitleLabel_, LayoutAttribute::Right).offset(scaled(40));
    m.centerY().equalTo(*detailTitleLabel_);
    m.right().lessThanOrEqualTo(*lineRight_, LayoutAttribute::Left).offset(-scaled(8));
  });
  constrain(*showBtn_).make([&](ConstraintMaker& m) {
    m.right().equalTo(*lineRight_, LayoutAttribute::Left).offset(-scaled(17));
    m.centerY().equalTo(*detailTitleLabel_);
  });
  const auto strip = [&](ui::View& bg, ui::View& round, bool atTop) {
    constrain(bg).make([&](ConstraintMaker& m) {
      m.left().equalTo(*lineLeft_);
      m.right().equalTo(*lineRight_);
      (atTop ? m.top() : m.bottom()).equalTo(content);
      m.height().equalTo(scaled(15));
    });
    // Twice the strip's height: only its rounded half shows.
    constrain(round).make([&](ConstraintMaker& m) {
      m.left().right().equalTo(bg);
      (atTop ? m.top() : m.bottom()).equalTo(bg);
      m.height().equalTo(scaled(30));
    });
  };
  strip(*topRoundBgView_, *topRoundView_, true);
  strip(*bottomRoundBgView_, *bottomRoundView_, false);
  // Collapsed: the item lines are filled but have no room.
  constrain(*detailView_).make([&](ConstraintMaker& m) {
    m.left().equalTo(*lineLeft_);
    m.top().equalTo(*detailTitleLabel_, LayoutAttribute::Bottom);
    m.width().height().equalTo(0);
  });
  for (int i = 0; i < kItemLines; ++i) {
    ui::Label& name = *names_[static_cast<std::size_t>(i)];
    constrain(name).make([&](ConstraintMaker& m) {
      m.right().equalTo(*detailTitleLabel_);
      if (i == 0) {
        m.top().equalTo(*detailView_).offset(scaled(5));
      } else {
        m.top().equalTo(*names_[static_cast<std::size_t>(i - 1)], LayoutAttribute::Bottom).offset(scaled(5));
      }
    });
    constrain(*values_[static_cast<std::size_t>(i)]).make([&](ConstraintMaker& m) {
      m.right().equalTo(*detailView_).offset(-scaled(17));
      m.centerY().equalTo(name);
    });
  }
  constrain(*lineBottom_).make([&](ConstraintMaker& m) {
    m.left().equalTo(*lineLeft_, LayoutAttribute::Right).offset(scaled(17));
    m.right().equalTo(*lineRight_, LayoutAttribute::Left).offset(-scaled(17));
    m.height().equalTo(scaled(1));
    m.bottom().equalTo(content);
    m.top().equalTo(*detailTitleLabel_, LayoutAttribute::Bottom).offset(scaled(12));
  });
}

void KTWEmolumentDetailCell::setStatus(bool showDetail, ui::IndexPath index) {
  showDetail_ = showDetail;
  index_ = index;
  setNeedsUpdateConstraints();
}

void KTWEmolumentDetailCell::setModel(const KTWEmolumentDetailModel& model) {
  model_ = model;
  setDetailLabelWithIndex(index_);
}

void KTWEmolumentDetailCell::setDetailLabelWithIndex(const std::optional<ui::IndexPath>& index) {
  const std::size_t row = index ? index->row : 0;
  const Item* items = kOtherItems;
  std::size_t count = std::size(kOtherItems);
  KTWEmolumentDetailModel::Amount amount = model_.after_taxdeduction;
  if (row == 1) {
    items = kTotalItems;
    count = std::size(kTotalItems);
    amount = model_.Xzze;
  } else if (row == 2) {
    items = kTaxItems;
    count = std::size(kTaxItems);
    amount = model_.nse;
  }
  detailContentLabel_->setText(rowAmountText(amount));
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const bool used = i < count;
    names_[i]->setHidden(!used);
    values_[i]->setHidden(!used);
    names_[i]->setText(used ? items[i].name : "");
    values_[i]->setText(used ? rowAmountText(model_.*items[i].field) : "");
  }
}

void KTWEmolumentDetailCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  index_.reset();
  model_ = {};
}

// ---- The ring ----

std::optional<SalaryRing> salaryRingFor(const KTWEmolumentDetailModel& slip) {
  for (const auto* amount : {&slip.Xzze, &slip.sbgjj, &slip.nse, &slip.after_taxdeduction, &slip.sfgz}) {
    if (!amount->has_value() || (*amount)->empty()) return std::nullopt;
  }
  // No share of a total that is 0 or not a number.
  const std::optional<double> total = leadingNumber(*slip.Xzze);
  if (!total || *total == 0) return std::nullopt;
  const double actual = std::fabs(leadingNumber(*slip.sfgz).value_or(0));
  const double tax = std::fabs(leadingNumber(*slip.nse).value_or(0));
  SalaryRing ring;
  ring.start = 1.6 * std::numbers::pi;
  ring.actualEnd = ring.start + actual / *total * 2 * std::numbers::pi;
  ring.taxEnd = ring.actualEnd + tax / *total * 2 * std::numbers::pi;
  return ring;
}

KTWEmolumentDetailPieCell::KTWEmolumentDetailPieCell(const std::string& reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  ktwEmolumentDetailPieCellUIConfig();
}

void KTWEmolumentDetailPieCell::ktwEmolumentDetailPieCellUIConfig() {
  ui::View& content = contentView();
  auto title = label("薪酬详情", 14, kBlue);
  title->setTextAlignment(ui::TextAlignment::Center);
  content.addSubview(title);
  constrain(*title).make([&](ConstraintMaker& m) {
    m.left().right().equalTo(content);
    m.top().equalTo(content).offset(scaled(15));
  });
  pieBgView_ = plainView("ffffff");
  content.addSubview(pieBgView_);
  constrain(*pieBgView_).make([&](ConstraintMaker& m) {
    m.width().height().equalTo(scaled(175));
    m.top().equalTo(content).offset(scaled(44));
    m.right().equalTo(content).offset(-scaled(11.5));
  });
  static constexpr const char* kLegend[] = {"实发金额", "个人所得税", "其他扣减"};
  ui::View* previous = nullptr;
  for (std::size_t i = 0; i < std::size(kLegend); ++i) {
    auto bar = plainView(kArcColours[i]);
    auto text = label(kLegend[i], 15, "000000");
    content.addSubview(bar);
    content.addSubview(text);
    constrain(*bar).make([&](ConstraintMaker& m) {
      m.width().equalTo(scaled(25));
      m.height().equalTo(scaled(10));
      m.left().equalTo(content).offset(scaled(17.8));
      if (previous) {
        m.top().equalTo(*previous, LayoutAttribute::Bottom).offset(scaled(17.5));
      } else {
        m.top().equalTo(content).offset(scaled(86));
      }
    });
    constrain(*text).make([&](ConstraintMaker& m) {
      m.left().equalTo(*bar, LayoutAttribute::Right).offset(scaled(15));
      m.centerY().equalTo(*bar);
    });
    previous = bar.get();
    legendBars_.push_back(std::move(bar));
  }
}

namespace {

std::shared_ptr<ui::ShapeLayer> arcLayer(double side, double radius, double start, double end, const char* hex,
                                         double width) {
  auto layer = std::make_shared<ui::ShapeLayer>();
  layer->setFrame(ui::Rect(0, 0, side, side));
  ui::Path path;
  path.addArc(ui::Point{side / 2, side / 2}, radius, start, end, true);
  layer->setPath(std::move(path));
  layer->setFillColor(std::nullopt);
  layer->setStrokeColor(colorWithHexString(hex));
  layer->setLineWidth(width);
  layer->setLineJoin(ui::LineJoin::Round);
  return layer;
}

}  // namespace

void KTWEmolumentDetailPieCell::drawCircleWithData(const KTWEmolumentDetailModel& slip) {
  pieBgView_->removeAllSublayers();
  const double side = scaled(175);
  // Whole-number radii, as the design has them.
  for (const double radius : {scaled(87), scaled(53)}) {
    pieBgView_->addSublayer(arcLayer(side, radius, 0, 2 * std::numbers::pi, kBlue, 1));
  }
  const auto ring = salaryRingFor(slip);
  if (!ring) return;
  const double bounds[4] = {ring->start, ring->actualEnd, ring->taxEnd, ring->start};
  for (std::size_t i = 0; i < 3; ++i) {
    auto arc = arcLayer(side, scaled(70.5), bounds[i], bounds[i + 1], kArcColours[i], 24);
    // A stroke end running to 2π over 15 s is clamped at 1, whole after
    // 15 / 2π s: the same line as 0 to 1 over that time, which then ends.
    arc->addAnimation(ui::basicAnimation("strokeEnd", 0.0, 1.0, kArcSeconds / (2 * std::numbers::pi)), "");
    pieBgView_->addSublayer(std::move(arc));
  }
}

}  // namespace business
