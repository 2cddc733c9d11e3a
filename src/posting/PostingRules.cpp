/*
 * Builds the posting-rule table once and answers which rule fits a kind and leaf, and fills each
 * rule's remark pattern with a leaf or bank name. It also reads amount texts and moves totals and
 * balances in whole cents, or in the balance's own decimal units, so binary rounding noise does
 * not build up. FindPostingRule walks PostingRules(), and the remark methods call fillRemark with
 * the rule itself.
 */
#include "posting/PostingRules.h"

#include "platform/db/Cents.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace posting {

namespace {

// Works out the dependent fields so the table stays short. A 银行存款 rule drops its category row and
// points at the entry's own bank. Only 投资收益 is addressed by id on save. The counter-entry word
// follows the money's direction. A null change remark reuses the save remark.
PostingRule rule(const QString &kind, const QString &subKind, const QString &procedure, const QString &categoryRow,
                 int categorySign, int moneySign, const QString &saveRemark, const QString &changeRemark)
{
    PostingRule r;
    r.kind = kind;
    r.subKind = subKind;
    r.changeProcedure = procedure;
    r.categoryIsOwnBank = kind == kBank;
    r.categoryRow = r.categoryIsOwnBank ? QString() : categoryRow;
    r.categoryByIdOnSave = kind == kInvestmentIncome;
    r.categorySign = categorySign;
    r.moneySign = moneySign;
    r.counterWord = moneySign > 0 ? kDepositWord : kWithdrawalWord;
    r.saveRemark = saveRemark;
    r.changeRemark = changeRemark.isNull() ? saveRemark : changeRemark;
    return r;
}

QList<PostingRule> buildRules()
{
    // A default QString is null, so passing it makes rule() copy the save remark into the change
    // remark.
    const QString same;
    return {
        rule(kIncome, {}, QStringLiteral("EditIncomeRecord"), {}, 0, +1, QStringLiteral("来自收入科目【%1】"), same),
        rule(kExpense, {}, QStringLiteral("EditExpenseRecord"), {}, 0, -1, QStringLiteral("出自支出科目【%1】"), same),
        rule(kReceivable, QStringLiteral("借出"), QStringLiteral("EditLendingRecord"), kReceivable, +1, -1,
             QStringLiteral("您用银行的款借给别人"), same),
        rule(kReceivable, QStringLiteral("归还我方"), QStringLiteral("EditLoanReturnRecord"), kReceivable, -1, +1,
             QStringLiteral("您将他人归还来的款存入银行"), same),
        rule(kPayable, QStringLiteral("借入"), QStringLiteral("EditBorrowingRecord"), kPayable, +1, +1,
             QStringLiteral("您向他人借款，然后您将借来的款存入银行"), same),
        rule(kPayable, QStringLiteral("归还对方"), QStringLiteral("EditRepaymentRecord"), kPayable, -1, -1,
             QStringLiteral("您从银行取款，然后将取来的款归还给他人"), same),
        rule(kInvestment, QStringLiteral("增加投资"), QStringLiteral("EditInvestmentIncreaseRecord"), kInvestment, +1,
             -1, QStringLiteral("您从银行取款，然后将取来的款进行投资"),
             QStringLiteral("您从银行取款，然后将取来的款用于您想要投资的项目")),
        rule(kInvestment, QStringLiteral("减少投资"), QStringLiteral("EditInvestmentDecreaseRecord"), kInvestment, -1,
             +1, QStringLiteral("减少投资，然后您将撤回的投资款存入银行"),
             QStringLiteral("您撤消了某个投资项目，然后将撤回来的款存入银行")),
        rule(kInvestmentIncome, QStringLiteral("盈利"), QStringLiteral("EditInvestmentProfitRecord"),
             kInvestmentIncome, +1, +1, QStringLiteral("将投资收益盈利存入银行"),
             QStringLiteral("您投资了某些项目，今日您将获得的利润存入银行")),
        rule(kInvestmentIncome, QStringLiteral("亏损"), QStringLiteral("EditInvestmentLossRecord"), kInvestmentIncome,
             -1, -1, QStringLiteral("投资亏损,银行存款减少"), QStringLiteral("您投资了某些项目，将亏损额关联到银行")),
        rule(kBank, kDepositWord, QStringLiteral("EditBankDepositRecord"), {}, +1, -1,
             QStringLiteral("转帐：将该资金转帐到【%1】"), same),
        rule(kBank, kWithdrawalWord, QStringLiteral("EditBankWithdrawalRecord"), {}, -1, +1,
             QStringLiteral("从银行【%1】转帐而来"), same),
    };
}

// Replaces every "%1" in a copy of the pattern. A pattern without "%1" comes back unchanged.
// Own-bank rules take ownBank and all others take leafText.
QString fillRemark(const QString &pattern, const PostingRule &r, const QString &leafText, const QString &ownBank)
{
    QString text = pattern;
    return text.replace(QStringLiteral("%1"), r.categoryIsOwnBank ? ownBank : leafText);
}

} // namespace

