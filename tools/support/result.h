#pragma once

#include <string>
#include <utility>
#include <variant>

// Why a step of a zptool job could not be done, in words that read well after
// "PATH: " on the one error line the command prints.
struct Error {
    std::string reason;
};

// What every helper in tools/ gives back: its value, or the Error that kept it
// from one. Tools code throws nothing; a caller looks before it takes the value.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    // The reason; only for a Result that is not ok().
    const std::string& error() const { return std::get<1>(state_).reason; }

  private:
    std::variant<T, Error> state_;
};

// A step that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_.reason; }

  private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;
