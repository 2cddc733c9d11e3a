#include "platform/ui/MessageBox.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::MsgBox(QStringLiteral("帐套已准备好。"), ui::Buttons::Ok, ui::Icon::Information);
    return 0;
}
