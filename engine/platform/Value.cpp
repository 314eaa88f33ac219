// Value and its ordered dictionary.
#include "engine/platform/Value.h"

#include "engine/base/Json.h"

#include <algorithm>
#include <tuple>

namespace engine {

// The special members are defaulted here, not in the header, because Value is still incomplete
// where ValueDictionary is declared, and a vector of entries needs the complete type to copy or
// destroy them.
ValueDictionary::ValueDictionary() = default;
ValueDictionary::ValueDictionary(std::vector<Entry> entries) : entries_(std::move(entries)) {}
ValueDictionary::ValueDictionary(const ValueDictionary&) = default;
ValueDictionary::ValueDictionary(ValueDictionary&&) noexcept = default;
ValueDictionary& ValueDictionary::operator=(const ValueDictionary&) = default;
ValueDictionary& ValueDictionary::operator=(ValueDictionary&&) noexcept = default;
ValueDictionary::~ValueDictionary() = default;

// The result points into entries_: adding an entry may reallocate the vector and erasing one
// shifts those behind it, so don't keep the pointer across either. If a key occurs twice, the
// first entry wins.
const Value* ValueDictionary::find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

Value* ValueDictionary::find(std::string_view key) {
    for (Entry& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

void ValueDictionary::set(std::string_view key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
    } else {
        entries_.emplace_back(std::string(key), std::move(value));
    }
}

// Merely reading a missing key through this adds it: on an empty dictionary, d["a"] leaves one
// null entry. Use find to look without inserting. The reference lasts only until entries_ next
// grows or shifts.
Value& ValueDictionary::operator[](std::string_view key) {
    if (Value* existing = find(key)) {
        return *existing;
    }
    // Built in place: moving an empty Value in makes GCC 12 on arm64 warn that
    // the variant's other alternatives may be uninitialised.
    return entries_
        .emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple())
        .second;
}

// A key that is already present is not replaced: the new entry lands behind the old one, where
// find and set never reach it.
Value& ValueDictionary::append(std::string key, Value value) {
    return entries_.emplace_back(std::move(key), std::move(value)).second;
}

// Later entries move down one place, so the remaining order is kept.
bool ValueDictionary::erase(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.first == key; });
    if (it == entries_.end()) {
        return false;
    }
    entries_.erase(it);
    return true;
}

std::size_t ValueDictionary::size() const {
    return entries_.size();
}
bool ValueDictionary::empty() const {
    return entries_.empty();
}
std::vector<ValueDictionary::Entry>::const_iterator ValueDictionary::begin() const {
    return entries_.begin();
}
std::vector<ValueDictionary::Entry>::const_iterator ValueDictionary::end() const {
    return entries_.end();
}
bool ValueDictionary::operator==(const ValueDictionary& other) const {
    return entries_ == other.entries_;
}

bool Value::asBool(bool fallback) const {
    const bool* b = std::get_if<bool>(&data_);
    return b ? *b : fallback;
}

// The limits sit just inside the int64_t range, whose end is about 9.223e18. NaN fails both
// comparisons and so gets the fallback too.
int64_t Value::asInt(int64_t fallback) const {
    if (const int64_t* i = std::get_if<int64_t>(&data_)) {
        return *i;
    }
    if (const double* d = std::get_if<double>(&data_)) {
        // Out-of-range and NaN reals have no integer; converting them is undefined.
        if (*d >= -9.2e18 && *d <= 9.2e18) {
            // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
            return static_cast<int64_t>(*d);
        }
    }
    return fallback;
}

double Value::asReal(double fallback) const {
    if (const double* d = std::get_if<double>(&data_)) {
        return *d;
    }
    if (const int64_t* i = std::get_if<int64_t>(&data_)) {
        // Integers beyond 2^53 may be rounded, as a double cannot hold them all exactly.
        return static_cast<double>(*i);
    }
    return fallback;
}

std::string Value::asString(std::string_view fallback) const {
    const std::string* s = std::get_if<std::string>(&data_);
    return s ? *s : std::string(fallback);
}

// The shared static empty array lets a reference be returned for any type. Otherwise the reference
// is to this value's own storage and ends when the value changes type or is destroyed.
const Value::Array& Value::asArray() const {
    static const Array empty;
    const Array* a = std::get_if<Array>(&data_);
    return a ? *a : empty;
}

const Value::Dictionary& Value::asDictionary() const {
    static const Dictionary empty;
    const Dictionary* d = std::get_if<Dictionary>(&data_);
    return d ? *d : empty;
}

// The previous content is lost when the type differs: a string becomes an empty array. After that
// the std::get below cannot throw.
Value::Array& Value::array() {
    if (!isArray()) {
        data_ = Array();
    }
    return std::get<Array>(data_);
}

Value::Dictionary& Value::dictionary() {
    if (!isDictionary()) {
        data_ = Dictionary();
    }
    return std::get<Dictionary>(data_);
}

const Value* Value::find(std::string_view key) const {
    const Dictionary* d = std::get_if<Dictionary>(&data_);
    return d ? d->find(key) : nullptr;
}

const Value* Value::at(std::size_t index) const {
    const Array* a = std::get_if<Array>(&data_);
    return a && index < a->size() ? &(*a)[index] : nullptr;
}

// Containers recurse through their elements, so the depth of calls follows the nesting of the
// value. The switch relies on type() casting the variant's index, so the enumerators must stay in
// the same order as the variant's alternatives.
std::string Value::toJson() const {
    switch (type()) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return asBool() ? "true" : "false";
    case Type::Int:
        return std::to_string(asInt());
    case Type::Real:
        return jsonNumber(asReal());
    case Type::String:
        return jsonQuote(std::get<std::string>(data_));
    case Type::Array: {
        std::vector<std::string> elements;
        for (const Value& element : asArray()) {
            elements.push_back(element.toJson());
        }
        return jsonArray(elements);
    }
    case Type::Dictionary: {
        JsonObjectWriter writer;
        for (const auto& [key, value] : asDictionary()) {
            // The nested text is JSON already, so it goes in raw; quoting it would turn the inner
            // value into a string.
            writer.addRaw(key, value.toJson());
        }
        return writer.object();
    }
    }
    return "null";
}

} // namespace engine
