#pragma once

#include <string>

// A battery under discharge: open-circuit voltage against state of charge per
// chemistry (plateau and end knee), internal resistance, rated capacity, and
// how it warms from the heat its resistance makes.
class BatteryModel {
public:
    // Chemistry values follow the program's battery type numbers (0 to 7).
    BatteryModel(int type = 0, int cells = 6, double capacityAh = 7.0);

    // "TYPE,CELLS,AH", TYPE as ParseType takes it.
    static bool Parse(const std::string& text, BatteryModel& out, std::string& error);
    // A battery type's short name in any case ("nimh", "Lead Acid") or its
    // number, 0 to 7.
    static bool ParseType(const std::string& text, int& type);

    int Type() const { return m_nType; }
    int Cells() const { return m_nCells; }
    double CapacityAh() const { return m_dCapacityAh; }
    double DrawnAh() const { return m_dDrawnAh; }
    double StateOfCharge() const { return 1.0 - m_dDrawnAh / m_dCapacityAh; }
    double OpenCircuitVolts() const;
    double ResistanceOhms() const;
    // Kelvin above the ambient per watt of heat, once it has settled, and
    // how fast it settles: a bigger battery warms less and more slowly.
    double ThermalResistanceKPerW() const;
    double ThermalTimeConstantSeconds() const;

    // The current the battery can deliver when the load asks for `amps`.
    double DeliverableAmps(double amps) const;
    double TerminalVolts(double amps) const;
    void Discharge(double amps, double seconds);
    void SetDrawnAh(double ah) { m_dDrawnAh = ah; }

private:
    int m_nType;
    int m_nCells;
    double m_dCapacityAh;
    double m_dDrawnAh = 0.0;
};
