// Where a conversion writes its units: a caller's buffer of fixed capacity, or
// nowhere when only the count is wanted.
#pragma once

#include <climits>
#include <cstddef>

template <typename Unit>
class OutputSink {
public:
  // A capacity of 0 counts only.
  OutputSink(Unit *buffer, int capacity)
      : buffer_(capacity > 0 ? buffer : nullptr), capacity_(capacity > 0 ? capacity : 0) {}

  void put(Unit unit) {
    if (count_ < capacity_) {
      buffer_[count_] = unit;
    }
    ++count_;
  }

  // The conversion functions' result: the number of units, or 0 when they do
  // not fit the buffer or an int.
  int result() const {
    if (count_ > static_cast<std::size_t>(INT_MAX)) {
      return 0;
    }
    if (buffer_ != nullptr && count_ > capacity_) {
      return 0;
    }
    return static_cast<int>(count_);
  }

private:
  Unit *buffer_;
  std::size_t capacity_;
  std::size_t count_ = 0;
};
