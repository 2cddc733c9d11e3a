#include "DayWindowFixture.h"
#include "LockWaits.h"
#include "QueuedInput.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/InputHold.h"
#include "startup/Connections.h"
#include "posting/PostingRules.h"
#include "statistics/f_find.h"
#include "statistics/qvsystem_cmmseach.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QtTest>
#include <optional>

using namespace fixture;

// The combined query from the bookkeeping window with the real dialog: both
// items, the user without entries, a result in the list with its net total,
// cancelling, and a run after the window has gone.
class DayWindowCombinedQueryTest : public QObject {
    Q_OBJECT

    // Queues a run of the dialog that adds one condition and confirms it, or
    // cancels when field is empty.
    static void answer(const QString &field, const QString &op, const QString &value, bool *ran)
    {
        ui::testing::queueModalHandler([=](QDialog *d) {
            *ran = true;
            QCOMPARE(d->objectName(), QStringLiteral("f_find"));
            if (field.isEmpty()) {
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
                return;
            }
            auto *fields = d->findChild<QComboBox *>(QStringLiteral("Comfields"));
            const int i = fields->findText(field);
            fields->setCurrentIndex(i);
            emit fields->activated(i);
            auto *ops = d->findChild<QComboBox *>(QStringLiteral("Comoperator"));
            ops->setCurrentIndex(ops->findText(op));
            d->findChild<QComboBox *>(QStringLiteral("Comvalue"))->setEditText(value);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("add")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("sure")), Qt::LeftButton);
        });
    }

    static void addEntries(DayWindow &d)
    {
        Entry lunch = d.entry(1, QDate(2024, 3, 2), QStringLiteral("expense"), 25.5);
        lunch.remark = QStringLiteral("午饭");
        d.add(lunch);
        Entry pay = d.entry(2, QDate(2024, 3, 1), QStringLiteral("income"), 5000);
        pay.remark = QStringLiteral("工资");
        d.add(pay);
        Entry dinner = d.entry(3, QDate(2024, 3, 3), QStringLiteral("expense"), 120);
        dinner.remark = QStringLiteral("晚饭");
        d.add(dinner);
        Entry hidden = d.entry(4, QDate(2024, 3, 3), QStringLiteral("deposit"), 120);
        hidden.visible = 0;
        d.add(hidden);
        Entry other{5, QStringLiteral("2024-03-04"), d.books->b.leaves.value(QStringLiteral("expense")), 9,
                    QStringLiteral("午饭")};
        other.user = 3;
        d.add(other);
    }

