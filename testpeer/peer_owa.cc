#include "testpeer/peer_owa.h"

#include <cstdint>
#include <utility>

#include "platform/crypto.h"
#include "platform/text_encoding.h"
#include "platform/url.h"
#include "testpeer/peer_http.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;

struct PeerOwa::State {
  mutable std::mutex mu;
  std::map<std::string, std::string> accounts;
  std::function<std::vector<Mail>(const std::string&)> mailboxSource;
  std::vector<Logon> logons;
  std::vector<std::string> attachmentRequests;
};

namespace {

// The photo attachment, made once with libjpeg (quality 50) and kept here as
// Base64: a shop front under a sky.
constexpr const char* kOwaPhotoBase64[] = {
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19i",
    "Z2hnPk1xeXBkeFxlZ2P/2wBDARESEhgVGC8aGi9jQjhCY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2Nj",
    "Y2NjY2NjY2P/wAARCAB4AKADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUF",
    "BAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVW",
    "V1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi",
    "4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAEC",
    "AxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVm",
    "Z2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq",
    "8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDTxRin4oxXoXOEZijFPxRii4DMUYp+KMUXAZijFPxRii4DMUYp+KMUXAZijFPxRii4DMUY",
    "p+KMUXAZijFPxRii4DMUYp+KMUXAZijFPxRii4EmKMU/FGKzuMZijFPxRii4DMUYp+KMUXAZijFPxRii4DMUYp+KMUXAZijFPxRi",
    "i4DMUYp+KMUXAZijFPxRii4DMUYp+KMUXAZijFPxRii4EmKMVxlFcX1nyFc7PFGK5vR9N/tS6aDzfK2oXzt3dwPUetbP/CIf9P3/",
    "AJB/+yqlXb2RajJq6RbxRiqn/CIf9P3/AJB/+yo/4RD/AKfv/IP/ANlT9tL+X8R8k+xbxRiqn/CIf9P3/kH/AOyo/wCEQ/6fv/IP",
    "/wBlR7aX8v4hyT7FvFGKqf8ACIf9P3/kH/7Kj/hEP+n7/wAg/wD2VHtpfy/iHJPsW8UYqp/wiH/T9/5B/wDsqP8AhEP+n7/yD/8A",
    "ZUe2l/L+Ick+xbxRiqn/AAiH/T9/5B/+yo/4RD/p+/8AIP8A9lR7aX8v4hyT7FvFGKqf8Ih/0/f+Qf8A7Kj/AIRD/p+/8g//AGVH",
    "tpfy/iHJPsW8UYqp/wAIh/0/f+Qf/sqy9a0f+yvJ/f8Am+bu/g24xj3PrSdeS1aE4ySu0b+KMVxlFT9Z8iLhRRRXKSa/hu9t7G/k",
    "luZNiGIqDgnnI9PpXSf8JFpX/P1/5Db/AAqWiuxUmla50xvFWRF/wkWlf8/X/kNv8KP+Ei0r/n6/8ht/hUtFPkfcrmkRf8JFpX/P",
    "1/5Db/Cj/hItK/5+v/Ibf4Vymvf8hef/AID/AOgis+ud1GnYzdaSZ3f/AAkWlf8AP1/5Db/Cj/hItK/5+v8AyG3+FcxZ6FdXlqlx",
    "HJCEfOAxOeDj09qm/wCEZvf+etv/AN9N/hS9pIpSqPodD/wkWlf8/X/kNv8ACj/hItK/5+v/ACG3+Fc9/wAIze/89bf/AL6b/CmT",
    "eHruCCSVpICsaljhjnAGfSn7SQ+ap2Ok/wCEi0r/AJ+v/Ibf4Uf8JFpX/P1/5Db/AArhKsaf/wAhG2/66r/MUlUbZHtpHZ/8JFpX",
    "/P1/5Db/AAo/4SLSv+fr/wAht/hUtFdPI+5pzSIv+Ei0r/n6/wDIbf4VheJ9Rtb/AOzfZZfM2b93ykYzjHUe1dFRSdNtWuTJuSsz",
    "z+irGof8hG5/66t/M1XrjejOcKKKKBHoFFFFekdIUUUUAcfr3/IXn/4D/wCgis+tDXv+QvP/AMB/9BFZ9efP4mYPc7Tw/wD8ga3/",
    "AOBf+hGtGs7w/wD8ga3/AOBf+hGtGmjvh8KCq2o/8g26/wCuL/yNWaraj/yDbr/ri/8AI0Dlszg6saf/AMhG2/66r/MVXqxp/wDy",
    "Ebb/AK6r/MVK3POW53FFFFeidAUUUUAcPqH/ACEbn/rq38zVerGof8hG5/66t/M1Xrznuc7CiiikI6j/AISOz/55z/8AfI/xo/4S",
    "Oz/55z/98j/GuXorX20i+dnUf8JHZ/8APOf/AL5H+NH/AAkdn/zzn/75H+NcvRR7aQc7LWp3KXd/JPGGCvjAbrwAKq0UVk3d3JO0",
    "8P8A/IGt/wDgX/oRrRrO8P8A/IGt/wDgX/oRrRq0ehD4UFVtR/5Bt1/1xf8Akas1W1H/AJBt1/1xf+RoHLZnB1LayCG6hlYEqjqx",
    "x1wDUVFQecdR/wAJHZ/885/++R/jR/wkdn/zzn/75H+NcvRWvtpFc7Oo/wCEjs/+ec//AHyP8aP+Ejs/+ec//fI/xrl6KPbSDnZL",
    "dSCa6mlUEK7swz1wTUVFFZEhmjNJRXR7OJ1eyiLmjNJRR7OIeyiLmjNJRR7OIeyiLmjNJRR7OIeyidDpeu2tnp8VvJHMXTOSoGOS",
    "T6+9W/8AhJ7L/nlcf98r/jXJ0U+RGq0VjrP+Ensv+eVx/wB8r/jUV34itJ7SaJY5w0kbKMqMZIx61zFFHIh3FzRmkopeziY+yiLm",
    "jNJRR7OIeyiLmjNJRR7OIeyiLmjNJRR7OIeyiFFFFaGoUUUUAFFFFABRRRQAUUUUAFFFFABRRRQAUUUUAFFFFABRRRQB/9k=",
};

std::string owaHtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

TestHttpResponse owaPage(const std::string& title, const std::string& body) {
  return TestHttpResponse::text(200,
                                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + owaHtmlEscape(title) +
                                    "</title></head><body>" + body + "</body></html>",
                                "text/html; charset=utf-8");
}

TestHttpResponse owaLoginPage(const std::string& warning) {
  std::string body = "<h1>Outlook Web App</h1>";
  if (!warning.empty()) body += "<p id=\"warning\">" + owaHtmlEscape(warning) + "</p>";
  body += std::string("<form name=\"logonForm\" method=\"POST\" action=\"") + PeerOwa::kLogonPath +
          "\"><p>用户名 <input type=\"text\" id=\"username\" name=\"username\"></p>"
          "<p>密码 <input type=\"password\" id=\"password\" name=\"password\"></p>"
          "<p><input type=\"submit\" value=\"登录\"></p></form>";
  return owaPage("Outlook Web App", body);
}

std::vector<PeerOwa::Attachment> makeOwaAttachments() {
  std::vector<PeerOwa::Attachment> out;
  out.push_back({"1", "门店巡检说明.TXT", "text/plain; charset=utf-8",
                 "门店巡检说明\n1. 每周一上午检查收银台与货架。\n2. 发现问题当天拍照上传。\n"});
  auto gb = platform::utf8ToGb18030("华北区周报（GB 18030）\n本周新开门店两家，客流同比增长百分之十二。\n");
  out.push_back({"2", "华北区周报.txt", "text/plain", gb.ok() ? gb.value() : std::string()});
  out.push_back({"3", "门店照片.JPG", "image/jpeg", PeerOwa::samplePhotoJpeg()});
  out.push_back({"4", "货架.bmp", "image/bmp", PeerOwa::makeBmp(96, 64)});
  out.push_back({"5", "销售数据.xls", "application/vnd.ms-excel", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 sales sheet"});
  out.push_back({"6", "..", "application/octet-stream", "a file whose name is only dots\n"});
  return out;
}

std::string owaMailboxPage(const std::string& name, const std::vector<PeerOwa::Mail>& mails) {
  std::string body = "<h1>收件箱</h1><p>" + owaHtmlEscape(name) + "</p><ul>";
  for (const auto& m : mails) {
    body += "<li><b>" + owaHtmlEscape(m.subject) + "</b> " + owaHtmlEscape(m.from) + "<br>" + owaHtmlEscape(m.body) +
            "</li>";
  }
  body += "<li><b>门店巡检资料</b> IT服务台<p>附件：</p>";
  for (const auto& a : PeerOwa::attachments()) {
    body += "<p><a href=\"" + owaHtmlEscape(PeerOwa::attachmentLink(a)) + "\">" + owaHtmlEscape(a.fileName) + "</a></p>";
  }
  body += "</li></ul>";
  return owaPage("收件箱 - Outlook Web App", body).body;
}

}  // namespace

PeerOwa::PeerOwa() : state_(std::make_shared<State>()) {}

const std::string& PeerOwa::samplePhotoJpeg() {
  static const std::string photo = [] {
    std::string text;
    for (const char* line : kOwaPhotoBase64) text += line;
    auto bytes = platform::base64Decode(text);
    return bytes.ok() ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
  }();
  return photo;
}

std::string PeerOwa::makeBmp(int width, int height) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
  std::string out;
  auto u16 = [&out](std::uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  out += "BM";
  u32(54 + pixelBytes);
  u32(0);
  u32(54);
  u32(40);  // BITMAPINFOHEADER
  u32(static_cast<std::uint32_t>(width));
  u32(static_cast<std::uint32_t>(height));  // positive: bottom row first
  u16(1);
  u16(24);
  u32(0);  // BI_RGB
  u32(pixelBytes);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = height - 1; y >= 0; --y) {
    std::uint32_t written = 0;
    for (int x = 0; x < width; ++x) {
      out += static_cast<char>(60 + 150 * x / (width > 1 ? width - 1 : 1));   // blue
      out += static_cast<char>(120 + 100 * y / (height > 1 ? height - 1 : 1));  // green
      out += static_cast<char>((y / 8) % 2 ? 200 : 90);                        // red: shelves
      written += 3;
    }
    for (; written < rowBytes; ++written) out += '\0';
  }
  return out;
}

const std::vector<PeerOwa::Attachment>& PeerOwa::attachments() {
  static const std::vector<Attachment> all = makeOwaAttachments();
  return all;
}

std::string PeerOwa::attachmentLink(const Attachment& attachment) {
  return std::string(kAttachmentPath) + "?id=" + attachment.id +
         "&fileName=" + platform::percentEscape(attachment.fileName, platform::PercentSet::Component);
}

void PeerOwa::setAccounts(std::map<std::string, std::string> passwords) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->accounts = std::move(passwords);
}

