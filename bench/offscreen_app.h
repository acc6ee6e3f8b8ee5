#pragma once

// What the bench programs with widgets do before their application object is made.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace benchapp {

// Offscreen unless QT_QPA_PLATFORM says otherwise, and without the offscreen platform's
// complaint on every shown view: the printed table is easier read without.
inline void quietOffscreen() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains(QLatin1String("propagateSizeHints")))
                standard(type, context, message);
        });
}

} // namespace benchapp
