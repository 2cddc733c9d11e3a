#include "startup/WindowTabs.h"


#include <QWidget>
#include <cmath>

namespace {
WindowTabHost *g_host = nullptr;
}

void SetWindowTabHost(WindowTabHost *host) { g_host = host; }
WindowTabHost *CurrentWindowTabHost() { return g_host; }

void AddWindowTab(const QString &caption)
{
    if (!g_host)
        return;
    const int n = g_host->tabElementCount();
    g_host->loadTabElement(n);
    QWidget *prev = g_host->tabElement(n - 1);
    QWidget *tab = g_host->tabElement(n);
    // The new element keeps the template's size; only its place follows the
    // element before it (whose width may have been reduced by an earlier
    // arrangement).
    tab->move(prev->x() + prev->width(), prev->y());
    tab->setVisible(true);
    g_host->setTabCaption(n, caption);
    g_host->setTabTip(n, caption);
    ArrangeWindowTabs();
}

void ArrangeWindowTabs()
{
    if (!g_host)
        return;
    const int c = g_host->tabElementCount();
    // The template and up to three tabs keep the template's width.
    if (c < 5)
        return;
    const float width = float(g_host->hostWidth() - g_host->picInWidth()) / float(c);
    for (int i = 1; i < c; ++i) {
        QWidget *prev = g_host->tabElement(i - 1);
        QWidget *tab = g_host->tabElement(i);
        tab->setGeometry(prev->x() + prev->width(), prev->y(), int(std::lround(width)), tab->height());
    }
}

void RemoveWindowTab(const QString &caption)
{
    if (!g_host)
        return;
    const int c = g_host->tabElementCount();
    // Only the tabs are searched: the invisible template is never a window's tab.
    int k = -1;
    for (int i = 1; i < c; ++i) {
        if (g_host->tabCaption(i) == caption) {
            k = i;
            break;
        }
    }
    if (k > 0) {
        for (int i = k; i <= c - 2; ++i) {
            g_host->setTabCaption(i, g_host->tabCaption(i + 1));
            g_host->setTabTip(i, g_host->tabTip(i + 1));
        }
        g_host->unloadTabElement(c - 1);
    }
    ArrangeWindowTabs();
}
