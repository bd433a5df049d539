// Employees, their department links, member counts and the lookups of one
// person.
#include "store/logo_services.h"
#include "store/tests/fixtures/org_test_support.h"

namespace store::testing {
namespace {

using platform::Dictionary;

// Tests start from a small tree, department 1 with the children 2 and 3. The arguments of
// linkRecord run person, department, code, name and an optional sort.
class OrgEmpStoreTest : public OrgStoreTest {
 protected:
  void SetUp() override {
    // The base fixture has to be ready before syncDepts. A fatal failure here makes gtest skip the
    // test body, so no test runs on half a tree.
    OrgStoreTest::SetUp();
    ASSERT_TRUE(syncDepts({deptRecord(1, 0, "A"), deptRecord(2, 1, "B"), deptRecord(3, 1, "C")}));
  }
};

TEST_F(OrgEmpStoreTest, CountsCoverTheBranchAndLeaveOutHiddenLinks) {
  ASSERT_TRUE(syncLinks({linkRecord(10, 1, "a", "甲"), linkRecord(11, 2, "b", "乙"), linkRecord(12, 2, "c", "丙"),
                         linkRecord(13, 3, "d", "丁")}));
  exec("UPDATE emp_dept SET permission=1 WHERE emp_id=13");
  // The UPDATE above goes past the store, so the counts are recomputed by hand. Department 1 adds
  // up 10 of its own and 11 and 12 from department 2; 13 is hidden by permission 1, which leaves
  // 3.
  ASSERT_TRUE(org->updateDeptEmpCount());
  EXPECT_EQ(col("emp_count", 1), "3");
  EXPECT_EQ(col("emp_count", 2), "2");
  EXPECT_EQ(col("emp_count", 3), "0");
  // Someone in two departments counts twice in their common ancestor.
  ASSERT_TRUE(syncLinks({linkRecord(12, 3, "c", "丙")}));
  EXPECT_EQ(col("emp_count", 1), "4");
  // The ids in the text pick the entries to add: 5 for department 1 and 2 for department 3.
  // Department 2 has no entry and adds nothing.
  EXPECT_EQ(OrgDAO::getDeptEmpNumBy({{1, 5}, {3, 2}}, "1,2,3"), 7);
  EXPECT_EQ(OrgDAO::getDeptEmpNumBy({{1, 5}}, ""), 0);
}

TEST_F(OrgEmpStoreTest, AFirstBulkSaveBuildsThePlainIndexesAfterTheRows) {
  // Indexes that SQLite makes itself have a NULL sql, so their joined text is NULL and
  // group_concat passes over it. Sorting by name keeps a rebuild in another order from showing as
  // a difference.
  const std::string indexes =
      "SELECT group_concat(name || ':' || sql, ';') FROM (SELECT name, sql FROM sqlite_master WHERE type = 'index' "
      "AND tbl_name IN ('employee', 'emp_dept') ORDER BY name)";
  const std::string before = q(indexes);
  // cache_size belongs to one connection, so it is read through org, which does the saving.
  auto cacheSize = [&] { return org->querySql("PRAGMA cache_size").at(0).intForKey("cache_size"); };
  const int cache = cacheSize();
  std::vector<EmpDeptDL> links;
  // Even i go to department 2 and odd i to department 3, 750 each. The extra link of person 5000
  // makes 751 in department 3 and 1501 links, but still 1500 people.
  for (int i = 0; i < 1500; ++i) links.push_back(linkRecord(5000 + i, 2 + i % 2, "e" + std::to_string(i), "人"));
  links.push_back(linkRecord(5000, 3, "e0", "人"));  // a second department of one person
  ASSERT_TRUE(syncLinks(links));
  EXPECT_EQ(q(indexes), before);
  EXPECT_EQ(cacheSize(), cache);
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept WHERE dept_id = 3"), "751");
  EXPECT_EQ(q("SELECT count(*) FROM employee WHERE emp_id >= 5000"), "1500");
  EXPECT_EQ(col("emp_count", 1), "1501");
  // A small batch into a full table keeps its indexes in step instead.
  ASSERT_TRUE(syncLinks({linkRecord(9000, 2, "x", "新")}));
  EXPECT_EQ(q(indexes), before);
  // INDEXED BY makes SQLite fail the query if the index cannot be used, so 751 (750 and the new
  // link) shows that the index exists and holds the new row.
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept INDEXED BY emp_dept_index_dept_id WHERE dept_id = 2"), "751");
}

// Person 1001 is the user: the link sets his emp_dept_id to 2 but leaves his name and mail. The
// row of person 20 is replaced whole, so his mail is lost and his details flag goes back to N.
TEST_F(OrgEmpStoreTest, ALinkReplacesTheDirectoryRowButNotTheUsersOwnDetails) {
  exec("UPDATE employee SET emp_name='Me', emp_mail='me@x', emp_status=0 WHERE emp_id=1001");
  exec("INSERT INTO employee(emp_id, emp_name, emp_mail, emp_status, emp_info_flag) VALUES(20, 'Old', 'o@x', 0, 'Y')");
  ASSERT_TRUE(syncLinks({linkRecord(1001, 2, "me", "Directory"), linkRecord(20, 3, "p", "New", 5)}));
  EXPECT_EQ(q("SELECT emp_name || emp_mail || emp_dept_id FROM employee WHERE emp_id=1001"), "Meme@x2");
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept WHERE emp_id=1001 AND dept_id=2"), "1");
  // Read this as New, a dash for the NULL mail, status 2 and flag N; the dash is no minus sign.
  EXPECT_EQ(q("SELECT emp_name || ifnull(emp_mail, '-') || emp_status || emp_info_flag FROM employee WHERE emp_id=20"),
            "New-2N");
  EXPECT_EQ(q("SELECT emp_sort FROM emp_dept WHERE emp_id=20"), "5");
}

TEST_F(OrgEmpStoreTest, APersonsRowIsTheOneHisLastLinkWrites) {
  exec("INSERT INTO employee(emp_id, emp_name, emp_mail, emp_info_flag) VALUES(30, 'Old', 'o@x', 'Y')");
  // The deletion carries another code and department than the link before it, so a row written
  // from it would read r3 instead of c2.
  EmpDeptDL removed = linkRecord(31, 3, "r", "删");
  removed.updateType = EmpDeptDL::kDelete;
  ASSERT_TRUE(syncLinks(
      {linkRecord(30, 2, "a", "甲", 1), linkRecord(30, 3, "b", "乙", 2), linkRecord(31, 2, "c", "丙"), removed}));
  EXPECT_EQ(q("SELECT group_concat(dept_id || ':' || emp_sort) FROM (SELECT * FROM emp_dept WHERE emp_id=30 "
              "ORDER BY rowid)"),
            "2:1,3:2");
  // Replaced whole, as by each of his links in turn.
  EXPECT_EQ(q("SELECT emp_code || emp_name || emp_dept_id || ifnull(emp_mail, '-') || emp_info_flag FROM employee "
              "WHERE emp_id=30"),
            "b乙3-N");
  // A deletion after someone's link is no later link of his.
  EXPECT_EQ(q("SELECT emp_code || emp_dept_id FROM employee WHERE emp_id=31"), "c2");
}

// The time is kept in the user database. Saving the user's own link or deleting someone else's
// leaves it at 1600000000; deleting the user's own link sets it to 0.
TEST_F(OrgEmpStoreTest, DeletionsComeFirstAndTheUsersOwnResetsTheShowConfiguration) {
  auto users = uVarloUser::getDatabase();
  ASSERT_TRUE(users->initDatabase());
  users->saveCurUser("ada", "pw");
  users->saveDeptShowConfigUpdateTime(1600000000);
  ASSERT_TRUE(syncLinks({linkRecord(1001, 2, "me", "Me"), linkRecord(20, 2, "p", "P")}));
  EmpDeptDL gone = linkRecord(20, 2, "p", "P");
  gone.updateType = EmpDeptDL::kDelete;
  EXPECT_TRUE(org->saveEmpDepts({gone}));  // only deletions: true
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept WHERE emp_id=20"), "0");
  EXPECT_EQ(users->querySql("SELECT dept_show_config_updatetime AS t FROM user_info")[0].intForKey("t"), 1600000000);
  EmpDeptDL mine = linkRecord(1001, 2, "me", "Me");
  mine.updateType = EmpDeptDL::kDelete;
  EXPECT_TRUE(org->saveEmpDepts({mine}));
  EXPECT_EQ(users->querySql("SELECT dept_show_config_updatetime AS t FROM user_info")[0].intForKey("t"), 0);
}

TEST_F(OrgEmpStoreTest, QemraHiddenSpecialPeopleAreNotCounted) {
  useOwnMainBundle("QemraBundle");
  foundation::uVarloConfig::getConfig().setNeedCreateEmpPinyinByEmpName(true);
  // With this bundle a rankId of 0 makes the link special and gives it permission 1, which keeps
  // it out of the count. So of Sam and Tom only Tom is counted in department 2.
  EmpDeptDL special = linkRecord(30, 2, "s", "Sam");
  special.rankId = 0;
  ASSERT_TRUE(syncLinks({special, linkRecord(31, 2, "t", "Tom")}));
  EXPECT_EQ(q("SELECT is_special || permission FROM emp_dept WHERE emp_id=30"), "11");
  EXPECT_EQ(q("SELECT emp_pinyin_all FROM employee WHERE emp_id=30"), "");
  EXPECT_EQ(q("SELECT is_special || permission FROM emp_dept WHERE emp_id=31"), "00");
  EXPECT_EQ(col("emp_count", 2), "1");
}

TEST_F(OrgEmpStoreTest, SearchEmpPrefersALinkWithPermissions) {
  ASSERT_TRUE(syncLinks({linkRecord(40, 2, "x", "X"), linkRecord(40, 3, "x", "X")}));
  exec("UPDATE emp_dept SET permission=4 WHERE emp_id=40 AND dept_id=3");
  // Both links match, but the row must be the one with permission 4, or a restriction set on one
  // link would go unseen.
  auto row = org->searchEmp("40");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->intForKey("permission"), 4);
  auto emp = org->getEmployeeById("40");
  ASSERT_TRUE(emp);
  EXPECT_TRUE(emp->permission->hideState());
  EXPECT_EQ(org->searchEmp(""), std::nullopt);
  exec("INSERT INTO employee(emp_id, emp_name) VALUES(41, 'NoLink')");
  ASSERT_TRUE(org->searchEmp("41"));
  // Someone without a link is still found. The missing key tells him apart from a person whose
  // link has permission 0.
  EXPECT_FALSE(org->searchEmp("41")->contains("permission"));
  EXPECT_EQ(org->searchEmp("404"), std::nullopt);
}

TEST_F(OrgEmpStoreTest, DetailsKeepPresenceAndFlagsFollowTheDetails) {
  org->addEmp({Dictionary{{"emp_id", 50}, {"emp_name", "Eve"}, {"emp_status", 0}, {"emp_mail", "e@x"},
                          {"emp_info_flag", "Y"}, {"emp_code", "EVE"}}});
  // The new status 2 is ignored and 0 stays, while the mail left out here becomes NULL. The result
  // reads Eve2, 0 and a dash.
  org->updateEmp({Dictionary{
      {"emp_id", 50}, {"emp_name", "Eve2"}, {"emp_status", 2}, {"emp_info_flag", "Y"}, {"emp_code", "EVE"}}});
  EXPECT_EQ(q("SELECT emp_name || emp_status || ifnull(emp_mail, '-') FROM employee WHERE emp_id=50"), "Eve20-");
  // -1 means that nobody is waiting for details. updateEmpInfoFlag then clears the mark of person
  // 50, which makes him the next to fetch.
  EXPECT_EQ(org->selectFirstNoDetailEmpId(), -1);
  org->updateEmpInfoFlag("50");
  EXPECT_EQ(org->selectFirstNoDetailEmpId(), 50);
  EXPECT_EQ(org->getEmpInfoByUsercode("eve")->emp_id, 50);
  org->updateEmpStatus({Dictionary{{"emp_id", 50}, {"emp_status", 1}, {"emp_login_type", 1}}});
  // Going offline resets both columns: status 1 becomes 2 and login type 1 becomes 3.
  org->setAllEmpsToOffline();
  EXPECT_EQ(q("SELECT emp_status || emp_login_type FROM employee WHERE emp_id=50"), "23");
}

TEST_F(OrgEmpStoreTest, RemovingSomeoneTheUserHeardFromKeepsThemInDepartmentZero) {
  ASSERT_TRUE(syncLinks({linkRecord(60, 2, "k", "Kept"), linkRecord(61, 2, "g", "Gone")}));
  // The conv_id of a one-to-one conversation is the other person's id, which ties this one to
  // person 60. Person 61 has neither conversation nor message and is removed completely.
  uVarloDAO::getDatabase().addConversation(
      {Dictionary{{"conv_id", "60"}, {"conv_type", 0}, {"conv_title", "k"}, {"create_emp_id", 1001}}});
  ASSERT_TRUE(uVarloDAO::getDatabase().addConvRecord(
      {Dictionary{{"conv_id", "60"}, {"emp_id", 60}, {"msg_type", 0}, {"msg_body", "hi"}, {"msg_time", "100"},
                  {"read_flag", 1}, {"msg_flag", 1}, {"send_flag", 1}, {"origin_msg_id", "900"}}}));
  org->delEmps({Dictionary{{"emp_id", 60}}, Dictionary{{"emp_id", 61}}});
  EXPECT_EQ(q("SELECT group_concat(dept_id) FROM emp_dept WHERE emp_id=60"), "0");
  EXPECT_EQ(q("SELECT count(*) FROM employee WHERE emp_id=60"), "1");
  EXPECT_EQ(q("SELECT count(*) FROM employee WHERE emp_id=61"), "0");
}

TEST_F(OrgEmpStoreTest, DepartmentNamesOfAPersonInTheInterfaceLanguage) {
  ASSERT_TRUE(syncDepts({deptRecord(1, 0, "总部", "HQ"), deptRecord(2, 1, "研发"), deptRecord(3, 1, "市场", "Sales")}));
  ASSERT_TRUE(syncLinks({linkRecord(70, 3, "m", "M"), linkRecord(70, 2, "m", "M")}));
  // Each link gives one line, a path from the root. Department 2 comes first although its link was
  // sent last. It has no English name, so the English path below falls back to the Chinese one.
  EXPECT_EQ(org->getEmpDeptNameByEmpId("70"), "总部/研发\n总部/市场");
  foundation::LanUtil::setUserlanguage("en");
  EXPECT_EQ(org->getEmpDeptNameByEmpId("70"), "HQ/研发\nHQ/Sales");
  EXPECT_EQ(org->getEmpDeptNameByEmpId("404"), "");
  EXPECT_EQ(org->searchEmpInfoByUsercode("M")->stringForKey("emp_dept"), "HQ/研发\nHQ/Sales");
}

TEST_F(OrgEmpStoreTest, ProfileEditsReachTheTableAndEveryRecordInMemory) {
  ASSERT_TRUE(syncLinks({linkRecord(80, 2, "p", "P"), linkRecord(80, 3, "p", "P")}));
  // The list must be in memory before the edits; loaded afterwards, it would just read the new
  // values from the table and prove nothing about the records.
  org->getEmployeeList();
  org->updateUserMail("new@x", 80);
  org->updateUserSex(1, 80);
  EXPECT_EQ(q("SELECT emp_mail || emp_sex FROM employee WHERE emp_id=80"), "new@x1");
  auto records = OrgMemory::shared().recordsOf(80);
  // One record per link makes two. The size is asserted because the loop below would also pass on
  // an empty list.
  ASSERT_EQ(records.size(), 2u);
  for (const auto& emp : records) {
    EXPECT_EQ(emp->emp_mail.get(), "new@x");
    EXPECT_EQ(emp->emp_sex, 1);
  }
}

TEST_F(OrgEmpStoreTest, TheUsersBriefInfoKeepsTheStoredName) {
  Emp me;
  me.setEmpId(1001);
  me.setEmp_name("张三");
  me.empNameEng = "Zhang";
  me.setEmp_status(0);
  // With English set, a save that used the displayed name would put Zhang into emp_name.
  foundation::LanUtil::setUserlanguage("en");
  org->saveCurUserBriefInfo(me);
  EXPECT_EQ(q("SELECT emp_name || emp_name_eng || emp_status FROM employee WHERE emp_id=1001"), "张三Zhang0");
  me.setEmp_status(2);
  org->saveCurUserBriefInfo(me);
  EXPECT_EQ(q("SELECT count(*) || emp_status FROM employee WHERE emp_id=1001"), "12");
  EXPECT_EQ(org->getUserDeptsArray(), std::nullopt);
}

// Stands in for the logo services and notes each download as id:logo, with :save added when
// needSaveUrl is set. An expected 90:1700 therefore also checks that the flag was false.
class RecordingLogos final : public LogoServices {
 public:
  std::shared_ptr<platform::ui::Image> getEmpLogoWithoutDownload(const Emp&) override { return nullptr; }
  std::shared_ptr<platform::ui::Image> getDefaultLogo(const Emp&) override { return nullptr; }
  void downloadUserLogo(const std::string& empId, const std::string& logo, bool needSaveUrl) override {
    downloads.push_back(empId + ":" + logo + (needSaveUrl ? ":save" : ""));
  }
  std::vector<std::string> downloads;
};

TEST_F(OrgEmpStoreTest, FetchedPeopleGetTheirLogoOthersTheirDetails) {
  auto logos = std::make_shared<RecordingLogos>();
  setLogoServices(logos);
  std::vector<std::int32_t> asked;
  // The third hook receives the ids whose details are not there yet: 91, whose flag is N, and 404,
  // who has no row.
  OrgDAO::setSyncHooks({{}, {}, [&](std::int32_t id) {
                          asked.push_back(id);
                          return true;
                        }});
  org->addEmp({Dictionary{{"emp_id", 90}, {"emp_info_flag", "Y"}, {"emp_logo", "1700"}},
               Dictionary{{"emp_id", 91}, {"emp_info_flag", "N"}}});
  org->getUserInfoAndDownloadLogo("90");
  org->getUserInfoAndDownloadLogo("91");
  org->getUserInfoAndDownloadLogo("404");
  EXPECT_EQ(logos->downloads, std::vector<std::string>{"90:1700"});
  EXPECT_EQ(asked, (std::vector<std::int32_t>{91, 404}));
  setLogoServices(nullptr);
}

TEST_F(OrgEmpStoreTest, RemovedDepartmentsAndLinksWithoutATransaction) {
  ASSERT_TRUE(syncLinks({linkRecord(95, 2, "r", "R"), linkRecord(95, 3, "r", "R"), linkRecord(96, 3, "s", "S")}));
  EXPECT_TRUE(org->searchEmpDept("95", "2"));
  EXPECT_FALSE(org->searchEmpDept("", "2"));
  // The pair with person 404 matches nothing and must not keep the other link from being removed.
  org->delEmpDepts({Dictionary{{"emp_id", 95}, {"dept_id", 2}}, Dictionary{{"emp_id", 404}, {"dept_id", 2}}});
  EXPECT_FALSE(org->searchEmpDept("95", "2"));
  EXPECT_EQ(org->getDeptCountByEmpId(95).size(), 1u);
  org->delDepts({deptRecord(3, 1, "C"), deptRecord(404, 1, "none")});
  EXPECT_EQ(org->searchDept("3"), std::nullopt);
  EXPECT_EQ(q("SELECT count(*) FROM emp_dept WHERE dept_id=3"), "0");
  org->delEmpsWithTransaction({Dictionary{{"emp_id", 96}}});
  // searchEmp also finds people without a link, so an empty result means that the employee row
  // itself is gone.
  EXPECT_EQ(org->searchEmp("96"), std::nullopt);
}

}  // namespace
}  // namespace store::testing
