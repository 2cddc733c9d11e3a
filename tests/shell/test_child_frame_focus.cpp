// The frame of a working window keeps the focus where the user left it in
// the window. Two frames in an area of a main window, each holding a form of
// two plain text fields, the second one an amount's (the program selects
// its whole text when it gives it the focus): the window brought to the
// front again gives the focus back to the field the user left, with its
// caret or its selection (either way round); a press on the title bar of
// the window in front leaves the focus alone; restored, maximised or
// minimised and back, the window keeps the focus and the caret; brought to
// the front from minimised, it is shown again as it was.

#include "FocusWays.h"
#include "ShellFixture.h"
#include "platform/ui/SelectOnFocus.h"
#include "shell/ChildFrameFocus.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <array>

namespace {

// A text field's caret and selection: the caret and the other end of the
// selection (the anchor, the caret itself when nothing is selected).
struct Place {
    int caret = 0;
    int anchor = 0;
    bool operator==(const Place &) const = default;
};

Place placeOf(const QLineEdit *field)
{
    const int start = field->selectionStart();
    if (start < 0)
        return {field->cursorPosition(), field->cursorPosition()};
    const int end = field->selectionEnd();
    return {field->cursorPosition(), field->cursorPosition() == start ? end : start};
}

char *toString(const Place &p)
{
    return QTest::toString(QStringLiteral("caret %1, anchor %2").arg(p.caret).arg(p.anchor));
}

void clickAt(QWidget *w, const QPoint &at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

void clickInto(QLineEdit *field) { clickAt(field, QPoint(5, field->height() / 2)); }

// A press and a release on the title of a restored frame's title bar.
void clickTitle(QMdiSubWindow *frame)
{
    const QRect title = titleBarPart(frame, QStyle::SC_TitleBarLabel);
    moveOntoTitleBar(frame, title);
    clickAt(frame, title.center());
}

struct Window {
    ChildFrame *frame = nullptr;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
};

// A main window with a menu bar (a maximised window puts its buttons there)
// and an area of two windows, the second in front, both restored side by
// side.
struct Desk {
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    std::array<Window, 2> windows;

    Desk()
    {
        main.menuBar()->addMenu(QStringLiteral("文件"));
        main.setCentralWidget(area);
        main.resize(1000, 700);
        for (int i = 0; i < 2; ++i) {
            auto *form = new QWidget;
            form->setWindowTitle(QStringLiteral("窗口%1").arg(i + 1));
            Window &w = windows[i];
            w.first = new QLineEdit(form);
            w.second = new QLineEdit(form);
            w.first->setObjectName(QStringLiteral("first%1").arg(i + 1));
            w.second->setObjectName(QStringLiteral("second%1").arg(i + 1));
            ui::SelectWholeTextOnFocus(w.second);
            auto *layout = new QVBoxLayout(form);
            layout->addWidget(w.first);
            layout->addWidget(w.second);
            form->resize(400, 150);
            // Closed, a window goes, as the working windows do.
            w.frame = new ChildFrame;
            w.frame->setAttribute(Qt::WA_DeleteOnClose);
            w.frame->setWidget(form);
            area->addSubWindow(w.frame);
            w.frame->resize(420, 200);
            w.frame->move(i * 450, 0);
            w.frame->show();
        }
        main.show();
        focusways::bringToFront(&main);
    }

    // The window comes to the front as its command or its window tab
    // brings it.
    void bringToFront(int i) const { ChildFrameFocus::of(windows[i].frame)->bringToFront(); }
    QMdiSubWindow *front() const { return area->activeSubWindow(); }
};

// Keys to the focused control.
void keys(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(QApplication::focusWidget(), k, mods); }

// How the user leaves the caret or selection in "12345": the caret moved
// with Home and Right that often, then Shift with the arrow that often.
struct Leaving {
    int rights;
    Qt::Key shifted;
    int shiftedTimes;
};

void leave(const Leaving &l)
{
    key(Qt::Key_Home);
    for (int i = 0; i < l.rights; ++i)
        key(Qt::Key_Right);
    for (int i = 0; i < l.shiftedTimes; ++i)
        key(l.shifted, Qt::ShiftModifier);
}

// How the window the user left comes back to the front.
enum class Back {
    Command,     // its command (or toolbar button, or window tab)
    FrontClosed, // the window in front of it closed by its close button
};

// A change of a window's state by the user.
enum class Change {
    MenuBarRestore,     // maximised: the restore button on the menu bar
    TitleBarMaximise,   // restored: the maximise button of its title bar
    TitleDoubleClick,   // restored: a double click on its title
    MinimisedRestored,  // restored: minimised and restored by its title bar
    MinimisedMaximised, // restored: minimised, then maximised by its title bar
    MenuBarMinimised,   // maximised: minimised by the menu bar, restored by its title bar
};

bool startsMaximised(Change c) { return c == Change::MenuBarRestore || c == Change::MenuBarMinimised; }
bool minimises(Change c) { return c >= Change::MinimisedRestored; }

// Maximises a restored window by its title bar.
bool maximise(QMdiSubWindow *frame) { return clickTitleBar(frame, QStyle::SC_TitleBarMaxButton); }

// Closes the window in front by its close button: on the menu bar while it
// is maximised, else on its title bar.
bool closeFront(Desk &d)
{
    QMdiSubWindow *frame = d.front();
    return frame->isMaximized() ? clickChildWindowButton(&d.main, QStyle::SC_MdiCloseButton)
                                : clickTitleBar(frame, QStyle::SC_TitleBarCloseButton);
}

} // namespace

Q_DECLARE_METATYPE(Leaving)
Q_DECLARE_METATYPE(Back)
Q_DECLARE_METATYPE(Change)

class TestChildFrameFocus : public QObject {
    Q_OBJECT

