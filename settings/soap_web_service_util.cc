#include "settings/soap_web_service_util.h"

#include <cctype>

#include "platform/application.h"
#include "platform/text_encoding.h"

namespace settings::SoapWebServiceUtil {

namespace {

constexpr char kSoapHead[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \n"
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" \n"
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
    "<soap:Body>\n";
constexpr char kSoapTail[] = "</soap:Body>\n</soap:Envelope>";

void soapAppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

// A value's plain text: a string as it is, a number as its decimal digits.
std::string soapValueText(const platform::Value& value) {
  if (value.isString()) return value.string();
  return value.stringValue();
}

// The answer text, or the failure's description.
std::string soapPost(const platform::HttpRequest& request) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  const platform::HttpResponse reply = platform::HttpClient::shared().send(request);
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  if (!reply.ok()) {
    return reply.errorMessage.empty() ? std::string(platform::httpErrorName(reply.error)) : reply.errorMessage;
  }
  // UTF-8 unless the server names a Chinese charset.
  std::string type = reply.headers.value("Content-Type");
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (type.find("charset=gb") != std::string::npos) {
    if (auto text = platform::gb18030ToUtf8(reply.bodyText()); text.ok()) return *text;
  }
  return platform::decodeUtf8Lossy(reply.bodyText());
}

std::string soapCall(std::string_view base, std::string_view file, std::string_view ns, std::string_view method,
                     const platform::Array& parameters, std::string_view user, std::string_view password, bool ntlm) {
  auto request = getSOAP11Request(base, file, ns, method, parameters);
  if (!request.ok()) return request.status().message();
  if (ntlm) {
    request->auth = platform::HttpRequest::Auth::Ntlm;
    request->username = std::string(user);
    request->password = std::string(password);
  }
  return soapPost(*request);
}

}  // namespace

platform::Result<std::string> soapEnvelope(std::string_view xmlNameSpace, std::string_view webServiceName,
                                           const platform::Array& wsParameters) {
  if (wsParameters.size() % 2 != 0) return platform::Status::invalidArgument(std::string(kOddParametersText));
  std::string body = kSoapHead;
  body += "<";
  body += webServiceName;
  body += " xmlns=\"";
  soapAppendEscaped(body, xmlNameSpace);
  body += "\">\n";
  for (std::size_t i = 0; i + 1 < wsParameters.size(); i += 2) {
    const std::string name = soapValueText(wsParameters[i]);
    body += "<" + name + ">";
    soapAppendEscaped(body, soapValueText(wsParameters[i + 1]));
    body += "</" + name + ">\n";
  }
  body += "</";
  body += webServiceName;
  body += ">\n";
  body += kSoapTail;
  return body;
}

platform::Result<platform::HttpRequest> getSOAP11Request(std::string_view webServiceUrl,
                                                         std::string_view webServiceFile,
                                                         std::string_view xmlNameSpace,
                                                         std::string_view webServiceName,
                                                         const platform::Array& wsParameters) {
  auto body = soapEnvelope(xmlNameSpace, webServiceName, wsParameters);
  if (!body.ok()) return body.status();
  platform::HttpRequest request;
  request.method = "POST";
  request.url = std::string(webServiceUrl) + std::string(webServiceFile);
  request.headers.set("Content-Type", "text/xml; charset=utf-8");
  request.headers.set("SOAPAction", std::string(xmlNameSpace) + std::string(webServiceName));
  request.headers.set("Content-Length", std::to_string(body->size()));
  request.body = platform::HttpBody::text(*body, "text/xml; charset=utf-8");
  return request;
}

std::string getSOAP11WebServiceResponse(std::string_view webServiceUrl, std::string_view webServiceFile,
                                        std::string_view xmlNameSpace, std::string_view webServiceName,
                                        const platform::Array& wsParameters) {
  return soapCall(webServiceUrl, webServiceFile, xmlNameSpace, webServiceName, wsParameters, {}, {}, false);
}

std::string getSOAP11WebServiceResponseWithNTLM(std::string_view webServiceUrl, std::string_view webServiceFile,
                                                std::string_view xmlNameSpace, std::string_view webServiceName,
                                                const platform::Array& wsParameters, std::string_view userName,
                                                std::string_view passWord) {
  return soapCall(webServiceUrl, webServiceFile, xmlNameSpace, webServiceName, wsParameters, userName, passWord,
                  true);
}

std::optional<std::string> textBetween(std::string_view answer, std::string_view open, std::string_view close) {
  const auto start = answer.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const auto from = start + open.size();
  const auto end = answer.find(close, from);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(answer.substr(from, end - from));
}

}  // namespace settings::SoapWebServiceUtil
