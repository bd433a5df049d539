// The page cipher and bridge signature against known answers, and every
// signed page address against the peer, which rebuilds it with its own MD5
// and the test keys.
#include "subapps/business/web/page_signatures.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/secrets.h"
#include "platform/home.h"
#include "testpeer/peer_web_pages.h"

namespace business {
namespace {

// Checks the signed page addresses in two ways: as literal text where the exact form matters, and
// through the test peer, which recomputes the signature with these same keys. The time is passed
// in as a number, so rounding, expiry and tampering can be tested without a clock. The cipher and
// the bridge signature are instead held to fixed answers, which also depend on the IV read from
// the test bundle.
const testpeer::WebPageKeys kKeys;

// For 1773536887.1234 the milliseconds are 123.4 past the second: the nearest is 123, rounding up
// gives 124. At .1236 both give 124, and at .123 both must stay at 123. The automation and
// portrait addresses use the nearest value, the opinion address the one rounded up.
TEST(PageSignatures, TimestampsRoundEachRecipeItsOwnWay) {
  struct Case {
    double now;
    const char* nearest;
    const char* up;
  };
  for (const Case& c : {Case{1773536887.1236, "1773536887124", "1773536887124"},
                        Case{1773536887.1234, "1773536887123", "1773536887124"},
                        Case{1773536887.123, "1773536887123", "1773536887123"}}) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(millisecondsNearest(c.now), c.nearest);
    EXPECT_EQ(millisecondsUp(c.now), c.up);
    EXPECT_NE(automationMonitorUrl("https://h:8445", kKeys.monitoring, c.now).find(std::string("timestamp=") + c.nearest),
              std::string::npos);
    EXPECT_NE(portraitUrl("http://h:8080/Portrait/page/param", kKeys.portrait, "u1", c.now)
                  .find(std::string("timestamp=") + c.nearest),
              std::string::npos);
    EXPECT_NE(opinionUrl("http://h/opinionSituation/param", kKeys.portrait, "e1", c.now).find(std::string("timestamp=") + c.up),
              std::string::npos);
  }
  // Whole seconds are cut off, not rounded: .999 still belongs to second 1773536887.
  EXPECT_EQ(wholeSeconds(1773536887.999), "1773536887");
  // `rfind` with position 0 matches only at the start, so this fixes the order of the parameters
  // up to the signature, whose value the peer judges in the next test.
  EXPECT_EQ(systemMonitorUrl("http://h:8085", kKeys.monitoring, kKeys.monitoringRandom, 1773536887.999)
                .rfind("http://h:8085/access/index?randomStr=482913&timestamp=1773536887&sign=", 0),
            0u);
}

TEST(PageSignatures, ThePeerAcceptsEveryAddressAndRefusesTamperedOrStaleOnes) {
  const double now = 1773536887.1236;
  const std::string addresses[] = {
      automationMonitorUrl("https://127.0.0.1:8445", kKeys.monitoring, now),
      systemMonitorUrl("http://127.0.0.1:8085", kKeys.monitoring, kKeys.monitoringRandom, now),
      portraitUrl("http://127.0.0.1:8080/Portrait/page/param", kKeys.portrait, "10086", now),
      portraitUrl("http://127.0.0.1:8080/Portrait/page/param", kKeys.portrait, "", now),
      opinionUrl("http://127.0.0.1:8090/opinionSituation/param", kKeys.portrait, "E2001", now),
      opinionUrl("http://127.0.0.1:8090/opinionSituation/param", kKeys.portrait, "", now),
      shopUrl("https://127.0.0.1:8443", kKeys.shop, "10086", now),
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    EXPECT_EQ(testpeer::checkSignedPageAddress(address, kKeys, now), 200);
    // Ten minutes later the same address must be refused as stale, although its signature still
    // matches its content.
    EXPECT_EQ(testpeer::checkSignedPageAddress(address, kKeys, now + 600), 403);
    std::string tampered = address;
    // The last character becomes "1" if it was "0" and "0" otherwise, so the address is sure to
    // differ from the signed one.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_EQ(testpeer::checkSignedPageAddress(tampered, kKeys, now), 403);
  }
  // An empty user id keeps its place in the query as "userid=" and is signed like that, which the
  // peer accepted above.
  EXPECT_NE(addresses[3].find("?userid=&timestamp="), std::string::npos);
  EXPECT_NE(addresses[5].find("?userid=&timestamp="), std::string::npos);
  // The shop puts the user id and the time into the fragment. The 61 characters end six digits
  // into the timestamp.
  EXPECT_EQ(shopUrl("https://s", kKeys.shop, "10086", 1773536887.999).substr(0, 61),
            "https://s/mobileSeller/index.html#/shop-redirect/10086/177353");
}

TEST(PageSignatures, ThePortraitAddressIsEscapedWholeTheOpinionAddressNot) {
  // At time 1.0 the timestamp is 1000 milliseconds. The name appears as its UTF-8 bytes in percent
  // form, and the peer must still accept the signature after that escaping.
  const std::string portrait = portraitUrl("http://h:8080/Portrait/page/param", kKeys.portrait, "张三", 1.0);
  EXPECT_EQ(portrait.rfind("http://h:8080/Portrait/page/param?userid=%E5%BC%A0%E4%B8%89&timestamp=1000&sign=", 0),
            0u);
  EXPECT_EQ(testpeer::checkSignedPageAddress(portrait, kKeys, 1.0), 200);
  EXPECT_NE(opinionUrl("http://h/opinionSituation/param", kKeys.portrait, "张三", 1.0).find("userid=张三&"), std::string::npos);
}

TEST(PageSignatures, CipherAndBridgeSignatureKnownAnswers) {
  // The bundle's IV; the keys are the test bundle's page keys.
  const std::string previous = platform::AppHome::bundleRoot();
  // The bundle root is global to the process, so the previous one is kept and put back at the end
  // for later tests.
  platform::AppHome::setBundleRoot(UVARLO_TEST_SOURCE_ROOT "/resources");
  ASSERT_EQ(foundation::Secrets::get("sharedAesIv"), "3917402658130467");
  EXPECT_EQ(pageCipher("", ""), "07ff502c181c32934a3ebec12f01bca0");
  EXPECT_EQ(pageCipher("", "Qa7bC9dE2fG4hJ6k"), "a61209f7e5a232d65dd2556531abfd9f");
  // Two Chinese characters are six bytes in UTF-8 and fill one padded 16-byte block, hence 32 hex
  // digits.
  EXPECT_EQ(pageCipher("意见", "Qa7bC9dE2fG4hJ6k"), "04aa69b52d5b89215109bcca1362bcdc");
  // The answers are 40 hex digits, in capitals where the last argument is true and in small
  // letters where it is false.
  EXPECT_EQ(bridgeSignature("订单", "V0UCH3R8K2Q4Z6X1", true), "5800422825EB4D6DCFF168E3AF66ABB938779D3A");
  EXPECT_EQ(bridgeSignature("订单", "", false), "81b3798bebc63c6900afbcc6f76859c4fbb66f4b");
  platform::AppHome::setBundleRoot(previous);
}

}  // namespace
}  // namespace business
