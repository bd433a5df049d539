// Conversation members of ConvDAO (table conv_emp).
#include "foundation/log_util.h"
#include "store/conv_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

bool ConvDAO::addConvEmp(const platform::Array& members) {
  auto db = getDbHandle();
  if (!db) return false;
  Transaction tx(*db);
  for (const Value& v : members) {
    if (!exec("INSERT OR REPLACE INTO conv_emp(conv_id,emp_id,is_valid,is_admin) VALUES(?,?,0,?)",
              {v["conv_id"].stringValue(), v["emp_id"].intValue(), v["is_admin"].intValue()}, "addConvEmp")) {
      return false;  // rolled back: no half member list
    }
  }
  return tx.commit();
}

std::vector<std::int32_t> ConvDAO::getValidConvEmpIds(const std::string& convId) {
  std::vector<std::int32_t> out;
  for (const Dictionary& row :
       querySql("SELECT m.emp_id FROM conv_emp m JOIN employee e ON e.emp_id=m.emp_id WHERE m.conv_id=? AND "
                "m.is_valid=0",
                {convId})) {
    out.push_back(row["emp_id"].intValue());
  }
  return out;
}

std::int32_t ConvDAO::getAllConvEmpNumByConvId(const std::string& convId) {
  return countOf("SELECT count(*) FROM conv_emp WHERE conv_id=? AND is_valid=0", {convId});
}

void ConvDAO::deleteConvEmpBy(const std::string& convId) {
  exec("UPDATE conv_emp SET is_valid=1 WHERE conv_id=?", {convId}, "deleteConvEmpBy");
}

}  // namespace store
