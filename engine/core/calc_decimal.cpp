#include "core/calc_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include "core/angles.h"

// Fifty decimal digits, far beyond the eight shown: a remainder that is not an exact zero is
// either a true value of typed decimals or below the computing precision of a function
// (sin 45°² − 0,5), and the two are told apart by the uncertainty each value carries.

namespace fl {

namespace {

using Dec = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<50>,
                                          boost::multiprecision::et_off>;

// The relative rounding of one operation at fifty digits, with room to spare.
constexpr double kEps = 1e-48;
// The smallest double that holds all its digits; closer to 0 a double keeps fewer.
const Dec& tiniest() {
    static const Dec v(std::numeric_limits<double>::min());
    return v;
}
// Far below any double, but within what the decimals hold: a step on the way may go this low
// ("1e-200*1e-200*1e300" is 1·10⁻¹⁰⁰), and nothing lower means anything.
const Dec& lowest() {
    static const Dec v("1e-10000");
    return v;
}
const Dec& largest() {
    static const Dec v(std::numeric_limits<double>::max());
    return v;
}
const Dec& piDec() {
    static const Dec v("3.14159265358979323846264338327950288419716939937510582097494459");
    return v;
}

// A value and how uncertain it is, relative to its size: 0 for an exact decimal.
struct V {
    Dec v;
    double rel = 0;
};

// Ends the evaluation: the line has no answer.
struct NoAnswer {
    NonFinite cause;
    double value; // the non-finite value a double would have ended with
};

[[noreturn]] void tooLarge() {
    NoAnswer n{{}, std::numeric_limits<double>::infinity()};
    n.cause.tooLarge = true;
    throw n;
}
[[noreturn]] void tooSmall() {
    NoAnswer n{{}, std::numeric_limits<double>::quiet_NaN()};
    n.cause.tooSmall = true;
    throw n;
}
[[noreturn]] void byZero() {
    NoAnswer n{{}, std::numeric_limits<double>::infinity()};
    n.cause.byZero = true;
    throw n;
}
[[noreturn]] void noReal(const std::string& where) {
    NoAnswer n{{}, std::numeric_limits<double>::quiet_NaN()};
    n.cause.noRealIn = where;
    throw n;
}

double toDouble(const Dec& x) {
    // Through the text, so the double is the one nearest the decimal.
    const std::string text = x.str(40, std::ios_base::scientific);
    double d = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    if (r.ec == std::errc::result_out_of_range) {
        const double size = abs(x) > 1 ? std::numeric_limits<double>::infinity() : 0.0;
        return x < 0 ? -size : size;
    }
    return d;
}

// The shortest decimal that reads back as x, as fmtShortest writes it.
Dec fromDouble(double x, double& rel) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    const std::string text(buf, r.ptr);
    // Up to 15 digits a double holds the decimal it was made from: "0,1" stays 0,1.
    int digits = 0;
    bool lead = true;
    for (char c : text) {
        if (c == 'e')
            break;
        if (c >= '1' && c <= '9')
            lead = false;
        if (c >= '0' && c <= '9' && !lead)
            ++digits;
    }
    rel = digits <= 15 ? 0.0 : 1.2e-16;
    return Dec(text);
}

// A step beyond the range of a double is no answer when too large; a step too small is kept
// for the steps after it, down to lowest.
V checked(V x) {
    const Dec a = abs(x.v);
    if (a > largest())
        tooLarge();
    if (a != 0 && a < lowest())
        tooSmall();
    return x;
}

// True when x is held with all its digits: an operation on exact values that gives such a
// value is exact too ("3·30" is 90, "1/4" is 0,25; "1/3" is not).
bool fits(const Dec& x) {
    if (x == 0)
        return true;
    const std::string text = x.str(60, std::ios_base::scientific);
    std::size_t end = text.find('e');
    while (end > 0 && (text[end - 1] == '0' || text[end - 1] == '.'))
        --end;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < end; ++i)
        digits += text[i] >= '0' && text[i] <= '9';
    return digits <= 45;
}

bool isWhole(const Dec& x) {
    return trunc(x) == x;
}

double log10Of(const Dec& a) {
    return toDouble(log10(a));
}

