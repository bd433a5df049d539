// sendMapViewController: picks a place and sends it into the open chat as a
// location message. A map with a fixed red pin at its centre, the places
// around the centre below it (reverse geocoding at every move), a keyword
// search of places around the centre in pages of 12 within 35,000 m, and a
// locate-me button. "send" writes the map's snapshot as the PNG named from
// the centre's coordinate texts, then hands the chat screen the
// pretty-printed {"type": "location", "location": {...}} body as a text.
//
// The map kit answers on later main-loop turns; nothing here waits for it.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/location.h"
#include "platform/media/ui/map_view.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class NavigationButton;
}  // namespace platform::ui

namespace message {

// One of the screen's two place lists (nearby, keyword results): entry i of
// the three lists describes one place.
struct PlaceLists {
  std::vector<std::string> name;
  std::vector<std::string> address;
  std::vector<platform::media::Coordinate> pt;

  std::size_t size() const { return name.size(); }
  bool empty() const { return name.empty() || address.empty() || pt.empty(); }
  void clear();
  void append(const platform::media::Place& place);
  void insertFront(const std::string& name, const std::string& address, platform::media::Coordinate pt);
};

class sendMapViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::SearchBarDelegate,
                              public platform::ui::SearchDisplayDelegate,
                              public platform::media::MapViewDelegate,
                              public platform::media::LocationServiceDelegate,
                              public platform::media::SearchDelegate {
 public:
  static constexpr const char* kClassName = "sendMapViewController";
  static constexpr int kNearbyTableTag = 102;
  static constexpr double kZoomLevel = 17.5;
  static constexpr int kPageCapacity = 12;
  static constexpr int kSearchRadius = 35000;
  static constexpr double kRowHeight = 60;
  static constexpr const char* kNearbyCellId = "cellIdentify";
  static constexpr const char* kSearchCellId = "searchResultCellIdentify";
  static constexpr const char* kNoResultText = "无结果";
  static constexpr const char* kLoadingText = "加载中";

  sendMapViewController();
  ~sendMapViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // ---- The kit's answers ----
  void didUpdateUserLocation(platform::media::LocationService& service,
                             const platform::media::UserLocation& location) override;
  void regionDidChange(platform::media::MapView& map, bool animated) override;
  void onGetReverseGeoCodeResult(platform::media::ReverseGeocoder& search,
                                 const platform::media::ReverseGeoCodeResult& result, int error) override;
  void onGetPoiResult(platform::media::PoiSearch& search, const platform::media::PoiResult& result,
                      int error) override;

  // ---- Tables (the nearby list and the search results) ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  // ---- Search bar and search display ----
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchDisplayControllerWillBeginSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerWillEndSearch(platform::ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                      platform::ui::TableView& table) override;
  bool shouldReloadTableForSearchString(platform::ui::SearchDisplayController& controller,
                                        const std::string& text) override;

  // ---- Actions ----
  // The locate-me button: the location service again, zoom 17.5.
  void startLocation();
  // The right button: nothing while the nearby list is empty; else the
  // snapshot file, the message into the chat screen, and back.
  void sendLocation();
  // The pretty-printed location body of a place at the given coordinate
  // texts (the picker's message, and the one rule readers rely on).
  static std::string locationBody(const std::string& latitude, const std::string& longitude, const std::string& name,
                                  const std::string& address);
  // Raises the nearby list over the map, or lowers it back (0.35 s).
  void setListRaised(bool raised);

  // ---- State (read by tests and the layout) ----
  const std::shared_ptr<platform::media::MapView>& mapView() const { return mapView_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  platform::ui::TableView* searchResultsTable() const;
  const std::shared_ptr<platform::ui::SearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<platform::ui::SearchDisplayController>& displayController() const { return displayController_; }
  const std::shared_ptr<platform::ui::Button>& locationBtn() const { return locationBtn_; }
  const std::shared_ptr<platform::ui::ImageView>& redPin() const { return redPin_; }
  const std::shared_ptr<platform::media::LocationService>& locService() const { return locService_; }
  // The loading footer of the results table, and the "无结果" label (null
  // while not shown).
  const std::shared_ptr<platform::ui::View>& loadingFooter() const { return loadingFooter_; }
  const std::shared_ptr<platform::ui::Label>& searchErrorTip() const { return searchErrorTip_; }
  const PlaceLists& poiByLocation() const { return poiByLocationDic_; }
  const PlaceLists& poiByKeyword() const { return poiByKeywordDic_; }
  const platform::media::NearbySearchOption& nearBySearchOption() const { return nearBySearchOption_; }
  std::int32_t currentPage() const { return currentPage_; }
  std::int32_t pageNum() const { return pageNum_; }
  std::int64_t selectedCellIndex() const { return selectedCellIndex_; }
  bool isListRaised() const { return flag_; }
  bool shouldLoadMoreData() const { return shouldLoadMoreData_; }

 private:
  void reverseGeocode(platform::media::Coordinate point);
  void searchKeyword();
  void loadNextPage();
  void showLoadingFooter(bool shown);
  void showSearchErrorTip();
  void removeSearchErrorTip();
  void reloadNearbyList();
  void goBack();
  std::shared_ptr<platform::ui::View> makeLoadingFooter(double width);

  std::shared_ptr<platform::media::MapView> mapView_;
  std::shared_ptr<platform::media::LocationService> locService_;
  std::shared_ptr<platform::media::ReverseGeocoder> geocodesearch_;
  std::shared_ptr<platform::media::PoiSearch> poiSearch_;
  platform::media::NearbySearchOption nearBySearchOption_;
  platform::media::LocationViewDisplayParam displayParam_;
  std::shared_ptr<platform::ui::ImageView> redPin_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SearchDisplayController> displayController_;
  std::shared_ptr<platform::ui::Label> searchErrorTip_;
  std::weak_ptr<platform::ui::NavigationButton> cancelButton_;
  std::shared_ptr<platform::ui::Button> locationBtn_;
  std::shared_ptr<platform::ui::View> loadingFooter_;
  PlaceLists poiByLocationDic_;
  PlaceLists poiByKeywordDic_;
  std::int32_t currentPage_ = 0;
  std::int32_t pageNum_ = 0;
  std::int64_t selectedCellIndex_ = 0;
  std::int64_t searchSelectedCellIndex_ = 0;
  platform::media::Place searchSelectedPlace_;
  bool searchCellIsSelected_ = false;
  bool isClickFlag_ = false;
  bool flag_ = false;
  bool shouldLoadMoreData_ = false;
};

}  // namespace message
