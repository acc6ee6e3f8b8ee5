// The reader of the class server's HTML on arbitrary bytes: what comes out holds only the
// allowed tags, with no attribute but a go: or https:// link, every element closed in order;
// an excerpt of it, of any size, is as well formed; and reading the output again changes nothing.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/safe_html.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view input, std::string_view output) {
    std::fprintf(stderr, "%s\ninput:  %.*s\noutput: %.*s\n", what, int(input.size()), input.data(),
                 int(output.size()), output.data());
    std::abort();
}

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "&" must begin a reference ("&name;", "&#123;", "&#x1f;"), or a reader sees something else.
bool entityAt(std::string_view s, std::size_t at) {
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == '#') {
        ++i;
        const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
        if (hex)
            ++i;
        const std::size_t start = i;
        while (i < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[i]))
                                    : std::isdigit(static_cast<unsigned char>(s[i]))))
            ++i;
        return i > start && i < s.size() && s[i] == ';';
    }
    const std::size_t start = i;
    while (i < s.size() && isAlnum(s[i]))
        ++i;
    return i > start && i < s.size() && s[i] == ';';
}

bool allowed(std::string_view name) {
    for (std::string_view n : {"b", "strong", "i", "em", "p", "ul", "ol", "li", "a"})
        if (name == n)
            return true;
    return false;
}

// Checks the form safeHtml promises; "…" text is allowed anywhere.
void checkWellFormed(std::string_view html, std::string_view input, const char* which) {
    std::vector<std::string> open;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '&') {
            if (!entityAt(html, i))
                fail(which, input, html);
            ++i;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        const std::size_t close = html.find('>', i);
        if (close == std::string_view::npos)
            fail(which, input, html);
        std::string_view tag = html.substr(i + 1, close - i - 1);
        i = close + 1;
        if (tag == "br")
            continue;
        if (!tag.empty() && tag[0] == '/') {
            tag.remove_prefix(1);
            if (open.empty() || open.back() != tag)
                fail(which, input, html);
            open.pop_back();
            continue;
        }
        if (tag.substr(0, 2) == "a ") {
            const std::string_view rest = tag.substr(2);
            if (rest.substr(0, 6) != "href=\"" || rest.back() != '"' || rest.size() < 7)
                fail(which, input, html);
            const std::string_view href = rest.substr(6, rest.size() - 7);
            if (href.find('"') != std::string_view::npos ||
                href.find('<') != std::string_view::npos)
                fail(which, input, html);
            std::string start(href.substr(0, 8));
            for (char& ch : start)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (start.rfind("go:", 0) != 0 && start.rfind("https://", 0) != 0)
                fail(which, input, html);
            for (std::size_t k = 0; k < href.size(); ++k)
                if (href[k] == '&' && !entityAt(href, k))
                    fail(which, input, html);
            open.emplace_back("a");
            continue;
        }
        if (!allowed(tag) || tag == "a")
            fail(which, input, html);
        open.emplace_back(tag);
    }
    if (!open.empty())
        fail(which, input, html);
}

// The text a reader sees, markup and white space left out.
std::string textOnly(std::string_view html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag && !std::isspace(static_cast<unsigned char>(c)))
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes choose the excerpt's size; the rest is the server's text.
    std::size_t maxChars = 40;
    int maxLines = 3;
    if (size >= 2) {
        maxChars = data[0];
        maxLines = data[1] % 8;
        data += 2;
        size -= 2;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string safe = fl::safeHtml(input);
    checkWellFormed(safe, input, "safeHtml left a tag, a link or an element it must not");
    if (fl::safeHtml(safe) != safe)
        fail("safeHtml changes its own output", input, safe);

    const fl::HtmlExcerpt excerpt = fl::htmlExcerpt(safe, maxChars, maxLines);
    checkWellFormed(excerpt.html, safe, "the excerpt of safe HTML is not well formed");
    if (!excerpt.cut && textOnly(excerpt.html) != textOnly(safe))
        fail("the excerpt says it is whole but leaves text out", safe, excerpt.html);
    return 0;
}
