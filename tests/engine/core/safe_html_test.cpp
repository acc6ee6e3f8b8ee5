#include "core/safe_html.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    const char* want;
};

// What a server may send and what of it reaches a label.
TEST(SafeHtml, KeepsOnlyHarmlessMarkup) {
    const Case cases[] = {
        // Kept: bold, italic, breaks, paragraphs, lists, go: and https: links.
        {"<b>Server</b> nede <i>lørdag</i>", "<b>Server</b> nede <i>lørdag</i>"},
        {"<STRONG>a</STRONG><em>b</em>a<br/>b<BR>", "<strong>a</strong><em>b</em>a<br>b<br>"},
        {"<p>a</p><ul><li>x<li>y</ul><ol><li>z</li></ol>",
         "<p>a</p><ul><li>x<li>y</li></li></ul><ol><li>z</li></ol>"},
        {"<a href=\"go:opgaver\">Opgaver</a>", "<a href=\"go:opgaver\">Opgaver</a>"},
        {"<a HREF=' https://x.dk/a?b=1&amp;c=2 ' target=_blank>hent</a>",
         "<a href=\"https://x.dk/a?b=1&amp;c=2\">hent</a>"},
        // A quote in an unquoted value leaves the tag open: all of it is text.
        {"<a href=https://x.dk/\"onclick=y>a</a>", "&lt;a href=https://x.dk/\"onclick=y>a"},
        {"<a href='https://x.dk/a\"b'>a</a>", "<a href=\"https://x.dk/a&quot;b\">a</a>"},
        // Links elsewhere lose their tag and keep their text.
        {"<a href=\"file:///etc/passwd\">f</a>", "f"},
        {"<a href=\"javascript:alert(1)\">j</a>", "j"},
        {"<a href=\"http://x.dk\">h</a>", "h"},
        {"<a href=\"https&#58;//x.dk\">e</a>", "e"},
        {"<a name=top>n</a>", "n"},
        // Nothing that reads a file or restyles: images, styles, fonts, attributes.
        {"<img src=\"file:///home/elev/billede.png\">før<img src=x/>efter", "førefter"},
        {"<span style=\"font-size:40pt;color:red\">Stor</span>", "Stor"},
        {"<font color=red size=7>rød</font>", "rød"},
        {"<b style=\"color:red\" class=x>fed</b>", "<b>fed</b>"},
        {"<p style=\"background-image:url(file:///x.png)\">p</p>", "<p>p</p>"},
        {"<html><head><title>T</title><style>body{color:red}</style></head><body>krop</body>",
         "krop"},
        {"<script>alert(1)</script>ok", "ok"},
        {"<link rel=stylesheet href=file:///x.css>ok<table><tr><td>c</td></tr></table>", "okc"},
        {"<!-- skjult -->a<!DOCTYPE html>b<?xml x?>c", "abc"},
        // Text stays text: stray signs escaped, entities kept.
        {"1 < 2 & 3 > 2 &amp; &lt;b&gt; &eacute; &#955;",
         "1 &lt; 2 &amp; 3 > 2 &amp; &lt;b&gt; &eacute; &#955;"},
        {"<3 <b", "&lt;3 &lt;b"},
        {"&#0; &#x110000; &1a;", "&amp;#0; &amp;#x110000; &amp;1a;"},
        // Open elements are closed; closing tags of nothing are dropped.
        {"<b>a<i>b", "<b>a<i>b</i></b>"},
        {"<b>a<i>b</b>c</i></p>", "<b>a<i>b</i></b>c"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::safeHtml(c.in), c.want);
    }
}

TEST(SafeHtml, DeepNestingIsCut) {
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<b>";
    std::string opens, closes;
    for (int i = 0; i < 64; ++i) {
        opens += "<b>";
        closes += "</b>";
    }
    EXPECT_EQ(fl::safeHtml(deep + "x"), opens + "x" + closes);
}

TEST(SafeHtml, ExcerptFitsAFewLines) {
    struct ExcerptCase {
        const char* in;
        std::size_t maxChars;
        int maxLines;
        const char* want;
        bool cut;
    };
    const ExcerptCase cases[] = {
        {"<b>Kort</b> besked", 40, 3, "<b>Kort</b> besked", false},
        // Cut after a whole word, open elements closed.
        {"<b>Husk at aflevere rapporten</b>", 20, 3, "<b>Husk at aflevere…</b>", true},
        {"Husk   at aflevere", 12, 3, "Husk   at…", true},
        // A word too long to wait for is cut where the room ends.
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 10, 3, "abcdefghij…", true},
        // Entities and letters of several bytes count as one character.
        {"&amp;&amp;&amp;ææææ", 7, 3, "&amp;&amp;&amp;ææææ", false},
        {"ææææææ", 3, 3, "æææ…", true},
        // Lines: the fourth break ends it; a leading paragraph is no break.
        {"<p>a</p><p>b</p><p>c</p><p>d</p>", 100, 3, "<p>a</p><p>b</p><p>c …</p>", true},
        {"a<br>b<br>c<br>d", 100, 3, "a<br>b<br>c …", true},
        {"<ul><li>x</li><li>y</li></ul>", 100, 2, "<ul><li>x</li><li>y</li></ul>", false},
        // Nothing but markup after the last line: nothing cut.
        {"a<br>b<br>c<br>  <br></b>", 100, 3, "a<br>b<br>c", false},
        {"<a href=\"go:x\">Åbn</a> nu", 2, 3, "<a href=\"go:x\">Åb…</a>", true},
    };
    for (const ExcerptCase& c : cases) {
        SCOPED_TRACE(c.in);
        const fl::HtmlExcerpt e = fl::htmlExcerpt(c.in, c.maxChars, c.maxLines);
        EXPECT_EQ(e.html, c.want);
        EXPECT_EQ(e.cut, c.cut);
    }
}

// Megabytes of text or of empty markup: the excerpt stays small, and reading it costs no
// more than reading a short notice.
TEST(SafeHtml, ExcerptOfMegabytesIsSmall) {
    std::string words = "Husk at aflevere rapporten om kortslutningsstrøm på fredag. ";
    std::string empty = "<b></b>";
    for (std::string* text : {&words, &empty})
        while (text->size() < 4'000'000)
            *text += *text;
    for (const std::string* text : {&words, &empty}) {
        const fl::HtmlExcerpt e = fl::htmlExcerpt(*text + "slut", 300, 4);
        EXPECT_TRUE(e.cut);
        EXPECT_LT(e.html.size(), 16u * 300 + 1100);
    }
}

TEST(SafeHtml, PlainText) {
    const Case cases[] = {
        {"<b>Besked fra din lærer:</b> Husk   lektier", "Besked fra din lærer: Husk lektier"},
        {"a<br>b<br><br>c", "a\nb\n\nc"},
        {"<p>Et</p>\n<p>To</p>", "Et\nTo"},
        {"Liste:<ul><li>a</li><li> b</li></ul>slut", "Liste:\n• a\n• b\nslut"},
        {"1 &lt; 2 &amp;&nbsp;&#955; &eacute;", "1 < 2 & λ &eacute;"},
        {"<style>p{}</style><a href=\"go:x\">Åbn</a>", "Åbn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::htmlPlainText(c.in), c.want);
    }
}

} // namespace
