// OHAttributedLabel: a label showing an attributed string on any number of
// word-wrapped lines, with custom links over UTF-16 ranges and inline pictures whose
// places are recorded for the picture views laid over the text.
//
// Touches: with onlyCatchTouchesOnLinks (the default) the label takes a
// touch only on a link, so touches elsewhere reach the views below it. A
// tap counts when the finger lifts on the link it went down on, or within
// 10 points of where it went down; the delegate is asked, and only a "yes"
// lets the label open the URL itself. Points are read through the view's
// transform, so a rotated label hits the same characters.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/render/markup_parser.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/geometry.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace chat {

class OHAttributedLabel;

class OHAttributedLabelDelegate {
 public:
  virtual ~OHAttributedLabelDelegate() = default;
  // A tap on a link; false keeps the label from opening it.
  virtual bool attributedLabelShouldFollowLink(OHAttributedLabel& label, const std::string& url) = 0;
};

struct TextLink {
  platform::ui::TextRange range;  // UTF-16 units
  std::string url;
  friend bool operator==(const TextLink&, const TextLink&) = default;
};

// Where a picture of the text landed, in the label's coordinates.
struct ImagePlacement {
  std::string fileName;
  platform::ui::Rect frame;
  friend bool operator==(const ImagePlacement&, const ImagePlacement&) = default;
};

class OHAttributedLabel : public platform::ui::Label {
 public:
  OHAttributedLabel();
  explicit OHAttributedLabel(const platform::ui::Rect& frame);
  const char* className() const override { return "OHAttributedLabel"; }

  // Sets the text (dropping every custom link) and keeps `images` as the
  // text's picture descriptors.
  void setAttString(platform::ui::AttributedString text, std::vector<ImageDescriptor> images);
  const std::vector<ImageDescriptor>& images() const { return images_; }
  // Filled by every drawing and by placeImages(), from one layout.
  const std::vector<ImagePlacement>& imageInfoArr() const { return imageInfo_; }
  // Lays the text out in the bounds and records where its pictures are.
  void placeImages();

  void addCustomLink(const std::string& url, platform::ui::TextRange range);
  void removeAllCustomLinks();
  // Custom links, then detected ones (automaticallyAddLinksForType) that
  // overlap none of them.
  std::vector<TextLink> links() const;
  // platform::LinkKind bits; 0 switches detection off.
  unsigned automaticallyAddLinksForType() const { return autoLinkKinds_; }
  void setAutomaticallyAddLinksForType(unsigned kinds) { autoLinkKinds_ = kinds; }
  bool underlineLinks() const { return underlineLinks_; }
  void setUnderlineLinks(bool on) { underlineLinks_ = on; }
  platform::ui::Color linkColor() const { return linkColor_; }
  void setLinkColor(platform::ui::Color c) { linkColor_ = c; }
  bool onlyCatchTouchesOnLinks() const { return onlyLinks_; }
  void setOnlyCatchTouchesOnLinks(bool on) { onlyLinks_ = on; }
  // Held weakly.
  void setDelegate(std::weak_ptr<OHAttributedLabelDelegate> delegate) { delegate_ = std::move(delegate); }

  // The text laid out as drawn: from the top of the bounds (the base label
  // centres its block; pictures laid over this text must not move when the
  // label grows).
  platform::ui::TextLayout textLayout() const;
  // The character drawn under a point of the label (bounds space).
  std::optional<std::size_t> characterIndexAtPoint(platform::ui::Point point,
                                                   platform::ui::HitPolicy policy = platform::ui::HitPolicy::OnText) const;
  // The link drawn under a point of the label (bounds space), if any.
  std::optional<TextLink> linkAtPoint(platform::ui::Point point) const;
  // The middle of the first link whose text is `piece`, on its first line:
  // drivers tap a link by its text.
  std::optional<platform::ui::Point> accessibilityPointOfText(std::string_view piece) const override;
  // The link being pressed, none between touches.
  const std::optional<TextLink>& activeLink() const { return activeLink_; }

  // The text from the top of `rect`, with the link colour (and underline)
  // on its links; records where the pictures landed.
  void drawTextInRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;
  bool pointInside(platform::ui::Point point) const override;
  void touchesBegan(const platform::ui::TouchList& touches) override;
  void touchesMoved(const platform::ui::TouchList& touches) override;
  void touchesEnded(const platform::ui::TouchList& touches) override;
  void touchesCancelled(const platform::ui::TouchList& touches) override;

 private:
  void recordPlacements(const platform::ui::TextLayout& layout, platform::ui::Point origin) const;

  std::vector<ImageDescriptor> images_;
  mutable std::vector<ImagePlacement> imageInfo_;
  std::vector<TextLink> customLinks_;
  unsigned autoLinkKinds_ = 0;
  bool underlineLinks_ = true;
  platform::ui::Color linkColor_ = platform::ui::Color::blueColor();
  bool onlyLinks_ = true;
  std::weak_ptr<OHAttributedLabelDelegate> delegate_;
  std::optional<TextLink> activeLink_;
  platform::ui::Point touchStart_;
};

}  // namespace chat
