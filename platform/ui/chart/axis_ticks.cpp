#include "platform/ui/chart/axis_ticks.h"

#include "platform/core/date_pattern.h"
#include "platform/core/number_text.h"
#include "platform/ui/chart/axis_scaling.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vellum {

namespace {

using namespace std::chrono_literals;
using std::chrono::days;
using std::chrono::milliseconds;

constexpr int LabelGap = 12;
constexpr int NumberPitchAcross = 70; // closer numbers would fit, but crowd the chart with grid lines
constexpr int NumberPitchDown = 26;
constexpr size_t EnoughTimes = 4;

// The least of 1, 2, 5, 10, 20 ... or of their fractions that is at least `least`.
double RoundStep(double least)
{
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double factor : {1, 2, 5}) {
        if (power * factor >= least)
            return power * factor;
    }
    return power * 10;
}

std::vector<AxisTick> MultiplesOf(double step, AxisRange range)
{
    std::vector<AxisTick> ticks;
    for (auto multiple = std::llround(std::ceil(range.lower / step)); multiple * step <= range.upper; ++multiple)
        ticks.push_back({multiple * step, FormatNumber(multiple * step)});
    return ticks;
}

int WidestLabel(const std::vector<AxisTick>& ticks, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const AxisTick& tick : ticks)
        widest = std::max(widest, metrics.horizontalAdvance(tick.label));
    return widest;
}

std::vector<AxisTick> NumberTicks(const ChartAxis& axis, AxisSide side, AxisRange range, const AxisRoom& room)
{
    const auto ticksAt = [&](double pitch) {
        return MultiplesOf(RoundStep(std::max(axis.increment, range.Size() * pitch / room.length)), range);
    };
    const bool left = side == AxisSide::Left;
    const int closest = left ? room.metrics.height() : WidestLabel(ticksAt(NumberPitchAcross), room.metrics) + LabelGap;
    auto ticks = ticksAt(std::max(closest, left ? NumberPitchDown : NumberPitchAcross));
    // One number alone gives no scale.
    return ticks.size() > 1 ? ticks : ticksAt(closest);
}

// Steps are counted on the wall clock, so that labels stay on round local times when daylight saving begins or ends.
milliseconds WallClock(double axisValue)
{
    const LocalTime local = ToLocal(TimeFromMilliseconds(std::llround(axisValue)));
    return days(local.date.toJulianDay()) + milliseconds(local.time.msecsSinceStartOfDay());
}

Time FromWallClock(milliseconds wallClock)
{
    const auto day = std::chrono::floor<days>(wallClock);
    const auto timeOfDay = static_cast<int>((wallClock - day).count());
    return FromLocal({QDate::fromJulianDay(day.count()), QTime::fromMSecsSinceStartOfDay(timeOfDay)});
}

milliseconds TimeStep(double least)
{
    constexpr milliseconds steps[] = {1s,    2s, 5s, 10s, 15s, 30s, 1min, 2min, 5min, 10min,  15min,
                                      30min, 1h, 2h, 3h,  6h,  12h, 24h,  48h,  72h,  days(7)};
    for (const milliseconds step : steps) {
        if (step.count() >= least)
            return step;
    }
    const milliseconds week = days(7);
    return week * std::llround(std::ceil(least / week.count()));
}

std::vector<AxisTick> RoundTimes(const DatePattern& pattern, AxisRange range, const AxisRoom& room)
{
    const Time widestMoment = FromLocal({QDate(2000, 12, 28), QTime(22, 58, 58)});
    const int pitch = room.metrics.size(0, pattern.Format(widestMoment)).width() + 2 * LabelGap;
    const double least = range.Size() * pitch / room.length;
    const milliseconds step = TimeStep(least);

    std::vector<AxisTick> ticks;
    if (step <= 30min) {
        // The clock's shifts are whole steps, and counting in UTC also labels the hour that comes twice.
        const Time first = TimeFromMilliseconds(std::llround(range.lower)) - WallClock(range.lower) % step;
        for (Time time = first; AxisValue(time) <= range.upper; time += step)
            ticks.push_back({AxisValue(time), pattern.Format(time)});
    } else {
        const milliseconds last = WallClock(range.upper);
        for (milliseconds wall = WallClock(range.lower) / step * step; wall <= last; wall += step) {
            const Time time = FromWallClock(wall);
            // A day or an hour that daylight saving cuts short may leave no room.
            if (ticks.empty() || AxisValue(time) - ticks.back().position >= least * 0.9)
                ticks.push_back({AxisValue(time), pattern.Format(time)});
        }
    }
    std::erase_if(ticks, [range](const AxisTick& tick) { return tick.position < range.lower; });

    // Too narrow a chart may have no round time whose label fits; it still has to say when it is.
    const auto wellInside = [&](const AxisTick& tick) {
        return tick.position > range.lower + least / 4 && tick.position < range.upper - least / 2;
    };
    if (std::ranges::none_of(ticks, wellInside)) {
        const Time middle = std::chrono::round<std::chrono::seconds>(
            TimeFromMilliseconds(std::llround(range.lower + range.Size() / 2)));
        return {{AxisValue(middle), pattern.Format(middle)}};
    }
    return ticks;
}

