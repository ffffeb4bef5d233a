#pragma once
// The four windows built as the program builds them, over a list.dat in a fresh folder, with the
// main window shown; and what the tests ask of them.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <ostream>
#include <vector>

#include "game/resultsfile.h"
#include "toolkit/timer.h"
#include "ui_abot.h"
#include "ui_best.h"
#include "ui_inter.h"
#include "ui_simpl.h"
#include "windowprobe.h"
#include "windows.h"

// A timer whose time passes only when a test says so, with the real one's rules: enabling a
// disabled timer starts a fresh period, enabling an enabled one changes nothing.
class SteppedTimer : public tk::Ticker {
public:
    static constexpr int kPeriodMs = 1000;

    void setEnabled(bool on) override;
    bool enabled() const override { return enabled_; }
    // Lets `ms` pass: one tick at the end of every full period while the timer stays enabled.
    void advance(int ms);

private:
    bool enabled_ = false;
    int intoPeriod_ = 0;
};

enum class Face { Tile, Home, Empty, Pressed };

// Values by position 1 to 16.
using BoardValues = std::vector<int>;

class WindowsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs before the windows are built: where list.dat is and what it holds.
    virtual void prepare() {}
    // Builds the windows in the program's order and shows the main window.
    void start();

    // The seed that the main window takes at its creation.
    static constexpr std::uint32_t kSeed = 20240613;

    std::filesystem::path listFile() const { return listFile_; }
    void setListFile(std::filesystem::path file) { listFile_ = std::move(file); }
    std::filesystem::path dir() const;
    void writeListFile(const QByteArray& bytes) const;
    QByteArray readListFile() const;
    static QByteArray records(const std::vector<game::TBestRec>& entries);

    // Values by position 1 to 16, each cell repainted as a move would.
    void setBoard(const BoardValues& values);
    BoardValues board() const;
    // 1 to 15 in order with the last two tiles one cell right of home: two moves (15, 16) win.
    void setTwoMovesFromSolved();
    // From there, clicks 15 and 16: the win, with its name dialog and results window.
    void winInTwoMoves();
    // A position whose tile can move into the empty cell.
    game::position movableTile() const;

    void click(game::position p);
    QString klik() const;
    QString sk() const;
    Ui::Tmain& ui() const { return WindowProbe::ui(*main_); }
    game::Game& game() const { return WindowProbe::game(*main_); }
    tk::Picture* cellAt(game::position p) const { return WindowProbe::cell(*main_, p); }

    // The cell shows face f beside the number (bands left and right of where digits go).
    testing::AssertionResult showsFace(game::position p, Face f) const;
    // Whatever the cell shows beyond its face is a black number centred on it.
    testing::AssertionResult showsNumber(game::position p, Face f) const;
    // The cell shows exactly the face, with nothing drawn on it.
    testing::AssertionResult showsBareFace(game::position p, Face f) const;

    // Every cell shows its value: the bare empty face, or its face by the rule with its number.
    testing::AssertionResult showsBoard() const;

    const tk::Picture& holder(Face f) const;

    Tmain* main_ = nullptr;
    TF_Best* best_ = nullptr;
    TAbout* about_ = nullptr;
    TForm3* nameEntry_ = nullptr;
    SteppedTimer* timer_ = nullptr; // owned by the main window
    // Calls of the seed source, each with the table's length at that moment.
    std::vector<int> seedsTaken_;
    // How the main window loads its table; prepare() may replace it.
    Tmain::TableLoader loader_ = game::loadBestTable;

private:
    QTemporaryDir dir_;
    std::filesystem::path listFile_;
};

// Test messages show texts readably.
void PrintTo(const QString& text, std::ostream* os);

// A left-button drag that starts at `at` (window coordinates) on whatever control is there.
void dragOn(QWidget* window, QPoint at, QPoint delta);

// The face by the cells' rule for a cell at p holding v.
Face faceFor(game::position p, int v);
const char* faceName(Face f);
