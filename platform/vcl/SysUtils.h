#pragma once
// The exception family that handlers may raise. Everything that reaches the dispatch
// point as an Exception is shown in the error box; EAbort is the silent one.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised to leave a handler without any message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// A window description that cannot be read or applied.
class EReadError : public Exception {
public:
    using Exception::Exception;
};
