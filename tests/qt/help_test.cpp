// The help text that ships with the program knows the window as it is: it
// names every button and box of the strip below and the panel beside the
// designed area.
#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "qt/main_window.h"

namespace {

namespace fs = std::filesystem;

TEST(ShippedHelp, NamesEveryControlOfTheStripAndThePanel) {
    const fs::path help = fs::path(__FILE__).parent_path().parent_path().parent_path() / "run" / "Help.txt";
    std::ifstream in(help, std::ios::binary);
    ASSERT_TRUE(in) << help;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Lines joined: a caption may run over a line end.
    const QString text = QString::fromStdString(bytes.str()).simplified();

    MainWindow window;
    for (const char* part : {"SolveStrip", "SidePanel"}) {
        auto* widget = window.findChild<QWidget*>(part);
        ASSERT_NE(widget, nullptr) << part;
        QStringList captions;
        for (const QAbstractButton* b : widget->findChildren<QAbstractButton*>()) captions << b->text();
        for (const QLabel* l : widget->findChildren<QLabel*>())
            if (l->buddy()) captions << l->text();
        for (QString caption : captions) {
            caption.remove(QRegularExpression("[&:…]"));
            if (caption.isEmpty()) continue;  // the spin box's arrows
            EXPECT_TRUE(text.contains(caption)) << part << ": " << caption.toStdString();
        }
    }
    EXPECT_FALSE(text.contains("Any other button")) << "buttons that change nothing keep the tilings";
}

}  // namespace
