// The delegate-style requests of the store API, the staff interface and the
// sales promotions: VeskStoreRequest, VeskBusinessRequest, VeskStaffRequest
// and SalePromotionRequest. One engine (VeskRequest) runs them all; what the
// classes differ in (logs, reply form, watchdog and client time-outs) is a
// row of a table.
//
// A call encodes its parameters with the transport codec, sends them, and
// arms a one-shot watchdog on the main loop. Exactly one delegate callback
// follows, on the main thread:
// - finished: a response arrived; `result` holds the decoded reply, or
//   {"errorRequest": message} for an error status or a reply that does not
//   decode;
// - failed: the HTTP client gave up (refused, closed, unreadable address) or
//   the parameters could not be encoded; at once, nothing later;
// - time-out: the watchdog, or the client's own time-out, came first.
// veskRequestStop cancels the exchange and the watchdog: nothing follows.
// Only the class, the path and the status reach the log. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/value.h"

namespace platform {
class Timer;
}  // namespace platform

namespace business {

// The "errorRequest" messages by HTTP status.
inline constexpr char kRequestForbidden[] = "服务器拒绝访问";       // 403
inline constexpr char kRequestNotFound[] = "错误的请求";            // 404
inline constexpr char kRequestServerError[] = "服务器内部异常";     // 500
inline constexpr char kRequestOtherStatus[] = "服务器异常";         // any other, or no decodable reply
// What a caller shows when isWebAvailible is false.
inline constexpr char kNetworkUnavailable[] = "网络不可用，请稍候重试";

// {"errorRequest": the status's message}.
platform::Dictionary errorRequestFor(int status);

class VeskRequest : public std::enable_shared_from_this<VeskRequest> {
 public:
  enum class Kind { Store, Business, Staff, SalePromotion };
  enum class Outcome { Finished, Failed, TimedOut };

  virtual ~VeskRequest();
  VeskRequest(const VeskRequest&) = delete;
  VeskRequest& operator=(const VeskRequest&) = delete;

  Kind kind() const { return kind_; }
  // Set once a response (or the client's failure) arrived.
  bool isRequestFinished() const { return isRequestFinished_; }
  const platform::Value& result() const { return result_; }
  std::int64_t tag() const { return tag_; }
  // Cancels the exchange and the watchdog and detaches the delegate.
  void veskRequestStop();
  // Whether the platform reports any route to the internet.
  static bool isWebAvailible();

 protected:
  explicit VeskRequest(Kind kind) : kind_(kind) {}

  // The parameter document of keys and values (value i for key i).
  static platform::Dictionary paramsOf(const platform::Array& values, const std::vector<std::string>& keys);
  // Encodes the document and sends what `build` makes of its text; the
  // watchdog fires `watchdogSeconds` later. A document that does not encode,
  // or no request, fails the call on a later turn.
  void sendEncoded(const platform::Value& document, std::int64_t tag, double watchdogSeconds,
                   const std::function<std::optional<platform::HttpRequest>(const std::string&)>& build);

  // The delegate's callback for the outcome (when there is a delegate).
  virtual void notify(Outcome outcome) = 0;
  virtual void detachDelegate() = 0;

 private:
  void send(platform::HttpRequest request, double watchdogSeconds, std::int64_t tag);
  void failBeforeSending(std::int64_t tag, const std::string& why);
  void beginCall(std::int64_t tag);
  void onResponse(const platform::HttpResponse& response);
  void onFailure(const platform::HttpResponse& response);
  void onWatchdog();
  // The one way out of a call: the first outcome wins, later ones are dropped.
  void conclude(Outcome outcome);

