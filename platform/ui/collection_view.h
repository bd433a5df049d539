// Collection views with a flow layout, vertical unless the layout says
// horizontal: items fill lines from the
// left and a line breaks when the next item does not fit in the width
// between the section insets. In a full line (one that broke) the spare
// width is spread between the items; other lines keep the minimum spacing
// from the left inset, so a line holding one item sits at the left inset.
// Items are centred vertically in their line. Only the items whose
// frames meet the visible bounds are built; cells are reused by identifier.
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

class CollectionView;

inline constexpr char kCollectionElementKindSectionHeader[] = "UICollectionElementKindSectionHeader";
inline constexpr char kCollectionElementKindSectionFooter[] = "UICollectionElementKindSectionFooter";

class CollectionReusableView : public View {
 public:
  using View::View;
  const char* className() const override { return "UICollectionReusableView"; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  virtual void prepareForReuse() {}

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
 public:
  CollectionViewCell();
  const char* className() const override { return "UICollectionViewCell"; }
  View& contentView() { return *contentView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  void setSelectedBackgroundView(std::shared_ptr<View> view);
  bool isSelected() const { return selected_; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setSelected(bool selected);
  virtual void setHighlighted(bool highlighted);
  void prepareForReuse() override;

  void layoutSubviews() override;
  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;
  void touchesCancelled(const TouchList& touches) override;

 private:
  void updateLook();
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

enum class CollectionScrollDirection { Vertical, Horizontal };

struct CollectionViewFlowLayout {
  // Horizontal: items fill columns from the top and the content grows to
  // the right (the vertical rules with the axes swapped; line spacing is
  // then between columns).
  CollectionScrollDirection scrollDirection = CollectionScrollDirection::Vertical;
  Size itemSize{50, 50};
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;
  Size headerReferenceSize;
  Size footerReferenceSize;
  bool sectionHeadersPinToVisibleBounds = false;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual std::size_t numberOfSections(CollectionView& /*view*/) { return 1; }
  virtual std::size_t numberOfItems(CollectionView& view, std::size_t section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, IndexPath indexPath) = 0;
  // Headers and footers (kind is one of the kCollectionElementKind…).
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& /*view*/,
                                                                              const std::string& /*kind*/,
                                                                              IndexPath /*indexPath*/) {
    return nullptr;
  }
};

// The layout questions answer nullopt to use the layout's own values.
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<Size> sizeForItem(CollectionView& /*view*/, IndexPath /*indexPath*/) { return std::nullopt; }
  virtual std::optional<EdgeInsets> insetForSection(CollectionView& /*view*/, std::size_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> minimumLineSpacing(CollectionView& /*view*/, std::size_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<double> minimumInteritemSpacing(CollectionView& /*view*/, std::size_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForHeader(CollectionView& /*view*/, std::size_t /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForFooter(CollectionView& /*view*/, std::size_t /*section*/) {
    return std::nullopt;
  }
  virtual bool shouldHighlightItem(CollectionView& /*view*/, IndexPath /*indexPath*/) { return true; }
  virtual bool shouldSelectItem(CollectionView& /*view*/, IndexPath /*indexPath*/) { return true; }
  virtual void didSelectItem(CollectionView& /*view*/, IndexPath /*indexPath*/) {}
  virtual void didDeselectItem(CollectionView& /*view*/, IndexPath /*indexPath*/) {}
  virtual void willDisplayCell(CollectionView& /*view*/, CollectionViewCell& /*cell*/, IndexPath /*indexPath*/) {}
  virtual void didEndDisplayingCell(CollectionView& /*view*/, CollectionViewCell& /*cell*/, IndexPath /*indexPath*/) {}
};

// The phone's bits.
enum CollectionViewScrollPosition : unsigned {
  kCollectionScrollNone = 0,
  kCollectionScrollTop = 1 << 0,
  kCollectionScrollCenteredVertically = 1 << 1,
  kCollectionScrollBottom = 1 << 2,
};

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  CollectionView(const Rect& frame, CollectionViewFlowLayout layout);
  ~CollectionView() override;
  const char* className() const override { return "UICollectionView"; }

  const CollectionViewFlowLayout& layout() const { return layout_; }
  void setLayout(CollectionViewFlowLayout layout);
  void setDataSource(std::weak_ptr<CollectionViewDataSource> ds);
  // Also the scroll view delegate.
  void setDelegate(std::weak_ptr<CollectionViewDelegate> d);

  void registerClass(const std::string& reuseIdentifier, CellFactory factory);
  void registerSupplementaryClass(const std::string& kind, const std::string& reuseIdentifier, ViewFactory factory);
  // A queued cell (prepared for reuse), else a new one from the registered
  // factory; null (logged) for an unregistered identifier.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                           const std::string& reuseIdentifier,
                                                                           IndexPath indexPath);

  void reloadData();
  // Visible ones are rebuilt; off-screen ones build nothing.
  void reloadItems(const std::vector<IndexPath>& paths);
  // Counts are asked again and the visible items rebuilt.
  void insertItems(const std::vector<IndexPath>& paths);
  void deleteItems(const std::vector<IndexPath>& paths);
  void insertSections(const std::vector<std::size_t>& sections);
  void deleteSections(const std::vector<std::size_t>& sections);
  void reloadSections(const std::vector<std::size_t>& sections);
  void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);

  std::size_t numberOfSections();
  std::size_t numberOfItemsInSection(std::size_t section);
  // Content coordinates; null when out of range.
  Rect frameForItem(IndexPath indexPath);
  Rect frameForHeader(std::size_t section);
  CollectionViewCell* cellForItem(IndexPath indexPath);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell);
  std::optional<IndexPath> indexPathForItemAtPoint(Point point);
  std::vector<IndexPath> indexPathsForVisibleItems();
  std::vector<CollectionViewCell*> visibleCells();
  void scrollToItem(IndexPath indexPath, unsigned position, bool animated);

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsMultipleSelection() const { return allowsMultiple_; }
  void setAllowsMultipleSelection(bool on) { allowsMultiple_ = on; }
  void selectItem(IndexPath indexPath, bool animated, unsigned position);
  void deselectItem(IndexPath indexPath, bool animated);
  std::vector<IndexPath> indexPathsForSelectedItems() const;

  void layoutSubviews() override;

 private:
  friend class CollectionViewCell;
  struct Line {
    double top = 0;
    double bottom = 0;
    std::size_t first = 0;  // item indices in the section
    std::size_t end = 0;
  };
  struct Section {
    Rect header;
    Rect footer;
    std::vector<Rect> items;
    std::vector<Line> lines;
    double top = 0;
    double bottom = 0;
  };

  void ensureModel();
  void buildModel();
  void recycleAll();
  void recycle(const std::shared_ptr<CollectionViewCell>& cell, IndexPath p);
  void updateVisible();
  void updateSupplementary();
  void cellTouchBegan(CollectionViewCell& cell);
  void cellTouchEnded(CollectionViewCell& cell, bool tapped);
  bool validPath(IndexPath p) const;
  bool horizontal() const { return layout_.scrollDirection == CollectionScrollDirection::Horizontal; }
  // The visible bounds along the direction the content flows.
  double flowMin(const Rect& r) const { return horizontal() ? r.minX() : r.minY(); }
  double flowMax(const Rect& r) const { return horizontal() ? r.maxX() : r.maxY(); }

  CollectionViewFlowLayout layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  bool modelValid_ = false;
  std::vector<Section> sections_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  std::map<std::size_t, std::shared_ptr<CollectionReusableView>> headers_;
  std::map<std::size_t, std::shared_ptr<CollectionReusableView>> footers_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> cellQueues_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> viewQueues_;
  std::map<std::string, CellFactory> cellFactories_;
  std::map<std::string, ViewFactory> viewFactories_;  // keyed by kind + "/" + identifier
  std::set<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultiple_ = false;
  CollectionViewCell* touched_ = nullptr;
};

}  // namespace platform::ui
