#include "core/search_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "core/case_fold.h"

namespace fl {

namespace {

// Subscript tags join their letters to the symbol ("Z<sub>s</sub>" is "Zs"); any other tag
// separates words.
std::string withoutMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '<' && i + 1 < text.size() && (isAsciiLetter(text[i + 1]) || text[i + 1] == '/')) {
            const std::size_t close = text.find('>', i);
            const std::size_t nextOpen = text.find('<', i + 1);
            if (close != std::string_view::npos && close < nextOpen) {
                std::string tag(text.substr(i, close + 1 - i));
                for (char& t : tag)
                    t = isAsciiLetter(t) ? char(t | 0x20) : t;
                const bool joins = tag == "<sub>" || tag == "</sub>" || tag == "<sup>" ||
                                   tag == "</sup>" || tag == "<i>" || tag == "</i>" ||
                                   tag == "<b>" || tag == "</b>";
                if (!joins)
                    out += ' ';
                i = close + 1;
                continue;
            }
        }
        if (c == '&') {
            static constexpr std::pair<std::string_view, char> entities[] = {
                {"&nbsp;", ' '}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
            bool replaced = false;
            for (const auto& [name, plain] : entities)
                if (text.substr(i, name.size()) == name) {
                    out += plain;
                    i += name.size();
                    replaced = true;
                    break;
                }
            if (replaced)
                continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// A byte that starts no valid UTF-8 sequence is kept as a code point of its own that no letter
// has (a lone low surrogate), and written back as that byte.
constexpr char32_t kRawByte = 0xDC00;

std::u32string decode(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b0 = byte(i);
        if (b0 < 0x80) {
            out += b0;
            ++i;
            continue;
        }
        const std::size_t extra = b0 >= 0xF0 && b0 <= 0xF4   ? 3
                                  : b0 >= 0xE0 && b0 <= 0xEF ? 2
                                  : b0 >= 0xC2 && b0 <= 0xDF ? 1
                                                             : 0;
        char32_t c = extra == 3 ? b0 & 0x07 : extra == 2 ? b0 & 0x0F : b0 & 0x1F;
        bool whole = extra > 0 && i + extra < text.size();
        for (std::size_t k = 1; whole && k <= extra; ++k) {
            whole = (byte(i + k) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        if (!whole) {
            out += kRawByte | b0;
            ++i;
            continue;
        }
        out += c;
        i += extra + 1;
    }
    return out;
}

void appendRuneOrRawByte(std::string& out, char32_t c) {
    if (c >= (kRawByte | 0x80) && c <= (kRawByte | 0xFF)) {
        out += static_cast<char>(c & 0xFF);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isSpaceCodePoint(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0 || c == 0x2009 ||
           c == 0x202F;
}

bool isLeftOut(char32_t c) {
    return c == U'_' || c == U'-' || (c >= 0x2010 && c <= 0x2014) || c == 0x2212 || c == 0x207B ||
           c == 0x208B;
}

// What a character is compared as, once folded; null when it stands for itself. Micro signs
// read as the prefix letter u that a student types for them.
const char* spelledAs(char32_t c) {
    static constexpr std::pair<char32_t, const char*> spelled[] = {
        {0x2070, "0"},      {0x00B9, "1"},     {0x00B2, "2"},     {0x00B3, "3"},
        {0x03B4, "delta"},  {0x2206, "delta"}, {0x03B7, "eta"},   {0x03B8, "theta"},
        {0x03BB, "lambda"}, {0x03BC, "u"},     {0x00B5, "u"},     {0x03C0, "pi"},
        {0x03C1, "rho"},    {0x03C2, "sigma"}, {0x03C3, "sigma"}, {0x03C6, "phi"},
        {0x03D5, "phi"},    {0x03C9, "omega"}, {0x2126, "omega"}, {0x00E4, "æ"},
        {0x00F6, "ø"},      {0x00E0, "a"},     {0x00E1, "a"},     {0x00E2, "a"},
        {0x00E8, "e"},      {0x00E9, "e"},     {0x00EA, "e"},     {0x00EB, "e"},
        {0x00ED, "i"},      {0x00F3, "o"},     {0x00F4, "o"},     {0x00FC, "u"},
    };
    for (const auto& [from, to] : spelled)
        if (from == c)
            return to;
    return nullptr;
}

// The needle spellings that a haystack character matches: itself, and for æ, ø and å also
// what a keyboard without them gives.
struct Spellings {
    std::u32string_view one, two, three;
};

Spellings spellingsOf(const char32_t& c) {
    switch (c) {
    case U'æ':
        return {U"æ", U"ae", {}};
    case U'ø':
        return {U"ø", U"oe", U"o"};
    case U'å':
        return {U"å", U"aa", U"a"};
    default:
        return {std::u32string_view(&c, 1), {}, {}};
    }
}

// Runs the needles over the haystack at once, as a small automaton of needle positions, so a
// Danish letter may take one of its spellings without any backtracking. Only the positions
// reached so far are kept, mostly none but the starts. Anchored, a needle must spell the whole
// haystack.
bool spells(const std::u32string& hay, const std::u32string* needles, std::size_t count,
            bool anchored) {
    struct State {
        std::size_t needle, pos;
    };
    // Kept between calls: a search runs this for every row of a table on every keystroke.
    thread_local std::vector<std::size_t> first;
    thread_local std::vector<State> at, next;
    thread_local std::vector<std::size_t> reachedAt; // the step that last reached a state
    first.clear();
    std::size_t states = 0;
    for (std::size_t k = 0; k < count; ++k) {
        first.push_back(states);
        states += needles[k].size() + 1;
    }
    reachedAt.assign(states, hay.size());
    at.clear();
    bool found = false;
    for (std::size_t step = 0; step < hay.size() && !found; ++step) {
        next.clear();
        const Spellings spellings = spellingsOf(hay[step]);
        const auto advance = [&](std::size_t k, std::size_t pos) {
            const std::u32string_view needle = needles[k];
            for (std::u32string_view spelling : {spellings.one, spellings.two, spellings.three}) {
                if (spelling.empty() || pos >= needle.size() || needle[pos] != spelling[0] ||
                    needle.substr(pos, spelling.size()) != spelling)
                    continue;
                const std::size_t to = pos + spelling.size();
                if (!anchored && to == needle.size())
                    found = true;
                std::size_t& mark = reachedAt[first[k] + to];
                if (mark != step) {
                    mark = step;
                    next.push_back({k, to});
                }
            }
        };
        for (const State& s : at)
            advance(s.needle, s.pos);
        if (!anchored || step == 0)
            for (std::size_t k = 0; k < count; ++k)
                advance(k, 0);
        at.swap(next);
        if (anchored && at.empty())
            return false;
    }
    if (!anchored)
        return found;
    return !hay.empty() && std::any_of(at.begin(), at.end(), [&](const State& s) {
        return s.pos == needles[s.needle].size();
    });
}

// Letters and digits make up words; blanks, brackets, signs and marks part them.
bool isWordCode(char32_t c) {
    if (c < 0x80)
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    return c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7;
}

// Whether the letters after a word's first part only bend it as Danish bends a word ("Ohms",
// "modstande", "stikkontakten"); a needle shorter than three letters is too short to tell.
bool onlyBends(const std::u32string& hay, std::size_t from, std::size_t needleSize) {
    static constexpr std::u32string_view endings[] = {
        U"s",   U"e",   U"r",   U"n",    U"t",    U"er",   U"en",   U"et",
        U"es",  U"ne",  U"ns",  U"rs",   U"ts",   U"ene",  U"ers",  U"ens",
        U"ets", U"rne", U"nes", U"rnes", U"erne", U"enes", U"ernes"};
    if (needleSize < 3)
        return false;
    std::size_t to = from;
    while (to < hay.size() && isWordCode(hay[to]))
        ++to;
    const std::u32string_view rest(hay.data() + from, to - from);
    return std::find(std::begin(endings), std::end(endings), rest) != std::end(endings);
}

// Where a needle spelled from the start of the haystack can end: the haystack positions after
// which the whole needle has been spelled.
template <typename Found>
void spellFrom(const std::u32string& hay, std::size_t start, const std::u32string& needle,
               Found found) {
    // Kept between calls: the fit is found for every hit on every keystroke.
    thread_local std::vector<std::size_t> at, next;
    at.assign(1, 0);
    for (std::size_t step = start; step < hay.size() && !at.empty(); ++step) {
        next.clear();
        const Spellings spellings = spellingsOf(hay[step]);
        for (std::size_t pos : at)
            for (std::u32string_view spelling : {spellings.one, spellings.two, spellings.three}) {
                if (spelling.empty() || needle.compare(pos, spelling.size(), spelling) != 0)
                    continue;
                const std::size_t to = pos + spelling.size();
                if (to == needle.size())
                    found(step + 1);
                else if (std::find(next.begin(), next.end(), to) == next.end())
                    next.push_back(to);
            }
        at.swap(next);
    }
}

} // namespace

std::u32string searchCodes(std::string_view text) {
    const std::u32string folded = decode(foldCase(withoutMarkup(text)));
    std::u32string out;
    out.reserve(folded.size());
    bool blank = false;
    for (char32_t c : folded) {
        if (c >= 0x2080 && c <= 0x2089)
            c = U'0' + (c - 0x2080);
        else if (c >= 0x2074 && c <= 0x2079)
            c = U'4' + (c - 0x2074);
        if (isSpaceCodePoint(c)) {
            blank = !out.empty();
            continue;
        }
        if (isLeftOut(c))
            continue;
        if (blank)
            out += U' ';
        blank = false;
        if (const char* spelled = spelledAs(c))
            out += decode(spelled);
        else
            out += c;
    }
    return out;
}

std::string searchForm(std::string_view text) {
    std::string out;
    for (char32_t c : searchCodes(text))
        appendRuneOrRawByte(out, c);
    return out;
}

bool searchCodesContainAny(const std::u32string& haystack,
                           const std::vector<std::u32string>& needles) {
    return spells(haystack, needles.data(), needles.size(), false);
}

WordFit searchCodesFit(const std::u32string& hay, const std::vector<std::u32string>& needles) {
    WordFit best = WordFit::None;
    for (const std::u32string& needle : needles) {
        if (needle.empty())
            continue;
        for (std::size_t start = 0; start < hay.size() && best != WordFit::Whole; ++start) {
            const bool opens = start == 0 || !isWordCode(hay[start - 1]) || !isWordCode(hay[start]);
            spellFrom(hay, start, needle, [&](std::size_t end) {
                const bool closes = end == hay.size() || !isWordCode(hay[end]) ||
                                    !isWordCode(hay[end - 1]) || onlyBends(hay, end, needle.size());
                const WordFit fit = opens && closes ? WordFit::Whole
                                    : opens         ? WordFit::WordStart
                                                    : WordFit::Inside;
                best = std::max(best, fit);
            });
        }
    }
    return best;
}

bool searchFormContains(std::string_view haystack, std::string_view needle) {
    const std::u32string codes = decode(needle);
    return spells(decode(haystack), &codes, 1, false);
}

bool searchFormEquals(std::string_view haystack, std::string_view needle) {
    const std::u32string codes = decode(needle);
    return spells(decode(haystack), &codes, 1, true);
}

} // namespace fl
