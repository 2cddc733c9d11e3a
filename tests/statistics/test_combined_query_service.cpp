#include "CombinedQueryFixture.h"
#include "platform/ui/Modal.h"
#include "statistics/f_find.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace fixture;
using namespace qvsystem_cmmseach;

// The combined-query module: its checks, what it keeps, the run with the
// real dialog, a connection that went away, refused statements and errors.
class CombinedQueryServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CombinedBooks> k;

    // A row set that has a statement but was never opened: IsRecordsetOpen treats it as closed and
    // shows the closed-recordset warning, as the fourth row of theChecks expects.
    static QueryRowSet closedRowSet()
    {
        QueryRowSet r;
        r.sql = QStringLiteral("select 1");
        return r;
    }

    // Gives the module the fixture's source, field rows and open connection, which keptObjects,
    // aClosedConnectionKeepsThePreviousOne and the dialog-error test all need before they act.
    void handOver()
    {
        SetQuerySource(k->source());
        SetQueryFieldSource(k->fields());
        SetQueryConnection(&k->conn);
    }

private slots:
    void initTestCase() { k = std::make_unique<CombinedBooks>(); }
    void cleanupTestCase() { k.reset(); }
    // Without this reset, a source, connection, result or queued modal handler left by one test
    // would reach the next.
    void init()
    {
        ClearCombinedQuery();
        SetCombinedQueryDialog(ShowFindDialog);
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        ui::testing::clearModalHandlers();
    }

    void theChecks_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("connection missing") << 0 << "dll error!\rthe connection object is nothing !" << "警告";
        QTest::newRow("connection closed") << 1 << "dll error!\rthe connection hase closed!" << "警告！";
        QTest::newRow("recordset missing") << 2 << "dll error!\rThe recordset object is nothing !" << "警告";
        QTest::newRow("recordset closed") << 3 << "dll error!\rThe recordset hase closed!" << "警告！";
    }
    void theChecks()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(QString, title);
        db::Connection closed;
        const QueryRowSet closedRows = closedRowSet();
        // Rows 0 and 2 pass null and rows 1 and 3 pass closed objects. Each failed check must show
        // exactly one warning box, and the open fixture objects after it must show none.
        const bool open = which == 0   ? IsConnectionOpen(nullptr)
                          : which == 1 ? IsConnectionOpen(&closed)
                          : which == 2 ? IsRecordsetOpen(nullptr)
                                       : IsRecordsetOpen(&closedRows);
        QVERIFY(!open);
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, text);
        QCOMPARE(shownMessages()[0].title, title);
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
        ui::testing::clearShown();
        const QueryRowSet rows = k->fields();
        QVERIFY(IsConnectionOpen(&k->conn));
        QVERIFY(IsRecordsetOpen(&rows));
        QVERIFY(shownMessages().isEmpty());
    }

    void keptObjects()
    {
        QCOMPARE(QuerySource(), nullptr);
        handOver();
        QCOMPARE(QuerySource()->sql, k->source().sql);
        QCOMPARE(QueryFieldSource()->sql, k->fields().sql);
        QCOMPARE(QueryConnection(), &k->conn);
        QCOMPARE(QueryCaption(), QString());
        SetQueryResult(k->fields());
        QCOMPARE(QueryResult()->rows.RecordCount(), 6);
        SetQueryResult(std::nullopt);
        QVERIFY(!QueryResult());
        QVERIFY(shownMessages().isEmpty());
    }

    void aClosedConnectionKeepsThePreviousOne()
    {
        handOver();
        db::Connection closed;
        // A closed connection is refused with the closed-connection warning and does not replace
        // the kept one. A null one also leaves SearchConnection at the fixture's connection.
        SetQueryConnection(&closed);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("dll error!\rthe connection hase closed!")});
        QCOMPARE(SearchConnection(), &k->conn);
        SetQueryConnection(nullptr);
        QCOMPARE(SearchConnection(), &k->conn);
    }

    void aClosedOrMissingRowSetShowsNoDialog_data()
    {
        QTest::addColumn<bool>("closedFields");
        QTest::addColumn<QString>("text");
        QTest::newRow("closed field source") << true << "dll error!\rThe recordset hase closed!";
        QTest::newRow("missing source") << false << "dll error!\rThe recordset object is nothing !";
    }
    void aClosedOrMissingRowSetShowsNoDialog()
    {
        QFETCH(bool, closedFields);
        QFETCH(QString, text);
        SetQueryConnection(&k->conn);
        // A result is set first, so the test shows that a refused run also clears it.
        SetQueryResult(k->fields());
        if (closedFields) {
            SetQuerySource(k->source());
            SetQueryFieldSource(closedRowSet());
        } else {
            SetQueryFieldSource(k->fields());
        }
        // The queued handler fails the test if any dialog opens, because the row-set check must
        // stop the run before the dialog.
        ui::testing::queueModalHandler([](QDialog *) { QFAIL("the dialog was shown"); });
        RunCombinedQuery();
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QVERIFY(!QueryResult());
        QCOMPARE(shownTexts(), QStringList{text});
    }

    void aConnectionClosedWithItsWindowWarnsAndRefuses()
    {
        auto conn = std::make_unique<db::Connection>();
        conn->open(k->folder->accountSetPath(), DatabasePassword());
        SetQuerySource(k->source());
        SetQueryFieldSource(k->fields());
        SetQueryConnection(conn.get());
        // ForgetQueryConnection drops the module's pointer before the connection is destroyed. The
        // run then finds no connection, warns, and still opens the dialog with frmconn null.
        ForgetQueryConnection(conn.get());
        conn.reset();
        bool ran = false;
        ui::testing::queueModalHandler([&](QDialog *d) {
            ran = true;
            auto *form = qobject_cast<f_find *>(d);
            QVERIFY(form);
            QCOMPARE(form->frmconn, nullptr);
            d->findChild<QComboBox *>(QStringLiteral("Comvalue"))->setEditText(QStringLiteral("5"));
            // Adding the condition "5" and pressing sure with no connection gives the
            // refused-statement box, and the dialog stays open instead of returning a result.
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("add")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("sure")), Qt::LeftButton);
            QVERIFY(d->isVisible());
        });
        RunCombinedQuery();
        QVERIFY(ran);
        QVERIFY(!QueryResult());
        QCOMPARE(shownTexts(), (QStringList{QStringLiteral("dll error!\rthe connection object is nothing !"),
                                            QStringLiteral("所选条件错误！")}));
    }

    void aRefusedStatement()
    {
        // A statement on a missing table gives no row set and one critical box titled 警告!. The
        // statement with the parameter 3 opens, gives the single num 8 and keeps its parameters.
        const std::optional<QueryRowSet> r =
            OpenReadOnlyRecordset(QStringLiteral("select * from no_such_table"), {}, &k->conn);
        QVERIFY(!r);
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, QStringLiteral("所选条件错误！"));
        QCOMPARE(shownMessages()[0].title, QStringLiteral("警告!"));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Critical);
        const std::optional<QueryRowSet> ok =
            OpenReadOnlyRecordset(QStringLiteral("select num from inandout where userid=?"), {3}, &k->conn);
        QVERIFY(ok && ok->open);
        QCOMPARE(CombinedBooks::numbers(ok->rows), QList<qlonglong>{8});
        QCOMPARE(ok->params, db::Params{3});
    }

    void anErrorOfTheDialogIsShownAndGivesNoResult()
    {
        handOver();
        // A db::Error thrown by the dialog function is caught by RunCombinedQuery. Its text is
        // shown as a critical box titled 组合查询, and the result set before the run is cleared.
        SetCombinedQueryDialog([](const QueryRowSet &, const QueryRowSet &, db::Connection *) -> std::optional<QueryRowSet> {
            throw db::Error(QStringLiteral("出错了"));
        });
        SetQueryResult(k->fields());
        RunCombinedQuery();
        QVERIFY(!QueryResult());
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, QStringLiteral("出错了"));
        QCOMPARE(shownMessages()[0].title, QStringLiteral("组合查询"));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Critical);
    }
};

QTEST_MAIN(CombinedQueryServiceTest)
#include "test_combined_query_service.moc"
