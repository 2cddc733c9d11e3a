#include "statistics/qvsystem_cmmseach.h"

#include "platform/ui/MessageBox.h"

namespace qvsystem_cmmseach {

namespace {
struct State {
    QueryRowSet querySource;
    QueryRowSet fieldSource;
    db::Connection *connection = nullptr;
    std::optional<QueryRowSet> result;
    CombinedQueryDialog dialog;
};

State &state()
{
    static State s;
    return s;
}
} // namespace

void SetQuerySource(const QueryRowSet &rows) { state().querySource = rows; }

void SetQueryFieldSource(const QueryRowSet &rows) { state().fieldSource = rows; }

void SetQueryConnection(db::Connection *conn)
{
    if (conn && conn->isOpen())
        state().connection = conn;
}

db::Connection *SearchConnection()
{
    db::Connection *c = state().connection;
    return c && c->isOpen() ? c : nullptr;
}

std::optional<QueryRowSet> QueryResult() { return state().result; }

void RunCombinedQuery()
{
    State &s = state();
    s.result.reset();
    if (!s.querySource.open || !s.fieldSource.open)
        return;
    if (!s.dialog) {
        ui::MsgBox(QStringLiteral("「按组合条件查询」功能尚未提供。"), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // A copy: the dialog may replace itself while it runs.
    const CombinedQueryDialog dialog = s.dialog;
    s.result = dialog(s.querySource, s.fieldSource, SearchConnection());
}

void SetCombinedQueryDialog(CombinedQueryDialog dialog) { state().dialog = std::move(dialog); }

void ClearCombinedQuery()
{
    State &s = state();
    s.querySource = {};
    s.fieldSource = {};
    s.connection = nullptr;
    s.result.reset();
}

} // namespace qvsystem_cmmseach
