// PSSyncResXmlParser: reads the account list of a service-account sync page
// (command 98, XML) into account records. Element names count wherever they
// stand; a value is the element's whole text. Namespaces are not processed
// and no external entity or DTD is read. One parser serves one page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apps/public_service_dao.h"

namespace apps {

class PSSyncResXmlParser {
 public:
  // `hotSpotTitle`: a title holding it gives the account an entry of its own
  // ("" matches nothing); `qemraBuild`: so does a title holding "通知".
  explicit PSSyncResXmlParser(std::string hotSpotTitle = {}, bool qemraBuild = false);

  // True when the text was read without error.
  bool parse(std::string_view text);
  // The parser's error when parse failed.
  const std::string& error() const { return error_; }

  // The accounts in document order (none without an "accounts" element).
  const std::vector<ServiceModel>& accounts() const { return accounts_; }
  // The page's stamp; 0 when absent.
  std::int32_t sequence() const { return sequence_; }

 private:
  class Handler;

  std::string hotSpotTitle_;
  bool qemraBuild_ = false;
  std::vector<ServiceModel> accounts_;
  std::int32_t sequence_ = 0;
  std::string error_;
};

}  // namespace apps
