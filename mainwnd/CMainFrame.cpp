/*
 * Builds and runs the main window: the command actions, the menus, the toolbar, the status panes,
 * the settings bar, the chart, the readouts and the test-table dock. It registers itself with the
 * app as its frame and sampler host, and answers the app's frame hooks. Create must follow the
 * constructor, because the actions exist only after CreateActions and later steps look them up by
 * id. A timer drives the sampler's ticks, and a second one polls for device changes.
 * UpdateCommandUI sets what is enabled from the test state, the document, the focused edit and the
 * clipboard. Closing saves the placement, the settings and the recent files.
 */
#include "mainwnd/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "chart/ChartSettings.h"
#include "chart/RemoveTestMenu.h"
#include "control/AppMessages.h"
#include "control/CDravikApp.h"
#include "control/WindowPlacement.h"
#include "data/AppStrings.h"
#include "data/BinaryFile.h"
#include "data/CDravikDoc.h"
#include "data/FileDialogs.h"
#include "data/FrameworkMessages.h"
#include "data/Prompter.h"
#include "data/RecentFileList.h"
#include "data/Rounding.h"
#include "data/TextDecoding.h"
#include "data/TextFormat.h"
#include "dialogs/CResistanceDialog.h"
#include "device/Conversions.h"
#include "mainwnd/ChartViewWidget.h"
#include "mainwnd/CommandIds.h"
#include "mainwnd/ModalDialogs.h"
#include "mainwnd/ReadoutPanel.h"
#include "mainwnd/TestSettingsBar.h"
#include "mainwnd/TestTableDock.h"
#include "mainwnd/TestTableModel.h"
#include "mainwnd/WindowFit.h"
#include "platform/qt/ChartImage.h"
#include "platform/qt/ChartPrinter.h"
#include "platform/qt/DeferredPrompter.h"
#include "platform/qt/HelpViewer.h"
#include "platform/time/TimeLapse.h"
#include "platform/usb/DeviceChangeMonitor.h"

namespace C = CommandIds;

namespace {

// The page the Contents command opens.
constexpr const char* kHelpIntroduction = "Ardan Manual Introduction.htm";

// The part after the first newline becomes the tooltip: "Create a new document\nNew Test" gives
// "New Test". With no newline the result is empty, and Add leaves the action's own tooltip in
// place.
QString Tip(const QString& prompt) {
    const int at = prompt.indexOf('\n');
    return at < 0 ? QString() : prompt.mid(at + 1);
}

// A name shown in a menu as it is: an ampersand in it marks no key.
QString Literal(QString text) { return text.replace('&', "&&"); }

// The part before the first newline is the status-bar prompt, and the whole text when there is no
// newline.
QString StatusText(const QString& prompt) {
    const int at = prompt.indexOf('\n');
    return at < 0 ? prompt : prompt.left(at);
}

}  // namespace

CMainFrame::CMainFrame(Services services, bool timers)
    : m_app(services.app),
      m_doc(services.doc),
      m_prompter(services.prompter),
      m_files(services.files),
      m_dialogs(services.dialogs),
      m_recent(services.recent),
      m_pMonitor(services.monitor),
      m_strHelpFolder(std::move(services.helpFolder)),
      m_pTickMessages(services.tickMessages),
      m_pTimeLapse(services.timeLapse),
      m_bTimers(timers),
      m_sampler(services.app) {
    // Registered here and cleared in the destructor, so the app never points at a frame that is
    // gone.
    m_app.SetFrame(this);
    m_app.SetSampler(&m_sampler);
    m_doc.SetTitleListener([this] {
        // The title reads as the document's title, " - ", then the application title, and it is
        // set again whenever the document reports a change.
        setWindowTitle(QString::fromLocal8Bit(m_doc.GetTitle().c_str()) + " - " + AppStrings::kAppTitle);
    });
    setWindowIcon(QIcon(":/icons/dravik.svg"));
}

CMainFrame::~CMainFrame() {
    // A window still open as it goes (ended by a signal) hands its focus on
    // while the base class closes it: nothing of this frame may answer then.
    disconnect(qApp, nullptr, this, nullptr);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) disconnect(clipboard, nullptr, this, nullptr);
    // Nor the table, which says it is hidden as the base class hides it.
    if (m_pTestTable) disconnect(m_pTestTable, nullptr, this, nullptr);
    // The document's listener captures this frame, so it is cleared before the frame goes.
    m_doc.SetTitleListener({});
    m_app.SetFrame(nullptr);
    m_app.SetSampler(nullptr);
}

void CMainFrame::PreCreateWindow() {
    // As wide as the settings bar's 371 dialog units and some, never wider
    // than the screen; at most 500 pixels high.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    const int average = QFontMetrics(QApplication::font()).averageCharWidth();
    // Example: an average character width of 7 gives 7 * 371 / 4 + 100 = 749 pixels, cut down to
    // the screen's width. With no screen, 1024 by 768 is assumed.
    const int width = std::min(average * 371 / 4 + 100, screen.width());
    resize(width, std::min(screen.height(), 500));
}

