#include "startup.h"

#include <clocale>

#include <QApplication>
#include <QStyleFactory>

namespace app {

void configureApplication(QApplication& application) {
    // Qt took the user's locale for everything; numbers written by printf-style calls
    // must keep the point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Ampelora"));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(style);
}

} // namespace app
