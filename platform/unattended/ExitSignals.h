#pragma once

#include <QObject>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

// The signals that ask a program to end (logout, shutdown, kill, a closed
// terminal), caught and handed to the event loop, where the program can
// end as its window's close does. One instance per program.
class ExitSignals : public QObject {
    Q_OBJECT
public:
    // Each of `caught` but those LeftIgnored.
    explicit ExitSignals(std::initializer_list<int> caught, QObject* parent = nullptr);
    ~ExitSignals() override;

    // A hangup, an interrupt, a quit or a terminal stop that the program was
    // started with ignored (nohup, a background job) stays ignored: whoever
    // started it meant the test to outlive the terminal.
    static bool LeftIgnored(int signal);
    // Output to (or input from) the terminal while in the background must not
    // stop a program that runs a test: the load would run on unwatched.
    static void IgnoreTerminalStops();

signals:
    void Received(int signal);

private:
    void Drain();

    QSocketNotifier* m_pNotifier = nullptr;
    std::vector<int> m_signals;
};