bool CMainFrame::Create() {
    PreCreateWindow();
    // Actions come first, because the menus and the toolbar fetch them by id. The toolbar follows
    // the menus, because its Toolbar and Status Bar toggles are made in CreateMenus.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    auto* bar = statusBar();
    // News stays in the bar's own pane: command prompts cover it for a
    // moment, and it comes back when they go.
    m_pNews = new QLabel("Ready");
    bar->addWidget(m_pNews, 1);
    m_pZoomed = new QLabel("Zoomed: Home shows the whole chart");
    m_pZoomed->hide();
    bar->addWidget(m_pZoomed);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(indicator);
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Initialize runs after the bar is in the layout.
    m_pSettingsBar = new TestSettingsBar(m_app, m_prompter);
    layout->addWidget(m_pSettingsBar);
    m_pSettingsBar->Initialize();
    auto* row = new QHBoxLayout;
    m_pChart = new ChartViewWidget(&m_doc);
    m_pChart->setFocusPolicy(Qt::StrongFocus);
    m_pChart->SetMenuRebuilder([this] { RebuildRemoveTestMenu(); });
    m_pReadouts = new ReadoutPanel;
    row->addWidget(m_pChart, 1);
    row->addWidget(m_pReadouts);
    layout->addLayout(row, 1);
    // On a screen smaller than the controls need (1024x600 at scale 2 is
    // 512x300 to them) the window still fits it: the controls scroll into
    // view instead of lying past its edge.
    auto* scroll = new QScrollArea;
    scroll->setWidget(central);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The filter on the controls' widget sees their layout requests, which eventFilter uses to
    // grow the window.
    central->installEventFilter(this);
    setCentralWidget(scroll);
    connect(m_pSettingsBar, &TestSettingsBar::StartStopClicked, this, &CMainFrame::OnStartStopButton);
    // The edit commands follow the focus, the selection and the clipboard.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (auto* edit = qobject_cast<QLineEdit*>(from)) disconnect(edit, &QLineEdit::selectionChanged, this, nullptr);
        if (auto* edit = qobject_cast<QLineEdit*>(to))
            connect(edit, &QLineEdit::selectionChanged, this, &CMainFrame::UpdateCommandUI);
        UpdateCommandUI();
    });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandUI);
    // The view is initialised before the saved axis, units and temperature curve are applied to
    // it.
    m_pChart->View().OnInitialUpdate();
    // The readout under the pointer covers the bar's panes while it is shown.
    connect(m_pChart, &ChartViewWidget::ReadoutChanged, this, [this](const QString& text) {
        if (text.isEmpty()) statusBar()->clearMessage();
        else statusBar()->showMessage(text);
    });
    connect(m_pChart, &ChartViewWidget::ZoomedChanged, this, [this](bool zoomed) {
        m_pZoomed->setVisible(zoomed);
        UpdateCommandUI();
    });
    const ChartSettings chart = ChartSettings::Load(m_app.Settings());
    // Calling the setters with the loaded values checks the matching menu items; they write
    // nothing back, since the values are unchanged.
    SetHorizontalAxis(chart.axis);
    m_pChart->View().SetFahrenheit(m_app.m_bFahrenheit);
    SetShowBatteryTemperature(chart.showBatteryTemperature);
    // The dock is made after the chart because it works on the chart's view.
    m_pTestTable = new TestTableDock({m_app, m_doc, m_pChart->View(), m_prompter, m_files, m_dialogs, m_printer}, this);
    addDockWidget(Qt::RightDockWidgetArea, m_pTestTable);
    connect(m_pTestTable, &TestTableDock::SelectionChanged, this, &CMainFrame::UpdateCommandUI);
    // Rows are what the table is sized for the first time.
    const auto sizeTable = [this] { QTimer::singleShot(0, this, &CMainFrame::SizeTestTable); };
    connect(&m_pTestTable->Model(), &TestTableModel::rowsInserted, this, sizeTable);
    connect(&m_pTestTable->Model(), &TestTableModel::modelReset, this, sizeTable);
    // Its own close button hides it as the View command does.
    connect(m_pTestTable, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // visibilityChanged(false) also comes when the dock is only covered, for example tabbed
        // behind another; isHidden tells a real close apart.
        if (!visible && m_pTestTable->isHidden()) SetTestTableShown(false);
    });
    SetTestTableShown(TestTableDock::Shown(m_app));

    // Centred at its computed size, or where it was, and then onto the
    // screens there are now, with its frame.
    QRect client(QPoint(0, 0), size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        client.moveCenter(screen->availableGeometry().center());
    WindowPlacement placement;
    // The saved placement is used only when saving the position is on and a placement was found.
    const bool saved = m_app.m_bSaveWindowPos && m_app.LoadWindowPlacement("Main", placement);
    if (saved)
        client = QRect(placement.left, placement.top, placement.right - placement.left, placement.bottom - placement.top);
    FitOnScreens(client);
    // A showCmd of 3 is what OnDestroy writes for a maximized window.
    if (saved && placement.showCmd == 3) setWindowState(Qt::WindowMaximized);

    if (m_bTimers) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &CMainFrame::OnTimer);
        // A time lapse sets its own interval; otherwise the sampler's tick period is used.
        m_pTimer->start(m_pTimeLapse ? m_pTimeLapse->IntervalMs() : Sampler::kTickMs);
    }
    // Notifications count as on whenever a monitor exists, but polling happens only with timers.
    m_bDeviceNotifications = m_pMonitor != nullptr;
    if (m_bTimers && m_pMonitor) {
        m_pDeviceTimer = new QTimer(this);
        connect(m_pDeviceTimer, &QTimer::timeout, this, &CMainFrame::PollDeviceChanges);
        m_pDeviceTimer->start(1000);
    }
    UpdateCommandUI();
    return true;
}

// Every command refreshes the command state after its handler. A null handler, as for Undo, only
// refreshes. A second Add with the same id replaces the stored action.
QAction* CMainFrame::Add(int id, const QString& text, const QString& prompt, std::function<void()> handler,
                         const QString& icon, const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    if (!icon.isEmpty()) action->setIcon(QIcon(icon));
    action->setStatusTip(StatusText(prompt));
    if (!Tip(prompt).isEmpty()) action->setToolTip(Tip(prompt));
    if (!keys.isEmpty()) action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [this, handler] {
        if (handler) handler();
        UpdateCommandUI();
    });
    m_actions[id] = action;
    return action;
}

