#include "chat/render/oh_attributed_label_ex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include "chat/render/face_util.h"
#include "chat/render/oh_attributed_label_text.h"
#include "foundation/msg_util.h"
#include "platform/link_detector.h"
#include "platform/ui/animated_image.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/text_utf16.h"

namespace ui = platform::ui;

namespace chat {

namespace {

constexpr std::string_view kAnchorMarker = "&lt;a href=\"";
constexpr std::string_view kAnchorClose = "&lt;/a&gt;";
// Marks a place in a robot body through the choice rewriting (no body
// holds it: control characters of no meaning).
constexpr std::string_view kShownMark = "\x1d\x1e\x1d";

// What the phone's URL class accepted: printable ASCII of RFC 3986 (and "%").
bool formsUrl(std::u16string_view s) {
  if (s.empty()) return false;
  static constexpr std::u16string_view kOther = u"-._~:/?#[]@!$&'()*+,;=%";
  return std::all_of(s.begin(), s.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           kOther.find(c) != std::u16string_view::npos;
  });
}

// Finds each text in `plain` within (p, r), going on from the end of the
// previous find; a text not found adds nothing and moves nothing.
struct LinkSearch {
  const std::u16string& plain;
  std::size_t p = 0;
  std::size_t r = 0;
  std::vector<TextLink> links;

  void add(std::u16string_view text, const std::string& url) {
    if (text.empty() || p > plain.size()) return;
    const std::size_t length = std::min(r, plain.size() - p);
    const std::size_t at = std::u16string_view(plain).substr(p, length).find(text);
    if (at == std::u16string_view::npos) return;
    links.push_back({{p + at, text.size()}, url});
    p += at + text.size();
    r = plain.size() - p;
  }
};

// The face pictures are a fixed set of small files that every row with
// faces shows again: each is read and decoded once, and the views share
// its frames.
std::optional<ui::AnimatedImage> sharedFacePicture(const std::string& path) {
  struct Decoded {
    std::mutex mutex;
    std::map<std::string, std::optional<ui::AnimatedImage>> pictures;
  };
  static auto* decoded = new Decoded();
  std::lock_guard<std::mutex> lock(decoded->mutex);
  auto it = decoded->pictures.find(path);
  if (it == decoded->pictures.end()) it = decoded->pictures.emplace(path, ui::AnimatedImage::fromFile(path)).first;
  return it->second;
}

}  // namespace

bool hasRobotChoices(std::string_view body) {
  return body.find("[link]") != std::string_view::npos || body.find("[link submit=") != std::string_view::npos;
}

RobotChoices robotChoicesOf(std::string_view body) {
  RobotChoices out;
  if (!hasRobotChoices(body)) {
    out.body = std::string(body);
    return out;
  }
  std::string b = foundation::StringUtil::replaceAll(foundation::StringUtil::replaceAll(body, "[AGENT]", ""), "[/AGENT]", "");
  if (b.find("[link submit=") != std::string::npos) {
    const std::size_t n = foundation::StringUtil::splitBy(b, "[link submit=").size();
    for (std::size_t i = 1; i < n; ++i)
      b = foundation::StringUtil::replaceAll(b, "[link submit=\"" + std::to_string(i) + "\"]", "[link]");
  }
  const auto removeMarks = [](std::string text) {
    for (std::string_view mark : {"[link]", "[/link]&#xD;", "[/link]", "&#xD;"})
      text = foundation::StringUtil::replaceAll(text, mark, "");
    return text;
  };
  const auto pieces = foundation::StringUtil::splitBy(b, "[link]");
  out.prefix = removeMarks(std::string(pieces.front()));
  for (std::size_t i = 1; i < pieces.size(); ++i)
    out.texts.emplace_back(pieces[i].substr(0, pieces[i].find("[/link]")));
  out.body = removeMarks(std::move(b));
  return out;
}

