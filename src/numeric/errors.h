#pragma once

#include <stdexcept>
#include <string>

// The error kinds that stop an event handler. Each carries the exact text the error box shows.
// Model code throws them too, so they live in the Qt-free layer.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A text that is not a number.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// An invalid floating-point operation (0/0, square root or logarithm of a negative number).
class EInvalidOp : public Exception {
  public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

// A division of a non-zero number by zero.
class EZeroDivide : public Exception {
  public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

// A result beyond the range of the format.
class EOverflow : public Exception {
  public:
    EOverflow() : Exception("Floating point overflow") {}
};