// Returns null for an id that was never added; the enabling code in UpdateCommandUI skips such
// ids.
QAction* CMainFrame::Action(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateActions() {
    using K = QKeySequence;
    Add(C::kFileNew, "&New...", "Create a new document\nNew Test", [this] { m_doc.OnFileNew(); }, ":/icons/new.svg",
        {K("Ctrl+N")});
    Add(C::kFileOverlay, "&Overlay...", "Open and overlay an existing document\nOverlay",
        [this] { m_doc.OnFileOverlay(); }, ":/icons/overlay.svg", {K("Ctrl+O")});
    Add(C::kFileOpen, "Op&en...", "Open an existing document\nOpen", [this] { m_doc.OnFileOpenTest(); });
    Add(C::kFileClose, "&Close", "Close this test\nClose", [this] { m_doc.OnFileClose(); });
    Add(C::kFileSave, "&Save", "Save the active document\nSave", [this] { m_doc.OnFileSave(); }, ":/icons/save.svg",
        {K("Ctrl+S")});
    Add(C::kFileSaveAs, "Save &As...", "Save the active document with a new name\nSave As",
        [this] { m_doc.OnFileSaveAs(); });
    Add(C::kFileExport, "Expor&t...", "Save data from the active test\nExport", [this] { m_doc.OnFileExport(); });
    Add(C::kFileExportTable, "Export Ta&ble...", "Save the test table as a CSV file\nExport Table",
        [this] { m_pTestTable->ExportTable(); });
    Add(C::kFileExportChartImage, "Export C&hart Image...", "Save the chart as a picture\nExport Chart Image",
        [this] { OnExportChartImage(); });
    Add(C::kFilePrint, "&Print...", "Print the active document\nPrint", [this] { OnFilePrint(); }, ":/icons/print.svg",
        {K("Ctrl+P")});
    Add(C::kFilePrintPreview, "Print Pre&view", "Display full pages\nPrint Preview", [this] { OnFilePrintPreview(); });
    Add(C::kFilePrintSetup, "P&rint Setup...", "Change the printer and printing options\nPrint Setup",
        [this] { m_dialogs.RunPrintSetup(this, m_printer); });
    Add(C::kFilePrintLabels, "Print &Labels...", "Print test results on a sheet of labels",
        [this] { m_dialogs.RunChooseLabels(this, m_app.m_strDefaultFolder, m_printer); });
    for (int i = 0; i < 4; ++i) {
        // Four slots with consecutive ids from kFileRecent. The entries are read again after each
        // open.
        m_pRecentActions[i] = Add(C::kFileRecent + i, "", "Open this document", [this, i] {
            m_doc.OpenRecentFile(static_cast<std::size_t>(i));
            RefreshRecentFiles();
        });
    }
    Add(C::kAppExit, "E&xit", "Quit the application; prompts to save documents\nExit", [this] { close(); });

    Add(C::kEditUndo, "&Undo", "Undo the last action\nUndo", nullptr, {}, {K("Ctrl+Z"), K("Alt+Backspace")});
    Add(C::kEditCut, "Cu&t", "Cut the selection and put it on the Clipboard\nCut", [this] { OnEditCommand(C::kEditCut); },
        ":/icons/cut.svg", {K("Ctrl+X"), K("Shift+Del")});
    Add(C::kEditCopy, "&Copy", "Copy the selection and put it on the Clipboard\nCopy",
        [this] { OnEditCommand(C::kEditCopy); }, ":/icons/copy.svg", {K("Ctrl+C"), K("Ctrl+Ins")});
    Add(C::kEditPaste, "&Paste", "Insert Clipboard contents\nPaste", [this] { OnEditCommand(C::kEditPaste); },
        ":/icons/paste.svg", {K("Ctrl+V"), K("Shift+Ins")});
    Add(C::kEditCopyChart, "Cop&y Chart", "Copy the chart to the Clipboard as a picture\nCopy Chart",
        [this] { OnCopyChart(); });
    Add(C::kEditPreferences, "Pr&eferences...", "Set program preferences", [this] { OnPreferences(); });
    Add(C::kEditCalibrateTemp, "Calibrate Te&mp Probe...", "Calibrate the Ardan's temperature probe",
        [this] { OnCalibrateTemp(); });
    Add(C::kEditLabCalibrate, "&Lab Calibrate...", "Calibrate Ardan device", [this] { OnLabCalibrate(); });
    Add(C::kToolsMeasureResistance, "Measure Internal &Resistance...",
        "Measure the battery's internal resistance by two steps of the current", [this] { OnMeasureResistance(); });
    // Match Cells works on the table's rows: the table comes with it.
    Add(C::kToolsMatchCells, "&Match Cells...", "Group the tests on the chart into packs of matched cells",
        [this] {
            SetTestTableShown(true);
            m_pTestTable->OpenMatchCells();
        });

    Add(C::kTestStart, "&Start", "Start a new test\nStart", [this] { m_app.StartTest(); }, ":/icons/start.svg");
    Add(C::kTestStop, "Sto&p", "Stop the test currently running\nStop", [this] { m_app.StopTest(); },
        ":/icons/stop.svg");
    Add(C::kChartProperties, "P&roperties...", "Change the appearance of the chart\nProperties",
        [this] { OnChartProperties(); }, ":/icons/properties.svg");

    // The chart's own keys work while it has the focus; the menu shows them.
    Add(C::kViewZoomIn, "Zoom &In\t+", "Zoom into the chart; the mouse wheel zooms around the pointer\nZoom In",
        [this] { m_pChart->ZoomAroundMiddle(ChartViewWidget::kZoomStep); });
    // Zooming out uses the reciprocal of the zoom-in step.
    Add(C::kViewZoomOut, "Zoom &Out\t-", "Zoom out of the chart\nZoom Out",
        [this] { m_pChart->ZoomAroundMiddle(1 / ChartViewWidget::kZoomStep); });
    Add(C::kViewZoomOutFull, "Zoom Out &Full\tHome", "Show the whole chart again (Home, Esc or a double-click)",
        [this] { m_pChart->View().ZoomOutFull(); });
    auto* axes = new QActionGroup(this);
    const std::pair<int, const char*> axisItems[] = {{C::kViewAxisAmpHours, "&Amp-hours"},
                                                     {C::kViewAxisTime, "&Time"},
                                                     {C::kViewAxisWattHours, "&Watt-hours"}};
    // HorizontalAxis value i must match the i-th item, and the three ids must be consecutive in
    // this order, because SetHorizontalAxis finds an item as kViewAxisAmpHours plus the axis
    // value.
    for (int i = 0; i < 3; ++i) {
        const auto axis = static_cast<HorizontalAxis>(i);
        QAction* item = Add(axisItems[i].first, axisItems[i].second,
                            "Choose what the chart's horizontal axis counts, on the screen and in prints",
                            [this, axis] { SetHorizontalAxis(axis); });
        // In an exclusive group, checking one axis unchecks the other two.
        item->setCheckable(true);
        axes->addAction(item);
    }

    // The handler reads the checked state, which Qt has already toggled by the time triggered is
    // emitted.
    Add(C::kViewBatteryTemperature, "Show &Battery Temperature",
        "Draw each test's battery temperature as a dotted curve, on a scale at the right of the plot\nBattery "
        "Temperature",
        [this] { SetShowBatteryTemperature(Action(C::kViewBatteryTemperature)->isChecked()); })
        ->setCheckable(true);
    Add(C::kViewTestTable, "Test T&able", "Show or hide the table of the tests on the chart\nTest Table",
        [this] { SetTestTableShown(Action(C::kViewTestTable)->isChecked()); })
        ->setCheckable(true);

    // F6 and Shift+F6 move between the settings bar, the chart and the readouts.
    Add(C::kNextPane, "Next Pane", "Switch to the next window pane\nNext Pane", [this] { MovePane(+1); }, {},
        {K("F6")});
    Add(C::kPreviousPane, "Previous Pane", "Switch back to the previous window pane\nPrevious Pane",
        [this] { MovePane(-1); }, {}, {K("Shift+F6")});
    // These two are in no menu or toolbar, so they are added to the window itself for their keys
    // to work.
    addAction(Action(C::kNextPane));
    addAction(Action(C::kPreviousPane));
    Add(C::kHelpContents, "&Contents", "Help Contents\nHelp", [this] { OnHelp(C::kHelpContents); },
        ":/icons/help.svg");
    Add(C::kHelpIndex, "&Index", "Help Index", [this] { OnHelp(C::kHelpIndex); });
    Add(C::kHelpSearch, "&Search", "Help Search", [this] { OnHelp(C::kHelpSearch); });
    Add(C::kAppAbout, "&About Ardan...", "Display program information, version number and copyright\nAbout",
        [this] { OnAbout(); });
}

void CMainFrame::CreateMenus() {
    m_pFileMenu = menuBar()->addMenu("&File");
    for (int id : {C::kFileNew, C::kFileOverlay, C::kFileOpen, C::kFileClose}) m_pFileMenu->addAction(Action(id));
    m_pFileMenu->addSeparator();
    for (int id : {C::kFileSave, C::kFileSaveAs, C::kFileExport, C::kFileExportTable, C::kFileExportChartImage})
        m_pFileMenu->addAction(Action(id));
    m_pFileMenu->addSeparator();
    for (int id : {C::kFilePrint, C::kFilePrintPreview, C::kFilePrintSetup, C::kFilePrintLabels})
        m_pFileMenu->addAction(Action(id));
    m_pFileMenu->addSeparator();
    for (QAction* recent : m_pRecentActions) m_pFileMenu->addAction(recent);
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Action(C::kAppExit));
    // The recent entries are reread each time the File menu opens.
    connect(m_pFileMenu, &QMenu::aboutToShow, this, [this] {
        RefreshRecentFiles();
        UpdateCommandUI();
    });
    RefreshRecentFiles();

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction(Action(C::kEditUndo));
    edit->addSeparator();
    for (int id : {C::kEditCut, C::kEditCopy, C::kEditPaste, C::kEditCopyChart}) edit->addAction(Action(id));
    edit->addSeparator();
    for (int id : {C::kEditPreferences, C::kEditCalibrateTemp, C::kEditLabCalibrate}) edit->addAction(Action(id));
    connect(edit, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);

    QMenu* view = menuBar()->addMenu("&View");
    // These two are made directly, not through Add, so triggering them does not refresh the
    // commands; CreateToolBar makes them checkable and connects them.
    m_actions[C::kViewToolbar] = view->addAction("&Toolbar");
    m_actions[C::kViewStatusBar] = view->addAction("&Status Bar");
    Action(C::kViewToolbar)->setStatusTip("Show or hide the toolbar");
    Action(C::kViewStatusBar)->setStatusTip("Show or hide the status bar");
    view->addSeparator();
    QMenu* axis = view->addMenu("&Horizontal Axis");
    for (int id : {C::kViewAxisAmpHours, C::kViewAxisTime, C::kViewAxisWattHours}) axis->addAction(Action(id));
    view->addAction(Action(C::kViewBatteryTemperature));
    view->addAction(Action(C::kViewTestTable));
    view->addSeparator();
    for (int id : {C::kViewZoomIn, C::kViewZoomOut, C::kViewZoomOutFull}) view->addAction(Action(id));
    connect(view, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);

    m_pTestMenu = menuBar()->addMenu("&Test");
    m_pTestMenu->addAction(Action(C::kTestStart));
    m_pTestMenu->addAction(Action(C::kTestStop));
    m_pTestMenu->addSeparator();
    m_pTestMenu->addAction(Action(C::kChartProperties));
    connect(m_pTestMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);

    QMenu* tools = menuBar()->addMenu("T&ools");
    tools->addAction(Action(C::kToolsMeasureResistance));
    tools->addAction(Action(C::kToolsMatchCells));

    QMenu* help = menuBar()->addMenu("&Help");
    for (int id : {C::kHelpContents, C::kHelpIndex, C::kHelpSearch}) help->addAction(Action(id));
    help->addSeparator();
    help->addAction(Action(C::kAppAbout));
}

