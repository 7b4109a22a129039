/*
 * Refuses to start without a display, with a hint and exit status 1, because QApplication would
 * abort the process there; otherwise shows the window and runs the event loop.
 */
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "qt/main_window.h"

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(platform && *platform)) {
        std::fprintf(stderr,
                     "tilewright: no display. Set DISPLAY to an X server, or run it as\n"
                     "  xvfb-run tilewright\n");
        return 1;
    }
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
