/*
 * Packs the asset table and lists of portfolios into JSON objects and unpacks them again, with
 * number runs written as base64 over fixed little-endian bytes. Saving gathers values into flat
 * arrays and encodes them; loading decodes the texts and hands the values out in the same order.
 * The loaders ignore decoding failures and index the bytes unchecked, so a value must first pass
 * the matching problem function, which returns an empty string when all lengths and ranges fit.
 * Sizes and kinds steer the rest of a portfolio list: they tell how many seeds and weights belong
 * to each entry.
 */
#include "models/portfolio/ui/portfolio_lesson_ui.h"

#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdint>

namespace portfolio_lesson {

namespace {

// ---- Runs of numbers as base64 text ----

// Kept as Latin-1 text: a JSON value holds it as it is, with no wide copy of 60 MB.
QJsonValue base64_text(const QByteArray& bytes) {
    const QByteArray text = bytes.toBase64();
    return QJsonValue(QLatin1StringView(text));
}

QJsonValue doubles_text(const std::vector<double>& values) {
    // The buffer may start uninitialized because the loop writes all 8 bytes of every value.
    QByteArray bytes(static_cast<qsizetype>(values.size() * 8), Qt::Uninitialized);
    char* out = bytes.data();
    for (double v : values) {
        // Moving the bit pattern as an integer keeps the sign of a zero, and fixing the byte order
        // makes the text the same on every machine.
        qToLittleEndian(std::bit_cast<quint64>(v), out);
        out += 8;
    }
    return base64_text(bytes);
}

QJsonValue ints_text(const std::vector<qint32>& values) {
    QByteArray bytes(static_cast<qsizetype>(values.size() * 4), Qt::Uninitialized);
    char* out = bytes.data();
    for (qint32 v : values) {
        qToLittleEndian(v, out);
        out += 4;
    }
    return base64_text(bytes);
}

// The value of each base64 digit, -1 for every other character below 128.
struct DigitTable {
    signed char value[128];
    constexpr DigitTable() : value() {
        // The padding sign '=' stays at -1 too, so it passes only where decode puts a 0 in its
        // place.
        for (signed char& v : value)
            v = -1;
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(digits[i])] = static_cast<signed char>(i);
    }
};
constexpr DigitTable digit_table;

int digit_value(char16_t c) {
    // The test comes before the lookup because a wide character of 128 or more would index past
    // the table.
    return c < 128 ? digit_table.value[c] : -1;
}

// The bytes of a base64 text (groups of four digits, the last padded with '='), read straight
// from the wide text; false for a value that is not one.
bool decode(const QJsonValue& value, QByteArray& bytes) {
    if (!value.isString())
        return false;
    const QString text = value.toString();
    const qsizetype n = text.size();
    // An empty text passes here and decodes to no bytes with a true result, which is how empty
    // lists are read back.
    if (n % 4 != 0)
        return false;
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype pad = 0;
    if (n > 0 && in[n - 1] == u'=')
        pad = n > 1 && in[n - 2] == u'=' ? 2 : 1;
    // Four digits carry three bytes, less one for each '='. One double is 12 characters ending in
    // one '=', so 12 / 4 * 3 - 1 = 8 bytes.
    bytes = QByteArray(n / 4 * 3 - pad, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < n; i += 4) {
        const bool last = i + 4 == n;
        const int a = digit_value(in[i]);
        const int b = digit_value(in[i + 1]);
        // Padding counts as 0 in the last group alone; an '=' anywhere else still looks up as -1
        // and fails below.
        const int c = last && pad == 2 ? 0 : digit_value(in[i + 2]);
        const int d = last && pad >= 1 ? 0 : digit_value(in[i + 3]);
        // A -1 has its sign bit set, so the OR of the four is negative as soon as one digit is
        // bad. The bytes are then only partly filled and must not be used.
        if ((a | b | c | d) < 0)
            return false;
        // Four 6-bit digits make 24 bits. "AQID" has digits 0, 16, 8 and 3, giving 65536 + 512 + 3
        // = 0x010203, so the bytes 1, 2, 3.
        const unsigned group = static_cast<unsigned>(a << 18 | b << 12 | c << 6 | d);
        *out++ = static_cast<char>(group >> 16);
        // A last group with two '=' yields one byte and with one '=' two bytes, so the writes end
        // exactly at the size allocated above.
        if (!last || pad < 2)
            *out++ = static_cast<char>(group >> 8);
        if (!last || pad < 1)
            *out++ = static_cast<char>(group);
    }
    return true;
}

// The index counts values, not bytes, and is not checked: callers compare the size of the array
// first.
double double_at(const QByteArray& bytes, qsizetype i) {
    return std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData() + 8 * i));
}

