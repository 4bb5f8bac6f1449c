#include "tests/mainwnd/FrameFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "control/AppMessages.h"
#include "control/ResistanceMeter.h"
#include "dialogs/CResistanceDialog.h"
#include "tests/support/Checked.h"

namespace {

namespace C = CommandIds;

// A one-cell lithium-ion battery of 1 Ah: 80 mΩ, which 2 A shows clearly.
class ResistanceDialogTest : public FrameTest {
protected:
    ResistanceDialogTest() : FrameTest(BatteryModel(LiIon, 1, 1.0)) {
        app->ConnectDevice();
        Tick(20);
    }
    CResistanceDialog& Open() {
        frame->Action(C::kToolsMeasureResistance)->trigger();
        EXPECT_NE(frame->ResistanceDialog(), nullptr);
        return *frame->ResistanceDialog();
    }
    double ModelOhms() const { return sim->Battery().ResistanceOhms(); }
};

// The measurement runs from the window's ticks: the dialog follows it and
// shows the resistance, and the load is at 0 A after.
TEST_F(ResistanceDialogTest, MeasuresFromTheTicks) {
    CResistanceDialog& dialog = Open();
    EXPECT_TRUE(dialog.isVisible());
    dialog.HighEdit()->setText("2");
    dialog.MeasureButton()->click();
    ASSERT_TRUE(app->Meter().Busy()) << prompter.shown.size();
    EXPECT_FALSE(dialog.MeasureButton()->isEnabled());
    Tick(50);
    EXPECT_EQ(dialog.Progress()->text(), "Low current: 5 of 10 s");
    EXPECT_NEAR(sim->LoadAmps(), 0.5, 0.05);
    Tick(60);
    ASSERT_EQ(app->Meter().GetState(), ResistanceMeter::State::Done) << app->Meter().Failure();
    const double ohms = app->Meter().GetResult().ohms.value_or(0);
    EXPECT_NEAR(ohms, ModelOhms(), 0.1 * ModelOhms());
    EXPECT_TRUE(dialog.Result()->text().startsWith("Internal resistance: " + CResistanceDialog::OhmsText(ohms)))
        << dialog.Result()->text().toStdString();
    EXPECT_TRUE(dialog.MeasureButton()->isEnabled());
    EXPECT_EQ(sim->Dac(), 0);

    // Closing the dialog ends a measurement under way at 0 A.
    dialog.MeasureButton()->click();
    Tick(30);
    ASSERT_GT(sim->Dac(), 0);
    dialog.reject();
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(app->Meter().Failure(), AppMessages::kMeasureStopped);

    // A refusal is said in a box, and nothing is switched on.
    Open().HighEdit()->setText("45");
    dialog.MeasureButton()->click();
    EXPECT_FALSE(app->Meter().Busy());
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(LAST_OF(prompter.shown).text.rfind("The high current would exceed", 0), 0u);
}

// The readout panel shows the resistance the test measured as it started.
TEST_F(ResistanceDialogTest, ReadoutShowsTheTestsResistance) {
    Bar().NameEdit()->setText("Cell");
    Choose(LiIon);
    Bar().CellsEdit()->setText("1");
    Bar().CapacityEdit()->setText("1");
    Bar().AmpsEdit()->setText("2");
    prompter.answers.push_back(Prompter::Answer::Yes);  // above the recommended peak current
    Bar().StartButton()->click();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    frame->UpdateReadouts();
    EXPECT_EQ(frame->Readouts().Resistance()->text(), "--");
    Tick(10);
    frame->UpdateReadouts();
    ASSERT_TRUE(doc->Current()->internalResistance);
    EXPECT_NEAR(*doc->Current()->internalResistance, ModelOhms(), 0.1 * ModelOhms());
    EXPECT_EQ(frame->Readouts().Resistance()->text(), CResistanceDialog::OhmsText(*doc->Current()->internalResistance));
}

}  // namespace
