// CRMDataTool: the one door of the customer-book screens to the router. Each
// operation calls the router client, maps the reply to the records (a reply
// of another shape gives empty fields, never a failure) and calls one
// handler on the main loop. Transport failures only reach the fail handler,
// with the error's description; a reply the server marks as an error is a
// success, and the screen reads its code. No state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "subapps/business/crm/crm_records.h"

namespace platform {
class HttpTask;
}  // namespace platform

namespace business::crm {

class CRMDataTool {
 public:
  using Fail = std::function<void(const std::string& description)>;

  static CRMDataTool& shareCRMDataTool();

  void getListDataWithPageNO(const std::string& pageNo, std::function<void(const ListDataModel&)> sucess, Fail fail);
  void getListData(std::function<void(const ListDataModel&)> sucess, Fail fail);
  // The reply's "data" as the record; none gives an empty record.
  void getQueryData(const std::string& customerId, std::function<void(const ContentDataModel&)> sucess, Fail fail);
  // The reply object itself.
  void saveOrUpdate(const platform::Dictionary& record, std::function<void(const platform::Value&)> sucess,
                    Fail fail);
  void getProducts(const std::string& parentId, std::function<void(const ListProductModel&)> sucess, Fail fail);
  // With the handle of the request that produced the model.
  void goSearch(const std::string& keyword,
                std::function<void(const SearchDataModel&, const std::shared_ptr<platform::HttpTask>&)> sucess,
                Fail fail);
  void cancalAllRequest();

 private:
  CRMDataTool() = default;
};

}  // namespace business::crm
