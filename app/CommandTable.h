#pragma once

#include <string>
#include <vector>

// What a program or a command of dravik-cli takes on its command line, in
// one table: the parser checks against it, --help lists it and the shell
// completion offers it.

// What a value is, for the completion to offer.
enum class ValueKind { Text, File, Choice, Device, BatteryType, Listen };

// The numbers an option takes; a value outside them is a usage error.
struct NumberRange {
    enum class Kind { None, Decimal, Whole };
    Kind kind = Kind::None;
    double low = 0;
    double high = 0;
    bool aboveLow = false;  // low itself is outside

    static NumberRange Decimal(double low, double high, bool aboveLow) { return {Kind::Decimal, low, high, aboveLow}; }
    static NumberRange Whole(double low, double high) { return {Kind::Whole, low, high, false}; }
    bool Contains(double value) const { return (aboveLow ? value > low : value >= low) && value <= high; }
    // "a number above 0 and at most 1000", "a whole number from 1 to 99".
    std::string Text() const;
};

struct OptionEntry {
    std::string name;   // "--output"
    std::string alias;  // "-o", or empty
    std::string value;  // what the value is called ("OUT.bt1"); empty for a flag
    std::string help;   // one line
    NumberRange number = {};
    ValueKind kind = ValueKind::Text;
    // A File value's extensions ("bt1", "png pdf"); a Choice's words ("ah time wh").
    std::string words = {};

    bool TakesValue() const { return !value.empty(); }
};

struct CommandTable {
    std::string program;                // "dravik-cli run"
    // The usage lines: the first follows "usage: ", the others are indented
    // as they are to be shown under it.
    std::vector<std::string> synopsis;
    std::string summary;                // one line
    std::vector<OptionEntry> options;
    std::string fileExtensions = {};    // of the files it takes as arguments; empty: none
    std::string epilog = {};            // after the options

    const OptionEntry* Find(const std::string& nameOrAlias) const;
    // --help: the usage, what it does and one line for each option.
    std::string HelpText() const;
};
