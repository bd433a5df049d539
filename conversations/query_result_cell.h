// QueryResultCell: the one row that shows a conversation in a list (the chats
// list, the group list, the search results, the chat-record lists): logo (a
// member grid for groups), name, last-message time, a one-line preview of the
// last message or the draft, send state, unread badge, notifications-off
// icon, and a left-swipe menu (more, delete) whose actions belong to the
// owner. LastRecordView draws the preview line: inline emoji codes as
// pictures, a highlighted substring in colour, and "..." cuts that keep a
// search hit visible.
//
// Main thread. The owner makes the cell, sets cellWidth, calls initSubView
// (then addCustomGesture for the swipe menu) and sets the delegate; per row
// it sets the conversation's displayTime and displayRcvMsgFlag, then calls
// configCell (lists) or configSearchResultCell (search results).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/merged_group_logo.h"
#include "foundation/ui/person_logo.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "settings/emp_logo_person.h"
#include "store/conversation.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
}  // namespace platform::ui

namespace conversations {

namespace ui = platform::ui;

// The preview line.
class LastRecordView : public ui::View {
 public:
  // One drawn piece, left to right, at y 0.
  struct Run {
    enum class Kind { Text, Emoji, Ellipsis };
    Kind kind = Kind::Text;
    std::string text;       // the characters, the emoji code, or "..."
    double x = 0;
    ui::Color color;        // text and ellipsis
    double width = 0;       // text: the sum of its characters' advances
  };

  LastRecordView();

  ui::Font textFont = ui::Font::systemFont(14);
  ui::Color textColor = ui::Color::blackColor();
  ui::Color specialColor = ui::Color::redColor();
  std::string specialStr;
  std::string msgBody;
  double maxWidth = 0;

  // Sets the width to maxWidth and lays the runs out again.
  void display();
  // The runs of the last display().
  const std::vector<Run>& runs() const { return runs_; }
  // The body after the cut that keeps the highlight visible ("..." + lead).
  const std::string& shownBody() const { return shownBody_; }

  void drawRect(ui::Context& context, const ui::Rect& rect) const override;
  // The drawn text: the highlight, then the shown body.
  std::string accessibilityLabel() const override { return specialStr + shownBody_; }

  static constexpr double kEmojiSide = 17;
  static constexpr double kEmojiAdvance = 18;
  static constexpr double kEmojiFit = 24;

 private:
  std::vector<Run> runs_;
  std::string shownBody_;
};

// What the logo rules need of a person and of a conversation.
using settings::logoConversationOf;
using settings::logoPersonOf;

class QueryResultCell;

// The swipe menu's messages to the owner.
class QueryResultCellDelegate {
 public:
  virtual ~QueryResultCellDelegate() = default;
  virtual void contextMenuDidShowInCell(QueryResultCell& /*cell*/) {}
  virtual void contextMenuDidHideInCell(QueryResultCell& /*cell*/) {}
  virtual void contextMenuWillHideInCell(QueryResultCell& /*cell*/) {}
  virtual bool shouldShowMenuOptionsViewInCell(QueryResultCell& /*cell*/) { return true; }
  virtual void contextMenuCellDidSelectMoreOption(QueryResultCell& /*cell*/) {}
  // The delete button calls the next operation only when this answers yes.
  virtual bool implementsDeleteOption() const { return false; }
  virtual void contextMenuCellDidSelectDeleteOption(QueryResultCell& /*cell*/) {}
};

class QueryResultCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 74;
  static constexpr double kBounce = 20;

  // Subview tags.
  static constexpr int kLogoTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr int kTimeTag = 103;
  static constexpr int kDetailTag = 104;
  static constexpr int kNoAlarmTag = 105;
  static constexpr int kSendStateTag = 106;
  static constexpr int kGroupGridTag = foundation::GroupLogoGrid::kGridTag;
  static constexpr int kBadgeHolderTag = 108;

  explicit QueryResultCell(std::string reuseIdentifier = "");
  ~QueryResultCell() override;

  double cellWidth = 320;
  float defaultDetailX = 0;
  float defaultDetailY = 0;
  float defaultDetailHeight = 24;

