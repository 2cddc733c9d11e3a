/*
 * Exercises the key filters both as plain functions and through KeyPressHook on real Qt widgets. A
 * filter receives a key code by reference and sets it to 0 to refuse the key. The hook applies
 * that verdict to typed keys, pastes by keys or context menu, and input-method commits. Several
 * tests first judge a key with the function on the text the key would find, then check that the
 * widget ends with that same text, so hook and function must agree. The remaining slots cover byte
 * lengths, character-to-twip conversion, reserved names, column widths saved through settings, and
 * the INI and binary-file helpers of Comm_oper.
 */
#include "TestSupport.h"

#include "platform/settings/Settings.h"
#include "startup/Comm_oper.h"
#include "startup/KeyFilters.h"
#include "startup/LoginState.h"
#include "startup/yanlanFrm.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// Key-press filters, byte lengths, column widths, reserved names and INI access.
class KeyFiltersTest : public QObject {
    Q_OBJECT

    static short code(const QString &key)
    {
        // Maps a data row's key name to a code: BS and ENTER become the control codes 8 and 13,
        // and anything else becomes the code of its first character through KeyAsciiOf.
        if (key == QLatin1String("BS"))
            return 8;
        if (key == QLatin1String("ENTER"))
            return 13;
        return KeyAsciiOf(key.at(0));
    }

