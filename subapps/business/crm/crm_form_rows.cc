/*
 * Builds the customer form's rows in code and sends what the user does in them to weakly held
 * delegates. A row setter reads the cell's current frame, so the size must be set before it runs,
 * and the cell must already be owned by a shared_ptr, because taps and text delegates are wired
 * through shared_from_this(). Each proposed edit goes through checkEdit, while the text itself is
 * handed on only when editing ends. The goods panel edits its own copy of an entry and reports to
 * its cell, which adds the row index and passes the call to the form's delegate.
 */
#include "subapps/business/crm/crm_form_rows.h"

#include <algorithm>

#include "platform/runloop.h"
#include "platform/ui/gesture.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace business::crm {

namespace ui = platform::ui;

namespace {

const ui::Color kLine = ui::Color::rgb255(217, 217, 217);
const ui::Color kBlue = ui::Color::rgb255(56, 139, 223);

double screenWidth() { return ui::Screen::bounds().width(); }

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(text);
  l->setFont(ui::Font::systemFont(size));
  return l;
}

std::shared_ptr<ui::ImageView> image(const char* name, const ui::Rect& frame) {
  auto v = std::make_shared<ui::ImageView>(subAppImage(name));
  v->setFrame(frame);
  return v;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame) {
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(kLine);
  return v;
}

// The view holds the recogniser and the recogniser holds the action, so an action that owned the
// view or its cell would keep both alive in a cycle. Callers here therefore capture a weak_ptr and
// lock it on each tap; the lock also keeps the cell alive until the callback returns, even if the
// delegate drops the row meanwhile.
void onTapOf(ui::View& view, std::function<void()> action) {
  // Switched on explicitly because the targets include plain labels and image views, not just
  // controls.
  view.setUserInteractionEnabled(true);
  view.addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([action = std::move(action)](ui::GestureRecognizer&) { action(); }));
}

// The field's rule as a text input's answer: "\n" resigns.
bool apply(FormInput input, const std::string& current, ui::View& view, ui::TextRange range, const std::string& text) {
  // The verdict carries two separate answers: whether to stop editing and whether to take the
  // text. Focus is given up first, then the accept flag goes back to the toolkit.
  const EditVerdict verdict = checkEdit(input, current, range, text);
  if (verdict.endEditing) view.resignFirstResponder();
  return verdict.accept;
}

}  // namespace

// Centres a group 20 points high: in bounds of 375 by 44 with width 100 it sits at x 137.5, y 12.
// It has no tap action of its own, so whoever shows the row has to handle the tap.
std::shared_ptr<ui::View> addRowGroup(const std::string& text, double width, const ui::Rect& bounds) {
  auto group = std::make_shared<ui::View>(
      ui::Rect((bounds.width() - width) / 2, (bounds.height() - 20) / 2, width, 20));
  group->addSubview(image("icon_添加电话", ui::Rect(0, 0, 20, 20)));
  auto l = label(ui::Rect(22, 0, width - 20, 20), text, 17);
  l->setTextColor(kBlue);
  group->addSubview(l);
  return group;
}

// ---- CheckView, LabelView ----

std::shared_ptr<CheckView> CheckView::initWithTitleWithChecked(const std::string& title, const ui::Rect& frame,
                                                              bool isCheck) {
  auto v = std::shared_ptr<CheckView>(new CheckView(frame));
  // Set before build(), whose closing showState() picks the box picture from it.
  v->checked_ = isCheck;
  v->build(title, 15);
  return v;
}

std::shared_ptr<CheckView> CheckView::initWithTitle(const std::string& title, const ui::Rect& frame) {
  auto v = std::shared_ptr<CheckView>(new CheckView(frame));
  v->build(title, 17);
  return v;
}

