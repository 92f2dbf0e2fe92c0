// The exception types of the program, named after the runtime errors the game's code distinguishes.
// EAccessViolation is the one resumable fault: the frame guard reports it and lets play go on.
#pragma once

#include <exception>
#include <string>

namespace rtl {

// Base of every error the game raises; the message is Shift-JIS text (ASCII for our own messages).
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    virtual const char* ClassName() const { return "Exception"; }

    std::string Message;
};

#define KV_DECLARE_EXCEPTION(Name, Base)                                                                               \
    class Name : public Base {                                                                                         \
        using TBase = Base;                                                                                            \
                                                                                                                       \
    public:                                                                                                            \
        using TBase::TBase;                                                                                            \
        const char* ClassName() const override { return #Name; }                                                       \
    }

// Stands for the access violation of the original: a reference to something that is not there.
KV_DECLARE_EXCEPTION(EAccessViolation, Exception);
// A text that is not a number where a number is required.
KV_DECLARE_EXCEPTION(EConvertError, Exception);
// An index outside the bounds of an array or list.
KV_DECLARE_EXCEPTION(ERangeError, Exception);
// Integer division or modulo by zero.
KV_DECLARE_EXCEPTION(EDivByZero, Exception);
// A file that cannot be read or written, or a record that ends early.
KV_DECLARE_EXCEPTION(EInOutError, Exception);
// Malformed data read from a file.
KV_DECLARE_EXCEPTION(EDataError, Exception);

} // namespace rtl