  const Kind kind_;
  std::shared_ptr<platform::HttpTask> request_;
  std::shared_ptr<platform::Timer> watchdog_;
  bool isRequestFinished_ = false;
  bool concluded_ = true;
  platform::Value result_;
  std::int64_t tag_ = 0;
  std::string path_;  // for the log
};

// Delegate callbacks are optional: each does nothing unless overridden.
class VeskStoreRequest;
class VeskStoreRequestDelegate {
 public:
  virtual ~VeskStoreRequestDelegate() = default;
  virtual void VeskStoreRequestFinished(VeskStoreRequest&) {}
  virtual void VeskStoreRequestFailed(VeskStoreRequest&) {}
  virtual void VeskStoreRequestTimeOut(VeskStoreRequest&) {}
};

class VeskBusinessRequest;
class VeskBusinessRequestDelegate {
 public:
  virtual ~VeskBusinessRequestDelegate() = default;
  virtual void VeskBusinessRequestFinished(VeskBusinessRequest&) {}
  virtual void VeskBusinessRequestFailed(VeskBusinessRequest&) {}
  virtual void VeskBusinessRequestTimeOut(VeskBusinessRequest&) {}
};

class VeskStaffRequest;
class VeskStaffRequestDelegate {
 public:
  virtual ~VeskStaffRequestDelegate() = default;
  virtual void VeskStaffRequestFinished(VeskStaffRequest&) {}
  virtual void VeskStaffRequestFailed(VeskStaffRequest&) {}
  virtual void VeskStaffRequestTimeOut(VeskStaffRequest&) {}
};

class SalePromotionRequest;
class SalePromotionRequestDelegate {
 public:
  virtual ~SalePromotionRequestDelegate() = default;
  virtual void VeskSalePromotionRequestFinished(SalePromotionRequest&) {}
  virtual void VeskSalePromotionRequestFailed(SalePromotionRequest&) {}
  virtual void VeskSalePromotionRequestTimeOut(SalePromotionRequest&) {}
};

// The delegate slot and its callbacks, the same for every class.
template <class Self, class Delegate, void (Delegate::*Finished)(Self&), void (Delegate::*Failed)(Self&),
          void (Delegate::*TimedOut)(Self&)>
class VeskRequestWithDelegate : public VeskRequest {
 public:
  // Held weakly: a screen that is gone hears nothing.
  void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }

 protected:
  using VeskRequest::VeskRequest;
  void notify(Outcome outcome) override {
    auto d = delegate_.lock();
    if (!d) return;
    auto& self = static_cast<Self&>(*this);
    switch (outcome) {
      case Outcome::Finished: ((*d).*Finished)(self); break;
      case Outcome::Failed: ((*d).*Failed)(self); break;
      case Outcome::TimedOut: ((*d).*TimedOut)(self); break;
    }
  }
  void detachDelegate() override { delegate_.reset(); }

 private:
  std::weak_ptr<Delegate> delegate_;
};

// The store API's upload: its bytes and the name of its file field.
struct VeskUpload {
  platform::Data data;
  std::string key;
};

class VeskStoreRequest final
    : public VeskRequestWithDelegate<VeskStoreRequest, VeskStoreRequestDelegate,
                                     &VeskStoreRequestDelegate::VeskStoreRequestFinished,
                                     &VeskStoreRequestDelegate::VeskStoreRequestFailed,
                                     &VeskStoreRequestDelegate::VeskStoreRequestTimeOut> {
 public:
  static std::shared_ptr<VeskStoreRequest> create();
  // POST of the encoded parameters in the field `postKey`; with data and a
  // key, multipart with the data as the file field named by the key.
  void requestWithStrURL(const std::string& url, const platform::Array& values, const std::vector<std::string>& keys,
                         const std::optional<platform::Data>& uploadData, const std::string& uploadKey,
                         const std::string& postKey, std::int64_t tag);
  // The message for a server error code; "" for codes without one.
  static std::string errorWithErrorcode(std::int64_t code);

 private:
  VeskStoreRequest() : VeskRequestWithDelegate(Kind::Store) {}
};