qint32 int_at(const QByteArray& bytes, qsizetype i) {
    return qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
}

bool within(double x, double bound) {
    // The finite test turns away NaN and the infinities before the bound is compared.
    return std::isfinite(x) && std::fabs(x) <= bound;
}

bool is_count(const QJsonValue& v, int low, int high) {
    if (!v.isDouble())
        return false;
    const double x = v.toDouble();
    // NaN fails the comparison with its own floor and an infinity fails the bounds, so a later
    // toInt on an accepted value is exact.
    return x == std::floor(x) && x >= low && x <= high;
}

QString text(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

QJsonValue number_text(double x) {
    return doubles_text({x});
}

bool number_of(const QJsonValue& value, double& x) {
    QByteArray bytes;
    // The size test admits exactly one double. On failure x keeps the value the caller gave it; on
    // success it may still be NaN or infinite, which callers test where it matters.
    if (!decode(value, bytes) || bytes.size() != 8)
        return false;
    x = double_at(bytes, 0);
    return true;
}

// ---- Assets ----

QJsonValue save_assets(const AssetTable& assets, int positions) {
    const int m = positions;
    // Asset positions start at 1, so element 0 is skipped.
    std::vector<double> means(assets.asset_mean + 1, assets.asset_mean + 1 + m);
    std::vector<double> cov;
    // Three positions give 3 * 4 / 2 = 6 values in the order 11, 21, 22, 31, 32, 33; checking and
    // loading walk the same order.
    cov.reserve(static_cast<std::size_t>(m * (m + 1) / 2));
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= i; ++j)
            cov.push_back(assets.asset_cov[i][j]);
    return QJsonObject{{QStringLiteral("count"), assets.asset_count},
                       {QStringLiteral("means"), doubles_text(means)},
                       {QStringLiteral("covariances"), doubles_text(cov)}};
}

QJsonValue no_assets() {
    return save_assets(AssetTable{}, 0);
}

QString assets_problem(const QJsonValue& value) {
    if (!value.isObject())
        return text("an object {count, means, covariances} is expected");
    const QJsonObject o = value.toObject();
    if (!is_count(o.value(QLatin1String("count")), 0, AssetTable::max_assets))
        return text("\"count\" is not a whole number from 0 to 100");
    const int n = o.value(QLatin1String("count")).toInt();
    QByteArray means;
    QByteArray cov;
    if (!decode(o.value(QLatin1String("means")), means) || means.size() % 8 != 0)
        return text("\"means\" is not a base64 list of numbers");
    // The number of positions is not stored but follows from the length of the means. With count 2
    // and three means, the covariances must hold 6 values, or 48 bytes.
    const qsizetype m = means.size() / 8;
    if (m < n || m > AssetTable::max_assets)
        return text("\"means\" does not hold from count to 100 positions");
    if (!decode(o.value(QLatin1String("covariances")), cov) || cov.size() != 8 * (m * (m + 1) / 2))
        return text("\"covariances\" is not the lower triangle of the positions' matrix");
    for (qsizetype i = 0; i < m; ++i)
        if (!within(double_at(means, i), largest_mean))
            return text("a mean is not a number within ±1e100");
    qsizetype k = 0;
    for (qsizetype i = 1; i <= m; ++i)
        for (qsizetype j = 1; j <= i; ++j, ++k) {
            const double c = double_at(cov, k);
            if (!within(c, largest_covariance))
                return text("a covariance is not a number within ±1e200");
            // Equal indices are the diagonal. A variance of zero passes, negative zero included.
            if (i == j && !(c >= 0))
                return text("a variance is negative");
        }
    return {};
}

