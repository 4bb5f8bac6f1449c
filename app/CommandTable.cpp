/*
 * Renders a CommandTable as --help text and finds options by name or alias; NumberRange::Text also
 * supplies the parser's range errors.
 */
#include "app/CommandTable.h"

#include <algorithm>
#include <charconv>

namespace {

// Fixed notation with no precision gives the shortest text that reads back exactly: 1.0 gives "1",
// 0.25 gives "0.25".
std::string Shortest(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// "  -o, --output OUT.bt1" and the like.
std::string Left(const OptionEntry& option) {
    // Four blanks stand in for "-o, " so that names without an alias line up with those that have
    // one.
    std::string text = "  " + (option.alias.empty() ? std::string("    ") : option.alias + ", ") + option.name;
    if (option.TakesValue()) text += " " + option.value;
    return text;
}

}  // namespace

std::string NumberRange::Text() const {
    // Whole ignores aboveLow, since Whole ranges always set it false.
    if (kind == Kind::Whole) return "a whole number from " + Shortest(low) + " to " + Shortest(high);
    return std::string("a number ") + (aboveLow ? "above " : "from ") + Shortest(low) + (aboveLow ? " and at most " : " to ") +
           Shortest(high);
}

const OptionEntry* CommandTable::Find(const std::string& nameOrAlias) const {
    for (const OptionEntry& option : options)
        if (option.name == nameOrAlias || (!option.alias.empty() && option.alias == nameOrAlias)) return &option;
    return nullptr;
}

std::string CommandTable::HelpText() const {
    std::string text;
    for (std::size_t i = 0; i < synopsis.size(); ++i) text += (i == 0 ? "usage: " : "") + synopsis[i] + "\n";
    text += summary + "\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionEntry& option : options) {
        std::string help = option.help;
        if (option.number.kind != NumberRange::Kind::None) help += ": " + option.number.Text();
        rows.emplace_back(Left(option), help);
    }
    rows.emplace_back("  -h, --help", "this help");
    rows.emplace_back("      --version", "the program's name and version");
    std::size_t width = 0;
    // The widest left column sets where every help text starts: widest 20 puts help at column 22.
    for (const auto& row : rows) width = std::max(width, row.first.size());
    text += "options:\n";
    // At least two blanks, since width is the maximum of all left columns.
    for (const auto& [left, help] : rows) text += left + std::string(width + 2 - left.size(), ' ') + help + "\n";
    text += epilog;
    return text;
}
