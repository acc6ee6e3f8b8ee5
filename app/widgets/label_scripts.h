#pragma once

// Indices and exponents of a label's rich text at a size that reads. Qt sets them at two thirds
// of the label's text, which leaves the L of "X<sub>L</sub>" in a hint a few pixels high.

#include <QString>

class QLabel;

namespace app {

// Shows the HTML in the label with every index and exponent that Qt would draw below the
// smallest letter allowed raised to it, and each line as tall as one holding a raised script,
// so the lines keep an even spacing. The label redoes it when its font changes (the style of
// its class, or a new text size, reaches it), and takes a text set on it directly since as its
// new source then.
void setLabelText(QLabel* label, const QString& html);

// The HTML the label was given, before its scripts were raised.
QString labelSource(const QLabel* label);

} // namespace app
