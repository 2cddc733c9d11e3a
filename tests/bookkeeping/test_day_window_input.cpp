#include "DateTyping.h"
#include "DayWindowFixture.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace fixture;

// The bookkeeping window worked with the mouse and the keyboard alone: the
// entry the panel shows and the entry a change writes, the path after a drag
// across the tree, the bank link box, the way Tab takes through the panel,
// typing over the amount, and the panel's bank controls on screen.
class DayWindowInputTest : public QObject {
    Q_OBJECT

    // A press on the first point, a move to each point after it and the
    // release on the last, on a view's viewport.
    static void drag(QAbstractItemView *view, const QList<QPoint> &points)
    {
        QWidget *vp = view->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, points.first());
        for (int i = 1; i < points.size(); ++i)
            QTest::mouseMove(vp, points[i]);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, points.last());
    }
    static QPoint centre(QTreeWidget *tree, QTreeWidgetItem *node)
    {
        tree->scrollToItem(node);
        return tree->visualItemRect(node).center();
    }
    static void click(QTreeWidget *tree, QTreeWidgetItem *node) { drag(tree, {centre(tree, node)}); }
    static void clickRow(const DayWindow &d, int row) { drag(d.list(), {d.rowCentre(row)}); }


    // Every control of the panel shown whole, inside the panel, and the bank
    // box clear of its neighbours; the tree and the list below the panel.
    static void panelFits(const DayWindow &d)
    {
        auto *chk = d.get<QCheckBox>("Chk_yh");
        QWidget *panel = d.get<QWidget>("Frm_yh")->parentWidget();
        const QRect panelRect = panel->rect();
        for (const char *name : {"Frm_yh", "Cmb_yh", "Opt_put", "Opt_get", "Chk_yh", "Txt_je", "Txt_bz", "DTPicker1",
                                 "Lbl_week", "Lbl_sum", "Toolbar1", "Txt_jsb"}) {
            QWidget *w = d.get<QWidget>(name);
            QVERIFY2(w->isVisible(), name);
            const QSize min = w->minimumSizeHint();
            QVERIFY2(w->height() > 0 && w->height() >= min.height() && w->width() >= min.width(),
                     qPrintable(QStringLiteral("%1 %2x%3 < %4x%5")
                                    .arg(QLatin1String(name))
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(min.width())
                                    .arg(min.height())));
            const QRect inPanel(w->mapTo(panel, QPoint(0, 0)), w->size());
            QVERIFY2(panelRect.contains(inPanel), name);
            const QRect inParent(w->pos(), w->size());
            QVERIFY2(w->parentWidget()->rect().contains(inParent), name);
        }
        // The bank box, the amount and the remark do not overlap.
        const QRect bank = d.get<QWidget>("Frm_yh")->geometry();
        QVERIFY(!bank.intersects(d.get<QWidget>("Txt_bz")->geometry()));
        QVERIFY(!bank.intersects(chk->geometry()));
        QVERIFY(!d.get<QWidget>("Opt_put")->geometry().intersects(d.get<QWidget>("Cmb_yh")->geometry()));
        // The tree and the list start below the panel and stay inside the window.
        for (const char *name : {"Tvw_km", "Lvw_record"}) {
            QWidget *w = d.get<QWidget>(name);
            QVERIFY2(w->y() >= panel->geometry().bottom(), name);
            QVERIFY2(w->height() > 0 && w->geometry().bottom() <= d.w->height(), name);
        }
    }

    static QToolButton *button(const DayWindow &d, const char *action)
    {
        return qobject_cast<QToolButton *>(d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(action)));
    }
    static void press(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    static QVariantList entryRow(db::Connection &c, qlonglong num)
    {
        const db::Recordset rs = c.query(
            QStringLiteral("select je,bz,cw_date,inorout,subid,ifnull(glyh,''),ifnull(glyh_dir,'') from inandout "
                           "where num=?"),
            {num});
        return rs.RecordCount() ? rs.rows().first() : QVariantList();
    }

    // Two entries: row 0 income 500 unlinked on 2024-03-01, row 1 a linked
    // expense of 50 on 2024-03-02 (全部 lists oldest first).
    static void addTwo(DayWindow &d)
    {
        Entry a = d.entry(1, QDate(2024, 3, 2), QStringLiteral("expense"), 50);
        a.remark = QStringLiteral("午饭");
        a.bank = d.books->a.banks[0].name;
        a.direction = QStringLiteral("-");
        d.add(a);
        Entry b = d.entry(2, QDate(2024, 3, 1), QStringLiteral("income"), 500);
        b.remark = QStringLiteral("三月工资");
        d.add(b);
    }

private slots:
    void init() { ui::testing::clearShown(); }

    // Click A, click B: B alone is selected and the panel shows B; 保存修改
    // changes B with what the panel shows and leaves A as it was.
    void theClickedEntryIsTheOneChanged()
    {
        DayWindow d;
        addTwo(d);
        d.open();
        d.action("m_all")->trigger();
        QCOMPARE(d.listed(), (QList<qlonglong>{2, 1}));
        const QVariantList before = entryRow(d.conn, 1);
        clickRow(d, 1);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("50.00"));
        clickRow(d, 0);
        QCOMPARE(d.selectedRows(), QList<int>{0});
        QCOMPARE(d.list()->currentIndex().row(), 0);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("500.00"));
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QStringLiteral("三月工资"));
        QCOMPARE(d.get<QDateEdit>("DTPicker1")->date(), QDate(2024, 3, 1));
        QVERIFY(!d.get<QCheckBox>("Chk_yh")->isChecked());
        QCOMPARE(d.pathTexts().last(), QStringLiteral("工资"));

        // Type a new amount over the old one and save.
        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(je, Qt::LeftButton, {}, QPoint(4, je->height() / 2));
        QTest::keyClicks(je, QStringLiteral("600"));
        ui::testing::clearShown();
        press(button(d, "kedit"));
        QCOMPARE(shownTexts().last(), QStringLiteral("修改成功！"));
        QCOMPARE(entryRow(d.conn, 2), (QVariantList{600.0, QStringLiteral("三月工资"), QStringLiteral("2024-03-01"),
                                                    QStringLiteral("收入"), d.books->a.leaves.value(QStringLiteral("income")).id,
                                                    QString(), QString()}));
        QCOMPARE(entryRow(d.conn, 1), before);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 2); // no counter-entry
        QCOMPARE(d.row(0).text(4), QStringLiteral("600"));
        QCOMPARE(d.row(1).text(4), QStringLiteral("50.00"));
    }

    // The same when the first entry was loaded by the opening and the second
    // is reached by a click, and when a click goes back to the first.
    void everyClickLoadsTheRowUnderTheMouse()
    {
        DayWindow d;
        addTwo(d);
        d.open();
        d.action("m_all")->trigger();
        for (int i : {1, 0, 1, 1, 0}) {
            clickRow(d, i);
            QCOMPARE(d.selectedRows(), QList<int>{i});
            QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), i ? QStringLiteral("50.00") : QStringLiteral("500.00"));
            QCOMPARE(d.get<QCheckBox>("Chk_yh")->isChecked(), i == 1);
        }
    }

    // A press on one entry, a move and the release on another: the entry
    // selected at the end is the one shown.
    void aDragAcrossTheListLoadsWhereItEnds()
    {
        DayWindow d;
        addTwo(d);
        d.open();
        d.action("m_all")->trigger();
        drag(d.list(), {d.rowCentre(1), d.rowCentre(0)});
        QCOMPARE(d.selectedRows(), QList<int>{0});
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("500.00"));
    }

    void aDoubleClickShowsTheEntryUnderTheMouse()
    {
        DayWindow d;
        addTwo(d);
        d.open();
        d.action("m_all")->trigger();
        clickRow(d, 1);
        ui::testing::clearShown();
        // A double click as the window system sends it: press, release,
        // the second press as a double click, release.
        const QPoint at = d.rowCentre(0);
        QTest::mouseClick(d.list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(d.list()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY2(shownTexts().value(0).startsWith(QStringLiteral("日期:2024-03-01\r\n支出/收入:收入\r\n")),
                 qPrintable(shownTexts().value(0)));
        QVERIFY(shownTexts().value(0).contains(QStringLiteral("金额:500.00")));
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("500.00"));
    }

    // Press on one node, move, release on another: the path and the posting
    // follow the node that ends up selected.
    void aDragAcrossTheTreePostsOnTheNodeWhereItEnds_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("kind");
        QTest::newRow("收入 to 支出") << "income" << "expense" << "支出";
        QTest::newRow("支出 to 收入") << "expense" << "income" << "收入";
        QTest::newRow("支出 to 收入 and back") << "expense:income" << "expense" << "支出";
    }
    void aDragAcrossTheTreePostsOnTheNodeWhereItEnds()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, kind);
        DayWindow d;
        d.open();
        d.w->resize(1000, 2000); // every node on screen
        QList<QPoint> way;
        for (const QString &k : from.split(QLatin1Char(':')))
            way << centre(d.tree(), d.node(d.books->a.leaves.value(k).id));
        const Node target = d.books->a.leaves.value(to);
        way << centre(d.tree(), d.node(target.id));
        drag(d.tree(), way);
        QCOMPARE(d.tree()->selectedItems(), QList<QTreeWidgetItem *>{d.node(target.id)});
        QCOMPARE(d.pathTexts().first(), kind);
        QCOMPARE(d.pathTexts().last(), target.text);

        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(je, Qt::LeftButton);
        QTest::keyClicks(je, QStringLiteral("10"));
        press(button(d, "kadd"));
        const db::Recordset rs =
            d.conn.query(QStringLiteral("select inorout,subid,parentid,je from inandout where userid=2"));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0, 0).toString(), kind);
        QCOMPARE(rs.value(0, 1).toLongLong(), target.id);
        QCOMPARE(rs.value(0, 2).toLongLong(), target.parentId);
        QCOMPARE(rs.value(0, 3).toDouble(), 10.0);
    }

    // The keyboard moves the path along with the selected node.
    void arrowKeysInTheTreeMoveThePath()
    {
        DayWindow d;
        d.open();
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        click(d.tree(), d.node(income.id));
        QTest::keyClick(d.tree(), Qt::Key_Up);
        QTreeWidgetItem *now = d.tree()->currentItem();
        QVERIFY(now && now != d.node(income.id));
        QCOMPARE(d.tree()->selectedItems(), QList<QTreeWidgetItem *>{now});
        QCOMPARE(d.pathTexts().last(), now->text(0));
    }

    // With only a top-level category in the path the warning comes after the
    // click, which toggles the box.
    void theBankBoxTogglesAfterTheWarning()
    {
        DayWindow d;
        d.open();
        click(d.tree(), d.tree()->topLevelItem(0));
        QCOMPARE(d.pathTexts().size(), 1);
        auto *chk = d.get<QCheckBox>("Chk_yh");
        QList<bool> checkedWhenShown;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            checkedWhenShown << chk->isChecked() << chk->isDown();
            return ui::Answer::Ok;
        });
        ui::testing::clearShown();
        const QPoint at(5, chk->height() / 2);
        QTest::mousePress(chk, Qt::LeftButton, {}, at);
        QVERIFY(shownTexts().isEmpty()); // nothing opens inside the press
        QTest::mouseRelease(chk, Qt::LeftButton, {}, at);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择与银行建立关联的科目！")});
        QCOMPARE(checkedWhenShown, (QList<bool>{true, false}));
        QVERIFY(chk->isChecked());
        QVERIFY(d.get<QWidget>("Frm_yh")->isEnabled());
        // The next click unchecks it, again after the warning.
        QTest::mouseClick(chk, Qt::LeftButton, {}, at);
        QCOMPARE(shownTexts().size(), 2);
        QVERIFY(!chk->isChecked());
    }

    // Tab: date, amount, remark, bank link, bank, direction, 确定增加.
    void tabTakesThroughThePanel_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("without the bank") << false;
        QTest::newRow("with the bank") << true;
    }
    void tabTakesThroughThePanel()
    {
        QFETCH(bool, linked);
        DayWindow d;
        d.open();
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        click(d.tree(), d.node(expense.id));
        auto *chk = d.get<QCheckBox>("Chk_yh");
        if (linked) // the mouse sets the direction of the category as it ticks the box
            QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        // A click on the day, the date's last part: Tab leaves the date.
        auto *picker = d.get<QDateEdit>("DTPicker1");
        datetyping::clickPart(picker, 2);
        QCOMPARE(QApplication::focusWidget(), picker);
        const QDate day = picker->date();
        QStringList way;
        auto tab = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            way << QApplication::focusWidget()->objectName();
        };
        tab();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        tab();
        typeText(QApplication::focusWidget(), QStringLiteral("买菜"));
        tab();
        QStringList expected{QStringLiteral("Txt_je"), QStringLiteral("Txt_bz"), QStringLiteral("Chk_yh")};
        if (linked) {
            // The bank; the direction is set by the category and its buttons
            // take no focus.
            tab();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            expected << QStringLiteral("Cmb_yh");
        }
        QCOMPARE(way, expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *add = button(d, "kadd");
        QCOMPARE(QApplication::focusWidget(), add);
        QCOMPARE(chk->isChecked(), linked);
        QCOMPARE(picker->date(), day);
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QStringLiteral("买菜"));
        QTest::keyClick(add, Qt::Key_Space);
        const db::Recordset rs = d.conn.query(QStringLiteral("select je,bz,glyh from inandout where userid=2 and "
                                                             "glJLID is null"));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0, 0).toDouble(), 12.0);
        QCOMPARE(rs.value(0, 1).toString(), QStringLiteral("买菜")); // no tab character
        QCOMPARE(rs.value(0, 2).toString().trimmed(), linked ? d.books->a.banks[0].name : QString());
    }

    // "0.00" in the amount, the focus comes by a click (at its start or its
    // end) or by Tab, 150 typed: the amount is 150 and 150 is posted.
    void typingReplacesTheAmount_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click at the start") << "start";
        QTest::newRow("click at the end") << "end";
        QTest::newRow("tab") << "tab";
    }
    void typingReplacesTheAmount()
    {
        QFETCH(QString, how);
        DayWindow d;
        d.open();
        click(d.tree(), d.node(d.books->a.leaves.value(QStringLiteral("expense")).id));
        auto *je = d.get<QLineEdit>("Txt_je");
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        QTest::mouseClick(je, Qt::LeftButton);
        QTest::mouseClick(bz->viewport(), Qt::LeftButton);
        QCOMPARE(je->text(), QStringLiteral("0.00")); // leaving an empty amount
        if (how == QLatin1String("tab")) {
            auto *picker = d.get<QDateEdit>("DTPicker1");
            datetyping::clickPart(picker, 2); // the day, the date's last part
            QTest::keyClick(picker, Qt::Key_Tab);
        } else {
            const int x = how == QLatin1String("start") ? 3 : je->width() - 3;
            QTest::mouseClick(je, Qt::LeftButton, {}, QPoint(x, je->height() / 2));
        }
        QCOMPARE(QApplication::focusWidget(), je);
        QTest::keyClicks(je, QStringLiteral("150"));
        QCOMPARE(je->text(), QStringLiteral("150"));
        press(button(d, "kadd"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout where userid=2 and glJLID is null")).toDouble(),
                 150.0);
    }

    // 备注 and the day's note hold 50 bytes. Full and selected whole (Ctrl+A,
    // a drag across the text) or in part, the letter typed replaces the
    // selection; what the field then shows is what 确定增加 posts or the
    // note's button saves.
    void aLetterTypedOverTheSelectedFullTextReplacesIt_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("select"); // ctrl+a, drag, shift+left (the last character)
        QTest::addColumn<QString>("shown");
        const QString full(25, QChar(0x73B0)); // 25 × 现 = 50 bytes
        for (const char *field : {"Txt_bz", "Txt_jsb"}) {
            QTest::addRow("%s ctrl+a", field) << field << "ctrl+a" << "x";
            QTest::addRow("%s drag", field) << field << "drag" << "x";
            QTest::addRow("%s the last character", field) << field << "shift+left" << full.left(24) + "x";
        }
    }
    void aLetterTypedOverTheSelectedFullTextReplacesIt()
    {
        QFETCH(QString, field);
        QFETCH(QString, select);
        QFETCH(QString, shown);
        DayWindow d;
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        click(d.tree(), d.node(d.books->a.leaves.value(QStringLiteral("expense")).id));
        auto *box = d.get<QPlainTextEdit>(field.toLatin1().constData());
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), box);
        const QString full(25, QChar(0x73B0));
        typeText(QApplication::focusWidget(), full);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y")); // past the 50 bytes
        QCOMPARE(box->toPlainText(), full);
        if (select == QLatin1String("ctrl+a")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        } else if (select == QLatin1String("drag")) {
            // From after the last character to before the first, the text
            // wrapped over lines.
            const QPoint from = box->cursorRect().center() + QPoint(2, 0);
            const QPoint to = box->cursorRect(QTextCursor(box->document())).topLeft() + QPoint(0, 1);
            QTest::mousePress(box->viewport(), Qt::LeftButton, {}, from);
            QTest::mouseMove(box->viewport(), (from + to) / 2);
            QTest::mouseMove(box->viewport(), to);
            QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, to);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        }
        QCOMPARE(box->textCursor().selectedText().size(), select == QLatin1String("shift+left") ? 1 : 25);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(box->toPlainText(), shown);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        if (field == QLatin1String("Txt_bz")) {
            auto *je = d.get<QLineEdit>("Txt_je");
            QTest::mouseClick(je, Qt::LeftButton);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
            press(button(d, "kadd"));
            QCOMPARE(d.conn.scalar(QStringLiteral("select bz from inandout where userid=2 and glJLID is null")).toString(),
                     shown);
        } else {
            QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
            QCOMPARE(d.conn.scalar(QStringLiteral("select bz from usernote where userid=2 and dt='2024-03-15'")).toString(),
                     shown);
        }
    }

    // A character typed with Alt held (Ctrl+Alt is AltGr on some keyboards)
    // enters a field as any typed one does, so the field's filter judges it
    // as well: nine digits in 金额 take no tenth, 50 bytes in 备注 take no
    // more, an apostrophe is refused with its message. 确定增加 then posts
    // what the fields show.
    void aKeyTypedWithAltHeldIsJudgedAsAnyOther_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt") << int(Qt::AltModifier);
        QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Alt+Shift") << int(Qt::AltModifier | Qt::ShiftModifier);
    }
    void aKeyTypedWithAltHeldIsJudgedAsAnyOther()
    {
        QFETCH(int, modifiers);
        const auto held = Qt::KeyboardModifiers(modifiers);
        DayWindow d;
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        click(d.tree(), d.node(d.books->a.leaves.value(QStringLiteral("expense")).id));
        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(je, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123456789"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5, held);
        QCOMPARE(je->text(), QStringLiteral("123456789"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period, held);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, held);
        QCOMPARE(je->text(), QStringLiteral("123456789.2"));
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        QTest::mouseClick(bz->viewport(), Qt::LeftButton);
        const QString full(25, QChar(0x73B0)); // 25 × 现 = 50 bytes
        typeText(QApplication::focusWidget(), full);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7, held);
        QCOMPARE(bz->toPlainText(), full);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Apostrophe, held);
        QCOMPARE(bz->toPlainText(), full);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("'---非法字符 ！")});
        press(button(d, "kadd"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout where userid=2 and glJLID is null")).toDouble(),
                 123456789.2);
        QCOMPARE(d.conn.scalar(QStringLiteral("select bz from inandout where userid=2 and glJLID is null")).toString(),
                 full);
    }

    // The bank frame and its controls are on screen with the room they need,
    // inside the panel, above the tree and the list.
    void theBankControlsAreVisible_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QSize();
        QTest::newRow("1280x900") << QSize(1280, 900);
        QTest::newRow("1000x700") << QSize(1000, 700);
    }
    // On every day of the week: the weekday shown beside the date is no
    // wider on one day than on another (in English, Wednesday is the
    // longest), and the panel never squeezes the bank box for it.
    void theBankControlsAreVisible()
    {
        QFETCH(QSize, size);
        DayWindow d;
        d.w = std::make_unique<FrmDayAcount>();
        if (size.isValid())
            d.w->resize(size);
        d.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        auto *chk = d.get<QCheckBox>("Chk_yh");
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(QDate(2026, 12, 13));
        for (int day = 14; day <= 20; ++day) {
            datetyping::clickPart(picker, 2);
            QTest::keyClicks(QApplication::focusWidget(), QString::number(day));
            QCOMPARE(picker->date(), QDate(2026, 12, day));
            QCOMPARE(d.get<QLabel>("Lbl_week")->text(), QLocale::system().dayName(picker->date().dayOfWeek()));
            panelFits(d);
            if (QTest::currentTestFailed())
                return;
        }
    }

};

QTEST_MAIN(DayWindowInputTest)
#include "test_day_window_input.moc"