class VeskBusinessRequest final
    : public VeskRequestWithDelegate<VeskBusinessRequest, VeskBusinessRequestDelegate,
                                     &VeskBusinessRequestDelegate::VeskBusinessRequestFinished,
                                     &VeskBusinessRequestDelegate::VeskBusinessRequestFailed,
                                     &VeskBusinessRequestDelegate::VeskBusinessRequestTimeOut> {
 public:
  static std::shared_ptr<VeskBusinessRequest> create();
  void requestWithStrURL(const std::string& url, const platform::Array& values, const std::vector<std::string>& keys,
                         const std::optional<platform::Data>& uploadData, const std::string& uploadKey,
                         const std::string& postKey, std::int64_t tag);
  // The parameter document is `dataArray` itself (an array of records).
  void requestWithStrUrl(const std::string& url, const platform::Value& dataArray,
                         const std::optional<platform::Data>& uploadData, const std::string& uploadKey,
                         const std::string& postKey, std::int64_t tag);
  static std::string errorWithErrorcode(std::int64_t code);

 private:
  VeskBusinessRequest() : VeskRequestWithDelegate(Kind::Business) {}
};

class VeskStaffRequest final
    : public VeskRequestWithDelegate<VeskStaffRequest, VeskStaffRequestDelegate,
                                     &VeskStaffRequestDelegate::VeskStaffRequestFinished,
                                     &VeskStaffRequestDelegate::VeskStaffRequestFailed,
                                     &VeskStaffRequestDelegate::VeskStaffRequestTimeOut> {
 public:
  static std::shared_ptr<VeskStaffRequest> create();
  // GET "<url>?jkid=<code>&special=<text>"; 30 s.
  void requestWithStrURL(const std::string& url, const platform::Array& values, const std::vector<std::string>& keys,
                         const std::string& jkid, std::int64_t tag);
  // POST of the form special=<text>&jkid=<code>; 10 s.
  void requestWithPostMethod(const std::string& url, const platform::Array& values,
                             const std::vector<std::string>& keys, const std::string& jkid, std::int64_t tag);
  // The GET form's address with the image file as the multipart field
  // "picStream"; 10 s. A file that cannot be read fails the call.
  void requestWithStrURL(const std::string& url, const platform::Array& values, const std::vector<std::string>& keys,
                         const std::string& jkid, const std::string& imagePath, std::int64_t tag);

 private:
  VeskStaffRequest() : VeskRequestWithDelegate(Kind::Staff) {}
};

class SalePromotionRequest final
    : public VeskRequestWithDelegate<SalePromotionRequest, SalePromotionRequestDelegate,
                                     &SalePromotionRequestDelegate::VeskSalePromotionRequestFinished,
                                     &SalePromotionRequestDelegate::VeskSalePromotionRequestFailed,
                                     &SalePromotionRequestDelegate::VeskSalePromotionRequestTimeOut> {
 public:
  static std::shared_ptr<SalePromotionRequest> create();
  // POST of the encoded parameters in the field `postKey`; 30 s.
  void requestWithStrURL(const std::string& url, const platform::Array& values, const std::vector<std::string>& keys,
                         const std::string& postKey, std::int64_t tag);
  // GET "<url>?jkid=<code>&per=<text>" (no body; the post key is unused); 30 s.
  void requestWithStrURL(const std::string& url, const platform::Array& values, const std::vector<std::string>& keys,
                         const std::string& postKey, const std::string& jkid, std::int64_t tag);

 private:
  SalePromotionRequest() : VeskRequestWithDelegate(Kind::SalePromotion) {}
};

// Drops a request that has reported from a screen's list of running ones,
// so that a screen's list holds only what may still report.
template <class R>
void forgetRequest(std::vector<std::shared_ptr<R>>& running, const VeskRequest& done) {
  std::erase_if(running, [&](const std::shared_ptr<R>& r) { return r.get() == &done; });
}

}  // namespace business