void CMainFrame::CreateToolBar() {
    QToolBar* tools = addToolBar("Toolbar");
    tools->setMovable(false);
    tools->setIconSize(QSize(16, 16));
    // A 0 in the list marks a separator.
    for (int id : std::initializer_list<int>{C::kFileNew, C::kFileOverlay, C::kFileSave, 0, C::kEditCut, C::kEditCopy, C::kEditPaste, 0,
                   C::kChartProperties, 0, C::kTestStart, C::kTestStop, 0, C::kFilePrint, C::kHelpContents}) {
        if (id == 0) tools->addSeparator();
        else tools->addAction(Action(id));
    }
    QAction* toggle = Action(C::kViewToolbar);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, tools, &QToolBar::setVisible);
    QAction* status = Action(C::kViewStatusBar);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
}

// Example with two entries: the slots read "&1 <first>" and "&2 <second>", and slots 3 and 4 are
// hidden. With no entries, slot 1 shows a disabled "Recent File". Ampersands in paths are doubled
// by Literal. UpdateCommandUI sets the enabled state of the filled slots.
void CMainFrame::RefreshRecentFiles() {
    const auto& entries = m_recent.Entries();
    for (int i = 0; i < 4; ++i) {
        QAction* action = m_pRecentActions[i];
        if (static_cast<std::size_t>(i) < entries.size()) {
            action->setText(QString("&%1 %2").arg(i + 1).arg(Literal(QString::fromLocal8Bit(entries[i].c_str()))));
            action->setVisible(true);
        } else {
            action->setText("Recent File");
            action->setVisible(i == 0);
            action->setEnabled(false);
        }
    }
}

