/*
 * Stores trace lines in blocks that never move, and keeps the log beside them. The parts of a line
 * are measured first, then written straight into reserved text space; the line is then stamped
 * with the clock's time and frame, appended, and handed to the listener. Since a full text block
 * stays in place when a new one is made, the views held by earlier lines remain valid. Log lines
 * take the same path and are also kept with their own text.
 */
#include "engine/core/Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {

// Lines are made in place and never destroyed one by one.
static_assert(std::is_trivially_destructible_v<TraceLine>);

// snprintf returns the length it wanted, not what it wrote, so the size is capped at 47; a
// negative result gives an empty stamp. The view points into `room`, which must outlive it.
std::string_view TraceLine::Stamp(std::array<char, 48>& room) const {
    const int n = std::snprintf(room.data(), room.size(), "[%.3f f%llu] ", time, static_cast<unsigned long long>(frame));
    return {room.data(), n < 0 ? 0 : std::min(static_cast<size_t>(n), room.size() - 1)};
}

std::string TraceLine::Format() const {
    std::array<char, 48> room;
    std::string out(Stamp(room));
    out += text;
    return out;
}

const TraceLine& TraceLines::Append(const TraceLine& line) {
    const size_t at = size_ % kBlockLines;
    // With 8192 lines stored, the next falls at 0 of block 1 while only block 0 exists, so a block
    // is allocated.
    if (at == 0 && size_ / kBlockLines == blocks_.size()) {
        if (blocks_.empty()) blocks_.reserve(16);
        blocks_.emplace_back(std::allocator<TraceLine>().allocate(kBlockLines));
    }
    TraceLine* slot = std::construct_at(blocks_[size_ / kBlockLines].get() + at, line);
    ++size_;
    return *slot;
}

char* Trace::Part::WriteTo(char* at) const {
    if (!quoted_) {
        if (!text_.empty()) std::memcpy(at, text_.data(), text_.size());
        return at + text_.size();
    }
    *at++ = '"';
    for (char c : text_) {
        if (c == '\n') {
            *at++ = '\\';
            *at++ = 'n';
            continue;
        }
        if (c == '"' || c == '\\') *at++ = '\\';
        *at++ = c;
    }
    *at++ = '"';
    return at;
}

char* Trace::Room(size_t n) {
    if (static_cast<size_t>(textEnd_ - textAt_) >= n) return textAt_;
    if (text_.empty()) text_.reserve(16);
    if (n > kTextBlock) {
        // Its own block, kept aside: the current one still has room for others.
        text_.push_back(std::make_unique_for_overwrite<char[]>(n));
        return text_.back().get();
    }
    text_.push_back(std::make_unique_for_overwrite<char[]>(kTextBlock));
    textAt_ = text_.back().get();
    textEnd_ = textAt_ + kTextBlock;
    return textAt_;
}

std::string_view Trace::Keep(char* at, size_t n) {
    // Text in a block of its own does not start at textAt_, so the shared block's free part stays
    // as it was.
    if (at == textAt_) textAt_ += n;
    return {at, n};
}

void Trace::Add(const std::string& text) {
    if (!enabled_) return;
    AddParts({Part(text)});
}

void Trace::AddParts(std::initializer_list<Part> parts) {
    // An upper bound: a quoted a"b reserves 8 characters but writes 6, and Keep claims only those
    // 6.
    size_t most = 0;
    for (const Part& p : parts) most += p.MaxSize();
    char* const start = Room(most);
    char* end = start;
    for (const Part& p : parts) end = p.WriteTo(end);
    const TraceLine& line =
        lines_.Append({time_ ? *time_ : 0.0, frame_ ? *frame_ : 0, Keep(start, static_cast<size_t>(end - start))});
    if (listener_) listener_(line);
}

std::string Trace::Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        out += c;
    }
    out += '"';
    return out;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "debug";
}

// The log keeps its own copy of the text: expectations and tests read it
// unquoted, as it was written.
void Log::Write(LogLevel level, std::string text) {
    // Taken before Add, so that it is the index of the line about to be appended.
    const size_t at = trace_.Lines().size();
    trace_.Add("log ", LogLevelName(level), " ", Trace::Quoted{text});
    lines_.push_back({level, std::move(text), at});
}

}  // namespace engine