class Evaluator {
public:
    Evaluator(const std::vector<std::string>& literals, const std::map<std::string, double>& values)
        : literals_(literals), values_(values) {}

    V eval(const NodePtr& node) {
        switch (node->kind) {
        case Node::Num:
            return literal(node->value);
        case Node::Pi:
            return {piDec(), kEps};
        case Node::Var: {
            const auto it = values_.find(node->name);
            if (it == values_.end())
                throw std::runtime_error("mangler " + node->name);
            if (std::isinf(it->second))
                tooLarge();
            if (std::isnan(it->second))
                noReal("");
            V x;
            x.v = fromDouble(it->second, x.rel);
            return x;
        }
        case Node::Sum:
            return sum(*node);
        case Node::Prod:
            return product(*node);
        case Node::Pow: {
            const V base = eval(node->base);
            const V exponent = eval(node->exponent);
            return power(base, exponent);
        }
        case Node::Fn:
            return function(node->name, eval(node->arg));
        }
        throw std::runtime_error("ukendt node");
    }

private:
    const std::vector<std::string>& literals_;
    const std::map<std::string, double>& values_;
    std::size_t next_ = 0;

    // The literal as typed; the double of the parser when the texts have run out.
    V literal(double parsed) {
        if (next_ >= literals_.size()) {
            if (!std::isfinite(parsed))
                tooLarge();
            V x;
            x.v = fromDouble(parsed, x.rel);
            return x;
        }
        std::string text = literals_[next_++];
        if (std::isinf(parsed))
            tooLarge();
        if (text.front() == '.')
            text.insert(0, "0");
        const std::size_t e = text.find_first_of("eE");
        const std::string mantissa = text.substr(0, e);
        // An exponent of many digits is beyond any double either way (a large one reads as
        // infinite above): 0 only for a mantissa of 0.
        if (e != std::string::npos && text.size() - e > 7) {
            if (mantissa.find_first_of("123456789") != std::string::npos)
                tooSmall();
            return {Dec(0), 0};
        }
        if (mantissa.back() == '.')
            text.insert(mantissa.size(), "0");
        int digits = 0;
        bool lead = true;
        for (char c : mantissa) {
            if (c >= '1' && c <= '9')
                lead = false;
            if (c >= '0' && c <= '9' && !lead)
                ++digits;
        }
        return checked({Dec(text), digits > 50 ? kEps : 0.0});
    }

    V sum(const Node& node) {
        Dec s = 0;
        Dec big = 0;
        std::vector<V> terms;
        terms.reserve(node.terms.size());
        for (const Term& t : node.terms) {
            V x = eval(t.node);
            if (t.sign < 0)
                x.v = -x.v;
            s = checked({s + x.v, 0}).v;
            big = std::max(big, Dec(abs(x.v)));
            terms.push_back(std::move(x));
        }
        if (big == 0)
            return {Dec(0), 0};
        // The uncertainty of the sum, relative to its largest term.
        double spread = kEps * static_cast<double>(terms.size());
        for (const V& x : terms)
            spread += toDouble(Dec(abs(x.v) / big)) * x.rel;
        const double ratio = toDouble(Dec(abs(s) / big));
        // Terms that cancel within their own precision leave nothing, not their last digits.
        if (ratio <= 4 * spread && spread > terms.size() * kEps)
            return {Dec(0), 0};
        if (s == 0)
            return {Dec(0), 0};
        const bool exact =
            std::all_of(terms.begin(), terms.end(), [](const V& x) { return x.rel == 0; });
        if (exact && fits(s))
            return {s, 0};
        return {s, ratio > 0 ? spread / ratio : 1.0};
    }

    V product(const Node& node) {
        V p{Dec(1), 0};
        bool first = true;
        for (const Factor& f : node.factors) {
            const V x = eval(f.node);
            if (f.op == '/') {
                if (x.v == 0)
                    byZero();
                p.v = p.v / x.v;
            } else {
                p.v = p.v * x.v;
            }
            const bool exact = p.rel == 0 && x.rel == 0 && fits(p.v);
            p.rel = exact ? 0.0 : p.rel + x.rel + (first ? 0 : kEps);
            first = false;
            p = checked(p);
        }
        return p;
    }

