// What the user types, pastes and sees in the amount and bank fields of the
// opening-balance window and the fund check: a click or Tab into an amount
// replaces it, what is stored is what is shown, figures show whole.

#include "BalanceWindowFixture.h"
#include "balances/F_jz.h"
#include "balances/F_jz_pd.h"
#include "balances/F_jz_same_sub.h"
#include "balances/F_jz_sub.h"
#include "balances/pdmx.h"
#include "startup/KeyFilters.h"
#include "startup/yanlanFrm.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

namespace {

QWidget *focused() { return QApplication::focusWidget(); }

// Presses a toolbar button with the mouse.
void pressButton(QToolBar *bar, const QString &key)
{
    QWidget *button = bar->widgetForAction(bar->findChild<QAction *>(key));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Every figure the program put into a balance list shows whole in its cell:
// the empty cells and the user's remarks aside, each amount cell and the
// totals row's cells. Returns the first one cut, or an empty text.
QString cutFigure(QTreeWidget *list)
{
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        const bool totals = item->text(0) == QStringLiteral("合计");
        for (int c = 1; c < list->columnCount(); ++c) {
            if (c == 3 && !totals)
                continue;
            const QString text = item->text(c);
            const int needed = QFontMetrics(item->font(c)).horizontalAdvance(text) + margin;
            const int shown = list->visualRect(list->indexFromItem(item, c)).width();
            if (!text.isEmpty() && needed > shown)
                return QStringLiteral("%1 (%2 px in %3 px)").arg(text).arg(needed).arg(shown);
        }
    }
    return QString();
}

QVariantList cashRow(const BalanceWindowRun &run)
{
    db::Connection c = run.open();
    return c.query(QStringLiteral("select qcje,jcje from qcjz where id=0 and userid=2")).rows().value(0);
}

// The text a bank field of the opening-balance window shows.
QString bankFieldText(const F_jz &w, const QString &field)
{
    if (field == QLatin1String("Txt_mc"))
        return w.Txt_mc->currentText();
    if (field == QLatin1String("Txt_zh"))
        return w.Txt_zh->text();
    return w.Txt_yhbz->toPlainText();
}

// What the bank added last stores for that field.
QString storedBankField(const BalanceWindowRun &run, const QString &field)
{
    db::Connection c = run.open();
    const QString column = field == QLatin1String("Txt_mc") ? QStringLiteral("mc")
                           : field == QLatin1String("Txt_zh") ? QStringLiteral("zh")
                                                               : QStringLiteral("bz");
    return c.scalar(QStringLiteral("select ") + column +
                    QStringLiteral(" from myyh where userid=2 and id=(select max(id) from myyh)"))
        .toString();
}

} // namespace

class AmountInputTest : public QObject {
    Q_OBJECT

    // The window shown and active, a bank name typed, and the focus in the
    // bank field named.
    static void showWithBankFieldFocused(F_jz &w, const QString &field)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        w.Txt_mc->setEditText(QStringLiteral("华夏银行"));
        QWidget *target = w.findChild<QWidget *>(field);
        QVERIFY(target);
        target->setFocus();
    }

