// The conditions of the advanced search as the rank, business and area
// choosers write them back: the chosen names into the host's labels, the ids
// into its id lists, one area entry per chosen area. The advanced search
// screen is the host; the choosers hold it weakly as their `delegete`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Label;
}

namespace contacts {

// One chosen area: the display text ("country/province/cities", the cities
// joined by ",") and the chosen city ids in decimal joined by ",".
struct citiesObject {
  std::string some_cities;
  std::string some_cityid;
};

// The members the choosers write. Main thread.
class AdvSearchFilterHost {
 public:
  // Text of a label before anything is chosen.
  static constexpr const char* kNothingChosen = "请选择";

  AdvSearchFilterHost();
  virtual ~AdvSearchFilterHost();

  // The chosen rank names joined by ","; kNothingChosen until chosen.
  std::shared_ptr<platform::ui::Label> rankLabel;
  // The chosen rank ids, decimal, joined by ","; absent until chosen.
  std::optional<std::string> rank_list_str;
  // The same for the businesses (professions in the store).
  std::shared_ptr<platform::ui::Label> bussinesslLabel;
  std::optional<std::string> business_list_str;
  // The chosen areas in the order they were chosen.
  std::vector<citiesObject> zoneArray;

  // What a confirmed chooser does, for callers that choose without one:
  // names into the label, ids into the list.
  void chooseRanks(const std::string& names, const std::string& ids);
  void chooseBusinesses(const std::string& names, const std::string& ids);
  void addZone(citiesObject area) { zoneArray.push_back(std::move(area)); }
};

// A rank, business or area chooser: pushed by class name, told its host
// before it shows; it writes into the host when confirmed and pops itself.
class AdvSearchChooser {
 public:
  virtual ~AdvSearchChooser() = default;
  virtual void setDelegete(std::weak_ptr<AdvSearchFilterHost> host) = 0;
};

}  // namespace contacts
