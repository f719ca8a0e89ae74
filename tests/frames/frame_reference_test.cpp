// The largest everyday pictures, drawn at the display scale the test runs at (QT_SCALE_FACTOR 1
// or 2), must equal, pixel for pixel, the reference images kept beside this test: a faster
// renderer may change how the pixels are found, never which ones are inked.
//
// QUILLON_WRITE_FRAMES=<folder> writes the pictures there instead of comparing them (to make the
// references when a picture is meant to change).

#include "frame_loads.h"
#include "test_support.h"

#include "numeric/extended.h"
#include "platform/form.h"
#include "shell/app.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Test names and messages name a load by its name.
void PrintTo(const FrameLoad& load, std::ostream* out) {
    *out << load.name;
}

namespace {

class FrameReference : public ::testing::TestWithParam<FrameLoad> {
  protected:
    void SetUp() override { create_all_windows(); }
    void TearDown() override { destroy_all_windows(); }
};

// "portfolios@2x.png", "short_rate_paths_2@1x.png" for a load's second window.
QString image_name(const FrameLoad& load, std::size_t k, double ratio) {
    QString name = QString::fromLatin1(load.name);
    if (k > 0)
        name += QStringLiteral("_%1").arg(k + 1);
    return name + QStringLiteral("@%1x.png").arg(std::lround(ratio));
}

// The first differing device pixel, for the failure message.
QString first_difference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return {};
}

TEST_P(FrameReference, EqualsTheReferenceImage) {
    // The references are drawn with the extended arithmetic wider than double; where extended is
    // a plain double a value written on a picture may round the other way in its last digit.
    if (!extended_is_wider)
        GTEST_SKIP() << "the reference images are drawn with the wider extended arithmetic";
    const FrameLoad& load = GetParam();
    const std::vector<Form*> forms = load.set_up();
    ASSERT_TRUE(recorded_errors().empty()) << recorded_errors().front();
    const QString write_to = qEnvironmentVariable("QUILLON_WRITE_FRAMES");
    for (std::size_t k = 0; k < forms.size(); ++k) {
        forms[k]->repaint_now();
        const QImage picture = forms[k]->canvas().image().convertToFormat(QImage::Format_RGB32);
        const QString name = image_name(load, k, forms[k]->canvas().device_pixel_ratio());
        SCOPED_TRACE(name.toStdString());
        if (!write_to.isEmpty()) {
            ASSERT_TRUE(picture.save(QDir(write_to).filePath(name)));
            continue;
        }
        const QImage reference = QImage(QStringLiteral(QUILLON_FRAMES_DIR "/") + name)
                                     .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << "no reference image";
        ASSERT_EQ(picture.size(), reference.size());
        EXPECT_EQ(first_difference(picture, reference), QString()) << "first differing pixel";
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, FrameReference, ::testing::ValuesIn(frame_loads()),
                         [](const ::testing::TestParamInfo<FrameLoad>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
