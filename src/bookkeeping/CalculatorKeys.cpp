/*
 * Builds the calculator panel's buttons at fixed places given in twips and turns each click into a
 * PocketCalculator key press on the amount field's text. The calculator returns the field's new
 * text, which replaces the old, and an optional message, which is shown in a box titled with the
 * program's name.
 */
#include "bookkeeping/CalculatorKeys.h"

#include "platform/ui/MessageBox.h"

#include <QFont>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr double kTwipsPerPixel = 15.0;
// Rounds to the nearest pixel: 990 twips give 66 px, and the key height of 350 gives 23.33, so 23
// px.
int px(int twips) { return int(twips / kTwipsPerPixel + 0.5); }

constexpr int kKeyHeight = 350;

} // namespace

CalculatorKeys::CalculatorKeys(QWidget *panel, QLineEdit *field) : QObject(panel), m_panel(panel), m_field(field)
{
    QPushButton *back = addKey(QStringLiteral("Command2"), QStringLiteral("←"), 45, 45, 990);
    QFont large(QStringLiteral("宋体"));
    large.setPointSizeF(14.25);
    back->setFont(large);
    addKey(QStringLiteral("Cmd_clear"), QStringLiteral("Clear"), 1095, 45, 855);
    addKey(QStringLiteral("cmd_value"), QStringLiteral("="), 1995, 45);

    // rows[0] is the bottom row, so the operator loop puts "+" at the bottom and "/" at the top.
    const int rows[] = {1575, 1185, 810, 420}; // digits 0, 1-3, 4-6, 7-9
    const int lefts[] = {45, 660, 1305};
    addKey(QStringLiteral("CM"), QStringLiteral("0"), 45, rows[0], 390, 0);
    for (int d = 1; d <= 9; ++d)
        addKey(QStringLiteral("CM"), QString::number(d), lefts[(d - 1) % 3], rows[1 + (d - 1) / 3], 390, d);
    addKey(QStringLiteral("CM"), QStringLiteral("."), 1305, rows[0], 390, 10);
    addKey(QStringLiteral("Cmd_zf"), QStringLiteral("+/-"), 660, rows[0]);

    const char *operators[] = {"+", "-", "*", "/"};
    for (int i = 0; i < 4; ++i)
        addKey(QStringLiteral("cmfh"), QLatin1String(operators[i]), 1995, rows[i], 390, 2 + i);
}

QPushButton *CalculatorKeys::addKey(const QString &name, const QString &caption, int left, int top, int width,
                                    int index)
{
    auto *key = new QPushButton(caption, m_panel);
    key->setObjectName(name);
    if (index >= 0)
        key->setProperty("index", index);
    // Without focus on the keys, the amount field keeps the cursor while keys are clicked.
    key->setFocusPolicy(Qt::NoFocus);
    key->setGeometry(px(left), px(top), px(width), px(kKeyHeight));
    // The caption itself is the key passed to the calculator, so "←", "Clear", "=" and "+/-" must
    // match the texts PocketCalculator expects.
    connect(key, &QPushButton::clicked, this, [this, caption] { press(caption); });
    return key;
}

void CalculatorKeys::press(const QString &key)
{
    const PocketCalculator::Result r = m_calculator.press(key, m_field->text());
    m_field->setText(r.field);
    if (!r.message.isEmpty())
        ui::MsgBox(r.message, ui::Buttons::Ok, ui::Icon::Information, ui::programName());
}
