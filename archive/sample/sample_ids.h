// What the sample plant holds, by ID and by path. docs/archive.md lists all of it.
//
// Unless a comment says otherwise, "Everyone" may view every item and view and read every attribute, "Engineers" may
// also write to every snapshot, and "QRXSysAdmin" holds all rights. "engineer" is in "Engineers"; "operator" is not.
//
// Trends and alarms have the parameters "Start" (type 13, blank), "End" (13, "=Now()") and "Period" (14, "8 Hours");
// the period counts where the start or the end is blank. Samples lie on every full minute up to now.
#pragma once

namespace vellum::sample {

inline constexpr char Project[] = "LMWTesting";

enum ItemID : int {
    // The top level is "Favorites", "Plant" and "Reports". These and the areas are read-only groups.
    Plant = 1,
    Reports = 2,
    Favorites = 3, // engineers may add to it; what they add is theirs alone until they share it

    BoilerHouse = 10, // "Plant/Boiler House"
    Reactor = 11,     // "Plant/Reactor"
    TankFarm = 12,    // "Plant/Tank Farm"
    Utilities = 13,   // "Plant/Utilities"
    Production = 14,  // "Plant/Production"
    Laboratory = 15,  // "Plant/Laboratory", which only engineers see

    // Engineers hold all rights on these.
    Engineering = 20,       // "Favorites/Engineering", a group
    ShiftOverview = 30,     // "Favorites/Shift Overview": 2 trends, 3 alarms, 3 snapshots
    BoilerTrends = 31,      // "Favorites/Engineering/Boiler Trends": 3 trends
    AlarmReview = 32,       // "Favorites/Engineering/Alarm Review": 5 alarms
    LiveValues = 33,        // "Favorites/Engineering/Live Values": 4 snapshots
    ProductionReports = 34, // "Favorites/Production Reports": a record set, a report, a link
    ScratchPad = 35,        // "Favorites/Engineering/Scratch Pad": empty, and only engineers see it

    EnergyWatch = 36, // "Favorites/Energy Watch": 2 trends, one of them GasCostTrend; engineers may only view it
};

enum AttributeID : int {
    // "Plant/Boiler House/Steam Pressure" and so on. A measured tag's trend has the snapshot's ID plus TrendOffset and
    // its name followed by " Trend".
    SteamPressure = 1,
    SteamFlow = 2,
    DrumLevel = 3,
    StackTemperature = 4,
    PressureSetpoint = 40, // a snapshot without a trend: 42
    FeedPumpRunning = 41,  // a Boolean snapshot: True
    SteamPressureTrend = 101,
    SteamFlowTrend = 102,
    DrumLevelTrend = 103,
    StackTemperatureTrend = 104,
    HighSteamPressure = 150,
    LowDrumLevel = 151,
    FeedPumpFault = 152, // within the last 8 hours: acknowledged then ended; ended then acknowledged; ended and never
                         // acknowledged; acknowledged and still active

    // "Plant/Reactor/…"
    ReactorTemperature = 5,
    ReactorPressure = 6,
    JacketTemperature = 7,
    AgitatorSpeed = 8, // a Long
    TemperatureSetpoint = 42,
    ReactorTemperatureTrend = 105,
    HighReactorTemperature = 153,
    TemperatureProfile = 190, // data format MultiValue, with an icon of its own that has no large image

    // "Plant/Tank Farm/…"
    FeedTankLevel = 9,
    ProductTankLevel = 10,
    TransferFlow = 11,
    FilterBlocked = 154, // one event, active and not acknowledged

    // "Plant/Utilities/…"
    PowerDemand = 12,
    CoolingWaterTemperature = 13,
    AmbientTemperature = 14, // engineers may not write to it
    GasCost = 15,            // may be viewed, but only the administrator may read it or its trend
    GasCostTrend = 115,

    // "Plant/Production/…"
    CurrentProduct = 43, // a Text snapshot; engineers hold all rights on it
    BatchLog = 195,      // a record set of 24 rows: Batch, Product, StartDateTime, Tonnes, Passed
    DowntimeLog = 196,   // a record set of 6 rows: StartDateTime, Unit, Minutes, Cause (null in the last)

    // "Plant/Laboratory/Product Purity"
    ProductPurity = 16,

    // "Reports/Shift Report" with the parameters "Area", "Shift" and "From", and "Reports/Operating Procedures"
    ShiftReport = 200,
    OperatingProcedures = 201,
};

inline constexpr int TrendOffset = 100;

} // namespace vellum::sample
