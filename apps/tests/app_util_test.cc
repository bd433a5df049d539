// App resources: the key and file of an address, the standard address form,
// and the peer's picture tiles read back as pictures.
#include <gtest/gtest.h>

#include "apps/app_util.h"
#include "testpeer/peer_apps_http.h"

namespace apps {
namespace {

// The expected key is the digest of the address without its slash. A single trailing slash is cut
// before hashing, so "logo//" is hashed as "logo/" and differs. The last pair shows that the rule
// needs no valid address.
TEST(AppUtilTest, KeyIsUpperCaseMd5WithoutOneTrailingSlash) {
  const std::string key = APPUtil::keyForURL("http://a.b/logo");
  EXPECT_EQ(key, "4091CD78402116A8D84F0CE19399E8A1");
  EXPECT_EQ(APPUtil::keyForURL("http://a.b/logo/"), key);
  EXPECT_NE(APPUtil::keyForURL("http://a.b/logo//"), key) << "only one slash goes";
  EXPECT_EQ(APPUtil::keyForURL("not a url at all"), APPUtil::keyForURL("not a url at all/"));
}

TEST(AppUtilTest, FileNameTakesThePathExtensionOrPng) {
  const struct {
    std::string url;
    std::string extension;
  } cases[] = {
      {"http://a.b/logo.jpg", ".jpg"},
      {"http://a.b/logo.jpg?size=2", ".jpg"},
      {"http://a.b/logo", ".png"},
      {"http://a.b/dir.d/logo", ".png"},
      {"http://a.b/", ".png"},
  };
  // The extension comes from the last path segment alone: "?size=2" is dropped, and the dot in
  // "dir.d" does not count, so that address falls back to ".png".
  for (const auto& c : cases) {
    const std::string path = APPUtil::getAPPLogoPathWithURLStr(c.url, 7);
    EXPECT_TRUE(path.ends_with("/appIcons/7/" + APPUtil::keyForURL(c.url) + c.extension)) << c.url << " " << path;
  }
}

TEST(AppUtilTest, StandardAddressAndDefaultApps) {
  EXPECT_EQ(APPUtil::getStandartUrlStr("https://x/y"), "https://x/y");
  EXPECT_EQ(APPUtil::getStandartUrlStr("x/y"), "http://x/y");
  // The percent sign is escaped as well, so "%20" turns into "%2520". An address that is already
  // escaped gets escaped a second time.
  EXPECT_EQ(APPUtil::escapedURL("http://x/a b%20"), "http://x/a%20b%2520");
  APPListModel m;
  // 199 and 203 lie just outside the range of default ids, 200 and 202 inside it.
  for (auto [id, isDefault] : {std::pair{199, false}, {200, true}, {202, true}, {203, false}}) {
    m.appid = id;
    EXPECT_EQ(APPUtil::isDefaultApp(m), isDefault) << id;
  }
  EXPECT_FALSE(APPUtil::getAPPLogo(APPListModel{})) << "no logopath: no logo";
}

TEST(AppUtilTest, PeerTilesArePictures) {
  const std::string png = testpeer::PeerAppsHttp::tilePng(12, 0x3366cc);
  auto image = platform::ui::Image::decode(png);
  ASSERT_TRUE(image.ok()) << image.status().message();
  EXPECT_EQ(image->size().width, 12);
}

}  // namespace
}  // namespace apps
