// Table views: sections of rows in one column, scrolled by a scroll view.
//
// reloadData asks the height of every row (the phone does; its callers rely
// on it), keeping running totals per section, and lays out only the rows
// whose rectangles meet the visible bounds: scrolling costs the rows that
// enter and leave, not the table's length. A row that leaves goes to its
// reuse queue (with didEndDisplaying); one that enters is asked of the data
// source (then willDisplay). Cells made without a reuse identifier are never
// reused.
//
// Header and footer heights: the delegate's answer; otherwise plain
// tables give 22 to a section with a title or a view and 0 to one without,
// grouped tables 0. An update whose row or section counts do not add up is
// logged as an error and followed by a full reload. A horizontal swipe
// on an editable row reveals its actions; tapping one runs it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"
#include "platform/ui/scroll_view.h"

namespace platform::ui {

class Button;
class GestureRecognizerDelegate;
class ImageView;
class Label;
class SwipeGestureRecognizer;
class TableView;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };
// Accepted for the phone's signatures; updates complete at once.
enum class TableViewRowAnimation {
  Fade = 0,
  Right = 1,
  Left = 2,
  Top = 3,
  Bottom = 4,
  None = 5,
  Middle = 6,
  Automatic = 100
};

inline constexpr double kDefaultRowHeight = 44;
// A row height (from the delegate or rowHeight) that the row's constraints
// decide: see estimatedRowHeight.
inline constexpr double kAutomaticRowHeight = -1;
inline constexpr double kPlainTitleHeaderHeight = 22;

// One button revealed by a swipe.
struct TableViewRowAction {
  enum class Style { Default = 0, Normal = 1 };  // Default is the red (destructive) look
  std::string title;
  Style style = Style::Default;
  std::optional<Color> backgroundColor;
  std::function<void(const TableViewRowAction& action, IndexPath indexPath)> handler;
};

