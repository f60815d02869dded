// The Settings section's worked-out texts.
#include "screens_fixture.h"
#include "ui/settings/settings_view_model.h"

namespace scrubline::testing {
namespace {

// Minutes and hours are rounded down, so 1439 minutes reads "23h ago"; from 24 hours on the date
// appears. A stamp ahead of now counts as zero elapsed, and text that doesn't parse comes back
// unchanged.
TEST(Settings, LastSyncedReadsAsElapsedTimeThenAsALocalDate)
{
    const Stamp now = Stamp::fromLocal(2025, 3, 5, 14, 7, 9);
    const std::int64_t minute = 60LL * 1000000;
    struct Case
    {
        QString stamp;
        const char *shown;
    };
    // Counts back from the fixed now, never the real clock, so the cases on either side of a
    // threshold can't drift while the test runs.
    const auto ago = [&](std::int64_t minutes) {
        return QString::fromStdString(now.plusMicros(-minutes * minute).toIso());
    };
    const Case cases[] = {
        {ago(0), "Just now"},
        {QString::fromStdString(now.plusMicros(-59 * 1000000).toIso()), "Just now"},
        {QString::fromStdString(now.plusMicros(5 * minute).toIso()), "Just now"}, // ahead
        {ago(1), "1m ago"},
        {ago(59), "59m ago"},
        {ago(60), "1h ago"},
        {ago(23 * 60 + 59), "23h ago"},
        {ago(24 * 60), "2025-03-04 14:07"},
        {QStringLiteral("2025-03-01T19:05:00Z"), "2025-03-01 14:05"}, // UTC shown in local time
        {QStringLiteral("yesterday"), "yesterday"},
        {QString(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SettingsViewModel::formatSyncTime(c.stamp, now), QString::fromUtf8(c.shown))
            << c.stamp.toStdString();
}

TEST(Settings, ScaleAndVersionTexts)
{
    EXPECT_EQ(SettingsViewModel::scalePercent(0.5), "50%");
    EXPECT_EQ(SettingsViewModel::scalePercent(2.0), "200%");
    // Multiplying by 100 gives just under 115, so cutting off the fraction would show 114%; the
    // result has to be rounded. 1.005 lands just under 100.5 and rounds down.
    EXPECT_EQ(SettingsViewModel::scalePercent(1.15), "115%"); // 114.999… in binary
    EXPECT_EQ(SettingsViewModel::scalePercent(1.005), "100%");
    EXPECT_EQ(SettingsViewModel::versionLine(), "v1.0.8 | Quillfen");
}

} // namespace
} // namespace scrubline::testing
