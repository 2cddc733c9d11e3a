// The date fields of the statistics windows typed as a user types them:
// 刷新 computes the typed period.

#include "DateTyping.h"
#include "StatisticsWindowFixture.h"

#include <QClipboard>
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

// Runs the menu command and returns its window, the main window active.
QWidget *openWindow(Run &run, const QString &command, const QString &window)
{
    run.main->runMenuCommand(command);
    QApplication::setActiveWindow(run.main);
    if (!QTest::qWaitForWindowActive(run.main))
        return nullptr;
    return run.main->childWindow(window);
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
        QWidget *w = openWindow(run, command, window);
        QVERIFY(w);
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

    // A date typed into 从 that can make no date (31 April, 29 February of a
    // common year, a month 13, a day 31 over April's) goes back to the date
    // 从 showed before the typing, and 刷新 clicked at once computes that
    // period, never one from a date made of the parts typed before the key
    // that made it none. The field's first day typed whole is taken.
    void typedNoDateComputesTheDateBefore_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QDate>("shownFrom");
        QTest::addColumn<int>("part"); // -1: over the whole text
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("from");

        const QDate nov1 = kFrom, apr15(2023, 4, 15), first(1752, 9, 14);
        const QList<std::pair<const char *, const char *>> windows = {{"Bm_everyday", "F_tj"},
                                                                      {"Bm_count", "F_count_all"}};
        for (const auto &[command, window] : windows) {
            const QString list = QString::fromLatin1(window) == QLatin1String("F_tj") ? QStringLiteral("Lvw_record")
                                                                                       : QStringLiteral("ListView1");
            const auto row = [&](const char *name, const QDate &shown, int part, const char *typed,
                                 const QDate &from) {
                QTest::addRow("%s, %s", window, name)
                    << QString::fromLatin1(command) << QString::fromLatin1(window) << list << shown << part
                    << QString::fromLatin1(typed) << from;
            };
            row("31 April", nov1, -1, "2023-04-31", nov1);
            row("29 February of a common year", nov1, -1, "2023-02-29", nov1);
            row("29 February, digits alone", nov1, -1, "20230229", nov1);
            row("month 13", nov1, -1, "2023-13-01", nov1);
            row("a day 31 over April's", apr15, 2, "31", apr15);
            row("the field's first day", QDate(2023, 11, 1), -1, "1752-09-14", first);
        }
    }
    void typedNoDateComputesTheDateBefore()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, listName);
        QFETCH(QDate, shownFrom);
        QFETCH(int, part);
        QFETCH(QString, typed);
        QFETCH(QDate, from);
        Run run;
        QWidget *w = openWindow(run, command, window);
        QVERIFY(w);
        auto *list = w->findChild<QTreeWidget *>(listName);
        const QString fromName = QStringLiteral("DTp_from"), toName = QStringLiteral("DTP_to");
        // The figures of the period expected, and of a period a part of the
        // typing would make.
        setPeriod(w, fromName, toName, from, kTo);
        clickKey(w, QStringLiteral("kfind"));
        const QStringList expected = listTexts(list);
        QVERIFY(!expected.isEmpty());

        setPeriod(w, fromName, toName, shownFrom, kTo);
        auto *picker = w->findChild<QDateEdit *>(fromName);
        if (part < 0) {
            clickPart(picker, 0);
            typeOverAll(typed);
        } else {
            clickPart(picker, part);
            typeKeys(QApplication::focusWidget(), typed);
        }
        QCOMPARE(shownText(picker), from.toString(QStringLiteral("yyyy-MM-dd")));
        clickKey(w, QStringLiteral("kfind"));
        QCOMPARE(picker->date(), from);
        QCOMPARE(listTexts(list), expected);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }

    // A click on 刷新 takes a date half typed and leaves the typed part
    // selected (toolbar buttons leave the focus in the field): the next
    // digit goes into that part, never over the year.
    void clickLeavesTheTypedPartSelected_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("每日收支") << "Bm_everyday" << "F_tj";
        QTest::newRow("按科目统计") << "Bm_count" << "F_count_all";
    }
    void clickLeavesTheTypedPartSelected()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        Run run;
        QWidget *w = openWindow(run, command, window);
        QVERIFY(w);
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), QDate(2026, 5, 10), QDate(2026, 6, 20));
        auto *to = w->findChild<QDateEdit *>(QStringLiteral("DTP_to"));
        clickPart(to, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        clickKey(w, QStringLiteral("kfind"));
        QCOMPARE(to->date(), QDate(2026, 6, 1));
        QCOMPARE(QApplication::focusWidget(), to);
        QCOMPARE(textField(to)->selectedText(), QStringLiteral("01"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QCOMPARE(shownText(to), QStringLiteral("2026-06-05"));
        QCOMPARE(to->date(), QDate(2026, 6, 5));
    }

    // The year fields of 月统计图表 take a whole date typed or pasted over
    // them: its year at once, the rest passing without a trace; a pasted
    // text that is no date leaves the year. A date typed over the year
    // selected (Ctrl+A) or at a bare caret in it (End, Home or Left after
    // the click) alike: no key is refused, and the field shows the digits
    // typed until the year is complete, then the year.
    void yearFieldTakesAWholeDate_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("caret"); // the key after the click on the year, typing
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");
        QTest::newRow("typed with dashes") << false << "Ctrl+A" << "2025-12-31" << 2025;
        QTest::newRow("typed with one-digit parts") << false << "Ctrl+A" << "2024-7-4" << 2024;
        QTest::newRow("typed as digits alone") << false << "Ctrl+A" << "20221231" << 2022;
        QTest::newRow("typed with Chinese separators") << false << "Ctrl+A" << "2021年6月30日" << 2021;
        for (const char *caret : {"End", "Home", "Left"}) {
            QTest::addRow("typed with dashes at a bare caret, %s", caret)
                << false << QString::fromLatin1(caret) << "2025-12-31" << 2025;
            QTest::addRow("typed as digits alone at a bare caret, %s", caret)
                << false << QString::fromLatin1(caret) << "20221231" << 2022;
        }
        QTest::newRow("pasted date") << true << "" << "2023-06-30" << 2023;
        QTest::newRow("pasted digits") << true << "" << "20230630" << 2023;
        QTest::newRow("pasted year") << true << "" << "2019" << 2019;
        QTest::newRow("pasted 30 February") << true << "" << "2023-02-30" << 2026;
        QTest::newRow("pasted letters") << true << "" << "abc" << 2026;
    }
    void yearFieldTakesAWholeDate()
    {
        QFETCH(bool, paste);
        QFETCH(QString, caret);
        QFETCH(QString, text);
        QFETCH(int, year);
        Run run;
        QWidget *w = openWindow(run, QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        QVERIFY(w);
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2026, 1, 1), QDate(2026, 1, 1));
        auto *from = w->findChild<QDateEdit *>(QStringLiteral("DTP_from"));
        clickPart(from, 0);
        if (paste) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(shownText(from), QString::number(year));
        } else {
            QWidget *field = QApplication::focusWidget();
            pressKeys({caret});
            QCOMPARE(textField(from)->hasSelectedText(), caret == QLatin1String("Ctrl+A"));
            const int beeps = ui::testing::beeps();
            QStringList seen;
            for (const QChar c : text) {
                typeKeys(field, QString(c));
                seen << shownText(from);
            }
            QCOMPARE(ui::testing::beeps(), beeps);
            // The digits typed while the year is begun; the year as soon as
            // it is complete, and it stays.
            const int complete = 4;
            QStringList begun;
            for (int i = 1; i < complete; ++i)
                begun << text.left(i).rightJustified(complete, u'0');
            QCOMPARE(seen.mid(0, complete - 1), begun);
            QCOMPARE(seen.mid(complete - 1), QStringList(text.size() - complete + 1, QString::number(year)));
        }
        QCOMPARE(from->date().year(), year);
        // Enter changes nothing more.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(from->date().year(), year);
        QCOMPARE(shownText(from), QString::number(year));
    }
};

QTEST_MAIN(StatisticsDateTypingTest)
#include "test_statistics_date_typing.moc"
