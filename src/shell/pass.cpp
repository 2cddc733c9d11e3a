/*
 * Runs the login window. On opening it lists the users in user1 and selects the name last saved in
 * DefaultUser.ini. A login attempt checks the password against the stored hashes, sets the shared
 * login state, reloads the user's top categories and enables the main window for that user. The
 * static blnLoged records across login windows that a login has already happened, so the main
 * window is maximised only the first time. Cancelling ends the program unless someone is already
 * logged in.
 */
#include "shell/pass.h"

#include "platform/profile/ProgramFolder.h"
#include "platform/ui/MessageBox.h"
#include "shell/ClickLabel.h"
#include "shell/DialogKeys.h"
#include "shell/MDIForm1.h"
#include "startup/AccountSet.h"
#include "startup/Comm_oper.h"
#include "startup/Connections.h"
#include "startup/KeyFilters.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"
#include "startup/UserChange.h"
#include "startup/UserCommand.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>

// Shared by every login window of the run. Only a successful login sets it, and nothing here
// resets it.
bool pass::blnLoged = false;

namespace {
constexpr int px(int twips) { return twips / 15; }

QString defaultUserIni() { return profile::belowProgramFolder(QStringLiteral("\\DefaultUser.ini")); }
// Both keys, DefaultUser and cjyhmm, are read from and written to this one section.
const QString kSection = QStringLiteral("dezivurida");

QFont song(double points)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}

// A small round picture drawn for the two buttons.
QPixmap buttonPicture(const QColor &colour, bool tick)
{
    // A 32-pixel circle with a darker outline and a white mark drawn over it: a tick in two
    // strokes through (9,17), (14,22) and (23,10), or a cross.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(140));
    p.drawEllipse(2, 2, 28, 28);
    p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap));
    if (tick) {
        p.drawLine(9, 17, 14, 22);
        p.drawLine(14, 22, 23, 10);
    } else {
        p.drawLine(10, 10, 22, 22);
        p.drawLine(22, 10, 10, 22);
    }
    return pm;
}

void setColour(QLabel *label, const QColor &c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}
} // namespace