private slots:
    void init()
    {
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        ui::testing::clearModalHandlers();
    }

    void bothItemsNarrowTheList_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("drop-down 按组合条件") << "m_tj";
        QTest::newRow("menu 按组合条件查询") << "m_find_group";
    }
    void bothItemsNarrowTheList()
    {
        QFETCH(QString, item);
        DayWindow d;
        addEntries(d);
        d.open();
        d.get<QLineEdit>("Txt_je")->setText(QStringLiteral("12"));
        d.get<QPlainTextEdit>("Txt_bz")->setPlainText(QStringLiteral("备注"));
        bool ran = false;
        answer(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("支出"), &ran);
        d.action(qPrintable(item))->trigger();
        QVERIFY(ran);
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1}));
        QCOMPARE(d.sum(), posting::DecimalText(-145.5));
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QString());
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QString());
        QVERIFY(shownMessages().isEmpty());

        // Cancelling leaves the list as it was, so does a refused value.
        ran = false;
        answer(QString(), QString(), QString(), &ran);
        d.action(qPrintable(item))->trigger();
        QVERIFY(ran);
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1}));
        ui::testing::queueModalHandler([](QDialog *dlg) {
            dlg->findChild<QComboBox *>(QStringLiteral("Comvalue"))->setEditText(QStringLiteral("0) or (1=1"));
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("add")), Qt::LeftButton);
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("sure")), Qt::LeftButton);
            QCOMPARE(dlg->findChild<QListWidget *>(QStringLiteral("List1"))->count(), 0);
        });
        d.action(qPrintable(item))->trigger();
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1}));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("所选条件错误！")});

        // A remark condition; another user's 午饭 stays out.
        answer(QStringLiteral("备注"), QStringLiteral("包含"), QStringLiteral("饭"), &ran);
        d.action(qPrintable(item))->trigger();
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1}));
        answer(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("100"), &ran);
        d.action(qPrintable(item))->trigger();
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 2}));
        QCOMPARE(d.column(4), (QStringList{QStringLiteral("120.00"), QStringLiteral("5000.00")}));
        QCOMPARE(d.sum(), posting::DecimalText(4880));
    }

    void aUserWithoutEntriesIsToldSo()
    {
        DayWindow d;
        d.open();
        const QList<qlonglong> before = d.listed();
        d.action("m_tj")->trigger();
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, QStringLiteral("用户【甲】无任何收支信息！"));
        QCOMPARE(shownMessages()[0].title, QStringLiteral("温馨提示"));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Information);
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QCOMPARE(d.listed(), before);
    }

    // 按组合条件 while another program holds the set: the reads that feed
    // the dialog wait once, one box says what could not be read and why, and
    // no dialog opens. No query was made: the list, its total, 金额 and 备注
    // stay as they were.
    void anOpeningOnAHeldSetShowsNoDialogAndKeepsTheWindow()
    {
        DayWindow d;
        addEntries(d);
        d.open();
        bool ran = false;
        answer(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("支出"), &ran);
        d.chooseFromDropDown("m_tj");
        QVERIFY(ran);
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1}));
        const QString sum = d.sum();
        d.typeAmount(QStringLiteral("12"));
        d.get<QPlainTextEdit>("Txt_bz")->setPlainText(QStringLiteral("备注"));

        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        ran = false;
        answer(QString(), QString(), QString(), &ran);
        {
            CountedLockWaits waits;
            d.chooseFromDropDown("m_tj");
            QVERIFY2(waits.waitedOnce(), qPrintable(QString::number(waits.slept)));
        }
        other.execute(QStringLiteral("rollback"));
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(QStringLiteral("无法读取组合查询的收支记录！\r\n帐套正被其他程序使用")),
                 qPrintable(shownTexts().first()));
        QVERIFY(!ran);
        QVERIFY(ui::testing::modalsRun().isEmpty());
        ui::testing::clearModalHandlers();
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1}));
        QCOMPARE(d.sum(), sum);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("12"));
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QStringLiteral("备注"));
        QVERIFY(!ui::isBusyPointer());
    }

    // The user has the caret in 金额 and gives 按组合条件; another program
    // holds the set for part of the dialog's opening. A 7 typed while the
    // opening waits is the dialog's, never 金额's after the dialog has
    // closed: the opening's command has ended before the dialog takes input.
    // The dialog opens with the focus on its list of fields, which takes no
    // text, so the 7 is dropped there and chooses no field. Its one wait
    // says nothing; 取消查询 leaves 金额 as it was.
    void keysTypedWhileTheDialogOpensAreTheDialogs()
    {
        ShowBusyPointerWhileWaiting();
        DayWindow d;
        addEntries(d);
        d.open();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        auto *amount = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(amount, Qt::LeftButton);
        QTRY_VERIFY(amount->hasFocus());
        const QString amountBefore = amount->text();

        // The widgets the 7 is handed to, by the window they are in.
        struct KeysSeen : QObject {
            QList<QPointer<QWidget>> windows;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->text() == QLatin1String("7")
                    && o->isWidgetType())
                    windows << static_cast<QWidget *>(o)->window();
                return false;
            }
        } seen;
        qApp->installEventFilter(&seen);

        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        std::optional<CountedLockWaits> waits;
        waits.emplace([&] {
            queueKey(amount, Qt::Key_7, QStringLiteral("7"));
            other.execute(QStringLiteral("rollback")); // the set is free after this wait
        });
        bool inTheDialog = false;
        ui::testing::queueModalHandler([&](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("f_find"));
            QVERIFY(!ui::isBusyPointer());
            auto *fields = dialog->findChild<QComboBox *>(QStringLiteral("Comfields"));
            QTRY_VERIFY(fields->hasFocus());
            const QString field = fields->currentText();
            // The held 7 has had its turn: dropped on the list of fields.
            QTRY_VERIFY(!ui::heldInputWaiting());
            QCoreApplication::processEvents();
            QCOMPARE(fields->currentText(), field);
            inTheDialog = true;
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
        });
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        d.chooseFromDropDown("m_tj");
        QCoreApplication::processEvents();
        waits->stop();
        qApp->removeEventFilter(&seen);

        QVERIFY(inTheDialog);
        QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("f_find")});
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QVERIFY2(waits->waitedOnce(), qPrintable(QString::number(waits->slept)));
        QCOMPARE(amount->text(), amountBefore);
        QVERIFY(!seen.windows.contains(d.w.get()));
        QVERIFY(!ui::isBusyPointer());
    }

    void aRunAfterTheWindowClosedWarns()
    {
        {
            DayWindow d;
            addEntries(d);
            d.open();
            bool ran = false;
            answer(QString(), QString(), QString(), &ran);
            d.action("m_tj")->trigger();
            QVERIFY(ran);
        }
        // The account set's folder is gone; boxes and the dialog still go
        // to the test hooks.
        ui::testing::startRecording();
        ui::testing::clearShown();
        QCOMPARE(qvsystem_cmmseach::SearchConnection(), nullptr);
        bool ran = false;
        answer(QString(), QString(), QString(), &ran);
        qvsystem_cmmseach::RunCombinedQuery();
        QVERIFY(!qvsystem_cmmseach::QueryResult());
        QCOMPARE(ui::testing::shown().value(0).text, QStringLiteral("dll error!\rthe connection object is nothing !"));
        ui::testing::stopRecording();
    }
};

QTEST_MAIN(DayWindowCombinedQueryTest)
#include "test_day_window_combined_query.moc"
