#pragma once
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Log;
class World;

// An error line "WHERE failed: why", or "WHERE failed" when what was thrown
// carries no message.
void ReportFailure(Log& log, const std::string& where, const char* why);
void ReportFailure(World& world, const std::string& where, const char* why);

namespace detail {
template <class Where>
std::string PlaceText(Where& where) {
    if constexpr (std::is_invocable_v<Where&>)
        return where();
    else
        return std::string(where);
}
}  // namespace detail

// Runs one step of ours and logs whatever it throws: a failing hook, handler,
// service callback or scripted action costs that one step, never the frame or
// the loop that called it. `into` is a Log or a World. `where` is a text, or
// something that makes one: it is asked only on failure, so the frame loop
// names a component without building a text on every call. True when the step
// ran to its end.
template <class Into, class Where, class Step>
bool Guarded(Into& into, Where&& where, Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const std::exception& e) {
        ReportFailure(into, detail::PlaceText(where), e.what());
    } catch (...) {
        ReportFailure(into, detail::PlaceText(where), nullptr);
    }
    return false;
}

}  // namespace engine