PictureFit fitPicturesToLabel(std::vector<ui::Rect> frames, ui::Size fitted, double maxWidth) {
  PictureFit fit{std::move(frames), fitted};
  const double textWidth = fitted.width;
  int wraps = 0;
  for (ui::Rect& r : fit.frames) {
    if (r.x() + 1 <= textWidth) continue;
    if (r.x() - wraps * maxWidth + 20 > maxWidth) {
      ++wraps;
      fit.labelSize.height += r.height();
    }
    fit.labelSize.width = std::min(fit.labelSize.width + r.width(), maxWidth);
    if (r.x() + r.width() > maxWidth) r = ui::offsetBy(r, -wraps * maxWidth, wraps * r.height());
  }
  return fit;
}

std::shared_ptr<OHAttributedLabelEx> OHAttributedLabelEx::create() {
  std::shared_ptr<OHAttributedLabelEx> ex(new OHAttributedLabelEx());
  ex->label_->setDelegate(ex);
  return ex;
}

OHAttributedLabelEx::OHAttributedLabelEx() : label_(std::make_shared<OHAttributedLabel>(ui::Rect())) {
  label_->setAutomaticallyAddLinksForType(0);
  label_->setUnderlineLinks(false);
  label_->setBackgroundColor(ui::Color::clearColor());
}

void OHAttributedLabelEx::setFrameOrigin(ui::Point origin) {
  frameOrigin_ = origin;
  label_->setFrame(ui::Rect(origin, label_->frame().size));
}

void OHAttributedLabelEx::setTextColor(ui::Color color) { label_->setTextColor(color); }
void OHAttributedLabelEx::setLinkColor(ui::Color color) { label_->setLinkColor(color); }
void OHAttributedLabelEx::setFont(const ui::Font& font) { label_->setFont(font); }
const ui::Font& OHAttributedLabelEx::font() const { return label_->font(); }

ui::AttributedString OHAttributedLabelEx::help2GetAttributedStringWithText(std::string_view text, const ui::Font& font,
                                                                          OHAttributedLabel* label,
                                                                          std::vector<ImageDescriptor>* images,
                                                                          const char* facePattern) {
  std::u16string body = ui::utf8ToUtf16Lenient(text);
  // Nothing of the body is markup; the parser turns these back into text.
  // With the ";" an escape stays one character even when ";" follows it.
  label_text::replaceAll(body, u"<", u"&lt;");
  label_text::replaceAll(body, u">", u"&gt;");
  // Measured at the first face only: most bodies have none.
  std::optional<int> h;

  // Faces go to the parser as pictures, never as markup: a face name is
  // message text, and only the faces the bundle has become pictures.
  MarkupParser parser;
  std::size_t done = 0;
  for (const auto& m : label_text::fixedRegex(facePattern).allMatches(body)) {
    const ui::TextRange r = m.range();
    const std::string code = ui::utf16ToUtf8(std::u16string_view(body).substr(r.location, r.length));
    const auto path = FaceUtil::facePicturePath(code);
    if (!path) continue;
    parser.appendMarkup(std::u16string_view(body).substr(done, r.location - done));
    if (!h) h = static_cast<int>(std::floor(ui::textMeasurer()->measure("gH", font).height));
    parser.appendImage(FaceUtil::getFaceIconNameWithFaceMsg(code), *h, *h, *path);
    done = r.end();
  }
  parser.appendMarkup(std::u16string_view(body).substr(done));
  ui::AttributedString s = parser.finish();
  const ui::TextRange all{0, s.length()};
  (void)s.addAttributes(all, [&](ui::TextAttributes& a) {
    a.font = font;
    if (label) a.foregroundColor = label->textColor();
  });
  if (label) label->setAttString(s, parser.images());
  if (images) *images = parser.images();
  return s;
}

std::optional<std::string> OHAttributedLabelEx::imageResourceNameOfEmoji(std::string_view code) {
  if (!FaceUtil::isFaceCode(code)) return std::nullopt;
  std::string name = FaceUtil::getFaceIconNameWithFaceMsg(code);
  if (name.empty()) return std::nullopt;
  return name;
}

