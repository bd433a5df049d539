/*
 * Assembles a detail page as one HTML string, from the outside in. detailPageHtml wraps the result
 * of detailPageBody, which adds the headline, category line and text only where those fields are
 * filled. The text goes through placeDetailImages, which prepares each picture with
 * detailImageMarkup before it scans for placeholders.
 */
#include "subapps/news/centre/detail_page.h"

#include <cstdio>

#include "platform/ascii.h"
#include "platform/dates.h"

namespace news {

// Works character by character, so the "&" of an entity just written is never escaped again.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

double numberOf(const std::string& text) {
  try {
    return text.empty() ? 0 : std::stod(text);
  } catch (...) {
    return 0;
  }
}

// The handler the page carries on each picture; inert while scripts are off.
constexpr const char* kImageOnload = "this.onclick = function() {  window.location.href = 'sx:src=' +this.src;};";

}  // namespace

std::string detailImageMarkup(const DetailImageWebModel& image, double screenWidth) {
  double w = numberOf(image.width), h = numberOf(image.height);
  const double limit = screenWidth * 0.96;
  if (w > limit) {
    // The height must be scaled before `w` is overwritten. On a 375-point screen the limit is 360,
    // so a 720 by 400 picture becomes 360 by 200.
    h = h * limit / w;
    w = limit;
  }
  char size[96];
  // This piece starts by closing the quote of the onload attribute and ends by opening the one of
  // src, so it only fits between those two parts.
  std::snprintf(size, sizeof size, "\" width=\"%f\" height=\"%f\" src=\"", w, h);
  return std::string("<div class=\"img-parent\"><img onload=\"") + kImageOnload + size + escapeHtml(image.src) +
         "\"></div>";
}

std::string placeDetailImages(std::string_view text, const std::vector<DetailImageWebModel>& images,
                              double screenWidth) {
  struct Placed {
    std::string ref;  // lower case
    std::string markup;
  };
  std::vector<Placed> placed;
  for (const auto& image : images) {
    // An empty ref would match at every position and advance `at` by nothing, so the scan below
    // would never end.
    if (image.ref.empty()) continue;
    placed.push_back({platform::toLowerAscii(image.ref), detailImageMarkup(image, screenWidth)});
  }
  if (placed.empty()) return std::string(text);
  const std::string lower = platform::toLowerAscii(std::string(text));
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Placed* hit = nullptr;
    for (const auto& p : placed) {
      // `lower` serves only for matching and must stay byte for byte aligned with `text`, from
      // which the output is copied. The first matching entry wins, so where one ref begins
      // another, the order of the pictures decides.
      if (lower.compare(at, p.ref.size(), p.ref) == 0) {
        hit = &p;
        break;
      }
    }
    if (hit) {
      out += hit->markup;
      at += hit->ref.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

std::string detailPageBody(const DetailPage& page, double screenWidth) {
  std::string body;
  if (!page.title.empty()) body += "<div class=\"title\">" + escapeHtml(page.title) + "</div>";
  if (!page.taxonomy.empty()) {
    // The time appears only together with a category. Milliseconds are cut to whole seconds, and a
    // time that does not parse counts as 0.
    const long long millis = static_cast<long long>(numberOf(page.createdTime));
    const std::string time = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").format(static_cast<double>(millis / 1000));
    body += "<h3 align=\"left\"><font color=\"gray\"> " + escapeHtml(page.taxonomy) + "  " + time + "</font></h3>";
  }
  if (!page.text.empty()) {
    body += "<font color=\"gray\">" + placeDetailImages(page.text, page.images, screenWidth) + "</font>";
  }
  return body;
}

std::string detailPageHtml(const DetailPage& page, double screenWidth, const std::string& styleSheetUrl) {
  return "<html><head><link rel=\"stylesheet\" href=\"" + escapeHtml(styleSheetUrl) +
         "\"></head><body bgcolor=\"#F3F3F3\">" + detailPageBody(page, screenWidth) + "</body></html>";
}

}  // namespace news
