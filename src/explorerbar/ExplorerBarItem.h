#pragma once
// The records of the explorer bar: one group and one sub-item of a group.
// Positions and sizes are in twips in the control's own coordinates; the
// painters write the hit rectangles at every paint.

#include <QPixmap>
#include <QString>
#include <QtGlobal>
#include <vector>

// Group kinds.
constexpr qint16 kNormalGroup = 1;
constexpr qint16 kSpecialGroup = 2;
constexpr qint16 kDetailGroup = 3;

// Hover states: normal, hot (pointer over it), pressed (left button down
// over a header; sub-items have no pressed state).
constexpr qint16 kStateNormal = 1;
constexpr qint16 kStateHot = 2;
constexpr qint16 kStatePressed = 3;

struct ExplorerBarSubItem {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Height = 0;
    qint32 Width = 0;
    QString Caption;
    QPixmap SmallIcon;
    qint16 State = 0;
};

struct ExplorerBarItem {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Height = 0;
    qint32 Width = 0;
    qint16 GroupType = 0;
    QString Title;
    QPixmap BigIcon;
    QPixmap BackGround;
    QPixmap DetailPicture;
    QString DetailTitle;
    QString Details;
    bool Expanded = false;
    // Element 0 exists from the start and holds no sub-item.
    std::vector<ExplorerBarSubItem> SubItems = std::vector<ExplorerBarSubItem>(1);
    qint16 State = 0;
    qint16 SubItemCount = 0;
};
