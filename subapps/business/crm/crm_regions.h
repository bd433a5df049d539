// The region picker's data: provinces, their cities and the cities' areas,
// read from the bundle's "address.txt" ({"p": [provinces], "c": {province:
// [cities]}, "a": {"province-city": [areas]}}), and the picker's choice with
// its fall-backs. Plain data; never indexes past a list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace business::crm {

struct City {
  std::string cityName;
  std::vector<std::string> areas;
};

struct Province {
  std::string name;
  std::vector<std::string> cities;
  std::vector<City> cityModels;  // the cities in the same order
};

// The provinces of the JSON text, in order. Text that is not JSON is logged
// ("json解析失败：…") and gives none; a missing "c" or "a" entry gives an
// empty list.
std::vector<Province> parseRegions(std::string_view json);
// The main bundle's "address.txt"; none when it is missing.
std::vector<Province> loadBundleRegions();

// The columns shown for the selected province and city rows.
const std::vector<std::string>& cityColumn(const std::vector<Province>& provinces, std::size_t province);
const std::vector<std::string>& areaColumn(const std::vector<Province>& provinces, std::size_t province,
                                           std::size_t city);

struct RegionChoice {
  std::string province, city, area;
  friend bool operator==(const RegionChoice&, const RegionChoice&) = default;
};
// Done on the selected rows: a row past its list falls back to the list's
// last entry; a level with nothing to choose answers "".
RegionChoice chooseRegion(const std::vector<Province>& provinces, std::size_t province, std::size_t city,
                          std::size_t area);

}  // namespace business::crm
