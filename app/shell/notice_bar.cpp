#include "shell/notice_bar.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "core/safe_html.h"
#include "widgets/message_dialog.h"

namespace app {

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

void NoticeBar::setNotice(const QString& html, int lines) {
    fullText = html;
    maxLines = lines;
    fullUtf8 = html.toStdString();
    fittedWidth = -1;
    fit();
}

void NoticeBar::openWhole() {
    auto* dialog = new MessageDialog(QStringLiteral("Besked"), fullText, window());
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
    noticeLabel->setText(QString::fromStdString(part.html));
    moreButton->setVisible(part.cut);
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == window())
        setMaximumHeight(std::max(1, window()->height() / 3));
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (!fullText.isEmpty())
        fit();
}

void NoticeBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (!fullText.isEmpty())
        fit();
}

} // namespace app