// Lays out from the frame height: in an 85 by 15 frame the box is 15 by 15 and the text starts at
// x 16. box_ must exist before showState() runs, since that dereferences it.
void CheckView::build(const std::string& title, double fontSize) {
  contentText_ = title;
  const double h = frame().height();
  box_ = std::make_shared<ui::ImageView>();
  box_->setFrame(ui::Rect(0, 0, h, h));
  addSubview(box_);
  label_ = label(ui::Rect(h + 1, 0, frame().width() - h, h), title, fontSize);
  addSubview(label_);
  showState();
}

// Sets the state and the picture in the same call, unlike check(), which leaves the picture for
// later.
void CheckView::setIsChecked(bool checked) {
  checked_ = checked;
  showState();
}

void CheckView::showState() {
  box_->setImage(subAppImage(checked_ ? "icon_新建客户_选择框" : "icon_新建客户_未选择框"));
}

// isChecked() gives the new value as soon as this returns. The posted task reads checked_ when it
// runs, so two flips before then simply show the final state, and the weak pointer makes the task
// do nothing if the view is gone by then.
void CheckView::check() {
  checked_ = !checked_;
  std::weak_ptr<ui::View> weak = shared_from_this();
  platform::RunLoop::main().post([weak] {
    if (auto self = std::static_pointer_cast<CheckView>(weak.lock())) self->showState();
  });
}

std::shared_ptr<LabelView> LabelView::initWithTitle(const std::string& title, const ui::Rect& frame) {
  auto v = std::shared_ptr<LabelView>(new LabelView(frame));
  const double h = frame.height();
  v->addSubview(image("icon_新建客户_项目", ui::Rect(0, 0, h, h)));
  v->addSubview(label(ui::Rect(h, 0, frame.width() - h, h), title, 17));
  return v;
}

// ---- InfoChooseTableViewCell ----

void InfoChooseTableViewCell::buildTitle(double y) {
  auto title = std::make_shared<ui::View>(ui::Rect(10, y, 85, 15));
  title->addSubview(image("icon_新建客户_项目", ui::Rect(0, 0, 15, 15)));
  auto l = label(ui::Rect(20, 0, 70, 15), row_.key, 15);
  l->setTextColor(kBlue);
  title->addSubview(l);
  contentView().addSubview(title);
}

void InfoChooseTableViewCell::setTitleDic(const BasicRow& row) {
  // Stored first because buildTitle(), buildInput() and the later callbacks all read row_ rather
  // than the argument.
  row_ = row;
  // Drops the references kept for the previous row, so that the accessors return null, or an empty
  // list, for widgets the new row does not have.
  boxes_.clear();
  field_.reset();
  address_.reset();
  region_.reset();
  const double w = screenWidth();
  const double h = frame().height();
  if (row.kind == BasicRow::Kind::Option && !row.options.empty()) {
    // Spreads three 85-point boxes from x 100 to 10 points short of the right edge. At a width of
    // 375 the column is 85 + 5 = 90, so the boxes start at 100, 190 and 280 and the last ends at
    // 365.
    const double column = 85 + (w - 365) / 2;
    const bool oneLine = row.options.size() < 4;
    // One line is 15 points high; two lines at a pitch of 27 take 42. With h 60 and five options,
    // top is 9, and option 4 lands in column 1 of the second line at y 9 + 27 = 36.
    const double top = oneLine ? (h - 15) / 2 : (h - 42) / 2;
    buildTitle(top);
    std::weak_ptr<InfoChooseTableViewCell> weak = std::static_pointer_cast<InfoChooseTableViewCell>(shared_from_this());
    for (std::size_t i = 0; i < row.options.size(); ++i) {
      const double x = 100 + static_cast<double>(oneLine ? i : i % 3) * column;
      const double y = top + (oneLine ? 0.0 : 27.0 * static_cast<double>(i / 3));
      // A box starts ticked when its text equals the stored value exactly; an empty or unknown
      // value leaves the boxes clear unless an option has that same text.
      auto box = CheckView::initWithTitleWithChecked(row.options[i], ui::Rect(x, y, 85, 15),
                                                     row.options[i] == row.value);
      // The tag encodes the option's position, and check() compares against the same sum to find
      // the box. Both places must use kOptionTagBase.
      const int tag = kOptionTagBase + static_cast<int>(i);
      box->setTag(tag);
      onTapOf(*box, [weak, tag] {
        if (auto self = weak.lock()) self->check(tag);
      });
      contentView().addSubview(box);
      boxes_.push_back(box);
    }
  } else if (row.kind == BasicRow::Kind::Heading || row.kind == BasicRow::Kind::Option) {
    // Headings, and option rows that came with no options, show just the title, centred.
    buildTitle((h - 15) / 2);
  }
  if (row.kind == BasicRow::Kind::Input && row.key.size() >= 2) buildInput(w, h);
  contentView().addSubview(line(ui::Rect(0, h - 1, w, 1)));
}

