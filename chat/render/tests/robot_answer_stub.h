// A parsed robot answer of a given kind and item count, for record tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/conv_record.h"

namespace chat::testing {

class RobotAnswerStub final : public store::RobotAnswer {
 public:
  RobotAnswerStub(std::int32_t type, std::size_t items) : type_(type), items_(items) {}
  std::int32_t msgType() const override { return type_; }
  std::size_t imgtxtCount() const override { return items_; }

 private:
  std::int32_t type_;
  std::size_t items_;
};

}  // namespace chat::testing
