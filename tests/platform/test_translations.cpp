/*
 * Checks that, once the program installs Qt's translations, Qt's own file dialog and the report
 * preview dialog show no English words on their visible buttons, labels, tool tips, toolbar
 * actions or list headers. initTestCase must succeed first, because the later tests depend on the
 * translations it installs. english and englishTexts supply the shared check: any run of two or
 * more Latin letters counts as English. Each test then also looks for known Chinese texts, so a
 * dialog that shows nothing at all cannot pass.
 */
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

// Qt's own dialogs speak Chinese once the program has loaded Qt's Chinese
// translations, though the tests run under an English (C) locale.
class TranslationsTest : public QObject {
    Q_OBJECT

    // An English word: two or more Latin letters in a row.
    static bool english(const QString &text)
    {
        // The pattern is static, so it is compiled once for all calls. A single letter does not
        // count, so the mnemonic N in "(&N)" passes, while "OK" or "Cancel" match.
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        return word.match(text).hasMatch();
    }

    // The visible texts of the widget's buttons and labels, tool tips
    // included, that are in English.
    static QStringList englishTexts(QWidget *top)
    {
        // Each hit is kept together with where it was found, for example "button: Cancel", so one
        // failure message lists every English text at once.
        QStringList found;
        auto check = [&](const QString &where, const QString &text) {
            if (english(text))
                found << where + QStringLiteral(": ") + text;
        };
        // Only widgets visible relative to top are checked, so controls the dialog keeps hidden do
        // not count against it.
        for (QAbstractButton *b : top->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(top))
                continue;
            check(QStringLiteral("button"), b->text());
            check(QStringLiteral("button tip"), b->toolTip());
        }
        for (QLabel *l : top->findChildren<QLabel *>()) {
            if (l->isVisibleTo(top))
                check(QStringLiteral("label"), l->text());
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // On failure, the message shows the folder that was searched for the translation files.
        QVERIFY2(ui::InstallQtTranslations(), qPrintable(ui::QtTranslationsFolder()));
        // Once is enough; a second call changes nothing.
        QVERIFY(ui::InstallQtTranslations());
    }

    void fileDialogsSpeakChinese_data()
    {
        QTest::addColumn<int>("mode");
        // Both accept modes are run, because the open and save dialogs differ in their accept
        // button and in some labels.
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
    }

    void fileDialogsSpeakChinese()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        // One subfolder gives the file list exactly one row, whose Type column is checked at the
        // end of the test.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份")));
        QFileDialog dialog(nullptr, QStringLiteral("选择账套"), dir.path(), QStringLiteral("账套 (*.dll)"));
        // The Qt-drawn dialog is forced, because a native dialog has no Qt widgets for
        // findChildren to reach.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList english = englishTexts(&dialog);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
        // The texts the dialog is known by, as a user reads them.
        QStringList labels;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            labels << l->text();
        // The test accepts either the full translated label with its mnemonic or the core
        // file-name word anywhere in the joined labels, so small wording differences between
        // translation files still pass.
        QVERIFY2(labels.contains(QStringLiteral("文件名称(&N):")) || labels.join(QString()).contains(QStringLiteral("文件名")),
                 qPrintable(labels.join(QLatin1Char('|'))));
        QStringList buttons;
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            buttons << b->text();
        QVERIFY2(buttons.join(QString()).contains(QStringLiteral("取消")), qPrintable(buttons.join(QLatin1Char('|'))));
        // The list's headers and a folder's type.
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel *model = view->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString header = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(!TranslationsTest::english(header), qPrintable(header));
        }
        // QTRY_COMPARE polls because the file system model fills its rows after the dialog shows.
        // The single row expected is the folder created above.
        QTRY_COMPARE(model->rowCount(view->rootIndex()), 1);
        // Column 2 is the Type column of Qt's file system model. A translated folder type shows
        // that the model's own strings are translated as well.
        const QModelIndex folder = model->index(0, 2, view->rootIndex());
        QTRY_COMPARE(model->data(folder).toString(), QStringLiteral("文件夹"));
    }

    void printPreviewSpeaksChinese()
    {
        report::Report r(QStringLiteral("Drp_test"), QStringLiteral("收支汇总表"));
        // A report with one detail section is enough to open the preview with its full toolbar.
        r.addSection(report::kDetail, 300);
        QPrinter printer(QPrinter::HighResolution);
        report::PreviewDialog dialog(r, &printer);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QToolBar *bar = dialog.findChild<QToolBar *>();
        QVERIFY(bar);
        QStringList english;
        int named = 0;
        // Separators have no text and are skipped. named counts the actions with a non-empty text,
        // so the minimum checked below fails if actions lose their names.
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            if (!a->text().isEmpty())
                ++named;
            if (TranslationsTest::english(a->text()) || TranslationsTest::english(a->toolTip()))
                english << a->text() + QStringLiteral(" / ") + a->toolTip();
        }
        // The dialog's own buttons and labels join the same list, so a single failure reports
        // every English text found.
        english << englishTexts(&dialog);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
        // The toolbar has its commands (fit width, zoom, orientation, page
        // set-up, print …), each named.
        QVERIFY(named >= 10);
    }
};

QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
