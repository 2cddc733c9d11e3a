#pragma once
// Business-record classes: products, departments, reminder types, customer
// categories, and customers and suppliers with their products. Each
// operation returns a new Cls_return; the classes show no message of their
// own (only the duplicate check does). Statements run on the shared
// connection; a rename that changes several tables runs in one transaction on
// a connection of its own. Every value is a bound parameter.

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

// The result of an operation.
struct Cls_return {
    bool IfSuccess = false;
    QString ErrString; // the refusal or the database error's description; empty on success
};

// The duplicate check of these classes (module CLS_COMM): whether table has
// a row whose column equals value (and, when column2 is given, whose column2
// equals value2). Table and column names must be plain identifiers. On an
// error it shows the description in a warning box and throws the error on,
// so the operation that asked fails and writes nothing.
bool RecordExists(const QString &table, const QString &column, const QString &value, db::Connection &conn,
                  const QString &column2 = QString(), const QString &value2 = QString());

class cls_product {
public:
    Cls_return add(const QString &Vth, const QString &Vmc, const QString &Vdw);
    Cls_return Delete(const QString &Vth);
    Cls_return Edit(const QString &V_oldTh, const QString &mewVth, const QString &newVmc, const QString &newVdw);
};

class cls_department {
public:
    Cls_return add(const QString &Vnumber, const QString &Vmc, const QString &Vbz);
    Cls_return Delete(const QString &Vbh);
    Cls_return Edit(const QString &V_oldNumber, const QString &mewVnumber, const QString &newVmc,
                    const QString &newVbz);
};

class Cumstomclass_cls {
public:
    Cls_return add(const QString &Vfather_class, const QString &Vsub_class);
    Cls_return Delete(const QString &Vfather_class, const QVariant &Vsub_class);
    // Vold_Father_class is accepted and not used.
    Cls_return Edit(const QString &Vold_Father_class, const QString &Vold_sub_class, const QString &Vnew_sub_class);
};

class TX_cls {
public:
    Cls_return add(const QString &Vmc, const QString &Vbz);
    Cls_return Delete(const QString &Vmc);
    Cls_return Edit(const QString &V_oldMC, const QString &mewVMC, const QString &Vbz);
};

// The forty values of a customer or supplier record after its number, in the
// order of the table's columns.
struct GysRecord {
    QString Vmc, Vjm, Vjc, Vdz, Vdh1, Vdh2, Vdh3, Vfax, Vyb, Vemail, Vlxr, Vlxrdh, Vkhyh, Vyhzh, Vsh, Vbz, Vwebsite;
    QString VLB1, VLB2, VLB3, Vqyxz, Vqydm;
    QString Vlxr_cellphone, Vlxr_homephone, Vlxr_position, Vlxr_email, Vlxr_address_home, Vlxr_hobby;
    QVariant Vlxr_detest; // written as its text
    QString Vlxr_birthday;
    bool Vbirthday_Prompt = false; // stored as 1 or 0
    QString Vimportant, Vfriendly, Vpleased, Vxb, Vxl, Vhy, Vkhly, Vqq, Vmsn;

    // The table's columns for these values, in order.
    static const QStringList &columns();
    // The values in the order of columns().
    QVariantList values() const;
};

class CLS_gys {
public:
    QVariant add(const QString &Vbh, const GysRecord &record); // holds a Cls_return
    Cls_return Delete(const QString &Vbh);
    Cls_return Edit(const QString &V_oldBH, const QString &newBH, const GysRecord &record);
    Cls_return AddGysCp(const QString &Vgysbh, const QString &Vth);
    Cls_return RemoveGysCp(const QVariant &Vgysbh, const QString &Vth);
    Cls_return Edit_ysyf(const QString &Vbh, double Vyszk_qc, double Vyfzk_qc, double Vyszk_jc, double Vyfzk_jc,
                         double VyFzk_qc_qt, double VySzk_qc_qt);
};

Q_DECLARE_METATYPE(Cls_return)