void PeerOwa::setMailboxSource(std::function<std::vector<Mail>(const std::string& name)> source) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mailboxSource = std::move(source);
}

std::vector<PeerOwa::Logon> PeerOwa::logons() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->logons;
}

std::vector<std::string> PeerOwa::attachmentRequests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->attachmentRequests;
}

void PeerOwa::install(platform::HttpTestServer& server) {
  std::shared_ptr<State> s = state_;
  server.route("GET", kLoginPath, [](const TestHttpRequest&) { return owaLoginPage(""); });
  server.route("POST", kLogonPath, [s](const TestHttpRequest& req) {
    Logon logon;
    if (auto fields = platform::formUrlDecode(req.body); fields.ok()) {
      for (const auto& [name, value] : fields.value()) {
        if (name == "username") logon.username = value;
        if (name == "password") logon.password = value;
      }
    }
    std::function<std::vector<Mail>(const std::string&)> source;
    {
      std::lock_guard<std::mutex> lock(s->mu);
      if (s->accounts.empty()) {
        logon.accepted = !logon.username.empty() && !logon.password.empty();
      } else {
        const auto it = s->accounts.find(logon.username);
        logon.accepted = it != s->accounts.end() && it->second == logon.password;
      }
      s->logons.push_back(logon);
      source = s->mailboxSource;
    }
    if (!logon.accepted) return owaLoginPage("用户名或密码不正确");
    return TestHttpResponse::text(200, owaMailboxPage(logon.username, source ? source(logon.username) : std::vector<Mail>()),
                                  "text/html; charset=utf-8");
  });
  server.route("GET", kAttachmentPath, [s](const TestHttpRequest& req) {
    const auto query = queryOf(req.query);
    const auto name = query.find("fileName");
    {
      std::lock_guard<std::mutex> lock(s->mu);
      s->attachmentRequests.push_back(name == query.end() ? std::string() : name->second);
    }
    const auto id = query.find("id");
    for (const auto& a : attachments()) {
      if (id != query.end() && id->second == a.id) {
        TestHttpResponse r = TestHttpResponse::text(200, a.bytes, a.contentType);
        return r;
      }
    }
    return TestHttpResponse::text(404, "no such attachment");
  });
}

platform::Status PeerOwa::listen(int port) {
  auto server = std::make_unique<platform::HttpTestServer>();
  install(*server);
  if (auto st = server->start(port); !st.isOk()) return st;
  own_ = std::move(server);
  return platform::Status::ok();
}

int PeerOwa::ownPort() const { return own_ ? own_->port() : 0; }

}  // namespace testpeer