void CMainFrame::UpdateCommandUI() {
    const bool running = m_app.GetTestState() == TestState::Running;
    const bool stopped = m_app.GetTestState() == TestState::Stopped;
    const auto enable = [this](int id, bool on) {
        if (QAction* a = Action(id)) a->setEnabled(on);
    };
    // Start needs Stopped and Stop needs Running; the file commands are off only while Running,
    // and Export needs Stopped.
    enable(C::kTestStart, stopped);
    enable(C::kTestStop, running);
    for (int id : {C::kFileNew, C::kFileOverlay, C::kFileOpen, C::kFileSave, C::kFileSaveAs, C::kFilePrint,
                   C::kFilePrintPreview})
        enable(id, !running);
    enable(C::kFileExport, stopped);
    enable(C::kEditUndo, false);
    // Calibrating the probe needs a connected device.
    enable(C::kEditCalibrateTemp, m_app.m_pDevice != nullptr);
    // The chart commands need a current test, and the zoom-out commands need the chart to be
    // zoomed.
    enable(C::kChartProperties, m_doc.Current() != nullptr);
    enable(C::kViewZoomIn, m_doc.Current() != nullptr);
    enable(C::kViewZoomOut, m_pChart && m_pChart->View().Viewport().IsZoomed());
    enable(C::kViewZoomOutFull, m_pChart && m_pChart->View().Viewport().IsZoomed());
    enable(C::kFileExportChartImage, m_doc.Current() != nullptr);
    enable(C::kFileExportTable, m_doc.Current() != nullptr);
    enable(C::kEditCopyChart, m_doc.Current() != nullptr);
    for (int i = 0; i < 4; ++i)
        m_pRecentActions[i]->setEnabled(static_cast<std::size_t>(i) < m_recent.Entries().size());

    // The edit commands serve the edit boxes.
    const auto* edit = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
    // Cut needs selected text in the focused edit; Copy also works for the table's selection;
    // Paste needs a writable edit and text on the clipboard.
    const bool selection = edit && edit->hasSelectedText();
    const QMimeData* clip = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    enable(C::kEditCut, selection);
    enable(C::kEditCopy, selection || (m_pTestTable && m_pTestTable->CanCopy()));
    enable(C::kEditPaste, edit && !edit->isReadOnly() && clip && clip->hasText());
}

// The panes are the name edit, the chart and the voltage readout, and any focus inside the
// settings bar counts as the first. Example: from the readout (2), +1 gives (2 + 1 + 3) % 3 = 0;
// from the first pane, -1 gives 2. Focus anywhere else counts as 0.
void CMainFrame::MovePane(int direction) {
    QWidget* panes[] = {m_pSettingsBar->NameEdit(), m_pChart, m_pReadouts->Voltage()};
    int at = 0;
    for (int i = 0; i < 3; ++i)
        if (panes[i] == QApplication::focusWidget() || panes[i]->isAncestorOf(QApplication::focusWidget())) at = i;
    if (QApplication::focusWidget() && m_pSettingsBar->isAncestorOf(QApplication::focusWidget())) at = 0;
    panes[(at + direction + 3) % 3]->setFocus();
}

void CMainFrame::OnEditCommand(int id) {
    // The table's selection takes Copy ahead of any edit.
    if (id == C::kEditCopy && m_pTestTable->CanCopy()) {
        m_pTestTable->Copy();
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit) return;
    if (id == C::kEditCut) edit->cut();
    if (id == C::kEditCopy) edit->copy();
    if (id == C::kEditPaste) edit->paste();
}

void CMainFrame::OnTimer() {
    // A time lapse catches up with its ticks, a few at a time, so that the
    // window keeps answering.
    constexpr int kMostTicksAtOnce = 50;
    const int ticks = m_pTimeLapse ? m_pTimeLapse->TicksDue(kMostTicksAtOnce) : 1;
    // The depth is above zero only inside the ticks, which is how OutsideTheTick knows to defer.
    ++m_nTickDepth;
    for (int i = 0; i < ticks; ++i) {
        if (m_pTimeLapse) m_pTimeLapse->Advance();
        // The tick's messages are held around each sampler tick and released after it.
        if (m_pTickMessages) m_pTickMessages->Hold();
        m_sampler.OnTimer();
        if (m_pTickMessages) m_pTickMessages->Release();
    }
    --m_nTickDepth;
    // The resistance dialog is refreshed once after the ticks, and only while it is shown.
    if (m_pResistance && m_pResistance->isVisible()) m_pResistance->Refresh();
    // The commands follow the test state and the connection, which a tick can
    // change; nothing else needs looking at ten times a second.
    const bool connected = m_app.m_pDevice != nullptr;
    if (m_app.GetTestState() != m_lastState || connected != m_bLastConnected) {
        m_lastState = m_app.GetTestState();
        m_bLastConnected = connected;
        UpdateCommandUI();
    }
}

void CMainFrame::PollDeviceChanges() {
    // Stops at once after closeEvent or EndForSignal turns notifications off.
    if (!m_pMonitor || !m_bDeviceNotifications) return;
    const DeviceChange change = m_pMonitor->Poll();
    if (change == DeviceChange::None) return;
    if (m_pTickMessages) m_pTickMessages->Hold();
    // The app is told of the change and whether a USB device is present, with messages held as in
    // a tick.
    m_app.OnDeviceChange(change, m_pMonitor->IsUsbDevicePresent());
    if (m_pTickMessages) m_pTickMessages->Release();
}

// ---- FrameHooks

void CMainFrame::UpdateReadouts() {
    // Every hook checks its widget, because the app can call in before Create has built them.
    if (m_pReadouts) m_pReadouts->Update(m_app, &m_doc);
}

void CMainFrame::SetTestName(const std::string& name) {
    if (m_pSettingsBar) m_pSettingsBar->SetTestName(name);
}

// With no bar, the name counts as empty.
bool CMainFrame::IsTestNameEmpty() const { return !m_pSettingsBar || m_pSettingsBar->IsTestNameEmpty(); }

void CMainFrame::SetRunningIcon(bool running) {
    if (m_pSettingsBar) m_pSettingsBar->SetRunningIcon(running);
    // The running test's Remove Test entry follows the state.
    RebuildRemoveTestMenu();
}

void CMainFrame::SetCellsFromVoltage(float volts) {
    if (m_pSettingsBar) m_pSettingsBar->SetCellsFromVoltage(volts);
}

void CMainFrame::RequestAttention() { QApplication::alert(this); }

void CMainFrame::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CMainFrame::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

bool CMainFrame::TransferTestSettings(TestSettings& settings) {
    // With no bar, nothing is transferred and the call returns false.
    return m_pSettingsBar && m_pSettingsBar->Pull(settings);
}

