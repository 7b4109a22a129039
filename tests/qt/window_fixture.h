#pragma once
// The real window on the offscreen platform, shown and active, with helpers
// that press and release the mouse and type the way a user does: at a point
// of the window, reaching whatever widget lies there.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "qt/main_window.h"

class ShownWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    template <typename T = QWidget>
    T* child(const char* name) {
        auto* w = window.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The widget that a click at this point of the window reaches.
    QWidget* widget_at(QPoint at) { return window.childAt(at); }
    void click_at(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* w = widget_at(at);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, button, {}, w->mapFrom(&window, at));
    }
    void click(const char* name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    // Colour a widget shows at a point of its own.
    QColor shown_at(const char* name, QPoint at) {
        return child(name)->grab().toImage().pixelColor(at);
    }

    MainWindow window;
    Form1& f = window.form();
};

// A window started in a fresh folder, since it lists and writes files there.
class WindowInFolder : public TempDirTest {
public:
    void SetUp() override {
        TempDirTest::SetUp();
        window = std::make_unique<MainWindow>();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        TempDirTest::TearDown();
    }

    template <typename T = QWidget>
    T* child(const char* name) {
        auto* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { QTest::mouseClick(child(name), Qt::LeftButton); }

    std::unique_ptr<MainWindow> window;
};
