#pragma once
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Everything observable goes through here: the runner prints it, tests and
// scenario expectations read it. The text lives in the trace's own storage and
// stays put for as long as the trace does.
struct TraceLine {
    double time = 0;
    uint64_t frame = 0;
    std::string_view text;
    // "[12.183 f731] ": what goes before the text when the line is printed.
    std::string_view Stamp(std::array<char, 48>& room) const;
    std::string Format() const;
};

// The kept lines, in blocks that never move once made: a line handed out stays
// where it is while many more are added, and growing costs one allocation per
// block of lines, not one per line.
class TraceLines {
public:
    static constexpr size_t kBlockLines = 8192;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TraceLine;
        using difference_type = std::ptrdiff_t;
        using pointer = const TraceLine*;
        using reference = const TraceLine&;

        const_iterator() = default;
        reference operator*() const { return (*lines_)[i_]; }
        pointer operator->() const { return &(*lines_)[i_]; }
        reference operator[](difference_type n) const { return (*lines_)[i_ + static_cast<size_t>(n)]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
        const_iterator& operator+=(difference_type n) { i_ += static_cast<size_t>(n); return *this; }
        const_iterator& operator-=(difference_type n) { i_ -= static_cast<size_t>(n); return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        friend class TraceLines;
        const_iterator(const TraceLines* lines, size_t i) : lines_(lines), i_(i) {}
        const TraceLines* lines_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = TraceLine;
    using size_type = size_t;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const TraceLine& operator[](size_t i) const { return blocks_[i / kBlockLines].get()[i % kBlockLines]; }
    const TraceLine& front() const { return (*this)[0]; }
    const TraceLine& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    friend class Trace;
    const TraceLine& Append(const TraceLine& line);

    // A block's lines are made as they are added, not when the block is.
    struct FreeBlock {
        void operator()(TraceLine* p) const { std::allocator<TraceLine>().deallocate(p, kBlockLines); }
    };
    std::vector<std::unique_ptr<TraceLine, FreeBlock>> blocks_;
    size_t size_ = 0;
};

class Trace {
public:
    using Listener = std::function<void(const TraceLine&)>;

    // A text that goes into the line quoted, as Quote writes it.
    struct Quoted {
        std::string_view text;
    };

    // One piece of a line as its caller hands it over: a text, a whole number
    // (in the digits std::to_string gives) or a quoted text. It only looks at
    // what it is given, so it lives no longer than the call it is made for.
    class Part {
    public:
        Part(std::string_view text) : text_(text) {}
        Part(const char* text) : text_(text) {}
        Part(const std::string& text) : text_(text) {}
        Part(Quoted q) : text_(q.text), quoted_(true) {}
        template <std::integral N>
            requires(!std::same_as<N, bool> && !std::same_as<N, char>)
        Part(N n) {
            const std::to_chars_result r = std::to_chars(digits_.data(), digits_.data() + digits_.size(), n);
            text_ = {digits_.data(), static_cast<size_t>(r.ptr - digits_.data())};
        }
        // The text points into the digits: a copy would point into the original's.
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

        size_t MaxSize() const { return quoted_ ? 2 * text_.size() + 2 : text_.size(); }
        char* WriteTo(char* at) const;

    private:
        std::string_view text_;
        bool quoted_ = false;
        std::array<char, 24> digits_;
    };

    // Characters are kept in blocks of this size; a longer line gets a block of its own.
    static constexpr size_t kTextBlock = 256 * 1024;

    // Time and frame stamps come from the world that owns the trace.
    void SetClock(const double* time, const uint64_t* frame) { time_ = time; frame_ = frame; }
    // For the many callers that have the whole text at hand already.
    void Add(const std::string& text);
    // Writes the parts one after another straight into the trace's storage,
    // with no string made on the way: for lines that come every frame.
    template <class... Parts>
    void Add(const Parts&... parts) {
        if (!enabled_) return;
        AddParts({Part(parts)...});
    }
    const TraceLines& Lines() const { return lines_; }
    void SetListener(Listener l) { listener_ = std::move(l); }
    // Tracing can be switched off for benchmarks; lines are then dropped.
    // Callers that build a line ask first, so that no text is made for nothing.
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // Quotes a text the way trace lines show it.
    static std::string Quote(std::string_view text);

private:
    void AddParts(std::initializer_list<Part> parts);
    // Room for at least n characters that do not move; Keep then takes the
    // ones written.
    char* Room(size_t n);
    std::string_view Keep(char* at, size_t n);

    const double* time_ = nullptr;
    const uint64_t* frame_ = nullptr;
    TraceLines lines_;
    std::vector<std::unique_ptr<char[]>> text_;
    char* textAt_ = nullptr;  // the free part of the current block
    char* textEnd_ = nullptr;
    Listener listener_;
    bool enabled_ = true;
};

enum class LogLevel { Debug, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    size_t traceIndex;  // where it sits in the trace, for windowed expectations
};

class Log {
public:
    explicit Log(Trace& trace) : trace_(trace) {}
    void Write(LogLevel level, std::string text);
    void Debug(std::string text) { Write(LogLevel::Debug, std::move(text)); }
    void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
    const std::vector<LogLine>& Lines() const { return lines_; }

private:
    Trace& trace_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
