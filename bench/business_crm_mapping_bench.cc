// Mapping a "list" reply of 1,000 customers (3 numbers and 4 goods entries
// each) from its bytes to the customer records, beside parsing the same
// bytes with the platform's JSON reader alone. Goal: the mapping from bytes
// within 2x the parse.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json.h"
#include "subapps/business/crm/crm_records.h"

namespace {

// Each customer adds one object to the list. Every customer carries the same nested parts, so
// mapping cost grows with the count and not with the mix. Pieces such as (p ? "," : "") start with
// a plain char pointer, which is why the next piece is wrapped in std::string: two char pointers
// cannot be added.
std::string listReply() {
  std::string json = R"({"code":0,"msg":"成功","data":{"pageNo":1,"list":[)";
  for (int i = 0; i < 1000; ++i) {
    // Starting at 100000 keeps the ids equally long, from C100000 to C100999.
    const std::string id = "C" + std::to_string(100000 + i);
    if (i) json += ",";
    json += R"({"customerId":")" + id + R"(","name":"客户)" + std::to_string(i) + R"(","phones":[)";
    for (int p = 0; p < 3; ++p) {
      // i * 3 + p gives each phone its own number: customer 2, phone 1 gets 100007, so the text
      // reads 13800100007, and the last one ends in 102999.
      json += (p ? "," : "") + std::string(R"({"phoneNo":"13800)") + std::to_string(100000 + i * 3 + p) +
              R"(","customerPhoneId":")" + id + "-P" + std::to_string(p) + R"(","customerId":")" + id + R"("})";
    }
    json += R"(],"socialGroup":{"group":"上班族","job":"店员","socialGroupId":")" + id + R"(-S"},)";
    json += R"("sex":"男","marry":"已婚","car":"有车","children":"1个",)";
    json += R"("houseCondition":{"own":"自有","structure":"三室","decoration":"已装修","houseSpace":"90"},)";
    json += R"("salary":"8000","preAddress":"上海市上海市浦东新区","address":"世纪大道100号","infos":[)";
    for (int g = 0; g < 4; ++g) {
      // The status alternates with g, so the four entries read 2, 1, 2, 1.
      json += (g ? "," : "") + std::string(R"({"brand":"品牌","customerId":")") + id +
              R"(","purchaseDate":"1480000000000","purchaseInfoId":")" + id + "-I" + std::to_string(g) +
              R"(","purchaseStatus":")" + (g % 2 ? "1" : "2") +
              R"(","remark":"周末到店","product":{"productId":"P1","productName":"鞋服","children":[{"productId":"P11","parentId":"P1","productName":"鞋子"}]}})";
    }
    json += "]}";
  }
  // Closes the list, the data object and the reply, in that order.
  json += "]}}";
  return json;
}

const std::string& reply() {
  // Built on the first call and kept until the process ends, so both benchmarks read the same
  // bytes.
  static const std::string text = listReply();
  return text;
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::parseJson(reply()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply().size()));
}

void BM_MapListReply(benchmark::State& state) {
  for (auto _ : state) {
    // The parse is repeated inside the timed loop, so BM_ParseOnly's time can be subtracted to
    // leave the mapping's share. The dereference counts on well-formed text: edits to listReply
    // must keep its brackets and commas balanced.
    auto parsed = platform::parseJson(reply());
    benchmark::DoNotOptimize(business::crm::listDataFromJson(*parsed));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply().size()));
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapListReply)->Unit(benchmark::kMillisecond);

}  // namespace
