#include "subapps/business/crm/crm_data_tool.h"

#include "foundation/log_util.h"
#include "platform/http.h"
#include "subapps/business/crm/crm_router.h"

namespace business::crm {

namespace {

CRMHTTPPyPirServer& server() { return CRMHTTPPyPirServer::shareServer(); }

CRMHTTPPyPirServer::Failure failWith(CRMDataTool::Fail fail, const char* logLine = nullptr) {
  return [fail = std::move(fail), logLine](const std::string&, const std::string& description) {
    if (logLine) foundation::LogUtil::debug(std::string(logLine) + " " + description);
    if (fail) fail(description);
  };
}

// A list page names customers, numbers, addresses and incomes: the log gets
// its code and count only.
void logListPage(const ListDataModel& model) {
  const std::size_t count = model.data && model.data->list ? model.data->list->size() : 0;
  foundation::LogUtil::debug("---listData--- code " + (model.code ? std::to_string(*model.code) : std::string("-")) +
                             ", " + std::to_string(count) + " records");
}

}  // namespace

CRMDataTool& CRMDataTool::shareCRMDataTool() {
  static auto* tool = new CRMDataTool();  // lives for the process
  return *tool;
}

void CRMDataTool::getListDataWithPageNO(const std::string& pageNo, std::function<void(const ListDataModel&)> sucess,
                                        Fail fail) {
  server().getListWithPageNo(
      pageNo,
      [sucess = std::move(sucess)](const platform::Value& reply, const auto&) {
        const ListDataModel model = listDataFromJson(reply);
        logListPage(model);
        if (sucess) sucess(model);
      },
      failWith(std::move(fail)));
}

void CRMDataTool::getListData(std::function<void(const ListDataModel&)> sucess, Fail fail) {
  server().getList(
      [sucess = std::move(sucess)](const platform::Value& reply, const auto&) {
        if (sucess) sucess(listDataFromJson(reply));
      },
      failWith(std::move(fail), "---listError---"));
}

void CRMDataTool::getQueryData(const std::string& customerId, std::function<void(const ContentDataModel&)> sucess,
                               Fail fail) {
  server().getQuery(
      customerId,
      [sucess = std::move(sucess)](const platform::Value& reply, const auto&) {
        if (sucess) sucess(customerFromJson(reply["data"]));
      },
      failWith(std::move(fail), "---error---"));
}

void CRMDataTool::saveOrUpdate(const platform::Dictionary& record, std::function<void(const platform::Value&)> sucess,
                               Fail fail) {
  server().saveOrUpdate(
      record,
      [sucess = std::move(sucess)](const platform::Value& reply, const auto&) {
        if (sucess) sucess(reply);
      },
      failWith(std::move(fail)));
}

void CRMDataTool::getProducts(const std::string& parentId, std::function<void(const ListProductModel&)> sucess,
                              Fail fail) {
  server().getProducts(
      parentId,
      [sucess = std::move(sucess)](const platform::Value& reply, const auto&) {
        if (sucess) sucess(listProductFromJson(reply));
      },
      failWith(std::move(fail)));
}

void CRMDataTool::goSearch(
    const std::string& keyword,
    std::function<void(const SearchDataModel&, const std::shared_ptr<platform::HttpTask>&)> sucess, Fail fail) {
  server().search(
      keyword,
      [sucess = std::move(sucess)](const platform::Value& reply, const std::shared_ptr<platform::HttpTask>& task) {
        if (sucess) sucess(searchDataFromJson(reply), task);
      },
      failWith(std::move(fail)));
}

void CRMDataTool::cancalAllRequest() { server().cancalAllRequest(); }

}  // namespace business::crm
