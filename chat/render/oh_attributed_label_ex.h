// OHAttributedLabelEx: fills an OHAttributedLabel from a message body.
// The body is escaped (its "<" never reads as markup), known face codes
// become inline pictures, and links are added: HTML anchors ("href-" +
// address), robot "[link]" choices ("www.<i>.qorvcom") and detected links
// and phone numbers (their own text). updateUI lays the label out within
// maxWidth and lays the face pictures over it as (animated) image views.
// Taps on links go to the delegate; the label never opens them itself.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/render/markup_parser.h"
#include "chat/render/oh_attributed_label.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

namespace chat {

class OHAttributedLabelEx;

class OHAttributedLabelExDelegate {
 public:
  virtual ~OHAttributedLabelExDelegate() = default;
  virtual void attributedLabelExDidClickLinkWithURL(OHAttributedLabelEx& label, const std::string& url) = 0;
};

// A robot answer's choices: the body with each numbered marker
// ("[link submit=\"i\"]") read as "[link]" and every "[AGENT]" and
// "[/AGENT]" removed; `texts` are the parts after each "[link]" up to its
// "[/link]", and `prefix` the text before the first "[link]" as it stays in
// `body` (the shown body: link marks and "&#xD;" removed).
struct RobotChoices {
  std::string body;
  std::vector<std::string> texts;
  std::string prefix;
};
// Whether the body carries choices ("[link]" or "[link submit=").
bool hasRobotChoices(std::string_view body);
RobotChoices robotChoicesOf(std::string_view body);

// Picture views over a label whose fitted text width leaves some out: the
// label widens (up to maxWidth) for a picture lying beyond the fitted width,
// and a picture that would cross maxWidth moves left by whole widths and
// down by its own height per wrap, the label growing a line for each wrap.
struct PictureFit {
  std::vector<platform::ui::Rect> frames;
  platform::ui::Size labelSize;
};
PictureFit fitPicturesToLabel(std::vector<platform::ui::Rect> frames, platform::ui::Size fitted, double maxWidth);

class OHAttributedLabelEx final : public OHAttributedLabelDelegate,
                                  public std::enable_shared_from_this<OHAttributedLabelEx> {
 public:
  // Makes the label (zero frame) with link detection off and links not
  // underlined, clear background, and becomes its delegate.
  static std::shared_ptr<OHAttributedLabelEx> create();

  // Held weakly.
  void setDelegate(std::weak_ptr<OHAttributedLabelExDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  double maxWidth() const { return maxWidth_; }
  void setMaxWidth(double width) { maxWidth_ = width; }
  platform::ui::Point frameOrigin() const { return frameOrigin_; }
  // Also moves the label, keeping its size.
  void setFrameOrigin(platform::ui::Point origin);
  void setTextColor(platform::ui::Color color);
  void setLinkColor(platform::ui::Color color);
  void setFont(const platform::ui::Font& font);
  const platform::ui::Font& font() const;

  // Decodes the text into the label, sizes it within maxWidth at
  // frameOrigin and places the picture views.
  void updateUI();
  const std::shared_ptr<OHAttributedLabel>& view() const { return label_; }
  const std::shared_ptr<OHAttributedLabel>& label() const { return label_; }

  // The body as label text: escaped, faces as pictures (height = the height
  // of "gH" in the font, cut to a whole number), in `font`. With a label, in
  // its text colour and handed to it with the picture descriptors. Faces are
  // the matches of `facePattern` naming a known face (the reply labels use
  // a narrower pattern).
  static constexpr const char* kFaceCodePattern = "\\[/(\\S*?)]";
  static platform::ui::AttributedString help2GetAttributedStringWithText(std::string_view text,
                                                                         const platform::ui::Font& font,
                                                                         OHAttributedLabel* label,
                                                                         std::vector<ImageDescriptor>* images = nullptr,
                                                                         const char* facePattern = kFaceCodePattern);
  // The face picture's file name for a code "[/name]" of a known face.
  static std::optional<std::string> imageResourceNameOfEmoji(std::string_view code);
  // The face codes of the text ("[/…]" without white space), in order.
  static std::vector<std::string> componentsMatchedEmojiWithString(std::string_view text);
  // The detected links and phone numbers of the text, in order.
  static std::vector<std::string> componentsMatchedLinkWithString(std::string_view text);
  // Size of the label text within `maxWidth` (unbounded height); zero for
  // no text.
  static platform::ui::Size heightWithText(std::string_view text, const platform::ui::Font& font, double maxWidth);

  // Forwards the tap to the delegate; always false.
  bool attributedLabelShouldFollowLink(OHAttributedLabel& label, const std::string& url) override;

 private:
  OHAttributedLabelEx();
  void decodeText();
  void placePictureViews();

  std::shared_ptr<OHAttributedLabel> label_;
  std::weak_ptr<OHAttributedLabelExDelegate> delegate_;
  std::string text_;
  double maxWidth_ = 0;
  platform::ui::Point frameOrigin_;
};

}  // namespace chat
