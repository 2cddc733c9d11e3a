#pragma once
// Column widths of list views kept per window in the user's settings
// (application "yanlan"), and the check of reserved category names.

#include <QString>
#include <QStringList>

class QTreeWidget;

class yanlanFrm {
public:
    // Restores the widths of Lvw1's columns from section frmName + the list's
    // objectName, keys "k1", "k2", ... (twips).
    void getGridWidth(const QString &frmName, QTreeWidget *Lvw1, bool showFirstCol);
    // Saves them there.
    void setGridWidth(const QString &frmName, QTreeWidget *Lvw1);
    // True, after a message, when strPro (trimmed) is a reserved name.
    bool inValideProject(const QString &strPro);

    static const QStringList &ReservedCategoryNames();
    static QString reservedNameMessage();
};

// Column widths are twips; a pixel is 15 twips.
constexpr int kTwipsPerPixel = 15;
