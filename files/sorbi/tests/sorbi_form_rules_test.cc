// The form's entry rules: typing limits per field, normalising and checking
// the flight and boarding numbers, and the order of the entry alerts.
#include "files/sorbi/sorbi_form_rules.h"

#include <gtest/gtest.h>

namespace files {
namespace {

namespace R = SorbiFormRules;
// Tables of typed text and expected results are run through the rules in the form's own sequence:
// an entry is first normalised, and the check then judges the normalised text, not what was typed.
// The designator is passed in by the caller, so flight rows hold only for this value. Alerts are
// compared word for word, since the user reads them as they are.
constexpr const char* kDesignator = "QM";

TEST(SorbiFormRulesTest, FlightAndBoardingNumbersNormaliseAndCheckAsTheFormSays) {
  const struct {
    bool flight;
    std::string typed;
    std::string normalised;
    std::optional<std::string> alert;
  } cases[] = {
      {true, "88", "QM0088", std::nullopt},
      {true, "8888A", "QM8888A", std::nullopt},
      {true, "123A", "QM0123A", std::nullopt},
      {true, "QM88", "QM0088", std::nullopt},
      {true, "QM12345", "QM12345", "航班号数字不能超过4位"},
      {true, "12345", "12345", "航班号数字不能超过4位"},
      {true, "AB1234", "AB1234", "航班号格式错误"},
      {true, "A", "A", "航班号格式错误"},
      {true, "QMA", "QMA", "航班号格式错误"},
      {true, "1AB", "1AB", "航班号格式错误"},
      {false, "7", "BN007", std::nullopt},
      {false, "BN12", "BN012", std::nullopt},
      {false, "123", "BN123", std::nullopt},
      {false, "1234", "1234", "登机牌序号数字不能超过3位"},
      {false, "AB123", "AB123", "登机牌序号格式错误"},
      {false, "BN", "BN", "登机牌序号格式错误"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Digits are padded to four for a flight and three for a boarding number before the prefix
    // goes on: "88" becomes QM0088 and "7" becomes BN007. A closing letter does not count as a
    // digit, so "123A" gives QM0123A. Text that does not fit comes back unchanged, which lets the
    // check below name the reason.
    const std::string made = c.flight ? R::makeFilghtNum(c.typed, kDesignator) : R::makeBoardinNum(c.typed);
    EXPECT_EQ(made, c.normalised);
    EXPECT_EQ(c.flight ? R::checkFilghtNum(made, kDesignator) : R::checkBoardinNum(made), c.alert);
  }
}

TEST(SorbiFormRulesTest, TypingTakesOnlyTheFieldsCharactersUpToItsLimit) {
  using F = R::Field;
  // What counts is the length after the edit: length minus replaced plus inserted. A full flight
  // field of 7 refuses one more character (8) but accepts "Z" over a selected one (7 - 1 + 1 = 7).
  // Deleting, an empty insertion, passes even in a full field.
  const struct {
    F field;
    std::size_t length;
    std::size_t replaced;
    std::string inserted;
    bool accepted;
  } cases[] = {
      {F::Airport, 0, 0, "A", true},   {F::Airport, 1, 0, "7", false},  {F::Airport, 2, 0, "b", true},
      {F::Airport, 3, 0, "C", false},  {F::Airport, 3, 1, "", true},    {F::Flight, 6, 0, "1", true},
      {F::Flight, 7, 0, "1", false},   {F::Flight, 7, 1, "Z", true},    {F::Flight, 0, 0, "-", false},
      {F::Boarding, 4, 0, "9", true},  {F::Boarding, 5, 0, "9", false}, {F::EmpCode, 14, 0, "x", true},
      {F::EmpCode, 15, 0, "x", false}, {F::EmpCode, 0, 0, "a b", false}, {F::EmpCode, 0, 0, "工", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.field)) + " " + std::to_string(c.length) + " +" + c.inserted);
    EXPECT_EQ(R::acceptsChange(c.field, c.length, c.replaced, c.inserted), c.accepted);
  }
}

TEST(SorbiFormRulesTest, EntryAlertsComeInTheFormsOrder) {
  // Each row satisfies the rule that stopped the one before, so the alert moves on through the
  // form. The field column is the enum's numeric value; reordering the enum breaks these rows.
  const struct {
    std::string flight, airport, boarding, code;
    int field;
    std::string message;
  } cases[] = {
      {"", "", "", "", 1, "航班号不能为空"},
      {"88", "", "", "", 2, "起飞机场不能为空"},
      {"88", "AB", "", "", 2, "起飞机场长度是3个字母"},
      {"88", "ABC", "", "", 3, "登机牌序号不能为空"},
      {"88", "ABC", "7", "", 4, "工号不能为空"},
  };
  for (const auto& c : cases) {
    auto alert = R::firstEntryAlert(c.flight, c.airport, c.boarding, c.code);
    ASSERT_TRUE(alert.has_value()) << c.message;
    EXPECT_EQ(static_cast<int>(alert->field), c.field);
    EXPECT_EQ(alert->message, c.message);
  }
  EXPECT_FALSE(R::firstEntryAlert("88", "ABC", "7", "E1").has_value());
}

}  // namespace
}  // namespace files
