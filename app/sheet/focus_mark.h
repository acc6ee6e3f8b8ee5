#pragma once

#include <QObject>

class QColor;
class QTextBrowser;

namespace app {

// How a sheet view shows that it holds the keyboard focus. A link the keyboard stands on is
// drawn selected (the theme's style); here a tile around such a link is framed as under the
// mouse, and a view with no link chosen is framed whole. A view focused by a click shows no
// frame until a key is pressed in it, as in a web browser: a click on a tile or into the text
// should not ring the page.
class SheetFocusMark : public QObject {
public:
    // Watches view, which owns it.
    explicit SheetFocusMark(QTextBrowser* view);

    // After the browser has painted its viewport.
    void paint(const QColor& accent) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextBrowser* view;
    bool byKeyboard = false;
};

} // namespace app
