// Alerts and action sheets, in the phone's three forms:
// - AlertController (alert or action-sheet style): actions with handlers,
//   optional text fields, presented through a view controller. A tap
//   dismisses it and then runs the action's handler.
// - AlertView (old style): buttons by index (cancel 0, the others from 1),
//   a delegate told clicked → willDismiss → didDismiss, optional text
//   fields, arbitrary subviews; shown one at a time over everything, later
//   ones queued.
// - ActionSheet (old style): destructive first, others next, cancel last.
// Every visible one is listed by visibleDialogs(), which the UI driver reads
// and presses.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

class BarButtonItem;
class Button;
class Label;
class TextField;

// The common face of every dialog kind, for the driver and tests.
class Dialog {
 public:
  enum class Kind { Alert, ActionSheet };
  Dialog();
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  virtual Kind dialogKind() const = 0;
  virtual std::string dialogTitle() const = 0;
  virtual std::string dialogMessage() const = 0;
  // In button-index order.
  virtual std::vector<std::string> dialogButtonTitles() const = 0;
  virtual int dialogTag() const { return 0; }
  // The view holding the dialog's content (subviews found by tag).
  virtual View* dialogView() = 0;
  virtual std::vector<TextField*> dialogTextFields() = 0;
  // As a user's tap on button `index`; false when out of range, disabled,
  // or the dialog is already going.
  virtual bool pressButton(std::size_t index) = 0;
};

// Visible dialogs, the earliest shown first (the last is on top).
std::vector<Dialog*> visibleDialogs();

// ---- Alert controller -------------------------------------------------------------

enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };
enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

struct AlertAction {
  std::string title;
  AlertActionStyle style = AlertActionStyle::Default;
  bool enabled = true;
  std::function<void(const AlertAction&)> handler;
};

class AlertController : public ViewController, public Dialog {
 public:
  AlertController(std::string title, std::string message, AlertControllerStyle style);
  ~AlertController() override;
  const char* className() const override { return "UIAlertController"; }

  const std::string& alertTitle() const { return alertTitle_; }
  const std::string& message() const { return message_; }
  AlertControllerStyle preferredStyle() const { return style_; }

  void addAction(AlertAction action);
  const std::vector<AlertAction>& actions() const { return actions_; }
  void setActionEnabled(std::size_t index, bool enabled);
  // Alerts only; the handler configures the new field.
  void addTextField(const std::function<void(TextField&)>& configure = nullptr);
  std::vector<TextField*> textFields() const;
  // Extra views shown between the message and the buttons.
  View& contentView();
  // Popover anchors on tablets: stored only.
  void setSourceView(View* view, const Rect& rect) {
    sourceView_ = view;
    sourceRect_ = rect;
  }
  void setBarButtonItem(std::weak_ptr<BarButtonItem> item) { barItem_ = std::move(item); }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Dialog
  Kind dialogKind() const override { return style_ == AlertControllerStyle::Alert ? Kind::Alert : Kind::ActionSheet; }
  std::string dialogTitle() const override { return alertTitle_; }
  std::string dialogMessage() const override { return message_; }
  std::vector<std::string> dialogButtonTitles() const override;
  View* dialogView() override;
  std::vector<TextField*> dialogTextFields() override { return textFields(); }
  bool pressButton(std::size_t index) override;

 private:
  class BoxView;
  void rebuildButtons();

  std::string alertTitle_;
  std::string message_;
  AlertControllerStyle style_;
  std::vector<AlertAction> actions_;
  std::vector<std::shared_ptr<TextField>> fields_;
  std::shared_ptr<View> content_;
  std::shared_ptr<BoxView> box_;
  View* sourceView_ = nullptr;
  Rect sourceRect_;
  std::weak_ptr<BarButtonItem> barItem_;
  bool dismissing_ = false;
};

// ---- Old-style alert view ------------------------------------------------------------

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void willPresentAlertView(AlertView& /*alert*/) {}
  virtual void didPresentAlertView(AlertView& /*alert*/) {}
  virtual void willDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void didDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
};

enum class AlertViewStyle { Default = 0, SecureTextInput = 1, PlainTextInput = 2, LoginAndPasswordInput = 3 };

