/*
 * Checks the main frame's handling of its work windows with placeholder windows in place of the
 * real ones. The frame gets its windows from a set of factories: a button click frees the open
 * work window, then has the next one made, and the exit button reads "Fechar" while one is open
 * and "Sair" otherwise. The fixture watches the settings window's life and counts the viewer's
 * calls, and a RunScope holds the frame locked for as long as it lives.
 */
#include "core/ui/PrincipalAudesp.h"
#include "core/ui/PlaceholderWindow.h"

#include "support/GuiApplication.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace audesp;

namespace {

class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    // Only the windows these tests open are filled in. The lambdas capture the fixture, which
    // outlives the frames created inside a test.
    WorkWindows windows() {
        WorkWindows w;
        w.settings = [this](WorkWindowHost&) {
            QWidget* win = makePlaceholderWindow("frmpath", "Configurações Iniciais");
            settings = win;
            return win;
        };
        w.monthly = [](WorkWindowHost&) {
            return makePlaceholderWindow("frmmensais", "Movimentos Contábeis");
        };
        w.showViewer = [this](QWidget*) { ++viewerShown; };
        return w;
    }

    // A QPointer turns null when its widget is destroyed, which is how the tests tell a freed
    // window from one merely hidden.
    QPointer<QWidget> settings;
    int viewerShown = 0;
};

TEST_F(MainWindow, OpeningAWorkWindowFreesThePreviousOne) {
    TFrmPrincipalAudesp frame(windows());
    frame.show();
    EXPECT_EQ(frame.BTNSAIR->text(), "Sair");
    frame.BTNCONFIG->click();
    ASSERT_TRUE(settings);
    EXPECT_EQ(frame.workWindow(), settings.data());
    EXPECT_EQ(frame.BTNSAIR->text(), "Fechar");

    frame.BTNMOVIMENTOS->click();
    // Null already here, with no events processed since the click: the window is gone when the
    // click returns.
    EXPECT_TRUE(settings.isNull());
    ASSERT_NE(frame.workWindow(), nullptr);
    EXPECT_EQ(frame.workWindow()->objectName(), "frmmensais");
    EXPECT_EQ(frame.BTNSAIR->text(), "Fechar");

    // "Fechar" closes the work window only; then "Sair" ends the program.
    frame.BTNSAIR->click();
    EXPECT_EQ(frame.workWindow(), nullptr);
    EXPECT_EQ(frame.BTNSAIR->text(), "Sair");
    EXPECT_TRUE(frame.isVisible());
    frame.BTNSAIR->click();
    EXPECT_FALSE(frame.isVisible());
}

// The viewer closes the work window first and opens over the area the work windows fill.
TEST_F(MainWindow, ViewerClosesTheWorkWindowFirstAndTakesItsPlace) {
    WorkWindows w = windows();
    QRect viewerArea;
    w.showViewer = [&](QWidget* parent) {
        ++viewerShown;
        ASSERT_NE(parent, nullptr);
        viewerArea = QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    };
    TFrmPrincipalAudesp frame(std::move(w));
    frame.resize(1000, 700);
    frame.show();
    frame.BTNCONFIG->click();
    // Measured before the viewer is opened, because that click frees the work window and this
    // parent could no longer be asked.
    const QWidget* work = frame.workWindow()->parentWidget(); // maximised in the frame
    const QRect workArea(work->mapToGlobal(QPoint(0, 0)), work->size());
    frame.SpeedButton1->click();
    EXPECT_EQ(viewerShown, 1);
    EXPECT_TRUE(settings.isNull());
    EXPECT_EQ(frame.BTNSAIR->text(), "Sair");
    EXPECT_EQ(viewerArea, workArea);
}

TEST_F(MainWindow, ActiveRunLocksTheFrame) {
    TFrmPrincipalAudesp frame(windows());
    frame.show();
    frame.BTNMOVIMENTOS->click();
    QWidget* monthly = frame.workWindow();
    {
        // The lock lasts until the end of this block; the checks after it show that the exit
        // button and closing work again.
        RunScope run(frame);
        for (QPushButton* b : {frame.BTNCONFIG, frame.BTNPLANEJAMENTO, frame.BTNMOVIMENTOS,
                               frame.SpeedButton4, frame.SpeedButton1, frame.BTNSAIR})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(frame.SpeedButton2->isEnabled());
        EXPECT_FALSE(frame.close());
        EXPECT_TRUE(frame.isVisible());
        // The work window's own frame must refuse to close too, or a run could lose the window it
        // was started from.
        EXPECT_FALSE(monthly->parentWidget()->close());
        EXPECT_EQ(frame.workWindow(), monthly);
    }
    EXPECT_TRUE(frame.BTNSAIR->isEnabled());
    EXPECT_TRUE(frame.close());
}

} // namespace
