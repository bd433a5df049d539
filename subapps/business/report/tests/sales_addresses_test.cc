// The sales pages' addresses against the peer, their escaping of values,
// and the device names.
#include "subapps/business/report/sales_addresses.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device_profile.h"
#include "platform/url.h"
#include "testpeer/peer_web_pages.h"

namespace business {
namespace {

const testpeer::WebPageKeys kKeys;
constexpr double kNow = 1773536887.6;

std::string salesUrl(const EmployeeSale& sale) {
  return employeeSalesUrl("http://127.0.0.1:8001/report/employee_sale?", kKeys.salesAppId, kKeys.salesKey,
                          employeeSalesDevice("9.0", "iPad  Air 2", sale.userID), sale, kNow);
}

TEST(SalesAddresses, ThePeerAcceptsEachPageWithAnyValues) {
  for (const char* name : {"Li Lei", "张三", "A&B=C?D#E+F%"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testpeer::checkSignedPageAddress(salesUrl({"1", "10086", name}), kKeys, kNow), 200);
    for (const char* path : {"VaxoPay/param?", "VaxoPay/summary?"}) {
      const std::string url = vaxoPayUrl(std::string("http://127.0.0.1:8008/") + path, kKeys.portrait, "10086", name, kNow);
      EXPECT_EQ(testpeer::checkSignedPageAddress(url, kKeys, kNow), 200) << url;
      EXPECT_EQ(testpeer::checkSignedPageAddress(url, kKeys, kNow + 900), 403);
    }
  }
}

TEST(SalesAddresses, SecondsOnTheSalesPageMillisecondsOnVaxoPay) {
  const std::string sales = salesUrl({"2", "10086", "张三"});
  EXPECT_NE(sales.find("&_device=iOS/9.0/iPadAir2/10086&_sales_type=2&_ts=1773536888&_uname=%E5%BC%A0%E4%B8%89&"),
            std::string::npos)
      << sales;
  EXPECT_NE(vaxoPayUrl("http://h:8008/VaxoPay/param?", kKeys.portrait, "u", "n", kNow).find("&timestamp=1773536887600&"),
            std::string::npos);
}

TEST(SalesAddresses, OrdinaryAddressesReadAsTheWholeAddressEscapingMadeThem) {
  // Escaping each value alone changes nothing unless a value holds a
  // delimiter; then only that value's delimiters are escaped.
  const std::string plain = salesUrl({"1", "10086", "张 三"});
  EXPECT_EQ(platform::percentEscape(*platform::percentDecode(plain), platform::PercentSet::LegacyUrl), plain);
  EXPECT_NE(salesUrl({"1", "10086", "a&b=c"}).find("&_uname=a%26b%3Dc&_uuid="), std::string::npos);
}

TEST(SalesAddresses, DeviceNamesByTheTable) {
  struct Case {
    const char* machine;
    const char* name;
  };
  for (const Case& c : {Case{"x86_64", "iPhone Simulator"}, Case{"iPhone7,1", "iPhone6 Plus"},
                        Case{"iPhone9,3", "iPhone 7"}, Case{"iPad5,4", "iPad  Air 2"},
                        Case{"iPad2,7", "ipad mini (GSM+CDMA)"}, Case{"iPad4,9", "iPad mini 3"},
                        Case{"iPhone99,1", "苹果设备(未知)"}, Case{"", "苹果设备(未知)"}}) {
    EXPECT_EQ(DeviceName::nameOfMachine(c.machine), c.name) << c.machine;
  }
  platform::DeviceProfile profile = platform::deviceProfile();
  profile.machineName = "iPad4,2";
  platform::ScopedDeviceProfile scoped(profile);
  EXPECT_EQ(DeviceName::shareDevice().modelNameString(), "iPad Air");
  EXPECT_EQ(employeeSalesDevice("9.0", DeviceName::shareDevice().modelNameString(), "u"), "iOS/9.0/iPadAir/u");
}

}  // namespace
}  // namespace business