    V power(const V& base, const V& exponent) {
        const Dec& b = base.v;
        const Dec& e = exponent.v;
        if (e == 0)
            return {Dec(1), 0};
        if (b == 0) {
            if (e < 0)
                byZero();
            return {Dec(0), 0};
        }
        const Dec a = abs(b);
        const bool whole = isWhole(e);
        // The sign of the result: a whole exponent, or an odd root of a negative number.
        bool negative = false;
        if (b < 0) {
            if (whole) {
                negative = fmod(e, Dec(2)) != 0;
            } else {
                const long long q = oddDenominator(e, exponent.rel);
                if (q == 0)
                    noReal("**");
                negative = fmod(Dec(round(e * q)), Dec(2)) != 0;
            }
        }
        if (a == 1)
            return {Dec(negative ? -1 : 1), base.rel * std::fabs(toDouble(e))};
        const double size = log10Of(a) * toDouble(e);
        if (size > 309)
            tooLarge();
        if (size < -9999)
            tooSmall();
        V r;
        if (whole && abs(e) < Dec(1e15)) {
            const double n = std::fabs(toDouble(e));
            r.v = wholePower(a, static_cast<unsigned long long>(n));
            if (e < 0)
                r.v = 1 / r.v;
            r.rel = base.rel == 0 && fits(r.v) ? 0.0 : n * (base.rel + 2 * kEps);
        } else {
            const Dec ln = log(a);
            r.v = exp(e * ln);
            const double lnSize = std::fabs(toDouble(Dec(e * ln)));
            r.rel = std::fabs(toDouble(e)) * base.rel + lnSize * exponent.rel + kEps * (1 + lnSize);
        }
        if (negative)
            r.v = -r.v;
        return checked(r);
    }

    // The odd q ≤ 999 for which e is a whole number of q-ths, within its precision; 0 for none.
    static long long oddDenominator(const Dec& e, double rel) {
        const double ed = toDouble(e);
        for (long long q = 1; q < 1000; q += 2) {
            const double p = std::round(ed * double(q));
            if (std::fabs(ed * double(q) - p) > 1e-9)
                continue;
            const double within = double(q) * std::fabs(ed) * (rel + kEps) * 4;
            if (std::fabs(toDouble(Dec(e * q - Dec(p)))) <= within)
                return q;
        }
        return 0;
    }

    static Dec wholePower(Dec a, unsigned long long n) {
        Dec r = 1;
        while (n > 0) {
            if (n & 1)
                r *= a;
            n >>= 1;
            if (n > 0)
                a *= a;
        }
        return r;
    }

    // x in degrees reduced to [0, 360).
    static Dec turn(const Dec& x) {
        Dec r = fmod(x, Dec(360));
        if (r < 0)
            r += 360;
        return r;
    }

    V function(const std::string& name, const V& x) {
        if (name == "abs")
            return {abs(x.v), x.rel};
        if (name == "sqrt") {
            if (x.v < 0)
                noReal(name);
            return {sqrt(x.v), x.rel / 2 + kEps};
        }
        if (name == "ln" || name == "log") {
            if (x.v <= 0)
                noReal(name);
            Dec y = name == "ln" ? log(x.v) : log10(x.v);
            if (x.rel == 0 && name == "log") {
                // Powers of ten have whole logarithms.
                const Dec whole = round(y);
                if (abs(y - whole) < Dec(1e-40) && pow(Dec(10), whole) == x.v)
                    y = whole;
            }
            return withError(y, x.rel / (name == "ln" ? 1.0 : std::log(10.0)));
        }
        if (name == "sin" || name == "cos" || name == "tan")
            return trig(name, x);
        if (name == "asin" || name == "acos" || name == "atan")
            return inverseTrig(name, x);
        throw std::runtime_error("ukendt funktion " + name);
    }

    // A result y with an absolute uncertainty err (besides its own rounding).
    static V withError(const Dec& y, double err) {
        if (y == 0)
            return {y, 0};
        return {y, err / std::fabs(toDouble(y)) + kEps};
    }