// Chooses the widget by row_.key: a tappable label for the region, a multi-line view for the
// address, and a single-line field for the keys in the table below. The first two return early, so
// field_ stays null for them.
void InfoChooseTableViewCell::buildInput(double w, double h) {
  auto self = std::static_pointer_cast<InfoChooseTableViewCell>(shared_from_this());
  if (row_.key == "city") {
    contentView().addSubview(label(ui::Rect(10, (h - 30) / 2, 85, 30), "所在地区", 17));
    // The region is chosen elsewhere, not typed, so this is a label whose tap asks the delegate.
    // The placeholder lives only in the label; row_.value stays empty.
    region_ = label(ui::Rect(103, (h - 30) / 2, w - 133, 30), row_.value.empty() ? kRegionEmpty : row_.value, 17);
    region_->setTextColor(ui::Color::lightGrayColor());
    std::weak_ptr<InfoChooseTableViewCell> weak = self;
    onTapOf(*region_, [weak] {
      if (auto s = weak.lock()) s->districtSelect();
    });
    contentView().addSubview(region_);
    return;
  }
  if (row_.key == "address") {
    contentView().addSubview(label(ui::Rect(10, (h - 75) / 2, 85, 30), "街道", 17));
    address_ = std::make_shared<ui::TextView>(ui::Rect(103, (h - 75) / 2, w - 123, 75));
    address_->setFont(ui::Font::systemFont(17));
    address_->setBorderWidth(1);
    address_->setBorderColor(kLine);
    address_->setContentInset(ui::EdgeInsets{-8, 0, 0, 0});
    address_->setTextViewDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    if (!row_.value.empty()) address_->setText(row_.value);
    contentView().addSubview(address_);
    return;
  }
  struct Kind {
    const char* key;
    InputKind kind;
    const char* placeholder;
    const char* unit;
  };
  static const Kind kinds[] = {{"jobInput", kJob, "请输入职业", nullptr},
                               {"houseSquare", kHouse, "请输入住房面积", "平米"},
                               {"earning", kEarning, "请输入收入", "元"}};
  const auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind& k) { return row_.key == k.key; });
  // A key outside the table gets no field, and the row ends up with just its bottom line.
  if (it == std::end(kinds)) return;
  contentView().addSubview(image("icon_备注", ui::Rect(10, (h - 23) / 2, 23, 23)));
  // Recorded with the field because the edit check and the textJob(), textHouse() and
  // textEarning() accessors tell the three inputs apart by it.
  fieldKind_ = it->kind;
  field_ = std::make_shared<ui::TextField>(ui::Rect(33, (h - 30) / 2, it->unit ? w - 63 : w - 78, 30));
  field_->setFont(ui::Font::systemFont(17));
  field_->setPlaceholder(it->placeholder);
  field_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  if (it->kind != kJob) field_->setKeyboardType(ui::KeyboardType::DecimalPad);
  if (!row_.value.empty()) field_->setText(row_.value);
  contentView().addSubview(field_);
  if (it->unit) {
    auto unit = label(ui::Rect(w - 70, (h - 30) / 2, 60, 30), it->unit, 17);
    unit->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(unit);
  }
}

ui::TextField* InfoChooseTableViewCell::inputKind(InputKind kind) const {
  return field_ && fieldKind_ == kind ? field_.get() : nullptr;
}

