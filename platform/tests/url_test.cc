#include "platform/url.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UrlParse, SplitsEveryComponent) {
  Result<Url> u = parseUrl("HTTPS://user:pa%20ss@Example.COM:8443/a/b%2Fc?x=1&y=%E4#frag");
  ASSERT_TRUE(u.ok()) << u.status().toString();
  EXPECT_EQ(u->scheme, "https");
  EXPECT_TRUE(u->hasAuthority);
  EXPECT_EQ(u->user, "user");
  EXPECT_EQ(u->password, "pa%20ss");
  EXPECT_EQ(u->host, "example.com");
  EXPECT_EQ(u->port, 8443);
  EXPECT_EQ(u->path, "/a/b%2Fc");
  EXPECT_EQ(u->query, "x=1&y=%E4");
  EXPECT_EQ(u->fragment, "frag");
  EXPECT_EQ(u->toString(), "https://user:pa%20ss@example.com:8443/a/b%2Fc?x=1&y=%E4#frag");
}

TEST(UrlParse, Table) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* query;  // nullptr: none
    int effectivePort;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http", "127.0.0.1", 8080, "", nullptr, 8080},
      {"http://a.com", "http", "a.com", -1, "", nullptr, 80},
      {"https://a.com/", "https", "a.com", -1, "/", nullptr, 443},
      {"http://[::1]:99/x", "http", "::1", 99, "/x", nullptr, 99},
      {"http://a.com?", "http", "a.com", -1, "", "", 80},
      {"http://a.com:/p", "http", "a.com", -1, "/p", nullptr, 80},  // empty port is allowed
      {"mailto:a@b.com", "mailto", "", -1, "a@b.com", nullptr, -1},
      {"/relative/path?q", "", "", -1, "/relative/path", "q", -1},
      {"a/b:c", "", "", -1, "a/b:c", nullptr, -1},  // ':' after '/' is no scheme
      {"", "", "", -1, "", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Url> u = parseUrl(c.text);
    ASSERT_TRUE(u.ok()) << u.status().toString();
    EXPECT_EQ(u->scheme, c.scheme);
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->port, c.port);
    EXPECT_EQ(u->path, c.path);
    EXPECT_EQ(u->query.has_value(), c.query != nullptr);
    if (c.query) {
      EXPECT_EQ(*u->query, c.query);
    }
    EXPECT_EQ(u->effectivePort(), c.effectivePort);
    EXPECT_EQ(parseUrl(u->toString())->toString(), u->toString());
  }
}

TEST(UrlParse, RefusesMalformed) {
  for (const char* text : {"http://a.com:99999/", "http://a.com:8x/", "http://[::1/x", "1http://a.com",
                           "ht tp://a.com", "http://a.com/%zz", "http://a.com/路径", "http://[::1]x/"}) {
    SCOPED_TRACE(text);
    Result<Url> u = parseUrl(text);
    EXPECT_FALSE(u.ok());
    EXPECT_EQ(u.status().code(), Status::Code::InvalidArgument);
  }
}

TEST(FormsUrl, Table) {
  struct Case {
    const char* text;
    bool forms;
  };
  const Case cases[] = {
      {"http://a.com/x?y=1&z=%20#f", true},
      {"www.a.com", true},
      {"http://a.com/a b", false},
      {"http://a.com/\t", false},
      {"http://a.com/中", false},
      {"http://a.com/\"", false},
      {"http://a.com/<", false},
      {"http://a.com/>", false},
      {"http://a.com/\\", false},
      {"http://a.com/^", false},
      {"http://a.com/`", false},
      {"http://a.com/{", false},
      {"http://a.com/|", false},
      {"http://a.com/}", false},
      {"http://a.com/%", false},
      {"http://a.com/%4", false},
      {"http://a.com/%4g", false},
      {"http://a.com/%4F", true},
  };
  for (const Case& c : cases) EXPECT_EQ(formsUrl(c.text), c.forms) << c.text;
}

