// The favourites rows: the picture thumbnail's proportions (also for a reused
// cell), the edit layout moving views once per switch, and the empty row of
// an unknown kind.
#include "favourites/ui/collection_cells.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"

namespace favourites {
namespace {

// Builds items and a table 320 wide, the width at which the expected positions below hold.
class CollectionCellsTest : public foundation::testing::FoundationTest {
 protected:
  // A picture item whose file is a w × h picture (none for 0 × 0).
  CollectionModelPtr picture(int w, int h) {
    auto m = std::make_shared<MyCollectionModel>();
    m->realType = kRealPicture;
    m->type = 1;
    // The running number also names the file, so several pictures in one test do not overwrite
    // each other.
    m->originID = std::to_string(++made_);
    // A 0 × 0 request leaves picturePath empty, which gives the case of an item without a picture
    // file.
    if (w > 0) {
      m->picturePath = home_.base() + "/pic" + m->originID + ".png";
      // EXPECT, because the ASSERT macros return without a value and cannot be used in a function
      // that returns one.
      EXPECT_TRUE(ui::Image::blank(w, h).writePng(m->picturePath).isOk());
    }
    return m;
  }
  static CollectionModelPtr ofType(std::int32_t realType) {
    auto m = std::make_shared<MyCollectionModel>();
    m->realType = realType;
    m->body = "hello";
    return m;
  }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::iPhone5()};
  ui::TableView table_{ui::Rect(0, 0, 320, 568), ui::TableViewStyle::Plain};
  int made_ = 0;
};

TEST_F(CollectionCellsTest, ThumbnailIsEightyHighByThePicturesProportions) {
  struct Case {
    int w, h;
    double width;
  };
  // The width is 80 · w / h with the fraction dropped: 400 × 200 gives 160, and 100 × 300 gives 26
  // from 26.67. Without a picture the width is 0, but the height stays 80.
  for (const Case& c : {Case{400, 200, 160}, Case{100, 300, 26}, Case{0, 0, 0}}) {
    auto cell = std::dynamic_pointer_cast<PictureCell>(collectionCellFor(table_, picture(c.w, c.h)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->picture().frame().size.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(cell->picture().frame().size.height, 80);
  }
}

// Rows handed out as the list does, in or out of edit mode.
class PictureRowsSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::vector<CollectionModelPtr> models;
  bool editing = false;
  std::size_t numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) override { return models.size(); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override {
    auto cell = collectionCellFor(table, models[indexPath.row]);
    // Applied to every cell handed out, new or reused, so the layout also meets cells that an
    // earlier row has already moved.
    applyCollectionEditLayout(*cell, editing, false);
    return cell;
  }
  double heightForRow(ui::TableView& /*table*/, ui::IndexPath /*indexPath*/) override { return 140; }
};

TEST_F(CollectionCellsTest, ARowReusedWhileScrollingTakesItsNewPicturesProportionsAndEditLayout) {
  auto rows = std::make_shared<PictureRowsSource>();
  // Wide and tall pictures alternate, so a reused cell that kept its old width can show up as 160
  // where 26 is due, or the reverse.
  for (int i = 0; i < 20; ++i) rows->models.push_back(i % 2 ? picture(100, 300) : picture(400, 200));
  rows->editing = true;
  table_.setDataSource(rows);
  table_.setDelegate(rows);
  table_.reloadData();
  table_.layoutIfNeeded();
  std::set<const ui::TableViewCell*> firstCells;
  for (auto* cell : table_.visibleCells()) firstCells.insert(cell);
  ASSERT_FALSE(firstCells.empty());

  // Row 9 comes to the top (140 · 9 = 1260). A height of 568 showed rows 0 to 4 at first, so the
  // rows now visible are all different ones.
  table_.setContentOffset(ui::Point{0, 140 * 9});
  table_.layoutIfNeeded();
  std::size_t reusedCells = 0;
  for (auto* cell : table_.visibleCells()) {
    auto* row = dynamic_cast<PictureCell*>(cell);
    ASSERT_TRUE(row);
    reusedCells += firstCells.contains(cell);
    const auto index = table_.indexPathForCell(cell);
    ASSERT_TRUE(index);
    EXPECT_EQ(row->picture().frame().size.width, index->row % 2 ? 26 : 160) << index->row;
    // 55 is the resting 15 plus the edit shift of 40. A cell shifted again on reuse would stand at
    // 95.
    EXPECT_EQ(row->contentView().viewWithTag(kCollectionLogoTag)->frame().origin.x, 55) << index->row;
    EXPECT_EQ(row->picture().frame().origin.x, 55) << index->row;
    EXPECT_FALSE(row->contentView().viewWithTag(kCollectionMarkTag)->isHidden());
  }
  // Without a reused cell the loop above would pass and prove nothing about reuse.
  EXPECT_GT(reusedCells, 0u);
}

TEST_F(CollectionCellsTest, EditModeMovesTheViewsOncePerSwitch) {
  for (std::int32_t type : {kRealText, kRealLongMsg, kRealFile, kRealVoice, kRealImageText}) {
    auto cell = collectionCellFor(table_, ofType(type));
    ui::View* logo = cell->contentView().viewWithTag(kCollectionLogoTag);
    // In a voice row the view that shifts is looked up by the voice label's tag; the other kinds
    // here use the content tag.
    ui::View* content = cell->contentView().viewWithTag(type == kRealVoice ? kCollectionVoiceLabelTag
                                                                             : kCollectionContentTag);
    ui::View* mark = cell->contentView().viewWithTag(kCollectionMarkTag);
    ASSERT_TRUE(logo && content && mark) << type;
    // Measured before the switch, so the test needs no fixed position per kind and checks the
    // shift alone.
    const double contentX = content->frame().origin.x;
    applyCollectionEditLayout(*cell, true, false);
    // A second call in the same state must change nothing: the logo stays at 55, not 95, and the
    // content moves by 40, not 80.
    applyCollectionEditLayout(*cell, true, true);
    EXPECT_EQ(logo->frame().origin.x, 55) << type;
    EXPECT_EQ(content->frame().origin.x, contentX + 40) << type;
    EXPECT_FALSE(mark->isHidden());
    applyCollectionEditLayout(*cell, false, false);
    // Likewise on the way back: a repeated switch-off must leave the logo at 15, not push it on to
    // -25.
    applyCollectionEditLayout(*cell, false, false);
    EXPECT_EQ(logo->frame().origin.x, 15) << type;
    EXPECT_EQ(content->frame().origin.x, contentX) << type;
    EXPECT_TRUE(mark->isHidden());
  }
  // A file row moves its icon, name and size with the frame.
  auto file = collectionCellFor(table_, ofType(kRealFile));
  const double iconX = file->contentView().viewWithTag(kCollectionFileIconTag)->frame().origin.x;
  applyCollectionEditLayout(*file, true, false);
  EXPECT_EQ(file->contentView().viewWithTag(kCollectionFileIconTag)->frame().origin.x, iconX + 40);
}

TEST_F(CollectionCellsTest, AnUnknownKindIsAnEmptyRowEightyHigh) {
  // 5 stands for a kind without a row layout of its own, so the result is a plain cell with none
  // of the tagged views.
  auto m = ofType(5);
  auto cell = collectionCellFor(table_, m);
  EXPECT_STREQ(cell->className(), "UITableViewCell");
  EXPECT_EQ(cell->contentView().viewWithTag(kCollectionLogoTag), nullptr);
  applyCollectionEditLayout(*cell, true, false);  // nothing to move, no crash
  EXPECT_EQ(collectionRowHeight(*m), 80);
}

}  // namespace
}  // namespace favourites
