/*
 * Computes what a measured tag reads at a given moment from the tag, a mean and the time, without
 * stored state. ValueAt adds a regular wave and three layers of Drift to the mean; Drift glides
 * between values of Scatter, a hash of seed and step. Nothing depends on earlier calls, so moments
 * may be asked for in any order.
 */
#include "archive/sample/process_model.h"

#include <cmath>
#include <numbers>

namespace vellum::sample {

namespace {

// The numbers are mean, swing, decimals and cycle in minutes. ValueAt strays at most 1.06 swings
// from the mean before rounding, so Steam Pressure stays between 39.35 and 44.65 around a mean of
// 42.
constexpr MeasuredTag Measured[] = {
    {SteamPressure, BoilerHouse, "PT-101", "Steam Pressure", "Main steam header pressure", "bar", 42, 2.5, 2, 170,
     PressureSetpoint},
    {SteamFlow, BoilerHouse, "FT-102", "Steam Flow", "Steam delivered to the plant", "t/h", 58, 12, 1, 170},
    {DrumLevel, BoilerHouse, "LT-103", "Drum Level", "Water level in the steam drum", "%", 50, 9, 1, 75},
    {StackTemperature, BoilerHouse, "TT-104", "Stack Temperature", "Flue gas at the stack", "°C", 168, 11, 1, 170},
    {ReactorTemperature, Reactor, "TT-201", "Reactor Temperature", "Bulk temperature", "°C", 86, 5, 2, 240,
     TemperatureSetpoint},
    {ReactorPressure, Reactor, "PT-202", "Reactor Pressure", "Head space pressure", "bar", 3.4, 0.5, 3, 240},
    {JacketTemperature, Reactor, "TT-203", "Jacket Temperature", "Jacket water outlet", "°C", 71, 7, 1, 240},
    {AgitatorSpeed, Reactor, "ST-204", "Agitator Speed", "Agitator shaft speed", "rpm", 120, 14, 0, 110},
    {FeedTankLevel, TankFarm, "LT-301", "Feed Tank Level", "Level in the feed tank", "%", 58, 30, 1, 610},
    {ProductTankLevel, TankFarm, "LT-302", "Product Tank Level", "Level in the product tank", "%", 47, 34, 1, 830},
    {TransferFlow, TankFarm, "FT-303", "Transfer Flow", "Feed pumped to the reactor", "m³/h", 24, 6, 2, 130},
    {PowerDemand, Utilities, "JT-401", "Power Demand", "Site electrical load", "kW", 1840, 320, 0, 480},
    {CoolingWaterTemperature, Utilities, "TT-402", "Cooling Water Temperature", "Cooling tower supply", "°C", 22, 3, 1,
     1440},
    {AmbientTemperature, Utilities, "TT-403", "Ambient Temperature", "Weather station", "°C", 14, 7, 1, 1440},
    {GasCost, Utilities, "QY-404", "Gas Cost", "Cost of the gas being fired", "€/h", 1460, 290, 2, 170},
    {ProductPurity, Laboratory, "AT-501", "Product Purity", "On-line analyser", "%", 99.1, 0.5, 2, 240},
};

// A limit must lie within that stray to be crossed: 44.5 is above 40.46, the lowest that Drum
// Level can reach around its mean of 50.
constexpr LimitAlarm Limits[] = {
    {HighSteamPressure, BoilerHouse, "PAH-101", "High Steam Pressure", SteamPressure, 43.2},
    {LowDrumLevel, BoilerHouse, "LAL-103", "Low Drum Level", DrumLevel, 44.5},
    {HighReactorTemperature, Reactor, "TAH-201", "High Reactor Temperature", ReactorTemperature, 88.6},
};

// From -1 to 1, and unrelated for neighbouring arguments.
double Scatter(int seed, double step)
{
    // The step goes through qint64 because casting a negative double straight to an unsigned type
    // is undefined; the arithmetic then wraps.
    auto bits = static_cast<quint64>(static_cast<qint64>(step)) * 0x9E3779B97F4A7C15 + static_cast<quint64>(seed);
    for (int round = 0; round < 3; ++round)
        bits = (bits ^ (bits >> 31)) * 0xD6E8FEB86659FD93;
    // The top 53 bits fit a double exactly. Divided by 2^52 they run from 0 to just under 2.
    return static_cast<double>(bits >> 11) / 0x1p52 - 1;
}

// Glides from one scattered value to the next as `position` passes the whole numbers.
double Drift(int seed, double position)
{
    const double step = std::floor(position);
    // The share has no slope at either end, so glides join without a kink: a quarter of the way
    // gives 0.15, half gives 0.5.
    const double share = (1 - std::cos((position - step) * std::numbers::pi)) / 2;
    return std::lerp(Scatter(seed, step), Scatter(seed, step + 1), share);
}

} // namespace

std::span<const MeasuredTag> MeasuredTags()
{
    return Measured;
}

std::span<const LimitAlarm> LimitAlarms()
{
    return Limits;
}

double ValueAt(const MeasuredTag& tag, double mean, Time time)
{
    const double minutes = static_cast<double>(ToMilliseconds(time)) / 60000;
    const double cycles = minutes / tag.cycleMinutes;
    // The trough comes early in a cycle, which makes a daily one coldest before dawn.
    const double wave = -std::cos(2 * std::numbers::pi * (cycles - 0.15));
    // The wave is lowest 0.15 into a cycle, 216 minutes into a daily one. Seeding the slow drift
    // with the cycle length lets tags of one cycle share it; the two seeded from the ID set tags
    // apart, the last reaching a new value every 5 seconds.
    const double shape = 0.55 * wave + 0.3 * Drift(tag.cycleMinutes, cycles * 2.7) + 0.17 * Drift(tag.id, cycles * 13)
                       + 0.04 * Drift(-tag.id, minutes * 12);
    const double scale = std::pow(10, tag.decimals);
    // With 2 decimals the scale is 100, and 42.1278 becomes 42.13.
    return std::round((mean + tag.swing * shape) * scale) / scale;
}

} // namespace vellum::sample
