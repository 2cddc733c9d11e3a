// Starts the explorer bar demo: the bar filled with three groups beside the
// log of its events. Run it under a display (Xvfb works) to look at the bar.
//   --plain            without visual styles, for this run only
//   --snapshot FILE    saves a picture of the window to FILE and ends

#include "DemoHost.h"

#include "platform/ui/VisualStyles.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.contains(QStringLiteral("--plain")))
        ui::setVisualStylesForThisRun(false);
    demo::DemoHost host;
    host.fill(true);
    host.resize(600, host.bar()->height());
    host.show();
    const int snap = args.indexOf(QStringLiteral("--snapshot"));
    if (snap > 0 && snap + 1 < args.size()) {
        QApplication::processEvents();
        return host.grab().save(args.at(snap + 1)) ? 0 : 1;
    }
    return app.exec();
}