QString PostingRule::saveSystemRemark(const QString &leafText, const QString &ownBank) const
{
    return fillRemark(saveRemark, *this, leafText, ownBank);
}

QString PostingRule::changeSystemRemark(const QString &leafText, const QString &ownBank) const
{
    return fillRemark(changeRemark, *this, leafText, ownBank);
}

const QList<PostingRule> &PostingRules()
{
    // Built on the first call and kept for the program's life, so the pointers FindPostingRule
    // returns stay valid.
    static const QList<PostingRule> rules = buildRules();
    return rules;
}

const PostingRule *FindPostingRule(const QString &kind, const QString &leafText, const QString &leafTag)
{
    // 银行存款 decides by the leaf's name: its 存款 child, or any other (取款).
    QString word = leafTag;
    // For 银行存款 the tag is ignored. A leaf whose name ends in 存款 picks the deposit rule, and any
    // other leaf picks withdrawal.
    if (kind == kBank)
        word = leafText.endsWith(kDepositWord) ? kDepositWord : kWithdrawalWord;
    for (const PostingRule &r : PostingRules()) {
        if (r.kind != kind)
            continue;
        // The first rule of the kind wins, in table order. An empty subKind (收入, 支出) matches any
        // leaf. A tag matching no rule of its kind gives nullptr.
        if (r.subKind.isEmpty() || r.subKind == word)
            return &r;
    }
    return nullptr;
}

// ---------------------------------------------------------------- amounts

bool IsAmountText(const QString &text)
{
    // Accepts "12", "12.", ".5" and "-3.40". Rejects "", "-", "." and exponent forms such as
    // "1e3".
    static const QRegularExpression re(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    return re.match(text.trimmed()).hasMatch();
}

double AmountValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // When the C-locale parse fails, it falls back to the number the text begins with.
    return ok ? v : LeadingNumber(t);
}

double RoundCents(double amount) { return db::RoundToCents(amount); }

double CentsDelta(double to, double from)
{
    qint64 a = 0, b = 0;
    // Subtracts integers when both sides convert to cents. For example, to 0.3 and from 0.1 give
    // 30 - 10 = 20 cents, read as 0.2 with no leftover fraction.
    if (db::ToCents(to, a) && db::ToCents(from, b))
        return db::CentsValue(a - b);
    return RoundCents(to) - RoundCents(from);
}

QString DecimalText(double value) { return db::GeneralDecimalText(value); }

double MovedBalance(double balance, double cents)
{
    qint64 move = 0;
    // An amount that is not whole cents cannot be added in decimal units, so it is added as a
    // plain double.
    if (!db::ToCents(cents, move))
        return balance + cents;
    if (!std::isfinite(balance))
        return balance + cents;
    // The balance as a whole number of units of its last decimal (at least
    // a cent): "-12.345" is -12345 thousandths.
    const QString text = db::GeneralDecimalText(balance);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? text.mid(1) : text;
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? magnitude : magnitude.left(point);
    const QString fraction = point < 0 ? QString() : magnitude.mid(point + 1);
    // There are at least two decimals, so cents always fit. For example, -12.345 has whole "12"
    // and fraction "345", giving 3 decimals, units -12345 and scale 10.
    const int decimals = std::max<int>(2, int(fraction.size()));
    // More than 18 digits would not fit the 18-digit limit that the arithmetic below keeps within
    // qint64.
    if (whole.size() + decimals > 18)
        return balance + cents;
    bool ok = false;
    qint64 units = (whole + fraction.leftJustified(decimals, QLatin1Char('0'))).toLongLong(&ok);
    if (!ok)
        return balance + cents;
    if (negative)
        units = -units;
    qint64 scale = 1;
    for (int k = 2; k < decimals; ++k)
        scale *= 10;
    constexpr qint64 limit = 999999999999999999LL; // 18 digits
    // Checked before multiplying, so move * scale cannot overflow.
    if (qAbs(move) > limit / scale)
        return balance + cents;
    const qint64 step = move * scale;
    // Keeps units + step within ±limit. For example, -12345 + 150 cents * 10 = -10845.
    if ((step > 0 && units > limit - step) || (step < 0 && units < -limit - step))
        return balance + cents;
    const qint64 sum = units + step;
    const quint64 mag = sum < 0 ? quint64(-sum) : quint64(sum);
    // Left-padding to decimals + 1 digits keeps a leading zero below one. For example, 5 with 2
    // decimals becomes "005", then "0.05", and -10845 becomes "-10.845".
    QString digits = QString::number(mag).rightJustified(decimals + 1, QLatin1Char('0'));
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return QLocale::c().toDouble(sum < 0 ? QLatin1Char('-') + digits : digits) + 0.0; // never -0
}

QString AdjustedTotalText(const QString &caption, double delta)
{
    // The caption holds a sum of amounts to two decimals; kept in whole cents
    // it comes back to exactly 0 when the amounts cancel out.
    db::CentsTotal total;
    total.add(LeadingNumber(caption));
    total.add(delta);
    return total.generalText();
}

} // namespace posting
