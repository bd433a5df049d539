/*
 * Turns a search text into at most one block of matching contacts and delivers it to a delegate
 * after a short delay. advSearch shows the loading tip and starts a timer, whose callback runs
 * advSearchAction on the shared instance. That calls searchBlocks, hides the tip and passes the
 * blocks on if the delegate still exists. searchBlocks uses neither timer, tip nor delegate, so it
 * can also be called directly for an immediate result.
 */
#include "contacts/zr_adv_search_util.h"

#include "foundation/char_class.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/timer.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

constexpr double kAdvSearchBarWidth = 320;

std::shared_ptr<ui::Label> advSearchBarLabel(const std::string& title, double height) {
  // Inset by 10 on both sides: the label starts at 10 and is 320 - 20 = 300 wide, ending at 310.
  auto label = std::make_shared<ui::Label>(ui::Rect(10, 0, kAdvSearchBarWidth - 20, height));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(ui::Font::systemFont(14));
  label->setText(title);
  return label;
}

}  // namespace

std::shared_ptr<AdvSearchHeaderView> AdvSearchHeaderView::initViewWithTitle(const std::string& title) {
  auto view = std::make_shared<AdvSearchHeaderView>();
  view->setFrame(ui::Rect(0, 0, kAdvSearchBarWidth, kHeight));
  view->setBackgroundColor(ui::Color::rgb255(244, 246, 249));
  view->title_ = title;
  view->addSubview(advSearchBarLabel(title, kHeight));
  return view;
}

std::shared_ptr<AdvSearchFooterView> AdvSearchFooterView::initViewWithTitle(const std::string& title) {
  auto view = std::make_shared<AdvSearchFooterView>();
  view->setFrame(ui::Rect(0, 0, kAdvSearchBarWidth, kHeight));
  view->setBackgroundColor(ui::Color::whiteColor());
  view->title_ = title;
  auto label = advSearchBarLabel(title, kHeight);
  label->setTextColor(ui::Color::rgb255(0, 122, 255));
  view->addSubview(label);
  return view;
}

ZRAdvSearchUtil& ZRAdvSearchUtil::getUtil() {
  // Created on first use and never deleted, so the reference stays valid for timer callbacks that
  // fire later.
  static ZRAdvSearchUtil* util = new ZRAdvSearchUtil();
  return *util;
}

void ZRAdvSearchUtil::advSearch(const std::string& text) {
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("searching"));
  // The text is captured by value because the caller's string may be gone when the timer fires.
  platform::Timer::schedule(kSearchDelay, false, [text](platform::Timer&) { getUtil().advSearchAction(text); });
}

std::vector<ZRAdvSearchModel> ZRAdvSearchUtil::searchBlocks(const std::string& text) {
  std::vector<ZRAdvSearchModel> blocks;
  // An empty text has no first character to classify: nothing to search.
  if (text.empty()) return blocks;
  const std::int32_t type = foundation::StringUtil::getSearchStrType(text);
  auto& dao = store::uVarloDAO::getDatabase();
  // The limit is state on the shared database object, not an argument of the query, so it has to
  // be set before the query runs.
  dao.setLimitWhenSearchUser(true);
  const auto people = dao.getEmpsByNameOrPinyin(text, type);
  // Returning here means a block always has at least one item, and no header appears over an empty
  // list.
  if (people.empty()) return blocks;
  ZRAdvSearchModel block;
  block.headerView = AdvSearchHeaderView::initViewWithTitle("联系人");
  std::string logged;
  for (const auto& emp : people) {
    auto item = std::make_shared<store::Conversation>();
    item->conv_id = std::to_string(emp->emp_id);
    item->conv_type = 0;
    item->conv_title = emp->emp_name().value_or(emp->storedEmpName());
    item->emp = emp;
    block.allItemArray.push_back(item);
    logged += (logged.empty() ? "" : ",") + item->conv_id;
  }
  // Strictly greater: three matches are all shown without a footer, four show the first three plus
  // the footer. The test also keeps begin() + kShownItems inside the list. Both lists point to the
  // same Conversation objects.
  if (block.allItemArray.size() > kShownItems) {
    block.dspItemArray.assign(block.allItemArray.begin(), block.allItemArray.begin() + kShownItems);
    block.footerView = AdvSearchFooterView::initViewWithTitle("搜索联系人");
  } else {
    block.dspItemArray = block.allItemArray;
  }
  foundation::LogUtil::debug("advSearchAction contacts " + logged);
  blocks.push_back(std::move(block));
  return blocks;
}

void ZRAdvSearchUtil::advSearchAction(const std::string& text) {
  const auto blocks = searchBlocks(text);
  // Hidden before the delegate is called, so a new search started from loadSearchResults would
  // keep its own tip.
  foundation::UserTipsUtil::hideLoadingView();
  if (auto delegate = delegate_.lock()) delegate->loadSearchResults(blocks);
}

}  // namespace contacts
