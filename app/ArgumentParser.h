#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/CommandTable.h"

// Options of the form "--name value", "--name=value" and "--flag", and
// positional arguments, as a command's table lists them. "--" ends the
// options: what follows is positional, whatever it looks like. Every program
// also understands --help (-h) and --version. Numbers are decimal as written
// ("4", "0.25", "1e3"; no blanks, signs of plus, hexadecimal, "inf" or "nan")
// and checked against the option's range while parsing, so that a mistake
// is a usage error before anything is opened.
class ArgumentParser {
public:
    explicit ArgumentParser(const CommandTable& table) : m_table(table) {}

    // Parses argv[first] onwards; false with `error` set on a usage error.
    // --help or --version anywhere before "--" wins over a usage error.
    bool Parse(int argc, char** argv, int first, std::string& error);

    // By the option's name; its alias ("-o") counts as the same option.
    bool Has(const std::string& name) const { return m_values.count(name) || m_flags.count(name); }
    std::string Value(const std::string& name, const std::string& fallback = "") const;
    // The value of an option with a range, checked while parsing.
    double Number(const std::string& name, double fallback) const;
    const std::vector<std::string>& Positional() const { return m_positional; }

    // After --help prints the command's help on standard output, after
    // --version the program's name and version; true when it did, and the
    // program ends with exit status 0.
    bool Answered() const;
    // A usage error: the message and the usage on standard error; gives 2.
    int UsageError(const std::string& error) const;
    static std::string VersionText(const std::string& program);

    // Whether a file name ends in an extension such as ".csv" (and has more before it).
    static bool HasExtension(const std::string& name, const std::string& extension);
    // The whole text as a number, or false.
    static bool ParseNumber(const std::string& text, double& value);
    static bool ParseWhole(const std::string& text, long long& value);

private:
    static bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }
    bool CheckNumber(const OptionEntry& option, const std::string& text, std::string& error);

    const CommandTable& m_table;
    std::map<std::string, std::string> m_values;
    std::map<std::string, double> m_numbers;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
    bool m_bHelp = false;
    bool m_bVersion = false;
};
