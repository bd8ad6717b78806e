#pragma once
#include <stdexcept>
#include <string>

namespace zalb {

// The program's own refusal: its message is a text meant for the user.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of a library, a file or a device, with a message naming what failed.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zalb
