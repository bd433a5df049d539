#include "store/test_data_generator.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "store/tests/conv_test_support.h"

namespace store::testing {
namespace {

using Options = CreateTestDataUtil::Options;

std::shared_ptr<Emp> person(int id, int dept, const std::string& name) {
  auto e = std::make_shared<Emp>();
  e->setEmpId(id);
  e->emp_dept = dept;
  e->setEmp_name(name);
  e->empCode = "c" + std::to_string(id);
  e->empNameEng = "E" + std::to_string(id);
  return e;
}

class TestDataGenerator : public ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    conn->now = 1700000000;
  }
  platform::Result<CreateTestDataUtil::Report> run(const std::vector<std::shared_ptr<Emp>>& list, Options options) {
    CreateTestDataUtil::Progress progress{[this](int s) { statuses.push_back(s); },
                                          [this](std::string t) { tips.push_back(std::move(t)); }};
    return CreateTestDataUtil::createTestData(list, options, progress);
  }
  int count(const std::string& sql) { return std::stoi(q(sql)); }

  std::vector<int> statuses;
  std::vector<std::string> tips;
};

TEST_F(TestDataGenerator, NeedsAUserAndMoreThanOneEmployee) {
  auto alone = run({person(1001, 1381, "Ada")}, Options{2, 1381, 80, 1});
  ASSERT_FALSE(alone.ok());
  EXPECT_EQ(alone.status().code(), platform::Status::Code::InvalidArgument);
  conn->user = "";
  EXPECT_FALSE(run({person(1001, 1381, "Ada"), person(2, 1381, "B")}, Options{2, 1381, 80, 1}).ok());
  EXPECT_EQ(count("SELECT count(*) FROM conversation"), 0);
  EXPECT_TRUE(statuses.empty());
  // The in-memory list is not loaded here: the plain form says no.
  EXPECT_FALSE(CreateTestDataUtil::createTestData());
}

TEST_F(TestDataGenerator, FirstEightyOfTheDepartmentPlusTheUserAndCreatorsModuloTheList) {
  std::vector<std::shared_ptr<Emp>> list = {person(1001, 7, "Ada")};  // the user, in another department
  for (int i = 0; i < 200; ++i) list.push_back(person(5000 + i, i % 2 ? 1381 : 9, "P" + std::to_string(i)));
  auto report = run(list, Options{5, 1381, 80, 4});
  ASSERT_TRUE(report.ok()) << report.status().toString();
  EXPECT_EQ(report->conversations, 5);
  EXPECT_EQ(report->records, 81 * (4 + 4));  // four plain groups, the busy one four passes
  EXPECT_EQ(report->failedBatches, 0);

  EXPECT_EQ(count("SELECT count(*) FROM conv_emp WHERE conv_id='test0'"), 81);
  EXPECT_EQ(q("SELECT min(emp_id) || '-' || max(emp_id) FROM conv_emp WHERE conv_id='test0' AND emp_id <> 1001"),
            "5001-5159");  // every odd one of the first 160
  EXPECT_EQ(q("SELECT count(*) FROM conv_emp WHERE conv_id='test0' AND emp_id=1001"), "1");
  // Creator of group i: the (i mod 201)-th of the whole list.
  EXPECT_EQ(q("SELECT group_concat(create_emp_id) FROM (SELECT create_emp_id FROM conversation ORDER BY conv_id)"),
            "1001,5000,5001,5002,5003");
  EXPECT_EQ(q("SELECT conv_title || '|' || conv_type || '|' || create_time FROM conversation WHERE conv_id='test3'"),
            "测试群组3|1|1700000003");

  // The busy group holds passes x members; its bodies carry the pass.
  EXPECT_EQ(count("SELECT count(*) FROM conv_records WHERE conv_id='test4'"),
            4 * count("SELECT count(*) FROM conv_records WHERE conv_id='test0'"));
  EXPECT_EQ(q("SELECT msg_body || '|' || msg_time || '|' || msg_flag FROM conv_records "
              "WHERE conv_id='test4' AND emp_id=5003 AND msg_body LIKE '% 2条'"),
            "P3c5003E5003 2条|1700000004|1");
  EXPECT_EQ(q("SELECT msg_body || '|' || msg_flag FROM conv_records WHERE conv_id='test0' AND emp_id=1001"),
            "Adac1001E1001|0");
  EXPECT_EQ(statuses, std::vector<int>{2});
  ASSERT_EQ(tips.size(), 6u);
  EXPECT_EQ(tips.front(), "正在删除...");
  EXPECT_EQ(tips.back(), "4");
}

