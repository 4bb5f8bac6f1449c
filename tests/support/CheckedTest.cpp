#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Checked.h"

namespace {

// A missing element fails its own check and lets the test go on.
TEST(Checked, MissingElementsFailWithoutEndingTheBinary) {
    const std::vector<std::string> none;
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(LAST_OF(none), ""), "none has 0 elements, none at 0");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(ELEMENT_OF(none, 3), ""), "none has 0 elements, none at 3");
    const std::vector<int> three = {1, 2, 3};
    EXPECT_EQ(FIRST_OF(three), 1);
    EXPECT_EQ(LAST_OF(three), 3);
    EXPECT_EQ(ELEMENT_OF(three, 1), 2);
}

}  // namespace