    static V trig(const std::string& name, const V& x) {
        const Dec r = turn(x.v);
        if (x.rel == 0) {
            // Whole multiples of 30° and 45° have exact values, and tan has none at 90° and 270°.
            const Dec at = name == "cos" ? turn(r + 90) : r;
            if (name == "tan") {
                if (r == 90 || r == 270)
                    noReal("tan");
                if (r == 0 || r == 180)
                    return {Dec(0), 0};
                if (r == 45 || r == 225)
                    return {Dec(1), 0};
                if (r == 135 || r == 315)
                    return {Dec(-1), 0};
            } else {
                if (at == 0 || at == 180)
                    return {Dec(0), 0};
                if (at == 90)
                    return {Dec(1), 0};
                if (at == 270)
                    return {Dec(-1), 0};
                if (at == 30 || at == 150)
                    return {Dec("0.5"), 0};
                if (at == 210 || at == 330)
                    return {Dec("-0.5"), 0};
            }
        }
        const Dec rad = r * piDec() / 180;
        // The uncertainty of the angle itself, in radians.
        const double angleErr = std::fabs(toDouble(x.v)) * x.rel * degree + kEps;
        if (name == "sin")
            return withError(sin(rad), angleErr);
        if (name == "cos")
            return withError(cos(rad), angleErr);
        const Dec c = cos(rad);
        if (c == 0)
            noReal("tan");
        const Dec t = sin(rad) / c;
        const double td = toDouble(t);
        return withError(t, angleErr * (1 + td * td));
    }

    static V inverseTrig(const std::string& name, const V& x) {
        if (name != "atan" && abs(x.v) > 1)
            noReal(name);
        if (x.rel == 0) {
            // The angles of exact values come out whole.
            const Dec& v = x.v;
            if (name == "asin" && (v == 0 || abs(v) == 1 || abs(v) == Dec("0.5")))
                return {v == 0 ? Dec(0) : Dec(abs(v) == 1 ? 90 : 30) * (v < 0 ? -1 : 1), 0};
            if (name == "acos" && (v == 0 || abs(v) == 1 || abs(v) == Dec("0.5")))
                return {v == 0    ? Dec(90)
                        : v == 1  ? Dec(0)
                        : v == -1 ? Dec(180)
                        : v > 0   ? Dec(60)
                                  : Dec(120),
                        0};
            if (name == "atan" && (v == 0 || abs(v) == 1))
                return {Dec(45) * v, 0};
        }
        const Dec toDegrees = 180 / piDec();
        const double xd = toDouble(x.v);
        const double err = std::fabs(xd) * x.rel / degree;
        if (name == "atan")
            return withError(atan(x.v) * toDegrees, err / (1 + xd * xd));
        const double slope = 1 / std::sqrt(std::max(1 - xd * xd, 1e-300));
        const Dec y = name == "asin" ? asin(x.v) : acos(x.v);
        return withError(y * toDegrees, err * slope);
    }
};

// The value rounded to the digits its uncertainty leaves true.
double rounded(const V& x) {
    if (x.rel <= 0 || !std::isfinite(x.rel))
        return toDouble(x.v);
    const int digits = std::clamp(static_cast<int>(std::floor(-std::log10(x.rel))) - 1, 1, 17);
    const std::string text = x.v.str(digits, std::ios_base::scientific);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

// True when a result other than 0 is closer to 0 than a double holds with all its digits: the
// one limit the calculator names, so 1·10⁻³²⁰ is refused as 1·10⁻³²⁰/3 is.
bool tooSmallToHold(const Dec& v) {
    return v != 0 && abs(v) < tiniest();
}

} // namespace

CalcDecimal calcDecimal(const NodePtr& tree, const std::vector<std::string>& literals,
                        const std::map<std::string, double>& values) {
    Evaluator evaluator(literals, values);
    CalcDecimal out;
    try {
        const V result = evaluator.eval(tree);
        out.value = rounded(result);
        if (tooSmallToHold(result.v))
            tooSmall();
    } catch (const NoAnswer& n) {
        out.value = n.value;
        out.cause = n.cause;
    }
    return out;
}

} // namespace fl
