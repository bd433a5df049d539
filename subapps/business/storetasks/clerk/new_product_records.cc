/*
 * Builds the store-API calls behind the new-product report and turns its photos into text. Both
 * reports go through reportCall, whose newModel flag decides which fields are sent, and they share
 * one tag that sets them apart from the category list and the brand page. The builders take photos
 * as finished strings, so newProductPhotoText has to run on each image first.
 */
#include "subapps/business/storetasks/clerk/new_product_records.h"

#include "platform/crypto.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/date_helpers.h"

namespace business {

namespace ui = platform::ui;

namespace {

// photos[i] goes under key i. New-model reports use these same keys, despite the "Category" in
// them.
constexpr const char* kPhotoKeys[] = {"newCategoryImg1", "newCategoryImg2", "newCategoryImg3"};

StoreTaskCall reportCall(const char* operation, const char* jkId, const char* mkId, const NewProductFields& f,
                         const std::string (&photos)[3], bool newModel) {
  StoreTaskCall c = storeTaskCall(operation, kReportTag, jkId, mkId);
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("categoryDesc", f.categoryDesc);
  if (newModel) c.add("categoryCode", f.categoryCode);
  c.add("modelDesc", f.modelDesc);
  c.add("mainDesc", f.mainDesc);
  for (int i = 0; i < 3; ++i) c.add(kPhotoKeys[i], photos[i]);
  c.add("dealer", f.dealer);
  if (newModel) {
    c.add("brandCode", f.brandCode);
    c.add("brandName", f.brandName);
  } else {
    c.add("reportEmId", "");
  }
  return c;
}

}  // namespace

StoreTaskCall initModelsReportCall() {
  StoreTaskCall c = storeTaskCall("newModelsReport/initModelsReport", kCategoryListTag, "storefeedback3006",
                                   "sapfeedback_3006");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

StoreTaskCall subModelsReportCall(const NewProductFields& fields, const std::string (&photos)[3]) {
  return reportCall("newModelsReport/subModelsReport", "storefeedback3005", "sapfeedback_3005", fields, photos, true);
}

StoreTaskCall subNewCategoryReportCall(const NewProductFields& fields, const std::string (&photos)[3]) {
  return reportCall("newCategoryReport/subNewCategoryReport", "storefeedback3002", "sapfeedback_3002", fields, photos,
                    false);
}

StoreTaskCall findGoodsBrandsCall(std::size_t from, const std::string& searchText) {
  // Filled field by field rather than through storeTaskCall, so the device id, timestamp, jkId and
  // mkId are all added here.
  StoreTaskCall c;
  c.operation = "goodsApp/findGoodsBrands";
  c.tag = kBrandPageTag;
  c.add("snId", VeskStore_Utilities::deviceUUID());
  c.add("sjId", getCurrentTimeStamp());
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  // A row offset, not a page number: with pages of 20, the third page starts from 40.
  c.add("currentItemNo", std::to_string(from));
  c.add("loadCount", std::to_string(kBrandPageSize));
  c.add("jkId", "storefeedback102");
  c.add("mkId", "goods_002");
  c.add("cnText", searchText);
  return c;
}

std::optional<std::string> newProductPhotoText(const ui::Image& photo) {
  if (photo.isNull()) return std::nullopt;
  const ui::Size size = photo.size();
  // A 1600 by 1200 photo becomes 200 by 150, a 64th of the pixels, which keeps the text short.
  const ui::Image small = photo.resized(ui::Size(size.width / 8, size.height / 8), 1);
  if (small.isNull()) return std::nullopt;
  auto bytes = small.encodePng();
  // The returned text does not say which of the two formats was used.
  if (!bytes.ok()) bytes = small.encodeJpeg(1.0);
  if (!bytes.ok()) return std::nullopt;
  // A line of 64 characters holds 48 bytes: 100 bytes give 136 characters, in lines of 64, 64 and
  // 8.
  return platform::base64Encode(*bytes, {.padding = true, .lineLength = 64, .crlf = true});
}

}  // namespace business
