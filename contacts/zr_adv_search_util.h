// ZRAdvSearchUtil: a people search by name, pinyin or number over the
// organisation, handed back as result blocks for a results screen to draw.
// One block of contacts ("联系人") holds every match as a single-chat item
// (allItemArray) and the first three for display (dspItemArray); with more
// than three a footer ("搜索联系人") offers the rest. An empty text searches
// nothing and answers an empty list.
//
// One instance for the process (getUtil); it keeps only its delegate, held
// weakly. advSearch shows the shared loading tip and runs the search 0.01 s
// later on the calling thread's run loop; each call answers the delegate
// once. Main thread. No screen of the client uses it yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace store {
class Conversation;
}

namespace contacts {

// The title bar above a block of results.
class AdvSearchHeaderView : public platform::ui::View {
 public:
  static constexpr double kHeight = 30;
  static std::shared_ptr<AdvSearchHeaderView> initViewWithTitle(const std::string& title);
  const std::string& title() const { return title_; }

 private:
  std::string title_;
};

// The bar under a block whose items are not all shown.
class AdvSearchFooterView : public platform::ui::View {
 public:
  static constexpr double kHeight = 40;
  static std::shared_ptr<AdvSearchFooterView> initViewWithTitle(const std::string& title);
  const std::string& title() const { return title_; }

 private:
  std::string title_;
};

// One block of results.
struct ZRAdvSearchModel {
  std::shared_ptr<platform::ui::View> headerView;
  std::shared_ptr<platform::ui::View> footerView;  // none when everything shows
  std::vector<std::shared_ptr<store::Conversation>> allItemArray;
  std::vector<std::shared_ptr<store::Conversation>> dspItemArray;
};

// What draws the results.
class AdvSearchProtocol {
 public:
  virtual ~AdvSearchProtocol() = default;
  // The blocks of one search (empty when nothing matched).
  virtual void loadSearchResults(const std::vector<ZRAdvSearchModel>& blocks) { (void)blocks; }
};

class ZRAdvSearchUtil {
 public:
  static constexpr std::size_t kShownItems = 3;
  static constexpr double kSearchDelay = 0.01;

  static ZRAdvSearchUtil& getUtil();

  void setDelegate(std::weak_ptr<AdvSearchProtocol> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<AdvSearchProtocol> delegate() const { return delegate_.lock(); }

  // Shows the loading tip and schedules the search; the answer comes later.
  void advSearch(const std::string& text);
  // The search itself, now: blocks to the delegate, the tip hidden.
  void advSearchAction(const std::string& text);
  // The blocks for `text` (no tip, no delegate).
  static std::vector<ZRAdvSearchModel> searchBlocks(const std::string& text);

 private:
  ZRAdvSearchUtil() = default;
  std::weak_ptr<AdvSearchProtocol> delegate_;
};

}  // namespace contacts
