// The date fields of the statistics windows typed as a user types them:
// 刷新 computes the typed period.

#include "DateTyping.h"
#include "StatisticsWindowFixture.h"

#include <QToolButton>
#include <QtTest>

using namespace statwin;
using namespace datetyping;

namespace {

QStringList listTexts(QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << rowTexts(list->topLevelItem(i), list->columnCount()).join(QLatin1Char('|'));
    return rows;
}

// A click on the toolbar button of the key.
void clickKey(QWidget *w, const QString &key)
{
    QAction *a = w->findChild<QAction *>(key);
    QToolButton *button = nullptr;
    for (QObject *o : a->associatedObjects())
        button = button ? button : qobject_cast<QToolButton *>(o);
    QVERIFY(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class StatisticsDateTypingTest : public QObject {
    Q_OBJECT

private slots:
    // The pickers show one period; the user types another into them (the
    // whole date over the selected text, or the year over the clicked year)
    // and clicks 刷新: the list shows the typed period's figures, the ones
    // that period gives when the pickers are set to it.
    void typedPeriodIsComputed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QString>("toName");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QDate>("shownFrom");
        QTest::addColumn<QDate>("shownTo");
        QTest::addColumn<bool>("yearAlone");
        QTest::addColumn<QString>("typedFrom");
        QTest::addColumn<QString>("typedTo");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");

        const QDate dec15(2026, 12, 15), dec20(2026, 12, 20), nov1(2026, 11, 1), nov30(2026, 11, 30);
        QTest::newRow("每日收支, whole dates") << "Bm_everyday" << "F_tj" << "DTp_from" << "DTP_to" << "Lvw_record"
                                          << dec15 << dec20 << false << "2023-11-01" << "2023/11/30" << kFrom << kTo;
        QTest::newRow("每日收支, years") << "Bm_everyday" << "F_tj" << "DTp_from" << "DTP_to" << "Lvw_record" << nov1
                                     << nov30 << true << "2023" << "2023" << kFrom << kTo;
        QTest::newRow("按科目统计, whole dates") << "Bm_count" << "F_count_all" << "DTp_from" << "DTP_to" << "ListView1"
                                           << dec15 << dec20 << false << "20231101" << "2023.11.30" << kFrom << kTo;
        QTest::newRow("按科目统计, years") << "Bm_count" << "F_count_all" << "DTp_from" << "DTP_to" << "ListView1"
                                      << nov1 << nov30 << true << "2023" << "2023" << kFrom << kTo;
        // The last date typed ends with a one-digit day, which could still
        // take a second digit: a click on 刷新 computes it.
        const QDate nov3(2023, 11, 3);
        QTest::newRow("每日收支, a one-digit day typed last") << "Bm_everyday" << "F_tj" << "DTp_from" << "DTP_to"
                                                     << "Lvw_record" << dec15 << dec20 << false << "2023-11-1"
                                                     << "2023-11-3" << kFrom << nov3;
        QTest::newRow("按科目统计, a one-digit day typed last") << "Bm_count" << "F_count_all" << "DTp_from" << "DTP_to"
                                                      << "ListView1" << dec15 << dec20 << false << "2023-11-1"
                                                      << "2023-11-3" << kFrom << nov3;
        const QDate jan1(2026, 1, 1), year2023(2023, 1, 1);
        QTest::newRow("月统计图表, years typed over") << "Bm_chart" << "F_showpicdata" << "DTP_from" << "DTP_to" << "Lvw1"
                                          << jan1 << jan1 << false << "2023" << "2023" << year2023 << year2023;
        QTest::newRow("月统计图表, years clicked") << "Bm_chart" << "F_showpicdata" << "DTP_from" << "DTP_to" << "Lvw1"
                                         << jan1 << jan1 << true << "2023" << "2023" << year2023 << year2023;
    }
    void typedPeriodIsComputed()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, fromName);
        QFETCH(QString, toName);
        QFETCH(QString, listName);
        QFETCH(QDate, shownFrom);
        QFETCH(QDate, shownTo);
        QFETCH(bool, yearAlone);
        QFETCH(QString, typedFrom);
        QFETCH(QString, typedTo);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Run run;
        run.main->runMenuCommand(command);
        QWidget *w = run.main->childWindow(window);
        QVERIFY(w);
        QApplication::setActiveWindow(run.main);
        QVERIFY(QTest::qWaitForWindowActive(run.main));
        auto *list = w->findChild<QTreeWidget *>(listName);
        // The figures of the period, and other figures for the period shown.
        setPeriod(w, fromName, toName, from, to);
        clickKey(w, QStringLiteral("kfind"));
        const QStringList expected = listTexts(list);
        QVERIFY(!expected.isEmpty());
        setPeriod(w, fromName, toName, shownFrom, shownTo);
        clickKey(w, QStringLiteral("kfind"));
        QVERIFY(listTexts(list) != expected);

        const QList<QPair<QString, QString>> typing = {{fromName, typedFrom}, {toName, typedTo}};
        for (const auto &[name, typed] : typing) {
            auto *picker = w->findChild<QDateEdit *>(name);
            if (yearAlone) {
                typeYear(picker, typed);
            } else {
                clickPart(picker, 0);
                typeOverAll(typed);
            }
        }
        auto *fromPicker = w->findChild<QDateEdit *>(fromName);
        auto *toPicker = w->findChild<QDateEdit *>(toName);
        QCOMPARE(shownText(fromPicker), from.toString(fromPicker->displayFormat()));
        QCOMPARE(shownText(toPicker), to.toString(toPicker->displayFormat()));
        clickKey(w, QStringLiteral("kfind"));
        QCOMPARE(fromPicker->date(), from);
        QCOMPARE(toPicker->date(), to);
        QCOMPARE(listTexts(list), expected);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }
};

QTEST_MAIN(StatisticsDateTypingTest)
#include "test_statistics_date_typing.moc"
