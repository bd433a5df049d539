/*
 * Lists a fixed set of people in a table inside a navigation controller and reports one outcome to
 * a weakly held delegate. create() builds the list first, because the picker's constructor takes
 * it, and then binds the list back to the picker. Row taps and the bar button are forwarded to
 * selectPerson() and cancel(), which share ended_, so the first of them wins and later calls do
 * nothing.
 */
#include "platform/media/ui/contact_picker.h"

#include "platform/ui/bar_item.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace platform::media {

namespace {

// The list under the picker's bar.
class ContactListController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 44;

  const char* className() const override { return "CNContactListViewController"; }

  // Stores plain pointers without taking ownership, so both targets must outlive the list's use of
  // them. Until this is called the table has no rows and the cancel button does nothing.
  void bind(ContactPickerViewController* picker, const std::vector<Person>* people) {
    picker_ = picker;
    people_ = people;
  }

  void viewDidLoad() override {
    setTitle(ContactPickerViewController::kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());
    table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    table_->setTableFooterView(std::make_shared<ui::View>());
    table_->setDataSource(sharedAs<ui::TableViewDataSource>());
    table_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(table_);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        ContactPickerViewController::kCancel, ui::BarButtonItemStyle::Plain, [this](ui::BarButtonItem&) {
          if (picker_) picker_->cancel();
        }));
  }
  std::size_t numberOfRows(ui::TableView&, std::size_t) override { return people_ ? people_->size() : 0; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override {
    auto cell = std::make_shared<ui::TableViewCell>();
    // An index past the end gives a blank cell instead of reading outside the vector.
    if (people_ && indexPath.row < people_->size()) cell->textLabel().setText(listedName((*people_)[indexPath.row]));
    return cell;
  }
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override {
    // Deselected first, because selectPerson() starts closing the picker.
    table.deselectRow(indexPath, false);
    if (picker_) picker_->selectPerson(indexPath.row);
  }

 private:
  const std::vector<Person>* people_ = nullptr;
  ContactPickerViewController* picker_ = nullptr;
  std::shared_ptr<ui::TableView> table_;
};

}  // namespace

// With only one part set, that part stands alone without a stray space: "Li" and "Wei" give "Li
// Wei", "Li" and "" give "Li". Two empty names give an empty line.
std::string listedName(const Person& person) {
  if (person.lastName.empty() || person.firstName.empty()) return person.lastName + person.firstName;
  return person.lastName + " " + person.firstName;
}

std::shared_ptr<ContactPickerViewController> ContactPickerViewController::create(std::shared_ptr<AddressBook> book) {
  if (!book) {
    auto opened = AddressBook::open();
    // On failure book stays null and the people below come out empty, so the picker still opens.
    if (opened.ok()) book = opened.value();
  }
  std::vector<Person> people = book ? book->allPeople() : std::vector<Person>();
  // The list reads the picker's own copy of the people.
  auto list = std::make_shared<ContactListController>();
  // Plain new, because make_shared cannot reach the private constructor.
  auto picker = std::shared_ptr<ContactPickerViewController>(new ContactPickerViewController(list, std::move(people)));
  // The pointer must be to the picker's member: the local vector has been moved from and ends with
  // this function.
  list->bind(picker.get(), &picker->people_);
  // The system's own bar, whatever look the app gave its bars.
  ui::NavigationBar& bar = picker->navigationBar();
  bar.setBackgroundImage(ui::Image());
  bar.setBarTintColor(ui::Color::rgb255(248, 248, 248));
  bar.setTitleColor(ui::Color::blackColor());
  bar.setTintColor(ui::Color::rgb255(0, 122, 255));
  return picker;
}

ContactPickerViewController::ContactPickerViewController(std::shared_ptr<ui::ViewController> list,
                                                         std::vector<Person> people)
    : ui::NavigationController(std::move(list)), people_(std::move(people)) {}

void ContactPickerViewController::selectPerson(std::size_t index) {
  // A bad index returns before ended_ is set, so a later valid tap still counts.
  if (ended_ || index >= people_.size()) return;
  ended_ = true;
  // Copied, so the reference given to the delegate does not depend on the picker's list.
  const Person chosen = people_[index];
  // Dismissing may drop the last outside owner; this reference keeps the picker alive until the
  // delegate has been called.
  auto keep = sharedAs<ContactPickerViewController>();
  dismissViewController(true);
  if (auto d = delegate_.lock()) d->contactPickerDidSelectContact(*this, chosen);
}

void ContactPickerViewController::cancel() {
  if (ended_) return;
  ended_ = true;
  auto keep = sharedAs<ContactPickerViewController>();
  dismissViewController(true);
  // If the delegate is gone, the picker still closes and nobody is told.
  if (auto d = delegate_.lock()) d->contactPickerDidCancel(*this);
}

}  // namespace platform::media
