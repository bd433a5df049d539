// Value model shared by notification payloads, property lists, JSON and
// row dictionaries: null, bool, int64, double, string, data, date, array,
// dictionary and object (a shared record, compared by identity).
//
// Typed getters never throw: a missing key or a wrong kind answers 0, false,
// "" or empty ("a missing key reads as off, zero or empty"). A wrong kind also
// writes a debug line through the platform log sink.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/utf8.h"

namespace platform {

class Value;
class Dictionary;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// Wall-clock instant in Unix seconds (millisecond precision is kept).
struct Date {
  double seconds = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// A shared object carried inside a value (records in notification payloads).
// Equality is identity of the pointee.
struct ObjectRef {
  std::shared_ptr<const void> ptr;
  std::type_index type = typeid(void);
};

class Value {
 public:
  enum class Kind { Absent, Null, Bool, Int, Double, String, Data, Date, Array, Dictionary, Object };

  Value();  // absent
  static Value null();
  Value(bool b);
  Value(int i);
  Value(unsigned i);
  Value(long i);
  Value(unsigned long i);
  Value(long long i);
  Value(unsigned long long i);
  Value(double d);
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s);
  Value(platform::Data d);
  Value(platform::Date d);
  Value(platform::Array a);
  Value(platform::Dictionary d);
  template <class T>
  static Value object(std::shared_ptr<T> p) {
    return Value(ObjectRef{std::shared_ptr<const void>(std::move(p)), typeid(T)});
  }
  explicit Value(ObjectRef o);

  Kind kind() const;
  bool isAbsent() const { return kind() == Kind::Absent; }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNumber() const;  // Bool, Int or Double
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isDictionary() const { return kind() == Kind::Dictionary; }

  // Conversions follow the phone's rules (see value.cc): strings are parsed
  // leniently, numbers convert across kinds, anything else gives 0/false/"".
  bool boolValue() const;
  std::int32_t intValue() const;        // saturates at the int32 limits
  std::int64_t longLongValue() const;
  double doubleValue() const;
  // The "%@" text form: integers in decimal, doubles in shortest round-trip
  // form, bool as "1"/"0", strings as themselves, absent/null as "(null)";
  // containers in a readable description.
  std::string description() const;
  // The string itself when this is a string, the number text for a number,
  // else "".
  std::string stringValue() const;

  // Exact-kind accessors: an empty result for any other kind (a debug line
  // unless the value is absent). References stay valid while this value or
  // a copy of it lives.
  const std::string& string() const;
  const platform::Data& data() const;
  std::optional<platform::Date> date() const;
  const platform::Array& array() const;
  const platform::Dictionary& dictionary() const;
  template <class T>
  std::shared_ptr<const T> object() const {
    const ObjectRef* o = objectRef();
    if (!o || o->type != typeid(T)) return nullptr;
    return std::static_pointer_cast<const T>(o->ptr);
  }
  const ObjectRef* objectRef() const;

  // Dictionary lookup on a dictionary value; absent otherwise.
  const Value& operator[](std::string_view key) const;
  // Array element; absent when out of range or not an array.
  const Value& at(std::size_t i) const;
  std::size_t size() const;  // elements of an array or dictionary, else 0

  // Numbers compare by value across int, double and bool (1 == 1.0 ==
  // true); strings by UTF-16 code units; objects by identity; arrays element
  // by element; dictionaries by their key/value pairs whatever the order.
  // Absent equals only absent, null only null.
  friend bool operator==(const Value& a, const Value& b);

 private:
  struct Rep;
  std::shared_ptr<const Rep> rep_;  // null = absent
  explicit Value(std::shared_ptr<const Rep> r);
};

// Insertion-ordered string-keyed dictionary. Overwriting a key keeps its
// position; erasing removes it.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);

  // Absent (a static absent value) when missing. Returned references stay
  // valid until the dictionary is next changed.
  const Value& operator[](std::string_view key) const;
  const Value& get(std::string_view key) const { return (*this)[key]; }
  bool contains(std::string_view key) const;
  // Setting an absent value removes the key.
  void set(std::string key, Value v);
  bool erase(std::string_view key);
  void clear() {
    entries_.clear();
    index_.clear();
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  std::vector<std::string> keys() const;

  // Typed getters: missing key or wrong kind → 0 / false / "" / empty.
  bool boolForKey(std::string_view key) const { return (*this)[key].boolValue(); }
  std::int32_t intForKey(std::string_view key) const { return (*this)[key].intValue(); }
  std::int64_t longLongForKey(std::string_view key) const { return (*this)[key].longLongValue(); }
  double doubleForKey(std::string_view key) const { return (*this)[key].doubleValue(); }
  std::string stringForKey(std::string_view key) const;
  const Array& arrayForKey(std::string_view key) const;
  const Dictionary& dictionaryForKey(std::string_view key) const;

  friend bool operator==(const Dictionary& a, const Dictionary& b);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Lookups are linear while small; past a threshold a key → position index
  // keeps large dictionaries (parsed JSON, user defaults) from going quadratic.
  static constexpr std::size_t kIndexThreshold = 16;
  std::ptrdiff_t find(std::string_view key) const;
  void rebuildIndex();

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// The phone's lenient text → number rules, shared by every caller.
std::int32_t intValueOf(std::string_view s);
std::int64_t longLongValueOf(std::string_view s);
double doubleValueOf(std::string_view s);
bool boolValueOf(std::string_view s);
// Shortest text that reads back as the same double ("0.1"; 3.0 → "3").
std::string shortestDoubleText(double d);

// UTF-16 code-unit comparison of two UTF-8 strings (<0, 0, >0). Ill-formed
// bytes compare as U+FFFD.
int compareUtf16(std::string_view a, std::string_view b);

}  // namespace platform