TestSettings CMainFrame::LastTestSettings() const {
    return m_pSettingsBar ? m_pSettingsBar->LastValues() : TestSettings{};
}

void CMainFrame::ApplySavedTestSettings(const TestSettings& settings) {
    if (m_pSettingsBar) m_pSettingsBar->ApplySaved(settings);
}

int CMainFrame::RunPreviousTestDialog() { return m_dialogs.RunPreviousTest(this); }

void CMainFrame::ShowStatus(const std::string& text) {
    // News is never hidden behind the prompt of a command the pointer rests on.
    statusBar()->clearMessage();
    // The text is converted from the local encoding to UTF-8 before Qt shows it.
    m_pNews->setText(QString::fromStdString(TextDecoding::ToUtf8(text)));
}

bool CMainFrame::event(QEvent* event) {
    // The frame becomes known a moment after the window is shown.
    if (event->type() == QEvent::Show) {
        // The window is fitted again at 0, 300 and 1500 ms after showing; FitOnceFramed returns
        // early once the frame is as measured.
        for (int ms : {0, 300, 1500}) QTimer::singleShot(ms, this, &CMainFrame::FitOnceFramed);
        QTimer::singleShot(0, this, &CMainFrame::SizeTestTable);
    }
    // A command's prompt covers the news while the pointer moves over the
    // commands, and goes a few seconds after it stopped.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty()) statusBar()->clearMessage();
        else statusBar()->showMessage(tip, kPromptMs);
        return true;
    }
    return QMainWindow::event(event);
}

// ---- Commands

void CMainFrame::OnStartStopButton() {
    // Any state other than Stopped counts as running, so the button stops it.
    if (m_app.GetTestState() != TestState::Stopped) m_app.StopTest();
    else m_app.StartTest();
    UpdateCommandUI();
}

void CMainFrame::OnPreferences() {
    CPreferencesDialog::Values v;
    // Units 0 is Fahrenheit and 1 is Celsius. A probe reading of 999 C or more counts as no probe,
    // and the limit is then neither shown nor kept.
    v.temperatureUnits = m_app.m_bFahrenheit ? 0 : 1;
    v.saveWindowPlacement = m_app.m_bSaveWindowPos;
    v.monochrome = m_app.m_bMonochromePrinter;
    v.notifyTestEnd = m_app.m_bNotifyTestEnd;
    v.probePresent = m_app.m_dProbeTempC < 999.0;
    if (v.probePresent) {
        v.stopAtTemperature = m_app.m_bTempLimit;
        v.temperatureLimit = m_app.m_bFahrenheit ? m_app.m_fTempLimitF : m_app.m_fTempLimitC;
    }
    if (!m_dialogs.RunPreferences(this, v)) return;
    m_app.m_bFahrenheit = v.temperatureUnits == 0;
    if (v.probePresent) {
        m_app.m_bTempLimit = v.stopAtTemperature;
        // Both limits are kept in step: 140 F gives (140 - 32) * 5/9 = 60 C, and 60 C gives 60 *
        // 1.8 + 32 = 140 F.
        if (m_app.m_bFahrenheit) {
            m_app.m_fTempLimitF = v.temperatureLimit;
            m_app.m_fTempLimitC = static_cast<float>((v.temperatureLimit - 32) * 0.5555555555555556);
        } else {
            m_app.m_fTempLimitC = v.temperatureLimit;
            m_app.m_fTempLimitF = static_cast<float>(v.temperatureLimit * 1.8 + 32);
        }
    } else {
        m_app.m_bTempLimit = false;
    }
    m_app.m_bMonochromePrinter = v.monochrome;
    m_app.m_bNotifyTestEnd = v.notifyTestEnd;
    m_app.m_bSaveWindowPos = v.saveWindowPlacement;
    // The new units reach the chart, the table and the readouts only after the preferences are
    // saved.
    m_app.SavePreferences();
    m_pChart->View().SetFahrenheit(m_app.m_bFahrenheit);
    m_pTestTable->SetFahrenheit(m_app.m_bFahrenheit);
    UpdateReadouts();
}

void CMainFrame::OnCalibrateTemp() {
    // The dialog starts from the probe's current reading, rounded to one decimal.
    float celsius = RoundToDecimals(static_cast<float>(m_app.m_dProbeTempC), 1);
    float fahrenheit = RoundToDecimals(static_cast<float>(m_app.m_dProbeTempF), 1);
    // The device must still be connected after the dialog closes, since the offset comes from its
    // last reading.
    if (!m_dialogs.RunCalibrateTemp(this, celsius, fahrenheit) || !m_app.m_pDevice) return;
    // The offset is the count for the entered Fahrenheit less the last raw probe count.
    m_app.m_nExtTempOffset = static_cast<int>(ProbeTempToCount(fahrenheit)) - m_app.m_lastReading.probeCount;
    m_app.SavePreferences();
}

void CMainFrame::OnLabCalibrate() {
    int offset = m_app.m_nLabCalCurrentOffset;
    if (!m_dialogs.RunLabCalibrate(this, offset)) return;
    m_app.m_nLabCalCurrentOffset = offset;
    m_app.SavePreferences();
}

void CMainFrame::OnAbout() {
    // The device lines come from fresh reports, read on the analyzer's thread.
    m_app.RequestDeviceInformation([this](const std::string& device) {
        OutsideTheTick([this, device] {
            m_dialogs.RunAbout(this, Format("%s Version %s", AppStrings::kAppTitle, AppStrings::kVersion),
                               "The program of the Ardan battery analyzer.", device);
        });
    });
}

void CMainFrame::OutsideTheTick(std::function<void()> show) {
    // A dialog opened inside the tick would hold the tick's own timer for as
    // long as it stays open.
    if (m_nTickDepth == 0) show();
    else QTimer::singleShot(0, this, std::move(show));
}

void CMainFrame::OnHelp(int id) {
    const QString folder = QString::fromLocal8Bit(m_strHelpFolder.c_str());
    if (!HelpViewer::Available(folder)) {
        m_prompter.Message(AppMessages::k139, Prompter::Icon::Exclamation);
        return;
    }
    // The viewer is made once and kept as a child of the window.
    if (!m_pHelp) m_pHelp = new HelpViewer(folder, this);
    if (id == C::kHelpIndex) m_pHelp->ShowIndex();
    else if (id == C::kHelpSearch) m_pHelp->ShowSearch();
    else m_pHelp->ShowContents(kHelpIntroduction);
}