    static QList<QPair<const char *, Leaving>> leavings()
    {
        // In "12345": the caret between 2 and 3; 23 selected from the 2
        // on; 23 selected from the 4 back.
        return {{"caret", {2, Qt::Key_Right, 0}},
                {"selection forward", {1, Qt::Key_Right, 2}},
                {"selection backward", {3, Qt::Key_Left, 2}}};
    }
    // What Shift+Right and 9 make of "12345" left that way: the 3 is
    // selected and replaced; the selection forward takes the 4 in as well;
    // the selection backward lets the 2 go.
    static QString shiftRightAndNine(const char *leaving)
    {
        return QString::fromLatin1(leaving) == QLatin1String("selection forward") ? QStringLiteral("195")
                                                                                   : QStringLiteral("12945");
    }

    // Types 12345 into the field (after a click into it) and leaves its caret
    // or selection that way; the place left.
    static Place typeAndLeave(QLineEdit *field, const Leaving &l)
    {
        clickInto(field);
        if (QApplication::focusWidget() != field)
            return {-1, -1};
        keys(QStringLiteral("12345"));
        leave(l);
        return placeOf(field);
    }

    // The field has the focus with the place left in it, and the keys
    // typed next go on from there; the window's other field is untouched.
    static void verifyGoesOn(QLineEdit *field, const Place &left, const QString &next, const QLineEdit *other)
    {
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(placeOf(field), left);
        key(Qt::Key_Right, Qt::ShiftModifier);
        keys(QStringLiteral("9"));
        QCOMPARE(field->text(), next);
        QCOMPARE(other->text(), QString());
    }

private slots:
    // A field left in the second window (the first one, or the amount),
    // both windows maximised or both restored: the first window comes to the
    // front by its command, then the second comes back, by its command or
    // as the window in front closes. The field has the focus again with the
    // caret or the selection as the user left it.
    void comingBackGivesTheFieldBack_data()
    {
        QTest::addColumn<Leaving>("leaving");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<Back>("back");
        for (const auto &[name, leaving] : leavings())
            for (bool amount : {false, true})
                for (bool maximised : {true, false})
                    for (Back back : {Back::Command, Back::FrontClosed})
                        QTest::addRow("%s, %s, %s, %s", name, amount ? "amount" : "text",
                                      maximised ? "maximised" : "restored",
                                      back == Back::Command ? "its command" : "the window in front closed")
                            << leaving << shiftRightAndNine(name) << amount << maximised << back;
    }
    void comingBackGivesTheFieldBack()
    {
        QFETCH(Leaving, leaving);
        QFETCH(QString, next);
        QFETCH(bool, amount);
        QFETCH(bool, maximised);
        QFETCH(Back, back);
        Desk d;
        const Window &w = d.windows[1];
        if (maximised)
            QVERIFY(maximise(w.frame));
        QLineEdit *field = amount ? w.second : w.first;
        const Place left = typeAndLeave(field, leaving);

        d.bringToFront(0);
        QCOMPARE(d.front(), d.windows[0].frame);
        QVERIFY(!w.frame->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(d.windows[0].frame->isMaximized(), maximised);
        if (back == Back::Command)
            d.bringToFront(1);
        else
            QVERIFY(closeFront(d));

        QCOMPARE(d.front(), w.frame);
        verifyGoesOn(field, left, next, amount ? w.first : w.second);
    }

    // A caret the user places with a click in a window behind (which comes
    // to the front with it) is where the window comes back to later, not
    // where the caret was before the window went behind the first time.
    void caretPlacedByAClickComesBack()
    {
        Desk d;
        const Window &w = d.windows[1];
        clickInto(w.first);
        keys(QStringLiteral("123"));
        d.bringToFront(0);
        QCOMPARE(d.front(), d.windows[0].frame);

        clickAt(w.first, focusways::caretPoint(w.first, 2));
        QCOMPARE(d.front(), w.frame);
        QCOMPARE(QApplication::focusWidget(), w.first);
        QCOMPARE(w.first->cursorPosition(), 2);
        clickInto(d.windows[0].first);
        QCOMPARE(d.front(), d.windows[0].frame);
        d.bringToFront(1);

        QCOMPARE(QApplication::focusWidget(), w.first);
        keys(QStringLiteral("5"));
        QCOMPARE(w.first->text(), QStringLiteral("1253"));
    }

    // The user leaves the first field, comes back by a click into the
    // second (the amount), selects in it from its end back, and leaves by a
    // press on the other window's title: the amount comes back with that
    // selection, not with the first field's place.
    void anotherFieldComesBackWithItsOwnPlace()
    {
        Desk d;
        const Window &w = d.windows[1];
        typeAndLeave(w.first, {2, Qt::Key_Right, 0});
        d.bringToFront(0);
        const Place left = typeAndLeave(w.second, {5, Qt::Key_Left, 2});
        QCOMPARE(d.front(), w.frame);
        clickTitle(d.windows[0].frame);
        QCOMPARE(d.front(), d.windows[0].frame);
        d.bringToFront(1);

        QCOMPARE(QApplication::focusWidget(), w.second);
        QCOMPARE(placeOf(w.second), left);
        keys(QStringLiteral("9"));
        QCOMPARE(w.second->text(), QStringLiteral("1239"));
    }

    // Behind, the field the user left is disabled by the program: brought
    // back, the window takes the focus itself, and keys typed go to no
    // field of the window in front before.
    void disabledFieldLeavesTheFocusWithTheWindow()
    {
        Desk d;
        const Window &w = d.windows[1];
        typeAndLeave(w.first, {2, Qt::Key_Right, 0});
        d.bringToFront(0);
        clickInto(d.windows[0].first);
        w.first->setEnabled(false);
        d.bringToFront(1);

        QCOMPARE(d.front(), w.frame);
        QCOMPARE(QApplication::focusWidget(), w.frame->widget());
        keys(QStringLiteral("7"));
        QCOMPARE(d.windows[0].first->text(), QString());
    }

    // Behind, the program puts another text in the field the user left: it
    // comes back as the program left it (the caret at the end), not with
    // the selection the user had in the text before.
    void fieldWithAnotherTextComesBackAsTheProgramLeftIt()
    {
        Desk d;
        const Window &w = d.windows[1];
        typeAndLeave(w.first, {1, Qt::Key_Right, 2});
        d.bringToFront(0);
        w.first->setText(QStringLiteral("abcdefg"));
        d.bringToFront(1);

        QCOMPARE(QApplication::focusWidget(), w.first);
        QCOMPARE(placeOf(w.first), (Place{7, 7}));
    }

    // While the window is minimised, the program gives the focus to a
    // control of it, hidden with it: that is not where the user went.
    // Brought back after another window, the window gives the focus to the
    // field the user left, with its caret.
    void focusGivenWhileMinimisedIsNotTheUsers()
    {
        Desk d;
        const Window &w = d.windows[1];
        const Place left = typeAndLeave(w.first, {2, Qt::Key_Right, 0});
        QVERIFY(clickTitleBar(w.frame, QStyle::SC_TitleBarMinButton));
        QVERIFY(w.frame->isMinimized());
        w.second->setFocus();
        d.bringToFront(0);
        d.bringToFront(1);

        QCOMPARE(QApplication::focusWidget(), w.first);
        QCOMPARE(placeOf(w.first), left);
    }

    // A press on the title bar of the window in front leaves the focus with
    // the field, never passing it to the frame, with the caret or the
    // selection where they were; a press on the title bar of the window
    // behind brings it to the front with the focus on the field the user
    // left in it.
    void titleBarPress_data()
    {
        QTest::addColumn<Leaving>("leaving");
        QTest::addColumn<QString>("next");
        for (const auto &[name, leaving] : leavings())
            QTest::newRow(name) << leaving << shiftRightAndNine(name);
    }
    void titleBarPress()
    {
        QFETCH(Leaving, leaving);
        QFETCH(QString, next);
        Desk d;
        const Window &behind = d.windows[0];
        const Window &front = d.windows[1];
        clickInto(behind.first);
        keys(QStringLiteral("12345"));
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        const Place behindLeft = placeOf(behind.first);
        const Place left = typeAndLeave(front.first, leaving);
        QCOMPARE(d.front(), front.frame);

        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        clickTitle(front.frame);
        QCOMPARE(focusMoves.size(), 0);
        QCOMPARE(d.front(), front.frame);
        QCOMPARE(placeOf(front.first), left);

        clickTitle(behind.frame);
        QCOMPARE(d.front(), behind.frame);
        QCOMPARE(QApplication::focusWidget(), behind.first);
        QCOMPARE(placeOf(behind.first), behindLeft);

        clickTitle(front.frame);
        QCOMPARE(d.front(), front.frame);
        verifyGoesOn(front.first, left, next, front.second);
    }

    // Restored, maximised, or minimised and shown again, the window in
    // front keeps the focus on the field the user left, with its caret or
    // selection: the keys typed next go on there, not in the field after it.
    // Unless minimised, the window never lets the focus go meanwhile.
    void stateChangeKeepsTheField_data()
    {
        QTest::addColumn<Leaving>("leaving");
        QTest::addColumn<QString>("next");
        QTest::addColumn<Change>("change");
        const QList<QPair<const char *, Change>> changes = {
            {"menu bar restore", Change::MenuBarRestore},
            {"title bar maximise", Change::TitleBarMaximise},
            {"title double click", Change::TitleDoubleClick},
            {"minimised and restored", Change::MinimisedRestored},
            {"minimised and maximised", Change::MinimisedMaximised},
            {"minimised by the menu bar", Change::MenuBarMinimised}};
        for (const auto &[name, leaving] : leavings())
            for (const auto &[changeName, change] : changes)
                QTest::addRow("%s, %s", name, changeName) << leaving << shiftRightAndNine(name) << change;
    }
    void stateChangeKeepsTheField()
    {
        QFETCH(Leaving, leaving);
        QFETCH(QString, next);
        QFETCH(Change, change);
        Desk d;
        const Window &w = d.windows[1];
        if (startsMaximised(change))
            QVERIFY(maximise(w.frame));
        // The first field is left: the next field after it is the second.
        const Place left = typeAndLeave(w.first, leaving);

        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        bool maximised = true;
        switch (change) {
        case Change::MenuBarRestore:
            QVERIFY(clickChildWindowButton(&d.main, QStyle::SC_MdiNormalButton));
            maximised = false;
            break;
        case Change::TitleBarMaximise:
            QVERIFY(maximise(w.frame));
            break;
        case Change::TitleDoubleClick:
            QVERIFY(doubleClickTitle(w.frame));
            break;
        case Change::MinimisedRestored:
            QVERIFY(clickTitleBar(w.frame, QStyle::SC_TitleBarMinButton));
            QVERIFY(w.frame->isMinimized());
            QVERIFY(clickTitleBar(w.frame, QStyle::SC_TitleBarNormalButton));
            maximised = false;
            break;
        case Change::MinimisedMaximised:
            QVERIFY(clickTitleBar(w.frame, QStyle::SC_TitleBarMinButton));
            QVERIFY(w.frame->isMinimized());
            QVERIFY(maximise(w.frame));
            break;
        case Change::MenuBarMinimised:
            QVERIFY(clickChildWindowButton(&d.main, QStyle::SC_MdiMinButton));
            QVERIFY(w.frame->isMinimized());
            QVERIFY(clickTitleBar(w.frame, QStyle::SC_TitleBarNormalButton));
            maximised = false;
            break;
        }
        QVERIFY(!w.frame->isMinimized());
        QCOMPARE(w.frame->isMaximized(), maximised);
        QCOMPARE(d.front(), w.frame);
        if (!minimises(change))
            QCOMPARE(focusMoves.size(), 0);
        verifyGoesOn(w.first, left, next, w.second);
    }

    // A minimised window brought to the front by its command is shown
    // again as it was before (maximised, or restored in its place), with
    // the focus on the field the user left, also after the other window
    // was in front meanwhile. Back in the field, the user leaves it again
    // (the other window by its command, then this one): the field comes
    // back with the caret or selection left the second time.
    void broughtForwardFromMinimised_data()
    {
        QTest::addColumn<Leaving>("leaving");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("otherMeanwhile");
        for (const auto &[name, leaving] : leavings())
            for (bool maximised : {true, false})
                for (bool other : {false, true})
                    QTest::addRow("%s, %s%s", name, maximised ? "maximised" : "restored",
                                  other ? ", the other window in front meanwhile" : "")
                        << leaving << shiftRightAndNine(name) << maximised << other;
    }
    void broughtForwardFromMinimised()
    {
        QFETCH(Leaving, leaving);
        QFETCH(QString, next);
        QFETCH(bool, maximised);
        QFETCH(bool, otherMeanwhile);
        Desk d;
        const Window &w = d.windows[1];
        if (maximised)
            QVERIFY(maximise(w.frame));
        const QRect geometry = w.frame->geometry();
        const Place left = typeAndLeave(w.second, leaving);
        if (maximised)
            QVERIFY(clickChildWindowButton(&d.main, QStyle::SC_MdiMinButton));
        else
            QVERIFY(clickTitleBar(w.frame, QStyle::SC_TitleBarMinButton));
        QVERIFY(w.frame->isMinimized());
        if (otherMeanwhile) {
            d.bringToFront(0);
            QCOMPARE(d.front(), d.windows[0].frame);
        }

        d.bringToFront(1);

        QCOMPARE(d.front(), w.frame);
        QVERIFY(!w.frame->isMinimized());
        QVERIFY(w.second->isVisible());
        QCOMPARE(w.frame->isMaximized(), maximised);
        if (!maximised)
            QCOMPARE(w.frame->geometry(), geometry);
        verifyGoesOn(w.second, left, next, w.first);

        leave(leaving);
        const Place leftAgain = placeOf(w.second);
        d.bringToFront(0);
        QCOMPARE(d.front(), d.windows[0].frame);
        d.bringToFront(1);
        QCOMPARE(d.front(), w.frame);
        QCOMPARE(QApplication::focusWidget(), w.second);
        QCOMPARE(placeOf(w.second), leftAgain);
    }
};

QTEST_MAIN(TestChildFrameFocus)
#include "test_child_frame_focus.moc"
