#pragma once
// The combined-query dialog 组合查询: the user picks a field, an operator and
// a value, adds the condition as a line of the list, joins further lines with
// 并且 or 或者, removes lines, and runs the field source's statement narrowed
// by them (确定查询) or cancels (取消查询). The result goes back through
// query_rec_source. The conditions themselves live in CombinedQueryEngine.

#include "statistics/CombinedQueryEngine.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class f_find : public QDialog {
    Q_OBJECT
public:
    // The command of the last value query (its text and connection).
    struct Command {
        QString text;
        db::Connection *conn = nullptr;
    };

    explicit f_find(QWidget *parent = nullptr);

    // What the service sets before each run and reads afterwards.
    std::optional<qvsystem_cmmseach::QueryRowSet> frmrec;          // the field source
    db::Connection *frmconn = nullptr;                             // the connection of every statement
    std::optional<qvsystem_cmmseach::QueryRowSet> init_recordset;  // the source (its statement only)
    QString findform_caption;                                      // caption prefix
    bool IsAccess = false;                                         // cleared on unloading
    std::optional<qvsystem_cmmseach::QueryRowSet> query_rec_source; // the result, or nothing
    std::optional<Command> frmcomm;
    QString querystring;
    QString query_sql() const { return querystring; }
    static std::optional<Command> getbackcomm(const QString &strsql, db::Connection *CONN);

    // Loads the dialog for a run: the fields of the field source, the lists
    // of the first field, no condition. False when it could not: the
    // failure is said (through the command running, the dialog's opening),
    // and the dialog is not to be shown.
    bool Form_Load();
    // After a refused statement: the options disabled and cleared, 组合查询
    // disabled and unticked.
    void resetCombineControls();

    const qvsystem_cmmseach::CombinedQueryEngine &engine() const { return m_engine; }

public slots:
    void done(int r) override;

private:
    void buildControls();
    void Comfields_Click();
    void add_Click();
    void dele_Click();
    void clear_Click();
    void Check1_Click();
    void sure_Click();
    void cancel_Click();
    void emptyLines();
    void clearOptions();

    qvsystem_cmmseach::CombinedQueryEngine m_engine;

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame5 = nullptr;
    QGroupBox *Frame6 = nullptr;
    QComboBox *Comfields = nullptr;
    QComboBox *Comoperator = nullptr;
    QComboBox *Comvalue = nullptr;
    QCheckBox *Check1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QPushButton *m_add = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *m_dele = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_sure = nullptr;
    QPushButton *m_cancel = nullptr;
};
