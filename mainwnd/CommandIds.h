/*
 * Identifies each menu and toolbar command by a fixed integer, shared by the window's actions,
 * menus and handlers. Ranges matter in three places: the recent files take four ids from
 * kFileRecent, the axes three in a row, and the removable tests a span.
 */
#pragma once

// The program's commands, by the identifiers of its menus and toolbar.
namespace CommandIds {

enum : int {
    kFileNew = 57600,
    kFileOverlay = 57601,
    kFileSave = 57603,
    kFileSaveAs = 57604,
    kFilePrintSetup = 57606,
    kFilePrint = 57607,
    kFilePrintPreview = 57609,
    // Taking 57616 to 57619, the four recent-file ids reach no other identifier.
    kFileRecent = 57616,  // the first of four
    kEditCopy = 57634,
    kEditCut = 57635,
    kEditPaste = 57637,
    kEditUndo = 57643,
    kAppAbout = 57664,
    kAppExit = 57665,
    kHelpIndex = 57666,
    kHelpContents = 57670,
    kViewToolbar = 59392,
    kViewStatusBar = 59393,
    kNextPane = 57680,
    kPreviousPane = 57681,
    kTestStart = 32773,
    kTestStop = 32774,
    kFileExport = 32779,
    kChartProperties = 32782,
    kEditPreferences = 32784,
    kEditCalibrateTemp = 32785,
    kFilePrintLabels = 32786,
    kFileClose = 32787,
    kHelpSearch = 32788,
    kFileOpen = 32789,
    kEditLabCalibrate = 32790,
    kFileExportChartImage = 32791,
    kEditCopyChart = 32792,
    kStartStopButton = 1063,
    kViewZoomIn = 32800,
    kViewZoomOut = 32801,
    kViewZoomOutFull = 32802,
    // The axis ids run consecutively from 32803 to 32805.
    kViewAxisAmpHours = 32803,  // then Time and Watt-hours
    kViewAxisTime = 32804,
    kViewAxisWattHours = 32805,
    kViewBatteryTemperature = 32810,
    kViewTestTable = 32811,
    kFileExportTable = 32812,
    kToolsMeasureResistance = 32830,
    kToolsMatchCells = 32831,
    // From 60000 to 60010 inclusive the span holds eleven ids, and no other identifier falls
    // inside it.
    kRemoveTestFirst = 60000,
    kRemoveTestLast = 60010,
};

}  // namespace CommandIds