void load_assets(AssetTable& assets, const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    QByteArray means;
    QByteArray cov;
    decode(o.value(QLatin1String("means")), means);
    decode(o.value(QLatin1String("covariances")), cov);
    // Clearing first removes whatever the table held at positions the saved value does not reach.
    assets = AssetTable{};
    assets.asset_count = o.value(QLatin1String("count")).toInt();
    const int m = static_cast<int>(means.size() / 8);
    for (int i = 1; i <= m; ++i)
        assets.asset_mean[i] = double_at(means, i - 1);
    qsizetype k = 0;
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= i; ++j, ++k) {
            assets.asset_cov[i][j] = double_at(cov, k);
            // Only the lower triangle is stored, so each value is mirrored to give both halves of
            // the symmetric matrix.
            assets.asset_cov[j][i] = assets.asset_cov[i][j];
        }
}

// ---- Portfolios ----

QJsonObject save_portfolios(const std::vector<const Tportfolio*>& portfolios, bool with_marks) {
    QByteArray sizes;
    QByteArray kinds;
    sizes.reserve(static_cast<qsizetype>(portfolios.size()));
    kinds.reserve(static_cast<qsizetype>(portfolios.size()));
    std::vector<qint32> colours;
    std::vector<qint32> seeds;
    std::vector<double> weights;
    std::vector<double> marks;
    for (const Tportfolio* p : portfolios) {
        // One byte is enough for up to 100 assets; readers go through unsigned char so that the
        // sign of char plays no part.
        sizes.append(static_cast<char>(p->n_assets));
        colours.push_back(p->colour);
        // A portfolio still as drawn is kept as its seed; one a search moved, as its weights.
        if (still_as_drawn(*p)) {
            kinds.append(static_cast<char>(p->origin));
            // The cast keeps all 32 bits of the seed, and loading casts back to unsigned.
            seeds.push_back(static_cast<qint32>(p->drawn_from));
        } else {
            // Made is written whatever origin the portfolio has, so a drawn one that has since
            // changed comes back as Made and its weights are not drawn over.
            kinds.append(static_cast<char>(Tportfolio::Origin::Made));
            // The count is n_assets + 1 because weights[0] is kept along with those of the assets.
            weights.insert(weights.end(), p->weights, p->weights + p->n_assets + 1);
        }
        if (with_marks) {
            marks.push_back(p->mean);
            marks.push_back(p->sd);
        }
    }
    QJsonObject o{{QStringLiteral("count"), static_cast<int>(portfolios.size())},
                  {QStringLiteral("sizes"), base64_text(sizes)},
                  {QStringLiteral("colours"), ints_text(colours)},
                  {QStringLiteral("kinds"), base64_text(kinds)},
                  {QStringLiteral("seeds"), ints_text(seeds)},
                  {QStringLiteral("weights"), doubles_text(weights)}};
    if (with_marks)
        o.insert(QStringLiteral("marks"), doubles_text(marks));
    return o;
}