private slots:
    // The user selects 现金 (300.00), clicks somewhere into the amount or
    // reaches it with Tab, types 100 and saves: 100 is stored and shown.
    void typingIntoTheOpeningAmountReplacesIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click at the start") << "start";
        QTest::newRow("click in the middle") << "middle";
        QTest::newRow("click after the text") << "end";
        QTest::newRow("Tab from the list") << "tab";
    }
    void typingIntoTheOpeningAmountReplacesIt()
    {
        QFETCH(QString, how);
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("300.00"));
        if (how == QLatin1String("tab")) {
            QCOMPARE(focused(), w.Lvw_record);
            QTest::keyClick(w.Lvw_record, Qt::Key_Tab);
        } else {
            const int x = how == QLatin1String("start")  ? 2
                          : how == QLatin1String("end") ? w.txt_qcje->width() - 4
                                                          : w.txt_qcje->width() / 3;
            QTest::mouseClick(w.txt_qcje, Qt::LeftButton, {}, QPoint(x, w.txt_qcje->height() / 2));
        }
        QCOMPARE(focused(), w.txt_qcje);
        QTest::keyClicks(focused(), QStringLiteral("100"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("100"));
        pressButton(w.Toolbar1, QStringLiteral("ksave"));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(cashRow(run), (QVariantList{100.0, 100.0}));
        QCOMPARE(listRows(w.Lvw_record).filter(QStringLiteral("现金|")), QStringList{QStringLiteral("现金|100.00|100.00|")});
        // 100 + 1000 + 250.5 opening, 100 + 1000 + 300.5 running.
        QCOMPARE(listRows(w.Lvw_record).last(), QStringLiteral("合计| 1350.50| 1400.50|盈亏:     50.00"));

        // A second click into the field that has the focus places the caret.
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("100.00"));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton, {}, QPoint(w.txt_qcje->width() - 4, w.txt_qcje->height() / 2));
        QTest::keyClicks(focused(), QStringLiteral("5"));
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("100.005"));
    }

    // The user selects 现金, clicks into the amount and types or pastes a
    // text, then saves: the figure typed is stored and the row shows it as
    // the list reads it back, or the text is refused with a message and
    // nothing is stored.
    void typedAndPastedOpeningAmounts_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::addColumn<double>("stored");
        const QList<std::tuple<const char *, const char *, double>> cases = {
            {"100", "100.00", 100.0},
            {"0.005", "0.01", 0.005},
            {"-0", "0.00", 0.0},
            {"123456789.12", "123456789.12", 123456789.12},
            {"５００", "500.00", 500.0},
            {"1,000.50", "", 0.0},
            {"￥500", "", 0.0},
            {"1e308", "", 0.0},
            {"99999999999999999999", "", 0.0},
            {".5.", "", 0.0},
            {"inf", "", 0.0},
            {"12.5元", "", 0.0},
        };
        for (bool paste : {false, true}) {
            for (const auto &[input, shown, stored] : cases)
                QTest::addRow("%s %s", paste ? "pasted" : "typed", input)
                    << paste << QString::fromUtf8(input) << QString::fromUtf8(shown) << stored;
        }
    }
    void typedAndPastedOpeningAmounts()
    {
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton, {}, QPoint(2, w.txt_qcje->height() / 2));
        QCOMPARE(focused(), w.txt_qcje);
        if (paste) {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(focused(), input);
        }
        QCOMPARE(w.txt_qcje->text(), input);
        const QStringList rowsBefore = listRows(w.Lvw_record);
        pressButton(w.Toolbar1, QStringLiteral("ksave"));
        if (shown.isEmpty()) {
            QCOMPARE(shownTexts(),
                     QStringList{QStringLiteral("金额只能填写不超过12位的数字（可带负号和一个小数点，小数最多3位），请重新填写！")});
            QCOMPARE(cashRow(run), (QVariantList{300.0, 300.0}));
            QCOMPARE(listRows(w.Lvw_record), rowsBefore);
            QCOMPARE(w.txt_qcje->text(), input); // left for the user to mend
            return;
        }
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(cashRow(run), (QVariantList{stored, stored}));
        QTreeWidgetItem *cash = rowNamed(w.Lvw_record, QStringLiteral("现金"));
        QCOMPARE(cash->text(1), shown);
        QCOMPARE(cash->text(2), shown);
        QCOMPARE(w.txt_qcje->text(), shown);
    }

    // Pasting into the amount of a row whose opening and running balance
    // differ is refused as typing is, and the field keeps its amount.
    void pastingIntoALockedAmountIsRefused()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("U2建设银行")));
        QTest::mouseClick(w.txt_qcje, Qt::LeftButton, {}, QPoint(2, w.txt_qcje->height() / 2));
        QApplication::clipboard()->setText(QStringLiteral("999"));
        QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.txt_qcje->text(), QStringLiteral("250.50"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("您好，只有在期初金额和结存金额相等的情况下才可以调整期初金额！")});
    }

    // Text pasted into a bank field obeys the rules typing does: no
    // apostrophe and at most 50 bytes; the bank added stores what the
    // field shows. The paste keys, the context menu and the middle button
    // reach the name the same way.
    void pastedBankFieldsKeepTheTypingRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");
        for (const char *field : {"Txt_mc", "Txt_zh", "Txt_yhbz"}) {
            QTest::addRow("%s Ctrl+V", field) << field << "ctrl+v";
            QTest::addRow("%s Shift+Insert", field) << field << "shift+insert";
        }
    }
    void pastedBankFieldsKeepTheTypingRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        BalanceWindowRun run;
        F_jz w;
        showWithBankFieldFocused(w, field);
        if (QTest::currentTestFailed())
            return;
        if (field == QLatin1String("Txt_mc"))
            w.Txt_mc->setEditText(QString());
        const auto paste = [&](const QString &text) {
            QApplication::clipboard()->setText(text);
            if (how == QLatin1String("ctrl+v"))
                QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(focused(), Qt::Key_Insert, Qt::ShiftModifier);
        };
        const auto text = [&] { return bankFieldText(w, field); };
        // An apostrophe is not taken.
        paste(QStringLiteral("一'"));
        QVERIFY2(!text().contains(QLatin1Char('\'')), qPrintable(text()));
        QVERIFY(text().startsWith(QStringLiteral("一")));
        // 10,000 characters stop at 50 bytes (51 with a last double-byte one).
        paste(QString(10000, QChar(0x884C)));
        QVERIFY2(AnsiByteLength(text()) >= 50 && AnsiByteLength(text()) <= 51, qPrintable(text()));
        const QString shown = text();
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QTest::mouseClick(w.Cmd_add, Qt::LeftButton);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(storedBankField(run, field), shown.trimmed());
    }

    // A bank field full to its 50 bytes, selected whole (Ctrl+A) or in part,
    // takes the letter typed over the selection; the bank added stores what
    // the field shows. The bank name is an editable combo whose keys reach
    // the combo.
    void aLetterTypedOverASelectedFullBankFieldReplacesIt_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("select"); // ctrl+a, shift+left (the last character)
        QTest::addColumn<QString>("shown");
        const QString full(25, QChar(0x884C)); // 25 × 行 = 50 bytes
        for (const char *field : {"Txt_mc", "Txt_zh", "Txt_yhbz"}) {
            QTest::addRow("%s ctrl+a", field) << field << "ctrl+a" << "x";
            QTest::addRow("%s the last character", field) << field << "shift+left" << full.left(24) + "x";
        }
    }
    void aLetterTypedOverASelectedFullBankFieldReplacesIt()
    {
        QFETCH(QString, field);
        QFETCH(QString, select);
        QFETCH(QString, shown);
        BalanceWindowRun run;
        F_jz w;
        showWithBankFieldFocused(w, field);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        const QString full(25, QChar(0x884C));
        for (const QChar c : full) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focused(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focused(), &release);
        }
        const auto text = [&] { return bankFieldText(w, field); };
        QTest::keyClicks(focused(), QStringLiteral("y")); // past the 50 bytes
        QCOMPARE(text(), full);
        if (select == QLatin1String("ctrl+a"))
            QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(focused(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClicks(focused(), QStringLiteral("x"));
        QCOMPARE(text(), shown);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QTest::mouseClick(w.Cmd_add, Qt::LeftButton);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(storedBankField(run, field), shown);
    }

    // The bank name's context menu and middle button paste through the
    // same filter.
    void theBankNameMenuAndMiddleButtonPasteFiltered()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        QLineEdit *name = w.Txt_mc->lineEdit();
        w.Txt_mc->setEditText(QString());
        if (QApplication::clipboard()->supportsSelection()) {
            QApplication::clipboard()->setText(QStringLiteral("甲'乙"), QClipboard::Selection);
            QTest::mouseClick(name, Qt::MiddleButton, {}, QPoint(2, name->height() / 2));
            QVERIFY2(!w.Txt_mc->currentText().contains(QLatin1Char('\'')), qPrintable(w.Txt_mc->currentText()));
        }
        w.Txt_mc->setEditText(QString());
        QApplication::clipboard()->setText(QString(200, QLatin1Char('x')));
        bool pasted = false;
        QTimer::singleShot(0, [&] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (QAction *p = PasteActionOf(menu)) {
                p->trigger();
                pasted = true;
            }
            menu->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), name->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(name, &menuEvent);
        QVERIFY(pasted);
        QCOMPARE(w.Txt_mc->currentText(), QString(50, QLatin1Char('x')));
    }

    // A drag inside the field keeps the part the user chose.
    void aDragInTheOpeningAmountKeepsItsSelection()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        QLineEdit *e = w.txt_qcje;
        const int y = e->height() / 2;
        const QPoint from(2, y);
        const QPoint to(e->fontMetrics().horizontalAdvance(QStringLiteral("300")) + 4, y);
        QTest::mousePress(e, Qt::LeftButton, {}, from);
        QTest::mouseMove(e, to);
        QTest::mouseRelease(e, Qt::LeftButton, {}, to);
        QVERIFY(e->hasSelectedText());
        QVERIFY2(e->selectedText() != QStringLiteral("300.00"), qPrintable(e->selectedText()));
    }

    // The fund check's editor opens over the counted amount with the amount
    // selected: typing replaces it and the save stores what was typed.
    void typingIntoTheCountedAmountReplacesIt()
    {
        BalanceWindowRun run;
        F_jz_pd w;
        w.show();
        QApplication::setActiveWindow(&w);
        QTableWidget *grid = w.MSFlexGrid1;
        int cash = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == QStringLiteral("现金"))
                cash = r;
        QVERIFY(cash >= 0);
        QCOMPARE(grid->item(cash, 4)->text(), QStringLiteral("300.00"));
        const QRect cell = grid->visualRect(grid->model()->index(cash, 4));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(focused(), w.Txt_write);
        QTest::keyClicks(focused(), QStringLiteral("100"));
        QCOMPARE(grid->item(cash, 4)->text(), QStringLiteral("100"));
        pressButton(w.Toolbar1, QStringLiteral("ksave"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("盘点完毕!")});
        db::Connection c = run.open();
        QCOMPARE(c.scalar(QStringLiteral("select jcje from qcjz where id=0 and userid=2")).toDouble(), 100.0);
    }

    // A household with ten years of figures: the totals row shows the sums
    // and the 盈亏 figure whole, also when the user had narrowed the columns
    // and after a save makes the sums larger still.
    void largeTotalsShowWhole()
    {
        BalanceWindowRun run;
        {
            db::Connection c = run.open();
            c.execute(QStringLiteral("update qcjz set qcje=12000000.25, jcje=12000000.25 where id=0 and userid=2"));
            c.execute(QStringLiteral("update qcjz set jcje=54024123.45 where id=? and userid=2"), {run.u2.banks[0].id});
        }
        {
            F_jz w;
            w.show();
            QCOMPARE(listRows(w.Lvw_record).last(),
                     QStringLiteral("合计|12001250.75|66024424.20|盈亏:54023173.45"));
            QCOMPARE(cutFigure(w.Lvw_record), QString());
            // The user narrows every column; the widths are kept.
            for (int c = 1; c < 4; ++c)
                w.Lvw_record->setColumnWidth(c, 30);
            w.close();
        }
        F_jz w;
        w.show();
        QApplication::setActiveWindow(&w);
        QCOMPARE(cutFigure(w.Lvw_record), QString());
        clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("现金")));
        w.txt_qcje->selectAll();
        QTest::keyClicks(w.txt_qcje, QStringLiteral("987654321.12"));
        pressButton(w.Toolbar1, QStringLiteral("ksave"));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(listRows(w.Lvw_record).last(),
                 QStringLiteral("合计|987655571.62|1041678745.07|盈亏:54023173.45"));
        QCOMPARE(cutFigure(w.Lvw_record), QString());

        // The read-only list of the same rows.
        F_jz_same_sub readOnly;
        readOnly.show();
        QVERIFY(listRows(readOnly.Lvw_record).last().startsWith(QStringLiteral("合计|987655571.62|")));
        QCOMPARE(cutFigure(readOnly.Lvw_record), QString());
    }

    // The fund check and its history show large amounts whole.
    void fundCheckAmountsShowWhole()
    {
        BalanceWindowRun run;
        const QString now = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("  10:00:00");
        {
            db::Connection c = run.open();
            c.execute(QStringLiteral("update qcjz set qcje=-123456789.12, jcje=987654321.12 where id=0 and userid=2"));
            c.execute(QStringLiteral("insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) "
                                     "values('现金',0,987654321.12,-123456789.12,'',2,?,'')"),
                      {now});
        }
        const auto cut = [](QTableView *grid, const QList<int> &columns) {
            const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                for (int c : columns) {
                    const QString text = grid->model()->index(r, c).data().toString();
                    if (grid->fontMetrics().horizontalAdvance(text) + margin > grid->columnWidth(c))
                        return text;
                }
            }
            return QString();
        };
        F_jz_pd check;
        check.show();
        QCOMPARE(cut(check.MSFlexGrid1, {1, 2, 4}), QString());
        QVERIFY(check.MSFlexGrid1->findItems(QStringLiteral("-123456789.12"), Qt::MatchExactly).size() == 1);
        pdmx history;
        history.show();
        QCOMPARE(history.DataGrid1->model()->rowCount(), 1);
        QCOMPARE(cut(history.DataGrid1, {1, 2, 3, 4}), QString());
        QCOMPARE(history.DataGrid1->model()->index(0, 4).data().toString(), QStringLiteral("1111111110.24"));
    }

    // A bank's detail shows its largest and its most negative amount whole.
    void detailAmountsShowWhole()
    {
        BalanceWindowRun run;
        const fixture::Bank &bank = run.u2.banks[0];
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        {
            db::Connection c = run.open();
            const QString insert = QStringLiteral(
                "insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid) values(?,?,'银行存款',?,?,?,'',2)");
            c.execute(insert, {1, today, bank.id, bank.deposit.id, 987654321.12});
            c.execute(insert, {2, today, bank.id, bank.withdrawal.id, -123456789.12});
            c.execute(insert, {3, today, bank.id, bank.deposit.id, 5});
        }
        F_jz_sub w;
        w.proId = QString::number(bank.id);
        w.Pproject_f_jz_sub = bank.name;
        w.show();
        QTableView *grid = w.DataGrid1;
        const int amount = 2;
        QCOMPARE(grid->model()->headerData(amount, Qt::Horizontal).toString(), QStringLiteral("金额"));
        QCOMPARE(grid->model()->rowCount(), 3);
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        QStringList texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QModelIndex index = grid->model()->index(r, amount);
            const QString text = index.data().toString();
            texts << text;
            const int needed = grid->fontMetrics().horizontalAdvance(text) + margin;
            QVERIFY2(needed <= grid->columnWidth(amount),
                     qPrintable(QStringLiteral("%1: %2 px in %3 px").arg(text).arg(needed).arg(grid->columnWidth(amount))));
        }
        std::sort(texts.begin(), texts.end());
        QCOMPARE(texts, (QStringList{"-123456789.12", "5.00", "987654321.12"}));
    }
};

QTEST_MAIN(AmountInputTest)
#include "test_amount_input.moc"