// Keeps at most one box ticked and lets a second tap clear it. With A ticked and B clear, tag 1001
// clears A and ticks B; tag 1001 again leaves both clear. A tag that matches no box clears them
// all and is still reported.
void InfoChooseTableViewCell::check(int tag) {
  std::vector<CheckItem> items;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    const bool tapped = tag == kOptionTagBase + static_cast<int>(i);
    boxes_[i]->setIsChecked(tapped ? !boxes_[i]->isChecked() : false);
    // Read after the update, so the delegate gets the new state of every box, including the ones
    // just cleared.
    items.push_back({boxes_[i]->contentText(), boxes_[i]->isChecked()});
  }
  if (auto d = delegate_.lock()) d->checkViewDidCheck(*this, row_.key, items);
}

void InfoChooseTableViewCell::districtSelect() {
  if (auto d = delegate_.lock()) d->districtTapped();
}

void InfoChooseTableViewCell::report(const std::string& key, const std::string& text) {
  if (auto d = delegate_.lock()) d->checkViewDidInput(*this, key, text);
}

bool InfoChooseTableViewCell::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                            const std::string& replacement) {
  // fieldKind_ selects the rule; Income is the fallback, so a further kind would need its own
  // branch here.
  const FormInput input = fieldKind_ == kJob ? FormInput::Job : fieldKind_ == kHouse ? FormInput::Area : FormInput::Income;
  return apply(input, field.text(), field, range, replacement);
}

void InfoChooseTableViewCell::textFieldDidEndEditing(ui::TextField& field) { report(row_.key, field.text()); }

// Gives up focus without reporting anything itself; the text is handed over by
// textFieldDidEndEditing.
bool InfoChooseTableViewCell::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

bool InfoChooseTableViewCell::shouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) {
  return apply(FormInput::Address, view.text(), view, range, text);
}

// The fixed key matches row_.key here, since address_ is built only for the "address" row.
void InfoChooseTableViewCell::textViewDidEndEditing(ui::TextView& view) { report("address", view.text()); }

// ---- UserPhoneTableViewCell ----

void UserPhoneTableViewCell::setupPhoneCell(std::size_t index) {
  const double h = frame().height();
  label_ = label(ui::Rect(10, (h - 25) / 2, 80, 25), "客户电话", 17);
  contentView().addSubview(label_);
  field_ = std::make_shared<ui::TextField>(ui::Rect(98, (h - 25) / 2, frame().width() - 118, 25));
  field_->setPlaceholder("请输入电话号码");
  field_->setFont(ui::Font::systemFont(17));
  field_->setDelegate(std::static_pointer_cast<UserPhoneTableViewCell>(shared_from_this()));
  // The tag carries the row index to textFieldDidEndEditing, which subtracts the same base: index
  // 2 is stored as 1002 and read back as 2.
  field_->setTag(kTagBase + static_cast<int>(index));
  field_->setKeyboardType(ui::KeyboardType::NumberPad);
  field_->setReturnKeyType(ui::ReturnKeyType::Done);
  contentView().addSubview(field_);
  contentView().addSubview(line(ui::Rect(0, h - 1, screenWidth(), 1)));
}

void UserPhoneTableViewCell::setPhoneNumWithData(const PhoneRow& row, std::size_t index) {
  index_ = index;
  phoneNum_ = row.number;
  // Must come before the kind checks, which remove or fill the widgets made here.
  setupPhoneCell(index);
  if (row.kind == kPhoneAdd) {
    // The add row keeps only the bottom line from the common setup. Clearing the pointers makes
    // the accessors return null and tells remove() there is no text to commit; the early return
    // then keeps the code below from using the null field_.
    label_->removeFromSuperview();
    field_->removeFromSuperview();
    label_.reset();
    field_.reset();
    contentView().addSubview(addRowGroup("添加电话", 100, ui::Rect(0, 0, frame().width(), frame().height())));
    return;
  }
  // Only this kind gets a remove mark, so the main number offers no way to remove it from its row.
  if (row.kind == kPhoneNormal) {
    auto mark = image("icon_移除", ui::Rect(screenWidth() - 30, (frame().height() - 20) / 2, 20, 20));
    mark->setTag(kTagBase + static_cast<int>(index));
    std::weak_ptr<UserPhoneTableViewCell> weak = std::static_pointer_cast<UserPhoneTableViewCell>(shared_from_this());
    onTapOf(*mark, [weak] {
      if (auto self = weak.lock()) self->remove();
    });
    contentView().addSubview(mark);
  }
  if (!row.number.empty()) field_->setText(row.number);
}

