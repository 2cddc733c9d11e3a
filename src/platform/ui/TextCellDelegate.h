#pragma once
// Paints the one-line text cells of long lists without laying their texts
// out again at every paint: each text is shaped (and elided to its column)
// once, kept, and drawn from what was kept. A list of tens of thousands of
// rows repaints its visible rows at every change of selection or row, and
// laying out each cell's text was most of that work.
//
// Cells with an icon, a check box or a text of several lines, and a text
// too long for its cell where the view wraps words, are painted by the
// standard delegate, as is the editing of a cell.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace ui {

class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TextCellDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // How many shaped texts are kept (for tests).
    int keptTexts() const { return int(m_kept.size()); }

private:
    struct Key {
        QString text;
        int width = 0;
        int mode = 0;
        bool operator==(const Key &o) const { return width == o.width && mode == o.mode && text == o.text; }
        friend size_t qHash(const Key &k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.text, k.width, k.mode);
        }
    };
    struct Kept {
        QStaticText text;
        QSizeF size;         // of its line
        bool elided = false; // cut to fit
    };
    const Kept &kept(const QString &text, int width, Qt::TextElideMode mode, const QFont &font) const;

    mutable QHash<Key, Kept> m_kept;
    mutable QFont m_font;                // the font they were shaped in
};

// Gives the view a TextCellDelegate of its own.
void useTextCellDelegate(class QAbstractItemView *view);

} // namespace ui
