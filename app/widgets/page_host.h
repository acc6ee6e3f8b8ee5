#pragma once

#include <string>

#include <QMainWindow>
#include <QString>

namespace app {

class Page;

// The window that shows the pages, as the pages see it: what they ask of it and the signals
// they follow. The shell's main window is the one there is; pages never include the shell.
class PageHost : public QMainWindow {
    Q_OBJECT

public:
    explicit PageHost(QWidget* parent = nullptr) : QMainWindow(parent) {}

    // Shows the page of a page id or formula id, at its top.
    virtual void navigate(const QString& id) = 0;
    // Back to a page shown before, where the student left it.
    virtual void navigateBack(const QString& id) = 0;
    // Follows a link clicked in a sheet ("go:", "gl:", "it:").
    virtual void openLink(const QString& link) = 0;
    // Offers a value to the results list.
    virtual void addResult(const std::string& name, double value, const std::string& unit) = 0;
    // Where to save a PDF of the sheet titled title; empty when cancelled.
    virtual QString askPdfPath(const QString& title) = 0;
    // Whether worked solutions show one step at a time.
    virtual bool stepMode() const = 0;
    // Puts the policy now in the settings record in force.
    virtual void applyPolicy() = 0;

    virtual QString currentPageId() const = 0;
    virtual QString previousPageId() const = 0;
    // The cached page of an id, or null.
    virtual Page* cachedPage(const QString& id) const = 0;

signals:
    void stepModeChanged(bool on);
};

} // namespace app
