#pragma once
// A small window that places the explorer bar, fills it with a normal, a
// special and a detail group and logs the bar's events in order. The tests
// drive it; a person can start it (explorerbar_demo) to look at the bar.

#include "explorerbar/ctlExplorerBar.h"

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace demo {

// Icons drawn for the demo: "coins", "book", "chart", "bank", "star",
// "note", "calendar", "wallet", each at the given size in pixels.
QPixmap icon(const QString &kind, int size);
// A soft striped picture for group backgrounds.
QPixmap backgroundPicture(int width, int height);

class DemoHost : public QWidget {
    Q_OBJECT
public:
    explicit DemoHost(QWidget *parent = nullptr);

    ctlExplorerBar *bar() const { return m_bar; }
    // Events so far, one line each: "MouseDown 1 0 600 4200", "Expand 1", …
    const QStringList &events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

    // Fills the bar: group 1 normal (three sub-items), group 2 special (two
    // sub-items), group 3 detail; each as expanded says.
    void fill(bool expanded = true);

private:
    void log(const QString &line);

    ctlExplorerBar *m_bar;
    QPlainTextEdit *m_view;
    QStringList m_events;
};

} // namespace demo