void UserPhoneTableViewCell::remove() {
  auto d = delegate_.lock();
  if (!d) return;
  // What was typed is kept before the row goes.
  if (field_) d->getUserphoneNo(field_->text(), index_);
  d->removeUserPhone(index_);
}

bool UserPhoneTableViewCell::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                           const std::string& replacement) {
  return apply(FormInput::Phone, field.text(), field, range, replacement);
}

void UserPhoneTableViewCell::textFieldDidEndEditing(ui::TextField& field) {
  if (auto d = delegate_.lock()) d->getUserphoneNo(field.text(), static_cast<std::size_t>(field.tag() - kTagBase));
}

bool UserPhoneTableViewCell::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// ---- GoodsInfoView ----

std::shared_ptr<GoodsInfoView> GoodsInfoView::initWithDataModel(const InfosModel& entry, int type,
                                                                const ui::Rect& frame) {
  auto v = std::shared_ptr<GoodsInfoView>(new GoodsInfoView(entry, type, frame));
  // Both steps run here rather than in the constructor because the rows call shared_from_this(),
  // which works only once a shared_ptr owns the object. Each appends subviews, so they are meant
  // to run once per panel.
  v->setupTitleView();
  v->setupGoodsView();
  return v;
}

GoodsInfoView::GoodsInfoView(const InfosModel& entry, int type, const ui::Rect& frame)
    : View(frame), entry_(entry), type_(type) {
  // One band is the height of one row. Wanted goods use six: title, two levels, brand and two for
  // the remark; the date makes it seven for bought goods. A 240-point wanted panel and a 280-point
  // bought one both get 40-point bands. Pass only 0 or 1, as setupGoodsView() tests for exactly 1.
  band_ = frame.height() / (type == 0 ? 6 : 7);
}

void GoodsInfoView::setupTitleView() {
  const double w = frame().width();
  const double b = band_;
  // The outline from the first field row down, one device pixel wide.
  auto outline = std::make_shared<ui::View>(ui::Rect(0, b, w, frame().height() - b));
  outline->setBorderWidth(1.0 / ui::Screen::scale());
  outline->setBorderColor(kLine);
  // The outline is decoration spanning all the field rows, so it is kept out of touch handling.
  outline->setUserInteractionEnabled(false);
  addSubview(outline);
  const bool wanted = type_ == 0;
  const ui::Color colour = wanted ? ui::Color::rgb255(231, 121, 87) : ui::Color::rgb255(105, 129, 247);
  addSubview(image(wanted ? "icon_意向商品" : "icon_已购商品", ui::Rect(0, (b - 18) / 2, 18, 18)));
  auto title = label(ui::Rect(20, (b - 18) / 2, 220, 18), wanted ? "意向商品" : "已购商品", 17);
  title->setTextColor(colour);
  addSubview(title);
  auto bar = std::make_shared<ui::View>(ui::Rect(0, b - 1.5, w, 1.5));
  bar->setBackgroundColor(colour);
  addSubview(bar);
}

