#pragma once

#include <stdexcept>
#include <string>

namespace ycrdt {

// Thrown for malformed or hostile input (updates, messages, JSON). The document it was meant for is
// unchanged.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const std::string &what)
        : std::runtime_error(what)
    {
    }
};

// Thrown for a misuse of the API, such as an index past the end of a text.
class UsageError : public std::logic_error {
public:
    explicit UsageError(const std::string &what)
        : std::logic_error(what)
    {
    }
};

} // namespace ycrdt