// Shared machinery of the two old-style dialogs.
class ModalDialogView : public View, public Dialog {
 public:
  ModalDialogView();
  ~ModalDialogView() override;

  // Queued behind any dialog already showing. Showing one that is already
  // showing or queued does nothing.
  void show();
  // As if button `index` were tapped, but without the clicked call.
  void dismissWithClickedButtonIndex(int index, bool animated);
  bool isVisible() const { return visible_; }

  int addButtonWithTitle(std::string title);
  std::string buttonTitleAtIndex(int index) const;
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  int cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(int index) { cancelIndex_ = index; }

  // Dialog
  std::vector<std::string> dialogButtonTitles() const override { return buttons_; }
  int dialogTag() const override { return tag(); }
  View* dialogView() override { return this; }
  bool pressButton(std::size_t index) override;

 protected:
  // The delegate calls, in the subclass's protocol.
  virtual void notifyWillPresent() = 0;
  virtual void notifyDidPresent() = 0;
  virtual void notifyClicked(int index) = 0;
  virtual void notifyWillDismiss(int index) = 0;
  virtual void notifyDidDismiss(int index) = 0;
  // Places the dialog in the screen-sized overlay.
  virtual void placeInOverlay(const Rect& screen) = 0;
  void rebuildButtonViews();
  const std::vector<std::shared_ptr<Button>>& buttonViews() const { return buttonViews_; }
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;

 private:
  friend struct DialogCenter;
  void presentNow();
  void finishDismiss(int index, bool clicked, bool animated);

  std::vector<std::shared_ptr<Button>> buttonViews_;
  bool visible_ = false;
  bool queued_ = false;
  bool dismissing_ = false;
};

class AlertView : public ModalDialogView {
 public:
  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
            std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
  const char* className() const override { return "UIAlertView"; }

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& message() const { return message_; }
  void setMessage(std::string m) { message_ = std::move(m); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
  // −1 when there are no other buttons.
  int firstOtherButtonIndex() const;

  AlertViewStyle alertViewStyle() const { return style_; }
  // Makes the fields the style needs (one, or login and password).
  void setAlertViewStyle(AlertViewStyle style);
  // Null out of range.
  TextField* textFieldAtIndex(std::size_t index) const;
  void setAccessoryView(std::shared_ptr<View> view);

  Kind dialogKind() const override { return Kind::Alert; }
  std::string dialogTitle() const override { return title_; }
  std::string dialogMessage() const override { return message_; }
  std::vector<TextField*> dialogTextFields() override;

  void layoutSubviews() override;

 protected:
  void notifyWillPresent() override;
  void notifyDidPresent() override;
  void notifyClicked(int index) override;
  void notifyWillDismiss(int index) override;
  void notifyDidDismiss(int index) override;
  void placeInOverlay(const Rect& screen) override;

 private:
  std::string title_;
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::vector<std::shared_ptr<TextField>> fields_;
  std::shared_ptr<View> accessory_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
};

class ActionSheet;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(ActionSheet& /*sheet*/, int /*index*/) {}
  virtual void willPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void didPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void willDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
  virtual void didDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
};

class ActionSheet : public ModalDialogView {
 public:
  ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
              std::vector<std::string> otherButtonTitles);
  const char* className() const override { return "UIActionSheet"; }

  const std::string& title() const { return title_; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }

  // Every form shows the sheet at the bottom of the screen.
  void showInView(View* view);
  void showFromRect(const Rect& rect, View* view, bool animated);
  void showFromBarButtonItem(const BarButtonItem& item, bool animated);

  Kind dialogKind() const override { return Kind::ActionSheet; }
  std::string dialogTitle() const override { return title_; }
  std::string dialogMessage() const override { return ""; }
  std::vector<TextField*> dialogTextFields() override { return {}; }

  void layoutSubviews() override;

 protected:
  void notifyWillPresent() override;
  void notifyDidPresent() override;
  void notifyClicked(int index) override;
  void notifyWillDismiss(int index) override;
  void notifyDidDismiss(int index) override;
  void placeInOverlay(const Rect& screen) override;

 private:
  std::string title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  int destructiveIndex_ = -1;
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace platform::ui