TEST(PercentEscape, SetsTable) {
  struct Case {
    PercentSet set;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      // Whole-URL escaping keeps the delimiters and escapes the rest.
      {PercentSet::LegacyUrl, "http://h/p a?x=1&y=中#f", "http://h/p%20a?x=1&y=%E4%B8%AD#f"},
      {PercentSet::LegacyUrl, ":/?&=#+;,@[]!$'()*~", ":/?&=#+;,@[]!$'()*~"},
      {PercentSet::LegacyUrl, " \"%<>\\^`{|}", "%20%22%25%3C%3E%5C%5E%60%7B%7C%7D"},
      {PercentSet::LegacyUrl, "a%20b", "a%2520b"},  // escapes an escape again
      {PercentSet::LegacyUrl, "\x01\x7f", "%01%7F"},
      // The mended variant keeps valid escapes only.
      {PercentSet::LegacyUrlKeepEscapes, "a%20b c%zz%", "a%20b%20c%25zz%25"},
      {PercentSet::LegacyUrlKeepEscapes, "http://h/%E4%B8%AD中", "http://h/%E4%B8%AD%E4%B8%AD"},
      // Component: RFC 3986 unreserved only.
      {PercentSet::Component, "aZ09-._~", "aZ09-._~"},
      {PercentSet::Component, "a+b=c&d/e?f:g@h", "a%2Bb%3Dc%26d%2Fe%3Ff%3Ag%40h"},
      {PercentSet::Component, "中 ", "%E4%B8%AD%20"},
      // Query set.
      {PercentSet::Query, "-._~!$&'()*+,;=:@/?", "-._~!$&'()*+,;=:@/?"},
      {PercentSet::Query, "# []%\"", "%23%20%5B%5D%25%22"},
      // Form values: alphanumerics and - . _ only.
      {PercentSet::FormValue, "a-b.c_d", "a-b.c_d"},
      {PercentSet::FormValue, "~ +/=", "%7E%20%2B%2F%3D"},
      {PercentSet::FormValue, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percentEscape(c.in, c.set), c.out) << c.in << " set " << static_cast<int>(c.set);
  }
}

TEST(PercentEscape, MendedFormIsIdempotent) {
  const std::string once = percentEscape("http://h/a b/中?x=%41", PercentSet::LegacyUrlKeepEscapes);
  EXPECT_EQ(percentEscape(once, PercentSet::LegacyUrlKeepEscapes), once);
  EXPECT_TRUE(formsUrl(once));
}

TEST(PercentDecode, RoundTripsAndRefusesBadInput) {
  const std::string text = "a b/中?&=+~%";
  for (PercentSet set : {PercentSet::LegacyUrl, PercentSet::Component, PercentSet::Query, PercentSet::FormValue}) {
    Result<std::string> back = percentDecode(percentEscape(text, set));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, text);
  }
  EXPECT_EQ(*percentDecode("%e4%b8%ad+x"), "中+x");  // '+' is not a space here
  for (const char* bad : {"%", "%4", "%g0", "%E4%B8", "%C0%80", "%ED%A0%80", "%FF"}) {
    Result<std::string> r = percentDecode(bad);
    EXPECT_FALSE(r.ok()) << bad;
  }
}

TEST(FormUrlEncoding, EncodesInOrderAndDecodesBack) {
  const FormFields fields = {{"name", "张 三"}, {"a&b", "1=2+3"}, {"empty", ""}};
  const std::string body = formUrlEncode(fields);
  EXPECT_EQ(body, "name=%E5%BC%A0%20%E4%B8%89&a%26b=1%3D2%2B3&empty=");
  Result<FormFields> back = formUrlDecode(body);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, fields);

  Result<FormFields> plus = formUrlDecode("q=a+b&&flag");
  ASSERT_TRUE(plus.ok());
  EXPECT_EQ(*plus, (FormFields{{"q", "a b"}, {"flag", ""}}));
  EXPECT_FALSE(formUrlDecode("q=%zz").ok());
}

TEST(UrlWebScheme, OnlyHttpAndHttpsInAnyCase) {
  struct Case {
    const char* text;
    bool web;
  };
  for (const Case& c : {Case{"http://a.example", true}, Case{"HTTPS://a.example/x", true}, Case{"Http://", true},
                        Case{"https:/a", false}, Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                        Case{" http://a.example", false}, Case{"ftp://a.example", false}, Case{"", false}}) {
    EXPECT_EQ(hasWebScheme(c.text), c.web) << c.text;
  }
}

}  // namespace
}  // namespace platform
