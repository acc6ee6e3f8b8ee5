#include "sheet/document_patch.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace app {

namespace {

// A table not inside another table, with the elements it stands in.
struct OuterTable {
    qsizetype start = 0;           // its "<table"
    qsizetype end = 0;             // past its "</table>"
    std::vector<qsizetype> around; // where the open tags of the elements around it start
};

bool isVoid(QStringView name) {
    for (const char* kept : {"img", "br", "hr", "meta", "input", "col", "link"})
        if (name.compare(QLatin1String(kept), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Where the tag that starts there ends: at its '>', quotes read as Qt reads attribute values.
qsizetype tagEnd(const QString& html, qsizetype start) {
    QChar quote;
    qsizetype j = start + 1;
    for (; j < html.size(); ++j) {
        const QChar c = html[j];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            break;
        }
    }
    return j;
}

// The outer tables of the HTML in the order they open; Qt makes each a frame of the root frame in
// that order. A closing tag that no open element answers is ignored, as Qt does.
std::vector<OuterTable> outerTables(const QString& html) {
    struct Open {
        QStringView name;
        qsizetype start;
    };
    std::vector<Open> open;
    std::vector<OuterTable> tables;
    int tableDepth = 0;
    qsizetype i = 0;
    const qsizetype n = html.size();
    while ((i = html.indexOf(u'<', i)) >= 0) {
        const qsizetype start = i;
        const qsizetype j = tagEnd(html, start);
        if (j >= n)
            break;
        i = j + 1;
        const bool closing = start + 1 < n && html[start + 1] == u'/';
        qsizetype nameStart = start + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < j && html[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const QStringView name = QStringView(html).mid(nameStart, nameEnd - nameStart);
        if (name.isEmpty() || isVoid(name))
            continue;
        const bool table = name.compare(QLatin1String("table"), Qt::CaseInsensitive) == 0;
        if (!closing) {
            if (html[j - 1] == u'/')
                continue;
            if (table && tableDepth++ == 0) {
                OuterTable outer{start, 0, {}};
                for (const Open& o : open)
                    outer.around.push_back(o.start);
                tables.push_back(std::move(outer));
            }
            open.push_back({name, start});
            continue;
        }
        const auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) {
            return o.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (match == open.rend())
            continue;
        for (auto it = open.rbegin(); it != match; ++it)
            if (it->name.compare(QLatin1String("table"), Qt::CaseInsensitive) == 0 &&
                --tableDepth == 0)
                tables.back().end = i;
        open.erase(std::prev(match.base()), open.end());
        if (table && --tableDepth == 0)
            tables.back().end = i;
    }
    return tables;
}

const OuterTable* tableAround(const std::vector<OuterTable>& tables, qsizetype at) {
    for (const OuterTable& table : tables)
        if (table.start <= at && at < table.end)
            return &table;
    return nullptr;
}

QString tagName(const QString& html, qsizetype start) {
    qsizetype end = start + 1;
    while (end < html.size() && html[end].isLetterOrNumber())
        ++end;
    return html.mid(start + 1, end - start - 1);
}

// An image tag's source and size, and the tag without them.
struct ImageTag {
    QString source;
    double width = -1; // none given
    double height = -1;
    QString rest;
};

std::optional<ImageTag> imageTagOf(QStringView tag) {
    static const QRegularExpression sized(QStringLiteral("\\s(src|width|height)=\"([^\"]*)\""));
    ImageTag image;
    image.rest = tag.toString();
    bool ok = true;
    for (QRegularExpressionMatchIterator it = sized.globalMatch(image.rest); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringView value = m.capturedView(2);
        if (m.capturedView(1) == u"src")
            image.source = value.toString();
        else
            (m.capturedView(1) == u"width" ? image.width : image.height) = value.toDouble(&ok);
        if (!ok)
            return std::nullopt; // a share of the page, say
    }
    image.rest.remove(sized);
    return image;
}

// Where each image tag of the HTML starts and ends.
std::vector<std::pair<qsizetype, qsizetype>> imageTags(const QString& html) {
    std::vector<std::pair<qsizetype, qsizetype>> tags;
    for (qsizetype at = html.indexOf(QLatin1String("<img"), 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(QLatin1String("<img"), at + 1, Qt::CaseInsensitive))
        tags.emplace_back(at, tagEnd(html, at) + 1);
    return tags;
}

} // namespace

bool patchTables(QTextDocument* document, const QString& before, const QString& after,
                 std::pair<int, int>* replaced) {
    if (before == after) {
        if (replaced)
            *replaced = {0, 0};
        return true;
    }
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype same = 0;
    while (same < shorter && before[same] == after[same])
        ++same;
    qsizetype sameEnd = 0;
    while (sameEnd < shorter - same &&
           before[before.size() - 1 - sameEnd] == after[after.size() - 1 - sameEnd])
        ++sameEnd;
    const std::vector<OuterTable> old = outerTables(before);
    const std::vector<OuterTable> made = outerTables(after);
    // Other frames of the root (an empty one Qt makes for some markup) are not tables.
    QList<QTextFrame*> frames;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (qobject_cast<QTextTable*>(frame))
            frames.push_back(frame);
    if (qsizetype(old.size()) != frames.size() || old.size() != made.size())
        return false;
    // The outer tables where the change starts and ends, the same in both texts.
    const OuterTable* first = tableAround(made, same);
    const OuterTable* last = tableAround(made, after.size() - sameEnd - 1);
    const OuterTable* lastBefore = tableAround(old, before.size() - sameEnd - 1);
    if (!first || !last || !lastBefore || first->around != last->around ||
        last->end < after.size() - sameEnd ||
        after.size() - last->end != before.size() - lastBefore->end)
        return false;
    const auto from = std::size_t(first - made.data());
    const auto to = std::size_t(last - made.data());
    // Qt lays out an empty last block after a table as taking no room only when it lays out the
    // table in the same pass; and where most of the sheet changed, a whole parse is as quick.
    if (to != std::size_t(lastBefore - old.data()) || first->start != old[from].start ||
        to + 1 == old.size() || 2 * (last->end - first->start) > after.size())
        return false;
    // In the elements it stands in, as the whole sheet has it.
    QString html;
    QStringList closing;
    for (qsizetype at : first->around) {
        const qsizetype end = tagEnd(after, at);
        html += QStringView(after).mid(at, end + 1 - at);
        closing.prepend(QStringLiteral("</") + tagName(after, at) + u'>');
    }
    html += QStringView(after).mid(first->start, last->end - first->start);
    html += closing.join(QString());
    const QTextDocumentFragment fragment = QTextDocumentFragment::fromHtml(html, document);
    QTextCursor edit(document);
    edit.setPosition(frames[qsizetype(from)]->firstPosition() - 1);
    edit.setPosition(frames[qsizetype(to)]->lastPosition() + 1, QTextCursor::KeepAnchor);
    edit.beginEditBlock();
    edit.removeSelectedText();
    const int start = edit.position();
    edit.insertFragment(fragment);
    edit.endEditBlock();
    if (replaced)
        *replaced = {start, edit.position()};
    return true;
}

bool patchImages(QTextDocument* document, const QString& before, const QString& after) {
    const auto old = imageTags(before);
    const auto made = imageTags(after);
    if (old.size() != made.size() || old.empty())
        return false;
    // The images changed, by their old source, which names one image only.
    std::map<QString, ImageTag> changed;
    std::map<QString, int> sources;
    for (std::size_t i = 0; i < old.size(); ++i) {
        const qsizetype from = i == 0 ? 0 : old[i - 1].second;
        const qsizetype madeFrom = i == 0 ? 0 : made[i - 1].second;
        if (QStringView(before).mid(from, old[i].first - from) !=
            QStringView(after).mid(madeFrom, made[i].first - madeFrom))
            return false;
        const auto was =
            imageTagOf(QStringView(before).mid(old[i].first, old[i].second - old[i].first));
        const auto is =
            imageTagOf(QStringView(after).mid(made[i].first, made[i].second - made[i].first));
        if (!was || !is || was->rest != is->rest || (was->width < 0) != (is->width < 0) ||
            (was->height < 0) != (is->height < 0))
            return false;
        ++sources[was->source];
        if (was->source != is->source || was->width != is->width || was->height != is->height)
            changed[was->source] = *is;
    }
    if (QStringView(before).mid(old.back().second) != QStringView(after).mid(made.back().second))
        return false;
    for (const auto& [source, image] : changed)
        if (sources[source] != 1)
            return false;
    struct Found {
        int position;
        QTextImageFormat format;
    };
    std::vector<Found> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            QTextImageFormat image = format.toImageFormat();
            const auto change = changed.find(image.name());
            if (change == changed.end())
                continue;
            // In a table, the columns around it are measured again: parsing it again does.
            if (QTextCursor(block).currentTable() || it.fragment().length() != 1)
                return false;
            image.setName(change->second.source);
            if (change->second.width >= 0)
                image.setWidth(change->second.width);
            if (change->second.height >= 0)
                image.setHeight(change->second.height);
            found.push_back({it.fragment().position(), image});
        }
    if (found.size() != changed.size())
        return false;
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Found& image : found) {
        edit.setPosition(image.position);
        edit.setPosition(image.position + 1, QTextCursor::KeepAnchor);
        edit.setCharFormat(image.format);
    }
    edit.endEditBlock();
    return true;
}

} // namespace app