// Where few labels fit, the time of day goes under the date.
std::vector<AxisTick> TimeTicks(const ChartAxis& axis, AxisRange range, const AxisRoom& room)
{
    auto onOneLine = RoundTimes(DatePattern(axis.datePattern), range, room);
    const qsizetype blank = axis.datePattern.lastIndexOf(' ');
    if (room.oneLine || onOneLine.size() >= EnoughTimes || blank < 0)
        return onOneLine;
    auto onTwoLines = RoundTimes(DatePattern(QString(axis.datePattern).replace(blank, 1, '\n')), range, room);
    // Narrow labels also fit nearer the ends, which matters when there are only two.
    return onTwoLines.size() > onOneLine.size() || onTwoLines.size() == 2 ? onTwoLines : onOneLine;
}

std::vector<AxisTick> BarLabels(const ChartContent& content, AxisSide side, AxisRange range)
{
    std::map<double, QString> labels;
    for (const ChartSeries* series : content.DrawnSeries()) {
        if (IsPositionAxis(series->Kind(), side))
            labels.insert(series->Labels().lower_bound(range.lower), series->Labels().upper_bound(range.upper));
    }
    std::vector<AxisTick> ticks;
    ticks.reserve(labels.size());
    for (const auto& [position, label] : labels)
        ticks.push_back({position, label});
    return ticks;
}

std::vector<AxisTick> TextTicks(const ChartContent& content, AxisSide side, AxisRange range, const AxisRoom& room)
{
    std::vector<AxisTick> all = BarLabels(content, side, range);
    // The top label of a ranking matters most, so an upright axis is thinned out from there.
    if (side == AxisSide::Left)
        std::ranges::reverse(all);

    // Only a label that is kept is measured: there may be tens of thousands.
    const auto pitchOf = [&](const QString& label) {
        return side == AxisSide::Left ? room.metrics.ascent() + 1 : room.metrics.horizontalAdvance(label) + LabelGap;
    };
    const auto thinnedTo = [&](int pitch) {
        std::vector<AxisTick> kept;
        for (const AxisTick& tick : all) {
            if (kept.empty() || std::abs(tick.position - kept.back().position) * room.length / range.Size() >= pitch)
                kept.push_back({tick.position, room.metrics.elidedText(tick.label, Qt::ElideMiddle, room.labelWidth)});
        }
        return kept;
    };
    for (int pitch = pitchOf({});;) {
        std::vector<AxisTick> kept = thinnedTo(pitch);
        int needed = 0;
        for (const AxisTick& tick : kept)
            needed = std::max(needed, pitchOf(tick.label));
        if (needed <= pitch) {
            std::ranges::sort(kept, {}, &AxisTick::position);
            return kept;
        }
        pitch = needed;
    }
}

} // namespace

std::vector<AxisTick> TicksFor(const ChartContent& content, AxisSide side, const AxisRoom& room)
{
    const ChartAxis& axis = content.Axis(side);
    if (axis.labels == AxisLabels::None || room.length <= 0 || content.DrawnSeries().empty())
        return {};
    const AxisRange range = RangeToShow(content, side);
    if (axis.labels == AxisLabels::Texts)
        return TextTicks(content, side, range, room);
    return axis.IsDateTime() ? TimeTicks(axis, range, room) : NumberTicks(axis, side, range, room);
}

} // namespace vellum
