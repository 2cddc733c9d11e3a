// The older category tree's database work: loading, the guard, adding,
// renaming and deleting, on the trees of two users.

#include "LegacyFixture.h"
#include "LockWaits.h"
#include "legacy/LegacyCategories.h"

#include <QtTest>

using legacy::AlertSettings;
using legacy::CategoryNode;
using legacy::LegacyCategories;
using legacy::Notice;

// Lets QFETCH read the ui::Icon column that addRefusals_data adds.
Q_DECLARE_METATYPE(ui::Icon)

namespace {

// The opening line of the text that refuses the base categories; both the guard test and the
// rename of 收入 to its own name check that their text begins with it.
const QString kSystemMessageStart = QStringLiteral("【收入】、【支出】、【投资】、【投资收益】、【银行存款】、【现金】\r\n");

// The loaded tree of user 1, with a node description by key.
struct LoadedTree {
    // Nodes in the order loadTree reports them, which rows() keeps when printing.
    QList<legacy::LoadedNode> nodes;
    // Builds the CategoryNode the dialog would hand over for a key: an empty key gives a default
    // node meaning nothing is selected, and k0 gives the root 科目, which has children whenever any
    // node was loaded.
    CategoryNode node(const QString &key) const
    {
        CategoryNode n;
        if (key.isEmpty())
            return n;
        n.selected = true;
        n.key = key;
        if (key == QLatin1String("k0")) {
            n.text = QStringLiteral("科目");
            n.hasChildren = !nodes.isEmpty();
            return n;
        }
        // A key that was not loaded looks up a default LoadedNode, so its text is empty.
        QHash<QString, legacy::LoadedNode> byKey;
        for (const auto &x : nodes)
            byKey.insert(x.key, x);
        const legacy::LoadedNode self = byKey.value(key);
        n.text = self.text;
        n.level = self.level;
        // A node has children when any loaded node names it as parent.
        for (const auto &x : nodes)
            n.hasChildren = n.hasChildren || x.parentKey == key;
        // A node directly under the root gets no parentText.
        if (self.parentKey != QLatin1String("k0"))
            n.parentText = byKey.value(self.parentKey).text;
        // Climbs parents until the node under the root: for k早餐包子 it goes k餐饮早餐, k日常餐饮, k支出日常 and
        // stops at k支出, so topText is 支出.
        legacy::LoadedNode top = self;
        while (top.parentKey != QLatin1String("k0"))
            top = byKey.value(top.parentKey);
        n.topText = top.text;
        return n;
    }
};

// Loads the tree of one user through the shared connection, collecting each node the callback
// receives.
LoadedTree load(const QString &user)
{
    LoadedTree t;
    LegacyCategories(user).loadTree(*SharedConnection, [&](const legacy::LoadedNode &n) { t.nodes << n; });
    return t;
}

// Prints each node as parent>key=text@level joined by |, so one string comparison checks the whole
// tree and its order, for example k0>k收入=收入@1.
QString rows(const LoadedTree &t)
{
    QStringList out;
    for (const auto &n : t.nodes)
        out << QStringLiteral("%1>%2=%3@%4").arg(n.parentKey, n.key, n.text).arg(n.level);
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestLegacyCategories : public QObject {
    Q_OBJECT
private slots:
    // Each key is k followed by the parent's text and the node's own text, or k and the text at
    // the top level; user 1's tree reaches level 6 at 肉包, user 2 sees only its own two nodes, and
    // user 3 sees none.
    void loadsTheTreeOfOneUserDownToSixLevels()
    {
        legacyfixture::Trees f;
        f.standard();
        const QStringList expected = {
            "k0>k收入=收入@1",          "k0>k支出=支出@1",          "k0>k投资=投资@1",
            "k0>k银行存款=银行存款@1",  "k0>k应收帐款=应收帐款@1",  "k收入>k收入工资=工资@2",
            "k收入工资>k工资基本工资=基本工资@3", "k支出>k支出日常=日常@2", "k支出>k支出交通=交通@2",
            "k支出日常>k日常餐饮=餐饮@3", "k日常餐饮>k餐饮早餐=早餐@4", "k餐饮早餐>k早餐包子=包子@5",
            "k早餐包子>k包子肉包=肉包@6", "k投资>k投资基金=基金@2",  "k银行存款>k银行存款工行=工行@2",
            "k银行存款工行>k工行活期存款=活期存款@3"};
        // The top-level nodes come first, then their children.
        QCOMPARE(rows(load(QStringLiteral("1"))), expected.join(QLatin1Char('|')));
        QCOMPARE(rows(load(QStringLiteral("2"))), QStringLiteral("k0>k收入=收入@1|k收入>k收入奖金=奖金@2"));
        QVERIFY(load(QStringLiteral("3")).nodes.isEmpty());
    }

    // The bank list holds only the user's own banks, trimmed; a category whose bank is empty reads
    // as having none; setting a bank with an apostrophe reads it back as typed, and the other
    // user's 交通 keeps its own bank.
    void banksAndTheStoredBankOfACategory()
    {
        legacyfixture::Trees f;
        f.bank(1, QStringLiteral(" 工商银行 "));
        f.bank(1, QStringLiteral("建设银行"));
        f.bank(2, QStringLiteral("农业银行"));
        f.cat(1, QStringLiteral("支出"), QStringLiteral("餐饮"), QStringLiteral("建设银行"));
        f.cat(1, QStringLiteral("支出"), QStringLiteral("交通"), QStringLiteral(""));
        f.cat(2, QStringLiteral("支出"), QStringLiteral("交通"), QStringLiteral("农业银行"));
        LegacyCategories c(QStringLiteral("1"));
        QCOMPARE(c.banks(*SharedConnection), QStringList({QStringLiteral("工商银行"), QStringLiteral("建设银行")}));
        QString bank;
        QVERIFY(c.GetCategoryBank(*SharedConnection, QStringLiteral("餐饮"), &bank));
        QCOMPARE(bank, QStringLiteral("建设银行"));
        QVERIFY(!c.GetCategoryBank(*SharedConnection, QStringLiteral("交通"), &bank));
        QVERIFY(c.SetCategoryBank(*SharedConnection, QStringLiteral("交通"), QStringLiteral("工商'银行")));
        QVERIFY(c.GetCategoryBank(*SharedConnection, QStringLiteral("交通"), &bank));
        QCOMPARE(bank, QStringLiteral("工商'银行"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where glyh='农业银行'")), 1);
    }

    // The guard refuses 收入 and the second-level children of 收入 and 支出, and allows the third level
    // below them, 投资 and its children, and 应收帐款.
    void theGuardOnTheBaseCategories_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("收入") << "k收入" << false;
        QTest::newRow("child of 收入") << "k收入工资" << false;
        QTest::newRow("child of 支出") << "k支出日常" << false;
        QTest::newRow("third level") << "k日常餐饮" << true;
        QTest::newRow("投资") << "k投资" << true;
        QTest::newRow("child of 投资") << "k投资基金" << true;
        QTest::newRow("应收帐款") << "k应收帐款" << true;
    }
    // A refusal is a warning without a title, whose text starts with the list of system
    // categories.
    void theGuardOnTheBaseCategories()
    {
        QFETCH(QString, key);
        QFETCH(bool, allowed);
        legacyfixture::Trees f;
        f.standard();
        const auto refused = LegacyCategories(QStringLiteral("1")).CanEditCategory(*SharedConnection,
                                                                                    load("1").node(key));
        QCOMPARE(!refused.has_value(), allowed);
        if (refused) {
            QVERIFY(refused->text.startsWith(kSystemMessageStart));
            QVERIFY(refused->text.contains(QStringLiteral("\r\n\r\n\r\n以上是系统科目，您无权将其删除或修改！\r\n\r\n系统只允许")));
            QCOMPARE(refused->icon, ui::Icon::Warning);
            QCOMPARE(refused->title, QString());
        }
    }

    // Each row must be refused with one notice and no row written; a dayMax or monthMin of one
    // blank turns that alert on with an empty amount.
    void addRefusals_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dayMax");  // "" = daily alert off
        QTest::addColumn<QString>("monthMin"); // "" = monthly alert off
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ui::Icon>("icon");
        QTest::addColumn<QString>("title");
        const auto W = ui::Icon::Warning;
        const auto I = ui::Icon::Information;
        // An empty parent key gives the default node, meaning no parent is selected.
        QTest::newRow("nothing selected") << "" << "新" << "" << "" << false << "请您选择上级科目！" << W << "";
        QTest::newRow("root") << "k0" << "新" << "" << "" << false
                              << "一级科目不可建立！不可删除！不可修改！\r\n\r\n请您在【收入】和【支出】父科目下建立、删除或编辑子科目."
                              << I << "";
        QTest::newRow("under bank deposits") << "k银行存款工行" << "新" << "" << "" << false
                                             << "【银行存款】是系统保留科目，您不可对其进行编辑、删除或进行子科目的增加！\r\n"
                                                "请您在  期初建帐 菜单下设置银行科目！"
                                             << I << "温馨提示！";
        // The reserved name is typed with blanks and is still refused, so it is compared after
        // trimming.
        QTest::newRow("reserved name") << "k日常餐饮" << " 现金 " << "" << "" << false
                                       << "科目名称修改失败！\r\n\r\n原因：【科目】和【现金】是系统保留字，您不可使用！！"
                                       << I << "";
        // 肉包 is at level 6, so a child of it would be level 7.
        QTest::newRow("seventh level") << "k包子肉包" << "新" << "" << "" << false << "您好！科目级别不能超过6级！"
                                       << W << "";
        QTest::newRow("daily without maximum") << "k日常餐饮" << "新" << " " << "" << false
                                               << "您已经选中【每日报警设置】选项,请您设定【最高值】及【最低值】！"
                                               << I << "";
        QTest::newRow("monthly without minimum") << "k日常餐饮" << "新" << "" << " " << false
                                                 << "您已经选中【每月报警设置】选项,请您设定【最高值】及【最低值】！"
                                                 << I << "";
        // 5-3 holds a minus sign that is not leading, so it is not accepted as an amount.
        QTest::newRow("amount not a number") << "k日常餐饮" << "新" << "5-3" << "" << false
                                             << "金额只能填写数字（可带负号和一个小数点），请重新填写!" << I << "";
        QTest::newRow("empty name") << "k日常餐饮" << "  " << "" << "" << false << "请您输入科目名称！" << W << "";
        QTest::newRow("name of the parent") << "k日常餐饮" << "餐饮 " << "" << "" << false
                                            << "上级科目不能与子科目相同！" << W << "";
        // 早餐 already exists under 餐饮; the name is typed with a leading blank, matched trimmed, and
        // quoted in the refusal as typed.
        QTest::newRow("existing name") << "k日常餐饮" << " 早餐" << "" << "" << false
                                       << "抱歉！【 早餐】科目已经存在!请您使用其他名称!" << I << "";
        // withEntry adds an entry of user 1 filed under 餐饮, which puts the parent in use.
        QTest::newRow("parent has entries") << "k日常餐饮" << "新" << "" << "" << true
                                            << "科目【餐饮】已经被日常收支信息使用,或被其他用户使用，您不可再次在该科目下建立子科目！"
                                            << I << "温馨提示";
    }
    // The other amount of each alert is filled (dayMin 1, monthMax 9), so each row lacks only the
    // value it names; the row count taken first must be the same afterwards.
    void addRefusals()
    {
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, dayMax);
        QFETCH(QString, monthMin);
        QFETCH(bool, withEntry);
        QFETCH(QString, text);
        QFETCH(ui::Icon, icon);
        QFETCH(QString, title);
        legacyfixture::Trees f;
        f.standard();
        if (withEntry)
            f.entry(1, QStringLiteral("日常"), QStringLiteral("餐饮"));
        const qlonglong before = f.count(QStringLiteral("select count(*) from project_IDtable"));
        AlertSettings a;
        a.day = !dayMax.isEmpty();
        a.dayMax = dayMax;
        a.dayMin = QStringLiteral("1");
        a.month = !monthMin.isEmpty();
        a.monthMax = QStringLiteral("9");
        a.monthMin = monthMin;
        const auto out = LegacyCategories(QStringLiteral("1")).add(*SharedConnection, load("1").node(parent), name, a);
        QVERIFY(!out.added);
        QVERIFY(out.notice.has_value());
        QCOMPARE(out.notice->text, text);
        QCOMPARE(out.notice->icon, icon);
        QCOMPARE(out.notice->title, title);
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable")), before);
    }

    // The add is refused for its blank name, yet the empty monthly-maximum message is already
    // filled from the name as typed and the maximum, while a message the caller gave is kept, so
    // add writes into the settings it receives.
    void monthlyMessagesAreFilledEvenWhenRefused()
    {
        legacyfixture::Trees f;
        f.standard();
        AlertSettings a;
        a.monthMax = QStringLiteral("900");
        a.monthMin = QStringLiteral("10");
        a.monthMinMsg = QStringLiteral("自己的");
        LegacyCategories(QStringLiteral("1")).add(*SharedConnection, load("1").node("k日常餐饮"), QStringLiteral(" "),
                                                  a);
        QCOMPARE(a.monthMaxMsg, QStringLiteral("科目【 】该月发生额已经超过900"));
        QCOMPARE(a.monthMinMsg, QStringLiteral("自己的"));
    }

    // Each expected string lists the five daily columns and then the five monthly ones; an alert
    // that is off is written as n with its four other columns null.
    void addWritesTheColumnsOfItsAlerts_data()
    {
        QTest::addColumn<bool>("day");
        QTest::addColumn<bool>("month");
        QTest::addColumn<QString>("expected");
        const QString dayOn = "y|100.5|-2|日高|日低|";
        const QString dayOff = "n|null|null|null|null|";
        // The default monthly-minimum message quotes the name with its blanks and the minimum as
        // typed (.25), while the stored minimum reads back as 0.25.
        const QString monthOn = "y|3000|0.25|月高|科目【 新项 】该月发生额小于.25";
        const QString monthOff = "n|null|null|null|null";
        QTest::newRow("both") << true << true << dayOn + monthOn;
        QTest::newRow("daily") << true << false << dayOn + monthOff;
        QTest::newRow("monthly") << false << true << dayOff + monthOn;
        QTest::newRow("none") << false << false << dayOff + monthOff;
    }
    void addWritesTheColumnsOfItsAlerts()
    {
        QFETCH(bool, day);
        QFETCH(bool, month);
        QFETCH(QString, expected);
        legacyfixture::Trees f;
        f.standard();
        // User 2 already has a category 新项, and user 1 may still add it, so names only collide
        // within one user.
        f.cat(2, QStringLiteral("奖金"), QStringLiteral("新项")); // another user's name is free
        // The order of the fields is day, dayMax, dayMin, dayMaxMsg, dayMinMsg, month, monthMax,
        // monthMin, monthMaxMsg and monthMinMsg, the last left empty so the default message is
        // filled.
        AlertSettings a{day,    QStringLiteral("100.5"), QStringLiteral("-2"),   QStringLiteral("日高"),
                        QStringLiteral("日低"), month,   QStringLiteral("3000"), QStringLiteral(".25"),
                        QStringLiteral("月高"), QString()};
        const auto out = LegacyCategories(QStringLiteral("1")).add(*SharedConnection, load("1").node("k投资基金"),
                                                                   QStringLiteral(" 新项 "), a);
        QVERIFY(out.added);
        QVERIFY(!out.notice);
        // The new key is k, the parent's text and the trimmed name, and the level is one below 基金
        // at level 2.
        QCOMPARE(out.key, QStringLiteral("k基金新项"));
        QCOMPARE(out.text, QStringLiteral("新项"));
        QCOMPARE(out.level, 3);
        const db::Recordset rs = f.conn.query(
            QStringLiteral("select day_havemsg,day_max,day_min,day_max_msg,day_min_msg,month_havemsg,month_max,"
                           "month_min,month_max_msg,month_min_msg,father_project,userid,sub_id,glyh from "
                           "project_IDtable where sub_project='新项' and userid=1"));
        QCOMPARE(rs.RecordCount(), 1);
        QStringList got;
        // Only the first ten columns, the alert columns, go into the joined string; a null is
        // printed as null.
        for (int i = 0; i < 10; ++i)
            got << (rs.value(0, i).isNull() ? QStringLiteral("null") : rs.value(0, i).toString());
        QCOMPARE(got.join(QLatin1Char('|')), expected);
        // The stored parent is the parent's text, the user is 1, and sub_id and glyh are left
        // null.
        QCOMPARE(rs.value(0, 10).toString(), QStringLiteral("基金"));
        QCOMPARE(rs.value(0, 11).toInt(), 1);
        QVERIFY(rs.value(0, 12).isNull());
        QVERIFY(rs.value(0, 13).isNull());
        // The node made from the outcome is found again by a reload.
        QVERIFY(rows(load("1")).contains(QStringLiteral("k投资基金>k基金新项=新项@3")));
    }

    // The name with an apostrophe is added and found by a bound parameter, so it is stored exactly
    // as typed.
    void anApostropheIsStoredAsTyped()
    {
        legacyfixture::Trees f;
        f.standard();
        AlertSettings a;
        QVERIFY(LegacyCategories(QStringLiteral("1"))
                    .add(*SharedConnection, load("1").node("k投资基金"), QStringLiteral("O'Neil"), a)
                    .added);
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project=?"),
                         {QStringLiteral("O'Neil")}),
                 1);
    }

    // A rename must reach user 1's children and entries and leave user 2's; the daily columns set
    // before it keep their values while the flag becomes n from the settings, and the monthly
    // message is stored trimmed.
    void renameReachesChildrenAndEntriesOfThisUserOnly()
    {
        legacyfixture::Trees f;
        f.standard();
        f.cat(2, QStringLiteral("餐饮"), QStringLiteral("午餐"));
        f.entry(1, QStringLiteral("餐饮"), QStringLiteral("早餐"));
        f.entry(1, QStringLiteral("日常"), QStringLiteral("餐饮"));
        f.entry(2, QStringLiteral("餐饮"), QStringLiteral("午餐"));
        f.entry(2, QStringLiteral("日常"), QStringLiteral("餐饮"));
        f.conn.execute(QStringLiteral("update project_IDtable set day_max=5,day_max_msg='旧' where sub_project='餐饮'"));
        AlertSettings a;
        a.month = true;
        a.monthMax = QStringLiteral("800");
        a.monthMin = QStringLiteral("-1.5");
        a.monthMaxMsg = QStringLiteral("  多了  ");
        QList<Notice> asked;
        const auto out = LegacyCategories(QStringLiteral("1"))
                             .rename(*SharedConnection, load("1").node("k日常餐饮"), QStringLiteral(" 饮食 "), a,
                                     [&](const Notice &n) {
                                         asked << n;
                                         return true;
                                     });
        QVERIFY(out.renamed);
        QCOMPARE(out.newText, QStringLiteral("饮食"));
        QCOMPARE(out.notice->text, QStringLiteral("修改完毕！"));
        QCOMPARE(out.notice->title, QStringLiteral("温馨提示"));
        QCOMPARE(asked.size(), 1);
        // The one question quotes the new name as typed, with blanks, while newText above is
        // trimmed.
        QCOMPARE(asked[0].text, QStringLiteral("科目【餐饮】将被修改为【 饮食 】！\r\n是否继续？"));
        QCOMPARE(asked[0].icon, ui::Icon::Question);
        const db::Recordset row = f.conn.query(
            QStringLiteral("select day_havemsg,day_max,day_max_msg,month_havemsg,month_max,month_min,month_max_msg "
                           "from project_IDtable where sub_project='饮食' and userid=1"));
        QCOMPARE(row.RecordCount(), 1);
        QCOMPARE(row.value(0, 0).toString(), QStringLiteral("n"));
        QCOMPARE(row.value(0, 1).toDouble(), 5.0);
        QCOMPARE(row.value(0, 2).toString(), QStringLiteral("旧"));
        QCOMPARE(row.value(0, 3).toString(), QStringLiteral("y"));
        QCOMPARE(row.value(0, 4).toDouble(), 800.0);
        QCOMPARE(row.value(0, 5).toDouble(), -1.5);
        QCOMPARE(row.value(0, 6).toString(), QStringLiteral("多了"));
        // User 1's child 早餐 now lists 饮食 as parent, while user 2's 午餐 still lists 餐饮.
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where father_project='饮食' and userid=1")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where father_project='餐饮' and userid=2")), 1);
        // Both of user 1's entries are renamed, one by parent and one by category; user 2's two
        // entries keep 餐饮.
        QCOMPARE(f.count(QStringLiteral("select count(*) from inandout where father_project='饮食' and userid=1")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from inandout where sub_project='饮食' and userid=1")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from inandout where (father_project='餐饮' or "
                                        "sub_project='餐饮') and userid=2")),
                 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from inandout where (father_project='餐饮' or "
                                        "sub_project='餐饮') and userid=1")),
                 0);
    }

    // A trigger refuses the update of the entries' parent column, so the rename fails with the
    // trigger's message; no row is renamed and no alert flag is left written.
    void aFailedRenameLeavesEverything()
    {
        legacyfixture::Trees f;
        f.standard();
        f.entry(1, QStringLiteral("餐饮"), QStringLiteral("早餐"));
        f.conn.execute(QStringLiteral("create trigger refuse_rename before update of father_project on inandout "
                                      "begin select raise(abort, '不许改'); end"));
        AlertSettings a;
        const auto out = LegacyCategories(QStringLiteral("1"))
                             .rename(*SharedConnection, load("1").node("k日常餐饮"), QStringLiteral("饮食"), a,
                                     [](const Notice &) { return true; });
        QVERIFY(!out.renamed);
        QCOMPARE(out.notice->text, QStringLiteral("修改失败！\r\n错误信息：\r\n不许改"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='饮食' or "
                                        "father_project='饮食'")),
                 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where day_havemsg is not null")), 0);
    }

    // Each row stops at one check, and the row pairs show the order of the checks: reserved names
    // before the selection and the guard, an alert without amounts before an empty name, and an
    // empty name before the guard.
    void renameRefusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("text"); // "" = no notice
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("dayOn"); // the daily alert on without its amounts
        const QString reserved = QStringLiteral("科目名称修改失败！\r\n\r\n原因：【科目】和【现金】是系统保留字，您不可使用！！");
        QTest::newRow("nothing selected") << "" << "饮食" << true << "请您选择要修改的科目！" << 0 << false;
        // The reserved names are refused before the selection is looked at.
        QTest::newRow("reserved name, nothing selected") << "" << " 现金 " << true << reserved << 0 << false;
        QTest::newRow("reserved name before 收入") << "k收入" << "科目" << true << reserved << 0 << false;
        QTest::newRow("alerts before the empty name") << "k收入工资" << " " << true
                                                      << "您已经选中【每日报警设置】选项,请您设定【最高值】及【最低值】！"
                                                      << 0 << true;
        QTest::newRow("empty name before the guard") << "k收入工资" << " " << true << "请您输入科目名称！" << 0
                                                     << false;
        QTest::newRow("收入") << "k收入" << "进账" << true
                            << "【收入】和【支出】是系统科目，您不可将其删除或修改！\r\n\r\n但您可以在其下增加、删除或修改子科目。"
                            << 0 << false;
        // Keeping 收入's own name is refused with the guard's text, not the text that refuses
        // renaming 收入.
        QTest::newRow("收入 kept") << "k收入" << "收入" << true << kSystemMessageStart << 0 << false;
        QTest::newRow("existing") << "k日常餐饮" << "早餐" << true << "抱歉！【早餐】科目已经存在!请您使用其他名称!"
                                  << 0 << false;
        // 孤儿父 exists only as a parent name with no row of its own, yet it still counts as taken,
        // and the refusal quotes it as typed.
        QTest::newRow("parent name typed with blanks") << "k日常餐饮" << " 孤儿父 " << true
                                                       << "抱歉！【 孤儿父 】科目已经存在!请您使用其他名称!" << 0 << false;
        QTest::newRow("answered no") << "k日常餐饮" << "饮食" << false << "" << 1 << false;
        // The name trimmed equals the old one, so no question is asked and the notice reports
        // success.
        QTest::newRow("same name") << "k日常餐饮" << " 餐饮" << true << "修改完毕！" << 0 << false;
    }
    // Each row counts the questions and checks that the notice, if any, begins with the expected
    // text; the question answers with the row's answer.
    void renameRefusals()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(bool, answer);
        QFETCH(QString, text);
        QFETCH(int, questions);
        QFETCH(bool, dayOn);
        legacyfixture::Trees f;
        f.standard();
        f.cat(1, QStringLiteral("孤儿父"), QStringLiteral("子")); // a parent name with no row of its own
        int asked = 0;
        AlertSettings a;
        a.day = dayOn;
        const auto out = LegacyCategories(QStringLiteral("1"))
                             .rename(*SharedConnection, load("1").node(key), name, a, [&](const Notice &) {
                                 ++asked;
                                 return answer;
                             });
        QCOMPARE(asked, questions);
        QCOMPARE(out.notice.has_value(), !text.isEmpty());
        if (out.notice)
            QVERIFY2(out.notice->text.startsWith(text), qPrintable(out.notice->text));
        // Only the unchanged name writes anything: its alert flags.
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where day_havemsg='n'")),
                 text == QStringLiteral("修改完毕！") ? 1 : 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='饮食'")), 0);
    }

    // Rows cover each refusal of the delete and the two outcomes after the question; clearName
    // tells whether the name box is to be emptied, which happens from the top-level refusal on but
    // not for a missing selection or a node with children.
    void deleteSteps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clearName");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("nothing selected") << "" << true << "请您选择要删除的科目" << false << false;
        QTest::newRow("has children") << "k支出日常" << true << "您只能从最底层删除科目！" << false << false;
        QTest::newRow("root with children") << "k0" << true << "您只能从最底层删除科目！" << false << false;
        // The root with no children is neither refused nor deleted, yet still asks for the name to
        // be cleared.
        QTest::newRow("root alone") << "alone" << true << "" << true << false;
        QTest::newRow("top level") << "k应收帐款" << true << "科目【应收帐款】是系统保留科目，你不可以删除它！" << true
                                   << false;
        QTest::newRow("guard") << "k工行活期存款" << true << "【银行存款】是系统保留科目" << true << false;
        QTest::newRow("has entries") << "k工资基本工资" << true << "科目【基本工资】已经发生相关记帐信息，您不可以删除该科目！"
                                     << true << false;
        QTest::newRow("answered no") << "k包子肉包" << false << "" << true << false;
        QTest::newRow("deleted") << "k包子肉包" << true << "科目【肉包】成功删除！" << true << true;
    }
    void deleteSteps()
    {
        QFETCH(QString, key);
        QFETCH(bool, answer);
        QFETCH(QString, text);
        QFETCH(bool, clearName);
        QFETCH(bool, deleted);
        legacyfixture::Trees f;
        f.standard();
        // User 2 also has 肉包 with an entry, so deleting user 1's 肉包 must take only user 1's row
        // and not be blocked by user 2's entry.
        f.cat(2, QStringLiteral("包子"), QStringLiteral("肉包"));
        f.entry(1, QStringLiteral("工资"), QStringLiteral("基本工资"));
        f.entry(2, QStringLiteral("包子"), QStringLiteral("肉包"));
        const qlonglong before = f.count(QStringLiteral("select count(*) from project_IDtable"));
        QList<Notice> asked;
        // The alone row builds by hand a root without children, since the loaded root here always
        // has some.
        CategoryNode node = key == QLatin1String("alone") ? CategoryNode{} : load("1").node(key);
        if (key == QLatin1String("alone")) {
            node.selected = true;
            node.key = QStringLiteral("k0");
            node.text = QStringLiteral("科目");
            node.level = 0;
            node.hasChildren = false;
        }
        const auto out = LegacyCategories(QStringLiteral("1"))
                             .remove(*SharedConnection, node, [&](const Notice &n) {
                                 asked << n;
                                 return answer;
                             });
        QCOMPARE(out.notice.has_value(), !text.isEmpty());
        if (out.notice)
            QVERIFY2(out.notice->text.startsWith(text), qPrintable(out.notice->text));
        QCOMPARE(out.clearName, clearName);
        QCOMPARE(out.deleted, deleted);
        // The row count drops by one only in the row that deletes.
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable")), before - (deleted ? 1 : 0));
        if (key == QStringLiteral("k包子肉包")) {
            // The question quotes the category and carries the title 温馨提示, and user 2's 肉包
            // remains.
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].text, QStringLiteral("科目【肉包】将被删除！\r\n\r\n是否继续？"));
            QCOMPARE(asked[0].title, QStringLiteral("温馨提示"));
            QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where sub_project='肉包' and userid=2")),
                     1);
        }
    }

    // Another program changes the set after the checks: while the rename's
    // question is open, or (an add, which asks nothing) while it holds the
    // set as the add begins its write. The write judges the name, the parent
    // or the node and the parent's entries again on what the set holds: it
    // refuses with the words of the check before (a name taken, a parent
    // in use), or says that the category shown was changed and the tree is
    // to be read again; nothing of the user's is written.
    void aChangeMadeMeanwhileIsJudgedInsideTheWrite_data()
    {
        // Rows where treeChanged is true expect a warning and the tree to be read again; the rest
        // expect the same information notice as the check before the write.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change"); // the other program's statement
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("treeChanged");
        const QString taken = "insert into project_IDtable(father_project,sub_project,userid) values('日常','新项',1)";
        const QString exists = "抱歉！【新项】科目已经存在!请您使用其他名称!";
        QTest::newRow("add: the name taken") << "add" << taken << exists << false;
        QTest::newRow("add: the parent renamed")
            << "add" << "update project_IDtable set sub_project='菜饭' where sub_project='餐饮' and userid=1"
            << "科目【餐饮】已被其他程序修改或删除，科目树已重新读取，请核对后重新操作！" << true;
        QTest::newRow("add: the parent in use")
            << "add" << "insert into inandout(num,father_project,sub_project,userid) values(7,'日常','餐饮',1)"
            << "科目【餐饮】已经被日常收支信息使用,或被其他用户使用，您不可再次在该科目下建立子科目！" << false;
        QTest::newRow("rename: the name taken") << "rename" << taken << exists << false;
        QTest::newRow("rename: the node renamed")
            << "rename" << "update project_IDtable set sub_project='菜饭' where sub_project='餐饮' and userid=1"
            << "科目【餐饮】已被其他程序修改或删除，科目树已重新读取，请核对后重新操作！" << true;
        QTest::newRow("rename: the node moved")
            << "rename" << "update project_IDtable set father_project='支出' where sub_project='餐饮' and userid=1"
            << "科目【餐饮】已被其他程序修改或删除，科目树已重新读取，请核对后重新操作！" << true;
    }
    void aChangeMadeMeanwhileIsJudgedInsideTheWrite()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(bool, treeChanged);
        legacyfixture::Trees f;
        f.standard();
        const CategoryNode node = load("1").node(QStringLiteral("k日常餐饮"));
        // Snapshots every row of both tables, sorted by their first three columns, so the state
        // right after the other connection's change can be compared with the state after the
        // command.
        const auto everything = [&f] {
            QStringList rows;
            for (const char *table : {"project_IDtable", "inandout"})
                for (const QVariantList &row :
                     f.conn.query(QStringLiteral("select * from %1 order by 1,2,3").arg(QLatin1String(table))).rows()) {
                    QStringList cells;
                    for (const QVariant &v : row)
                        cells << v.toString();
                    rows << cells.join(QLatin1Char('|'));
                }
            return rows;
        };
        // A second connection on the same account-set file carries the other program's change.
        db::Connection other;
        other.open(f.folder.accountSetPath(), DatabasePassword());
        QStringList changed;
        LegacyCategories c(QStringLiteral("1"));
        AlertSettings a;
        std::optional<Notice> notice;
        bool written = false;
        bool refusedAsChanged = false;
        // For the add, the other connection holds a write transaction with the change made but not
        // yet committed, and the lambda passed to CountedLockWaits commits it and takes the
        // snapshot.
        if (command == "add") {
            // Held by the other program with its change made but not yet
            // committed: the checks read the set as it was, the write waits
            // for the other's commit.
            other.execute(QStringLiteral("begin immediate"));
            other.execute(change);
            CountedLockWaits waits([&] {
                other.execute(QStringLiteral("commit"));
                changed = everything();
            });
            const legacy::AddOutcome out = c.add(*SharedConnection, node, QStringLiteral("新项"), a);
            // The add is expected to wait exactly once, the wait in which the other connection
            // commits.
            QCOMPARE(waits.sleeps, 1);
            notice = out.notice;
            written = out.added;
            refusedAsChanged = out.treeChanged;
        } else {
            // For the rename, the change and the snapshot are made inside the question, after the
            // rename's checks and before its write.
            int asked = 0;
            const legacy::RenameOutcome out =
                c.rename(*SharedConnection, node, QStringLiteral("新项"), a, [&](const Notice &) {
                    ++asked;
                    other.execute(change);
                    changed = everything();
                    return true;
                });
            QCOMPARE(asked, 1);
            notice = out.notice;
            written = out.renamed;
            refusedAsChanged = out.treeChanged;
        }
        // The snapshot must have been taken, and the tables must be found just as it recorded
        // them, so nothing the command would write survives; the shared connection must also be
        // left outside any transaction.
        QVERIFY(!changed.isEmpty());
        QVERIFY(!written);
        QCOMPARE(refusedAsChanged, treeChanged);
        QVERIFY(notice.has_value());
        QCOMPARE(notice->text, text);
        QCOMPARE(notice->icon, treeChanged ? ui::Icon::Warning : ui::Icon::Information);
        QCOMPARE(everything(), changed);
        QVERIFY(!SharedConnection->inTransaction());
    }

    // A parent an older writer stored with blanks around its name: the tree
    // shows it trimmed, as it finds its children by that name. The write's
    // judging finds it as the tree found it: the child is added below it,
    // and shows there when the tree is read again.
    void aChildIsAddedBelowAParentStoredWithBlanks()
    {
        // The parent is stored as " 零食 ", the tree shows it as 零食 under the key k日常零食, and the
        // child is written with the trimmed parent name, so a reload shows 糖果 at level 4.
        legacyfixture::Trees f;
        f.standard();
        f.cat(1, QStringLiteral("日常"), QStringLiteral(" 零食 "));
        const CategoryNode parent = load("1").node(QStringLiteral("k日常零食"));
        QCOMPARE(parent.text, QStringLiteral("零食"));
        AlertSettings a;
        const legacy::AddOutcome out =
            LegacyCategories(QStringLiteral("1")).add(*SharedConnection, parent, QStringLiteral("糖果"), a);
        QVERIFY2(!out.notice, qPrintable(out.notice ? out.notice->text : QString()));
        QVERIFY(out.added);
        QVERIFY(!out.treeChanged);
        QCOMPARE(f.count(QStringLiteral("select count(*) from project_IDtable where father_project='零食' and "
                                        "sub_project='糖果' and userid=1")),
                 1);
        QVERIFY(rows(load(QStringLiteral("1"))).contains(QStringLiteral("k日常零食>k零食糖果=糖果@4")));
        QVERIFY(!SharedConnection->inTransaction());
    }

    // Without the shared connection (an earlier failure closed it), the
    // commands open it again; when the set's file is gone too, they fail
    // after one box with the file's own cause.
    void withoutASharedConnectionTheCommandsOpenItAgain()
    {
        // With only the connection lost, SharedConnectionOpened reopens it and shows nothing; with
        // the file gone too, it throws db::Error after one box carrying the SQLITE_CANTOPEN cause.
        legacyfixture::Trees f;
        f.loseSharedConnection(false);
        QVERIFY(SharedConnectionOpened().isOpen());
        QVERIFY(shownTexts().isEmpty());
        f.loseSharedConnection(true);
        QVERIFY_THROWS_EXCEPTION(db::Error, SharedConnectionOpened());
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts()[0].contains(db::causeText(14 /* SQLITE_CANTOPEN */, true)), qPrintable(shownTexts()[0]));
    }

    // Only a real unique-key collision counts: inserting a duplicate a does, a trigger's abort on
    // x does not though it also fails, and DuplicateKeyError() counts.
    void onlyAKeyThatExistsCountsAsAUniquenessViolation()
    {
        legacyfixture::Trees f;
        f.conn.execute(QStringLiteral("create table t(a text unique)"));
        f.conn.execute(QStringLiteral("create trigger t_refuse before insert on t when new.a='x' "
                                      "begin select raise(abort, 'no x'); end"));
        f.conn.execute(QStringLiteral("insert into t values('a')"));
        auto violation = [&](const QString &value) {
            try {
                f.conn.execute(QStringLiteral("insert into t values(?)"), {value});
            } catch (const db::Error &e) {
                return legacy::IsUniquenessViolation(e);
            }
            return false;
        };
        QVERIFY(violation(QStringLiteral("a")));
        QVERIFY(!violation(QStringLiteral("x")));
        QVERIFY(legacy::IsUniquenessViolation(legacy::DuplicateKeyError()));
    }

    // A top with trailing blanks still counts as 银行存款, while a leaf with a leading blank matches
    // nothing, so the leaf is compared exactly; 银行存款 as its own leaf gives none.
    void presetDirection_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<int>("direction");
        const int none = int(legacy::Direction::None), put = int(legacy::Direction::Put),
                  get = int(legacy::Direction::Get);
        QTest::newRow("bank 存款") << "银行存款" << "活期存款" << get;
        QTest::newRow("bank 取款") << "银行存款 " << "取款" << put;
        QTest::newRow("bank itself") << "银行存款" << "银行存款" << none;
        QTest::newRow("bank other") << "银行存款" << "利息" << none;
        QTest::newRow("收入") << "收入" << "工资" << put;
        QTest::newRow("投资收益") << "投资收益" << "盈利" << put;
        QTest::newRow("支出") << "支出" << "餐饮" << get;
        QTest::newRow("投资") << "投资" << "基金" << get;
        QTest::newRow("借出") << "应收帐款" << "借出" << get;
        QTest::newRow("归还↑") << "应收帐款" << "归还↑" << put;
        QTest::newRow("借入") << "应付帐款" << "借入" << put;
        QTest::newRow("归还↓") << "应付帐款" << "归还↓" << get;
        QTest::newRow("增加投资") << "其他" << "增加投资" << get;
        QTest::newRow("减少投资") << "其他" << "减少投资" << put;
        QTest::newRow("投资收益 leaf") << "其他" << "投资收益" << put;
        QTest::newRow("other") << "应收帐款" << "张三" << none;
        QTest::newRow("exact leaf") << "应收帐款" << " 借出" << none;
    }
    void presetDirection()
    {
        QFETCH(QString, top);
        QFETCH(QString, leaf);
        QFETCH(int, direction);
        // The directions are compared as ints, the form in which the data rows hold them.
        QCOMPARE(int(legacy::PresetDirection(top, leaf)), direction);
    }
};

QTEST_MAIN(TestLegacyCategories)
#include "test_legacy_categories.moc"