    // Types one character (an emoji is one) into the focused widget.
    static void typeCharacter(const QString &character)
    {
        // Press and release carry the text with Key_unknown, so the widget inserts the text
        // itself, even a surrogate pair. QTest::keyClick, by contrast, takes a single Latin-1
        // character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }

private slots:
    // Messages are recorded from a clean list before each test, since several tests count what was
    // shown.
    void init() { ui::testing::startRecording(); ui::testing::clearShown(); }

    // With limits of 12 characters and 3 decimals, at most 12 - 3 = 9 digits stand before the
    // point. "123456789" therefore refuses a tenth digit but takes a point, and "123456789.12" is
    // full at 12 characters. BS and ENTER pass even then.
    void numericFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("passes");
        QTest::newRow("digit") << "12" << "3" << true;
        QTest::newRow("tenth digit before point") << "123456789" << "1" << false;
        QTest::newRow("point after nine digits") << "123456789" << "." << true;
        QTest::newRow("decimals up to 12 chars") << "123456789.1" << "2" << true;
        QTest::newRow("13th char refused") << "123456789.12" << "3" << false;
        QTest::newRow("point in empty field") << "" << "." << false;
        QTest::newRow("second point") << "1.5" << "." << false;
        QTest::newRow("fourth decimal") << "5.125" << "1" << false;
        QTest::newRow("minus after three decimals") << "5.125" << "-" << false;
        QTest::newRow("minus anywhere") << "5-" << "-" << true;
        QTest::newRow("minus first") << "" << "-" << true;
        QTest::newRow("percent") << "1" << "%" << false;
        QTest::newRow("ampersand") << "1" << "&" << false;
        QTest::newRow("apostrophe") << "1" << "'" << false;
        QTest::newRow("paren") << "1" << "(" << false;
        QTest::newRow("letter") << "1" << "a" << false;
        QTest::newRow("double byte") << "1" << "五" << false;
        QTest::newRow("full-width digit") << "1" << "１" << false;
        QTest::newRow("backspace full") << "123456789.12" << "BS" << true;
        QTest::newRow("enter full") << "123456789.12" << "ENTER" << true;
    }
    void numericFilter()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, passes);
        // A key that passes keeps its original code. A refusal here shows no message, unlike the
        // text filter's apostrophe.
        short k = code(key);
        const short before = k;
        NumericKeyFilter(k, text, 12, 3);
        QCOMPARE(k != 0, passes);
        if (passes)
            QCOMPARE(k, before);
        QVERIFY(ui::testing::shown().isEmpty());
    }

    // The text filter counts bytes, a double-byte character as 2, and refuses a key only once the
    // text already reaches the limit. Forty-nine bytes still take a double-byte character, leaving
    // 51, while 25 double-byte characters (50 bytes) refuse even a letter.
    void textFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<bool>("message");
        const QString b49 = QString(49, QLatin1Char('a'));
        const QString b50 = QString(25, QChar(0x73B0)); // 25 × 现 = 50 bytes
        QTest::newRow("49 bytes takes a double-byte char") << b49 << "现" << true << false;
        QTest::newRow("50 bytes refuses") << b50 << "a" << false << false;
        QTest::newRow("50 bytes backspace") << b50 << "BS" << true << false;
        QTest::newRow("50 bytes enter") << b50 << "ENTER" << true << false;
        // Leading and trailing spaces are trimmed before counting: 2 + 49 + 2 characters count as
        // 49 bytes, so the letter passes.
        QTest::newRow("spaces do not count") << (QStringLiteral("  ") + b49 + QStringLiteral("  ")) << "a" << true << false;
        // Only blanks are trimmed: an ideographic space (2 bytes) and a tab count.
        QTest::newRow("ideographic space counts") << (QString(24, QChar(0x73B0)) + QChar(0x3000)) << "a" << false << false;
        QTest::newRow("tab counts") << (QStringLiteral("\t") + b49) << "a" << false << false;
        // The apostrophe is refused with a warning even in an empty field, and also in a full one.
        QTest::newRow("apostrophe empty") << "" << "'" << false << true;
        QTest::newRow("apostrophe full") << b50 << "'" << false << true;
    }
    void textFilter()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, passes);
        QFETCH(bool, message);
        short k = code(key);
        short max = 50;
        QString copy = text;
        // TextKeyFilter takes the text by reference and trims it. The check compares it with the
        // original stripped of spaces only at both ends, so tabs and ideographic spaces stay.
        TextKeyFilter(copy, max, k);
        QCOMPARE(k != 0, passes);
        QString spacesTrimmed = text;
        while (spacesTrimmed.startsWith(QLatin1Char(' ')))
            spacesTrimmed.remove(0, 1);
        while (spacesTrimmed.endsWith(QLatin1Char(' ')))
            spacesTrimmed.chop(1);
        QCOMPARE(copy, spacesTrimmed);
        QCOMPARE(ui::testing::shown().size(), message ? 1 : 0);
        if (message) {
            const auto m = ui::testing::shown().first();
            QCOMPARE(m.text, QStringLiteral("'---非法字符 ！"));
            QCOMPARE(m.title, QStringLiteral("警告！"));
            QCOMPARE(m.icon, ui::Icon::Warning);
        }
    }

    // A key is judged by the text it would leave: the field's text with the
    // selection it replaces taken out and the key at the caret. Each row is
    // judged by the filter function on the text the key finds, then typed,
    // pasted or committed by an input method into a field of the row's kind
    // (a line, a box of lines, an editable combo) whose caret and selection
    // were made with the keys, where the key replaces the selection or the
    // field stays as it was.
    void aKeyIsJudgedByTheTextItWouldLeave_data()
    {
        QTest::addColumn<QString>("filter"); // amount (12 characters, 3 decimals), bytes50
        QTest::addColumn<QString>("field");  // line, box, combo
        QTest::addColumn<QString>("how");    // type, paste, commit
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from"); // the caret is put at from, then Shift moves it to to:
        QTest::addColumn<int>("to");   // the selection lies between; from == to is the caret alone
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("taken");
        // Each amount row is added three times, typed, pasted and committed, always into a line
        // field.
        const auto amount = [](const char *tag, const QString &text, int from, int to, const QString &key,
                               bool taken) {
            for (const char *how : {"type", "paste", "commit"})
                QTest::addRow("%s: %s", how, tag) << "amount" << "line" << how << text << from << to << key << taken;
        };
        amount("nine digits selected, a digit", "123456789", 0, 9, "7", true);
        amount("nine digits selected backwards, a digit", "123456789", 9, 0, "7", true);
        amount("nine digits, a tenth at the end", "123456789", 9, 9, "7", false);
        amount("nine digits, a tenth at the start", "123456789", 0, 0, "7", false);
        amount("nine digits selected, a point", "123456789", 0, 9, ".", false);
        // Taking out the last digit leaves "12345678"; the point then follows eight digits and is
        // taken.
        amount("the last digit selected, a point", "123456789", 8, 9, ".", true);
        amount("nine digits selected, a letter", "123456789", 0, 9, "a", false);
        amount("twelve characters selected, a digit", "123456789.12", 0, 12, "1", true);
        amount("three decimals selected, a digit", "1.234", 0, 5, "1", true);
        amount("a digit before the point of three decimals", "12.345", 0, 0, "1", true);
        amount("a digit just before the point", "12.345", 2, 2, "9", true);
        amount("a fourth decimal at the end", "12.345", 6, 6, "6", false);
        amount("a fourth decimal after the point", "12.345", 3, 3, "6", false);
        amount("a decimal over a decimal", "12.345", 3, 4, "6", true);
        amount("a digit before the point of twelve characters", "12345678.123", 0, 0, "1", false);
        amount("a tenth digit before the point", "123456789.12", 9, 9, "1", false);
        amount("a second point", "12345.678", 2, 2, ".", false);
        amount("a point over the point", "12.345", 2, 3, ".", true);
        // Replacing the point with 0 leaves eleven digits and no point, more than nine before the
        // point, so the key is refused.
        amount("a digit over the point, ten before it", "1234567.891", 7, 8, "0", false);
        // Replacing the point in "123456.78" with 0 gives "123456078", exactly nine digits, so the
        // key is taken.
        amount("a digit over the point, nine before it", "123456.78", 6, 7, "0", true);
        amount("a point in the middle", "12345", 2, 2, ".", true);
        // A point after "123" would leave four decimals, "123.4567", over the limit of three.
        amount("a point leaving four decimals", "1234567", 3, 3, ".", false);
        amount("a point first", "12", 0, 0, ".", false);
        amount("a minus before the figure", "12.345", 0, 0, "-", true);
        // The minus counts toward the nine characters before the point, so it is refused in front
        // of nine digits.
        amount("a minus making ten before the point", "123456789", 0, 0, "-", false);

        const QString a50(50, QLatin1Char('a'));
        const QString xian25(25, QChar(0x73B0)); // 25 × 现 = 50 bytes
        for (const char *field : {"line", "box", "combo"}) {
            const auto bytes = [field](const char *tag, const QString &text, int from, int to, const QString &key,
                                       bool taken) {
                // An editable combo's own paste keys reach its line edit past
                // any filter there: the window sends them on (F_jz does).
                for (const char *how : {"type", "paste", "commit"})
                    if (QByteArray(field) != "combo" || QByteArray(how) != "paste")
                        QTest::addRow("%s %s: %s", how, field, tag)
                            << "bytes50" << field << how << text << from << to << key << taken;
            };
            bytes("fifty bytes selected, a letter", a50, 0, 50, "b", true);
            bytes("fifty bytes selected backwards, a letter", a50, 50, 0, "b", true);
            bytes("fifty bytes selected, a double-byte character", a50, 0, 50, "现", true);
            bytes("fifty bytes, a letter at the end", a50, 50, 50, "b", false);
            bytes("fifty bytes, a letter at the start", a50, 0, 0, "b", false);
            // One letter selected out of 50 leaves 49 bytes found, which is still room for
            // another.
            bytes("fifty bytes, one selected, a letter", a50, 10, 11, "b", true);
            bytes("fifty bytes of Chinese, one selected, a letter", xian25, 3, 4, "b", true);
            // One double-byte character selected leaves 48 bytes, so another double-byte character
            // fits exactly at 50.
            bytes("fifty bytes of Chinese, one selected, one more", xian25, 24, 25, "金", true);
            // The apostrophe is refused even where the selection leaves room.
            bytes("fifty bytes selected, an apostrophe", a50, 0, 50, "'", false);
        }
    }
    void aKeyIsJudgedByTheTextItWouldLeave()
    {
        QFETCH(QString, filter);
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, key);
        QFETCH(bool, taken);
        const bool amount = filter == QLatin1String("amount");
        // Amounts use the overload that takes the caret, so a key is judged where it enters. The
        // text filter runs on a copy with a limit of 50, so the found text stays unchanged.
        const auto filterKey = [amount](short &k, const QString &found, qsizetype caret) {
            if (amount) {
                NumericKeyFilter(k, found, caret, 12, 3);
            } else {
                QString t = found;
                short limit = 50;
                TextKeyFilter(t, limit, k);
            }
        };
        const int start = std::min(from, to);
        // The found text is the field's text with the selection removed, whichever way the
        // selection was made. For "123456789" from 9 to 0, start is 0 and all nine characters go,
        // leaving "".
        const QString found = QString(text).remove(start, std::abs(to - from));

        // The filter function on the text the key finds.
        short k = code(key);
        // The key is judged at start, the place where it enters once the selection is taken out.
        filterKey(k, found, start);
        QCOMPARE(k != 0, taken);

        // The key typed into a field whose selection the keys made.
        ui::testing::clearShown();
        QWidget window;
        QWidget *edit = nullptr;
        std::function<QString()> textOf;
        if (field == QLatin1String("box")) {
            auto *box = new QPlainTextEdit(&window);
            box->setPlainText(text);
            // PlacedTextHandler wraps filterKey so the hook calls it with the text the key would
            // find and the key's position in it.
            new KeyPressHook(box, KeyPressHook::PlacedTextHandler(filterKey));
            textOf = [box] { return box->toPlainText(); };
            edit = box;
        } else if (field == QLatin1String("combo")) {
            auto *combo = new QComboBox(&window);
            combo->setEditable(true);
            combo->setEditText(text);
            // Both the combo and its line edit are hooked, since a key may reach either widget.
            new KeyPressHook(combo, KeyPressHook::PlacedTextHandler(filterKey));
            new KeyPressHook(combo->lineEdit(), KeyPressHook::PlacedTextHandler(filterKey));
            textOf = [combo] { return combo->currentText(); };
            edit = combo;
        } else {
            auto *line = new QLineEdit(&window);
            line->setText(text);
            new KeyPressHook(line, KeyPressHook::PlacedTextHandler(filterKey));
            textOf = [line] { return line->text(); };
            edit = line;
        }
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *focused = QApplication::focusWidget();
        // Home, then Right pressed from times, puts the caret at from. Shift with Left or Right
        // then extends to to, so backward selections are made as a user makes them.
        QTest::keyClick(focused, Qt::Key_Home);
        for (int i = 0; i < from; ++i)
            QTest::keyClick(focused, Qt::Key_Right);
        for (int i = from; i != to; i += from < to ? 1 : -1)
            QTest::keyClick(focused, from < to ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
        // Pastes go through the clipboard and Ctrl+V, and commits go through an input method
        // event. ASCII keys are clicked; other characters go through typeCharacter, because
        // keyClick takes a single char.
        if (how == QLatin1String("paste")) {
            QApplication::clipboard()->setText(key);
            QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QLatin1String("commit")) {
            QInputMethodEvent commit;
            commit.setCommitString(key);
            QApplication::sendEvent(focused, &commit);
        } else if (key.at(0).unicode() < 0x80) {
            QTest::keyClick(focused, key.at(0).toLatin1());
        } else {
            typeCharacter(key);
        }
        // A taken key replaces the selection at start. A refused key leaves the text, selection
        // and all, as it was.
        QCOMPARE(textOf(), taken ? QString(found).insert(start, key) : text);
        // Only an apostrophe key produces a message, whichever way it arrives.
        QCOMPARE(ui::testing::shown().size(), key == QLatin1String("'") ? 1 : 0);
    }

    // ASCII characters count 1 byte and Chinese characters 2 bytes.
    void byteLengthsAndTwips()
    {
        QCOMPARE(AnsiByteLength(QString()), short(0));
        QCOMPARE(AnsiByteLength(QStringLiteral("abc")), short(3));
        QCOMPARE(AnsiByteLength(QStringLiteral("现金")), short(4));
        QCOMPARE(AnsiByteLength(QStringLiteral("a现金")), short(5));
        // An emoji is one character that GBK cannot write: it counts 1.
        QCOMPARE(AnsiByteLength(QStringLiteral("😀")), short(1));
        QCOMPARE(AnsiByteLength(QStringLiteral("a😀现")), short(4));
        // The emoji maps to code 63, the code of the question mark. A Chinese character's code is
        // negative.
        QCOMPARE(KeyAsciiOfCharacter(QStringLiteral("😀")), short(63));
        QVERIFY(KeyAsciiOf(QChar(0x73B0)) < 0);
        short n = 20;
        // Each character is 95 twips: 20 gives 1900 and 9 gives 855. For 345 the result would be
        // 32775, past a short's 32767, so an overflow_error is thrown.
        QCOMPARE(CharsToTwips(n), short(1900));
        n = 9;
        QCOMPARE(CharsToTwips(n), short(855));
        n = 345;
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, CharsToTwips(n));
    }

    // Typed, pasted (the paste keys or the context menu) into a field of 50
    // bytes (a line as account numbers have, a box of lines as remarks and
    // notes have) and into the amount field: the limits and the printable
    // text hold alike, an emoji is one character.
    void pasteAndTypingKeepTheLimits_data()
    {
        QTest::addColumn<QString>("field"); // line, box, amount
        QTest::addColumn<QString>("how");   // type, paste, menu
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("messages");
        const QString a300(300, QLatin1Char('a'));
        const QString a50(50, QLatin1Char('a'));
        const QString a49(49, QLatin1Char('a'));
        const QString emoji = QStringLiteral("😀");
        QString emojiLine, emoji50;
        for (int i = 0; i < 60; ++i)
            emojiLine += emoji;
        for (int i = 0; i < 50; ++i)
            emoji50 += emoji;
        const QString xian30(30, QChar(0x73B0)), xian25(25, QChar(0x73B0));
        // Typing stops taking keys once the field is full, and a paste enters only as far as the
        // limit, so both leave exactly 50 letters.
        QTest::newRow("300 characters typed into a line") << "line" << "type" << "" << a300 << a50 << 0;
        QTest::newRow("300 characters pasted into a line") << "line" << "paste" << "" << a300 << a50 << 0;
        QTest::newRow("300 characters pasted into a box") << "box" << "paste" << "" << a300 << a50 << 0;
        QTest::newRow("300 characters from the box's menu") << "box" << "menu" << "" << a300 << a50 << 0;
        // 49 bytes are under the limit, so 现 enters and makes 51; 金 then finds the field full.
        QTest::newRow("Chinese at the limit typed") << "line" << "type" << a49 << "现金" << a49 + "现" << 0;
        QTest::newRow("Chinese at the limit pasted") << "line" << "paste" << a49 << "现金" << a49 + "现" << 0;
        QTest::newRow("Chinese filling a box pasted") << "box" << "paste" << "" << xian30 << xian25 << 0;
        // Each emoji counts one byte, so 60 of them are cut to 50.
        QTest::newRow("a line of emoji typed") << "line" << "type" << "" << emojiLine << emoji50 << 0;
        QTest::newRow("a line of emoji pasted") << "line" << "paste" << "" << emojiLine << emoji50 << 0;
        QTest::newRow("an emoji at the limit pasted") << "line" << "paste" << a49 << emoji + emoji << a49 + emoji << 0;
        // Control characters are dropped from a paste into a line, CR and LF included, and the
        // rest still enters.
        QTest::newRow("control characters pasted into a line")
            << "line" << "paste" << "" << "a\tb\x01" "c\r\nd\x7f" << "abcd" << 0;
        // In a box, CR LF and a lone CR both become a line break, while the tab and \x01 are
        // dropped.
        QTest::newRow("control characters pasted into a box")
            << "box" << "paste" << "" << "a\tb\x01" "c\r\nd\re" << "abc\nd\ne" << 0;
        QTest::newRow("control characters from a line's menu") << "line" << "menu" << "" << "x\x02y\n" << "xy" << 0;
        // The apostrophe ends the paste after "ab" with one warning; "cd" never enters.
        QTest::newRow("an apostrophe pasted ends the paste") << "line" << "paste" << "" << "ab'cd" << "ab" << 1;
        QTest::newRow("emoji typed into the amount") << "amount" << "type" << "12" << emoji + "💰" << "12" << 0;
        // The emoji is refused by the amount filter and ends the paste, so the 3 after it never
        // enters.
        QTest::newRow("emoji pasted into the amount") << "amount" << "paste" << "" << "12" + emoji + "3" << "12" << 0;
        // Fifteen digits are cut at nine, since a tenth digit before the point is refused.
        QTest::newRow("digits pasted into the amount")
            << "amount" << "paste" << "" << "123456789012345" << "123456789" << 0;
        QTest::newRow("an amount pasted") << "amount" << "paste" << "" << "-12.5" << "-12.5" << 0;
    }
    void pasteAndTypingKeepTheLimits()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, before);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QFETCH(int, messages);
        QWidget window;
        QWidget *edit = nullptr;
        std::function<QString()> text;
        if (field == QLatin1String("box")) {
            auto *box = new QPlainTextEdit(&window);
            box->setPlainText(before);
            box->moveCursor(QTextCursor::End);
            text = [box] { return box->toPlainText(); };
            edit = box;
        } else {
            auto *line = new QLineEdit(&window);
            line->setText(before);
            text = [line] { return line->text(); };
            edit = line;
        }
        // The amount hook judges the field's text trimmed.
        if (field == QLatin1String("amount"))
            new KeyPressHook(edit, [](short &k, const QString &t) { NumericKeyFilter(k, t.trimmed(), 12, 3); });
        else
            new KeyPressHook(edit, [](short &k, const QString &fieldText) {
                QString t = fieldText;
                short limit = 50;
                TextKeyFilter(t, limit, k);
            });
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        ui::testing::clearShown();
        if (how == QLatin1String("type")) {
            // Steps over surrogate pairs, so each emoji is typed as one character.
            for (qsizetype i = 0; i < input.size();) {
                const qsizetype n = input.at(i).isHighSurrogate() ? 2 : 1;
                typeCharacter(input.mid(i, n));
                i += n;
            }
        } else if (how == QLatin1String("paste")) {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QApplication::clipboard()->setText(input);
            bool pasted = false;
            // The zero timer fires while the context menu is open inside the event sent below. It
            // triggers the paste action that PasteActionOf finds and closes the menu.
            QTimer::singleShot(0, [&pasted] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                if (QAction *paste = PasteActionOf(menu)) {
                    paste->trigger();
                    pasted = true;
                }
                menu->close();
            });
            QWidget *target = edit;
            // For a box, the context menu event goes to the scroll area's viewport, not the box
            // itself.
            if (auto *area = qobject_cast<QAbstractScrollArea *>(edit))
                target = area->viewport();
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, target->rect().center(),
                                        target->mapToGlobal(target->rect().center()));
            QApplication::sendEvent(target, &menuEvent);
            // Fails if no popup or no paste action was found.
            QVERIFY(pasted);
        }
        QCOMPARE(text(), after);
        QCOMPARE(ui::testing::shown().size(), messages);
    }

    // A paste is judged in one pass and enters at once. It leaves what it
    // left when its characters entered one at a time, each judged against
    // the field's text as it then stood and the first refused one ending the
    // paste: the reference below does that on a plain field of the same kind.
    void pasteGivesThePerCharacterResult_data()
    {
        QTest::addColumn<QString>("field");  // line, box
        QTest::addColumn<QString>("filter"); // see filterKey
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from"); // the selection; the caret when from == to
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("maxLength"); // a line's most characters; 0 for the default
        QTest::addColumn<QString>("pasted");
        const QString a49(49, QLatin1Char('a'));
        const QString emoji = QStringLiteral("😀");
        QString mixed;
        for (int i = 0; i < 12; ++i)
            mixed += emoji + QStringLiteral("现a") + emoji + QStringLiteral("金");
        // The first apostrophe ends the paste with one warning, leaving "ab".
        QTest::newRow("an apostrophe ends a paste") << "line" << "apostrophe" << "" << 0 << 0 << 0 << "ab'cd'";
        // The line keeps only eight characters, yet the per-character reference still reaches the
        // apostrophe. The one-pass paste must therefore show the same warning.
        QTest::newRow("an apostrophe beyond a line's length")
            << "line" << "apostrophe" << "" << 0 << 0 << 8 << "abcdefghij'k";
        // The quiet filter drops the apostrophe without a message: "x'y" at 1 in "现金" is meant to
        // leave 现x金 in both fields.
        QTest::newRow("a quiet apostrophe inside a name") << "line" << "quiet" << "现金" << 1 << 1 << 0 << "x'y";
        // Six double-byte characters into 10 bytes: at 0, 2, 4, 6 and 8 bytes there is room, and
        // at 10 there is not, so five enter.
        QTest::newRow("Chinese into ten bytes") << "line" << "bytes10" << "" << 0 << 0 << 0 << "一二三四五六";
        QTest::newRow("ten bytes with the caret inside") << "line" << "bytes10" << "abXY" << 2 << 2 << 0 << "现金现金";
        QTest::newRow("ten bytes over a selection")
            << "line" << "bytes10" << "abcdef" << 1 << 4 << 0 << "现金现金现金";
        // Nine bytes are under the limit of 10, so 现 enters and makes 11; 金 is refused.
        QTest::newRow("the last character may pass the limit")
            << "line" << "bytes10" << "abcdefghi" << 9 << 9 << 0 << "现金";
        QTest::newRow("an apostrophe into a full field") << "line" << "bytes10" << "abcdefghij" << 10 << 10 << 0 << "'";
        QTest::newRow("emoji at a box's limit") << "box" << "bytes50" << a49 << 49 << 49 << 0 << emoji + emoji;
        QTest::newRow("emoji and Chinese into a box") << "box" << "bytes50" << "首行" << 1 << 1 << 0 << mixed;
        // The three blanks do not count, so the b's fill up to 50 bytes beside them.
        QTest::newRow("blanks around do not count") << "box" << "bytes50" << "   " << 1 << 1 << 0 << QString(60, QLatin1Char('b'));
        QTest::newRow("an apostrophe in a box") << "box" << "bytes50" << "ab" << 2 << 2 << 0 << "c'd";
        QTest::newRow("digits into an amount") << "line" << "amount" << "" << 0 << 0 << 0 << "123456789012345";
        QTest::newRow("an amount's decimals") << "line" << "amount" << "" << 0 << 0 << 0 << "12.3456";
        // Digits enter in front of "5.25" until both limits meet: "12345678" makes nine before the
        // point and 12 characters, so 9 is refused.
        QTest::newRow("digits before an amount's point") << "line" << "amount" << "5.25" << 0 << 0 << 0 << "1234567890";
        QTest::newRow("an amount over a selection") << "line" << "amount" << "123.45" << 0 << 3 << 0 << "98765";
        QTest::newRow("an emoji in an amount") << "line" << "amount" << "1" << 1 << 1 << 0 << "2" + emoji + "3";
        QTest::newRow("an amount over a full amount selected")
            << "line" << "amount" << "123456789" << 0 << 9 << 0 << "7.25";
        // "1.2345" replaces the whole amount, but the fourth decimal is refused, leaving "1.234".
        QTest::newRow("decimals over a full amount selected")
            << "line" << "amount" << "123456789.12" << 0 << 12 << 0 << "1.2345";
        QTest::newRow("digits before an amount's three decimals")
            << "line" << "amount" << "12.345" << 0 << 0 << 0 << "98765432";
        QTest::newRow("ten bytes selected whole") << "line" << "bytes10" << "abcdefghij" << 0 << 10 << 0 << "xyz";
        QTest::newRow("fifty bytes of a box selected whole")
            << "box" << "bytes50" << a49 + "b" << 0 << 50 << 0 << "cd";
        // Nothing refuses a name character, so all 1000 must enter from the single paste.
        QTest::newRow("a long name") << "line" << "quiet" << "" << 0 << 0 << 0 << QString(1000, QChar(0x540D));
    }
    void pasteGivesThePerCharacterResult()
    {
        QFETCH(QString, field);
        QFETCH(QString, filter);
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, maxLength);
        QFETCH(QString, pasted);
        // Four kinds: apostrophe refuses with a warning, quiet drops the apostrophe silently,
        // amount judges at the caret, and anything else is a byte limit of 10 for bytes10 or 50
        // otherwise.
        const auto filterKey = [filter](short &k, const QString &text, qsizetype caret) {
            if (filter == QLatin1String("apostrophe")) {
                RejectApostrophe(k);
            } else if (filter == QLatin1String("quiet")) {
                if (k == 39)
                    k = 0;
            } else if (filter == QLatin1String("amount")) {
                NumericKeyFilter(k, text, caret, 12, 3);
            } else {
                QString t = text;
                short limit = filter == QLatin1String("bytes10") ? 10 : 50;
                TextKeyFilter(t, limit, k);
            }
        };
        // A field of the row's kind holding before, with the row's selection.
        const auto makeField = [&](QWidget *parent) -> QWidget * {
            if (field == QLatin1String("box")) {
                auto *box = new QPlainTextEdit(parent);
                box->setPlainText(before);
                QTextCursor c(box->document());
                c.setPosition(from);
                c.setPosition(to, QTextCursor::KeepAnchor);
                box->setTextCursor(c);
                return box;
            }
            auto *line = new QLineEdit(parent);
            if (maxLength > 0)
                line->setMaxLength(maxLength);
            line->setText(before);
            line->setSelection(from, to - from);
            // With an empty selection the caret is placed at from explicitly.
            if (from == to)
                line->setCursorPosition(from);
            return line;
        };
        const auto textOf = [](QWidget *w) {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                return line->text();
            return qobject_cast<QPlainTextEdit *>(w)->toPlainText();
        };
        const auto caretOf = [](QWidget *w) {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                return line->cursorPosition();
            return qobject_cast<QPlainTextEdit *>(w)->textCursor().position();
        };
        // The text a character finds: the field's text without its selection,
        // and where the character enters it.
        const auto foundIn = [](QWidget *w) {
            int from = 0, to = 0;
            QString text;
            if (auto *line = qobject_cast<QLineEdit *>(w)) {
                text = line->text();
                from = to = line->cursorPosition();
                if (line->hasSelectedText()) {
                    from = line->selectionStart();
                    to = line->selectionEnd();
                }
            } else {
                const QTextCursor c = qobject_cast<QPlainTextEdit *>(w)->textCursor();
                text = qobject_cast<QPlainTextEdit *>(w)->toPlainText();
                from = c.selectionStart();
                to = c.selectionEnd();
            }
            // For example, "abcdef" with 1 to 4 selected gives ("aef", 1).
            return std::pair<QString, int>(text.remove(from, to - from), from);
        };

        QWidget window;
        QWidget *hooked = makeField(&window);
        // The code-only filters take the handler without the text.
        if (filter == QLatin1String("apostrophe") || filter == QLatin1String("quiet"))
            new KeyPressHook(hooked, [filterKey](short &k) { filterKey(k, QString(), 0); });
        else
            new KeyPressHook(hooked, KeyPressHook::PlacedTextHandler(filterKey));
        window.show();
        QApplication::setActiveWindow(&window);
        hooked->setFocus();
        QApplication::clipboard()->setText(pasted);
        // The hooked field takes the whole clipboard in one paste. Its messages are saved before
        // the list is cleared for the reference run.
        QTest::keyClick(hooked, Qt::Key_V, Qt::ControlModifier);
        const QStringList pasteMessages = shownTexts();

        ui::testing::clearShown();
        QWidget reference;
        QWidget *plain = makeField(&reference);
        // The reference turns each character, a surrogate pair as one, into a code and judges it
        // on the plain field's current text and caret. The first refusal ends the loop. Accepted
        // characters enter as commits, so the first one replaces any selection.
        for (qsizetype i = 0; i < pasted.size();) {
            const qsizetype n = pasted.at(i).isHighSurrogate() ? 2 : 1;
            short k = KeyAsciiOfCharacter(pasted.mid(i, n));
            const auto [found, caret] = foundIn(plain);
            filterKey(k, found, caret);
            if (k == 0)
                break;
            QInputMethodEvent piece;
            piece.setCommitString(pasted.mid(i, n));
            QApplication::sendEvent(plain, &piece);
            i += n;
        }
        // Text, caret and messages must all match the per-character result.
        QCOMPARE(textOf(hooked), textOf(plain));
        QCOMPARE(caretOf(hooked), caretOf(plain));
        QCOMPARE(pasteMessages, shownTexts());
    }

    // The bidirectional overrides, embeddings, isolates and marks, other
    // format characters, the line and paragraph separators and control
    // characters do not enter a filtered field, typed, pasted or committed
    // by an input method: a name field (a line, or an editable combo as the
    // bank name, whose keys reach the combo) and a box of lines, where a
    // pasted separator is a line break.
    void charactersThatMayNotStandInATextAreRefused_data()
    {
        QTest::addColumn<QString>("field"); // line, combo, box
        QTest::addColumn<QString>("how");   // type, paste, commit
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("after");
        const char32_t characters[] = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069,
                                       0x200E, 0x200F, 0x061C, 0x200B, 0xFEFF, 0x2028, 0x2029, 0x0007, 0x001B,
                                       0x007F, 0x0085, 0xE000};
        const struct {
            const char *field;
            const char *how;
        } ways[] = {{"line", "type"},  {"combo", "type"}, {"box", "type"},
                    {"line", "paste"}, {"box", "paste"},  {"line", "commit"}};
        for (const char32_t c : characters) {
            const QString character = QString::fromUcs4(&c, 1);
            // The line and paragraph separators become a line break only when pasted into a box;
            // in every other case they are dropped and "ab" remains.
            const bool separator = c == 0x2028 || c == 0x2029;
            for (const auto &w : ways) {
                const bool lineBreak = separator && QByteArray(w.field) == "box" && QByteArray(w.how) == "paste";
                QTest::addRow("U+%04X %s %s", unsigned(c), w.how, w.field)
                    << w.field << w.how << character << (lineBreak ? "a\nb" : "ab");
            }
        }
    }
    void charactersThatMayNotStandInATextAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, character);
        QFETCH(QString, after);
        QWidget window;
        QWidget *edit = nullptr;
        std::function<QString()> text;
        // The name fields' filter: the apostrophe dropped.
        const auto dropApostrophe = [](short &k) {
            if (k == 39)
                k = 0;
        };
        if (field == QLatin1String("box")) {
            auto *box = new QPlainTextEdit(&window);
            new KeyPressHook(box, dropApostrophe);
            text = [box] { return box->toPlainText(); };
            edit = box;
        } else if (field == QLatin1String("combo")) {
            auto *combo = new QComboBox(&window);
            combo->setEditable(true);
            new KeyPressHook(combo, dropApostrophe);
            new KeyPressHook(combo->lineEdit(), dropApostrophe);
            text = [combo] { return combo->currentText(); };
            edit = combo;
        } else {
            auto *line = new QLineEdit(&window);
            new KeyPressHook(line, dropApostrophe);
            text = [line] { return line->text(); };
            edit = line;
        }
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        if (how == QLatin1String("type")) {
            // The expected "ab" shows that a refused character is dropped and b still enters. It
            // does not end the input as an apostrophe does.
            typeCharacter(QStringLiteral("a"));
            typeCharacter(character);
            typeCharacter(QStringLiteral("b"));
        } else if (how == QLatin1String("paste")) {
            QApplication::clipboard()->setText(QStringLiteral("a") + character + QStringLiteral("b"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("a") + character + QStringLiteral("b"));
            QApplication::sendEvent(edit, &commit);
        }
        QCOMPARE(text(), after);
    }

    void apostropheRefusedInAField()
    {
        QLineEdit edit;
        new KeyPressHook(&edit, [](short &k) { RejectApostrophe(k); });
        edit.show();
        // Only the apostrophe is dropped; the rest is typed, and one warning is shown.
        QTest::keyClicks(&edit, QStringLiteral("ab'c"));
        QCOMPARE(edit.text(), QStringLiteral("abc"));
        QCOMPARE(ui::testing::shown().size(), 1);
        QCOMPARE(ui::testing::shown().first().text, QStringLiteral("'---非法字符 ！"));
    }

    // An input method commits several characters at once; the byte limit
    // holds as it does for typing them one by one.
    void inputMethodCommitKeepsTheLimit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("messages");
        QTest::newRow("six Chinese into ten bytes") << "" << "一二三四五六" << "一二三四五" << 0;
        QTest::newRow("last one may pass the limit") << "abcdefghi" << "现金" << "abcdefghi现" << 0;
        // "12345678" is 8 bytes; a makes 9 and 现 makes 11, so b is refused.
        QTest::newRow("mixed stops at the limit") << "12345678" << "a现b" << "12345678a现" << 0;
        QTest::newRow("all fit") << "ab" << "现金" << "ab现金" << 0;
        // Five double-byte characters fill the 10 bytes, so 六 is refused with no message.
        QTest::newRow("full field takes nothing") << "一二三四五" << "六" << "一二三四五" << 0;
        QTest::newRow("apostrophe ends the commit") << "" << "ab'cd" << "ab" << 1;
    }
    void inputMethodCommitKeepsTheLimit()
    {
        QFETCH(QString, before);
        QFETCH(QString, commit);
        QFETCH(QString, after);
        QFETCH(int, messages);
        QLineEdit edit;
        // The limit of 10 bytes applies in password echo mode too.
        edit.setEchoMode(QLineEdit::Password);
        new KeyPressHook(&edit, [](short &k, const QString &fieldText) {
            QString text = fieldText;
            short limit = 10;
            TextKeyFilter(text, limit, k);
        });
        edit.show();
        edit.setText(before);
        QInputMethodEvent event;
        event.setCommitString(commit);
        QApplication::sendEvent(&edit, &event);
        QCOMPARE(edit.text(), after);
        QCOMPARE(ui::testing::shown().size(), messages);
    }

    void inputMethodCommitReplacesTheSelectionOnce()
    {
        QLineEdit edit;
        new KeyPressHook(&edit, [](short &) {});
        edit.show();
        edit.setText(QStringLiteral("abcd"));
        // Selects "bc". The commit replaces it once, so 金 enters after 现 rather than replacing
        // anything, and the caret ends after the third character.
        edit.setSelection(1, 2);
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("现金"));
        QApplication::sendEvent(&edit, &event);
        QCOMPARE(edit.text(), QStringLiteral("a现金d"));
        QCOMPARE(edit.cursorPosition(), 3);
    }

    void enterMovesTheFocusOn()
    {
        QWidget dialog;
        auto *first = new QLineEdit(&dialog);
        auto *second = new QLineEdit(&dialog);
        second->move(0, 40);
        new KeyPressHook(first, [](short &k) { EnterToTab(k); });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        first->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), first);
        short other = 65;
        // 65 is not 13, so the focus stays put.
        EnterToTab(other);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Return);
        // Return passes through the hook's EnterToTab and moves the focus to the next field.
        QCOMPARE(QApplication::focusWidget(), second);
    }

    void reservedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reserved");
        // Names are trimmed and compared whole against the list, so "现金款" is free, and 应付帐款
        // differs from 应付账款 by one character.
        QTest::newRow("cash padded") << " 现金 " << true;
        QTest::newRow("subject") << "科目" << true;
        QTest::newRow("payable with 账") << "应付账款" << true;
        QTest::newRow("payable with 帐") << "应付帐款" << false;
        QTest::newRow("longer name") << "现金款" << false;
        QTest::newRow("empty") << "" << false;
    }
    void reservedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, reserved);
        yanlanFrm helper;
        // A reserved name returns true and shows one information box titled with the program's
        // name.
        QCOMPARE(helper.inValideProject(name), reserved);
        QCOMPARE(ui::testing::shown().size(), reserved ? 1 : 0);
        if (reserved) {
            const auto m = ui::testing::shown().first();
            QCOMPARE(m.text, QStringLiteral("您输入的名称无效！\r\n\r\n原因：【现金】【借出】【借入】【归还我方】【归还对方】【投资收益】"
                                            "【应付账款】【应收账款】【收入】【支出】【科目】\r\n是系统保留字，您不可使用它！请您改用其它名称！"));
            QCOMPARE(m.icon, ui::Icon::Information);
            QCOMPARE(m.title, ui::programName());
        }
    }

    void columnWidths()
    {
        TempProgramFolder f(false);
        QTreeWidget list;
        list.setObjectName(QStringLiteral("Lvw_record"));
        list.setColumnCount(3);
        // With nothing saved, every column gets the default 1500 twips; called with false, column
        // 0 is hidden.
        GridHelper()->getGridWidth(QStringLiteral("F_jz"), &list, true);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(list.columnWidth(c) * kTwipsPerPixel, 1500);
        GridHelper()->getGridWidth(QStringLiteral("F_jz"), &list, false);
        QVERIFY(list.isColumnHidden(0));
        QCOMPARE(list.columnWidth(1) * kTwipsPerPixel, 1500);

        list.setColumnWidth(1, 200);
        // Widths are saved under the key F_jz plus the list's object name, one k entry per column.
        // Hidden column 0 is saved as 0, and the 200-pixel column 1 as 3000, i.e. 15 twips per
        // pixel here.
        GridHelper()->setGridWidth(QStringLiteral("F_jz"), &list);
        QCOMPARE(settings::getSetting(QStringLiteral("yanlan"), QStringLiteral("F_jzLvw_record"), QStringLiteral("k1")),
                 QStringLiteral("0"));
        QCOMPARE(settings::getSetting(QStringLiteral("yanlan"), QStringLiteral("F_jzLvw_record"), QStringLiteral("k2")),
                 QStringLiteral("3000"));
        QTreeWidget again;
        again.setObjectName(QStringLiteral("Lvw_record"));
        again.setColumnCount(3);
        // Read back with true, the saved 0 gives the default 1500 for column 0, and column 1 gets
        // its saved 3000.
        GridHelper()->getGridWidth(QStringLiteral("F_jz"), &again, true);
        QVERIFY(!again.isColumnHidden(0));
        QCOMPARE(again.columnWidth(0) * kTwipsPerPixel, 1500);
        QCOMPARE(again.columnWidth(1) * kTwipsPerPixel, 3000);

        // A width that is not a number falls back to the default 1500.
        settings::saveSetting(QStringLiteral("yanlan"), QStringLiteral("F_jzLvw_record"), QStringLiteral("k3"),
                              QStringLiteral("abc"));
        GridHelper()->getGridWidth(QStringLiteral("F_jz"), &again, true);
        QCOMPARE(again.columnWidth(2) * kTwipsPerPixel, 1500);
    }

    void iniThroughCommOper()
    {
        TempProgramFolder f(false);
        Comm_oper ops;
        const QString ini = f.path(QStringLiteral("DefaultUser.ini"));
        // A value written is read back, and a missing key returns the given default, here empty,
        // with no message.
        QVERIFY(ops.WriteIni(ini, QStringLiteral("dezivurida"), QStringLiteral("DefaultUser"), QStringLiteral("张三")));
        QCOMPARE(ops.GetINI(ini, QStringLiteral("dezivurida"), QStringLiteral("DefaultUser"), QString()), QStringLiteral("张三"));
        QCOMPARE(ops.GetINI(ini, QStringLiteral("dezivurida"), QStringLiteral("missing"), QString()), QString());
        QVERIFY(shownTexts().isEmpty());
        // Writing into a folder that does not exist fails and shows one message naming WriteIni
        // and its error.
        QVERIFY(!ops.WriteIni(f.path(QStringLiteral("nofolder/x.ini")), QStringLiteral("s"), QStringLiteral("k"),
                              QStringLiteral("v")));
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY(shownMessages().first().text.contains(QStringLiteral("过程或函数名：WriteIni")));
        QVERIFY(shownMessages().first().text.contains(QStringLiteral("错误信息：")));
    }

    void binaryFileHelpers()
    {
        TempProgramFolder f(false);
        Comm_oper ops;
        // An empty file path fails with a message.
        QVERIFY(!ops.GetBinaryFileFromByte("abc", QString()));
        QVERIFY(shownMessages().first().text.contains(
            QStringLiteral("please enter the file that you want to get from binary array !")));
        const QString file = f.path(QStringLiteral("bytes.bin"));
        // A second, shorter write overwrites from the first byte without shortening the file, so
        // SavePicToDb reads back "XYcdef".
        QVERIFY(ops.GetBinaryFileFromByte("abcdef", file));
        QVERIFY(ops.GetBinaryFileFromByte("XY", file)); // written from the first byte, not shortened
        QByteArray field;
        QVERIFY(ops.SavePicToDb(field, file));
        QCOMPARE(field, QByteArray("XYcdef"));
        QCOMPARE(ops.Get_sysVersion(), 0);
    }
};

QTEST_MAIN(KeyFiltersTest)
#include "test_keyfilters.moc"
