// Failure as a value. A Status is ok or carries a code and a message meant
// for logs (never a secret). Result<T> is a value or the Status that explains
// why there is none. Neither ever throws.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace platform {

class Status {
 public:
  enum class Code {
    Ok,
    InvalidArgument,   // the caller's input is malformed (corrupt plist, bad JSON)
    NotFound,
    AlreadyExists,
    PermissionDenied,
    Corrupt,           // stored data is damaged
    IoError,           // the system refused a read or write
    Unsupported,
    Aborted,           // stopped on purpose (a callback asked to stop)
    TimedOut,
    Cancelled,
    Internal,
  };

  Status() = default;  // ok
  static Status ok() { return Status(); }
  static Status error(Code code, std::string message) {
    return Status(code == Code::Ok ? Code::Internal : code, std::move(message));
  }
  static Status invalidArgument(std::string m) { return error(Code::InvalidArgument, std::move(m)); }
  static Status notFound(std::string m) { return error(Code::NotFound, std::move(m)); }
  static Status corrupt(std::string m) { return error(Code::Corrupt, std::move(m)); }
  static Status ioError(std::string m) { return error(Code::IoError, std::move(m)); }
  static Status aborted(std::string m) { return error(Code::Aborted, std::move(m)); }

  bool isOk() const { return code_ == Code::Ok; }
  Code code() const { return code_; }
  const std::string& message() const { return message_; }
  // "OK" or "<code name>: <message>", for logs.
  std::string toString() const {
    if (isOk()) return "OK";
    return std::string(codeName(code_)) + ": " + message_;
  }
  static const char* codeName(Code c) {
    switch (c) {
      case Code::Ok: return "OK";
      case Code::InvalidArgument: return "Invalid argument";
      case Code::NotFound: return "Not found";
      case Code::AlreadyExists: return "Already exists";
      case Code::PermissionDenied: return "Permission denied";
      case Code::Corrupt: return "Corrupt";
      case Code::IoError: return "IO error";
      case Code::Unsupported: return "Unsupported";
      case Code::Aborted: return "Aborted";
      case Code::TimedOut: return "Timed out";
      case Code::Cancelled: return "Cancelled";
      case Code::Internal: return "Internal";
    }
    return "Unknown";
  }

 private:
  Status(Code c, std::string m) : code_(c), message_(std::move(m)) {}
  Code code_ = Code::Ok;
  std::string message_;
};

// A value or an error Status. Reading value() of an error is a programming
// error and aborts (check ok() first).
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  // `status` must be an error; an ok status here becomes Internal.
  Result(Status status)  // NOLINT: implicit by design
      : status_(status.isOk() ? Status::error(Status::Code::Internal, "no value") : std::move(status)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Status& status() const { return status_; }

  const T& value() const& {
    if (!value_) std::abort();
    return *value_;
  }
  T& value() & {
    if (!value_) std::abort();
    return *value_;
  }
  T&& value() && {
    if (!value_) std::abort();
    return std::move(*value_);
  }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace platform
