// A PelMor01 reply of 1,000 Items read into row maps, beside libxml2's
// parse of the same bytes alone (goal: at most twice the parse).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "subapps/business/share/expense_records.h"

namespace {

const platform::Data& reply() {
  static const platform::Data bytes = [] {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Reply><PelMor01><Header><IsSuccess>S</IsSuccess>"
                    "<PageCount>1</PageCount><PageCurrent>1</PageCurrent><RowCount>1000</RowCount></Header><Items>";
    for (int i = 0; i < 1000; ++i) {
      const std::string n = std::to_string(i);
      s += "<Item><BillNumber>BX" + n + "</BillNumber><RefundAmoun>" + n +
           ".50</RefundAmoun><BillName>差旅费报销单</BillName><BillTitle>出差上海-" + n +
           "</BillTitle><SubmitCompany>华东区门店运营部</SubmitCompany><CreateTime>2026-03-15 10:00:00</CreateTime>"
           "<CurrentState>部门经理审批</CurrentState><NextStage>财务审核</NextStage></Item>";
    }
    s += "</Items></PelMor01></Reply>";
    return platform::Data(s.begin(), s.end());
  }();
  return bytes;
}

void BM_LibxmlParseAlone(benchmark::State& state) {
  const platform::Data& bytes = reply();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                  nullptr, nullptr, XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA | XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
}
BENCHMARK(BM_LibxmlParseAlone);

void BM_BillRowMaps(benchmark::State& state) {
  const platform::Data& bytes = reply();
  for (auto _ : state) {
    auto page = business::share::parseFormList(bytes);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_BillRowMaps);

// The mapping alone, on a document read once: what the rows add to the parse.
void BM_BillRowMapsFromDocument(benchmark::State& state) {
  const business::share::ExpenseReply doc(reply());
  for (auto _ : state) {
    auto page = business::share::parseFormList(doc);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_BillRowMapsFromDocument);

}  // namespace
