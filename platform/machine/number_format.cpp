// The standard number format that printNumber writes: the value as a single-precision real,
// rounded to 7 significant digits from its exact decimal expansion, in plain or exponent form,
// with a leading blank or minus sign and one trailing blank.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr int SignificantDigits = 7;

// A whole number of any size in base 10^9, least significant limb first: enough for the
// exact decimal digits of any single-precision value.
class BigWhole {
public:
    explicit BigWhole(std::uint32_t value) : limbs_{value % Base, value / Base} { trim(); }

    void multiply(std::uint32_t factor) {  // factor < 2^32
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % Base);
            carry = product / Base;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % Base));
            carry /= Base;
        }
    }

    // multiply(factor) `times` times, in as few passes as fit in a limb's product.
    void multiplyPower(std::uint32_t factor, int times, std::uint32_t chunk, int perChunk) {
        for (; times >= perChunk; times -= perChunk) multiply(chunk);
        for (; times > 0; --times) multiply(factor);
    }

    std::string digits() const {
        std::string text = std::to_string(limbs_.back());
        char part[10];
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            std::snprintf(part, sizeof part, "%09u", static_cast<unsigned>(limbs_[i]));
            text += part;
        }
        return text;
    }

private:
    static constexpr std::uint32_t Base = 1'000'000'000;
    void trim() {
        while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// The exact decimal digits of a positive finite float and the power of ten they are scaled by:
// value = digits × 10^exponent.
void exactDecimal(float value, std::string& digits, int& exponent) {
    int binaryExponent = 0;
    const float fraction = std::frexp(value, &binaryExponent);  // value = fraction × 2^e, fraction in [0.5, 1)
    const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    int twos = binaryExponent - 24;  // value = mantissa × 2^twos
    BigWhole whole(mantissa);
    exponent = 0;
    if (twos >= 0) {
        whole.multiplyPower(2, twos, 1u << 29, 29);
    } else {
        // mantissa × 2^-k = mantissa × 5^k / 10^k
        whole.multiplyPower(5, -twos, 244'140'625u, 12);  // 5^12
        exponent = twos;
    }
    digits = whole.digits();
}

}  // namespace

std::string formatNumber(double value) {
    if (std::isnan(value)) return " NaN ";
    // A value beyond single precision's range is held at its largest value.
    const double held = std::fmax(std::fmin(value, static_cast<double>(FLT_MAX)), -static_cast<double>(FLT_MAX));
    const float single = static_cast<float>(held);
    std::string out = single < 0 ? "-" : " ";
    if (single == 0) return out + "0 ";

    std::string digits;
    int exponent = 0;
    exactDecimal(std::fabs(single), digits, exponent);

    // Seven significant digits; the first dropped digit rounds up from 5.
    if (digits.size() > SignificantDigits) {
        const bool up = digits[SignificantDigits] >= '5';
        exponent += static_cast<int>(digits.size()) - SignificantDigits;
        digits.resize(SignificantDigits);
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits = "1" + digits;
                digits.pop_back();
                ++exponent;
            } else {
                ++digits[i - 1];
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }

    const int n = static_cast<int>(digits.size());
    if (std::abs(exponent) <= SignificantDigits && n + exponent <= SignificantDigits) {
        if (exponent >= 0) {
            out += digits + std::string(exponent, '0');
        } else if (n + exponent > 0) {
            out += digits.substr(0, n + exponent) + "." + digits.substr(n + exponent);
        } else {
            out += "." + std::string(-(n + exponent), '0') + digits;
        }
    } else {
        const int power = exponent + n - 1;
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        const int magnitude = std::abs(power);  // at most 45 for a single-precision value
        out += power < 0 ? "E-" : "E+";
        out += static_cast<char>('0' + magnitude / 10 % 10);
        out += static_cast<char>('0' + magnitude % 10);
    }
    return out + " ";
}

}  // namespace platform
