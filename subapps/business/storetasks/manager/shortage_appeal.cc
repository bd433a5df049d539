/*
 * Runs the appeal form: two person rows, each resolved by a lookup, a reason box and a submit
 * button. A lookup sends the typed account and remembers which role it was for; its answer stores
 * the person in people_ and puts the name in the row. Typing in that row again drops both the
 * person and any answer still awaited. Submitting needs three filled rows and two resolved people,
 * and a "success" answer closes the screen.
 */
#include "subapps/business/storetasks/manager/shortage_appeal.h"

#include "platform/ui/navigation_controller.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/shortage_goods.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kAppealRowHeight = 30;
// The input starts 3 points after the label and stops 10 short of the row's end: in a row 220 wide
// it begins at 83 and is 127 wide, ending at 210.
constexpr double kAppealLabelWidth = 80;

}  // namespace

// ---- AllealView ----

AllealView::AllealView(ui::Rect frame, const std::string& text) : View(frame) {
  label_ = std::make_shared<ui::Label>(ui::Rect(10, 0, kAppealLabelWidth, frame.height()));
  label_->setFont(ui::Font::systemFont(14));
  label_->setText(text);
  addSubview(label_);
}

// The constructor lays out only the label; each factory then adds one kind of input, so a row
// holds either textField_ or textView_ and the other stays null.
std::shared_ptr<AllealView> AllealView::initWithFrameText(ui::Rect frame, const std::string& text) {
  std::shared_ptr<AllealView> v(new AllealView(frame, text));
  v->textField_ = std::make_shared<ui::TextField>();
  v->textField_->setFrame(ui::Rect(kAppealLabelWidth + 3, 0, frame.width() - kAppealLabelWidth - 13, frame.height()));
  v->textField_->setBorderStyle(ui::TextBorderStyle::Line);
  v->textField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
  v->textField_->setFont(ui::Font::boldSystemFont(14));
  v->textField_->setReturnKeyType(ui::ReturnKeyType::Done);
  v->addSubview(v->textField_);
  return v;
}

std::shared_ptr<AllealView> AllealView::initWithFrameTextvView(ui::Rect frame, const std::string& text) {
  std::shared_ptr<AllealView> v(new AllealView(frame, text));
  v->textView_ = std::make_shared<ui::TextView>();
  v->textView_->setFrame(ui::Rect(kAppealLabelWidth + 3, 0, frame.width() - kAppealLabelWidth - 13, frame.height()));
  v->textView_->setFont(ui::Font::boldSystemFont(14));
  v->textView_->setReturnKeyType(ui::ReturnKeyType::Done);
  v->textView_->setBorderWidth(1);
  v->textView_->setBorderColor(ui::Color::blackColor());
  v->textView_->setCornerRadius(1);
  v->addSubview(v->textView_);
  return v;
}

// Reads whichever input the factory made, so callers can treat one-line and multi-line rows alike.
std::string AllealView::text() const {
  if (textField_) return textField_->text();
  return textView_ ? textView_->text() : "";
}

// ---- The form ----

void AppealApplyforViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  const NavigationBarConfig bar(BarFamily::Business);
  // The handlers below are kept by the bar and by controls this screen owns, so they hold it
  // weakly; a strong pointer would form a cycle and keep the screen alive.
  std::weak_ptr<AppealApplyforViewController> weak = sharedAs<AppealApplyforViewController>();
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->goBack();
  });
  bar.title("型号申请", navigationItem());
  const ui::Rect b = view()->bounds();
  scroll_ = std::make_shared<ui::ScrollView>(ui::Rect(10, 0, b.width() - 20, b.height() - 10));
  scroll_->setAutoresizingMask(ui::kFlexibleHeight);
  view()->addSubview(scroll_);
  // The 80 points left beside the rows hold the lookup buttons: in a view 320 wide the scroll view
  // is 300, the rows are 220, and a 60 point button runs from 220 to 280.
  const double rowWidth = scroll_->frame().width() - 80;
  personView_ = AllealView::initWithFrameText(ui::Rect(0, 20, rowWidth, kAppealRowHeight), "申诉人:");
  reasonView_ = AllealView::initWithFrameTextvView(ui::Rect(0, personView_->frame().maxY() + 10, rowWidth,
                                                            2 * kAppealRowHeight),
                                                   "申诉原因:");
  approvalView_ = AllealView::initWithFrameText(ui::Rect(0, reasonView_->frame().maxY() + 10, rowWidth,
                                                         kAppealRowHeight),
                                                "申批人:");
  for (auto& row : {personView_, reasonView_, approvalView_}) scroll_->addSubview(row);
  personView_->textField()->setDelegate(sharedAs<ui::TextFieldDelegate>());
  approvalView_->textField()->setDelegate(sharedAs<ui::TextFieldDelegate>());
  reasonView_->textView()->setTextViewDelegate(sharedAs<ui::TextViewDelegate>());
  // A typed change after a lookup: that person is no longer the one named.
  for (auto [field, role] : {std::pair{personView_->textField(), AppealRole::Appellant},
                             std::pair{approvalView_->textField(), AppealRole::Approver}}) {
    // A plain copy, because a structured binding cannot be captured by a lambda in C++17.
    const AppealRole r = role;
    field->addAction(ui::kControlEventEditingChanged, [weak, r](ui::Control&, ui::ControlEvent) {
      if (auto s = weak.lock()) s->edited(r);
    });
  }
  // This helper captures by reference since it runs only inside viewDidLoad; the tap handler it
  // installs outlives the call and so copies weak and tag.
  auto button = [&](int tag, const std::string& title, ui::Rect frame) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setTag(tag);
    b->setTitle(title);
    b->setBackgroundColor(ui::Color::lightGrayColor());
    b->setCornerRadius(1);
    if (tag != kSubmitTag) {
      b->setTitleColor(ui::Color::blackColor());
      b->titleLabel().setFont(ui::Font::systemFont(14));
    }
    onTap(*b, [weak, tag] {
      if (auto s = weak.lock()) s->buttonTapped(tag);
    });
    scroll_->addSubview(b);
  };
  button(kAppellantLookupTag, "查询", ui::Rect(rowWidth, personView_->frame().y(), 60, kAppealRowHeight));
  button(kApproverLookupTag, "查询", ui::Rect(rowWidth, approvalView_->frame().y(), 60, kAppealRowHeight));
  button(kSubmitTag, "提交",
         ui::Rect((scroll_->frame().width() - 100) / 2, approvalView_->frame().maxY() + 30, 100, kAppealRowHeight));
}

