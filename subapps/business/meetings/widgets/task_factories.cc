/*
 * Makes the buttons and labels of the meeting-task screens by dressing a few plain controls in
 * different ways. The Button factories start from madeTaskButton, which stores the caller's block
 * in tempBlock, and the label factories start from taskLabel; each then adds its own title,
 * pictures, insets or border. A tap goes from the action registered in the Button constructor to
 * onClick, which runs the stored block with the button itself. The two UITool button makers return
 * plain ui::Button objects without a block, so their callers must attach an action themselves.
 */
#include "subapps/business/meetings/widgets/task_factories.h"

#include "platform/ui/text_measurer.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace meetings {

namespace ui = platform::ui;

namespace {

// The block comes by value and is moved into tempBlock, so a caller that also moves pays for no
// copy of the captures. Storing it after construction is fine because the registered action reads
// tempBlock at tap time; replacing the block later therefore takes effect on the next tap.
std::shared_ptr<Button> madeTaskButton(const ui::Rect& frame, ui::ButtonType type, Button::Block block) {
  auto button = std::make_shared<Button>(type, frame);
  button->tempBlock = std::move(block);
  return button;
}

// Leaves the line count alone: that is the one setting in which the two bordered label factories
// differ, so it must not be fixed here.
void taskLabelBorder(ui::Label& label) {
  label.setBorderWidth(0.5);
  label.setBorderColor(ui::Color::lightGrayColor());
  label.setClipsToBounds(true);
  label.setTextAlignment(ui::TextAlignment::Center);
}

std::shared_ptr<ui::Label> taskLabel(const ui::Rect& frame, const ui::Font& font, ui::Color colour) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(font);
  l->setTextColor(colour);
  return l;
}

}  // namespace

// Registering here means a Button built directly, without a factory, also runs its block. The
// lambda captures nothing and recovers the button from the control it is given, so the action
// holds no reference that could keep the button alive. The static_cast relies on the action being
// attached to Button objects alone.
Button::Button(ui::ButtonType type, const ui::Rect& frame) : ui::Button(type, frame) {
  addAction(ui::kControlEventTouchUpInside,
            [](ui::Control& control, ui::ControlEvent) { static_cast<Button&>(control).onClick(); });
}

// Calling an empty std::function throws std::bad_function_call, so a button made with a nullptr
// block needs this test. The block runs in place, not from a copy: it must not reassign tempBlock
// while it runs.
void Button::onClick() {
  if (tempBlock) tempBlock(*this);
}

std::shared_ptr<Button> Button::buttonWithFrame(const ui::Rect& frame, const std::string& title, Block block) {
  auto button = madeTaskButton(frame, ui::ButtonType::System, std::move(block));
  button->setTitle(title);
  button->setTitleColor(ui::Color::blackColor());
  return button;
}

std::shared_ptr<Button> Button::buttonWithBackgroundImage(const ui::Rect& frame, ui::ButtonType type,
                                                          const std::string& title, const std::string& backgroundImage,
                                                          Block block) {
  auto button = madeTaskButton(frame, type, std::move(block));
  button->setTitle(title);
  button->setTitleColor(ui::Color::blackColor());
  button->titleLabel().setFont(ui::Font::systemFont(13));
  button->setBackgroundImage(business::subAppImage(backgroundImage));
  return button;
}

std::shared_ptr<Button> Button::buttonWithBackgroundImage(const ui::Rect& frame, ui::ButtonType type,
                                                          const std::string& title, const std::string& backgroundImage,
                                                          const std::string& image, Block block) {
  // The shorter overload sets title, font and background; only the foreground image is added here,
  // so a change to the shared look belongs there.
  auto button = buttonWithBackgroundImage(frame, type, title, backgroundImage, std::move(block));
  button->setImage(business::subAppImage(image));
  return button;
}

