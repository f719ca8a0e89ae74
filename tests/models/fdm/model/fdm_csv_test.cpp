/*
 * Reads the grid's CSV table back as text and checks it field by field. The records helper splits
 * the output into rows, header first, and the tests pick columns by position. One test runs each
 * method and checks which columns are filled or left empty; the other checks how the coordinates
 * are written.
 */
#include "models/fdm/model/fdm_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The table's records as fields (no field of this table needs quoting).
std::vector<std::vector<std::string>> records(const CsvTable& table) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table.csv());
    std::string line;
    while (std::getline(lines, line)) {
        // getline stops at the line feed, so the carriage return of a CRLF ending would otherwise
        // stick to the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            fields.push_back(cell);
        // getline yields nothing after a final comma, so "a,b," would give two fields; the empty
        // third one is added here.
        if (!line.empty() && line.back() == ',')
            fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

} // namespace

TEST(FdmCsv, EveryChoiceAndPerNodeResultIsSaved) {
    struct Case {
        FdmMethod method;
        bool american;
        const char* method_text;
        const char* theta;
        const char* runs;
        const char* american_text;
    };
    const Case cases[] = {
        {FdmMethod::Explicit, false, "Explicit finite difference", "", "", "0"},
        {FdmMethod::Implicit, true, "Implicit finite difference", "0.5", "", "1"},
        {FdmMethod::MonteCarlo, false, "Monte carlo", "", "500", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method_text);
        FdmParameters p;
        p.type = FdmOptionType::Put;
        p.method = c.method;
        // Theta and runs are set for every method, yet the table must leave them blank where the
        // method does not use them.
        p.theta = 0.5;
        p.runs = 500;
        p.american = c.american;
        const auto rows = records(fdm_grid_csv(p));
        // The header and 121 nodes: 0.25 / 0.025 = 10 time steps, with 2k + 1 prices at step k,
        // sum to 11 * 11. Stopping here on a mismatch keeps the indexing below in range.
        ASSERT_EQ(rows.size(), 122u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"k", "j", "t", "S", "value", "delta", "gamma",
                                                     "std_error", "exercise", "method", "theta",
                                                     "runs", "american"}));
        int exercised = 0;
        for (size_t n = 1; n < rows.size(); ++n) {
            const auto& r = rows[n];
            ASSERT_EQ(r.size(), 13u) << n;
            // Column 0 is k, and step 10 is the last one.
            const bool expiry = r[0] == "10";
            EXPECT_EQ(r[7].empty(), c.method != FdmMethod::MonteCarlo) << n;
            // An exercise flag for every American node before expiry.
            EXPECT_EQ(r[8].empty(), !c.american || expiry) << n;
            exercised += r[8] == "1";
            EXPECT_EQ(r[9], c.method_text);
            EXPECT_EQ(r[10], c.theta);
            EXPECT_EQ(r[11], c.runs);
            EXPECT_EQ(r[12], c.american_text);
        }
        // An American put must be exercised early at one node at least; without the American
        // choice no flag may be 1.
        EXPECT_EQ(exercised > 0, c.american);
    }
}

TEST(FdmCsv, GridCoordinatesCarryNoAccumulationNoise) {
    // k dt and S0 + j dS in binary carry a few units of the last place (3 x 0.1 is
    // 0.30000000000000004, 100 + 3 x 0.1 is 100.30000000000001); the table writes the grid's
    // coordinates 0.3 and 100.3. Results keep every bit.
    FdmParameters p;
    p.T = 1;
    p.dt = 0.1;
    p.dS = 0.1;
    const auto rows = records(fdm_grid_csv(p));
    // Guards against a loop that matches no row and so checks nothing. Node k = 3, j = 3 is the
    // highest price of its time step.
    bool seen = false;
    for (const auto& r : rows)
        if (r[0] == "3" && r[1] == "3") {
            EXPECT_EQ(r[2], "0.3");
            EXPECT_EQ(r[3], "100.3");
            seen = true;
        }
    EXPECT_TRUE(seen);
}
