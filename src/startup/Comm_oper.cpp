/*
 * Wraps small file, INI and window helpers in one class that keeps no state, so no call depends on
 * another having run first. Most failures become the standard warning box from ShowErrorBox plus a
 * false result, not an exception. Binary data goes to disk through writeInPlace, which overwrites
 * from the file's first byte. It comes back through SavePicToDb, which appends a whole file to the
 * caller's buffer. INI reads and writes pass straight to the profile module, and only writes
 * report failure.
 */
#include "startup/Comm_oper.h"

#include "platform/profile/Profile.h"
#include "startup/ErrorBox.h"

#include <QFile>
#include <QWidget>
#include <QWindow>

namespace {
// Writes bytes from the file's first byte without shortening it.
bool writeInPlace(const QString &path, const QByteArray &bytes, QString *error)
{
    // ReadWrite rather than WriteOnly: QFile then creates a missing file, and opening does not
    // truncate an existing one, so the write lands at offset 0.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        *error = f.errorString();
        return false;
    }
    // Anything other than the full byte count, including -1 for an error, counts as failure.
    if (f.write(bytes) != bytes.size()) {
        *error = f.errorString();
        return false;
    }
    return true;
}
} // namespace

bool Comm_oper::GetBinaryFileFromByte(const QByteArray &FileSource, const QString &GetFileNameAndPath)
{
    // An empty path is refused before any file is touched; this box appends no error text.
    if (GetFileNameAndPath.isEmpty()) {
        ShowErrorBox(QStringLiteral("GetBinaryFileFromByte"),
                     QStringLiteral("please enter the file that you want to get from binary array !"), nullptr,
                     QStringLiteral("comm_oper"), false);
        return false;
    }
    QString error;
    if (!writeInPlace(GetFileNameAndPath, FileSource, &error)) {
        ShowErrorBox(QStringLiteral("GetBinaryFileFromByte"), QString(), nullptr, QStringLiteral("comm_oper-VuDurIdi"),
                     true, error);
        return false;
    }
    return true;
}

void Comm_oper::MoveNOTILE(QWidget *window)
{
    // A null widget is reported, not dereferenced.
    if (!window) {
        ShowErrorBox(QStringLiteral("MoveNOTILE"), QString(), nullptr, QStringLiteral("Comm_oper"), true,
                     QStringLiteral("无效的窗口"));
        return;
    }
    // Moves the top-level window that holds the widget, not the widget itself; with no native
    // handle yet, windowHandle() is null and nothing happens.
    if (QWindow *handle = window->window()->windowHandle())
        handle->startSystemMove();
}

QString Comm_oper::GetINI(const QString &iniFIle, const QString &Section, const QString &key, const QString &defValue)
{
    // No error is reported here; a missing file, section or key simply yields defValue.
    return profile::readValue(iniFIle, Section, key, defValue);
}

bool Comm_oper::WriteIni(const QString &iniFIle, const QString &Section, const QString &key, const QString &Value)
{
    QString error;
    // The box shows the INI path as its message and appends the profile module's error text.
    if (!profile::writeValue(iniFIle, Section, key, Value, &error)) {
        ShowErrorBox(QStringLiteral("WriteIni"), iniFIle, nullptr, QString(), true, error);
        return false;
    }
    return true;
}

int Comm_oper::Get_sysVersion() { return 0; }

bool Comm_oper::SavePicToDb(QByteArray &Fld, const QString &Bfile)
{
    QFile f(Bfile);
    // An empty name and an open failure share this branch; the ternary picks which text the box
    // appends.
    if (Bfile.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        ShowErrorBox(QStringLiteral("SavePicToDb_err"), QString(), nullptr, QStringLiteral("comm_oper"), true,
                     Bfile.isEmpty() ? QStringLiteral("文件名为空") : f.errorString());
        return false;
    }
    // Appends rather than replaces: a Fld already holding 10 bytes plus a 20-byte file leaves 30
    // bytes.
    Fld.append(f.readAll());
    return true;
}

bool Comm_oper::GetpicFromdb(const QByteArray &Fld, const QString &Bfile)
{
    QString error;
    // The empty check short-circuits, so writeInPlace never receives an empty path.
    if (Bfile.isEmpty() || !writeInPlace(Bfile, Fld, &error)) {
        ShowErrorBox(QStringLiteral("GetpicFromdb"), QString(), nullptr, QStringLiteral("comm_oper"), true,
                     Bfile.isEmpty() ? QStringLiteral("文件名为空") : error);
        return false;
    }
    return true;
}

void Comm_oper::CreateBatFile(const QString &Cmd, const QString &BatFilePath)
{
    // The result of remove is not checked.
    if (QFile::exists(BatFilePath))
        QFile::remove(BatFilePath);
    QFile f(BatFilePath);
    // The command is written as UTF-8 with one newline, which Text mode turns into the platform
    // line ending; only a negative write count is treated as failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write((Cmd + QLatin1Char('\n')).toUtf8()) < 0) {
        ShowErrorBox(QStringLiteral("CreateBatFile"), QString(), nullptr, QStringLiteral("VuDurIdi"), true,
                     f.errorString());
    }
}
