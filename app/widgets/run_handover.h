#pragma once

#include <QStringList>

namespace app {

// A run started by a data import is told which run it replaces: "--after-run" and that run's
// process id. The id among the arguments, or 0.
qint64 earlierRunId(const QStringList& arguments);
// The arguments that start a new run after this one.
QStringList afterThisRunArguments();

} // namespace app