  // Builds the subviews for cellWidth.
  void initSubView();
  // Installs the swipe gesture.
  void addCustomGesture();
  void setDelegate(std::weak_ptr<QueryResultCellDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<QueryResultCellDelegate> delegate() const { return delegate_.lock(); }

  void configCell(const store::Conversation& conv);
  void configSearchResultCell(const store::Conversation& conv);
  void configLogo(const store::Conversation& conv);
  void configConvName(const store::Conversation& conv);
  void configTime(const store::Conversation& conv);
  void configDetail(const store::Conversation& conv);
  void configSearchResultDetail(const store::Conversation& conv);
  void configRcvFlagView(const store::Conversation& conv);
  void configAppLogo(const store::Conversation& conv);

  // cellWidth − logo width − 30.
  double getContentWidth() const;

  // Swipe menu.
  void setMoreOptionsButtonTitle(const std::string& title);
  // An empty title is ignored.
  void setDeleteButtonTitle(const std::string& title);
  void setEditable(bool editable);
  bool isEditable() const { return editable_; }
  bool isContextMenuHidden() const { return contextMenuHidden_; }
  void setMenuOptionsViewHidden(bool hidden, bool animated, std::function<void()> completion = nullptr);
  // Delete width + more width (more width alone without a delete button).
  double menuWidth() const;
  ui::View& cellView() { return *cellView_; }
  ui::View& contextMenuView() { return *contextMenuView_; }
  ui::Button* moreOptionsButton() const { return moreButton_.get(); }
  ui::Button* deleteButton() const { return deleteButton_.get(); }

  // The swipe's steps, as the pan gesture drives them (tests call them with
  // chosen numbers): began with the finger's x and velocity, changed with
  // the finger's x and velocity, ended.
  void panBegan(double fingerX, double velocityX);
  void panChanged(double fingerX, double velocityX);
  void panEnded();
  // Where the menu goes when the finger lifts.
  bool shouldDisplayContextMenuView() const { return shouldDisplayContextMenuView_; }

  // A queued cell of the table, or a new one of the table content's width
  // with its subviews and no swipe gesture (search results).
  static std::shared_ptr<QueryResultCell> dequeueSearchCell(ui::TableView& table, const std::string& reuseIdentifier);

  // Class operations on a logo view.
  static void initGroupLogoView(ui::View& logoView);
  static void configGroupLogoView(const store::Conversation& conv, ui::View& logoView);
  static std::vector<std::vector<std::shared_ptr<store::Emp>>> getLogoRowsAndColsOfConv(
      const store::Conversation& conv);
  // The VESK build draws the unread count on the logo.
  static bool isUnreadNumDisplayOnLogo();

  ui::View* logoView() const { return logo_.get(); }
  ui::Label* nameLabel() const { return name_.get(); }
  ui::Label* timeLabel() const { return time_.get(); }
  LastRecordView* detailView() const { return detail_.get(); }
  ui::ImageView* sendStateView() const { return sendState_.get(); }
  ui::ImageView* noAlarmView() const { return noAlarm_.get(); }
  ui::View* badgeHolder() const { return badgeHolder_.get(); }

  void setSelected(bool selected, bool animated) override;
  void setHighlighted(bool highlighted, bool animated) override;
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  void ensureButtons();
  double logoWidth() const;
  double logoTop() const;

  std::weak_ptr<QueryResultCellDelegate> delegate_;
  std::shared_ptr<ui::View> cellView_;
  std::shared_ptr<ui::View> contextMenuView_;
  std::shared_ptr<ui::View> logo_;
  std::shared_ptr<ui::Label> name_;
  std::shared_ptr<ui::Label> time_;
  std::shared_ptr<LastRecordView> detail_;
  std::shared_ptr<ui::ImageView> sendState_;
  std::shared_ptr<ui::ImageView> noAlarm_;
  std::shared_ptr<ui::View> badgeHolder_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<ui::PanGestureRecognizer> pan_;
  std::string deleteButtonTitle_;
  std::string moreOptionsButtonTitle_;
  bool contextMenuHidden_ = true;
  bool editable_ = true;
  bool shouldDisplayContextMenuView_ = false;
  double initialTouchPositionX_ = 0;
};

}  // namespace conversations
