#pragma once

#include <stdexcept>

namespace scrubline {

// A stored value or record that cannot be read in its expected form.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An operation called in a state that does not allow it ("Job not found: …").
class StateError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

} // namespace scrubline
