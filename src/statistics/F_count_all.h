#pragma once
// 按科目统计汇总: the current user's categories with their totals over a
// period, in six sections; the entries of a lowest-level category, Excel
// export and printing of the list.

#include <QDate>
#include <QDialog>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class DatePicker;
}

class F_count_all : public QWidget {
    Q_OBJECT
public:
    // Item data of the list's rows (column 0).
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int LeafRole = Qt::UserRole + 1;
    static constexpr int LevelRole = Qt::UserRole + 2;

    explicit F_count_all(QWidget *parent = nullptr);

    // What the last computation used; the detail, the export and the print
    // follow it, not the pickers or the current login.
    struct Computation {
        bool done = false;
        qlonglong userId = 0;
        QString userName;
        QDate from;
        QDate to;
    };
    const Computation &lastComputation() const { return m_last; }

    void Toolbar1_ButtonClick(const QString &key);
    // 刷新: rebuilds the list for the pickers' period; false on an error,
    // which leaves the list empty under its headings, as ClearFigures does,
    // and says in one box why.
    bool Refresh();
    void ListView1_DblClick();
    void kexcel();
    void kPrint();
    // The list's rows as the export and the print take them: text, and the
    // amount text when its number is not 0.
    QList<QStringList> ListRows() const;
    // Empties the list and forgets the computation: another user has logged
    // in, or a computation failed. 刷新 computes again.
    void ClearFigures();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTreeWidget *ListView1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    ui::DatePicker *DTp_from = nullptr;
    ui::DatePicker *DTP_to = nullptr;
    QToolBar *Toolbar1 = nullptr;
    Computation m_last;
};

// 详细: the entries of one category over a period, with a total row.
class F_count_all_sub : public QDialog {
    Q_OBJECT
public:
    F_count_all_sub(qlonglong userId, const QString &userName, qlonglong categoryId, const QDate &from,
                    const QDate &to, QWidget *parent = nullptr);

private:
    QLabel *Label1 = nullptr;
    QPushButton *Cmd_exit = nullptr;
    QTableWidget *DataGrid1 = nullptr;
};
