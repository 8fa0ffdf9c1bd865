// What the fuzz targets share: a check that stops the run with a message, and caller buffers
// of exactly the size a caller would offer, on the heap, so that a byte written or read past
// their end is caught by the address checks.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

// A broken invariant is a finding like a crash: the fuzzer keeps the input that led to it.
#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            abort();                                                                       \
        }                                                                                  \
    } while (0)

// size bytes on the heap, each set to fill.
class ExactBuffer {
public:
    explicit ExactBuffer(size_t size, char fill = '\0')
        : size_(size), bytes_(static_cast<char*>(malloc(size ? size : 1)))
    {
        // malloc(0) may give null; one byte stands in then, and nothing may be written to it.
        if (size) memset(bytes_.get(), fill, size);
    }
    char* Data() { return bytes_.get(); }
    size_t Size() const { return size_; }

private:
    struct Free {
        void operator()(char* p) const { free(p); }
    };
    size_t size_;
    std::unique_ptr<char, Free> bytes_;
};

// A blank-filled buffer whose text offers room for `room` characters (its NUL is the last
// byte), as the list readers take it.
inline ExactBuffer OfferedBuffer(size_t room)
{
    ExactBuffer buffer(room + 1, ' ');
    buffer.Data()[room] = '\0';
    return buffer;
}
