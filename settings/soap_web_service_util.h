// SoapWebServiceUtil: one synchronous SOAP 1.1 POST, the raw answer text
// back. It knows nothing of the services: base address, service file,
// namespace, method and parameters all come from the caller, who cuts its
// result out of the text (a failure comes back as the error's description,
// which holds none of the tags a caller looks for).
//
// The parameter list alternates element names and values (name, value, ...);
// a value is a string or a number, written as its plain text with "&", "<"
// and ">" escaped. A list of odd length is refused before anything is sent.
//
// The response calls block their thread: background queues only. Stateless
// and thread-safe; credentials are never logged.
#pragma once

#include <string>
#include <string_view>

#include "platform/http.h"
#include "platform/status.h"
#include "platform/value.h"

namespace settings::SoapWebServiceUtil {

// The text of a failed call whose parameter list has odd length.
inline constexpr std::string_view kOddParametersText = "SOAP parameters must come in name and value pairs";

// The envelope's body text (UTF-8) for the method and its parameters.
platform::Result<std::string> soapEnvelope(std::string_view xmlNameSpace, std::string_view webServiceName,
                                           const platform::Array& wsParameters);

// The request: POST to base + file, "Content-Type" "text/xml; charset=utf-8",
// "SOAPAction" the namespace and the method joined (no quotes),
// "Content-Length" the body's bytes. Fails on an odd parameter list.
platform::Result<platform::HttpRequest> getSOAP11Request(std::string_view webServiceUrl,
                                                         std::string_view webServiceFile,
                                                         std::string_view xmlNameSpace,
                                                         std::string_view webServiceName,
                                                         const platform::Array& wsParameters);

// The answer text (UTF-8 unless the server names another charset), or the
// failure's description text.
std::string getSOAP11WebServiceResponse(std::string_view webServiceUrl, std::string_view webServiceFile,
                                        std::string_view xmlNameSpace, std::string_view webServiceName,
                                        const platform::Array& wsParameters);
// The same with NTLM credentials for the server's challenge.
std::string getSOAP11WebServiceResponseWithNTLM(std::string_view webServiceUrl, std::string_view webServiceFile,
                                                std::string_view xmlNameSpace, std::string_view webServiceName,
                                                const platform::Array& wsParameters, std::string_view userName,
                                                std::string_view passWord);

// The text between the first `open` and the first `close` after it; none
// when either is missing.
std::optional<std::string> textBetween(std::string_view answer, std::string_view open, std::string_view close);

}  // namespace settings::SoapWebServiceUtil
