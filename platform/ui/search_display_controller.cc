/*
 * Binds a search bar to a screen by putting a forwarding proxy in the bar's delegate slot and
 * driving a results table from what the proxy hears. Bar events reach the earlier delegate first,
 * then setActive or textChanged, which show, reload or hide the table. Two flags carry the state:
 * active_ for the search and showing_ for the table, and text changes are ignored unless active_
 * is set. A registry keyed by contents controller lets navigation code find searches and adjust
 * the navigation bar.
 */
#include "platform/ui/search_display_controller.h"

#include <algorithm>
#include <map>

#include "platform/runloop.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

namespace {
// Allocated once and never freed, so a controller destroyed during process exit still finds a live
// map. Entries are raw pointers that own nothing; the destructor takes its own entry out.
std::map<const ViewController*, SearchDisplayController*>& registry() {
  static auto* map = new std::map<const ViewController*, SearchDisplayController*>();
  return *map;
}
constexpr double kNoResultsTop = 100;
constexpr double kNoResultsHeight = 30;
}  // namespace

// Stands between the bar and the screen's bar delegate: forwards first, then
// lets the controller act.
class SearchDisplayController::BarDelegate : public SearchBarDelegate {
 public:
  explicit BarDelegate(SearchDisplayController* owner) : owner_(owner) {}
  SearchDisplayController* owner_;

  // Null once the owner is gone or the earlier delegate has died; the yes/no methods then answer
  // true, so the bar behaves as if it had no delegate.
  std::shared_ptr<SearchBarDelegate> next() const { return owner_ ? owner_->barDelegate_.lock() : nullptr; }

  bool searchBarShouldBeginEditing(SearchBar& bar) override {
    auto d = next();
    return !d || d->searchBarShouldBeginEditing(bar);
  }
  void searchBarTextDidBeginEditing(SearchBar& bar) override {
    if (auto d = next()) d->searchBarTextDidBeginEditing(bar);
    if (owner_ && !owner_->active_) owner_->setActive(true, true);
  }
  bool searchBarShouldEndEditing(SearchBar& bar) override {
    auto d = next();
    return !d || d->searchBarShouldEndEditing(bar);
  }
  void searchBarTextDidEndEditing(SearchBar& bar) override {
    if (auto d = next()) d->searchBarTextDidEndEditing(bar);
  }
  bool shouldChangeTextInRange(SearchBar& bar, TextRange range, const std::string& text) override {
    auto d = next();
    return !d || d->shouldChangeTextInRange(bar, range, text);
  }
  void textDidChange(SearchBar& bar, const std::string& text) override {
    if (auto d = next()) d->textDidChange(bar, text);
    // owner_ is tested again after the forwarded call, since that call may destroy the controller,
    // whose destructor nulls owner_.
    if (owner_) owner_->textChanged(text);
  }
  void searchButtonClicked(SearchBar& bar) override {
    if (auto d = next()) d->searchButtonClicked(bar);
  }
  void cancelButtonClicked(SearchBar& bar) override {
    if (auto d = next()) d->cancelButtonClicked(bar);
    if (owner_) owner_->setActive(false, true);
  }
};

std::shared_ptr<SearchDisplayController> SearchDisplayController::create(std::shared_ptr<SearchBar> bar,
                                                                         ViewController& contents) {
  return std::shared_ptr<SearchDisplayController>(new SearchDisplayController(std::move(bar), contents));
}

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> bar, ViewController& contents)
    : bar_(std::move(bar)), contents_(&contents) {
  checkMainThread("SearchDisplayController");
  table_ = std::make_shared<TableView>(TableViewStyle::Plain);
  table_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  // The bar's present delegate has to be read before the proxy replaces it, or the proxy would
  // forward to itself.
  barDelegate_ = bar_->delegate();
  proxy_ = std::make_shared<BarDelegate>(this);
  bar_->setDelegate(proxy_);
  registry()[contents_] = this;
}

// The proxy can outlive the controller, so its back pointer is cut first. The bar gets its earlier
// delegate back only if the proxy is still installed; a delegate set later by someone else stays.
SearchDisplayController::~SearchDisplayController() {
  proxy_->owner_ = nullptr;
  if (bar_->delegate() == proxy_) bar_->setDelegate(barDelegate_);
  auto it = registry().find(contents_);
  // A newer controller for the same screen overwrites the entry, so an older one dying afterwards
  // must leave it alone.
  if (it != registry().end() && it->second == this) registry().erase(it);
  table_->removeFromSuperview();
}

SearchDisplayController* SearchDisplayController::forContentsController(const ViewController* contents) {
  auto it = registry().find(contents);
  return it == registry().end() ? nullptr : it->second;
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> ds) {
  table_->setDataSource(std::move(ds));
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> d) {
  table_->setDelegate(std::move(d));
}

