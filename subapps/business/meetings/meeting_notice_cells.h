// The meeting notice's seven rows: the header (logo, wordmark, red rule,
// "会议通知") and six section cells of captions and values, each with a class
// method giving its row height for a set of texts before any cell exists.
//
// A section cell lays out and measures its rows with one function
// (sectionLayout): each value wraps at the width its own caption leaves
// (W − caption width − 40) in the 13-point system font, a value of 18 or
// less stands 13 high, and the row height is the bottom of the closing
// band. The calculators and the layout therefore agree for every text at
// every screen width, so nothing is clipped. W is the main screen's width.
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"

namespace meetings {

// What sets one section apart.
struct SectionShape {
  std::vector<std::string> captions;
  bool topBand = false;         // a band above everything, first caption at 28.5
  bool raiseTall = false;       // a value taller than 18 sits 2 above its caption
  int fixedRow = -1;            // a row at least 47 high, 2 above its caption
  int charWrapRow = -1;         // a row wrapping at any character
  std::string valueColour = "#606060";
};

struct SectionLayout {
  std::vector<platform::ui::Rect> captions;
  std::vector<platform::ui::Rect> values;
  std::vector<double> separatorTops;  // between rows
  double topBandTop = -1;             // -1: none
  double closingBandTop = 0;
  double height = 0;                  // the closing band's bottom
};

SectionLayout sectionLayout(const SectionShape& shape, const std::vector<std::string>& values, double width);

class MeetingNotificationSectionCell : public platform::ui::TableViewCell {
 public:
  MeetingNotificationSectionCell(SectionShape shape, const std::string& reuseIdentifier);
  const char* className() const override { return "MeetingNotificationSectionCell"; }

  // Values in caption order; a missing one shows empty.
  void setValues(std::vector<std::string> values);
  const std::vector<std::string>& values() const { return values_; }
  platform::ui::Label& captionLabel(std::size_t i) const { return *captions_[i]; }
  platform::ui::Label& valueLabel(std::size_t i) const { return *valueLabels_[i]; }
  std::size_t rowCount() const { return captions_.size(); }
  void layoutSubviews() override;

 protected:
  SectionShape shape_;
  std::vector<std::shared_ptr<platform::ui::Label>> captions_;
  std::vector<std::shared_ptr<platform::ui::Label>> valueLabels_;
  std::vector<std::shared_ptr<platform::ui::ImageView>> separators_;
  std::shared_ptr<platform::ui::ImageView> lineBegin_;
  std::shared_ptr<platform::ui::ImageView> lineEnd_;
  std::vector<std::string> values_;
};

class MeetingNotificationSecOneCell : public MeetingNotificationSectionCell {
 public:
  static constexpr char kReuseIdentifier[] = "identifier";
  MeetingNotificationSecOneCell();
  const char* className() const override { return "MeetingNotificationSecOneCell"; }
  static const SectionShape& shape();
  void setDataWithIssuer(const std::string& issuer, const std::string& issuingData, const std::string& meetingName,
                         const std::string& organizationDepartment, const std::string& compere);
  static double heightWithIssuer(const std::string& issuer, const std::string& issuingData,
                                 const std::string& meetingName, const std::string& organizationDepartment,
                                 const std::string& compere);
};

class MeetingNotificationSecTwoCell : public MeetingNotificationSectionCell {
 public:
  static constexpr char kReuseIdentifier[] = "identifierr";
  MeetingNotificationSecTwoCell();
  const char* className() const override { return "MeetingNotificationSecTwoCell"; }
  static const SectionShape& shape();
  void setDataWithMeetingTime(const std::string& meetingTime, const std::string& meetingAddress,
                              const std::string& participants, const std::string& attendStaff);
  static double heightWithMeetingTime(const std::string& meetingTime, const std::string& meetingAddress,
                                      const std::string& participants, const std::string& attendStaff);
};

class MeetingNotificationSecFourCell : public MeetingNotificationSectionCell {
 public:
  static constexpr char kReuseIdentifier[] = "identifierrree";
  MeetingNotificationSecFourCell();
  const char* className() const override { return "MeetingNotificationSecFourCell"; }
  static const SectionShape& shape();
  void setDataWithdispatchUnit(const std::string& dispatchUnit, const std::string& ergatoid, const std::string& check,
                               const std::string& other);
  static double heightWithdispatchUnit(const std::string& dispatchUnit, const std::string& ergatoid,
                                       const std::string& check, const std::string& other);
};

class MeetingNotificationSecFiveCell : public MeetingNotificationSectionCell {
 public:
  static constexpr char kReuseIdentifier[] = "identifierreee";
  MeetingNotificationSecFiveCell();
  const char* className() const override { return "MeetingNotificationSecFiveCell"; }
  static const SectionShape& shape();
  void setDataWithcontacts(const std::string& contacts, const std::string& technicalSupport);
  static double heightWithcontacts(const std::string& contacts, const std::string& technicalSupport);
};

class MeetingNotificationSecSixCell : public MeetingNotificationSectionCell {
 public:
  static constexpr char kReuseIdentifier[] = "identifierreeee";
  MeetingNotificationSecSixCell();
  const char* className() const override { return "MeetingNotificationSecSixCell"; }
  static const SectionShape& shape();
  void setDataWithlinks(const std::string& links);
  static double heightWithlinks(const std::string& links);
  // The whiteboard link's value label, which the notice copies.
  platform::ui::Label& linksG() const { return valueLabel(0); }
};

// The topics: "%d.%@" names with their time and person columns, rebuilt at
// every set; the calculator measures the same texts at the same widths.
class MeetingNotificationSecThreeCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "identifierrre";
  static constexpr double kEmptyHeight = 44.51;
  MeetingNotificationSecThreeCell();
  const char* className() const override { return "MeetingNotificationSecThreeCell"; }
  // Items that are no records are skipped.
  void setDataWithDiscuss(const platform::Array& topics);
  static double heightWithDiscuss(const platform::Array& topics);
  platform::ui::Label* discussion() const { return discussion_.get(); }

 private:
  std::shared_ptr<platform::ui::Label> discussion_;
};

class MeetingNotificationSecHeaderCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "identifierreeeeeee";
  static constexpr double kHeight = 85;
  MeetingNotificationSecHeaderCell();
  const char* className() const override { return "MeetingNotificationSecHeaderCell"; }
};

}  // namespace meetings
