// Starts the explorer bar demo: the bar filled with three groups beside the
// log of its events. Run it under a display (Xvfb works) to look at the bar.

#include "DemoHost.h"

#include "platform/ui/VisualStyles.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // "--plain" shows the bar without visual styles for this run.
    if (QApplication::arguments().contains(QStringLiteral("--plain")))
        ui::setVisualStylesForThisRun(false);
    demo::DemoHost host;
    host.fill(true);
    host.resize(600, host.bar()->height());
    host.show();
    return app.exec();
}
