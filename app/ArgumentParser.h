#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// Options of the form "--name value", "--name=value" and "--flag", and
// positional arguments, as the command-line programs take them. Every program
// also understands --help (-h) and --version.
class ArgumentParser {
public:
    ArgumentParser(std::set<std::string> valueOptions, std::set<std::string> flagOptions);

    // Parses argv[first] onwards; false with `error` set on a usage error.
    // --help or --version anywhere wins over a usage error.
    bool Parse(int argc, char** argv, int first, std::string& error);

    bool Has(const std::string& name) const { return m_values.count(name) || m_flags.count(name); }
    std::string Value(const std::string& name, const std::string& fallback = "") const;
    const std::vector<std::string>& Positional() const { return m_positional; }

    // After --help prints `usage` on standard output, after --version the
    // program's name and version; true when it did, and the program ends
    // with exit status 0.
    bool Answered(const std::string& program, const std::string& usage) const;
    static std::string VersionText(const std::string& program);

    // Whether a file name ends in an extension such as ".csv" (and has more before it).
    static bool HasExtension(const std::string& name, const std::string& extension);

private:
    static bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

    std::set<std::string> m_valueOptions;
    std::set<std::string> m_flagOptions;
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
    std::vector<std::string> m_positional;
    bool m_bHelp = false;
    bool m_bVersion = false;
};
