#pragma once

#include <cstdint>

// The screen the reader shows.
enum class ReaderState : int32_t {
    Title = 0,
    Contents = 1,
    Article = 2,
    Picture = 3,
};