pass::pass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pass"));
    setWindowTitle(QStringLiteral("砚澜理财软件      "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(6300), px(3600));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(pal);

    auto *slogan = new QLabel(QStringLiteral("砚澜理财软件助您理财！"), this);
    slogan->setFont(song(10.5));
    setColour(slogan, QColor(0x80, 0x80, 0x80));
    slogan->setGeometry(px(300), px(150), px(5700), px(330));
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(px(300), px(520), px(5700), px(30));

    Label5 = new QLabel(QStringLiteral("操作员"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFont(song(10.5));
    Label5->setGeometry(px(600), px(800), px(900), px(360));
    Label5->setCursor(Qt::SizeAllCursor);
    cmbUser = new QComboBox(this);
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    cmbUser->setEditable(false);
    cmbUser->setFont(song(12));
    cmbUser->setGeometry(px(1600), px(760), px(3200), px(420));

    Label3 = new QLabel(QStringLiteral("密 码"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(song(10.5));
    Label3->setGeometry(px(600), px(1400), px(900), px(360));
    txtpassword = new QLineEdit(this);
    txtpassword->setObjectName(QStringLiteral("txtpassword"));
    // No length limit of its own: a password set before the setting fields
    // kept 10 bytes may be longer, and is typed whole.
    LimitLength(txtpassword, 32767);
    ShowPasswordAsStars(txtpassword, QStringLiteral("background: rgb(255,224,192);"));
    txtpassword->setGeometry(px(1600), px(1360), px(3200), px(420));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(24, 24));
    Image2->setGeometry(px(4950), px(1380), px(420), px(420));

    Label1 = new QLabel(QStringLiteral("注：超级用户的初始密码为 8"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(song(10.5));
    setColour(Label1, QColor(0xFF, 0x00, 0x00));
    Label1->setGeometry(px(300), px(1950), px(5700), px(450));

    // Each button is three overlapping ClickLabels laid out from the same left edge: a raised
    // panel, the round picture and the caption. Each of the three acts as the button. Hovering the
    // caption darkens it, and hovering the panel around it turns it red again.
    auto makeButton = [this](ClickLabel *&img, ClickLabel *&area, ClickLabel *&label, const QString &imgName,
                             const QString &areaName, const QString &labelName, const QString &caption,
                             const QString &tip, bool tick, int left) {
        area = new ClickLabel(QString(), this);
        area->setObjectName(areaName);
        area->setFrameShape(QFrame::Panel);
        area->setFrameShadow(QFrame::Raised);
        area->setGeometry(px(left), px(2600), px(1800), px(600));
        img = new ClickLabel(QString(), this);
        img->setObjectName(imgName);
        img->setToolTip(tip);
        img->setPixmap(buttonPicture(tick ? QColor(0x30, 0x90, 0x30) : QColor(0xC0, 0x40, 0x40), tick));
        img->setGeometry(px(left + 120), px(2660), px(480), px(480));
        label = new ClickLabel(caption, this);
        label->setObjectName(labelName);
        label->setFont(song(12));
        setColour(label, QColor(0xFF, 0x00, 0x00));
        label->setGeometry(px(left + 720), px(2700), px(1000), px(400));
        for (ClickLabel *c : {area, img, label})
            c->setCursor(Qt::PointingHandCursor);
        connect(area, &ClickLabel::hovered, label, [label] { setColour(label, QColor(0xFF, 0x00, 0x00)); });
        connect(label, &ClickLabel::hovered, label, [label] { setColour(label, QColor(0x40, 0x00, 0x00)); });
    };
    makeButton(Img_sure, Image1, lbl_sure, QStringLiteral("Img_sure"), QStringLiteral("Image1"),
               QStringLiteral("lbl_sure"), QStringLiteral("登录 "), QStringLiteral("登录"), true, 1300);
    makeButton(Img_cancel, Image3, lbl_cancel, QStringLiteral("Img_cancel"), QStringLiteral("Image3"),
               QStringLiteral("lbl_cancel"), QStringLiteral("取消"), QStringLiteral("取消登录"), false, 3300);
    for (ClickLabel *c : {Img_sure, Image1, lbl_sure})
        connect(c, &ClickLabel::clicked, this, &pass::attemptLogin);
    // These connect to pass::reject, the override, so a cancel here can end the program.
    for (ClickLabel *c : {Img_cancel, Image3, lbl_cancel})
        connect(c, &ClickLabel::clicked, this, &pass::reject);

    Label2 = new QLabel(QStringLiteral("好吗"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();

    // The apostrophe never reaches the password; Enter anywhere logs in.
    new KeyPressHook(txtpassword, [](short &key) { RejectApostrophe(key); });
    // The filter sees Enter in the combo box and the password field before they handle it. Label5
    // and Label2 are watched for mouse presses that move the window.
    for (QWidget *w : {static_cast<QWidget *>(cmbUser), static_cast<QWidget *>(txtpassword)})
        w->installEventFilter(this);
    Label5->installEventFilter(this);
    Label2->installEventFilter(this);

    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    loadWindow();
}

bool pass::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            attemptLogin();
            return true;
        }
    }
    // A press on either label hands the move to MoveNOTILE and is consumed, so the label never
    // handles it itself.
    if (event->type() == QEvent::MouseButtonPress && (watched == Label5 || watched == Label2)) {
        Comm_oper().MoveNOTILE(this);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Enter anywhere is a login attempt; Esc does nothing (it does not cancel).
void pass::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        attemptLogin();
        return;
    // Accepting Esc keeps it from QDialog's own handling, which would call reject and could end
    // the program.
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void pass::loadWindow()
{
    // The window's reads are one command: one wait for another program's
    // lock, at most one box.
    UserCommand command;
    try {
        ConnectionPtr conn = OpenClientConnection();
        const db::Recordset rs = conn->query(QStringLiteral("select id, username1 from user1"));
        for (int r = 0; r < rs.RecordCount(); ++r)
            cmbUser->addItem(rs.value(r, 1).toString().trimmed(), rs.value(r, 0).toInt());
        conn.reset();
        // With no index selected, a saved name that is not in the list leaves the field empty, and
        // a login then asks for a user.
        cmbUser->setCurrentIndex(-1);
        Comm_oper oper;
        const QString lastUser = oper.GetINI(defaultUserIni(), kSection, QStringLiteral("DefaultUser"), QString());
        const QString superSeen = oper.GetINI(defaultUserIni(), kSection, QStringLiteral("cjyhmm"), QString());
        for (int i = 0; i < cmbUser->count(); ++i) {
            if (cmbUser->itemText(i) == lastUser.trimmed()) {
                cmbUser->setCurrentIndex(i);
                break;
            }
        }
        ReopenSharedConnection();
        // cjyhmm is written only by a 超级用户 login. Once it holds any value, the initial-password
        // hint is replaced by a welcome five points larger.
        if (!superSeen.isEmpty()) {
            QFont f = Label1->font();
            f.setPointSizeF(f.pointSizeF() + 5);
            Label1->setFont(f);
            Label1->setText(QStringLiteral("欢迎使用！"));
        }
    } catch (const db::Error &e) {
        // No name of a list read in part is offered.
        cmbUser->clear();
        command.fail(QStringLiteral("无法读取用户列表！"), e, ui::Icon::Warning, QStringLiteral("警告！"));
    }
}

void pass::attemptLogin()
{
    MDIForm1 *existing = MDIForm1::existing();
    // Taken before anything changes. Whether this login replaces an earlier one decides below
    // whether the old bookkeeping window closes and the change of user is announced.
    const bool wasPassed = existing && existing->IfHavePassed();
    // Trimmed and lower-cased only for LoginPassword. Verification uses the untrimmed text.
    const QString typed = txtpassword->text().trimmed().toLower();
    if (cmbUser->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("请您选择用户！"), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    const QString name = cmbUser->currentText().trimmed();
    // The login is one command: the password checked, the user's categories
    // and rights read.
    UserCommand command;
    bool accepted = false;
    try {
        // Several rows may carry the name, and any one whose hash verifies accepts. The kept form
        // is tried only when KeptPassword changed the text.
        ConnectionPtr conn = OpenClientConnection();
        const db::Recordset rs =
            conn->query(QStringLiteral("select password1 from user1 where username1=?"), {name});
        // The password as typed; else as the fields that set passwords keep
        // it (they take no key past 10 bytes), so that a longer text typed
        // the same way when it was set logs in.
        const QString entered = txtpassword->text();
        const QString kept = KeptPassword(entered);
        for (int r = 0; r < rs.RecordCount() && !accepted; ++r) {
            const QString stored = rs.value(r, 0).toString();
            accepted = VerifyUserPassword(stored, entered) || (kept != entered && VerifyUserPassword(stored, kept));
        }
    } catch (const db::Error &e) {
        command.fail(QStringLiteral("无法验证用户密码！"), e, ui::Icon::Warning);
        // command.fail has already reported the failure, so the attempt ends without the
        // wrong-password box.
        return;
    }
    if (!accepted) {
        ui::MsgBox(QStringLiteral("密码错误!"), ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("警告！"));
        return;
    }

    CurrentUserName = name;
    CurrentUserId = QString::number(cmbUser->currentData().toInt());
    // Only a successful login records the password the main window compares.
    LoginPassword = typed;
    Comm_oper oper;
    if (CurrentUserName == QStringLiteral("超级用户"))
        oper.WriteIni(defaultUserIni(), kSection, QStringLiteral("cjyhmm"), QStringLiteral("超级用户"));
    // Must follow the assignment of CurrentUserId, whose value the categories query uses.
    refillTopCategories();
    // A change of user: the previous user's bookkeeping window goes.
    if (wasPassed && existing)
        existing->closeChildWindow(QStringLiteral("FrmDayAcount"));

    // Set before accept, so that reject on this window afterwards only closes it and never ends
    // the program.
    m_succeeded = true;
    accept();

    MDIForm1 *main = MDIForm1::instance();
    main->setEnabled(true);
    // Maximised only on the first login of the run. Later logins keep the main window's current
    // state.
    if (!blnLoged)
        main->showMaximized();
    // Bm_inorout is enabled here for every user except 超级用户. Nothing here disables it for that
    // user.
    if (CurrentUserName != QStringLiteral("超级用户"))
        main->setTopMenuEnabled(QStringLiteral("Bm_inorout"), true);
    main->Menu_Ini();
    main->setIfHavePassed(true);
    // The name is saved only after a successful login, so the next login window preselects it.
    oper.WriteIni(defaultUserIni(), kSection, QStringLiteral("DefaultUser"), CurrentUserName);
    blnLoged = true;
    // The windows that stay open across the change drop the previous user's
    // figures.
    if (wasPassed)
        UserChange::Announce();
}

void pass::refillTopCategories()
{
    // Cleared first, so a failed read leaves none of the previous user's categories behind.
    TopCategories.clear();
    try {
        ConnectionPtr conn = OpenClientConnection();
        const db::Recordset rs = conn->query(
            QStringLiteral("select sub_id,project_name,tag from project_IDtable where userid=? and parentid=0"),
            {CurrentUserId.toLongLong()});
        for (int r = 0; r < rs.RecordCount(); ++r) {
            firstProject p;
            p.setID(rs.value(r, 0).toString());
            p.setProjectName(rs.value(r, 1).toString());
            // Keyed by "k" followed by the tag, so a row with tag 3 is stored under "k3".
            TopCategories.insert(QStringLiteral("k") + rs.value(r, 2).toString(), p);
        }
    } catch (const db::Error &e) {
        // Reported on its own, not as a failed command: the login goes on even without categories.
        ReportFailure(QStringLiteral("无法读取用户的科目！"), e, ui::Icon::Warning);
    }
}

void pass::reject()
{
    if (m_succeeded) {
        QDialog::reject();
        return;
    }
    MDIForm1 *main = MDIForm1::existing();
    // Checked before QDialog::reject closes the window. When no one is logged in, the main window
    // is closed and EndProgram runs.
    const bool loggedIn = main && main->IfHavePassed();
    QDialog::reject();
    if (loggedIn)
        return;
    // No one is logged in: cancelling ends the program.
    if (main)
        main->close();
    EndProgram();
}