// `row` is the band to draw in, with band 0 taken by the title, while `item` is the number the
// delegate receives. For bought goods the first level is row 2, item 1; for wanted goods it is row
// 1, item 0.
std::shared_ptr<ui::Label> GoodsInfoView::valueRow(std::size_t row, const char* caption, const std::string& value,
                                                   std::size_t item, bool dateIcon) {
  const double w = frame().width();
  const double b = band_;
  const double top = b * static_cast<double>(row);
  addSubview(label(ui::Rect(11, top + (b - 18) / 2, 70, 18), caption, 17));
  auto v = label(ui::Rect(95, top + (b - 18) / 2, 220, 18), value, 17);
  v->setTag(kItemTagBase + static_cast<int>(item));
  std::weak_ptr<GoodsInfoView> weak = std::static_pointer_cast<GoodsInfoView>(shared_from_this());
  onTapOf(*v, [weak, item] {
    if (auto self = weak.lock()) self->itemClickedWithIndex(item);
  });
  addSubview(v);
  if (dateIcon) {
    addSubview(image("icon_选择日期", ui::Rect(w - 30, top + (b - 21) / 2, 20, 21)));
  } else {
    addSubview(image("icon-下拉", ui::Rect(w - 24, top + (b - 8) / 2, 14, 8)));
  }
  addSubview(line(ui::Rect(0, top + b - 1, w, 1)));
  return v;
}

void GoodsInfoView::setupGoodsView() {
  const double w = frame().width();
  const double b = band_;
  const bool bought = type_ == 1;
  std::size_t row = 1;
  if (bought) {
    const std::string day = purchaseDay(entry_.purchaseDate);
    // An unset value shows a prompt in the label only. entry_ is left alone, so the prompt never
    // reaches the delegate as data.
    items_.push_back(valueRow(row++, "购买日期", day.empty() ? "请选择购买日期" : day, 0, true));
  }
  const ProductModel* product = entry_.product ? &*entry_.product : nullptr;
  const std::string first = product ? textOr(product->productName) : "";
  std::string second;
  // The second level is the first child of the product; further children are not shown. A missing
  // product or an empty child list leaves the text empty and brings up the prompt.
  if (product && product->children && !product->children->empty()) second = textOr(product->children->front().productName);
  // items_.size() is evaluated before push_back runs, so the item number equals the index this
  // label gets in items_, which itemLabel() relies on.
  items_.push_back(valueRow(row++, "一级品类", first.empty() ? "请选择" : first, items_.size(), false));
  items_.push_back(valueRow(row++, "二级品类", second.empty() ? "请选择" : second, items_.size(), false));

  const double brandTop = b * static_cast<double>(row++);
  auto caption = label(ui::Rect(11, brandTop + (b - 18) / 2, 70, 18), "品 牌", 17);
  setAlignmentRightandLeft(*caption);
  addSubview(caption);
  brand_ = std::make_shared<ui::TextField>(ui::Rect(95, brandTop + (b - 30) / 2, 220, 30));
  brand_->setFont(ui::Font::systemFont(17));
  brand_->setPlaceholder("请选择品牌");
  brand_->setText(textOr(entry_.brand));
  auto self = std::static_pointer_cast<GoodsInfoView>(shared_from_this());
  brand_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
  addSubview(brand_);
  addSubview(line(ui::Rect(0, brandTop + b - 1, w, 1)));

  const double remarkTop = b * static_cast<double>(row);
  addSubview(image("icon_备注", ui::Rect(58, remarkTop + (b - 23) / 2, 23, 23)));
  // The box starts level with a normal row's text and runs into the second band reserved for it:
  // with 40-point bands it covers 11 to 65 of the 80 points.
  remark_ = std::make_shared<ui::TextView>(ui::Rect(95, remarkTop + (b - 18) / 2, w - 98, 54));
  remark_->setFont(ui::Font::systemFont(17));
  remark_->setBorderWidth(1);
  remark_->setBorderColor(kLine);
  remark_->setContentInset(ui::EdgeInsets{-8, 0, 0, 0});
  remark_->setText(textOr(entry_.remark));
  remark_->setTextViewDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
  addSubview(remark_);
}

ui::Label* GoodsInfoView::itemLabel(std::size_t item) const { return item < items_.size() ? items_[item].get() : nullptr; }

// entry_ holds the brand and remark as of their last finished edit; text still being typed is not
// in it yet.
void GoodsInfoView::itemClickedWithIndex(std::size_t item) {
  if (auto d = delegate_.lock()) d->cellChooseWithIndex(item, entry_);
}

