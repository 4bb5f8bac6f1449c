/*
 * Builds, as text, a bash completion script from the same CommandTables the parser and --help use.
 * Script picks the tables by program name, and AddCommand collects two sets of case branches for
 * each command: one sets the option names and file extensions, and one completes the value after
 * an option that takes one. At completion time, the generated function first completes
 * dravik-cli's command word. If "--" appears, it offers only files. Otherwise it completes the
 * value of the previous option, or else option names or files. The two shell helpers are emitted
 * once, ahead of the function.
 */
#include "app/BashCompletion.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "data/BatteryType.h"

namespace {

// bash function names take no dash: "dravik-cli" gives "_dravik_cli".
std::string FunctionName(const std::string& program) {
    std::string name = "_" + program;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

// Words as arguments of a shell function: 'Lead Acid' NiCd ...
std::string Quoted(const std::vector<std::string>& words) {
    std::string text;
    // {"Lead Acid", "NiCd"} gives 'Lead Acid' 'NiCd', so a word with a blank stays one argument.
    for (const std::string& word : words) text += (text.empty() ? "'" : " '") + word + "'";
    return text;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    // Splits at whitespace: "ah time wh" gives three words.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> BatteryTypes() {
    std::vector<std::string> names;
    // Battery types by index from 0 up to kOfferedBatteryTypes, each named through TypeName.
    for (int type = 0; type < kOfferedBatteryTypes; ++type) names.emplace_back(TypeName(type));
    return names;
}

// What the value of an option is completed with, as a case branch.
std::string ValueBranch(const std::string& pattern, const OptionEntry& option) {
    std::string action;
    switch (option.kind) {
        // The extensions go as one quoted argument; _dravik_files splits it at blanks, one compgen
        // per extension.
        case ValueKind::File: action = "_dravik_files \"" + option.words + "\""; break;
        case ValueKind::Choice: action = "_dravik_words " + Quoted(Words(option.words)); break;
        // "usb:" and "unix:" end in a colon, so when one is the only match the helper leaves no
        // space after it for the rest of the URI.
        case ValueKind::Device: action = "_dravik_words " + Quoted({"usb", "usb:", "sim", "unix:"}); break;
        case ValueKind::Listen: action = "_dravik_words " + Quoted({"unix:"}); break;
        case ValueKind::BatteryType: action = "_dravik_words " + Quoted(BatteryTypes()); break;
        case ValueKind::Text: action = ":"; break;  // nothing to offer
    }
    // Matched against "$command:$prev"; the return ends completion so the option-name step after
    // it does not run.
    return "        " + pattern + ") " + action + "; return ;;\n";
}

std::string Names(const OptionEntry& option) {
    return option.alias.empty() ? option.name : option.alias + " " + option.name;
}

// The branches of one command (or of a program without commands): the
// values of its options first, then its options and files.
void AddCommand(const CommandTable& table, const std::string& key, std::string& values, std::string& words) {
    std::string options;
    for (const OptionEntry& option : table.options) {
        options += Names(option) + " ";
        if (!option.TakesValue()) continue;
        // The alias gets its own pattern, so a value follows "-o" as it does "--output": key run
        // gives "run:--output|run:-o".
        values += ValueBranch(key + ":" + option.name + (option.alias.empty() ? "" : "|" + key + ":" + option.alias), option);
    }
    // Every command's list ends with the three options the parser understands everywhere.
    words += "        " + key + ") options=\"" + options + "--help -h --version\"; files=\"" + table.fileExtensions +
             "\" ;;\n";
}

constexpr const char* kHelpers = R"(_dravik_words() {
    local word quoted
    COMPREPLY=()
    for word in "$@"; do
        printf -v quoted %q "$word"
        [[ $quoted == "$cur"* ]] && COMPREPLY+=("$quoted")
    done
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]]; then compopt -o nospace 2>/dev/null; fi
    return 0
}
_dravik_files() {
    local extension
    COMPREPLY=()
    for extension in $1; do
        local IFS=$'\n'
        COMPREPLY+=($(compgen -f -X "!*.$extension" -- "$cur"))
        unset IFS
    done
    local IFS=$'\n'
    COMPREPLY+=($(compgen -d -- "$cur"))
    compopt -o filenames 2>/dev/null
    return 0
}
)";

}  // namespace

std::string BashCompletion::Script(const std::string& program) {
    // Only dravik-cli has commands; the other two programs have one table under an empty name.
    const bool cli = program == "dravik-cli";
    std::vector<std::pair<std::string, const CommandTable*>> commands;
    if (cli) {
        for (const CommandTable& command : ProgramOptions::CliCommands())
            commands.emplace_back(ProgramOptions::CommandName(command), &command);
    } else if (program == "dravik") {
        commands.emplace_back("", &ProgramOptions::Window());
    } else if (program == "dravik-sim") {
        commands.emplace_back("", &ProgramOptions::Simulator());
    } else {
        // An unknown program gets an empty script rather than a function with no branches.
        return {};
    }
    std::string values, words, names;
    for (const auto& [name, table] : commands) {
        // An empty name becomes the literal "" pattern, which matches because the script leaves
        // $command empty for these programs.
        AddCommand(*table, name.empty() ? "\"\"" : name, values, words);
        names += name + " ";
    }
    // Where the search for "--" starts: past the command word for dravik-cli (index 1), past the
    // program name otherwise.
    const std::string first = cli ? "2" : "1";
    std::string script = "# bash completion for " + program + ", made from the option tables of its --help\n";
    script += kHelpers;
    script += FunctionName(program) + "() {\n";
    script += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= options= files= i\n";
    if (cli) {
        script += "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
                  "        COMPREPLY=($(compgen -W \"" + names + "--help --version\" -- \"$cur\"))\n"
                  "        return\n"
                  "    fi\n"
                  "    command=${COMP_WORDS[1]}\n";
    }
    // "*) return" makes an unknown dravik-cli command complete nothing.
    script += "    case $command in\n" + words + "        *) return ;;\n    esac\n";
    // After "--" everything is a file.
    script += "    for ((i = " + first + "; i < COMP_CWORD; i++)); do\n"
              "        if [ \"${COMP_WORDS[i]}\" = -- ]; then\n"
              "            [ -n \"$files\" ] && _dravik_files \"$files\"\n"
              "            return\n"
              "        fi\n"
              "    done\n";
    // Emitted only when some option takes a value, since otherwise there would be no branches.
    if (!values.empty()) {
        script += "    case $command:$prev in\n" + values + "    esac\n";
    }
    script += "    if [[ $cur == -* ]]; then\n"
              "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
              "    elif [ -n \"$files\" ]; then\n"
              "        _dravik_files \"$files\"\n"
              "    fi\n"
              "}\n";
    // Binds the function to the program's name, so bash calls it on each Tab.
    script += "complete -F " + FunctionName(program) + " " + program + "\n";
    return script;
}
