/*
 * Reads a command's arguments against its CommandTable into flags, text values, range-checked
 * numbers and positional words, then either answers --help and --version or reports a usage error.
 * Parse must run first: it fills m_flags, m_values, m_numbers and m_positional, and CheckNumber
 * records each ranged value as a double for Number to return. Answered and UsageError take their
 * text from the same table. The static parsers are also used by commands that check values of
 * their own.
 */
#include "app/ArgumentParser.h"

#include <charconv>
#include <iostream>

#include "app/BuildInfo.h"

bool ArgumentParser::Parse(int argc, char** argv, int first, std::string& error) {
    // Without "--" this stays at argc, so the help rescan below covers every word.
    int end = argc;  // where "--" stands
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            end = i;
            for (++i; i < argc; ++i) m_positional.emplace_back(argv[i]);
            break;
        }
        // Noted and parsing goes on, so a later mistake still ends in help or version rather than
        // an error.
        if (IsHelp(arg) || arg == "--version") {
            (IsHelp(arg) ? m_bHelp : m_bVersion) = true;
            continue;
        }
        // A lone "-" (size 1) and any word without a leading dash count as positional.
        if (arg.size() < 2 || arg[0] != '-') {
            m_positional.push_back(arg);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=': "--size=800x600" looks up "--size" with the value "800x600",
        // and "-o=x" works through the alias the same way.
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionEntry* option = m_table.Find(arg);
        if (!option) {
            error = "unknown option " + arg;
            break;
        }
        if (!option->TakesValue()) {
            if (inlineValue) {
                error = "option " + option->name + " takes no value";
                break;
            }
            // Keyed by the full name, so "-o" and "--output" end up in the same entry.
            m_flags.insert(option->name);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                break;
            }
            // The next word is taken as written, even one with a leading dash: "--output --help"
            // makes "--help" the value.
            value = argv[++i];
        }
        if (!CheckNumber(*option, value, error)) break;
        // A repeated option keeps the last value given.
        m_values[option->name] = value;
    }
    if (error.empty()) return true;
    // Someone asking for help should get it, whatever else the line holds.
    for (int i = first; i < end && !m_bHelp && !m_bVersion; ++i) {
        m_bHelp = IsHelp(argv[i]);
        m_bVersion = std::string(argv[i]) == "--version";
    }
    if (!m_bHelp && !m_bVersion) return false;
    error.clear();
    return true;
}

bool ArgumentParser::CheckNumber(const OptionEntry& option, const std::string& text, std::string& error) {
    const NumberRange& range = option.number;
    if (range.kind == NumberRange::Kind::None) return true;
    double value = 0;
    bool ok = false;
    if (range.kind == NumberRange::Kind::Whole) {
        // Taken as written: one too large for any type is out of range, not converted.
        long long whole = 0;
        // The whole number becomes a double so one Contains check serves both kinds; with Whole(1,
        // 99), "100" gives "needs a whole number from 1 to 99".
        ok = ParseWhole(text, whole);
        value = static_cast<double>(whole);
    } else {
        ok = ParseNumber(text, value);
    }
    if (!ok || !range.Contains(value)) {
        error = option.name + " needs " + range.Text();
        return false;
    }
    // The text stays in m_values as well; Number reads only this map.
    m_numbers[option.name] = value;
    return true;
}

std::string ArgumentParser::Value(const std::string& name, const std::string& fallback) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second;
}

double ArgumentParser::Number(const std::string& name, double fallback) const {
    const auto it = m_numbers.find(name);
    return it == m_numbers.end() ? fallback : it->second;
}

bool ArgumentParser::Answered() const {
    if (m_bHelp) std::cout << m_table.HelpText() << std::flush;
    else if (m_bVersion) std::cout << VersionText(m_table.program.substr(0, m_table.program.find(' '))) << std::flush;
    return m_bHelp || m_bVersion;
}

int ArgumentParser::UsageError(const std::string& error) const {
    std::cerr << m_table.program << ": " << error << "\n";
    for (std::size_t i = 0; i < m_table.synopsis.size(); ++i)
        std::cerr << (i == 0 ? "usage: " : "") << m_table.synopsis[i] << "\n";
    std::cerr << std::flush;
    // Exit status 2 marks a usage error, unlike the 1 that commands return for failures.
    return 2;
}

std::string ArgumentParser::VersionText(const std::string& program) {
    return program + " " + BuildInfo::kVersion + "\n";
}

bool ArgumentParser::HasExtension(const std::string& name, const std::string& extension) {
    // Strictly longer, so ".png" alone does not count; the compare is case-sensitive, so "a.PNG"
    // does not match ".png".
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

bool ArgumentParser::ParseNumber(const std::string& text, double& value) {
    // A digit first (after a minus): no "inf", "nan" or ".5" of another notation.
    const std::size_t digit = !text.empty() && text[0] == '-' ? 1 : 0;
    // `digit` is the index that must hold a digit: "" and "-" fail, as do "+1", ".5" and "-x".
    if (text.size() <= digit || text[digit] < '0' || text[digit] > '9') return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The ptr check rejects trailing text ("1.5x"); a value too large for a double, such as
    // "1e999", fails through ec.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ArgumentParser::ParseWhole(const std::string& text, long long& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The empty check matters because from_chars reports an error on "" anyway; a leading minus is
    // accepted, but "+" and blanks are not.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}
