/*
 * Writes and reads the argument pair that carries one process's id to the next.
 */
#include "widgets/run_handover.h"

#include <algorithm>

#include <QCoreApplication>

namespace app {

namespace {

const QString afterRunFlag = QStringLiteral("--after-run");

} // namespace

qint64 earlierRunId(const QStringList& arguments) {
    // Searching from 1 skips the program path in arguments[0].
    const qsizetype at = arguments.indexOf(afterRunFlag, 1);
    if (at < 1 || at + 1 >= arguments.size())
        return 0;
    const QString& id = arguments.at(at + 1);
    bool ok = false;
    const qint64 pid = id.toLongLong(&ok);
    // toLongLong alone would take "+12"; the digit check turns that into 0.
    const bool digits = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return ok && digits && pid > 0 ? pid : 0;
}

QStringList afterThisRunArguments() {
    return {afterRunFlag, QString::number(QCoreApplication::applicationPid())};
}

} // namespace app
