#pragma once

#include <string>

// The user's state folder of the program ($XDG_STATE_HOME/dravik, by
// default ~/.local/state/dravik): recordings of running tests and the
// guardian's note. Created, private to the user, when asked for.
class StateFolder {
public:
    // Empty only for a user without a home folder.
    static std::string Path();
};