void CMainFrame::OnMeasureResistance() {
    // Made once and modeless; later calls only bring it to the front. OnTimer refreshes it while
    // it is visible.
    if (!m_pResistance) m_pResistance = new CResistanceDialog(m_app.Meter(), m_prompter, this);
    m_pResistance->show();
    m_pResistance->raise();
    m_pResistance->activateWindow();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The test is stopped before the save prompt, and it stays stopped even if the user declines
    // to close.
    m_app.StopTest();
    // Device notifications end here, whether or not the window closes.
    m_bDeviceNotifications = false;
    if (m_pDeviceTimer) m_pDeviceTimer->stop();
    if (!m_doc.SaveModified()) {
        event->ignore();
        return;
    }
    // OnDestroy saves the placement and the settings only once the close is certain.
    m_doc.OnCloseDocument();
    OnDestroy();
    event->accept();
}

// Ending on a signal asks nothing about unsaved documents: the app is told it is exiting, and the
// settings are saved before Ended is emitted.
void CMainFrame::EndForSignal() {
    m_app.BeginExit();
    m_app.StopTest();
    m_bDeviceNotifications = false;
    if (m_pDeviceTimer) m_pDeviceTimer->stop();
    OnDestroy();
    emit Ended();
}

void CMainFrame::FitOnScreens(const QRect& client) {
    // The frame measured now is kept, so that FitOnceFramed can tell when the window system
    // reports another.
    m_frame = WindowFit::FrameOf(*this);
    WindowFit::Place(*this, WindowFit::Fit(client, WindowFit::Screens(), m_frame, minimumSizeHint(), UnscrolledSize()));
}

