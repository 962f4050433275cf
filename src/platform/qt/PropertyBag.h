#pragma once
// The property store kept with a window's description for each placed
// control. Keys are matched without regard to case (descriptions hold them in
// lower case). A control reads every key with a default and writes every key
// with the same default; a value equal to its default is left out, so a
// property never changed since creation is absent and loads as its default.

#include "platform/qt/StdFont.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace vorlet::qt {

// A fixed-point number with four decimal places (what the text box keeps its
// font size in).
struct Currency {
    std::int64_t scaled = 0;  // value * 10000
    static Currency fromDouble(double v);
    double toDouble() const { return static_cast<double>(scaled) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

// Colours are kept as unsigned 0x00BBGGRR values (system colours have the high bit).
using PropertyValue =
    std::variant<bool, std::int32_t, std::uint32_t, float, double, Currency, std::string, StdFont>;

class PropertyBag {
public:
    // Read a value; a missing key, or a stored value that cannot become a T,
    // yields the default.
    template <class T>
    T ReadProperty(std::string_view key, const T& defaultValue) const {
        const PropertyValue* v = find(key);
        if (!v) return defaultValue;
        T out;
        return convert(*v, out) ? out : defaultValue;
    }

    // Store a value unless it equals its default (then any old entry goes too).
    template <class T>
    void WriteProperty(std::string_view key, const T& value, const T& defaultValue) {
        static_assert(!std::is_pointer_v<T>, "write strings as std::string");
        if (value == defaultValue)
            erase(key);
        else
            set(key, PropertyValue(value));
    }

    void set(std::string_view key, PropertyValue value);
    void erase(std::string_view key);
    const PropertyValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    void clear() { values_.clear(); }
    // Stored entries by lower-case key.
    const std::map<std::string, PropertyValue>& entries() const { return values_; }

private:
    static bool convert(const PropertyValue& v, bool& out);
    static bool convert(const PropertyValue& v, std::int32_t& out);
    static bool convert(const PropertyValue& v, std::int16_t& out);
    static bool convert(const PropertyValue& v, std::uint32_t& out);
    static bool convert(const PropertyValue& v, float& out);
    static bool convert(const PropertyValue& v, double& out);
    static bool convert(const PropertyValue& v, Currency& out);
    static bool convert(const PropertyValue& v, std::string& out);
    static bool convert(const PropertyValue& v, StdFont& out);

    std::map<std::string, PropertyValue> values_;
};

std::string lowerKey(std::string_view key);

}  // namespace vorlet::qt