void SearchDisplayController::setActive(bool active, bool animated) {
  if (active == active_) return;
  // Keeps the controller alive through delegate calls that may drop it.
  auto self = weak_from_this().lock();
  auto d = delegate_.lock();
  NavigationController* nav = contents_->navigationController();
  if (active) {
    if (d) d->searchDisplayControllerWillBeginSearch(*this);
    active_ = true;
    bar_->setShowsCancelButton(true, animated);
    if (nav) {
      // Read before the bar is hidden, because deactivation and navigationWillShow both restore
      // this value.
      navBarWasHidden_ = nav->isNavigationBarHidden();
      nav->setNavigationBarHidden(true, animated);
    }
    // Text already in the bar when the search starts gets its table at once, with no typing
    // needed.
    if (!bar_->text().empty()) showResults();
    if (d) d->searchDisplayControllerDidBeginSearch(*this);
    return;
  }
  if (d) d->searchDisplayControllerWillEndSearch(*this);
  // Runs before the text is cleared, so the textChanged("") that clearing may cause finds showing_
  // false and hides nothing twice.
  hideResults();
  // Cleared while still active, so the screen hears the empty text first.
  if (!bar_->text().empty()) bar_->setText("");
  active_ = false;
  bar_->resignFirstResponder();
  bar_->setShowsCancelButton(false, animated);
  if (nav) nav->setNavigationBarHidden(navBarWasHidden_, animated);
  if (d) d->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::navigationWillShow(NavigationController& nav, const ViewController& shown,
                                                 bool animated) {
  for (const auto& [contents, search] : registry()) {
    if (!search->active_ || contents->navigationController() != &nav) continue;
    // With search on screen A and the bar visible beforehand, pushing B passes false and the bar
    // shows; going back to A passes true and it hides again.
    nav.setNavigationBarHidden(contents == &shown || search->navBarWasHidden_, animated);
  }
}

void SearchDisplayController::textChanged(const std::string& text) {
  if (!active_) return;
  if (text.empty()) {
    hideResults();
    return;
  }
  // Taken before showResults sets showing_, so typing "a" into an empty bar loads the table once,
  // and only the next change, say "ab", asks the delegate about reloading.
  const bool wasShowing = showing_;
  if (!wasShowing) showResults();
  auto d = delegate_.lock();
  // A newly shown table loads its rows anyway.
  if (wasShowing && (!d || d->shouldReloadTableForSearchString(*this, text))) reloadResults();
}

void SearchDisplayController::showResults() {
  if (showing_) return;
  View& host = *contents_->view();
  // Under the bar, down to the screen's bottom.
  double top = 0;
  // The bar may sit in another view, so its bounds are converted to the host's coordinates. A bar
  // ending at y 64 in a host 480 high gives a table at 64 with height 416; a bar without a
  // superview, or one lying wholly above the host's top, gives 0.
  if (bar_->superview()) top = bar_->convertRectToView(bar_->bounds(), &host).maxY();
  top = std::max(0.0, top);
  table_->setFrame(Rect(0, top, host.bounds().width(), std::max(0.0, host.bounds().height() - top)));
  host.addSubview(table_);
  // Must be set before reloadResults, since updateNoResults shows the label only while showing_ is
  // true.
  showing_ = true;
  if (auto d = delegate_.lock()) d->willShowSearchResultsTableView(*this, *table_);
  reloadResults();
}

void SearchDisplayController::hideResults() {
  if (!showing_) return;
  showing_ = false;
  table_->removeFromSuperview();
  if (auto d = delegate_.lock()) d->didHideSearchResultsTableView(*this, *table_);
}

void SearchDisplayController::reloadResults() {
  table_->reloadData();
  updateNoResults();
}

// Sums the rows of every section, so empty sections alone still count as no results.
std::size_t SearchDisplayController::resultRows() {
  std::size_t rows = 0;
  for (std::size_t s = 0, n = table_->numberOfSections(); s < n; ++s) rows += table_->numberOfRowsInSection(s);
  return rows;
}

void SearchDisplayController::setNoResultsTitle(const std::string& text) {
  noResultsTitle_ = text;
  updateNoResults();
}

// Brings the label in line with the current state and can be called at any time. It is built on
// first need and then kept, detached while unwanted, with its text and width refreshed each time
// it shows.
void SearchDisplayController::updateNoResults() {
  const bool shows = showing_ && !noResultsTitle_.empty() && resultRows() == 0;
  if (!shows) {
    if (noResults_) noResults_->removeFromSuperview();
    return;
  }
  if (!noResults_) {
    noResults_ = std::make_shared<Label>();
    noResults_->setTextAlignment(TextAlignment::Center);
    noResults_->setFont(Font::boldSystemFont(20));
    noResults_->setTextColor(Color::grey(0.6));
    noResults_->setAutoresizingMask(kFlexibleWidth);
  }
  noResults_->setText(noResultsTitle_);
  noResults_->setFrame(Rect(0, kNoResultsTop, table_->bounds().width(), kNoResultsHeight));
  // A direct subview of the table, as screens expect to find it.
  if (noResults_->superview() != table_.get()) table_->addSubview(noResults_);
}

// Judged by the superview, because the label object stays allocated after it is taken off the
// table.
Label* SearchDisplayController::noResultsLabel() const {
  return noResults_ && noResults_->superview() == table_.get() ? noResults_.get() : nullptr;
}

}  // namespace platform::ui
