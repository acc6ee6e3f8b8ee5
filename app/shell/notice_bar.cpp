#include "shell/notice_bar.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "core/safe_html.h"
#include "theme/theme.h"
#include "widgets/message_dialog.h"

namespace app {
namespace {

// Whether Qt reads text and writes it back unchanged: well-formed UTF-8 (no stray or overlong
// sequences, no surrogates, nothing above U+10FFFF) that does not start with a byte order mark,
// which Qt drops.
bool qtKeepsUtf8(std::string_view text) {
    if (text.starts_with("\xef\xbb\xbf"))
        return false;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
        if (length == 0 || lead > 0xf4 || text.size() - i < length)
            return false;
        char32_t c = lead & (0xff >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3f);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

} // namespace

bool blankNotice(std::string_view html) {
    const std::string plain = fl::htmlPlainText(html);
    for (std::size_t i = 0; i < plain.size();) {
        const auto byte = static_cast<unsigned char>(plain[i]);
        if (byte < 0x80) {
            if (!QChar(byte).isSpace())
                return false;
            ++i;
            continue;
        }
        // One UTF-8 sequence: a space of another width, or an invisible format character
        // (zero width space, soft hyphen) shows nothing either.
        std::size_t length = 1;
        while (i + length < plain.size() &&
               (static_cast<unsigned char>(plain[i + length]) & 0xc0) == 0x80)
            ++length;
        const QString character = QString::fromUtf8(plain.data() + i, qsizetype(length));
        for (const QChar c : character)
            if (!c.isSpace() && c.category() != QChar::Other_Format)
                return false;
        i += length;
    }
    return true;
}

std::string rememberedNoticeKey(std::string_view key) {
    // Keys were remembered as Qt writes them: what Qt would change, is changed first.
    std::string asQtWrites;
    if (!qtKeepsUtf8(key)) {
        asQtWrites = toStd(toQ(std::string(key)));
        key = asQtWrites;
    }
    if (key.size() <= 256)
        return std::string(key);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(key.data(), qsizetype(key.size())), QCryptographicHash::Sha256);
    return "sha256:" + digest.toHex().toStdString();
}

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("notice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 10, 6);
    row->setSpacing(10);
    noticeLabel = new QLabel(QString(), this);
    noticeLabel->setWordWrap(true);
    noticeLabel->setTextFormat(Qt::RichText);
    noticeLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
    row->addWidget(noticeLabel, 1);
    auto* close = new QPushButton(QStringLiteral("×"), this);
    close->setFlat(true);
    close->setMaximumWidth(28);
    // The application's button padding would leave no room for the sign.
    close->setStyleSheet(QStringLiteral("padding: 0px;"));
    close->setToolTip(QStringLiteral("Luk"));
    close->setAccessibleName(QStringLiteral("Luk"));
    moreButton = new QPushButton(QStringLiteral("Vis hele beskeden"), this);
    moreButton->setObjectName(QStringLiteral("noticeWhole"));
    moreButton->hide();
    row->addWidget(moreButton, 0, Qt::AlignTop);
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QPushButton::clicked, this, &NoticeBar::closeClicked);
    connect(moreButton, &QPushButton::clicked, this, &NoticeBar::openWhole);
    connect(noticeLabel, &QLabel::linkActivated, this, &NoticeBar::linkActivated);
    if (parent) {
        parent->window()->installEventFilter(this);
        setMaximumHeight(std::max(1, parent->window()->height() / 3));
    }
}

void NoticeBar::setNotice(std::string html, int lines) {
    fullUtf8 = std::move(html);
    maxLines = lines;
    fittedWidth = -1;
    fit();
}

void NoticeBar::openWhole() {
    auto* dialog = new MessageDialog(QStringLiteral("Besked"), toQ(fullUtf8), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &MessageDialog::linkActivated, this, &NoticeBar::linkActivated);
    dialog->show();
}

void NoticeBar::fit() {
    // Until the strip is on screen its width is not laid out: the window's, less the
    // navigation column, comes near.
    const int barWidth = isVisible() ? width() : window()->width() * 2 / 3;
    if (barWidth == fittedWidth)
        return;
    fittedWidth = barWidth;
    // The room left of the buttons, counted as if both showed, so showing one keeps the fit.
    const QMargins margins = layout()->contentsMargins();
    const int room = std::max(200, barWidth - margins.left() - margins.right() - 28 -
                                       moreButton->sizeHint().width() - 2 * layout()->spacing());
    const int perLine = std::max(20, room / std::max(1, fontMetrics().averageCharWidth()));
    const fl::HtmlExcerpt part =
        fl::htmlExcerpt(fullUtf8, static_cast<std::size_t>(perLine * maxLines), maxLines);
    noticeLabel->setText(toQ(part.html));
    moreButton->setVisible(part.cut);
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == window())
        setMaximumHeight(std::max(1, window()->height() / 3));
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (!fullUtf8.empty())
        fit();
}

void NoticeBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (!fullUtf8.empty())
        fit();
}

} // namespace app
