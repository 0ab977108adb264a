#pragma once

#include <memory>
#include <utility>

namespace json {

// An owning pointer to one separately allocated value that copies deeply; it is never empty, so a
// record that holds itself (a project's parent) is written `std::optional<Box<Project>>`.
template <class T>
class Box {
 public:
  Box() : ptr_(std::make_unique<T>()) {}
  Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit on purpose
  Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }

 private:
  std::unique_ptr<T> ptr_;
};

// A base for records that are only ever read: they move but cannot be copied.
struct ReadOnly {
  ReadOnly() = default;
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  ReadOnly(ReadOnly&&) noexcept = default;
  ReadOnly& operator=(ReadOnly&&) noexcept = default;
  ~ReadOnly() = default;
};

}  // namespace json
