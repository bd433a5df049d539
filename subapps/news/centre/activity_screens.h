// The activity channel's screens: the row cell (also the searches'), the
// activity centre (month sections under a banner, the stored first page at
// once, page 1 on every appearance, further pages at the end), the
// activity's detail page with sign-up and like, and the activity search.
// Failed requests end their indicator and step the page back. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/url_image_view.h"
#include "platform/ui/web_view.h"
#include "subapps/news/centre/activity_data.h"
#include "subapps/news/centre/detail_page.h"
#include "subapps/news/centre/root_screens.h"

namespace news {

// The accessors dereference their pointers without a check, so the image view and both labels have
// to exist before anyone calls them. The cell shares ownership of the three through shared_ptr.
class ActivityCellTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "activityCell";
  ActivityCellTableViewCell();
  const char* className() const override { return "ActivityCellTableViewCell"; }
  // The thumbnail over the cache ("Vesk" until it arrives), title, summary.
  void fill(const ActivityCellModel& model);
  void layoutSubviews() override;

  platform::ui::URLImageView& activityImg() const { return *activityImg_; }
  platform::ui::Label& activityTitle() const { return *activityTitle_; }
  platform::ui::Label& activityDetail() const { return *activityDetail_; }
  // A different type from the ActivityCellModel that fill takes, so passing a row to fill does not
  // by its signature say anything about this field.
  ActivitiesCellModel actives;

 private:
  std::shared_ptr<platform::ui::URLImageView> activityImg_;
  std::shared_ptr<platform::ui::Label> activityTitle_;
  std::shared_ptr<platform::ui::Label> activityDetail_;
};

// The month sections of the list: the next page's sections merged in, its
// first section joining the list's last one when they share a month.
void mergeNextPage(std::vector<std::vector<ActivityCellModel>>& sections,
                   std::vector<std::vector<ActivityCellModel>> page);
// "%@月" of the last model in the section that has a month, "月" when none.
std::string sectionTitle(const std::vector<ActivityCellModel>& section);

// The screen is its own table's data source and delegate, so the section and row numbers in the
// callbacks have to match newAddArr_ as it stood when the table last loaded. Change the array and
// reload the table together.
class VeskActivityController : public VeskBasicViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VeskActivityController";
  // Taken from the data class rather than written again, so the page size is changed in one place.
  static constexpr int kPageSize = ActivityGetListDatas::kCentrePageSize;

  ~VeskActivityController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void activitylaunchRefresh();
  void activitybottomDragRefreshData();
  void activityTopDragRefreshData();
  void activityEndRefresh();
  void searchBtn();

  // A reference into the screen, not a copy: iterators and rows taken from it stop being valid
  // once a page is merged or the list is replaced.
  const std::vector<std::vector<ActivityCellModel>>& newAddArr() const { return newAddArr_; }
  int refreshCount() const { return refreshCount_; }
  // This and the two getters below lend a plain pointer and keep ownership here. They return null
  // until the view in question has been created.
  platform::ui::TableView* listView() const { return listView_.get(); }
  platform::ui::LoadMoreFooter* footer() const { return footer_.get(); }
  platform::ui::RefreshControl* header() const { return header_.get(); }
  bool isPush() const { return isPush_; }

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  void initlistView();
  void reload();

  bool isPush_ = false;
  // The page number, counted from 1. Page 1 has a special role in the requests too, being the page
  // that is kept for the next start, so the count must not begin at 0.
  int refreshCount_ = 1;
  // Starts true because nothing is known about the end of the list before a reply has come.
  bool hasMore_ = true;
  std::shared_ptr<platform::ui::TableView> listView_;
  std::shared_ptr<platform::ui::RefreshControl> header_;
  std::shared_ptr<platform::ui::LoadMoreFooter> footer_;
  // Outer index is the month section, inner index the row. With [[a, b], [c]] for months 5 and 4,
  // a next page [[d], [e]] for months 4 and 3 merges into [[a, b], [c, d], [e]]: d joins c and
  // only e opens a new section.
  std::vector<std::vector<ActivityCellModel>> newAddArr_;
};

// The way back from the detail page to whoever opened it. The virtual destructor lets an
// implementation be destroyed through this type.
class VeskActivityDelegate {
 public:
  virtual ~VeskActivityDelegate() = default;
  // Passes no id and no row, so a receiver that has to find the activity again must remember for
  // itself which one it opened.
  virtual void activityNewDetail(const std::string& thumbnail, std::int64_t likeCount, std::int64_t shareCount) = 0;
};

// The liked flag's key: "%@actiive" of the id.
std::string activityLikeKey(const std::string& id);

// There is no constructor that takes an activity, so the opener hands it over through the public
// fields. Set actModel, selectRow and Delegate before the page is shown.
class VeskActivityDetailController : public VeskBasicViewController {
 public:
  static constexpr char kClassName[] = "VeskActivityDetailController";
  static constexpr double kLikeDelay = 0.2;

