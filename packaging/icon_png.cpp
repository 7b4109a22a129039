// Writes the window icon as a PNG of a given size for the desktop's icon
// theme. The icon is pixel art, so it is only enlarged by whole factors and
// without smoothing: every source pixel becomes a square block of one colour.
//
//   tilewright_icon_png SIZE OUT.png

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "qt/tilewright_icon.xpm"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE OUT.png\n", argv[0]);
        return 2;
    }
    const QImage icon(tilewright_icon_xpm);
    const int size = std::atoi(argv[1]);
    if (icon.isNull() || icon.width() != icon.height() || size < icon.width() ||
        size % icon.width() != 0) {
        std::fprintf(stderr, "%s: %s is not a whole multiple of the %dx%d icon\n", argv[0],
                     argv[1], icon.width(), icon.height());
        return 2;
    }
    const QImage scaled =
        icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