QSize CMainFrame::UnscrolledSize() const {
    // The window's least size with the controls' own in place of their
    // scroll area's, and the docks beside them as they are.
    const auto* scroll = static_cast<const QScrollArea*>(centralWidget());
    const QSize least = minimumSizeHint(), controls = scroll->widget()->minimumSizeHint();
    const int beside = isVisible() ? width() - scroll->width() : 0;  // laid out only once shown
    // The scroll area's minimum height is swapped for the controls' own minimum height, so the
    // result is the size at which nothing needs scrolling.
    return QSize(std::max(least.width(), beside + controls.width()),
                 least.height() - scroll->minimumSizeHint().height() + controls.height());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only a normal window that is already shown grows, and only when the controls need more width
    // or height than it has.
    if (event->type() == QEvent::LayoutRequest && isVisible() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QSize wanted = UnscrolledSize();
        if (wanted.width() > width() || wanted.height() > height()) FitOnScreens(geometry());
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::FitOnceFramed() {
    // The window system tells the frame's size only once the window is on
    // the screen: a frame larger than assumed may have pushed it over an edge.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    if (WindowFit::FrameOf(*this) == m_frame) return;
    FitOnScreens(geometry());
}

void CMainFrame::OnDestroy() {
    WindowPlacement placement;
    // Device-independent pixels, as it is placed at any scale.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // Minimized is saved as kShowMinimized, maximized as 3 and anything else as 1. Right and
    // bottom lie one past the last pixel, as left plus width and top plus height.
    placement.showCmd = isMinimized() ? WindowPlacement::kShowMinimized : isMaximized() ? 3 : 1;
    placement.left = normal.left();
    placement.top = normal.top();
    placement.right = normal.left() + normal.width();
    placement.bottom = normal.top() + normal.height();
    m_app.SaveWindowPlacement("Main", placement);
    m_app.SaveTestSettings();
    m_app.SavePreferences();
    m_recent.Save(m_app.Settings());
    // The tick timer stops here, so no tick runs after the settings are saved.
    if (m_pTimer) m_pTimer->stop();
}

// ---- Printing and the chart's own commands

void CMainFrame::OnFilePrint() {
    if (!m_dialogs.RunPrintDialog(this, m_printer)) return;
    const ChartPrinter::Result printed =
        ChartPrinter::Print(m_pChart->View(), m_printer, m_app.m_bMonochromePrinter, m_pProgress);
    // One message at most: the printer did not start, a file could not be written, or no page was
    // printed without a cancel, the last naming the chart's page count.
    if (!printed.started)
        m_prompter.Message("The chart could not be printed: the printer did not start.", Prompter::Icon::Exclamation);
    else if (printed.fileError != 0)
        m_prompter.Message(BinaryFile::ErrorMessage(printed.fileError, m_printer.outputFileName().toLocal8Bit().toStdString(),
                                                    FrameworkMessages::kFailedToSave, true),
                           Prompter::Icon::Exclamation);
    else if (printed.printed == 0 && !printed.cancelled)
        m_prompter.Message(Format("Nothing was printed: the chart has %d %s.", printed.pages,
                                  printed.pages == 1 ? "page" : "pages"),
                           Prompter::Icon::Exclamation);
    // The chart is repainted after printing, since the print drew from the same view.
    m_pChart->update();
}

void CMainFrame::OnFilePrintPreview() {
    // The preview draws on its own printer and shows no messages.
    m_dialogs.RunPrintPreview(this, m_printer, [this](QPrinter& printer) {
        ChartPrinter::Print(m_pChart->View(), printer, m_app.m_bMonochromePrinter);
    });
    m_pChart->update();
}

void CMainFrame::OnExportChartImage() {
    FileDialogs::Request request;
    request.save = true;
    request.title = "Export Chart Image";
    request.filter = ChartImage::kFilter;
    request.folder = m_app.m_strDefaultFolder;
    request.fileName = m_doc.TitleWithoutExtension();
    request.overwritePrompt = true;
    const FileDialogs::Result chosen = m_files.Run(request);
    if (!chosen.ok) return;
    std::string path = chosen.path;
    const ChartImage::Format format = ChartImage::FormatFor(path, chosen.filterIndex);
    // The chart as the window shows it, at the screen's scale; an image of
    // another size in plain pixels.
    const QSize shown = m_pChart->size();
    QSize size = shown;
    if (format == ChartImage::Format::Png && !m_dialogs.RunImageSize(this, shown, size)) return;
    // Example: a chart shown at 800 by 500 on a scale-2 screen keeps that size at scale 2;
    // choosing 1600 by 1000 gives 1600 by 1000 plain pixels at scale 1.
    const double ratio = size == shown ? m_pChart->devicePixelRatioF() : 1.0;
    int error = 0;
    if (!ChartImage::Save(m_pChart->View(), path, format, size, ratio, error))
        m_prompter.Message(BinaryFile::ErrorMessage(error, path, FrameworkMessages::kFailedToSave, true),
                           Prompter::Icon::Exclamation);
}

void CMainFrame::OnCopyChart() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(ChartImage::Paint(m_pChart->View(), m_pChart->size(), m_pChart->devicePixelRatioF()));
}

void CMainFrame::OnChartProperties() {
    CDravikView& view = m_pChart->View();
    CChartPropertiesDialog::Values v;
    v.title = view.m_strTitle;
    v.voltTop = view.m_dVoltTop;
    v.voltBottom = view.m_dVoltBottom;
    v.ampHrEnd = view.m_fAmpHrRight;
    v.ampHrStart = view.m_fAmpHrLeft;
    v.showGridlines = view.m_bShowGridlines;
    v.showLegend = view.m_bShowLegend;
    v.showCutoffLine = view.m_bShowCutoffLine;
    // The dialog is told whether a test is running.
    if (!m_dialogs.RunChartProperties(this, v, m_app.GetTestState() == TestState::Running)) return;
    view.m_strTitle = v.title;
    view.m_dVoltTop = v.voltTop;
    view.m_dVoltBottom = v.voltBottom;
    view.m_fAmpHrRight = v.ampHrEnd;
    view.m_fAmpHrLeft = v.ampHrStart;
    view.m_bShowGridlines = v.showGridlines;
    view.m_bShowLegend = v.showLegend;
    view.m_bShowCutoffLine = v.showCutoffLine;
    // The chosen ranges replace the automatic ones, and the title shows only when it is not empty.
    view.m_bAutomatic = false;
    view.m_bShowTitle = !v.title.empty();
    // The ranges just chosen are what the chart shows.
    view.ZoomOutFull();
    m_pChart->Invalidate();
}

void CMainFrame::SetHorizontalAxis(HorizontalAxis axis) {
    m_pChart->View().SetHorizontalAxis(axis);
    // The item is found as kViewAxisAmpHours plus the axis value, and the setting is written only
    // when it changes.
    Action(C::kViewAxisAmpHours + static_cast<int>(axis))->setChecked(true);
    ChartSettings settings = ChartSettings::Load(m_app.Settings());
    if (settings.axis == axis) return;
    settings.axis = axis;
    settings.Save(m_app.Settings());
}

void CMainFrame::SetShowBatteryTemperature(bool show) {
    m_pChart->View().SetShowBatteryTemperature(show);
    Action(C::kViewBatteryTemperature)->setChecked(show);
    ChartSettings settings = ChartSettings::Load(m_app.Settings());
    // As with the axis, the setting is written only when it changes.
    if (settings.showBatteryTemperature == show) return;
    settings.showBatteryTemperature = show;
    settings.Save(m_app.Settings());
}

void CMainFrame::SetTestTableShown(bool shown) {
    m_pTestTable->setVisible(shown);
    SizeTestTable();
    Action(C::kViewTestTable)->setChecked(shown);
    // The shown state is remembered in the app, so the next start shows the table the same way.
    TestTableDock::RememberShown(m_app, shown);
}

void CMainFrame::SizeTestTable() {
    // Wide enough for all of its columns the first time it shows them,
    // which the window's layout allows once the window is on the screen; an
    // empty table has its headings' width until its rows come. The window
    // grows where the chart and the readouts would be left less than they
    // need, as far as the screen has room: a window that already has the
    // room (one placed as it was with the table) keeps its size.
    if (m_bTestTableSized || !isVisible() || m_pTestTable->isHidden()) return;
    // Set only when there are rows, so an empty table is sized again when its rows arrive.
    m_bTestTableSized = m_pTestTable->Model().rowCount() > 0;
    const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    const int room = screen() ? screen()->availableGeometry().width() - (frameGeometry().width() - width()) : width();
    // The controls' own width, without what the table already takes.
    const int controls = UnscrolledSize().width() - (width() - centralWidget()->width());
    // Its columns' width, or what the screen leaves beside the controls.
    const int wide = std::max(std::min(m_pTestTable->WidthForColumns(), room - controls - separator),
                              m_pTestTable->minimumSizeHint().width());
    // A floating table only gets the width; the window keeps its size.
    if (m_pTestTable->isFloating()) {
        m_pTestTable->resize(wide, m_pTestTable->height());
        return;
    }
    resizeDocks({m_pTestTable}, {wide}, Qt::Horizontal);
    if (isMaximized() || isFullScreen()) return;
    // The window grows only when controls, separator and table need more than its current width,
    // and FitOnScreens keeps the result on the screens.
    FitOnScreens(QRect(geometry().topLeft(), QSize(std::max(width(), controls + separator + wide), height())));
    // The growth goes to the chart once the window has it.
    QTimer::singleShot(0, this, [this, wide] { resizeDocks({m_pTestTable}, {wide}, Qt::Horizontal); });
}

void CMainFrame::RebuildRemoveTestMenu() {
    // Nothing is built before CreateMenus has made the Test menu.
    if (!m_pTestMenu) return;
    // The submenu of an earlier rebuild goes; a new one follows the tests.
    if (m_pRemoveTestMenu) {
        m_pTestMenu->removeAction(m_pRemoveTestMenu->menuAction());
        // The old submenu is removed from the Test menu now and deleted once control returns to
        // the event loop.
        m_pRemoveTestMenu->deleteLater();
        m_pRemoveTestMenu = nullptr;
    }
    UpdateCommandUI();  // Properties follows the document's current test
    const auto entries = RemoveTestMenu::Entries(m_doc);
    // With no entries there is no Remove Test submenu.
    if (entries.empty()) return;
    m_pRemoveTestMenu = m_pTestMenu->addMenu("Re&move Test");
    for (const RemoveTestMenu::Entry& entry : entries) {
        QAction* action = m_pRemoveTestMenu->addAction(Literal(QString::fromStdString(TextDecoding::ToUtf8(entry.text))));
        action->setEnabled(entry.enabled);
        const int id = entry.id;
        // Each action carries its entry's id by value, and the document does the removing.
        connect(action, &QAction::triggered, this, [this, id] { RemoveTestMenu::OnRemoveTest(m_doc, id); });
    }
}
