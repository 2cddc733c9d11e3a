// The window-tab procedures on a bar of plain widgets: placing, sharing the
// bar's width from the fifth element on, and removing a tab.

#include "TestSupport.h"
#include "startup/WindowTabs.h"

#include <QWidget>
#include <QtTest>
#include <memory>
#include <vector>

namespace {
// A bar of plain widgets with a caption and tip each; element 0 is the
// template at (386, 0), 132 x 20 pixels.
class FakeBar : public WindowTabHost {
public:
    // The hidden template gets caption MyLabeL. The constructor registers the bar as the tab host
    // and the destructor unregisters it, so each test uses its own bar.
    FakeBar()
    {
        auto *t = new QWidget(&bar);
        t->setGeometry(386, 0, 132, 20);
        t->hide();
        elements.push_back({t, QStringLiteral("MyLabeL"), QString()});
        SetWindowTabHost(this);
    }
    ~FakeBar() override { SetWindowTabHost(nullptr); }

    struct Element {
        QWidget *w;
        QString caption;
        QString tip;
    };
    int tabElementCount() const override { return int(elements.size()); }
    // Each new element copies the template's geometry and caption and starts hidden. The tab
    // procedures then place it, show it and set its caption and tip.
    void loadTabElement(int index) override
    {
        auto *w = new QWidget(&bar);
        w->setGeometry(elements[0].w->geometry());
        w->hide();
        elements.insert(elements.begin() + index, {w, elements[0].caption, QString()});
    }
    // Erasing shifts every later element down by one index.
    void unloadTabElement(int index) override
    {
        delete elements[size_t(index)].w;
        elements.erase(elements.begin() + index);
    }
    QWidget *tabElement(int index) const override { return elements[size_t(index)].w; }
    QString tabCaption(int index) const override { return elements[size_t(index)].caption; }
    void setTabCaption(int index, const QString &c) override { elements[size_t(index)].caption = c; }
    QString tabTip(int index) const override { return elements[size_t(index)].tip; }
    void setTabTip(int index, const QString &t) override { elements[size_t(index)].tip = t; }
    // hostWidth and picInWidth drive the sharing: (795 - 453) / 5 gives 68.4, of which the tabs
    // use 68.
    int hostWidth() const override { return 795; }
    int picInWidth() const override { return 453; }

    QWidget bar;
    std::vector<Element> elements;
};

// Element 0 is the template, so the list starts at 1.
QStringList captions(const FakeBar &b)
{
    QStringList out;
    for (size_t i = 1; i < b.elements.size(); ++i)
        out << b.elements[i].caption;
    return out;
}
} // namespace

class TestStartupTabs : public QObject {
    Q_OBJECT
private slots:
    void firstTabsKeepTemplateWidthSideBySide();
    void fourthTabSharesTheBar();
    void removingMovesLaterCaptionsDown();
    void unknownCaptionRemovesNothing();
    void newTabAfterShrunkTabsTakesTemplateWidth();
};

void TestStartupTabs::firstTabsKeepTemplateWidthSideBySide()
{
    FakeBar b;
    AddWindowTab(QStringLiteral("记账"));
    QCOMPARE(b.tabElementCount(), 2);
    // The first tab starts at the template's right edge: 386 + 132 = 518.
    QCOMPARE(b.elements[1].w->geometry(), QRect(518, 0, 132, 20));
    QVERIFY(!b.elements[1].w->isHidden());
    QCOMPARE(b.elements[1].caption, QStringLiteral("记账"));
    QCOMPARE(b.elements[1].tip, QStringLiteral("记账"));
    AddWindowTab(QStringLiteral("每日统计汇总"));
    AddWindowTab(QStringLiteral("按科目统计汇总"));
    QCOMPARE(b.elements[2].w->geometry(), QRect(650, 0, 132, 20));
    // 782 + 132 = 914 goes past the bar's 795, yet up to four elements the tabs keep their full
    // width.
    QCOMPARE(b.elements[3].w->geometry(), QRect(782, 0, 132, 20));
    QVERIFY(b.elements[0].w->isHidden());
}

void TestStartupTabs::fourthTabSharesTheBar()
{
    FakeBar b;
    for (const char *c : {"a", "b", "c", "d"})
        AddWindowTab(QString::fromLatin1(c));
    // (795 - 453) / 5 = 68.4 pixels each, laid out again from the template's edge.
    int left = 518;
    // With the template that is five elements, so x runs 518, 586, 654, 722.
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(b.elements[size_t(i)].w->x(), left);
        QCOMPARE(b.elements[size_t(i)].w->width(), 68);
        left += 68;
    }
    QCOMPARE(b.elements[0].w->geometry(), QRect(386, 0, 132, 20));
}

void TestStartupTabs::removingMovesLaterCaptionsDown()
{
    FakeBar b;
    for (const char *c : {"a", "b", "c", "d"})
        AddWindowTab(QString::fromLatin1(c));
    // The geometry is recorded before removal, to show that the widget at index 3 is not moved.
    const QRect third = b.elements[3].w->geometry();
    RemoveWindowTab(QStringLiteral("b"));
    // Removal moves the later captions and tips down one place; whether the widget count shrinks
    // is not checked here.
    QCOMPARE(captions(b), (QStringList{"a", "c", "d"}));
    QCOMPARE(b.elements[2].tip, QStringLiteral("c"));
    QCOMPARE(b.elements[3].tip, QStringLiteral("d"));
    // Below five elements nothing is rearranged.
    QCOMPARE(b.elements[3].w->geometry(), third);
    RemoveWindowTab(QStringLiteral("d"));
    QCOMPARE(captions(b), (QStringList{"a", "c"}));
}

void TestStartupTabs::unknownCaptionRemovesNothing()
{
    FakeBar b;
    AddWindowTab(QStringLiteral("记账"));
    RemoveWindowTab(QStringLiteral("其它"));
    // The template's caption names no window either.
    RemoveWindowTab(QStringLiteral("MyLabeL"));
    QCOMPARE(captions(b), QStringList{QStringLiteral("记账")});
}

void TestStartupTabs::newTabAfterShrunkTabsTakesTemplateWidth()
{
    FakeBar b;
    for (const char *c : {"a", "b", "c", "d"})
        AddWindowTab(QString::fromLatin1(c));
    RemoveWindowTab(QStringLiteral("d"));
    RemoveWindowTab(QStringLiteral("c"));
    // Two tabs keep the reduced width of 68; a third one is made from the
    // template and stands right of the second.
    QCOMPARE(b.elements[2].w->geometry(), QRect(586, 0, 68, 20));
    AddWindowTab(QStringLiteral("e"));
    QCOMPARE(b.tabElementCount(), 4);
    // The new element copies the template's 132 width and stands at 586 + 68 = 654.
    QCOMPARE(b.elements[3].w->geometry(), QRect(654, 0, 132, 20));
}

QTEST_MAIN(TestStartupTabs)
#include "test_startup_tabs.moc"
