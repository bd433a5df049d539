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

// The decisions on the cases the grammar leaves open.
TEST(LinkDetectorTest, CaseTable) {
  const Row rows[] = {
      // Dotted texts that are no hosts.
      {"3.14", kAll, ""},
      {"a.b", kAll, ""},
      {"file.txt", kAll, ""},
      {"readme.md", kAll, ""},
      {"v1.2.3", kAll, ""},
      // Addresses by number: only with a scheme.
      {"192.168.1.1", kAll, ""},
      {"10.0.0.1:8080/x", kAll, ""},
      {"http://10.0.0.1:8080/x", kAll, "link:http://10.0.0.1:8080/x@0+22"},
      // Hosts without a dot are never links (a dotless link would be dialled).
      {"http://intranet/x", kAll, ""},
      {"localhost:8080", kAll, ""},
      // Boundaries.
      {"www.example.com。", kAll, "link:http://www.example.com@0+15"},
      {"访问www.a.com查看", kAll, "link:http://www.a.com@2+9"},
      {"(http://a.com/x)", kAll, "link:http://a.com/x@1+14"},
      {"see http://a.example.com/x?y=1.", kAll, "link:http://a.example.com/x?y=1@4+26"},
      {"http://a.com/路径", kAll, "link:http://a.com/@0+13"},
      {"http://a.com/(x)", kAll, "link:http://a.com/(x)@0+16"},
      // Schemes and case.
      {"HTTP://A.COM", kAll, "link:HTTP://A.COM@0+12"},
      {"ftp://x.y", kAll, "link:ftp://x.y@0+9"},
      {"go www.vesk.cn", kAll, "link:http://www.vesk.cn@3+11"},
      {"vesk.com.cn/a", kAll, "link:http://vesk.com.cn/a@0+13"},
      // Addresses: not links in link-only mode; beat links when asked for.
      {"a@b.com", kLinkKinds, ""},
      {"mailto:a@b.com", kLinkKinds, ""},
      {"mail li@vesk.com,", kAll, "email:li@vesk.com@5+11"},
      // Numbers.
      {"12345678", kAll, "phone:12345678@0+8"},
      {"123456", kAll, ""},
      {"13800138000", kAll, "phone:13800138000@0+11"},
      {"+86 138 0013 8000", kAll, "phone:+86 138 0013 8000@0+17"},
      {"010-12345678", kAll, "phone:010-12345678@0+12"},
      {"(010)12345678", kAll, "phone:(010)12345678@0+13"},
      {"12345678901234567890", kAll, ""},
      {"2026-12-16", kAll, ""},
      {"12:30", kAll, ""},
      {"abc13800138000", kAll, ""},
      {"电话13800138000。", kAll, "phone:13800138000@2+11"},
      // A phone number inside a link belongs to the link.
      {"http://a.com/13800138000", kAll, "link:http://a.com/13800138000@0+24"},
      {"call 13800138000 or see www.a.com", kLinkKinds, "link:http://www.a.com@24+9"},
      {"😀 www.a.com", kAll, "link:http://www.a.com@3+9"},
  };
  for (const Row& r : rows) EXPECT_EQ(describe(detectLinks(r.text, r.kinds)), r.expected) << r.text;
}

}  // namespace
}  // namespace platform
