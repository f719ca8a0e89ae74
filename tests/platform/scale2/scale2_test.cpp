// Windows on a screen at display scale 2 (QT_SCALE_FACTOR=2 on the offscreen platform): the
// designed sizes stay in logical pixels, plots render at twice the pixels each way, and every
// window opens within the screen's (logical) area.

#include "models/binomial/ui/binomial_form.h"
#include "numeric/colour.h"
#include "platform/application.h"
#include "platform/dispatch.h"
#include "platform/form.h"
#include "shell/app.h"
#include "shell/start_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string>& errors() {
    static std::vector<std::string> list;
    return list;
}
} // namespace

TEST(ScaleTwo, PlotCanvasHasTwiceThePixelsAndLinesCoverTwoDevicePixels) {
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
    create_all_windows();
    Form& form = *BinomialForm;
    form.show_form();
    const Canvas& c = form.canvas();
    // The canvas is the client area in logical pixels, its picture twice as many each way.
    EXPECT_EQ(c.width(), form.client_width());
    EXPECT_EQ(c.height(), form.client_height());
    EXPECT_EQ(c.image().width(), 2 * c.width());
    EXPECT_EQ(c.image().height(), 2 * c.height());
    EXPECT_DOUBLE_EQ(c.image().devicePixelRatio(), 2.0);

    // A horizontal one-pixel line at logical row 200 from column 100 to 150: device rows 400 and
    // 401, columns 200..299; rows 399 and 402 untouched.
    Canvas& canvas = form.canvas();
    canvas.clear(0);
    canvas.pen = Pen{rgb(255, 255, 0), 1, PenStyle::Solid};
    canvas.move_to(100, 200);
    canvas.line_to(150, 200);
    const QImage& img = canvas.image();
    const QRgb yellow = to_qrgb(rgb(255, 255, 0));
    for (int x = 200; x < 300; ++x) {
        EXPECT_EQ(img.pixel(x, 400), yellow) << x;
        EXPECT_EQ(img.pixel(x, 401), yellow) << x;
        EXPECT_NE(img.pixel(x, 399), yellow) << x;
        EXPECT_NE(img.pixel(x, 402), yellow) << x;
    }
    EXPECT_NE(img.pixel(300, 400), yellow); // the end point left out
    EXPECT_EQ(canvas.pixel(149, 200), rgb(255, 255, 0));
    destroy_all_windows();
}

TEST(ScaleTwo, LauncherKeepsItsDesignedSizeAndEveryWindowOpensOnScreen) {
    create_all_windows();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The offscreen screen is 2560 x 1600 device pixels: 1280 x 800 logical at scale 2.
    EXPECT_EQ(area.width(), 1280);
    EXPECT_EQ(area.height(), 800);
    StartForm->show_form();
    const int launcher_width = StartForm->outer_width();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* form = dynamic_cast<Form*>(top);
        if (form == nullptr)
            continue;
        form->show_form();
        const QRect outer(form->frameGeometry().topLeft(),
                          QSize(form->outer_width(), form->outer_height()));
        EXPECT_TRUE(area.contains(outer))
            << form->windowTitle().toStdString() << " at " << outer.x() << "," << outer.y() << " "
            << outer.width() << "x" << outer.height();
    }
    EXPECT_EQ(StartForm->outer_width(), launcher_width);
    destroy_all_windows();
}

int main(int argc, char** argv) {
    use_offscreen_platform();
    qputenv("QT_SCALE_FACTOR", "2");
    prepare_platform_environment();
    QApplication app(argc, argv);
    configure_application(app);
    app.setQuitOnLastWindowClosed(false);
    set_error_box([](const std::string& message) { errors().push_back(message); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
