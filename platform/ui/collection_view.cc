/*
 * Lays items out in lines that flow along the scroll axis and keeps cells alive just for those in
 * view. Counts and sizes from the data source and delegate are turned into rectangles in
 * sections_, which are reused until modelValid_ is cleared or a reload rebuilds them. Each layout
 * pass brings the model up to date first, then the cells, then headers and footers; views that
 * scroll out wait in queues by reuse identifier. Cells pass their touches back here, and the
 * selection lives in selected_ rather than in the cells, so it outlasts recycling.
 */
#include "platform/ui/collection_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/touch.h"

namespace platform::ui {

// ---- Cell ------------------------------------------------------------------------------

CollectionViewCell::CollectionViewCell() {
  contentView_ = std::make_shared<View>();
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 puts it beneath the selected background and the content view.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // Above the plain background when there is one, yet still beneath the content view.
  if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
  // A new view must take on the present state at once, or it would show on a cell that is neither
  // selected nor highlighted.
  updateLook();
  setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  updateLook();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateLook();
}

void CollectionViewCell::updateLook() {
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::prepareForReuse() {
  // Clears what the last item left behind; updateVisible() sets the selection again for the item
  // the cell shows next.
  setSelected(false);
  setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
  const Rect b(0, 0, bounds().width(), bounds().height());
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

void CollectionViewCell::touchesBegan(const TouchList& /*touches*/) {
  // Works for a cell that is a direct subview of a collection view; anywhere else the touch is
  // ignored.
  if (auto* cv = dynamic_cast<CollectionView*>(superview())) cv->cellTouchBegan(*this);
}

void CollectionViewCell::touchesMoved(const TouchList& /*touches*/) {}

void CollectionViewCell::touchesEnded(const TouchList& touches) {
  auto* cv = dynamic_cast<CollectionView*>(superview());
  if (!cv || touches.empty()) return;
  // Counts as a tap when the first touch lifts inside the cell; lifting outside just ends the
  // highlight.
  cv->cellTouchEnded(*this, contains(bounds(), touches.front()->locationInView(this)));
}

void CollectionViewCell::touchesCancelled(const TouchList& /*touches*/) {
  if (auto* cv = dynamic_cast<CollectionView*>(superview())) cv->cellTouchEnded(*this, false);
}

// ---- Collection view ------------------------------------------------------------------

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame), layout_(std::move(layout)) {
  setAlwaysBounceVertical(true);
}

CollectionView::~CollectionView() = default;

void CollectionView::setLayout(CollectionViewFlowLayout layout) {
  layout_ = std::move(layout);
  // The cells go but selected_ stays, unlike in reloadData(): the items are the same and just
  // their places change.
  recycleAll();
  modelValid_ = false;
  setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> ds) {
  dataSource_ = std::move(ds);
  modelValid_ = false;
  setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> d) {
  // The base class gets its copy first, because the next line moves `d` away.
  ScrollView::setDelegate(d);
  delegate_ = std::move(d);
  // The delegate can supply sizes, insets and spacing, so a different one makes the computed
  // rectangles stale.
  modelValid_ = false;
  setNeedsLayout();
}

void CollectionView::registerClass(const std::string& reuseIdentifier, CellFactory factory) {
  cellFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerSupplementaryClass(const std::string& kind, const std::string& reuseIdentifier,
                                                ViewFactory factory) {
  // The same joined key names the reuse queue, so a header and a footer with equal identifiers
  // stay apart.
  viewFactories_[kind + "/" + reuseIdentifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                        IndexPath /*indexPath*/) {
  // A waiting cell is preferred to a new one. The result is null when nothing waits and no factory
  // is registered, or when the factory itself returns null.
  auto& q = cellQueues_[reuseIdentifier];
  if (!q.empty()) {
    auto cell = std::move(q.back());
    q.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto f = cellFactories_.find(reuseIdentifier);
  if (f == cellFactories_.end() || !f->second) {
    debugLog("CollectionView: no cell class registered for \"" + reuseIdentifier + "\"");
    return nullptr;
  }
  auto cell = f->second();
  // recycle() uses this name to find the queue; a cell without one is dropped instead of kept.
  if (cell) cell->reuseIdentifier_ = reuseIdentifier;
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, IndexPath /*indexPath*/) {
  const std::string key = kind + "/" + reuseIdentifier;
  auto& q = viewQueues_[key];
  if (!q.empty()) {
    auto v = std::move(q.back());
    q.pop_back();
    v->prepareForReuse();
    return v;
  }
  auto f = viewFactories_.find(key);
  if (f == viewFactories_.end() || !f->second) {
    debugLog("CollectionView: no " + kind + " class registered for \"" + reuseIdentifier + "\"");
    return nullptr;
  }
  auto v = f->second();
  // Holds the full key, kind included, because that is what recycling looks the queue up by.
  if (v) v->reuseIdentifier_ = key;
  return v;
}

// ---- Model --------------------------------------------------------------------------------

void CollectionView::ensureModel() {
  if (!modelValid_) buildModel();
}

void CollectionView::buildModel() {
  // Marked valid before the data source and delegate are called, so a query they make from inside
  // a callback reads the sections built so far instead of starting another build.
  modelValid_ = true;
  sections_.clear();
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  // A horizontal layout is built as a vertical one with the axes swapped,
  // then turned back.
  const bool across = horizontal();
  // For a horizontal layout a 100 x 50 item is handled here as 50 x 100, so the code below can
  // treat y as the scroll axis in both cases.
  auto turn = [across](Size sz) { return across ? Size{sz.height, sz.width} : sz; };
  auto turnInsets = [across](EdgeInsets in) {
    return across ? EdgeInsets{in.left, in.top, in.right, in.bottom} : in;
  };
  auto turnRect = [across](Rect r) { return across ? Rect(r.y(), r.x(), r.height(), r.width()) : r; };
  // The extent across the flow, which limits how much fits on a line.
  const double width = across ? bounds().height() : bounds().width();
  double y = 0;
  const std::size_t n = ds ? ds->numberOfSections(*this) : 0;
  for (std::size_t s = 0; s < n; ++s) {
    Section sec;
    sec.top = y;
    // Here and below the delegate's answer for the section wins, and no delegate or an empty
    // answer falls back to the layout's value.
    const Size header =
        turn((d ? d->referenceSizeForHeader(*this, s) : std::nullopt).value_or(layout_.headerReferenceSize));
    const Size footer =
        turn((d ? d->referenceSizeForFooter(*this, s) : std::nullopt).value_or(layout_.footerReferenceSize));
    const EdgeInsets in = turnInsets((d ? d->insetForSection(*this, s) : std::nullopt).value_or(layout_.sectionInset));
    const double lineGap = (d ? d->minimumLineSpacing(*this, s) : std::nullopt).value_or(layout_.minimumLineSpacing);
    const double itemGap =
        (d ? d->minimumInteritemSpacing(*this, s) : std::nullopt).value_or(layout_.minimumInteritemSpacing);
    // Headers and footers span the full width; just the height of the requested size counts.
    sec.header = Rect(0, y, width, std::max(0.0, header.height));
    y += sec.header.height() + in.top;
    const std::size_t count = ds->numberOfItems(*this, s);
    std::vector<Size> sizes(count);
    for (std::size_t i = 0; i < count; ++i) {
      Size sz = turn((d ? d->sizeForItem(*this, {s, i}) : std::nullopt).value_or(layout_.itemSize));
      // Negative and non-finite sizes become 0, so they cannot spoil the sums below. Such an item
      // keeps its index but gets no cell, as updateVisible() skips empty rectangles.
      sizes[i] = {std::isfinite(sz.width) ? std::max(0.0, sz.width) : 0,
                  std::isfinite(sz.height) ? std::max(0.0, sz.height) : 0};
    }
    sec.items.resize(count);
    const double avail = std::max(0.0, width - in.left - in.right);
    std::size_t i = 0;
    bool firstLine = true;
    while (i < count) {
      // Take items while they fit; a line always holds at least one.
      std::size_t end = i + 1;
      double used = sizes[i].width;
      // The 1e-9 lets a line that fits exactly survive rounding. With 320 available, a gap of 10
      // and items 90 wide, the line grows to 190 and 290; a fourth item would need 390, so three
      // are taken.
      while (end < count && used + itemGap + sizes[end].width <= avail + 1e-9) {
        used += itemGap + sizes[end].width;
        ++end;
      }
      const bool full = end < count;  // it broke because the next did not fit
      const std::size_t k = end - i;
      double lineHeight = 0;
      double widths = 0;
      for (std::size_t j = i; j < end; ++j) {
        lineHeight = std::max(lineHeight, sizes[j].height);
        widths += sizes[j].width;
      }
      if (!firstLine) y += lineGap;
      firstLine = false;
      // A full line is spread to reach both edges: three 90-wide items in 320 get (320 - 270) / 2
      // = 25 between them. The last line, or a line of one, keeps the minimum gap and starts at
      // the left.
      const double gap = full && k > 1 ? (avail - widths) / static_cast<double>(k - 1) : itemGap;
      double x = in.left;
      for (std::size_t j = i; j < end; ++j) {
        // Items lower than the tallest one are centred within the line.
        sec.items[j] = Rect(x, y + (lineHeight - sizes[j].height) / 2, sizes[j].width, sizes[j].height);
        x += sizes[j].width + gap;
      }
      // The item range is half open: `i` belongs to the line, `end` starts the next.
      sec.lines.push_back(Line{y, y + lineHeight, i, end});
      y += lineHeight;
      i = end;
    }
    y += in.bottom;
    sec.footer = Rect(0, y, width, std::max(0.0, footer.height));
    y += sec.footer.height();
    sec.bottom = y;
    // The rectangles are turned back to real coordinates, but top, bottom and the lines stay as
    // distances along the scroll axis. Code that compares them must use flowMin(), flowMax() or
    // the matching coordinate of a point.
    if (across) {
      sec.header = turnRect(sec.header);
      sec.footer = turnRect(sec.footer);
      for (Rect& item : sec.items) item = turnRect(item);
    }
    sections_.push_back(std::move(sec));
  }
  // The size across the flow equals that of the bounds here; layoutSubviews() relies on this to
  // notice a resize.
  setContentSize(turn({width, y}));
}

bool CollectionView::validPath(IndexPath p) const {
  // Looks at sections_ as it stands, so callers run ensureModel() first.
  return p.section < sections_.size() && p.row < sections_[p.section].items.size();
}

std::size_t CollectionView::numberOfSections() {
  ensureModel();
  return sections_.size();
}

std::size_t CollectionView::numberOfItemsInSection(std::size_t section) {
  ensureModel();
  return section < sections_.size() ? sections_[section].items.size() : 0;
}

Rect CollectionView::frameForItem(IndexPath p) {
  ensureModel();
  return validPath(p) ? sections_[p.section].items[p.row] : Rect::null();
}

Rect CollectionView::frameForHeader(std::size_t section) {
  ensureModel();
  return section < sections_.size() ? sections_[section].header : Rect::null();
}

// ---- Reuse and updates ---------------------------------------------------------------------

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell, IndexPath p) {
  // Forgetting the touched cell keeps a finger still down on it from selecting whatever item it
  // shows later.
  if (touched_ == cell.get()) touched_ = nullptr;
  cell->setHighlighted(false);
  cell->removeFromSuperview();
  if (!cell->reuseIdentifier().empty()) cellQueues_[cell->reuseIdentifier()].push_back(cell);
  if (auto d = delegate_.lock()) d->didEndDisplayingCell(*this, *cell, p);
}

void CollectionView::recycleAll() {
  // Moved out first, so a delegate called from recycle() finds visible_ already empty and cannot
  // disturb this loop.
  auto old = std::move(visible_);
  visible_.clear();
  for (auto& [p, c] : old) recycle(c, p);
  for (auto* group : {&headers_, &footers_}) {
    for (auto& [s, v] : *group) {
      v->removeFromSuperview();
      if (!v->reuseIdentifier().empty()) viewQueues_[v->reuseIdentifier()].push_back(v);
    }
    group->clear();
  }
}

void CollectionView::reloadData() {
  checkMainThread("CollectionView::reloadData");
  recycleAll();
  // Index paths may name other items after a reload, so the selection is not carried over.
  selected_.clear();
  buildModel();
  setNeedsLayout();
}

void CollectionView::reloadItems(const std::vector<IndexPath>& paths) {
  for (const IndexPath& p : paths) {
    auto it = visible_.find(p);
    if (it == visible_.end()) continue;
    // A copy that keeps the cell alive: recycle() takes a reference, and one into the map entry
    // would dangle after the erase.
    auto cell = it->second;
    visible_.erase(it);
    recycle(cell, p);
  }
  // Sizes are read again for all items, since one changed size can move those after it. The next
  // layout pass asks the data source for the recycled cells; the others just get new frames.
  buildModel();
  setNeedsLayout();
}

// These four ignore what they are told and reload everything, which also clears the selection and
// does not animate.
void CollectionView::insertItems(const std::vector<IndexPath>& /*paths*/) { reloadData(); }
void CollectionView::deleteItems(const std::vector<IndexPath>& /*paths*/) { reloadData(); }
void CollectionView::insertSections(const std::vector<std::size_t>& /*sections*/) { reloadData(); }
void CollectionView::deleteSections(const std::vector<std::size_t>& /*sections*/) { reloadData(); }

void CollectionView::reloadSections(const std::vector<std::size_t>& sections) {
  // Collected before any change, because reloadItems() erases from visible_.
  std::vector<IndexPath> paths;
  for (const auto& [p, c] : visible_)
    if (std::find(sections.begin(), sections.end(), p.section) != sections.end()) paths.push_back(p);
  reloadItems(paths);
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
  if (updates) updates();
  // Runs even if the updates reloaded already, so the model matches the data as it is once they
  // are all done.
  reloadData();
  // Queued on the main loop rather than called here, so the caller gets control back first.
  if (completion) dispatchAsyncMain([completion] { completion(true); });
}

// ---- Layout --------------------------------------------------------------------------------

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Scrolling moves the origin of the bounds and keeps the model; a change of size across the flow
  // alters how many items fit on a line and forces a rebuild. Existing cells are recycled before
  // that.
  if (modelValid_ && (horizontal() ? contentSize().height != bounds().height() : contentSize().width != bounds().width())) {
    recycleAll();
    modelValid_ = false;
  }
  ensureModel();
  updateVisible();
  updateSupplementary();
}

void CollectionView::updateVisible() {
  const Rect vis = bounds();
  std::vector<IndexPath> want;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    // A section that merely touches the edge of the visible area counts as outside.
    if (sec.bottom <= flowMin(vis) || sec.top >= flowMax(vis)) continue;
    // A binary search for the first line reaching into view; it needs line bottoms that do not
    // decrease through the section.
    auto line = std::partition_point(sec.lines.begin(), sec.lines.end(),
                                     [&](const Line& l) { return l.bottom <= flowMin(vis); });
    for (; line != sec.lines.end() && line->top < flowMax(vis); ++line)
      for (std::size_t i = line->first; i < line->end; ++i)
        if (intersects(sec.items[i], vis) && sec.items[i].width() > 0 && sec.items[i].height() > 0)
          want.push_back({s, i});
  }
  std::set<IndexPath> wanted(want.begin(), want.end());
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (wanted.count(it->first)) {
      // A cell that stays may still have moved, as when the model was rebuilt.
      it->second->setFrame(sections_[it->first.section].items[it->first.row]);
      ++it;
      continue;
    }
    auto cell = it->second;
    IndexPath p = it->first;
    it = visible_.erase(it);
    // Leaving cells are queued before the data source is asked for new ones, so it can reuse them
    // in this same pass.
    recycle(cell, p);
  }
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  for (const IndexPath& p : want) {
    if (visible_.count(p)) continue;
    std::shared_ptr<CollectionViewCell> cell = ds ? ds->cellForItem(*this, p) : nullptr;
    if (!cell || cell->superview() == this) {
      debugLog("CollectionView: no usable cell for item " + toString(p) + "; showing an empty one");
      cell = std::make_shared<CollectionViewCell>();
    }
    cell->setFrame(sections_[p.section].items[p.row]);
    // A dequeued cell comes back unselected, so the state is restored from selected_.
    cell->setSelected(selected_.count(p) > 0);
    // Goes to the bottom, which keeps cells under the headers and footers.
    insertSubview(cell, 0);
    // Recorded before the delegate hears of it, so indexPathForCell() already works in the
    // callback.
    visible_[p] = cell;
    if (d) d->willDisplayCell(*this, *cell, p);
  }
}

void CollectionView::updateSupplementary() {
  const Rect vis = bounds();
  auto ds = dataSource_.lock();
  auto sync = [&](std::map<std::size_t, std::shared_ptr<CollectionReusableView>>& views, bool header) {
    for (auto it = views.begin(); it != views.end();) {
      const std::size_t s = it->first;
      // Decided by the whole section, not by the header's own place, so a pinned header lives as
      // long as part of its section is in view.
      const bool keep =
          s < sections_.size() && sections_[s].top < flowMax(vis) && sections_[s].bottom > flowMin(vis);
      if (keep) {
        ++it;
        continue;
      }
      it->second->removeFromSuperview();
      if (!it->second->reuseIdentifier().empty()) viewQueues_[it->second->reuseIdentifier()].push_back(it->second);
      it = views.erase(it);
    }
    for (std::size_t s = 0; s < sections_.size(); ++s) {
      const Section& sec = sections_[s];
      Rect r = header ? sec.header : sec.footer;
      if ((horizontal() ? r.width() : r.height()) <= 0 || sec.top >= flowMax(vis) || sec.bottom <= flowMin(vis)) {
        continue;
      }
      // A pinned header follows the top edge until its section pushes it out. For a section from 0
      // to 500 with a header 40 high and no inset, scrolling to 200 puts it at 200, while
      // scrolling to 480 stops it at 460.
      if (header && layout_.sectionHeadersPinToVisibleBounds && !horizontal())
        r.origin.y = std::min(std::max(r.y(), vis.minY() + contentInset().top), sec.bottom - r.height());
      auto found = views.find(s);
      if (found == views.end()) {
        auto v =
            ds ? ds->viewForSupplementaryElement(
                     *this, header ? kCollectionElementKindSectionHeader : kCollectionElementKindSectionFooter, {s, 0})
               : nullptr;
        // Nothing is stored for a null answer, so the data source is asked again on the next pass.
        if (!v) continue;
        addSubview(v);
        found = views.emplace(s, v).first;
      }
      found->second->setFrame(r);
      bringSubviewToFront(found->second.get());
    }
  };
  sync(headers_, true);
  sync(footers_, false);
}

// ---- Queries -------------------------------------------------------------------------------

CollectionViewCell* CollectionView::cellForItem(IndexPath p) {
  // Pending changes are laid out first; an item out of view still gives null.
  layoutIfNeeded();
  auto it = visible_.find(p);
  return it == visible_.end() ? nullptr : it->second.get();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) {
  for (const auto& [p, c] : visible_)
    if (c.get() == cell) return p;
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
  ensureModel();
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    const double along = horizontal() ? point.x : point.y;
    // The bottom edge is excluded, so a point on the border of two sections belongs to the later
    // one.
    if (along < sec.top || along >= sec.bottom) continue;
    auto line =
        std::partition_point(sec.lines.begin(), sec.lines.end(), [&](const Line& l) { return l.bottom <= along; });
    // Past the last line lies the bottom inset or the footer, where there is no item.
    if (line == sec.lines.end()) return std::nullopt;
    for (std::size_t i = line->first; i < line->end; ++i)
      if (contains(sec.items[i], point)) return IndexPath{s, i};
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (const auto& [p, c] : visible_) out.push_back(p);
  return out;
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() {
  layoutIfNeeded();
  std::vector<CollectionViewCell*> out;
  for (const auto& [p, c] : visible_) out.push_back(c.get());
  return out;
}

void CollectionView::scrollToItem(IndexPath p, unsigned position, bool animated) {
  ensureModel();
  if (!validPath(p)) {
    debugLog("CollectionView::scrollToItem: no item " + toString(p));
    return;
  }
  const Rect r = sections_[p.section].items[p.row];
  const double h = bounds().height();
  const EdgeInsets in = contentInset();
  double y = contentOffset().y;
  // When several flags are set, top wins over centred and centred over bottom. With none of them
  // the offset is just brought into range; the horizontal offset is left alone.
  if (position & kCollectionScrollTop)
    y = r.minY() - in.top;
  else if (position & kCollectionScrollCenteredVertically)
    y = r.midY() - in.top - (h - in.top - in.bottom) / 2;
  else if (position & kCollectionScrollBottom)
    y = r.maxY() - h + in.bottom;
  const double lo = -in.top;
  // With a content height of 1100, a view of 400 and no insets, `hi` is 700, so centring an item
  // from 900 to 1000 asks for 750 and gets 700. Short content would put `hi` below `lo`, which
  // std::clamp does not allow, hence the max.
  const double hi = std::max(contentSize().height + in.bottom - h, lo);
  setContentOffset({contentOffset().x, std::clamp(y, lo, hi)}, animated);
}

// ---- Selection -----------------------------------------------------------------------------

void CollectionView::selectItem(IndexPath p, bool /*animated*/, unsigned position) {
  ensureModel();
  if (!validPath(p)) return;
  // In single mode the former selection goes first. Changes made here are not reported to the
  // delegate's select and deselect callbacks, unlike a tap.
  if (!allowsMultiple_) {
    for (const IndexPath& o : selected_)
      if (auto it = visible_.find(o); it != visible_.end()) it->second->setSelected(false);
    selected_.clear();
  }
  selected_.insert(p);
  // An item out of view has no cell to change; it picks the state up from selected_ when it
  // appears.
  if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(true);
  if (position != kCollectionScrollNone) scrollToItem(p, position, false);
}

void CollectionView::deselectItem(IndexPath p, bool /*animated*/) {
  selected_.erase(p);
  if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
  // selected_ is an ordered set, so the paths come out in ascending order and without duplicates.
  return std::vector<IndexPath>(selected_.begin(), selected_.end());
}

void CollectionView::cellTouchBegan(CollectionViewCell& cell) {
  touched_ = &cell;
  auto p = indexPathForCell(&cell);
  if (!p || !allowsSelection_) return;
  auto d = delegate_.lock();
  if (!d || d->shouldHighlightItem(*this, *p)) cell.setHighlighted(true);
}

void CollectionView::cellTouchEnded(CollectionViewCell& cell, bool tapped) {
  // Holds the view for the whole call, as a delegate callback could release its last other owner.
  std::shared_ptr<View> keep = weak_from_this().lock();
  cell.setHighlighted(false);
  // Differs if the cell was recycled during the touch or another cell was touched since; neither
  // counts as a tap.
  if (touched_ != &cell) tapped = false;
  touched_ = nullptr;
  auto p = indexPathForCell(&cell);
  if (!tapped || !p || !allowsSelection_) return;
  auto d = delegate_.lock();
  // With multiple selection a second tap takes the item out again, without asking
  // shouldSelectItem().
  if (allowsMultiple_ && selected_.count(*p)) {
    deselectItem(*p, false);
    if (d) d->didDeselectItem(*this, *p);
    return;
  }
  // Asked before anything changes, so a refusal leaves the former selection intact.
  if (d && !d->shouldSelectItem(*this, *p)) return;
  if (!allowsMultiple_) {
    // Iterates over a copy, because deselectItem() erases from selected_.
    std::set<IndexPath> others = selected_;
    for (const IndexPath& o : others)
      if (o != *p) {
        deselectItem(o, false);
        if (d) d->didDeselectItem(*this, o);
      }
  }
  // Updated before the callback, so the delegate sees the new selection. Tapping the selected item
  // again in single mode keeps it selected and reports it once more.
  selected_.insert(*p);
  cell.setSelected(true);
  if (d) d->didSelectItem(*this, *p);
}

}  // namespace platform::ui