std::vector<std::string> OHAttributedLabelEx::componentsMatchedEmojiWithString(std::string_view text) {
  const std::u16string s = ui::utf8ToUtf16Lenient(text);
  std::vector<std::string> codes;
  for (const auto& m : label_text::fixedRegex(kFaceCodePattern).allMatches(s))
    codes.push_back(ui::utf16ToUtf8(std::u16string_view(s).substr(m.range().location, m.range().length)));
  return codes;
}

std::vector<std::string> OHAttributedLabelEx::componentsMatchedLinkWithString(std::string_view text) {
  const std::u16string s = ui::utf8ToUtf16Lenient(text);
  std::vector<std::string> found;
  for (const auto& m : platform::detectLinks(ui::utf16ToUtf8(s), platform::kLinkAndPhoneKinds))
    found.push_back(ui::utf16ToUtf8(std::u16string_view(s).substr(m.location, m.length)));
  return found;
}

ui::Size OHAttributedLabelEx::heightWithText(std::string_view text, const ui::Font& font, double maxWidth) {
  const ui::AttributedString s = help2GetAttributedStringWithText(text, font, nullptr);
  if (s.empty()) return {0, 0};
  ui::TextLayoutOptions o;
  o.maxWidth = maxWidth > 0 ? maxWidth : ui::kUnbounded;
  o.lineBreakMode = ui::LineBreakMode::WordWrap;
  return ui::textMeasurer()->measure(s, font, o);
}

void OHAttributedLabelEx::decodeText() {
  std::string body = text_;

  // HTML anchors (the body carries them escaped): the anchor text stays,
  // its address becomes the link. `at` is where the text now stands in the
  // body (npos when the anchor has no end tag and stays as written).
  struct Anchor {
    std::u16string text;
    std::string url;
    std::size_t at = std::string::npos;
  };
  std::vector<Anchor> anchors;
  if (body.find("&lt;a href=") != std::string::npos) {
    const std::string original = body;
    const auto pieces = foundation::StringUtil::splitBy(original, kAnchorMarker);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      const std::string_view piece = pieces[i];
      const std::string_view address = piece.substr(0, piece.find('"'));
      const std::size_t close = piece.find(kAnchorClose);
      std::string_view inner = piece.substr(0, close);
      const std::size_t gt = inner.rfind("&gt;");
      if (gt != std::string_view::npos) inner = inner.substr(gt + 4);
      // Its words are looked for as shown ("&lt;" one "<").
      Anchor anchor{MarkupParser::escapedString(ui::utf8ToUtf16Lenient(inner)), "href-" + std::string(address)};
      if (close != std::string_view::npos) {
        const std::string whole = std::string(kAnchorMarker) + std::string(piece.substr(0, close)) + std::string(kAnchorClose);
        // This anchor only: a second anchor written the same way is
        // replaced (and linked) where it stands.
        anchor.at = body.find(whole);
        if (anchor.at != std::string::npos) body.replace(anchor.at, whole.size(), inner);
      }
      anchors.push_back(std::move(anchor));
    }
  }

  const bool robot = body.find("<name>wiki</name>") == std::string::npos &&
                     (body.find("<relatedQuestions>") != std::string::npos || hasRobotChoices(body));
  if (robot) {
    const RobotChoices choices = robotChoicesOf(body);
    const std::u16string plain = help2GetAttributedStringWithText(choices.body, font(), label_.get()).string();
    // Where the choices begin in the shown text: the prefix as it is shown
    // (faces one unit, "&lt;" one "<", "&#xD;" gone), not as it was written,
    // or a face or an escape before the choices would push the search past
    // them.
    const std::size_t a = help2GetAttributedStringWithText(choices.prefix, font(), nullptr).length() - 1;
    // Anchors are looked for from where each is shown (one before the
    // choices was never found from there on); the choices in turn from where
    // they begin.
    for (const Anchor& anchor : anchors) {
      std::size_t from = a > 0 ? a - 1 : 0;
      if (anchor.at != std::string::npos && body.find(kShownMark) == std::string::npos) {
        std::string marked = body;
        marked.insert(anchor.at, kShownMark);
        const std::string shown = robotChoicesOf(marked).body;
        const std::size_t mark = shown.find(kShownMark);
        if (mark != std::string::npos)
          from = help2GetAttributedStringWithText(std::string_view(shown).substr(0, mark), font(), nullptr).length() - 1;
      }
      LinkSearch search{plain, from, plain.size() > from ? plain.size() - from : 0, {}};
      search.add(anchor.text, anchor.url);
      for (const auto& link : search.links) label_->addCustomLink(link.url, link.range);
    }
    LinkSearch search{plain, a > 0 ? a - 1 : 0, plain.size() > a ? plain.size() - a : 0, {}};
    for (std::size_t i = 0; i < choices.texts.size(); ++i)
      search.add(MarkupParser::escapedString(ui::utf8ToUtf16Lenient(choices.texts[i])),
                 "www." + std::to_string(i) + ".qorvcom");
    for (const auto& link : search.links) label_->addCustomLink(link.url, link.range);
    return;
  }

  // Every other body, wiki answers too: each anchor is looked for from where
  // its text is shown (an earlier copy of the words is not the anchor), and
  // detected links and phone numbers are linked where the detector found
  // them (an anchor late in the body must not hide the links before it).
  const std::u16string plain = help2GetAttributedStringWithText(body, font(), label_.get()).string();
  std::vector<TextLink> links;
  for (const Anchor& anchor : anchors) {
    const std::size_t from =
        anchor.at == std::string::npos
            ? 0
            : help2GetAttributedStringWithText(std::string_view(body).substr(0, anchor.at), font(), nullptr).length() - 1;
    LinkSearch search{plain, from, plain.size() > from ? plain.size() - from : 0, {}};
    search.add(anchor.text, anchor.url);
    links.insert(links.end(), search.links.begin(), search.links.end());
  }
  for (const auto& m : platform::detectLinks(ui::utf16ToUtf8(plain), platform::kLinkAndPhoneKinds)) {
    const ui::TextRange range{m.location, m.length};
    const std::u16string_view text = std::u16string_view(plain).substr(m.location, m.length);
    const bool taken = std::any_of(links.begin(), links.end(), [&](const TextLink& l) {
      return l.range.location < range.end() && range.location < l.range.end();
    });
    if (!taken && formsUrl(text)) links.push_back({range, ui::utf16ToUtf8(text)});
  }
  for (const auto& link : links) label_->addCustomLink(link.url, link.range);
}