void AppealApplyforViewController::endAllEditing() {
  for (auto& row : {personView_, reasonView_, approvalView_}) row->endEditing(true);
}

// Both lookup buttons and the submit button arrive here and are told apart by tag.
void AppealApplyforViewController::buttonTapped(int tag) {
  endAllEditing();
  ui::View& v = *view();
  if (tag == kAppellantLookupTag || tag == kApproverLookupTag) {
    const bool appellant = tag == kAppellantLookupTag;
    const std::string account = (appellant ? personView_ : approvalView_)->text();
    if (account.empty()) {
      VeskQRM_CommentConfig::showHudSuccess(appellant ? "请填写申诉人" : "请填写申批人", v);
      return;
    }
    lookUp(appellant ? AppealRole::Appellant : AppealRole::Approver, account);
    return;
  }
  if (tag != kSubmitTag) return;
  if (reasonView_->text().empty() || approvalView_->text().empty() || personView_->text().empty()) {
    VeskQRM_CommentConfig::showHudSuccess("请完整填写信息", v);
    return;
  }
  // Filled rows are not enough: an account typed but never looked up passes the check above and
  // stops here, because the call takes the people from people_ and not from the row texts.
  if (!people_.complete()) {
    VeskQRM_CommentConfig::showHudSuccess("申诉人或申批人不正确", v);
    return;
  }
  const StoreTaskCall call = appealSubmitCall(people_, ids_, buyType_, reasonView_->text(), goodsName_, dateFlag_);
  if (auto r = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), v)) requestArray_.push_back(r);
}

void AppealApplyforViewController::lookUp(AppealRole role, const std::string& account) {
  if (auto r = sendBusinessCall(appealLookupCall(account), sharedAs<VeskBusinessRequestDelegate>(), *view())) {
    // The answer is matched to its row by the request's address, as both roles send the same kind
    // of call.
    lookups_[r.get()] = role;
    requestArray_.push_back(r);
  }
}

// Runs on each typed change. The pending request is not cancelled; with its entry gone, its answer
// finds no role and is ignored.
void AppealApplyforViewController::edited(AppealRole role) {
  people_.clear(role);
  // An answer still on its way is for the text the row no longer holds.
  for (auto it = lookups_.begin(); it != lookups_.end();) {
    // erase returns the following iterator, so the loop advances in either case without touching
    // an erased entry.
    it = it->second == role ? lookups_.erase(it) : std::next(it);
  }
}

void AppealApplyforViewController::goBack() {
  chainWillGoBack();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void AppealApplyforViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  std::optional<AppealRole> role;
  // The entry is taken out before the reply is examined, so the early returns below cannot leave
  // an address behind that a later request might reuse.
  if (auto it = lookups_.find(&r); it != lookups_.end()) {
    role = it->second;
    lookups_.erase(it);
  }
  const Value* answered = chainReplyResult(r, *this);
  if (!answered) return;
  const Value& result = *answered;
  if (r.tag() == 5009) {
    // No role means the row was edited after the lookup was sent. When set refuses the result, the
    // row keeps what was typed.
    if (!role || !people_.set(*role, result)) return;
    AllealView& row = *role == AppealRole::Appellant ? *personView_ : *approvalView_;
    row.textField()->setText(valueText(result["empName"]));
    return;
  }
  // What remains is the submit's answer: anything but the string "success" leaves the form open
  // with its contents.
  if (!result.isString() || result.stringValue() != "success") return;
  noticeSubmitted(*this);
  // The goods screen is held weakly and may be gone by now, in which case there is nothing to
  // mark.
  if (auto goods = controller_.lock()) goods->setIsNotification(true);
  chainAnswered();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Only the pending role is dropped; the texts and the people already found stay, so the same
// button can be tapped again.
void AppealApplyforViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  lookups_.erase(&r);
  noticeFailed(*view());
}

void AppealApplyforViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(requestArray_, r);
  lookups_.erase(&r);
  noticeChainTimedOut(*view());
}

bool AppealApplyforViewController::textFieldShouldReturn(ui::TextField& field) {
  field.endEditing(true);
  return true;
}

// The return key arrives as a lone "\n", which is refused and ends editing instead. Pasted text
// such as "a\nb" is not equal to it and goes in with its line break.
bool AppealApplyforViewController::shouldChangeTextInRange(ui::TextView& view, ui::TextRange, const std::string& text) {
  if (text != "\n") return true;
  view.endEditing(true);
  return false;
}

}  // namespace business
