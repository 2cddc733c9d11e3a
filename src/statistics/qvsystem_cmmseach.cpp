#include "statistics/qvsystem_cmmseach.h"

#include "platform/db/TopRows.h"
#include "platform/ui/MessageBox.h"
#include "startup/DialogOpening.h"
#include "startup/UserCommand.h"
#include "statistics/f_find.h"

#include <QCoreApplication>
#include <QPointer>

namespace qvsystem_cmmseach {

namespace {

const QString kDllError = QStringLiteral("dll error!\r");

struct State {
    std::optional<QueryRowSet> querySource;
    std::optional<QueryRowSet> fieldSource;
    db::Connection *connection = nullptr;
    std::optional<QueryRowSet> result;
    CombinedQueryDialog dialog = ShowFindDialog;
    QPointer<f_find> findForm;
};

State &state()
{
    static State s;
    return s;
}

// The dialog lives until the program ends; it goes with the application, not
// after it.
void deleteFindForm()
{
    delete state().findForm.data();
}

f_find *findForm()
{
    State &s = state();
    if (!s.findForm) {
        s.findForm = new f_find;
        qAddPostRoutine(deleteFindForm);
    }
    return s.findForm.data();
}

// A statement the set could not answer for a cause of the file's own
// (another program holds it; it is damaged, missing or unreadable), as
// opposed to one the engine refused (a value that breaks it, a field it does
// not know).
bool failedForTheSet(const std::exception &e)
{
    const auto *error = dynamic_cast<const db::Error *>(&e);
    return error && db::isFileFailureCode(error->code());
}

} // namespace

bool IsConnectionOpen(const db::Connection *conn)
{
    if (!conn) {
        ui::MsgBox(kDllError + QStringLiteral("the connection object is nothing !"), ui::Buttons::Ok, ui::Exclamation,
                   QStringLiteral("警告"));
        return false;
    }
    if (!conn->isOpen()) {
        ui::MsgBox(kDllError + QStringLiteral("the connection hase closed!"), ui::Buttons::Ok, ui::Exclamation,
                   QStringLiteral("警告！"));
        return false;
    }
    return true;
}

bool IsRecordsetOpen(const QueryRowSet *rows)
{
    if (!rows) {
        ui::MsgBox(kDllError + QStringLiteral("The recordset object is nothing !"), ui::Buttons::Ok, ui::Exclamation,
                   QStringLiteral("警告"));
        return false;
    }
    if (!rows->open) {
        ui::MsgBox(kDllError + QStringLiteral("The recordset hase closed!"), ui::Buttons::Ok, ui::Exclamation,
                   QStringLiteral("警告！"));
        return false;
    }
    return true;
}

void SetQuerySource(const QueryRowSet &rows) { state().querySource = rows; }

void SetQueryFieldSource(const QueryRowSet &rows) { state().fieldSource = rows; }

void SetQueryConnection(db::Connection *conn)
{
    if (IsConnectionOpen(conn))
        state().connection = conn;
}

void ForgetQueryConnection(const db::Connection *conn)
{
    if (conn && state().connection == conn)
        state().connection = nullptr;
}

db::Connection *SearchConnection()
{
    db::Connection *c = state().connection;
    return c && c->isOpen() ? c : nullptr;
}

db::Connection *QueryConnection()
{
    db::Connection *c = state().connection;
    return IsConnectionOpen(c) ? c : nullptr;
}

const QueryRowSet *QuerySource()
{
    const auto &s = state().querySource;
    return s ? &*s : nullptr;
}

const QueryRowSet *QueryFieldSource()
{
    const auto &s = state().fieldSource;
    return s ? &*s : nullptr;
}

QString QueryCaption() { return QString(); }

std::optional<QueryRowSet> QueryResult() { return state().result; }

void SetQueryResult(const std::optional<QueryRowSet> &result) { state().result = result; }

void RunCombinedQuery()
{
    State &s = state();
    s.result.reset();
    try {
        if (!IsRecordsetOpen(QueryFieldSource()) || !IsRecordsetOpen(QuerySource()))
            return;
        if (!s.dialog) {
            ui::MsgBox(QStringLiteral("「按组合条件查询」功能尚未提供。"), ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        // Copies: the dialog may replace them while it runs.
        const CombinedQueryDialog dialog = s.dialog;
        const QueryRowSet source = *s.querySource;
        const QueryRowSet fields = *s.fieldSource;
        s.result = dialog(source, fields, QueryConnection());
    } catch (const std::exception &e) {
        s.result.reset();
        ui::MsgBox(FailureDescription(e), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("组合查询"));
    }
}

void ShowStatementRefused()
{
    ui::MsgBox(QStringLiteral("所选条件错误！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("警告!"));
    if (f_find *form = state().findForm.data())
        form->resetCombineControls();
}

std::optional<QueryRowSet> OpenReadOnlyRecordset(const QString &sql, const db::Params &params, db::Connection *conn)
{
    try {
        if (!conn || !conn->isOpen())
            throw db::Error(QStringLiteral("连接未打开"));
        QueryRowSet r;
        r.sql = sql;
        r.params = params;
        r.rows = db::QueryTop(*conn, sql, params);
        r.open = true;
        return r;
    } catch (const std::exception &e) {
        // The conditions are not to blame for a set that could not be read:
        // the box says why, and they stay for the next try.
        if (failedForTheSet(e))
            ReportFailure(QStringLiteral("无法查询收支记录！"), e, ui::Icon::Critical, QStringLiteral("组合查询"));
        else
            ShowStatementRefused();
        return std::nullopt;
    }
}

void SetCombinedQueryDialog(CombinedQueryDialog dialog) { state().dialog = std::move(dialog); }

std::optional<QueryRowSet> ShowFindDialog(const QueryRowSet &querySource, const QueryRowSet &fieldSource,
                                          db::Connection *conn)
{
    f_find *form = findForm();
    form->query_rec_source.reset();
    // The dialog's loading is its opening's command, ended before the dialog
    // takes input; a dialog that could not be loaded is not shown.
    if (!RunOpenedDialog([&]() -> QDialog * {
            form->frmrec = fieldSource;
            form->frmconn = conn;
            form->init_recordset = querySource;
            form->findform_caption = QueryCaption();
            form->IsAccess = true;
            if (form->Form_Load())
                return form;
            form->IsAccess = false;
            return nullptr;
        }))
        return std::nullopt;
    return form->query_rec_source;
}

void ClearCombinedQuery()
{
    State &s = state();
    s.querySource.reset();
    s.fieldSource.reset();
    s.connection = nullptr;
    s.result.reset();
}

} // namespace qvsystem_cmmseach
