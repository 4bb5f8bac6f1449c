#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <type_traits>

// Elements of a result that a test reads. When the result is shorter than the
// test expects, the check fails at the caller's line and a blank element
// stands in, so that the test binary goes on to its other checks instead of
// dying on an empty list.
#define FIRST_OF(c) ::Checked::At((c), 0, #c, __FILE__, __LINE__)
#define LAST_OF(c) ::Checked::At((c), std::size(c) == 0 ? 0 : std::size(c) - 1, #c, __FILE__, __LINE__)
#define ELEMENT_OF(c, i) ::Checked::At((c), (i), #c, __FILE__, __LINE__)

namespace Checked {

template <typename Container>
auto At(const Container& c, std::size_t i, const char* what, const char* file, int line)
    -> std::decay_t<decltype(c[0])> {
    if (i >= static_cast<std::size_t>(std::size(c))) {
        ADD_FAILURE_AT(file, line) << what << " has " << std::size(c) << " elements, none at " << i;
        return {};
    }
    return c[i];
}

}  // namespace Checked
