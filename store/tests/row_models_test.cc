#include "store/row_models.h"

#include <gtest/gtest.h>

#include "foundation/conn_events.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::ConvStoreTest;

TEST(RowModelsTest, NewAreaHasAPresentEmptyNameWhileGroupTextsAreAbsent) {
  EXPECT_EQ(Area{}.areaName, "");
  EXPECT_EQ(RecentGroup{}.type_name, std::nullopt);
  EXPECT_EQ(RecentGroup{}.conv_id, std::nullopt);
  EXPECT_EQ(VirGroupObj{}.virgroup_name, std::nullopt);
}

TEST_F(ConvStoreTest, GroupRowsOfThePickerNewestFirst) {
  addConv("old", kConvGroup);
  addConv("new", kConvGroup);
  addConv("2002", kConvSingle);
  ASSERT_EQ(raw->exec("UPDATE conversation SET last_msg_time=CASE conv_id WHEN 'old' THEN '100' ELSE '200' END"), "");
  auto rows = dao().getGroupArray();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].conv_id, "new");
  EXPECT_EQ(rows[0].type_name, "tnew");
  EXPECT_EQ(rows[1].conv_id, "old");
  for (const RecentGroup& g : rows) {
    EXPECT_EQ(g.type_id, 11);
    EXPECT_EQ(g.type_level, 1);
    EXPECT_EQ(g.type_parent, 1);
    EXPECT_FALSE(g.isChecked || g.isExtended);
  }
}

}  // namespace
}  // namespace store