class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");
  ~TableViewCell() override;
  const char* className() const override { return "UITableViewCell"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  TableViewCellStyle style() const { return style_; }

  // Subviews go into the content view, which the cell indents and narrows
  // for the accessory.
  View& contentView() { return *contentView_; }
  const std::shared_ptr<View>& contentViewPtr() const { return contentView_; }
  Label& textLabel();
  // The default style shows none.
  Label& detailTextLabel();
  ImageView& imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // A light grey view by default.
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  bool isHighlighted() const { return highlighted_; }
  // Hooks for subclasses (call the base).
  virtual void setSelected(bool selected, bool animated);
  virtual void setHighlighted(bool highlighted, bool animated);
  // Called when the cell is dequeued for another row; the default clears
  // the selection, highlight and swipe state only.
  virtual void prepareForReuse();

  int indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(int level);
  double indentationWidth() const { return indentationWidth_; }
  void setIndentationWidth(double width);
  // Left 15 by default.
  const EdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets);
  const EdgeInsets& layoutMargins() const { return layoutMargins_; }
  void setLayoutMargins(const EdgeInsets& insets) { layoutMargins_ = insets; }
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated);

  // The revealed swipe actions' buttons (empty while closed).
  const std::vector<std::shared_ptr<Button>>& swipeActionButtons() const { return actionButtons_; }
  bool isShowingSwipeActions() const { return !actionButtons_.empty(); }

  // The table the cell is in, or null.
  TableView* tableView() const;

  void layoutSubviews() override;
  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;
  void touchesCancelled(const TouchList& touches) override;

 private:
  friend class TableView;
  class Glyph;
  void showSwipeActions(const std::vector<TableViewRowAction>& actions);
  void hideSwipeActions();
  double accessoryWidth() const;
  void updateSelectionLook();

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::optional<IndexPath> lastRow_;  // the row the data source last filled it for
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<Glyph> accessoryGlyph_;
  std::shared_ptr<Glyph> editGlyph_;
  std::shared_ptr<View> separator_;
  std::shared_ptr<View> actionsView_;
  std::vector<std::shared_ptr<Button>> actionButtons_;
  double actionsWidth_ = 0;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  bool multiSelectEditing_ = false;
  int indentationLevel_ = 0;
  double indentationWidth_ = 10;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  EdgeInsets layoutMargins_{8, 8, 8, 8};
  Point touchStart_;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual std::size_t numberOfSections(TableView& /*table*/) { return 1; }
  virtual std::size_t numberOfRows(TableView& table, std::size_t section) = 0;
  // Null is an error: the table logs it and shows an empty cell.
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) = 0;
  virtual std::optional<std::string> titleForHeader(TableView& /*table*/, std::size_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForFooter(TableView& /*table*/, std::size_t /*section*/) {
    return std::nullopt;
  }
  // The section index strip along the right edge (empty: none).
  virtual std::vector<std::string> sectionIndexTitles(TableView& /*table*/) { return {}; }
  virtual std::size_t sectionForSectionIndexTitle(TableView& /*table*/, const std::string& /*title*/,
                                                  std::size_t index) {
    return index;
  }
  // Rows are not editable unless the data source says so.
  virtual bool canEditRow(TableView& /*table*/, IndexPath /*indexPath*/) { return false; }
  virtual void commitEditingStyle(TableView& /*table*/, TableViewCellEditingStyle /*style*/, IndexPath /*indexPath*/) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual double heightForRow(TableView& table, IndexPath indexPath);
  // Unanswered (nullopt): the defaults above.
  virtual std::optional<double> heightForHeader(TableView& /*table*/, std::size_t /*section*/) { return std::nullopt; }
  virtual std::optional<double> heightForFooter(TableView& /*table*/, std::size_t /*section*/) { return std::nullopt; }
  virtual std::shared_ptr<View> viewForHeader(TableView& /*table*/, std::size_t /*section*/) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooter(TableView& /*table*/, std::size_t /*section*/) { return nullptr; }
  virtual void willDisplayCell(TableView& /*table*/, TableViewCell& /*cell*/, IndexPath /*indexPath*/) {}
  virtual void didEndDisplayingCell(TableView& /*table*/, TableViewCell& /*cell*/, IndexPath /*indexPath*/) {}
  virtual bool shouldHighlightRow(TableView& /*table*/, IndexPath /*indexPath*/) { return true; }
  // The row to select instead (nullopt: none).
  virtual std::optional<IndexPath> willSelectRow(TableView& /*table*/, IndexPath indexPath) { return indexPath; }
  virtual void didSelectRow(TableView& /*table*/, IndexPath /*indexPath*/) {}
  virtual std::optional<IndexPath> willDeselectRow(TableView& /*table*/, IndexPath indexPath) { return indexPath; }
  virtual void didDeselectRow(TableView& /*table*/, IndexPath /*indexPath*/) {}
  virtual TableViewCellEditingStyle editingStyleForRow(TableView& /*table*/, IndexPath /*indexPath*/) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string titleForDeleteConfirmationButton(TableView& /*table*/, IndexPath /*indexPath*/) {
    return "Delete";
  }
  // The swipe actions; empty gives one delete button that commits the
  // delete editing style.
  virtual std::vector<TableViewRowAction> editActionsForRow(TableView& /*table*/, IndexPath /*indexPath*/) {
    return {};
  }
  virtual int indentationLevelForRow(TableView& /*table*/, IndexPath /*indexPath*/) { return 0; }
  virtual void accessoryButtonTapped(TableView& /*table*/, IndexPath /*indexPath*/) {}
};

