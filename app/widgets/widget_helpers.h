#pragma once

#include <QString>

#include <utility>
#include <vector>

class QLabel;
class QObject;
class QPushButton;
class QWidget;

// One-line makers for the program's styled buttons, chips and labels. Their look comes
// from the application style sheet through the dynamic property "class".

namespace app {

QPushButton* makeButton(const QString& text, QWidget* parent);
QPushButton* makePrimaryButton(const QString& text, QWidget* parent);  // class "primary"
QPushButton* makeChip(const QString& text, QWidget* parent, bool big); // "chip" or "chip big"
// Rich text, word wrap on.
QLabel* makeLabel(const QString& text, QWidget* parent);

// Sets the "class" property only; a widget already shown needs repolish() afterwards.
void setClass(QObject* w, const char* cls);
// Makes a changed "class" (or other selected property) take effect on a shown widget.
void repolish(QWidget* w);
// Sets a label's text and the class that colours it ("ok", "bad", "note", "msg bad"; null for
// none): its colours come from the style sheet and so follow a theme switch.
void setClassedText(QLabel* label, const QString& text, const char* cls);

// Makes a window (a dialog) as tall as its layout needs at its width, never lower or narrower.
// A window's layout does not raise its height for text that now wraps to more lines, and
// squeezes the new lines in over the others.
void growToFit(QWidget* window);

// Fades w in from 15 % opacity over 350 ms, then drops the effect again.
void fadeIn(QWidget* w);

// (value, text) pairs of UTF-8 literals for Card::addChoice.
std::vector<std::pair<QString, QString>>
toChoices(const std::vector<std::pair<const char*, const char*>>& pairs);

} // namespace app
