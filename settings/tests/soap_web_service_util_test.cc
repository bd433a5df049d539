// The SOAP call helper: the request it builds (headers, envelope, escaping,
// byte counts), the odd parameter list refused before sending, and calls
// against the peer's client-firm services: plain, over NTLM checked by the
// peer (over https too), a wrong password and an unreachable host coming
// back as error texts.
#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/testsupport/http_test_server.h"
#include "settings/soap_web_service_util.h"
#include "testpeer/peer_client_firm_soap.h"

namespace settings {
namespace {

namespace Soap = SoapWebServiceUtil;
using testpeer::PeerClientFirmSoap;

class SoapWebServiceUtilTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    soap_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
  }
  platform::HttpTestServer server_;
  PeerClientFirmSoap soap_;
};

TEST_F(SoapWebServiceUtilTest, RequestForGetAppMessageNumIsTheGoldenOne) {
  auto request = Soap::getSOAP11Request("https://soap.example/services/", "DKServerWebService",
                                        "http://dkserver.daskel.example/", "getAppMessageNum", {"jsonInput", "{}"});
  ASSERT_TRUE(request.ok());
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \n"
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" \n"
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
      "<soap:Body>\n"
      "<getAppMessageNum xmlns=\"http://dkserver.daskel.example/\">\n"
      "<jsonInput>{}</jsonInput>\n"
      "</getAppMessageNum>\n"
      "</soap:Body>\n"
      "</soap:Envelope>";
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->url, "https://soap.example/services/DKServerWebService");
  EXPECT_EQ(request->headers.value("SOAPAction"), "http://dkserver.daskel.example/getAppMessageNum");
  EXPECT_EQ(request->headers.value("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(request->headers.value("Content-Length"), std::to_string(body.size()));
  EXPECT_EQ(std::string(request->body.data().begin(), request->body.data().end()), body);
}

TEST_F(SoapWebServiceUtilTest, ValuesAreEscapedNumbersPlainAndLengthsInBytes) {
  struct Case {
    platform::Array parameters;
    std::string line;  // the parameter lines of the method element
  };
  const Case cases[] = {
      {{}, ""},
      {{"q", "a&b<c>d"}, "<q>a&amp;b&lt;c&gt;d</q>\n"},
      {{"crypttype", 11, "name", "李明"}, "<crypttype>11</crypttype>\n<name>李明</name>\n"},
  };
  for (const Case& c : cases) {
    auto body = Soap::soapEnvelope("urn:x", "m", c.parameters);
    ASSERT_TRUE(body.ok());
    EXPECT_NE(body->find("<m xmlns=\"urn:x\">\n" + c.line + "</m>\n</soap:Body>"), std::string::npos) << *body;
  }
  // Two Chinese characters are six bytes.
  auto plain = Soap::getSOAP11Request("http://h/", "f", "urn:x", "m", {"name", "ab"});
  auto chinese = Soap::getSOAP11Request("http://h/", "f", "urn:x", "m", {"name", "李明"});
  ASSERT_TRUE(plain.ok() && chinese.ok());
  EXPECT_EQ(std::stoul(chinese->headers.value("Content-Length")) - std::stoul(plain->headers.value("Content-Length")),
            4u);
  EXPECT_EQ(chinese->headers.value("Content-Length"), std::to_string(chinese->body.data().size()));
}

TEST_F(SoapWebServiceUtilTest, OddParameterListIsRefusedBeforeSending) {
  EXPECT_FALSE(Soap::getSOAP11Request(server_.url("/"), "DrevoNotice", "urn:x", "notice", {"usercode"}).ok());
  EXPECT_EQ(Soap::getSOAP11WebServiceResponse(server_.url("/"), "DrevoNotice", "urn:x", "notice", {"usercode"}),
            Soap::kOddParametersText);
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(SoapWebServiceUtilTest, PeerAnswersAWellFormedCallWithItsReturnElement) {
  soap_.setNotice("demo", 4, 0);
  const std::string answer = Soap::getSOAP11WebServiceResponse(
      server_.url("/"), "DrevoNotice", PeerClientFirmSoap::kWorkCircleNamespace, "notice", {"usercode", "demo"});
  EXPECT_EQ(Soap::textBetween(answer, "<ns:return>", "</ns:return>"),
            std::optional<std::string>(R"({"status":"0","data":{"notice":4,"isHaveNewDrevO":0}})"));
  EXPECT_TRUE(soap_.violations().empty());
  // A value with markup reaches the service as it was.
  Soap::getSOAP11WebServiceResponse(server_.url("/"), "AppCountService", PeerClientFirmSoap::kApprovalNamespace,
                                    "AppCount", {"USERCODE", "a&<b>"});
  ASSERT_EQ(soap_.calls().size(), 2u);
  EXPECT_EQ(soap_.calls()[1].parameters.at("USERCODE"), "a&<b>");
  EXPECT_TRUE(soap_.violations().empty());
}

TEST_F(SoapWebServiceUtilTest, NtlmIsVerifiedByThePeerAndAWrongPasswordGetsNoAnswer) {
  soap_.setMailboxSource([](const std::string& account) { return account == "demo" ? 7 : 0; });
  const platform::Array parameters{"userid",    "demo", "domain",  PeerClientFirmSoap::kMailDomain, "passwd", "xyz",
                                   "crypttype", 11,     "account", PeerClientFirmSoap::kMailDomain, "sign",
                                   "a3a3c4c7d6a0f9b6a7ad0a2f30ce1a0b"};
  // The right account: the handshake passes (the sign is wrong, which the
  // service answers in its own words).
  std::string answer = Soap::getSOAP11WebServiceResponseWithNTLM(
      server_.url("/"), "xmapi", PeerClientFirmSoap::kMailProviderNamespace, "getDirInfo_New", parameters,
      PeerClientFirmSoap::kNtlmUser, PeerClientFirmSoap::kNtlmPassword);
  ASSERT_EQ(soap_.calls().size(), 1u) << answer;
  EXPECT_EQ(soap_.calls()[0].ntlmUser, PeerClientFirmSoap::kNtlmUser);
  EXPECT_TRUE(soap_.violations().empty());

  soap_.clear();
  answer = Soap::getSOAP11WebServiceResponseWithNTLM(server_.url("/"), "xmapi",
                                                     PeerClientFirmSoap::kMailProviderNamespace, "getDirInfo_New",
                                                     parameters, PeerClientFirmSoap::kNtlmUser, "wrong");
  EXPECT_TRUE(soap_.calls().empty());
  EXPECT_EQ(answer.find("getDirInfo_NewReturn"), std::string::npos);
  EXPECT_FALSE(answer.empty());
  ASSERT_FALSE(soap_.violations().empty());
  EXPECT_NE(soap_.violations()[0].find("does not match"), std::string::npos);

  // Without credentials the service never answers either.
  soap_.clear();
  answer = Soap::getSOAP11WebServiceResponse(server_.url("/"), "xmapi", PeerClientFirmSoap::kMailProviderNamespace,
                                             "getDirInfo_New", parameters);
  EXPECT_TRUE(soap_.calls().empty());
  EXPECT_EQ(answer.find("getDirInfo_NewReturn"), std::string::npos);
}

TEST_F(SoapWebServiceUtilTest, NtlmOverHttps) {
  platform::HttpTestServer secure(platform::HttpTestServer::Tls::Trusted);
  PeerClientFirmSoap soap;
  soap.install(secure);
  ASSERT_TRUE(secure.start().isOk());
  ASSERT_TRUE(platform::HttpClient::shared().setExtraCaFile(platform::HttpTestServer::trustedCaFile()).isOk());
  Soap::getSOAP11WebServiceResponseWithNTLM(secure.url("/"), "xmapi", PeerClientFirmSoap::kMailProviderNamespace,
                                            "getDirInfo_New", {"userid", "demo"}, PeerClientFirmSoap::kNtlmUser,
                                            PeerClientFirmSoap::kNtlmPassword);
  ASSERT_TRUE(platform::HttpClient::shared().setExtraCaFile("").isOk());
  ASSERT_EQ(soap.calls().size(), 1u);
  EXPECT_EQ(soap.calls()[0].ntlmUser, PeerClientFirmSoap::kNtlmUser);
  for (const auto& request : secure.requests()) EXPECT_TRUE(request.tls);
}

TEST_F(SoapWebServiceUtilTest, UnreachableHostGivesTheErrorText) {
  const int port = server_.port();
  server_.stop();
  const std::string answer = Soap::getSOAP11WebServiceResponse("http://127.0.0.1:" + std::to_string(port) + "/",
                                                               "DrevoNotice", "urn:x", "notice", {"usercode", "demo"});
  EXPECT_FALSE(answer.empty());
  EXPECT_EQ(answer.find("<ns:return>"), std::string::npos);
  EXPECT_FALSE(Soap::getSOAP11WebServiceResponse("", "DrevoNotice", "urn:x", "notice", {}).empty());
}

}  // namespace
}  // namespace settings
