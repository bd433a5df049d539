// What the clerk's new-product report sends: its four store-API calls
// (the category list, the two reports, the brand page) as the call table
// gives them, and a photo's text as the report carries it. Main thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/image.h"
#include "platform/value.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

// The form's report kinds, its title's and the call's.
inline constexpr char kNewCategoryKind[] = "新品类";
inline constexpr char kNewModelKind[] = "新型号";
inline constexpr std::int64_t kCategoryListTag = 110;
inline constexpr std::int64_t kReportTag = 107;
inline constexpr std::int64_t kBrandPageTag = 101;
inline constexpr std::size_t kBrandPageSize = 20;

// What a report carries besides its photos.
struct NewProductFields {
  std::string categoryDesc;
  std::string categoryCode;  // a new model's only
  std::string modelDesc;
  std::string mainDesc;
  std::string dealer;
  std::string brandCode;  // a new model's only
  std::string brandName;  // a new model's only
};

StoreTaskCall initModelsReportCall();
// The three photos' texts, in button order.
StoreTaskCall subModelsReportCall(const NewProductFields& fields, const std::string (&photos)[3]);
// reportEmId is always sent empty; no brand.
StoreTaskCall subNewCategoryReportCall(const NewProductFields& fields, const std::string (&photos)[3]);
// From row `from` ("0" for a search), 20 rows, narrowed by `searchText`.
StoreTaskCall findGoodsBrandsCall(std::size_t from, const std::string& searchText);

// The photo redrawn at an eighth of its width and height (scale 1), as PNG
// (JPEG at quality 1.0 when there is no PNG), in Base64 with a CRLF after
// every 64 characters. None when the redraw gives no pixels or no encoding.
std::optional<std::string> newProductPhotoText(const platform::ui::Image& photo);

}  // namespace business
