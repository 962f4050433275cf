/*
 * A map from lower-cased keys to a variant, with one `convert` overload for each type
 * `ReadProperty` can ask for. Every numeric request goes through `asNumber`, which widens any
 * stored number or bool to a finite double. Stored `uint32_t` and `Currency` values are copied
 * exactly when the same type is asked for. Strings and fonts convert only from the same
 * alternative, so no conversion crosses between text and numbers.
 */
#include "platform/qt/PropertyBag.h"

#include "platform/core/Convert.h"

#include <cmath>
#include <limits>

namespace vorlet::qt {

// 1.23456 scales to 12345.6 and rounds to 12346; the clamp to ±9.2e18 stays inside `int64_t`'s
// range, so the cast is defined.
Currency Currency::fromDouble(double v) {
    Currency c;
    const double scaled = std::nearbyint(v * 10000.0);  // half to even under the default mode
    // NaN, infinity, or an overflow of `v * 10000` gives a zero Currency.
    if (!std::isfinite(scaled)) return c;
    constexpr double lim = 9.2e18;
    c.scaled = static_cast<std::int64_t>(scaled > lim ? lim : (scaled < -lim ? -lim : scaled));
    return c;
}

// Only ASCII A–Z is lowered, so bytes of other characters pass through unchanged.
std::string lowerKey(std::string_view key) {
    std::string out(key);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// A key written in any case replaces the one entry stored for it.
void PropertyBag::set(std::string_view key, PropertyValue value) { values_[lowerKey(key)] = std::move(value); }

void PropertyBag::erase(std::string_view key) { values_.erase(lowerKey(key)); }

const PropertyValue* PropertyBag::find(std::string_view key) const {
    auto it = values_.find(lowerKey(key));
    return it == values_.end() ? nullptr : &it->second;
}

namespace {

// The numeric content of a stored value, if it has one.
bool asNumber(const PropertyValue& v, double& out) {
    // A true stored value therefore reads back as -1 when an int32 is asked for, and as 0xFFFFFFFF
    // when a uint32 is.
    if (auto p = std::get_if<bool>(&v)) out = *p ? -1.0 : 0.0;  // the platform's True is -1
    else if (auto p = std::get_if<std::int32_t>(&v)) out = *p;
    else if (auto p = std::get_if<std::uint32_t>(&v)) out = *p;
    else if (auto p = std::get_if<float>(&v)) out = *p;
    else if (auto p = std::get_if<double>(&v)) out = *p;
    else if (auto p = std::get_if<Currency>(&v)) out = p->toDouble();
    else return false;
    // A stored infinite or NaN float counts as no number, so the read gives the default.
    return std::isfinite(out);
}

}  // namespace

bool PropertyBag::convert(const PropertyValue& v, bool& out) {
    double d;
    if (!asNumber(v, d)) return false;
    // Any non-zero value, a fraction included, is true.
    out = d != 0.0;
    return true;
}

bool PropertyBag::convert(const PropertyValue& v, std::int32_t& out) {
    // The bit pattern is kept without a range check: 0x80000005 reads as a negative int32.
    if (auto p = std::get_if<std::uint32_t>(&v)) {
        out = static_cast<std::int32_t>(*p);
        return true;
    }
    double d;
    // Any other number is accepted only if `tryRoundToInt32` accepts it.
    return asNumber(v, d) && tryRoundToInt32(d, out);
}

bool PropertyBag::convert(const PropertyValue& v, std::int16_t& out) {
    std::int32_t i;
    // A value outside 16 bits, such as 40000, fails, so `ReadProperty` gives the default.
    if (!convert(v, i) || i < std::numeric_limits<std::int16_t>::min() ||
        i > std::numeric_limits<std::int16_t>::max())
        return false;
    out = static_cast<std::int16_t>(i);
    return true;
}

bool PropertyBag::convert(const PropertyValue& v, std::uint32_t& out) {
    if (auto p = std::get_if<std::uint32_t>(&v)) {
        out = *p;
        return true;
    }
    // Colours written as signed 32-bit numbers keep their bit pattern.
    std::int32_t i;
    // An int32 of -1 becomes 0xFFFFFFFF.
    if (!convert(v, i)) return false;
    out = static_cast<std::uint32_t>(i);
    return true;
}

bool PropertyBag::convert(const PropertyValue& v, float& out) {
    double d;
    if (!asNumber(v, d)) return false;
    out = CSng(d);
    return true;
}

bool PropertyBag::convert(const PropertyValue& v, double& out) { return asNumber(v, out); }

bool PropertyBag::convert(const PropertyValue& v, Currency& out) {
    // A stored Currency is kept exactly; any other number is rounded to four places through
    // `fromDouble`.
    if (auto p = std::get_if<Currency>(&v)) {
        out = *p;
        return true;
    }
    double d;
    if (!asNumber(v, d)) return false;
    out = Currency::fromDouble(d);
    return true;
}

bool PropertyBag::convert(const PropertyValue& v, std::string& out) {
    // A stored number is not turned into text, so this read gives the default.
    if (auto p = std::get_if<std::string>(&v)) {
        out = *p;
        return true;
    }
    return false;
}

bool PropertyBag::convert(const PropertyValue& v, StdFont& out) {
    if (auto p = std::get_if<StdFont>(&v)) {
        out = *p;
        return true;
    }
    return false;
}

}  // namespace vorlet::qt
