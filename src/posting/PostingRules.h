#pragma once
// The posting rules: for every kind of entry (the name of its top-level
// category) and sub-kind (the word of the automatic sub-category it is posted
// to) which balance rows move and how, which sub-category of the bank the
// hidden counter-entry goes to and which system remark it carries. Saving,
// deleting and changing an entry all read this one table.
//
// Also the amount texts: what counts as an amount, its value, the rounding of
// the list total and the general decimal text of a total.

#include "platform/db/Cents.h"

#include <QString>

namespace posting {

// The seven kinds, as the top-level categories are named.
inline const QString kIncome = QStringLiteral("收入");
inline const QString kExpense = QStringLiteral("支出");
inline const QString kBank = QStringLiteral("银行存款");
inline const QString kReceivable = QStringLiteral("应收帐款");
inline const QString kPayable = QStringLiteral("应付帐款");
inline const QString kInvestment = QStringLiteral("投资");
inline const QString kInvestmentIncome = QStringLiteral("投资收益");

// The words of a bank's two sub-categories.
inline const QString kDepositWord = QStringLiteral("存款");
inline const QString kWithdrawalWord = QStringLiteral("取款");

struct PostingRule {
    QString kind;
    // The sub-kind word ("借出", "存款", ...); empty for 收入 and 支出, which
    // take any leaf.
    QString subKind;
    // The procedure name of the change that handles this rule.
    QString changeProcedure;
    // The balance row that mirrors the entry: a category row moved by name
    // (应收帐款, 应付帐款, 投资, 投资收益), or the entry's own bank (kind
    // 银行存款). Empty for 收入 and 支出.
    QString categoryRow;
    bool categoryIsOwnBank = false;
    // When saving, 投资收益 is addressed by its id 3 instead of its name.
    bool categoryByIdOnSave = false;
    // +1 / -1: how the category or own-bank row moves on saving; 0 = none.
    int categorySign = 0;
    // +1: money comes into cash or the linked bank; -1: it goes out.
    int moneySign = 0;
    // The bank sub-category of the counter-entry: "存款" or "取款".
    QString counterWord;
    // System remarks of a counter-entry written by saving and by changing;
    // "%1" stands for the leaf's name (收入, 支出) or the own bank (银行存款).
    QString saveRemark;
    QString changeRemark;

    // The category or own-bank line comes first on saving, except for the
    // entry's own bank, which comes last.
    bool categoryFirst() const { return !categoryIsOwnBank; }
    QString saveSystemRemark(const QString &leafText, const QString &ownBank) const;
    QString changeSystemRemark(const QString &leafText, const QString &ownBank) const;
};

// The rule for a kind and its leaf; nullptr when none applies. The kind is
// compared exactly. 应收帐款, 应付帐款, 投资 and 投资收益 choose by the
// leaf's tag; 银行存款 by whether the leaf's name ends in "存款".
const PostingRule *FindPostingRule(const QString &kind, const QString &leafText, const QString &leafTag);

// Every rule, in table order (tests walk it).
const QList<PostingRule> &PostingRules();

// ---------------------------------------------------------------- amounts

// A whole amount text: after trimming, an optional leading "-", digits and at
// most one point, with at least one digit.
bool IsAmountText(const QString &text);
// The value of an amount text that IsAmountText accepts (0 for the empty text).
double AmountValue(const QString &text);
// The number that a text begins with, as a stored amount's text is read
// (db/Cents.h: leading blanks skipped, 0 when none; "1e3abc" gives 1000).
using db::LeadingNumber;
// The amount rounded to two decimals, as the format "0.00" reads back: its
// 15-significant-digit decimal text rounded half away from zero (1.005 gives
// 1.01).
double RoundCents(double amount);
// How far a two-decimal total moves when an amount becomes another:
// RoundCents(to) - RoundCents(from), computed in whole cents so that no
// binary noise is left over.
double CentsDelta(double to, double from);
// General decimal text: at most 15 significant digits, no trailing zeros,
// never an exponent.
QString DecimalText(double value);
// A running balance moved by an amount of whole cents (an amount that
// RoundCents gave, or a CentsDelta): the balance's 15-significant-digit
// decimal text plus the cents, added in decimal and read back. Moving by an
// amount and back again gives the balance exactly as it was, and no binary
// noise collects however many entries move it. A balance or an amount too
// large for that (beyond 18 digits in all) is added as a plain double.
double MovedBalance(double balance, double cents);
// The list total's caption after it moves by delta: the number the caption
// begins with plus delta, both taken to whole cents, as general decimal
// text. A total that returns to nothing shows "0".
QString AdjustedTotalText(const QString &caption, double delta);

} // namespace posting