QString portfolios_problem(const QJsonValue& value, bool with_marks) {
    if (!value.isObject())
        return text("an object {count, sizes, colours, kinds, seeds, weights} is expected");
    const QJsonObject o = value.toObject();
    if (!is_count(o.value(QLatin1String("count")), 0, PortfolioList::max_portfolios))
        return text("\"count\" is not a whole number from 0 to 60000");
    const qsizetype n = o.value(QLatin1String("count")).toInt();
    QByteArray sizes;
    if (!decode(o.value(QLatin1String("sizes")), sizes) || sizes.size() != n)
        return text("\"sizes\" is not one byte per portfolio");
    QByteArray kinds;
    if (!decode(o.value(QLatin1String("kinds")), kinds) || kinds.size() != n)
        return text("\"kinds\" is not one byte per portfolio");
    // Sizes and kinds are read first because they fix the lengths of the other runs. Sizes 2, 5, 3
    // with kinds 0, 1, 0 call for 3 + 4 = 7 weights and one seed.
    qsizetype kept = 0;
    qsizetype drawn = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int size = static_cast<unsigned char>(sizes[i]);
        if (size > AssetTable::max_assets)
            return text("a portfolio has more than 100 assets");
        const int kind = static_cast<unsigned char>(kinds[i]);
        // This bound makes the later cast of the byte to Origin land on a known kind.
        if (kind > static_cast<int>(Tportfolio::Origin::DrawnWithRiskFree))
            return text("a kind is not 0 (weights kept), 1 or 2 (drawn)");
        if (kind == 0)
            kept += size + 1;
        else
            ++drawn;
    }
    QByteArray colours;
    if (!decode(o.value(QLatin1String("colours")), colours) || colours.size() != 4 * n)
        return text("\"colours\" is not one 32-bit colour per portfolio");
    QByteArray seeds;
    if (!decode(o.value(QLatin1String("seeds")), seeds) || seeds.size() != 4 * drawn)
        return text("\"seeds\" is not one 32-bit seed per drawn portfolio");
    QByteArray weights;
    if (!decode(o.value(QLatin1String("weights")), weights) || weights.size() != 8 * kept)
        return text("\"weights\" does not hold the weights of each portfolio not drawn");
    for (qsizetype i = 0; i < kept; ++i)
        if (!within(double_at(weights, i), largest_weight))
            return text("a weight is not a number within ±1e9");
    if (with_marks) {
        QByteArray marks;
        if (!decode(o.value(QLatin1String("marks")), marks) || marks.size() != 16 * n)
            return text("\"marks\" is not a mean and an sd per portfolio");
        for (qsizetype i = 0; i < n; ++i) {
            const double mean = double_at(marks, 2 * i);
            const double sd = double_at(marks, 2 * i + 1);
            // Written as a negated comparison, the sd test lets zero through and rejects anything
            // below it.
            if (!std::isfinite(mean) || !std::isfinite(sd) || !(sd >= 0))
                return text("a mark is not a finite mean and an sd of at least 0");
        }
    }
    return {};
}

std::vector<std::shared_ptr<Tportfolio>> load_portfolios(const QJsonObject& value,
                                                         bool with_marks) {
    const int n = value.value(QLatin1String("count")).toInt();
    QByteArray sizes;
    QByteArray kinds;
    QByteArray colours;
    QByteArray seeds;
    QByteArray weights;
    QByteArray marks;
    decode(value.value(QLatin1String("sizes")), sizes);
    decode(value.value(QLatin1String("kinds")), kinds);
    decode(value.value(QLatin1String("colours")), colours);
    decode(value.value(QLatin1String("seeds")), seeds);
    decode(value.value(QLatin1String("weights")), weights);
    if (with_marks)
        decode(value.value(QLatin1String("marks")), marks);
    std::vector<std::shared_ptr<Tportfolio>> list;
    list.reserve(static_cast<std::size_t>(n));
    // Two separate cursors, since weights and seeds hold entries for their own kind of portfolio
    // only. They advance in list order, so the list cannot be read out of order or in part.
    qsizetype w = 0;
    qsizetype s = 0;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_shared<Tportfolio>();
        p->n_assets = static_cast<unsigned char>(sizes[i]);
        p->colour = int_at(colours, i);
        p->origin = static_cast<Tportfolio::Origin>(kinds[i]);
        if (p->origin == Tportfolio::Origin::Made) {
            for (int k = 0; k <= p->n_assets; ++k)
                p->weights[k] = double_at(weights, w++);
        } else {
            p->drawn_from = static_cast<std::uint32_t>(int_at(seeds, s++));
            // The draw gets its input from the portfolio itself, so size, origin and seed are set
            // before this call.
            draw_again(*p, p->weights);
        }
        // Marks are paired by list position, mean at 2i and sd at 2i + 1, whichever way the
        // weights came back.
        if (with_marks) {
            p->mean = double_at(marks, 2 * i);
            p->sd = double_at(marks, 2 * i + 1);
        }
        list.push_back(std::move(p));
    }
    return list;
}

} // namespace portfolio_lesson
