// "%g" of the C library, written here so that no locale and no stream is
// involved: the exact decimal value of the double is computed with a small
// big integer, rounded to six significant digits (a half to the even digit,
// as printf does in the default rounding mode), then laid out in fixed or
// exponent form.
#include "json/c_numbers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A non-negative integer of up to kLimbs 32-bit limbs, least significant
// first: enough for the largest double (2^1024) and for the smallest one's
// mantissa times 5^1074.
class BigNatural {
public:
    explicit BigNatural(uint64_t value)
    {
        limbs[0] = static_cast<uint32_t>(value);
        limbs[1] = static_cast<uint32_t>(value >> 32);
        used = limbs[1] != 0 ? 2 : 1;
    }

    void multiply(uint32_t factor)
    {
        uint64_t carry = 0;
        for (int i = 0; i < used; i++) {
            const uint64_t product = static_cast<uint64_t>(limbs[i]) * factor + carry;
            limbs[i] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs[used++] = static_cast<uint32_t>(carry);
    }

    void multiplyByPowerOf2(int exponent)
    {
        for (; exponent >= 31; exponent -= 31) multiply(1u << 31);
        if (exponent > 0) multiply(1u << exponent);
    }

    void multiplyByPowerOf5(int exponent)
    {
        constexpr uint32_t kFiveTo13 = 1220703125u;  // the largest power of 5 below 2^32
        for (; exponent >= 13; exponent -= 13) multiply(kFiveTo13);
        uint32_t rest = 1;
        for (; exponent > 0; exponent--) rest *= 5;
        multiply(rest);
    }

    // Its decimal digits, most significant first, into `digits` (room for
    // kMaxDigits); returns how many.
    int decimalDigits(char* digits)
    {
        // Nine digits at a time from the least significant end, then reversed.
        int count = 0;
        while (used > 1 || limbs[0] != 0) {
            uint32_t chunk = divide(1000000000u);
            for (int i = 0; i < 9; i++, chunk /= 10) digits[count++] = static_cast<char>('0' + chunk % 10);
        }
        while (count > 1 && digits[count - 1] == '0') count--;
        for (int i = 0, j = count - 1; i < j; i++, j--) {
            const char swap = digits[i];
            digits[i] = digits[j];
            digits[j] = swap;
        }
        return count;
    }

    static constexpr int kMaxDigits = 800;

private:
    static constexpr int kLimbs = 84;

    // Divides in place; returns the remainder.
    uint32_t divide(uint32_t divisor)
    {
        uint64_t remainder = 0;
        for (int i = used - 1; i >= 0; i--) {
            const uint64_t current = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        while (used > 1 && limbs[used - 1] == 0) used--;
        return static_cast<uint32_t>(remainder);
    }

    uint32_t limbs[kLimbs] = {};
    int used;
};

constexpr int kPrecision = 6;

// A positive finite value rounded to kPrecision significant digits: the
// digits and the decimal exponent of the first, value ~ d.ddddd x 10^exponent.
struct Rounded {
    char digits[kPrecision];
    int exponent;
};

Rounded roundToPrecision(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int binaryExponent = -1074;
    if (biased != 0) {
        mantissa |= uint64_t{1} << 52;
        binaryExponent = biased - 1075;
    }

    // value = mantissa x 2^e = whole x 10^-fractionDigits, exactly.
    BigNatural whole(mantissa);
    int fractionDigits = 0;
    if (binaryExponent >= 0) {
        whole.multiplyByPowerOf2(binaryExponent);
    } else {
        whole.multiplyByPowerOf5(-binaryExponent);
        fractionDigits = -binaryExponent;
    }
    char exact[BigNatural::kMaxDigits];
    const int count = whole.decimalDigits(exact);

    Rounded rounded;
    rounded.exponent = count - fractionDigits - 1;
    for (int i = 0; i < kPrecision; i++) rounded.digits[i] = i < count ? exact[i] : '0';
    if (count <= kPrecision) return rounded;

    const char next = exact[kPrecision];
    bool beyondHalf = next > '5';
    for (int i = kPrecision + 1; next == '5' && i < count && !beyondHalf; i++) beyondHalf = exact[i] != '0';
    const bool odd = (rounded.digits[kPrecision - 1] - '0') % 2 != 0;
    if (beyondHalf || (next == '5' && odd)) {
        int i = kPrecision - 1;
        for (; i >= 0 && rounded.digits[i] == '9'; i--) rounded.digits[i] = '0';
        if (i >= 0) {
            rounded.digits[i]++;
        } else {
            // 999999.5 -> 1000000: one digit more, so one exponent up.
            rounded.digits[0] = '1';
            rounded.exponent++;
        }
    }
    return rounded;
}

// The digits after the point without their trailing zeros, and the point
// only when digits remain.
void appendFraction(std::string& text, const char* digits, int length)
{
    while (length > 0 && digits[length - 1] == '0') length--;
    if (length == 0) return;
    text += '.';
    text.append(digits, static_cast<size_t>(length));
}

}  // namespace

std::string formatNumber(double value)
{
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return text + "nan";
    if (std::isinf(value)) return text + "inf";
    if (value == 0) return text + "0";

    const Rounded rounded = roundToPrecision(std::fabs(value));
    const int exponent = rounded.exponent;
    if (exponent < -4 || exponent >= kPrecision) {
        text += rounded.digits[0];
        appendFraction(text, rounded.digits + 1, kPrecision - 1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    } else if (exponent >= 0) {
        text.append(rounded.digits, static_cast<size_t>(exponent + 1));
        appendFraction(text, rounded.digits + exponent + 1, kPrecision - exponent - 1);
    } else {
        std::string fraction(static_cast<size_t>(-exponent - 1), '0');
        fraction.append(rounded.digits, kPrecision);
        text += '0';
        appendFraction(text, fraction.data(), static_cast<int>(fraction.size()));
    }
    return text;
}
