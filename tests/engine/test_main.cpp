#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Take the process locale from the environment, as Qt does, so that the runs under
    // a Danish locale show any number text that follows it.
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
