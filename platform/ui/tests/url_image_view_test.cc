// Pictures by address over the HTTP memory cache: the placeholder first,
// the answer's picture after; a view given another address keeps only the
// later one; a cached address is shown at once without a request.
#include "platform/ui/url_image_view.h"

#include <gtest/gtest.h>

#include "platform/http.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"

namespace platform::ui {
namespace {

std::string png(int w, int h) {
  auto bytes = Image::blank(w, h).encodePng();
  return std::string(bytes->begin(), bytes->end());
}

class URLImageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::setMainThread();
    HttpMemoryCache::shared().removeAllCachedResponses();
    server_.serveBytes("/a.png", png(10, 10), "image/png");
    server_.serveBytes("/b.png", png(20, 20), "image/png");
    ASSERT_TRUE(server_.start().isOk());
  }
  void TearDown() override {
    VirtualTime::settle();
    server_.stop();
    HttpMemoryCache::shared().removeAllCachedResponses();
  }
  ScopedManualClock clock_;
  HttpTestServer server_;
};

TEST_F(URLImageViewTest, PlaceholderThenPictureAndAReusedViewKeepsTheLaterAddress) {
  const Image placeholder = Image::blank(4, 4);
  URLImageView view;
  view.setImageWithURL(server_.url("/a.png"), placeholder);
  EXPECT_EQ(view.image().size(), Size(4, 4));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !view.isLoadingImage(); }, 30));
  EXPECT_EQ(view.image().size(), Size(10, 10));

  URLImageView reused;
  reused.setImageWithURL(server_.url("/a.png"), placeholder);  // cached: at once
  EXPECT_EQ(reused.image().size(), Size(10, 10));
  const std::size_t asked = server_.requestCount();
  reused.setImageWithURL(server_.url("/b.png"), placeholder);
  EXPECT_EQ(reused.image().size(), Size(4, 4));
  VirtualTime::settle();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !reused.isLoadingImage(); }, 30));
  EXPECT_EQ(reused.image().size(), Size(20, 20));
  EXPECT_EQ(server_.requestCount(), asked + 1);

  // An answer on its way when the address changes is dropped.
  HttpMemoryCache::shared().removeAllCachedResponses();
  reused.setImageWithURL(server_.url("/a.png"), placeholder);
  reused.setImageWithURL("", placeholder);
  VirtualTime::advance(1);
  EXPECT_EQ(reused.image().size(), Size(4, 4));
  EXPECT_FALSE(reused.isLoadingImage());
}

}  // namespace
}  // namespace platform::ui
