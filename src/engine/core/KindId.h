#pragma once
#include <cstdint>

namespace engine {

// A small number for every C++ type that code looks components up by (the
// component classes, their bases, interfaces mixed into them) or keeps shared
// state under. The same in every world; given on first use.
using KindId = uint32_t;
KindId NextKindId();
template <class T>
KindId KindIdOf() {
    static const KindId id = NextKindId();
    return id;
}

}  // namespace engine
