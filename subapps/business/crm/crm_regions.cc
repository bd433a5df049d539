#include "subapps/business/crm/crm_regions.h"

#include <algorithm>

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"

namespace business::crm {

namespace {

std::vector<std::string> strings(const platform::Value& list) {
  std::vector<std::string> out;
  if (!list.isArray()) return out;
  for (const platform::Value& v : list.array()) {
    if (v.isString()) out.push_back(v.string());
  }
  return out;
}

const std::vector<std::string>& noNames() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace

std::vector<Province> parseRegions(std::string_view json) {
  auto parsed = platform::parseJson(json);
  if (!parsed.ok()) {
    platform::debugLog("json解析失败：" + parsed.status().message());
    return {};
  }
  const platform::Value& data = *parsed;
  std::vector<Province> provinces;
  for (const std::string& name : strings(data["p"])) {
    Province province{name, strings(data["c"][name]), {}};
    for (const std::string& city : province.cities) {
      province.cityModels.push_back({city, strings(data["a"][name + "-" + city])});
    }
    provinces.push_back(std::move(province));
  }
  return provinces;
}

std::vector<Province> loadBundleRegions() {
  auto path = platform::Bundle::main()->pathForResource("address", "txt");
  if (!path) return {};
  auto text = platform::readWholeText(*path);
  if (!text.ok()) return {};
  return parseRegions(*text);
}

const std::vector<std::string>& cityColumn(const std::vector<Province>& provinces, std::size_t province) {
  return province < provinces.size() ? provinces[province].cities : noNames();
}

const std::vector<std::string>& areaColumn(const std::vector<Province>& provinces, std::size_t province,
                                           std::size_t city) {
  if (province >= provinces.size()) return noNames();
  const auto& cities = provinces[province].cityModels;
  return city < cities.size() ? cities[city].areas : noNames();
}

RegionChoice chooseRegion(const std::vector<Province>& provinces, std::size_t province, std::size_t city,
                          std::size_t area) {
  RegionChoice choice;
  if (provinces.empty()) return choice;
  const Province& p = provinces[std::min(province, provinces.size() - 1)];
  choice.province = p.name;
  if (p.cityModels.empty()) return choice;
  const City& c = p.cityModels[std::min(city, p.cityModels.size() - 1)];
  choice.city = c.cityName;
  if (!c.areas.empty()) choice.area = c.areas[std::min(area, c.areas.size() - 1)];
  return choice;
}

}  // namespace business::crm