class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

  explicit TableView(TableViewStyle style = TableViewStyle::Plain);
  TableView(const Rect& frame, TableViewStyle style);
  ~TableView() override;
  const char* className() const override { return "UITableView"; }

  TableViewStyle style() const { return style_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  // Also the scroll view delegate.
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; }
  // Self-sizing rows: a row of kAutomaticRowHeight is as high as its cell's
  // content view needs at the table's width (the data source's cell for it,
  // laid out and measured, then queued for reuse). The height is kept per
  // row until that row or the table reloads, or the width changes; until the
  // table has a width such rows take this estimate (0: the default height).
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
  // Off by default. On: an update (insert, delete, reload of rows or
  // sections) asks the heights of only the rows it inserts or reloads, and
  // the other rows keep the heights they were measured at, so appending to a
  // long table costs the new row, not the table. A data source turning it on
  // reloads every row whose height may have changed. reloadData and a new
  // width ask every row again; self-sizing rows are always asked as above.
  bool keepsRowHeightsOnUpdates() const { return keepsRowHeights_; }
  void setKeepsRowHeightsOnUpdates(bool keep) { keepsRowHeights_ = keep; }

  // ---- Data --------------------------------------------------------------
  // Recycles every visible cell, asks the counts and every row height now;
  // the visible rows are built at the next layout.
  void reloadData();
  std::size_t numberOfSections();
  std::size_t numberOfRowsInSection(std::size_t section);

  // ---- Reuse ---------------------------------------------------------------
  // After registering, dequeue always answers a cell.
  void registerClass(const std::string& reuseIdentifier, CellFactory factory);
  // A queued cell (prepared for reuse; while a table of self-sizing rows
  // asks for a row's cell, the one that last showed that row if it is
  // queued), a new one from the registered factory, or null.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);

  // ---- Queries (after a layout pass) ------------------------------------
  // Null when the row is off screen.
  TableViewCell* cellForRow(IndexPath indexPath);
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell);
  // `point` in the table's (content) coordinates.
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::vector<TableViewCell*> visibleCells();
  // Content coordinates; a null rectangle for a path out of range.
  Rect rectForRow(IndexPath indexPath);
  Rect rectForSection(std::size_t section);
  Rect rectForHeaderInSection(std::size_t section);
  Rect rectForFooterInSection(std::size_t section);
  // The header or footer view shown now, or null.
  View* headerViewForSection(std::size_t section);

  // ---- Updates -------------------------------------------------------------
  void beginUpdates();
  void endUpdates();
  void insertRows(const std::vector<IndexPath>& paths,
                  TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
  void deleteRows(const std::vector<IndexPath>& paths,
                  TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
  // Rebuilds the rows that are on screen; off-screen ones build nothing.
  void reloadRows(const std::vector<IndexPath>& paths,
                  TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
  void insertSections(const std::vector<std::size_t>& sections,
                      TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
  void deleteSections(const std::vector<std::size_t>& sections,
                      TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
  void reloadSections(const std::vector<std::size_t>& sections,
                      TableViewRowAnimation animation = TableViewRowAnimation::Automatic);

  // ---- Scrolling -----------------------------------------------------------
  // The offset is clamped to [−inset.top, max(content + inset.bottom −
  // height, −inset.top)]. A path out of range is logged and ignored.
  void scrollToRow(IndexPath indexPath, TableViewScrollPosition position, bool animated);

  // ---- Selection -----------------------------------------------------------
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
  bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
  void setAllowsMultipleSelectionDuringEditing(bool on);
  // From code: no delegate calls.
  void selectRow(IndexPath indexPath, bool animated, TableViewScrollPosition position);
  void deselectRow(IndexPath indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;

  // ---- Editing -------------------------------------------------------------
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated);
  // The row whose swipe actions are showing.
  std::optional<IndexPath> rowShowingSwipeActions() const { return swipedRow_; }
  // Reveals the row's actions as a swipe would; false when it has none.
  bool showSwipeActions(IndexPath indexPath);
  void hideSwipeActions();

  // ---- Table-wide views and look -----------------------------------------
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s);
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color c);
  const std::optional<EdgeInsets>& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(std::optional<EdgeInsets> insets);
  // The section index strip, when the data source gives titles.
  View* sectionIndexView() const;

  void layoutSubviews() override;
  View* hitTest(Point point) override;
  void touchesBegan(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;

 protected:
  void contentOffsetDidChange() override;

 private:
  friend class TableViewCell;
  class IndexStrip;
  struct Section {
    double top = 0;  // the header's top, in content coordinates
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowTops;  // running totals from the first row; rows + 1 entries
    std::vector<double> rowHeights;  // each row's height as added up
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    double rowsHeight() const { return rowTops.empty() ? 0 : rowTops.back(); }
    double bottom() const { return top + headerHeight + rowsHeight() + footerHeight; }
  };
  struct Update {
    std::set<std::size_t> insertedSections, deletedSections, reloadedSections;
    std::set<IndexPath> insertedRows, deletedRows, reloadedRows;
    bool empty() const;
  };

  // Heights an update keeps, by new section and row: NaN where the row is
  // asked (an empty list: every row of that section).
  using KeptHeights = std::vector<std::vector<double>>;
  void ensureModel();
  void buildModel(const KeptHeights* kept = nullptr);
  Section measureSection(std::size_t s, double top, TableViewDataSource* ds, TableViewDelegate* d,
                         const std::vector<double>* kept);
  void measureSectionEnds(Section& sec, std::size_t s, TableViewDataSource* ds, TableViewDelegate* d);
  double askRowHeight(IndexPath p, TableViewDataSource* ds, TableViewDelegate* d);
  void updateIndexStrip(TableViewDataSource* ds);
  void insertKeptRows(const std::map<std::size_t, std::vector<std::size_t>>& insertedRows);
  void relayoutSectionsFrom(std::size_t first);
  double contentHeightFromModel() const;
  bool validPath(IndexPath p) const;
  void recycle(const std::shared_ptr<TableViewCell>& cell, IndexPath p, bool notify);
  void recycleAll();
  void updateVisibleCells();
  void updateSupplementaryViews();
  std::shared_ptr<View> makeTitleView(const std::string& title, bool header) const;
  void applyUpdate(Update& u);
  void endUpdatesNow();
  void cellTouchBegan(TableViewCell& cell);
  void cellTouchEnded(TableViewCell& cell, bool tapped);
  void cellEditControlTapped(TableViewCell& cell);
  void userSelect(IndexPath p);
  void userDeselect(IndexPath p);
  void handleSwipe();
  void performSwipeAction(std::size_t index);
  void configureCell(TableViewCell& cell, IndexPath p);
  double automaticRowHeight(IndexPath p, TableViewDataSource* ds);
  // Asks the data source for row p's cell (with self-sizing rows, dequeue
  // prefers the cell that last showed p).
  std::shared_ptr<TableViewCell> askCell(TableViewDataSource& ds, IndexPath p);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = kDefaultRowHeight;
  double estimatedRowHeight_ = 0;
  std::map<IndexPath, double> fittedHeights_;  // self-sizing rows measured at fittedWidth_
  double fittedWidth_ = -1;
  bool automaticRows_ = false;  // the model holds self-sizing rows
  bool keepsRowHeights_ = false;
  double modelWidth_ = -1;  // the width the model's rows were measured at
  bool modelValid_ = false;
  std::vector<Section> sections_;
  double tableHeaderHeight_ = 0;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<std::size_t, std::shared_ptr<View>> headerViews_;
  std::map<std::size_t, std::shared_ptr<View>> footerViews_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuseQueues_;
  std::map<std::string, CellFactory> factories_;
  std::optional<IndexPath> askingRow_;  // the row cellForRow is being asked for
  std::set<IndexPath> selected_;
  int updateDepth_ = 0;
  Update pending_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool allowsMultipleSelectionDuringEditing_ = false;
  bool editing_ = false;
  std::optional<IndexPath> swipedRow_;
  std::vector<TableViewRowAction> swipeActions_;
  std::shared_ptr<SwipeGestureRecognizer> swipe_;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<IndexStrip> indexStrip_;
  std::shared_ptr<GestureRecognizerDelegate> stripGuard_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb255(200, 199, 204);
  std::optional<EdgeInsets> separatorInset_;
  TableViewCell* touchedCell_ = nullptr;
};

}  // namespace platform::ui
