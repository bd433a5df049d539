#include "contacts/org_nav_strip.h"

#include <algorithm>

#include "contacts/org_size_util.h"
#include "foundation/build_switches.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_utf16.h"
#include "store/conversation.h"
#include "store/dept.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

constexpr std::size_t kOrgNavCutUnits = 4;
constexpr int kOrgNavLabelLines = 4;
constexpr ui::Color kOrgNavTextColour = ui::Color::rgb255(143, 148, 159);
constexpr ui::Color kOrgNavVeskCurrentColour = ui::Color::rgb255(2, 139, 230);
constexpr ui::Color kOrgNavSeparatorColour = ui::Color::rgb255(230, 230, 230);

}  // namespace

std::string orgPathElementName(const OrgPathElement& element) {
  if (const auto* dept = std::get_if<std::shared_ptr<store::Dept>>(&element)) return *dept ? (*dept)->dept_name : "";
  const auto& conv = std::get<std::shared_ptr<store::Conversation>>(element);
  return conv ? conv->conv_title : "";
}

std::shared_ptr<store::Dept> orgPathDept(const OrgPathElement& element) {
  if (const auto* dept = std::get_if<std::shared_ptr<store::Dept>>(&element)) return *dept;
  return nullptr;
}

std::shared_ptr<store::Dept> makeOrgRootDept() {
  auto root = std::make_shared<store::Dept>();
  root->dept_id = 0;
  root->dept_level = 0;
  root->dept_name = foundation::StringUtil::getLocalizableString("main_contacts");
  return root;
}

std::string orgNavButtonText(const std::string& name) {
  const std::u16string cut = ui::prefixCut(ui::utf8ToUtf16Lenient(name), kOrgNavCutUnits);
  std::string out;
  const auto ranges = ui::graphemeRanges(cut);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) out += "\n";
    out += ui::utf16ToUtf8(std::u16string_view(cut).substr(ranges[i].location, ranges[i].length));
  }
  return out;
}

OrgNavStrip::OrgNavStrip() = default;

OrgNavStrip::~OrgNavStrip() {
  for (auto& button : buttons_) button->removeTarget(this);
}

void OrgNavStrip::addLeftNavigationBar(ui::View& parent, const ui::Rect& tableFrame) {
  const double w = OrgSizeUtil::getLeftScrollViewWidth();
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, tableFrame.origin.y, w, tableFrame.height()));
  scrollView_->setBackgroundColor(ui::Color::whiteColor());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setScrollsToTop(false);
  parent.addSubview(scrollView_);
}

void OrgNavStrip::refreshNaviBar(const OrgPath& path, double tableHeight) {
  if (!scrollView_) return;
  const double w = OrgSizeUtil::getLeftScrollViewWidth();
  const double h = OrgSizeUtil::getLeftScrollViewHeight();
  for (auto& button : buttons_) button->removeTarget(this);
  buttons_.clear();
  const auto subviews = scrollView_->subviews();
  for (const auto& sub : subviews) {
    if (sub->tag() > 10) sub->removeFromSuperview();
  }
  scrollView_->setContentSize(ui::Size(w, h * static_cast<double>(path.size())));

  const bool vesk = foundation::UIAdapterUtil::isVESKApp();
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(1, static_cast<double>(i) * h, w - 2, h));
    button->setBackgroundColor(ui::Color::clearColor());
    button->setTag(static_cast<int>(i) + kFirstButtonTag);
    button->addTarget(this, ui::kControlEventTouchUpInside, [this, i](ui::Control&, ui::ControlEvent) {
      if (action_) action_(i);
    });

    auto label = std::make_shared<ui::Label>(ui::Rect(2, 0, w - 4, h - 2));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setNumberOfLines(kOrgNavLabelLines);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    label->setFont(ui::Font::systemFont(OrgSizeUtil::getFontSizeOfDeptNav()));
    label->setText(orgNavButtonText(orgPathElementName(path[i])));

    const bool last = i + 1 == path.size();
    std::string background;
    if (i == 0) {
      label->setTextColor(ui::Color::whiteColor());
      background = path.size() == 1 ? "rootDeptBtn1.png" : "rootDeptBtn2.png";
    } else {
      label->setTextColor(last && vesk ? kOrgNavVeskCurrentColour : kOrgNavTextColour);
      background = last ? "deptNavBtn1.png" : "deptNavBtn2.png";
    }
    button->setBackgroundImage(foundation::StringUtil::getImageByResName(background));
    button->addSubview(label);
    scrollView_->addSubview(button);
    buttons_.push_back(std::move(button));
  }

  auto separator = std::make_shared<ui::Label>(ui::Rect(w - 1.5, 0, 1, tableHeight));
  separator->setTag(kSeparatorTag);
  separator->setBackgroundColor(kOrgNavSeparatorColour);
  scrollView_->addSubview(separator);

  const double contentHeight = scrollView_->contentSize().height;
  const double stripHeight = scrollView_->frame().height();
  if (contentHeight > stripHeight) scrollView_->setContentOffset(ui::Point{0, contentHeight - stripHeight});
}

void OrgNavStrip::fitToTableHeight(double tableHeight) {
  if (!scrollView_ || scrollView_->frame().height() == tableHeight) return;
  ui::Rect frame = scrollView_->frame();
  frame.size.height = tableHeight;
  scrollView_->setFrame(frame);
  if (auto* separator = scrollView_->viewWithTag(kSeparatorTag)) {
    ui::Rect f = separator->frame();
    f.size.height = tableHeight;
    separator->setFrame(f);
  }
}

ui::Button* OrgNavStrip::buttonAt(std::size_t index) const {
  return index < buttons_.size() ? buttons_[index].get() : nullptr;
}

}  // namespace contacts
