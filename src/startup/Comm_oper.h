#pragma once
// INI values and a few file helpers. No state between calls.

#include <QByteArray>
#include <QString>

class QWidget;

class Comm_oper {
public:
    bool GetBinaryFileFromByte(const QByteArray &FileSource, const QString &GetFileNameAndPath);
    // Lets a window without a title bar follow the mouse.
    void MoveNOTILE(QWidget *window);
    // The value under key in [Section], exactly as stored (no length limit);
    // defValue when the file, section or key is missing.
    QString GetINI(const QString &iniFIle, const QString &Section, const QString &key, const QString &defValue);
    // Stores the value. A failed write shows the standard error box and
    // returns false; it is never passed off as success.
    bool WriteIni(const QString &iniFIle, const QString &Section, const QString &key, const QString &Value);
    // 0 on every platform this program runs on (the modern family).
    int Get_sysVersion();
    // Reads the file into a binary field value.
    bool SavePicToDb(QByteArray &Fld, const QString &Bfile);
    // Writes a binary field value into the file.
    bool GetpicFromdb(const QByteArray &Fld, const QString &Bfile);
    void CreateBatFile(const QString &Cmd, const QString &BatFilePath);
};
