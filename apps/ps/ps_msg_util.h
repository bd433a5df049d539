// PSMsgUtil's cards: the article cells of a service-account news message
// and the time header above it, found again by view tags, and their
// heights. A single-article message shows one card (title, date, large
// picture, summary, read-full-text bar); a message of several shows a first
// row with the title over a large picture and rows of a title beside a small
// picture. The cells show only what is on disk; fetching a missing picture
// is the caller's (PSMsgTable). Main thread.
#pragma once

#include <memory>
#include <string>

#include "apps/public_service_dao.h"
#include "apps/service_message.h"
#include "broadcast/mass_parent_cell.h"

namespace platform::ui {
class TableViewCell;
class View;
}  // namespace platform::ui

namespace apps::PSMsgUtil {

// View tags of the cards and the header.
inline constexpr int kTagTitle = 100;
inline constexpr int kTagPicture = 101;
inline constexpr int kTagIndicator = 102;
inline constexpr int kTagDate = 103;
inline constexpr int kTagSummary = 104;
inline constexpr int kTagReadAllBar = 106;
inline constexpr int kTagPlaceholder = 111;
inline constexpr int kTagHeaderBg = 200;
inline constexpr int kTagHeaderLabel = 201;

// Rows after the first of a multi-article message, and the header.
inline constexpr double kMultiRowHeight = 60;
inline constexpr double kHeaderHeight = 30;
inline constexpr double kReadAllBarHeight = 30;

std::shared_ptr<broadcast::MassParentCell> singlePsMsgTableViewCellWithReuseIdentifier(const std::string& id);
std::shared_ptr<broadcast::MassParentCell> multiPsMsgTableViewCellWithReuseIdentifier(const std::string& id);
std::shared_ptr<platform::ui::TableViewCell> headerViewWithReuseIdentifier(const std::string& id);

// The first article of the message; sets its isPicExists.
void configureSinglePsMsgCell(platform::ui::TableViewCell& cell, ServiceMessage& message);
// Sets the article's isPicExists.
void configureMultiPsMsgCell(platform::ui::TableViewCell& cell, ServiceMessageDetail& detail);
void configureHeaderView(platform::ui::TableViewCell& cell, const ServiceMessage& message);

// 10 + title + 10 + date + 10 + large picture + 10 + summary + 10 + 30 + 10.
double getSinglePsMsgHeight(const ServiceMessage& message);
// Screen width − 40; × 160 / 280; × 180 / 280.
double getMaxContentWidth();
double getPSBigPicHeight();
double getPSMsgRow0Height();

// Hides every subview, recursively, but activity indicators.
void hideView(platform::ui::View& view);

}  // namespace apps::PSMsgUtil
