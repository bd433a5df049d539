/*
 * Shows a prefilled person as rows and ends with one outcome for the delegate. Appearing records
 * the person in the process-wide script and may take a scripted answer; that answer or a bar
 * button leads to finish(), which writes to the address book and passes the result on through
 * complete().
 */
#include "platform/media/ui/new_contact.h"

#include "platform/log.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace platform::media {
namespace {

constexpr double kRowHeight = 44;

// The rows the screen shows: a caption and the value, one per field set.
std::vector<std::pair<std::string, std::string>> rowsOf(const Person& p) {
  std::vector<std::pair<std::string, std::string>> rows;
  // Single fields are left out when empty; the phones and emails below get a row each, even with
  // an empty value.
  auto add = [&](const char* caption, const std::string& value) {
    if (!value.empty()) rows.emplace_back(caption, value);
  };
  add("Last", p.lastName);
  add("First", p.firstName);
  add("Company", p.organization);
  add("Department", p.department);
  add("Job Title", p.jobTitle);
  for (const auto& v : p.phones) rows.emplace_back(v.label, v.value);
  for (const auto& v : p.emails) rows.emplace_back(v.label, v.value);
  if (!p.imageData.empty()) rows.emplace_back("Photo", std::to_string(p.imageData.size()) + " bytes");
  return rows;
}

}  // namespace

NewContactScript& NewContactScript::shared() {
  static auto* s = new NewContactScript();  // leaked: answers in flight refer to it
  return *s;
}

std::vector<PrefilledContact> NewContactScript::prefilled() const {
  std::lock_guard<std::mutex> lock(mu_);
  return prefilled_;
}

void NewContactScript::record(PrefilledContact p) {
  std::lock_guard<std::mutex> lock(mu_);
  prefilled_.push_back(std::move(p));
}

void NewContactScript::resetForTesting() {
  answers.reset();
  std::lock_guard<std::mutex> lock(mu_);
  prefilled_.clear();
}

void NewContactScreen::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto list = std::make_shared<ui::ScrollView>(view()->bounds());
  double y = 0;
  // Three rows sit at y 0, 44 and 88, which leaves a content height of 132.
  for (const auto& [caption, value] : rowsOf(person_)) {
    auto label = std::make_shared<ui::Label>(ui::Rect(15, y, view()->bounds().width() - 30, kRowHeight));
    label->setText(caption + "  " + value);
    list->addSubview(label);
    y += kRowHeight;
  }
  list->setContentSize(ui::Size(view()->bounds().width(), y));
  view()->addSubview(list);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonSystemItem::Cancel, [this](ui::BarButtonItem&) { finish(NewContactAnswer::Cancel); }));
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonSystemItem::Done, [this](ui::BarButtonItem&) { finish(NewContactAnswer::Save); }));
}

void NewContactScreen::viewDidAppear(bool /*animated*/) {
  // A screen can appear more than once; a second pass would record it again and use up another
  // scripted answer.
  if (recorded_) return;
  recorded_ = true;
  NewContactScript::shared().record(PrefilledContact{className(), person_});
  auto answer = NewContactScript::shared().answers.next();
  if (!answer) return;  // the user takes their time
  // Held weakly: if the screen is released before the later turn, the answer is dropped and no
  // delegate is called.
  std::weak_ptr<ViewController> self = weak_from_this();
  answerLater([self, a = *answer] {
    if (auto s = std::static_pointer_cast<NewContactScreen>(self.lock())) s->finish(a);
  });
}

void NewContactScreen::finish(NewContactAnswer answer) {
  // A tap and a scripted answer can both arrive, and the first one wins. The flag is set before
  // complete(), so a delegate that calls finish() again changes nothing.
  if (ended_) return;
  ended_ = true;
  if (answer == NewContactAnswer::Cancel) {
    complete(nullptr);
    return;
  }
  auto book = book_;
  if (!book) {
    auto opened = AddressBook::open();
    if (opened.ok()) book = opened.value();
  }
  Person saved = person_;
  // The prefilled person may carry a record id already; it is cleared so that the person goes in
  // as a new record.
  saved.recordId = kInvalidRecordId;
  Status st = book ? book->addPerson(saved) : Status::ioError("address book unavailable");
  if (st.isOk()) st = book->save();
  if (!st.isOk()) {
    debugLog(std::string("new contact not saved: ") + Status::codeName(st.code()));
    if (book) book->revert();
    complete(nullptr);
    return;
  }
  // Read back to give the delegate the stored record, relying on the book listing the newest
  // person last. The pointer is to a local, so a delegate must copy what it keeps.
  saved = book->allPeople().back();
  complete(&saved);
}

void NewPersonViewController::complete(const Person* saved) {
  if (auto d = delegate_.lock()) d->didCompleteWithNewPerson(*this, saved);
}

void ContactViewController::complete(const Person* saved) {
  if (auto d = delegate_.lock()) d->didCompleteWithContact(*this, saved);
}

}  // namespace platform::media
