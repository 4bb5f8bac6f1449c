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
    explicit ExitSignals(std::initializer_list<int> caught, QObject* parent = nullptr);
    ~ExitSignals() override;

signals:
    void Received(int signal);

private:
    void Drain();

    QSocketNotifier* m_pNotifier = nullptr;
    std::vector<int> m_signals;
};
