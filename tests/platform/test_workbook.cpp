/*
 * Tests the workbook export. Rows from a source are written to an xlsx file, which is then read
 * back with output::readSheet to check its cells, styles, column widths and page header and
 * footer, along with any request to the desktop layer to open the file. init gives each test a
 * fresh temporary folder and a RecordedWorkbooks bound to its path, and the default exports land
 * in that folder. The outcome's status separates written, opened, not opened, failed and too many
 * records, and the failure tests check that neither a file nor a desktop request is left behind.
 */
#include "OutputFiles.h"
#include "platform/db/ForwardReader.h"
#include "platform/desktop/Desktop.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The workbook layer: the written file is unzipped and its sheet, styles,
// widths and page codes read back.
class WorkbookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // It lives for a single test: init creates it with the temporary folder's path and cleanup
    // resets it.
    std::unique_ptr<output::RecordedWorkbooks> m_recorded;

    // A source that yields rows of one empty cell and then fails or ends.
    class CountingRows : public workbook::RowSource {
    public:
        // The source yields count rows, then throws if failAtEnd is set and otherwise ends. Every
        // cell is empty, with empty text and the value 0.
        CountingRows(qint64 count, bool failAtEnd) : m_count(count), m_fail(failAtEnd) {}
        bool next() override
        {
            // The post-increment makes the first count calls return true. For example, count 2
            // gives true, true, and then the throw or false.
            if (m_pos++ < m_count)
                return true;
            if (m_fail)
                throw std::runtime_error("数据源读取失败");
            return false;
        }
        workbook::CellKind kind(int) const override { return workbook::CellKind::Empty; }
        QByteArray text(int) const override { return {}; }
        double number(int) const override { return 0; }

    private:
        qint64 m_count;
        bool m_fail;
        qint64 m_pos = 0;
    };

    QStringList filesInFolder() const { return QDir(m_dir->path()).entryList(QDir::Files); }

    // Every cell of (1,1)..(rows,cols) exists with thin borders; no other
    // cell exists.
    static void checkGrid(const output::Sheet &sheet, int rows, int cols)
    {
        // The cell count must equal rows times columns, so a cell outside the grid fails the
        // check. A 4 by 4 sheet, for example, must have exactly 16 cells.
        QCOMPARE(sheet.cells.size(), rows * cols);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                const QString ref = output::cellRef(r, c);
                QVERIFY2(sheet.cells.contains(ref), qPrintable(ref));
                QVERIFY2(sheet.styleOf(ref).thinBorders, qPrintable(ref));
                // Only the header row is bold and uses the header font.
                QCOMPARE(sheet.styleOf(ref).bold, r == 1);
                if (r == 1)
                    QCOMPARE(sheet.styleOf(ref).font, QStringLiteral("黑体"));
            }
        // The dimension runs from A1 to the last cell of the grid, for example A1:D4 for 4 rows
        // and 4 columns.
        QCOMPARE(sheet.dimension, QStringLiteral("A1:") + output::cellRef(rows, cols));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_recorded = std::make_unique<output::RecordedWorkbooks>(m_dir->path());
    }
    void cleanup() { m_recorded.reset(); }

    void layoutCellsAndPageCodes()
    {
        const QStringList columns = {QStringLiteral("日期"), QStringLiteral("收入或支出"), QStringLiteral("金额"),
                                     QStringLiteral("备注")};
        // The rows mix a double, a negative 64-bit integer, a null value, an empty string and a
        // text with an ampersand.
        const QVector<QVariantList> rows = {
            {QStringLiteral("2024-03-01"), QStringLiteral("收入"), 1234.5, QStringLiteral("工资 & 奖金")},
            {QStringLiteral("2024-03-02"), QStringLiteral("支出"), qlonglong(-7), QVariant()},
            {QStringLiteral("2024-03-03"), QStringLiteral("支出"), 0.25, QString(QLatin1String(""))},
        };
        workbook::VariantRows src(rows);
        // exportRows writes the file and then asks the desktop to open it. The title's ampersand
        // must come back doubled in the header, because & starts a header code there.
        const workbook::Outcome out = workbook::exportRows(columns, src, QStringLiteral("日期：从 A&B 到 C"));
        QCOMPARE(int(out.status), int(workbook::Status::Opened));
        QCOMPARE(out.records, 3);
        QCOMPARE(QFileInfo(out.path).absolutePath(), QFileInfo(m_dir->path()).absoluteFilePath());
        // The name is the export prefix, eight date digits and six time digits, with an optional
        // numeric suffix so that exports in the same second get different files.
        QVERIFY2(QRegularExpression(QStringLiteral("^导出_\\d{8}_\\d{6}(_\\d+)?\\.xlsx$"))
                     .match(QFileInfo(out.path).fileName()).hasMatch(),
                 qPrintable(out.path));
        QCOMPARE(desktop::testing::requests().size(), 1);
        QCOMPARE(desktop::testing::requests()[0].kind, QStringLiteral("document"));
        QCOMPARE(desktop::testing::requests()[0].target, out.path);

        const output::Sheet sheet = output::readSheet(out.path);
        QCOMPARE(sheet.name, QStringLiteral("sheet1"));
        checkGrid(sheet, 4, 4);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(sheet.cells[output::cellRef(1, c + 1)].value, columns[c]);
            QCOMPARE(sheet.cells[output::cellRef(1, c + 1)].type, QStringLiteral("inlineStr"));
        }
        QCOMPARE(sheet.cells["B2"].value, QStringLiteral("收入"));
        // Numbers are written without a cell type, while texts are written inline.
        QCOMPARE(sheet.cells["C2"].type, QString());
        QCOMPARE(sheet.cells["C2"].value.toDouble(), 1234.5);
        QCOMPARE(sheet.cells["C3"].value.toDouble(), -7.0);
        QCOMPARE(sheet.cells["D2"].value, QStringLiteral("工资 & 奖金"));
        // An empty value is a bordered cell without content.
        QCOMPARE(sheet.cells["D3"].value, QString());
        QCOMPARE(sheet.cells["D3"].type, QString());

        // Widths: the widest text plus 2, a Chinese character counting 2.
        QCOMPARE(int(sheet.widths[1]), 12); // "2024-03-01"
        // Five Chinese characters count 10, and adding 2 gives 12.
        QCOMPARE(int(sheet.widths[2]), 12); // "收入或支出"
        // "1234.5" is 6 wide, against 4 for the two-character header, so 6 plus 2 gives 8.
        QCOMPARE(int(sheet.widths[3]), 8);  // "1234.5" against "金额"
        // Four Chinese characters at 2 each plus three single-width characters make 11, and adding
        // 2 gives 13.
        QCOMPARE(int(sheet.widths[4]), 13); // "工资 & 奖金"

        // The header centres the title after a font code. The footer places three texts at left,
        // centre and right, and the right one holds the page number &P and the page count &N.
        QCOMPARE(sheet.header, QStringLiteral("&C&\"楷体_GB2312,常规\"日期：从 A&&B 到 C"));
        QCOMPARE(sheet.footer, QStringLiteral("&L&\"楷体_GB2312,常规\"&10制表人：&C&\"楷体_GB2312,常规\"&10制表日期："
                                              "&R&\"楷体_GB2312,常规\"&10第&P页 共&N页"));
    }

    void oneRecordAndNoRecords_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("one record") << 1;
        QTest::newRow("no records") << 0;
    }
    void oneRecordAndNoRecords()
    {
        QFETCH(int, records);
        QVector<QVariantList> rows;
        for (int i = 0; i < records; ++i)
            rows.append({QStringLiteral("a"), 1.0});
        workbook::VariantRows src(rows);
        const workbook::Outcome out = workbook::exportRows({QStringLiteral("x"), QStringLiteral("y")}, src, QString());
        QCOMPARE(int(out.status), int(workbook::Status::Opened));
        const output::Sheet sheet = output::readSheet(out.path);
        // With no records the sheet still has its bordered header row, and one record gives 2
        // rows.
        checkGrid(sheet, records + 1, 2);
        // An empty title leaves only the font code in the centre header.
        QCOMPARE(sheet.header, QStringLiteral("&C&\"楷体_GB2312,常规\""));
    }

    void widthsAreCappedAt255()
    {
        // 300 Latin letters are 300 wide and 200 Chinese characters are 400 wide, so both exceed
        // the cap and the column width is 255.
        const QVector<QVariantList> rows = {{QString(300, QLatin1Char('w'))}, {QString(200, QChar(0x4E2D))}};
        workbook::VariantRows src(rows);
        const auto out = workbook::exportRows({QStringLiteral("n")}, src, QString());
        QCOMPARE(int(output::readSheet(out.path).widths[1]), 255);
    }

    void displayWidths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // Latin letters, digits and blanks count 1 each, while Chinese characters and full-width
        // forms count 2. So "A股：12" is 1+2+2+1+1 = 7.
        QTest::newRow("ascii") << "abc 12" << 6;
        QTest::newRow("chinese") << "收入" << 4;
        QTest::newRow("full-width forms") << "（１）" << 6;
        QTest::newRow("mixed") << "A股：12" << 7;
        // The input is UTF-8 and widths are counted per character, so "café" is 5 bytes but only 4
        // wide.
        QTest::newRow("accented") << "café" << 4;
        QTest::newRow("empty") << "" << 0;
    }
    void displayWidths()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(workbook::displayWidth(text.toUtf8()), width);
    }

    // A folder that cannot take a file (here: one below a plain file, which
    // refuses even the super user).
    void unwritableFolderLeavesNothing()
    {
        const QString blocker = m_dir->path() + QStringLiteral("/blocker");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = blocker + QStringLiteral("/sub");
        workbook::setOutputFolder(folder);
        const QVector<QVariantList> rows = {{QStringLiteral("a")}};
        workbook::VariantRows src(rows);
        const auto out = workbook::exportRows({QStringLiteral("n")}, src, QString());
        QCOMPARE(int(out.status), int(workbook::Status::Failed));
        // The failure cause names the folder with native separators.
        QVERIFY2(out.cause.contains(QDir::toNativeSeparators(folder)), qPrintable(out.cause));
        // The blocker file is the only file left in the temporary folder.
        QCOMPARE(filesInFolder(), QStringList{QStringLiteral("blocker")});
        QVERIFY(desktop::testing::requests().isEmpty());
    }

    void failingOpenerKeepsTheFile()
    {
        // The desktop is made to refuse opening. The export then reports NotOpened but keeps the
        // written file, whose content is checked below.
        desktop::testing::setAnswer(false);
        const QVector<QVariantList> rows = {{QStringLiteral("a")}};
        workbook::VariantRows src(rows);
        const auto out = workbook::exportRows({QStringLiteral("n")}, src, QString());
        QCOMPARE(int(out.status), int(workbook::Status::NotOpened));
        QVERIFY(QFileInfo::exists(out.path));
        QCOMPARE(output::readSheet(out.path).cells["A2"].value, QStringLiteral("a"));
    }

    void twoExportsInOneSecondGetTwoFiles()
    {
        const QVector<QVariantList> rows = {{QStringLiteral("a")}};
        workbook::VariantRows first(rows), second(rows);
        const auto a = workbook::exportRows({QStringLiteral("n")}, first, QString());
        const auto b = workbook::exportRows({QStringLiteral("n")}, second, QString());
        // Two exports in the same second must land in different files, as the optional suffix in
        // the name pattern allows.
        QVERIFY(a.path != b.path);
        QCOMPARE(filesInFolder().size(), 2);
    }

    // Writing first and opening afterwards: nothing reaches the desktop until
    // the caller opens the workbook.
    void writeThenOpen()
    {
        const QVector<QVariantList> rows = {{QStringLiteral("a")}};
        workbook::VariantRows src(rows);
        // writeNewWorkbook only writes the file. openWorkbook then hands it to the desktop and
        // updates the outcome's status in place.
        workbook::Outcome out = workbook::writeNewWorkbook({QStringLiteral("n")}, src, QString());
        QCOMPARE(int(out.status), int(workbook::Status::Written));
        QVERIFY(QFileInfo::exists(out.path));
        QVERIFY(desktop::testing::requests().isEmpty());
        workbook::openWorkbook(out);
        QCOMPARE(int(out.status), int(workbook::Status::Opened));
        QCOMPARE(desktop::testing::requests().size(), 1);
        // A failed outcome is never handed to the desktop.
        workbook::Outcome failed;
        failed.status = workbook::Status::Failed;
        workbook::openWorkbook(failed);
        QCOMPARE(int(failed.status), int(workbook::Status::Failed));
        QCOMPARE(desktop::testing::requests().size(), 1);
    }

    void failingSourceLeavesNothing()
    {
        CountingRows src(10, true);
        // The source throws after ten rows. The exception's message becomes the cause, and no file
        // stays in the folder.
        const auto out = workbook::exportRows({QStringLiteral("n")}, src, QString());
        QCOMPARE(int(out.status), int(workbook::Status::Failed));
        QCOMPARE(out.cause, QStringLiteral("数据源读取失败"));
        QVERIFY(filesInFolder().isEmpty());
        QVERIFY(desktop::testing::requests().isEmpty());
    }

    // A source that turns out longer than a sheet is stopped at the first
    // record too many, and nothing is left.
    void tooManyRecordsLeaveNothing()
    {
        // kMaxRecords plus one rows is one record more than a sheet may take.
        CountingRows src(workbook::kMaxRecords + 1, false);
        const auto out = workbook::exportRows({QStringLiteral("n")}, src, QString());
        QCOMPARE(int(out.status), int(workbook::Status::TooManyRecords));
        QVERIFY(filesInFolder().isEmpty());
        QVERIFY(desktop::testing::requests().isEmpty());
    }

    // Rows straight from a database reader: numbers stay numbers, NULLs are
    // empty cells, texts (also numeric-looking texts) stay texts.
    void readerRows()
    {
        const QString path = m_dir->path() + QStringLiteral("/r.db");
        db::Connection c;
        c.create(path, QStringLiteral("pw"));
        c.executeScript(QStringLiteral("create table t(a text, b real, c integer);"));
        // "12.50" looks like a number but must stay text. The real and integer columns each hold
        // one number and one NULL.
        c.execute(QStringLiteral("insert into t values(?,?,?)"), {QStringLiteral("12.50"), 2.5, QVariant()});
        c.execute(QStringLiteral("insert into t values(?,?,?)"), {QStringLiteral("x'y"), QVariant(), 7});
        // The column alias becomes the header text, and the bound parameter matches neither row,
        // so both rows are read.
        db::ForwardReader reader(c, QStringLiteral("select a as 甲, b, c from t where a<>? order by rowid"),
                                 {QStringLiteral("none")});
        workbook::ReaderRows src(reader);
        const auto out = workbook::writeWorkbook(m_dir->path() + QStringLiteral("/r.xlsx"), reader.columns(), src,
                                                 QString());
        QCOMPARE(int(out.status), int(workbook::Status::Written));
        const output::Sheet s = output::readSheet(out.path);
        // The sheet has 3 rows, the header and two records, and 3 columns.
        checkGrid(s, 3, 3);
        QCOMPARE(s.cells["A1"].value, QStringLiteral("甲"));
        QCOMPARE(s.cells["A2"].type, QStringLiteral("inlineStr"));
        QCOMPARE(s.cells["A2"].value, QStringLiteral("12.50"));
        QCOMPARE(s.cells["B2"].value.toDouble(), 2.5);
        QCOMPARE(s.cells["C2"].value, QString());
        QCOMPARE(s.cells["A3"].value, QStringLiteral("x'y"));
        // The integer 7 reads back as the value text "7".
        QCOMPARE(s.cells["C3"].value, QStringLiteral("7"));
    }

    void amountTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // Only plain decimals count as amounts, with an optional sign and surrounding blanks.
        // Exponents, infinity, inner signs, units and a second point do not.
        QTest::newRow("decimal") << QStringLiteral("83.6") << true << 83.6;
        QTest::newRow("two places") << QStringLiteral("-12.00") << true << -12.0;
        QTest::newRow("blanks around") << QStringLiteral(" 5 ") << true << 5.0;
        QTest::newRow("plus") << QStringLiteral("+0.5") << true << 0.5;
        QTest::newRow("point first") << QStringLiteral(".25") << true << 0.25;
        QTest::newRow("blank") << QStringLiteral("  ") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("word") << QStringLiteral("合计") << false << 0.0;
        QTest::newRow("sign only") << QStringLiteral("-") << false << 0.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0.0;
        QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("inner sign") << QStringLiteral("5-3") << false << 0.0;
        QTest::newRow("number and word") << QStringLiteral("12元") << false << 0.0;
    }

    void amountTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        double v = -1;
        // v starts at -1 and is compared only when the text is a number.
        QCOMPARE(workbook::amountValue(text.toUtf8(), &v), number);
        if (number)
            QCOMPARE(v, value);
    }

    // An amount column holds numbers in the format "0.00" wherever a cell
    // holds a number or a number's text; other columns keep their texts.
    void amountColumnsHoldNumbers()
    {
        const QStringList columns = {QStringLiteral("科目"), QStringLiteral("金额"), QStringLiteral("备注")};
        const QVector<QVariantList> rows = {
            {QStringLiteral("工资"), QStringLiteral("83.6"), QStringLiteral("83.6")},
            {QStringLiteral("午饭"), 1234.5, QStringLiteral("x")},
            {QStringLiteral("空"), QStringLiteral(" "), QVariant()},
            {QStringLiteral("合计"), QStringLiteral("无"), QVariant()},
            {QStringLiteral("退款"), QStringLiteral("-0.25"), QVariant()},
            {QStringLiteral("无值"), QVariant(), QVariant()},
        };
        workbook::VariantRows src(rows);
        // Only the first two columns get a kind. The third gets none and behaves as general, as C2
        // below shows.
        const workbook::ColumnKinds kinds = {workbook::ColumnKind::General, workbook::ColumnKind::Amount};
        const auto out = workbook::writeWorkbook(m_dir->path() + QStringLiteral("/a.xlsx"), columns, src,
                                                 QStringLiteral("汇总"), kinds);
        QCOMPARE(int(out.status), int(workbook::Status::Written));
        const output::Sheet s = output::readSheet(out.path);
        checkGrid(s, 7, 3);
        QVERIFY(s.isAmount("B2"));
        // The text "83.6" in the amount column becomes a number, while the same text in the note
        // column stays text.
        QCOMPARE(s.cells["B2"].value.toDouble(), 83.6);
        QVERIFY(s.isAmount("B3"));
        QCOMPARE(s.cells["B3"].value.toDouble(), 1234.5);
        QVERIFY(s.isAmount("B6"));
        QCOMPARE(s.cells["B6"].value.toDouble(), -0.25);
        // A blank text stays text, a word stays text, a missing value is empty.
        QCOMPARE(s.cells["B4"].type, QStringLiteral("inlineStr"));
        QCOMPARE(s.cells["B4"].value, QStringLiteral(" "));
        QCOMPARE(s.cells["B5"].type, QStringLiteral("inlineStr"));
        QCOMPARE(s.cells["B5"].value, QStringLiteral("无"));
        QVERIFY(!s.isAmount("B7"));
        QCOMPARE(s.cells["B7"].value, QString());
        // The header and the other columns as before.
        QCOMPARE(s.cells["B1"].type, QStringLiteral("inlineStr"));
        QVERIFY(s.styleOf("B1").bold);
        QCOMPARE(s.cells["C2"].type, QStringLiteral("inlineStr"));
        QCOMPARE(s.cells["C2"].value, QStringLiteral("83.6"));
        QCOMPARE(s.styleOf("C2").numberFormat, QStringLiteral("General"));
        QVERIFY(s.styleOf("B2").thinBorders);
        // Width: the widest amount as shown ("1234.50") plus 2.
        QCOMPARE(int(s.widths[2]), 9);
    }
};

QTEST_GUILESS_MAIN(WorkbookTest)
#include "test_workbook.moc"
