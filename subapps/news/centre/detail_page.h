// The one builder of the centre's detail pages (activities, articles): a
// local HTML page of the title, the category with the creation time, the
// body text and its pictures, shown with scripts off.
//
// The server's title and category are escaped; the body is the server's
// HTML as is (shown without scripts). Each picture's markup replaces its
// "ref" placeholder (letters in any case) inside the body text only, in
// one pass, so markup never lands in the headline and no replacement is
// rescanned.
#pragma once

#include <string>
#include <vector>

#include "subapps/news/centre/common_method.h"

namespace news {

struct DetailPage {
  std::string title;
  std::string taxonomy;
  std::string createdTime;  // decimal milliseconds since 1970
  std::string text;         // HTML
  std::vector<DetailImageWebModel> images;
};

// The text with &, <, >, " and ' as entities.
std::string escapeHtml(std::string_view text);
// A picture's markup at its shown size: wider than 96 % of the screen it is
// scaled down to that width, proportions kept.
std::string detailImageMarkup(const DetailImageWebModel& image, double screenWidth);
// Every ref of `images` in `text` replaced by its markup.
std::string placeDetailImages(std::string_view text, const std::vector<DetailImageWebModel>& images,
                              double screenWidth);
std::string detailPageBody(const DetailPage& page, double screenWidth);
// The whole page, linking the style sheet at `styleSheetUrl`.
std::string detailPageHtml(const DetailPage& page, double screenWidth, const std::string& styleSheetUrl);

}  // namespace news