void OHAttributedLabelEx::updateUI() {
  decodeText();
  label_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  const ui::Size fitted = label_->sizeThatFits({maxWidth_, std::numeric_limits<double>::max()});
  label_->setFrame(ui::Rect(frameOrigin_, fitted));
  while (!label_->subviews().empty()) {
    const auto picture = label_->subviews().back();  // kept alive while it leaves
    picture->removeFromSuperview();
  }
  label_->placeImages();
  placePictureViews();
}

void OHAttributedLabelEx::placePictureViews() {
  const auto& placements = label_->imageInfoArr();
  std::vector<ui::Rect> frames;
  for (const auto& p : placements) frames.push_back(p.frame);
  const PictureFit fit = fitPicturesToLabel(std::move(frames), label_->frame().size, maxWidth_);
  label_->setFrame(ui::Rect(frameOrigin_, fit.labelSize));
  const auto& images = label_->images();
  for (std::size_t i = 0; i < placements.size(); ++i) {
    auto described = std::find_if(images.begin(), images.end(),
                                  [&](const ImageDescriptor& d) { return d.fileName == placements[i].fileName; });
    if (described == images.end() || described->path.empty()) continue;
    auto picture = sharedFacePicture(described->path);
    if (!picture) continue;
    auto view = std::make_shared<ui::AnimatedImageView>(fit.frames[i]);
    view->setAnimatedImage(std::move(picture));
    view->startAnimating();
    label_->addSubview(view);
    label_->bringSubviewToFront(view.get());
  }
}

bool OHAttributedLabelEx::attributedLabelShouldFollowLink(OHAttributedLabel& /*label*/, const std::string& url) {
  if (auto d = delegate_.lock()) d->attributedLabelExDidClickLinkWithURL(*this, url);
  return false;
}

}  // namespace chat
