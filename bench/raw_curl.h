// Plain libcurl transfers, the yardstick the client's own transfers are
// measured against: one easy handle reused across iterations, as a tuned
// client would.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

namespace bench {

class RawCurl {
 public:
  RawCurl() : curl_(curl_easy_init()) {}
  ~RawCurl() { curl_easy_cleanup(curl_); }
  RawCurl(const RawCurl&) = delete;
  RawCurl& operator=(const RawCurl&) = delete;

  // POSTs `bytes` as a resumable upload from offset 0; true when the server
  // answered success.
  bool upload(const std::string& url, const std::string& bytes) {
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Offset: 0");
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    // Without this libcurl sends "Expect: 100-continue" for a body this size
    // and waits a second for an answer the file server never gives; the
    // client sends "Expect:" too.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, bytes.data());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);
    const bool ok = curl_easy_perform(curl_) == CURLE_OK && answer.find("success") != std::string::npos;
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return ok;
  }

  // GETs `url` into `body` (cleared first); true when the transfer completed.
  bool download(const std::string& url, std::string& body) {
    body.clear();
    curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body);
    return curl_easy_perform(curl_) == CURLE_OK;
  }

 private:
  static std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
  }

  CURL* curl_;
};

}  // namespace bench
