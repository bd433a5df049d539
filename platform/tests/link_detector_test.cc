#include "platform/link_detector.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr unsigned kAll = kLinkAndPhoneKinds | static_cast<unsigned>(LinkKind::Email);

struct Row {
  const char* text;
  unsigned kinds;
  // "kind:value@location+length" per match, joined by " | ".
  const char* expected;
};

std::string describe(const std::vector<DetectedMatch>& matches) {
  std::string out;
  for (const auto& m : matches) {
    if (!out.empty()) out += " | ";
    const char* kind = m.kind == LinkKind::Link ? "link" : m.kind == LinkKind::Phone ? "phone" : "email";
    out += std::string(kind) + ":" + m.value + "@" + std::to_string(m.location) + "+" + std::to_string(m.length);
  }
  return out;
}

// Every case the grammar leaves open, with the decision taken for it.
TEST(LinkDetectorTest, CaseTable) {
  const Row rows[] = {
      // Dotted texts that are no hosts: the last label must be on the domain
      // list. "md" is a country's domain but left off it, so file names such
      // as "readme.md" stay text.
      {"3.14", kAll, ""},
      {"a.b", kAll, ""},
      {"file.txt", kAll, ""},
      {"readme.md", kAll, ""},
      {"v1.2.3", kAll, ""},
      // Addresses by number: only with a scheme (a bare one is as often a
      // version or a table reference).
      {"192.168.1.1", kAll, ""},
      {"10.0.0.1:8080/x", kAll, ""},
      {"http://10.0.0.1:8080/x", kAll, "link:http://10.0.0.1:8080/x@0+22"},
      // Hosts without a dot are never links, even with a scheme: a tap on a
      // dotless link dials it.
      {"http://intranet/x", kAll, ""},
      {"localhost:8080", kAll, ""},
      // "www." and any host is a link, whatever its last label.
      {"www.abc", kAll, "link:http://www.abc@0+7"},
      // Boundaries: CJK text and full-width punctuation end a link; trailing
      // punctuation and an unbalanced ")" are dropped.
      {"www.example.com。", kAll, "link:http://www.example.com@0+15"},
      {"访问www.a.com查看", kAll, "link:http://www.a.com@2+9"},
      {"(http://a.com/x)", kAll, "link:http://a.com/x@1+14"},
      {"http://a.com/(x)", kAll, "link:http://a.com/(x)@0+16"},
      {"see http://a.example.com/x?y=1.", kAll, "link:http://a.example.com/x?y=1@4+26"},
      // A non-ASCII path is cut where it starts (the characters outside the
      // URL set end a link; chat text runs on into Chinese without a space).
      {"http://a.com/路径", kAll, "link:http://a.com/@0+13"},
      {"www.a.com/路径", kAll, "link:http://www.a.com/@0+10"},
      // User names before the host are not read: "http://bank.com@x.cn" would
      // show one host and open another.
      {"http://user@a.com/x", kAll, ""},
      // Schemes and case: http, https and ftp in any case; other schemes are
      // not links ("mailto:" leaves the address to the address kind).
      {"HTTP://A.COM", kAll, "link:HTTP://A.COM@0+12"},
      {"ftp://x.y", kAll, "link:ftp://x.y@0+9"},
      {"go www.vesk.cn", kAll, "link:http://www.vesk.cn@3+11"},
      {"vesk.com.cn/a", kAll, "link:http://vesk.com.cn/a@0+13"},
      {"mailto:a@b.com", kLinkKinds, ""},
      {"mailto:li@vesk.com", kAll, "email:li@vesk.com@7+11"},
      // Addresses are no links in link-only mode, and beat links when asked
      // for. Domain labels have two characters at least (the address check's
      // own shape), so "a@b.com" is no address either.
      {"a@b.com", kLinkKinds, ""},
      {"a@b.com", kAll, ""},
      {"mail li@vesk.com,", kAll, "email:li@vesk.com@5+11"},
      // Numbers: 7 to 15 ASCII digits. An 8-digit landline is a phone, a
      // 6-digit code and a 20-digit order number are not; full-width digits
      // are not read.
      {"12345678", kAll, "phone:12345678@0+8"},
      {"123456", kAll, ""},
      {"13800138000", kAll, "phone:13800138000@0+11"},
      {"12345678901234567890", kAll, ""},
      {"１３８００１３８０００", kAll, ""},
      // Separators stay in the value; whoever dials or builds a "tel:" URL
      // takes the digits.
      {"+86 138 0013 8000", kAll, "phone:+86 138 0013 8000@0+17"},
      {"010-12345678", kAll, "phone:010-12345678@0+12"},
      {"(010)12345678", kAll, "phone:(010)12345678@0+13"},
      // Dates, times and decimals are no phones, nor is any part of them.
      {"2026-12-16", kAll, ""},
      {"2026/12/16", kAll, ""},
      {"12:30", kAll, ""},
      {"2026-12-16 12:30", kAll, ""},
      {"3.14159265358979", kAll, ""},
      {"13800138000.5", kAll, ""},
      // Next to a date or a time the number alone is the phone.
      {"2026-12-16 13800138000", kAll, "phone:13800138000@11+11"},
      {"13800138000 12:30", kAll, "phone:13800138000@0+11"},
      // Two numbers side by side are two phones, not one too long to be any.
      {"13800138000 13900139000", kAll, "phone:13800138000@0+11 | phone:13900139000@12+11"},
      // Digits glued to letters are a code, not a phone; CJK text is no glue.
      {"abc13800138000", kAll, ""},
      {"v13800138000", kAll, ""},
      {"电话13800138000。", kAll, "phone:13800138000@2+11"},
      // A phone number inside a link belongs to the link.
      {"http://a.com/13800138000", kAll, "link:http://a.com/13800138000@0+24"},
      {"call 13800138000 or see www.a.com", kLinkKinds, "link:http://www.a.com@24+9"},
      // Locations count UTF-16 units; a damaged byte counts as one.
      {"😀 www.a.com", kAll, "link:http://www.a.com@3+9"},
      {"\xff www.a.com", kAll, "link:http://www.a.com@2+9"},
  };
  for (const Row& r : rows) EXPECT_EQ(describe(detectLinks(r.text, r.kinds)), r.expected) << r.text;
}

}  // namespace
}  // namespace platform
