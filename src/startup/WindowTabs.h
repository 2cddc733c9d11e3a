#pragma once
// The window-tab bar of the main window: one button per open child window,
// identified by the window's caption. The main window registers itself as
// the host; child windows call AddWindowTab when they load and
// RemoveWindowTab when they unload.

#include <QString>

class QWidget;

// What the tab procedures need of the main window's bar. Element 0 is the
// invisible template; elements 1 and up are the tabs. Geometry is in pixels.
class WindowTabHost {
public:
    virtual ~WindowTabHost() = default;
    // Number of elements, the template included.
    virtual int tabElementCount() const = 0;
    // Loads a new element at index (== count) from the template, invisible.
    virtual void loadTabElement(int index) = 0;
    // Unloads the last element.
    virtual void unloadTabElement(int index) = 0;
    virtual QWidget *tabElement(int index) const = 0;
    virtual QString tabCaption(int index) const = 0;
    virtual void setTabCaption(int index, const QString &caption) = 0;
    virtual QString tabTip(int index) const = 0;
    virtual void setTabTip(int index, const QString &tip) = 0;
    // The main window's outer width and the width of the user-name box at
    // the bar's left end.
    virtual int hostWidth() const = 0;
    virtual int picInWidth() const = 0;
};

// The main window sets itself when it loads and clears it when it unloads.
void SetWindowTabHost(WindowTabHost *host);
WindowTabHost *CurrentWindowTabHost();

void AddWindowTab(const QString &caption);
void ArrangeWindowTabs();
void RemoveWindowTab(const QString &caption);
