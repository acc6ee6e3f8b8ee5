#pragma once

// What a result area's "Hent som PDF" proposes: the file name in the save dialog, read through
// the window's test seam (the dialog is then cancelled, so nothing is written).

#include <QFileInfo>
#include <QPushButton>
#include <QString>

#include "pages/result_area.h"
#include "shell/main_window.h"

namespace shelltest {

inline QString suggestedPdfName(app::MainWindow& window, app::ResultArea* area) {
    QString start;
    window.saveFileDialog = [&start](const QString&, const QString& suggested, const QString&) {
        start = suggested;
        return QString();
    };
    area->findChild<QPushButton*>(QStringLiteral("pdf"))->click();
    window.saveFileDialog = nullptr;
    return QFileInfo(start).fileName();
}

// The name without its " yyyy-MM-dd HH.mm.pdf" ending.
inline QString nameBeforeDate(const QString& fileName) {
    return fileName.left(fileName.size() - QStringLiteral(" 2025-03-03 09.07.pdf").size());
}

} // namespace shelltest