TEST_F(TestDataGenerator, RefusesToRunBesideRealData) {
  addConv("real1", 0);
  const auto list = std::vector<std::shared_ptr<Emp>>{person(1001, 1381, "Ada"), person(2002, 1381, "Bob")};
  auto refused = run(list, Options{3, 1381, 80, 2});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().code(), platform::Status::Code::PermissionDenied);
  EXPECT_EQ(q("SELECT group_concat(conv_id) FROM conversation"), "real1");
  EXPECT_TRUE(statuses.empty());

  // Leftovers of a conversation that is gone count too: its member row (a
  // single chat's partner) and a stray record.
  dao().deleteConvOnly("real1");
  ASSERT_EQ(raw->exec("INSERT INTO conv_records(conv_id, emp_id, msg_type, msg_body) VALUES('gone', 2002, 0, 'x')"), "");
  EXPECT_FALSE(run(list, Options{3, 1381, 80, 2}).ok());
  EXPECT_EQ(CreateTestDataUtil::foreignRecordCount(), 2);
}

TEST_F(TestDataGenerator, RerunReplacesItsOwnDataAndDeleteKeepsRealConversations) {
  const auto list = std::vector<std::shared_ptr<Emp>>{person(1001, 1381, "Ada"), person(2002, 1381, "Bob")};
  ASSERT_TRUE(run(list, Options{3, 1381, 80, 2}).ok());
  ASSERT_TRUE(run(list, Options{2, 1381, 80, 1}).ok());
  EXPECT_EQ(q("SELECT group_concat(conv_id) FROM conversation"), "test0,test1");
  EXPECT_EQ(count("SELECT count(*) FROM conv_records"), 4);

  // Real data arriving later survives the generator's delete.
  addConv("real1", 1);
  ASSERT_TRUE(dao().addConvRecord({msg("real1", 2002, "99", "1700000100")}));
  dao().addConvEmp({platform::Dictionary{{"conv_id", "real1"}, {"emp_id", 2002}}});
  ASSERT_TRUE(CreateTestDataUtil::deleteTestData().isOk());
  EXPECT_EQ(q("SELECT group_concat(conv_id) FROM conversation"), "real1");
  EXPECT_EQ(count("SELECT count(*) FROM conv_records"), 1);
  EXPECT_EQ(q("SELECT group_concat(conv_id) FROM conv_emp"), "real1");
}

TEST_F(TestDataGenerator, AFailedPassIsRolledBackAloneAndGenerationGoesOn) {
  // Members: Bob, Cy, then the user. The user's row of the second pass is
  // refused, after that pass wrote two rows.
  ASSERT_EQ(raw->exec("CREATE TRIGGER refuse_one BEFORE INSERT ON conv_records "
                      "WHEN NEW.emp_id = 1001 AND NEW.msg_body LIKE '% 1条' BEGIN SELECT RAISE(ABORT, 'no'); END"),
            "");
  const auto list = std::vector<std::shared_ptr<Emp>>{person(2002, 1381, "Bob"), person(3003, 1381, "Cy"),
                                                      person(1001, 5, "Ada")};
  auto report = run(list, Options{1, 1381, 80, 3});
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->failedBatches, 1);
  EXPECT_EQ(report->records, 6);
  EXPECT_EQ(count("SELECT count(*) FROM conv_records"), 6);
  EXPECT_EQ(count("SELECT count(*) FROM conv_records WHERE msg_body LIKE '% 1条'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM conv_records WHERE msg_body LIKE '% 2条'"), 3);
}

}  // namespace
}  // namespace store::testing
