// The older category-settings dialog, driven through its controls.

#include "LegacyFixture.h"
#include "LockWaits.h"
#include "QueuedInput.h"
#include "legacy/F_kmsz.h"
#include "legacy/Legacy.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/Modal.h"
#include "shell/MDIForm1.h"
#include "startup/Commands.h"
#include "startup/UserCommand.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Looks a control up by object name among all the widget's descendants. A missing name stops the
// whole run through qFatal instead of returning null, so a renamed control fails here and not as a
// crash in a later call.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Owns one freshly built F_kmsz for a single test. It takes the fixture so that it can only be
// built after the account set is written and user 1 is logged in. That order matters because the
// dialog reads its tree and bank list while it is being constructed.
struct Window {
    explicit Window(legacyfixture::Trees &) : dlg(new F_kmsz)
    {
        dlg->show();
        // Boxes raised while the dialog loaded or showed are forgotten here. Each test's
        // shownTexts therefore starts empty and holds only what its own actions raised.
        ui::testing::clearShown();
    }
    // The Window is dlg's only owner; the dialog is deleted with it at the end of each test slot.
    ~Window() { delete dlg; }
    // Calls the dialog's own click handler directly on the item found by key, with no mouse
    // involved. A key is "k" followed by the parent's name and the node's name, as in k日常餐饮; the
    // root is k0.
    void click(const QString &key) { dlg->clickNode(dlg->nodeByKey(key)); }
    void command(const char *key)
    {
        // Triggers the QAction itself rather than its button, and triggers every action whose
        // object name matches. A key that matches nothing does nothing, with no error.
        for (QAction *a : child<QToolBar>(dlg, "Toolbar1")->actions())
            if (a->objectName() == QLatin1String(key))
                a->trigger();
    }
    // The toolbar button of a command, as the user sees it.
    QWidget *button(const char *key)
    {
        // widgetForAction gives the tool button that shows the action. When no action matches,
        // qFatal ends the run, so the function never returns without a widget.
        auto *bar = child<QToolBar>(dlg, "Toolbar1");
        for (QAction *a : bar->actions())
            if (a->objectName() == QLatin1String(key))
                return bar->widgetForAction(a);
        qFatal("no toolbar button %s", key);
    }
    // A real mouse click on a toolbar button, or on 更新关联银行.
    void press(const char *key)
    {
        // Cmd_glyh is a separate button and not a toolbar action, so it is found by its own name.
        // Every other key is looked up on Toolbar1.
        QWidget *b = QLatin1String(key) == QLatin1String("Cmd_glyh") ? child<QWidget>(dlg, "Cmd_glyh") : button(key);
        // Clicking the centre of the widget's own rect puts both press and release inside the
        // button, so it fires as a real click does.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // A real mouse click on a node of the tree.
    void clickNode(const QString &key)
    {
        auto *tree = child<QTreeWidget>(dlg, "Tvw_km");
        // A missing key stops the run instead of clicking at an empty rect.
        QTreeWidgetItem *item = dlg->nodeByKey(key);
        if (!item)
            qFatal("no node %s", qPrintable(key));
        // visualItemRect is empty or outside the viewport for an item scrolled out of view.
        // Scrolling first makes the click land on the item. The click goes to the viewport because
        // that is the widget the items are painted on.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // The tree shows its root alone: no category of before, none read in part.
    bool treeHasRootOnly()
    {
        // This is what the tests expect after a command's re-read of the set failed: a single top
        // item 科目, with no children from the tree as it was before and none from a partial read.
        auto *tree = child<QTreeWidget>(dlg, "Tvw_km");
        return tree->topLevelItemCount() == 1 && tree->topLevelItem(0)->text(0) == QStringLiteral("科目")
               && tree->topLevelItem(0)->childCount() == 0;
    }
    // A real mouse click on a check box: press (with its handler), then click.
    void clickCheck(const char *name)
    {
        auto *box = child<QCheckBox>(dlg, name);
        // x = 5 aims at the box's left end, where the indicator sits in a left-to-right layout.
        // The press and the release both reach the box at that point, as with a user's click.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    // These accessors share child's rule: a wrong name ends the run.
    QLineEdit *edit(const char *name) { return child<QLineEdit>(dlg, name); }
    QCheckBox *check(const char *name) { return child<QCheckBox>(dlg, name); }
    QRadioButton *option(const char *name) { return child<QRadioButton>(dlg, name); }
    QComboBox *banks() { return child<QComboBox>(dlg, "Cmb_yh"); }
    // Created in the constructor and deleted in the destructor; never null while the Window lives.
    F_kmsz *dlg;
};

// user 1's tree with banks and stored links.
void bankTrees(legacyfixture::Trees &f)
{
    // This adds user 1's bank list and links to the standard tree. It also adds two leaves under
    // 应收帐款, 借出 and 还款, which the direction tests use.
    f.standard();
    f.bank(1, QStringLiteral("工商银行"));
    f.bank(1, QStringLiteral("建设银行"));
    // The standard tree stores the name with spaces around it. This rename has to come before the
    // next update, which matches the exact name '交通' to link it to 建设银行.
    f.conn.execute(QStringLiteral("update project_IDtable set sub_project='交通' where sub_project=' 交通 '"));
    f.conn.execute(QStringLiteral("update project_IDtable set glyh='建设银行' where sub_project='交通' and userid=1"));
    f.cat(1, QStringLiteral("应收帐款"), QStringLiteral("张三"));
    f.cat(1, QStringLiteral("张三"), QStringLiteral("借出"));
    f.cat(1, QStringLiteral("张三"), QStringLiteral("还款"));
}

QString glyh(legacyfixture::Trees &f, const QString &name)
{
    // Reads the stored bank of user 1's category with that leaf name. An empty or null bank both
    // come back as an empty string, which is what the data rows' "" means.
    return f.conn.scalar(QStringLiteral("select glyh from project_IDtable where sub_project=? and userid=1"), {name})
        .toString();
}

// Types text character by character, Chinese characters included.
void type(QWidget *box, const QString &text)
{
    // Each character goes out as a key-press and key-release pair with key code 0 and the
    // character as the event's text. The widget therefore receives it as typed text, Chinese
    // characters included. sendEvent delivers synchronously, so the text is in the box when type
    // returns.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

} // namespace

// Each slot builds its own fixture and window. Process-wide state still survives between slots,
// such as SharedConnection, the message log, registered commands and the main window. That is why
// the slots that touch those clear them again.
class TestF_kmsz : public QObject {
    Q_OBJECT
private slots:
    void layoutAndLoadedTree()
    {
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        QCOMPARE(w.dlg->windowTitle(), QStringLiteral("科目设置"));
        QCOMPARE(w.dlg->size(), QSize(510, 556));
        // Equal minimum and maximum sizes keep the dialog at 510×556; the user cannot resize it.
        QCOMPARE(w.dlg->minimumSize(), w.dlg->maximumSize());
        QStringList keys;
        for (QAction *a : child<QToolBar>(w.dlg, "Toolbar1")->actions())
            keys << a->objectName() + QLatin1Char('=') + a->text();
        // Order matters: the toolbar must list exactly these five actions, in this order, as
        // objectName=text pairs.
        QCOMPARE(keys, QStringList({"kclear=开始增加", "kadd=确定增加", "kdelete=删除科目", "kedit=保存修改",
                                    "kexit=关闭窗口"}));
        // The toolbar's buttons carry no tooltips.
        const auto buttons = child<QToolBar>(w.dlg, "Toolbar1")->findChildren<QToolButton *>();
        QVERIFY(!buttons.isEmpty());
        for (QToolButton *b : buttons)
            QVERIFY2(b->toolTip().isEmpty(), qPrintable(b->toolTip()));
        // Both alert frames start at or beyond the dialog's right edge, so they lie outside its
        // visible area.
        for (const char *frame : {"Frm_day", "Frm_month"})
            QVERIFY(child<QGroupBox>(w.dlg, frame)->geometry().left() >= w.dlg->width());
        QGroupBox *nameFrame = nullptr;
        // The name frame is found by its title because the test has no object name for it; if
        // several boxes carry the title, the last one found wins.
        for (QGroupBox *g : w.dlg->findChildren<QGroupBox *>())
            if (g->title() == QStringLiteral("科目名称"))
                nameFrame = g;
        QVERIFY(nameFrame);
        QCOMPARE(nameFrame->font().pointSizeF(), 10.5);
        QCOMPARE(w.edit("Txt_km")->parentWidget(), nameFrame);
        QCOMPARE(w.edit("Txt_km")->font().pointSizeF(), 12.0);
        QVERIFY(w.edit("Txt_km")->font().bold());
        // All eight alert boxes start disabled; only their check boxes enable them, as
        // alertBoxesFollowTheirCheckBoxes shows.
        for (const char *box : {"Txt_max", "Txt_min", "Txt_max_msg", "Txt_min_msg", "Txt_max_month",
                                "Txt_min_month", "Txt_max_msg_month", "Txt_min_msg_month"})
            QVERIFY(!w.edit(box)->isEnabled());
        QVERIFY(!child<QGroupBox>(w.dlg, "Frm_yh")->isEnabled());
        QVERIFY(!w.option("Opt_put")->isEnabled() && !w.option("Opt_get")->isEnabled());
        QVERIFY(!child<QTreeWidget>(w.dlg, "Tvw_current_km")->isVisible());
        // These are the two banks bankTrees wrote for user 1; user 2 has none.
        QCOMPARE(w.banks()->count(), 2);
        QTreeWidgetItem *root = w.dlg->nodeByKey("k0");
        QCOMPARE(root->text(0), QStringLiteral("科目"));
        // The root carries image 7 and a leaf carries image 6, as stored under ImageRole; a newly
        // added leaf gets 3, as addShowsTheStoredNameAndDeleteFindsIt shows.
        QCOMPARE(root->data(0, F_kmsz::ImageRole).toInt(), 7);
        QVERIFY(root->isExpanded());
        QTreeWidgetItem *leaf = w.dlg->nodeByKey(QStringLiteral("k包子肉包"));
        QCOMPARE(leaf->data(0, F_kmsz::ImageRole).toInt(), 6);
        QCOMPARE(leaf->childCount(), 0);
        // Worked key: 肉包 under 包子 is k包子肉包, and its parent 包子 under 早餐 is k早餐包子. The seven-level
        // chain under 支出 is therefore fully built.
        QCOMPARE(leaf->parent()->data(0, F_kmsz::KeyRole).toString(), QStringLiteral("k早餐包子"));
        QVERIFY(shownTexts().isEmpty());
    }

    void nodeClickFillsNameAndPath()
    {
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        w.click(QStringLiteral("k日常餐饮"));
        QCOMPARE(w.edit("Txt_km")->text(), QStringLiteral("餐饮"));
        auto *path = child<QTreeWidget>(w.dlg, "Tvw_current_km");
        QTreeWidgetItem *n = path->topLevelItem(0);
        QStringList keys;
        // The path tree holds one node per level from the root down, each the only child of the
        // one above, so following first children reads the whole path.
        for (; n; n = n->childCount() ? n->child(0) : nullptr)
            keys << n->data(0, F_kmsz::KeyRole).toString();
        QCOMPARE(keys, QStringList({"k0", "k支出", "k支出日常", "k日常餐饮"}));
        // Clicking the root empties the name box, and the path shrinks to the root alone.
        w.click(QStringLiteral("k0"));
        QVERIFY(w.edit("Txt_km")->text().isEmpty());
        QCOMPARE(path->topLevelItemCount(), 1);
        QCOMPARE(path->topLevelItem(0)->childCount(), 0);
        // The root is not a bottom-level category, so ticking the bank box gives the 温馨提示 hint
        // instead of enabling the bank frame.
        w.clickCheck("Chk_yh");
        QCOMPARE(shownTexts().value(0), QStringLiteral("您好！当前科目无法与银行建立关联，请您选择最底层科目！"));
        QCOMPARE(shownMessages().value(0).title, QStringLiteral("温馨提示"));
    }

    void aLeafShowsItsStoredBank()
    {
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        // The 交通 leaf was linked to 建设银行 in bankTrees, and 交通 sits under 支出, so the 支出 direction
        // Opt_get shows as chosen.
        w.click(QStringLiteral("k支出交通"));
        QVERIFY(w.check("Chk_yh")->isChecked());
        QVERIFY(child<QGroupBox>(w.dlg, "Frm_yh")->isEnabled());
        QCOMPARE(w.banks()->currentText(), QStringLiteral("建设银行"));
        QVERIFY(w.option("Opt_get")->isChecked());
        // A leaf without a bank: unchecked, the list keeps its choice.
        w.click(QStringLiteral("k工资基本工资"));
        QVERIFY(!w.check("Chk_yh")->isChecked());
        QVERIFY(!w.option("Opt_get")->isChecked() && !w.option("Opt_put")->isChecked());
        // The list is not reset for a leaf without a bank; it keeps the bank the previous leaf
        // showed.
        QCOMPARE(w.banks()->currentText(), QStringLiteral("建设银行"));
        // A stored bank that is no longer in the list.
        f.conn.execute(QStringLiteral("update project_IDtable set glyh='旧银行' where sub_project='交通'"));
        // The bank is read from the set again on each click, not kept from loading. A stored bank
        // missing from the list gives one warning naming it in 【】, and the box stays unticked.
        w.click(QStringLiteral("k支出交通"));
        QVERIFY(!w.check("Chk_yh")->isChecked());
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY(shownTexts()[0].contains(QStringLiteral("【旧银行】")));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
    }

    // Each row names one leaf, an action and the answer given to the one question it raises. The
    // row also gives the bank then stored ("" for none) and the box's state afterwards. The
    // wording follows the leaf's place: 基本工资 under 收入 says 增加, and 交通 under 支出 says 减少. 还款 has no
    // direction and gets the short question.
    void bankLinkQuestions_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("action"); // "change", "link" or "unlink"
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        const QString change = "科目:【交通】\r\n原始关联银行:【建设银行】 \r\n改变之后的关联银行：【工商银行】\r\n"
                               "\r\n当发生与科目【交通】相关的记帐信息时将导致【工商银行】存款 减少！\r\n\r\n是否改变关联银行？";
        const QString link = "科目【基本工资】将被关联到银行【工商银行】\r\n\r\n当发生与科目【基本工资】相关的记帐信息时将导致"
                             "【工商银行】存款 增加！\r\n\r\n是否继续？";
        const QString linkNone = "科目【还款】将被关联到银行【工商银行】\r\n是否继续？";
        const QString unlink = "科目【交通】已经关联到银行【建设银行】!\r\n您要取消两者之间的关联吗？";
        QTest::newRow("change yes") << "k支出交通" << "change" << true << change << "工商银行" << true;
        QTest::newRow("change no") << "k支出交通" << "change" << false << change << "建设银行" << true;
        QTest::newRow("link yes") << "k工资基本工资" << "link" << true << link << "工商银行" << true;
        // Answering 否 to a new link stores nothing and unticks the box again.
        QTest::newRow("link no") << "k工资基本工资" << "link" << false << link << "" << false;
        QTest::newRow("link without direction") << "k张三还款" << "link" << true << linkNone << "工商银行" << true;
        QTest::newRow("unlink yes") << "k支出交通" << "unlink" << true << unlink << "" << false;
        QTest::newRow("unlink no") << "k支出交通" << "unlink" << false << unlink << "建设银行" << true;
    }
    void bankLinkQuestions()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, action);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        w.click(leaf);
        // For change the box stays ticked and only the bank differs. For link the bank is picked
        // before the box is ticked. For unlink the box is simply unticked.
        if (action == QLatin1String("change") || action == QLatin1String("link"))
            w.banks()->setCurrentIndex(w.banks()->findText(QStringLiteral("工商银行")));
        if (action == QLatin1String("link") || action == QLatin1String("unlink"))
            w.clickCheck("Chk_yh");
        // The address of the shared connection before the click. Answering 是 stores through a
        // reopened connection, so the address differs only for yes; 否 leaves it as it was.
        const auto *before = SharedConnection.get();
        ui::testing::clearShown();
        // One queued answer serves the one question each row raises.
        ui::testing::queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
        QTest::mouseClick(child<QWidget>(w.dlg, "Cmd_glyh"), Qt::LeftButton);
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownTexts()[0], question);
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Question);
        QCOMPARE(shownMessages()[0].buttons, ui::Buttons::YesNo);
        // The leaf's shown name is the sub_project that glyh looks up, for example 交通 for k支出交通.
        const QString name = w.dlg->nodeByKey(leaf)->text(0);
        QCOMPARE(glyh(f, name), stored);
        QCOMPARE(w.check("Chk_yh")->isChecked(), checked);
        QCOMPARE(child<QGroupBox>(w.dlg, "Frm_yh")->isEnabled(), checked);
        // Storing goes through a reopened shared connection.
        QCOMPARE(SharedConnection.get() != before, yes);
    }

    void sameBankAsksNothingAndAnEmptyBankIsRefused()
    {
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        w.click(QStringLiteral("k支出交通"));
        // The list already shows the stored 建设银行, so there is nothing to change: no question is
        // asked and the stored bank stays.
        QTest::mouseClick(child<QWidget>(w.dlg, "Cmd_glyh"), Qt::LeftButton);
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(glyh(f, QStringLiteral("交通")), QStringLiteral("建设银行"));
        // Index -1 leaves the list with no choice while the box is ticked; the command refuses
        // with a hint.
        w.banks()->setCurrentIndex(-1);
        QTest::mouseClick(child<QWidget>(w.dlg, "Cmd_glyh"), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList({"您已经选择银行关联方式，请您选择关联银行！"}));
        // Unchecked on a leaf without a bank: nothing asked, an empty bank written.
        w.click(QStringLiteral("k工资基本工资"));
        // Unticked on a leaf with no bank, the command writes an empty bank without asking. The
        // single shown text is still the earlier refusal, because the log was not cleared.
        QTest::mouseClick(child<QWidget>(w.dlg, "Cmd_glyh"), Qt::LeftButton);
        QCOMPARE(shownTexts().size(), 1);
        QCOMPARE(f.conn.scalar(QStringLiteral("select glyh from project_IDtable where sub_project='基本工资'")),
                 QVariant(QString()));
    }

    void pressingTheBankBoxPresetsTheDirection_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("expected"); // "put", "get" or ""
        // 活期存款 sits under 工行 in the 银行存款 tree and 肉包 is at the end of the 支出 chain; both preset
        // get. 基本工资 under 收入 presets put. Of the two 应收帐款 leaves, 借出 presets get and 还款 presets
        // nothing.
        QTest::newRow("bank 活期存款") << "k工行活期存款" << "get";
        QTest::newRow("income") << "k工资基本工资" << "put";
        QTest::newRow("expense") << "k包子肉包" << "get";
        QTest::newRow("借出") << "k张三借出" << "get";
        QTest::newRow("other") << "k张三还款" << "";
    }
    void pressingTheBankBoxPresetsTheDirection()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, expected);
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        w.click(leaf);
        // Ticking the box from an unlinked leaf enables the bank frame and presets the direction
        // without any box.
        w.clickCheck("Chk_yh");
        QVERIFY(w.check("Chk_yh")->isChecked());
        QVERIFY(child<QGroupBox>(w.dlg, "Frm_yh")->isEnabled());
        QCOMPARE(w.option("Opt_put")->isChecked(), expected == QLatin1String("put"));
        QCOMPARE(w.option("Opt_get")->isChecked(), expected == QLatin1String("get"));
        QVERIFY(shownTexts().isEmpty());
        // Unticking clears both direction options again.
        w.clickCheck("Chk_yh");
        QVERIFY(!w.option("Opt_put")->isChecked() && !w.option("Opt_get")->isChecked());
    }

    void toolbarKeysAreLowerCased()
    {
        legacyfixture::Trees f;
        f.standard();
        Window w(f);
        w.edit("Txt_km")->setText(QStringLiteral("名"));
        // KClear is accepted as kclear, so keys are compared in lower case; the clear empties the
        // name box.
        w.dlg->Toolbar1_ButtonClick(QStringLiteral("KClear"));
        QVERIFY(w.edit("Txt_km")->text().isEmpty());
        // An unknown key is ignored: no box, and the window stays open.
        w.dlg->Toolbar1_ButtonClick(QStringLiteral("kunknown"));
        QVERIFY(w.dlg->isVisible());
        // kexit hides the dialog, with no question.
        w.command("kexit");
        QVERIFY(!w.dlg->isVisible());
        QVERIFY(shownTexts().isEmpty());
    }

    void alertBoxesFollowTheirCheckBoxes()
    {
        // The fixture alone leaves the tree empty; the alert boxes need no categories.
        legacyfixture::Trees f;
        Window w(f);
        w.clickCheck("Chk_day");
        QVERIFY(w.edit("Txt_max")->isEnabled() && w.edit("Txt_min_msg")->isEnabled());
        QVERIFY(!w.edit("Txt_max_month")->isEnabled());
        w.edit("Txt_max")->setText(QStringLiteral("12"));
        // Unticking disables the day boxes again but keeps what was typed in them.
        w.clickCheck("Chk_day");
        QVERIFY(!w.edit("Txt_max")->isEnabled());
        QCOMPARE(w.edit("Txt_max")->text(), QStringLiteral("12"));
        w.clickCheck("Chk_month");
        // Chk_month enables only the monthly boxes; the daily ones stay disabled.
        QVERIFY(w.edit("Txt_min_msg_month")->isEnabled() && !w.edit("Txt_min")->isEnabled());
    }

    void keyFilters()
    {
        legacyfixture::Trees f;
        Window w(f);
        QLineEdit *name = w.edit("Txt_km");
        // An apostrophe is refused with a 警告！ box, and the other characters are kept.
        QTest::keyClicks(name, QStringLiteral("a'b"));
        QCOMPARE(name->text(), QStringLiteral("ab"));
        QCOMPARE(shownTexts(), QStringList({"'---非法字符 ！"}));
        QCOMPARE(shownMessages()[0].title, QStringLiteral("警告！"));
        name->setText(QString(28, QChar(0x4E2D)));
        type(name, QStringLiteral("中文"));
        // Worked count, by the 58-byte limit: 28 characters take 56 bytes. One more takes it to 58
        // and is accepted; the second would reach 60 and is refused, so 29 characters remain.
        QCOMPARE(name->text().size(), 29);
        QLineEdit *message = w.edit("Txt_max_msg");
        message->setEnabled(true);
        message->setText(QString(19, QChar(0x4E2D)));
        type(message, QStringLiteral("文字"));
        // Same rule with a 40-byte limit: 19 characters take 38 bytes, 文 fills it to 40, and 字 is
        // refused.
        QCOMPARE(message->text().size(), 20);
        QLineEdit *amount = w.edit("Txt_min_month");
        amount->setEnabled(true);
        QTest::keyClicks(amount, QStringLiteral("-123456789x"));
        // The minus and seven digits make eight characters before the point. The 8, the 9 and the
        // x are refused, leaving -1234567.
        QCOMPARE(amount->text(), QStringLiteral("-1234567"));
        amount->setText(QStringLiteral("12"));
        QTest::keyClicks(amount, QStringLiteral(".456"));
        // Only two decimals are kept: 12 followed by .456 gives 12.45, and the 6 is refused.
        QCOMPARE(amount->text(), QStringLiteral("12.45"));
    }

    // A box full to its limit (the name's 58 bytes, a message's 40, an
    // amount's eight characters before the point) takes a key typed over a
    // selection: the key is judged by the text it would leave. A digit
    // before the point of an amount with both decimals adds no decimal.
    void aKeyTypedOverASelectionIsJudgedByTheTextItLeaves_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");   // typed first
        QTest::addColumn<QString>("select"); // ctrl+a, shift+left (the last character), home (the caret first)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // 29 two-byte characters fill the name's 58 bytes; 20 fill a message's 40.
        const QString name(29, QChar(0x4E2D));
        const QString message(20, QChar(0x4E2D));
        QTest::newRow("the name selected whole") << "Txt_km" << name << "ctrl+a" << "a" << "a";
        QTest::newRow("the name's last character") << "Txt_km" << name << "shift+left" << "文" << name.left(28) + "文";
        QTest::newRow("a message selected whole") << "Txt_max_msg" << message << "ctrl+a" << "a" << "a";
        QTest::newRow("a month's message, its last character")
            << "Txt_min_msg_month" << message << "shift+left" << "abc" << message.left(19) + "ab";
        QTest::newRow("an amount selected whole") << "Txt_max" << "-1234567" << "ctrl+a" << "5.25" << "5.25";
        // Typing 9 over the selected 8 keeps eight digits; the 0 would make nine and is refused.
        QTest::newRow("an amount's last digit") << "Txt_min_month" << "12345678" << "shift+left" << "90" << "12345679";
        QTest::newRow("a digit before the point") << "Txt_min" << "12.45" << "home" << "3" << "312.45";
        QTest::newRow("digits before the point, ten characters at most")
            << "Txt_max_month" << "12.45" << "home" << "9876543" << "9876512.45";
    }
    void aKeyTypedOverASelectionIsJudgedByTheTextItLeaves()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, select);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        legacyfixture::Trees f;
        Window w(f);
        // The dialog must be the active window for the mouse click to give the edit keyboard
        // focus.
        QApplication::setActiveWindow(w.dlg);
        QLineEdit *edit = w.edit(box.toLatin1().constData());
        edit->setEnabled(true);
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Typing goes to the focus widget, the route a user's keys take, which also confirms the
        // focus really moved.
        type(QApplication::focusWidget(), text);
        QCOMPARE(edit->text(), text);
        if (select == QLatin1String("ctrl+a"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        else if (select == QLatin1String("shift+left"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        type(QApplication::focusWidget(), typed);
        QCOMPARE(edit->text(), shown);
        // Neither the filling nor the typing may raise a box.
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }

    void addShowsTheStoredNameAndDeleteFindsIt()
    {
        legacyfixture::Trees f;
        f.standard();
        Window w(f);
        w.click(QStringLiteral("k投资基金"));
        // kclear empties the name box but keeps 基金 chosen as the parent of the next add.
        w.command("kclear");
        QVERIFY(w.edit("Txt_km")->text().isEmpty());
        w.edit("Txt_km")->setText(QStringLiteral("  新项 "));
        w.command("kadd");
        QVERIFY(shownTexts().isEmpty());
        // The stored name and the key are trimmed (k基金新项), and the new node becomes the tree's
        // current item.
        QTreeWidgetItem *node = w.dlg->nodeByKey(QStringLiteral("k基金新项"));
        QVERIFY(node);
        QCOMPARE(node->text(0), QStringLiteral("新项"));
        QCOMPARE(node->data(0, F_kmsz::ImageRole).toInt(), 3);
        QCOMPARE(child<QTreeWidget>(w.dlg, "Tvw_km")->currentItem(), node);
        // The monthly messages got their defaults.
        QCOMPARE(w.edit("Txt_max_msg_month")->text(), QStringLiteral("科目【  新项 】该月发生额已经超过"));
        ui::testing::queueAnswer(ui::Answer::Yes);
        w.command("kdelete");
        // value(1) because value(0) is the delete's question, answered 是 just above.
        QCOMPARE(shownTexts().value(1), QStringLiteral("科目【新项】成功删除！"));
        QVERIFY(!w.dlg->nodeByKey(QStringLiteral("k基金新项")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project like '%新项%'")), 0);
    }

    void anAmountThatIsNoNumberIsRefused()
    {
        legacyfixture::Trees f;
        f.standard();
        Window w(f);
        w.click(QStringLiteral("k投资基金"));
        w.edit("Txt_km")->setText(QStringLiteral("新项"));
        w.clickCheck("Chk_day");
        // setText passes the key filter by, so the check at 确定增加 must refuse a minus that is not
        // leading.
        w.edit("Txt_max")->setText(QStringLiteral("5-3"));
        w.edit("Txt_min")->setText(QStringLiteral("1"));
        w.command("kadd");
        QCOMPARE(shownTexts(), QStringList({"金额只能填写数字（可带负号和一个小数点），请重新填写!"}));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='新项'")), 0);
        // Refusal writes no row and adds no node.
        QVERIFY(!w.dlg->nodeByKey(QStringLiteral("k基金新项")));
    }

    void renameChangesTheNodeOnlyAfterTheCommit()
    {
        legacyfixture::Trees f;
        f.standard();
        // An entry naming 餐饮 makes the rename update inandout as well, which the trigger below
        // refuses.
        f.entry(1, QStringLiteral("日常"), QStringLiteral("餐饮"));
        Window w(f);
        w.command("kedit");
        // kedit with no category chosen warns and does nothing else.
        QCOMPARE(shownTexts(), QStringList({"请您选择要修改的科目！"}));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
        ui::testing::clearShown();
        w.click(QStringLiteral("k日常餐饮"));
        w.edit("Txt_km")->setText(QStringLiteral("饮食"));
        // The trigger aborts every update of sub_project in inandout. The trigger's message comes
        // back as the 错误信息 of the failed rename.
        f.conn.execute(QStringLiteral("create trigger refuse_rename before update of sub_project on inandout "
                                      "begin select raise(abort, '不许改'); end"));
        ui::testing::queueAnswer(ui::Answer::Yes);
        w.command("kedit");
        QCOMPARE(shownTexts().value(1), QStringLiteral("修改失败！\r\n错误信息：\r\n不许改"));
        // The node keeps its old text, because the tree changes only after the rename's commit
        // succeeds.
        QCOMPARE(w.dlg->nodeByKey(QStringLiteral("k日常餐饮"))->text(0), QStringLiteral("餐饮"));
        // Without the trigger the same command succeeds and the node shows 饮食.
        f.conn.execute(QStringLiteral("drop trigger refuse_rename"));
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        w.command("kedit");
        QCOMPARE(shownTexts().value(1), QStringLiteral("修改完毕！"));
        QCOMPARE(w.dlg->nodeByKey(QStringLiteral("k日常餐饮"))->text(0), QStringLiteral("饮食"));
    }

    void errorsOfTheCommands()
    {
        legacyfixture::Trees f;
        f.standard();
        f.cat(1, QStringLiteral("基金"), QStringLiteral("甲"));
        Window w(f);
        // The row was renamed behind the window: the insert passes, the tree's key is taken.
        f.conn.execute(QStringLiteral("update project_IDtable set sub_project='乙' where sub_project='甲'"));
        w.click(QStringLiteral("k投资基金"));
        w.edit("Txt_km")->setText(QStringLiteral("甲"));
        w.command("kadd");
        QCOMPARE(shownTexts(), QStringList({"父科目与子科目重复！"}));
        // One 甲 row exists after the refusal, and it is the new insert: the row is written before
        // the tree node is added, and only the tree's duplicate key is refused.
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='甲'")), 1);
        ui::testing::clearShown();
        // The raise message from the insert is shown as it stands, under a warning icon.
        f.conn.execute(QStringLiteral("create trigger refuse_add before insert on project_IDtable "
                                      "begin select raise(abort, '磁盘已满'); end"));
        w.edit("Txt_km")->setText(QStringLiteral("丙"));
        w.command("kadd");
        QCOMPARE(shownTexts(), QStringList({"磁盘已满"}));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
    }

    void monthlyDefaultsStayWhenALaterQueryFails()
    {
        legacyfixture::Trees f;
        f.standard();
        Window w(f);
        w.click(QStringLiteral("k投资基金"));
        w.edit("Txt_km")->setText(QStringLiteral("新项"));
        // The check for entries below the parent cannot run.
        f.conn.execute(QStringLiteral("alter table inandout rename to inandout_away"));
        w.command("kadd");
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY(shownTexts()[0].contains(QStringLiteral("inandout")));
        QCOMPARE(w.edit("Txt_max_msg_month")->text(), QStringLiteral("科目【新项】该月发生额已经超过"));
        QCOMPARE(w.edit("Txt_min_msg_month")->text(), QStringLiteral("科目【新项】该月发生额小于"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='新项'")), 0);
    }

    void deleteEmptiesTheNameAfterLaterRefusals()
    {
        legacyfixture::Trees f;
        f.standard();
        Window w(f);
        // 应收帐款 is a reserved top category; deleting it is refused, and the name box is emptied
        // anyway.
        w.click(QStringLiteral("k应收帐款"));
        QCOMPARE(w.edit("Txt_km")->text(), QStringLiteral("应收帐款"));
        w.command("kdelete");
        QVERIFY(w.edit("Txt_km")->text().isEmpty());
        QCOMPARE(shownTexts(), QStringList({"科目【应收帐款】是系统保留科目，你不可以删除它！"}));
        w.click(QStringLiteral("k支出日常"));
        w.command("kdelete");
        // For 日常, which has 餐饮 below it, the name box keeps its text after kdelete.
        QCOMPARE(w.edit("Txt_km")->text(), QStringLiteral("日常"));
    }

    void aFailingDeleteStillEmptiesTheName()
    {
        legacyfixture::Trees f;
        f.standard();
        Window w(f);
        w.click(QStringLiteral("k包子肉包"));
        QCOMPARE(w.edit("Txt_km")->text(), QStringLiteral("肉包"));
        // The check for entries of the category cannot run.
        f.conn.execute(QStringLiteral("alter table inandout rename to inandout_away"));
        w.command("kdelete");
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY(shownTexts()[0].contains(QStringLiteral("inandout")));
        QVERIFY(w.edit("Txt_km")->text().isEmpty());
        QVERIFY(w.dlg->nodeByKey(QStringLiteral("k包子肉包")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='肉包'")), 1);
    }

    // A linked leaf chosen by a click, the bank box ticked and another bank
    // in the list, so that 更新关联银行 would ask to change the link: Enter
    // in the name field asks nothing and writes nothing.
    void enterInTheNameFieldWritesNothing()
    {
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        QApplication::setActiveWindow(w.dlg);
        // Waits until the window is really active, so that the clicks and keys below reach it.
        QVERIFY(QTest::qWaitForWindowActive(w.dlg));
        auto *tree = child<QTreeWidget>(w.dlg, "Tvw_km");
        QTreeWidgetItem *leaf = w.dlg->nodeByKey(QStringLiteral("k支出交通"));
        QVERIFY(leaf);
        tree->scrollToItem(leaf);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(leaf).center());
        QCOMPARE(tree->currentItem(), leaf);
        // Ticked only if the stored link did not already tick it, so the box is ticked on every
        // path.
        if (!w.check("Chk_yh")->isChecked())
            w.clickCheck("Chk_yh");
        QVERIFY(w.check("Chk_yh")->isChecked());
        // With another bank chosen, 更新关联银行 would ask to change the link; Enter must not reach it.
        w.banks()->setCurrentIndex(w.banks()->findText(QStringLiteral("工商银行")));
        // Snapshot of every category row, ordered by the first column, to compare after the keys.
        const auto rows = [&f] {
            QStringList all;
            for (const QVariantList &row :
                 f.conn.query(QStringLiteral("select * from project_IDtable order by 1")).rows()) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells << v.toString();
                all << cells.join(QLatin1Char('|'));
            }
            return all;
        };
        const QStringList before = rows();
        ui::testing::clearShown();
        // Any question would be answered 是.
        ui::testing::queueHandler([](const ui::ShownMessage &) { return ui::Answer::Yes; });
        QLineEdit *name = w.edit("Txt_km");
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(10, name->height() / 2));
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClick(name, Qt::Key_Return);
        // Both Return and the keypad's Enter are tried.
        QTest::keyClick(name, Qt::Key_Enter);
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(glyh(f, QStringLiteral("交通")), QStringLiteral("建设银行"));
        QCOMPARE(rows(), before);
        QVERIFY(w.dlg->isVisible());
    }

    // Two categories of one name under one parent: loading stops at the
    // second, with the box. The set was read: the window opens (from the main
    // window's command too) with the tree as far as it was loaded.
    void loadingStopsAtADuplicateKey_data()
    {
        QTest::addColumn<bool>("fromMainWindow");
        QTest::newRow("made on its own") << false;
        QTest::newRow("科目设置 of the main window") << true;
    }
    void loadingStopsAtADuplicateKey()
    {
        QFETCH(bool, fromMainWindow);
        legacyfixture::Trees f;
        f.cat(1, QString(), QStringLiteral("支出"));
        // The second 日常 under 支出 gives the same key k支出日常, so loading stops there; 早餐 under it is
        // never added.
        f.cat(1, QStringLiteral("支出"), QStringLiteral("日常"));
        f.cat(1, QStringLiteral("支出"), QStringLiteral("日常"));
        f.cat(1, QStringLiteral("日常"), QStringLiteral("早餐"));
        ui::testing::clearShown();
        bool shown = false;
        const auto look = [&](QDialog *d) {
            auto *dlg = qobject_cast<F_kmsz *>(d);
            QVERIFY(dlg);
            shown = true;
            QVERIFY(dlg->nodeByKey(QStringLiteral("k支出日常")));
            // 支出 ends with the first 日常 as its only child: the tree as far as it was loaded.
            QCOMPARE(dlg->nodeByKey(QStringLiteral("k支出"))->childCount(), 1);
        };
        if (fromMainWindow) {
            // Commands are cleared and registered again so the main window's command exists. The
            // main window is deleted and the commands cleared afterwards, so later slots start
            // without them.
            ClearCommands();
            RegisterLegacy();
            // The queued modal handler runs look in place of the dialog's modal run.
            ui::testing::queueModalHandler(look);
            MDIForm1::instance()->Bm_inorout_project_Click();
            ui::testing::clearModalHandlers();
            delete MDIForm1::existing();
            ClearCommands();
        } else {
            F_kmsz dlg;
            look(&dlg);
        }
        QVERIFY(shown);
        // Exactly one box reports the duplicate, under a warning icon.
        QCOMPARE(shownTexts(), QStringList({"无法读取科目树！\r\n集合中的关键字不唯一。"}));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
        // The busy pointer from loading is gone once the box has been shown.
        QVERIFY(!ui::isBusyPointer());
    }

    // The questions of 保存修改, 删除科目 and 更新关联银行 come before the
    // command's writing, their outcome after it: every box waits under the
    // normal pointer.
    void boxesShowTheNormalPointer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("保存修改") << "kedit"
                              << QStringList{"科目【餐饮】将被修改为【饮食】！\r\n是否继续？ [normal]", "修改完毕！ [normal]"};
        QTest::newRow("删除科目") << "kdelete"
                              << QStringList{"科目【肉包】将被删除！\r\n\r\n是否继续？ [normal]",
                                             "科目【肉包】成功删除！ [normal]"};
        QTest::newRow("更新关联银行")
            << "Cmd_glyh" << QStringList{"科目【交通】已经关联到银行【建设银行】!\r\n您要取消两者之间的关联吗？ [normal]"};
    }
    void boxesShowTheNormalPointer()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, boxes);
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        QStringList seen;
        for (int i = 0; i < boxes.size(); ++i)
            ui::testing::queueHandler([&](const ui::ShownMessage &m) {
                const bool busy = ui::isBusyPointer() || QApplication::overrideCursor();
                seen << m.text + (busy ? QStringLiteral(" [busy]") : QStringLiteral(" [normal]"));
                return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
            });
        if (command == QLatin1String("kedit")) {
            w.click(QStringLiteral("k日常餐饮"));
            w.edit("Txt_km")->setText(QStringLiteral("饮食"));
            w.command("kedit");
            QCOMPARE(w.dlg->nodeByKey(QStringLiteral("k日常餐饮"))->text(0), QStringLiteral("饮食"));
        } else if (command == QLatin1String("kdelete")) {
            w.click(QStringLiteral("k包子肉包"));
            w.command("kdelete");
            // For kdelete both the question and the success box must show the normal pointer, and
            // the row is gone.
            QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='肉包'")), 0);
        } else {
            w.click(QStringLiteral("k支出交通"));
            w.clickCheck("Chk_yh");
            QTest::mouseClick(child<QWidget>(w.dlg, "Cmd_glyh"), Qt::LeftButton);
            // Unticking the linked leaf raises only the unlink question; answering 是 clears the
            // stored bank.
            QCOMPARE(glyh(f, QStringLiteral("交通")), QString());
        }
        // Texts and pointer states must match in order, which also proves the number of boxes.
        QCOMPARE(seen, boxes);
        QVERIFY(!ui::isBusyPointer());
    }

    // Another program renames or moves the category while the delete's
    // question is open: nothing is deleted, the window says so instead of a
    // success and shows the tree as the set holds it, with no node chosen.
    void aCategoryChangedMeanwhileIsNotReportedDeleted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("nowKey");
        QTest::newRow("renamed") << "update project_IDtable set sub_project='菜包' where sub_project='肉包'"
                                 << "k包子菜包";
        QTest::newRow("moved") << "update project_IDtable set father_project='日常' where sub_project='肉包'"
                               << "k日常肉包";
    }
    void aCategoryChangedMeanwhileIsNotReportedDeleted()
    {
        QFETCH(QString, change);
        QFETCH(QString, nowKey);
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        w.click(QStringLiteral("k包子肉包"));
        // The change runs while the question is open, before 是 returns to the delete.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            f.conn.execute(change);
            return ui::Answer::Yes;
        });
        const qlonglong rows = f.count(QStringLiteral("select count(*) from project_IDtable"));
        w.command("kdelete");
        QCOMPARE(shownTexts(),
                 QStringList({"科目【肉包】将被删除！\r\n\r\n是否继续？",
                              "科目【肉包】已被其他程序修改或删除，科目树已重新读取，请核对后重新操作！"}));
        QCOMPARE(shownMessages()[1].icon, ui::Icon::Warning);
        // The row count is unchanged, so nothing was deleted.
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable")), rows);
        QVERIFY(!w.dlg->nodeByKey(QStringLiteral("k包子肉包")));
        QVERIFY(w.dlg->nodeByKey(nowKey));
        // The tree is read again, shows the category under its new key and has no current item.
        QVERIFY(!child<QTreeWidget>(w.dlg, "Tvw_km")->currentItem());
        QVERIFY(!ui::isBusyPointer());
    }

    // Every category row of the set, one text a row.
    static QStringList categoryRows(legacyfixture::Trees &f)
    {
        QStringList rows;
        // Ordered by user and names so the texts compare equal whatever order the rows were stored
        // in; each row's cells are joined with '|'.
        for (const QVariantList &row :
             f.conn.query(QStringLiteral("select * from project_IDtable order by userid,father_project,sub_project"))
                 .rows()) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Another program renames the category a command acts on (while its
    // question is open; for 确定增加, which asks nothing, while it holds the
    // set as the add begins to write), and then holds the set, or makes its
    // tree unreadable, as the command reads the tree again: nothing is
    // written, and the command's one box is its refusal, shown over the tree
    // as it could be read (its root alone), after one wait.
    void aRefusalWhoseReadingFailsIsTheOneBox_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("renamed"); // the category another program renames
        QTest::addColumn<bool>("held");       // else the tree's table is gone
        for (const bool held : {true, false}) {
            const char *how = held ? "held" : "unreadable";
            QTest::addRow("删除科目, %s", how) << "kdelete" << "k包子肉包" << "肉包" << held;
            QTest::addRow("保存修改, %s", how) << "kedit" << "k日常餐饮" << "餐饮" << held;
            QTest::addRow("确定增加, %s", how) << "kadd" << "k投资基金" << "基金" << held;
            QTest::addRow("更新关联银行, %s", how) << "Cmd_glyh" << "k支出交通" << "交通" << held;
        }
    }
    void aRefusalWhoseReadingFailsIsTheOneBox()
    {
        QFETCH(QString, command);
        QFETCH(QString, node);
        QFETCH(QString, renamed);
        QFETCH(bool, held);
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        // A real mouse click chooses the node, as a user would.
        w.clickNode(node);
        if (command == "kedit" || command == "kadd")
            w.edit("Txt_km")->setText(QStringLiteral("新项"));
        // Unticking the linked 交通 leaf makes 更新关联银行 ask to unlink.
        if (command == "Cmd_glyh")
            w.clickCheck("Chk_yh"); // the link to 建设银行 is to go
        QVERIFY(shownTexts().isEmpty());
        // A second connection to the same file plays the other program.
        db::Connection other;
        other.open(f.folder.accountSetPath(), DatabasePassword());
        QStringList changed;
        const auto rename = [&] {
            // Only user 1's row of that name becomes 别名.
            other.execute(QStringLiteral("update project_IDtable set sub_project='别名' where sub_project=? and userid=1"),
                          {renamed});
        };
        // The reading after the refusal finds the set held, or its tree gone.
        usercommand::testing::beforeReadingAgain([&] {
            changed = categoryRows(f);
            if (held)
                other.execute(QStringLiteral("begin exclusive"));
            else
                other.execute(QStringLiteral("alter table project_IDtable rename to project_away"));
        });
        if (command == "kadd") {
            // 确定增加 asks nothing, so the other connection takes the write lock and renames 基金
            // before the press; the add must wait on that lock.
            other.execute(QStringLiteral("begin immediate"));
            rename();
        } else {
            // For the other commands the rename happens while their question is open, and the
            // question is then answered 是.
            ui::testing::queueHandler([&](const ui::ShownMessage &m) {
                rename();
                return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
            });
        }
        bool rootOnlyUnderTheBox = false;
        bool busyUnderTheBox = true;
        // The refusal box records what lies under it: the tree's state and the busy pointer.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            rootOnlyUnderTheBox = w.treeHasRootOnly();
            busyUnderTheBox = ui::isBusyPointer();
            return ui::Answer::Ok;
        });
        CountedLockWaits waits([&] {
            // For 确定增加 the callback commits the other connection's transaction, releasing the lock
            // taken before the press.
            if (command == "kadd")
                other.execute(QStringLiteral("commit"));
        });
        w.press(qPrintable(command));
        waits.stop();
        usercommand::testing::beforeReadingAgain({});
        // The cleanup runs before the checks, so a failing check leaves no lock or moved table
        // behind.
        if (other.inTransaction())
            other.execute(QStringLiteral("rollback"));
        if (!held && !changed.isEmpty())
            other.execute(QStringLiteral("alter table project_away rename to project_IDtable"));

        QVERIFY(!changed.isEmpty());
        QVERIFY(!shownTexts().isEmpty());
        // 确定增加 shows only the refusal; the others show their question first.
        QCOMPARE(shownTexts().size(), command == "kadd" ? 1 : 2);
        // For the add the renamed category is the parent 基金, and that is the name the refusal
        // gives.
        const QString shownName = command == "kadd" ? QStringLiteral("基金") : renamed;
        QCOMPARE(shownTexts().last(), "科目【" + shownName + "】已被其他程序修改或删除，科目树已重新读取，请核对后重新操作！");
        QCOMPARE(shownMessages().last().icon, ui::Icon::Warning);
        QVERIFY(rootOnlyUnderTheBox);
        QVERIFY(!busyUnderTheBox);
        if (held)
            QVERIFY(waits.waitedOnce());
        // The set must equal the rows taken just before the re-read: the refused command wrote
        // nothing.
        QCOMPARE(categoryRows(f), changed);
        QVERIFY(w.treeHasRootOnly());
        QVERIFY(!child<QTreeWidget>(w.dlg, "Tvw_km")->currentItem());
        QVERIFY(!ui::isBusyPointer());
    }

    // The work after the answer 是 to a question of 保存修改, 删除科目 and
    // 更新关联银行 is a command: another program holding the set then, it
    // waits once, under the busy pointer, and says why in one box; a click
    // made during the wait (on 删除科目) does nothing, and nothing is written.
    void theWorkAfterYesIsOneCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("node");
        QTest::newRow("保存修改") << "kedit" << "k日常餐饮";
        QTest::newRow("删除科目") << "kdelete" << "k包子肉包";
        QTest::newRow("更新关联银行") << "Cmd_glyh" << "k支出交通";
    }
    void theWorkAfterYesIsOneCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, node);
        // As the program does from its start: a wait holds what the user
        // does meanwhile.
        ShowBusyPointerWhileWaiting();
        legacyfixture::Trees f;
        bankTrees(f);
        Window w(f);
        w.clickNode(node);
        if (command == "kedit")
            w.edit("Txt_km")->setText(QStringLiteral("饮食"));
        if (command == "Cmd_glyh")
            w.clickCheck("Chk_yh");
        const QStringList before = categoryRows(f);
        db::Connection other;
        other.open(f.folder.accountSetPath(), DatabasePassword());
        ui::testing::clearShown();
        // Answering 是 also takes an exclusive lock, so the work after the answer meets a held set.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            other.execute(QStringLiteral("begin exclusive"));
            return ui::Answer::Yes;
        });
        QWidget *deleteButton = w.button("kdelete");
        // During the lock wait the callback queues a click on 删除科目; it must have no effect.
        CountedLockWaits waits([&] { queueClick(deleteButton); });
        w.press(qPrintable(command));
        // Delivers the queued click and any pending events before the wait count is read.
        QCoreApplication::processEvents();
        waits.stop();
        other.execute(QStringLiteral("rollback"));
        QCoreApplication::processEvents();

        // Exactly the question and one refusal; the joined texts are printed when the count
        // differs.
        QVERIFY2(shownTexts().size() == 2, qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QCOMPARE(shownMessages()[0].buttons, ui::Buttons::YesNo);
        QVERIFY2(shownTexts()[1].contains(db::causeText(5 /* SQLITE_BUSY */)), qPrintable(shownTexts()[1]));
        QVERIFY(waits.waitedOnce());
        // Nothing was written, including by the click made during the wait.
        QCOMPARE(categoryRows(f), before);
        QVERIFY(!ui::isBusyPointer());
    }

    // Opened while another program holds the set: the tree and the bank list
    // are read by one command, which waits for the lock once and says why
    // in one box. Opened by the main window's command (the set opened again
    // on the handle the pool kept, then the dialog's reads), the dialog is
    // not shown: its tree would be empty.
    void openedOnAHeldSetWaitsOnceAndSaysWhyOnce_data()
    {
        QTest::addColumn<bool>("fromMainWindow");
        QTest::newRow("made on its own") << false;
        QTest::newRow("科目设置 of the main window") << true;
    }
    void openedOnAHeldSetWaitsOnceAndSaysWhyOnce()
    {
        QFETCH(bool, fromMainWindow);
        legacyfixture::Trees f;
        bankTrees(f);
        if (fromMainWindow) {
            ClearCommands();
            RegisterLegacy();
        }
        db::Connection other;
        other.open(f.folder.accountSetPath(), DatabasePassword());
        // The set is held before the dialog is built, so its first read meets the lock.
        other.execute(QStringLiteral("begin exclusive"));
        int slept = 0;
        // The sleep between lock retries is replaced by a counter, so the test does not really
        // wait and can add up the time slept.
        db::testing::setLockWaitSleep([&](int ms) { slept += ms; });
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        bool shown = false;
        if (fromMainWindow) {
            ui::testing::queueModalHandler([&](QDialog *) { shown = true; });
            MDIForm1::instance()->Bm_inorout_project_Click();
            // The handler is still queued, so the dialog was never run modally.
            QCOMPARE(ui::testing::pendingModalHandlers(), 1);
            ui::testing::clearModalHandlers();
        } else {
            // Construction alone reads the tree and raises the box.
            F_kmsz dlg;
        }
        db::testing::setLockWaitSleep({});
        other.execute(QStringLiteral("rollback"));
        QVERIFY2(shownTexts().size() == 1, qPrintable(shownTexts().join(QStringLiteral(" | "))));
        // One box, starting with the tree message followed by the busy cause.
        QVERIFY2(shownTexts()[0].startsWith(QStringLiteral("无法读取科目树！\r\n") + db::causeText(5 /* SQLITE_BUSY */)),
                 qPrintable(shownTexts()[0]));
        // Total sleep equals one busy timeout, so the read waited exactly once.
        QCOMPARE(slept, db::busyTimeoutMs());
        QVERIFY(!ui::isBusyPointer());
        QVERIFY(!shown);
        QVERIFY(ui::testing::modalsRun().isEmpty());
        if (fromMainWindow) {
            delete MDIForm1::existing();
            ClearCommands();
        }
    }

    void theMainWindowRunsTheDialogAfterAReopen()
    {
        legacyfixture::Trees f;
        ClearCommands();
        RegisterLegacy();
        // A closed shared connection is open again when the dialog runs (an
        // address comparison could be fooled by the allocator reusing it).
        if (SharedConnection)
            SharedConnection->close();
        QString seen;
        bool reopened = false;
        ui::testing::queueModalHandler([&](QDialog *d) {
            seen = d->objectName() + QLatin1Char('|') + d->windowTitle();
            // Checked while the dialog runs, after the main window's command has reopened the set.
            reopened = SharedConnection && SharedConnection->isOpen();
        });
        MDIForm1::instance()->Bm_inorout_project_Click();
        // The modal dialog is F_kmsz with its title, as object name and title joined by '|'.
        QCOMPARE(seen, QStringLiteral("F_kmsz|科目设置"));
        QVERIFY(reopened);
        delete MDIForm1::existing();
        ClearCommands();
    }
};

// QTEST_MAIN builds the application and runs each private slot in order. The moc include supplies
// the Q_OBJECT code for this class, which is declared in the .cpp file.
QTEST_MAIN(TestF_kmsz)
#include "test_F_kmsz.moc"
