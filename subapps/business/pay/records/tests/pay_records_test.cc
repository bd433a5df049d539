#include "subapps/business/pay/records/pay_records.h"

#include <gtest/gtest.h>

#include "platform/json.h"

namespace business {
namespace {

KTWEmolumentDetailModel slipOf(const char* text) {
  auto doc = platform::parseJson(text);
  EXPECT_TRUE(doc.ok());
  return KTWEmolumentDetailModel::fromJson(doc->dictionary());
}

TEST(SalarySlipRecord, EveryKeyToItsMemberAsSent) {
  // Each of the 17 keys with its own value: a swapped member shows.
  platform::Dictionary reply;
  for (const auto& field : KTWEmolumentDetailModel::kFields) reply.set(field.key, std::string(field.key) + ".00");
  reply.set("other", "ignored");
  const auto slip = KTWEmolumentDetailModel::fromJson(reply);
  for (const auto& field : KTWEmolumentDetailModel::kFields) {
    EXPECT_EQ(slip.*field.member, std::string(field.key) + ".00") << field.key;
  }
}

TEST(SalarySlipRecord, AMissingKeyStaysUnsetAndAmountsStayTexts) {
  const auto slip = slipOf(R"({"sfgz": "6500.00", "Xzze": 8000.5, "nse": null, "sb": ""})");
  EXPECT_EQ(slip.sfgz, "6500.00");  // not converted
  EXPECT_EQ(slip.Xzze, "8000.5");   // a number in its text
  EXPECT_FALSE(slip.kq.has_value());
  EXPECT_FALSE(slip.nse.has_value());
  EXPECT_EQ(slip.sb, "");
}

}  // namespace
}  // namespace business
