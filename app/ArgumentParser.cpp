#include "app/ArgumentParser.h"

#include <iostream>

#include "app/BuildInfo.h"

ArgumentParser::ArgumentParser(std::set<std::string> valueOptions, std::set<std::string> flagOptions)
    : m_valueOptions(std::move(valueOptions)), m_flagOptions(std::move(flagOptions)) {}

bool ArgumentParser::Parse(int argc, char** argv, int first, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        if (IsHelp(arg) || arg == "--version") {
            (IsHelp(arg) ? m_bHelp : m_bVersion) = true;
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
            m_positional.push_back(arg);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (m_flagOptions.count(arg) && !inlineValue) {
            m_flags.insert(arg);
        } else if (m_valueOptions.count(arg)) {
            if (!inlineValue) {
                if (i + 1 >= argc) {
                    error = "option " + arg + " needs a value";
                    break;
                }
                value = argv[++i];
            }
            m_values[arg] = value;
        } else {
            error = "unknown option " + arg;
            break;
        }
    }
    if (error.empty()) return true;
    // Someone asking for help should get it, whatever else the line holds.
    for (int i = first; i < argc && !m_bHelp && !m_bVersion; ++i) {
        m_bHelp = IsHelp(argv[i]);
        m_bVersion = std::string(argv[i]) == "--version";
    }
    if (!m_bHelp && !m_bVersion) return false;
    error.clear();
    return true;
}

std::string ArgumentParser::Value(const std::string& name, const std::string& fallback) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second;
}

bool ArgumentParser::Answered(const std::string& program, const std::string& usage) const {
    if (m_bHelp) std::cout << usage << std::flush;
    else if (m_bVersion) std::cout << VersionText(program.substr(0, program.find(' '))) << std::flush;
    return m_bHelp || m_bVersion;
}

std::string ArgumentParser::VersionText(const std::string& program) {
    return program + " " + BuildInfo::kVersion + "\n";
}

bool ArgumentParser::HasExtension(const std::string& name, const std::string& extension) {
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}
