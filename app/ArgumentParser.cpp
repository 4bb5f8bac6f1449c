#include "app/ArgumentParser.h"

ArgumentParser::ArgumentParser(std::set<std::string> valueOptions, std::set<std::string> flagOptions)
    : m_valueOptions(std::move(valueOptions)), m_flagOptions(std::move(flagOptions)) {}

bool ArgumentParser::Parse(int argc, char** argv, int first, std::string& error) {
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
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
                    return false;
                }
                value = argv[++i];
            }
            m_values[arg] = value;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

std::string ArgumentParser::Value(const std::string& name, const std::string& fallback) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second;
}

bool ArgumentParser::HasExtension(const std::string& name, const std::string& extension) {
    return name.size() > extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}
