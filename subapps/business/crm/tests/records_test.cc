// The customer records from the router's JSON and back: absent and empty
// kept apart both ways, codes from text or number, a writer that leaves
// unset fields out.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "subapps/business/crm/crm_records.h"

namespace business::crm {
namespace {

platform::Value json(const char* text) {
  auto parsed = platform::parseJson(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed : platform::Value();
}

std::string written(const ContentDataModel& m) { return *platform::writeJson(platform::Value(toJson(m))); }

TEST(CrmRecords, CodesFromTextOrNumber) {
  const struct {
    const char* reply;
    std::optional<std::int64_t> code;
  } cases[] = {{R"({"code":"9909"})", 9909}, {R"({"code":9909})", 9909}, {R"({"code":null})", std::nullopt},
               {R"({"code":"x9"})", std::nullopt}, {R"({"code":true})", std::nullopt}, {"{}", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(listDataFromJson(json(c.reply)).code, c.code);
    EXPECT_EQ(searchDataFromJson(json(c.reply)).code, c.code);
    EXPECT_EQ(listProductFromJson(json(c.reply)).code, c.code);
  }
  // A bare value is no reply object: an empty model.
  EXPECT_FALSE(listDataFromJson(platform::Value(0)).code);
}

TEST(CrmRecords, AbsentAndEmptyStayApartBothWays) {
  const ContentDataModel full = customerFromJson(json(R"({
    "customerId": "C1", "name": "", "phones": [], "unknown": 1, "sex": null,
    "infos": [{"purchaseStatus": "2", "product": {"productName": "鞋服",
               "children": [{"productName": "鞋子"}]}}, 7],
    "houseCondition": {"own": "自有", "houseSpace": 90}})"));
  EXPECT_EQ(full.customerId, "C1");
  EXPECT_EQ(full.name, "");
  ASSERT_TRUE(full.phones);
  EXPECT_TRUE(full.phones->empty());
  EXPECT_FALSE(full.sex);
  EXPECT_FALSE(full.socialGroup);
  EXPECT_FALSE(groupOf(full));
  ASSERT_TRUE(full.infos);
  ASSERT_EQ(full.infos->size(), 1u);  // the element that is no object is dropped
  EXPECT_EQ(goodsName(full.infos->front()), "鞋子");
  EXPECT_EQ(full.houseCondition->houseSpace, "90");
  EXPECT_EQ(written(full),
            R"({"customerId":"C1","infos":[{"product":{"children":[{"productName":"鞋子"}],"productName":"鞋服"},)"
            R"("purchaseStatus":"2"}],"phones":[],"name":"","houseCondition":{"houseSpace":"90","own":"自有"}})");

  // A new record: no customerId, no phones member unless set.
  ContentDataModel fresh;
  fresh.name = "王五";
  EXPECT_EQ(written(fresh), R"({"name":"王五"})");
  fresh.phones.emplace();
  EXPECT_EQ(written(fresh), R"({"phones":[],"name":"王五"})");
}

TEST(CrmRecords, RepliesMapWholeOrEmpty) {
  const ListDataModel list = listDataFromJson(
      json(R"({"code":0,"msg":"成功","data":{"pageNo":"2","list":[{"name":"甲"},{"name":"乙"}]}})"));
  ASSERT_TRUE(list.data);
  EXPECT_EQ(list.data->pageNo, 2);
  ASSERT_EQ(list.data->list->size(), 2u);
  EXPECT_EQ(list.data->list->at(1).name, "乙");
  // A reply of another shape: empty fields, no failure.
  const ListDataModel odd = listDataFromJson(json(R"({"data":[1,2],"msg":5})"));
  EXPECT_FALSE(odd.data);
  EXPECT_EQ(odd.msg, "5");
  EXPECT_FALSE(searchDataFromJson(json(R"({"data":{}})")).data);
  const ListProductModel tree = listProductFromJson(
      json(R"({"data":[{"productId":"P1","children":[{"productId":"P11","parentId":"P1"}]}]})"));
  EXPECT_EQ(tree.data->front().children->front().parentId, "P1");
  // The form's working copy: unset values read as "".
  const auto basic = UserBasicInfoModel::fromRecord(customerFromJson(json(R"({"salary":"8000"})")));
  EXPECT_EQ(basic.userEarningText, "8000");
  EXPECT_EQ(basic.userJob, "");
  EXPECT_EQ(basic.houseRowNum, "");
}

}  // namespace
}  // namespace business::crm