  ~VeskActivityDetailController() override;
  const char* className() const override { return kClassName; }

  ActivityCellModel actModel;
  std::int64_t selectRow = 0;
  // Weak, so the detail page does not keep its opener alive and the two cannot own each other in a
  // ring. Lock it for each use and expect null when the receiver is gone or was never set.
  std::weak_ptr<VeskActivityDelegate> Delegate;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The page as loaded.
  std::string pageHtml() const;
  void activityJump();
  void likeNumAdd(platform::ui::Button& button);
  void todoSomething(platform::ui::Button& button);
  void bottomViewReload();

  std::int64_t likeNum() const { return likeNum_; }
  std::int64_t shareNum() const { return shareNum_; }
  platform::ui::Button* likeBtn() const { return likeBtn_.get(); }
  platform::ui::Button* signUpBtn() const { return signUpBtn_.get(); }
  platform::ui::WebView* myWebView() const { return myWebView_.get(); }
  platform::ui::View* thirdBootm() const { return thirdBootm_.get(); }

 private:
  void showInWebView();
  void configBottomView();

  // The counts are held as integers of the type activityNewDetail takes, so they can be changed
  // and reported without parsing text again.
  std::int64_t likeNum_ = 0;
  std::int64_t shareNum_ = 0;
  std::shared_ptr<platform::ui::WebView> myWebView_;
  std::shared_ptr<platform::ui::Button> shareBtn_;
  std::shared_ptr<platform::ui::Button> likeBtn_;
  std::shared_ptr<platform::ui::Button> signUpBtn_;
  std::shared_ptr<platform::ui::View> thirdBootm_;
};

// What a search lists and opens: the activities by default, the news or
// video of the centre's chosen channel (channel_screens.cc).
struct SearchSource {
  using Completion = std::function<void(const std::optional<std::vector<ActivityCellModel>>& rows)>;
  // fetch is given a page number but no size, so a source that sets another size here must also
  // make its fetch function request that size.
  int pageSize = ActivityGetListDatas::kSearchPageSize;
  std::function<std::shared_ptr<platform::HttpTask>(int page, const std::string& keyWord, Completion completion,
                                                    NewsFailure failure)>
      fetch;
  // Neither fetch nor open has a default. A source put together by hand must set both, because
  // calling an empty std::function throws std::bad_function_call. The row comes by reference, so
  // copy it if it is needed after the call.
  std::function<void(platform::ui::ViewController& screen, const ActivityCellModel& row)> open;
  static SearchSource activities();
};

// The one search results screen of the centres: 10 a page, no sections.
class VeskActivitySearchController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VeskActivitySearchController";
  // Equals source_.pageSize only while the source keeps its default; a source may carry a
  // different size.
  static constexpr int kPageSize = ActivityGetListDatas::kSearchPageSize;
  static constexpr double kEmptyReturnDelay = 1;

  // Delegates to the constructor below, so source_ is set in a single place and the activities are
  // just one more source.
  VeskActivitySearchController() : VeskActivitySearchController(SearchSource::activities()) {}
  // Takes the source by value and moves it in, so the caller's object need not outlive the screen.
  explicit VeskActivitySearchController(SearchSource source) : source_(std::move(source)) {}
  ~VeskActivitySearchController() override;
  const char* className() const override { return kClassName; }
  // Not a constructor argument: the opener sets it before the screen is shown.
  std::string keyWord;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void searchlaunchRefresh();
  void activitybottomDragRefreshData();
  void activityTopDragRefreshData();
  void searchBack();

  const std::vector<ActivityCellModel>& newsListArray() const { return newsListArray_; }
  int refreshCount() const { return refreshCount_; }
  bool hasMore() const { return hasMore_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::LoadMoreFooter* footer() const { return footer_.get(); }
  platform::ui::RefreshControl* header() const { return header_.get(); }

  // numberOfSections is not overridden here, unlike in the activity centre, so the data source's
  // default answers for it.
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  // An empty optional and an empty vector are different inputs. In the channel requests the first
  // means that the reply held no list, the second that the list had no usable rows.
  void applyPage(const std::optional<std::vector<ActivityCellModel>>& models);

  // Lives as long as the screen, along with everything its functions capture. A function that
  // captured a shared_ptr to this screen would keep it alive for good.
  SearchSource source_;
  std::shared_ptr<platform::ui::View> searchView_;
  std::shared_ptr<platform::ui::Label> titleLable_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::RefreshControl> header_;
  std::shared_ptr<platform::ui::LoadMoreFooter> footer_;
  // One flat list, so the row number alone finds the model, where newAddArr_ needs section and
  // row.
  std::vector<ActivityCellModel> newsListArray_;
  int refreshCount_ = 1;
  bool hasMore_ = true;
};

}  // namespace news
