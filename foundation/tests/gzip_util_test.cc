/*
 * Checks that one inflate call takes both the gzip and the zlib container and gives an error for
 * cut, foreign or empty input. Both vectors hold the same text, so one expected string serves
 * both.
 */
#include "foundation/gzip_util.h"

#include <gtest/gtest.h>

#include "platform/crypto.h"

namespace foundation {
namespace {

// The same text compressed by `gzip -c -n` and by the zlib library's
// compress().
constexpr const char* kText = "组织架构 organisation data, organisation data, organisation data";
constexpr const char* kGzip = "H4sIAAAAAAAAA3u+u+X57vZn87Y9m9eikF+UnpiXWZxYkpmfp5CSWJKoQ5QQAPhny1hEAAAA";
constexpr const char* kZlib = "eJx7vrvl+e72Z/O2PZvXopBflJ6Yl1mcWJKZn6eQkliSqEOUEABv1R2i";

std::string decoded(const char* base64) {
  const platform::Data d = platform::base64Decode(base64).value();
  return std::string(d.begin(), d.end());
}

TEST(GzipUtilTest, InflatesZlibAndGzip) {
  for (const char* vector : {kGzip, kZlib}) {
    auto text = GzipUtil::uncompressZippedData(decoded(vector));
    ASSERT_TRUE(text.ok()) << text.status().toString();
    EXPECT_EQ(*text, kText);
  }
}

TEST(GzipUtilTest, TruncatedDamagedOrEmptyInputGivesAnError) {
  for (const char* vector : {kGzip, kZlib}) {
    const std::string whole = decoded(vector);
    // One byte is less than either header, and half ends inside the compressed data. Dropping the
    // last byte damages only the trailing checksum or length, so an inflater that stops when the
    // text is complete fails there.
    for (std::size_t keep : {std::size_t{1}, whole.size() / 2, whole.size() - 1}) {
      EXPECT_FALSE(GzipUtil::uncompressZippedData(whole.substr(0, keep)).ok()) << keep;
    }
  }
  EXPECT_FALSE(GzipUtil::uncompressZippedData("not compressed at all").ok());
  EXPECT_FALSE(GzipUtil::uncompressZippedData("").ok());
}

}  // namespace
}  // namespace foundation
