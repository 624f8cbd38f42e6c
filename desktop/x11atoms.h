#pragma once

// Std
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// X11
#include <xcb/xcb.h>

namespace desktop {

// The atoms of the names, asked for together: one round trip to the
// server. 0 for a name the server did not answer.
template <std::size_t N>
std::array<std::uint32_t, N> internAtoms(xcb_connection_t *connection, const std::array<const char *, N> &names)
{
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    std::array<std::uint32_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : 0;
        std::free(reply);
    }
    return atoms;
}

} // namespace desktop