std::shared_ptr<Button> Button::buttonWithImages(const ui::Rect& frame, ui::ButtonType type,
                                                 const std::string& imageName, const std::string& imageSelectedName,
                                                Block block) {
  auto button = madeTaskButton(frame, type, std::move(block));
  button->setBackgroundImage(business::subAppImage(imageName));
  // Shown only while the button is in the selected state. Nothing here switches that state on a
  // tap, so the block or the caller has to.
  button->setBackgroundImage(business::subAppImage(imageSelectedName), ui::kControlStateSelected);
  return button;
}

std::shared_ptr<Button> Button::buttonWithImage(const ui::Rect& frame, ui::ButtonType type,
                                                const std::string& imageName, Block block) {
  auto button = madeTaskButton(frame, type, std::move(block));
  button->setBackgroundImage(business::subAppImage(imageName));
  return button;
}

std::shared_ptr<Button> Button::buttonWithCenterBlock(const ui::Rect& frame, ui::ButtonType type,
                                                      const std::string& title, const std::string& imageName,
                                                      Block block) {
  auto button = madeTaskButton(frame, type, std::move(block));
  button->setTitle(title);
  button->titleLabel().setFont(ui::Font::systemFont(16));
  button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(ui::Color::grayColor(), ui::kControlStateHighlighted);
  button->setBackgroundColor(ui::Color::cyanColor());
  button->setImage(business::subAppImage(imageName));
  // Must follow the setFont call above: the width is measured in the title label's current font,
  // and both insets below depend on it.
  const double titleWidth = ui::textMeasurer()->measure(title, button->titleLabel().font()).width;
  // The title's width on the right makes up for the room the title takes beside the image. A title
  // measured 32 wide gives image insets {5, 13, 21, 32} and title insets {71, -82, 0, 0}, which
  // push the title down by 71 and pull it back left under the image. The other numbers do not
  // follow the frame, so a different button size needs different ones.
  button->setImageEdgeInsets({5, 13, 21, titleWidth});
  button->setTitleEdgeInsets({71, -50 - titleWidth, 0, 0});
  return button;
}

std::shared_ptr<ui::Label> UITool::lableWithTitle(const std::string& title, const ui::Rect& frame, const ui::Font& font,
                                                  ui::Color textColor) {
  auto l = taskLabel(frame, font, textColor);
  l->setText(title);
  return l;
}

std::shared_ptr<ui::Label> UITool::lableWithTitle(const std::string& title, const ui::Font& font, ui::Color textColor) {
  // The default frame leaves placing and sizing to the caller.
  return lableWithTitle(title, {}, font, textColor);
}

std::shared_ptr<ui::Label> UITool::lableBorderWithTitle(const std::string& title, const ui::Rect& frame,
                                                        const ui::Font& font, ui::Color textColor) {
  auto l = lableWithTitle(title, frame, font, textColor);
  taskLabelBorder(*l);
  return l;
}

std::shared_ptr<ui::Label> UITool::lableWithframe(const ui::Rect& frame, const ui::Font& font, ui::Color textColor) {
  return taskLabel(frame, font, textColor);
}

std::shared_ptr<ui::Label> UITool::lableWithfont(const ui::Font& font, ui::Color textColor) {
  return taskLabel({}, font, textColor);
}

std::shared_ptr<ui::Label> UITool::lableBorderWithframe(const ui::Rect& frame, const ui::Font& font,
                                                        ui::Color textColor) {
  auto l = taskLabel(frame, font, textColor);
  // Zero lifts the line limit, so text set later by the caller can wrap inside the frame.
  l->setNumberOfLines(0);
  taskLabelBorder(*l);
  return l;
}

std::shared_ptr<ui::Button> UITool::btnWithTitle(const std::string& title, const ui::Rect& frame,
                                                 const std::string& imageName, int tag) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::blackColor());
  button->setBackgroundImage(business::subAppImage(imageName));
  button->setTag(tag);
  return button;
}

std::shared_ptr<ui::Button> UITool::buttonWithTitle(const std::string& title, const ui::Rect& frame,
                                                    const std::string& imageName,
                                                    const std::string& imageSelectedName) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::blackColor());
  button->setBackgroundImage(business::subAppImage(imageName));
  button->setBackgroundImage(business::subAppImage(imageSelectedName), ui::kControlStateSelected);
  return button;
}

}  // namespace meetings