// Tells the delegate before editing starts, and always lets it start.
bool GoodsInfoView::textFieldShouldBeginEditing(ui::TextField&) {
  if (auto d = delegate_.lock()) d->textFieldBeginEdit();
  return true;
}

bool GoodsInfoView::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                  const std::string& replacement) {
  return apply(FormInput::Brand, field.text(), field, range, replacement);
}

void GoodsInfoView::textFieldDidEndEditing(ui::TextField& field) {
  // Updates the panel's copy before reporting, so a later category or date tap sends the new brand
  // along with the entry. The remark below works the same way.
  entry_.brand = field.text();
  if (auto d = delegate_.lock()) d->cellDataChange(entry_);
}

bool GoodsInfoView::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

bool GoodsInfoView::shouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) {
  return apply(FormInput::Remark, view.text(), view, range, text);
}

void GoodsInfoView::textViewDidEndEditing(ui::TextView& view) {
  entry_.remark = view.text();
  if (auto d = delegate_.lock()) d->cellDataChange(entry_);
}

// ---- UserShoppingInfoTableViewCell ----

void UserShoppingInfoTableViewCell::setGoodsInfoWithIndex(const GoodsRow& row, std::size_t index) {
  // The panel knows nothing of its position, so this index is what every forwarded call carries.
  // When rows move, the cell must be set again or it will report the old place.
  itemIndex_ = index;
  // An add row returns without making a panel, so goodsView() is null for it.
  goods_.reset();
  const double w = frame().width();
  const double h = frame().height();
  const double W = screenWidth();
  if (!row.isGoods()) {
    const bool wanted = row.kind == GoodsRow::Kind::AddWanted;
    auto group = addRowGroup(wanted ? "添加意向商品" : "添加已买商品", 130, ui::Rect(0, 0, W, h));
    contentView().addSubview(group);
    return;
  }
  // The panel leaves 38 points on the right for the remove mark. In a cell as wide as a 375-point
  // screen it spans 18 to 337 and the mark 345 to 365.
  goods_ = GoodsInfoView::initWithDataModel(row.entry, row.kind == GoodsRow::Kind::Wanted ? 0 : 1,
                                            ui::Rect(18, 8, w - 56, h - 16));
  goods_->setBackgroundColor(ui::Color::whiteColor());
  goods_->setDelegate(std::static_pointer_cast<GoodsInfoViewDelegate>(
      std::static_pointer_cast<UserShoppingInfoTableViewCell>(shared_from_this())));
  contentView().addSubview(goods_);
  auto mark = image("icon_移除", ui::Rect(W - 30, (h - 20) / 2, 20, 20));
  mark->setTag(kRemoveTagBase + static_cast<int>(index));
  std::weak_ptr<UserShoppingInfoTableViewCell> weak =
      std::static_pointer_cast<UserShoppingInfoTableViewCell>(shared_from_this());
  onTapOf(*mark, [weak] {
    if (auto self = weak.lock()) self->remove();
  });
  contentView().addSubview(mark);
}

void UserShoppingInfoTableViewCell::remove() {
  if (auto d = delegate_.lock()) d->removeShoppingInfo(itemIndex_);
}

// Turns the panel's call into the form's by putting itemIndex_ in front; the next method does the
// same for edited text.
void UserShoppingInfoTableViewCell::cellChooseWithIndex(std::size_t item, const InfosModel& entry) {
  if (auto d = delegate_.lock()) d->changeShoppingInfoWithDataIndex(itemIndex_, item, entry);
}

void UserShoppingInfoTableViewCell::cellDataChange(const InfosModel& entry) {
  if (auto d = delegate_.lock()) d->changeShoppingInfoData(itemIndex_, entry);
}

void UserShoppingInfoTableViewCell::textFieldBeginEdit() {
  if (auto d = delegate_.lock()) d->textFieldBeginEdit();
}

}  // namespace business::crm
