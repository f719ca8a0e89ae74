// The correlation window: the table's layout, one correlation set by a press, all by a button.

#include "portfolio_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class CorrelationFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_recorded_errors();
        windows = std::make_unique<PortfolioWindows>();
        form = windows->corr.get();
        form->show_form();
    }
    void TearDown() override { windows.reset(); }
    AssetTable& assets() { return windows->session.assets(); }
    // Assets with standard deviations 10, 20, 30 and no correlation yet.
    void three_assets() {
        assets().add_asset(10, 5);
        assets().add_asset(20, 10);
        assets().add_asset(30, 15);
        form->repaint_now();
    }
    // Whether anything is drawn in a cell (text pixels, whatever the font).
    bool cell_drawn(int column, int row) {
        const int x0 = column * form->column_width;
        const int y0 = 33 + row * form->row_height;
        for (int y = y0; y < y0 + form->row_height; ++y)
            for (int x = x0; x < x0 + form->column_width; ++x)
                if (form->canvas().pixel(x, y) != 0)
                    return true;
        return false;
    }
    QPoint in_cell(int column, int row, double across) const {
        return {column * form->column_width + static_cast<int>(across * form->column_width),
                33 + row * form->row_height + form->row_height / 2};
    }
    double correlation(int i, int j) {
        return assets().asset_cov[i][j] /
               std::sqrt(assets().asset_cov[i][i] * assets().asset_cov[j][j]);
    }

    std::unique_ptr<PortfolioWindows> windows;
    TCorrelationForm* form = nullptr;
};

TEST_F(CorrelationFormTest, NoAssetsShowOnlyThePanel) {
    form->repaint_now();
    EXPECT_EQ(count_pixels(*form, 0), form->client_width() * form->client_height());
    // No layout yet: a press changes nothing.
    send_mouse_press(*form, {300, 200});
    EXPECT_EQ(form->column_width, 0);
}

TEST_F(CorrelationFormTest, ThreeAssetsFillSixCorrelationCells) {
    three_assets();
    // 657 x 385 client, 33-pixel panel: 6 rows of 352 / 6 and 4 columns of 657 / 4.
    EXPECT_EQ(form->row_count, 6);
    EXPECT_EQ(form->column_count, 4);
    EXPECT_EQ(form->row_height, 58);
    EXPECT_EQ(form->column_width, 164);
    for (int column = 0; column <= 3; ++column)
        for (int row = 0; row <= 5; ++row) {
            // Titles and asset rows everywhere; correlations on and above the diagonal only.
            const bool expected = column == 0 ? row <= 3 : row <= 2 || row - 2 <= column;
            EXPECT_EQ(cell_drawn(column, row), expected) << column << ", " << row;
        }
}

TEST_F(CorrelationFormTest, SetAllTurnsTheCorrelationIntoCovariances) {
    three_assets();
    form->Button2->press();
    // rho sd_i sd_j = 0.5 * 10 * 20.
    EXPECT_DOUBLE_EQ(assets().asset_cov[1][2], 100);
    EXPECT_DOUBLE_EQ(assets().asset_cov[2][1], 100);
    EXPECT_DOUBLE_EQ(assets().asset_cov[2][3], 300);
    EXPECT_DOUBLE_EQ(assets().asset_cov[1][1], 100); // the diagonal stays
    EXPECT_TRUE(recorded_errors().empty());

    form->Edit1->set_text(QStringLiteral("half"));
    form->Button2->press();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "'half' is not a valid floating point value");
    EXPECT_DOUBLE_EQ(assets().asset_cov[1][2], 100);
}

TEST_F(CorrelationFormTest, APressSetsOneCorrelationFromItsPlaceAcrossTheCell) {
    three_assets();
    struct Case {
        int column, row; // row of the table; the correlation row of asset r is r + 2
        double across;   // fraction of the cell width (164 divides by 4)
        int i, j;
        double rho; // 2 * across - 1
    };
    const Case cases[] = {
        {3, 4, 0.25, 3, 2, -0.5}, // assets 2 and 3, a quarter across
        {2, 3, 0.5, 2, 1, 0},     // assets 1 and 2, the middle
        {1, 5, 0.75, 1, 3, 0.5},  // below the diagonal: sets its mirror
        {3, 3, 0, 3, 1, -1},      // the left edge
    };
    for (const Case& c : cases) {
        send_mouse_press(*form, in_cell(c.column, c.row, c.across));
        EXPECT_NEAR(correlation(c.i, c.j), c.rho, 1e-12) << c.column << ", " << c.row;
        EXPECT_EQ(assets().asset_cov[c.i][c.j], assets().asset_cov[c.j][c.i]);
    }
    // The diagonal and the title rows do not react.
    const double before[] = {assets().asset_cov[2][2], assets().asset_cov[1][2],
                             assets().asset_cov[2][3]};
    send_mouse_press(*form, in_cell(2, 4, 0.9));
    send_mouse_press(*form, in_cell(2, 1, 0.9));
    send_mouse_press(*form, in_cell(0, 4, 0.9));
    EXPECT_EQ(assets().asset_cov[2][2], before[0]);
    EXPECT_EQ(assets().asset_cov[1][2], before[1]);
    EXPECT_EQ(assets().asset_cov[2][3], before[2]);
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(CorrelationFormTest, RisklessAssetShowsADashAndThePaintGoesOn) {
    assets().add_asset(0, 5);
    assets().add_asset(20, 10);
    assets().add_asset(30, 15);
    form->Button2->press();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_EQ(assets().asset_cov[1][2], 0);
    // Every cell after the undefined ones is still drawn.
    EXPECT_TRUE(cell_drawn(1, 3));
    EXPECT_TRUE(cell_drawn(3, 5));
    EXPECT_NEAR(correlation(2, 3), 0.5, 1e-12);
}

} // namespace
