// The dynamic value of property lists and settings: null, bool, integer, real,
// string, array or ordered dictionary. Plain value semantics, no sharing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;

// Keys keep the order they were read or added in, because files are written back
// in that order; lookups are linear, which suits the small dictionaries of plists.
class ValueDictionary {
public:
    using Entry = std::pair<std::string, Value>;

    ValueDictionary();
    // Takes entries whose keys the caller knows to be distinct.
    explicit ValueDictionary(std::vector<Entry> entries);
    ValueDictionary(const ValueDictionary&);
    ValueDictionary(ValueDictionary&&) noexcept;
    ValueDictionary& operator=(const ValueDictionary&);
    ValueDictionary& operator=(ValueDictionary&&) noexcept;
    ~ValueDictionary();

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value of an existing key in place; a new key goes to the end.
    void set(std::string_view key, Value value);
    // The value under key, appended as null when missing.
    Value& operator[](std::string_view key);
    // Adds without looking for the key: for callers that know it is new, so that
    // building a large dictionary stays linear.
    Value& append(std::string key, Value value);
    bool erase(std::string_view key);

    std::size_t size() const;
    bool empty() const;
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    // Order matters: two dictionaries are equal only with the same keys in the same order.
    bool operator==(const ValueDictionary& other) const;

private:
    std::vector<Entry> entries_;
};

class Value {
public:
    enum class Type { Null, Bool, Int, Real, String, Array, Dictionary };
    using Array = std::vector<Value>;
    using Dictionary = ValueDictionary;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<int64_t>(i)) {}
    Value(int64_t i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Dictionary d) : data_(std::move(d)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInt() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Typed getters answer the fallback when the value holds another type; the one
    // conversion is between integer and real, as callers reading numbers expect.
    bool asBool(bool fallback = false) const;
    int64_t asInt(int64_t fallback = 0) const;
    double asReal(double fallback = 0) const;
    std::string asString(std::string_view fallback = {}) const;
    // Empty containers when the value is not one.
    const Array& asArray() const;
    const Dictionary& asDictionary() const;

    // Mutable access turns a value of another type into an empty container first.
    Array& array();
    Dictionary& dictionary();

    // Dictionary lookup; null when this is not a dictionary or the key is missing.
    const Value* find(std::string_view key) const;
    // Array element; null when out of range or not an array.
    const Value* at(std::size_t index) const;

    // JSON text of the value, typed as stored: the headless `settings` command
    // prints the store this way. Dictionaries keep their order.
    std::string toJson() const;

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Dictionary> data_;
};

} // namespace engine
